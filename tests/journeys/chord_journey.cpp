// Chord symbols as a musician types them: the chord tool from the Tools
// menu, a click above the first note of measure 1, "D" typed, Tab to the
// next measure, "G/B", Tab, "A7", Enter. The field opens on the page above
// the click and what is typed shows at once; the saved file holds the three
// chords at the starts of measures 1 to 3, undo and redo of the last one
// take it away and bring it back, the printed page carries them and the
// exported performance plays their notes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/records/key_spec.h"

namespace chord_journey {

using journey::PrintedWord;
using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kChordTool = 33014;
// The sample is in D major, three quarters a measure.
constexpr int kQuarter = 1024;
constexpr int kMeasureTicks = 3 * kQuarter;

struct SavedChord {
    int measure = 0;
    int32_t position = 0;
    int rootDegree = 0;      // scale degree of the key, 0 the tonic
    int rootAlteration = 0;  // chromatic steps from the degree
    bool hasSuffix = false;
    bool hasBass = false;
    int bassDegree = 0;
    std::string text;  // as the program names it in the measure's key
};

// Every chord of staff 1's measures 1 to 4, in measure and index order.
std::vector<SavedChord> SavedChords(const fs::path& file)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    std::vector<SavedChord> chords;
    for (int16_t measure = 1; measure <= 4; ++measure) {
        ChordAssign chord;
        for (int16_t i = 0; chord.Load(1, measure, i); ++i) {
            char text[64] = {};
            const KeySpec key(uint16_t(saved.KeyOf(measure)));
            GetChordSymbolText(chord, text, int32_t(sizeof text), false, key);
            SavedChord c;
            c.measure = measure;
            c.position = chord.horzDav;
            c.rootDegree = chord.showPlay & kChordDegreeMask;
            c.rootAlteration = (chord.showPlay & kChordAlterationMask) >> kChordAlterationShift;
            c.hasSuffix = chord.suffix != 0;
            c.hasBass = chord.BassDiffersFromRoot();
            c.bassDegree = chord.altBass & kChordDegreeMask;
            c.text = text;
            chords.push_back(c);
        }
    }
    return chords;
}

std::vector<std::string> TextsOf(const std::vector<SavedChord>& chords)
{
    std::vector<std::string> texts;
    for (const SavedChord& c : chords)
        texts.push_back(std::to_string(c.measure) + ":" + c.text);
    return texts;
}


// The notes of an exported performance: (start tick, key) of each note-on.
std::multiset<std::pair<int, int>> PlayedNotes(const fs::path& midi, const fs::path& work)
{
    const fs::path listing = work / (midi.stem().string() + "-notes.txt");
    const std::string script =
        "import mido,sys\n"
        "m=mido.MidiFile(sys.argv[1])\n"
        "for t in m.tracks:\n"
        " now=0\n"
        " for x in t:\n"
        "  now+=x.time\n"
        "  if x.type=='note_on' and x.velocity>0: print(now,x.note)\n";
    const fs::path program = work / "notes.py";
    std::ofstream(program) << script;
    const std::string command =
        "/usr/bin/python3 '" + program.string() + "' '" + midi.string() + "' > '" + listing.string() + "'";
    std::multiset<std::pair<int, int>> notes;
    if (std::system(command.c_str()) != 0)
        return notes;
    std::ifstream in(listing);
    int tick = 0;
    int key = 0;
    while (in >> tick >> key)
        notes.insert({tick, key});
    return notes;
}

class ChordJourney : public journey::Journey {
protected:
    // The dark pixels of the main window above the staff of a measure of
    // staff 1, as the screen shows it now: the score's ink, so the squares
    // the chord tool draws at its chords are left out.
    int InkAbove(int measure)
    {
        const Report report = CurrentReport();
        Rect cell;
        if (!report.MainWindow() || !report.CellPlace(1, measure, &cell))
            return -1;
        std::vector<Rect> squares;
        for (const ReportLine* chord : report.All("chord"))
            squares.push_back(chord->Place());
        const auto onASquare = [&squares](int x, int y) {
            for (const Rect& r : squares)
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                    return true;
            return false;
        };
        StvScreenImage picture;
        const unsigned long xid = std::strtoul(report.MainWindow()->Get("xid").c_str(), nullptr, 10);
        if (!StvCaptureXWindow(display_.c_str(), xid, &picture))
            return -1;
        int dark = 0;
        for (int y = std::max(0, cell.top - 2 * cell.Height()); y < cell.top - 3 && y < picture.height; ++y)
            for (int x = std::max(0, cell.left); x < cell.right && x < picture.width; ++x) {
                if (onASquare(x, y))
                    continue;
                const uint32_t p = picture.At(x, y);
                const int grey = int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
                dark += grey < 128 ? 1 : 0;
            }
        return dark;
    }

    void TypeTheThree()
    {
        Menu({"Tools", "Chord"});
        WaitFor("the chord tool", [](const Report& r) { return r.CurrentTool() == kChordTool; });
        const Report report = CurrentReport();
        Rect cell;
        ASSERT_TRUE(report.CellPlace(1, 1, &cell));
        const auto entries = report.Entries(1, 1);
        ASSERT_FALSE(entries.empty());
        const int x = entries.front()->Place().CentreX();
        const int y = cell.top - cell.Height() / 2;
        inkBefore_ = {InkAbove(1), InkAbove(2), InkAbove(3)};
        ClickAt(report.MainWindow()->Get("hwnd"), x, y);
        // The field opens on the page, above the clicked note.
        const Report open = WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
        ASSERT_NE(open.First("caret"), nullptr);
        const Rect caret = open.First("caret")->Place();
        EXPECT_NEAR(caret.left, x, cell.Height()) << "the field opens at the clicked note";
        EXPECT_LT(caret.top, cell.top) << "above the staff";
        EXPECT_GT(caret.top, cell.top - 3 * cell.Height()) << "near the staff";
        TypeAtCaret("D");
        Screenshot("typed-D");
        EXPECT_GT(InkAbove(1), inkBefore_[0] + 10) << "the typed D shows at once";
        Key("Tab");
        WaitFor("the field in measure 2", [&](const Report& r) {
            const ReportLine* c = r.First("caret");
            Rect second;
            return c && r.CellPlace(1, 2, &second) && c->Place().left >= second.left;
        });
        TypeAtCaret("G/B");
        Key("Tab");
        WaitFor("the field in measure 3", [&](const Report& r) {
            const ReportLine* c = r.First("caret");
            Rect third;
            return c && r.CellPlace(1, 3, &third) && c->Place().left >= third.left;
        });
        TypeAtCaret("A7");
        Key("Return");
        WaitFor("the field closed with the third chord", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return r.First("caret") == nullptr && undo && undo->Get("available") == "1";
        });
        Screenshot("entered");
    }

    std::vector<int> inkBefore_;
};

// Scroll view shows the chords page view shows, above their measures of
// the endless system.
TEST_F(ChordJourney, ChordsTypedInPageViewShowInScrollView)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ShowScrollView(3);
    const std::vector<int> plain{InkAbove(1), InkAbove(2), InkAbove(3)};
    ShowPageView();
    TypeTheThree();
    ShowScrollView(3);
    Screenshot("scroll view with chords");
    for (int m = 1; m <= 3; ++m)
        EXPECT_GT(InkAbove(m), plain[size_t(m - 1)] + 10) << "the chord of measure " << m << " shows";
    EXPECT_EQ(Quit(true), 0) << ProgramOutput();
}

TEST_F(ChordJourney, ThreeChordsTypedAboveMeasuresOneToThreeAreSavedShownPrintedAndPlayed)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path plain = WorkFolder() / "plain.stv";
    fs::copy_file(score, plain);
    ASSERT_TRUE(StartProgram({score.string()}));
    TypeTheThree();
    ASSERT_TRUE(Save(score));
    Screenshot("saved");
    // Each chord shows above its measure.
    std::vector<int> inkEntered;
    for (int m = 1; m <= 3; ++m) {
        inkEntered.push_back(InkAbove(m));
        EXPECT_GT(inkEntered.back(), inkBefore_[size_t(m - 1)] + 10) << "the chord of measure " << m << " shows";
    }

    const std::vector<std::string> all{"1:D", "2:G/B", "3:A7"};
    const std::vector<SavedChord> chords = SavedChords(score);
    ASSERT_EQ(TextsOf(chords), all);
    for (const SavedChord& c : chords)
        EXPECT_EQ(c.position, 0) << "measure " << c.measure << "'s chord at its first note";
    // In D major: the tonic; the subdominant over the sixth degree; the
    // dominant with a suffix.
    EXPECT_EQ(chords[0].rootDegree, 0);
    EXPECT_FALSE(chords[0].hasSuffix);
    EXPECT_FALSE(chords[0].hasBass);
    EXPECT_EQ(chords[1].rootDegree, 3);
    EXPECT_TRUE(chords[1].hasBass);
    EXPECT_EQ(chords[1].bassDegree, 5);
    EXPECT_EQ(chords[2].rootDegree, 4);
    EXPECT_TRUE(chords[2].hasSuffix);
    for (const SavedChord& c : chords)
        EXPECT_EQ(c.rootAlteration, 0);

    // Undo takes the A7 away, and only it ...
    Key("ctrl+z");
    WaitFor("the redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(TextsOf(SavedChords(score)), (std::vector<std::string>{"1:D", "2:G/B"}));
    // ... and redo brings it back.
    Key("ctrl+y");
    WaitFor("redo used", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(TextsOf(SavedChords(score)), all);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    fs::copy_file(score, OutputFolder() / "chords.stv", fs::copy_options::overwrite_existing);

    // The screen showed each chord once: the text typed into the field went
    // with the field, and the saved score opened again shows just as much
    // above each measure.
    ASSERT_TRUE(StartProgram({score.string()}));
    WaitFor("the chords drawn", [&](const Report&) {
        for (int m = 1; m <= 3; ++m)
            if (InkAbove(m) <= inkBefore_[size_t(m - 1)] + 10)
                return false;
        return true;
    });
    Screenshot("opened-again");
    for (int m = 1; m <= 3; ++m)
        EXPECT_NEAR(InkAbove(m), inkEntered[size_t(m - 1)], 6) << "above measure " << m;
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // The printed page holds the three names above the first staff, left
    // to right.
    const std::vector<PrintedWord> words = journey::PrintedWords(PrintHeadless(score));
    std::map<std::string, PrintedWord> found;
    for (const PrintedWord& w : words)
        if (w.text == "D" || w.text == "G/B" || w.text == "A7")
            found.emplace(w.text, w);
    ASSERT_EQ(found.size(), 3u) << "the three chords are printed";
    EXPECT_LT(found["D"].x, found["G/B"].x);
    EXPECT_LT(found["G/B"].x, found["A7"].x);
    EXPECT_NEAR(found["D"].y, found["A7"].y, 2.0) << "on one line";

    // The exported performance plays each chord's notes at its measure's
    // start: what sounds there beyond the score's own notes.
    const auto exportMidi = [&](const fs::path& from, const std::string& name) {
        const fs::path midi = WorkFolder() / name;
        const std::string command = "cd '" + WorkFolder().string() + "' && STV_HEADLESS=1 STV_CONFIG_HOME='" +
                                    (WorkFolder() / "print-config").string() + "' XDG_RUNTIME_DIR='" +
                                    WorkFolder().string() + "' '" + ProgramPath().string() + "' --export-midi '" +
                                    midi.string() + "' '" + from.string() + "' > '" + name + ".txt' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        return PlayedNotes(midi, WorkFolder());
    };
    std::multiset<std::pair<int, int>> added = exportMidi(score, "chords.mid");
    for (const auto& note : exportMidi(plain, "plain.mid"))
        if (const auto at = added.find(note); at != added.end())
            added.erase(at);
    std::map<int, std::set<int>> classes;  // measure -> pitch classes added at its start
    for (const auto& [tick, key] : added) {
        EXPECT_EQ(tick % kMeasureTicks, 0) << "a chord note at tick " << tick;
        classes[tick / kMeasureTicks + 1].insert(key % 12);
    }
    EXPECT_EQ(classes[1], (std::set<int>{2, 6, 9})) << "D: D F# A";
    EXPECT_EQ(classes[2], (std::set<int>{7, 11, 2})) << "G/B: G B D";
    EXPECT_EQ(classes[3], (std::set<int>{9, 1, 4, 7})) << "A7: A C# E G";
    EXPECT_EQ(classes.size(), 3u) << "only the three measures with chords";
}

}  // namespace chord_journey
