// End to end in the painted page view of a one-staff score of two
// measures of quarter notes: "Glo-ri-a in ex-cel-sis" is typed under the
// notes with the lyric tool (a click on the first note, then the keys),
// the score is saved and opened again, the page is written beside the test
// as a picture and its ink checked under each note, and the lyrics are
// exported to a text file that od reads back byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/outside_tools.h"
#include "support/page_view_window.h"
#include "support/screen_surface.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/texttools/lyric_assignment_edits.h"
#include "stv/texttools/lyric_drag.h"
#include "stv/texttools/lyric_export.h"
#include "stv/texttools/lyric_handles.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/edit_text_block_session.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/texttools/lyric_window.h"
#include "stv/tools/item_messages.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/shell/main_frame.h"
#include "mfc/afxwin.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/font_table.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace lyric_end_to_end_test {

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 500;
constexpr int16_t kLyricFont = 42;
constexpr int32_t kVerseFontEntry = 9;

class LyricEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetLyricToolState();
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        }
        // Verses are set in a text font of their own.
        FONTINFO info;
        info.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
        SaveOtherRecord(kFontTableTag, kLyricFont, 0, &info);
        SaveOtherString(kFontTableTag, kLyricFont, 1, "DejaVu Sans");
        keptVerseFont = DefaultFonts[kVerseFontEntry];
        DefaultFonts[kVerseFontEntry] = FONTSPEC{kLyricFont, 14, 0};
        // The verse lines below the staff, as a new document has them.
        SetDocumentDefaultLyricBaselines(kLyricAssignVerseTag);
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kLyricFont, MakeEncoding(ANSI_CHARSET), 0,
                                                   "DejaVu Sans"));
        ASSERT_TRUE(MakeFolder("lyric_e2e"));
    }
    void TearDown() override
    {
        FinishLyricTyping();
        CloseLyricWindow();
        MarkTextChanged(false, true);
        StvClearTestClock();
        ResetLyricToolState();
        SetSelectionList(previousList);
        for (const char* name : {"lyrics.stv", "lyrics.txt"})
            std::remove((folder + "/" + name).c_str());
        ForgetDocumentFont(kLyricFont);
        DefaultFonts[kVerseFontEntry] = keptVerseFont;
        PageViewWindowTest::TearDown();
    }
    using PageViewWindowTest::NewInk;
    int NewInk(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, const RECT& box) const
    {
        return NewInk(before, after, box.left, box.top, box.right, box.bottom);
    }
    // The rows of the box that gained ink.
    int InkRows(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, const RECT& box) const
    {
        int rows = 0;
        for (int y = std::max<int>(0, box.top); y <= std::min<int>(kHeight - 1, box.bottom); ++y)
            rows += NewInk(before, after, RECT{box.left, y, box.right, y}) > 0 ? 1 : 0;
        return rows;
    }
    // The drawn entries of the staff in time order, measure after measure.
    std::vector<const ENTREPORT*> DrawnEntries() const
    {
        std::vector<const ENTREPORT*> all;
        for (int16_t m = 1; m <= 2; ++m) {
            const std::vector<const ENTREPORT*> entries = EntriesInTimeOrder(1, m);
            all.insert(all.end(), entries.begin(), entries.end());
        }
        return all;
    }
    // The device point over the middle of a drawn entry.
    POINT EntryPoint(const ENTREPORT& entry, int16_t measure) const
    {
        IMTRACKER cell;
        EXPECT_GE(trackers.FindStaffTracker(1, measure, &cell), 0);
        const ERECT r = entry.GetRect().FromVvpu64();
        return TrackerPageToDevice(cell, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The device box below the staff under an entry, where its syllable goes.
    RECT BelowEntry(const ENTREPORT& entry, int16_t measure, int32_t halfWidth) const
    {
        IMTRACKER cell;
        EXPECT_GE(trackers.FindStaffTracker(1, measure, &cell), 0);
        const ERECT r = entry.GetRect().FromVvpu64();
        const int32_t middle = (r.left + r.right) / 2;
        const POINT top = TrackerPageToDevice(cell, POINT{middle - halfWidth, cell.bottomLineY - 40});
        const POINT bottom = TrackerPageToDevice(cell, POINT{middle + halfWidth, cell.bottomLineY - 260});
        return RECT{top.x, top.y, bottom.x, bottom.y};
    }
    // "Glo-ri-a" under the first three notes of the painted page; `bare`
    // is the page before the syllables were assigned.
    void PaintGloria(std::vector<uint32_t>* bare)
    {
        ASSERT_TRUE(SaveText(kVerseTextTag, 1, "Glo-ri-a"));
        SetCurrentLyric(1, kLyricAssignVerseTag);
        ASSERT_TRUE(Paint());
        const std::vector<const ENTREPORT*> drawn = DrawnEntries();
        ASSERT_EQ(drawn.size(), 8u);
        *bare = Picture();
        AssignSuccessiveSyllables(1, 1, drawn[0]->entryNumber);
        ASSERT_TRUE(Paint());
    }
    // The device box of the first note's syllable as drawn: from its left
    // to its right, from well above its baseline to a little below.
    RECT FirstSyllableBox() const
    {
        const Lyric_Object& report = DrawnEntries().at(0)->noteTable.lyrics.at(0);
        IMTRACKER cell;
        EXPECT_GE(trackers.FindStaffTracker(1, 1, &cell), 0);
        const POINT left =
            TrackerPageToDevice(cell, POINT{cell.left + int32_t(report.drawnX[0]), int32_t(report.drawnY)});
        const POINT right =
            TrackerPageToDevice(cell, POINT{cell.left + int32_t(report.drawnX[1]), int32_t(report.drawnY)});
        return RECT{left.x - 2, left.y - 24, right.x + 2, left.y + 6};
    }
    void Press(uint32_t code)
    {
        TM_KEYDOWN_DATA key;
        key.window = view;
        key.keyCode = code;
        EXPECT_TRUE(tool.OnKeyDown(key)) << code;
    }
    void TypeText(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Press(uint8_t(*c));
    }

    GraphicsStateGuard guard;
    LyricTool tool{33015, 0};
    FONTSPEC keptVerseFont{};
};

}  // namespace

TEST_F(LyricEndToEnd, LyricsTypedUnderTheNotesArePaintedKeptThroughASaveAndExported)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();
    const std::vector<const ENTREPORT*> drawn = DrawnEntries();
    ASSERT_EQ(drawn.size(), 8u);
    std::vector<int32_t> entries;
    for (const ENTREPORT* e : drawn)
        entries.push_back(e->entryNumber);

    // Typing mode, a click on the first note, then the syllables: a hyphen
    // or a blank ends each and moves on to the next note.
    SetCurrentLyric(1, kLyricAssignVerseTag);
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18003, false)));
    ASSERT_EQ(GetLyricToolMode(), kLyricModeType);
    const POINT first = EntryPoint(*drawn[0], 1);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = first.x;
    click.y = first.y;
    EXPECT_TRUE(tool.OnMouseDown(click));
    ASSERT_TRUE(IsLyricTypingActive());
    EXPECT_EQ(GetLyricEntry(), entries[0]);
    TypeText("Glo");
    // A click on the syllable being typed stays with it.
    IMTRACKER firstCell;
    ASSERT_GE(trackers.FindStaffTracker(1, 1, &firstCell), 0);
    ASSERT_NE(GetLyricTypingBlock(), nullptr);
    const ERECT typingFrame = GetLyricTypingBlock()->GetFrameRect();
    const POINT onBlock =
        TrackerPageToDevice(firstCell, POINT{(typingFrame.left + typingFrame.right) / 2, (typingFrame.top + typingFrame.bottom) / 2});
    click.x = onBlock.x;
    click.y = onBlock.y;
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_TRUE(IsLyricTypingActive());
    EXPECT_EQ(GetLyricEntry(), entries[0]);
    EXPECT_EQ(GetLyricTypingText(), "Glo");
    EXPECT_EQ(GetTextData(kVerseTextTag, 1), nullptr) << "nothing stored yet";
    TypeText("-ri-a in ex-cel-sis");
    Press(kVirtualKeyCodeBit | 0x0D);
    EXPECT_EQ(GetLyricEntry(), entries[7]) << "Enter moved on to the eighth note";
    // Leaving typing mode ends the (empty) syllable at the eighth note.
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18004, false)));
    EXPECT_FALSE(IsLyricTypingActive());
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "every undo step closed";

    const auto syllableOf = [](int32_t entry) -> int16_t {
        LyricAssign assign;
        return LoadLyricAssign(&assign, kLyricAssignVerseTag, entry, 0, nullptr) ? assign.syll : int16_t(0);
    };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(syllableOf(entries[i]), int16_t(i + 1)) << i;
        EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, entries[i]), 1) << i;
    }
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, entries[7]), 0);
    const std::string typed = GetLyricBlockText(kVerseTextTag, 1);

    // Saved and opened again.
    const std::string path = folder + "/lyrics.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "lyric score"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 1), typed);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(syllableOf(entries[i]), int16_t(i + 1)) << i;
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entries[i], &record));
        EXPECT_NE(record.flags & kEntryHasLyrics, 0u) << i;
    }

    // The page shows a syllable under each of the first seven notes, a
    // hyphen between the syllables of a word, and under the eighth note
    // only the word extension of the last syllable, a line.
    ASSERT_TRUE(Paint());
    HDC dc = GetDC(view);
    EXPECT_TRUE(StvGdiWritePng(dc, "lyric-end-to-end.png"));
    ReleaseDC(view, dc);
    const std::vector<uint32_t> painted = Picture();
    const std::vector<const ENTREPORT*> again = DrawnEntries();
    ASSERT_EQ(again.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_GT(NewInk(bare, painted, BelowEntry(*again[i], i < 4 ? 1 : 2, 30)), 10) << "syllable " << i + 1;
    }
    EXPECT_LE(InkRows(bare, painted, BelowEntry(*again[7], 2, 30)), 2) << "a line under the eighth note";
    EXPECT_GT(InkRows(bare, painted, BelowEntry(*again[7], 2, 30)), 0);
    const auto between = [&](size_t i) {
        const int16_t measure = i < 4 ? 1 : 2;
        const RECT left = BelowEntry(*again[i], measure, 0);
        const RECT right = BelowEntry(*again[i + 1], measure, 0);
        const int middle = (left.left + right.left) / 2;
        return NewInk(bare, painted, RECT{middle - 6, left.top, middle + 6, left.bottom});
    };
    for (size_t i : {0u, 1u, 4u, 5u}) {
        EXPECT_GT(between(i), 2) << "a hyphen after syllable " << i + 1;
    }
    EXPECT_EQ(between(2), 0) << "no hyphen between words";

    // The last syllable picked on the page and deleted as an item: the tool
    // marks its handle, deletes it and goes back to its mode.
    IMTRACKER second;
    const int32_t secondIndex = trackers.FindStaffTracker(1, 2, &second);
    ASSERT_GE(secondIndex, 0);
    ASSERT_EQ(again[6]->noteTable.lyrics.size(), 1u);
    ITEMREF picked(again[6]->noteTable.lyrics[0]);
    picked.SetIndex(secondIndex);
    picked.SetEntryReport(*again[6]);
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(58546, false)));
    EXPECT_TRUE(tool.OnItemDelete(&picked));
    EXPECT_EQ(GetLyricToolMode(), kLyricModeAssign);
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, entries[6]), 0);
    EXPECT_EQ(syllableOf(entries[5]), 6);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    // The export holds the syllables as stored, hyphens and all.
    const std::string exported = MakeLyricExportText({1, 1, false});
    const std::string textPath = folder + "/lyrics.txt";
    ASSERT_EQ(WriteLyricExportFile(textPath.c_str(), exported), 0);
    const std::string bytes = CommandOutput("od -An -v -tx1 '" + textPath + "' | tr -s ' \\n' ' '");
    std::string expected;
    for (unsigned char c : std::string("Glo- ri- a in ex- cel- sis")) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", c);
        expected += hex;
    }
    EXPECT_EQ(bytes, expected + " ");
}

// Escape ends the typing at its note. A click on another note then types
// the lyric's next syllable there, not over the one kept; a click back on
// the first note types over the syllable it carries.
TEST_F(LyricEndToEnd, AfterEscapeAClickTypesTheNextSyllableOrTheOneTheNoteCarries)
{
    ASSERT_TRUE(Paint());
    const std::vector<const ENTREPORT*> drawn = DrawnEntries();
    ASSERT_EQ(drawn.size(), 8u);
    const int32_t first = drawn[0]->entryNumber;
    const int32_t third = drawn[2]->entryNumber;
    SetCurrentLyric(1, kLyricAssignVerseTag);
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18003, false)));
    const auto clickOn = [&](size_t note) {
        const POINT place = EntryPoint(*drawn[note], 1);
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = place.x;
        click.y = place.y;
        EXPECT_TRUE(tool.OnMouseDown(click));
        EXPECT_TRUE(IsLyricTypingActive());
    };
    const auto syllableOn = [](int32_t entry) {
        LyricAssign assign;
        return CountLyricAssigns(kLyricAssignVerseTag, entry) == 1 &&
                       LoadLyricAssign(&assign, kLyricAssignVerseTag, entry, 0, nullptr)
                   ? int(assign.syll)
                   : -CountLyricAssigns(kLyricAssignVerseTag, entry);
    };
    clickOn(0);
    TypeText("Glo");
    Press(kVirtualKeyCodeBit | 0x1B);
    EXPECT_FALSE(IsLyricTypingActive());
    EXPECT_EQ(GetLyricEntry(), first);
    clickOn(2);
    EXPECT_EQ(GetLyricTypingText(), "") << "the next syllable is new";
    TypeText("ri");
    Press(kVirtualKeyCodeBit | 0x1B);
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 1), "Glo ri");
    EXPECT_EQ(syllableOn(first), 1);
    EXPECT_EQ(syllableOn(drawn[1]->entryNumber), 0);
    EXPECT_EQ(syllableOn(third), 2);
    clickOn(0);
    EXPECT_EQ(GetLyricTypingText(), "Glo") << "the note's own syllable";
    TypeText("Ky");
    Press(kVirtualKeyCodeBit | 0x1B);
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 1), "Ky ri");
    EXPECT_EQ(syllableOn(first), 1);
    EXPECT_EQ(syllableOn(third), 2);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricEndToEnd, LyricsTypedInTheWindowAndAssignedWithOneCtrlClickExportAsPlainWords)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();
    const std::vector<const ENTREPORT*> drawn = DrawnEntries();
    ASSERT_EQ(drawn.size(), 8u);
    std::vector<int32_t> entries;
    for (const ENTREPORT* e : drawn)
        entries.push_back(e->entryNumber);

    // The text typed into the lyric window is stored once it rests a second.
    StvSetTestClock(5000LL * 10000);
    MarkTextChanged(false, true);
    SetCurrentLyric(1, kLyricAssignVerseTag);
    ULyricWindow* window = OpenLyricWindow(musicFrame);
    ASSERT_NE(window, nullptr);
    window->Show(true, false);
    ::SendMessageA(window->GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
    HWND editor = ::GetDlgItem(window->GetWindow(), kLyricWindowEditorItem);
    for (char c : std::string("Glo-ri-a in ex-cel-sis"))
        ::SendMessageA(editor, WM_CHAR, WPARAM(uint8_t(c)), 0);
    StvSetTestClock(6001LL * 10000);
    LyricWindowIdle();
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 1), "Glo-ri-a in ex-cel-sis");

    // One Ctrl-click in assign mode on the first note puts the seven
    // syllables on the seven notes from there.
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(58546, false)));
    SetCurrentSyllable(1, false);
    const POINT first = EntryPoint(*drawn[0], 1);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = first.x;
    click.y = first.y;
    click.control = 1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_EQ(GetLyricMeasure(), 0) << "a run leaves no current measure";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    for (size_t i = 0; i < 7; ++i) {
        LyricAssign assign;
        ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, entries[i], 0, nullptr)) << i;
        EXPECT_EQ(assign.syll, int16_t(i + 1));
    }
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, entries[7]), 0);
    CloseLyricWindow();

    // Saved, opened again and painted: each syllable under its note.
    const std::string path = folder + "/lyrics.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "lyric score"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    ASSERT_TRUE(Paint());
    HDC dc = GetDC(view);
    EXPECT_TRUE(StvGdiWritePng(dc, "lyric-window-end-to-end.png"));
    ReleaseDC(view, dc);
    const std::vector<uint32_t> painted = Picture();
    const std::vector<const ENTREPORT*> again = DrawnEntries();
    ASSERT_EQ(again.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_GT(NewInk(bare, painted, BelowEntry(*again[i], i < 4 ? 1 : 2, 30)), 10) << "syllable " << i + 1;
    }

    // Exported without hyphens: exactly the 18 bytes of the three words.
    const std::string textPath = folder + "/lyrics.txt";
    ASSERT_EQ(WriteLyricExportFile(textPath.c_str(), MakeLyricExportText({1, 1, true})), 0);
    EXPECT_EQ(CommandOutput("od -An -v -c '" + textPath + "' | tr -s ' \\n' ' '"),
              " G l o r i a i n e x c e l s i s ");
    EXPECT_EQ(CommandOutput("wc -c < '" + textPath + "'"), "18\n");
}

TEST_F(LyricEndToEnd, SyllablesDraggedByTheirHandlesOrAsPickedItemsKeepTheDistance)
{
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "Glo-ri-a in ex-cel-sis"));
    SetCurrentLyric(1, kLyricAssignVerseTag);
    ASSERT_TRUE(Paint());
    std::vector<const ENTREPORT*> drawn = DrawnEntries();
    ASSERT_EQ(drawn.size(), 8u);
    const int32_t firstEntry = drawn[0]->entryNumber;
    const int32_t thirdEntry = drawn[2]->entryNumber;
    AssignSuccessiveSyllables(1, 1, firstEntry);
    ASSERT_TRUE(Paint());

    // Syllable mode: a handle on each drawn syllable, on it.
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18004, false)));
    EXPECT_EQ(LyricSelectionCount(false), 7);
    SELECTIONS* first = FindLyricSelection(firstEntry, kLyricAssignVerseTag, 1);
    ASSERT_NE(first, nullptr);
    drawn = DrawnEntries();
    const Lyric_Object& report = drawn[0]->noteTable.lyrics.at(0);
    IMTRACKER cell;
    ASSERT_GE(trackers.FindStaffTracker(1, 1, &cell), 0);
    const POINT left =
        TrackerPageToDevice(cell, POINT{cell.left + int32_t(report.drawnX[0]), int32_t(report.drawnY)});
    const POINT right =
        TrackerPageToDevice(cell, POINT{cell.left + int32_t(report.drawnX[1]), int32_t(report.drawnY)});
    EXPECT_GE(first->point.x, left.x);
    EXPECT_LE(first->point.x, right.x);
    EXPECT_NEAR(first->point.y, left.y, 1) << "on the baseline";

    // A rubber band around the fourth and fifth syllables marks just them.
    const SELECTIONS* fourth = FindLyricSelection(drawn[3]->entryNumber, kLyricAssignVerseTag, 1);
    const SELECTIONS* fifth = FindLyricSelection(drawn[4]->entryNumber, kLyricAssignVerseTag, 1);
    ASSERT_NE(fourth, nullptr);
    ASSERT_NE(fifth, nullptr);
    const POINT bandStart{fourth->point.x - 12, fourth->point.y - 12};
    const POINT bandEnd{fifth->point.x + 12, fifth->point.y + 12};
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((bandStart.x + bandEnd.x) / 2, bandStart.y + 4));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bandEnd.x, bandEnd.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(bandEnd.x, bandEnd.y));
    TM_MOUSECLICK_DATA band;
    band.window = view;
    band.x = bandStart.x;
    band.y = bandStart.y;
    EXPECT_TRUE(tool.OnMouseDown(band));
    MSG leftover;
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(LyricSelectionCount(true), 2);
    EXPECT_TRUE(FindLyricSelection(drawn[3]->entryNumber, kLyricAssignVerseTag, 1)->marked);
    EXPECT_TRUE(FindLyricSelection(drawn[4]->entryNumber, kLyricAssignVerseTag, 1)->marked);
    UnmarkAllSelections();

    // A drag of the handle 6 pixels right and 3 down.
    const POINT at = first->point;
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 3, at.y + 1));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 6, at.y + 3));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 6, at.y + 3));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = at.x;
    click.y = at.y;
    EXPECT_TRUE(tool.OnMouseDown(click));
    LyricAssign assign;
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, firstEntry, 0, nullptr));
    EXPECT_EQ(assign.horzOff, GlobalGState.DevToVvpuX(6));
    EXPECT_EQ(assign.vertOff, GlobalGState.DevToVvpuY(-3));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    // The third syllable picked on the page and dragged 4 pixels up as an
    // item; the tool goes back to the mode it was in.
    ASSERT_TRUE(Paint());
    drawn = DrawnEntries();
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(58546, false)));
    const int32_t cellIndex = trackers.FindStaffTracker(1, 1, &cell);
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ITEMREF(drawn[2]->noteTable.lyrics.at(0));
    begin.item.SetIndex(cellIndex);
    begin.item.SetEntryReport(*drawn[2]);
    ASSERT_TRUE(tool.OnItemDragBegin(begin));
    ASSERT_NE(begin.dragStrategy, nullptr);
    EXPECT_EQ(GetLyricToolMode(), kLyricModeSyllables);
    TM_ITEM_DRAG_DATA step;
    step.item = begin.item;
    step.dragStrategy = begin.dragStrategy;
    step.deltaY = -4;
    EXPECT_TRUE(tool.OnItemDrag(step));
    TM_ITEM_DRAG_END_DATA end;
    end.item = begin.item;
    end.dragStrategy = begin.dragStrategy;
    end.moved = 1;
    EXPECT_TRUE(tool.OnItemDragEnd(end));
    EXPECT_EQ(end.dragStrategy, nullptr);
    EXPECT_EQ(GetLyricToolMode(), kLyricModeAssign);
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, thirdEntry, 0, nullptr));
    EXPECT_EQ(assign.horzOff, 0);
    EXPECT_EQ(assign.vertOff, GlobalGState.DevToVvpuY(4));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(LyricEndToEnd, ACtrlClickInCopyModeCopiesTheSelectedMeasuresLyricsThere)
{
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "la la la la"));
    SetCurrentLyric(1, kLyricAssignVerseTag);
    ASSERT_TRUE(Paint());
    std::vector<const ENTREPORT*> drawn = DrawnEntries();
    ASSERT_EQ(drawn.size(), 8u);
    AssignSuccessiveSyllables(1, 1, drawn[0]->entryNumber);
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, drawn[i]->entryNumber), 0);
    }
    ASSERT_TRUE(Paint());
    drawn = DrawnEntries();
    SetCurERegion(0, 1, 1, 0, 1, 1, 0x7FFFFFFF);
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18005, false)));
    const POINT target = EntryPoint(*drawn[4], 2);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = target.x;
    click.y = target.y;
    click.control = 1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    MSG leftover;
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (size_t i = 4; i < 8; ++i) {
        LyricAssign assign;
        ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, drawn[i]->entryNumber, 0, nullptr)) << i;
        EXPECT_EQ(assign.syll, int16_t(i - 3));
    }
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    ClearCurERegion();
}

namespace {

// A syllable drag run step by step, its backdrop open to be looked at.
class SteppedLyricDragger : public LyricDragger {
public:
    SteppedLyricDragger(LyricDragHelper& helper, HWND window) : LyricDragger(helper, window) {}
    using LyricDragger::BeginTrack;
    using LyricDragger::EndTrack;
    using LyricDragger::TrackStep;
    int BackdropInk(const RECT& area) { return InkOf(*backdrop, area); }

private:
    static int InkOf(OffscreenBitmap& bitmap, const RECT& area)
    {
        int ink = 0;
        // The bounds included, as the window's ink is counted.
        for (LONG y = area.top; y <= area.bottom; ++y)
            for (LONG x = area.left; x <= area.right; ++x)
                ink += (uint32_t(GetPixel(bitmap.GetDC(), int(x), int(y))) & 0xFF) < 0x80 ? 1 : 0;
        return ink;
    }
};

}  // namespace

TEST_F(LyricEndToEnd, ADraggedSyllableIsPaintedAtItsNewPlaceAtEveryStep)
{
    std::vector<uint32_t> bare;
    ASSERT_NO_FATAL_FAILURE(PaintGloria(&bare));
    std::vector<const ENTREPORT*> drawn = DrawnEntries();
    const int32_t firstEntry = drawn[0]->entryNumber;
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18004, false)));
    UnmarkAllSelections();
    SELECTIONS* first = FindLyricSelection(firstEntry, kLyricAssignVerseTag, 1);
    ASSERT_NE(first, nullptr);
    first->marked = true;

    const RECT box = FirstSyllableBox();
    const std::vector<uint32_t> blank(size_t(kWidth) * kHeight, 0xFFFFFF);
    const int glo = NewInk(bare, Picture(), box);
    ASSERT_GT(glo, 40) << "Glo is painted";
    constexpr int kDown = 50;
    const RECT lowered{box.left, box.top + kDown, box.right, box.bottom + kDown};
    ASSERT_EQ(NewInk(bare, Picture(), lowered), 0) << "nothing is painted below it";

    STVLIST<uint32_t> objects;
    ASSERT_EQ(CollectDraggedLyricObjects(objects), 1) << "Glo's drawing in the display list";
    StartUndoEdit(kUndoLyricDrag, 0, 0, nullptr, 0, nullptr);
    LyricDragHelper helper;
    SteppedLyricDragger dragger(helper, view);
    dragger.startPoint = dragger.previous = dragger.current = first->point;
    ASSERT_TRUE(dragger.BeginTrack());
    EXPECT_EQ(dragger.BackdropInk(box), NewInk(blank, bare, box)) << "the backdrop leaves the dragged syllable out";
    EXPECT_GT(NewInk(bare, Picture(), box), 10) << "the feedback shows it where it was";

    // Two steps down: at each the window shows Glo at the pointer's place.
    for (const int down : {kDown / 2, kDown}) {
        dragger.previous = dragger.current;
        dragger.current = POINT{first->point.x, dragger.startPoint.y + down};
        dragger.moved = 1;
        ASSERT_TRUE(dragger.TrackStep());
        const RECT there{box.left, box.top + down, box.right, box.bottom + down};
        // The whole syllable, not just its handle.
        EXPECT_GE(NewInk(bare, Picture(), there), glo * 3 / 4) << down;
    }
    EXPECT_EQ(NewInk(bare, Picture(), box), 0) << "and gone from where it was";
    EXPECT_EQ(dragger.BackdropInk(lowered), NewInk(blank, bare, lowered));
    EXPECT_TRUE(dragger.EndTrack());
    EndUndoEdit(0, 0);
    LyricAssign assign;
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, firstEntry, 0, nullptr));
    EXPECT_EQ(assign.vertOff, GlobalGState.DevToVvpuY(-kDown));

    // Painted afresh, the syllable stays at its new place.
    ASSERT_TRUE(Paint());
    EXPECT_GE(NewInk(bare, Picture(), lowered), glo * 3 / 4);
    EXPECT_EQ(NewInk(bare, Picture(), box), 0);
    ClearCurERegion();
}

namespace {

// Takes a picture of the music view when the drag loop dispatches it: the
// window as the step before it left it.
constexpr UINT kLyricSnapshotMessage = WM_USER + 79;
std::function<void()> g_takeSnapshot;

LRESULT CALLBACK LyricSnapshotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kLyricSnapshotMessage)
        return DefWindowProcA(window, message, wParam, lParam);
    if (g_takeSnapshot)
        g_takeSnapshot();
    return 0;
}

// The item messages reach a tool only while a frame is there, the tool
// manager is on and a tool is activated.
class ToolInputAllowed {
public:
    ToolInputAllowed()
    {
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = 33015;
    }
    ~ToolInputAllowed()
    {
        TheToolDispatchState = ToolDispatchState();
        GetToolManager().SetEnabled(false);
        AfxSetMainWnd(nullptr);
    }
    ToolInputAllowed(const ToolInputAllowed&) = delete;
    ToolInputAllowed& operator=(const ToolInputAllowed&) = delete;

private:
    CMainFrame frame;
};

}  // namespace

TEST_F(LyricEndToEnd, ASyllablePickedAndDraggedAsAnItemIsPaintedAtItsNewPlaceAtEveryStep)
{
    std::vector<uint32_t> bare;
    ASSERT_NO_FATAL_FAILURE(PaintGloria(&bare));
    std::vector<const ENTREPORT*> drawn = DrawnEntries();
    const int32_t firstEntry = drawn[0]->entryNumber;
    UnmarkAllSelections();

    drawn = DrawnEntries();
    const Lyric_Object& report = drawn[0]->noteTable.lyrics.at(0);
    const int32_t cellIndex = trackers.FindStaffTracker(1, 1, nullptr);
    ASSERT_GE(cellIndex, 0);
    const RECT box = FirstSyllableBox();
    const int glo = NewInk(bare, Picture(), box);
    ASSERT_GT(glo, 40) << "Glo is painted";
    constexpr int kDown = 50;
    const RECT lowered{box.left, box.top + kDown, box.right, box.bottom + kDown};
    ASSERT_EQ(NewInk(bare, Picture(), lowered), 0) << "nothing is painted below it";

    // The syllable picked on the page in assignment mode and dragged down
    // through the shared item drag, a picture taken after each step.
    ToolInputAllowed input;
    WNDCLASSA snapshots{};
    snapshots.lpfnWndProc = LyricSnapshotProc;
    snapshots.lpszClassName = "StvLyricDragSnapshots";
    RegisterClassA(&snapshots);
    HWND snapper = CreateWindowExA(0, "StvLyricDragSnapshots", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(snapper, nullptr);
    std::vector<std::vector<uint32_t>> steps;
    g_takeSnapshot = [&] { steps.push_back(Picture()); };
    const POINT from{(box.left + box.right) / 2, box.bottom - 12};
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + kDown / 2));
    PostMessageA(snapper, kLyricSnapshotMessage, 0, 0);
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + kDown));
    PostMessageA(snapper, kLyricSnapshotMessage, 0, 0);
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(from.x, from.y + kDown));
    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(58546, false)));
    ITEMREF item(report);
    item.SetIndex(cellIndex);
    item.SetEntryReport(*drawn[0]);
    bool moved = false;
    EXPECT_TRUE(RunItemDrag(tool, item, report.displayObjectId, view, from, &moved));
    MSG leftover;
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_takeSnapshot = nullptr;
    DestroyWindow(snapper);
    EXPECT_TRUE(moved);

    // At each step the whole syllable stands at the pointer's place, and
    // its painted place is wiped.
    ASSERT_EQ(steps.size(), 2u);
    for (size_t i = 0; i < steps.size(); ++i) {
        const int down = kDown / 2 * int(i + 1);
        const RECT there{box.left, box.top + down, box.right, box.bottom + down};
        EXPECT_GE(NewInk(bare, steps[i], there), glo * 3 / 4) << down;
        EXPECT_EQ(NewInk(bare, steps[i], box), 0) << down;
    }
    EXPECT_EQ(GetLyricToolMode(), kLyricModeAssign) << "the mode it was in";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    LyricAssign assign;
    ASSERT_TRUE(LoadLyricAssign(&assign, kLyricAssignVerseTag, firstEntry, 0, nullptr));
    EXPECT_EQ(assign.vertOff, GlobalGState.DevToVvpuY(-kDown));

    // After the drag the window keeps it at its new place.
    EXPECT_GE(NewInk(bare, Picture(), lowered), glo * 3 / 4);
    EXPECT_EQ(NewInk(bare, Picture(), box), 0);
    ClearCurERegion();
}

TEST_F(LyricEndToEnd, ADeletedSyllableLeavesTheViewAtOnce)
{
    std::vector<uint32_t> bare;
    ASSERT_NO_FATAL_FAILURE(PaintGloria(&bare));
    std::vector<const ENTREPORT*> drawn = DrawnEntries();
    const int32_t firstEntry = drawn[0]->entryNumber;
    drawn = DrawnEntries();
    const RECT glo = BelowEntry(*drawn[0], 1, 60);
    const RECT ri = BelowEntry(*drawn[1], 1, 40);
    const std::vector<uint32_t> sung = Picture();
    ASSERT_GT(NewInk(bare, sung, glo), 40) << "Glo is painted";
    ASSERT_GT(NewInk(bare, sung, ri), 20) << "ri is painted";

    ASSERT_TRUE(tool.OnMenuCommand(TM_MENU_DATA(18004, false)));
    UnmarkAllSelections();
    SELECTIONS* first = FindLyricSelection(firstEntry, kLyricAssignVerseTag, 1);
    ASSERT_NE(first, nullptr);
    first->marked = true;
    Press(kVirtualKeyCodeBit | 0x2E);
    EXPECT_EQ(CountLyricAssigns(kLyricAssignVerseTag, firstEntry), 0);

    // Without a paint of the page the window no longer shows Glo; ri stays.
    const std::vector<uint32_t> after = Picture();
    EXPECT_EQ(NewInk(bare, after, glo), 0);
    EXPECT_EQ(NewInk(after, sung, ri), 0) << "nothing else is wiped";
    EXPECT_GT(NewInk(bare, after, ri), 20);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

}  // namespace lyric_end_to_end_test
