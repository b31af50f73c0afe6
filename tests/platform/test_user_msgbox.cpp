// Message boxes without a screen: default buttons per type, the scripted
// answers, the log, the observer and the owner's disabled state, beeps.
#include "win32/text_convert.h"
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace user_msgbox_test {

namespace {

class UserMessageBox : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // The script, the log, the observer and the beep log outlast a single test. Clearing them
    // before and after keeps one test's leftovers from the next, and drops an observer whose user
    // pointer refers to a test's local variable.
    static void Reset()
    {
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvClearBeepLog();
    }

    // The newest record is at count - 1. With an empty log the index is -1, the expectation fails
    // and a zeroed record comes back.
    static StvMessageBoxRecord Last()
    {
        StvMessageBoxRecord record{};
        EXPECT_TRUE(StvGetMessageBoxLog(StvMessageBoxLogCount() - 1, &record));
        return record;
    }
};

TEST_F(UserMessageBox, EmptyScriptAnswersTheDefaultButton)
{
    struct Case {
        UINT type;
        int answer;
    };
    // A default button beyond those the box has falls back to the first: MB_YESNOCANCEL has three,
    // so MB_DEFBUTTON4 gives IDYES. Icon bits do not affect the answer.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // past the last button: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer);
        EXPECT_EQ(Last().answer, c.answer);
    }
    EXPECT_EQ(StvMessageBoxLogCount(), static_cast<int>(std::size(cases)));
}

TEST_F(UserMessageBox, ScriptedAnswersAreUsedInOrderThenTheDefault)
{
    // Answers are taken first in, first out. The third box finds none left and falls back to its
    // default, IDYES.
    StvPushMessageBoxAnswer(IDNO);
    StvPushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNOCANCEL), IDYES);
    StvPushMessageBoxAnswer(IDNO);
    // Without this the next box would answer IDNO from the script instead of its default IDYES.
    StvClearMessageBoxScript();
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNO), IDYES);
}

TEST_F(UserMessageBox, LogKeepsTextCaptionTypeOwnerAndAnswer)
{
    HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const UINT type = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND;
    // The A call takes Windows-1252 bytes and the log holds UTF-8, so the single byte E9 comes
    // back as the two bytes C3 A9.
    MessageBoxA(owner, "Caf\xE9 is closed", "Stavio \x80", type);
    StvMessageBoxRecord r = Last();
    EXPECT_STREQ(r.text, "Caf\xC3\xA9 is closed");
    EXPECT_STREQ(r.caption, "Stavio \xE2\x82\xAC");  // 0x80 is the euro sign in CP_ACP
    EXPECT_EQ(r.type, type);
    EXPECT_EQ(r.owner, owner);
    EXPECT_EQ(r.answer, IDOK);

    // Null text is logged as empty, while a null caption becomes "Error".
    MessageBoxW(nullptr, nullptr, nullptr, MB_OK);
    r = Last();
    EXPECT_STREQ(r.text, "");
    EXPECT_STREQ(r.caption, "Error");
    // An index past the end and a null record are both refused with a false result.
    EXPECT_FALSE(StvGetMessageBoxLog(99, &r));
    EXPECT_FALSE(StvGetMessageBoxLog(0, nullptr));
    StvClearMessageBoxLog();
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    DestroyWindow(owner);
}

// Every Windows-1252 byte of an A box's text and caption is logged as the
// UTF-8 of the character that byte stands for, and a null A text as empty.
TEST_F(UserMessageBox, AnsiTextOfEveryByteIsLoggedAsItsCharacterInUtf8)
{
    std::string text;
    // Starts at 1 because a zero byte would end the C string. The byte at index i is therefore i +
    // 1.
    for (int byte = 1; byte < 256; ++byte)
        text.push_back(char(byte));
    // Index 0x70 holds byte 0x71, the letter q, and 40 bytes from there reach 0x98, so the caption
    // crosses from ASCII into the upper half.
    MessageBoxA(nullptr, text.c_str(), text.substr(0x70, 40).c_str(), MB_OK);
    StvMessageBoxRecord r = Last();
    EXPECT_EQ(std::string(r.text), StvUtf16ToUtf8(StvAnsiToUtf16(text)));
    EXPECT_EQ(std::string(r.caption), StvUtf16ToUtf8(StvAnsiToUtf16(text.substr(0x70, 40))));
    // Bytes 1 to 0x7F are ASCII and take one UTF-8 byte each, so this stretch must come through
    // unchanged.
    EXPECT_EQ(std::string(r.text).substr(0, 0x7F), text.substr(0, 0x7F));
    EXPECT_EQ(std::string(r.caption).substr(0, 15), "qrstuvwxyz{|}~\x7F");

    MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
    r = Last();
    EXPECT_STREQ(r.text, "");
    EXPECT_STREQ(r.caption, "Error");
}

// A process that shows boxes without end keeps the newest in its log, not
// every one it ever showed.
TEST_F(UserMessageBox, TheLogKeepsTheNewestBoxesOfAnEndlessRun)
{
    // Well above the 1024 records the log may keep, so old ones must be dropped. The exact number
    // kept is left open between the two bounds.
    constexpr int kShown = 5000;
    for (int i = 0; i < kShown; ++i)
        MessageBoxA(nullptr, ("box " + std::to_string(i)).c_str(), "Endless", MB_OK);
    const int kept = StvMessageBoxLogCount();
    EXPECT_GT(kept, 500);
    EXPECT_LE(kept, 1024);
    EXPECT_STREQ(Last().text, ("box " + std::to_string(kShown - 1)).c_str());
    StvMessageBoxRecord first{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &first));
    // If 1000 were kept, the log would run from box 4000 to box 4999: index 0 is the oldest one
    // still held.
    EXPECT_STREQ(first.text, ("box " + std::to_string(kShown - kept)).c_str()) << "the kept ones are the newest, in order";
}

TEST_F(UserMessageBox, LongTextIsCutAtACharacterBoundary)
{
    // Two UTF-8 bytes each: the last whole character ends one byte before
    // the room of size - 1 bytes.
    std::u16string text(STV_MESSAGEBOX_TEXT_SIZE, u'\u00E9');
    MessageBoxW(nullptr, text.c_str(), u"c", MB_OK);
    const StvMessageBoxRecord r = Last();
    const std::string kept = r.text;
    // One byte is kept for the terminator, and each character needs two. With a size of 16, for
    // example, 15 bytes are free, 7 characters fit, and 14 bytes are used, which is size - 2.
    EXPECT_EQ(kept.size(), static_cast<size_t>(STV_MESSAGEBOX_TEXT_SIZE - 2));
    // A9 is the second byte of the character C3 A9, so the cut did not split it.
    EXPECT_EQ(static_cast<unsigned char>(kept.back()), 0xA9u);
}

TEST_F(UserMessageBox, ObserverSeesTheOwnerDisabledAndMayScriptTheAnswer)
{
    HWND frame = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
    // The starting values are ones the observer must change: if it never ran, frameEnabled would
    // still be true and answerWhileShown still -1.
    struct Seen {
        HWND frame = nullptr;
        bool frameEnabled = true;
        std::string text;
        int answerWhileShown = -1;
    } seen;
    seen.frame = frame;
    // The lambda captures nothing, so it can serve as a plain callback, and its state travels
    // through the user pointer. That state must live as long as the observer is set.
    StvSetMessageBoxObserver(
        [](const StvMessageBoxRecord* box, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->frameEnabled = IsWindowEnabled(s->frame);
            s->text = box->text;
            s->answerWhileShown = box->answer;
            // Pushed while the box is being shown and used for that same box, so the observer has
            // to be called before the script is read.
            StvPushMessageBoxAnswer(IDNO);
        },
        &seen);
    // The owner passed is the child, yet the window disabled is its top-level frame.
    EXPECT_EQ(MessageBoxW(child, u"Save?", u"c", MB_YESNO), IDNO);  // owner's top-level is disabled
    EXPECT_FALSE(seen.frameEnabled);
    EXPECT_EQ(seen.text, "Save?");
    // The record the observer sees carries answer 0, as no button has been chosen yet.
    EXPECT_EQ(seen.answerWhileShown, 0);
    EXPECT_TRUE(IsWindowEnabled(frame));

    // A window disabled before the box stays disabled after it.
    EnableWindow(frame, FALSE);
    // The observer is still set and runs for this box too, so `seen` must still be in scope. The
    // answer is not looked at, just the frame's state.
    MessageBoxW(frame, u"x", u"c", MB_OK);
    EXPECT_FALSE(IsWindowEnabled(frame));
    DestroyWindow(frame);
}

TEST_F(UserMessageBox, BadOwnerOrTypeFailsWithoutABox)
{
    HWND gone = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // Cleared first, so that the error read below comes from the message box call.
    SetLastError(0);
    EXPECT_EQ(MessageBoxW(gone, u"x", u"y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // The button sets end at 6, MB_CANCELTRYCONTINUE, so 7 names none of them.
    EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", 7), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(UserMessageBox, BeepsAreLogged)
{
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_EQ(StvBeepLogCount(), 2);
    EXPECT_EQ(StvGetBeep(0), static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(StvGetBeep(1), 0xFFFFFFFFu);
    // Past the end the answer is the same value as the real beep at index 1, so only the count
    // tells a logged beep from a missing one.
    EXPECT_EQ(StvGetBeep(2), static_cast<UINT>(-1));
    StvClearBeepLog();
    EXPECT_EQ(StvBeepLogCount(), 0);
}

}  // namespace

}  // namespace user_msgbox_test
