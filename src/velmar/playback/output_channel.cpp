/*
 * Keeps the document's instrument play records and decides which one speaks for a virtual channel
 * that several of them claim. The name record marks a number as in use; its channel record may be
 * missing and then reads as defaults. Lookups by channel or patch walk the staves' routes in list
 * order first and then the remaining numbers in use, and the first record to claim a channel wins.
 * Filling the patch table follows that same order, so it picks the record that a channel lookup
 * finds.
 */
#include "velmar/records/output_channel.h"

#include <cstring>
#include <functional>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/bounded_copy.h"

namespace {

// Calls `visit` (staff, record number) for every routed entry in the staff
// order; a true answer ends the walk.
void VisitStaffOrderRecords(const std::function<bool(int16_t staff, int32_t number)>& visit)
{
    IULIST slots(kFirstReservedIUList);
    const int32_t count = slots.GetCount();
    for (int32_t index = 1; index < count; ++index) {
        const INSTUSED& slot = slots.GetItems()[index];
        if (slot.inst == 0)
            break;
        if (slot.slotKind != kInstSlotStaff)
            continue;
        SC_StaffPlaySpec spec;
        spec.Load(slot.inst);
        // One staff can route to several records, and two staves to the same one, so a visitor may
        // get a number more than once.
        for (int16_t selector = 0; selector <= kStaffSelectorPrimary; ++selector) {
            const int16_t route = spec.GetRouteId(selector);
            if (route < 0)
                continue;
            // Routes count from 0 and records from 1: route 0 visits record 1. The return leaves
            // both loops at once.
            if (visit(slot.inst, int32_t(route) + 1))
                return;
        }
    }
}

bool OutputChannelInRange(int32_t channel)
{
    return channel >= 0 && channel < kVirtualChannelCount;
}

}  // namespace

bool InstPlayRecordExists(int32_t number)
{
    if (number < 1 || number > kInstPlayRecordCount)
        return false;
    return OtherRecordExists(kInstPlayNameTag, uint16_t(number), 0);
}

bool LoadInstPlayRecord(OUTPUTCHANNEL* out, int32_t number)
{
    if (out == nullptr)
        return false;
    *out = OUTPUTCHANNEL();
    // The reset comes before this check, so a number outside 1..128 still leaves a default record;
    // callers that ignore the result rely on that.
    if (number < 1 || number > kInstPlayRecordCount)
        return false;
    return LoadOtherRecord(kOutputChannelTag, uint16_t(number), 0, out, nullptr);
}

OUTPUTCHANNEL* LoadInstPlayRecordInto(OUTPUTCHANNEL* buffer, int32_t number)
{
    LoadInstPlayRecord(buffer, number);
    return buffer;
}

bool SaveInstPlayRecord(const OUTPUTCHANNEL* record, int32_t number)
{
    if (record == nullptr || number < 1 || number > kInstPlayRecordCount)
        return false;
    return SaveOtherRecord(kOutputChannelTag, uint16_t(number), 0, record);
}

void InstPlayRecordExt::Clear()
{
    std::memset(name, 0, sizeof name);
    record = OUTPUTCHANNEL();
}

bool InstPlayRecordExt::Init(int32_t number)
{
    // Load leaves `record` alone when the number is not in use; without this reset a failed Init
    // would keep the previous channel and patch.
    record = OUTPUTCHANNEL();
    return Load(number);
}

bool InstPlayRecordExt::Load(int32_t number)
{
    if (!InstPlayRecordExists(number))
        return false;
    LoadOtherString(kInstPlayNameTag, uint16_t(number), 0, name, sizeof name, nullptr);
    LoadInstPlayRecord(&record, number);
    return true;
}

bool InstPlayRecordExt::Save(int32_t number) const
{
    if (number < 1 || number > kInstPlayRecordCount)
        return false;
    const bool named = SaveOtherArrayData(kInstPlayNameTag, uint16_t(number), 0, name, sizeof name, true) > 0;
    // The record's save stands first in the && so that it runs even when the name was not stored;
    // true needs both.
    return SaveInstPlayRecord(&record, number) && named;
}

void InstPlayRecordExt::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    CopyStringBounded(name, sizeof name, text ? text : "", sizeof name - 1);
}

int32_t FindFreeInstPlayRecordId()
{
    return FindFreeOtherCmper(kInstPlayNameTag, 1, 0x7FFF, true);
}

void DeleteInstPlayRecords(int32_t number)
{
    if (number < 1 || number > 0xFFFF)
        return;
    // Read by tag because LoadInstPlayRecord refuses numbers above 128, which are accepted here.
    // The map reference must go before the deletion, while the record still says which map it
    // holds.
    OUTPUTCHANNEL record;
    LoadOtherRecord(kOutputChannelTag, uint16_t(number), 0, &record, nullptr);
    if (record.percussionMap != 0)
        RemovePercMapRef(record.percussionMap);
    DeleteOtherRecords(kOutputChannelTag, uint16_t(number), 0, 0x7FFF);
    DeleteOtherRecords(kInstPlayNameTag, uint16_t(number), 0, 0x7FFF);
}

void DeleteAllInstPlayRecords()
{
    // Goes by the channel records, not the names, so a record without a name gives up its map
    // reference too. Two records on one map release it once each.
    STVLIST<uint16_t> numbers;
    CollectOtherCmpers(kOutputChannelTag, 0, 0xFFFF, numbers);
    for (int32_t i = 0; i < numbers.GetCount(); ++i) {
        OUTPUTCHANNEL record;
        LoadOtherRecord(kOutputChannelTag, numbers.GetItems()[i], 0, &record, nullptr);
        if (record.percussionMap != 0)
            RemovePercMapRef(record.percussionMap);
    }
    DeleteAllOtherRecordsOfTag(kOutputChannelTag);
    DeleteAllOtherRecordsOfTag(kInstPlayNameTag);
}

void LoadRouteChannels(int16_t* table, int32_t count)
{
    if (table == nullptr || count < 0 || count > kInstPlayRecordCount)
        return;
    // The records in use are asked of their store, looked up once for the
    // table: nothing here writes, and without a store no record is in use.
    OtherRecClassicMgr* names = GetOtherClassicMgr(kInstPlayNameTag);
    for (int32_t i = 0; i < count; ++i) {
        if (names == nullptr || !names->Exists(uint16_t(i + 1), int16_t(CurrentPartID), 0)) {
            table[i] = -1;
            continue;
        }
        OUTPUTCHANNEL record;
        table[i] = LoadInstPlayRecord(&record, i + 1) ? record.channel : 0;
    }
}

void ApplyInstPlayRecordsToSpecs(PatchSpec* table)
{
    if (table == nullptr)
        return;
    bool used[kVirtualChannelCount] = {};
    auto take = [&](int32_t number) {
        // A missing record 185 reads as channel 0 with patch {0, 0}.
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        // The first record to reach a channel keeps it. If a staff's record 9 and the unrouted
        // record 4 both have channel 2, the staff walk takes 9 and the pass by number then ignores
        // 4.
        if (!OutputChannelInRange(record.channel) || used[record.channel])
            return;
        table[record.channel] = record.patch;
        used[record.channel] = true;
    };
    VisitStaffOrderRecords([&](int16_t, int32_t number) {
        take(number);
        return false;
    });
    OtherRecClassicMgr* names = GetOtherClassicMgr(kInstPlayNameTag);
    for (int32_t number = 1; names != nullptr && number <= kInstPlayRecordCount; ++number) {
        if (names->Exists(uint16_t(number), int16_t(CurrentPartID), 0))
            take(number);
    }
}

namespace {

// Every record that may play on a channel, in the order a channel's record
// is chosen: the staves' records in staff order, then each record in use by
// number (staff 0). The visit answers true to stop.
void VisitChannelRecords(const std::function<bool(int16_t staff, int32_t number, const OUTPUTCHANNEL&)>& visit)
{
    // Carries the visitor's stop out of the staff walk; otherwise the walk by number would still
    // run and could replace the answer.
    bool stopped = false;
    VisitStaffOrderRecords([&](int16_t staff, int32_t number) {
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        stopped = visit(staff, number, record);
        return stopped;
    });
    // The records in use are asked of their store, looked up once for the
    // walk: a look-up costs far more than the question, and no visit writes.
    OtherRecClassicMgr* names = GetOtherClassicMgr(kInstPlayNameTag);
    for (int32_t number = 1; !stopped && number <= kInstPlayRecordCount; ++number) {
        if (names ? !names->Exists(uint16_t(number), int16_t(CurrentPartID), 0) : !InstPlayRecordExists(number))
            continue;
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        stopped = visit(0, number, record);
    }
}

}  // namespace

// Gives the first record of the walk on this channel, or -1. `outStaff` is written only when a
// staff led to the record, so the caller must preset it.
int32_t FindInstrumentForChannel(int16_t channel, int16_t* outStaff)
{
    int32_t found = -1;
    VisitChannelRecords([&](int16_t staff, int32_t number, const OUTPUTCHANNEL& record) {
        if (record.channel != channel)
            return false;
        found = number;
        if (outStaff && staff > 0)
            *outStaff = staff;
        return true;
    });
    return found;
}

// Makes the choice of FindInstrumentForChannel for channels 0 to count - 1 in one walk, instead of
// reloading the records for each channel. Both arrays need `count` entries; staff 0 means that no
// staff led to the channel.
void FindInstrumentsForChannels(int32_t count, int32_t* instruments, int16_t* staves)
{
    for (int32_t c = 0; c < count; ++c) {
        instruments[c] = -1;
        staves[c] = 0;
    }
    VisitChannelRecords([&](int16_t staff, int32_t number, const OUTPUTCHANNEL& record) {
        if (record.channel >= 0 && record.channel < count && instruments[record.channel] < 0) {
            instruments[record.channel] = number;
            staves[record.channel] = staff;
        }
        return false;
    });
}

void GetChannelPatch(PatchSpec* out, int16_t channel)
{
    if (out == nullptr)
        return;
    *out = PatchSpec();
    const int32_t number = FindInstrumentForChannel(channel, nullptr);
    if (number < 0)
        return;
    OUTPUTCHANNEL record;
    LoadInstPlayRecord(&record, number);
    *out = record.patch;
}

// Prefers a record that a staff routes to. Failing that, it takes one in use whose channel no
// staff's record holds, since the staff's patch wins a shared channel: record 5 on channel 3 is
// passed over when a staff's record with another patch is on channel 3.
int32_t FindInstPlayRecordByPatch(const PatchSpec& patch)
{
    bool staffChannel[kVirtualChannelCount] = {};
    int32_t found = -1;
    VisitStaffOrderRecords([&](int16_t, int32_t number) {
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        if (OutputChannelInRange(record.channel))
            staffChannel[record.channel] = true;
        if (record.patch == patch) {
            found = number;
            return true;
        }
        return false;
    });
    if (found >= 0)
        return found;
    for (int32_t number = 1; number <= kInstPlayRecordCount; ++number) {
        if (!InstPlayRecordExists(number))
            continue;
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        if (record.patch == patch && !(OutputChannelInRange(record.channel) && staffChannel[record.channel]))
            return number;
    }
    return -1;
}

// Only records routed from staves occupy a channel here; one held just by an unrouted record
// counts as free. With no suitable channel left the answer is 0, the same as for a free channel 0.
int16_t FindFreeOutputChannel(bool percussion)
{
    bool used[kVirtualChannelCount] = {};
    VisitStaffOrderRecords([&](int16_t, int32_t number) {
        OUTPUTCHANNEL record;
        LoadInstPlayRecord(&record, number);
        if (OutputChannelInRange(record.channel))
            used[record.channel] = true;
        return false;
    });
    for (int16_t channel = 0; channel < kVirtualChannelCount; ++channel) {
        if (used[channel])
            continue;
        // The tenth channel of each port is kept for percussion: 9, 25, 41 and so on go only to
        // percussion requests, the others only to the rest. With 0 to 8 used, a pitched request
        // gets 10.
        if ((channel % 16 == 9) == percussion)
            return channel;
    }
    return 0;
}
