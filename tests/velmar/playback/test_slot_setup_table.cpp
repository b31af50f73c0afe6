// The slot setup table: what the host's slots and the staves' instrument
// play records hold, and new instruments placed on free slot channels.
#include "velmar/playback/slot_setup_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/util/app_globals.h"
#include "support/blank_instrument_host.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/db/virtual_instrument_plugin_info.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace slot_setup_table_test {

constexpr int32_t kSamplerCode = MakePluginCode('S', 'M', 'P', 'L');

// A host whose slots the test describes: a plug-in code and name per slot
// and, per slot, the channels (counted from 1) and names its sampler reports
// before its first failing query.
class SlotSetupFakeHost : public BlankInstrumentHost {
public:
    struct Slot {
        // Code 0 is an empty slot: the scan leaves it out of the table.
        int32_t code = 0;
        std::string name;
        // The position in this list is the index a query asks for, counted from 0, while the
        // number in the pair counts from 1. {10, "Drums"} at index 2 therefore ends up as channel
        // 9 of the table.
        std::vector<std::pair<int32_t, std::string>> played;
    };
    void GetInstrumentSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info) override
    {
        info = VirtualInstrumentPluginInfo();
        // The map's index operator adds a blank slot for a number the test never described, so
        // such a slot reports code 0 and an empty name.
        info.code = slots[slot].code;
        std::snprintf(info.texts[0], sizeof(info.texts[0]), "%s", slots[slot].name.c_str());
    }
    Tutorix::CharString GetInstrumentSlotPluginName(int32_t slot) override
    {
        return Tutorix::CharString(slots[slot].name.c_str());
    }
    // The sampler answers the channel it plays and the instrument's name.
    bool QueryKontaktSlot(int32_t slot, void* query) override
    {
        auto* record = static_cast<K2QueryRecord*>(query);
        const Slot& s = slots[slot];
        // An index past the list is refused, which ends the series of queries. A slot with no
        // instruments fails at its very first query, and the table then marks it as unqueried.
        if (record->request != 1 || record->channel >= int32_t(s.played.size()))
            return false;
        record->answerValue = s.played[size_t(record->channel)].first;
        std::snprintf(record->answerText, sizeof(record->answerText), "%s",
                      s.played[size_t(record->channel)].second.c_str());
        record->answerKind = kK2AnswerPresent;
        return true;
    }
    bool LoadInstrumentPluginById(int32_t slot, int32_t) override
    {
        // The slot is noted and the load reported as failed. The table keeps its entry all the
        // same: the ninth-slot test gets eight entries from eight refused loads.
        loaded.push_back(slot);
        return false;
    }

    std::map<int32_t, Slot> slots;
    std::vector<int32_t> loaded;
};

class SlotSetup : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // Loaded only if no earlier test has done so; the expected warning texts are read from it.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The loaded maps are shared by the whole process, so leftovers would shift the map
        // indices and could match by name.
        ClearLoadedPercussionMidiMaps();
    }
    void TearDown() override
    {
        // The fake hosts are locals of the test bodies and no longer exist here, so the pointer is
        // dropped before the rest of the tear-down runs.
        SetInstrumentSlotHost(nullptr);
        ClearLoadedPercussionMidiMaps();
        RecordAccessDocument::TearDown();
    }

    // A staff of the score whose primary entry and first layer play route r.
    static void StoreStaff(int16_t staff, int16_t route)
    {
        INSTUSED slot;
        slot.inst = staff;
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        SC_StaffPlaySpec spec;
        spec.SetRouteId(kStaffSelectorPrimary, route);
        spec.SetRouteId(kStaffSelectorLayer1, route);
        ASSERT_TRUE(spec.Save(staff));
    }
    // The channel runs on through all slots, 16 to a slot: 19 is 16 + 3, channel 3 of slot 1.
    static void StoreRecord(int32_t number, int16_t channel, uint8_t kind, uint8_t program, uint8_t lsb)
    {
        InstPlayRecordExt record;
        record.SetName("Score instrument");
        record.record.channel = channel;
        // The bank MSB is 121 for the bank-select kind only; a plain program stores 0.
        record.record.patch.Set(kind, program, kind == kPatchBankMsbLsb ? 121 : 0, lsb);
        ASSERT_TRUE(record.Save(number));
    }
    static SlotAssignRequest Request(int32_t code, int16_t staff, const char* name, int16_t program)
    {
        SlotAssignRequest request;
        request.pluginName = "Slot plug-in";
        request.pluginCode = code;
        request.staff = staff;
        request.instrumentName = name;
        // A plain program is its own code. With a bank it is program + 128 x (LSB + 1), so program
        // 5 with LSB 2 gives 5 + 128 x 3 = 389.
        request.programCode = program;
        return request;
    }
    static int16_t StaffRoute(int16_t staff)
    {
        SC_StaffPlaySpec spec;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a failed load the test goes on with whatever route the spec then holds.
        EXPECT_TRUE(spec.Load(staff));
        return spec.GetRouteId(kStaffSelectorPrimary);
    }
};

TEST_F(SlotSetup, WithoutAHostTheScanHoldsTheSlotsTheStavesUse)
{
    StoreStaff(1, 0);  // route 0 twice: one channel
    StoreRecord(1, 19, kPatchBankMsbLsb, 5, 2);
    StoreStaff(2, 2);
    StoreRecord(3, 9, kPatchProgramOnly, 0, 0);
    SlotSetupTable table;
    table.Scan();
    ASSERT_EQ(table.GetEntryCount(), 2);
    // FindSlot turns a slot number into a list index, so the test does not depend on the order in
    // which the scan adds slots.
    SlotSetupEntry slot1 = table.GetEntry(table.FindSlot(1));
    EXPECT_EQ(slot1.slot, 1);
    EXPECT_EQ(slot1.pluginCode, kSlotPluginUnknown);
    // The primary entry and the first layer share route 0, so one channel is taken and 16 - 1 = 15
    // are left.
    EXPECT_EQ(slot1.freeChannels, 15);
    EXPECT_EQ(slot1.percussionChannelFree, 1);
    ASSERT_EQ(slot1.channels.GetCount(), 1);
    EXPECT_EQ(slot1.channels[0].channel, 3);
    EXPECT_EQ(slot1.channels[0].programCode, 5 + 128 * 3);
    EXPECT_EQ(slot1.channels[0].recordId, 1);
    // The map leads from a channel number to its index in channels: channel 3 is the first item.
    EXPECT_EQ(slot1.channelMap[3], 0);
    const SlotSetupEntry slot0 = table.GetEntry(table.FindSlot(0));
    EXPECT_EQ(slot0.percussionChannelFree, 0) << "channel 9 is taken";
    // No staff plays on channels 32 to 47, so slot 2 has no entry and the search gives -1.
    EXPECT_EQ(table.FindSlot(2), -1);
}

TEST_F(SlotSetup, RecordsOnChannelsOutsideTheEightSlotsAreLeftOut)
{
    // Eight slots of 16 hold channels 0 to 127, and 128 is the first one past them. Negative
    // numbers need their own check: in C++ -1 / 16 is 0, so dividing alone would put channel -1
    // into slot 0.
    for (int16_t channel : {int16_t(128), int16_t(200), int16_t(-1), int16_t(-17)}) {
        // Emptied on each pass, so the staff and record of the previous channel do not count
        // again.
        GetDocumentList().ClearDocument(kDocument);
        StoreStaff(1, 0);
        StoreRecord(1, channel, kPatchProgramOnly, 4, 0);
        SlotSetupTable table;
        table.Scan();
        EXPECT_EQ(table.GetEntryCount(), 0) << channel;
        for (int16_t slot = 0; slot < 8; ++slot)
            EXPECT_EQ(table.FindSlot(slot), -1);
    }
}

TEST_F(SlotSetup, TheHostsSlotsComeFirstAndTheScoreFillsTheirChannels)
{
    SlotSetupFakeHost host;
    host.slots[0].code = kSoftSynthPluginCode;
    // Three of 16 channels are taken, which leaves 13, and the instrument on channel 10 uses up
    // the percussion channel.
    host.slots[2] = {kSamplerCode, "Sampler", {{1, "Grand Piano"}, {2, "Strings"}, {10, "Drums"}}};
    host.slots[3] = {kSamplerCode, "Empty sampler", {}};
    SetInstrumentSlotHost(&host);
    StoreStaff(1, 3);
    StoreRecord(4, 32, kPatchProgramOnly, 7, 0);  // slot 2, channel 0

    SlotSetupTable table;
    table.Scan();
    ASSERT_EQ(table.GetEntryCount(), 3);
    SlotSetupEntry synth = table.GetEntry(0);
    EXPECT_EQ(synth.slot, 0);
    EXPECT_EQ(synth.pluginCode, kSoftSynthPluginCode);
    EXPECT_EQ(synth.freeChannels, 16);
    SlotSetupEntry sampler = table.GetEntry(1);
    EXPECT_EQ(sampler.slot, 2);
    EXPECT_STREQ(sampler.pluginName.GetText(), "Sampler");
    EXPECT_EQ(sampler.freeChannels, 13);
    EXPECT_EQ(sampler.percussionChannelFree, 0);
    ASSERT_EQ(sampler.channels.GetCount(), 3);
    EXPECT_STREQ(sampler.channels[0].name.GetText(), "Grand Piano") << "the name stays";
    // Route 3 plays record 4 on channel 32 = 2 x 16 + 0, the channel where the sampler reported
    // its piano. The two merge into one item with the host's name and the record's id and program.
    EXPECT_EQ(sampler.channels[0].recordId, 4) << "the score's record takes the channel";
    EXPECT_EQ(sampler.channels[0].programCode, 7);
    EXPECT_EQ(sampler.channels[2].channel, 9);
    const SlotSetupEntry unqueried = table.GetEntry(2);
    EXPECT_EQ(unqueried.slot, 3);
    EXPECT_EQ(unqueried.pluginCode, kSlotPluginUnqueried);
    // No free channels are offered while the sampler has not answered, since what it plays is
    // unknown.
    EXPECT_EQ(unqueried.freeChannels, 0);

    // A sampler instrument named by its file finds the channel of that name.
    StoreStaff(2, -1);
    // Path and extension are cut off, and "Grand Piano" matches the name the host gave for channel
    // 0 of slot 2. Record 4 already plays there, so staff 2 gets route 3.
    table.AssignInstrument(Request(kSamplerCode, 2, "Library/Grand Piano.nki", 0));
    EXPECT_EQ(StaffRoute(2), 3);
    EXPECT_FALSE(InstPlayRecordExists(1)) << "nothing new was made";
}

TEST_F(SlotSetup, ANewInstrumentGetsAFreeChannelAndARecordAndTheSameProgramIsReused)
{
    SlotSetupFakeHost host;
    host.slots[0].code = kSoftSynthPluginCode;
    SetInstrumentSlotHost(&host);
    SlotSetupTable table;
    table.Scan();

    table.AssignInstrument(Request(kSoftSynthPluginCode, 1, "Violin", 40));
    // A copy, so it has to be fetched after the assignment to show the new channel.
    SlotSetupEntry synth = table.GetEntry(0);
    ASSERT_EQ(synth.channels.GetCount(), 1);
    EXPECT_EQ(synth.channels[0].channel, 0);
    EXPECT_EQ(synth.channels[0].recordId, 1);
    EXPECT_EQ(table.GetLastRecordId(), 1);
    InstPlayRecordExt record;
    ASSERT_TRUE(record.Load(1));
    EXPECT_STREQ(record.name, "Violin");
    EXPECT_EQ(record.record.channel, 0);
    EXPECT_EQ(record.record.patch.GetKind(), kPatchProgramOnly);
    EXPECT_EQ(record.record.patch.GetProgram(), 40);
    // Record 1 is route 0. The staff was never stored beforehand: the assignment writes its play
    // spec itself.
    EXPECT_EQ(StaffRoute(1), 0);

    table.AssignInstrument(Request(kSoftSynthPluginCode, 2, "Second violin", 40));
    EXPECT_EQ(StaffRoute(2), 0) << "the same program plays through the same record";
    EXPECT_FALSE(InstPlayRecordExists(2));

    // A bank-select program code and a nameless instrument.
    table.AssignInstrument(Request(kSoftSynthPluginCode, 3, "", 5 + 128 * 3));
    // The code 389 is taken apart again: 389 mod 128 is program 5, and 389 / 128 - 1 is LSB 2. No
    // earlier record has this program, so the instrument takes the next record and the next
    // channel.
    ASSERT_TRUE(record.Load(2));
    EXPECT_EQ(record.record.channel, 1);
    EXPECT_EQ(record.record.patch.GetKind(), kPatchBankMsbLsb);
    EXPECT_EQ(record.record.patch.GetBankMSB(), 121);
    EXPECT_EQ(record.record.patch.GetBankLSB(), 2);
    EXPECT_EQ(record.record.patch.GetProgram(), 5);
    char gm[64] = {};
    GetGMPatchName(5, gm, 64);
    // Without a name the General MIDI name of the program is used, cut to the 23 characters a
    // record keeps.
    EXPECT_EQ(std::string(record.name), std::string(gm).substr(0, 23));

    // Staff 4 joins the last assignment, record 2, so its route is 1 and no record is added.
    table.ApplyLastAssignment(4);
    EXPECT_EQ(StaffRoute(4), 1);
}

TEST_F(SlotSetup, PercussionTakesChannelNineWithItsKitNameAndMap)
{
    const PercussionMidiKeyPair pairs[] = {{1, 36}};
    // A decoy loaded first: a lookup that simply took the first map would fail the index check
    // below.
    AddLoadedPercussionMidiMap(pairs, 1, "Other map");
    const int32_t mapIndex = AddLoadedPercussionMidiMap(pairs, 1, "Kit map");
    SlotSetupTable table;
    SlotAssignRequest drums = Request(kSlotPluginUnknown, 1, "", 25);
    drums.percussion = 1;
    drums.percussionMapName = "Kit map";
    table.AssignInstrument(drums);
    ASSERT_EQ(table.GetEntryCount(), 1);
    const SlotSetupEntry slot = table.GetEntry(0);
    EXPECT_EQ(slot.slot, 0);
    EXPECT_EQ(slot.percussionChannelFree, 0);
    InstPlayRecordExt record;
    ASSERT_TRUE(record.Load(1));
    // Channels count from 0, so 9 is the tenth, where General MIDI puts percussion.
    EXPECT_EQ(record.record.channel, 9);
    char kit[64] = {};
    GetGMKitName(25, kit, 64);
    EXPECT_STREQ(record.name, kit);
    // 0 means no map, so this is checked before the id is turned into an index.
    ASSERT_NE(record.record.percussionMap, 0);
    EXPECT_EQ(GetPercussionMapId(record.record.percussionMap), mapIndex);

    // A second drum part on another program needs another slot: channel 9
    // of slot 0 is taken.
    drums.programCode = 26;
    drums.staff = 2;
    table.AssignInstrument(drums);
    ASSERT_EQ(table.GetEntryCount(), 2);
    EXPECT_EQ(table.GetEntry(1).slot, 1);
    ASSERT_TRUE(record.Load(2));
    // Channel 9 of slot 1, written as one running number: 16 + 9 = 25.
    EXPECT_EQ(record.record.channel, 16 + 9);
}

TEST_F(SlotSetup, ChannelNineIsKeptForPercussionWhileItIsTheLastFreeChannel)
{
    SlotSetupTable table;
    SlotAssignRequest request = Request(kSlotPluginUnknown, 1, "Flute", 0);
    request.channelCapacity = 16;
    // Fifteen different programs, so none is reused. They fill channels 0 to 8 and 10 to 15 and
    // leave only channel 9.
    for (int16_t program = 0; program < 15; ++program) {
        request.programCode = program;
        table.AssignInstrument(request);
    }
    ASSERT_EQ(table.GetEntryCount(), 1);
    EXPECT_EQ(table.GetEntry(0).freeChannels, 1);
    request.programCode = 15;
    table.AssignInstrument(request);
    ASSERT_EQ(table.GetEntryCount(), 2) << "the sixteenth melody instrument goes to a new slot";
    EXPECT_EQ(table.GetEntry(1).channels.GetItems()[0].channel, 0);
}

TEST_F(SlotSetup, ANinthSlotIsNeverAdded)
{
    SlotSetupFakeHost host;
    SetInstrumentSlotHost(&host);
    SlotSetupTable table;
    // Each code is a different plug-in, so no slot can be shared and every request opens the next
    // one.
    for (int32_t code = 1; code <= 8; ++code)
        table.AssignInstrument(Request(code, 1, "Horn", 60));
    ASSERT_EQ(table.GetEntryCount(), 8);
    EXPECT_EQ(host.loaded, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(table.GetLastRecordId(), 8);
    // With all eight slots taken the request is dropped whole: no entry, no record, and the last
    // record id stays at 8.
    table.AssignInstrument(Request(9, 2, "Horn", 60));
    EXPECT_EQ(table.GetEntryCount(), 8);
    EXPECT_FALSE(InstPlayRecordExists(9));
    EXPECT_EQ(table.GetLastRecordId(), 8);
    EXPECT_EQ(table.GetEntry(8).slot, -1) << "outside the list: a fresh entry";
    // Index 8 equals the count, so it is already outside; SetEntry replaces entries but does not
    // append.
    EXPECT_FALSE(table.SetEntry(8, SlotSetupEntry()));
}

TEST_F(SlotSetup, AStaffInstrumentIsNamedByItsStaffThenByItsGroupThenByItsProgram)
{
    StoreStaff(1, -1);
    StoreStaff(2, -1);
    StoreStaff(3, -1);
    StaffRecord oboe;
    oboe.fullNameId = CreateStaffNameText("Oboe", true);
    ASSERT_NE(oboe.fullNameId, 0);
    ASSERT_TRUE(oboe.Save(1));
    GroupSpec winds;
    // The group covers staves 1 and 2. Staff 1 has a name of its own, which wins; staff 2 falls
    // back to "Winds"; staff 3 lies outside and gets the program's name.
    winds.startInst = 1;
    winds.endInst = 2;
    winds.fullNameID = int16_t(CreateStaffNameText("Winds", true));
    ASSERT_TRUE(winds.Save(1, kScoreIUList));

    SlotSetupTable table;
    struct Case {
        int16_t staff;
        std::string name;
    } const cases[] = {{1, "Oboe"}, {2, "Winds"}, {3, ""}};
    char gm[64] = {};
    GetGMPatchName(68, gm, 64);
    for (const Case& c : cases) {
        // All three ask for program 68, which would otherwise share one record. The name "Ignored"
        // must not turn up in any of them.
        SlotAssignRequest request = Request(kSlotPluginUnknown, c.staff, "Ignored", 68);
        request.staffInstrument = 1;  // never reuses: one record per staff
        table.AssignInstrument(request);
        InstPlayRecordExt record;
        // Records are made in staff order, so record and staff numbers agree and the route is one
        // less.
        ASSERT_TRUE(record.Load(c.staff));
        EXPECT_EQ(std::string(record.name), c.name.empty() ? std::string(gm) : c.name) << c.staff;
        EXPECT_EQ(StaffRoute(c.staff), c.staff - 1);
    }
}

TEST_F(SlotSetup, TheFullSlotWarningNamesTheBuiltInSynthesiserApart)
{
    // The log is shared, so older boxes would upset the count; it is cleared again at the end for
    // later tests.
    StvClearMessageBoxLog();
    ShowSlotSetupError(kSoftSynthPluginCode);
    ShowSlotSetupError(kSamplerCode);
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    char expected[256] = {};
    StvMessageBoxRecord box;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(StvGetMessageBoxLog(i, &box));
        LoadResString(i == 0 ? kSlotSetupSoftSynthFullString : kSlotSetupSlotFullString, expected, 256);
        EXPECT_STREQ(box.text, expected);
        EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
    StvClearMessageBoxLog();
}

TEST(SlotSetupFileStem, TheStemLiesBetweenTheLastSlashAndTheLastDot)
{
    // Only the last dot cuts, so ".v2" stays part of the name.
    EXPECT_STREQ(SlotSetupFileStem("a/b/Grand Piano.v2.nki").GetText(), "Grand Piano.v2");
    EXPECT_STREQ(SlotSetupFileStem("Cello").GetText(), "Cello");
    // A dot before the last slash belongs to a folder and cuts nothing.
    EXPECT_STREQ(SlotSetupFileStem("dir.x/Cello").GetText(), "Cello");
    EXPECT_STREQ(SlotSetupFileStem(nullptr).GetText(), "");
}

}  // namespace slot_setup_table_test
