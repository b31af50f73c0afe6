// Where an ossia is placed: assignments to a staff measure (detail record
// 1052) or to a page (other record 189). Linked parts may move or hide an
// assignment on their own; everything else about it stays shared with the
// score. All operations work on the current document and part.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kMeasOssiaAssignTag = 1052;
constexpr uint16_t kPageOssiaAssignTag = 189;
// Bit of `flags`: the assignment is hidden.
constexpr uint16_t kOssiaAssignHidden = 0x0001;

// One ossia on a staff measure: cmp1 = staff, cmp2 = measure.
struct MeasOssiaAssign : TypedDetailRecord<MeasOssiaAssign, kMeasOssiaAssignTag> {
    int16_t arbnum = 0;    // the ossia's id
    int16_t topadd = 0;    // VVPU
    int16_t leftadd = 0;   // VVPU from the measure's left edge
    uint16_t flags = 0;
    uint16_t reserved = 0;

    // Position group: topadd, leftadd; visibility: bit 0 of flags.
    static const UnlinkGroups* GetUnlinkGroups();
    // The two mask builders for this kind's words (see typed_record.h).
    static void MakeUnlinkMask(MeasOssiaAssign* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(MeasOssiaAssign* mask, int32_t linkGroup);

    bool IsHidden() const { return (flags & kOssiaAssignHidden) != 0; }
};
static_assert(sizeof(MeasOssiaAssign) == 10);

// One ossia on a page: cmper = page.
struct PageOssiaAssign : TypedOtherRecord<PageOssiaAssign, kPageOssiaAssignTag> {
    int16_t arbnum = 0;
    int16_t topadd = 0;   // VVPU on the page
    int16_t leftadd = 0;  // VVPU on the page
    int16_t mwidth = 0;   // width of the ossia measure, VVPU; always linked
    uint16_t flags = 0;
    uint16_t reserved = 0;

    static const UnlinkGroups* GetUnlinkGroups();
    static void MakeUnlinkMask(PageOssiaAssign* mask, bool empty, int32_t linkGroup);
    static void MakeCompareMask(PageOssiaAssign* mask, int32_t linkGroup);

    bool IsHidden() const { return (flags & kOssiaAssignHidden) != 0; }
};
static_assert(sizeof(PageOssiaAssign) == 12);

// ---- Staff measure assignments -----------------------------------------------

// False, with a zeroed record, when the incident is absent (as the current
// part sees it).
bool LoadMeasOssiaAssign(MeasOssiaAssign* out, uint16_t staff, uint16_t measure, int16_t incident);
bool DeleteMeasOssiaAssign(uint16_t staff, uint16_t measure, int16_t incident);
bool CopyMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure);
bool ReplaceMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasOssiaAssignsReplacing(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure);
// The next assignment of the measure after (staff, incident), staff by staff;
// incident -1 starts at the staff's first one. False at the end.
bool NextMeasOssiaAssign(uint16_t& staff, uint16_t measure, int16_t& incident);
// Every measure assignment of the document in key order; false at the end.
bool NextMeasOssiaAssignInDocument(uint16_t& staff, uint16_t& measure, int16_t& incident);
int32_t CompareMeasOssiaAssignWithParts(uint16_t staff, uint16_t measure, int16_t incident);

// ---- Page assignments -----------------------------------------------------------

bool LoadPageOssiaAssign(PageOssiaAssign* out, uint16_t page, int16_t incident);
bool DeletePageOssiaAssign(uint16_t page, int16_t incident);
bool DeleteAllPageOssiaAssigns(uint16_t page);
bool CopyPageOssiaAssigns(uint16_t fromPage, uint16_t toPage);
bool MovePageOssiaAssigns(uint16_t fromPage, uint16_t toPage);
bool PageOssiaAssignExists(uint16_t page, int16_t incident);
// Start with page 0, incident 0; false at the end.
bool NextPageOssiaAssign(uint16_t& page, int16_t& incident);
int32_t ComparePageOssiaAssignWithParts(uint16_t page, int16_t incident);
