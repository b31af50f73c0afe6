// Erasing the music of a region, staff measure by staff measure, and the
// measure-attached smart shapes that lie inside it.
#pragma once

#include <cstdint>
#include <vector>

struct EREGION;
struct ItemSelectionFlags;
struct ItemTransferEntry;

// The entry flags of every detail kind but tuplets, cleared when a note in a
// cleared span becomes a rest.
constexpr uint32_t kClearedDetailKindFlags = 0x007254C0;
// The note id a voice-2 launcher's single rest slot carries.
constexpr int16_t kLauncherRestNoteId = 0x1F;

// Erases one staff measure inside [from, to] (VDU, inclusive; 0 to
// 0x7FFFFFFF is the whole measure, whose frames are cleared without being
// loaded). Notes in the span become rests, or are deleted with
// `eraseEntries`; grace notes are always deleted. The placeholder staff's
// first layer is left alone unless `placeholderFlag` is set.
void ClearStaffMeasureSpan(int16_t staff, int16_t measure, int32_t from, int32_t to, bool allLayers,
                           bool eraseEntries, bool placeholderFlag);
// Erases the music of the region: every staff and layer with `allStaves`,
// otherwise the region's slots (and only the current layer when only that
// one is shown).
void ClearRegionMusic(const EREGION& region, bool allStaves, bool eraseEntries, bool placeholderFlag);

// The next measure-attached shape (from the mark incidence on) whose left
// end is on the staff and which lies inside the region (or, without one,
// starts in the measure); its mark incidence, -1 when none.
int16_t FindSmartShapeInSpan(int16_t staff, int16_t measure, const EREGION* region, int16_t first);
// Deletes the shape of the measure's mark; false when nothing was deleted.
bool DeleteSmartShapeAtMark(int16_t measure, int16_t incidence);
void DeleteSmartShapesInSpan(int16_t staff, int16_t measure, const EREGION* region);

// Deletes the measure expression assignments inside the region: by position
// (an assignment in front of a pickup counts when the pickup start is
// inside), on shown layers, on staves of the region's slots; staff-list
// assignments only when the region is whole measures on all slots. With
// flags, only the kinds they choose.
void DeleteRegionExpressions(const EREGION& region, const ItemSelectionFlags* flags);

// Deletes the independent signature record of every staff of the score's
// list in the measure.
void DeleteIndepSigsOfMeasure(int16_t measure);

// Deletes the measure-level records of one measure (tempo only with
// `deleteTempo`). With `deleteMeasure` the measure spec goes too, with the
// staves' independent signatures; otherwise its repeat bits are cleared and
// its positioning goes back to mode 4 without a beat chart.
void ClearMeasureLevelItems(int16_t measure, bool deleteMeasure, bool deleteTempo);

// ---- Measure items and measure attributes, kind by kind ----------------------

// The per-staff items of a measure.
enum : int32_t {
    kItemKindOssias = 0,           // detail 1052; meflag 0x0200 says some are there
    kItemKindMeasureTexts = 1,     // detail 1056; meflag 0x0100
    kItemKindMidiData = 2,         // detail 1054
    kItemKindSmartShapes = 3,      // marks, other 218; auxflag 0x2000
    kItemKindExpressions = 4,      // other 177; meflag 0x4000
    kItemKindMeasNumbers = 5,      // individually positioned numbers, detail 1055
    kItemKindGraphics = 6,         // detail 1053
    kItemKindChords = 7,           // detail 1104; newflag 0x0008
    kMeasureItemKindCount = 8,
};
// The whole-measure data of a measure, mostly in its spec.
enum : int32_t {
    kAttrKindKey = 0,
    kAttrKindTime = 1,
    kAttrKindWidth = 2,
    kAttrKindPositioning = 3,      // positioning mode and the beat chart
    kAttrKindRepeats = 4,
    kAttrKindTempo = 5,
    kAttrKindAuxflag0400 = 6,
    kAttrKindAuxflag0100 = 7,      // with other record 221
    kAttrKindNewflag0800 = 8,
    kAttrKindMeflag8000 = 9,
    kAttrKindExtraSpace = 10,
    kAttrKindBarlines = 11,
    kMeasureAttrKindCount = 12,
};
// A kind list is an array of (kind, selection byte) entries ended by kind -1.
constexpr int32_t kKindListEnd = -1;

// The kinds whose selection byte is set in the flags, in kind order, each with
// its byte, and the end entry.
std::vector<ItemTransferEntry> CompileMeasureItemKindList(const ItemSelectionFlags& flags);
std::vector<ItemTransferEntry> CompileMeasureAttrKindList(const ItemSelectionFlags& flags);

// Deletes the items of one staff measure that lie inside the region's span
// of that measure (frames and expressions are left to their own operations).
void ClearStaffMeasureItems(int16_t staff, int16_t measure, const EREGION& region);
// Deletes the region's expressions and its staves' items (every staff with
// `allStaves`); with `refreshFlags` each measure's presence bits are set
// again from what is left.
void ClearRegionMeasureItems(const EREGION& region, bool allStaves, bool refreshFlags);
// Deletes the items of the kinds chosen in the flags on the region's staves
// and refreshes the presence bits of those kinds. Expressions are the
// caller's to delete first (DeleteRegionExpressions with the flags).
void ClearSelectedMeasureItems(const EREGION& region, const ItemSelectionFlags& flags);
// Resets the chosen attribute kinds of a measure; key, time signature and
// width are not reset here. Nothing when the measure does not load.
void ClearMeasureAttributes(const ItemTransferEntry* kindList, int16_t measure);
