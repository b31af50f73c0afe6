// Dialogs opened and closed with OK as a user does it, looking and changing
// nothing: Staff Attributes, Page Format for Score and Document Options on
// the sample score, its Lines and Curves page chosen from the keyboard. The
// score saved afterwards holds every record as a score saved without opening
// them does, byte for byte; so does one after the articulation chooser or
// the expression grid a click on a note opens is cancelled, and the tuplet
// dialog a click opens changes only what was typed into it; the key
// signature dialog confirmed untouched keeps a later key change. And a number
// typed beyond its field's range is refused with the dialog kept open.
#include <algorithm>

#include "journeys/journey.h"
#include "support/document_records.h"
#include "velmar/layout/tuplet_def.h"

namespace dialog_property_journey {

namespace fs = std::filesystem;

class DialogPropertyJourney : public journey::JourneyOnBothDesktops {
protected:
    // Opens the dialog by its menu item, looks at it, and presses OK.
    void OkUntouched(const std::vector<std::string>& menu, const std::string& title, const std::string& shot)
    {
        Menu(menu);
        const journey::ReportLine dialog = WaitForDialog(title);
        ASSERT_FALSE(dialog.kind.empty()) << title;
        const std::string hwnd = dialog.Get("hwnd");
        WaitFor(title + " with its buttons", [&](const journey::Report& report) {
            return report.First("child", {{"top", hwnd}, {"text", "OK"}}) != nullptr;
        });
        Screenshot(shot);
        ASSERT_TRUE(PressButton(hwnd, "OK")) << title;
        WaitForNoDialog();
    }
    // Opens the property sheet, steps with Control+Page Down to the page
    // whose name the caption then shows, looks at it, and presses OK.
    void OkUntouchedOnPage(const std::vector<std::string>& menu, const std::string& title, const std::string& page,
                           const std::string& shot)
    {
        Menu(menu);
        const journey::ReportLine dialog = WaitForDialog(title);
        ASSERT_FALSE(dialog.kind.empty()) << title;
        const std::string hwnd = dialog.Get("hwnd");
        const auto caption = [&] {
            const journey::Report now = CurrentReport();
            const journey::ReportLine* top = now.First("top", {{"hwnd", hwnd}});
            return top ? top->Get("text") : std::string();
        };
        for (int i = 0; i < 30 && caption().find(page) == std::string::npos; ++i) {
            const std::string before = caption();
            Key("ctrl+Next");
            WaitFor("the next page", [&](const journey::Report&) { return caption() != before; });
        }
        ASSERT_NE(caption().find(page), std::string::npos) << "the page chosen";
        Screenshot(shot);
        ASSERT_TRUE(PressButton(hwnd, "OK")) << title;
        WaitForNoDialog();
    }
    // Tab to a field, as a person without the mouse would: on a property
    // sheet Tab goes through the fields of the page shown. Whether the field
    // has the focus.
    bool TabTo(const std::string& field)
    {
        const auto focused = [](const journey::Report& report) {
            const journey::ReportLine* focus = report.First("focus");
            return focus ? focus->Get("hwnd") : std::string();
        };
        for (int i = 0; i < 60 && focused(CurrentReport()) != field; ++i) {
            const std::string before = focused(CurrentReport());
            Key("Tab");
            WaitFor("the focus to move on", [&](const journey::Report& report) { return focused(report) != before; });
        }
        return focused(CurrentReport()) == field;
    }
    // Types a number into a field of the dialog, reached with Tab.
    void TypeInto(const std::string& dialog, int id, const std::string& number)
    {
        const auto field = [&] {
            const journey::Report report = CurrentReport();
            const journey::ReportLine* line = report.First("child", {{"top", dialog}, {"id", std::to_string(id)}});
            return line ? *line : journey::ReportLine{};
        };
        const std::string target = field().Get("hwnd");
        ASSERT_FALSE(target.empty());
        ASSERT_TRUE(TabTo(target)) << "field " << id << " has the focus";
        Key("End");
        for (size_t i = field().Get("text").size(); i > 0; --i)
            Key("BackSpace");
        Type(number);
        WaitFor(number + " typed", [&](const journey::Report&) { return field().Get("text") == number; });
    }
    // Every record of a saved score.
    static DocumentRecords RecordsOf(const fs::path& score)
    {
        journey::SavedScore saved(score);
        EXPECT_TRUE(saved.Opened()) << score;
        saved.MakeCurrent();
        return CollectDocumentRecords();
    }
    // The score saved as the program saves it with nothing done: a change
    // taken back, so that there is something to save. Answers a copy of it.
    fs::path SaveUntouched(const fs::path& score)
    {
        SaveAgain(score);
        const fs::path plain = WorkFolder() / "plain.stv";
        fs::copy_file(score, plain);
        return plain;
    }
    void SaveAgain(const fs::path& score)
    {
        Menu({"Staff", "New Staff"});
        Key("ctrl+z");
        EXPECT_TRUE(Save(score));
    }
    // The records that differ between two saved scores.
    static std::string ChangedBetween(const fs::path& before, const fs::path& after)
    {
        std::string changed;
        for (const std::string& name : ChangedDocumentRecords(RecordsOf(before), RecordsOf(after)))
            changed += " " + name;
        return changed;
    }
};

TEST_P(DialogPropertyJourney, OkWithoutAChangeSavesTheSameRecords)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // The score as the program saves it without a dialog opened.
    const fs::path plain = SaveUntouched(score);

    OkUntouched({"Staff", "Staff Attributes..."}, "Staff Attributes", "staff-attributes");
    OkUntouched({"Document", "Page Format for Score..."}, "Page Format", "page-format");
    OkUntouched({"Options", "Document Options..."}, "Document Options", "document-options");
    OkUntouchedOnPage({"Options", "Document Options..."}, "Document Options", "Lines and Curves",
                      "document-options-lines-and-curves");
    SaveAgain(score);
    Screenshot("score-after");
    EXPECT_EQ(Quit(), 0);

    ASSERT_FALSE(RecordsOf(plain).empty());
    EXPECT_EQ(ChangedBetween(plain, score), "") << "records the dialogs changed";
}

// A dialog a click in the score opens: the articulation tool's chooser, on a
// score without articulations, a symbol picked in it and then Cancel. The
// saved score holds every record as it did before the click (the standard
// symbols the chooser offered go again).
constexpr int kArticulationTool = 33011;
constexpr char kChooserTitle[] = "Select an Articulation";
constexpr int kChooserAccentX = 10 + 95 + 95 / 2;  // the second cell of its grid
constexpr int kChooserCellY = 10 + 52 / 2;

TEST_P(DialogPropertyJourney, TheArticulationChooserAClickOpensLeavesTheScoreAsItWasOnCancel)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const fs::path plain = SaveUntouched(score);
    Menu({"Tools", "Articulation"});
    WaitFor("the articulation tool", [](const journey::Report& r) { return r.CurrentTool() == kArticulationTool; });
    const journey::Report now = CurrentReport();
    const std::vector<const journey::ReportLine*> entries = now.Entries(1, 1);
    ASSERT_FALSE(entries.empty());
    const journey::Rect place = entries.front()->Place();
    ClickAt(now.MainWindow()->Get("hwnd"), place.CentreX(), place.bottom - 3);
    const journey::ReportLine chooser = WaitForDialog(kChooserTitle);
    ASSERT_FALSE(chooser.kind.empty()) << "the click opens the articulation chooser";
    ClickAt(chooser.Get("hwnd"), kChooserAccentX, kChooserCellY);
    Screenshot("chooser-accent-picked");
    ASSERT_TRUE(PressButton(chooser.Get("hwnd"), "Cancel"));
    WaitForNoDialog();
    SaveAgain(score);
    Screenshot("after-cancel");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(ChangedBetween(plain, score), "") << "records the cancelled chooser changed";
}

// The tuplet tool's dialog, as a person meets it: a click on a note (the
// tool chosen while the pointer rests there) asks for the tuplet (a
// triplet offered) and OK makes it; a double-click on the
// tuplet's handle opens its definition again, and OK without a change
// leaves the saved score as it was; changed to five in the time of four,
// OK makes that tuplet, and Undo takes it back.
constexpr int kTupletTool = 33009;
constexpr char kTupletTitle[] = "Tuplet Definition";
constexpr int kTupletNotesField = 5;
constexpr int kTupletReferenceField = 8;

// The first tuplet of the top staff's first note, as saved; false when
// there is none.
bool SavedTuplet(const fs::path& score, TupletDef* def)
{
    journey::SavedScore saved(score);
    if (!saved.Opened())
        return false;
    const std::vector<journey::SavedEntry> entries = saved.Layer(1, 1);
    if (entries.empty())
        return false;
    saved.MakeCurrent();
    return def->Load(entries.front().entryNumber, 0, nullptr);
}

class TupletDialogJourney : public DialogPropertyJourney {
protected:
    // A double-click on the tuplet's first handle; the dialog it opens.
    journey::ReportLine OpenFromTheHandle(const std::string& shot)
    {
        const journey::Report now = WaitFor("the tuplet's handles", [](const journey::Report& r) { return r.First("handle") != nullptr; });
        const journey::ReportLine* handle = now.First("handle");
        if (!handle)
            return {};
        const journey::Rect r = handle->Place();
        DoubleClickAt(now.MainWindow()->Get("hwnd"), r.CentreX(), r.CentreY());
        journey::ReportLine dialog = WaitForDialog(kTupletTitle);
        if (!dialog.kind.empty()) {
            WaitFor("its fields and buttons", [&](const journey::Report& report) {
                return report.First("child", {{"top", dialog.Get("hwnd")}, {"id", std::to_string(kTupletNotesField)}}) &&
                       report.First("child", {{"top", dialog.Get("hwnd")}, {"text", "OK"}});
            });
            Screenshot(shot);
        }
        return dialog;
    }
};

TEST_P(TupletDialogJourney, AClickAsksForTheTupletAndItsDialogChangesOnlyWhatIsChanged)
{
    const fs::path score = CopyOfSampleScore();
    TupletDef def;
    ASSERT_FALSE(SavedTuplet(score, &def)) << "the sample has no tuplet";
    ASSERT_TRUE(StartProgram({score.string()}));
    // The pointer rests on the first note's head (D on the fourth line)
    // while the tool is chosen from the keyboard, and clicks there.
    const journey::Report shown = CurrentReport();
    journey::Rect cell;
    ASSERT_TRUE(shown.MainWindow() && shown.CellPlace(1, 1, &cell));
    const std::string main = shown.MainWindow()->Get("hwnd");
    const int headX = cell.left + int(0.12 * cell.Width());
    const int headY = cell.top + (2 * cell.Height() + 4) / 8;
    MoveTo(main, headX, headY);
    ChooseTool("Tuplet", kTupletTool);
    ClickAt(main, headX, headY);
    const journey::ReportLine asked = WaitForDialog(kTupletTitle);
    ASSERT_FALSE(asked.kind.empty()) << "a click on a note asks for the tuplet";
    WaitFor("its buttons", [&](const journey::Report& report) {
        return report.First("child", {{"top", asked.Get("hwnd")}, {"text", "OK"}}) != nullptr;
    });
    Screenshot("tuplet-asked");
    ASSERT_TRUE(PressButton(asked.Get("hwnd"), "OK"));
    WaitForNoDialog();
    ASSERT_TRUE(Save(score));
    ASSERT_TRUE(SavedTuplet(score, &def)) << "OK made the tuplet";
    EXPECT_EQ(def.tupNum, 3);
    EXPECT_EQ(def.refNum, 2);
    EXPECT_EQ(def.tupSymDur, def.refDur) << "three in the time of two of the note's value";
    const int unit = def.tupSymDur;
    const fs::path triplet = WorkFolder() / "triplet.stv";
    fs::copy_file(score, triplet);

    // Opened again from its handle, looked at, and OK.
    journey::ReportLine dialog = OpenFromTheHandle("tuplet-definition");
    ASSERT_FALSE(dialog.kind.empty()) << "a double-click on the tuplet's handle opens its definition";
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    WaitForNoDialog();
    // Its OK is an edit of its own (the score has something to save).
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(ChangedBetween(triplet, score), "") << "records OK without a change changed";

    // Five in the time of four.
    dialog = OpenFromTheHandle("tuplet-definition-again");
    ASSERT_FALSE(dialog.kind.empty());
    ASSERT_NO_FATAL_FAILURE(TypeInto(dialog.Get("hwnd"), kTupletNotesField, "5"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(dialog.Get("hwnd"), kTupletReferenceField, "4"));
    Screenshot("five-in-the-time-of-four");
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    WaitForNoDialog();
    WaitFor("the tuplet's handles again", [](const journey::Report& r) { return r.First("handle") != nullptr; });
    Screenshot("quintuplet");
    ASSERT_TRUE(Save(score));
    ASSERT_TRUE(SavedTuplet(score, &def));
    EXPECT_EQ(def.tupNum, 5);
    EXPECT_EQ(def.refNum, 4);
    EXPECT_EQ(def.tupSymDur, unit) << "the units kept";
    EXPECT_EQ(def.refDur, unit);

    Key("ctrl+z");
    SaveAgain(score);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(ChangedBetween(triplet, score), "") << "records Undo left changed";
}

// The expression tool's grid, on a score without expressions: a click
// under a note opens it, the forte is picked in it, and Cancel leaves the
// saved score as it was (the standard set it offered goes again).
constexpr int kExpressionTool = 33012;
constexpr char kExpressionTitle[] = "Expression Selection";
constexpr int kExpressionGridId = 20;

TEST_P(DialogPropertyJourney, TheExpressionGridAClickOpensLeavesTheScoreAsItWasOnCancel)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const fs::path plain = SaveUntouched(score);
    ChooseTool("Expression", kExpressionTool);
    const journey::Report now = CurrentReport();
    const std::vector<const journey::ReportLine*> entries = now.Entries(1, 1);
    journey::Rect cell;
    ASSERT_FALSE(entries.empty());
    ASSERT_TRUE(now.CellPlace(1, 1, &cell));
    ClickAt(now.MainWindow()->Get("hwnd"), entries.front()->Place().CentreX(), cell.bottom + cell.Height() / 3);
    const journey::ReportLine grid = WaitForDialog(kExpressionTitle);
    ASSERT_FALSE(grid.kind.empty()) << "the click opens the expression grid";
    const std::string hwnd = grid.Get("hwnd");
    const journey::Report shown = WaitFor("the grid", [&](const journey::Report& r) {
        return r.First("child", {{"top", hwnd}, {"id", std::to_string(kExpressionGridId)}}) != nullptr;
    });
    const journey::Rect place = shown.First("child", {{"top", hwnd}, {"id", std::to_string(kExpressionGridId)}})->Place();
    ClickAt(hwnd, place.left + place.Width() / 8, place.top + place.Height() * 3 / 8);  // the forte
    Screenshot("grid-forte-picked");
    ASSERT_TRUE(PressButton(hwnd, "Cancel"));
    WaitForNoDialog();
    SaveAgain(score);
    Screenshot("after-cancel");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(ChangedBetween(plain, score), "") << "records the cancelled grid changed";
}

// A number too large for its field is refused with the range named, the
// dialog stays open on the field as typed, and Cancel leaves the score as it
// was: Page Format's page percentage, and on the first page of Document
// Options the accidentals' first column space (a length).
struct TooLargeCase {
    std::vector<std::string> menu;
    std::string title;
    int field;
    std::string message;  // the message box's text, or its beginning
    std::string shot;
};

class TooLargeNumberJourney : public DialogPropertyJourney {
protected:
    void Refuse(const TooLargeCase& c)
    {
        const fs::path score = CopyOfSampleScore();
        ASSERT_TRUE(StartProgram({score.string()}));
        const fs::path plain = SaveUntouched(score);

        Menu(c.menu);
        const journey::ReportLine dialog = WaitForDialog(c.title);
        ASSERT_FALSE(dialog.kind.empty());
        const std::string hwnd = dialog.Get("hwnd");
        const auto field = [&] {
            // The report is kept while its line is copied: the line lives in it.
            const journey::Report report = CurrentReport();
            const journey::ReportLine* line = report.First("child", {{"top", hwnd}, {"id", std::to_string(c.field)}});
            return line ? *line : journey::ReportLine{};
        };
        ASSERT_TRUE(WaitUntilViewable(dialog.Get("xid")));
        WaitFor("the field and the buttons", [&](const journey::Report& report) {
            return report.First("child", {{"top", hwnd}, {"id", std::to_string(c.field)}}) != nullptr &&
                   report.First("child", {{"top", hwnd}, {"text", "OK"}}) != nullptr;
        });
        ASSERT_NO_FATAL_FAILURE(TypeInto(hwnd, c.field, "99999"));
        ASSERT_TRUE(PressButton(hwnd, "OK"));
        // The message box names the range (its text is told on standard error).
        journey::ReportLine box;
        WaitFor("the range message", [&](const journey::Report& report) {
            for (const journey::ReportLine* top : report.OtherTopWindows())
                if (top->Get("class") == "StvScreenMessageBox")
                    box = *top;
            return !box.Get("hwnd").empty() && ProgramOutput().find(c.message) != std::string::npos;
        });
        ASSERT_FALSE(box.Get("hwnd").empty()) << ProgramOutput();
        Screenshot(c.shot + "-message");
        Key("Return");
        WaitFor("the message gone", [&](const journey::Report& report) {
            return report.All("top", {{"hwnd", box.Get("hwnd")}}).empty();
        });
        EXPECT_FALSE(WaitForDialog(c.title).kind.empty()) << "the dialog stays open";
        EXPECT_EQ(field().Get("text"), "99999") << "on the field as typed";
        Screenshot(c.shot + "-still-open");
        ASSERT_TRUE(PressButton(hwnd, "Cancel"));
        WaitForNoDialog();
        SaveAgain(score);
        EXPECT_EQ(Quit(), 0);
        EXPECT_EQ(ChangedBetween(plain, score), "") << "records the refused value changed";
    }
};

TEST_P(TooLargeNumberJourney, ATooLargePagePercentageIsRefusedAndNothingIsStored)
{
    Refuse({{"Document", "Page Format for Score..."}, "Page Format", 57260, "Enter a whole number from 10 to 32767.",
            "page-percentage"});
}

TEST_P(TooLargeNumberJourney, ATooLargeColumnSpaceInDocumentOptionsIsRefusedAndNothingIsStored)
{
    Refuse({{"Options", "Document Options..."}, "Document Options", 63290, "Enter a length from ", "column-space"});
}

// A field filled as a 32-bit number whose value is kept in 16 bits: Smart
// Shape Marks' value.
TEST_P(TooLargeNumberJourney, ATooLargeSmartShapeMarkValueIsRefusedAndNothingIsStored)
{
    Refuse({{"Options", "Smart Shape Marks..."}, "Smart Shape Marks", 11, "Enter a whole number from -32768 to 32767.",
            "smart-shape-mark-value"});
}

// A measure beyond the last a score can hold, as the first of Fit Music's
// range.
TEST_P(TooLargeNumberJourney, AFitMusicMeasureBeyondTheLastAScoreHoldsIsRefused)
{
    Refuse({{"Document", "Fit Music..."}, "Fit Music", 63500, "Enter a whole number from 0 to 32767.",
            "fit-music-first-measure"});
}

// The key signature tool on the sample score (D major) with a key change to
// B-flat major made at measure 3 from the measure's context menu: a
// double-click on measure 1 opens the dialog for its key handle, offering
// the whole piece in D major, and OK without a change saves the records as
// they were, the later key change with them; so does OK in the dialog the
// tool opens each time it is chosen.
constexpr int kKeySignatureTool = 33002;
constexpr char kKeySignatureTitle[] = "Key Signature";
constexpr int kDMajor = 2;
constexpr int kBFlatMajor = 254;
constexpr int kBFlatMajorDowns = 8;  // after "Key Signature..." and C, G, D, A, E, F major

TEST_P(DialogPropertyJourney, TheKeyDialogConfirmedUntouchedKeepsALaterKeyChange)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Key Signature", kKeySignatureTool);
    ASSERT_FALSE(WaitForDialog(kKeySignatureTitle).kind.empty());
    Key("Escape");
    WaitForNoDialog();
    {
        // A click on the page under the music, so nothing stays selected.
        const journey::Report now = CurrentReport();
        int bottom = 0;
        int left = 0;
        for (const journey::ReportLine* cell : now.All("cell")) {
            bottom = std::max(bottom, cell->Place().bottom);
            left = cell->Place().left;
        }
        ASSERT_NE(now.MainWindow(), nullptr);
        ClickAt(now.MainWindow()->Get("hwnd"), left + 20, bottom + 60);
    }
    ClickCell(1, 3, 0.08, 3);
    ClickCell(1, 3, 0.08, 3, 3);
    WaitForContextMenu();
    ChooseContextItem(kBFlatMajorDowns);
    WaitFor("the key changed", [](const journey::Report& r) { return journey::EditStepText(r, "undo") == "Undo Key Signature"; });
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "key-change.stv";
    fs::copy_file(score, changed);
    {
        journey::SavedScore saved(changed);
        ASSERT_TRUE(saved.Opened());
        ASSERT_EQ(saved.KeyOf(1), kDMajor);
        ASSERT_EQ(saved.KeyOf(3), kBFlatMajor);
    }

    // Measure 1 double-clicked: the dialog for its key handle.
    const journey::Report shown = CurrentReport();
    journey::Rect cell;
    ASSERT_TRUE(shown.MainWindow() && shown.CellPlace(1, 1, &cell));
    DoubleClickAt(shown.MainWindow()->Get("hwnd"), cell.left + cell.Width() / 2, cell.top + 3 * cell.Height() / 8);
    journey::ReportLine dialog = WaitForDialog(kKeySignatureTitle);
    ASSERT_FALSE(dialog.kind.empty()) << "a double-click on a measure opens the dialog for its key";
    WaitFor("its buttons", [&](const journey::Report& report) {
        return report.First("child", {{"top", dialog.Get("hwnd")}, {"text", "OK"}}) != nullptr;
    });
    Screenshot("key-signature-from-the-handle");
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    WaitForNoDialog();

    // The tool chosen again: the dialog for the whole piece, OK.
    ChooseTool("Key Signature", kKeySignatureTool);
    dialog = WaitForDialog(kKeySignatureTitle);
    ASSERT_FALSE(dialog.kind.empty());
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    WaitForNoDialog();
    Screenshot("after-ok-untouched");

    SaveAgain(score);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(ChangedBetween(changed, score), "") << "records OK without a change changed";
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    EXPECT_EQ(saved.KeyOf(1), kDMajor);
    EXPECT_EQ(saved.KeyOf(3), kBFlatMajor) << "the later key change kept";
}

// The staff tool: a double-click on a staff opens that staff's attributes;
// OK without a change keeps every record, and a box unticked there is
// stored in the staff. A double-click on a group's handle opens the group's
// dialog, and OK without a change keeps the records too (it used to store a
// group of defaults beside the one shown).
constexpr int kStaffTool = 33001;
constexpr char kStaffAttributesTitle[] = "Staff Attributes";
constexpr int kGroupHandleKind = 1057;
constexpr int kStaffFlagWordB = 22 / 2;
constexpr uint16_t kNoTimeSignatures = 0x0010;

TEST_P(DialogPropertyJourney, TheStaffToolOpensAStaffsAndAGroupsDialogFromTheScore)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const fs::path plain = SaveUntouched(score);
    ChooseTool("Staff", kStaffTool);
    const auto openByDoubleClick = [&](const journey::Rect& place, const std::string& title) {
        const journey::Report now = CurrentReport();
        EXPECT_NE(now.MainWindow(), nullptr);
        if (!now.MainWindow())
            return std::string();
        DoubleClickAt(now.MainWindow()->Get("hwnd"), place.CentreX(), place.CentreY());
        const journey::ReportLine dialog = WaitForDialog(title);
        EXPECT_FALSE(dialog.kind.empty()) << "a double-click opens " << title;
        const std::string hwnd = dialog.Get("hwnd");
        WaitFor(title + " with its buttons", [&](const journey::Report& report) {
            return report.First("child", {{"top", hwnd}, {"text", "OK"}}) != nullptr;
        });
        return hwnd;
    };
    journey::Rect staff;
    {
        const journey::Report now = CurrentReport();
        ASSERT_TRUE(now.CellPlace(1, 2, &staff));
    }
    std::string hwnd = openByDoubleClick(staff, kStaffAttributesTitle);
    ASSERT_FALSE(hwnd.empty());
    Screenshot("staff-attributes-from-a-double-click");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();

    journey::Rect group;
    {
        const journey::Report now = CurrentReport();
        const journey::ReportLine* handle = now.First("handle", {{"kind", std::to_string(kGroupHandleKind)}});
        ASSERT_NE(handle, nullptr) << "the staff tool shows the group's handle";
        group = handle->Place();
    }
    hwnd = openByDoubleClick(group, "Staff Group");
    ASSERT_FALSE(hwnd.empty());
    Screenshot("staff-group-from-its-handle");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    SaveAgain(score);
    EXPECT_EQ(ChangedBetween(plain, score), "") << "records OK without a change changed";

    hwnd = openByDoubleClick(staff, kStaffAttributesTitle);
    ASSERT_FALSE(hwnd.empty());
    ASSERT_TRUE(PressButton(hwnd, "Show time signatures"));
    Screenshot("staff-attributes-time-signatures-unticked");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    Screenshot("score-without-time-signatures");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(ChangedBetween(plain, score), " other 231/1") << "only the staff's record changed";
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    const std::vector<uint16_t> words = saved.StaffRecordWords(1);
    ASSERT_GT(words.size(), size_t(kStaffFlagWordB));
    EXPECT_NE(words[kStaffFlagWordB] & kNoTimeSignatures, 0) << "the staff's time signatures are hidden";
}

JOURNEY_ON_BOTH_DESKTOPS(DialogPropertyJourney);
JOURNEY_ON_BOTH_DESKTOPS(TooLargeNumberJourney);
JOURNEY_ON_BOTH_DESKTOPS(TupletDialogJourney);

}  // namespace dialog_property_journey
