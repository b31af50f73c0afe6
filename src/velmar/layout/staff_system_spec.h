// The stored spec of one staff system (other record 223, cmper = system
// number): its margins, the measures it holds, its scaling and the space
// around it. After loading, the system number is also the id of the system's
// instruments-used list.
//
// So far loading only, and the measure range that selections test against.
#pragma once

#include <cstdint>

constexpr uint16_t kStaffSystemSpecTag = 223;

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
    // Staff height from 1/64 VVPU, rounded half away from zero.
    void SetScaling(int32_t height64);
    // Reads the system of the current part; when it is missing the spec is
    // reset, its system number 0, and false.
    bool Load(int16_t systemNumber);
    // Loads the system of the current part that holds the measure (the
    // lowest-numbered one when several do); false, the spec reset and its
    // system number 0, when none does.
    bool FindForMeasure(int16_t measure);

    // mestart <= measure < mend.
    bool ContainsMeasure(int16_t measure) const;

    // The staff's size percentage in this system: its individual staff size
    // (detail 1040 of system and staff) when the system has individual staff
    // sizes (staveflag 0x0400), else 100.
    int16_t GetStaffPercent(int16_t staff) const;
};

constexpr int32_t kStaffSystemSpecBytes = 28;

// Individual staff sizes: detail record 1040, cmp1 = system, cmp2 = staff.
constexpr uint16_t kStaffSizeTag = 1040;
constexpr uint16_t kStaffSystemIndividualSizes = 0x0400;
