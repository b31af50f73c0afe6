// Handles dragged as a user drags them, at 100 % and zoomed: a forte's
// handle dragged straight up changes only the forte's height, and dragged
// sideways over a note the forte goes to that note's beat; zoomed in or
// out, the measure tool's three handles at a barline (the barline's and
// the extra-space handles of the measures on either side) stand apart, and
// the one dragged is the one under the mouse. The saved score read back
// through the engine tells where things stand.
#include <cstdlib>

#include "journeys/journey.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"

namespace zoomed_handle_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kExpressionTool = 33012;
constexpr int kMeasureTool = 33005;
// The handles the measure tool shows on each measure: its barline's, at
// the staff's middle, and its start and end extra space's, lower down.
constexpr int kMeasureHandleKind = 176;
// The handle the expression tool shows on an expression.
constexpr int kExpressionHandleKind = 177;
// The expression selection dialog: its grid, the line above it naming the
// chosen expression, and the forte (the first cell of the grid's second
// row in a fresh settings folder).
constexpr char kGridId[] = "20";
constexpr char kCategoryLineId[] = "26";
constexpr char kForteLine[] = "Dynamics: forte";
constexpr int kForteId = 5;
// Measure 1 of the top staff: a quarter, then four eighths from 1024 on.
constexpr int kFirstEighth = 1024;
constexpr int kSecondEighth = 1536;

// A measure's expression as saved: its id, place (VDU) and offsets from
// that place (page units).
struct SavedExpression {
    int id = 0;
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
        found.push_back({assign.dynumber, assign.GetMeasurePos(), assign.horzVvpuOff, assign.vertOff});
    }
    return found;
}

// The width word of a measure as saved (page units).
int SavedMeasureWidth(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    MSPEC spec;
    return spec.Load(int16_t(measure)) ? spec.record.measpace : -1;
}

// The extra space a measure has at its start and at its end as saved
// (page units).
struct SavedExtraSpace {
    int start = 0;
    int end = 0;
};

SavedExtraSpace SavedExtraSpaceOf(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    MSPEC spec;
    if (!spec.Load(int16_t(measure)))
        return SavedExtraSpace{-1, -1};
    return SavedExtraSpace{spec.record.frontSpaceExtra, spec.record.backSpaceExtra};
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The drawn entry of the top staff's measure 1 that starts at `elapsed`.
const ReportLine* EntryAt(const Report& r, int elapsed)
{
    for (const ReportLine* e : r.Entries(1, 1))
        if (e->Int("elapsed", -1) == elapsed)
            return e;
    return nullptr;
}

class ZoomedHandleJourney : public journey::JourneyOnBothDesktops {
protected:
    // The sample open, the expression tool chosen from the Tools menu and
    // the view zoomed to `percent`; the report once measure 1 is drawn at
    // that size.
    Report ExpressionToolAt(const fs::path& score, int percent)
    {
        if (!StartProgram({score.string()}))
            return Report();
        const Report at100 = WaitFor("the view, the window placed", [this](const Report& r) {
            return r.First("view") && r.First("cell") && MainWindowPlaced(r);
        });
        if (at100.Empty() || !at100.CellPlace(1, 1, &cell100_))
            return Report();
        ChooseTool("Expression", kExpressionTool);
        if (percent != 100)
            Key(percent == 200 ? "ctrl+2" : "ctrl+5");
        return WaitFor("the view at " + std::to_string(percent) + " %", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            Rect cell;
            return r.CurrentTool() == kExpressionTool && v && v->Int("zoom") == percent &&
                   r.CellPlace(1, 1, &cell) && std::abs(cell.Width() * 100 - cell100_.Width() * percent) <= 2 * percent &&
                   EntryAt(r, kSecondEighth) != nullptr;
        });
    }

    // A click under the first eighth of measure 1 opens the selection
    // dialog; the forte chosen in its grid, OK; the report once the forte's
    // handle shows.
    Report ForteUnderTheFirstEighth(const Report& from)
    {
        Rect cell;
        const ReportLine* note = EntryAt(from, kFirstEighth);
        if (!note || !from.CellPlace(1, 1, &cell)) {
            ADD_FAILURE() << "measure 1 and its eighth are not on the view";
            return Report();
        }
        ClickAt(from.MainWindow()->Get("hwnd"), note->Place().CentreX(), cell.bottom + cell.Height() / 3);
        const ReportLine dialog = WaitForDialog("Expression Selection");
        if (dialog.kind.empty()) {
            ADD_FAILURE() << "the click opens the expression selection dialog";
            return Report();
        }
        const std::string hwnd = dialog.Get("hwnd");
        const Report shown = WaitFor("the dialog's grid", [&](const Report& r) {
            return r.First("child", {{"top", hwnd}, {"id", kGridId}}) != nullptr;
        });
        const ReportLine* grid = shown.First("child", {{"top", hwnd}, {"id", kGridId}});
        if (!grid)
            return Report();
        const Rect place = grid->Place();
        ClickAt(hwnd, place.left + place.Width() / 8, place.top + place.Height() * 3 / 8);
        if (WaitFor("the forte chosen", [&](const Report& r) {
                const ReportLine* said = r.First("child", {{"top", hwnd}, {"id", kCategoryLineId}});
                return said && said->Get("text") == kForteLine;
            }).Empty())
            return Report();
        if (!PressButton(hwnd, "OK"))
            return Report();
        WaitForNoDialog();
        return WaitFor("the forte's handle", [](const Report& r) {
            return r.First("handle", {{"kind", std::to_string(kExpressionHandleKind)}}) != nullptr;
        });
    }

    // The forte's handle dragged by (right, down) pixels; the report once
    // the handle stands where it was dropped (each drag is an undo step of
    // the same name: the place tells one from the other).
    Report DragTheHandle(const Report& from, int right, int down)
    {
        const ReportLine* handle = from.First("handle", {{"kind", std::to_string(kExpressionHandleKind)}});
        if (!handle) {
            ADD_FAILURE() << "no handle to drag";
            return Report();
        }
        const Rect square = handle->Place();
        DragAt(from.MainWindow()->Get("hwnd"), square.CentreX(), square.CentreY(), square.CentreX() + right,
               square.CentreY() + down);
        return WaitFor("the forte dragged", [&](const Report& r) {
            const ReportLine* now = r.First("handle", {{"kind", std::to_string(kExpressionHandleKind)}});
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("text").find("Move Expressions") != std::string::npos && now &&
                   std::abs(now->Place().left - (square.left + right)) <= 3 &&
                   std::abs(now->Place().top - (square.top + down)) <= 3;
        });
    }

    // The forte placed under the first eighth at `percent`, its handle
    // dragged straight up by a staff's height, then right by the distance
    // from that eighth to the next; the score saved after each drag.
    void UpThenAcross(int percent)
    {
        const fs::path score = CopyOfSampleScore();
        const int width = SavedMeasureWidth(score, 1);
        ASSERT_GT(width, 0);
        const Report zoomed = ExpressionToolAt(score, percent);
        ASSERT_FALSE(zoomed.Empty());
        const Report placed = ForteUnderTheFirstEighth(zoomed);
        ASSERT_FALSE(placed.Empty());
        Screenshot("forte-placed-at-" + std::to_string(percent));
        ASSERT_TRUE(Save(score));
        const std::vector<SavedExpression> before = ExpressionsOf(score, 1);
        ASSERT_EQ(before.size(), 1u);
        ASSERT_EQ(before[0].id, kForteId);
        ASSERT_EQ(before[0].position, kFirstEighth) << "the forte on the eighth clicked under";
        Rect cell;
        ASSERT_TRUE(placed.CellPlace(1, 1, &cell));
        // Page units a pixel of the view stands for at this zoom.
        const double unitsPerPixel = double(width) / double(cell.Width());

        const int up = cell.Height();
        const Report lifted = DragTheHandle(placed, 0, -up);
        ASSERT_FALSE(lifted.Empty());
        Screenshot("forte-dragged-up-at-" + std::to_string(percent));
        const ReportLine* handle = lifted.First("handle", {{"kind", std::to_string(kExpressionHandleKind)}});
        const Rect was = placed.First("handle", {{"kind", std::to_string(kExpressionHandleKind)}})->Place();
        EXPECT_EQ(handle->Place().left, was.left) << "the handle went straight up";
        EXPECT_NEAR(handle->Place().top, was.top - up, 2) << "as far as the mouse";
        ASSERT_TRUE(Save(score));
        const std::vector<SavedExpression> raised = ExpressionsOf(score, 1);
        ASSERT_EQ(raised.size(), 1u) << "the forte stays in measure 1";
        EXPECT_EQ(raised[0].position, kFirstEighth) << "on its beat";
        EXPECT_EQ(raised[0].across, before[0].across) << "at its place across";
        EXPECT_NEAR(raised[0].up - before[0].up, up * unitsPerPixel, 0.1 * up * unitsPerPixel + 2)
            << "raised by the mouse's way, from " << before[0].up;

        const ReportLine* first = EntryAt(lifted, kFirstEighth);
        const ReportLine* second = EntryAt(lifted, kSecondEighth);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const int across = second->Place().CentreX() - first->Place().CentreX();
        ASSERT_GT(across, 0);
        const Report moved = DragTheHandle(lifted, across, 0);
        ASSERT_FALSE(moved.Empty());
        Screenshot("forte-dragged-across-at-" + std::to_string(percent));
        ASSERT_TRUE(Save(score));
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
        const std::vector<SavedExpression> after = ExpressionsOf(score, 1);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].position, kSecondEighth) << "on the beat of the note the mouse went to";
        EXPECT_EQ(after[0].up, raised[0].up) << "at the height it had";
        EXPECT_NEAR(after[0].across, before[0].across, 0.1 * across * unitsPerPixel + 2)
            << "where the next note's forte stands";
    }

    // The sample open with the measure tool chosen from the Tools menu and
    // the view zoomed to `percent`; the report once the measure handles
    // show on measure 1 drawn at that size.
    Report MeasureToolAt(const fs::path& score, int percent)
    {
        if (!StartProgram({score.string()}))
            return Report();
        const Report at100 = WaitFor("the view, the window placed", [this](const Report& r) {
            return r.First("view") && r.First("cell") && MainWindowPlaced(r);
        });
        if (at100.Empty() || !at100.CellPlace(1, 1, &cell100_))
            return Report();
        ChooseTool("Measure", kMeasureTool);
        Key(percent == 200 ? "ctrl+2" : "ctrl+5");
        return WaitFor("the measure handles at " + std::to_string(percent) + " %", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            Rect cell;
            return r.CurrentTool() == kMeasureTool && v && v->Int("zoom") == percent && r.CellPlace(1, 1, &cell) &&
                   std::abs(cell.Width() * 100 - cell100_.Width() * percent) <= 2 * percent &&
                   HandlesAtTheFirstBarline(r, cell).size() == 3;
        });
    }

    // The measure handles within a handle's reach of the barline that ends
    // the cell (measure 1's): its own, measure 1's end space's and measure
    // 2's start space's; the barline's first.
    static std::vector<Rect> HandlesAtTheFirstBarline(const Report& r, const Rect& cell)
    {
        std::vector<Rect> found;
        for (const ReportLine* handle : r.All("handle", {{"kind", std::to_string(kMeasureHandleKind)}})) {
            const Rect place = handle->Place();
            if (std::abs(place.CentreX() - cell.right) > 2 * place.Width() || place.bottom < cell.top ||
                place.top > cell.bottom + cell.Height())
                continue;
            if (place.CentreY() < (cell.top + cell.bottom) / 2 + place.Height() / 2)
                found.insert(found.begin(), place);
            else
                found.push_back(place);
        }
        return found;
    }

    // At `percent`, the three handles at measure 1's barline cover none of
    // each other; that report.
    Report ApartAt(const fs::path& score, int percent)
    {
        const Report shown = MeasureToolAt(score, percent);
        if (shown.Empty())
            return shown;
        Screenshot("measure-handles-at-" + std::to_string(percent));
        Rect cell;
        EXPECT_TRUE(shown.CellPlace(1, 1, &cell));
        const std::vector<Rect> handles = HandlesAtTheFirstBarline(shown, cell);
        EXPECT_EQ(handles.size(), 3u);
        for (size_t i = 0; i < handles.size(); ++i)
            for (size_t j = i + 1; j < handles.size(); ++j)
                EXPECT_FALSE(Overlap(handles[i], handles[j]))
                    << "at " << percent << " %: " << Text(handles[i]) << " covers " << Text(handles[j]);
        return shown;
    }

    Rect cell100_;
};

TEST_P(ZoomedHandleJourney, AForteDraggedStraightUpKeepsItsBeatAndDraggedAcrossTakesTheNextNotes)
{
    UpThenAcross(100);
}

TEST_P(ZoomedHandleJourney, AtTwiceTheSizeAForteDraggedStraightUpKeepsItsBeatAndDraggedAcrossTakesTheNextNotes)
{
    UpThenAcross(200);
}

// At 200 % the barline between measures 1 and 2 shows its handle and the
// two extra-space handles apart; the one right of the barline dragged 20
// pixels to the right gives measure 2 extra space at its start, as far as
// the mouse went, and leaves measure 1's end as it was.
TEST_P(ZoomedHandleJourney, AtTwiceTheSizeTheExtraSpaceHandlesAtABarlineStandApartAndTheOneDraggedMoves)
{
    const fs::path score = CopyOfSampleScore();
    const int width = SavedMeasureWidth(score, 2);
    ASSERT_GT(width, 0);
    const SavedExtraSpace firstBefore = SavedExtraSpaceOf(score, 1);
    const SavedExtraSpace secondBefore = SavedExtraSpaceOf(score, 2);
    const Report shown = ApartAt(score, 200);
    ASSERT_FALSE(shown.Empty());
    Rect cell;
    ASSERT_TRUE(shown.CellPlace(1, 1, &cell));
    Rect second;
    ASSERT_TRUE(shown.CellPlace(1, 2, &second));
    const std::vector<Rect> handles = HandlesAtTheFirstBarline(shown, cell);
    ASSERT_EQ(handles.size(), 3u);
    // Of the two lower ones, the right one is measure 2's start space's.
    const Rect start = handles[1].left > handles[2].left ? handles[1] : handles[2];
    EXPECT_GE(start.left, second.left - 1) << "inside measure 2";
    constexpr int kMoved = 20;
    DragAt(shown.MainWindow()->Get("hwnd"), start.CentreX(), start.CentreY(), start.CentreX() + kMoved,
           start.CentreY());
    ASSERT_FALSE(WaitFor("the extra space's handle moved", [&](const Report& r) {
                     const ReportLine* undo = r.First("undo");
                     for (const ReportLine* h : r.All("handle", {{"kind", std::to_string(kMeasureHandleKind)}}))
                         if (std::abs(h->Place().left - (start.left + kMoved)) <= 3 && h->Place().top == start.top)
                             return undo && undo->Get("text").find("Extra Space") != std::string::npos;
                     return false;
                 }).Empty());
    Screenshot("extra-space-dragged-at-200");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const double unitsPerPixel = double(width) / double(second.Width());
    const SavedExtraSpace firstAfter = SavedExtraSpaceOf(score, 1);
    const SavedExtraSpace secondAfter = SavedExtraSpaceOf(score, 2);
    EXPECT_EQ(firstAfter.end, firstBefore.end) << "measure 1's end space is not the one dragged";
    EXPECT_EQ(firstAfter.start, firstBefore.start);
    EXPECT_NEAR(secondAfter.start - secondBefore.start, kMoved * unitsPerPixel, 0.2 * kMoved * unitsPerPixel + 2)
        << "measure 2's start space grew by the mouse's way";
    EXPECT_EQ(secondAfter.end, secondBefore.end);
}

// At 50 % the staff is drawn too short for the barline's handle and the
// extra-space handles below it to stand apart on its lines: they stand
// apart below it, and the two extra-space handles apart beside the barline.
TEST_P(ZoomedHandleJourney, AtHalfTheSizeTheHandlesAtABarlineStandApart)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_FALSE(ApartAt(score, 50).Empty());
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(ZoomedHandleJourney);

}  // namespace zoomed_handle_journey
