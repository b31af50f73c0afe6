/*
 * Gives callers plain functions over the measure text records of one staff measure, keyed by tag,
 * staff, measure and incident. Loading, counting and deleting go through the record template;
 * copying and moving go to the generic detail helpers under the same tag. Nothing is kept between
 * calls, so a walk carries its place in the caller's own key variables.
 */
#include "velmar/text/meas_text_assign.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

// Word indices: block 0, xdisp 1, ydisp 2, flag 4.
constexpr uint32_t kMeasTextPositionWords = (1u << 1) | (1u << 2);
// The mask is 2 | 4 = 6, one bit per record word, so it must follow any change in the field order
// of MeasTextAssign.
constexpr UnlinkGroups kMeasTextGroups{5, kMeasTextPositionWords, 4, kMeasTextHidden};
constexpr uint16_t kMeasTextAllBit = 0x8000;

}  // namespace

const UnlinkGroups* MeasTextAssign::GetUnlinkGroups()
{
    return &kMeasTextGroups;
}

bool LoadMeasTextAssign(MeasTextAssign* out, uint16_t staff, uint16_t measure, int16_t incident, int16_t* count)
{
    MeasTextAssign scratch;
    // With a null `out` the load still runs, into scratch, so the answer tells whether the
    // incident exists.
    MeasTextAssign& record = out ? *out : scratch;
    if (count)
        *count = MeasTextAssign::CountItems(staff, measure);
    // The count is stored before this test and holds even when the load fails. A negative incident
    // is cut off before Load.
    if (incident < 0 || !record.Load(staff, measure, incident)) {
        record.Clear();
        return false;
    }
    return true;
}

bool FindNextMeasTextIncident(uint16_t staff, uint16_t measure, int16_t* incident)
{
    // Start with -1 to reach incident 0. 0x7FFF is refused because adding one would not fit
    // int16_t.
    if (!incident || *incident < -1 || *incident >= 0x7FFF)
        return false;
    const int16_t next = int16_t(*incident + 1);
    // One number is probed, so a gap in the incidents ends the walk, with *incident unchanged.
    if (!DetailRecordExists(kMeasTextAssignTag, staff, measure, next))
        return false;
    *incident = next;
    return true;
}

bool FindMeasTextAssign(uint16_t* staff, uint16_t* measure, int16_t* incident)
{
    if (!staff || !measure || !incident)
        return false;
    DetailRecKey key(kMeasTextAssignTag, *staff, *measure, GetCurrentRecordPartID(), *incident);
    if (!key.Next(kMeasTextAssignTag) || key.tag != kMeasTextAssignTag)
        return false;
    *staff = key.cmp1;
    *measure = key.cmp2;
    *incident = key.incident;
    return true;
}

bool DeleteMeasTextAssigns(uint16_t staff, uint16_t measure, int16_t incident)
{
    // The bit is the sign bit of an int16_t: any negative incident, such as -1 (0xFFFF), deletes
    // the whole staff measure.
    if ((uint16_t(incident) & kMeasTextAllBit) != 0)
        return MeasTextAssign::DeleteAll(staff, measure);
    return MeasTextAssign::Delete(staff, measure, incident);
}

int16_t CountMeasTextAssigns(uint16_t staff, uint16_t measure)
{
    return MeasTextAssign::CountItems(staff, measure);
}

bool CopyMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return CopyDetailCmperPair(kMeasTextAssignTag, staff, measure, toStaff, toMeasure);
}

bool ReplaceMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return ReplaceDetailCmperPair(kMeasTextAssignTag, staff, measure, toStaff, toMeasure);
}

bool MoveMeasTextAssigns(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPair(kMeasTextAssignTag, staff, measure, toStaff, toMeasure);
}

bool MoveMeasTextAssignsReplacing(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPairReplacing(kMeasTextAssignTag, staff, measure, toStaff, toMeasure);
}

int16_t MoveMeasTextIncident(uint16_t staff, uint16_t measure, int16_t incident, uint16_t toStaff,
                             uint16_t toMeasure)
{
    return MoveDetailIncident(kMeasTextAssignTag, staff, measure, incident, toStaff, toMeasure);
}

int16_t CopyMeasTextIncident(uint16_t staff, uint16_t measure, int16_t incident, uint16_t toStaff,
                             uint16_t toMeasure)
{
    return CopyDetailIncident(kMeasTextAssignTag, staff, measure, incident, toStaff, toMeasure);
}
