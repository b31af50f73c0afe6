/*
 * Drives CMidiOutDevice against in-memory MIDI ports that record what is sent, so the bytes can be
 * compared without hardware. The fixture switches the ports on, opens port 0 and clears the
 * record; the tests then send through the device and read the record back with Sent. The ports can
 * also hold long messages unfinished, which exposes the timeout of a waited send and the table
 * that keeps blocks released too early. Ports and wait clock are global state, so TearDown resets
 * both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "velmar/vihost/midi_out_device.h"
#include "win32/mmsystem.h"

// The MIDI output device on the platform's memory MIDI ports: what each
// operation sends, and how system-exclusive blocks are waited for and freed.
namespace midi_out_device_test {

constexpr const char* kPorts = "Loop Synth A\nLoop Synth B";

// Asks for entries by index until the port answers false. The bytes are copied out because message
// is filled again for the next entry.
std::vector<std::vector<uint8_t>> Sent()
{
    std::vector<std::vector<uint8_t>> sent;
    StvMidiSentMessage message{};
    for (int k = 0; StvMemoryMidiSent(k, &message); ++k)
        sent.emplace_back(message.bytes, message.bytes + message.length);
    return sent;
}

using Bytes = std::vector<uint8_t>;

// A clock that moves on 100 ms every time it is read.
DWORD g_clock = 0;
// Time passes only by being read, so a timeout can be tested without really waiting.
DWORD SteppingClock()
{
    g_clock += 100;
    return g_clock;
}

class MidiOutDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory ports must be in place before Open looks for port 0. The record is cleared
        // last, so nothing sent while opening counts in a test.
        StvUseMemoryMidi(kPorts, "");
        ASSERT_EQ(device.Open(0, kMidiOutOwnCallback, kMidiOutOwnCallback, CALLBACK_FUNCTION), 1);
        StvMemoryMidiClearSent();
    }
    void TearDown() override
    {
        // Closes the device while the ports that its handle belongs to are still in place.
        device.Close();
        CMidiOutDevice::SetWaitClock(nullptr);
        StvUseMemoryMidi(nullptr, nullptr);
    }
    CMidiOutDevice device;
};

TEST_F(MidiOutDeviceTest, ANoteOffAfterANoteOnOfItsChannelGoesOutAsANoteOnOfVelocityZero)
{
    ASSERT_TRUE(device.NoteOn(0, 60, 100));
    ASSERT_TRUE(device.NoteOff(0, 60, 64));
    ASSERT_TRUE(device.NoteOn(1, 62, 100));
    // The choice depends on the last status sent. It is now 0x91, so this same call goes out as a
    // real note-off and keeps its velocity 64; after 0x90 it became a note-on and the 64 was lost.
    ASSERT_TRUE(device.NoteOff(0, 60, 64));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_EQ(sent[1], (Bytes{0x90, 0x3C, 0x00}));
    EXPECT_EQ(sent[2], (Bytes{0x91, 0x3E, 0x64}));
    EXPECT_EQ(sent[3], (Bytes{0x80, 0x3C, 0x40}));
    EXPECT_EQ(device.GetLastStatus(), 0x80);
}

TEST_F(MidiOutDeviceTest, ChannelMessagesCarryTheirBytes)
{
    // A 14-bit value is split into 7-bit halves: 0x2345 >> 7 = 0x46 goes to controller 7, and
    // 0x2345 & 0x7F = 0x45 to controller 7 + 32 = 39.
    ASSERT_TRUE(device.ControlChange14(0, 7, 0x2345));
    ASSERT_TRUE(device.PitchBend(0, 8192));
    ASSERT_TRUE(device.ProgramChange(17, 5));  // channel 17 is channel 1
    ASSERT_TRUE(device.ChannelPressure(2, 33));
    ASSERT_TRUE(device.PolyPressure(3, 64, 10));
    // 0x81 is 1 * 128 + 1, so both halves are 1.
    ASSERT_TRUE(device.BankSelect14(4, 0x81));
    ASSERT_TRUE(device.SystemReset());
    const auto sent = Sent();
    // Seven calls give nine messages, as ControlChange14 and BankSelect14 send two each.
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 7, 0x46}));
    EXPECT_EQ(sent[1], (Bytes{0xB0, 39, 0x45}));
    EXPECT_EQ(sent[2], (Bytes{0xE0, 0x00, 0x40}));
    EXPECT_EQ(sent[3], (Bytes{0xC1, 5}));
    EXPECT_EQ(sent[4], (Bytes{0xD2, 33}));
    EXPECT_EQ(sent[5], (Bytes{0xA3, 64, 10}));
    EXPECT_EQ(sent[6], (Bytes{0xB4, 0, 1}));
    EXPECT_EQ(sent[7], (Bytes{0xB4, 32, 1}));
    EXPECT_EQ(sent[8], (Bytes{0xFF}));
}

TEST_F(MidiOutDeviceTest, OpensOnlyWithFunctionCallbacksAndByExactName)
{
    CMidiOutDevice other;
    EXPECT_EQ(other.Open(0, 0, 0, CALLBACK_WINDOW), 0);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.OpenByName("loop synth b", kMidiOutOwnCallback, kMidiOutOwnCallback, CALLBACK_FUNCTION), 0);
    EXPECT_EQ(other.OpenByName("Loop Synth B", kMidiOutOwnCallback, kMidiOutOwnCallback, CALLBACK_FUNCTION), 1);
    EXPECT_STREQ(other.GetName(), "Loop Synth B");
    MIDIOUTCAPSA caps{};
    EXPECT_EQ(other.GetCaps(&caps), 1);
    EXPECT_STREQ(caps.szPname, "Loop Synth B");
    EXPECT_FALSE(other.CachePatches(0, nullptr, 0));  // these ports cache nothing
    EXPECT_EQ(other.Close(), 1);
    EXPECT_STREQ(other.GetName(), "");
    // From here the device is closed: its operations answer 0 or false, while GetErrorText still
    // works without an open port.
    EXPECT_EQ(other.Close(), 0);
    EXPECT_FALSE(other.NoteOn(0, 60, 1));
    EXPECT_EQ(other.Reset(), 0);
    EXPECT_EQ(other.Message(0, 0, 0), 0);
    EXPECT_STRNE(other.GetErrorText(MMSYSERR_BADDEVICEID), "");
}

TEST_F(MidiOutDeviceTest, SystemExclusiveGoesOutWholeAndIsWaitedFor)
{
    Bytes sysex(100, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    MidiMessage message(sysex.data(), int32_t(sysex.size()));
    ASSERT_TRUE(device.Send(message, true));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sysex);
    EXPECT_FALSE(message.GetHeader()->dwFlags & MHDR_PREPARED);
}

TEST_F(MidiOutDeviceTest, AWaitedSystemExclusiveMessageTimesOutAfter2100Ms)
{
    StvMemoryMidiHoldLongDone(TRUE);
    g_clock = 0;
    CMidiOutDevice::SetWaitClock(&SteppingClock);
    Bytes sysex(100, 0x22);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    MidiMessage message(sysex.data(), int32_t(sysex.size()));
    // The port holds the block, so the clock has to end the wait. The reading 2200 is exactly 2100
    // ms after the start and still waits; 2300 is past it.
    EXPECT_FALSE(device.Send(message, true));
    // Started at 100, gave up at the first reading more than 2100 ms later.
    EXPECT_EQ(g_clock, 2300u);
}

TEST_F(MidiOutDeviceTest, AnUnfinishedBlockIsKeptUntilItsDeviceIsDone)
{
    StvMemoryMidiHoldLongDone(TRUE);
    // The count is not tied to this one device, so it is compared with its value here and not with
    // 0.
    const int32_t before = PendingSysexCount();
    {
        Bytes sysex(20, 0x33);
        sysex.front() = 0xF0;
        sysex.back() = 0xF7;
        MidiMessage message(sysex.data(), int32_t(sysex.size()));
        // With false, Send returns while the port still holds the block, so the message's
        // destructor must not free it at the closing brace.
        ASSERT_TRUE(device.Send(message, false));
        EXPECT_EQ(message.GetDevice(), device.GetHandle());
    }
    // Released while still queued: it waits in the table.
    EXPECT_EQ(PendingSysexCount(), before + 1);
    // The port finishes it; the device's own callback sweeps it away.
    ASSERT_TRUE(StvMemoryMidiFinishLong());
    EXPECT_EQ(PendingSysexCount(), before);
}

TEST_F(MidiOutDeviceTest, AnEmptyMessageIsNotSent)
{
    MidiMessage empty;
    EXPECT_FALSE(device.Send(empty, true));
    MidiMessage data(0x40);  // a data byte starts no message
    EXPECT_FALSE(device.SendNow(data));
    EXPECT_TRUE(Sent().empty());
}

}  // namespace midi_out_device_test
