// Dialogs opened and closed with OK as a user does it, looking and changing
// nothing: Staff Attributes, Page Format for Score and Document Options on
// the sample score. The score saved afterwards holds every record as a score
// saved without opening them does, byte for byte. And a value typed out of
// range is refused with the dialog kept open.
#include "journeys/journey.h"
#include "support/document_records.h"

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
    // Every record of a saved score.
    static DocumentRecords RecordsOf(const fs::path& score)
    {
        journey::SavedScore saved(score);
        EXPECT_TRUE(saved.Opened()) << score;
        saved.MakeCurrent();
        return CollectDocumentRecords();
    }
};

TEST_P(DialogPropertyJourney, OkWithoutAChangeSavesTheSameRecords)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // The score as the program saves it without a dialog opened: a change
    // taken back, so that there is something to save, and the file kept.
    Menu({"Staff", "New Staff"});
    Key("ctrl+z");
    ASSERT_TRUE(Save(score));
    const fs::path plain = WorkFolder() / "plain.stv";
    fs::copy_file(score, plain);

    OkUntouched({"Staff", "Staff Attributes..."}, "Staff Attributes", "staff-attributes");
    OkUntouched({"Document", "Page Format for Score..."}, "Page Format", "page-format");
    OkUntouched({"Options", "Document Options..."}, "Document Options", "document-options");
    Menu({"Staff", "New Staff"});
    Key("ctrl+z");
    ASSERT_TRUE(Save(score));
    Screenshot("score-after");
    EXPECT_EQ(Quit(), 0);

    const DocumentRecords expected = RecordsOf(plain);
    const DocumentRecords saved = RecordsOf(score);
    ASSERT_FALSE(expected.empty());
    std::string changed;
    for (const std::string& name : ChangedDocumentRecords(expected, saved))
        changed += " " + name;
    EXPECT_EQ(changed, "") << "records the dialogs changed";
}

// A page percentage too large for the score is refused with the range
// named, the dialog stays open on the field, and Cancel leaves the score as
// it was.
TEST_P(DialogPropertyJourney, ATooLargePagePercentageIsRefusedAndNothingIsStored)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Staff", "New Staff"});
    Key("ctrl+z");
    ASSERT_TRUE(Save(score));
    const fs::path plain = WorkFolder() / "plain.stv";
    fs::copy_file(score, plain);

    Menu({"Document", "Page Format for Score..."});
    const journey::ReportLine dialog = WaitForDialog("Page Format");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    constexpr int kReduceToField = 57260;
    const auto field = [&] {
        // The report is kept while its line is copied: the line lives in it.
        const journey::Report report = CurrentReport();
        const journey::ReportLine* line = report.First("child", {{"top", hwnd}, {"id", std::to_string(kReduceToField)}});
        return line ? *line : journey::ReportLine{};
    };
    ASSERT_TRUE(WaitUntilViewable(dialog.Get("xid")));
    WaitFor("the reduce-to field and the buttons", [&](const journey::Report& report) {
        return report.First("child", {{"top", hwnd}, {"id", std::to_string(kReduceToField)}}) != nullptr &&
               report.First("child", {{"top", hwnd}, {"text", "OK"}}) != nullptr;
    });
    // Tab to the field, as a person without the mouse would.
    const std::string target = field().Get("hwnd");
    const auto focused = [](const journey::Report& report) {
        const journey::ReportLine* focus = report.First("focus");
        return focus ? focus->Get("hwnd") : std::string();
    };
    for (int i = 0; i < 40 && focused(CurrentReport()) != target; ++i) {
        const std::string before = focused(CurrentReport());
        Key("Tab");
        WaitFor("the focus to move on", [&](const journey::Report& report) { return focused(report) != before; });
    }
    ASSERT_EQ(focused(CurrentReport()), target) << "the reduce-to field has the focus";
    Key("End");
    for (size_t i = field().Get("text").size(); i > 0; --i)
        Key("BackSpace");
    Type("99999");
    WaitFor("99999 typed", [&](const journey::Report&) { return field().Get("text") == "99999"; });
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    // The message box names the range (its text is told on standard error).
    const std::string message = "Enter a whole number from 10 to 32767.";
    journey::ReportLine box;
    WaitFor("the range message", [&](const journey::Report& report) {
        for (const journey::ReportLine* top : report.OtherTopWindows())
            if (top->Get("class") == "StvScreenMessageBox")
                box = *top;
        return !box.Get("hwnd").empty() && ProgramOutput().find(message) != std::string::npos;
    });
    ASSERT_FALSE(box.Get("hwnd").empty()) << ProgramOutput();
    Screenshot("range-message");
    Key("Return");
    WaitFor("the message gone", [&](const journey::Report& report) {
        return report.All("top", {{"hwnd", box.Get("hwnd")}}).empty();
    });
    EXPECT_FALSE(WaitForDialog("Page Format").kind.empty()) << "the dialog stays open";
    EXPECT_EQ(field().Get("text"), "99999") << "on the field as typed";
    Screenshot("still-open");
    ASSERT_TRUE(PressButton(hwnd, "Cancel"));
    WaitForNoDialog();
    Menu({"Staff", "New Staff"});
    Key("ctrl+z");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);

    std::string changed;
    for (const std::string& name : ChangedDocumentRecords(RecordsOf(plain), RecordsOf(score)))
        changed += " " + name;
    EXPECT_EQ(changed, "") << "records the refused value changed";
}

JOURNEY_ON_BOTH_DESKTOPS(DialogPropertyJourney);

}  // namespace dialog_property_journey
