// The exercise wizard's selection page over a catalogue of our own with a
// document beside it, its preview painted into a PNG and read back for its
// staff lines, and the key and pattern page editing the chosen exercise.
#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/shell/debug_menu.h"
#include "stv/ui/sc_tree_control.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/exercise_definitions.h"
#include "stv/wizards/exercise_select_pages.h"
#include "stv/wizards/exercise_wizard.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/settings/folder_paths.h"
#include "win32/windows.h"
#include "velmar/options/default_fonts.h"

namespace exercise_select_pages_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

// Each section's name is also the name of its score, without the extension. C gives the category
// and the exercise's title, so the first two sections share the category Pieces and the tree has
// two top nodes. The section missing has no score on disk, and D=1 makes the last one a large
// exercise.
constexpr const char* kCatalogue =
    "[Exercises]\n"
    "[sample]\n"
    "C=Pieces, Little dance\n"
    "[missing]\n"
    "C=Pieces, Not there\n"
    "[large]\n"
    "C=Tone, Long notes\n"
    "D=1\n";

// Gives each test a temporary folder with a catalogue and scores, and keeps what it replaces in
// the program's global state: the configuration path, the font annotations, the standard fonts and
// the wizard's previous document. TearDown puts these back, so a new global changed in SetUp needs
// its kept copy here as well.
class ExerciseSelection : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        std::string pattern = (fs::path(testing::TempDir()) / "stv_exercise_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The old path is copied before the next line overwrites the global buffer.
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", (root / "Configuration").string().c_str());
        fs::create_directories(root / "Configuration");
        std::ofstream(root / "Configuration" / kExercisesFileName, std::ios::binary) << kCatalogue;
        fs::create_directories(root / "Exercises");
        const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
        fs::copy_file(sample, root / "Exercises" / "sample.stv");
        // Both exercises use the same score, so any difference between them comes from the
        // catalogue's D entry. No file is made for the section missing.
        fs::copy_file(sample, root / "Exercises" / "large.stv");
        standardFonts = StandardFontNumbers();
        // Adding an annotation file changes the shared list, so a copy is taken first.
        keptAnnotations = GetFontAnnotations();
        const fs::path annotation = fs::path(STV_SOURCE_DIR) / "fonts" / "annotations" / "Cambrel.fan";
        if (fs::exists(annotation))
            AddFontAnnotationFile(annotation.string());
        // The exercise list is shared by the whole program. Starting empty lets tests read the
        // exercise they added or chose at index 0.
        ExerciseList().SetCount(0);
        keptPreviousDocument = GetWizardPreviousDocument();
        // The open document becomes the one the wizard returns to, which the tests check by
        // comparing the current number with keptDocument.
        SetWizardPreviousDocument(CurrentDocumentNumber);
        keptDocument = CurrentDocumentNumber;
    }
    void TearDown() override
    {
        // What this class changed is undone before the base class's own TearDown runs.
        ExerciseList().SetCount(0);
        SetWizardPreviousDocument(keptPreviousDocument);
        GetFontAnnotations().Assign(keptAnnotations);
        standardFonts.PutBack();
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FretDialogDocument::TearDown();
    }
    static HWND Page(HWND sheet) { return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    // Selects the tree item of the node through the tree view, which tells
    // the page as a click does.
    static void Select(WizardSelectExercise& page, const SCExerciseTreeItem* node)
    {
        SCTreeControlItem item;
        // Each tree item carries its node's address as its parameter, so the match is by identity
        // and not by text.
        auto same = [](SCTreeControl& tree, const SCTreeControlItem& at, void* data) {
            return tree.GetItemParam(at) == LPARAM(data);
        };
        // Selecting the caret item makes the tree view send its selection notice, which the page
        // answers as it would a click. When the node isn't found nothing is sent, and the test's
        // expectations fail instead.
        if (page.tree->FindItem(same, const_cast<SCExerciseTreeItem*>(node), item))
            SendMessageA(page.tree->GetWindow(), TVM_SELECTITEM, TVGN_CARET, LPARAM(item.handle));
    }
    // A negative exercise asks for the category itself: (0, -1) is Pieces, (0, 1) is Not there and
    // (1, 0) is Long notes. A category that doesn't exist gives null before its children are asked
    // for.
    static const SCExerciseTreeItem* Node(WizardSelectExercise& page, int category, int exercise)
    {
        const SCExerciseTreeItem* top = page.exerciseTree->root.ChildAt(category);
        return exercise < 0 || !top ? top : top->ChildAt(exercise);
    }
    void Run(WizardSelectExercise& page, std::function<void(HWND sheet, HWND window)> steps)
    {
        SCStvPropertySheet sheet;
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        const std::string folder = (root / "Exercises").string() + "\\";
        // The folder string is captured by value, so its characters stay alive while the page
        // works with them during the steps.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&page, steps, folder](HWND window) {
            // The folder is set once the page exists and before the steps select anything, so each
            // preview is looked for among the test's scores.
            page.exerciseFolder = folder.c_str();
            steps(window, Page(window));
        };
        sheet.DoModal();
    }

    fs::path root;
    int16_t keptDocument = 0;
    int16_t keptPreviousDocument = 0;
    StandardFontNumbers standardFonts;

private:
    char keptConfig[kFolderPathSize] = {};
    FontAnnotationList keptAnnotations;
};

TEST_F(ExerciseSelection, AnExerciseLoadsItsPreviewAndACategoryKeepsItOpenBehindTheMessage)
{
    WizardSelectExercise page;
    // The starting values differ from the expected ones, so a step that did not run shows up as a
    // failure.
    uint8_t loaded = 0, loadedAfterCategory = 1, largeOffEnabled = 0, mark = 0;
    int16_t preview = 0, previewAfterCategory = 0;
    bool largeOffAfterCategory = true;
    std::string messageAfterCategory;
    Run(page, [&](HWND sheet, HWND window) {
        Select(page, Node(page, 0, 0));
        loaded = page.previewLoaded;
        preview = page.previewDocument;
        mark = Node(page, 0, 0)->fileFound;
        largeOffEnabled = IsWindowEnabled(GetDlgItem(window, kExerciseLargeOffItem)) ? 1 : 0;
        // Moving to the category clears the loaded flag but not the document number. Code that
        // wants to know whether a preview is showing must therefore look at previewLoaded, not at
        // previewDocument.
        Select(page, Node(page, 0, -1));
        loadedAfterCategory = page.previewLoaded;
        previewAfterCategory = page.previewDocument;
        messageAfterCategory = page.message.GetText();
        largeOffAfterCategory = IsWindowEnabled(GetDlgItem(window, kExerciseLargeOffItem)) != FALSE;
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(loaded, 1);
    EXPECT_GT(preview, 0);
    EXPECT_NE(preview, keptDocument);
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(largeOffEnabled, 1);
    EXPECT_EQ(loadedAfterCategory, 0);
    EXPECT_EQ(previewAfterCategory, preview) << "the preview document stays open";
    EXPECT_EQ(messageAfterCategory, "Choose an exercise to see its first page");
    EXPECT_FALSE(largeOffAfterCategory);
}

TEST_F(ExerciseSelection, AMissingDocumentShowsTheMessageAndTheKeptDocumentIsCurrentAgain)
{
    WizardSelectExercise page;
    uint8_t loaded = 1;
    // 0 is the expected number for no preview, so the variable starts at -1 to tell an unread
    // value from a real answer.
    int16_t preview = -1, current = 0;
    std::string message;
    Run(page, [&](HWND sheet, HWND) {
        Select(page, Node(page, 0, 1));
        loaded = page.previewLoaded;
        preview = page.previewDocument;
        // Read while the wizard is still open, so it shows that the failed load itself put the
        // document back, not the closing of the sheet.
        current = CurrentDocumentNumber;
        message = page.message.GetText();
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(preview, 0);
    EXPECT_EQ(current, keptDocument);
    EXPECT_EQ(message, "No preview of this exercise");
}

TEST_F(ExerciseSelection, APreviewScalesWithTheDisplaysWidthAndALargeExerciseByHalfAgain)
{
    WizardSelectExercise page;
    std::vector<int32_t> scales;
    uint8_t markOfLarge = 9;
    bool largeOffEnabled = true;
    Run(page, [&](HWND sheet, HWND window) {
        // The scale follows the width: 411 gives 61, and 300 gives 61 * 300 / 411, about 44.5,
        // which becomes 45. Twice 411 would give 122, but the result stops at 99.
        for (int width : {411, 300, 822}) {
            SetWindowPos(page.previewWindow, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER);
            scales.push_back(page.GetPreviewScale());
        }
        // Back at the first width, so only the exercise differs from the first measurement: 61 *
        // 1.5 is 91.5, which becomes 92.
        SetWindowPos(page.previewWindow, nullptr, 0, 0, 411, 300, SWP_NOMOVE | SWP_NOZORDER);
        Select(page, Node(page, 1, 0));
        scales.push_back(page.GetPreviewScale());
        markOfLarge = Node(page, 1, 0)->fileFound;
        largeOffEnabled = IsWindowEnabled(GetDlgItem(window, kExerciseLargeOffItem)) != FALSE;
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(scales, (std::vector<int32_t>{61, 45, 99, 92}));
    EXPECT_EQ(markOfLarge, 0) << "a large exercise's mark is left alone";
    EXPECT_FALSE(largeOffEnabled);
}

TEST_F(ExerciseSelection, ThePreviewPaintsPageOneWithItsStaffLinesIntoAPng)
{
    WizardSelectExercise page;
    const fs::path png = root / "exercise-preview.png";
    bool painted = false, written = false;
    RECT box{};
    Run(page, [&](HWND sheet, HWND window) {
        Select(page, Node(page, 0, 0));
        GetClientRect(page.previewWindow, &box);
        // The picture is of the whole page, so the preview's client rectangle is moved into the
        // page's coordinates. The RECT is passed as its two corner points.
        MapWindowPoints(page.previewWindow, window, reinterpret_cast<POINT*>(&box), 2);
        RECT area{};
        GetClientRect(window, &area);
        HDC screen = GetDC(window);
        HDC dc = CreateCompatibleDC(screen);
        // The bitmap is made to match the window's DC. A new memory DC holds a one-pixel
        // monochrome bitmap, and matching that would lose the colours.
        HBITMAP surface = CreateCompatibleBitmap(screen, area.right, area.bottom);
        HGDIOBJ kept = SelectObject(dc, surface);
        painted = StvPaintWindowPicture(window, dc) != FALSE;
        written = StvGdiWritePng(dc, png.c_str()) != FALSE;
        // The old bitmap goes back before the new one is deleted, since a bitmap must not be
        // deleted while it is selected into a DC. The PNG has to be written before this.
        SelectObject(dc, kept);
        DeleteObject(surface);
        DeleteDC(dc);
        ReleaseDC(window, screen);
        Click(sheet, IDCANCEL);
    });
    // These are checked after the sheet has closed. A failing ASSERT inside the steps would only
    // leave the lambda, before its Cancel, and the wizard would stay open.
    ASSERT_TRUE(painted);
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(png.string());
    ASSERT_GT(image.width, 0);
    // The preview's own area of the page's picture, inside its frame.
    box = RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    // Coordinates are counted from the preview's corner, so the ink helpers see the preview alone
    // and not the controls around it.
    const auto dark = [&image, &box](int x, int y) { return image.Dark(box.left + x, box.top + y); };
    const int width = box.right - box.left, height = box.bottom - box.top;
    // Keeps the reads below inside the picture on its right and bottom sides.
    ASSERT_LE(box.right, image.width);
    ASSERT_LE(box.bottom, image.height);
    EXPECT_GT(PageInk(width, height, dark), 500);
    const std::vector<int> lineRows = PageStaffLineRows(width, height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_GE(staves.size(), 2u) << "the sample's first system: a treble and a bass staff";
    for (size_t s = 0; s < 2; ++s) {
        // Counts the line rows between the staff's first and last row, both included. A staff
        // drawn whole has five.
        const auto rows = std::count_if(lineRows.begin(), lineRows.end(), [&](int row) {
            return row >= staves[s].first && row <= staves[s].second;
        });
        EXPECT_EQ(rows, 5) << "staff " << s;
    }
}

// Before an exercise is chosen, and on a category, the preview area says
// so in its middle, where a person looks for the page.
TEST_F(ExerciseSelection, ACategoryShowsTheChoosingMessageInTheMiddleOfThePreview)
{
    WizardSelectExercise page;
    const fs::path png = root / "exercise-message.png";
    bool painted = false, written = false;
    RECT box{};
    Run(page, [&](HWND sheet, HWND window) {
        Select(page, Node(page, 0, -1));
        GetClientRect(page.previewWindow, &box);
        MapWindowPoints(page.previewWindow, window, reinterpret_cast<POINT*>(&box), 2);
        RECT area{};
        GetClientRect(window, &area);
        HDC screen = GetDC(window);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP surface = CreateCompatibleBitmap(screen, area.right, area.bottom);
        HGDIOBJ kept = SelectObject(dc, surface);
        painted = StvPaintWindowPicture(window, dc) != FALSE;
        written = StvGdiWritePng(dc, png.c_str()) != FALSE;
        SelectObject(dc, kept);
        DeleteObject(surface);
        DeleteDC(dc);
        ReleaseDC(window, screen);
        Click(sheet, IDCANCEL);
    });
    ASSERT_TRUE(painted);
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(png.string());
    ASSERT_GT(image.width, 0);
    // The right and bottom edges are limited to the picture's size before the frame is taken off,
    // so the pixel loops never read past the image there.
    box = RECT{box.left + 2, box.top + 2, std::min<int>(box.right, image.width) - 2, std::min<int>(box.bottom, image.height) - 2};
    const int width = box.right - box.left, height = box.bottom - box.top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // Counts dark pixels across the full width, from top up to but not including bottom, both
    // measured from the box's top edge.
    const auto inkIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = box.top + top; y < box.top + bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                count += image.Dark(x, y) ? 1 : 0;
        return count;
    };
    // In a box 300 high this looks at rows 100 to 199, and the next check at rows 0 to 74. A
    // message drawn at the top would fail both.
    EXPECT_GT(inkIn(height / 3, 2 * height / 3), 50) << "the message's letters in the middle third";
    EXPECT_EQ(inkIn(0, height / 4), 0) << "nothing near the top";
}

// Reuses the base for its emptied exercise list and its clean-up. The Run below hides the base's
// Run, so the tests of this class play the key and pattern page and not the selection page.
class ExerciseKeyArtic : public ExerciseSelection {
protected:
    // The starting pattern has to fit the grouping. Button 1 has no form in threes, so such an
    // exercise starts on button 2 with pattern 10, and a plain one on button 1 with pattern 0.
    static SCExercise Exercise(uint8_t flags)
    {
        SCExercise exercise;
        exercise.flags = flags;
        exercise.patternButton = (flags & kExerciseThreeNoteGroups) ? 2 : 1;
        exercise.slurPattern = (flags & kExerciseThreeNoteGroups) ? 10 : 0;
        return exercise;
    }
    static void Run(WizardExerciseKeyArtic& page, std::function<void(HWND sheet, HWND window)> steps)
    {
        SCStvPropertySheet sheet;
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [steps](HWND window) { steps(window, Page(window)); };
        sheet.DoModal();
    }
    // Sends what a scroll control would: the code in the low word and the control's handle as the
    // last parameter. Each message is one step of the key.
    static void Scroll(HWND window, int code, int times)
    {
        for (int i = 0; i < times; ++i)
            SendMessageA(window, WM_VSCROLL, MAKEWPARAM(code, 0), LPARAM(GetDlgItem(window, kExerciseKeyScrollItem)));
    }
};

TEST_F(ExerciseKeyArtic, InThreesButtonTwoStoresPatternTenAndTheButtonsWithoutAThreesFormHide)
{
    ExerciseList().Add(Exercise(kExerciseThreeNoteGroups | kExerciseKeyAndPatternChoice));
    WizardExerciseKeyArtic page;
    std::vector<bool> shown;
    bool secondChecked = false;
    SCExercise afterSeven, afterTwo;
    Run(page, [&](HWND sheet, HWND window) {
        for (int id : kPatternButtonIds) {
            shown.push_back(ItemShown(window, id));
        }
        secondChecked = IsDlgButtonChecked(window, kPatternButtonIds[1]) == BST_CHECKED;
        // Index 6 is the seventh button. It is the fourth of those shown in threes, after 2, 3 and
        // 4, and those patterns count up from 10, so it stores 13.
        Click(window, kPatternButtonIds[6]);
        // The exercise is read back from the list after each click, before Finish, so the page has
        // to store a change at once.
        ExerciseList().GetAt(0, &afterSeven);
        Click(window, kPatternButtonIds[1]);
        ExerciseList().GetAt(0, &afterTwo);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, false, false, true, true, true, false}));
    EXPECT_TRUE(secondChecked);
    EXPECT_EQ(afterSeven.slurPattern, 13);
    EXPECT_EQ(afterSeven.patternButton, 7);
    EXPECT_EQ(afterTwo.slurPattern, 10);
    EXPECT_EQ(afterTwo.patternButton, 2);
}

TEST_F(ExerciseKeyArtic, PlainPatternsFollowTheirButtonsAndScrollingSetsTheKeyAndItsName)
{
    ExerciseList().Add(Exercise(kExerciseKeyAndPatternChoice));
    WizardExerciseKeyArtic page;
    int shownCount = 0;
    SCExercise afterPattern, afterKey;
    Run(page, [&](HWND sheet, HWND window) {
        for (int id : kPatternButtonIds) {
            shownCount += ItemShown(window, id) ? 1 : 0;
        }
        // A plain pattern is its button's number less one, so the tenth button stores 9.
        Click(window, kPatternButtonIds[9]);
        ExerciseList().GetAt(0, &afterPattern);
        // Two steps up lead from no sharps to two, which is D major, and the name has to change
        // together with the number.
        Scroll(window, SB_LINEUP, 2);
        ExerciseList().GetAt(0, &afterKey);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(shownCount, 10);
    EXPECT_EQ(afterPattern.slurPattern, 9);
    EXPECT_EQ(afterPattern.patternButton, 10);
    EXPECT_EQ(afterKey.key, 2);
    EXPECT_STREQ(afterKey.keyName.GetText(), "D major");
    EXPECT_EQ(page.GetKey(), 2);
}

// The key is chosen on two pages: the meter and key page shows the key the
// key page left, and a key chosen there is the exercise's, which the key
// page shows when the user goes back.
TEST_F(ExerciseKeyArtic, TheMeterAndKeyPageShowsTheExercisesKeyAndAKeyChosenThereIsTheExercises)
{
    ExerciseList().Add(Exercise(kExerciseKeyAndPatternChoice));
    WizardExerciseKeyArtic keyPage;
    ExerciseMeterKeyPage meterPage;
    // Built by hand because Run takes a single page. The order of the AddPage calls is the order
    // in which Next and Back move.
    SCStvPropertySheet sheet;
    sheet.AddPage(&keyPage);
    sheet.AddPage(&meterPage);
    sheet.SetWizardMode();
    uint16_t shownOnMeterPage = 0, backOnKeyPage = 0;
    int16_t modeOnMeterPage = 0;
    SCExercise afterMeterPage;
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND window) {
        Scroll(Page(window), SB_LINEUP, 2);
        Click(window, ID_WIZNEXT);
        // Read after Next, so the meter page must have taken the key from the exercise when it was
        // shown.
        shownOnMeterPage = meterPage.key.GetKey();
        modeOnMeterPage = meterPage.key.GetMode();
        HWND meter = Page(window);
        // This page's scroll control has an id of its own, so the Scroll helper, which names the
        // key page's control, can't be used.
        SendMessageA(meter, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(GetDlgItem(meter, kKeyScrollItem)));
        Click(window, ID_WIZBACK);
        // Read after Back, so the step from two sharps down to one must have reached the exercise
        // by the time the meter page is left.
        ExerciseList().GetAt(0, &afterMeterPage);
        backOnKeyPage = keyPage.GetKey();
        Click(window, IDCANCEL);
    };
    sheet.DoModal();
    EXPECT_EQ(shownOnMeterPage, 2) << "D major, as the key page left it";
    EXPECT_EQ(modeOnMeterPage, 1);
    EXPECT_EQ(afterMeterPage.key, 1);
    EXPECT_STREQ(afterMeterPage.keyName.GetText(), "G major");
    EXPECT_EQ(backOnKeyPage, 1);
}

// Needs neither a window nor a document, so it runs without the fixture. The rows cover a doubled
// blank before the dash, a hyphen inside a key's name, which gets no blank, and an empty key,
// which adds no comma.
TEST(ExerciseScoreTitle, TheNamePathWithOneBlankBeforeEachDashAndTheKeysName)
{
    struct Case {
        const char* path;
        const char* key;
        const char* title;
    };
    const Case cases[] = {
        {"Scales  - One octave", "G major", "Scales - One octave, G major"},
        {"Tone - Long tones (whole notes)", "B-flat major", "Tone - Long tones (whole notes), B-flat major"},
        {"Intervals - Broken thirds", "", "Intervals - Broken thirds"},
    };
    for (const Case& c : cases) {
        SCExercise exercise;
        exercise.namePath = c.path;
        exercise.keyName = c.key;
        EXPECT_STREQ(ExerciseScoreTitle(exercise).GetText(), c.title) << c.path;
    }
}

TEST_F(ExerciseKeyArtic, WithoutAnExerciseTheControlsHideAndScrollingChangesNothing)
{
    WizardExerciseKeyArtic page;
    bool anyShown = false, keyShown = true;
    Run(page, [&](HWND sheet, HWND window) {
        // SetUp has emptied the list and nothing is added here, so the page opens with no exercise
        // to show or edit.
        for (int id : kPatternButtonIds) {
            anyShown = anyShown || ItemShown(window, id);
        }
        keyShown = ItemShown(window, kExerciseKeyDisplayItem);
        Scroll(window, SB_LINEUP, 3);
        // The message is sent although the button is hidden, so the handler itself must cope with
        // an empty list. It must not add an exercise either, as the count of 0 shows.
        Click(window, kPatternButtonIds[3]);
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_FALSE(anyShown);
    EXPECT_FALSE(keyShown);
    EXPECT_EQ(ExerciseList().GetCount(), 0);
    EXPECT_EQ(page.GetKey(), kNoKeyChosen) << "the key record never moved";
}

TEST_F(ExerciseKeyArtic, TheDebugCommandRunsTheWizardWhoseSelectionChoosesTheExercise)
{
    std::vector<std::string> labels;
    bool stayed = false;
    SCExercise chosen;
    int32_t count = 0;
    // The debug command builds its own sheet and pages, so the steps are registered directly and
    // work through window handles and the tree's texts.
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        HWND window = Page(sheet);
        HWND tree = GetDlgItem(window, kExerciseTreeItem);
        SCTreeControl control(tree);
        SCTreeControlItem item;
        // Returning false for each item keeps FindItem going through the whole tree, which turns
        // the search into a listing. The labels come out with each category before its exercises.
        auto collect = [](SCTreeControl& at, const SCTreeControlItem& candidate, void* data) {
            char text[64] = "";
            at.GetItemText(candidate, text, int(sizeof text));
            static_cast<std::vector<std::string>*>(data)->push_back(text);
            return false;
        };
        control.FindItem(collect, &labels, item);
        Click(sheet, ID_WIZNEXT);
        // The same page window is still current, so Next was refused while nothing was selected.
        stayed = Page(sheet) == window;
        auto named = [](SCTreeControl& at, const SCTreeControlItem& candidate, void* data) {
            char text[64] = "";
            at.GetItemText(candidate, text, int(sizeof text));
            return std::strcmp(text, static_cast<const char*>(data)) == 0;
        };
        SCTreeControlItem notThere;
        // The nodes aren't at hand here, so the item is found by its text. The const_cast only
        // fits the void pointer parameter, and the text is just compared.
        if (control.FindItem(named, const_cast<char*>("Not there"), notThere)) {
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(notThere.handle));
        }
        // This exercise has no score on disk, yet Next accepts it: a missing preview does not stop
        // the choice.
        Click(sheet, ID_WIZNEXT);
        count = ExerciseList().GetCount();
        ExerciseList().GetAt(0, &chosen);
        Click(sheet, IDCANCEL);
    };
    EXPECT_TRUE(DoDebugMenuCommand(kDebugExerciseWizard));
    EXPECT_EQ(labels, (std::vector<std::string>{"Pieces", "Little dance", "Not there", "Tone", "Long notes"}));
    EXPECT_TRUE(stayed) << "no exercise chosen yet";
    EXPECT_EQ(count, 1);
    // The category and the title are joined with a dash, and the file name is the section's name
    // without an extension.
    EXPECT_STREQ(chosen.namePath.GetText(), "Pieces - Not there");
    EXPECT_STREQ(chosen.fileName.GetText(), "missing");
    EXPECT_EQ(CurrentDocumentNumber, keptDocument);
}

}  // namespace

}  // namespace exercise_select_pages_test
