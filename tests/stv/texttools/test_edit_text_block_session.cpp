// The one-line editable text block: the 63-byte limit, selections, typing,
// Backspace and Delete, the caret keys, cut, copy and paste.
#include "stv/texttools/edit_text_block_session.h"

#include <gtest/gtest.h>

#include <string>

#include "edit_text_block_fixture.h"

namespace edit_text_block_session_test {

namespace {

// Drives a one-line text session the way a field on the page would be driven: key records go in
// through TakeKey, and the text, the selection ends and the return values are read back. TakeKey
// answers whether the key belongs to text editing, not whether the text changed, so a full or
// empty line still answers true. The fixture at the end repeats the typing with no device on the
// graphics context, where the session must borrow one to measure its text and return it when
// destroyed.
TM_KEYDOWN_DATA EditBlockKey(uint32_t code)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = code;
    return key;
}

// The chord symbol's field: the text at the page origin in font entry 4.
void SetUpField(EDIT_TEXT_BLOCK_SESSION& block, const char* text)
{
    ASSERT_TRUE(block.SetUpOneLine(text, 0, 0, 4));
}

}  // namespace

TEST(EditTextBlockSession, TextIsKeptToSixtyThreeBytesAndTypingStopsThere)
{
    // Seventeen bytes over the limit, so set-up itself has to cut the text.
    const std::string longText(80, 'x');
    EDIT_TEXT_BLOCK_SESSION block;
    SetUpField(block, longText.c_str());
    EXPECT_EQ(block.GetTextString().size(), 63u);
    EXPECT_TRUE(block.TakeKey(EditBlockKey('y')));
    EXPECT_EQ(block.GetTextString(), std::string(63, 'x')) << "a full line refuses more";
    // The size passed counts the terminator: four bytes hold three letters and the null.
    char small[4];
    block.GetText(small, 4);
    EXPECT_STREQ(small, "xxx");
}

TEST(EditTextBlockSession, KeysEditAroundTheSelection)
{
    struct Step {
        uint32_t key;
        const char* text;
        int32_t caret;
    };
    EDIT_TEXT_BLOCK_SESSION block;
    SetUpField(block, "Cm7");
    block.SelectAll();
    EXPECT_EQ(block.GetSelectionStart(), 0);
    EXPECT_EQ(block.GetSelectionEnd(), 3);
    // Each row starts from the state the row before left. 'D' replaces the selected "Cm7"; the
    // caret then steps back from 2 to 1, so 'a' lands inside "Dm" and gives "Dam". The rows on an
    // empty text, and the last one at the text's end, change nothing but are still taken.
    const Step steps[] = {
        {'D', "D", 1},       {'m', "Dm", 2},      {0x10025, "Dm", 1},  {'a', "Dam", 2},
        {0x10008, "Dm", 1},  {0x1002E, "D", 1},   {0x10024, "D", 0},   {0x1002E, "", 0},
        {0x10008, "", 0},    {'G', "G", 1},       {0x10027, "G", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(block.TakeKey(EditBlockKey(s.key)));
        EXPECT_EQ(block.GetTextString(), s.text);
        EXPECT_EQ(block.GetSelectionEnd(), s.caret);
        EXPECT_FALSE(block.HasSelection());
    }
    EXPECT_FALSE(block.TakeKey(EditBlockKey(0x10070))) << "a function key is not text";
    TM_KEYDOWN_DATA control = EditBlockKey('c');
    control.control = 1;
    EXPECT_FALSE(block.TakeKey(control));
}

TEST(EditTextBlockSession, CutAndCopyTakeTheSelectionAndPasteDoesNothing)
{
    EDIT_TEXT_BLOCK_SESSION block;
    SetUpField(block, "Fmaj7");
    EXPECT_FALSE(block.Copy()) << "nothing selected";
    // The end is exclusive: 1 to 5 of "Fmaj7" leaves out the F.
    block.SelectRange(1, 5);
    EXPECT_TRUE(block.Copy());
    // The copied text belongs to the class, not to one session.
    EXPECT_EQ(EDIT_TEXT_BLOCK_SESSION::GetCopiedText(), "maj7");
    EXPECT_TRUE(block.Cut());
    EXPECT_EQ(block.GetTextString(), "F");
    EXPECT_FALSE(block.CanPaste());
    EXPECT_FALSE(block.Paste());
    EXPECT_EQ(block.GetTextString(), "F");
    // The text is now "F", so 5 and 9 both come down to its length, 1.
    block.SelectRange(5, 9);
    EXPECT_EQ(block.GetSelectionStart(), 1) << "held inside the text";
    // A start of -1 is not held to 0 like other values: the selection reaches the text's end
    // although the end passed is 0.
    block.SelectRange(-1, 0);
    EXPECT_EQ(block.GetSelectionEnd(), 1);
    block.TakeClick(POINT{0, 0}, 1);
    EXPECT_FALSE(block.HasSelection());
    block.TakeClick(POINT{0, 0}, 2);
    EXPECT_TRUE(block.HasSelection());
}

// Typing on the score happens between paints, when the graphics context has
// no device of its own to measure the text on.
class OneLineFieldBetweenPaints : public EditTextBlockWindow {
protected:
    void SetUp() override
    {
        EditTextBlockWindow::SetUp();
        // Output ends before the device context is released, so the graphics context does not keep
        // a dead handle.
        GlobalGState.EndOutput();
        ::ReleaseDC(window, dc);
        dc = nullptr;
    }
};

TEST_F(OneLineFieldBetweenPaints, TextTypedIntoAnEmptyCentredFieldIsHitWhereItStands)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    ASSERT_FALSE(context->HasDevice());
    constexpr int32_t kX = 1000;
    constexpr int32_t kY = 2000;
    {
        // The inner scope destroys the field before the device is checked below.
        EDIT_TEXT_BLOCK_SESSION field;
        ASSERT_TRUE(field.SetUpOneLine("", kX, kY, 8, kAnchorCentreX, kAnchorMiddleY));
        for (const char c : std::string("Glo")) {
            EXPECT_TRUE(field.TakeKey(EditBlockKey(uint8_t(c))));
        }
        EXPECT_EQ(field.GetTextString(), "Glo");
        const ERECT frame = field.GetFrameRect();
        EXPECT_GT(frame.right - frame.left, 0) << "the typed text has a width";
        // Page units grow upward, so the top is the larger number.
        EXPECT_GT(frame.top - frame.bottom, 0) << "and a height";
        EXPECT_LT(frame.left, kX);
        EXPECT_GT(frame.right, kX) << "centred on its anchor";
        EXPECT_TRUE(field.HitText(POINT{kX + 4, kY + 12}));
        EXPECT_FALSE(field.HitText(POINT{kX + 2000, kY}));
        EXPECT_FALSE(field.HitText(POINT{kX, kY - 2000}));
    }
    EXPECT_FALSE(context->HasDevice()) << "the field gives back the device it took";
}

}  // namespace edit_text_block_session_test
