// Note names typed in a key with flats, as a musician does it on the sample
// score: B-flat major chosen for measure 3 from the key signature tool's
// measure menu, measure 3 of the top staff emptied with the selection tool,
// a quarter B clicked on its middle line with simple entry, Enter to go on
// from it and D and C typed. Each typed name goes to its nearest note, so
// the saved measure sounds B flat, D and C around the middle of the staff,
// not an octave or two above it.
#include <algorithm>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace typed_names_in_key_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kKeySignatureTool = 33002;
constexpr int kSelectionTool = 33000;
constexpr int kSimpleEntryTool = 33006;
constexpr int kQuarterNote = 33105;
constexpr int kBFlatMajor = 254;  // two flats, major
// B-flat major on the key signature tool's measure menu, counted by the
// Down key after "Key Signature..." and C, G, D, A, E, F major.
constexpr int kBFlatMajorDowns = 8;
constexpr unsigned kCheckedState = 0x01;

int CellEntries(const Report& report, int staff, int measure)
{
    const ReportLine* cell =
        report.First("cell", {{"staff", std::to_string(staff)}, {"measure", std::to_string(measure)}});
    return cell ? cell->Int("entries", -1) : -1;
}

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

class TypedNamesInKeyJourney : public journey::JourneyOnBothDesktops {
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
};

TEST_P(TypedNamesInKeyJourney, NamesTypedInBFlatMajorGoToTheirNearestNotes)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));

    // The key signature tool first asks for the whole piece's key: not
    // wanted. Measure 3's menu sets B-flat major from there on.
    ChooseTool("Key Signature", kKeySignatureTool);
    ASSERT_FALSE(WaitForDialog("Key Signature").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    ClickBesideTheMusic();
    ClickCell(1, 3, 0.08, 3);
    ClickCell(1, 3, 0.08, 3, 3);
    WaitForContextMenu();
    ChooseContextItem(kBFlatMajorDowns);
    WaitFor("the key changed", [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Key Signature"; });

    // Measure 3 of the top staff emptied.
    ChooseTool("Selection", kSelectionTool);
    ClickBesideTheMusic();
    ClickCell(1, 3);
    Key("Delete");
    WaitFor("measure 3 emptied", [](const Report& r) { return CellEntries(r, 1, 3) == 0; });

    Menu({"Tools", "Simple Entry"});
    WaitFor("simple entry", [](const Report& r) {
        return IsSimpleEntry(r.CurrentTool()) && r.Button(kQuarterNote) != nullptr;
    });
    ClickButton(kQuarterNote);
    WaitFor("the quarter checked on the palette", [](const Report& r) {
        const ReportLine* button = r.Button(kQuarterNote);
        return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
    });
    // The middle line's B, then D and C typed after it.
    ClickCell(1, 3, 0.1, 4);
    WaitFor("the B clicked in", [](const Report& r) { return CellEntries(r, 1, 3) == 1; });
    Key("Return");
    int entered = 1;
    for (const char* name : {"d", "c"}) {
        Key(name);
        ++entered;
        WaitFor(std::string("note ") + name + " typed",
                [entered](const Report& r) { return CellEntries(r, 1, 3) == entered; });
    }
    Screenshot("typed");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(saved.KeyOf(3), kBFlatMajor);
    // B flat 4, D 5 and C 5.
    EXPECT_EQ(saved.SoundingKeys(1, 3), (std::vector<int>{70, 74, 72}));
}

JOURNEY_ON_BOTH_DESKTOPS(TypedNamesInKeyJourney);

}  // namespace typed_names_in_key_journey
