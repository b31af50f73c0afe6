// The layers of a staff measure: which of the four layers hold music (a
// frame named by the staff measure's frame holder), and the layer masks that
// gather them. Loading a layer's entries into an entry frame is TGRAF's
// (entry/tgraf.h); its loading members are defined with these queries.
#pragma once

#include <cstdint>

#include "velmar/layout/gfhold.h"
#include "velmar/records/entry_flags.h"

class LTGRAF;
struct EREGION;
struct LayerPrefs;

// A frame holder with this flag is hidden: its layers count only when the
// caller includes hidden holders.
constexpr uint16_t kFrameHolderHidden = kFrameHolderFramesShared;

// Layer masks: bit n for layer n (0-3), bit 15 when a holder involved is
// hidden.
constexpr uint16_t kLayerMaskHidden = 0x8000;
constexpr uint16_t kLayerMaskLayers = 0x000F;


// The layer's frame id; 0 without a holder, for a layer outside 0-3, or for a
// hidden holder unless hidden ones are included.
uint16_t GetLayerFrameId(uint16_t staff, uint16_t measure, int16_t layer, bool includeHidden);
// The holder exists, is not hidden and the layer's frame record exists.
bool LayerHasFrame(uint16_t staff, uint16_t measure, int16_t layer);
// Layers with a frame; 0 without a holder.
int16_t CountLayerFrames(uint16_t staff, uint16_t measure);
// Layers 0-3 with a frame that are `layer` itself or whose layer record does
// not hide them when they are not current.
int16_t CountVisibleLayerFrames(int16_t layer, const GFHOLD& holder, const LayerPrefs prefs[4]);
// `mask` with bit 15 added for a hidden holder and bit n for every layer n
// with a frame; unchanged without a holder.
uint16_t GetUsedLayerMask(uint16_t staff, uint16_t measure, uint16_t mask);
bool IsLayerInMask(int16_t layer, uint16_t mask);
int16_t CountLayersInMask(uint16_t mask);
// The OR of GetUsedLayerMask over every notated staff slot and measure of
// the region; the slot walk stops at the first slot without a staff.
uint16_t GetUsedLayersInRegion(const EREGION& region);

// Whether the note entry at `index` has a note with that pitch word; when it
// has none and launches a second voice, the next entry is tried too when it
// is a valid note entry of that voice (and the first is not the last real
// entry).
bool FrameEntryHasNote(const LTGRAF& frame, int32_t index, uint16_t pitchWord);
