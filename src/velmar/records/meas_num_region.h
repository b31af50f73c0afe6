// Measure-number regions: each region numbers a range of measures and says
// how the numbers look, once for the score and once for the linked parts.
// The regions of a document are other records of tag 164, region i under
// cmper i + 1, its bytes spread over consecutive incidences from incident 0.
// A region is in use when its start and end measures are both non-zero.
//
// Two layouts exist: the current 196-byte one with a score half and a part
// half, and the 94-byte one of documents older than 2010 with one set of
// settings. Neither fills whole incidences, so both are read and written
// through the byte-array storage, which never reads or writes past the
// object. All operations work on the current document and part; none opens
// an edit of its own. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/enclosure.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"

class IULIST;
class SystemTracker;
struct MSPEC;
struct MeasureNumberPlace;
struct StaffSpec;

constexpr uint16_t kMeasNumbRegionTag = 164;
constexpr int32_t kMeasNumbRegionSize = 196;
constexpr int32_t kMeasNumbRegionPre2010Size = 94;
// Prefix and suffix: 24 bytes with the terminator.
constexpr int32_t kMeasNumbAffixSize = 24;
// Ids run from 1; 0 means none yet.
constexpr int16_t kMaxMeasNumbRegionId = 0x7FFE;
// The end measure of a region that runs to the end of the document.
constexpr int16_t kMeasNumbRegionOpenEnd = 0x7FFF;
// The default-font entry of every number font of a new region.
constexpr int32_t kMeasNumbDefaultFontEntry = 30;

// Bits of the region's `flag`.
enum : uint16_t {
    kMeasNumbPartsUseScore = 0x0002,  // the parts use the score half too
    // The region panel's justification: two bits of their own, kept clear of
    // the style bits and of the passed-over bit that documents store above.
    kMeasNumbJustifyLow = 0x0004,
    kMeasNumbJustifyHigh = 0x0008,
    kMeasNumbPassedOver = 0x0010,     // skipped by loads and searches unless every region is asked for
    kMeasNumbStyleRepeated = 0x0020,  // style bits set by the measure tool and the region dialog
    kMeasNumbStyleBijective = 0x0040,
    kMeasNumbStyleFromOne = 0x0080,   // set on new regions
};

// Bits of the region's `flag2`.
enum : uint16_t {
    kMeasNumbHideInPageView = 0x0010,
    kMeasNumbHideInScrollView = 0x0020,
};

// Bits of a half's `flags`: on which measures and staves numbers appear.
enum : uint16_t {
    kMeasNumbAtSystemStart = 0x0040,
    kMeasNumbEveryN = 0x0080,
    kMeasNumbSkipFirstStart = 0x0100,      // no start number on the region's first counted measure
    kMeasNumbOnMmRests = 0x0200,
    kMeasNumbMmRestShowRegular = 0x0400,
    kMeasNumbMmRestAtSystemStart = 0x0800,
    kMeasNumbMmRestEveryN = 0x1000,
    kMeasNumbAllowTopStaff = 0x2000,
    kMeasNumbAllowBottomStaff = 0x4000,
    kMeasNumbAllowanceOnEveryStaff = 0x8000,
};

// Bit 0 of a half's `flags2`: restricts the answer of ShowsNumberAt.
constexpr uint16_t kMeasNumbShowsRestriction = 0x0001;

// The answers of GetNumberDisplay.
enum : int32_t {
    kMeasNumbShowNone = 0,
    kMeasNumbShowRegular = 1,
    kMeasNumbShowMmRest = 2,
    kMeasNumbShowBoth = 3,
};

// One set of number settings (66 bytes): the score half or the part half.
struct MeasNumbRegionHalf {
    FONTSPEC startFont;      // numbers at system starts
    FONTSPEC multipleFont;   // numbers every n measures
    FONTSPEC mmRestFont;     // numbers of multimeasure rests
    Enclosure startEnclosure;
    Enclosure multipleEnclosure;
    int16_t startXdisp;      // VVPU
    int16_t startYdisp;
    int16_t multipleXdisp;
    int16_t multipleYdisp;
    int16_t mmRestXdisp;
    int16_t mmRestYdisp;
    int16_t leftMmBracketChar;
    int16_t rightMmBracketChar;
    int16_t startWith;       // the first counted position that gets an every-n number
    int16_t incidence;       // n
    uint16_t flags;
    uint16_t flags2;
};
static_assert(sizeof(MeasNumbRegionHalf) == 66);
static_assert(offsetof(MeasNumbRegionHalf, startEnclosure) == 18);
static_assert(offsetof(MeasNumbRegionHalf, startXdisp) == 42);
static_assert(offsetof(MeasNumbRegionHalf, startWith) == 58);
static_assert(offsetof(MeasNumbRegionHalf, flags2) == 64);

struct MeasNumbRegion {
    MeasNumbRegionHalf scoreData;
    MeasNumbRegionHalf partData;
    int16_t startMeas;   // first measure
    int16_t endMeas;     // the measure after the last one
    int16_t startChar;   // character of digit value 0
    int16_t base;
    int16_t offset;      // added to the count before it is shown
    char prefix[kMeasNumbAffixSize];
    char suffix[kMeasNumbAffixSize];
    uint16_t flag;
    int16_t region;      // the region's id; 0 = none yet
    uint16_t flag2;

    // All zero.
    MeasNumbRegion();
    // All zero, then loaded.
    explicit MeasNumbRegion(int32_t index);

    void Clear();
    // True when the record exists. Never reads past the object.
    bool Load(int32_t index);
    // False for a negative index; otherwise stores the region and deletes any
    // incidence beyond it.
    bool Save(int32_t index) const;

    bool IsInUse() const { return startMeas != 0 && endMeas != 0; }

    // The numbering style of the base, first symbol and style bits 4-7 of
    // the flag word: 1 numerals, 2-5 letters (lower or upper, repeated or
    // counted), 6 a time, 7 any other combination (kMeasNumbStyle* codes in
    // meas_num_region_style.cpp).
    int32_t GetNumberingStyle() const;
    void SetNumberingStyle(int32_t code);
    // The time format of a region shown as a time: 0-3 in bits 8-11 of the
    // second flag word (4 or more reads as 3), or 4 as flag 0x40; the extra
    // option is flag 0x20.
    int32_t GetTimeNumberFormat(bool* extraOption) const;
    void SetTimeNumberFormat(int32_t choice, bool extraOption);
    // The panel's justification: 0 neither justification bit, 1 the high
    // one alone, 2 the low one alone (3 when a document has both). Setting
    // another kind changes nothing; no other bit of the flag word moves.
    int32_t GetJustification() const;
    void SetJustification(int32_t kind);
    bool Contains(int32_t measure) const { return startMeas <= measure && measure < endMeas; }

    const MeasNumbRegionHalf& GetScoreData() const { return scoreData; }
    MeasNumbRegionHalf& GetScoreData() { return scoreData; }
    const MeasNumbRegionHalf& GetPartData() const { return partData; }
    MeasNumbRegionHalf& GetPartData() { return partData; }
    // The score half when the parts use it or the score is current, else the
    // part half.
    const MeasNumbRegionHalf& GetActiveData() const;
    MeasNumbRegionHalf& GetActiveData();

    // The first region (index order) holding the measure, or the first region
    // at all for -1; regions passed over count only with `includeAll`. None:
    // the object is emptied and -1 answered.
    int32_t FindForMeasure(int32_t measure, bool includeAll);
    // The first region holding both measures; -1 and an emptied object when none.
    int32_t FindForMeasures(int32_t m1, int32_t m2, bool includeAll);
    // True when a region with that id exists (loaded); otherwise the defaults.
    bool LoadById(int16_t id);

    // An empty region over every measure with the default fonts and offsets.
    void SetDefaults();

    // A text of 24 characters or more is refused (reported as an overflow)
    // and the field keeps its value.
    bool SetPrefix(const char* text);
    bool SetSuffix(const char* text);

    // Whether the region shows a regular number (1), a multimeasure-rest
    // number (2), both (3) or neither (0) for the staff (0 = none) and
    // measure. A null MSPEC or StaffSpec is loaded; `ruleChose` tells whether
    // the every-n rule or a forced individual number chose the measure; a
    // null tracker counts positions from the measure records.
    int32_t GetNumberDisplay(const IULIST& list, int16_t staff, int32_t measure, bool mmRestStarts, bool systemStart,
                             const MSPEC* mspec, const StaffSpec* staffSpec, bool showHidden, bool* ruleChose,
                             const SystemTracker* tracker) const;
    // The same without multimeasure rest, system start or hidden numbers, and
    // with the half's restriction bit in force.
    bool ShowsNumberAt(const IULIST& list, int16_t staff, int32_t measure, const MSPEC* mspec,
                       const StaffSpec* staffSpec, const SystemTracker* tracker) const;

    // Places and draws the measure's regular number (kinds 1 and 3) and its
    // multimeasure-rest number (kinds 2 and 3) as GetNumberDisplay chose
    // them; the drawing scales are put back afterwards. Built in
    // velmar/text/measure_number_placement.cpp.
    void DrawNumber(const MeasureNumberPlace& place, int32_t kinds) const;
    // Places one number (place.kind) at the drawing scale it needs. False
    // when it falls outside the drawn piece of a split measure; else true
    // with its left end and baseline, the individual record's hidden bit and
    // whether that record differs from the linked parts (each may be null).
    bool DrawNumberCore(const MeasureNumberPlace& place, int32_t* x, int32_t* y, bool* individual,
                        bool* differsFromParts) const;

private:
    int32_t ComputeNumberDisplay(const IULIST& list, int16_t staff, int32_t measure, bool mmRestStarts,
                                 bool systemStart, const MSPEC* mspec, const StaffSpec* staffSpec, bool showHidden,
                                 bool* ruleChose, const SystemTracker* tracker, bool restrict) const;
};
static_assert(sizeof(MeasNumbRegion) == kMeasNumbRegionSize);
static_assert(offsetof(MeasNumbRegion, partData) == 66);
static_assert(offsetof(MeasNumbRegion, startMeas) == 132);
static_assert(offsetof(MeasNumbRegion, prefix) == 142);
static_assert(offsetof(MeasNumbRegion, suffix) == 166);
static_assert(offsetof(MeasNumbRegion, flag) == 190);
static_assert(offsetof(MeasNumbRegion, region) == 192);
static_assert(offsetof(MeasNumbRegion, flag2) == 194);

// The older layout: one set of settings.
struct MeasNumbRegion_Pre2010 {
    FONTSPEC font;
    int16_t startMeas;
    int16_t endMeas;
    int16_t incidence;
    int16_t startChar;
    int16_t base;
    int16_t offset;
    int16_t xdisp;
    int16_t ydisp;
    char prefix[kMeasNumbAffixSize];
    char suffix[kMeasNumbAffixSize];
    Enclosure enclosure;
    uint16_t flag;
    int16_t startWith;
    int16_t region;
    int16_t leftMmBracketChar;
    int16_t rightMmBracketChar;
    uint16_t flag2;

    MeasNumbRegion_Pre2010();
    explicit MeasNumbRegion_Pre2010(int32_t index);

    void Clear();
    bool Load(int32_t index);
    bool Save(int32_t index) const;
    bool IsInUse() const { return startMeas != 0 && endMeas != 0; }

    // The numbering style of the base, first symbol and style bits 4-7 of
    // the flag word: 1 numerals, 2-5 letters (lower or upper, repeated or
    // counted), 6 a time, 7 any other combination (kMeasNumbStyle* codes in
    // meas_num_region_style.cpp).
    int32_t GetNumberingStyle() const;
    void SetNumberingStyle(int32_t code);
    // The time format of a region shown as a time: 0-3 in bits 8-11 of the
    // second flag word (4 or more reads as 3), or 4 as flag 0x40; the extra
    // option is flag 0x20.
    int32_t GetTimeNumberFormat(bool* extraOption) const;
    void SetTimeNumberFormat(int32_t choice, bool extraOption);
};
static_assert(sizeof(MeasNumbRegion_Pre2010) == kMeasNumbRegionPre2010Size);
static_assert(offsetof(MeasNumbRegion_Pre2010, startMeas) == 6);
static_assert(offsetof(MeasNumbRegion_Pre2010, prefix) == 22);
static_assert(offsetof(MeasNumbRegion_Pre2010, suffix) == 46);
static_assert(offsetof(MeasNumbRegion_Pre2010, enclosure) == 70);
static_assert(offsetof(MeasNumbRegion_Pre2010, flag) == 82);
static_assert(offsetof(MeasNumbRegion_Pre2010, region) == 86);
static_assert(offsetof(MeasNumbRegion_Pre2010, flag2) == 92);

// `FindForMeasures` (m1, m2, every region) on a temporary region: the
// index, or -1.
int32_t FindRegionIndexForMeasures(int32_t m1, int32_t m2);
// False at the end; otherwise `index` becomes the next stored region after
// the given one (-1 starts at the first).
bool NextMeasNumbRegion(int32_t& index);

// ---- Region lists -------------------------------------------------------------

// The document's regions as copies, in index order. Each copy remembers the
// index it was loaded from so that ids given by a load go back to it.
class MeasNumbRegionList {
public:
    MeasNumbRegionList() = default;
    // Loads at once.
    MeasNumbRegionList(int32_t measure, bool includeAll);
    virtual ~MeasNumbRegionList() = default;

    // Takes every region (not passed over unless `includeAll`) that holds the
    // measure (any measure for 0), gives the regions without an id one and
    // saves those back. Answers the number of regions taken.
    virtual int32_t Load(int32_t measure, bool includeAll);

    int32_t GetCount() const { return regions.GetCount(); }
    // False outside the list or for a region not in use.
    bool GetRegion(int32_t index, MeasNumbRegion* out) const;

protected:
    STVLIST<MeasNumbRegion> regions;
    STVLIST<int32_t> sourceIndexes;  // the stored index of each copy
};

class MeasNumbRegionListEditor : public MeasNumbRegionList {
public:
    MeasNumbRegionListEditor() = default;
    ~MeasNumbRegionListEditor() override = default;

    // The list's load, then the untouched copy := the loaded list.
    int32_t Load(int32_t measure, bool includeAll) override;

    bool SetRegion(int32_t index, const MeasNumbRegion& region);
    bool AppendRegion(const MeasNumbRegion& region);
    // Before `index` (up to the count).
    bool InsertRegion(int32_t index, const MeasNumbRegion& region);
    bool RemoveRegion(int32_t index);
    // By start then end measure; regions with a zero start or end last.
    void SortRegions();
    // Replaces the document's regions by the edited list; the individually
    // positioned numbers of regions that were removed go with them.
    void Apply();

private:
    STVLIST<MeasNumbRegion> original;
};

class MeasNumbRegionList_Pre2010 {
public:
    MeasNumbRegionList_Pre2010() = default;
    MeasNumbRegionList_Pre2010(int32_t measure, bool includeAll);
    virtual ~MeasNumbRegionList_Pre2010() = default;

    virtual int32_t Load(int32_t measure, bool includeAll);
    int32_t GetCount() const { return regions.GetCount(); }
    bool GetRegion(int32_t index, MeasNumbRegion_Pre2010* out) const;

protected:
    STVLIST<MeasNumbRegion_Pre2010> regions;
    STVLIST<int32_t> sourceIndexes;
};

class MeasNumbRegionListEditor_Pre2010 : public MeasNumbRegionList_Pre2010 {
public:
    MeasNumbRegionListEditor_Pre2010() = default;
    ~MeasNumbRegionListEditor_Pre2010() override = default;

    int32_t Load(int32_t measure, bool includeAll) override;
    bool SetRegion(int32_t index, const MeasNumbRegion_Pre2010& region);
    bool AppendRegion(const MeasNumbRegion_Pre2010& region);
    bool InsertRegion(int32_t index, const MeasNumbRegion_Pre2010& region);
    bool RemoveRegion(int32_t index);
    void SortRegions();
    // As the current form, but only the individually positioned numbers of
    // kind 0 of removed regions are deleted.
    void Apply();

private:
    STVLIST<MeasNumbRegion_Pre2010> original;
};

// Gives each region in use without an id (in order, stopping at the first
// region not in use) the smallest id from 1 that no region in use carries.
// True when any id was given.
bool AssignMissingRegionIds(STVLIST<MeasNumbRegion>& regions);
bool AssignMissingRegionIds(STVLIST<MeasNumbRegion_Pre2010>& regions);
