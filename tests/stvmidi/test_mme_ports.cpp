#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "stvmidi_test_binding.h"

// The MIDI port sub-driver on the platform's memory MIDI backend: what each
// output port sends, and what arrives on the input ports.
namespace mme_ports_test {

using namespace stvmidi_test_binding;

constexpr const char* kLoopOutputs = "Loop Synth A\nLoop Synth B\nLoop Synth C\nLoop Synth D";
constexpr const char* kLoopInputs = "Loop Keys MIDI In\nLoop Pads";

std::vector<StvMidiSentMessage> SentMessages()
{
    std::vector<StvMidiSentMessage> sent;
    StvMidiSentMessage message{};
    for (int k = 0; StvMemoryMidiSent(k, &message); ++k)
        sent.push_back(message);
    return sent;
}

MIDIPACKET PortPacket(uint8_t status, uint16_t virtChannel, uint8_t data0, uint8_t data1)
{
    MIDIPACKET packet = MakeMidiPacket(status, 0, data0, data1);
    packet.virtChannel = virtChannel;
    return packet;
}

DWORD ShortMessage(uint8_t status, uint8_t data0 = 0, uint8_t data1 = 0)
{
    return DWORD(status) | DWORD(data0) << 8 | DWORD(data1) << 16;
}

class MidiPortSubDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        RemoveFakeSubDrivers();
        StvUseMemoryMidi(kLoopOutputs, kLoopInputs);
        char pattern[] = "/tmp/stvmidi_ports_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        StvMidiLibrary& l = Library();
        l.echo(false, nullptr);
        l.sync(0);
        l.sysTerm();
        StvUseMemoryMidi(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void StartWith(const std::string& ports)
    {
        std::ofstream(folder + "/STVMIDI.INI") << "[MMEDRVR]\n" << ports;
        StvMidiLibrary& l = Library();
        ASSERT_EQ(l.sysInit(true, true, false, true, folder.c_str()), -1);
        ASSERT_TRUE(l.start(false));
        StvMemoryMidiClearSent();
    }
    std::string folder;
};

TEST_F(MidiPortSubDriverTest, MatchedNoteOffsFollowTheSetting)
{
    struct Case {
        int match;
        std::vector<uint8_t> statuses;
    };
    const Case cases[] = {{1, {0x90, 0x90, 0x80, 0x80}}, {0, {0x90, 0x90, 0x80}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        StartWith("OutName1=Loop Synth A\nOutBase1=1\nOutMatch1=" + std::to_string(c.match) + "\n");
        StvMidiLibrary& l = Library();
        for (uint8_t status : {MIDI_KEYON, MIDI_KEYON, MIDI_KEYOFF, MIDI_KEYOFF}) {
            MIDIPACKET note = PortPacket(status, 0, 60, status == MIDI_KEYON ? 100 : 0);
            EXPECT_TRUE(l.xmit(-1, &note));
        }
        std::vector<uint8_t> statuses;
        for (const StvMidiSentMessage& m : SentMessages())
            statuses.push_back(m.bytes[0]);
        EXPECT_EQ(statuses, c.statuses);
        // A note-off for a key that is not sounding is not sent.
        MIDIPACKET stray = PortPacket(MIDI_KEYOFF, 0, 61, 0);
        EXPECT_TRUE(l.xmit(-1, &stray));
        EXPECT_EQ(SentMessages().size(), c.statuses.size());
    }
}

TEST_F(MidiPortSubDriverTest, VirtualChannelReachesOnlyThePortsThatHoldIt)
{
    StartWith("OutName1=Loop Synth A\nOutBase1=25\nOutName2=Loop Synth B\nOutBase2=26\n"
              "OutName3=Loop Synth C\nOutBase3=41\nOutName4=Loop Synth D\nOutBase4=42\n");
    MIDIPACKET volume = PortPacket(MIDI_CONTROLLER, 40, 7, 90);
    EXPECT_TRUE(Library().xmit(-1, &volume));
    const std::vector<StvMidiSentMessage> sent = SentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].device, 1u);
    EXPECT_EQ(sent[0].bytes[0], 0xBF);  // channel 16 of the port based at 25
    EXPECT_EQ(sent[1].device, 2u);
    EXPECT_EQ(sent[1].bytes[0], 0xB0);  // channel 1 of the port based at 40
    // Every channel of every port.
    StvMemoryMidiClearSent();
    MIDIPACKET all = PortPacket(MIDI_CONTROLLER, kMidiAllChannels, 121, 0);
    EXPECT_TRUE(Library().xmit(-1, &all));
    EXPECT_EQ(SentMessages().size(), 64u);
}

TEST_F(MidiPortSubDriverTest, KeysAbove127AreNeitherCountedNorSent)
{
    StartWith("OutName1=Loop Synth A\nOutMatch1=1\n");
    StvMidiLibrary& l = Library();
    for (uint8_t key : {uint8_t(128), uint8_t(200), uint8_t(255)}) {
        MIDIPACKET on = PortPacket(MIDI_KEYON, 0, key, 100);
        MIDIPACKET off = PortPacket(MIDI_KEYOFF, 0, key, 0);
        EXPECT_TRUE(l.xmit(-1, &on));
        EXPECT_TRUE(l.xmit(-1, &off));
    }
    EXPECT_TRUE(SentMessages().empty());
    // Nothing was counted, so silencing sends no note-off of its own.
    EXPECT_TRUE(l.kill(false));
    for (const StvMidiSentMessage& m : SentMessages())
        EXPECT_NE(m.bytes[0] & 0xF0, 0x80);
}

TEST_F(MidiPortSubDriverTest, KillSendsNoteOffsForSoundingNotes)
{
    StartWith("OutName1=Loop Synth A\nOutMatch1=0\n");
    StvMidiLibrary& l = Library();
    MIDIPACKET on = PortPacket(MIDI_KEYON, 3, 64, 100);
    EXPECT_TRUE(l.xmit(-1, &on));
    EXPECT_TRUE(l.xmit(-1, &on));
    StvMemoryMidiClearSent();
    EXPECT_TRUE(l.kill(true));
    int noteOffs = 0;
    for (const StvMidiSentMessage& m : SentMessages())
        noteOffs += m.bytes[0] == 0x83 && m.bytes[1] == 64 ? 1 : 0;
    EXPECT_EQ(noteOffs, 1);  // the count reaches 0 only on the second
}

TEST_F(MidiPortSubDriverTest, LongMessagesWaitWholeWhileTheHeaderIsBusy)
{
    StartWith("OutName1=Loop Synth A\n");
    StvMemoryMidiHoldLongDone(TRUE);
    StvMidiLibrary& l = Library();
    for (int k = 0; k < 80; ++k) {
        MIDIPACKET sysex = PortPacket(MIDI_SYSEX, 0, 0xF0, uint8_t(k));
        sysex.dataBytes = 5;
        sysex.data[2] = 0x7D;
        sysex.data[3] = uint8_t(k);
        sysex.data[4] = 0xF7;
        EXPECT_TRUE(l.xmit(-1, &sysex));
    }
    EXPECT_EQ(SentMessages().size(), 1u);
    int finished = 0;
    while (StvMemoryMidiFinishLong())
        ++finished;
    const std::vector<StvMidiSentMessage> sent = SentMessages();
    // 1 sent at once, then as many 7-byte entries as fit in 512 bytes.
    EXPECT_EQ(sent.size(), 1u + 512u / 7u);
    EXPECT_EQ(finished, int(sent.size()));
    for (size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k].length, 5u);
        EXPECT_EQ(sent[k].bytes[3], k);
        EXPECT_EQ(sent[k].bytes[4], 0xF7);
    }
    StvMemoryMidiHoldLongDone(FALSE);
}

TEST_F(MidiPortSubDriverTest, DeviceQuestionsCountTheConfiguredOutputs)
{
    StartWith("OutName1=(none)\nOutName2=Loop Synth B\nOutBase2=17\nOutManufacturerName2=Loopworks\n"
              "OutModelName2=Loop Two\n");
    StvMidiLibrary& l = Library();
    EXPECT_EQ(l.countDevices(), 1);
    MIDIDEVICEINFO info;
    std::memset(&info, 0x55, sizeof info);
    l.deviceInfo(0, &info);
    EXPECT_EQ(info.filled, -1);
    EXPECT_STREQ(info.portName, "Loop Synth B");
    EXPECT_EQ(info.baseChannel, 16);
    EXPECT_STREQ(info.manufacturerName, "Loopworks");
    EXPECT_STREQ(info.modelName, "Loop Two");
    EXPECT_STREQ(info.reservedPath, "");
    l.deviceInfo(1, &info);
    EXPECT_EQ(info.filled, 0);
    EXPECT_STREQ(info.portName, "");
}

TEST_F(MidiPortSubDriverTest, WithoutSettingsTheOutputsAreSynthesiserPorts)
{
    StartWith("");
    MIDIPACKET note = PortPacket(MIDI_KEYON, 0, 60, 100);
    EXPECT_TRUE(Library().xmit(-1, &note));
    EXPECT_TRUE(SentMessages().empty());
    EXPECT_EQ(Library().countDevices(), 0);
}

TEST_F(MidiPortSubDriverTest, InputReachesQueueZeroOnThePortsChannels)
{
    StartWith("InName1=Loop Keys MIDI In\nInName3=Loop Pads\nInBase3=33\n");
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(0, 16));
    ASSERT_TRUE(StvMemoryMidiInject(1, ShortMessage(0x92, 64, 99)));
    ASSERT_TRUE(StvMemoryMidiInject(0, ShortMessage(0xC1, 5)));
    ASSERT_TRUE(StvMemoryMidiInject(0, ShortMessage(0xF0)));  // system exclusive is not taken
    MIDIPACKET got{};
    ASSERT_TRUE(l.rcv(&got, false));
    EXPECT_EQ(got.status, MIDI_KEYON);
    EXPECT_EQ(got.virtChannel, 34);
    EXPECT_EQ(got.dataBytes, 2);
    EXPECT_EQ(got.data[0], 64);
    EXPECT_EQ(got.data[1], 99);
    ASSERT_TRUE(l.rcv(&got, false));
    EXPECT_EQ(got.status, MIDI_PATCH_CHANGE);
    EXPECT_EQ(got.virtChannel, 1);
    EXPECT_EQ(got.dataBytes, 1);
    EXPECT_FALSE(l.rcv(&got, false));
}

TEST_F(MidiPortSubDriverTest, ExternalSyncTakesClocksOnlyFromTheMasterPort)
{
    struct Case {
        int16_t mode;
        bool stored;
    };
    for (const Case c : {Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.mode);
        StartWith("InName1=Loop Keys MIDI In\nInName3=Loop Pads\nSyncMaster=0\n");
        StvMidiLibrary& l = Library();
        ASSERT_TRUE(l.alloc(0, 16));
        l.sync(c.mode);
        ASSERT_TRUE(StvMemoryMidiInject(1, ShortMessage(MIDI_CLOCK)));
        MIDIPACKET got{};
        EXPECT_EQ(l.rcv(&got, false), c.stored);
        // The master's clocks are always taken.
        ASSERT_TRUE(StvMemoryMidiInject(0, ShortMessage(MIDI_CLOCK)));
        EXPECT_TRUE(l.rcv(&got, false));
        EXPECT_EQ(got.status, MIDI_CLOCK);
        l.sync(0);
    }
}

TEST_F(MidiPortSubDriverTest, EchoSendsInputStraightOut)
{
    StartWith("OutName1=Loop Synth A\nOutMatch1=1\nInName1=Loop Keys MIDI In\n");
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.echo(true, nullptr));
    ASSERT_TRUE(StvMemoryMidiInject(0, ShortMessage(0x90, 67, 80)));
    const std::vector<StvMidiSentMessage> sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 0x90);
    EXPECT_EQ(sent[0].bytes[1], 67);
}

TEST(MidiPortsWithoutDevices, StartSucceedsWithNoSoundDevice)
{
    if (access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "a sequencer is present";
    RemoveFakeSubDrivers();
    StvUseMemoryMidi(nullptr, nullptr);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(midiInGetNumDevs(), 0u);
    StvMidiLibrary& l = Library();
    ASSERT_EQ(l.sysInit(true, true, false, false, ""), -1);
    EXPECT_TRUE(l.start(false));
    MIDIPACKET note = PortPacket(MIDI_KEYON, 0, 60, 100);
    EXPECT_TRUE(l.xmit(-1, &note));
    l.sysTerm();
}

// A real sequencer: a note sent to an output port comes back on the input
// connected to the same loop-back port.
struct SequencerLoopRecord {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<DWORD> messages;
};

SequencerLoopRecord& LoopRecord()
{
    static SequencerLoopRecord record;
    return record;
}

void CALLBACK SequencerLoopInput(HANDLE, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MIM_DATA)
        return;
    std::lock_guard<std::mutex> lock(LoopRecord().mutex);
    LoopRecord().messages.push_back(DWORD(param1));
    LoopRecord().arrived.notify_all();
}

TEST(MidiPortsOnTheSequencer, NoteLoopsBackThroughAThroughPort)
{
    if (access("/dev/snd/seq", F_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer";
    StvUseMemoryMidi(nullptr, nullptr);
    auto findDevice = [](bool output) -> int {
        const UINT count = output ? midiOutGetNumDevs() : midiInGetNumDevs();
        for (UINT id = 0; id < count; ++id) {
            char name[MAXPNAMELEN] = "";
            if (output) {
                MIDIOUTCAPSA caps{};
                midiOutGetDevCapsA(id, &caps, sizeof caps);
                std::memcpy(name, caps.szPname, sizeof name);
            } else {
                MIDIINCAPSA caps{};
                midiInGetDevCapsA(id, &caps, sizeof caps);
                std::memcpy(name, caps.szPname, sizeof name);
            }
            if (std::strstr(name, "Through"))
                return int(id);
        }
        return -1;
    };
    const int outId = findDevice(true);
    const int inId = findDevice(false);
    if (outId < 0 || inId < 0)
        GTEST_SKIP() << "no loop-back port on the sequencer";
    HMIDIOUT out = nullptr;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiOutOpen(&out, UINT(outId), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInOpen(&in, UINT(inId), reinterpret_cast<DWORD_PTR>(&SequencerLoopInput), 0, CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(out, ShortMessage(0x91, 62, 77)), MMSYSERR_NOERROR);
    {
        std::unique_lock<std::mutex> lock(LoopRecord().mutex);
        LoopRecord().arrived.wait_for(lock, std::chrono::seconds(10), [] { return !LoopRecord().messages.empty(); });
        ASSERT_FALSE(LoopRecord().messages.empty());
        EXPECT_EQ(LoopRecord().messages[0], ShortMessage(0x91, 62, 77));
    }
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

}  // namespace mme_ports_test
