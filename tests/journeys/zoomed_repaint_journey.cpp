// What the view shows after an edit at 200 % and at 50 % is what it shows
// once the page is drawn again from scratch. An edit redraws only the staff
// measure it touched (or the objects it moved) over a copy of the rest of
// the view; at a zoom other than 100 % that redraw drew the measure's stems
// and beam twice as long and thick as the page's own drawing does. Each edit
// here is made as a user makes it on the sample score, the view is taken
// from the screen, the user then zooms away and back (which draws the whole
// page again) and the view must show the very same pixels: the music, the
// chord tool's squares over it and its baseline strip on the desk.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "velmar/entry/smart_shape.h"

namespace zoomed_repaint_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kChordTool = 33014;
constexpr int kExpressionTool = 33012;
constexpr int kSelectionTool = 33000;
constexpr int kSimpleEntryTool = 33006;
// Ten pixels of the view at 100 % in page units (three to a pixel there).
constexpr int kTenPixelsOnThePage = 30;
// Measure 4 of the top staff: a half note, then a quarter rest on beat 3.
constexpr int kRestMeasure = 4;
constexpr int kRestElapsed = 2048;
// The report's line of the symbol of the first chord of measure 1.
const std::map<std::string, std::string> kFirstSymbol = {
    {"staff", "1"}, {"measure", "1"}, {"index", "0"}, {"fretboard", "0"}};

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

// The pixels of the music view (the report's "view" rectangle of the main
// window) as the screen shows them.
struct ViewPixels {
    Rect area;
    std::vector<uint32_t> pixels;
};

// How many pixels of two pictures of one view differ, and the box they lie
// in (relative to the main window).
struct PictureDifference {
    int count = 0;
    Rect box;
};

// Pixels of the view (relative to the main window) a comparison sets aside.
using SetAside = std::vector<Rect>;

bool IsSetAside(const SetAside& aside, int x, int y)
{
    for (const Rect& r : aside)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

PictureDifference Compare(const ViewPixels& a, const ViewPixels& b, const SetAside& aside = {})
{
    PictureDifference d;
    if (a.area.left != b.area.left || a.area.top != b.area.top || a.area.Width() != b.area.Width() ||
        a.area.Height() != b.area.Height() || a.pixels.size() != b.pixels.size()) {
        d.count = -1;
        return d;
    }
    d.box = Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const int w = a.area.Width();
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if ((a.pixels[i] & 0xFFFFFFu) == (b.pixels[i] & 0xFFFFFFu))
            continue;
        const int x = a.area.left + int(i) % w;
        const int y = a.area.top + int(i) / w;
        if (IsSetAside(aside, x, y))
            continue;
        ++d.count;
        d.box = Rect{std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x + 1),
                     std::max(d.box.bottom, y + 1)};
    }
    if (d.count == 0)
        d.box = Rect{};
    return d;
}

std::string Describe(const PictureDifference& d)
{
    if (d.count < 0)
        return "the view changed its place or size";
    return std::to_string(d.count) + " pixels differ, within " + std::to_string(d.box.left) + "," +
           std::to_string(d.box.top) + " - " + std::to_string(d.box.right) + "," + std::to_string(d.box.bottom);
}

class ZoomedRepaintJourney : public journey::JourneyOnBothDesktops {
protected:
    // The view as the screen shows it now; false when the report has no
    // view or the window cannot be read.
    bool TakeView(const Report& r, ViewPixels* out)
    {
        const ReportLine* view = r.First("view");
        if (!view || !r.MainWindow())
            return false;
        StvScreenImage picture;
        const unsigned long xid = std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10);
        if (!StvCaptureXWindow(display_.c_str(), xid, &picture))
            return false;
        const Rect area = view->Place();
        if (area.Empty() || area.left < 0 || area.top < 0 || area.right > picture.width ||
            area.bottom > picture.height)
            return false;
        out->area = area;
        out->pixels.clear();
        out->pixels.reserve(size_t(area.Width()) * size_t(area.Height()));
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                out->pixels.push_back(picture.At(x, y));
        return true;
    }

    // The first staff measure's place at 100 %, kept when the score opens:
    // at another zoom the view has been drawn at that zoom once the measure
    // is reported that many times as wide.
    void KeepFirstMeasure(const Report& r) { ASSERT_TRUE(r.CellPlace(1, 1, &firstAt100_)); }

    static bool DrawnAt(const Report& r, int percent, const Rect& at100)
    {
        const ReportLine* view = r.First("view");
        Rect cell;
        if (!view || view->Get("zoom") != std::to_string(percent) || !r.CellPlace(1, 1, &cell))
            return false;
        return std::abs(cell.Width() - at100.Width() * percent / 100) <= 2;
    }

    static std::string ZoomKey(int percent)
    {
        return percent == 100 ? "ctrl+1" : percent == 200 ? "ctrl+2" : "ctrl+5";
    }

    // The zoom's key, and a wait until the view is drawn at it.
    Report ZoomTo(int percent)
    {
        Key(ZoomKey(percent));
        return WaitFor("the view drawn at " + std::to_string(percent) + " %",
                       [&](const Report& r) { return DrawnAt(r, percent, firstAt100_); });
    }

    // The zoom's key pressed again, which changes nothing, and a wait until
    // the program has handled it: what the edit asked to be painted has
    // been painted by then (the report can tell of an edit from inside a
    // drag's own message loop, before the view's paint that follows it).
    Report SettledAt(int percent)
    {
        const Report before = CurrentReport();
        const ReportLine* command = before.First("command");
        const int handled = command ? command->Int("handled") : 0;
        Key(ZoomKey(percent));
        return WaitFor("the zoom's key handled", [&](const Report& r) {
            const ReportLine* now = r.First("command");
            return now && now->Int("handled") > handled && DrawnAt(r, percent, firstAt100_);
        });
    }

    // The view as the edit left it, then as a full drawing at the same zoom
    // shows it (the user zooms to 100 % and back, or to 200 % and back from
    // 100 %): the two must be the same pixel for pixel. `what` names the edit
    // in the screenshots and failures. Pixels in `aside` are not compared;
    // with `handlesAside` neither are the squares of the handles reported
    // after the edit and after the drawing, but each handle reported then
    // must show on the view.
    void ExpectSameAsFullRedraw(const std::string& what, int percent, const SetAside& aside = {},
                                bool handlesAside = false)
    {
        const Report edited = SettledAt(percent);
        ASSERT_FALSE(edited.Empty()) << what;
        ViewPixels afterEdit;
        ASSERT_TRUE(TakeView(edited, &afterEdit)) << what;
        Rect cell;
        ASSERT_TRUE(edited.CellPlace(1, 1, &cell));
        Screenshot(what + "-as-edited");
        ASSERT_FALSE(ZoomTo(percent == 100 ? 200 : 100).Empty());
        Key(ZoomKey(percent));
        // The whole page drawn again at the zoom: measure 1 where it was.
        const Report again = WaitFor("the view drawn again at " + std::to_string(percent) + " %", [&](const Report& r) {
            Rect now;
            const ReportLine* view = r.First("view");
            return view && view->Get("zoom") == std::to_string(percent) && r.CellPlace(1, 1, &now) &&
                   now.left == cell.left && now.top == cell.top && now.right == cell.right &&
                   now.bottom == cell.bottom;
        });
        ASSERT_FALSE(again.Empty());
        SetAside editedHandles;
        for (const ReportLine* handle : edited.All("handle"))
            editedHandles.push_back(handle->Place());
        // The picture comes to the screen after the report that tells of it
        // (and the handles' places after the drawing's own).
        PictureDifference difference;
        bool handlesShow = true;
        const Report same = ReportWithin(
            [&](const Report& r) {
                ViewPixels redrawn;
                if (!TakeView(r, &redrawn))
                    return false;
                SetAside compared = aside;
                if (handlesAside) {
                    compared.insert(compared.end(), editedHandles.begin(), editedHandles.end());
                    for (const ReportLine* handle : r.All("handle"))
                        compared.push_back(handle->Place());
                }
                difference = Compare(afterEdit, redrawn, compared);
                handlesShow = !handlesAside || HandlesShow(r, redrawn);
                return difference.count == 0 && handlesShow;
            },
            10000);
        Screenshot(what + "-drawn-again");
        EXPECT_FALSE(same.Empty()) << what << " at " << percent << " %: " << Describe(difference)
                                   << (handlesShow ? "" : "; a handle does not show");
    }

    // Whether each handle of the report is drawn on the view: the frame of
    // its square dark.
    static bool HandlesShow(const Report& r, const ViewPixels& view)
    {
        for (const ReportLine* handle : r.All("handle")) {
            const Rect square = handle->Place();
            int dark = 0;
            for (int y = std::max(square.top, view.area.top); y < std::min(square.bottom, view.area.bottom); ++y)
                for (int x = std::max(square.left, view.area.left); x < std::min(square.right, view.area.right); ++x) {
                    const uint32_t p = view.pixels[size_t(y - view.area.top) * size_t(view.area.Width()) +
                                                   size_t(x - view.area.left)];
                    dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96 ? 1 : 0;
                }
            if (dark < 2 * square.Width())
                return false;
        }
        return true;
    }

    // The chord tool from its palette button, a click above the first note
    // of measure 1 (a staff's height above the staff), the chord typed and
    // entered; the report once the chord is on the view.
    Report TypeAChordAboveTheFirstNote(const std::string& chord)
    {
        ClickButton(kChordTool);
        const Report chosen = WaitFor("the chord tool", [](const Report& r) { return r.CurrentTool() == kChordTool; });
        Rect cell;
        if (chosen.Empty() || !chosen.CellPlace(1, 1, &cell) || chosen.Entries(1, 1).empty()) {
            ADD_FAILURE() << "measure 1 and its notes are not on the view";
            return Report();
        }
        const Rect note = chosen.Entries(1, 1).front()->Place();
        ClickAt(chosen.MainWindow()->Get("hwnd"), note.CentreX(), cell.top - cell.Height());
        if (WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; }).Empty())
            return Report();
        TypeAtCaret(chord);
        Key("Return");
        return WaitFor("the chord entered", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return r.First("caret") == nullptr && undo && undo->Get("available") == "1" &&
                   r.First("chord", kFirstSymbol) != nullptr;
        });
    }

    // The chord's square dragged right and up by a distance of the view;
    // the report once the move is an undo step and the square stands there.
    Report DragTheChord(const Report& from, int right, int up)
    {
        const Rect square = from.First("chord", kFirstSymbol)->Place();
        const std::string step = journey::EditStepText(from, "undo");
        DragAt(from.MainWindow()->Get("hwnd"), square.CentreX(), square.CentreY(), square.CentreX() + right,
               square.CentreY() - up);
        return WaitFor("the chord dragged", [&](const Report& r) {
            const ReportLine* chord = r.First("chord", kFirstSymbol);
            return journey::EditStepText(r, "undo") != step && chord && chord->Place().left != square.left;
        });
    }

    // With the expression tool from its palette button, a click under the
    // first eighth of measure 1 and the forte chosen in the selection
    // dialog (the first cell of its grid's second row), OK; the report once
    // the forte's handle shows.
    Report ForteUnderTheFirstEighth()
    {
        ClickButton(kExpressionTool);
        const Report chosen =
            WaitFor("the expression tool", [](const Report& r) { return r.CurrentTool() == kExpressionTool; });
        Rect cell;
        const auto entries = chosen.Entries(1, 1);
        if (chosen.Empty() || !chosen.CellPlace(1, 1, &cell) || entries.size() < 2) {
            ADD_FAILURE() << "measure 1 and its notes are not on the view";
            return Report();
        }
        ClickAt(chosen.MainWindow()->Get("hwnd"), entries[1]->Place().CentreX(), cell.bottom + cell.Height() / 3);
        const ReportLine dialog = WaitForDialog("Expression Selection");
        if (dialog.kind.empty()) {
            ADD_FAILURE() << "the click opens the expression selection dialog";
            return Report();
        }
        const std::string hwnd = dialog.Get("hwnd");
        const Report shown = WaitFor("the dialog's grid", [&](const Report& r) {
            return r.First("child", {{"top", hwnd}, {"id", "20"}}) != nullptr;
        });
        const ReportLine* grid = shown.First("child", {{"top", hwnd}, {"id", "20"}});
        if (!grid)
            return Report();
        const Rect place = grid->Place();
        ClickAt(hwnd, place.left + place.Width() / 8, place.top + place.Height() * 3 / 8);
        if (WaitFor("the forte chosen", [&](const Report& r) {
                const ReportLine* said = r.First("child", {{"top", hwnd}, {"id", "26"}});
                return said && said->Get("text") == "Dynamics: forte";
            }).Empty())
            return Report();
        if (!PressButton(hwnd, "OK"))
            return Report();
        WaitForNoDialog();
        return WaitFor("the forte's handle", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("available") == "1" && r.First("handle") != nullptr;
        });
    }

    // The smart shape tool of the Tools menu's item chosen; a double click
    // on the first note of measure 1 dragged to the last note of measure 2,
    // `halfSpaces` half staff spaces down from the top line; the report
    // once the new shape is an undo step and its handles show. The view as
    // it was before the drag goes to *before, and the band the shape is
    // drawn in (a staff's height above the staff, or below it) to *band.
    Report ShapeFromMeasureOneToTwo(const std::string& item, int halfSpaces, ViewPixels* before, Rect* band)
    {
        const Report opened = CurrentReport();
        const ReportLine* menuItem = opened.MenuItem({"Tools", "Smart Shape Lines", item});
        if (!menuItem) {
            ADD_FAILURE() << "no " << item << " in the menu";
            return Report();
        }
        const int tool = menuItem->Int("command");
        Menu({"Tools", "Smart Shape Lines", item});
        const Report chosen =
            WaitFor("the " + item + " tool", [tool](const Report& r) { return r.CurrentTool() == tool; });
        Rect first;
        Rect second;
        if (chosen.Empty() || !chosen.CellPlace(1, 1, &first) || !chosen.CellPlace(1, 2, &second) ||
            chosen.Entries(1, 1).empty() || chosen.Entries(1, 2).empty() || !TakeView(chosen, before)) {
            ADD_FAILURE() << "measures 1 and 2 are not on the view";
            return Report();
        }
        const Rect start = chosen.Entries(1, 1).front()->Place();
        const Rect end = chosen.Entries(1, 2).back()->Place();
        const bool below = halfSpaces > 8;
        *band = Rect{start.CentreX(), below ? first.bottom + 2 : first.top - first.Height(), end.CentreX(),
                     below ? first.bottom + first.Height() : first.top - 2};
        DragAt(chosen.MainWindow()->Get("hwnd"), start.CentreX(), first.top + (halfSpaces * first.Height() + 4) / 8,
               end.CentreX(), second.top + (halfSpaces * second.Height() + 4) / 8, true);
        return WaitFor("the new " + item, [&](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("text").find("Smart Shape") != std::string::npos &&
                   undo->Get("available") == "1" && r.First("handle") != nullptr;
        });
    }

    // How many pixels of a band of the view differ between two pictures.
    static int ChangedWithin(const ViewPixels& a, const ViewPixels& b, const Rect& band)
    {
        if (a.pixels.size() != b.pixels.size() || a.area.Width() != b.area.Width())
            return -1;
        int changed = 0;
        for (int y = std::max(band.top, a.area.top); y < std::min(band.bottom, a.area.bottom); ++y)
            for (int x = std::max(band.left, a.area.left); x < std::min(band.right, a.area.right); ++x) {
                const size_t i = size_t(y - a.area.top) * size_t(a.area.Width()) + size_t(x - a.area.left);
                changed += (a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu) ? 1 : 0;
            }
        return changed;
    }

    // How far above the top line of measure 1 the highest dark pixel
    // between its first note and measure 2's last stands (within three
    // staff heights); -1 when the view cannot be read or shows none.
    int HighestAboveTheStaff(const Report& r)
    {
        ViewPixels view;
        Rect first;
        if (!TakeView(r, &view) || !r.CellPlace(1, 1, &first) || r.Entries(1, 1).empty() || r.Entries(1, 2).empty())
            return -1;
        const int left = std::max(r.Entries(1, 1).front()->Place().CentreX(), view.area.left);
        const int right = std::min(r.Entries(1, 2).back()->Place().CentreX(), view.area.right);
        const auto dark = [&](int x, int y) {
            if (y < view.area.top || y >= view.area.bottom)
                return false;
            const uint32_t p =
                view.pixels[size_t(y - view.area.top) * size_t(view.area.Width()) + size_t(x - view.area.left)];
            return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
        };
        // The picture on the screen is the one the report tells of once
        // the top line runs where the report has it, all along measure 1.
        for (int x = first.left + 2; x < first.right - 2; ++x)
            if (!dark(x, first.top) && !dark(x, first.top + 1) && !dark(x, first.top - 1))
                return -1;
        for (int y = std::max(view.area.top, first.top - 3 * first.Height()); y < first.top - 2; ++y)
            for (int x = left; x < right; ++x)
                if (dark(x, y))
                    return first.top - y;
        return -1;
    }

    // The score opened, the window placed, and the view at the zoom.
    void OpenAt(int percent)
    {
        const fs::path score = CopyOfSampleScore();
        score_ = score;
        notesAtFirst_ = journey::SavedScore(score).NoteCount(1, kRestMeasure);
        ASSERT_TRUE(StartProgram({score.string()}));
        const Report opened = WaitFor("the view and the palette, the window placed", [this](const Report& r) {
            return r.First("view") && r.Button(kChordTool) && r.First("cell") && MainWindowPlaced(r);
        });
        ASSERT_FALSE(opened.Empty());
        KeepFirstMeasure(opened);
        ASSERT_FALSE(ZoomTo(percent).Empty());
    }

    // Simple entry from its palette button at 100 %, then the view zoomed
    // to `percent`; the report once the view stands below the entry
    // palettes and is drawn at the zoom.
    Report SimpleEntryAt(int percent)
    {
        const Report opened = CurrentReport();
        const ReportLine* view = opened.First("view");
        if (!view)
            return Report();
        const Rect shownAt = view->Place();
        ClickButton(kSimpleEntryTool);
        const Report chosen = WaitFor("simple entry and the view below its palettes", [&](const Report& r) {
            const ReportLine* v = r.First("view");
            return IsSimpleEntry(r.CurrentTool()) && v && v->Place().top != shownAt.top &&
                   DrawnAt(r, 100, firstAt100_) && MainWindowPlaced(r);
        });
        if (chosen.Empty() || percent == 100)
            return chosen;
        return ZoomTo(percent);
    }

    // The first entry of measure 1 as the view draws it, relative to its
    // staff: an edit of that entry changes it.
    static Rect FirstEntry(const Report& r)
    {
        const auto entries = r.Entries(1, 1);
        Rect staff;
        if (entries.empty() || !r.CellPlace(1, 1, &staff))
            return Rect{};
        const Rect e = entries.front()->Place();
        return Rect{e.left - staff.left, e.top - staff.top, e.right - staff.left, e.bottom - staff.top};
    }

    static bool SamePlace(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    // The entry of the top staff's measure 4 on beat 3 (a quarter rest in
    // the sample) as the view draws it.
    static const ReportLine* EntryOnTheRestsBeat(const Report& r)
    {
        for (const ReportLine* e : r.Entries(1, kRestMeasure))
            if (e->Int("elapsed", -1) == kRestElapsed)
                return e;
        return nullptr;
    }

    // With simple entry, a click on the middle line at the quarter rest of
    // measure 4 puts a note there; the report once the view draws it, and
    // the mouse then moved off the view (left of it, below the tool
    // palette), where simple entry shows no note under it: what stays on
    // the staff is the music.
    Report NoteClickedOnTheRest(const Report& from)
    {
        const ReportLine* rest = EntryOnTheRestsBeat(from);
        Rect cell;
        if (!rest || !from.CellPlace(1, kRestMeasure, &cell)) {
            ADD_FAILURE() << "measure 4 and its rest are not on the view";
            return Report();
        }
        ClickAt(from.MainWindow()->Get("hwnd"), rest->Place().CentreX(), cell.top + (4 * cell.Height() + 4) / 8);
        const Report added = WaitFor("a note on beat 3 of measure 4", [](const Report& r) {
            const ReportLine* e = EntryOnTheRestsBeat(r);
            return e && e->Int("rest", 1) == 0;
        });
        const Rect view = from.First("view")->Place();
        MoveTo(from.MainWindow()->Get("hwnd"), view.left - 30, view.bottom - 40);
        return added;
    }

    Rect firstAt100_;
    fs::path score_;
    int notesAtFirst_ = 0;
};

// At 200 %: a chord typed above measure 1's first note redraws that measure
// as the page draws it, stems and beam included; the chord dragged away
// leaves nothing of itself at its old place.
TEST_P(ZoomedRepaintJourney, AtTwiceTheSizeAChordTypedAndDraggedPaintsWhatTheWholePageDrawingPaints)
{
    OpenAt(200);
    const Report typed = TypeAChordAboveTheFirstNote("D");
    ASSERT_FALSE(typed.Empty());
    ExpectSameAsFullRedraw("chord-typed-at-200", 200);
    const Report moved = DragTheChord(CurrentReport(), 80, 20);
    ASSERT_FALSE(moved.Empty());
    ExpectSameAsFullRedraw("chord-dragged-at-200", 200);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// The same at half the size, where the chord tool's baseline strip stands
// on the grey desk left of the page, not over the page's edge; with another
// tool chosen the strip goes, and the view shows what a whole-page drawing
// shows.
TEST_P(ZoomedRepaintJourney, AtHalfTheSizeAChordTypedAndDraggedPaintsWhatTheWholePageDrawingPaints)
{
    OpenAt(50);
    const Report typed = TypeAChordAboveTheFirstNote("G7");
    ASSERT_FALSE(typed.Empty());
    const ReportLine* stripLine = typed.First("child", {{"class", "StvBase"}});
    ASSERT_NE(stripLine, nullptr) << "the baseline strip";
    const Rect strip = stripLine->Place();
    const Rect view = typed.First("view")->Place();
    StvScreenImage picture;
    ASSERT_TRUE(StvCaptureXWindow(display_.c_str(), std::strtoul(typed.MainWindow()->Get("xid").c_str(), nullptr, 10),
                                  &picture));
    // The page's left edge on a row above the strip: the first pixel from
    // the view's left that is not the desk's grey.
    const uint32_t desk = picture.At(view.left + 1, strip.top - 3);
    int pageLeft = view.left;
    while (pageLeft < view.right && picture.At(pageLeft, strip.top - 3) == desk)
        ++pageLeft;
    EXPECT_LE(strip.right, pageLeft) << "the strip stands left of the page, not over it";
    EXPECT_GE(strip.left, view.left);
    ExpectSameAsFullRedraw("chord-typed-at-50", 50);
    const Report moved = DragTheChord(CurrentReport(), 20, 6);
    ASSERT_FALSE(moved.Empty());
    ExpectSameAsFullRedraw("chord-dragged-at-50", 50);
    // The strip goes with the chord tool, and so do the squares and the
    // attachment line it drew over the music.
    ChooseTool("Selection", kSelectionTool);
    EXPECT_FALSE(WaitFor("the baseline strip gone with the chord tool", [](const Report& r) {
                     return r.First("child", {{"class", "StvBase"}}) == nullptr;
                 }).Empty());
    ExpectSameAsFullRedraw("selection-tool-at-50", 50);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// At 200 %: a forte placed under measure 1's first eighth redraws that
// measure as the whole page's drawing draws it, its stems and beam at the
// page's size, with the forte and its handle.
TEST_P(ZoomedRepaintJourney, AtTwiceTheSizeAFortePlacedPaintsWhatTheWholePageDrawingPaints)
{
    OpenAt(200);
    ASSERT_FALSE(ForteUnderTheFirstEighth().Empty());
    ExpectSameAsFullRedraw("forte-placed-at-200", 200);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// At 200 %: a slur drawn from the first note of measure 1 to the last of
// measure 2 shows at once above the notes, as the whole page's drawing
// shows it; so does a crescendo drawn under the same notes. (The page drew
// neither at 200 %: their ends were read twice the zoom along the page.)
TEST_P(ZoomedRepaintJourney, AtTwiceTheSizeASlurAndACrescendoDrawnShowAsTheWholePageDrawingShowsThem)
{
    OpenAt(200);
    for (const auto& [item, halfSpaces] : {std::pair<std::string, int>{"Slur", 4}, {"Crescendo", 12}}) {
        ViewPixels before;
        Rect band;
        ASSERT_FALSE(ShapeFromMeasureOneToTwo(item, halfSpaces, &before, &band).Empty()) << item;
        const Report settled = SettledAt(200);
        ViewPixels after;
        ASSERT_TRUE(TakeView(settled, &after));
        // A line across the band, longer than a handle's square is round.
        EXPECT_GT(ChangedWithin(before, after, band), band.Width()) << "the " << item << " is drawn";
        // The shape tool's handles show after the edit and once the whole
        // page is drawn again, where the edit showed them: the view is
        // compared with their squares (the page's drawing used to place a
        // slur's centre handle a few pixels from the edit's).
        ASSERT_NE(settled.First("handle"), nullptr) << "the " << item << "'s handles";
        ExpectSameAsFullRedraw(item + "-drawn-at-200", 200);
        const Report again = CurrentReport();
        ViewPixels shown;
        ASSERT_TRUE(TakeView(again, &shown));
        EXPECT_TRUE(HandlesShow(again, shown)) << "the " << item << "'s handles show on the view drawn again";
    }
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// At 100 % too a slur's handles, shown once it is drawn, show again when
// the whole page is drawn again (they used to go, and came back only with
// the next edit).
TEST_P(ZoomedRepaintJourney, AtTheUsualSizeASlursHandlesShowAgainWhenThePageIsDrawnAgain)
{
    OpenAt(100);
    ViewPixels before;
    Rect band;
    const Report drawn = ShapeFromMeasureOneToTwo("Slur", 4, &before, &band);
    ASSERT_FALSE(drawn.Empty());
    const ReportLine* handle = drawn.First("handle");
    ASSERT_NE(handle, nullptr);
    ViewPixels shown;
    ASSERT_TRUE(TakeView(SettledAt(100), &shown));
    // The handle's square is drawn: it differs from the view before the
    // slur was there.
    EXPECT_GT(ChangedWithin(before, shown, handle->Place()), 0) << "the slur's handle shows";
    ExpectSameAsFullRedraw("slur-drawn-at-100", 100);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// A click on the empty page with the smart shape tool (a selection box
// drawn nowhere), and a shape deleted with it, leave the view as it was:
// the grey desk, the page's edge and the music. Each used to paint the
// whole view white around the music.
class ClickRepaintJourney : public ZoomedRepaintJourney {
protected:
    static constexpr int kSmartShapeButton = 33010;
    static constexpr int kFirstSmartShapeTool = 33200;
    static constexpr int kLastSmartShapeTool = 33218;

    // The smart shape tool from its palette button; the view once it is
    // current.
    Report SmartShapeTool(int percent)
    {
        ClickButton(kSmartShapeButton);
        if (WaitFor("the smart shape tool", [](const Report& r) {
                return r.CurrentTool() >= kFirstSmartShapeTool && r.CurrentTool() <= kLastSmartShapeTool;
            }).Empty())
            return Report();
        return SettledAt(percent);
    }

    // A click on the page a staff's height below the first system's lowest
    // staff, under the middle of measure 1, where nothing is drawn; the
    // view once the program has handled it.
    bool ClickOnTheEmptyPage(const Report& from, int percent, ViewPixels* after)
    {
        Rect top;
        Rect lowest;
        if (!from.CellPlace(1, 1, &top) || !from.CellPlace(2, 1, &lowest) || !from.MainWindow()) {
            ADD_FAILURE() << "measure 1 is not on the view";
            return false;
        }
        ClickAt(from.MainWindow()->Get("hwnd"), top.CentreX(), lowest.bottom + lowest.Height());
        const Report clicked = SettledAt(percent);
        return !clicked.Empty() && TakeView(clicked, after);
    }

    void ExpectTheClickLeavesTheView(int percent)
    {
        OpenAt(percent);
        const Report chosen = SmartShapeTool(percent);
        ASSERT_FALSE(chosen.Empty());
        ViewPixels before;
        ASSERT_TRUE(TakeView(chosen, &before));
        Screenshot("before-the-click-at-" + std::to_string(percent));
        ViewPixels after;
        ASSERT_TRUE(ClickOnTheEmptyPage(chosen, percent, &after));
        Screenshot("after-the-click-at-" + std::to_string(percent));
        const PictureDifference difference = Compare(before, after);
        EXPECT_EQ(difference.count, 0) << "at " << percent << " %: " << Describe(difference);
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // A slur drawn over measures 1 and 2 (its handles show), then a click
    // on the empty page: the view around the slur is as it was.
    void ExpectTheClickAfterASlurLeavesTheView(int percent)
    {
        OpenAt(percent);
        ViewPixels unused;
        Rect band;
        const Report drawn = ShapeFromMeasureOneToTwo("Slur", 4, &unused, &band);
        ASSERT_FALSE(drawn.Empty());
        const Report settled = SettledAt(percent);
        ViewPixels before;
        ASSERT_TRUE(TakeView(settled, &before));
        Screenshot("slur-before-the-click-at-" + std::to_string(percent));
        ViewPixels after;
        ASSERT_TRUE(ClickOnTheEmptyPage(settled, percent, &after));
        Screenshot("slur-after-the-click-at-" + std::to_string(percent));
        Rect slur;
        ASSERT_TRUE(SlurPlace(settled, band, &slur));
        const PictureDifference difference = Compare(before, after, {slur});
        EXPECT_EQ(difference.count, 0) << "at " << percent << " %, around the slur: " << Describe(difference);
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // The place a slur drawn within `band` covers: its tips reach a little
    // past the notes' middles.
    static bool SlurPlace(const Report& settled, const Rect& band, Rect* slur)
    {
        Rect top;
        if (!settled.CellPlace(1, 1, &top))
            return false;
        const int reach = top.Height() / 4;
        *slur = Rect{band.left - reach, band.top - reach, band.right + reach, band.bottom + reach};
        return true;
    }

    // A slur drawn over measures 1 and 2 and opened with a click on its
    // centre handle: `before` is the view before the slur was drawn, `band`
    // where it was drawn; the report once its side handles show.
    Report DrawAndOpenASlur(ViewPixels* before, Rect* band)
    {
        const Report drawn = ShapeFromMeasureOneToTwo("Slur", 4, before, band);
        if (drawn.Empty())
            return Report();
        const ReportLine* centre = drawn.First("handle", {{"part", "3"}});
        if (!centre)
            return Report();
        ClickAt(drawn.MainWindow()->Get("hwnd"), centre->Place().CentreX(), centre->Place().CentreY());
        return WaitFor("the slur opened", [](const Report& r) { return r.First("handle", {{"part", "2"}}) != nullptr; });
    }

    // A slur drawn over measures 1 and 2, opened with a click on its centre
    // handle, and the Delete key pressed.
    bool DrawOpenAndDeleteASlur(ViewPixels* before, Rect* band)
    {
        if (DrawAndOpenASlur(before, band).Empty())
            return false;
        Key("Delete");
        return true;
    }

    // How many pixels of the slur the view shows in the ring `reach` pixels
    // wide around a square: pixels that differ from the view before the
    // slur was drawn, in none of the handles' squares.
    static int SlurPixelsAround(const ViewPixels& before, const ViewPixels& now, const Rect& square,
                                const SetAside& squares, int reach)
    {
        int found = 0;
        for (int y = std::max(square.top - reach, now.area.top); y < std::min(square.bottom + reach, now.area.bottom); ++y)
            for (int x = std::max(square.left - reach, now.area.left); x < std::min(square.right + reach, now.area.right);
                 ++x) {
                if (IsSetAside(squares, x, y))
                    continue;
                const size_t i = size_t(y - now.area.top) * size_t(now.area.Width()) + size_t(x - now.area.left);
                found += (before.pixels[i] & 0xFFFFFFu) != (now.pixels[i] & 0xFFFFFFu) ? 1 : 0;
            }
        return found;
    }

    // A slur drawn over measures 1 and 2 at `percent` and opened: its six
    // handles show, each end's on the slur's tip (the slur drawn runs out of
    // its square) and the centre's midway between them; once the page is
    // drawn again from scratch the view is the same, those three squares
    // with it, and they stand where they stood (at 200 % the edit placed
    // them a few pixels off the slur the page draws). The control points'
    // squares are set aside: they move a pixel or few once the page is
    // drawn again, at 100 % too, which is a matter of their own.
    void ExpectAnOpenSlursHandlesOnTheSlur(int percent)
    {
        OpenAt(percent);
        ViewPixels before;
        Rect band;
        ASSERT_FALSE(DrawAndOpenASlur(&before, &band).Empty());
        const Report open = SettledAt(percent);
        ASSERT_FALSE(open.Empty());
        ViewPixels shown;
        ASSERT_TRUE(TakeView(open, &shown));
        Screenshot("slur-opened-at-" + std::to_string(percent));
        std::map<int, Rect> parts;
        SetAside squares;
        for (const ReportLine* handle : open.All("handle")) {
            parts[handle->Int("part")] = handle->Place();
            squares.push_back(handle->Place());
        }
        for (int part = 1; part <= 6; ++part)
            ASSERT_EQ(parts.count(part), 1u) << "at " << percent << " %: the open slur's handle " << part;
        for (const int end : {1, 2}) {
            const Rect square = parts[end];
            EXPECT_GT(SlurPixelsAround(before, shown, square, squares, 2), 0)
                << "at " << percent << " %: the slur runs out of end handle " << end << " at " << square.left << ","
                << square.top;
        }
        const Rect centre = parts[3];
        EXPECT_LE(std::abs(2 * centre.CentreX() - parts[1].CentreX() - parts[2].CentreX()), 2)
            << "at " << percent << " %: the centre handle midway between the slur's ends";
        EXPECT_LE(std::abs(2 * centre.CentreY() - parts[1].CentreY() - parts[2].CentreY()), 2)
            << "at " << percent << " %: the centre handle midway between the slur's ends";
        // The control points' squares, where the edit placed them and a
        // little around (they come back within a few pixels).
        SetAside controls;
        for (const int control : {4, 5, 6}) {
            const Rect r = parts[control];
            controls.push_back(Rect{r.left - 8, r.top - 8, r.right + 8, r.bottom + 8});
        }
        ExpectSameAsFullRedraw("slur-opened-at-" + std::to_string(percent), percent, controls);
        const Report again = CurrentReport();
        for (const int part : {1, 2, 3}) {
            const ReportLine* handle = again.First("handle", {{"part", std::to_string(part)}});
            ASSERT_NE(handle, nullptr) << "at " << percent << " %: handle " << part << " shows again";
            const Rect was = parts[part];
            const Rect now = handle->Place();
            EXPECT_TRUE(SamePlace(was, now)) << "at " << percent << " %: handle " << part << " stood at " << was.left
                                             << "," << was.top << ", the page puts it at " << now.left << ","
                                             << now.top;
        }
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // A slur drawn over measures 1 and 2, opened with a click on its
    // centre handle and deleted with the Delete key: the view around the
    // slur's place is as it was before the slur was drawn (the slur's own
    // place is compared by the journey below).
    void ExpectADeletedSlurLeavesTheViewAroundIt(int percent)
    {
        OpenAt(percent);
        ViewPixels before;
        Rect band;
        ASSERT_TRUE(DrawOpenAndDeleteASlur(&before, &band));
        ASSERT_FALSE(WaitFor("the slur deleted", [](const Report& r) {
                         return journey::EditStepText(r, "undo").find("Delete") != std::string::npos;
                     }).Empty());
        const Report settled = SettledAt(percent);
        ViewPixels after;
        ASSERT_TRUE(TakeView(settled, &after));
        Screenshot("slur-deleted-at-" + std::to_string(percent));
        Rect slur;
        ASSERT_TRUE(SlurPlace(settled, band, &slur));
        const PictureDifference difference = Compare(before, after, {slur});
        EXPECT_EQ(difference.count, 0) << "at " << percent << " %, around the slur: " << Describe(difference);
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // A slur drawn over measures 1 and 2, opened with a click on its
    // centre handle and deleted with the Delete key: at once the view shows
    // no slur, the slur's band just as the view was before the slur was
    // drawn, and the whole view as the page's drawing from scratch shows it.
    void ExpectADeletedSlurGoesFromTheViewAtOnce(int percent)
    {
        OpenAt(percent);
        ViewPixels before;
        Rect band;
        ASSERT_TRUE(DrawOpenAndDeleteASlur(&before, &band));
        ASSERT_FALSE(WaitFor("the slur deleted", [](const Report& r) {
                         return journey::EditStepText(r, "undo").find("Delete") != std::string::npos &&
                                r.First("handle") == nullptr;
                     }).Empty());
        const Report settled = SettledAt(percent);
        ViewPixels after;
        ASSERT_TRUE(TakeView(settled, &after));
        Rect slur;
        ASSERT_TRUE(SlurPlace(settled, band, &slur));
        EXPECT_EQ(ChangedWithin(before, after, slur), 0) << "at " << percent << " %, the deleted slur's band";
        ExpectSameAsFullRedraw("slur-deleted-at-" + std::to_string(percent), percent);
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // A slur drawn over measures 1 and 2 (its edit open), then a click on
    // the empty page, which ends the edit and draws the slur as it stays:
    // the view, the slur's band with it, is what the page's drawing from
    // scratch shows (the slur was drawn over itself and came out darker),
    // its handle's square with it (at 200 % the page's drawing used to
    // place it a few pixels from where the edit's drawing did).
    void ExpectAnEndedEditDrawsTheSlurOnce(int percent)
    {
        OpenAt(percent);
        ViewPixels unused;
        Rect band;
        const Report drawn = ShapeFromMeasureOneToTwo("Slur", 4, &unused, &band);
        ASSERT_FALSE(drawn.Empty());
        const Report settled = SettledAt(percent);
        ViewPixels clicked;
        ASSERT_TRUE(ClickOnTheEmptyPage(settled, percent, &clicked));
        ExpectSameAsFullRedraw("slur-edit-ended-at-" + std::to_string(percent), percent);
        const Report again = CurrentReport();
        ViewPixels shown;
        ASSERT_TRUE(TakeView(again, &shown));
        EXPECT_NE(again.First("handle"), nullptr) << "the slur's handle";
        EXPECT_TRUE(HandlesShow(again, shown)) << "the slur's handle shows on the view drawn again";
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // The curve of the score's one slur as saved (its whole-system control
    // points' offsets); false when the score holds no slur.
    bool SavedSlurCurve(SsCtlPtAdj* curve)
    {
        if (!Save(score_))
            return false;
        journey::SavedScore saved(score_);
        if (!saved.Opened())
            return false;
        for (uint16_t id = 1; id < 200; ++id) {
            SMARTSHAPE shape;
            if (SmartShapeExists(id) && shape.Load(id) && SMARTSHAPE::IsSlurType(shape.GetShapeType())) {
                *curve = shape.fullCtlPtAdj;
                return true;
            }
        }
        return false;
    }

    // The open slur's handle of both control points dragged straight up by
    // `pixels`; the report once the handle has moved up (it stands on the
    // curve, which moves by less than its control points).
    Report DragBothControlsUp(const Report& from, int pixels)
    {
        const ReportLine* both = from.First("handle", {{"part", "6"}});
        if (!both || !from.MainWindow()) {
            ADD_FAILURE() << "the open slur's handle of both control points";
            return Report();
        }
        const Rect was = both->Place();
        DragAt(from.MainWindow()->Get("hwnd"), was.CentreX(), was.CentreY(), was.CentreX(), was.CentreY() - pixels);
        return WaitFor("the control points' handle moved up", [was, pixels](const Report& r) {
            const ReportLine* now = r.First("handle", {{"part", "6"}});
            return now && now->Place().CentreY() < was.CentreY() - pixels / 4;
        });
    }

    // A slur drawn over measures 1 and 2 at `percent`, opened, and its
    // handle of both control points dragged up twice by the same page
    // distance (`pixels` on the view at 100 %, as many times more as the
    // view is larger): the second drag moves the saved curve's control
    // points up by that distance in page units, the same at every zoom,
    // and the slur stays arched above the staff with its handle over the
    // staff's top line. At 200 % the drag read the pointer at 100 % from a
    // curve laid out there, and the slur flipped far below the staff.
    void ExpectADragBendsTheSlurByThePointersMove(int percent, int pixels, int pageUnits)
    {
        OpenAt(percent);
        ViewPixels before;
        Rect band;
        ASSERT_FALSE(DrawAndOpenASlur(&before, &band).Empty());
        const Report open = SettledAt(percent);
        ASSERT_FALSE(open.Empty());
        const int onView = pixels * percent / 100;
        const Report once = DragBothControlsUp(open, onView);
        ASSERT_FALSE(once.Empty());
        SsCtlPtAdj first;
        ASSERT_TRUE(SavedSlurCurve(&first));
        const Report twice = DragBothControlsUp(SettledAt(percent), onView);
        ASSERT_FALSE(twice.Empty());
        Screenshot("slur-bent-at-" + std::to_string(percent));
        SsCtlPtAdj second;
        ASSERT_TRUE(SavedSlurCurve(&second));
        EXPECT_EQ(second.y1offset - first.y1offset, pageUnits)
            << "at " << percent << " %: the left control point moved from " << first.y1offset << " to "
            << second.y1offset;
        EXPECT_EQ(second.y2offset - first.y2offset, pageUnits)
            << "at " << percent << " %: the right control point moved from " << first.y2offset << " to "
            << second.y2offset;
        EXPECT_EQ(second.x1offset, first.x1offset) << "at " << percent << " %: a straight drag up";
        EXPECT_EQ(second.x2offset, first.x2offset) << "at " << percent << " %: a straight drag up";
        EXPECT_GT(first.y1offset, 0) << "at " << percent << " %: the slur arches up";
        EXPECT_GT(first.y2offset, 0) << "at " << percent << " %: the slur arches up";
        Rect top;
        ASSERT_TRUE(twice.CellPlace(1, 1, &top));
        const ReportLine* both = twice.First("handle", {{"part", "6"}});
        ASSERT_NE(both, nullptr);
        EXPECT_LT(both->Place().CentreY(), top.top)
            << "at " << percent << " %: the bent slur's control points stand above the staff";
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }
};

TEST_P(ClickRepaintJourney, AClickOnTheEmptyPageWithTheSmartShapeToolLeavesTheViewAsItWas)
{
    ExpectTheClickLeavesTheView(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeAClickOnTheEmptyPageWithTheSmartShapeToolLeavesTheViewAsItWas)
{
    ExpectTheClickLeavesTheView(200);
}

TEST_P(ClickRepaintJourney, AClickOnTheEmptyPageAfterASlurIsDrawnLeavesTheViewAroundItAsItWas)
{
    ExpectTheClickAfterASlurLeavesTheView(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeAClickOnTheEmptyPageAfterASlurIsDrawnLeavesTheViewAroundItAsItWas)
{
    ExpectTheClickAfterASlurLeavesTheView(200);
}

TEST_P(ClickRepaintJourney, ASlurDeletedWithTheDeleteKeyLeavesTheViewAroundItAsItWas)
{
    ExpectADeletedSlurLeavesTheViewAroundIt(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeASlurDeletedWithTheDeleteKeyLeavesTheViewAroundItAsItWas)
{
    ExpectADeletedSlurLeavesTheViewAroundIt(200);
}

TEST_P(ClickRepaintJourney, ASlurDeletedWithTheDeleteKeyGoesFromTheViewAtOnce)
{
    ExpectADeletedSlurGoesFromTheViewAtOnce(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeASlurDeletedWithTheDeleteKeyGoesFromTheViewAtOnce)
{
    ExpectADeletedSlurGoesFromTheViewAtOnce(200);
}

TEST_P(ClickRepaintJourney, AnOpenSlursHandlesStandOnTheSlurDrawn)
{
    ExpectAnOpenSlursHandlesOnTheSlur(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeAnOpenSlursHandlesStandOnTheSlurDrawn)
{
    ExpectAnOpenSlursHandlesOnTheSlur(200);
}

TEST_P(ClickRepaintJourney, AtHalfTheSizeAnOpenSlursHandlesStandOnTheSlurDrawn)
{
    ExpectAnOpenSlursHandlesOnTheSlur(50);
}

TEST_P(ClickRepaintJourney, ASlurWhoseEditEndsIsDrawnOnceAsThePageDrawsIt)
{
    ExpectAnEndedEditDrawsTheSlurOnce(100);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeASlurWhoseEditEndsIsDrawnOnceAsThePageDrawsIt)
{
    ExpectAnEndedEditDrawsTheSlurOnce(200);
}

TEST_P(ClickRepaintJourney, ASlursControlPointsDraggedUpMoveItsCurveByThePointersMove)
{
    ExpectADragBendsTheSlurByThePointersMove(100, 10, kTenPixelsOnThePage);
}

TEST_P(ClickRepaintJourney, AtTwiceTheSizeASlursControlPointsDraggedUpMoveItsCurveByThePointersMove)
{
    ExpectADragBendsTheSlurByThePointersMove(200, 10, kTenPixelsOnThePage);
}

JOURNEY_ON_BOTH_DESKTOPS(ClickRepaintJourney);

// A slur drawn at 100 % over measures 1 and 2 arches half as high above
// the staff at 50 % as at 100 %: the whole shape is drawn at the zoom, not
// only its ends.
TEST_P(ZoomedRepaintJourney, AtHalfTheSizeASlurArchesHalfAsHighAboveTheStaff)
{
    OpenAt(100);
    ViewPixels before;
    Rect band;
    ASSERT_FALSE(ShapeFromMeasureOneToTwo("Slur", 4, &before, &band).Empty());
    int at50 = -1;
    ASSERT_FALSE(ZoomTo(50).Empty());
    const Report half = ReportWithin(
        [&](const Report& r) {
            at50 = HighestAboveTheStaff(r);
            return at50 > 0;
        },
        10000);
    Screenshot("slur-at-50");
    int at100 = -1;
    ASSERT_FALSE(ZoomTo(100).Empty());
    // The picture comes after the report: the wait is for the arch drawn
    // at the larger size.
    const Report whole = ReportWithin(
        [&](const Report& r) {
            at100 = HighestAboveTheStaff(r);
            return at100 > at50;
        },
        10000);
    Screenshot("slur-at-100");
    ASSERT_GT(at50, 0) << "the slur shows at 50 %";
    ASSERT_GT(at100, 0);
    EXPECT_NEAR(at50, at100 / 2.0, 2.5) << "at 100 % its arch is " << at100 << " pixels above the staff";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// With simple entry a note clicked in at the start of measure 1 at 100 %
// stays selected; at 200 % Delete takes it away again, and the measure is
// painted as the whole page's drawing paints it.
TEST_P(ZoomedRepaintJourney, AtTwiceTheSizeANoteDeletedWithSimpleEntryPaintsWhatTheWholePageDrawingPaints)
{
    OpenAt(100);
    const Report opened = CurrentReport();
    ASSERT_NE(opened.First("view"), nullptr);
    const Rect shownAt = opened.First("view")->Place();
    ClickButton(kSimpleEntryTool);
    // Its palettes push the view down: the wait is for the view reported
    // at its new place.
    const Report chosen = WaitFor("simple entry and the view below its palettes", [&](const Report& r) {
        const ReportLine* view = r.First("view");
        return IsSimpleEntry(r.CurrentTool()) && view && view->Place().top != shownAt.top &&
               DrawnAt(r, 100, firstAt100_) && MainWindowPlaced(r);
    });
    ASSERT_FALSE(chosen.Empty());
    ASSERT_FALSE(chosen.Entries(1, 1).empty());
    Rect cell;
    ASSERT_TRUE(chosen.CellPlace(1, 1, &cell));
    // The first entry of measure 1 as the view draws it, relative to its
    // staff: the click and the Delete each change it.
    const auto firstEntry = [](const Report& r) {
        const auto entries = r.Entries(1, 1);
        Rect staff;
        if (entries.empty() || !r.CellPlace(1, 1, &staff))
            return Rect{};
        const Rect e = entries.front()->Place();
        return Rect{e.left - staff.left, e.top - staff.top, e.right - staff.left, e.bottom - staff.top};
    };
    const auto same = [](const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const Rect alone = firstEntry(chosen);
    const Rect note = chosen.Entries(1, 1).front()->Place();
    // On the bottom line, under the note's head.
    ClickAt(chosen.MainWindow()->Get("hwnd"), note.CentreX(), cell.bottom);
    const Report added = WaitFor("the note added", [&](const Report& r) {
        const ReportLine* undo = r.First("undo");
        const Rect now = firstEntry(r);
        return undo && undo->Get("available") == "1" && !now.Empty() && !same(now, alone);
    });
    ASSERT_FALSE(added.Empty());
    Screenshot("note-added-at-100");
    const Report zoomed = ZoomTo(200);
    ASSERT_FALSE(zoomed.Empty());
    const Rect withNote = firstEntry(zoomed);
    // The note clicked in stays selected: Delete takes it away.
    Key("Delete");
    const Report deleted = WaitFor("the note deleted", [&](const Report& r) {
        const Rect now = firstEntry(r);
        return DrawnAt(r, 200, firstAt100_) && !now.Empty() && !same(now, withNote);
    });
    ASSERT_FALSE(deleted.Empty());
    ExpectSameAsFullRedraw("note-deleted-at-200", 200);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// A note clicked in with simple entry at 50 % shows at once, drawn as the
// whole page's drawing draws it, and is in the score saved.
TEST_P(ZoomedRepaintJourney, AtHalfTheSizeANoteAddedWithSimpleEntryPaintsWhatTheWholePageDrawingPaints)
{
    OpenAt(100);
    const Report zoomed = SimpleEntryAt(50);
    ASSERT_FALSE(zoomed.Empty());
    ASSERT_FALSE(NoteClickedOnTheRest(zoomed).Empty());
    ExpectSameAsFullRedraw("note-added-at-50", 50);
    ASSERT_TRUE(Save(score_));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(journey::SavedScore(score_).NoteCount(1, kRestMeasure), notesAtFirst_ + 1) << "the note is in the score";
}

// At 200 % a note clicked in with simple entry on beat 3 of measure 4 (a
// measure the view shows only in part) stays selected, drawn in the
// selection's colour, when the whole page is drawn again, as it does at
// 100 %: the caret parked on it has walked on into measure 5, out of view,
// and the redraw used to take the selection away for that. Delete then
// takes the note away again.
TEST_P(ZoomedRepaintJourney, AtTwiceTheSizeANoteAddedWithSimpleEntryStaysSelectedWhenThePageIsDrawnAgain)
{
    OpenAt(100);
    const Report zoomed = SimpleEntryAt(200);
    ASSERT_FALSE(zoomed.Empty());
    const Report added = NoteClickedOnTheRest(zoomed);
    ASSERT_FALSE(added.Empty());
    ExpectSameAsFullRedraw("note-added-at-200", 200);
    // Drawn again, its head is in the selection's colour (a purple, with as
    // much red as blue and no green), not in black.
    const Report shown = CurrentReport();
    const ReportLine* note = EntryOnTheRestsBeat(shown);
    ASSERT_NE(note, nullptr);
    ViewPixels view;
    ASSERT_TRUE(TakeView(shown, &view));
    const Rect head = note->Place();
    int selectedColour = 0;
    for (int y = std::max(head.top, view.area.top); y < std::min(head.bottom, view.area.bottom); ++y)
        for (int x = std::max(head.left, view.area.left); x < std::min(head.right, view.area.right); ++x) {
            const uint32_t pixel =
                view.pixels[size_t(y - view.area.top) * size_t(view.area.Width()) + size_t(x - view.area.left)];
            const int red = int((pixel >> 16) & 0xFF);
            const int green = int((pixel >> 8) & 0xFF);
            const int blue = int(pixel & 0xFF);
            if (red >= 128 && blue >= 128 && green < 64 && std::abs(red - blue) < 16)
                ++selectedColour;
        }
    EXPECT_GT(selectedColour, 40) << "the note drawn selected once the page is drawn again";
    Key("Delete");
    EXPECT_FALSE(WaitFor("the selected note deleted",
                         [](const Report& r) { return EntryOnTheRestsBeat(r) == nullptr; })
                     .Empty());
    ASSERT_TRUE(Save(score_));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(journey::SavedScore(score_).NoteCount(1, kRestMeasure), notesAtFirst_)
        << "Delete took away the note still selected";
}

// Typing lyrics under the notes: a syllable typed under a note and entered
// with Space (the field moves on to the next note) is drawn at once as the
// whole page's drawing draws it.
class LyricRepaintJourney : public ZoomedRepaintJourney {
protected:
    static constexpr int kLyricTool = 33015;
    // Measure 2 of the top staff: a dotted quarter, an eighth on 1536 and a
    // quarter on 2048.
    static constexpr int kNotesMeasure = 2;
    static constexpr int kEighthElapsed = 1536;

    static const ReportLine* EntryOfMeasureTwo(const Report& r, int elapsed)
    {
        for (const ReportLine* e : r.Entries(1, kNotesMeasure))
            if (e->Int("elapsed", -1) == elapsed)
                return e;
        return nullptr;
    }

    // The view with a box left out (its pixels set to 0 in both pictures
    // compared).
    static void LeaveOut(ViewPixels* view, const Rect& box)
    {
        const int w = view->area.Width();
        for (int y = std::max(box.top, view->area.top); y < std::min(box.bottom, view->area.bottom); ++y)
            for (int x = std::max(box.left, view->area.left); x < std::min(box.right, view->area.right); ++x)
                view->pixels[size_t(y - view->area.top) * size_t(w) + size_t(x - view->area.left)] = 0;
    }

    // The view once two pictures running agree, the box left out.
    bool SettledView(const Report& r, const Rect& leftOut, ViewPixels* out)
    {
        ViewPixels last;
        bool have = false;
        const Report settled = ReportWithin(
            [&](const Report&) {
                ViewPixels now;
                if (!TakeView(r, &now))
                    return false;
                LeaveOut(&now, leftOut);
                const bool same = have && Compare(now, last).count == 0;
                last = std::move(now);
                have = true;
                return same;
            },
            10000);
        *out = last;
        return !settled.Empty();
    }

    // At `percent`: Type Into Score, "la" typed under the eighth of measure
    // 2 and entered with Space, "li" under the quarter after it the same
    // way; the view as that left it, then as the whole page's drawing shows
    // it once the typing ends and the user zooms away and back.
    void ExpectSyllableEnteredWithSpaceDrawnAsThePageDrawsIt(int percent)
    {
        OpenAt(percent);
        ChooseTool("Lyrics", kLyricTool);
        Menu({"Lyrics", "Type Into Score"});
        const Report shown = WaitFor("the lyric tool, measure 2 drawn", [&](const Report& r) {
            return r.CurrentTool() == kLyricTool && DrawnAt(r, percent, firstAt100_) &&
                   EntryOfMeasureTwo(r, kEighthElapsed) != nullptr;
        });
        ASSERT_FALSE(shown.Empty());
        Rect cell;
        ASSERT_TRUE(shown.CellPlace(1, 1, &cell));
        const Rect note = EntryOfMeasureTwo(shown, kEighthElapsed)->Place();
        ASSERT_NE(EntryOfMeasureTwo(shown, kEighthElapsed + 512), nullptr);
        const Rect next = EntryOfMeasureTwo(shown, kEighthElapsed + 512)->Place();
        ClickAt(shown.MainWindow()->Get("hwnd"), note.CentreX(), note.bottom - std::max(1, 3 * percent / 200));
        const Report open =
            WaitFor("the lyric field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
        ASSERT_FALSE(open.Empty());
        TypeAtCaret("la");
        Key("space");
        // The field's caret (its top is reported) under the quarter after
        // the eighth, then, "li" typed there, under the next measure's note.
        ASSERT_FALSE(WaitFor("the field at the quarter", [&](const Report& r) {
                         const ReportLine* caret = r.First("caret");
                         return caret && caret->Place().left >= next.left;
                     }).Empty());
        TypeAtCaret("li");
        Key("space");
        const Report moved = WaitFor("the field past the quarter", [&](const Report& r) {
            const ReportLine* caret = r.First("caret");
            return caret && caret->Place().left > next.right;
        });
        ASSERT_FALSE(moved.Empty());
        const Rect caret = moved.First("caret")->Place();
        // "la" is compared: the view left of the quarter. What stands from
        // the quarter on (the field, "li" and the word extension its
        // shapes get once the typing ends) is left out.
        const Rect view = moved.First("view")->Place();
        const Rect leftOut{next.left - 1, view.top, view.right, view.bottom};
        const std::string what = "syllable-entered-with-space-at-" + std::to_string(percent);
        ViewPixels entered;
        ASSERT_TRUE(SettledView(moved, leftOut, &entered)) << what;
        Screenshot(what + "-as-entered");
        ChooseTool("Selection", kSelectionTool);
        ASSERT_FALSE(WaitFor("the typing ended", [](const Report& r) {
                         return r.CurrentTool() == kSelectionTool && r.First("caret") == nullptr;
                     }).Empty());
        const int other = percent == 100 ? 200 : 100;
        ASSERT_FALSE(ZoomTo(other).Empty());
        ASSERT_FALSE(ZoomTo(percent).Empty());
        const Report again = WaitFor("the view drawn again at " + std::to_string(percent) + " %", [&](const Report& r) {
            Rect now;
            return DrawnAt(r, percent, firstAt100_) && r.CellPlace(1, 1, &now) && now.left == cell.left &&
                   now.top == cell.top && now.right == cell.right && now.bottom == cell.bottom;
        });
        ASSERT_FALSE(again.Empty());
        PictureDifference difference;
        const Report same = ReportWithin(
            [&](const Report& r) {
                ViewPixels redrawn;
                if (!TakeView(r, &redrawn))
                    return false;
                LeaveOut(&redrawn, leftOut);
                difference = Compare(entered, redrawn);
                return difference.count == 0;
            },
            10000);
        Screenshot(what + "-drawn-again");
        EXPECT_FALSE(same.Empty()) << what << ": " << Describe(difference) << "; the caret left out at "
                                   << caret.left << "," << caret.top << " - " << caret.right << "," << caret.bottom;
        EXPECT_EQ(Quit(false), 0) << ProgramOutput();
    }
};

// A syllable typed and entered with Space at 200 % shows at once where and
// as the page draws it: it used to stay drawn as the field showed it until
// the page was drawn again.
TEST_P(LyricRepaintJourney, AtTwiceTheSizeASyllableEnteredWithSpacePaintsWhatTheWholePageDrawingPaints)
{
    ExpectSyllableEnteredWithSpaceDrawnAsThePageDrawsIt(200);
}

TEST_P(LyricRepaintJourney, AtTheUsualSizeASyllableEnteredWithSpacePaintsWhatTheWholePageDrawingPaints)
{
    ExpectSyllableEnteredWithSpaceDrawnAsThePageDrawsIt(100);
}

TEST_P(LyricRepaintJourney, AtHalfTheSizeASyllableEnteredWithSpacePaintsWhatTheWholePageDrawingPaints)
{
    ExpectSyllableEnteredWithSpaceDrawnAsThePageDrawsIt(50);
}

JOURNEY_ON_BOTH_DESKTOPS(LyricRepaintJourney);

JOURNEY_ON_BOTH_DESKTOPS(ZoomedRepaintJourney);

}  // namespace zoomed_repaint_journey
