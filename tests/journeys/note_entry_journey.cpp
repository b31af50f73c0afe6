// Writing music with simple entry, as a person does it: Simple Entry chosen
// from the main tool palette and from the Tools menu, the sixteenth picked on
// the simple-entry palette that comes with it, five notes clicked into
// measure 2 of the top staff from the bottom line up, Enter to go on from
// the last of them and three more typed by their names. The saved file holds
// the eight sixteenths in that order, and the page printed from it shows
// their noteheads on that staff. Once on the sample score (whose measure 2 is
// emptied first with the selection tool) and once on a new document (which
// gets its measure 2 from a double click on the measure tool). Edit > Select
// All with simple entry selects the whole chord of the selected note.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "journeys/journey.h"
#include "support/page_ink.h"

namespace note_entry_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

constexpr int kSelectionTool = 33000;
constexpr int kSimpleEntryTool = 33006;
constexpr int kMeasureTool = 33005;
constexpr int kSixteenthNote = 33107;
constexpr int kSixteenth = 256;  // VDU
constexpr int kEnteredNotes = 8;
// The clicks, left to right across the measure's end, each on the next line
// up from the bottom one (half spaces down from the top line).
constexpr int kClickedLines[] = {8, 6, 4, 2, 0};
constexpr double kClickAcross = 0.9;
constexpr unsigned kCheckedState = 0x01;

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

int CellEntries(const Report& report, int staff, int measure)
{
    const ReportLine* cell =
        report.First("cell", {{"staff", std::to_string(staff)}, {"measure", std::to_string(measure)}});
    return cell ? cell->Int("entries", -1) : -1;
}

// A note's staff step in its key: the pitch word keeps it above the
// alteration's four bits.
int Step(uint16_t pitchWord)
{
    return int(int16_t(pitchWord)) >> 4;
}

// The noteheads the printed page shows on each staff: the music font's
// notehead glyphs as the PDF's text, each counted on the staff whose clef
// stands nearest to it up or down; the staves from the top of the page.
std::vector<int> NoteheadsPerStaff(const fs::path& pdf)
{
    const fs::path text = pdf.string() + ".html";
    const std::string command = "pdftotext -bbox '" + pdf.string() + "' '" + text.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(text);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string page = whole.str();
    // The font's characters come as U+F000 plus their code (three bytes of
    // UTF-8 each; a word may hold several): clefs 38 (G) and 63 (F);
    // noteheads 207 (black), 250 (half), 119 (whole), 87 (breve).
    const auto glyphs = [](const std::string& word) {
        std::vector<int> codes;
        for (size_t at = 0; at + 2 < word.size(); at += 3) {
            if (uint8_t(word[at]) != 0xEF)
                return std::vector<int>{};
            codes.push_back((((uint8_t(word[at]) & 0x0F) << 12) | ((uint8_t(word[at + 1]) & 0x3F) << 6) |
                             (uint8_t(word[at + 2]) & 0x3F)) - 0xF000);
        }
        return codes;
    };
    std::vector<double> clefs;
    std::vector<double> heads;
    const std::regex words("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), words); it != std::sregex_iterator(); ++it) {
        const double middle = (std::stod((*it)[1]) + std::stod((*it)[2])) / 2;
        for (const int code : glyphs((*it)[3])) {
            if (code == 38 || code == 63)
                clefs.push_back(middle);
            else if (code == 207 || code == 250 || code == 119 || code == 87)
                heads.push_back(middle);
        }
    }
    std::sort(clefs.begin(), clefs.end());
    std::vector<int> counts(clefs.size(), 0);
    for (const double head : heads) {
        size_t nearest = 0;
        for (size_t i = 1; i < clefs.size(); ++i)
            if (std::abs(clefs[i] - head) < std::abs(clefs[nearest] - head))
                nearest = i;
        if (!clefs.empty())
            ++counts[nearest];
    }
    return counts;
}

class NoteEntryJourney : public journey::JourneyOnBothDesktops {
protected:
    // A tool chosen on the main palette; the report shows it current.
    void ChooseOnPalette(int tool, const std::function<bool(int)>& current)
    {
        ClickButton(tool);
        WaitFor("tool " + std::to_string(tool) + " from the palette",
                [&](const Report& r) { return current(r.CurrentTool()); });
    }

    // Simple entry from the palette and from the Tools menu, the sixteenth
    // on its palette, five notes clicked into measure 2 of the top staff, and
    // three typed after them.
    void EnterNotes()
    {
        ChooseOnPalette(kSimpleEntryTool, IsSimpleEntry);
        // Its palette of durations comes with it ...
        WaitFor("the simple-entry palette", [](const Report& r) { return r.Button(kSixteenthNote) != nullptr; });
        // ... and goes with it.
        Menu({"Tools", "Selection"});
        WaitFor("the selection tool from the Tools menu", [](const Report& r) {
            return r.CurrentTool() == kSelectionTool && r.Button(kSixteenthNote) == nullptr;
        });
        Menu({"Tools", "Simple Entry"});
        WaitFor("simple entry from the Tools menu", [](const Report& r) {
            return IsSimpleEntry(r.CurrentTool()) && r.Button(kSixteenthNote) != nullptr;
        });
        ClickButton(kSixteenthNote);
        WaitFor("the sixteenth checked on the palette", [](const Report& r) {
            const ReportLine* button = r.Button(kSixteenthNote);
            return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
        });
        const int before = CellEntries(CurrentReport(), 1, 2);
        ASSERT_EQ(before, 0) << "measure 2 of the top staff starts empty";
        int entered = 0;
        for (const int line : kClickedLines) {
            ClickCell(1, 2, kClickAcross, line);
            ++entered;
            WaitFor("note " + std::to_string(entered) + " clicked in",
                    [entered](const Report& r) { return CellEntries(r, 1, 2) == entered; });
        }
        Screenshot("clicked");
        // The last note clicked is selected; Enter leaves it, and the names
        // typed enter new notes at the caret.
        Key("Return");
        for (const char* name : {"c", "d", "e"}) {
            Key(name);
            ++entered;
            WaitFor(std::string("note ") + name + " typed",
                    [entered](const Report& r) { return CellEntries(r, 1, 2) == entered; });
        }
        Screenshot("typed");
    }

    // The eight sixteenths one after the other from the measure's start: the
    // clicked ones a line apart from the bottom line up, then the three typed
    // names, C, D and E, each placed nearest to the note before it.
    static void ExpectEnteredNotes(const fs::path& file, int bottomLineStep)
    {
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        const std::vector<SavedEntry> entries = saved.Layer(1, 2);
        ASSERT_EQ(entries.size(), size_t(kEnteredNotes));
        const int steps[kEnteredNotes] = {bottomLineStep,     bottomLineStep + 2, bottomLineStep + 4,
                                          bottomLineStep + 6, bottomLineStep + 8, bottomLineStep + 5,
                                          bottomLineStep + 6, bottomLineStep + 7};
        int position = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i) + " at " + std::to_string(position));
            EXPECT_FALSE(entries[i].rest);
            EXPECT_EQ(entries[i].duration, kSixteenth);
            ASSERT_EQ(entries[i].pitches.size(), 1u);
            EXPECT_EQ(Step(entries[i].pitches[0]), steps[i]);
            // No accidental: each note sounds as the key has it.
            EXPECT_EQ(entries[i].pitches[0] & 0x0F, 0) << std::hex << entries[i].pitches[0];
            position += entries[i].duration;
        }
        EXPECT_EQ(position, kEnteredNotes * kSixteenth);
    }
};

TEST_P(NoteEntryJourney, NotesClickedAndTypedIntoTheSampleScoreAreSavedAndPrinted)
{
    const fs::path score = CopyOfSampleScore();
    const std::vector<int> printedBefore = NoteheadsPerStaff(PrintHeadless(score));
    ASSERT_FALSE(printedBefore.empty());
    ASSERT_TRUE(StartProgram({score.string()}));
    // Measure 2 of the top staff is full: it is emptied first.
    const int removed = CellEntries(CurrentReport(), 1, 2);
    ASSERT_GT(removed, 0);
    ChooseOnPalette(kSelectionTool, [](int tool) { return tool == kSelectionTool; });
    ClickCell(1, 2);
    Key("Delete");
    WaitFor("measure 2 emptied", [](const Report& r) { return CellEntries(r, 1, 2) == 0; });
    EnterNotes();
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // The sample is in D major: its staff steps count from D.
    ExpectEnteredNotes(score, 1);
    const std::vector<int> printed = NoteheadsPerStaff(PrintHeadless(score));
    ASSERT_EQ(printed.size(), printedBefore.size());
    EXPECT_EQ(printed[0], printedBefore[0] - removed + kEnteredNotes);
    for (size_t staff = 1; staff < printed.size(); ++staff)
        EXPECT_EQ(printed[staff], printedBefore[staff]) << "staff " << staff + 1 << " of the page";
}

TEST_P(NoteEntryJourney, NotesClickedAndTypedIntoANewDocumentAreSavedAndPrinted)
{
    ASSERT_TRUE(StartProgram());
    // Without a score the program greets with its start window: closed.
    ASSERT_FALSE(WaitForDialog("Welcome").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    Menu({"File", "New..."});
    WaitFor("the new document", [](const Report& r) { return r.First("cell") != nullptr; });
    // It has one measure; a double click on the measure tool adds another.
    const journey::Report now = CurrentReport();
    const ReportLine* measureTool = now.Button(kMeasureTool);
    ASSERT_NE(measureTool, nullptr);
    const Rect place = measureTool->Place();
    DoubleClickAt(measureTool->Get("top"), place.CentreX(), place.CentreY());
    WaitFor("measure 2", [](const Report& r) { return CellEntries(r, 1, 2) == 0; });
    EnterNotes();
    const fs::path file = WorkFolder() / "new.stv";
    ASSERT_TRUE(SaveAs(file));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // C major: the steps count from C, the bottom line is E.
    ExpectEnteredNotes(file, 2);
    const std::vector<int> printed = NoteheadsPerStaff(PrintHeadless(file));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], kEnteredNotes);
}

// Edit > Select All with simple entry: greyed while nothing is selected; a
// Ctrl+click on the upper note of the bass staff's chord in measure 1
// selects that note, and Select All then selects the whole chord.
TEST_P(NoteEntryJourney, SelectAllWithSimpleEntrySelectsTheWholeChordOfTheSelectedNote)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    Menu({"Tools", "Simple Entry"});
    ASSERT_FALSE(WaitFor("simple entry", [](const Report& r) { return IsSimpleEntry(r.CurrentTool()); }).Empty());
    auto editMenuShows = [&](bool selectAllGreyed) {
        Key("alt+e");
        const Report open = WaitFor("the Edit menu open", [&](const Report& r) {
            const ReportLine* item = r.MenuItem({"Edit", "Select All"});
            return !r.All("top", {{"class", "StvScreenPopupMenu"}}).empty() && item &&
                   item->Int("grayed") == (selectAllGreyed ? 1 : 0);
        });
        Key("Escape");
        WaitForNoDialog();
        return !open.Empty();
    };
    EXPECT_TRUE(editMenuShows(true)) << "Select All greyed without a selection";

    const Report shown = CurrentReport();
    const ReportLine* chord = shown.First("entry", {{"staff", "2"}, {"measure", "1"}, {"elapsed", "2048"}});
    ASSERT_NE(chord, nullptr) << "the bass staff's chord on beat 3 of measure 1";
    const std::string entry = chord->Get("number");
    const Rect heads = chord->Place();
    ClickAt(shown.MainWindow()->Get("hwnd"), heads.CentreX(), heads.top + 3, 1, "ctrl");
    auto notesSelected = [&](unsigned mask) {
        return [&entry, mask](const Report& r) {
            const ReportLine* notes = r.First("notes");
            return notes && notes->Get("entry") == entry && unsigned(notes->Int("mask")) == mask;
        };
    };
    ASSERT_FALSE(WaitFor("the chord's upper note selected", notesSelected(1u << 1)).Empty());
    EXPECT_TRUE(editMenuShows(false)) << "Select All can be chosen with a note selected";
    Menu({"Edit", "Select All"});
    EXPECT_FALSE(WaitFor("both notes of the chord selected", notesSelected(3u)).Empty());
    Screenshot("the-whole-chord-selected");
    EXPECT_EQ(journey::EditStepText(CurrentReport(), "undo"), "Can't Undo") << "selecting changes nothing";
}

// In scroll view the notes are where the tools find them, as in page view:
// a Ctrl-click with Simple Entry on the upper note of the bass chord of
// measure 1 selects it, and Delete takes that note out of the chord.
TEST_P(NoteEntryJourney, ANoteCtrlClickedInScrollViewIsSelectedAndDeleted)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Tools", "Simple Entry"});
    ASSERT_FALSE(WaitFor("simple entry", [](const Report& r) { return IsSimpleEntry(r.CurrentTool()); }).Empty());
    const Report shown = ShowScrollView(1);
    ASSERT_FALSE(shown.Empty());
    const ReportLine* chord = shown.First("entry", {{"staff", "2"}, {"measure", "1"}, {"elapsed", "2048"}});
    ASSERT_NE(chord, nullptr) << "the bass staff's chord on beat 3 of measure 1 is drawn in scroll view";
    const std::string entry = chord->Get("number");
    const Rect heads = chord->Place();
    // The treble staff's measure 1 as the screen shows it before the edit.
    Rect trebleCell;
    ASSERT_TRUE(shown.CellPlace(1, 1, &trebleCell));
    const int trebleInk = journey::ScreenInk(ReadPngPage(Screenshot("scroll view").string()),
                                             shown.MainWindow()->Place(), trebleCell);
    ClickAt(shown.MainWindow()->Get("hwnd"), heads.CentreX(), heads.top + 3, 1, "ctrl");
    ASSERT_FALSE(WaitFor("the chord's upper note selected", [&entry](const Report& r) {
                     const ReportLine* notes = r.First("notes");
                     return notes && notes->Get("entry") == entry && notes->Int("mask") == 1 << 1;
                 }).Empty());
    Key("Delete");
    WaitFor("the note deleted", [](const Report& r) { return journey::EditStepText(r, "undo") != "Can't Undo"; });
    // The measure is drawn again where it stands, its notes spread over it
    // as before (not gone, nor heaped at its start).
    const Report redrawn = WaitFor("measure 1 drawn again", [](const Report& r) {
        const auto treble = r.Entries(1, 1);
        Rect cell;
        return treble.size() == 5 && r.CellPlace(1, 1, &cell) &&
               treble.back()->Place().CentreX() - treble.front()->Place().CentreX() > cell.Width() / 2;
    });
    EXPECT_FALSE(redrawn.Empty());
    ASSERT_TRUE(Save(score));
    const int inkAfter = journey::ScreenInk(ReadPngPage(Screenshot("deleted in scroll view").string()),
                                            redrawn.MainWindow()->Place(), trebleCell);
    EXPECT_NEAR(inkAfter, trebleInk, trebleInk / 5) << "the measure's treble notes are drawn as before";
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> bass = saved.Layer(2, 1);
    ASSERT_EQ(bass.size(), 2u);
    EXPECT_EQ(bass[1].pitches.size(), 1u) << "one note of the chord is left";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(NoteEntryJourney);

}  // namespace note_entry_journey
