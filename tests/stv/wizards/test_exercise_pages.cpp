// The exercise wizard's pages for the time signature and key, the pickup,
// the tempo and the music font, played through messages in wizard sheets of
// their own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/wizards/exercise_pages.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/graphics/font_helpers.h"
#include "win32/windows.h"

namespace exercise_pages_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

// These three functions replace the font check that the page asks about each music font. They look
// at the name id alone and leave the template id unnamed, so the answer doesn't depend on which
// fonts or templates the machine has.
bool secondOnly(int nameId, int)
{
    return nameId == kSecondMusicFontName;
}
bool firstOnly(int nameId, int)
{
    return nameId == kFirstMusicFontName;
}
bool neither(int, int)
{
    return false;
}

class ExercisePages : public FretDialogDocument {
protected:
    // The check is set through a free function and outlives the page, so it is cleared here.
    // Otherwise a later test would get its radios from this test's answers.
    void TearDown() override
    {
        SetMusicFontCheck(nullptr);
        FretDialogDocument::TearDown();
    }
    static HWND Page(HWND sheet) { return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static bool Enabled(HWND page, int item) { return IsWindowEnabled(GetDlgItem(page, item)) != FALSE; }
    static bool Checked(HWND page, int item) { return IsDlgButtonChecked(page, item) == BST_CHECKED; }
    // EN_CHANGE is sent by hand, with the item in the low word and the code in the high word, so
    // the page hears of the edit whether or not setting the text announces it.
    static void Type(HWND page, int item, const char* text)
    {
        SetDlgItemTextA(page, item, text);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), LPARAM(GetDlgItem(page, item)));
    }
    // Runs a wizard of the one page; `steps` plays it.
    static INT_PTR Run(CPropertyPage& page, std::function<void(HWND sheet, HWND page)> steps)
    {
        // The sheet gets a pointer to the caller's page, so the page outlives DoModal and its
        // fields can be checked once the windows are gone.
        SCStvPropertySheet sheet;
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        // The steps must be registered before DoModal, which blocks until the sheet closes. They
        // end with Finish or Cancel themselves, because that click is what lets DoModal return.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [steps](HWND window) { steps(window, Page(window)); };
        return sheet.DoModal();
    }
};

TEST_F(ExercisePages, TheMeterPageShowsFourFourPushedOnItsFirstActivationAndTakesAButtonsMeter)
{
    WizardTimeAndKeySigPage page;
    int pushed = 0, pushedAfter = 0;
    int modes = 0;
    Run(page, [&](HWND sheet, HWND window) {
        // The ten meter buttons have consecutive ids. The loop keeps the last pushed one, and 0
        // stays when none is pushed.
        for (int id = 63582; id <= 63591; ++id) {
            if (SendDlgItemMessageA(window, id, BM_GETSTATE, 0, 0) & BST_PUSHED) {
                pushed = id;
            }
        }
        modes = int(SendDlgItemMessageA(window, kExerciseKeyModeCombo, CB_GETCOUNT, 0, 0));
        Click(window, kTimeSigButtonSixEight);
        // The same scan after the click shows that the push has moved. Had two buttons stayed
        // down, the higher id would be reported.
        for (int id = 63582; id <= 63591; ++id) {
            if (SendDlgItemMessageA(window, id, BM_GETSTATE, 0, 0) & BST_PUSHED) {
                pushedAfter = id;
            }
        }
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(pushed, kTimeSigButtonFourFour);
    EXPECT_EQ(modes, 2) << "major and minor only";
    EXPECT_EQ(pushedAfter, kTimeSigButtonSixEight);
    EXPECT_EQ(page.timeSig.preset, 10);
    EXPECT_EQ(page.timeSig.timeSig.beats, page.timeSig.displayed.beats);
    // Six eighths of 512 units each make 3072.
    EXPECT_EQ(page.timeSig.timeSig.GetMeasureDuration(), 3072);
}

TEST_F(ExercisePages, TheMeterButtonsCarryTheirPicturesWithWhiteLettingTheFaceThroughAndFitThem)
{
    WizardTimeAndKeySigPage page;
    std::vector<int> fitted;
    std::vector<COLORREF> transparent;
    Run(page, [&](HWND sheet, HWND window) {
        for (int id = 63582; id <= 63591; ++id) {
            HWND button = GetDlgItem(window, id);
            HBITMAP face = HBITMAP(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
            BITMAP info{};
            RECT place{};
            GetWindowRect(button, &place);
            // A button without a picture gives false here through the short circuit, so it is
            // recorded as not fitted instead of being compared with an empty BITMAP.
            const bool pictured = face && GetObjectA(face, sizeof info, &info);
            // Fitted: the picture fills the button inside its one-pixel frame.
            fitted.push_back(pictured && place.right - place.left == info.bmWidth + 2 &&
                             place.bottom - place.top == info.bmHeight + 2);
            // The page's array runs in id order, so 63582 is entry 0 and 63591 is entry 9.
            transparent.push_back(page.pictureButtons[id - 63582].GetTransparentColor());
        }
        Click(sheet, IDCANCEL);
    });
    // Comparing whole vectors checks the number of buttons as well as each result, and a failure
    // prints which position was 0.
    EXPECT_EQ(fitted, std::vector<int>(10, 1));
    EXPECT_EQ(transparent, std::vector<COLORREF>(10, 0xFFFFFF));
}

TEST_F(ExercisePages, TheUsableMusicFontsDecideWhichRadioIsOnAndWhichTextShows)
{
    // Each row gives a check and the state it must lead to. In the last row no font is usable:
    // both radios are disabled, yet the first stays checked and the choice is 0, so the page still
    // has a font to name.
    struct Case {
        MusicFontCheck check;
        bool firstEnabled, secondEnabled;
        int checked;
        int shown, hidden;
        uint8_t choice;
    } cases[] = {
        {secondOnly, false, true, kExerciseSecondFontRadio, kExerciseSecondFontItem, kExerciseFirstFontItem, 1},
        {firstOnly, true, false, kExerciseFirstFontRadio, kExerciseFirstFontItem, kExerciseSecondFontItem, 0},
        {neither, false, false, kExerciseFirstFontRadio, kExerciseFirstFontItem, kExerciseSecondFontItem, 0},
    };
    for (const Case& c : cases) {
        // The check is installed before the page is constructed, so it is in force whenever the
        // page asks.
        SetMusicFontCheck(c.check);
        WizardPickupTempoFontPage page;
        // The last three start at values that fail in each row, so steps that never ran could not
        // pass the test.
        bool firstEnabled = true, secondEnabled = true, checked = false, shown = false, hidden = true;
        Run(page, [&](HWND sheet, HWND window) {
            firstEnabled = Enabled(window, kExerciseFirstFontRadio);
            secondEnabled = Enabled(window, kExerciseSecondFontRadio);
            checked = Checked(window, c.checked);
            shown = ItemShown(window, c.shown);
            hidden = ItemShown(window, c.hidden);
            Click(sheet, ID_WIZFINISH);
        });
        SCOPED_TRACE(c.checked);
        EXPECT_EQ(firstEnabled, c.firstEnabled);
        EXPECT_EQ(secondEnabled, c.secondEnabled);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(page.fontChoice, c.choice);
        EXPECT_EQ(page.GetFontTemplateId(), c.choice == 1 ? kSecondMusicFontTemplate : kFirstMusicFontTemplate);
    }
}

TEST_F(ExercisePages, ChoosingAFontRadioShowsItsTextAndLeavingKeepsTheChoice)
{
    // With both fonts usable neither radio is disabled, and the click alone decides the choice.
    SetMusicFontCheck([](int, int) { return true; });
    WizardPickupTempoFontPage page;
    bool secondShown = false, firstHidden = true;
    Run(page, [&](HWND sheet, HWND window) {
        // The radio states are set first, so the page finds the second one already checked when it
        // handles the click.
        CheckDlgButton(window, kExerciseFirstFontRadio, BST_UNCHECKED);
        CheckDlgButton(window, kExerciseSecondFontRadio, BST_CHECKED);
        Click(window, kExerciseSecondFontRadio);
        secondShown = ItemShown(window, kExerciseSecondFontItem);
        firstHidden = !ItemShown(window, kExerciseFirstFontItem);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(firstHidden);
    EXPECT_EQ(page.fontChoice, 1);
}

TEST_F(ExercisePages, TheProgramsOwnFontIsUsableWithItsTemplateAndTheAbsentOneIsNot)
{
    // mkdtemp replaces the six X characters in place, which is why it needs a writable string and
    // why the folder's name is read from it afterwards.
    std::string pattern = (fs::path(testing::TempDir()) / "stv_templates_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    char kept[kFolderPathSize] = {};
    // The folder path is a global buffer, so all of it is saved. Up to the point where it is put
    // back there are only EXPECT checks, which do not leave the test early.
    std::memcpy(kept, DefaultFilesFolderPath, sizeof kept);
    std::snprintf(DefaultFilesFolderPath, kFolderPathSize, "%s", folder.string().c_str());
    EXPECT_FALSE(WizardPickupTempoFontPage::IsMusicFontUsable(kFirstMusicFontName, kFirstMusicFontTemplate))
        << "no template yet";
    std::ofstream(folder / "Cambrel Font Default.STM") << "template";
    // The second font gets a template too, so only the absence of the font itself can make it
    // unusable.
    std::ofstream(folder / "Bopline Font Default.stm") << "template";
    const bool cambrel = WizardPickupTempoFontPage::IsMusicFontUsable(kFirstMusicFontName, kFirstMusicFontTemplate);
    const bool bopline =
        WizardPickupTempoFontPage::IsMusicFontUsable(kSecondMusicFontName, kSecondMusicFontTemplate);
    // No replacement check is installed here, so the radios follow the program's own rule and must
    // agree with the direct calls above.
    WizardPickupTempoFontPage page;
    bool secondEnabled = true, firstChecked = false;
    Run(page, [&](HWND sheet, HWND window) {
        secondEnabled = Enabled(window, kExerciseSecondFontRadio);
        firstChecked = Checked(window, kExerciseFirstFontRadio);
        Click(sheet, IDCANCEL);
    });
    std::memcpy(DefaultFilesFolderPath, kept, sizeof kept);
    // The overload with an error code keeps a failed removal from throwing out of the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_EQ(cambrel, DoesFontExist("Cambrel", kMusicFontCharset));
    EXPECT_TRUE(cambrel) << "the program ships Cambrel";
    EXPECT_FALSE(bopline) << "Bopline is not installed";
    EXPECT_FALSE(secondEnabled);
    EXPECT_TRUE(firstChecked);
}

TEST_F(ExercisePages, ATickedTempoOutsideTwentyToAThousandKeepsTheWizardOpen)
{
    // Both limits are inclusive: 20 and 1000 pass, 19 and 1001 do not. The last row shows that an
    // unticked tempo is not checked at all.
    struct Case {
        bool ticked;
        const char* bpm;
        bool accepted;
    } cases[] = {{true, "19", false}, {true, "1001", false}, {true, "20", true}, {true, "1000", true},
                 {false, "19", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        // Emptying the log makes record 0 belong to this row's run.
        StvClearMessageBoxLog();
        WizardPickupTempoFontPage page;
        const INT_PTR result = Run(page, [&](HWND sheet, HWND window) {
            Type(window, kExerciseTempoBeats, c.bpm);
            // The box is set after the typing, so it ends as the row wants even if the edit has
            // ticked it.
            CheckDlgButton(window, kExerciseTempoBox, c.ticked ? BST_CHECKED : BST_UNCHECKED);
            Click(sheet, ID_WIZFINISH);
            // A refused Finish leaves the sheet open, so without this Cancel DoModal would not
            // return.
            if (!c.accepted) {
                Click(sheet, IDCANCEL);
            }
        });
        EXPECT_EQ(result, c.accepted ? ID_WIZFINISH : IDCANCEL);
        StvMessageBoxRecord box{};
        const bool warned = StvMessageBoxLogCount() > 0 && StvGetMessageBoxLog(0, &box) &&
                            std::string(box.text).find("between 20 and 1000") != std::string::npos;
        EXPECT_EQ(warned, !c.accepted);
        // The typed number reaches the page even when Finish was refused and the wizard cancelled:
        // 1001 stays 1001.
        EXPECT_EQ(page.tempo.beatsPerMinute, std::atoi(c.bpm)) << "nothing is clamped";
    }
}

TEST_F(ExercisePages, TypingATempoTextTicksTheTempoBoxAndTheTextIsKept)
{
    WizardPickupTempoFontPage page;
    bool unticked = false, ticked = false;
    Run(page, [&](HWND sheet, HWND window) {
        unticked = !Checked(window, kExerciseTempoBox);
        Type(window, kExerciseTempoText, "Andante");
        ticked = Checked(window, kExerciseTempoBox);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(unticked) << "filling the page does not tick it";
    EXPECT_TRUE(ticked);
    EXPECT_EQ(page.tempo.on, 1);
    EXPECT_STREQ(page.tempo.text.GetText(), "Andante");
    // The beats field was never typed into, so this is the page's starting value.
    EXPECT_EQ(page.tempo.beatsPerMinute, 120);
}

TEST_F(ExercisePages, ThePickupPageOffersNoDurationAndADurationButtonTicksItsBox)
{
    WizardPickupMeasurePage page;
    bool anyEnabled = false, tickedBefore = true, tickedAfter = false;
    Run(page, [&](HWND sheet, HWND window) {
        for (int id : {5, 6, 7, 8, 9, 13, 14, 15, 16, 17}) {
            anyEnabled = anyEnabled || Enabled(window, id);
        }
        tickedBefore = Checked(window, kExercisePickupBox);
        // The button is disabled, as the loop has just found, but Click still reaches the page.
        // The handler itself is tested here, not whether a person could press it.
        Click(window, 6);
        tickedAfter = Checked(window, kExercisePickupBox);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_FALSE(anyEnabled) << "the wizard has no meter to bound a pickup by";
    EXPECT_FALSE(tickedBefore);
    EXPECT_TRUE(tickedAfter);
    EXPECT_EQ(page.pickup.on, 1);
    EXPECT_EQ(page.pickup.duration, 1024);
}

}  // namespace

}  // namespace exercise_pages_test
