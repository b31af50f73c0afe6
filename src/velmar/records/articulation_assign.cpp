/*
 * Stores each assignment as a pair of consecutive detail incidents under its entry, and turns
 * assignment indices into incident numbers and back. The entry number is split into the two cmpers
 * of the key and the current part completes it. Load, save, delete and the existence check go
 * straight to an index, while the Next and Previous walks place a key beside the known pair and
 * let the database find the neighbour. Saving in a linked part may also update the unlink masks,
 * steered by kArticGroups.
 */
#include "velmar/records/articulation_assign.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"

namespace {

// Word indices: imrkdef 0, the offsets 1 to 4, flags 5, reserved 6 to 9.
constexpr uint32_t kArticOffsetWords = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4);
// Ten words cover the 20-byte struct, and the offset bits add up to 0x1E. Moving or adding a field
// in ArticAssign means changing these indices too, because the masks are built by word position
// and not by field name.
constexpr UnlinkGroups kArticGroups{10, kArticOffsetWords, 5, kArticAssignHidden};

constexpr int16_t kIncidencesPerAssign = ArticAssign::kIncidencesPerItem;

bool ValidKey(int32_t entry, int16_t index)
{
    return entry != 0 && index >= 0;
}

// The assignment index of an incident of the tag.
int16_t IncidentToIndex(int16_t incident)
{
    // Both halves of a pair give the same index: incidents 6 and 7 are assignment 3.
    return int16_t(incident / kIncidencesPerAssign);
}

}  // namespace

// ---- Masks ---------------------------------------------------------------------------

const UnlinkGroups* ArticAssign::GetUnlinkGroups()
{
    return &kArticGroups;
}

void ArticAssign::MakeUnlinkMask(ArticAssign* mask, bool empty, int32_t linkGroup)
{
    // The mask is handled as a plain array of words laid out like the struct. The leading :: picks
    // the free function; without it the name would find this member.
    if (mask)
        ::MakeUnlinkMask(reinterpret_cast<uint16_t*>(mask), kArticGroups, empty, linkGroup);
}

void ArticAssign::MakeCompareMask(ArticAssign* mask, int32_t linkGroup)
{
    if (mask)
        ::MakeCompareMask(reinterpret_cast<uint16_t*>(mask), kArticGroups, linkGroup);
}

// ---- Load and store --------------------------------------------------------------------

bool ArticAssign::Load(int32_t entry, int16_t index, int16_t* count)
{
    Clear();
    if (count)
        *count = 0;
    // 0x3FFF is the last index whose pair fits a signed 16-bit incident: 2 * 0x3FFF + 1 = 0x7FFF.
    if (!ValidKey(entry, index) || index > 0x3FFF)
        return false;
    int16_t total = 0;
    const int16_t loaded = LoadEntryDetailRecords(kTag, entry, ArticAssignIndexToIncident(index),
                                                  kIncidencesPerAssign, this, &total);
    // When nothing was loaded the incidents are counted separately, so an index past the end still
    // reports how many assignments the entry has. Six incidents give a count of 3.
    if (count)
        *count = int16_t((loaded > 0 ? total : CountEntryDetailIncidents(kTag, entry)) / kIncidencesPerAssign);
    return loaded == kIncidencesPerAssign;
}

bool ArticAssign::SaveForPart(int32_t entry, int16_t index, bool keepLinks) const
{
    // New assignments come only from Create.
    if (!ValidKey(entry, index) || index > 0x3FFF)
        return false;
    DetailRecMgr* mgr = GetDetailRecMgr(kTag);
    if (!mgr)
        return false;
    const uint16_t cmp1 = EntryCmp1(entry);
    const uint16_t cmp2 = EntryCmp2(entry);
    const int16_t part = GetCurrentRecordPartID();
    const int16_t incident = ArticAssignIndexToIncident(index);
    const DetailRecKey key(kTag, cmp1, cmp2, part, incident);
    auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr);
    // Link masks matter only in a linked part (id not 0), when the caller lets links break and the
    // manager supports partial sharing; otherwise the record is simply stored.
    if (partial && part != 0 && !keepLinks) {
        DETAILBLOCK before[kIncidencesPerAssign] = {};
        DETAILBLOCK masks[kIncidencesPerAssign] = {};
        // The old values must be read before SaveMultiple below replaces them, or no field would
        // seem changed and no group would be unlinked.
        partial->LoadMultiple(cmp1, cmp2, part, incident, kIncidencesPerAssign, before, nullptr);
        // Without stored masks the comparison starts from all zero bits.
        if (partial->LoadUnlinkMasks(cmp1, cmp2, part, incident, kIncidencesPerAssign, masks, nullptr) <= 0)
            std::memset(masks, 0, sizeof(masks));
        // Unlike the plain typed save, an unchanged link state stores no mask.
        if (MarkChangedLinkGroups(reinterpret_cast<uint16_t*>(masks), before, this, kArticGroups))
            partial->SaveUnlinkMasks(key, kIncidencesPerAssign, masks, partial->GetUndoList());
    }
    mgr->SaveMultiple(key, kIncidencesPerAssign, reinterpret_cast<const DETAILBLOCK*>(this), mgr->GetUndoList());
    return true;
}

int16_t ArticAssign::Create(int32_t entry) const
{
    if (entry == 0)
        return -1;
    const int16_t first = CreateEntryDetailRecords(kTag, entry, kIncidencesPerAssign, this);
    // The failure is tested before the division, since -1 / 2 is 0 in C++ and would pass for
    // assignment 0.
    return first < 0 ? int16_t(-1) : IncidentToIndex(first);
}

// ---- Free operations ---------------------------------------------------------------------

int16_t ArticAssignIndexToIncident(int16_t index)
{
    return ItemToIncident(index, kIncidencesPerAssign);
}

bool DeleteArticAssign(int32_t entry, int16_t index)
{
    if (!ValidKey(entry, index) || index > 0x3FFF)
        return false;
    return DeleteEntryDetailRecords(kArticAssignTag, entry, ArticAssignIndexToIncident(index), kIncidencesPerAssign);
}

bool DeleteAllArticAssigns(int32_t entry)
{
    if (entry == 0)
        return false;
    return DeleteAllEntryDetailRecords(kArticAssignTag, entry);
}

bool EntryHasArticAssigns(int32_t entry)
{
    // Looking at incident 0 is enough, as the entry's first assignment starts there.
    return entry != 0 && EntryDetailRecordExists(kArticAssignTag, entry, 0);
}

bool ArticAssignExists(int32_t entry, int16_t index)
{
    if (!ValidKey(entry, index) || index > 0x3FFF)
        return false;
    // Tests the first incident of the pair only, whereas Load succeeds only when both are there.
    return EntryDetailRecordExists(kArticAssignTag, entry, ArticAssignIndexToIncident(index));
}

int16_t CountArticAssigns(int32_t entry)
{
    if (entry == 0)
        return 0;
    return int16_t(CountEntryDetailIncidents(kArticAssignTag, entry) / kIncidencesPerAssign);
}

bool NextArticAssign(int32_t& entry, int16_t& index)
{
    // After the assignment's second incidence; index -1 gives incident -1,
    // the place before the entry's first.
    const int32_t after = int32_t(index) * kIncidencesPerAssign + 1;
    // From index 2 the key stands at incident 5, so the next one found in the entry is 6, which is
    // index 3. The sum is made in 32 bits and capped, because a large index would overflow the
    // 16-bit incident.
    DetailRecKey key(kArticAssignTag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     after > 0x7FFF ? int16_t(0x7FFF) : int16_t(after));
    if (index >= -1 && key.NextEntryDetail(kArticAssignTag) && key.tag == kArticAssignTag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        index = IncidentToIndex(key.incident);
        return true;
    }
    entry = 0;
    index = 0;
    return false;
}

bool PreviousArticAssign(int32_t& entry, int16_t& index)
{
    // The key stands on the first incident of the pair, so the one before it belongs to the
    // previous assignment: index 3 gives incident 6, and 5 / 2 is index 2. The start value 0x7FFF
    // doubles to 0xFFFE and is capped at 0x7FFF.
    const int32_t before = int32_t(index) * kIncidencesPerAssign;
    DetailRecKey key(kArticAssignTag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     before > 0x7FFF ? int16_t(0x7FFF) : int16_t(before));
    if (index >= 0 && key.PreviousEntryDetail(kArticAssignTag) && key.tag == kArticAssignTag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        index = IncidentToIndex(key.incident);
        return true;
    }
    entry = 0;
    index = 0;
    return false;
}

bool NextArticAssignOfEntry(int32_t entry, int16_t& index)
{
    // Nothing can follow index 0x3FFF, so it is turned away here; the largest incident made below
    // is then 0x7FFD and needs no cap. As the end also sets index to -1, calling again with the
    // same variable starts over at the first assignment.
    if (entry == 0 || index < -1 || index >= 0x3FFF) {
        index = -1;
        return false;
    }
    DetailRecKey key(kArticAssignTag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     int16_t(index * kIncidencesPerAssign + 1));
    if (key.NextForEntry(kArticAssignTag, entry) && key.tag == kArticAssignTag &&
        EntryFromCmpers(key.cmp1, key.cmp2) == entry) {
        index = IncidentToIndex(key.incident);
        return true;
    }
    index = -1;
    return false;
}

int32_t CompareArticAssignWithParts(int32_t entry, int16_t index)
{
    if (!ValidKey(entry, index) || index > 0x3FFF)
        return kLinkStateNothingToCompare;
    return ArticAssign::CompareWithParts(EntryCmp1(entry), EntryCmp2(entry), index);
}

int32_t ArticAssign::CompareWithPart(int32_t entry, int16_t index)
{
    return CompareArticAssignWithParts(entry, index);
}
