// Noteheads of note entries read back from the recorded display list: the
// ledger lines a note gets, the notehead's horizontal offset, the drawing
// order of a chord, fret numbers and letters, and measuring against drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_noteheads.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/entry/layer_frame.h"

namespace entry_noteheads_test {

// Builds single entries with hand-made layouts, draws each as the only entry of a frame and
// examines the display list that records the output. NoteheadChord supplies positions and widths,
// so the expected coordinates can be worked out from the constants here. Draw restarts the
// recording and calls DrawEntryNoteheads, and the helpers then copy out the lines, strings or
// colours in the order they were recorded. The fixture holds the surface and the cursor's staff
// position, while tests that change the output kind or colour mode put them back themselves.
constexpr int16_t kMusicFont = 40;
// Y grows upward. The top line is at 200 and the lines are 24 apart, so the bottom line of the
// five is at 104.
constexpr int32_t kStaffTop = 200;
constexpr int32_t kNoteX = 100;
constexpr int32_t kSpace = 24;

// One note per step (steps from middle C in C major), each at kNoteX.
TENTRY NoteheadChord(std::initializer_list<int16_t> steps)
{
    TENTRY e;
    e.flags = kEntryValid | kEntryIsNote;
    e.notatedDuration = 1024;
    e.xPos = int16_t(kNoteX);
    e.font = FONTSPEC{kMusicFont, 24, 0};
    e.clef = 0;
    e.SetNoteCount(int16_t(steps.size()));
    // The layouts have to exist before the loop fills them, and the note count must be set before
    // that.
    EXPECT_TRUE(e.EnsureNoteLayouts());
    int16_t i = 0;
    for (int16_t step : steps) {
        e.notes[i].noteWord |= kNoteInUse;
        // Step 10 lies on the top line and each step is half a space, 12 units. Step 0 therefore
        // gets 200 - 120 = 80, one space below the bottom line.
        e.noteY[i] = kStaffTop + (step - 10) * kSpace / 2;
        NOTELAYOUT& item = e.noteLayouts[i];
        item.pitchStep = step;
        item.noteheadChar = 207;
        item.noteheadPercent = 100;
        item.noteheadX = int16_t(kNoteX);
        // Widths are in 64ths of a unit: this is a notehead 16 units wide.
        item.noteheadWidth = 16 * 64;
        // -1 means that the note has no alteration; a test that wants one sets the index to 0.
        item.noteAlterIndex = -1;
        ++i;
    }
    return e;
}

std::vector<DLDATA_LINE> NoteheadLines(const RecordedDrawing& recorded)
{
    std::vector<DLDATA_LINE> lines;
    // The type is checked before the cast, because the list mixes records of different kinds. The
    // lines are copied, so they outlast the next restart of the recording.
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLLine)
            lines.push_back(*static_cast<const DLDATA_LINE*>(recorded.list.GetRecord(i)));
    return lines;
}

std::vector<std::string> NoteheadStrings(const RecordedDrawing& recorded)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        if (recorded.list.GetRecord(i)->type != kDLDrawString)
            continue;
        const auto* s = static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i));
        // Built from the recorded length and not from a terminating zero.
        texts.emplace_back(s->text.GetItems(), size_t(s->length));
    }
    return texts;
}

class EntryNoteheadDrawing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        ResetClefDefinitions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.measureOrigin = 0;
        // The call returns the former position, which TearDown puts back.
        keptCursor = SetCursorStaffVPos(kStaffTop);
        position.staffId = 1;
        position.measure = 1;
    }
    void TearDown() override
    {
        SetCursorStaffVPos(keptCursor);
        surface->EndOutput();
        surface.reset();
        ResetMusicCharOptions();
        ResetEntryDrawOptions();
        ResetClefDefinitions();
        RecordAccessDocument::TearDown();
    }
    // Draws the entry as the only one of a frame; the x answered.
    int32_t Draw(const TENTRY& entry, RecordedDrawing& recorded, ERECT* unionRect = nullptr,
                 ERECT* noteRects = nullptr, bool draw = true)
    {
        TGRAF frame;
        frame.AppendEntryCopy(entry);
        // Drops what an earlier call recorded, so counts and positions refer to this drawing
        // alone. Anything a test wants to compare across two calls must be copied out before the
        // second one.
        recorded.Restart();
        // When noteRects is given it needs room for one rectangle per note. The frame holds a copy
        // of the entry, so a test can change its own entry and draw it again.
        return DrawEntryNoteheads(frame, position, GetEmptyKeySpec(), 0, unionRect, draw, noteRects);
    }

    std::unique_ptr<MusicSurface> surface;
    ViewPosition position;
    int32_t keptCursor = 0;
};

}  // namespace entry_noteheads_test

using entry_noteheads_test::EntryNoteheadDrawing;
using entry_noteheads_test::kNoteX;
using entry_noteheads_test::kSpace;
using entry_noteheads_test::kStaffTop;
using entry_noteheads_test::NoteheadChord;
using entry_noteheads_test::NoteheadLines;
using entry_noteheads_test::NoteheadStrings;

TEST_F(EntryNoteheadDrawing, NotesOutsideTheStaffGetTheirLedgerLines)
{
    // Treble clef: middle C lies ten steps below the top line.
    struct Case {
        int16_t step;
        std::vector<int32_t> lineYs;
    };
    // Lines are expected in order of rising y: step 15 has 224 and 248, step -2 has 56 and 80. A
    // note in a space gets lines only up to the one it has passed, so step 15, at y 260, has none
    // above it.
    const Case cases[] = {
        {11, {}},                                          // a step above the top line
        {12, {kStaffTop + kSpace}},                        // two steps above
        {15, {kStaffTop + kSpace, kStaffTop + 2 * kSpace}},
        {2, {}},                                           // a step below the bottom line
        {0, {kStaffTop - 5 * kSpace}},                     // middle C
        {-2, {kStaffTop - 6 * kSpace, kStaffTop - 5 * kSpace}},
        {6, {}},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        Draw(NoteheadChord({c.step}), recorded);
        const auto lines = NoteheadLines(recorded);
        ASSERT_EQ(lines.size(), c.lineYs.size()) << c.step;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FLOAT_EQ(lines[i].y1, float(c.lineYs[i])) << c.step;
            EXPECT_FLOAT_EQ(lines[i].x1, float(kNoteX - 6)) << c.step;
            EXPECT_FLOAT_EQ(lines[i].x2, float(kNoteX + 16 + 6)) << c.step;
        }
        EXPECT_EQ(recorded.CountOf(kDLDrawChar), 1) << c.step;
    }
}

TEST_F(EntryNoteheadDrawing, NoLedgerLinesWithAZeroThicknessOnTablatureOrWhenTheEntrySaysSo)
{
    RecordedDrawing recorded;
    // Step 0 would have one ledger line, as the test above shows, so an empty list can only come
    // from the zero width.
    DocEntryDrawOptions.ledgerLineWidth = 0;
    Draw(NoteheadChord({0}), recorded);
    EXPECT_TRUE(NoteheadLines(recorded).empty());
    // Put back before the next drawing, so that there the missing line is due to the entry's flag
    // and not to this option.
    DocEntryDrawOptions.ledgerLineWidth = 224;

    TENTRY marked = NoteheadChord({0});
    marked.flags2 |= 0x0040;
    Draw(marked, recorded);
    EXPECT_TRUE(NoteheadLines(recorded).empty());
}

TEST_F(EntryNoteheadDrawing, TheAlterationsHorizontalPositionMovesNoteheadAndLedgerLines)
{
    TENTRY plain = NoteheadChord({0});
    TENTRY moved = NoteheadChord({0});
    // The index must be set as well: NoteheadChord leaves it at -1, which stands for no
    // alteration.
    moved.noteLayouts[0].noteAlterIndex = 0;
    moved.noteLayouts[0].noteAlter->horizPos = 10;

    RecordedDrawing recorded;
    EXPECT_EQ(Draw(plain, recorded), kNoteX);
    // Taken as plain numbers now, because drawing the second entry restarts the recording.
    const float plainChar = recorded.Chars().at(0)->x;
    const float plainLine = NoteheadLines(recorded).at(0).x1;
    // The answered x moves along with the notehead, from 100 to 110.
    EXPECT_EQ(Draw(moved, recorded), kNoteX + 10);
    EXPECT_FLOAT_EQ(recorded.Chars().at(0)->x, plainChar + 10.0f);
    EXPECT_FLOAT_EQ(NoteheadLines(recorded).at(0).x1, plainLine + 10.0f);
}

TEST_F(EntryNoteheadDrawing, AChordDrawsItsTopNoteFirstAndAnswersTheLeftmostX)
{
    TENTRY chord = NoteheadChord({4, 6, 7});
    chord.noteLayouts[1].noteheadX = int16_t(kNoteX + 16);  // a second, on the other side
    // Makes the lowest note the leftmost one, at 97. It is drawn last, so the answer cannot simply
    // be the x of the first note drawn.
    chord.noteLayouts[0].noteheadX = int16_t(kNoteX - 3);
    RecordedDrawing recorded;
    ERECT all;
    ERECT each[3];
    EXPECT_EQ(Draw(chord, recorded, &all, each), kNoteX - 3);
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 3u);
    // Notes are stored from the lowest up, so index 2 is the top note and the first character
    // recorded must have its y.
    EXPECT_FLOAT_EQ(chars[0]->y, float(chord.noteY[2]));
    EXPECT_FLOAT_EQ(chars[2]->y, float(chord.noteY[0]));
    ERECT joined;
    for (const ERECT& r : each) {
        EXPECT_FALSE(r.IsEmpty());
        joined.Union(r);
    }
    // The overall rectangle is exactly the union of the notes' own rectangles, with nothing added.
    EXPECT_EQ(all, joined);

    TENTRY empty;
    empty.flags = kEntryValid;
    empty.xPos = 77;
    // With no notes to draw, the answer is the entry's own x. The rectangle still holds the
    // chord's bounds from before, so the call has to empty it.
    EXPECT_EQ(Draw(empty, recorded, &all), 77);
    EXPECT_TRUE(all.IsEmpty());
}

TEST_F(EntryNoteheadDrawing, MeasuringGivesTheRectanglesOfDrawingWithoutOutput)
{
    // One note below the staff, one inside and one above, so the rectangles are compared for notes
    // with and without ledger lines.
    const TENTRY chord = NoteheadChord({0, 4, 13});
    RecordedDrawing recorded;
    ERECT drawn;
    ERECT drawnEach[3];
    Draw(chord, recorded, &drawn, drawnEach, true);
    // Shows that the first call did produce output, which gives the zero counts after measuring
    // their meaning.
    EXPECT_GT(recorded.Count(), 0);
    ERECT measured;
    ERECT measuredEach[3];
    Draw(chord, recorded, &measured, measuredEach, false);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 0);
    EXPECT_EQ(recorded.CountOf(kDLLine), 0);
    EXPECT_EQ(measured, drawn);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(measuredEach[i], drawnEach[i]) << i;
}

TEST_F(EntryNoteheadDrawing, FretsAreNumbersOrLettersWithoutTheLetterJ)
{
    struct Case {
        bool letters;
        int32_t fret;
        const char* text;
    };
    // Fret 8 is i and fret 9 is k, so from 9 on every letter is one further than plain counting
    // would give: 12 is n, not m.
    const Case cases[] = {
        {true, 0, "a"}, {true, 8, "i"}, {true, 9, "k"}, {true, 12, "n"}, {false, 9, "9"}, {false, 12, "12"},
    };
    for (const Case& c : cases) {
        TENTRY e = NoteheadChord({0});
        // This staff flag chooses letters; with 0 the fret is written as a number.
        e.staffFlagA = c.letters ? 1 : 0;
        char text[16] = {};
        TabFretText(e, c.fret, 0, text, int32_t(sizeof(text)));
        EXPECT_STREQ(text, c.text) << c.fret;
    }
}

TEST_F(EntryNoteheadDrawing, ATablatureNoteDrawsItsFretCentredInACellWithoutLedgerLines)
{
    // Step -6 lies far enough below the staff that an ordinary note there would have ledger lines,
    // so their absence is due to the tablature.
    TENTRY tab = NoteheadChord({-6});
    tab.notationKind = 1;
    // The tablature data must exist before the string and fret can be set.
    ASSERT_TRUE(tab.EnsureTabNotes());
    tab.tabNotes[0].string = 2;
    tab.tabNotes[0].fret = 9;
    tab.staffFlagA = 1;
    RecordedDrawing recorded;
    Draw(tab, recorded);
    EXPECT_TRUE(NoteheadLines(recorded).empty());
    const auto texts = NoteheadStrings(recorded);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "k");

    // The parentheses are strings of their own, recorded around the fret: three records instead of
    // one. The flag for letters is cleared too, so the same fret 9 now reads 9 and not k.
    tab.tabNotes[0].flag = kTabNoteParenthesized;
    tab.staffFlagA = 0;
    Draw(tab, recorded);
    const auto parenthesized = NoteheadStrings(recorded);
    ASSERT_EQ(parenthesized.size(), 3u);
    EXPECT_EQ(parenthesized[0], "(");
    EXPECT_EQ(parenthesized[1], "9");
    EXPECT_EQ(parenthesized[2], ")");
    std::vector<float> ys;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLDrawString)
            ys.push_back(static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i))->y);
    ASSERT_EQ(ys.size(), 3u);
    // Both parentheses sit 4 units higher than the number between them.
    EXPECT_FLOAT_EQ(ys[0], ys[1] + 4.0f);
    EXPECT_FLOAT_EQ(ys[2], ys[1] + 4.0f);
}

namespace entry_noteheads_test {

std::vector<COLORREF> NoteheadColours(const RecordedDrawing& recorded)
{
    std::vector<COLORREF> colours;
    // Keeps the order of recording, so the first element is the first colour set during the
    // drawing.
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLColor)
            colours.push_back(static_cast<const DLDATA_COLOR*>(recorded.list.GetRecord(i))->color);
    return colours;
}

}  // namespace entry_noteheads_test

TEST_F(EntryNoteheadDrawing, ASelectedNoteIsDrawnInTheSelectionColourLighterWhenInactive)
{
    const bool keptDisplay = GetColorDisplay();
    SetPostScriptColorMode(true, true);
    COLORREF selection = 0;
    GetElementColor(&selection, 18, false, 0);
    COLORREF before = 0;
    GetDrawColor(&before);
    // Highlights are for the screen.
    const uint16_t keptKind = GlobalGState.outputKind;
    // Adds the screen bit and keeps the others. The old value is needed again below, where the
    // same selected note is drawn for other output.
    GlobalGState.outputKind |= kOutputScreen;

    TENTRY e = NoteheadChord({4});
    e.entryNumber = 31;
    e.SelectNote(0, true);
    RecordedDrawing recorded;
    Draw(e, recorded);
    auto colours = entry_noteheads_test::NoteheadColours(recorded);
    ASSERT_FALSE(colours.empty());
    // The first colour set is the highlight. The check after it shows that drawing leaves the
    // current colour as it found it.
    EXPECT_EQ(colours.front(), selection);
    COLORREF after = 0;
    GetDrawColor(&after);
    EXPECT_EQ(after, before);

    // This layout flag marks the selection as inactive, and the highlight is then the same colour
    // lightened by 75.
    e.layoutFlags = 0x0020;
    Draw(e, recorded);
    colours = entry_noteheads_test::NoteheadColours(recorded);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), LightenColor(selection, 75));

    // An unselected note is not highlighted.
    e.SelectNote(0, false);
    Draw(e, recorded);
    EXPECT_TRUE(entry_noteheads_test::NoteheadColours(recorded).empty());

    // Nor is a selected note in other output.
    e.SelectNote(0, true);
    GlobalGState.outputKind = keptKind;
    Draw(e, recorded);
    EXPECT_TRUE(entry_noteheads_test::NoteheadColours(recorded).empty());
    // The note is deselected and the colour mode put back, so the tests that follow start from the
    // usual state.
    e.SelectNote(0, false);
    SetPostScriptColorMode(keptDisplay, true);
}

TEST_F(EntryNoteheadDrawing, AMarkedFretTakesTheWarningColourAndTheBackgroundIsErasedBehindIt)
{
    TENTRY tab = NoteheadChord({-6});
    tab.notationKind = 1;
    ASSERT_TRUE(tab.EnsureTabNotes());
    tab.tabNotes[0].fret = 3;
    tab.tabNotes[0].flag = kTabNoteMarked;
    const uint16_t keptKind = GlobalGState.outputKind;
    // The marked fret is drawn as screen output, and the old kind returns straight after the
    // drawing so that the second part runs without it.
    GlobalGState.outputKind |= kOutputScreen;
    RecordedDrawing recorded;
    Draw(tab, recorded);
    GlobalGState.outputKind = keptKind;
    const auto colours = entry_noteheads_test::NoteheadColours(recorded);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), DocEntryDrawOptions.warningColour);
    // Without the second staff flag nothing is erased behind the number, so the rectangle found
    // below comes from that flag.
    EXPECT_EQ(recorded.CountOf(kDLRectangle), 0);

    tab.tabNotes[0].flag = 0;
    tab.staffFlagB = 1;
    Draw(tab, recorded);
    EXPECT_EQ(recorded.CountOf(kDLRectangle), 1);
    // The order is what counts: a rectangle drawn after the number would cover it.
    EXPECT_LT(recorded.IndexOf(kDLRectangle), recorded.IndexOf(kDLDrawString));
}

TEST_F(EntryNoteheadDrawing, TheFretNumberOffsetMovesTheNumber)
{
    TENTRY tab = NoteheadChord({-6});
    tab.notationKind = 1;
    ASSERT_TRUE(tab.EnsureTabNotes());
    tab.tabNotes[0].fret = 5;
    RecordedDrawing recorded;
    Draw(tab, recorded);
    ASSERT_EQ(recorded.CountOf(kDLDrawString), 1);
    // Copied before the second drawing, which restarts the recording this record belongs to.
    const float plainY = static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(recorded.IndexOf(kDLDrawString)))->y;
    // In 64ths of a unit like the notehead width, so -640 moves the number down by 10.
    tab.staffValue = -10 * 64;
    Draw(tab, recorded);
    ASSERT_EQ(recorded.CountOf(kDLDrawString), 1);
    const float movedY = static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(recorded.IndexOf(kDLDrawString)))->y;
    EXPECT_FLOAT_EQ(movedY, plainY - 10.0f);
}
