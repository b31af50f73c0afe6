// The notehead shape list dialog: notes chosen by number or by name, the
// character of each duration class kept as it is typed, and the list saved
// as one undoable step on OK only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/dialogs/notehead_shape_dialog.h"
#include "velmar/records/key_format.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace notehead_shape_dialog_test {

// Drives the notehead shape dialog with window messages and checks what it shows and what it
// stores. A test hands a lambda to Run, which puts it in the one shared slot returned here and
// opens the dialog; the modal dialog driver then calls Drive, which runs the lambda on the open
// window. The lambda has to end with OK or Cancel, since Run returns only after the dialog has
// closed.
std::function<void(HWND)>& Driver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

void Drive(HWND dialog, int templateId, void*)
{
    // Dialogs of another template are left alone, and an empty std::function would throw if it
    // were called.
    if (templateId == kNoteShapeDialogTemplate && Driver())
        Driver()(dialog);
}

void Command(HWND dialog, int item, WORD code)
{
    // Has the form of the message a control sends its parent: item and notification code in
    // WPARAM, the control's window in LPARAM.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    Command(dialog, item, EN_CHANGE);
}
void Choose(HWND dialog, int combo, int position)
{
    // Positions count from 1 here and from 0 in the combo box. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so the notice has to follow by hand.
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(position - 1), 0);
    Command(dialog, combo, CBN_SELCHANGE);
}
std::string Text(HWND dialog, int item)
{
    char buffer[32] = {};
    // At most 31 characters are returned; longer text is cut.
    GetDlgItemTextA(dialog, item, buffer, int(sizeof buffer));
    return buffer;
}

constexpr uint16_t kStaff = 3;
const FONTSPEC kFont{0, 24, 0};

class NoteheadShapeDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        Driver() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeResourceLibrary();
        UndoEditDocument::TearDown();
    }
    // The slot is filled only while the dialog runs, so the lambda may capture the test's locals
    // by reference. The result is true for OK and false for Cancel.
    static bool Run(const std::function<void(HWND)>& drive)
    {
        Driver() = drive;
        const bool ok = EditStaffNoteShapes(nullptr, kStaff, kFont);
        Driver() = nullptr;
        return ok;
    }
};

TEST(NoteheadShapeNames, TheNameListStartsTwoNotesIn)
{
    struct Case {
        int32_t item;
        int32_t note;
    };
    // With 7 notes these cases fit (item + 4) % 7 + 1: item 1 gives 5 + 1 = 6, and item 3 wraps to
    // 0 + 1 = 1. The second check goes the opposite way.
    for (const Case& c : {Case{1, 6}, Case{2, 7}, Case{3, 1}, Case{7, 5}}) {
        EXPECT_EQ(NoteShapeNoteForNameItem(c.item, 7), c.note) << c.item;
        EXPECT_EQ(NoteShapeNameItemForNote(c.note, 7), c.item) << c.note;
    }
}

TEST_F(NoteheadShapeDialog, ANumberTypedOutsideTheNotesIsPutBackInside)
{
    std::string afterZero, afterTwelve, afterFour;
    Run([&](HWND dialog) {
        // The field is read back right after each change, so the correction has to happen while
        // typing and not at OK. The upper limit is the note count, 7 here.
        Type(dialog, kNoteShapeNumberField, "0");
        afterZero = Text(dialog, kNoteShapeNumberField);
        Type(dialog, kNoteShapeNumberField, "12");
        afterTwelve = Text(dialog, kNoteShapeNumberField);
        Type(dialog, kNoteShapeNumberField, "4");
        afterFour = Text(dialog, kNoteShapeNumberField);
        Command(dialog, IDCANCEL, BN_CLICKED);
    });
    EXPECT_EQ(afterZero, "1");
    EXPECT_EQ(afterTwelve, "7");
    EXPECT_EQ(afterFour, "4");
}

TEST_F(NoteheadShapeDialog, OkSavesWhatWasTypedForEachClassAsOneStepAndCancelRecordsNone)
{
    const size_t before = History().size();
    EXPECT_FALSE(Run([&](HWND dialog) {
        // Typed before Cancel, so that there is a change to throw away.
        SetDlgItemTextA(dialog, kNoteShapeCharField, "x");
        Command(dialog, IDCANCEL, BN_CLICKED);
    }));
    EXPECT_EQ(History().size(), before) << "Cancel records no step";

    EXPECT_TRUE(Run([&](HWND dialog) {
        Type(dialog, kNoteShapeNumberField, "3");
        SetDlgItemTextA(dialog, kNoteShapeCharField, "q");
        // Changing the class keeps the note and keeps what was typed first.
        Choose(dialog, kNoteShapeClassCombo, kNoteShapeHalfClass);
        SetDlgItemTextA(dialog, kNoteShapeCharField, "h");
        Command(dialog, IDOK, BN_CLICKED);
    }));
    EXPECT_EQ(History().size(), before + 1);
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    // Notes are numbered from 1 in the dialog and from 0 in the list, so note 3 is index 2. Index
    // 0 shows that the other notes were not given the same character.
    EXPECT_EQ(list.GetQuarterChar(2), uint16_t('q'));
    EXPECT_EQ(list.GetHalfChar(2), uint16_t('h'));
    EXPECT_NE(list.GetQuarterChar(0), uint16_t('q'));
}

TEST_F(NoteheadShapeDialog, ChoosingByNameShowsTheNoteOfTheNameAndClearsTheNumber)
{
    std::string number, character;
    Run([&](HWND dialog) {
        // Leaving note 6 for note 1 has to keep the "s". The name chosen later leads back to note
        // 6, where it must appear again.
        Type(dialog, kNoteShapeNumberField, "6");
        SetDlgItemTextA(dialog, kNoteShapeCharField, "s");
        Type(dialog, kNoteShapeNumberField, "1");
        SendDlgItemMessageA(dialog, kNoteShapeByNameRadio, BM_CLICK, 0, 0);
        number = Text(dialog, kNoteShapeNumberField);
        Choose(dialog, kNoteShapeNameCombo, 1);
        character = Text(dialog, kNoteShapeCharField);
        Command(dialog, IDCANCEL, BN_CLICKED);
    });
    EXPECT_EQ(number, "");
    EXPECT_EQ(character, "s") << "item 1 is note 6";
}

TEST_F(NoteheadShapeDialog, TheNoteCountFollowsTheKeyFormatsButNeverPassesTheList)
{
    // With no key format saved by the test the count is 7. A format of 9 scale tones raises it to
    // 9, and one of 500 is held to the size of the list.
    EXPECT_EQ(NoteShapeNoteCount(), 7);
    KeyFormat format;
    format.semiTones = 19;
    format.scaleTones = 9;
    ASSERT_GE(format.Save(2, 0), 0);
    EXPECT_EQ(NoteShapeNoteCount(), 9);
    format.semiTones = 600;
    format.scaleTones = 500;
    ASSERT_GE(format.Save(3, 0), 0);
    EXPECT_LE(NoteShapeNoteCount(), kNoteShapesEntryCount);
    EXPECT_GT(NoteShapeNoteCount(), 9);
}

}  // namespace notehead_shape_dialog_test
