// The entry drawing context: the four layer frames of one staff measure with
// the index of the frame that drawing works on. The same object is the
// layer-frame set that spacing loads a staff measure into.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf.h"
#include "velmar/records/layers.h"

class IMTREPORTLIST;
struct IMTRACKER;
class KeySpec;
struct BeamGroup;
struct ERECT;
struct EntryBoundsSet;
struct GlyphWidthCache;
struct LayerFramePrepArgs;
class StaffSpecRangeList;
class TENTRY;
class TieCollector;
struct MSPEC;
struct TIMESIG;
struct ViewPosition;

// Draw flags of a measuring pass: column spacing and the collision pass.
enum : uint16_t {
    kDrawFlagsColumnSpacing = 0xE717,
    kDrawFlagsCollisions = 0xA617,
};

// Bits of the draw-option word of a pass (drawFlags).
enum : uint16_t {
    kEntryDrawLyrics = 0x0002,
    kEntryDrawHiddenInFull = 0x0008,
    kEntryDrawArticulations = 0x0010,
    kEntryDrawNoStore = 0x0100,
    kEntryDrawRedrawOnly = 0x0200,
    kEntryDrawCollectTies = 0x2000,
    kEntryDrawNoTuplets = 0x4000,
};
// The global drawing-option bit (GetDrawFlags) under which noteheads, rests,
// stems, beams and tuplets are drawn and entry reports handed on.
constexpr uint16_t kGlobalDrawEntries = 0x0200;

// Bits of TENTRY::layoutFlags (the entry's display word) read by drawing.
enum : uint16_t {
    kEntryShown = 0x0001,
    kEntryShownGreyed = 0x0020,
    kEntryRestClearsBeam = 0x2000,
    kEntryNoReportHidden = 0x4000,
    kEntryDrawnInGroup = 0x8000,
};
// Beam marks of TENTRY::beamBits: the primary beam continues to the next
// entry, comes from the previous one.
enum : uint16_t {
    kBeamBitsToNext = 0x0001,
    kBeamBitsFromPrevious = 0x0100,
};

// The x origin that drawing adds to measure-relative x positions (VVPU).
int32_t EntryDrawXOrigin();
// The size of an entry with an entry-size detail (detail 1008, second word);
// false, size unchanged, without one.
bool EntrySizePercent(const TENTRY& entry, int16_t* size);
constexpr uint16_t kEntrySizeDetailTag = 1008;

class EntryDrawCtx {
public:
    EntryDrawCtx() = default;
    EntryDrawCtx(const EntryDrawCtx&) = delete;
    EntryDrawCtx& operator=(const EntryDrawCtx&) = delete;

    // The frame of the current-layer index.
    TGRAF& GetCurrentFrame() { return frames[currentLayer & 3]; }
    // Every frame without entries and tuplets.
    void Clear()
    {
        for (TGRAF& frame : frames) {
            frame.SetEntryCount(0);
            frame.ClearTuplets();
        }
    }

    // Draws (with measuring draw flags, measures) every entry of the current
    // frame: unit by unit, then the frame-level tuplets. An installed frame
    // drawer (tests, tools) takes the place of the built-in drawing.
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
    // scale). An installed measurer takes the place of the entry drawer;
    // false, the set empty, for an index outside the frame.
    bool DrawEntry(int32_t index, bool flag, uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                   const KeySpec& keySpec, float sizePercent, EntryBoundsSet* out);

    // ---- Drawing a frame (entry_draw_frame.cpp) ----
    // The unit starting at `index` (an entry alone, a beamed group or a grace
    // run) drawn or measured; the index after it (negative at the end).
    int32_t DrawGroupAt(int32_t index, uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                        const KeySpec& keySpec, GlyphWidthCache& cache);
    void DrawGroup(int32_t first, int32_t last, bool graceGroup, uint16_t drawFlags, const ViewPosition& position,
                   const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache, float percent);
    void DrawGraceGroup(int32_t first, int32_t last, uint16_t drawFlags, const ViewPosition& position,
                        const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache, float percent);
    void DrawGroupEntries(int32_t first, int32_t last, bool graceGroup, uint16_t drawFlags,
                          const ViewPosition& position, BeamGroup& group, const TIMESIG& timeSig,
                          const KeySpec& keySpec, GlyphWidthCache& cache, float percent);
    void DrawLaunchedVoice2(int32_t index, uint16_t drawFlags, const ViewPosition& position, const KeySpec& keySpec,
                            const TIMESIG& timeSig, GlyphWidthCache& cache);
    // The frame's built-in drawing, whatever drawer is installed.
    void DrawFrameEntries(uint16_t drawFlags, const ViewPosition& position, const TIMESIG& timeSig,
                          const KeySpec& keySpec, TieCollector* ties);

    // ---- Drawing one entry (entry_draw_one.cpp) ----
    // Draws or measures entry `index` of the current frame; its note count
    // after a full drawing, 0 after the short path of a hidden entry.
    int16_t DrawEntry(int32_t index, bool alone, uint16_t drawFlags, const ViewPosition& position,
                      const TIMESIG& timeSig, const KeySpec& keySpec, GlyphWidthCache& cache, const BeamGroup* group,
                      float sizePercent, EntryBoundsSet* entryBounds);

    // ---- Tuplets (entry_tuplets.cpp) ----
    void DrawEntryTuplets(int32_t noteheadWidth, int32_t index, const BeamGroup* group, bool report);
    void DrawFrameTuplets();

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

    // Header: the drawing position's keys (all 0 when measuring), the layer
    // drawn, and the tracker that receives the entry reports.
    int16_t currentLayer = 0;
    int16_t systemId = 0;
    int16_t staffId = 0;
    int16_t measure = 0;
    IMTRACKER* trackerItem = nullptr;
    IMTREPORTLIST* trackerList = nullptr;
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
