// The stored spec of one staff system (other record 223, cmper = system
// number): its margins, the measures it holds, its scaling and the space
// around it. A system shows its own instruments-used list (the list with its
// number) when it has one, else the page view's list.
#pragma once

#include <cstdint>

struct PAGEFORMAT;

constexpr uint16_t kStaffSystemSpecTag = 223;
// The individual staff sizes of a system: detail 1040, cmp1 = system, cmp2 =
// staff; word 0 the size percentage.
constexpr uint16_t kStaffSizeTag = 1040;

// staveflag bits.
enum : uint16_t {
    kStaveflagDefault = 0x0001,       // with a reduction the right edge is reduced too
    kStaveflagScaleDistances = 0x0002,  // staff distances and bottom scaled by the reduction
    kStaveflagSplitMeasure = 0x0004,  // the system has a split-measure record
    kStaveflagCourtesyWithEndSpace = 0x0010,
    kStaveflagStaffSizes = 0x0400,    // the system has individual staff sizes
    kStaveflagNoStaffNames = 0x2000,
};

// The page view's special list, 0xFFF8.
constexpr uint16_t kSpecialPageViewList = 65528;

// The 28 stored bytes, as 14 words in stored order, then the system number.
struct StaffSystemSpec {
    int16_t top = 0;
    int16_t left = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    int16_t mestart = 0;             // first measure of the system
    uint16_t staveflag = 0;
    int16_t mend = 0;                // the first measure after the system
    uint16_t horzPercentHigh = 0;    // horizontal stretch in 1/100 %, high word first
    uint16_t horzPercentLow = 0;
    int16_t ssysPercent = 0;
    int16_t betweenSystems = 0;
    int16_t staffHeight = 0;         // 1/16 VVPU; 0 = the standard 96 VVPU
    int16_t extraStartSystemSpace = 0;
    int16_t extraEndSystemSpace = 0;
    int16_t system = 0;              // loaded from or saved under; 0 = none; not stored

    // Cleared, system 0, the standard staff height.
    StaffSystemSpec();
    // Cleared, then loaded.
    explicit StaffSystemSpec(int16_t systemNumber);

    // All 28 stored bytes 0, then staveflag 1.
    void Clear();
    // A freshly constructed spec.
    void Reset();
    // The 14 stored words of another spec; the system number stays.
    void Assign(const StaffSystemSpec& other);
    // Staff height from 1/64 VVPU, rounded half away from zero.
    void SetScaling(int32_t height64);
    // Reads the system of the current part; when it is missing the spec is
    // reset, its system number 0, and false.
    bool Load(int16_t systemNumber);
    // Stores the spec under a system number, giving the system a staff list
    // first when it has none; the SaveSelf forms under its own number
    // (nothing for 0). The template flag chooses the list a new system copies
    // when it does not inherit its neighbour's (1: the special list 65528).
    bool Save(int16_t systemNumber);
    bool SaveWithTemplate(int16_t systemNumber, int32_t templateFlag);
    bool SaveSelf();
    bool SaveSelfWithTemplate(int32_t templateFlag);
    // Fills the spec for a new system from a page format (the score's or the
    // parts'): margins, the measure range, scaling and staff height.
    void SetFromPageFormat(int16_t systemNumber, int16_t first, int16_t end, const PAGEFORMAT& format);

    // The system has a staff list of its own.
    bool HasOwnInstList() const;
    // Its own list, else the page view's (65528 when the score's special
    // staff flag is 1, else 0).
    uint16_t GetInstListId() const;
    // Gives a system without a staff list a copy of the previous system's
    // (a system saved for the first time), or of the page view's default.
    void EnsureInstList() const;
    void EnsureInstListFromTemplate(int32_t templateFlag) const;

    // A staff's size percentage in this system: its own when the system has
    // individual sizes, else 100.
    int16_t GetStaffPercent(int16_t staff) const;
    // Stores or removes a staff's own size; staveflag changes in memory only.
    void SetStaffPercent(int16_t staff, int16_t percent);

    // Staff height in 1/64 VVPU and VVPU, and the reduction percentage.
    int32_t GetStaffHeight64() const;
    double GetStaffHeightVVPU() const;
    double GetReductionPercent() const;
    // The horizontal stretch, 1/100 % (two stored words, high first).
    int32_t GetHorzPercent() const;
    void SetHorzPercent(int32_t percent);
    // The system's height (VVPU, negative downwards): lowest staff plus
    // bottom margin, scaled by the reduction with 0x0002, plus top when asked.
    int32_t GetHeight(bool includeTop) const;
    // Whether a system starting with this spec's first measure shows full
    // staff names.
    static bool ShowsFullNames(int16_t systemNumber, const StaffSystemSpec& spec);
    // Loads the system of the current part that holds the measure (the
    // lowest-numbered one when several do); false, the spec reset and its
    // system number 0, when none does.
    bool FindForMeasure(int16_t measure);

    // The first measure after the system as a number. A system ending at the
    // last measure a score can have (32767) ends at 32768, which the 16-bit
    // word holds as its bits, 0x8000 (no system ends before measure 1, so
    // the pattern means nothing else); every other value reads as stored.
    int32_t GetMeasureEnd() const;

    // mestart <= measure < the first measure after the system.
    bool ContainsMeasure(int16_t measure) const;
};

constexpr int32_t kStaffSystemSpecBytes = 28;

// System 1 and negative systems show full names; any other when its first
// measure has the full-names flag.
bool SystemShowsFullNames(int16_t systemNumber);
// The stored system after (before) the number (0 starts at the first);
// false at the end.
bool NextSystemNum(int16_t* systemNumber);
bool PrevSystemNum(int16_t* systemNumber);
bool SystemSpecExists(int16_t systemNumber);
// The first free system number from start.
int16_t NewSystemNum(int16_t start);
// Deletes the system's staff list and its spec.
void DeleteStaffSystem(int16_t systemNumber);
