// Bringing the four layer frames of one staff measure into a drawable state
// before they are drawn (EntryDrawCtx::PrepareLayerFrames): staff font,
// transposition, accidentals, clef, note positions with the several-layers
// hints, frame options, alternate notation, horizontal positions and widths,
// range by range of the staff's attributes in the measure.
#pragma once

#include <cstdint>

#include "velmar/records/layers.h"

class GFHOLD;
class KeySpec;
class LTGRAF;
class StaffSpecRangeList;
class TENTRY;
struct MSPEC;
struct StaffSpec;
struct TIMESIG;
struct ViewPosition;

// The arguments of EntryDrawCtx::PrepareLayerFrames, in their order. The
// content width and the piece bounds of a split measure are the drawing
// position's (the page drawer fills them with the position).
struct LayerFramePrepArgs {
    LTGRAF* scratch = nullptr;  // receives generated notation (beat slashes)
    uint8_t drawRest = 1;       // in/out: cleared when the staff cannot show a measure rest
    int16_t altKind = 0;        // out: 3 or 4 when a repeat sign replaces a layer
    int16_t altLayer = 0;       // out: that layer
    KeySpec* keySpec = nullptr;    // out: the key displayed at the measure
    TIMESIG* timeSig = nullptr;    // out: the staff's time signature in the measure
    const uint8_t* shown = nullptr;  // [4]: the layers to prepare
    const ViewPosition* position = nullptr;
    int32_t contentWidth = 0;  // of the position; 0: entries are not positioned
    int32_t pieceStart = 0;    // of the position, MSPEC width units
    const StaffSpecRangeList* ranges = nullptr;
    const MSPEC* spec = nullptr;
    const GFHOLD* holder = nullptr;
    const LayerPrefs* layerPrefs = nullptr;  // [4]
    int32_t origin = 0;
    int32_t staffY = 0;
    int32_t front = 0;
    int32_t back = 0;
    int32_t contentRaw = 0;
    float staffPercent = 100.0f;
    float unscaledFontScale = 100.0f;
    bool splitPiece = false;
    int32_t pieceEnd = 0;
    // Out: the several-layers hint each layer's note positions were given.
    bool severalLayers[kLayerCount] = {};
};

// The placeholder staff of a view that shows one staff's layers.
constexpr int16_t kLayerPrepPlaceholderStaff = 0x7FFF;

// Several-layers hints from the layers counted as having entries: every
// layer when two or more counted; when one counted (`onlyCounted`), the
// other three; none when none counted.
void ComputeSeveralLayersFlags(int16_t countedLayers, int16_t onlyCounted, bool out[kLayerCount]);

// Moves the entries by half the width difference of the document's
// reference music character at the two font scalings (font kind 24), while
// they are marked as in the frame; nothing when the scalings agree to 1/100
// or without a graphics context.
void AdjustEntriesForFontScale(TENTRY* entries, int32_t count, float fromScale, float toScale);

// A hook for inspecting what frame preparation starts from; it does nothing.
void DebugFrameHook(int16_t staff, int16_t measure, const uint8_t* shown, const GFHOLD& holder,
                    const TIMESIG& timeSig);

// The layer settings applied to a layer frame as its note positions are
// prepared: the frozen stems and floating rests of the layer's options,
// given whether other layers of the staff measure have entries.
void CalcLayerNotePositions(LTGRAF& frame, int16_t staff, int16_t measure, int16_t layer, int32_t from, int32_t to,
                            const StaffSpec& staffSpec, const GFHOLD& holder, const LayerPrefs layerPrefs[4],
                            const KeySpec* keySpec, bool severalLayers);
