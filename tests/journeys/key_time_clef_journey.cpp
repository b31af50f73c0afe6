// Key and time signature changes as a musician makes them on the sample
// score (D major, 3/4, eight measures on two staves): the key signature
// tool chosen from the Tools menu (its dialog for the whole piece answered
// with Cancel), measure 3 clicked and B-flat major chosen from the measure's
// context menu; then the time signature tool, measure 5 clicked and 2/4
// chosen the same way. The saved score holds the new key from measure 3 on
// with every note sounding as before and spelled with the accidentals the
// new key asks for, and 2/4 from measure 5 on with the music rebarred: the
// same notes struck in the same order. Undo and redo of the time signature
// leave the file as before and after it. The key signature tool's dialog
// for the whole piece, cancelled, leaves the selection as it was. The
// Change Clef dialog the clef tool opens writes each clef's key under its
// clef, clear of it, and shows every clef whole. A mid-measure clef picked
// by its handle is changed from its context menu, and undone.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/page_ink.h"

namespace key_time_clef_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kKeySignatureTool = 33002;
constexpr int kTimeSignatureTool = 33003;
constexpr int kClefTool = 33004;
constexpr int kTrebleClef = 0;
constexpr int kBassClef = 3;
constexpr int kTrebleClefGlyph = 38;
constexpr int kBassClefGlyph = 63;
// The clef dialog's items: the palette's fourth cell (the bass clef) and
// the box that keeps the clef at the measure's start.
constexpr int kBassClefCell = 8;
constexpr int kFirstClefCell = 5;
constexpr int kClefCells = 8;
constexpr int kAtMeasureStartBox = 39;
constexpr int kSampleMeasures = 8;
constexpr int kStaves = 2;
constexpr int kDMajor = 2;
constexpr int kBFlatMajor = 254;  // two flats, major
constexpr int kQuarter = 1024;
// The places of the choices on the tools' context menus, counted by the
// Down key from the top (the first press reaches the first item).
constexpr int kBFlatMajorDowns = 8;  // after "Key Signature..." and C, G, D, A, E, F major
constexpr int kTwoFourDowns = 3;     // after "Time Signature..." and 2/2

int CellCount(const Report& report)
{
    return int(report.All("cell", {{"staff", "1"}}).size());
}

// What a saved score sounds: per staff, the keys of every note of each
// measure, and the keys struck (tie ends left out) over a measure range.
std::vector<std::vector<int>> KeysPerMeasure(const journey::SavedScore& score, int staff)
{
    std::vector<std::vector<int>> keys;
    for (int measure = 1; measure <= score.MeasureCount(); ++measure)
        keys.push_back(score.SoundingKeys(staff, measure));
    return keys;
}

std::vector<int> StruckKeys(const journey::SavedScore& score, int staff, int first, int last)
{
    std::vector<int> keys;
    for (int measure = first; measure <= last; ++measure) {
        const std::vector<int> struck = score.SoundingKeys(staff, measure, true);
        keys.insert(keys.end(), struck.begin(), struck.end());
    }
    return keys;
}

bool InBFlatMajor(int midiKey)
{
    static const int scale[] = {10, 0, 2, 3, 5, 7, 9};
    return std::find(std::begin(scale), std::end(scale), midiKey % 12) != std::end(scale);
}

// What a clef cell of the Change Clef dialog shows on the screen, row by
// row inside its one-pixel frame: the rows holding ink, and the lowest run
// of rows with ink (the key "(n)") with its width and middle.
struct CellRows {
    std::vector<bool> inked;  // from the row under the frame down
    int keyTop = -1;          // the lowest run of inked rows
    int keyBottom = -1;       // one past it
    int keyLeft = 0;
    int keyRight = 0;
    int InkedAbove(int row) const
    {
        return int(std::count(inked.begin(), inked.begin() + std::clamp(row, 0, int(inked.size())), true));
    }
};

CellRows ReadCell(const PageImage& screen, const Rect& dialog, const Rect& cell)
{
    CellRows rows;
    const Rect inside{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    for (int y = inside.top; y < inside.bottom; ++y)
        rows.inked.push_back(journey::ScreenInk(screen, dialog, Rect{inside.left, y, inside.right, y + 1}) > 0);
    int bottom = int(rows.inked.size());
    while (bottom > 0 && !rows.inked[size_t(bottom - 1)])
        --bottom;
    int top = bottom;
    while (top > 0 && rows.inked[size_t(top - 1)])
        --top;
    if (bottom == 0)
        return rows;
    rows.keyTop = top;
    rows.keyBottom = bottom;
    rows.keyLeft = inside.right;
    rows.keyRight = inside.left;
    for (int x = inside.left; x < inside.right; ++x)
        if (journey::ScreenInk(screen, dialog, Rect{x, inside.top + top, x + 1, inside.top + bottom}) > 0) {
            rows.keyLeft = std::min(rows.keyLeft, x);
            rows.keyRight = std::max(rows.keyRight, x + 1);
        }
    return rows;
}

class KeyTimeClefJourney : public journey::JourneyOnBothDesktops {
protected:
    // A click on the page away from the music (under the last system), so
    // that nothing stays selected.
    void ClickBesideTheMusic()
    {
        const Report report = CurrentReport();
        const ReportLine* main = report.MainWindow();
        int bottom = 0;
        int left = 0;
        for (const ReportLine* cell : report.All("cell")) {
            bottom = std::max(bottom, cell->Place().bottom);
            left = cell->Place().left;
        }
        ASSERT_NE(main, nullptr);
        ClickAt(main->Get("hwnd"), left + 20, bottom + 60);
    }

    // Measure `measure` of the top staff clicked (between its notes, in its
    // second space), its context menu opened there and the item `downs`
    // places down chosen with the keys.
    void ChooseFromMeasureMenu(int measure, int downs)
    {
        ClickBesideTheMusic();
        ClickCell(1, measure, 0.08, 3);
        ClickCell(1, measure, 0.08, 3, 3);
        WaitForContextMenu();
        ChooseContextItem(downs);
    }
};

TEST_P(KeyTimeClefJourney, KeyAndTimeChangedFromTheMeasuresContextMenuKeepTheMusic)
{
    const fs::path score = CopyOfSampleScore();
    std::vector<std::vector<std::vector<int>>> before(kStaves);
    std::vector<std::vector<int>> struckBefore(kStaves);
    int plainBarline = 0;
    int finalBarline = 0;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        ASSERT_EQ(sample.MeasureCount(), kSampleMeasures);
        ASSERT_EQ(sample.KeyOf(1), kDMajor);
        ASSERT_EQ(sample.BeatsOf(1), 3);
        plainBarline = sample.BarlineOf(1);
        finalBarline = sample.BarlineOf(kSampleMeasures);
        ASSERT_NE(plainBarline, finalBarline);
        for (int staff = 1; staff <= kStaves; ++staff) {
            before[staff - 1] = KeysPerMeasure(sample, staff);
            struckBefore[staff - 1] = StruckKeys(sample, staff, 5, kSampleMeasures);
        }
    }
    ASSERT_TRUE(StartProgram({score.string()}));

    // The key signature tool asks at once for the whole piece's key: not
    // wanted here.
    ChooseTool("Key Signature", kKeySignatureTool);
    ASSERT_FALSE(WaitForDialog("Key Signature").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    ChooseFromMeasureMenu(3, kBFlatMajorDowns);
    WaitFor("the key changed", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Key Signature"; });
    Screenshot("b-flat-major-from-measure-3");

    ChooseTool("Time Signature", kTimeSignatureTool);
    ChooseFromMeasureMenu(5, kTwoFourDowns);
    // Four measures of 3/4 rebar into six of 2/4.
    constexpr int kRebarred = kSampleMeasures + 2;
    WaitFor("the music rebarred", [](const Report& r) { return CellCount(r) == kRebarred; });
    Screenshot("two-four-from-measure-5");
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);

    // Undo and redo of the time signature, each state saved and kept.
    const fs::path undone = WorkFolder() / "undone.stv";
    const fs::path redone = score;
    Key("ctrl+z");
    WaitFor("the time signature undone", [](const Report& r) { return CellCount(r) == kSampleMeasures; });
    ASSERT_TRUE(Save(score));
    fs::copy_file(score, undone);
    Key("ctrl+y");
    WaitFor("the time signature redone", [](const Report& r) { return CellCount(r) == kRebarred; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    for (const fs::path& file : {changed, redone}) {
        SCOPED_TRACE(file.filename().string());
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        ASSERT_EQ(saved.MeasureCount(), kRebarred);
        for (int measure = 1; measure <= kRebarred; ++measure) {
            SCOPED_TRACE("measure " + std::to_string(measure));
            EXPECT_EQ(saved.KeyOf(measure), measure < 3 ? kDMajor : kBFlatMajor);
            EXPECT_EQ(saved.BeatsOf(measure), measure < 5 ? 3 : 2);
            EXPECT_EQ(saved.BeatDurationOf(measure), kQuarter);
            // The piece's final bar moves on to its new end.
            EXPECT_EQ(saved.BarlineOf(measure), measure == kRebarred ? finalBarline : plainBarline);
        }
        for (int staff = 1; staff <= kStaves; ++staff) {
            SCOPED_TRACE("staff " + std::to_string(staff));
            // Measures 1 to 4 sound as they did, note for note.
            for (int measure = 1; measure <= 4; ++measure)
                EXPECT_EQ(saved.SoundingKeys(staff, measure), before[staff - 1][measure - 1]) << "measure " << measure;
            // The rebarred ones strike the same notes in the same order.
            EXPECT_EQ(StruckKeys(saved, staff, 5, kRebarred), struckBefore[staff - 1]);
            // Each note from measure 3 on is spelled in B-flat major: an
            // accidental on exactly the notes outside its scale.
            for (int measure = 3; measure <= kRebarred; ++measure) {
                const std::vector<int> keys = saved.SoundingKeys(staff, measure);
                std::vector<int> alterations;
                for (const journey::SavedEntry& entry : saved.Layer(staff, measure))
                    for (const uint16_t word : entry.pitches)
                        alterations.push_back(word & 0x0F);
                ASSERT_EQ(keys.size(), alterations.size());
                for (size_t i = 0; i < keys.size(); ++i)
                    EXPECT_EQ(alterations[i] != 0, !InBFlatMajor(keys[i]))
                        << "measure " << measure << " note " << i << " key " << keys[i];
            }
        }
    }
    {
        journey::SavedScore saved(undone);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        ASSERT_EQ(saved.MeasureCount(), kSampleMeasures);
        for (int measure = 1; measure <= kSampleMeasures; ++measure) {
            EXPECT_EQ(saved.BeatsOf(measure), 3);
            EXPECT_EQ(saved.BarlineOf(measure), measure == kSampleMeasures ? finalBarline : plainBarline);
            EXPECT_EQ(saved.KeyOf(measure), measure < 3 ? kDMajor : kBFlatMajor);
            for (int staff = 1; staff <= kStaves; ++staff)
                EXPECT_EQ(saved.SoundingKeys(staff, measure), before[staff - 1][measure - 1]);
        }
    }
}

// The printed page's clefs: the music font's G clef (38) and F clef (63), by
// their height on the page (top first) and their place across it.
std::vector<journey::PrintedGlyph> PrintedClefs(const fs::path& pdf, int code)
{
    return journey::PrintedGlyphsOf(journey::PrintedMusicGlyphs(pdf), code);
}

// Measure 2 of the top staff selected with the selection tool, then the key
// signature tool chosen: its dialog for the whole piece selects the whole
// piece while it asks, and Cancel gives measure 2 back as the selection
// (Enter with the tool asks again, and its Cancel does the same). The
// score is left as it was.
TEST_P(KeyTimeClefJourney, CancellingTheKeyForTheWholePieceLeavesTheSelectionAsItWas)
{
    constexpr int kSelectionTool = 33000;
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Selection", kSelectionTool);
    auto selected = [](const Report& r, int first, int last) {
        const ReportLine* selection = r.First("selection");
        return selection && selection->Int("empty") == 0 && selection->Int("startmeasure") == first &&
               selection->Int("endmeasure") == last;
    };
    ClickCell(1, 2, 0.5, 4);
    const Report chosen = WaitFor("measure 2 selected", [&](const Report& r) { return selected(r, 2, 2); });
    ASSERT_FALSE(chosen.Empty());
    const ReportLine before = *chosen.First("selection");

    ChooseTool("Key Signature", kKeySignatureTool);
    ASSERT_FALSE(WaitForDialog("Key Signature").kind.empty());
    EXPECT_FALSE(WaitFor("the whole piece selected while the dialog asks", [&](const Report& r) {
                     return selected(r, 1, kSampleMeasures);
                 }).Empty());
    Key("Escape");
    const Report cancelled = WaitFor("measure 2 selected again", [&](const Report& r) {
        return r.OtherTopWindows().empty() && selected(r, 2, 2);
    });
    ASSERT_FALSE(cancelled.Empty());
    EXPECT_EQ(cancelled.First("selection")->fields, before.fields) << "the same staves of the same measure";
    Screenshot("measure-2-still-selected");

    Key("Return");
    ASSERT_FALSE(WaitForDialog("Key Signature").kind.empty());
    Key("Escape");
    EXPECT_FALSE(WaitFor("measure 2 selected after Enter's dialog", [&](const Report& r) {
                     return r.OtherTopWindows().empty() && selected(r, 2, 2);
                 }).Empty());
    EXPECT_EQ(journey::EditStepText(CurrentReport(), "undo"), "Can't Undo") << "nothing was written";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    for (int measure = 1; measure <= kSampleMeasures; ++measure)
        EXPECT_EQ(saved.KeyOf(measure), kDMajor) << measure;
}

TEST_P(KeyTimeClefJourney, BassClefDoubleClickedIntoTheMiddleOfAMeasure)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path before = WorkFolder() / "before.stv";
    fs::copy_file(score, before);
    const size_t bassClefsBefore = PrintedClefs(PrintHeadless(score), kBassClefGlyph).size();
    ASSERT_GT(bassClefsBefore, 0u);
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Clef", kClefTool);
    // A double click two thirds across measure 2 of the top staff, between
    // its second and third notes, asks for the clef.
    ClickCell(1, 2, 0.6, 3);
    const Report shown = CurrentReport();
    Rect cell;
    ASSERT_TRUE(shown.CellPlace(1, 2, &cell));
    DoubleClickAt(shown.MainWindow()->Get("hwnd"), cell.left + int(0.6 * cell.Width()), cell.top + 3 * cell.Height() / 8);
    const ReportLine dialog = WaitForDialog("Change Clef");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    // The bass clef of the palette, and not at the measure's start.
    const auto clickItem = [&](int id) {
        const journey::Report now = CurrentReport();
        const ReportLine* item = now.First("child", {{"top", hwnd}, {"id", std::to_string(id)}});
        ASSERT_NE(item, nullptr) << "item " << id;
        ClickAt(hwnd, item->Place().CentreX(), item->Place().CentreY());
    };
    clickItem(kBassClefCell);
    clickItem(kAtMeasureStartBox);
    Screenshot("bass-clef-chosen");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    WaitFor("the clef placed", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Clef"; });
    Screenshot("bass-clef-in-measure-2");
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);
    Key("ctrl+z");
    WaitFor("the clef undone", [](const Report& r) { return journey::EditStepText(r, "redo") == "Redo Clef"; });
    ASSERT_TRUE(Save(score));
    const fs::path undone = WorkFolder() / "undone.stv";
    fs::copy_file(score, undone);
    Key("ctrl+y");
    WaitFor("the clef redone", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Clef"; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    for (const fs::path& file : {changed, score}) {
        SCOPED_TRACE(file.filename().string());
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened());
        // Treble up to the middle of measure 2, bass from there on.
        EXPECT_EQ(saved.ClefAt(1, 1, 0), kTrebleClef);
        EXPECT_EQ(saved.ClefAt(1, 2, 0), kTrebleClef);
        EXPECT_EQ(saved.ClefAt(1, 2, 3 * kQuarter - 1), kBassClef);
        EXPECT_EQ(saved.ClefAt(1, 3, 0), kBassClef);
        EXPECT_EQ(saved.ClefAt(2, 2, 3 * kQuarter - 1), kBassClef);  // the lower staff had it all along
    }
    {
        journey::SavedScore saved(undone);
        ASSERT_TRUE(saved.Opened());
        journey::SavedScore sample(before);
        for (int measure = 1; measure <= kSampleMeasures; ++measure)
            EXPECT_EQ(saved.ClefAt(1, measure, 3 * kQuarter - 1), sample.ClefAt(1, measure, 3 * kQuarter - 1));
    }
    // The page shows two more bass clefs: on the top system's upper staff
    // inside it, right of the treble clef that starts that staff, and at the
    // start of the next system's upper staff, which goes on in it.
    const fs::path printed = PrintHeadless(score);
    const std::vector<journey::PrintedGlyph> bass = PrintedClefs(printed, kBassClefGlyph);
    const std::vector<journey::PrintedGlyph> treble = PrintedClefs(printed, kTrebleClefGlyph);
    ASSERT_FALSE(treble.empty());
    EXPECT_EQ(bass.size(), bassClefsBefore + 2);
    const auto inside = std::find_if(bass.begin(), bass.end(), [&](const journey::PrintedGlyph& g) {
        return std::abs(g.y - treble.front().y) < 12 && g.x > treble.front().x + 50;
    });
    EXPECT_NE(inside, bass.end());
}

// A bass clef placed inside measure 2 of the top staff as above, then
// picked by a right click on its handle with nothing selected: "Change
// Clef..." of its context menu opens the Mid-Measure Clef dialog for it,
// the alto clef chosen there and OK put the alto clef where the bass clef
// stood, and the measure still starts with the treble clef. Undo gives the
// bass clef back; a double click on its handle opens the same dialog, and
// Cancel there keeps it.
TEST_P(KeyTimeClefJourney, AMidMeasureClefChangedFromItsContextMenu)
{
    constexpr int kAltoClef = 1;
    constexpr int kAltoClefCell = kFirstClefCell + kAltoClef;
    constexpr int kClefHandleKind = 127;
    constexpr int kChangeClefDowns = 2;  // after "Delete"
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Clef", kClefTool);
    ClickCell(1, 2, 0.6, 3);
    const Report shown = CurrentReport();
    Rect cell;
    ASSERT_TRUE(shown.CellPlace(1, 2, &cell));
    const std::string main = shown.MainWindow()->Get("hwnd");
    DoubleClickAt(main, cell.left + int(0.6 * cell.Width()), cell.top + 3 * cell.Height() / 8);
    const auto clickItem = [&](const std::string& hwnd, int id) {
        const journey::Report now = CurrentReport();
        const ReportLine* item = now.First("child", {{"top", hwnd}, {"id", std::to_string(id)}});
        ASSERT_NE(item, nullptr) << "item " << id;
        ClickAt(hwnd, item->Place().CentreX(), item->Place().CentreY());
    };
    {
        const ReportLine dialog = WaitForDialog("Change Clef");
        ASSERT_FALSE(dialog.kind.empty());
        clickItem(dialog.Get("hwnd"), kBassClefCell);
        clickItem(dialog.Get("hwnd"), kAtMeasureStartBox);
        ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
        WaitForNoDialog();
    }
    WaitFor("the clef placed", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Clef"; });
    // The measure the double click selected let go: nothing is selected
    // when the clef is picked.
    ClickBesideTheMusic();
    const Report placed = WaitFor("the mid-measure clef's handle, nothing selected", [](const Report& r) {
        const ReportLine* selection = r.First("selection");
        return (!selection || selection->Int("empty") == 1) &&
               r.First("handle", {{"kind", std::to_string(kClefHandleKind)}}) != nullptr;
    });
    ASSERT_FALSE(placed.Empty());
    const Rect handle = placed.First("handle", {{"kind", std::to_string(kClefHandleKind)}})->Place();
    Screenshot("bass-clef-handle-in-measure-2");

    ClickAt(main, handle.CentreX(), handle.CentreY(), 3);
    WaitForContextMenu();
    Screenshot("mid-measure-clef-menu");
    ChooseContextItem(kChangeClefDowns);
    const ReportLine dialog = WaitForDialog("Mid-Measure Clef");
    ASSERT_FALSE(dialog.kind.empty()) << "Change Clef... opens the picked clef's dialog";
    clickItem(dialog.Get("hwnd"), kAltoClefCell);
    Screenshot("alto-clef-chosen");
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    WaitForNoDialog();
    WaitFor("the clef changed", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Change Clef"; });
    Screenshot("alto-clef-in-measure-2");
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);
    Key("ctrl+z");
    const Report undone = WaitFor("the change undone", [](const Report& r) {
        return journey::EditStepText(r, "redo") == "Redo Change Clef" &&
               r.First("handle", {{"kind", std::to_string(kClefHandleKind)}}) != nullptr;
    });
    ASSERT_FALSE(undone.Empty());
    // A double click on the handle opens the same dialog; Cancel keeps the
    // clef.
    const Rect again = undone.First("handle", {{"kind", std::to_string(kClefHandleKind)}})->Place();
    DoubleClickAt(main, again.CentreX(), again.CentreY());
    const ReportLine fromHandle = WaitForDialog("Mid-Measure Clef");
    ASSERT_FALSE(fromHandle.kind.empty()) << "a double click on the handle opens the clef's dialog";
    Screenshot("mid-measure-clef-dialog-from-its-handle");
    ASSERT_TRUE(PressButton(fromHandle.Get("hwnd"), "Cancel"));
    WaitForNoDialog();
    EXPECT_EQ(journey::EditStepText(CurrentReport(), "redo"), "Redo Change Clef") << "Cancel wrote nothing";
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const int inTheClef = 3 * kQuarter - 1;
    {
        journey::SavedScore saved(changed);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        EXPECT_EQ(saved.ClefAt(1, 2, 0), kTrebleClef) << "the measure's start clef";
        EXPECT_EQ(saved.ClefAt(1, 2, inTheClef), kAltoClef);
        EXPECT_EQ(saved.ClefAt(1, 1, 0), kTrebleClef);
        EXPECT_EQ(saved.ClefAt(2, 2, inTheClef), kBassClef) << "the lower staff";
    }
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        EXPECT_EQ(saved.ClefAt(1, 2, 0), kTrebleClef);
        EXPECT_EQ(saved.ClefAt(1, 2, inTheClef), kBassClef) << "undo gives the bass clef back";
    }
}

TEST_P(KeyTimeClefJourney, TheChangeClefDialogWritesEachKeyUnderItsWholeClef)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Clef", kClefTool);
    // A double click on measure 2 of the top staff asks for its clef.
    ClickCell(1, 2, 0.5, 3);
    const Report shown = CurrentReport();
    Rect measure;
    ASSERT_TRUE(shown.CellPlace(1, 2, &measure));
    DoubleClickAt(shown.MainWindow()->Get("hwnd"), measure.CentreX(), measure.top + 3 * measure.Height() / 8);
    const ReportLine dialog = WaitForDialog("Change Clef");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    std::vector<Rect> cells;
    const Report open = CurrentReport();
    for (int i = 0; i < kClefCells; ++i) {
        const ReportLine* cell = open.First("child", {{"top", hwnd}, {"id", std::to_string(kFirstClefCell + i)}});
        ASSERT_NE(cell, nullptr) << "cell " << i;
        cells.push_back(cell->Place());
    }
    // The screen once every cell shows its staff, its clef and its key.
    std::vector<CellRows> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    fs::path shot;
    while (std::chrono::steady_clock::now() < deadline) {
        shot = Screenshot("change-clef-dialog");
        ASSERT_FALSE(shot.empty());
        const PageImage screen = ReadPngPage(shot.string());
        seen.clear();
        for (const Rect& cell : cells)
            seen.push_back(ReadCell(screen, dialog.Place(), cell));
        // A staff and a key at least: the cell is painted.
        const auto painted = [](const CellRows& c) { return c.InkedAbove(int(c.inked.size())) >= 11; };
        if (std::all_of(seen.begin(), seen.end(), painted))
            break;
    }
    for (int i = 0; i < kClefCells; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i + 1) + " in " + shot.string());
        const CellRows& c = seen[size_t(i)];
        const int width = cells[size_t(i)].Width() - 2;
        if (c.keyTop <= 0) {
            ADD_FAILURE() << "the cell's lowest ink reaches its top: no key under a picture";
            continue;
        }
        // The key: a line of text low in the cell, across its middle and
        // narrower than the staff; the staff and its clef above it, with
        // empty rows between.
        EXPECT_GE(c.keyBottom - c.keyTop, 6) << "a run as low as a staff line is no key";
        EXPECT_LE(c.keyBottom - c.keyTop, 16);
        EXPECT_LT(c.keyRight - c.keyLeft, width / 2);
        EXPECT_LE(std::abs((c.keyLeft + c.keyRight) / 2 - cells[size_t(i)].CentreX()), 4);
        EXPECT_FALSE(c.inked[size_t(c.keyTop - 1)]) << "the key touches the picture";
        EXPECT_GE(c.InkedAbove(c.keyTop), 5) << "the staff stands above the key";
        // The clef is whole: nothing of it is cut by the cell's top.
        EXPECT_FALSE(c.inked.front()) << "the picture reaches the cell's top";
    }
    Key("Escape");
    WaitForNoDialog();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(KeyTimeClefJourney);

}  // namespace key_time_clef_journey
