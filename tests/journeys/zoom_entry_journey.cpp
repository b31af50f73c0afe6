// The entry tools at other sizes than 100 %: the user zooms the sample
// score to 200 % (Ctrl+2) or 50 % (Ctrl+5), points at a place of a staff
// with a tool and clicks or drags there. What the tool adds goes into the
// measure pointed at, at the pitch or beat pointed at, as it does at 100 %:
// the saved score read back through the engine holds it there.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/mspec.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_text.h"

namespace zoom_entry_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

constexpr int kSimpleEntryTool = 33006;
constexpr int kSelectionTool = 33000;
constexpr int kLyricTool = 33015;
constexpr int kExpressionTool = 33012;
constexpr int kMeasureTool = 33005;
constexpr int kStaffTool = 33001;
// The handles the measure tool and the staff tool show.
constexpr int kBarlineHandleKind = 176;
constexpr int kStaffHandleKind = 159;
constexpr uint16_t kVerse = 1108;
// The expression selection dialog: its grid, the line above it naming the
// chosen expression, and the forte (the first cell of the grid's second
// row in a fresh settings folder).
constexpr char kGridId[] = "20";
constexpr char kCategoryLineId[] = "26";
constexpr char kForteLine[] = "Dynamics: forte";
constexpr int kForteId = 5;
constexpr int kQuarterNote = 33105;
constexpr int kEraserTool = 33100;
constexpr int kQuarter = 1024;  // VDU
constexpr unsigned kCheckedState = 0x01;
// The sample is in D major, so its staff steps count from D above middle
// C: the treble staff's bottom line (E) is step 1, its middle line (B) step
// 5 and its top line (F sharp, sharp by the key) step 9.
constexpr int kBottomLineStep = 1;
constexpr int kMiddleLineStep = 5;
constexpr int kTopLineStep = 9;
// Measure 4 of the top staff: a half note, then a quarter rest on beat 3.
constexpr int kRestMeasure = 4;
constexpr int kRestElapsed = 2048;

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

int Step(uint16_t pitchWord)
{
    return int(int16_t(pitchWord)) >> 4;
}

// The drawn entry of the top staff's measure that starts at `elapsed`.
const ReportLine* EntryAt(const Report& r, int measure, int elapsed)
{
    for (const ReportLine* e : r.Entries(1, measure))
        if (e->Int("elapsed", -1) == elapsed)
            return e;
    return nullptr;
}

// Measure 2 of the top staff holds a dotted quarter, an eighth on 1536 and
// a quarter on 2048.
constexpr int kNotesMeasure = 2;
constexpr int kEighthElapsed = 1536;

// The verse 1 syllable each entry of a staff measure carries (0 none), and
// the verse's syllables in order.
struct SavedVerse {
    std::vector<int> syllableOnEntry;
    std::vector<std::string> syllables;
};

SavedVerse VerseOf(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, measure);
    saved.MakeCurrent();
    SavedVerse verse;
    for (const SavedEntry& entry : entries) {
        int syllable = 0;
        for (int16_t n = 0; n < CountLyricAssigns(kVerse, entry.entryNumber); ++n) {
            LyricAssign assign;
            if (LoadLyricAssign(&assign, kVerse, entry.entryNumber, n, nullptr) && assign.TextNumber() == 1)
                syllable = assign.syll;
        }
        verse.syllableOnEntry.push_back(syllable);
    }
    for (int16_t s = 1; s <= 16; ++s) {
        LockedLyricText text;
        if (!LockRawText(&text, kVerse, 1, s))
            break;
        verse.syllables.push_back(text.Syllable());
    }
    return verse;
}

// A measure's expression as saved: its id, staff, place (VDU) and its
// offsets from that place (VVPU).
struct SavedExpression {
    int id = 0;
    int staff = 0;
    int position = 0;
    int across = 0;
    int up = 0;
};

std::vector<SavedExpression> ExpressionsOf(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    std::vector<SavedExpression> found;
    for (int16_t i = 0;; ++i) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(int16_t(measure), i))
            break;
        found.push_back({assign.dynumber, assign.staffAssign, assign.GetMeasurePos(), assign.horzVvpuOff,
                         assign.vertOff});
    }
    return found;
}

// The score's smart shapes as saved: their kinds and ends.
struct SavedShape {
    int16_t type = -1;
    SsEndPt left;
    SsEndPt right;
    SsEndPtAdj leftAdjust;
    SsEndPtAdj rightAdjust;
};

std::vector<SavedShape> ShapesOf(const fs::path& file)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    std::vector<SavedShape> shapes;
    for (uint16_t id = 1; id < 200; ++id) {
        SMARTSHAPE shape;
        if (SmartShapeExists(id) && shape.Load(id))
            shapes.push_back(SavedShape{shape.GetShapeType(), shape.GetLeftEnd(), shape.GetRightEnd(),
                                        shape.startTermSeg.endPtAdj, shape.endTermSeg.endPtAdj});
    }
    return shapes;
}

// The places of the handles the view shows, in one text.
std::string HandlePlaces(const Report& report)
{
    std::string places;
    for (const ReportLine* handle : report.All("handle"))
        places += handle->Get("rect") + ";";
    return places;
}

class ZoomEntryJourney : public journey::JourneyOnBothDesktops {
protected:
    // The sample score open, Simple Entry chosen from the Tools menu with a
    // quarter note on its palette, and the view zoomed with `zoomKey` until
    // the view reports `zoom` and draws the top staff's measure 4 at that
    // size; that report.
    Report SimpleEntryAt(const fs::path& score, const std::string& zoomKey, int zoom)
    {
        if (!StartProgram({score.string()}))
            return Report();
        const Report at100 = WaitFor("the view, the window placed", [this](const Report& r) {
            return r.First("view") && r.First("cell") && MainWindowPlaced(r);
        });
        Rect cell100;
        if (at100.Empty() || !at100.CellPlace(1, kRestMeasure, &cell100))
            return Report();
        Menu({"Tools", "Simple Entry"});
        if (WaitFor("simple entry and its palette", [](const Report& r) {
                return IsSimpleEntry(r.CurrentTool()) && r.Button(kQuarterNote) != nullptr;
            }).Empty())
            return Report();
        ClickButton(kQuarterNote);
        if (WaitFor("the quarter note checked", [](const Report& r) {
                const ReportLine* button = r.Button(kQuarterNote);
                return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
            }).Empty())
            return Report();
        Key(zoomKey);
        return WaitFor("the view at " + std::to_string(zoom) + " %", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            Rect cell;
            return v && v->Int("zoom") == zoom && r.CellPlace(1, kRestMeasure, &cell) &&
                   std::abs(cell.Width() * 100 - cell100.Width() * zoom) <= 2 * zoom &&
                   EntryAt(r, kRestMeasure, kRestElapsed) != nullptr;
        });
    }

    // The sample score open with the tool of `item` in the Tools menu
    // chosen, then the view zoomed with `zoomKey` until it reports `zoom`
    // and draws the top staff's measure 2 at that size; that report.
    Report ToolAt(const fs::path& score, const std::string& item, int tool, const std::string& zoomKey, int zoom)
    {
        if (!StartProgram({score.string()}))
            return Report();
        const Report at100 = WaitFor("the view, the window placed", [this](const Report& r) {
            return r.First("view") && r.First("cell") && MainWindowPlaced(r);
        });
        Rect cell100;
        if (at100.Empty() || !at100.CellPlace(1, kNotesMeasure, &cell100))
            return Report();
        ChooseTool(item, tool);
        Key(zoomKey);
        return WaitFor("the view at " + std::to_string(zoom) + " %", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            Rect cell;
            return v && v->Int("zoom") == zoom && r.CellPlace(1, kNotesMeasure, &cell) &&
                   std::abs(cell.Width() * 100 - cell100.Width() * zoom) <= 2 * zoom &&
                   EntryAt(r, kNotesMeasure, kEighthElapsed) != nullptr;
        });
    }

    // A click at a place of the main window opens the expression selection
    // dialog; the forte chosen in its grid, OK.
    void PlaceForteAt(const Report& from, int x, int y)
    {
        ClickAt(from.MainWindow()->Get("hwnd"), x, y);
        const ReportLine dialog = WaitForDialog("Expression Selection");
        ASSERT_FALSE(dialog.kind.empty()) << "the click opens the expression selection dialog";
        const std::string hwnd = dialog.Get("hwnd");
        const Report shown = WaitFor("the dialog's grid", [&](const Report& r) {
            return r.First("child", {{"top", hwnd}, {"id", kGridId}}) != nullptr;
        });
        const ReportLine* grid = shown.First("child", {{"top", hwnd}, {"id", kGridId}});
        ASSERT_NE(grid, nullptr);
        const Rect place = grid->Place();
        ClickAt(hwnd, place.left + place.Width() / 8, place.top + place.Height() * 3 / 8);
        ASSERT_FALSE(WaitFor("the forte chosen", [&](const Report& r) {
                         const ReportLine* said = r.First("child", {{"top", hwnd}, {"id", kCategoryLineId}});
                         return said && said->Get("text") == kForteLine;
                     }).Empty());
        ASSERT_TRUE(PressButton(hwnd, "OK"));
        WaitForNoDialog();
    }

    // The shape of the Tools menu's smart shape lines item chosen and the
    // view zoomed to 200 %; that report.
    Report ShapeToolAtTwiceTheSize(const fs::path& score, const std::string& item)
    {
        if (!StartProgram({score.string()}))
            return Report();
        const Report at100 = WaitFor("the view, the window placed", [this](const Report& r) {
            return r.First("view") && r.First("cell") && MainWindowPlaced(r);
        });
        const ReportLine* menuItem = at100.Empty() ? nullptr : at100.MenuItem({"Tools", "Smart Shape Lines", item});
        Rect cell100;
        if (!menuItem || !at100.CellPlace(1, 1, &cell100))
            return Report();
        const int tool = menuItem->Int("command");
        Menu({"Tools", "Smart Shape Lines", item});
        if (WaitFor("the " + item + " tool", [tool](const Report& r) { return r.CurrentTool() == tool; }).Empty())
            return Report();
        Key("ctrl+2");
        return WaitFor("the view at 200 %", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            Rect cell;
            return v && v->Int("zoom") == 200 && r.CellPlace(1, 1, &cell) &&
                   std::abs(cell.Width() - 2 * cell100.Width()) <= 4 && r.Entries(1, 2).size() == 3;
        });
    }

    // A double click on the first note of measure 1 dragged to the last note
    // of measure 2, `halfSpaces` half spaces down from the top line, in the
    // view as `from` reports it; waits for the new shape's undo step (and,
    // with `handles`, for its handles to show).
    void DrawFromMeasureOneToTwo(const Report& from, int halfSpaces, bool handles)
    {
        Rect first;
        Rect second;
        ASSERT_TRUE(from.CellPlace(1, 1, &first));
        ASSERT_TRUE(from.CellPlace(1, 2, &second));
        const Rect start = from.Entries(1, 1).front()->Place();
        const Rect end = from.Entries(1, 2).back()->Place();
        const std::string handlesBefore = HandlePlaces(from);
        const std::string stepBefore = journey::EditStepText(from, "undo");
        DragAt(from.MainWindow()->Get("hwnd"), start.CentreX(), first.top + (halfSpaces * first.Height() + 4) / 8,
               end.CentreX(), second.top + (halfSpaces * second.Height() + 4) / 8, true);
        ASSERT_FALSE(WaitFor("the new shape", [&](const Report& r) {
                         const ReportLine* undo = r.First("undo");
                         const std::string shown = HandlePlaces(r);
                         return undo && undo->Get("text").find("Smart Shape") != std::string::npos &&
                                undo->Get("available") == "1" &&
                                (!handles || (!shown.empty() && shown != handlesBefore));
                     }).Empty());
    }

    // The place on the view of the quarter rest's beat in measure 4, at
    // `halfSpaces` half staff spaces down from the top line.
    static bool RestBeatPlace(const Report& r, int halfSpaces, int* x, int* y)
    {
        Rect cell;
        const ReportLine* rest = EntryAt(r, kRestMeasure, kRestElapsed);
        if (!rest || !r.CellPlace(1, kRestMeasure, &cell))
            return false;
        *x = rest->Place().CentreX();
        *y = cell.top + (halfSpaces * cell.Height() + 4) / 8;
        return true;
    }

    // Waits until the entry on the rest's beat is drawn as a note.
    Report WaitForNoteOnTheRestsBeat()
    {
        return WaitFor("a note on beat 3 of measure 4", [](const Report& r) {
            const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
            return e && e->Int("rest", 1) == 0;
        });
    }

    // The saved measure 4 of the top staff: the half note kept, a quarter
    // note at `step` where the rest was; the measures beside it as they were.
    static void ExpectQuarterOnTheRestsBeat(const fs::path& score, int step)
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
        ASSERT_EQ(entries.size(), 2u) << "the note took the rest's place in measure " << kRestMeasure;
        EXPECT_FALSE(entries[0].rest);
        EXPECT_EQ(entries[0].duration, 2 * kQuarter);
        EXPECT_FALSE(entries[1].rest);
        EXPECT_EQ(entries[1].duration, kQuarter);
        ASSERT_EQ(entries[1].pitches.size(), 1u);
        EXPECT_EQ(Step(entries[1].pitches[0]), step) << "at the line pointed at";
        EXPECT_EQ(entries[1].pitches[0] & 0x0F, 0) << "as the key has it";
        EXPECT_EQ(saved.Layer(1, kRestMeasure - 1).size(), 3u);
        EXPECT_EQ(saved.Layer(1, kRestMeasure + 1).size(), 4u);
    }
};

// At 200 % a click on the top line at the quarter rest of measure 4 puts a
// quarter note on that line there: at 200 % a click used to reach no staff.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeANoteClickedOnTheTopLineGoesThere)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    Screenshot("at-200");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 0, &x, &y));
    ClickAt(zoomed.MainWindow()->Get("hwnd"), x, y);
    const Report clicked = WaitForNoteOnTheRestsBeat();
    ASSERT_FALSE(clicked.Empty());
    Screenshot("clicked-at-200");
    const Rect note = EntryAt(clicked, kRestMeasure, kRestElapsed)->Place();
    EXPECT_LE(note.top, y) << "the note is drawn at the line clicked";
    EXPECT_GE(note.bottom, y);
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    ExpectQuarterOnTheRestsBeat(score, kTopLineStep);
}

// At 50 % a click on the bottom line there puts the note on the bottom line.
TEST_P(ZoomEntryJourney, AtHalfTheSizeANoteClickedOnTheBottomLineGoesThere)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+5", 50);
    ASSERT_FALSE(zoomed.Empty());
    int x = 0;
    int y = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 8, &x, &y));
    ClickAt(zoomed.MainWindow()->Get("hwnd"), x, y);
    ASSERT_FALSE(WaitForNoteOnTheRestsBeat().Empty());
    Screenshot("clicked-at-50");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    ExpectQuarterOnTheRestsBeat(score, kBottomLineStep);
}

// At 200 % the note clicked on the middle line and dragged up by a staff
// space (two lines' worth of steps at twice the size) goes up two steps:
// the drag counts the mouse's way in the page's units at the view's size.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeANoteDraggedUpASpaceGoesUpTwoSteps)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    int x = 0;
    int from = 0;
    int to = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 4, &x, &from));
    ASSERT_TRUE(RestBeatPlace(zoomed, 2, &x, &to));
    DragAt(zoomed.MainWindow()->Get("hwnd"), x, from, x, to);
    const Report dragged = WaitFor("the dragged note a space up", [&](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && e->Place().top <= to && e->Place().bottom >= to;
    });
    ASSERT_FALSE(dragged.Empty());
    Screenshot("dragged-at-200");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    ExpectQuarterOnTheRestsBeat(score, kMiddleLineStep + 2);
}

// At 200 % Type Into Score and a click on the eighth of measure 2 open the
// lyric field under that note, in the view; "la" typed there is saved as
// verse 1's first syllable on that note.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeASyllableTypedAtTheClickedNoteGoesOnIt)
{
    const fs::path score = CopyOfSampleScore();
    const Report at100 = ToolAt(score, "Lyrics", kLyricTool, "ctrl+1", 100);
    ASSERT_FALSE(at100.Empty());
    const Rect note100 = EntryAt(at100, kNotesMeasure, kEighthElapsed)->Place();
    Menu({"Lyrics", "Type Into Score"});
    Key("ctrl+2");
    const Report zoomed = WaitFor("the view at 200 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const ReportLine* eighth = EntryAt(r, kNotesMeasure, kEighthElapsed);
        return v && v->Int("zoom") == 200 && eighth && eighth->Place().Width() >= 2 * note100.Width() - 2;
    });
    ASSERT_FALSE(zoomed.Empty());
    const Rect note = EntryAt(zoomed, kNotesMeasure, kEighthElapsed)->Place();
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, kNotesMeasure, &cell));
    ClickAt(zoomed.MainWindow()->Get("hwnd"), note.CentreX(), note.bottom - 3);
    const Report open = WaitFor("the lyric field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
    ASSERT_FALSE(open.Empty());
    Screenshot("field-at-200");
    const Rect caret = open.First("caret")->Place();
    const Rect view = open.First("view")->Place();
    EXPECT_TRUE(caret.left >= view.left && caret.left < view.right && caret.top >= view.top && caret.top < view.bottom)
        << "the field in the view: caret at " << caret.left << "," << caret.top;
    EXPECT_LE(std::abs(caret.left - note.CentreX()), 2 * note.Width()) << "under the note, across";
    EXPECT_GT(caret.top, cell.bottom) << "under the staff";
    EXPECT_LT(caret.top, cell.bottom + 4 * cell.Height()) << "right under it";
    TypeAtCaret("la");
    Screenshot("typed-at-200");
    // The syllable's handle, in Adjust Syllables, stands under the note too.
    Menu({"Lyrics", "Adjust Syllables"});
    const Report adjusting = WaitFor("the syllable's handle", [](const Report& r) {
        return r.First("handle", {{"kind", std::to_string(kVerse)}}) != nullptr;
    });
    ASSERT_FALSE(adjusting.Empty());
    Screenshot("handle-at-200");
    const Rect handle = adjusting.First("handle", {{"kind", std::to_string(kVerse)}})->Place();
    EXPECT_LE(std::abs(handle.CentreX() - note.CentreX()), 2 * note.Width()) << "under the note, across";
    EXPECT_GT(handle.top, cell.bottom) << "under the staff";
    EXPECT_LT(handle.top, cell.bottom + 4 * cell.Height()) << "right under it";
    Menu({"Tools", "Selection"});
    ASSERT_FALSE(WaitFor("the selection tool", [](const Report& r) { return r.CurrentTool() == kSelectionTool; }).Empty());
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const SavedVerse verse = VerseOf(score, kNotesMeasure);
    EXPECT_EQ(verse.syllables, std::vector<std::string>{"la"});
    EXPECT_EQ(verse.syllableOnEntry, (std::vector<int>{0, 1, 0})) << "on the eighth";
}

// At 200 % a click under the eighth of measure 2 places the forte chosen
// there on that note's beat of measure 2; undone, and placed again at 100 %
// by a click at the same place of the staff, it is saved at the same place
// and at the same height.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeAForteClickedUnderANoteIsPlacedOnItsBeat)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = ToolAt(score, "Expression", kExpressionTool, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, kNotesMeasure, &cell));
    const Rect note = EntryAt(zoomed, kNotesMeasure, kEighthElapsed)->Place();
    PlaceForteAt(zoomed, note.CentreX(), cell.bottom + cell.Height() / 3);
    Screenshot("forte-at-200");
    ASSERT_TRUE(Save(score));
    const std::vector<SavedExpression> at200 = ExpressionsOf(score, kNotesMeasure);
    ASSERT_EQ(at200.size(), 1u) << "the forte in measure " << kNotesMeasure;
    EXPECT_EQ(at200[0].id, kForteId);
    EXPECT_EQ(at200[0].staff, 1) << "on the top staff";
    EXPECT_EQ(at200[0].position, kEighthElapsed) << "on the eighth's beat";
    EXPECT_TRUE(ExpressionsOf(score, kNotesMeasure - 1).empty());
    EXPECT_TRUE(ExpressionsOf(score, kNotesMeasure + 1).empty());

    Key("ctrl+z");
    ASSERT_FALSE(WaitFor("the forte undone", [](const Report& r) {
                     const ReportLine* redo = r.First("redo");
                     return redo && redo->Get("available") == "1";
                 }).Empty());
    Key("ctrl+1");
    const Report at100 = WaitFor("the view at 100 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const ReportLine* eighth = EntryAt(r, kNotesMeasure, kEighthElapsed);
        return v && v->Int("zoom") == 100 && eighth && eighth->Place().Width() * 2 <= note.Width() + 2;
    });
    ASSERT_FALSE(at100.Empty());
    Rect cell100;
    ASSERT_TRUE(at100.CellPlace(1, kNotesMeasure, &cell100));
    const Rect note100 = EntryAt(at100, kNotesMeasure, kEighthElapsed)->Place();
    PlaceForteAt(at100, note100.CentreX(), cell100.bottom + cell100.Height() / 3);
    Screenshot("forte-at-100");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const std::vector<SavedExpression> again = ExpressionsOf(score, kNotesMeasure);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].position, at200[0].position);
    // A pixel is 3 page units at 100 % and 1.5 at 200 %.
    EXPECT_NEAR(again[0].across, at200[0].across, 4) << "as far from the beat";
    EXPECT_NEAR(again[0].up, at200[0].up, 4) << "at the same height";
}

// At 50 % the same click places it there too.
TEST_P(ZoomEntryJourney, AtHalfTheSizeAForteClickedUnderANoteIsPlacedOnItsBeat)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = ToolAt(score, "Expression", kExpressionTool, "ctrl+5", 50);
    ASSERT_FALSE(zoomed.Empty());
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, kNotesMeasure, &cell));
    const Rect note = EntryAt(zoomed, kNotesMeasure, kEighthElapsed)->Place();
    PlaceForteAt(zoomed, note.CentreX(), cell.bottom + cell.Height() / 2);
    Screenshot("forte-at-50");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const std::vector<SavedExpression> placed = ExpressionsOf(score, kNotesMeasure);
    ASSERT_EQ(placed.size(), 1u) << "the forte in measure " << kNotesMeasure;
    EXPECT_EQ(placed[0].id, kForteId);
    EXPECT_EQ(placed[0].staff, 1) << "on the top staff";
    EXPECT_EQ(placed[0].position, kEighthElapsed) << "on the eighth's beat";
    EXPECT_TRUE(ExpressionsOf(score, kNotesMeasure - 1).empty());
    EXPECT_TRUE(ExpressionsOf(score, kNotesMeasure + 1).empty());
}

// At 200 % the measure tool selects the measure clicked: measure 3 clicked
// near its end and deleted from its context menu leaves the sample's
// measures 1, 2, 4 ... 8.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheMeasureClickedIsTheOneDeleted)
{
    const fs::path score = CopyOfSampleScore();
    std::vector<std::vector<int>> before;
    int measures = 0;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        measures = sample.MeasureCount();
        for (int measure = 1; measure <= measures; ++measure)
            before.push_back(sample.SoundingKeys(1, measure));
    }
    ASSERT_GE(measures, 4);
    ASSERT_NE(before[2], before[3]) << "measures 3 and 4 sound apart";
    const Report zoomed = ToolAt(score, "Measure", kMeasureTool, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    const std::string step = journey::EditStepText(zoomed, "undo");
    ClickCell(1, 3, 0.92, 1);
    Screenshot("measure-3-clicked-at-200");
    ClickCell(1, 3, 0.92, 1, 3);
    ASSERT_FALSE(WaitForContextMenu().Empty());
    Key("d");  // Delete Measures
    ASSERT_FALSE(WaitFor("the measure deleted", [&](const Report& r) {
                     return journey::EditStepText(r, "undo") != step;
                 }).Empty());
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    ASSERT_EQ(saved.MeasureCount(), measures - 1) << "one measure deleted";
    EXPECT_EQ(saved.SoundingKeys(1, 2), before[1]) << "measure 2 kept";
    EXPECT_EQ(saved.SoundingKeys(1, 3), before[3]) << "measure 3 is the sample's 4th: its 3rd went";
}

// At 200 % a slur drawn from the first note of measure 1 to the last note
// of measure 2 is saved on those two notes.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeASlurDrawnFromNoteToNoteIsSavedOnThem)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = ShapeToolAtTwiceTheSize(score, "Slur");
    ASSERT_FALSE(zoomed.Empty());
    DrawFromMeasureOneToTwo(zoomed, 4, true);
    Screenshot("slur-at-200");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const std::vector<SavedShape> shapes = ShapesOf(score);
    ASSERT_EQ(shapes.size(), 1u);
    journey::SavedScore saved(score);
    const std::vector<SavedEntry> first = saved.Layer(1, 1);
    const std::vector<SavedEntry> second = saved.Layer(1, 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(shapes[0].type, kSmartShapeSlurAuto);
    EXPECT_EQ(shapes[0].left.inst, 1);
    EXPECT_EQ(shapes[0].left.meas, 1);
    EXPECT_EQ(shapes[0].left.davOrEntry, first.front().entryNumber) << "from the first note";
    EXPECT_EQ(shapes[0].right.inst, 1);
    EXPECT_EQ(shapes[0].right.meas, 2);
    EXPECT_EQ(shapes[0].right.davOrEntry, second.back().entryNumber) << "to the last note of measure 2";
}

// At 200 % a crescendo drawn below the staff from the first note of
// measure 1 to the last note of measure 2 is saved from the first beat of
// measure 1 to that note's beat; drawn again at 100 % the same way (the
// first one undone), it has the same ends at the same heights.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeACrescendoDrawnUnderTheNotesIsSavedOnTheirBeats)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = ShapeToolAtTwiceTheSize(score, "Crescendo");
    ASSERT_FALSE(zoomed.Empty());
    DrawFromMeasureOneToTwo(zoomed, 12, false);
    Screenshot("crescendo-at-200");
    ASSERT_TRUE(Save(score));
    const std::vector<SavedShape> at200 = ShapesOf(score);
    ASSERT_EQ(at200.size(), 1u);
    EXPECT_EQ(at200[0].type, kSmartShapeCrescendo);
    EXPECT_EQ(at200[0].left.meas, 1);
    EXPECT_EQ(at200[0].right.meas, 2);
    // Measure 1 starts with a quarter; measure 2's last note is a quarter
    // on 2048.
    EXPECT_GE(at200[0].left.davOrEntry, 0);
    EXPECT_LT(at200[0].left.davOrEntry, kQuarter);
    EXPECT_GE(at200[0].right.davOrEntry, 2048);
    EXPECT_LT(at200[0].right.davOrEntry, 2048 + kQuarter);

    Key("ctrl+z");
    ASSERT_FALSE(WaitFor("the crescendo undone", [](const Report& r) {
                     const ReportLine* redo = r.First("redo");
                     return redo && redo->Get("available") == "1";
                 }).Empty());
    Key("ctrl+1");
    const Report at100 = WaitFor("the view at 100 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        Rect cell;
        Rect cell200;
        return v && v->Int("zoom") == 100 && r.CellPlace(1, 1, &cell) && zoomed.CellPlace(1, 1, &cell200) &&
               std::abs(2 * cell.Width() - cell200.Width()) <= 4;
    });
    ASSERT_FALSE(at100.Empty());
    DrawFromMeasureOneToTwo(at100, 12, true);
    Screenshot("crescendo-at-100");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const std::vector<SavedShape> again = ShapesOf(score);
    ASSERT_EQ(again.size(), 1u);
    // The ends take the measure's place under the mouse, not the nearest
    // beat: a pixel at 100 % is some 22 VDU of these measures, 3 page units
    // of height, and half of each at 200 %.
    EXPECT_EQ(again[0].left.meas, at200[0].left.meas);
    EXPECT_NEAR(again[0].left.davOrEntry, at200[0].left.davOrEntry, 24);
    EXPECT_EQ(again[0].right.meas, at200[0].right.meas);
    EXPECT_NEAR(again[0].right.davOrEntry, at200[0].right.davOrEntry, 24);
    EXPECT_NEAR(again[0].leftAdjust.yoffset, at200[0].leftAdjust.yoffset, 4) << "the start at the same height";
    EXPECT_NEAR(again[0].rightAdjust.yoffset, at200[0].rightAdjust.yoffset, 4) << "the end at the same height";
    EXPECT_NEAR(again[0].leftAdjust.xoffset, at200[0].leftAdjust.xoffset, 4);
    EXPECT_NEAR(again[0].rightAdjust.xoffset, at200[0].rightAdjust.xoffset, 4);
}

// The width word of a measure as saved.
int SavedMeasureWidth(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    MSPEC spec;
    return spec.Load(int16_t(measure)) ? spec.record.measpace : -1;
}

// The handle of `kind` nearest a point of the view, nullptr when none.
const ReportLine* HandleNearest(const Report& r, int kind, int x, int y)
{
    const ReportLine* nearest = nullptr;
    const auto distance = [&](const ReportLine* h) {
        return std::abs(h->Place().CentreX() - x) + std::abs(h->Place().CentreY() - y);
    };
    for (const ReportLine* handle : r.All("handle", {{"kind", std::to_string(kind)}}))
        if (!nearest || distance(handle) < distance(nearest))
            nearest = handle;
    return nearest;
}

// At 200 % the measure tool shows the barline handle of measure 2 on its
// barline, and the handle dragged 40 pixels to the right widens the measure
// by 40 of the pixels it is drawn with at 200 %: by half what 40 pixels are
// at 100 %.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeABarlineDraggedWidensItsMeasureByWhatTheMouseMoved)
{
    const fs::path score = CopyOfSampleScore();
    const int widthBefore = SavedMeasureWidth(score, kNotesMeasure);
    ASSERT_GT(widthBefore, 0);
    const Report zoomed = ToolAt(score, "Measure", kMeasureTool, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    const Report shown = WaitFor("the barline handles at 200 %", [](const Report& r) {
        return r.First("handle", {{"kind", std::to_string(kBarlineHandleKind)}}) != nullptr;
    });
    ASSERT_FALSE(shown.Empty()) << "the measure tool shows barline handles at 200 %";
    Screenshot("barline-handles-at-200");
    Rect cell;
    ASSERT_TRUE(shown.CellPlace(1, kNotesMeasure, &cell));
    const ReportLine* barline = HandleNearest(shown, kBarlineHandleKind, cell.right, cell.CentreY());
    ASSERT_NE(barline, nullptr);
    const Rect handle = barline->Place();
    EXPECT_LE(std::abs(handle.CentreX() - cell.right), 4) << "on the barline of measure " << kNotesMeasure;
    EXPECT_GE(handle.CentreY(), cell.top - cell.Height()) << "by the staff";
    EXPECT_LE(handle.CentreY(), cell.bottom + cell.Height());
    constexpr int kMoved = 40;
    const std::string step = journey::EditStepText(shown, "undo");
    DragAt(shown.MainWindow()->Get("hwnd"), handle.CentreX(), handle.CentreY(), handle.CentreX() + kMoved,
           handle.CentreY());
    const Report dragged = WaitFor("the measure widened", [&](const Report& r) {
        Rect now;
        return journey::EditStepText(r, "undo") != step && r.CellPlace(1, kNotesMeasure, &now) &&
               now.Width() > cell.Width();
    });
    ASSERT_FALSE(dragged.Empty());
    Screenshot("barline-dragged-at-200");
    Rect widened;
    ASSERT_TRUE(dragged.CellPlace(1, kNotesMeasure, &widened));
    EXPECT_NEAR(widened.Width(), cell.Width() + kMoved, 6) << "the barline follows the mouse";
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    // The width word grows as the drawn measure did: the 40 pixels in the
    // units the measure's pixels stood for at 200 %.
    const double unitsPerPixel = double(widthBefore) / double(cell.Width());
    const int widthAfter = SavedMeasureWidth(score, kNotesMeasure);
    EXPECT_NEAR(widthAfter - widthBefore, kMoved * unitsPerPixel, 0.2 * kMoved * unitsPerPixel + 2)
        << "from " << widthBefore << " over " << cell.Width() << " pixels";
}

// At 200 % the staff tool shows each staff's handle by its clef: the top
// staff's by the top left corner of measure 1, as at 100 %.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheStaffHandleStandsByTheClef)
{
    const fs::path score = CopyOfSampleScore();
    const Report at100 = ToolAt(score, "Staff", kStaffTool, "ctrl+1", 100);
    ASSERT_FALSE(at100.Empty());
    Rect cell100;
    ASSERT_TRUE(at100.CellPlace(1, 1, &cell100));
    const ReportLine* handle100 = HandleNearest(at100, kStaffHandleKind, cell100.left, cell100.top);
    ASSERT_NE(handle100, nullptr) << "the staff handle at 100 %";
    const Rect place100 = handle100->Place();
    Key("ctrl+2");
    const Report zoomed = WaitFor("the staff handle at 200 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        Rect cell;
        return v && v->Int("zoom") == 200 && r.CellPlace(1, 1, &cell) &&
               std::abs(cell.Width() - 2 * cell100.Width()) <= 4 &&
               HandleNearest(r, kStaffHandleKind, cell.left, cell.top) != nullptr &&
               std::abs(HandleNearest(r, kStaffHandleKind, cell.left, cell.top)->Place().CentreX() - cell.left) <=
                   2 * std::abs(place100.CentreX() - cell100.left) + place100.Width();
    });
    ASSERT_FALSE(zoomed.Empty()) << "the staff tool shows the staff handles at 200 %";
    Screenshot("staff-handle-at-200");
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, 1, &cell));
    const Rect place = HandleNearest(zoomed, kStaffHandleKind, cell.left, cell.top)->Place();
    // As near the measure's corner as at 100 %: no farther than twice as
    // far (the page drawn twice the size), a handle's width aside.
    const int across100 = std::abs(place100.CentreX() - cell100.left);
    const int down100 = std::abs(place100.CentreY() - cell100.top);
    EXPECT_LE(std::abs(place.CentreX() - cell.left), 2 * across100 + place100.Width()) << "by the clef: " << place.CentreX() << "," << place.CentreY() << " cell " << cell.left << "," << cell.top << " at 100 % " << place100.CentreX() << "," << place100.CentreY() << " cell " << cell100.left << "," << cell100.top;
    EXPECT_LE(std::abs(place.CentreY() - cell.top), 2 * down100 + place100.Height()) << "at the staff's top";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// The first entry of measure 1 of the top staff as the view draws it,
// relative to its staff: a note added to it or taken from it changes it.
Rect FirstEntryOnItsStaff(const Report& r)
{
    const auto entries = r.Entries(1, 1);
    Rect staff;
    if (entries.empty() || !r.CellPlace(1, 1, &staff))
        return Rect{};
    const Rect e = entries.front()->Place();
    return Rect{e.left - staff.left, e.top - staff.top, e.right - staff.left, e.bottom - staff.top};
}

bool SameRect(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// At 200 % a note clicked in with simple entry under the first note of
// measure 1 (a measure the view shows whole) and deleted with Delete comes
// back with Ctrl+Z, drawn on the view: the undo used to change the score
// without drawing it again, at any zoom.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeUndoAfterDeleteBringsTheNoteBack)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, 1, &cell));
    ASSERT_FALSE(zoomed.Entries(1, 1).empty());
    const Rect alone = FirstEntryOnItsStaff(zoomed);
    const Rect first = zoomed.Entries(1, 1).front()->Place();
    const Rect view = zoomed.First("view")->Place();
    ASSERT_TRUE(cell.left >= view.left && cell.right <= view.right) << "measure 1 shown whole";
    // On the bottom line, under the note's head: a second note of the chord.
    ClickAt(zoomed.MainWindow()->Get("hwnd"), first.CentreX(), cell.bottom);
    const Report added = WaitFor("the note added", [&](const Report& r) {
        const Rect now = FirstEntryOnItsStaff(r);
        return !now.Empty() && !SameRect(now, alone);
    });
    ASSERT_FALSE(added.Empty());
    const Rect withNote = FirstEntryOnItsStaff(added);
    Key("Delete");
    ASSERT_FALSE(WaitFor("the note deleted", [&](const Report& r) {
                     return SameRect(FirstEntryOnItsStaff(r), alone);
                 }).Empty());
    Screenshot("deleted-at-200");
    Key("ctrl+z");
    const Report back = WaitFor("the deleted note drawn again", [&](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1" && SameRect(FirstEntryOnItsStaff(r), withNote);
    });
    ASSERT_FALSE(back.Empty());
    Screenshot("undone-at-200");
    const ReportLine* zoom = back.First("view");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Int("zoom"), 200);
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, 1);
    ASSERT_FALSE(entries.empty());
    ASSERT_EQ(entries.front().pitches.size(), 2u) << "the note deleted is back in the chord";
    EXPECT_EQ(Step(entries.front().pitches[0]), kBottomLineStep) << "on the bottom line";
}

// At 200 % the Edit menu names each simple-entry step for what it did: a
// note clicked in is "Add Notes", the note taken away again with Delete or
// with the eraser is "Delete" (every step used to be "Add Notes"); undone,
// the Delete is offered for redo under its own name.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheEditMenuNamesADeleteForWhatItDid)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    int x = 0;
    int y = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 0, &x, &y));
    const std::string hwnd = zoomed.MainWindow()->Get("hwnd");
    ClickAt(hwnd, x, y);
    const Report added = WaitFor("the note added, its step named", [](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && journey::EditStepText(r, "undo") == "Undo Add Notes";
    });
    ASSERT_FALSE(added.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    Key("Delete");
    const Report deleted = WaitFor("the Delete's step", [](const Report& r) {
        return journey::EditStepText(r, "undo") != "Undo Add Notes";
    });
    ASSERT_FALSE(deleted.Empty()) << "the Delete made a step of its own";
    EXPECT_EQ(journey::EditStepText(deleted, "undo"), "Undo Delete");
    Screenshot("deleted-named-at-200");
    Key("ctrl+z");
    const Report undone = WaitFor("the Delete undone", [](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && journey::EditStepText(r, "undo") == "Undo Add Notes";
    });
    ASSERT_FALSE(undone.Empty());
    EXPECT_EQ(journey::EditStepText(undone, "redo"), "Redo Delete");
    // The eraser on the note brought back.
    ClickButton(kEraserTool);
    ASSERT_FALSE(WaitFor("the eraser checked", [](const Report& r) {
                     const ReportLine* button = r.Button(kEraserTool);
                     return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
                 }).Empty());
    const Rect note = EntryAt(undone, kRestMeasure, kRestElapsed)->Place();
    ClickAt(hwnd, note.CentreX(), note.CentreY());
    const Report erased = WaitFor("the eraser's step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") != "1" && journey::EditStepText(r, "undo") != "Undo Add Notes";
    });
    ASSERT_FALSE(erased.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(erased, "undo"), "Undo Delete");
    Screenshot("erased-named-at-200");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
    for (const SavedEntry& e : entries)
        EXPECT_TRUE(e.rest || e.duration != kQuarter) << "the quarter note clicked in is erased";
}

// At 200 % each step simple entry takes on the selected note is named in the
// Edit menu for what it did, not "Add Notes": the keys press by press, the
// menu's undo text after each. Undone, the last step is offered for redo
// under its own name.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheEditMenuNamesEachStepOnTheNoteForWhatItDid)
{
    struct NamedStep {
        const char* keys;
        const char* undoText;
    };
    static constexpr NamedStep kSteps[] = {
        {"Up", "Undo Change Pitch"},          // a step up
        {"equal", "Undo Change Accidental"},  // sharp
        {"l", "Undo Stem Direction"},         // the stem flipped
        {"alt+4", "Undo Change Duration"},    // an eighth
        {"period", "Undo Augmentation Dot"},  // a dotted eighth
        {"r", "Undo Change to Rest"},
        {"r", "Undo Change to Note"},
    };
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    int x = 0;
    int y = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 0, &x, &y));
    ClickAt(zoomed.MainWindow()->Get("hwnd"), x, y);
    ASSERT_FALSE(WaitFor("the note added", [](const Report& r) {
                     const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
                     return e && e->Int("rest", 1) == 0 && journey::EditStepText(r, "undo") == "Undo Add Notes";
                 }).Empty());
    for (const NamedStep& step : kSteps) {
        Key(step.keys);
        const std::string wanted = step.undoText;
        const Report named = WaitFor(wanted, [&wanted](const Report& r) {
            return journey::EditStepText(r, "undo") == wanted;
        });
        ASSERT_FALSE(named.Empty()) << step.keys << ": the Edit menu offers \""
                                    << journey::EditStepText(CurrentReport(), "undo") << "\"";
    }
    Screenshot("steps-named-at-200");
    Key("ctrl+z");
    const Report undone = WaitFor("the last step undone", [](const Report& r) {
        return journey::EditStepText(r, "undo") == "Undo Change to Rest";
    });
    ASSERT_FALSE(undone.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(undone, "redo"), "Redo Change to Note");
    const ReportLine* rest = EntryAt(undone, kRestMeasure, kRestElapsed);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->Int("rest", 0), 1) << "the note made again is a rest once more";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// The title of the menu bar shown highlighted, -1 for none; a popup menu
// shown counts as 100.
int MenuShown(const Report& r)
{
    if (!r.All("top", {{"class", "StvScreenPopupMenu"}}).empty())
        return 100;
    for (const ReportLine* title : r.All("menubar"))
        if (title->Int("hot") == 1)
            return title->Int("index", -1);
    return -1;
}

// In simple entry Alt+4 makes the selected note an eighth, and letting go of
// Alt leaves the menu bar alone: the period typed next dots the note (the
// release used to highlight the bar's first title, which then took the keys
// typed next). Alt pressed and let go alone still highlights it, and Escape
// leaves the bar with nothing open.
TEST_P(ZoomEntryJourney, AltLetGoAfterAltAndADigitLeavesTheNextKeysToTheNote)
{
    const fs::path score = CopyOfSampleScore();
    const Report shown = SimpleEntryAt(score, "ctrl+1", 100);
    ASSERT_FALSE(shown.Empty());
    int x = 0;
    int y = 0;
    ASSERT_TRUE(RestBeatPlace(shown, 0, &x, &y));
    ClickAt(shown.MainWindow()->Get("hwnd"), x, y);
    ASSERT_FALSE(WaitFor("the note added", [](const Report& r) {
                     const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
                     return e && e->Int("rest", 1) == 0 && journey::EditStepText(r, "undo") == "Undo Add Notes";
                 }).Empty());
    Key("alt+4");
    ASSERT_FALSE(WaitFor("the eighth", [](const Report& r) {
                     return journey::EditStepText(r, "undo") == "Undo Change Duration";
                 }).Empty())
        << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    Key("period");
    const Report dotted = WaitFor("the dot", [](const Report& r) {
        return journey::EditStepText(r, "undo") == "Undo Augmentation Dot";
    });
    ASSERT_FALSE(dotted.Empty()) << "the period went elsewhere: undo \""
                                 << journey::EditStepText(CurrentReport(), "undo") << "\", menu "
                                 << MenuShown(CurrentReport());
    EXPECT_EQ(MenuShown(dotted), -1) << "no title highlighted, no menu open";
    Screenshot("dotted-after-alt-4");
    Key("alt");
    const Report bar = WaitFor("the bar's first title highlighted", [](const Report& r) { return MenuShown(r) == 0; });
    ASSERT_FALSE(bar.Empty()) << "Alt alone reaches the menu bar; shown " << MenuShown(CurrentReport());
    Screenshot("menu-bar-by-alt-alone");
    Key("Escape");
    ASSERT_FALSE(WaitFor("the bar left", [](const Report& r) { return MenuShown(r) == -1; }).Empty());
    EXPECT_EQ(journey::EditStepText(CurrentReport(), "undo"), "Undo Augmentation Dot") << "Escape left the note be";
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_FALSE(entries[1].rest);
    EXPECT_EQ(entries[1].duration, kQuarter * 3 / 4) << "a dotted eighth on the rest's beat";
}

// At 200 % a note already there, picked up with Ctrl held and dragged up a
// space, is named "Change Pitch" in the Edit menu, and the sharp of the
// palette clicked on it "Change Accidental": a click that only picks a note
// up, or changes it, adds no note. Undone, the sharp goes and the pitch
// dragged to stays; undone again, the drag goes as one step.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheEditMenuNamesAMouseStepOnANoteForWhatItDid)
{
    constexpr int kSharp = 33112;
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    const std::string hwnd = zoomed.MainWindow()->Get("hwnd");
    int x = 0;
    int from = 0;
    int to = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 4, &x, &from));
    ASSERT_TRUE(RestBeatPlace(zoomed, 2, &x, &to));
    ClickAt(hwnd, x, from);
    const Report added = WaitFor("the note added on the middle line", [&](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && e->Place().top <= from && e->Place().bottom >= from &&
               journey::EditStepText(r, "undo") == "Undo Add Notes";
    });
    ASSERT_FALSE(added.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    DragAt(hwnd, x, from, x, to, false, "ctrl");
    const Report dragged = WaitFor("the note dragged a space up", [&](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Place().top <= to && e->Place().bottom >= to &&
               journey::EditStepText(r, "undo") != "Undo Add Notes";
    });
    ASSERT_FALSE(dragged.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(dragged, "undo"), "Undo Change Pitch");
    Screenshot("dragged-named-at-200");
    ClickButton(kSharp);
    ASSERT_FALSE(WaitFor("the sharp checked", [](const Report& r) {
                     const ReportLine* button = r.Button(kSharp);
                     return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
                 }).Empty());
    ClickAt(hwnd, x, to);
    const Report sharpened = WaitFor("the sharp's step", [](const Report& r) {
        const std::string undo = journey::EditStepText(r, "undo");
        return undo != "Undo Change Pitch" && !undo.empty();
    });
    ASSERT_FALSE(sharpened.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(sharpened, "undo"), "Undo Change Accidental");
    Screenshot("sharpened-named-at-200");
    Key("ctrl+z");
    const Report undone = WaitFor("the sharp undone", [](const Report& r) {
        return journey::EditStepText(r, "undo") == "Undo Change Pitch";
    });
    ASSERT_FALSE(undone.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(undone, "redo"), "Redo Change Accidental");
    const ReportLine* sharpUndone = EntryAt(undone, kRestMeasure, kRestElapsed);
    ASSERT_NE(sharpUndone, nullptr);
    EXPECT_TRUE(sharpUndone->Place().top <= to && sharpUndone->Place().bottom >= to)
        << "the note stays where it was dragged to";
    // The drag undone as one step: the note is back on the middle line.
    Key("ctrl+z");
    const Report back = WaitFor("the drag undone", [&](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Place().top <= from && e->Place().bottom >= from &&
               journey::EditStepText(r, "undo") == "Undo Add Notes";
    });
    ASSERT_FALSE(back.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    EXPECT_EQ(journey::EditStepText(back, "redo"), "Redo Change Pitch");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    ExpectQuarterOnTheRestsBeat(score, kMiddleLineStep);
}

// At 200 % a plain click on a note already there picks it up, also when the
// note carries an accidental of its own: the middle line's B of measure 4
// entered, flattened from the palette, then dragged up a space without a
// key held is one note moved ("Change Pitch"), and a plain click on it
// afterwards adds nothing. The click used to read the line as the key's B
// natural, miss the B flat and add a B beside it, and the drag moved that.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeAPlainClickOrDragOnANoteWithItsOwnAccidentalPicksItUp)
{
    constexpr int kFlat = 33113;
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    const std::string hwnd = zoomed.MainWindow()->Get("hwnd");
    int x = 0;
    int from = 0;
    int to = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 4, &x, &from));
    ASSERT_TRUE(RestBeatPlace(zoomed, 2, &x, &to));
    const auto noteAt = [&](const Report& r, int y) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && e->Place().top <= y && e->Place().bottom >= y;
    };
    ClickAt(hwnd, x, from);
    ASSERT_FALSE(WaitFor("the B added on the middle line", [&](const Report& r) {
                     return noteAt(r, from) && journey::EditStepText(r, "undo") == "Undo Add Notes";
                 }).Empty());
    const auto flatChecked = [](const Report& r) {
        const ReportLine* button = r.Button(kFlat);
        return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
    };
    ClickButton(kFlat);
    ASSERT_FALSE(WaitFor("the flat checked", flatChecked).Empty());
    ClickAt(hwnd, x, from);
    ASSERT_FALSE(WaitFor("the B flattened", [](const Report& r) {
                     return journey::EditStepText(r, "undo") == "Undo Change Accidental";
                 }).Empty())
        << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    // A double click on the quarter makes it the palette's only choice.
    const Report palette = CurrentReport();
    const ReportLine* quarterButton = palette.Button(kQuarterNote);
    ASSERT_NE(quarterButton, nullptr);
    DoubleClickAt(quarterButton->Get("top"), quarterButton->Place().CentreX(), quarterButton->Place().CentreY());
    ASSERT_FALSE(WaitFor("the quarter alone checked", [&](const Report& r) {
                     const ReportLine* quarter = r.Button(kQuarterNote);
                     return !flatChecked(r) && quarter && (unsigned(quarter->Int("state")) & kCheckedState) != 0;
                 }).Empty());
    Screenshot("flat-at-200");
    DragAt(hwnd, x, from, x, to);
    const Report dragged = WaitFor("the B flat dragged a space up", [&](const Report& r) {
        return noteAt(r, to) && journey::EditStepText(r, "undo") == "Undo Change Pitch";
    });
    ASSERT_FALSE(dragged.Empty()) << "undo: " << journey::EditStepText(CurrentReport(), "undo");
    Screenshot("flat-dragged-at-200");
    ClickAt(hwnd, x, to);
    ASSERT_TRUE(Save(score));
    Screenshot("flat-clicked-again-at-200");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].duration, kQuarter);
    ASSERT_EQ(entries[1].pitches.size(), 1u) << "one note on beat 3, not two";
    EXPECT_EQ(Step(entries[1].pitches[0]), kMiddleLineStep + 2) << "moved up a space";
}

// At 200 % a click that only picks up a note already there leaves the Edit
// menu as it was: the middle line's B of measure 4 entered, the C sharp of
// the space above added to it and taken back with Ctrl+Z, then a plain click
// on the B. The click used to make an "Add Notes" step of its own, so the
// Edit menu no longer offered the C sharp for redo.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeAClickThatOnlyPicksUpANoteKeepsTheRedo)
{
    const fs::path score = CopyOfSampleScore();
    const Report zoomed = SimpleEntryAt(score, "ctrl+2", 200);
    ASSERT_FALSE(zoomed.Empty());
    const std::string hwnd = zoomed.MainWindow()->Get("hwnd");
    int x = 0;
    int middle = 0;
    int above = 0;
    ASSERT_TRUE(RestBeatPlace(zoomed, 4, &x, &middle));
    ASSERT_TRUE(RestBeatPlace(zoomed, 3, &x, &above));
    ClickAt(hwnd, x, middle);
    const Report entered = WaitFor("the B added on the middle line", [&](const Report& r) {
        const ReportLine* e = EntryAt(r, kRestMeasure, kRestElapsed);
        return e && e->Int("rest", 1) == 0 && journey::EditStepText(r, "undo") == "Undo Add Notes";
    });
    ASSERT_FALSE(entered.Empty());
    ClickAt(hwnd, x, above);
    // Each save comes after the click before it: once the file is written,
    // the click is done.
    ASSERT_TRUE(Save(score));
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
        ASSERT_EQ(entries.size(), 2u);
        ASSERT_EQ(entries[1].pitches.size(), 2u) << "the C sharp added to the B";
    }
    Key("ctrl+z");
    const Report undone = WaitFor("the C sharp taken back", [](const Report& r) {
        return journey::EditStepText(r, "redo") == "Redo Add Notes";
    });
    ASSERT_FALSE(undone.Empty()) << "redo: " << journey::EditStepText(CurrentReport(), "redo");
    const std::string undoText = journey::EditStepText(undone, "undo");
    EXPECT_EQ(undoText, "Undo Add Notes");
    ClickAt(hwnd, x, middle);
    ASSERT_TRUE(Save(score));
    const Report picked = CurrentReport();
    Screenshot("picked-up-at-200");
    EXPECT_EQ(journey::EditStepText(picked, "redo"), "Redo Add Notes") << "the C sharp can still be redone";
    EXPECT_EQ(journey::EditStepText(picked, "undo"), undoText);
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
        ASSERT_EQ(entries.size(), 2u);
        ASSERT_EQ(entries[1].pitches.size(), 1u) << "the B alone, picked up";
    }
    Key("ctrl+y");
    ASSERT_FALSE(WaitFor("the C sharp redone", [](const Report& r) {
                     return journey::EditStepText(r, "redo") != "Redo Add Notes";
                 }).Empty());
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, kRestMeasure);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].pitches.size(), 2u) << "the B with the C sharp redone";
}

// The height in pixels of the dark pixels (text, lines) of a box of a
// picture: from the top one to the bottom one; 0 when none is dark.
int DarkHeight(const StvScreenImage& picture, const Rect& box)
{
    int top = -1;
    int bottom = -1;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.width); ++x) {
            const uint32_t pixel = picture.At(x, y);
            if (((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// At 200 % the letters of a syllable being typed under a note of the top
// staff are as tall as the syllable is drawn once entered: the lyric field
// used to show them at the size they have at 100 %.
TEST_P(ZoomEntryJourney, AtTwiceTheSizeTheLettersTypedForASyllableAreAsTallAsTheSyllableDrawn)
{
    const fs::path score = CopyOfSampleScore();
    const Report at100 = ToolAt(score, "Lyrics", kLyricTool, "ctrl+1", 100);
    ASSERT_FALSE(at100.Empty());
    const Rect note100 = EntryAt(at100, kNotesMeasure, kEighthElapsed)->Place();
    Menu({"Lyrics", "Type Into Score"});
    Key("ctrl+2");
    const auto drawnAt200 = [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const ReportLine* eighth = EntryAt(r, kNotesMeasure, kEighthElapsed);
        Rect below;
        return v && v->Int("zoom") == 200 && eighth && eighth->Place().Width() >= 2 * note100.Width() - 2 &&
               r.CellPlace(2, kNotesMeasure, &below);
    };
    const Report zoomed = WaitFor("the view at 200 %", drawnAt200);
    ASSERT_FALSE(zoomed.Empty());
    const Rect note = EntryAt(zoomed, kNotesMeasure, kEighthElapsed)->Place();
    Rect cell;
    Rect below;
    ASSERT_TRUE(zoomed.CellPlace(1, kNotesMeasure, &cell));
    ASSERT_TRUE(zoomed.CellPlace(2, kNotesMeasure, &below));
    ClickAt(zoomed.MainWindow()->Get("hwnd"), note.CentreX(), note.bottom - 3);
    ASSERT_FALSE(WaitFor("the lyric field's caret", [](const Report& r) { return r.First("caret") != nullptr; }).Empty());
    TypeAtCaret("l");
    TypeAtCaret("a");
    const Report typed = CurrentReport();
    ASSERT_NE(typed.First("caret"), nullptr);
    const Rect caret = typed.First("caret")->Place();
    // The letters stand between the two staves, left of the caret after
    // them; the box keeps off the caret and the stems of the staff below.
    const Rect box{note.CentreX() - cell.Height(), cell.bottom + 2, caret.left - 2, below.top - 2};
    ASSERT_LT(box.left, box.right);
    ASSERT_LT(box.top, box.bottom);
    const unsigned long xid = std::strtoul(typed.MainWindow()->Get("xid").c_str(), nullptr, 10);
    // The picture comes to the screen after the report: the height is taken
    // once two pictures running agree on it.
    const auto settledHeight = [&]() {
        int last = -1;
        int height = 0;
        ReportWithin(
            [&](const Report&) {
                StvScreenImage picture;
                if (!StvCaptureXWindow(display_.c_str(), xid, &picture))
                    return false;
                height = DarkHeight(picture, box);
                const bool same = height > 0 && height == last;
                last = height;
                return same;
            },
            10000);
        return height;
    };
    const int typedHeight = settledHeight();
    Screenshot("typing-at-200");
    Menu({"Tools", "Selection"});
    ASSERT_FALSE(WaitFor("the syllable entered", [](const Report& r) {
                     return r.CurrentTool() == kSelectionTool && r.First("caret") == nullptr;
                 }).Empty());
    // The whole page drawn again at 200 %: the syllable as the score draws it.
    Key("ctrl+1");
    ASSERT_FALSE(WaitFor("the view at 100 %", [&](const Report& r) {
                     const ReportLine* v = r.First("view");
                     const ReportLine* eighth = EntryAt(r, kNotesMeasure, kEighthElapsed);
                     return v && v->Int("zoom") == 100 && eighth && eighth->Place().Width() <= note100.Width() + 1;
                 }).Empty());
    Key("ctrl+2");
    ASSERT_FALSE(WaitFor("the view at 200 % again", [&](const Report& r) {
                     Rect now;
                     return drawnAt200(r) && r.CellPlace(1, kNotesMeasure, &now) && now.left == cell.left &&
                            now.top == cell.top;
                 }).Empty());
    const int drawnHeight = settledHeight();
    Screenshot("entered-at-200");
    EXPECT_GT(drawnHeight, cell.Height() / 4) << "the syllable is drawn under the note";
    EXPECT_NEAR(typedHeight, drawnHeight, 2) << "the letters typed are as tall as the syllable drawn";
    EXPECT_EQ(Quit(false), 0) << ProgramOutput();
}

// The box of the dark pixels (text, lines) of a box of a picture; empty
// when none is dark.
Rect DarkBox(const StvScreenImage& picture, const Rect& box)
{
    Rect found{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.width); ++x) {
            const uint32_t pixel = picture.At(x, y);
            if (((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128)
                found = Rect{std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                             std::max(found.bottom, y + 1)};
        }
    return found.left == INT32_MAX ? Rect{} : found;
}

std::string Describe(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class LyricFieldPlaceJourney : public ZoomEntryJourney {
protected:
    static std::string ZoomKey(int zoom) { return zoom == 200 ? "ctrl+2" : zoom == 50 ? "ctrl+5" : "ctrl+1"; }

    // The box of the dark pixels of `box` once two pictures running agree
    // on it (the picture comes to the screen after the report).
    Rect SettledDarkBox(const Report& from, const Rect& box)
    {
        const unsigned long xid = std::strtoul(from.MainWindow()->Get("xid").c_str(), nullptr, 10);
        Rect last{-1, -1, -1, -1};
        Rect found;
        ReportWithin(
            [&](const Report&) {
                StvScreenImage picture;
                if (!StvCaptureXWindow(display_.c_str(), xid, &picture))
                    return false;
                found = DarkBox(picture, box);
                const bool same = !found.Empty() && SameRect(found, last);
                last = found;
                return same;
            },
            10000);
        return found;
    }

    // At `zoom`, "la" typed with Type Into Score under the eighth of measure
    // 2 of the top staff: where its letters stand while typed, and where the
    // syllable stands once entered and the whole page is drawn again.
    void TypedAndDrawn(int zoom, Rect* typed, Rect* drawn)
    {
        const fs::path score = CopyOfSampleScore();
        const Report at100 = ToolAt(score, "Lyrics", kLyricTool, "ctrl+1", 100);
        ASSERT_FALSE(at100.Empty());
        const Rect note100 = EntryAt(at100, kNotesMeasure, kEighthElapsed)->Place();
        Menu({"Lyrics", "Type Into Score"});
        Key(ZoomKey(zoom));
        const auto drawnAt = [&](const Report& r) {
            const ReportLine* v = r.First("view");
            const ReportLine* eighth = EntryAt(r, kNotesMeasure, kEighthElapsed);
            Rect below;
            return v && v->Int("zoom") == zoom && eighth &&
                   std::abs(eighth->Place().Width() * 100 - note100.Width() * zoom) <= 2 * std::max(zoom, 100) &&
                   r.CellPlace(2, kNotesMeasure, &below);
        };
        const Report zoomed = WaitFor("the view at " + std::to_string(zoom) + " %", drawnAt);
        ASSERT_FALSE(zoomed.Empty());
        const Rect note = EntryAt(zoomed, kNotesMeasure, kEighthElapsed)->Place();
        Rect cell;
        Rect below;
        ASSERT_TRUE(zoomed.CellPlace(1, kNotesMeasure, &cell));
        ASSERT_TRUE(zoomed.CellPlace(2, kNotesMeasure, &below));
        ClickAt(zoomed.MainWindow()->Get("hwnd"), note.CentreX(), note.bottom - std::max(1, 3 * zoom / 200));
        ASSERT_FALSE(
            WaitFor("the lyric field's caret", [](const Report& r) { return r.First("caret") != nullptr; }).Empty());
        TypeAtCaret("la");
        const Report typing = CurrentReport();
        ASSERT_NE(typing.First("caret"), nullptr);
        const Rect caret = typing.First("caret")->Place();
        // Between the two staves, left of the caret after the letters.
        const Rect box{note.CentreX() - cell.Height(), cell.bottom + 2, caret.left - 1, below.top - 2};
        ASSERT_LT(box.left, box.right);
        ASSERT_LT(box.top, box.bottom);
        *typed = SettledDarkBox(typing, box);
        Screenshot("typing-at-" + std::to_string(zoom));
        Menu({"Tools", "Selection"});
        ASSERT_FALSE(WaitFor("the syllable entered", [](const Report& r) {
                         return r.CurrentTool() == kSelectionTool && r.First("caret") == nullptr;
                     }).Empty());
        // The whole page drawn again at the zoom, the staff where it was.
        const int other = zoom == 100 ? 200 : 100;
        Key(ZoomKey(other));
        ASSERT_FALSE(WaitFor("the view at " + std::to_string(other) + " %", [&](const Report& r) {
                         const ReportLine* v = r.First("view");
                         return v && v->Int("zoom") == other;
                     }).Empty());
        Key(ZoomKey(zoom));
        const Report again = WaitFor("the view at " + std::to_string(zoom) + " % again", [&](const Report& r) {
            Rect now;
            return drawnAt(r) && r.CellPlace(1, kNotesMeasure, &now) && now.left == cell.left && now.top == cell.top;
        });
        ASSERT_FALSE(again.Empty());
        *drawn = SettledDarkBox(again, box);
        Screenshot("entered-at-" + std::to_string(zoom));
        EXPECT_EQ(Quit(false), 0) << ProgramOutput();
    }

    void ExpectTypedWhereDrawn(int zoom)
    {
        Rect typed;
        Rect drawn;
        TypedAndDrawn(zoom, &typed, &drawn);
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(drawn.Empty()) << "the syllable is drawn under the note";
        ASSERT_FALSE(typed.Empty()) << "the letters typed show under the note";
        const std::string both = "typed " + Describe(typed) + ", drawn " + Describe(drawn);
        EXPECT_NEAR(typed.left, drawn.left, 1) << both;
        EXPECT_NEAR(typed.right, drawn.right, 1) << both;
        EXPECT_NEAR(typed.top, drawn.top, 1) << both;
        EXPECT_NEAR(typed.bottom, drawn.bottom, 1) << both;
    }
};

// The letters of a syllable being typed under a note stand where the
// syllable is drawn once entered, at 100 %, 200 % and 50 %: they used to
// stand a few pixels lower and to the right of it (twice as far at 200 %).
TEST_P(LyricFieldPlaceJourney, AtTheUsualSizeTheLettersTypedStandWhereTheSyllableIsDrawn)
{
    ExpectTypedWhereDrawn(100);
}

TEST_P(LyricFieldPlaceJourney, AtTwiceTheSizeTheLettersTypedStandWhereTheSyllableIsDrawn)
{
    ExpectTypedWhereDrawn(200);
}

TEST_P(LyricFieldPlaceJourney, AtHalfTheSizeTheLettersTypedStandWhereTheSyllableIsDrawn)
{
    ExpectTypedWhereDrawn(50);
}

JOURNEY_ON_BOTH_DESKTOPS(LyricFieldPlaceJourney);
JOURNEY_ON_BOTH_DESKTOPS(ZoomEntryJourney);

}  // namespace zoom_entry_journey
