/*
 * Checks how a MIDI channel or a staff is turned into the names of its device, sound library and
 * patch. The first two tests hand driver-file text and library numbers straight to the functions
 * that read them. The DeviceDetection tests go through the fake host, where the option word
 * decides the source of the device name: with 1 the record of the channel's slot names it,
 * otherwise the driver file beside the program does. Samplers and players in the host supply
 * library and patch. The last two tests follow the names into the staff attributes and the
 * predicates that read them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/settings/device_detection.h"
#include "kinetica/settings/staff_playback_attributes.h"
#include "kinetica/toolkit/file_access.h"

namespace test_device_detection {

using namespace kinetica;

std::string DeviceOf(const std::string& text, int16_t channel)
{
    // The text is passed with its length, so the parser must not rely on a terminating zero.
    return DriverDeviceName(text.data(), int32_t(text.size()), channel).CStr();
}

TEST(DriverDeviceName, ThePortHoldingTheChannelNamesTheDevice)
{
    struct Case {
        const char* text;
        int16_t channel;
        const char* device;
    };
    // Bases count from 1 and channels from 0, and a port spans 16 channels: base 17 holds channels
    // 16 to 31, so 15 and 32 fall back to the default. A found name is put in lower case, loses
    // blanks and punctuation and gets "external" in front, except that a name with SoftSynth in it
    // becomes plain "softsynth". A base that is no number, as in "OutBase1=x", makes its port drop
    // out, and the next one is tried.
    const Case cases[] = {
        {"[MMEDRVR]\nOutBase2 = 17\nOutName2 = My Synth\n", 20, "externalmysynth"},
        // As the driver writes its keys.
        {"[MMEDRVR]\r\nOutBase2=17\r\nOutName2=My Synth\r\n", 20, "externalmysynth"},
        {"OutBase2=17\nOutName2=My Synth\n", 16, "externalmysynth"},
        {"OutBase2=17\nOutName2=My Synth\rOther\n", 16, "externalmysynth"},
        {"OutBase2=17\nOutName2=My Synth\n", 31, "externalmysynth"},
        {"OutBase2=17\nOutName2=My Synth\n", 32, "softsynth"},
        {"OutBase2=17\nOutName2=My Synth\n", 15, "softsynth"},
        {"OutBase1=1\nOutName1=Tutorix SoftSynth\n", 3, "softsynth"},
        // A port without a name keeps the default.
        {"OutBase1=1\n", 3, "softsynth"},
        // The first port that holds the channel decides.
        {"OutBase1=1\nOutName1=First: Port\nOutBase2=1\nOutName2=Second\n", 0, "externalfirstport"},
        {"OutBase1=x\nOutName1=Broken\nOutBase2=1\nOutName2=Second\n", 0, "externalsecond"},
        {"OutBase2=17\nOutName2=My Synth\n", -1, "softsynth"},
        {"", 0, "softsynth"},
        {"OutName1=Alone\n", 0, "softsynth"},
        // Keys are keys: the text inside another line's value names nothing.
        {"Comment=OutBase1=1\nOutName1=Hidden\n", 0, "softsynth"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceOf(c.text, c.channel), c.device) << c.text << " channel " << c.channel;
    }
}

TEST(SamplerLibraryName, LibraryNumbersNameTheirLibraries)
{
    EXPECT_STREQ(SamplerLibraryName(807), "staviosampleon");
    EXPECT_STREQ(SamplerLibraryName(102), "staviosampleon");
    EXPECT_STREQ(SamplerLibraryName(840), "xsample");
    EXPECT_STREQ(SamplerLibraryName(904), "xsample");
    EXPECT_STREQ(SamplerLibraryName(116), "marlequincello");
    // An unknown number gives an empty string and not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(SamplerLibraryName(5), "");
}

class DeviceDetection : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 1);
        // Slots take 16 channels each, counted from 0: staff 1 on channel 20 plays through slot 2
        // as its channel 4, staff 2 on channel 3 through slot 1.
        fake_sx_host::SetStaffChannel(1, 20);
        fake_sx_host::SetStaffChannel(2, 3);
    }
    static void UseVirtualInstruments(int16_t word)
    {
        std::vector<uint8_t> record(12, 0);
        // The option word occupies the first two bytes, in the byte order of the machine.
        std::memcpy(record.data(), &word, 2);
        fake_sx_host::PutRecord(Tag4('o', 't', 'V', 'I'), fake_sx_host::OtherKey(0, 0), record);
    }
    static void PutSlot(int16_t slot, const std::string& name)
    {
        std::vector<uint8_t> record(276, 0);
        // The name is copied without its terminator; the zeros already in the record end it. It
        // therefore has to be shorter than the 276 bytes.
        std::memcpy(record.data(), name.data(), name.size());
        fake_sx_host::PutRecord(Tag4('O', '-', 'V', 'i'), fake_sx_host::OtherKey(slot, 0), record);
    }
};

TEST_F(DeviceDetection, TheDriverFileBesideTheProgramIsFoundWhateverItsCase)
{
    kinetica_tests::ScratchFolder folder;
    // The driver file is looked for in the folder of the program path, so pointing that path into
    // the scratch folder keeps files of the real machine out of the test.
    fake_sx_host::Get().programPath = folder / RunningExecutableName().CStr();
    const std::string text = "[MMEDRVR]\r\nOutName1=Default MIDI Output Device\r\nOutBase1=1\r\n"
                             "OutName2=My Synth\r\nOutBase2=17\r\n";
    kinetica_tests::WriteBytes(folder / "STVMIDI.INI", std::vector<uint8_t>(text.begin(), text.end()));

    KnString name;
    // False is no failure here, for the name is filled in. True is returned when a virtual
    // instrument slot supplied the name, as the slot test below shows.
    EXPECT_FALSE(DeviceNameForChannel(20, &name));
    EXPECT_STREQ(name.CStr(), "externalmysynth");
    // Staff 2 plays on channel 3, which lies in the port with base 1.
    DeviceNameForStaff(2, &name);
    EXPECT_STREQ(name.CStr(), "externaldefaultmidioutputdevice");
    EXPECT_TRUE(ChannelHasNamedDevice(20));
}

TEST_F(DeviceDetection, WithoutTheDriverFileEveryChannelPlaysTheSoftSynth)
{
    kinetica_tests::ScratchFolder folder;
    fake_sx_host::Get().programPath = folder / RunningExecutableName().CStr();
    // Filled beforehand, to show that the default replaces an old value.
    KnString name("x");
    EXPECT_FALSE(DeviceNameForChannel(20, &name));
    EXPECT_STREQ(name.CStr(), "softsynth");
    // An empty program path leads to the same default as a folder without the file.
    fake_sx_host::Get().programPath.clear();
    DeviceNameForStaff(1, &name);
    EXPECT_STREQ(name.CStr(), "softsynth");
}

TEST_F(DeviceDetection, VirtualInstrumentSlotsNameTheDevice)
{
    struct Case {
        const char* slotName;
        const char* device;
    };
    const Case cases[] = {
        {"Stavio SPX", "staviosampleon"},
        {"Sampleon Studio Ensemble", "spxsampleonstudioensemble"},
        {"Sampleon Jazz", "sampleonjazzkbnd"},
        {"Kontakt 2", "kontakt2"},
    };
    UseVirtualInstruments(1);
    for (const Case& c : cases) {
        // Slot 2 is the one that holds channel 20, so each round replaces the name that the lookup
        // finds.
        PutSlot(2, c.slotName);
        KnString name;
        EXPECT_TRUE(DeviceNameForChannel(20, &name));
        EXPECT_STREQ(name.CStr(), c.device) << c.slotName;
    }
    // A slot without a record.
    KnString name;
    EXPECT_FALSE(DeviceNameForChannel(3, &name));
    EXPECT_STREQ(name.CStr(), "softsynth");
    EXPECT_FALSE(DeviceNameForChannel(-1, &name));
    EXPECT_STREQ(name.CStr(), "softsynth");
    // The option word 0 plays through the driver.
    UseVirtualInstruments(0);
    EXPECT_FALSE(VirtualInstrumentsInUse());
    // The record of slot 2 is still in the document; only the option word has changed the answer.
    EXPECT_FALSE(DeviceNameForChannel(20, &name));
}

TEST_F(DeviceDetection, ASamplerOnTheChannelNamesLibraryAndPatch)
{
    UseVirtualInstruments(1);
    fake_sx_host::Host& host = fake_sx_host::Get();
    // Channel 20 is slot 2, channel 4 within it (5 counted from 1).
    host.samplers[{2, 0}] = {807, 1, "Other Patch"};
    // The key is the slot and a position in it; the second value is the channel counted from 1.
    // Channel 20 is 16 + 4, so it matches 5, and the sampler at position 0 with channel 1 is
    // passed over.
    host.samplers[{2, 3}] = {807, 5, "Violin: Legato KS"};
    KnString library;
    KnString patch;
    EXPECT_TRUE(LibraryAndPatchForChannel(20, &library, &patch, false));
    EXPECT_STREQ(library.CStr(), "staviosampleon");
    EXPECT_STREQ(patch.CStr(), "violinlegatoks");

    host.samplers[{2, 3}] = {102, 5, "Cello"};
    EXPECT_TRUE(LibraryAndPatchForChannel(20, &library, &patch, false));
    EXPECT_STREQ(library.CStr(), "staviosampleon");
    // A library number without a name still counts as found: the library comes back empty and the
    // patch is filled in.
    host.samplers[{2, 3}] = {77, 5, "Cello"};
    EXPECT_TRUE(LibraryAndPatchForChannel(20, &library, &patch, false));
    EXPECT_STREQ(library.CStr(), "");
    EXPECT_STREQ(patch.CStr(), "cello");
    EXPECT_FALSE(LibraryAndPatchForChannel(21, &library, &patch, false));
    // A failed lookup empties the names, so the "cello" of the call before does not linger.
    EXPECT_STREQ(patch.CStr(), "");
}

TEST_F(DeviceDetection, ThePlayerIsAskedFirstForAStaff)
{
    UseVirtualInstruments(1);
    fake_sx_host::Host& host = fake_sx_host::Get();
    host.samplers[{2, 0}] = {807, 5, "Sampler Patch"};
    // A player counts its channel from 0, so channel 20 is 4 here where the sampler above says 5.
    // The library name is joined from the third and second strings, "Sampleon " and "Strings", and
    // the semicolon in the patch name becomes a comma.
    host.players[{2, 1}] = {3, 4, {"", "Strings", "Sampleon ", "Solo Violin; KS"}};
    KnString library;
    KnString patch;
    LibraryAndPatchForStaff(1, &library, &patch);
    // Position 0 has no player: its sampler answers first.
    EXPECT_STREQ(library.CStr(), "staviosampleon");
    // With the sampler gone the search goes on to position 1, where the player answers.
    host.samplers.clear();
    LibraryAndPatchForStaff(1, &library, &patch);
    EXPECT_STREQ(library.CStr(), "sampleonstrings");
    EXPECT_STREQ(patch.CStr(), "soloviolin,ks");
    // Another kind of player, or another channel, is no answer.
    host.players[{2, 1}].kind = 2;
    EXPECT_FALSE(LibraryAndPatchForChannel(20, &library, &patch, true));
    host.players[{2, 1}] = {3, 5, {"", "Strings", "Sampleon", "Solo"}};
    EXPECT_FALSE(LibraryAndPatchForChannel(20, &library, &patch, true));
}

TEST_F(DeviceDetection, WithoutVirtualInstrumentsNoSamplerIsAsked)
{
    fake_sx_host::Get().samplers[{2, 0}] = {807, 5, "Patch"};
    // Both start filled, so the empty results prove that they were cleared. The sampler would
    // match channel 20, but no option word has been put.
    KnString library("x");
    KnString patch("y");
    EXPECT_FALSE(LibraryAndPatchForChannel(20, &library, &patch, true));
    EXPECT_TRUE(library.IsEmpty());
    EXPECT_TRUE(patch.IsEmpty());
}

TEST_F(DeviceDetection, TheStaffAttributesCarryTheNames)
{
    UseVirtualInstruments(1);
    PutSlot(2, "Kontakt 3");
    fake_sx_host::Get().samplers[{2, 3}] = {116, 5, "The Vellacorde Solo"};
    StaffPlaybackAttributes staff;
    stvabi::STVREGION region{};
    region.start.slot = 1;
    region.end.slot = 2;
    BuildStaffPlaybackAttributes(staff, 1, region);
    EXPECT_STREQ(staff.deviceName.CStr(), "kontakt3");
    EXPECT_STREQ(staff.libraryName.CStr(), "marlequincello");
    EXPECT_STREQ(staff.patchName.CStr(), "thevellacordesolo");
    EXPECT_TRUE(IsKontaktDevice(staff));
    EXPECT_FALSE(IsKontaktPlayerDevice(staff));
    EXPECT_FALSE(IsSoftSynthDevice(staff));
    // The device is a Kontakt one, so the narrow question fails. Passing true widens it enough for
    // this staff, though not for the softsynth staff in the next test.
    EXPECT_FALSE(IsSampleonDevice(staff, false));
    EXPECT_TRUE(IsSampleonDevice(staff, true));
    EXPECT_TRUE(HasSoloStringsPatch(staff));
}

TEST(DevicePredicates, NamesAreTestedByWhatTheyContain)
{
    StaffPlaybackAttributes staff;
    staff.deviceName = "kontaktplayer2";
    EXPECT_TRUE(IsKontaktPlayerDevice(staff));
    // The name contains "kontakt" as well, but the player is kept apart from the full device.
    EXPECT_FALSE(IsKontaktDevice(staff));
    staff.deviceName = "softsynth";
    EXPECT_TRUE(IsSoftSynthDevice(staff));
    EXPECT_FALSE(IsSampleonDevice(staff, true));
    staff.libraryName = "sampleonjazzkbnd";
    // The same staff object is changed step by step: its device is still "softsynth", so the
    // library name alone makes this true.
    EXPECT_TRUE(IsSampleonDevice(staff, false));
    staff.patchName = "marlequincello";
    EXPECT_TRUE(HasSoloStringsPatch(staff));
}

}  // namespace test_device_detection
