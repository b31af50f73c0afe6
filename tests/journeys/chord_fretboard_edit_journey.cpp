// The fretboard editor reached from a chord: the user types a D chord above
// the first note of the sample with the chord tool, right-clicks it and
// takes Edit Fretboard... from its menu. The Edit Fretboard dialog opens on
// the chord; its OK is one undoable step, and the score then shows the
// chord's fretboard under its symbol. Cancel leaves the score as it was.
#include <map>
#include <string>

#include "journeys/journey.h"

namespace chord_fretboard_edit_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr int kChordTool = 33014;
// The context menu's items, counted down from its first: Delete, then
// (past the separator) Edit Fretboard....
constexpr int kEditFretboardItem = 2;
const std::map<std::string, std::string> kFirstSymbol = {
    {"staff", "1"}, {"measure", "1"}, {"index", "0"}, {"fretboard", "0"}};
const std::map<std::string, std::string> kFirstFretboard = {
    {"staff", "1"}, {"measure", "1"}, {"index", "0"}, {"fretboard", "1"}};

class ChordFretboardEditJourney : public journey::JourneyOnBothDesktops {
protected:
    // The chord tool, a D typed above the first note of measure 1 and
    // entered; the report once the chord's item is there to be clicked.
    Report TypeADChord()
    {
        Menu({"Tools", "Chord"});
        WaitFor("the chord tool", [](const Report& r) { return r.CurrentTool() == kChordTool; });
        const Report report = CurrentReport();
        Rect cell;
        EXPECT_TRUE(report.CellPlace(1, 1, &cell));
        const auto entries = report.Entries(1, 1);
        if (entries.empty() || !report.MainWindow()) {
            ADD_FAILURE() << "no note in measure 1";
            return Report();
        }
        ClickAt(report.MainWindow()->Get("hwnd"), entries.front()->Place().CentreX(), cell.top - cell.Height() / 2);
        const Report open =
            WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
        if (!open.First("caret"))
            return Report();
        TypeAtCaret("D");
        Key("Return");
        return WaitFor("the chord entered and clickable", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return r.First("caret") == nullptr && undo && undo->Get("available") == "1" &&
                   r.First("chord", kFirstSymbol);
        });
    }
    // A right click on the chord's symbol and Edit Fretboard... from its
    // menu; the editor's window line, or an empty one.
    ReportLine OpenTheEditorFromTheChord(const Report& typed)
    {
        const ReportLine* symbol = typed.First("chord", kFirstSymbol);
        if (!symbol || !typed.MainWindow())
            return ReportLine();
        const Rect at = symbol->Place();
        ClickAt(typed.MainWindow()->Get("hwnd"), at.CentreX(), at.CentreY(), 3);
        WaitForContextMenu();
        ChooseContextItem(kEditFretboardItem);
        return WaitForDialog("Edit Fretboard");
    }
};

TEST_P(ChordFretboardEditJourney, EditFretboardFromTheChordsMenuOpensTheEditorAndItsOkShowsTheFretboard)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report typed = TypeADChord();
    ASSERT_NE(typed.First("chord", kFirstSymbol), nullptr);
    ASSERT_EQ(typed.First("chord", kFirstFretboard), nullptr) << "the sample shows no fretboards";

    // Cancel: no step to undo, no fretboard.
    ReportLine editor = OpenTheEditorFromTheChord(typed);
    ASSERT_FALSE(editor.Get("hwnd").empty()) << "Edit Fretboard... opened no editor";
    const std::string undoBefore = typed.First("undo")->Get("text");
    ASSERT_TRUE(PressButton(editor.Get("hwnd"), "Cancel"));
    Report after = WaitForNoDialog();
    ASSERT_FALSE(after.Empty());
    EXPECT_EQ(after.First("undo")->Get("text"), undoBefore);
    EXPECT_EQ(after.First("chord", kFirstFretboard), nullptr);

    // OK: one step named after the editor, and the chord's fretboard shown.
    editor = OpenTheEditorFromTheChord(after);
    ASSERT_FALSE(editor.Get("hwnd").empty());
    Screenshot("fretboard-editor");
    ASSERT_TRUE(PressButton(editor.Get("hwnd"), "OK"));
    ASSERT_FALSE(WaitForNoDialog().Empty());
    const Report shown = WaitFor("the chord's fretboard drawn", [](const Report& r) {
        return r.First("chord", kFirstFretboard) != nullptr;
    });
    ASSERT_NE(shown.First("undo"), nullptr);
    EXPECT_NE(shown.First("undo")->Get("text").find("Edit Fretboard"), std::string::npos)
        << shown.First("undo")->Get("text");
    Screenshot("fretboard-shown");

    EXPECT_EQ(Quit(), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(ChordFretboardEditJourney);

}  // namespace chord_fretboard_edit_journey
