#include "velmar/records/measure_number_indiv_pos.h"

#include <cstddef>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

constexpr int16_t kGroupIncidents = MeasNumbIndivPos::kIncidencesPerItem;
// Bytes that Find clears when it finds nothing: all but the reserved tail.
constexpr size_t kFindClearedBytes = 22;

const UnlinkGroups kIndivPosGroups = {
    15,                            // words of one group
    (1u << 1) | (1u << 2) | (1u << 3),  // the three position words
    4,                             // flag
    kIndivPosVisibilityBits,
};

// Group k of a staff measure whose first incident is `incident`.
int16_t GroupOfIncident(int16_t incident)
{
    return int16_t(incident / kGroupIncidents);
}

void ReadGroupKey(const MeasNumbIndivPos& record, int16_t& region, int16_t& kind)
{
    region = record.region;
    kind = record.GetKind();
}

}  // namespace

MeasNumbIndivPos::MeasNumbIndivPos()
{
    Clear();
}

MeasNumbIndivPos::MeasNumbIndivPos(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kind)
{
    Clear();
    Find(staff, measure, regionId, kind);
}

void MeasNumbIndivPos::SetKind(int16_t kind)
{
    if (kind == kIndivPosMmRest)
        flag = uint16_t(flag | kIndivPosMmRestKind);
    else
        flag = uint16_t(flag & ~kIndivPosMmRestKind);
}

const UnlinkGroups* MeasNumbIndivPos::GetUnlinkGroups()
{
    return &kIndivPosGroups;
}

void MeasNumbIndivPos::MakeLinkMask(MeasNumbIndivPos* mask, bool allLinked, int32_t linkGroup)
{
    if (mask)
        MakeUnlinkMask(reinterpret_cast<uint16_t*>(mask), kIndivPosGroups, allLinked, linkGroup);
}

void MeasNumbIndivPos::MakeComplementMask(MeasNumbIndivPos* mask, int32_t linkGroup)
{
    if (mask)
        MakeCompareMask(reinterpret_cast<uint16_t*>(mask), kIndivPosGroups, linkGroup);
}

bool MeasNumbIndivPos::LoadGroup(uint16_t staff, uint16_t measure, int16_t group, int16_t* incidentTotal)
{
    Clear();
    if (group < 0 || group > kIncidentAfterLast / kGroupIncidents) {
        if (incidentTotal)
            *incidentTotal = CountDetailIncidents(kTag, staff, measure);
        return false;
    }
    int16_t total = 0;
    const int16_t loaded =
        LoadDetailRecords(kTag, staff, measure, int16_t(group * kGroupIncidents), kGroupIncidents, this, &total);
    if (incidentTotal)
        *incidentTotal = loaded > 0 ? total : CountDetailIncidents(kTag, staff, measure);
    if (loaded != kGroupIncidents) {
        Clear();
        return false;
    }
    return true;
}

int16_t MeasNumbIndivPos::Find(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kind)
{
    MeasNumbIndivPos group;
    int16_t total = 0;
    for (int16_t k = 0; group.LoadGroup(staff, measure, k, &total) && k * kGroupIncidents < total; ++k) {
        if (group.region == regionId && group.GetKind() == kind) {
            *this = group;
            return k;
        }
    }
    std::memset(static_cast<void*>(this), 0, kFindClearedBytes);
    return -1;
}

bool MeasNumbIndivPos::Create(uint16_t staff, uint16_t measure) const
{
    return CreateDetailRecords(kTag, staff, measure, kGroupIncidents, this) >= 0;
}

// A part without the to-parts flag unlinks, in its own masks, the groups
// whose values the store changes, so the score and the other parts keep
// theirs. In the score the flag has no further effect: parts that unlinked a
// group keep their own values. A number that does not exist yet is created
// first; in a part it is created linked, holding only its key, and then
// stored as a change so that the part's mask records what the part set.
bool MeasNumbIndivPos::SavePartAware(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kind, bool toParts,
                                     int32_t linkGroup)
{
    (void)linkGroup;  // the masks follow what changed, whatever the caller's group
    MeasNumbIndivPos probe;
    const int16_t group = probe.Find(staff, measure, regionId, kind);
    region = regionId;
    SetKind(kind);
    if (group >= 0)
        return Save(staff, measure, group, toParts) >= 0;
    if (GetCurrentRecordPartID() != 0) {
        MeasNumbIndivPos key;
        key.region = regionId;
        key.SetKind(kind);
        if (!key.Create(staff, measure))
            return false;
        return SavePartAware(staff, measure, regionId, kind, false, kLinkGroupAll);
    }
    return Create(staff, measure);
}

int32_t MeasNumbIndivPos::CompareWithParts(uint16_t staff, uint16_t measure, int16_t regionId, int16_t kind)
{
    MeasNumbIndivPos probe;
    const int16_t group = probe.Find(staff, measure, regionId, kind);
    if (group < 0)
        return kLinkStateLinked;
    return TypedDetailRecord<MeasNumbIndivPos, kMeasNumbIndivPosTag, 3>::CompareWithParts(staff, measure, group);
}

bool DeleteAllMeasNumbIndivPos(uint16_t staff, uint16_t measure)
{
    return DeleteDetailRecords(kMeasNumbIndivPosTag, staff, measure, 0, kIncidentAfterLast);
}

bool DeleteMeasNumbIndivPos(uint16_t staff, uint16_t measure, int16_t region, int16_t kind)
{
    MeasNumbIndivPos probe;
    const int16_t group = probe.Find(staff, measure, region, kind);
    if (group < 0)
        return false;
    return DeleteDetailRecords(kMeasNumbIndivPosTag, staff, measure, int16_t(group * kGroupIncidents),
                               kGroupIncidents);
}

bool MeasureHasIndivPos(uint16_t measure)
{
    if (measure == 0)
        return false;
    DetailRecKey key;
    return key.NextFor(kMeasNumbIndivPosTag, 0, measure) && key.tag == kMeasNumbIndivPosTag && key.cmp2 == measure;
}

bool NextMeasNumbIndivPos(uint16_t& staff, uint16_t& measure, int16_t& group, int16_t& region, int16_t& kind)
{
    DetailRecKey key;
    if (staff != 0 || measure != 0 || group > 0) {
        // Past the last incident of the given group; the step lands on the
        // next group of the staff measure or on the next staff measure.
        const int32_t last = int32_t(group) * kGroupIncidents + kGroupIncidents - 1;
        if (last >= kIncidentAfterLast)
            return false;
        key = DetailRecKey(kMeasNumbIndivPosTag, staff, measure, GetCurrentRecordPartID(), int16_t(last));
    }
    int32_t guard = 0x7FFFFF;
    while (guard-- > 0 && key.Next(kMeasNumbIndivPosTag) && key.tag == kMeasNumbIndivPosTag) {
        const int16_t k = GroupOfIncident(key.incident);
        MeasNumbIndivPos record;
        if (record.LoadGroup(key.cmp1, key.cmp2, k, nullptr)) {
            staff = key.cmp1;
            measure = key.cmp2;
            group = k;
            ReadGroupKey(record, region, kind);
            return true;
        }
        // A broken tail shorter than a group: go on after it.
        key.incident = int16_t(k * kGroupIncidents + kGroupIncidents - 1);
    }
    return false;
}

bool NextMeasNumbIndivPosInMeasure(uint16_t staff, uint16_t measure, int16_t& group, int16_t& region, int16_t& kind)
{
    if (group < -1)
        return false;
    const int16_t next = int16_t(group + 1);
    MeasNumbIndivPos record;
    int16_t total = 0;
    if (!record.LoadGroup(staff, measure, next, &total) || next * kGroupIncidents >= total)
        return false;
    group = next;
    ReadGroupKey(record, region, kind);
    return true;
}

bool MoveMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPair(kMeasNumbIndivPosTag, staff, measure, toStaff, toMeasure);
}

bool MoveMeasNumbIndivPosReplacing(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return MoveDetailCmperPairReplacing(kMeasNumbIndivPosTag, staff, measure, toStaff, toMeasure);
}

bool CopyMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return CopyDetailCmperPair(kMeasNumbIndivPosTag, staff, measure, toStaff, toMeasure);
}

bool ReplaceMeasNumbIndivPos(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure)
{
    return ReplaceDetailCmperPair(kMeasNumbIndivPosTag, staff, measure, toStaff, toMeasure);
}
