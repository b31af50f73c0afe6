// Slurs and hairpins as a musician draws them: the shape chosen in the Tools
// menu's smart shape lines, a double click on a note and a drag to another,
// the saved shape's ends at the notes (or the beats) the drag started and
// ended on, undo and redo of the last one, and the printed page carrying
// more ink for them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "journeys/journey.h"
#include "support/page_ink.h"
#include "velmar/entry/smart_shape.h"

namespace smart_shape_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

struct SavedShape {
    int16_t type = -1;
    SsEndPt left;
    SsEndPt right;
};

std::vector<SavedShape> SavedShapes(const fs::path& file)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    std::vector<SavedShape> shapes;
    for (uint16_t id = 1; id < 200; ++id) {
        SMARTSHAPE shape;
        if (!SmartShapeExists(id) || !shape.Load(id))
            continue;
        shapes.push_back(SavedShape{shape.GetShapeType(), shape.GetLeftEnd(), shape.GetRightEnd()});
    }
    return shapes;
}

// The dark pixels of the printed page, rendered grey at 50 dpi.
long InkOf(const fs::path& pdf)
{
    const fs::path picture = pdf.string() + "-ink";
    const std::string command =
        "pdftoppm -r 50 -gray -singlefile '" + pdf.string() + "' '" + picture.string() + "' 2>/dev/null";
    if (pdf.empty() || std::system(command.c_str()) != 0)
        return -1;
    std::ifstream in(picture.string() + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    long dark = 0;
    for (long i = 0; i < long(width) * height; ++i)
        dark += in.get() < 128 ? 1 : 0;
    return dark;
}

struct Drawn {
    const char* item;   // the item of the Tools menu's smart shape lines
    int16_t type;       // what the saved shape is
    int fromMeasure;    // staff 1: from its first note ...
    int toMeasure;      // ... to the last note of this measure
    int halfSpaces;     // the drag's height on the staff (half spaces down)
    bool onEntries;     // attached to the notes, else to the measures' beats
};

constexpr Drawn kSlur{"Slur", kSmartShapeSlurAuto, 1, 2, 4, true};
constexpr Drawn kCrescendo{"Crescendo", kSmartShapeCrescendo, 3, 4, 12, false};  // below the staff
constexpr int16_t kOctaveUpBracket = 5;
constexpr Drawn kOctave{"8va Bracket", kOctaveUpBracket, 5, 6, -4, false};  // above it

class SmartShapeJourney : public journey::JourneyOnBothDesktops {
protected:
    // The shape's item chosen, then a double click on the first note of one
    // measure and a drag to the last note of another.
    void Draw(const Drawn& shape)
    {
        const journey::Report now = CurrentReport();
        const ReportLine* item = now.MenuItem({"Tools", "Smart Shape Lines", shape.item});
        ASSERT_NE(item, nullptr);
        const int tool = item->Int("command");
        Menu({"Tools", "Smart Shape Lines", shape.item});
        WaitFor(std::string("the ") + shape.item + " tool", [tool](const Report& r) { return r.CurrentTool() == tool; });
        const Report report = CurrentReport();
        const auto from = report.Entries(1, shape.fromMeasure);
        const auto to = report.Entries(1, shape.toMeasure);
        Rect fromCell;
        Rect toCell;
        ASSERT_TRUE(report.CellPlace(1, shape.fromMeasure, &fromCell));
        ASSERT_TRUE(report.CellPlace(1, shape.toMeasure, &toCell));
        ASSERT_FALSE(from.empty());
        ASSERT_FALSE(to.empty());
        const auto height = [&](const Rect& cell) { return cell.top + (shape.halfSpaces * cell.Height() + 4) / 8; };
        const std::string handlesBefore = HandlePlaces(report);
        DragAt(report.MainWindow()->Get("hwnd"), from.front()->Place().CentreX(), height(fromCell),
               to.back()->Place().CentreX(), height(toCell), true);
        // Done when the new shape shows its handles (the drag's loop is over,
        // so that a key pressed next is not taken in the middle of it).
        WaitFor(std::string("the ") + shape.item + "'s handles", [&](const Report& r) {
            const ReportLine* undo = r.First("undo");
            const std::string handles = HandlePlaces(r);
            return undo && undo->Get("text").find("Smart Shape") != std::string::npos && !handles.empty() &&
                   handles != handlesBefore;
        });
    }

    // The places of the handles the view shows, in one text.
    static std::string HandlePlaces(const Report& report)
    {
        std::string places;
        for (const ReportLine* handle : report.All("handle"))
            places += handle->Get("rect") + ";";
        return places;
    }

    static void ExpectAt(const SavedShape& saved, const Drawn& drawn, const fs::path& file)
    {
        SCOPED_TRACE(drawn.item);
        EXPECT_EQ(saved.type, drawn.type);
        EXPECT_EQ(saved.left.inst, 1);
        EXPECT_EQ(saved.left.meas, drawn.fromMeasure);
        EXPECT_EQ(saved.right.inst, 1);
        EXPECT_EQ(saved.right.meas, drawn.toMeasure);
        journey::SavedScore score(file);
        const std::vector<SavedEntry> first = score.Layer(1, drawn.fromMeasure);
        const std::vector<SavedEntry> last = score.Layer(1, drawn.toMeasure);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(last.empty());
        if (drawn.onEntries) {
            EXPECT_EQ(saved.left.davOrEntry, first.front().entryNumber);
            EXPECT_EQ(saved.right.davOrEntry, last.back().entryNumber);
        } else {
            // At the beats of the notes the drag began and ended on: within
            // the first note of one measure and the last note of the other.
            int lastStart = 0;
            for (size_t i = 0; i + 1 < last.size(); ++i)
                lastStart += last[i].duration;
            EXPECT_GE(saved.left.davOrEntry, 0);
            EXPECT_LT(saved.left.davOrEntry, first.front().duration);
            EXPECT_GE(saved.right.davOrEntry, lastStart);
            EXPECT_LT(saved.right.davOrEntry, lastStart + last.back().duration);
        }
    }
};

TEST_P(SmartShapeJourney, ASlurAndAHairpinDrawnFromNoteToNoteAreSavedThereAndTheLastUndoes)
{
    const fs::path score = CopyOfSampleScore();
    const long inkBefore = InkOf(PrintHeadless(score));
    ASSERT_TRUE(StartProgram({score.string()}));
    // Each drawing saved as it is done: the save comes after the drag.
    Draw(kSlur);
    ASSERT_TRUE(Save(score));
    ASSERT_EQ(SavedShapes(score).size(), 1u);
    Draw(kCrescendo);
    ASSERT_TRUE(Save(score));
    Draw(kOctave);
    ASSERT_TRUE(Save(score));
    Screenshot("drawn");
    const auto expectAll = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<SavedShape> shapes = SavedShapes(score);
        ASSERT_EQ(shapes.size(), 3u);
        ExpectAt(shapes[0], kSlur, score);
        ExpectAt(shapes[1], kCrescendo, score);
        ExpectAt(shapes[2], kOctave, score);
    };
    expectAll("drawn");

    // Undo takes the bracket away and leaves the others ...
    Key("ctrl+z");
    WaitFor("the bracket's redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    const std::vector<SavedShape> undone = SavedShapes(score);
    ASSERT_EQ(undone.size(), 2u);
    ExpectAt(undone[0], kSlur, score);
    ExpectAt(undone[1], kCrescendo, score);
    // ... and redo brings it back.
    Key("ctrl+y");
    WaitFor("the bracket redone", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    expectAll("redone");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    EXPECT_GT(InkOf(PrintHeadless(score)), inkBefore) << "the shapes are printed";
}

// Scroll view shows what page view shows: the slur, the hairpin and the
// octave bracket drawn in page view stand over and under their measures of
// the endless system too, and the view keeps the notes it drew (the report
// lists them, as the tools find them), so the sample's tie from measure 6
// into 7 is drawn as well.
TEST_P(SmartShapeJourney, ShapesDrawnInPageViewShowInScrollView)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // Above and below staff 1 over the measures a shape spans: a staff's
    // height of room on each side, the staff lines themselves left out.
    const auto around = [](const Report& r, int from, int to) {
        Rect first;
        Rect last;
        EXPECT_TRUE(r.CellPlace(1, from, &first));
        EXPECT_TRUE(r.CellPlace(1, to, &last));
        return std::pair<Rect, Rect>{Rect{first.left, first.top - first.Height() * 3 / 2, last.right, first.top - 2},
                                     Rect{first.left, first.bottom + 3, last.right, first.bottom + first.Height()}};
    };
    const auto inkAround = [&](const Report& r, const PageImage& screen, const Drawn& shape) {
        const auto [above, below] = around(r, shape.fromMeasure, shape.toMeasure);
        const Rect window = r.MainWindow()->Place();
        return journey::ScreenInk(screen, window, above) + journey::ScreenInk(screen, window, below);
    };

    const Report plain = ShowScrollView(6);
    const PageImage before = ReadPngPage(Screenshot("scroll view before").string());
    ASSERT_GT(before.width, 0);
    ShowPageView();
    Draw(kSlur);
    Draw(kCrescendo);
    Draw(kOctave);
    ASSERT_TRUE(Save(score));
    ASSERT_EQ(SavedShapes(score).size(), 3u);

    const Report shown = ShowScrollView(6);
    const PageImage after = ReadPngPage(Screenshot("scroll view with shapes").string());
    ASSERT_GT(after.width, 0);
    for (const Drawn& shape : {kSlur, kCrescendo, kOctave}) {
        SCOPED_TRACE(shape.item);
        // A shape two measures long leaves at least a line of ink that long.
        Rect first;
        ASSERT_TRUE(shown.CellPlace(1, shape.fromMeasure, &first));
        EXPECT_GT(inkAround(shown, after, shape), inkAround(plain, before, shape) + first.Width() / 2)
            << "the shape is not drawn in scroll view";
    }
    // The tie: the curve between the last note of measure 6 and the first
    // of measure 7 crosses the gap between the two, below the notes' heads.
    const auto six = shown.Entries(1, 6);
    const auto seven = shown.Entries(1, 7);
    ASSERT_FALSE(six.empty());
    ASSERT_FALSE(seven.empty());
    Rect cell;
    ASSERT_TRUE(shown.CellPlace(1, 6, &cell));
    const Rect gap{six.back()->Place().right + 2, cell.top, seven.front()->Place().left - 2,
                   cell.bottom + cell.Height() / 2};
    ASSERT_GT(gap.Width(), 0);
    const Rect window = shown.MainWindow()->Place();
    // Without the tie the gap holds only the staff lines and the barline.
    int lineRows = 0;
    for (int y = gap.top; y < gap.bottom; ++y)
        lineRows += after.Dark(window.left + gap.left, window.top + y) ? 1 : 0;
    EXPECT_GT(journey::ScreenInk(after, window, gap), lineRows * gap.Width() + gap.Width() / 2 + 2 * gap.Height())
        << "the tie from measure 6 into 7 is not drawn";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// A slur begun a space above the staff over measure 1's first note (off
// the note itself, where a slur over it is drawn) and ended on measure 2's
// last note is saved from the one note to the other.
TEST_P(SmartShapeJourney, ASlurBegunJustAboveItsFirstNoteIsSavedFromThatNote)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report opened = CurrentReport();
    const ReportLine* item = opened.MenuItem({"Tools", "Smart Shape Lines", kSlur.item});
    ASSERT_NE(item, nullptr);
    const int tool = item->Int("command");
    Menu({"Tools", "Smart Shape Lines", kSlur.item});
    const Report report =
        WaitFor("the slur tool", [tool](const Report& r) { return r.CurrentTool() == tool; });
    Rect firstCell;
    Rect secondCell;
    ASSERT_TRUE(report.CellPlace(1, 1, &firstCell));
    ASSERT_TRUE(report.CellPlace(1, 2, &secondCell));
    const auto from = report.Entries(1, 1);
    const auto to = report.Entries(1, 2);
    ASSERT_FALSE(from.empty());
    ASSERT_FALSE(to.empty());
    const Rect note = from.front()->Place();
    const int aboveStaff = firstCell.top - std::max(firstCell.Height() / 4, 2);
    ASSERT_LT(aboveStaff, note.top) << "the drag begins off the note";
    DragAt(report.MainWindow()->Get("hwnd"), note.CentreX(), aboveStaff, to.back()->Place().CentreX(),
           secondCell.top + (kSlur.halfSpaces * secondCell.Height() + 4) / 8, true);
    const Report drawn = WaitFor("the slur's handles", [](const Report& r) {
        const ReportLine* undo = r.First("undo");
        return undo && undo->Get("text").find("Smart Shape") != std::string::npos && undo->Get("available") == "1" &&
               r.First("handle") != nullptr;
    });
    Screenshot("slur-from-above");
    ASSERT_FALSE(drawn.Empty());
    ASSERT_TRUE(Save(score));
    const std::vector<SavedShape> shapes = SavedShapes(score);
    ASSERT_EQ(shapes.size(), 1u);
    ExpectAt(shapes[0], kSlur, score);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// One handle of a drawn shape dragged onto a note of another measure.
struct HandleDrag {
    Drawn shape;
    int part;        // the shape's handle dragged: 1 its start, 2 its end
    int toMeasure;   // dropped on a note of this measure (staff 1) ...
    bool firstNote;  // ... its first note, else its last
};

// The slur's end onto measure 3's first note, the hairpin's end back onto
// measure 4's first note, the bracket's end onto measure 7's first note
// (each in the system it was drawn in).
constexpr HandleDrag kHandleDrags[] = {
    {kSlur, 2, 3, true},
    {kCrescendo, 2, 4, true},
    {kOctave, 2, 7, true},
};

TEST_P(SmartShapeJourney, EachShapesEndDraggedToAnotherNoteIsSavedThere)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // Each drawing saved as it is done: once the save is done the view
    // shows the shape where it stays.
    for (const HandleDrag& drag : kHandleDrags) {
        Draw(drag.shape);
        ASSERT_TRUE(Save(score));
    }
    ASSERT_EQ(SavedShapes(score).size(), std::size(kHandleDrags));
    for (size_t index = 0; index < std::size(kHandleDrags); ++index) {
        const HandleDrag& drag = kHandleDrags[index];
        SCOPED_TRACE(drag.shape.item);
        // A click on the shape's centre handle opens it: its other handles
        // show.
        const std::string shapeId = std::to_string(index + 1);
        const Report closed = CurrentReport();
        const ReportLine* centre = closed.First("handle", {{"shape", shapeId}, {"part", "3"}});
        ASSERT_NE(centre, nullptr) << "no centre handle of shape " << shapeId;
        const std::string main = closed.MainWindow()->Get("hwnd");
        ClickAt(main, centre->Place().CentreX(), centre->Place().CentreY());
        const std::map<std::string, std::string> which{{"shape", shapeId}, {"part", std::to_string(drag.part)}};
        const Report open =
            WaitFor("the shape's handles", [&](const Report& r) { return r.First("handle", which) != nullptr; });
        const ReportLine* handle = open.First("handle", which);
        ASSERT_NE(handle, nullptr);
        const Rect from = handle->Place();
        const auto notes = open.Entries(1, drag.toMeasure);
        ASSERT_FALSE(notes.empty());
        const Rect note = (drag.firstNote ? notes.front() : notes.back())->Place();
        // The handle taken and dropped on the note (a measure-attached end
        // at the note's beat, at its own height).
        DragAt(main, from.CentreX(), from.CentreY(), note.CentreX(),
               drag.shape.onEntries ? note.CentreY() : from.CentreY());
        WaitFor("the handle's drag done", [&](const Report& r) {
            const ReportLine* moved = r.First("handle", which);
            return moved && moved->Get("rect") != handle->Get("rect");
        });
        ASSERT_TRUE(Save(score));
        const std::vector<SavedShape> shapes = SavedShapes(score);
        ASSERT_EQ(shapes.size(), std::size(kHandleDrags));
        // The dragged end at the note it was dropped on, the other where it
        // was drawn.
        const SavedShape& saved = shapes[index];
        const SsEndPt& end = drag.part == 1 ? saved.left : saved.right;
        const SsEndPt& kept = drag.part == 1 ? saved.right : saved.left;
        journey::SavedScore savedScore(score);
        const std::vector<SavedEntry> layer = savedScore.Layer(1, drag.toMeasure);
        ASSERT_FALSE(layer.empty());
        EXPECT_EQ(end.inst, 1);
        EXPECT_EQ(end.meas, drag.toMeasure);
        EXPECT_EQ(kept.meas, drag.part == 1 ? drag.shape.toMeasure : drag.shape.fromMeasure);
        const SavedEntry& dropped = drag.firstNote ? layer.front() : layer.back();
        if (drag.shape.onEntries) {
            EXPECT_EQ(end.davOrEntry, dropped.entryNumber);
        } else {
            int noteStart = 0;
            for (size_t i = 0; !drag.firstNote && i + 1 < layer.size(); ++i)
                noteStart += layer[i].duration;
            EXPECT_GE(end.davOrEntry, noteStart);
            EXPECT_LT(end.davOrEntry, noteStart + dropped.duration);
        }
    }
    Screenshot("dragged");
    const SsEndPt draggedEnd = SavedShapes(score).back().right;
    // Undo takes the last drag back: the bracket ends at measure 6 again.
    Key("ctrl+z");
    WaitFor("the drag's redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    const std::vector<SavedShape> undone = SavedShapes(score);
    ASSERT_EQ(undone.size(), std::size(kHandleDrags));
    EXPECT_EQ(undone.back().right.meas, kOctave.toMeasure);
    // Redo drags it back again: the bracket's end is where it was dropped.
    Key("ctrl+y");
    WaitFor("the drag redone", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    const std::vector<SavedShape> redone = SavedShapes(score);
    ASSERT_EQ(redone.size(), std::size(kHandleDrags));
    EXPECT_EQ(redone.back().right.meas, draggedEnd.meas);
    EXPECT_EQ(redone.back().right.davOrEntry, draggedEnd.davOrEntry);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// Edit > Smart Shape Placement: the Kind list drops down over the picture
// list and the preview below it, every kind's row in sight, and a click on
// a row lower down chooses that kind.
TEST_P(SmartShapeJourney, ThePlacementKindListDropsDownWithEveryRowInSight)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Edit", "Smart Shape Placement..."});
    const ReportLine dialog = WaitForDialog("Smart Shape Placement");
    const std::string hwnd = dialog.Get("hwnd");
    ASSERT_FALSE(hwnd.empty());
    constexpr int kKindList = 19;
    constexpr int kPictureScrollBar = 16;
    const journey::Report now = CurrentReport();
    const ReportLine* kind = now.First("child", {{"top", hwnd}, {"id", std::to_string(kKindList)}});
    const ReportLine* scroll = now.First("child", {{"top", hwnd}, {"id", std::to_string(kPictureScrollBar)}});
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(scroll, nullptr);
    const std::string list = kind->Get("hwnd");
    const Rect field = kind->Place();
    const Rect scrollBar = scroll->Place();
    const auto allRows = [&](const Report& r) { return r.All("listrow", {{"list", list}}).size() == 4; };
    ClickAt(hwnd, field.left + 30, field.top + 8);
    Report dropped = ReportWithin(allRows, 5000);
    if (dropped.Empty()) {
        // A dialog that has only just come up may miss the first click.
        ClickAt(hwnd, field.left + 30, field.top + 8);
        dropped = WaitFor("the kind list dropped down", allRows);
    }
    ASSERT_FALSE(dropped.Empty());
    const fs::path shot = Screenshot("placement kind list dropped");
    const PageImage screen = ReadPngPage(shot.string());
    ASSERT_GT(screen.width, 0) << shot;
    const Rect corner = dropped.First("top", {{"hwnd", hwnd}})->Place();
    const std::vector<const ReportLine*> rows = dropped.All("listrow", {{"list", list}});
    // Each row shows its text on the list's white, also where the picture
    // list's scroll bar lies under it.
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]->Get("text"));
        const Rect row = rows[i]->Place();
        const int y = corner.top + row.CentreY();
        EXPECT_EQ(screen.Pixel(corner.left + scrollBar.CentreX(), y), 0xFFFFFFu) << "the scroll bar shows through";
        int dark = 0;
        for (int x = corner.left + row.left; x < corner.left + row.left + 80; ++x)
            for (int dy = -4; dy <= 4; ++dy)
                dark += screen.Dark(x, y + dy) ? 1 : 0;
        EXPECT_GT(dark, 10) << "no text in the row";
    }
    const ReportLine* glissando = dropped.First("listrow", {{"list", list}, {"text", "Glissando"}});
    ASSERT_NE(glissando, nullptr);
    ClickAt(hwnd, glissando->Place().CentreX(), glissando->Place().CentreY());
    WaitFor("Glissando chosen", [&](const Report& r) {
        const ReportLine* chosen = r.First("child", {{"top", hwnd}, {"id", std::to_string(kKindList)}});
        return chosen && chosen->Get("text") == "Glissando" && r.All("listrow").empty();
    });
    Screenshot("placement glissando");
    ASSERT_TRUE(PressButton(hwnd, "Cancel"));
    WaitForNoDialog();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(SmartShapeJourney);

}  // namespace smart_shape_journey
