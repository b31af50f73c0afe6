// Dialogs opened and closed with OK as a user does it, looking and changing
// nothing: Staff Attributes, Page Format for Score and Document Options on
// the sample score. The score saved afterwards holds every record as a score
// saved without opening them does, byte for byte.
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

JOURNEY_ON_BOTH_DESKTOPS(DialogPropertyJourney);

}  // namespace dialog_property_journey
