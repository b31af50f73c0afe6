// Program and kit names, the port carrying a virtual channel, the data bytes
// of a status byte, and byte strings cut into driver packets.
#include "velmar/playback/midi_naming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_midi_procs.h"
#include "velmar/util/app_globals.h"
#include "velmar/playback/sysex_sender.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "support/packed_value.h"

namespace midi_naming_test {

// The buffer starts zeroed, so an id whose load writes nothing gives an empty string instead of
// stray characters.
std::string MidiNamingResText(int id)
{
    char text[128] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

TEST(MidiNaming, KitNamesFollowTheRangesOfTheKitPrograms)
{
    // The handle is tested first, so the library is loaded once and shared by the tests that need
    // its strings.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // The rows sit on the edges of the ranges: 8 still belongs to 8200 and 9 starts 8201, while 25
    // has an id of its own between 24 and 26. Id 0 stands for no kit name, as for 64 and 255.
    struct Case {
        uint8_t program;
        int id;
    } const cases[] = {{0, 8200},  {8, 8200},  {9, 8201},  {16, 8201}, {24, 8202}, {25, 8203},
                       {26, 8204}, {32, 8204}, {40, 8205}, {48, 8206}, {56, 8207}, {63, 8208},
                       {64, 0},    {255, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetGMKitNameStringId(c.program), c.id) << int(c.program);
        char name[64];
        // Filling the buffer with x shows that the function writes its own terminator. For program
        // 64 the result must be an empty string, which a zeroed buffer would give even if nothing
        // were written.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(GetGMKitName(c.program, name, int16_t(sizeof name)), name);
        EXPECT_EQ(std::string(name), c.id ? MidiNamingResText(c.id) : std::string()) << int(c.program);
    }
    char a[64];
    char b[64];
    // Programs 25 and 26 have neighbouring ids, 8203 and 8204. Comparing the texts as well guards
    // against resources that are empty or alike, which the loop above would accept.
    GetGMKitName(25, a, 64);
    GetGMKitName(26, b, 64);
    EXPECT_STRNE(a, b);
    EXPECT_NE(a[0], 0);
}

TEST(MidiNaming, ProgramNamesAreTheResourceTextsFrom8000)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // Both ends of the program range and one value inside it; program 40, for example, must give
    // string 8040.
    for (int program : {0, 40, 127}) {
        char name[64] = {};
        GetGMPatchName(uint8_t(program), name, int16_t(sizeof name));
        EXPECT_EQ(std::string(name), MidiNamingResText(8000 + program));
        EXPECT_NE(name[0], 0) << program;
    }
}

TEST(MidiNaming, StatusBytesGiveTheirDataCounts)
{
    // Bytes below 0x80 are no status and give 0. Program change and channel pressure give 1, the
    // other channel messages 2, and the rows from 0xF0 up give 1 whatever the message is.
    struct Case {
        uint8_t status;
        int16_t count;
    } const cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 2}, {0x9F, 2}, {0xA3, 2}, {0xB0, 2}, {0xC5, 1},
                       {0xD0, 1}, {0xE7, 2}, {0xF0, 1}, {0xF7, 1}, {0xF8, 1}, {0xFF, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetMidiStatusDataCount(c.status), c.count) << std::hex << int(c.status);
}

// Attaches a fake driver with two ports of sixteen channels each, whose transmitted packets are
// recorded in a list shared by all tests; the list is therefore cleared on the way in and on the
// way out.
class MidiNamingDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_midi_procs::SentPackets().clear();
        // Starts from a complete table so that just the entries a test cares about need replacing.
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvCountMIDIDevices = []() -> int32_t { return 2; };
        procs.StvGetMIDIDeviceInfo = [](int32_t index, MIDIDEVICEINFO* out) -> int32_t {
            std::strcpy(out->portName, index == 0 ? "Port A" : "Port B");
            // Port A starts at channel 0 and Port B at 16, which puts the first channel beyond
            // both ports at 32.
            out->baseChannel = int16_t(index * 16);
            return 1;
        };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        fake_midi_procs::SentPackets().clear();
    }

    // Keeps the run bits of each sent packet and masks out the other flags, so the result can be
    // compared with a plain list.
    static std::vector<uint16_t> SentPieces()
    {
        std::vector<uint16_t> pieces;
        for (const auto& sent : fake_midi_procs::SentPackets())
            pieces.push_back(uint16_t(sent.packet.flags & kSysExPieceMask));
        return pieces;
    }
};

TEST_F(MidiNamingDriver, APortNamesTheVirtualChannelsItCarries)
{
    Tutorix::CharString name("unchanged");
    EXPECT_TRUE(ExportMidiDeviceTrackNames(3, name));
    EXPECT_STREQ(name.GetText(), "Port A");
    // Channel 31 is the last one of Port B, 16 + 15; channel 32 below belongs to no port.
    EXPECT_TRUE(ExportMidiDeviceTrackNames(31, name));
    EXPECT_STREQ(name.GetText(), "Port B");
    name = "unchanged";
    // A failed lookup must leave the caller's string as it was, which is why the name is reset to
    // a known text first.
    EXPECT_FALSE(ExportMidiDeviceTrackNames(32, name));
    EXPECT_FALSE(ExportMidiDeviceTrackNames(-1, name));
    EXPECT_STREQ(name.GetText(), "unchanged");
    StvMidiBinding::Detach();
    EXPECT_FALSE(ExportMidiDeviceTrackNames(3, name)) << "no driver, no ports";
}

TEST_F(MidiNamingDriver, ByteStringsGoOutSixBytesAPacketMarkedByTheirPlaceInTheRun)
{
    // A run takes one packet for each six bytes or part of six: 13 bytes go out as 6, 6 and 1. A
    // run that fits in one packet is neither first nor last, so its run bits are 0.
    struct Case {
        int32_t bytes;
        std::vector<uint16_t> pieces;
        std::vector<uint8_t> counts;
    } const cases[] = {
        {6, {0}, {6}},
        {7, {kSysExPieceFirst, kSysExPieceLast}, {6, 1}},
        {13, {kSysExPieceFirst, kSysExPieceMiddle, kSysExPieceLast}, {6, 6, 1}},
        {1, {0}, {1}},
    };
    for (const Case& c : cases) {
        fake_midi_procs::SentPackets().clear();
        SysExSender sender;
        MIDIPACKET packetTemplate = {};
        packetTemplate.flags = 0x3005;  // the run bits are replaced, the others kept
        packetTemplate.time = 77;
        packetTemplate.virtChannel = 17;
        packetTemplate.status = MIDI_SYSEX;
        sender.SetPacketTemplate(packetTemplate);
        for (int32_t i = 0; i < c.bytes; ++i)
            sender.bytes.Add(uint8_t(0x10 + i));
        EXPECT_TRUE(sender.Send(-1));
        ASSERT_EQ(fake_midi_procs::SentPackets().size(), c.counts.size()) << c.bytes;
        std::vector<uint16_t> pieces = SentPieces();
        EXPECT_EQ(pieces, c.pieces) << c.bytes;
        // Counts on across the packets of a run, so a byte lost, repeated or moved at a packet
        // border shows up. In the 7-byte case the second packet must start with 0x16.
        int32_t next = 0;
        for (size_t k = 0; k < c.counts.size(); ++k) {
            const MIDIPACKET& sent = fake_midi_procs::SentPackets()[k].packet;
            EXPECT_EQ(fake_midi_procs::SentPackets()[k].queue, -1);
            EXPECT_EQ(sent.dataBytes, c.counts[k]);
            // The template's 0x3005 without its top four bits is 0x0005; those top bits hold the
            // run marks checked through SentPieces.
            EXPECT_EQ(sent.flags & 0x0FFF, 0x0005);
            EXPECT_EQ(PackedValue(sent.time), 77);
            EXPECT_EQ(sent.virtChannel, 17);
            EXPECT_EQ(sent.status, MIDI_SYSEX);
            for (uint8_t b = 0; b < c.counts[k]; ++b)
                EXPECT_EQ(sent.data[b], uint8_t(0x10 + next++));
        }
    }
}

TEST_F(MidiNamingDriver, AnEmptyStringSendsNothingAndAFailedTransmitStopsTheRun)
{
    SysExSender empty;
    EXPECT_FALSE(empty.Send(-1));
    EXPECT_TRUE(fake_midi_procs::SentPackets().empty());

    // SetUp has already attached a driver, so it is detached before the table with the failing
    // transmit takes its place.
    StvMidiBinding::Detach();
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    // Records the packet before refusing it, so the list counts attempts and not successes.
    // Thirteen bytes would need three packets; a single entry proves that the run ended at the
    // first refusal.
    procs.StvXmit = [](int16_t queue, const MIDIPACKET* packet) {
        fake_midi_procs::SentPackets().push_back({queue, *packet});
        return false;
    };
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    SysExSender sender;
    for (int i = 0; i < 13; ++i)
        sender.bytes.Add(uint8_t(i));
    EXPECT_FALSE(sender.Send(2));
    EXPECT_EQ(fake_midi_procs::SentPackets().size(), 1u);
}

}  // namespace midi_naming_test
