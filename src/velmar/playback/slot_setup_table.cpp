/*
 * Builds a picture of which channels of the host's slots are taken, then hands out channels to new
 * instruments from it. Scan fills the list in two passes, first from the host and then from the
 * staves' records, and AssignInstrument afterwards searches and extends the same list. Two index
 * maps tie it together: slotMap leads from a slot to its entry, and each entry's channelMap leads
 * from a channel to its assignment, with -1 for none. Entries are mostly copied, changed and
 * written back with SetEntry, so a change to a copy counts only after that call.
 */
#include "velmar/playback/slot_setup_table.h"

#include <cstring>
#include <string>

#include "velmar/layout/placeholder_names.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/util/app_globals.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/text_block.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kSlotSetupNameBytes = 64;
constexpr int16_t kSlotSetupBankPatchKind = 1;
// The program code has no place for the bank MSB, so each bank-select record made here gets this
// one.
constexpr uint8_t kSlotSetupBankMSB = 121;

// The program code of a record's patch.
int16_t SlotSetupProgramCode(const PatchSpec& patch)
{
    // Program 5 with bank LSB 2 gives 5 + 128 * 3 = 389, while program 5 without a bank stays 5.
    // The + 1 keeps bank LSB 0 apart from a patch without a bank. AssignInstrument takes the code
    // apart again: 389 % 128 = 5 and 389 / 128 - 1 = 2.
    int16_t code = patch.GetProgram();
    if (patch.GetKind() == kSlotSetupBankPatchKind)
        code = int16_t(code + 128 * (patch.GetBankLSB() + 1));
    return code;
}

std::string SlotSetupFirstLine(std::string text)
{
    // Either break character ends the name, so a text that begins with a line break gives an empty
    // name and the caller goes on to its next source.
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

// The staff's full name as plain text; empty without one.
std::string SlotSetupStaffName(int16_t staff)
{
    StaffSpec spec;
    if (!spec.LoadStaff(staff))
        return std::string();
    const uint16_t block = spec.GetNameBlock(false);
    return block ? SlotSetupFirstLine(GetTextBlockPlainText(block)) : std::string();
}

// The name of the first group of the score whose staves include the staff.
std::string SlotSetupGroupName(int16_t staff)
{
    const IULIST score(kScoreIUList);
    // This slot is the staff's position in the score's list, not an instrument slot of the host.
    // Zero means that the staff is not in the list.
    const int16_t slot = score.GetSlotFromInst(staff);
    if (slot == 0)
        return std::string();
    uint16_t list = kScoreIUList;
    int16_t id = 0;
    // The walk stops as soon as the key moves on to another list, since only groups of the score
    // count here.
    while (NextGroupKey(&list, &id, true) && list == kScoreIUList) {
        GroupSpec group;
        if (!group.Load(id, kScoreIUList))
            continue;
        int16_t first = 0;
        int16_t last = 0;
        group.GetSlotRange(score, &first, &last, false);
        // A group without a resolved first position is skipped, as is one whose range, both ends
        // included, does not hold the staff.
        if (first == 0 || slot < first || slot > last)
            continue;
        char name[kSlotSetupNameBytes] = {};
        // A group without name text does not end the search; a later group that also includes the
        // staff can still give the name.
        if (GetGroupNameText(id, name, kSlotSetupNameBytes, true, false) > 0)
            return name;
    }
    return std::string();
}

// GetEntry returns by value, so its callers change only their copy of this shared entry.
SlotSetupEntry& SlotSetupEmptyEntry()
{
    static SlotSetupEntry empty;
    return empty;
}

}  // namespace

zaLib::CharString SlotSetupFileStem(const char* path)
{
    std::string text = path ? path : "";
    // The folder part goes first, so that a dot in a folder name is not taken for the extension:
    // "a.b/Piano" gives "Piano". Only the last dot cuts, so "x/Grand.Piano.abc" gives
    // "Grand.Piano". A null path gives an empty stem.
    const size_t slash = text.find_last_of('/');
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text.resize(dot);
    return zaLib::CharString(text.c_str());
}

SlotSetupEntry::SlotSetupEntry()
{
    for (int16_t& index : channelMap)
        index = -1;
}

bool SlotSetupEntry::IsChannelFree(int16_t channel) const
{
    return channel >= 0 && channel < kSlotSetupChannelCount && channelMap[channel] == -1;
}

bool SlotSetupEntry::AddChannel(const SlotSetupData& data)
{
    if (!IsChannelFree(data.channel))
        return false;
    // The list grows before the map and the counters change, so a failed append leaves the entry
    // as it was.
    const int32_t index = channels.Add(data);
    if (index < 0)
        return false;
    // The map holds positions in the channels list. They stay valid because assignments are only
    // appended, never removed or reordered.
    channelMap[data.channel] = int16_t(index);
    --freeChannels;
    if (data.channel == kSlotSetupPercussionChannel)
        percussionChannelFree = 0;
    return true;
}

SlotSetupTable::SlotSetupTable()
{
    for (int16_t& index : slotMap)
        index = -1;
}

SlotSetupEntry SlotSetupTable::GetEntry(int32_t index) const
{
    if (index < 0 || index >= entries.GetCount())
        return SlotSetupEmptyEntry();
    return entries.GetItems()[index];
}

bool SlotSetupTable::SetEntry(int32_t index, const SlotSetupEntry& entry)
{
    if (index < 0 || index >= entries.GetCount())
        return false;
    // The slot map is not touched here, so the new entry must keep the slot number of the one it
    // replaces.
    entries.GetItems()[index] = entry;
    return true;
}

int32_t SlotSetupTable::FindSlot(int32_t slot) const
{
    return slot >= 0 && slot < kSlotSetupSlotCount ? slotMap[slot] : -1;
}

// The slot must not have an entry yet: a second one would take over the map and leave the first
// unreachable through FindSlot. The callers see to this by looking the slot up or by working on a
// cleared table.
int32_t SlotSetupTable::AddEntry(int16_t slot, int32_t pluginCode, int32_t capacity, int32_t freeChannels)
{
    if (slot < 0 || slot >= kSlotSetupSlotCount)
        return -1;
    SlotSetupEntry entry;
    entry.slot = slot;
    entry.pluginCode = pluginCode;
    entry.channelCapacity = capacity;
    entry.freeChannels = freeChannels;
    entry.percussionChannelFree = 1;
    const int32_t index = entries.Add(entry);
    if (index >= 0)
        slotMap[slot] = int16_t(index);
    return index;
}

// Reads one slot from the host. The built-in synthesiser gets an entry with all channels free, a
// slot without a plug-in name gets none, and any other plug-in is asked for its channels one query
// at a time.
void SlotSetupTable::ScanHostSlot(int16_t slot)
{
    const int32_t code = GetSlotPluginCode(slot);
    zaLib::CharString pluginName;
    if (code == kSoftSynthPluginCode) {
        AddEntry(slot, code, kSlotSetupChannelCount, kSlotSetupChannelCount);
        return;
    }
    if (!GetSlotPluginName(slot, pluginName))
        return;
    for (int32_t query = 0; query < kSlotSetupChannelCount; ++query) {
        int32_t value = 0;
        int32_t played = 0;
        char name[kSamplerInstrumentNameSize] = {};
        // The host call counts slots from 1, the table from 0.
        const bool answered = QueryK2Slot(slot + 1, query, &value, &played, name, kSamplerInstrumentNameSize);
        name[kSamplerInstrumentNameSize - 1] = 0;
        int32_t index = FindSlot(slot);
        if (!answered) {
            // A refusal on the first query makes an entry with no free channels, which keeps the
            // slot occupied while FindRoom passes it over. A refusal on a later query just ends
            // the scan, and the entry keeps the channels read so far.
            if (index < 0 && (index = AddEntry(slot, kSlotPluginUnqueried, kSlotSetupChannelCount, 0)) >= 0)
                entries.GetItems()[index].pluginName = pluginName;
            return;
        }
        if (index < 0) {
            index = AddEntry(slot, code, kSlotSetupChannelCount, kSlotSetupChannelCount);
            if (index < 0)
                return;
            entries.GetItems()[index].pluginName = pluginName;
        }
        SlotSetupData data;
        // The host counts channels from 1, so a reported 10 becomes 9, the percussion channel.
        data.channel = int16_t(played - 1);
        data.name = name;
        // A channel the host reports outside 1..16 or twice is passed over.
        entries.GetItems()[index].AddChannel(data);
    }
}

// Enters one instrument play record of the score under its slot and channel. A slot the host did
// not report gets an entry with the unknown plug-in code.
void SlotSetupTable::ScanScoreRecord(int32_t recordId)
{
    OUTPUTCHANNEL record;
    if (!LoadInstPlayRecord(&record, recordId))
        return;
    // A virtual channel outside 0..127 names no slot of the host: such a
    // record is left out rather than read past the slot map.
    if (record.channel < 0 || record.channel >= kSlotSetupSlotCount * kSlotSetupChannelCount)
        return;
    // Virtual channel 37 is slot 2, channel 5, as 37 = 2 * 16 + 5.
    const int16_t slot = int16_t(record.channel / kSlotSetupChannelCount);
    const int16_t channel = int16_t(record.channel % kSlotSetupChannelCount);
    int32_t index = FindSlot(slot);
    if (index < 0)
        index = AddEntry(slot, kSlotPluginUnknown, kSlotSetupChannelCount, kSlotSetupChannelCount);
    if (index < 0)
        return;
    SlotSetupEntry entry = entries.GetItems()[index];
    const int16_t code = SlotSetupProgramCode(record.patch);
    if (entry.IsChannelFree(channel)) {
        SlotSetupData data;
        data.channel = channel;
        data.programCode = code;
        data.recordId = int16_t(recordId);
        entry.AddChannel(data);
    } else {
        // The channel is already known, from the host or from an earlier record. Its plug-in name
        // stays, and the program code and record id of this record replace the old ones.
        SlotSetupData& taken = entry.channels[entry.channelMap[channel]];
        taken.programCode = code;
        taken.recordId = int16_t(recordId);
    }
    SetEntry(index, entry);
}

void SlotSetupTable::Scan()
{
    entries.SetCount(0);
    for (int16_t& index : slotMap)
        index = -1;
    // The host pass comes first so that the score pass finds entries with their real plug-in
    // codes. The other way round, the score's slots would already stand in the list as unknown
    // ones.
    for (int16_t slot = 0; slot < kSlotSetupSlotCount; ++slot)
        ScanHostSlot(slot);

    // Several staves and layers can share one record; the flags, indexed by route, let each record
    // be entered once.
    bool routeMet[kInstPlayRecordCount] = {};
    const IULIST score(kScoreIUList);
    for (int32_t index = 0; index < score.GetCount(); ++index) {
        const INSTUSED& slot = score.GetItems()[index];
        if (slot.inst == 0)
            break;
        if (slot.slotKind == kInstSlotNonStaff)
            continue;
        SC_StaffPlaySpec spec;
        if (!spec.Load(slot.inst))
            continue;
        for (int16_t selector = kStaffSelectorLayer1; selector <= kStaffSelectorPrimary; ++selector) {
            const int16_t route = spec.GetRouteId(selector);
            if (route < 0 || route >= kInstPlayRecordCount || routeMet[route])
                continue;
            routeMet[route] = true;
            // Routes count from 0, instrument play records from 1.
            ScanScoreRecord(route + 1);
        }
    }
}

bool SlotSetupTable::FindAssignment(const SlotAssignRequest& request, int16_t* recordId) const
{
    // Entries with these two codes get their channels from the score, which supplies program codes
    // but no plug-in names. Other plug-ins are matched by instrument name, either as requested or
    // reduced to its file stem.
    const bool byProgram = request.pluginCode == kSlotPluginUnknown || request.pluginCode == kSoftSynthPluginCode;
    const zaLib::CharString stem = SlotSetupFileStem(request.instrumentName.GetText());
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        const SlotSetupEntry& entry = entries.GetItems()[i];
        if (entry.pluginCode != request.pluginCode)
            continue;
        for (int32_t c = 0; c < entry.channels.GetCount(); ++c) {
            const SlotSetupData& data = entry.channels.GetItems()[c];
            const bool match = byProgram ? data.programCode == request.programCode
                                         : (std::strcmp(data.name.GetText(), request.instrumentName.GetText()) == 0 ||
                                            std::strcmp(data.name.GetText(), stem.GetText()) == 0);
            if (match) {
                *recordId = data.recordId;
                return true;
            }
        }
    }
    return false;
}

// Returns the first entry of the same plug-in that can take the instrument, or -1. With 15
// channels of a 16-channel entry taken and channel 9 free, a percussion request gets that entry
// and another instrument does not.
int32_t SlotSetupTable::FindRoom(const SlotAssignRequest& request) const
{
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        const SlotSetupEntry& entry = entries.GetItems()[i];
        if (entry.pluginCode != request.pluginCode || entry.freeChannels <= 0)
            continue;
        if (request.percussion) {
            if (entry.percussionChannelFree)
                return i;
        } else if (entry.freeChannels > 1 || !entry.percussionChannelFree ||
                   entry.channelCapacity < kSlotSetupChannelCount) {
            // Channel 9 stays kept for percussion while it is the last one free.
            return i;
        }
    }
    return -1;
}

void SlotSetupTable::AssignInstrument(const SlotAssignRequest& request)
{
    const int16_t program = int16_t(request.programCode % 128);
    int16_t recordId = -1;
    // A staff instrument skips the search and gets a channel of its own.
    if (request.staffInstrument || !FindAssignment(request, &recordId)) {
        int32_t index = FindRoom(request);
        if (index < 0 && entries.GetCount() < kSlotSetupSlotCount) {
            // With no room in the existing entries, the lowest slot without an entry is used and
            // the plug-in is loaded into it.
            int16_t slot = 0;
            while (slot < kSlotSetupSlotCount && slotMap[slot] != -1)
                ++slot;
            index = AddEntry(slot, request.pluginCode, request.channelCapacity, request.channelCapacity);
            if (index >= 0) {
                entries.GetItems()[index].pluginName = request.pluginName;
                LoadInstrumentSlot(slot, request.pluginCode);
            }
        }
        if (index < 0)
            return;
        SlotSetupEntry entry = entries.GetItems()[index];
        int16_t channel = -1;
        if (request.percussion) {
            channel = kSlotSetupPercussionChannel;
        } else {
            // Takes the lowest free channel other than 9. If there is none, channel stays -1 and
            // AddChannel below refuses it, which ends the assignment before the table entry is
            // changed.
            for (int16_t c = 0; c < kSlotSetupChannelCount && channel < 0; ++c)
                if (c != kSlotSetupPercussionChannel && entry.IsChannelFree(c))
                    channel = c;
        }
        SlotSetupData data;
        data.channel = channel;
        data.programCode = request.programCode;
        data.name = request.instrumentName;
        if (!entry.AddChannel(data))
            return;

        // The record's name comes from the first source that has one: the staff or the instrument,
        // then the staff's group, then the General MIDI name of the kit or program.
        std::string name = request.staffInstrument ? SlotSetupStaffName(request.staff)
                                                   : std::string(request.instrumentName.GetText());
        if (name.empty())
            name = SlotSetupGroupName(request.staff);
        if (name.empty()) {
            char gm[kSlotSetupNameBytes] = {};
            if (request.percussion)
                GetGMKitName(uint8_t(program), gm, kSlotSetupNameBytes);
            else
                GetGMPatchName(uint8_t(program), gm, kSlotSetupNameBytes);
            name = gm;
        }

        InstPlayRecordExt record;
        record.Clear();
        // Inverse of the split in ScanScoreRecord: channel 5 of slot 2 is stored as 37.
        record.record.channel = int16_t(channel + kSlotSetupChannelCount * entry.slot);
        record.SetName(name.c_str());
        if (request.programCode < 128)
            record.record.patch.Set(kPatchProgramOnly, uint8_t(request.programCode), 0, 0);
        else
            record.record.patch.Set(kPatchBankMsbLsb, uint8_t(program), kSlotSetupBankMSB,
                                    uint8_t(request.programCode / 128 - 1));
        const int32_t map = FindLoadedPercussionMidiMap(request.percussionMapName.GetText());
        if (map >= 0)
            record.record.percussionMap = AssignPercussionMap(0, map);
        const int32_t number = FindFreeInstPlayRecordId();
        if (number >= 1 && number <= kInstPlayRecordCount && record.Save(number)) {
            // The assignment was added before the record had a number, so the id is filled in now.
            // This must come before SetEntry, which writes the copy back.
            entry.channels[entry.channelMap[channel]].recordId = int16_t(number);
            lastRecordId = int16_t(number);
            recordId = int16_t(number);
        }
        SetEntry(index, entry);
    }
    // The staff's play spec takes the route, which is one less than the record id.
    if (recordId != -1)
        SC_StaffPlaySpec(int16_t(recordId - 1)).Save(request.staff);
}

void SlotSetupTable::ApplyLastAssignment(int16_t staff)
{
    // Nothing is saved until AssignInstrument has stored a record in this table.
    if (lastRecordId != -1)
        SC_StaffPlaySpec(int16_t(lastRecordId - 1)).Save(staff);
}

void ShowSlotSetupError(int32_t pluginCode)
{
    StvMessageBox(MainWindowHandle, MB_ICONEXCLAMATION,
                  pluginCode == kSoftSynthPluginCode ? kSlotSetupSoftSynthFullString : kSlotSetupSlotFullString);
}
