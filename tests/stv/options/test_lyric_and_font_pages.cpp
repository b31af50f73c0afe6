// The lyrics page and its word-extension dialog, the fonts page and the
// music font change driven by messages. Lyrics: a stored choice outside
// the list shows no item and an empty combo reads back 1; the extension
// width rounds to whole page units; cancelling the word-extension dialog
// changes nothing; the punctuation text edited is stored. Fonts: a font
// dialog closed unchanged marks nothing; a changed fretboard font rebuilds
// the chord-type glyphs on OK and another font does not; a music font the
// program does not know as one is warned about and still applied.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/font_options_page.h"
#include "stv/options/lyric_options_page.h"
#include "stv/options/option_record_words.h"
#include "velmar/options/lyric_options.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/default_font_table.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"

namespace lyric_and_font_pages_test {
namespace {

using option_page_sheet::NestedShown;
using option_page_sheet::PressOk;
using HistoryProbe = std::function<size_t()>;

// The tests tell whether the chord-type glyphs were made by looking for records with this tag.
constexpr uint16_t kChordSuffixTag = 140;

// What the font dialog answers: a size added to the font given (0: the
// font as it came).
int16_t g_sizeAdded = 0;
int16_t g_fontChosen = -1;  // -1: the font as it came
// Stands in for the font dialog and answers through the pointers it is given.
bool ChooseFont(HWND, int16_t* font, int16_t* size, uint16_t*, int32_t)
{
    if (g_fontChosen >= 0)
        *font = g_fontChosen;
    *size = int16_t(*size + g_sizeAdded);
    // True in every case, as if OK had been pressed. The callers must therefore find out by
    // comparing whether the font has changed.
    return true;
}

class FontPages : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        SetFontDialogChooser(ChooseFont);
        g_sizeAdded = 0;
        g_fontChosen = -1;
        // The remembered items belong to the page class and outlive a page, so a choice left by
        // one test would decide what the next one opens on. Groups count from 0 here and items
        // from 1.
        for (int g = 0; g < kFontGroups; ++g)
            SCFontOptionsPage::SetRememberedItem(g, 1);
        // The document's table of default fonts, as a document opened has it.
        for (int i = 0; i < kDefaultFontCount; ++i)
            DefaultFonts[i] = FONTSPEC{1, 12, 0};
        // The table is filled in memory first and then saved, so that the record and the live
        // table agree before a test makes its change.
        SaveDefaultFontsRecord();
        SaveDocumentOptions();
    }
    void TearDown() override
    {
        // The chooser is installed globally, so it is taken out again before the rest of the
        // fixture is torn down.
        SetFontDialogChooser(nullptr);
        OptionPageSheet::TearDown();
    }
};

// The message is sent by hand because selecting from code does not send it. Items count from 1.
void ChooseItem(HWND page, int combo, int item)
{
    SetComboSel(page, combo, item);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, combo)));
}

// Sends the click straight to the page's command handler without toggling any check state, which
// is enough for a push button.
void PressIn(HWND page, int button)
{
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
}

// Groups count from 0 and items from 1. Item 0, an item past the end of its group (group 3 ends at
// 4) and a group past the last all give -1, which is no record.
TEST_F(FontPages, TheGroupsItemsStandForTheirFontRecords)
{
    EXPECT_EQ(FontRecordOfGroupItem(0, 1), 9);
    EXPECT_EQ(FontRecordOfGroupItem(1, 11), 42);
    EXPECT_EQ(FontRecordOfGroupItem(2, 18), 27);
    EXPECT_EQ(FontRecordOfGroupItem(3, 4), kFretboardFontEntry);
    EXPECT_EQ(FontRecordOfGroupItem(3, 5), -1);
    EXPECT_EQ(FontRecordOfGroupItem(0, 0), -1);
    EXPECT_EQ(FontRecordOfGroupItem(4, 1), -1);
}

TEST_F(FontPages, AFontDialogClosedUnchangedMarksNothing)
{
    const size_t before = History().size();
    SCFontOptionsPage page;
    bool changed = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        // With nothing added and no font chosen the dialog answers OK with the font it was given,
        // so only a comparison keeps the page unmarked.
        PressIn(window, kFontGroup1Button);
        changed = page.IsChanged();
        PressOk(sheet);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(History().size(), before);
}

// Changes the font of group 4's item (the expression font, or the
// fretboard font) and presses OK; whether the chord-type glyphs were made.
void ChangeGroup4Font(HistoryProbe probe, int item, int32_t record)
{
    // With the old glyph records gone, any found after OK must have been made by it.
    DeleteAllOtherRecordsOfTag(kChordSuffixTag);
    ASSERT_FALSE(OtherRecordExists(kChordSuffixTag, uint16_t(FretGlyphId(0, 1)), 0));
    // A copy, since the page changes the table's own entry.
    const FONTSPEC kept = DefaultFonts[record];
    g_sizeAdded = 2;
    const size_t before = probe();
    SCFontOptionsPage page;
    // This is a free function without a fixture object, so it uses the static runner and gets the
    // size of the history through the probe.
    option_page_sheet::OptionPageSheet::RunPageAlone(page, [&](HWND sheet, HWND window) {
        ChooseItem(window, kFontGroup4Combo, item);
        PressIn(window, kFontGroup4Button);
        PressOk(sheet);
    });
    // Rebuilding the glyphs must not add a step of its own: the font and its glyphs are one edit.
    EXPECT_EQ(probe(), before + 1);
    EXPECT_EQ(DefaultFonts[record].size, kept.size + 2);
    // The glyphs must exist exactly when the changed record is the fretboard font, so the same
    // line covers both tests that call this.
    EXPECT_EQ(OtherRecordExists(kChordSuffixTag, uint16_t(FretGlyphId(0, 1)), 0), record == kFretboardFontEntry);
    EXPECT_EQ(SCFontOptionsPage::RememberedItem(3), item) << "the page reopens on the choice";
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DefaultFonts[record].size, kept.size);
}

TEST_F(FontPages, AChangedFretboardFontRebuildsTheChordTypeGlyphs)
{
    // Item 4 of the group is the fretboard font, as the table of group items above tests.
    ChangeGroup4Font([this] { return History().size(); }, 4, kFretboardFontEntry);
}

TEST_F(FontPages, AnotherChangedFontLeavesTheChordTypeGlyphs)
{
    // Item 1 stands for font record 4, and no glyph may be made for it.
    ChangeGroup4Font([this] { return History().size(); }, 1, 4);
}

TEST_F(FontPages, AMusicFontTheProgramDoesNotKnowIsWarnedAboutAndStillApplied)
{
    FONTINFO info;
    const int16_t strange = info.FindOrAddName("Plainface Sans", 0);
    ASSERT_GE(strange, 0);
    // The stored font is set to a different id than the one the dialog will answer, so that the
    // choice counts as a change.
    DefaultFonts[0].fontId = int16_t(strange + 1);
    SaveDocumentOptions();
    g_fontChosen = strange;
    // The list of nested dialogs shown is shared, so it is emptied to count only the warning.
    NestedShown().clear();
    const size_t before = History().size();
    // The warning does not stop the change: the call still reports success and makes one step.
    ASSERT_TRUE(ChangeMusicFont());
    ASSERT_EQ(NestedShown().size(), 1u);
    EXPECT_EQ(NestedShown()[0], int(kSymbolFontWarningTemplate));
    EXPECT_EQ(DefaultFonts[0].fontId, strange);
    EXPECT_EQ(History().size(), before + 1);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_NE(DefaultFonts[0].fontId, strange);
}

TEST_F(FontPages, TheMusicFontDialogClosedUnchangedChangesNothing)
{
    const size_t before = History().size();
    NestedShown().clear();
    // The dialog answers true but gives back the same font, so the call reports no change, shows
    // no warning and opens no edit.
    EXPECT_FALSE(ChangeMusicFont());
    EXPECT_TRUE(NestedShown().empty());
    EXPECT_EQ(History().size(), before);
}

using LyricPage = option_page_sheet::OptionPageSheet;

TEST_F(LyricPage, StoredChoicesShowAsTheirItemsAndAnEmptyComboReadsBackOne)
{
    struct Case {
        int16_t stored;
        int item;
        int16_t readBack;
    };
    // Items are not numbered like the stored values: stored 1 is item 2, stored 2 is item 1 and 3
    // is item 3. The stored values 0 and 4 are outside the list, so the combo shows item 0, no
    // selection, and OK stores 1.
    for (const Case& c : {Case{0, 0, 1}, Case{4, 0, 1}, Case{1, 2, 1}, Case{2, 1, 2}, Case{3, 3, 3}}) {
        SCOPED_TRACE(c.stored);
        LyricAlignTable table = DefaultLyricAlignTable();
        table.rows[1].alignment = c.stored;
        ASSERT_TRUE(SaveLyricAlignTable(table));
        SCLyricOptionsPage page;
        int shown = -1;
        RunPage(page, [&](HWND sheet, HWND window) {
            shown = GetComboSel(window, kLyricKind1ChoiceA);
            // Another control is clicked so that the page has a change to save; the combo itself
            // is left untouched and is read back as shown.
            option_page_sheet::Click(window, kLyricKind1Check);
            PressOk(sheet);
        });
        EXPECT_EQ(shown, c.item);
        EXPECT_EQ(LoadLyricAlignTable().rows[1].alignment, c.readBack);
    }
}

TEST_F(LyricPage, TheExtensionWidthRoundsToWholePageUnits)
{
    struct Case {
        int16_t width;
        int16_t rounded;
    };
    // A whole unit is 64 and halves go away from zero: 32 gives 1, -32 gives -1, and 224, which is
    // 3.5 units, gives 4. Adding 32 and dividing would turn -33 into 0, so the sign has to be
    // taken into account.
    for (const Case& c : {Case{-33, -1}, Case{31, 0}, Case{32, 1}, Case{-32, -1}, Case{-31, 0}, Case{224, 4}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(RoundToWholeVvpu(c.width), c.rounded);
    }
}

TEST_F(LyricPage, TheWordExtensionsAreWrittenIntoThePlacementEntries)
{
    SCLyricOptionsPage page;
    // Queued before the page runs, because the button below opens a modal dialog and does not
    // return until that dialog is closed.
    option_page_sheet::NestedSteps().push_back([](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kWordExtBaseOffsetField, 10, GetMeasurementUnit());
        SetDlgItemMeasurementShort(dialog, kWordExtOffset1Field, 3, GetMeasurementUnit());
        SetDlgItemMeasurementLong(dialog, kWordExtOffset2Field, 5, GetMeasurementUnit());
        SetDlgItemMeasurementFixed(dialog, kWordExtWidthField, -33, GetMeasurementUnit());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        PressIn(window, kLyricWordExtensionButton);
        PressOk(sheet);
    });
    EXPECT_EQ(History().size(), before + 1);
    int16_t entries[9][3] = {};
    // More than 0 means that the block was found; otherwise the zeros above would be compared.
    ASSERT_GT(LoadOptionBlock(69, kOptionRecordCmper, entries, int32_t(sizeof entries)), 0);
    EXPECT_EQ(entries[0][1], 3);
    EXPECT_EQ(entries[0][2], 10);
    EXPECT_EQ(entries[1][2], 9) << "base offset + the width rounded (-1)";
    // Entry 2 gets the plain base offset, without the width that entry 1 adds.
    EXPECT_EQ(entries[2][2], 10);
    EXPECT_EQ(entries[6][1], 8) << "offset 2 + offset 1";
    // The base offset is kept in an option word as well as in the entries, and both are written in
    // the one step counted above.
    EXPECT_EQ(LoadOptionWord(OptionWordAt{43, 0, 5}), 10);
}

TEST_F(LyricPage, CancellingTheWordExtensionDialogChangesNothing)
{
    SCLyricOptionsPage page;
    // A copy taken before the dialog opens, to compare with the page's record afterwards.
    const WordExtensionRecord kept = page.m_record.wordExtensions;
    option_page_sheet::NestedSteps().push_back([](HWND dialog) {
        // Both a box and a field are altered before Cancel, so a dialog that wrote its edits
        // straight into the page's record would be noticed.
        CheckDlgButton(dialog, kWordExtOnCheck, BST_UNCHECKED);
        SetDlgItemMeasurementShort(dialog, kWordExtBaseOffsetField, 77, GetMeasurementUnit());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    bool changed = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        PressIn(window, kLyricWordExtensionButton);
        // Read before the sheet itself is cancelled, so it shows the effect of the nested dialog
        // alone.
        changed = page.IsChanged();
        option_page_sheet::PressCancel(sheet);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(std::memcmp(&kept, &page.m_record.wordExtensions, sizeof kept), 0);
}

TEST_F(LyricPage, TheEditedPunctuationTextIsStoredWithTheEdit)
{
    const std::string before = LoadLyricPunctuationText();
    SCLyricOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        option_page_sheet::Type(window, kLyricTextField, ".,;!");
        PressOk(sheet);
    });
    EXPECT_EQ(LoadLyricPunctuationText(), ".,;!");
    // The text belongs to the same step as the rest of the page, so one undo brings back the old
    // text.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(LoadLyricPunctuationText(), before);
}

}  // namespace
}  // namespace lyric_and_font_pages_test
