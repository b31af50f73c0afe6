// The two character marking dialogs over their 20-byte records: the count
// refused outside 1..1000, the default character stored as 0, the default
// font switch, and each template's field places.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "stv/dialogs/character_marking_dialogs.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/options/document_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace character_marking_dialogs_test {

// Runs the two marking dialogs without a user. SetUp installs Drive as the modal driver. For a
// marking dialog Drive runs g_act against the open window and then sends the command in g_end,
// which is what normally closes it. A test fills a 20-byte record, sets these globals, calls the
// edit function and reads the record's words back. The globals outlive a test, so SetUp resets
// them before the next one.
std::function<void(HWND)> g_act;
std::function<void(HWND)> g_grid;
int g_end = IDOK;

void Drive(HWND dialog, int templateId, void*)
{
    // A template other than the two marking ones opens from inside g_act, while the marking dialog
    // is still up. It gets OK at once, so the nested modal call returns and g_act can go on.
    if (templateId != kCharacterMarkingDialog && templateId != kCharacterMarkingAltDialog) {
        // The character grid: confirmed as it opened.
        if (g_grid)
            g_grid(dialog);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (g_act)
        g_act(dialog);
    // Sent after g_act, so whatever the script typed is in the controls when the dialog reads
    // them. If g_act has already sent an OK that was refused, this is the second command the
    // dialog sees.
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
}

int16_t Word(const uint8_t* record, int offset)
{
    // The bytes are copied instead of read through a cast pointer, since a byte array promises no
    // int16_t alignment.
    int16_t value = 0;
    std::memcpy(&value, record + offset, 2);
    return value;
}

void PutWord(uint8_t* record, int offset, int16_t value)
{
    std::memcpy(record + offset, &value, 2);
}

class CharacterMarkingDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        SetDefaultDocumentOptions();
        // The scripts capture locals of their test by reference, so one left over from an earlier
        // test would write to variables that no longer exist.
        g_act = nullptr;
        g_grid = nullptr;
        g_end = IDOK;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        CloseFreshDocuments({1});
    }
};

TEST_F(CharacterMarkingDialogs, ACountOf1001KeepsTheDialogOpenOnTheCount)
{
    uint8_t record[20] = {};
    // The count sits at byte 2 in this layout. It starts at a valid 3, so a refused 1001 that
    // leaked into the record would show in the comparison.
    PutWord(record, 2, 3);
    uint8_t kept[20];
    std::memcpy(kept, record, 20);
    bool focused = false;
    g_act = [&](HWND dialog) {
        SetDlgItemTextA(dialog, kMarkingCountField, "1001");
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        // Focus has to be read here, while the window still exists; after the edit call returns
        // there is no field to ask about.
        focused = GetFocus() == GetDlgItem(dialog, kMarkingCountField);
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(EditCharacterMarking(nullptr, record, 'x')) << "the refused OK leaves Cancel to end it";
    EXPECT_TRUE(focused);
    EXPECT_EQ(std::memcmp(record, kept, 20), 0);

    g_end = IDOK;
    // 1000 is the highest count accepted, so the same path with one less than 1001 must succeed
    // and store the number.
    g_act = [](HWND dialog) { SetDlgItemTextA(dialog, kMarkingCountField, "1000"); };
    ASSERT_TRUE(EditCharacterMarking(nullptr, record, 'x'));
    EXPECT_EQ(Word(record, 2), 1000);
}

TEST_F(CharacterMarkingDialogs, ChoosingTheDefaultCharacterStoresZero)
{
    uint8_t record[20] = {};
    PutWord(record, 2, 1);
    // Starting from 'q' makes the final 0 meaningful: a record that was already 0 would pass even
    // if the choice stored nothing.
    PutWord(record, 8, 'q');
    bool defaultTicked = false;
    g_act = [&](HWND dialog) {
        // The field shows the default character, which the grid then confirms.
        SetDlgItemCharWord(dialog, kMarkingCharacterField, 'x');
        // Opens the character grid, which Drive confirms before this call returns, so the check
        // box on the next line already reflects the choice.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMarkingCharacterButton, BN_CLICKED), 0);
        defaultTicked = IsDlgButtonChecked(dialog, kMarkingDefaultCharCheck) == BST_CHECKED;
    };
    ASSERT_TRUE(EditCharacterMarking(nullptr, record, 'x'));
    EXPECT_TRUE(defaultTicked);
    EXPECT_EQ(Word(record, 8), 0);
}

TEST_F(CharacterMarkingDialogs, EachTemplateKeepsItsFieldsInItsOwnPlaces)
{
    struct Case {
        bool alt;
        CharacterMarkingLayout layout;
    } const cases[] = {{false, kCharacterMarkingLayout}, {true, kCharacterMarkingAltLayout}};
    for (const Case& c : cases) {
        uint8_t record[20] = {};
        PutWord(record, c.layout.count, 5);
        PutWord(record, c.layout.firstOffset, 12);
        // A negative offset shows that the sign survives the trip from record to field.
        PutWord(record, c.layout.secondOffset, -7);
        PutWord(record, c.layout.flags, int16_t(kMarkingOwnFont));
        // The font words lie at bytes 10 and 12 in both layouts, unlike the fields taken from
        // c.layout.
        PutWord(record, 10, 3);
        PutWord(record, 12, 14);
        int16_t first = 0, second = 0, count = 0;
        bool defaultFont = true;
        g_act = [&](HWND dialog) {
            first = GetDlgItemMeasurementShort(dialog, kMarkingFirstOffsetField, 0);
            second = GetDlgItemMeasurementShort(dialog, kMarkingSecondOffsetField, 0);
            count = GetDlgItemShort(dialog, kMarkingCountField);
            defaultFont = IsDlgButtonChecked(dialog, kMarkingDefaultFontCheck) == BST_CHECKED;
            // The document's font from now on: the font words stay.
            CheckDlgButton(dialog, kMarkingDefaultFontCheck, BST_CHECKED);
            // CheckDlgButton changes the tick but sends no notification, so the click is sent by
            // hand for the dialog to react to it.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMarkingDefaultFontCheck, BN_CLICKED), 0);
            CheckDlgButton(dialog, kMarkingSecondOffsetCheck, BST_CHECKED);
        };
        const bool ok = c.alt ? EditCharacterMarkingAlt(nullptr, record, 'x', FONTSPEC{1, 12, 0})
                              : EditCharacterMarking(nullptr, record, 'x');
        ASSERT_TRUE(ok) << c.alt;
        EXPECT_EQ(first, 12) << c.alt;
        EXPECT_EQ(second, -7) << c.alt;
        EXPECT_EQ(count, 5) << c.alt;
        EXPECT_FALSE(defaultFont) << c.alt;
        // The flags began as own font alone and must end as second offset alone. Comparing the
        // whole word also catches a stray extra bit.
        EXPECT_EQ(Word(record, c.layout.flags), int16_t(kMarkingSecondOffset)) << c.alt;
        EXPECT_EQ(Word(record, 10), 3) << "the font words are kept";
        EXPECT_EQ(Word(record, 12), 14);
    }
}

}  // namespace character_marking_dialogs_test
