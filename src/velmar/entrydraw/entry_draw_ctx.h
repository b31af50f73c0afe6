// The entry drawing context: the four layer frames of one staff measure with
// the index of the frame that drawing works on. The same object is the
// layer-frame set that spacing loads a staff measure into.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf.h"
#include "velmar/util/layers.h"

class KeySpec;
struct ERECT;
struct EntryBoundsSet;
struct LayerFramePrepArgs;
class StaffSpecRangeList;
class TieCollector;
struct MSPEC;
struct TIMESIG;
struct ViewPosition;

// Draw flags of a measuring pass: column spacing and the collision pass.
enum : uint16_t {
    kDrawFlagsColumnSpacing = 0xE717,
    kDrawFlagsCollisions = 0xA617,
};

class EntryDrawCtx {
public:
    EntryDrawCtx() = default;
    EntryDrawCtx(const EntryDrawCtx&) = delete;
    EntryDrawCtx& operator=(const EntryDrawCtx&) = delete;

    // The frame of the current-layer index.
    TGRAF& GetCurrentFrame() { return frames[currentLayer & 3]; }

    // Draws (with measuring draw flags, measures) every entry of the current
    // frame. Least form: the entry drawer that entry drawing installs does
    // the work; without one nothing is drawn.
    void DrawFrame(uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig, const KeySpec& keySpec,
                   TieCollector* ties);

    // Lays one layer of a staff measure out as drawing would (staff styles,
    // clef, key, transposition, layer settings, horizontal positions) and
    // runs the measuring pass over it. The caller makes the layer current
    // first. False when the staff is hidden throughout the measure or its
    // alternate notation takes the layer over; the caller then measures
    // nothing of the layer.
    bool MeasureStaffMeasure(uint16_t staff, uint16_t measure, int16_t layer, uint16_t drawFlags, const MSPEC& spec,
                             const KeySpec& keySpec, const TIMESIG& timeSig, uint16_t interval, uint8_t chromatic,
                             int32_t reserved, uint8_t singleLayer);
    // The same over a range list the caller built (MeasureStaffMeasure builds
    // it from the staff spec at the start of the measure); false at once when
    // the list is empty or the staff is hidden in every range.
    bool MeasureStaffRanges(const StaffSpecRangeList& ranges, uint16_t staff, uint16_t measure, int16_t layer,
                            uint16_t drawFlags, const MSPEC& spec, const KeySpec& keySpec, const TIMESIG& timeSig,
                            uint16_t interval, uint8_t chromatic, uint8_t singleLayer);

    // Brings the four frames (loaded for their layers) and the scratch
    // frame into a drawable state for the staff measure, range by range of
    // the staff's attributes (measuredraw/layer_frame_prep.cpp).
    void PrepareLayerFrames(LayerFramePrepArgs& args);

    // ---- Measuring one entry (column spacing) ----
    // Measures entry `index` of the current frame as it would be drawn under
    // the draw flags and fills `out` (1/64 VVPU at the current drawing
    // scale). Least form: the measurer that entry drawing installs does the
    // work; without one the set stays empty and false is answered.
    bool DrawEntry(int32_t index, bool flag, uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                   const KeySpec& keySpec, float sizePercent, EntryBoundsSet* out);

    // ---- Accidentals (entry_accidentals.cpp) ----
    // Lays out and draws (or, through the context's measuring mode, measures)
    // the accidentals of entry `entryIndex` of the current frame in columns
    // left of `noteheadLeft` (VVPU, measure-relative); with cross-layer
    // placement the other layers' accidentals at the same time share the
    // columns. `flipShift` is the shift of a notehead flipped across the
    // stem. `noteRects` (one per note) get the drawn rectangle of each
    // column-placed accidental, the others stay empty.
    void PlaceAccidentals(int32_t entryIndex, int32_t noteheadLeft, int32_t flipShift, ERECT* noteRects,
                          KeySpec* keySpec);

    // Header.
    int16_t currentLayer = 0;
    int16_t reservedWords[3] = {};
    TGRAF frames[kLayerCount];
};

// What entry drawing installs to draw a frame; null removes it.
using EntryFrameDrawer = void (*)(EntryDrawCtx& context, uint16_t drawFlags, const ViewPosition& position,
                                  const TIMESIG& timeSig, const KeySpec& keySpec, TieCollector* ties);
void SetEntryFrameDrawer(EntryFrameDrawer drawer);

// What entry drawing installs to measure one entry; null removes it.
using EntryMeasurer = bool (*)(EntryDrawCtx& context, int32_t index, uint16_t drawFlags, float sizePercent,
                               EntryBoundsSet* out);
void SetEntryMeasurer(EntryMeasurer measurer);
