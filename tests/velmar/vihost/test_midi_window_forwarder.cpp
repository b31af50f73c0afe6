/*
 * Checks the round trip of MIDI messages through a window: MidiWindowForwarder packs them into
 * MM_MIM_DATA or MM_MIM_LONGDATA, and DecodeMidiWindowMessage reads them back. A forwarder built
 * with false posts, and the tests fetch the message with Next; one built with true sends, and
 * RecordingProc notes it in g_sent before Forward returns. That list is global, so SetUp empties
 * it for each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/vihost/midi_window_forwarder.h"
#include "win32/windows.h"

// MIDI messages handed to a window in the MIDI input form, and read back.
namespace midi_window_forwarder_test {

struct Received {
    UINT message;
    LPARAM lParam;
};
std::vector<Received> g_sent;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MIM_DATA || message == MM_MIM_LONGDATA) {
        // Keeps just the lParam value; for a long message that is an address, whose memory must
        // still be valid when a test decodes it.
        g_sent.push_back({message, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class MidiWindowForwarderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "StvMidiForwardTarget";
        // The result is not checked: in a later test the class name is already registered, and the
        // window is created from the existing class.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "StvMidiForwardTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        g_sent.clear();
    }
    void TearDown() override { DestroyWindow(window); }
    // The next posted MIDI message of the window.
    bool Next(MSG& msg) { return PeekMessageA(&msg, window, MM_MIM_DATA, MM_MIM_LONGDATA, PM_REMOVE) != FALSE; }
    HWND window = nullptr;
};

TEST_F(MidiWindowForwarderTest, AShortMessageIsPostedWithItsBytesAndTheFlagBit)
{
    MidiWindowForwarder forwarder(window, false);
    ASSERT_TRUE(forwarder.Forward(MidiMessage(0x90, 60, 100, 0), true));
    ASSERT_TRUE(forwarder.Forward(MidiMessage(0xC2, 7, 0, 0), false));
    MSG msg{};
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(msg.message, UINT(MM_MIM_DATA));
    // The three message bytes fill the low 24 bits and the flag is bit 24: 0x643C90 + 0x01000000.
    EXPECT_EQ(uint32_t(msg.lParam), 0x01643C90u);
    MidiMessage back;
    bool flag = false;
    ASSERT_TRUE(DecodeMidiWindowMessage(msg.message, msg.wParam, msg.lParam, back, &flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(back.Word(), 0x643C90);
    ASSERT_TRUE(Next(msg));
    ASSERT_TRUE(DecodeMidiWindowMessage(msg.message, msg.wParam, msg.lParam, back, &flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(back.Word(), 0x07C2);
    EXPECT_FALSE(Next(msg));
}

TEST_F(MidiWindowForwarderTest, ALongMessageTravelsBehindAHeaderPostedOrSent)
{
    std::vector<uint8_t> sysex(40, 0x5A);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    MidiWindowForwarder forwarder(window, true);
    ASSERT_TRUE(forwarder.Forward(MidiMessage(sysex.data(), int32_t(sysex.size())), false));
    ASSERT_EQ(g_sent.size(), 1u);  // sent: handled before Forward answered
    EXPECT_EQ(g_sent[0].message, UINT(MM_MIM_LONGDATA));
    MidiMessage back;
    // The temporary MidiMessage passed to Forward is gone by now, so the header and bytes behind
    // lParam have to outlive it.
    ASSERT_TRUE(DecodeMidiWindowMessage(g_sent[0].message, 0, g_sent[0].lParam, back, nullptr));
    ASSERT_EQ(back.Length(), 40);
    EXPECT_EQ(std::memcmp(back.Bytes(), sysex.data(), 40), 0);

    forwarder.SetSynchronous(false);
    ASSERT_TRUE(forwarder.Forward(MidiMessage(sysex.data(), int32_t(sysex.size())), false));
    MSG msg{};
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(msg.message, UINT(MM_MIM_LONGDATA));
    ASSERT_TRUE(DecodeMidiWindowMessage(msg.message, msg.wParam, msg.lParam, back, nullptr));
    EXPECT_EQ(back.Length(), 40);
}

TEST_F(MidiWindowForwarderTest, EmptyAndOversizedMessagesAreNotForwarded)
{
    MidiWindowForwarder forwarder(window, false);
    EXPECT_FALSE(forwarder.Forward(MidiMessage(), false));
    std::vector<uint8_t> huge(kMidiForwardBlockBytes, 0x01);
    // A message of exactly kMidiForwardBlockBytes is already refused, so the longest one that
    // travels is shorter than that.
    EXPECT_FALSE(forwarder.Forward(MidiMessage(huge.data(), int32_t(huge.size())), false));
    MSG msg{};
    EXPECT_FALSE(Next(msg));
    MidiMessage back;
    // Decoding refuses other message numbers, and also a long message whose lParam is 0, as there
    // is no header to read.
    EXPECT_FALSE(DecodeMidiWindowMessage(WM_USER, 0, 0, back, nullptr));
    EXPECT_FALSE(DecodeMidiWindowMessage(MM_MIM_LONGDATA, 0, 0, back, nullptr));
}

}  // namespace midi_window_forwarder_test
