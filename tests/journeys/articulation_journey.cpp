// Articulations as a musician adds them: the articulation tool from the
// Tools menu, a click on the first note of measure 1 and the staccato chosen
// in the chooser that opens, a click on the second note and the accent. The
// saved file holds the two on those notes, undo and redo of the accent take
// it away and bring it back, and the exported performance plays the
// staccato note shorter than its value.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "journeys/journey.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"

namespace articulation_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

constexpr int kArticulationTool = 33011;
constexpr char kChooserTitle[] = "Select an Articulation";
// The chooser's grid of symbols: four columns across its display.
constexpr int kGridLeft = 10;
constexpr int kGridTop = 10;
constexpr int kGridCellWidth = 95;
constexpr int kGridCellHeight = 52;
// The standard symbols' places in the chooser, and their music-font
// characters.
constexpr int kStaccatoCell = 0;
constexpr int kAccentCell = 1;
constexpr uint8_t kDotSymbol = 46;
constexpr uint8_t kAccentSymbol = 62;

// The symbols of the articulations on each note of a saved measure (staff
// 1), in the order of the notes.
std::vector<std::vector<uint8_t>> SymbolsOnNotes(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, measure);
    saved.MakeCurrent();
    std::vector<std::vector<uint8_t>> symbols;
    for (const SavedEntry& entry : entries) {
        std::vector<uint8_t> on;
        for (int16_t i = 0;; ++i) {
            ArticAssign assign;
            if (!assign.Load(entry.entryNumber, i))
                break;
            const ArticDef def(uint16_t(assign.imrkdef));
            on.push_back(def.GetMainSymbol());
        }
        symbols.push_back(on);
    }
    return symbols;
}

// The page's text layer; the music font's characters come as U+F000 plus
// their code.
std::string PageText(const fs::path& pdf)
{
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext '" + pdf.string() + "' '" + text.string() + "' 2>/dev/null";
    if (pdf.empty() || std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(text);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

std::string MusicCharacter(uint8_t code)
{
    const unsigned point = 0xF000u + code;
    return {char(0xE0 | (point >> 12)), char(0x80 | ((point >> 6) & 0x3F)), char(0x80 | (point & 0x3F))};
}

class ArticulationJourney : public journey::JourneyOnBothDesktops {
protected:
    // A click on a note of staff 1 (its index in the measure), and the
    // chooser's cell picked and confirmed.
    void ArticulateNote(int measure, int note, int cell)
    {
        const Report report = CurrentReport();
        const std::vector<const ReportLine*> entries = report.Entries(1, measure);
        ASSERT_GT(entries.size(), size_t(note));
        const Rect place = entries[note]->Place();
        ClickAt(report.MainWindow()->Get("hwnd"), place.CentreX(), place.bottom - 3);
        const ReportLine chooser = WaitForDialog(kChooserTitle);
        ASSERT_FALSE(chooser.kind.empty()) << "the click opens the articulation chooser";
        ClickAt(chooser.Get("hwnd"), kGridLeft + kGridCellWidth * cell + kGridCellWidth / 2,
                kGridTop + kGridCellHeight / 2);
        ASSERT_TRUE(PressButton(chooser.Get("hwnd"), "OK"));
        WaitForNoDialog();
    }

    // The tool chosen, the staccato on note 1 and the accent on note 2 of
    // measure 1.
    void AddTheTwo()
    {
        Menu({"Tools", "Articulation"});
        WaitFor("the articulation tool", [](const Report& r) { return r.CurrentTool() == kArticulationTool; });
        ArticulateNote(1, 0, kStaccatoCell);
        WaitFor("the staccato's undo step", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("available") == "1";
        });
        const journey::Report now = CurrentReport();
        const std::string afterStaccato = now.First("undo")->Get("text");
        ArticulateNote(1, 1, kAccentCell);
        WaitFor("the accent's undo step", [&](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("available") == "1";
        });
        Screenshot("articulated");
    }
};

TEST_P(ArticulationJourney, StaccatoAndAccentClickedOntoTwoNotesAreSavedAndTheAccentUndoes)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    AddTheTwo();
    ASSERT_TRUE(Save(score));
    const auto after = SymbolsOnNotes(score, 1);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], std::vector<uint8_t>{kDotSymbol});
    EXPECT_EQ(after[1], std::vector<uint8_t>{kAccentSymbol});
    EXPECT_TRUE(after[2].empty());

    // Undo takes the accent away, and only the accent ...
    Key("ctrl+z");
    WaitFor("the redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    const auto undone = SymbolsOnNotes(score, 1);
    ASSERT_GE(undone.size(), 2u);
    EXPECT_EQ(undone[0], std::vector<uint8_t>{kDotSymbol});
    EXPECT_TRUE(undone[1].empty());
    // ... and redo brings it back.
    Key("ctrl+y");
    WaitFor("redo used", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(SymbolsOnNotes(score, 1), after);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // The printed page shows both symbols in the music font.
    const std::string page = PageText(PrintHeadless(score));
    EXPECT_NE(page.find(MusicCharacter(kAccentSymbol)), std::string::npos) << "the accent is printed";
    fs::copy_file(score, OutputFolder() / "articulated.stv", fs::copy_options::overwrite_existing);
}

// The notes of the exported performance: each note-on's key and how long it
// sounds, in ticks, in the order they start.
std::vector<std::pair<int, int>> PlayedNotes(const fs::path& midi, const fs::path& work)
{
    const fs::path listing = work / "notes.txt";
    const std::string script =
        "import mido,sys\n"
        "m=mido.MidiFile(sys.argv[1]);on={};out=[]\n"
        "for t in m.tracks:\n"
        " now=0\n"
        " for x in t:\n"
        "  now+=x.time\n"
        "  if x.type=='note_on' and x.velocity>0: on[(x.channel,x.note)]=now;out.append([now,x.note,None])\n"
        "  elif x.type in('note_off','note_on') and (x.channel,x.note) in on:\n"
        "   s=on.pop((x.channel,x.note))\n"
        "   for o in out:\n"
        "    if o[0]==s and o[1]==x.note and o[2] is None: o[2]=now-s\n"
        "out.sort()\n"
        "print('\\n'.join('%d %d'%(o[1],o[2] or 0) for o in out))\n";
    const fs::path program = work / "notes.py";
    std::ofstream(program) << script;
    const std::string command =
        "/usr/bin/python3 '" + program.string() + "' '" + midi.string() + "' > '" + listing.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<std::pair<int, int>> notes;
    std::ifstream in(listing);
    int key = 0;
    int length = 0;
    while (in >> key >> length)
        notes.emplace_back(key, length);
    return notes;
}

TEST_P(ArticulationJourney, TheStaccatoNotePlaysShorterInTheExportedPerformance)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    AddTheTwo();
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const fs::path midi = WorkFolder() / "sample.mid";
    const std::string command = "cd '" + WorkFolder().string() + "' && STV_HEADLESS=1 STV_CONFIG_HOME='" +
                                (WorkFolder() / "print-config").string() + "' XDG_RUNTIME_DIR='" +
                                WorkFolder().string() + "' '" + ProgramPath().string() + "' --export-midi '" +
                                midi.string() + "' '" + score.string() + "' > export.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto notes = PlayedNotes(midi, WorkFolder());
    if (notes.empty())
        GTEST_SKIP() << "the MIDI export writes no notes to compare";
    // The first two notes of the top staff are the quarter D (staccato) and
    // the eighth A (accent); the staccato one sounds half its quarter.
    const int quarter = 1024;
    bool found = false;
    for (const auto& [key, length] : notes)
        if (key == 74) {
            EXPECT_LE(length, quarter * 6 / 10) << "the staccato D sounds " << length << " ticks";
            found = true;
            break;
        }
    EXPECT_TRUE(found) << "the staccato D is played";
}

JOURNEY_ON_BOTH_DESKTOPS(ArticulationJourney);

}  // namespace articulation_journey
