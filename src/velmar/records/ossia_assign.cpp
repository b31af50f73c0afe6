/*
 * Gives access to two kinds of ossia assignment: detail records keyed by staff, measure and
 * incident, and other records keyed by page and incident. Both kinds share the general mask
 * builders, each passing its own group descriptor. Single assignments go through the typed
 * records, while copying and moving hand whole staff measures or pages to the database functions.
 * The Next functions take the caller's variables as the position to go on from and overwrite them
 * only when a further record is found.
 */
#include "velmar/records/ossia_assign.h"

#include <climits>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/records/mspec.h"

namespace {

// Word indices of both kinds: arbnum 0, topadd 1, leftadd 2; the flags word
// is word 3 of a measure assignment and word 4 of a page assignment.
constexpr uint32_t kOssiaPositionWords = (1u << 1) | (1u << 2);

// The position mask is 2 | 4 = 6 for both kinds, but the index of the flags word differs, so a
// descriptor used with the other kind's record would pick the wrong word for the hidden bit.
constexpr UnlinkGroups kMeasGroups{5, kOssiaPositionWords, 3, kOssiaAssignHidden};
constexpr UnlinkGroups kPageGroups{6, kOssiaPositionWords, 4, kOssiaAssignHidden};

}  // namespace

// ---- Mask builders ------------------------------------------------------------------

const UnlinkGroups* MeasOssiaAssign::GetUnlinkGroups()
{
    return &kMeasGroups;
}

void MeasOssiaAssign::MakeUnlinkMask(MeasOssiaAssign* mask, bool empty, int32_t linkGroup)
{
    // The mask is handed over as an array of 16-bit words, so the order of the record's fields
    // must agree with the word indices in the descriptor. The leading :: is needed because the
    // member of the same name hides the general function.
    if (mask)
        ::MakeUnlinkMask(reinterpret_cast<uint16_t*>(mask), kMeasGroups, empty, linkGroup);
}

void MeasOssiaAssign::MakeCompareMask(MeasOssiaAssign* mask, int32_t linkGroup)
{
    if (mask)
        ::MakeCompareMask(reinterpret_cast<uint16_t*>(mask), kMeasGroups, linkGroup);
}

const UnlinkGroups* PageOssiaAssign::GetUnlinkGroups()
{
    return &kPageGroups;
}

void PageOssiaAssign::MakeUnlinkMask(PageOssiaAssign* mask, bool empty, int32_t linkGroup)
{
    if (mask)
        ::MakeUnlinkMask(reinterpret_cast<uint16_t*>(mask), kPageGroups, empty, linkGroup);
}

void PageOssiaAssign::MakeCompareMask(PageOssiaAssign* mask, int32_t linkGroup)
{
    if (mask)
        ::MakeCompareMask(reinterpret_cast<uint16_t*>(mask), kPageGroups, linkGroup);
}

// ---- Staff measure assignments ---------------------------------------------------------

bool LoadMeasOssiaAssign(MeasOssiaAssign* out, uint16_t staff, uint16_t measure, int16_t incident)
{
    // Checked here because Load is a member function and must not be called through a null
    // pointer.
    if (!out)
        return false;
    return out->Load(staff, measure, incident);
}

bool DeleteMeasOssiaAssign(uint16_t staff, uint16_t measure, int16_t incident)
{
    return MeasOssiaAssign::Delete(staff, measure, incident);
}

// No incident is passed here or in the three functions below: they work on the staff measure as a
// whole, not on a single assignment.
bool CopyMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure)
{
    return CopyDetailCmperPair(kMeasOssiaAssignTag, fromStaff, fromMeasure, toStaff, toMeasure);
}

bool ReplaceMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure)
{
    return ReplaceDetailCmperPair(kMeasOssiaAssignTag, fromStaff, fromMeasure, toStaff, toMeasure);
}

bool MoveMeasOssiaAssigns(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPair(kMeasOssiaAssignTag, fromStaff, fromMeasure, toStaff, toMeasure);
}

bool MoveMeasOssiaAssignsReplacing(uint16_t fromStaff, uint16_t fromMeasure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPairReplacing(kMeasOssiaAssignTag, fromStaff, fromMeasure, toStaff, toMeasure);
}

bool NextMeasOssiaAssign(uint16_t& staff, uint16_t measure, int16_t& incident)
{
    // The measure is fixed and the staff may change from call to call. Passing the same variables
    // back in goes on from the record found last.
    DetailRecKey key(kMeasOssiaAssignTag, staff, measure, GetCurrentRecordPartID(), incident);
    // A key that has left the tag or the measure counts as the end, even when the step itself
    // succeeded.
    if (!key.NextFor(kMeasOssiaAssignTag, 0, measure) || key.tag != kMeasOssiaAssignTag || key.cmp2 != measure)
        return false;
    // Reached only on success, so after a false the caller's variables still hold the position
    // they came in with.
    staff = key.cmp1;
    incident = key.incident;
    return true;
}

bool NextMeasOssiaAssignInDocument(uint16_t& staff, uint16_t& measure, int16_t& incident)
{
    // Unlike the walk above, this one lets the measure change too, so all three variables together
    // are the position and must be passed back unaltered to continue. The key also carries the
    // current part's id, which should stay the same during a walk.
    DetailRecKey key(kMeasOssiaAssignTag, staff, measure, GetCurrentRecordPartID(), incident);
    if (!key.Next(kMeasOssiaAssignTag) || key.tag != kMeasOssiaAssignTag)
        return false;
    staff = key.cmp1;
    measure = key.cmp2;
    incident = key.incident;
    return true;
}

int32_t CompareMeasOssiaAssignWithParts(uint16_t staff, uint16_t measure, int16_t incident)
{
    return MeasOssiaAssign::CompareWithParts(staff, measure, incident);
}

// ---- Page assignments ---------------------------------------------------------------------

bool LoadPageOssiaAssign(PageOssiaAssign* out, uint16_t page, int16_t incident)
{
    if (!out)
        return false;
    return out->Load(page, incident);
}

bool DeletePageOssiaAssign(uint16_t page, int16_t incident)
{
    return PageOssiaAssign::Delete(page, incident);
}

bool DeleteAllPageOssiaAssigns(uint16_t page)
{
    return PageOssiaAssign::DeleteAll(page);
}

bool CopyPageOssiaAssigns(uint16_t fromPage, uint16_t toPage)
{
    return CopyOtherCmper(kPageOssiaAssignTag, fromPage, toPage);
}

bool MovePageOssiaAssigns(uint16_t fromPage, uint16_t toPage)
{
    return MoveOtherCmper(kPageOssiaAssignTag, fromPage, toPage);
}

bool PageOssiaAssignExists(uint16_t page, int16_t incident)
{
    return PageOssiaAssign::Exists(page, incident);
}

bool NextPageOssiaAssign(uint16_t& page, int16_t& incident)
{
    // A page record has a single cmper, so page and incident are the whole position within the
    // current part.
    OtherRecKey key(kPageOssiaAssignTag, page, GetCurrentRecordPartID(), incident);
    if (!key.Next(kPageOssiaAssignTag) || key.tag != kPageOssiaAssignTag)
        return false;
    page = key.cmp1;
    incident = key.incident;
    return true;
}

int32_t ComparePageOssiaAssignWithParts(uint16_t page, int16_t incident)
{
    return PageOssiaAssign::CompareWithParts(page, incident);
}
