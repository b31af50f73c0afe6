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
// for the whole piece, cancelled, leaves the selection as it was.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "journeys/journey.h"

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

JOURNEY_ON_BOTH_DESKTOPS(KeyTimeClefJourney);

}  // namespace key_time_clef_journey
