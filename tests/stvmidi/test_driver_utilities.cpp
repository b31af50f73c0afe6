/*
 * Checks the driver's helper functions by calling them directly, without a fixture or sub-drivers:
 * version text, bounded strings, global memory blocks, message boxes and mixer access. Most of the
 * cases sit at an edge, such as a buffer one byte too small or a null handle, and check both the
 * answer and what was left unchanged. The message box test works on a log outside itself, so it
 * clears that log before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stvmidi/driver_utilities.h"
#include "win32/winuser.h"

namespace driver_utilities_test {

TEST(MidiDriverVersionText, WordsReadAsYearStageAndBuild)
{
    struct Case {
        uint32_t word;
        const char* text;
    };
    // The low byte is the build in decimal, so 0x12 prints 18. The byte above picks the stage: 0
    // is v, 2 is b, 3 is rc, 4 is r, and 9 prints a question mark; 0x82 is b with a d at the end.
    // A top byte of 0x05, 0x0F or 0x10 prints as a year, 1995 more than its value, while 0x11
    // prints as a dotted number.
    const Case cases[] = {
        {0x10000303, "2011.rc3"},
        {0x10000403, "2011.r3"},
        {0x0F018203, "2010a.b3d"},
        {0x03800001, "97.v1"},
        {0x037F0001, "3.7.15v1"},
        {0x11000209, "17.0.0b9"},
        {0x05000912, "2000.?18"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        ASSERT_NE(stvmidi::FormatDriverVersion(c.word, buffer, sizeof buffer), nullptr);
        EXPECT_STREQ(buffer, c.text) << std::hex << c.word;
    }
}

TEST(MidiDriverVersionText, SmallBufferGetsNoText)
{
    // "2011.rc3" would need only 9 bytes, yet 16 are refused: the function asks for a fixed room
    // and not for the length of this text. The refusal must not touch the buffer.
    char buffer[16] = "kept";
    EXPECT_EQ(stvmidi::FormatDriverVersion(0x10000303, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "kept");
}

TEST(MidiDriverStrings, BoundedCopyCutsOnlyWhenAsked)
{
    char buffer[8] = "old";
    // The last argument limits how many characters are taken. At 7 the text is cut to fit and the
    // answer is 0. At 8 the cut is not allowed, so the answer is the room needed, 10 characters
    // and a terminator, and the old text stays. Seven characters fill the buffer exactly.
    EXPECT_EQ(stvmidi::BoundedCopy(buffer, sizeof buffer, "abcdefghij", sizeof buffer - 1), 0u);
    EXPECT_STREQ(buffer, "abcdefg");
    std::strcpy(buffer, "old");
    EXPECT_EQ(stvmidi::BoundedCopy(buffer, sizeof buffer, "abcdefghij", sizeof buffer), 11u);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(stvmidi::BoundedCopy(buffer, sizeof buffer, "abcdefg", sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "abcdefg");
}

TEST(MidiDriverStrings, ConcatThatDoesNotFitLeavesThePath)
{
    char path[260];
    const std::string folder(255, 'p');
    std::strcpy(path, folder.c_str());
    // 255 + 10 characters and a terminator need 266 bytes, more than 260, so nothing is appended.
    // Adding three characters takes 259 bytes, and the single "x" below fills the last one.
    EXPECT_NE(stvmidi::BoundedConcat(path, sizeof path, "0123456789"), 0u);
    EXPECT_EQ(std::string(path), folder);
    EXPECT_EQ(stvmidi::BoundedConcat(path, sizeof path, "\\ab"), 0u);
    EXPECT_EQ(std::string(path), folder + "\\ab");
    EXPECT_EQ(stvmidi::BoundedAppend(path, sizeof path, "xyz", 1), 0u);
    EXPECT_EQ(std::string(path), folder + "\\abx");
}

TEST(MidiDriverStrings, FormatTextIsBounded)
{
    char buffer[6];
    // The answer is the number of characters stored, 5, and not the full length of 9 that snprintf
    // would return. A size of 0 leaves no room for a terminator and gives -1.
    EXPECT_EQ(stvmidi::FormatText(buffer, sizeof buffer, "%d-%s", 42, "abcdef"), 5);
    EXPECT_STREQ(buffer, "42-ab");
    EXPECT_EQ(stvmidi::FormatText(buffer, 0, "x"), -1);
}

TEST(MidiDriverGlobalBlock, FreeUndoesEveryLock)
{
    stvmidi::GlobalBlock block(64, 1, true);
    ASSERT_NE(block.memory, nullptr);
    auto* bytes = static_cast<unsigned char*>(block.Lock());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[63], 0);  // zero-filled
    // A second lock gives the same address and raises the count. Free must work with both locks
    // outstanding and reset the fields, after which Lock has nothing to give.
    EXPECT_EQ(block.Lock(), bytes);
    EXPECT_EQ(block.lockCount, 2);
    block.Free();
    EXPECT_EQ(block.memory, nullptr);
    EXPECT_EQ(block.lockCount, 0);
    EXPECT_EQ(block.kind, 0);
    EXPECT_EQ(block.size, 0);
    EXPECT_EQ(block.Lock(), nullptr);
}

TEST(MidiDriverGlobalBlock, OnlyKindsOneAndTwoAreAllocated)
{
    stvmidi::GlobalBlock block(16, 2, true);
    ASSERT_NE(block.memory, nullptr);
    // An unknown kind is refused before the old block is touched, so kind 2 and size 16 stay. A
    // size of 0 with a valid kind also fails, but there the old block is gone.
    EXPECT_FALSE(block.Allocate(32, 3));
    EXPECT_EQ(block.kind, 2);
    EXPECT_EQ(block.size, 16);
    EXPECT_FALSE(block.Allocate(0, 1));
    EXPECT_EQ(block.memory, nullptr);
    stvmidi::GlobalBlock refused(16, 7, true);
    EXPECT_EQ(refused.memory, nullptr);
}

TEST(MidiDriverMessages, TopMessageIsOwnerlessTopMostAndTaskModal)
{
    StvClearMessageBoxLog();
    // The answer is queued before the call, so the box returns IDOK without a user.
    StvPushMessageBoxAnswer(IDOK);
    EXPECT_EQ(stvmidi::ShowTopMessage("No MIDI output", "Set-up", MB_OK | MB_ICONWARNING), IDOK);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "No MIDI output");
    EXPECT_EQ(box.owner, nullptr);
    // Only the wanted bits are compared, so other style bits may be present. MB_OK is zero and
    // cannot be tested this way.
    const UINT wanted = MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL;
    EXPECT_EQ(box.type & wanted, wanted);
    StvClearMessageBoxLog();
}

TEST(MidiDriverMixer, LinesOfNoMixerAreRefused)
{
    MIXERLINEA line{};
    EXPECT_EQ(stvmidi::GetMixerLine(nullptr, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
                                    &line),
              MMRESULT(MMSYSERR_INVALHANDLE));
    MIXERCONTROLA control{};
    EXPECT_EQ(stvmidi::GetMixerLineControl(nullptr, 0, MIXERCONTROL_CONTROLTYPE_VOLUME, &control),
              MMRESULT(MMSYSERR_INVALHANDLE));
    // These two return no error code: a value of 0 or false is how the null mixer shows.
    EXPECT_EQ(stvmidi::GetMixerControlValue(nullptr, line, control), 0u);
    EXPECT_FALSE(stvmidi::SetMixerControlValue(nullptr, line, control, 100));
}

}  // namespace driver_utilities_test
