// The set-up wizard's settings objects and its score-settings page, played as
// a user plays them through messages, and the run that writes the choices
// into the current document as one undo step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/shell/debug_menu.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_settings.h"
#include "support/score_building.h"
#include "support/screen_picture_png.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/text_block.h"
#include "velmar/text/file_info_strings.h"
#include "win32/windows.h"

namespace setup_wizard_test {

using namespace fret_dialog_fixture;

namespace {

TEST(TimeSignatureChoice, ButtonsAndPresetsMapBothWays)
{
    // The mapping is not one to one. An unknown button such as 12345 gives preset 4, and presets
    // without a button of their own borrow one: 18 shows the button of 5, and 6 shows the button
    // of 4.
    TimeSignatureChoice choice;
    struct Case {
        int button;
        int32_t preset;
    } cases[] = {{63583, 0}, {63584, 1}, {63591, 2}, {63585, 3}, {63587, 4}, {63590, 5},
                 {63586, 7}, {63588, 10}, {63589, 13}, {63582, 14}, {1162, 17}, {12345, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(choice.PresetFromButton(c.button), c.preset) << c.button;
    }
    // With `otherAllowed` at 0, button 1162 falls back to preset 4 instead of 17. It is set to 1
    // again before the way back is tested, where 17 has to give 1162.
    choice.otherAllowed = 0;
    EXPECT_EQ(choice.PresetFromButton(1162), 4) << "other not allowed";
    choice.otherAllowed = 1;
    struct Back {
        int32_t preset;
        int button;
    } backs[] = {{5, 63590}, {18, 63590}, {17, 1162}, {4, 63587}, {6, 63587}, {14, 63582}, {0, 63583}};
    for (const Back& b : backs) {
        choice.preset = b.preset;
        EXPECT_EQ(choice.GetButtonId(), b.button) << b.preset;
    }
    // "None" is a state of its own until ResolveDefault turns it into preset 4; after that the
    // button lookup gives 63587.
    choice.preset = kTimeSigChoiceNone;
    choice.ResolveDefault();
    EXPECT_EQ(choice.preset, 4);
    EXPECT_EQ(choice.GetButtonId(), 63587);
    EXPECT_FALSE(choice.EditOtherTimeSignature());
}

TEST(TempoChoice, IsValidOnlyWithinItsRangeWhenOn)
{
    TempoChoice tempo;
    // Both limits belong to the range: 20 and 1000 pass while 19 and 1001 fail. With the tempo off
    // the number is not judged, so all four are valid.
    for (int32_t bpm : {19, 20, 1000, 1001}) {
        tempo.beatsPerMinute = bpm;
        tempo.on = 0;
        EXPECT_TRUE(tempo.IsValid()) << bpm;
        tempo.on = 1;
        EXPECT_EQ(tempo.IsValid(), bpm >= 20 && bpm <= 1000) << bpm;
    }
}

TEST(TempoChoice, BeatUnitsHaveTheirMusicCharacters)
{
    // A dotted unit is one and a half times its plain one: 1536 = 1024 + 512 gives 'q' with the
    // dot, 384 = 256 + 128 gives 'x'. A length that is neither, such as 1000, has no character and
    // gives 0.
    struct Case {
        int32_t unit;
        char character;
        bool dotted;
    } cases[] = {{256, 'x', false}, {512, 'e', false}, {1024, 'q', false}, {2048, 'h', false},
                 {4096, 'w', false}, {384, 'x', true},  {1536, 'q', true},  {6144, 'w', true}, {1000, 0, false}};
    for (const Case& c : cases) {
        TempoChoice tempo;
        tempo.beatUnit = c.unit;
        bool dotted = false;
        EXPECT_EQ(tempo.GetBeatUnitCharacter(&dotted), c.character) << c.unit;
        EXPECT_EQ(dotted, c.dotted) << c.unit;
    }
    // The dot does not matter for this question: 6144 is a dotted whole note, 4096 + 2048, and
    // still counts as a whole-note beat.
    TempoChoice whole;
    whole.beatUnit = 6144;
    EXPECT_TRUE(whole.IsWholeNoteBeat());
}

// Two kinds of test share this fixture. Some play the sheet through RunWith or a step registered
// under the sheet's template; others call the settings objects or ApplySetupWizard directly on the
// eight-measure score. Both abbreviation options are globals that applying a meter changes, so
// they are kept and put back around every test.
class SetupWizard : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        keptCommon = AbbreviateCommonTime;
        keptCut = AbbreviateCutTime;
    }
    void TearDown() override
    {
        AbbreviateCommonTime = keptCommon;
        AbbreviateCutTime = keptCut;
        FretDialogDocument::TearDown();
    }
    // The sheet gives null once no page is current, which the refusal test uses to see whether the
    // page is still there.
    static HWND Page(HWND sheet) { return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static void Pump()
    {
        MSG msg;
        // Handles what is already queued and returns when the queue is empty, so posted messages
        // have taken effect before a step reads the page.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    static void Type(HWND page, int item, const char* text)
    {
        SetDlgItemTextA(page, item, text);
        // The notification is sent explicitly, and SendMessage returns only after the page has
        // handled it, so the next line of a test already sees the effect of the edit.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), LPARAM(GetDlgItem(page, item)));
    }
    static void Scroll(HWND page, int code, int times)
    {
        for (int i = 0; i < times; ++i)
            SendMessageA(page, WM_VSCROLL, MAKEWPARAM(code, 0), LPARAM(GetDlgItem(page, kKeyScrollItem)));
    }
    // Returns the texts in log order. A test that looks at the first one must clear the log
    // beforehand, or it may read a box from an earlier case.
    static std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            if (StvGetMessageBoxLog(i, &box))
                texts.push_back(box.text);
        }
        return texts;
    }
    static int16_t KeyOfMeasure(int16_t measure)
    {
        MSPEC spec;
        // A measure that does not load gives -999, so it cannot pass for the key a test expects.
        return spec.Load(measure) ? spec.record.key : int16_t(-999);
    }
    // Runs the wizard; `steps` plays the score-settings page.
    void RunWith(std::function<void(HWND sheet, HWND page)> steps)
    {
        // The step has to be registered before the wizard runs, since the sheet is played from
        // inside that call. `steps` is copied into the closure, and it must close the sheet itself
        // with Cancel or Finish.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [steps](HWND sheet) {
            Pump();
            steps(sheet, Page(sheet));
        };
        RunSetupWizard();
    }
    // These initial values are what TearDown writes back if SetUp stops at its ASSERT, because
    // TearDown runs even then.
    bool keptCommon = true;
    bool keptCut = true;
};

TEST_F(SetupWizard, TheScoreSettingsAloneShowFinishThirtyOneMeasuresAndFourFourPushed)
{
    // Each variable starts with a value the expectations reject, so a step that never ran makes
    // the test fail. The values are collected inside the step because the windows are gone once
    // RunWith returns.
    bool backEnabled = true, finishShown = false;
    int pushed = 0;
    std::string measures;
    int keyPosition = 99, modeSelection = -1;
    RunWith([&](HWND sheet, HWND page) {
        backEnabled = IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK)) != FALSE;
        finishShown = IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)) != FALSE;
        for (int id : SetupWizardScoreSettings::kTimeSigButtons) {
            // BM_GETSTATE reports the pushed look of a button, which is separate from its check
            // mark.
            if (SendDlgItemMessageA(page, id, BM_GETSTATE, 0, 0) & BST_PUSHED) {
                pushed = id;
            }
        }
        char text[32] = "";
        GetDlgItemTextA(page, kScoreMeasureCount, text, int(sizeof text));
        measures = text;
        keyPosition = GetScrollPos(GetDlgItem(page, kKeyScrollItem), SB_CTL);
        modeSelection = int(SendDlgItemMessageA(page, kScoreKeyModeCombo, CB_GETCURSEL, 0, 0));
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(backEnabled);
    EXPECT_TRUE(finishShown);
    EXPECT_EQ(pushed, kTimeSigButtonFourFour);
    EXPECT_EQ(measures, "31");
    EXPECT_EQ(keyPosition, 0) << "no key chosen shows C major";
    EXPECT_EQ(modeSelection, 0) << "major";
    EXPECT_EQ(GetMeasureCount(), 8) << "Cancel changes nothing";
}

// The page painted as a person sees it, written to a PNG and read back.
StvScreenImage PaintedPage(HWND page, const char* file)
{
    RECT client{};
    GetClientRect(page, &client);
    HDC windowDc = GetDC(page);
    HDC dc = CreateCompatibleDC(windowDc);
    // The bitmap is made from the window's DC: a new memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    StvScreenImage picture;
    if (StvPaintWindowPicture(page, dc)) {
        int stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &picture.height, &stride);
        for (int y = 0; pixels && y < picture.height; ++y) {
            // Rows are found by the stride in bytes, not by the width, and each pixel is read as
            // 32 bits. The mask drops the top byte, so colours compare as plain 24-bit values.
            const auto* line = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(line[x] & 0xFFFFFFu);
        }
    }
    // The bitmap must be out of the DC before it is deleted, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(page, windowDc);
    // The image returned is the one read back from the PNG, not the one painted. If painting
    // failed it stays as constructed, and the caller checks its width before using the colours.
    StvScreenImage back;
    if (!picture.pixels.empty())
        stvtest::WritePngAndReadBack(picture, std::filesystem::current_path() / file, &back);
    return back;
}

// What a meter button shows inside its frame: how many pixels of each colour.
std::map<uint32_t, int> ButtonColours(const StvScreenImage& picture, HWND page, HWND button)
{
    RECT place{};
    GetWindowRect(button, &place);
    // GetWindowRect gives screen coordinates while the picture starts at the page's client corner.
    // Mapping from a null window converts from the screen, and the rectangle is passed as its two
    // corner points.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
    std::map<uint32_t, int> colours;
    // The outermost pixel on every side is the button's frame and is left out. The bounds test in
    // the inner loop skips places outside the picture.
    for (int y = place.top + 1; y < place.bottom - 1; ++y)
        for (int x = place.left + 1; x < place.right - 1; ++x)
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                ++colours[picture.At(x, y)];
    return colours;
}

TEST_F(SetupWizard, TheMeterButtonsShowTheirPicturesOverTheirFaces)
{
    StvScreenImage painted;
    std::map<int, std::map<uint32_t, int>> shown;
    std::map<int, SIZE> sizes;
    std::set<int> withPicture;
    RunWith([&](HWND sheet, HWND page) {
        for (int id : SetupWizardScoreSettings::kTimeSigButtons) {
            HWND button = GetDlgItem(page, id);
            HBITMAP face = HBITMAP(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
            // Zeroed so that a button without an image has a bitmap size of 0 by 0; the size
            // difference is then the whole button and misses the expected 2.
            BITMAP info{};
            if (face && GetObjectA(face, sizeof info, &info)) {
                withPicture.insert(id);
            }
            RECT place{};
            GetWindowRect(button, &place);
            // What is left after taking the bitmap from the button is the frame: one pixel on each
            // side makes 2 in both directions.
            sizes[id] = SIZE{place.right - place.left - info.bmWidth, place.bottom - place.top - info.bmHeight};
        }
        // One painting serves every button. The colours are counted before Cancel because
        // ButtonColours asks the live windows for their places.
        painted = PaintedPage(page, "setup-wizard-meters.png");
        for (int id : SetupWizardScoreSettings::kTimeSigButtons)
            shown[id] = ButtonColours(painted, page, GetDlgItem(page, id));
        Click(sheet, IDCANCEL);
    });
    ASSERT_GT(painted.width, 0);
    const uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    const uint32_t pressed = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    for (int id : SetupWizardScoreSettings::kTimeSigButtons) {
        EXPECT_TRUE(withPicture.count(id)) << id;
        EXPECT_EQ(sizes[id].cx, 2) << id << ": fitted to its picture inside the frame";
        EXPECT_EQ(sizes[id].cy, 2) << id;
        const std::map<uint32_t, int>& colours = shown[id];
        // Looks the colour up without inserting it, which the const map would not allow; a colour
        // that does not occur counts as 0.
        const auto count = [&](uint32_t colour) {
            const auto found = colours.find(colour);
            return found == colours.end() ? 0 : found->second;
        };
        EXPECT_GT(count(0x000000), 20) << id << ": the meter in black";
        EXPECT_GT(count(0x808080), 20) << id << ": the staff lines";
        EXPECT_EQ(count(0xFFFFFF), 0) << id << ": white lets the face through";
        // The 4/4 button is the pushed one when the page opens, so its background is the shadow
        // colour and the others keep the normal face.
        const uint32_t background = id == kTimeSigButtonFourFour ? pressed : face;
        EXPECT_GT(count(background), 200) << id << (id == kTimeSigButtonFourFour ? ": pushed" : "");
    }
    // Every meter has a picture of its own.
    std::set<std::map<uint32_t, int>> different;
    // The set merges equal colour counts, so it is as large as the map only if no two buttons have
    // the same counts.
    for (const auto& [id, colours] : shown)
        different.insert(colours);
    EXPECT_EQ(different.size(), shown.size());
}

TEST_F(SetupWizard, MeasureCountsOutsideOneToAThousandAreRefused)
{
    struct Case {
        const char* count;
        bool accepted;
    } cases[] = {{"1", true}, {"1000", true}, {"0", false}, {"1001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        StvClearMessageBoxLog();
        // A new wizard for each case, so nothing typed in one case carries over to the next.
        SetupWizardDialog wizard(2);
        // The file information and the instruments go: the score settings alone.
        wizard.RemovePage(0);
        // Index 0 again: removing the first page moved the next one into its place.
        wizard.RemovePage(0);
        bool stayed = false;
        // Capturing by reference is sound here because DoModal plays the step within this same
        // round of the loop.
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
            Type(Page(sheet), kScoreMeasureCount, c.count);
            Click(sheet, ID_WIZFINISH);
            // Read straight after the click: a refused Finish must leave both the sheet and its
            // page in place.
            stayed = IsWindow(sheet) && Page(sheet) != nullptr;
            if (!c.accepted) {
                // After a refusal the sheet is still open, and without this Cancel DoModal would
                // not return.
                Click(sheet, IDCANCEL);
            }
        };
        const INT_PTR result = wizard.DoModal();
        EXPECT_EQ(result, c.accepted ? ID_WIZFINISH : IDCANCEL);
        const std::vector<std::string> texts = MessageTexts();
        // The emptiness test comes first because an accepted count may leave no box at all, and
        // texts[0] would then read past the end.
        const bool warned = !texts.empty() && texts[0].find("between 1 and 1000") != std::string::npos;
        EXPECT_EQ(warned, !c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(stayed);
        }
    }
}

TEST_F(SetupWizard, ATickedTempoOutsideTwentyToAThousandIsRefused)
{
    struct Case {
        bool ticked;
        const char* bpm;
        bool accepted;
    } cases[] = {{true, "19", false}, {true, "1001", false}, {true, "20", true}, {false, "19", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        StvClearMessageBoxLog();
        SetupWizardDialog wizard(2);
        // The file information and the instruments go: the score settings alone.
        wizard.RemovePage(0);
        wizard.RemovePage(0);
        FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
            HWND page = Page(sheet);
            Type(page, kScoreTempoBeats, c.bpm);
            // The box is set after the typing, so the case decides its final state whatever the
            // edit did to it. The last case needs that: 19 is accepted only while the box is off.
            CheckDlgButton(page, kScoreTempoBox, c.ticked ? BST_CHECKED : BST_UNCHECKED);
            Click(sheet, ID_WIZFINISH);
            if (!c.accepted) {
                Click(sheet, IDCANCEL);
            }
        };
        EXPECT_EQ(wizard.DoModal(), c.accepted ? ID_WIZFINISH : IDCANCEL);
        const std::vector<std::string> texts = MessageTexts();
        const bool warned = !texts.empty() && texts[0].find("between 20 and 1000") != std::string::npos;
        EXPECT_EQ(warned, !c.accepted);
    }
}

TEST_F(SetupWizard, TypingATempoTextTicksTheTempoBoxAndAShortMeterLimitsThePickup)
{
    bool tickedByText = false;
    // The page opens in 4/4, where a half note fits as a pickup. A 3/8 measure is 3 * 512 = 1536
    // long, so the half at 2048 is switched off while the eighth at 512 stays available. Items 5
    // and 7 are those two choices.
    bool halfAfterFourFour = false, halfAfterThreeEight = true, eighthAfterThreeEight = false;
    RunWith([&](HWND sheet, HWND page) {
        Type(page, kScoreTempoText, "Allegro");
        tickedByText = IsDlgButtonChecked(page, kScoreTempoBox) == BST_CHECKED;
        halfAfterFourFour = IsWindowEnabled(GetDlgItem(page, 5)) != FALSE;
        Click(page, kTimeSigButtonThreeEight);
        halfAfterThreeEight = IsWindowEnabled(GetDlgItem(page, 5)) != FALSE;
        eighthAfterThreeEight = IsWindowEnabled(GetDlgItem(page, 7)) != FALSE;
        Click(sheet, IDCANCEL);
    });
    EXPECT_TRUE(tickedByText);
    EXPECT_TRUE(halfAfterFourFour);
    EXPECT_FALSE(halfAfterThreeEight) << "a half is longer than a 3/8 measure";
    EXPECT_TRUE(eighthAfterThreeEight);
}

TEST_F(SetupWizard, ScrollingPastSevenChangesNothing)
{
    int top = 0, bottom = 0;
    RunWith([&](HWND sheet, HWND page) {
        // Nine steps up from 0 stop at -7, so the last two change nothing. From there 7 is 14
        // positions away, and twenty page steps are enough to run into the lower end as well, even
        // at one position each.
        Scroll(page, SB_LINEUP, 9);
        top = GetScrollPos(GetDlgItem(page, kKeyScrollItem), SB_CTL);
        Scroll(page, SB_PAGEDOWN, 20);
        bottom = GetScrollPos(GetDlgItem(page, kKeyScrollItem), SB_CTL);
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(top, -7);
    EXPECT_EQ(bottom, 7);
}

TEST_F(SetupWizard, FinishingSetsMeterKeyAndMeasuresInOneUndoStep)
{
    // Marked after the score was built in SetUp, so only the steps made by the wizard are counted.
    MarkUndoHistory();
    RunWith([&](HWND sheet, HWND page) {
        Click(page, kTimeSigButtonThreeFour);
        // Scrolling up goes towards sharps: position -2 is stored as key 2 in the measures.
        Scroll(page, SB_LINEUP, 2);
        Type(page, kScoreMeasureCount, "12");
        Click(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(NewUndoSteps(), (std::vector<int32_t>{kUndoSetupWizard}));
    EXPECT_EQ(GetMeasureCount(), 12);
    // Measure 8 is the last of the old score and 12 the last of the added ones, so meter and key
    // must reach the new measures too.
    for (int16_t measure : {1, 8, 12}) {
        TIMESIG meter(measure);
        EXPECT_EQ(meter.beats, 3) << measure;
        EXPECT_EQ(meter.beatDuration, 1024) << measure;
        EXPECT_EQ(KeyOfMeasure(measure), 2) << measure;
    }
    EXPECT_TRUE(GetFileInfoString(uint16_t(tti_copyright)).empty()) << "the copyright sign alone is not stored";
}

TEST_F(SetupWizard, PresetsZeroAndFourTurnTheAbbreviationsOffTwoAndFiveOn)
{
    struct Case {
        int32_t preset;
        bool on;
    } cases[] = {{0, false}, {4, false}, {2, true}, {5, true}};
    for (const Case& c : cases) {
        // Both options start opposite to what the preset should set, so a preset that leaves them
        // alone fails. Preset 2, for example, begins with both off and has to turn both on.
        AbbreviateCommonTime = !c.on;
        AbbreviateCutTime = !c.on;
        TimeSignatureChoice choice;
        choice.preset = c.preset;
        choice.ApplyToDocument();
        EXPECT_EQ(AbbreviateCommonTime, c.on) << c.preset;
        EXPECT_EQ(AbbreviateCutTime, c.on) << c.preset;
    }
}

TEST_F(SetupWizard, SetMeasureCountAddsOrDeletesFromTheEnd)
{
    // The same count must leave the score alone; then three measures are added, and eight are
    // deleted.
    SetMeasureCount(8);
    EXPECT_EQ(GetMeasureCount(), 8);
    SetMeasureCount(11);
    EXPECT_EQ(GetMeasureCount(), 11);
    SetMeasureCount(3);
    EXPECT_EQ(GetMeasureCount(), 3);
}

TEST_F(SetupWizard, ATickedTempoBoxRemovesTempoMarksAndDeleteOtherTheRestWithoutSkippingAny)
{
    // The ids are shared out so that both kinds of expression are covered: the tempo pass has to
    // take categories 1 and 10, as text or as shape, and leave category 7.
    struct Definition {
        uint16_t id;
        int16_t category;
        bool shape;
    } definitions[] = {{41, 1, false}, {42, 10, false}, {43, 7, false}, {44, 1, true}};
    for (const Definition& d : definitions) {
        if (d.shape) {
            ShapeExpression shape;
            shape.category = uint16_t(d.category);
            ASSERT_TRUE(shape.Save(d.id));
        } else {
            TextExpression text;
            text.category = uint16_t(d.category);
            ASSERT_TRUE(text.Save(d.id));
        }
    }
    auto place = [](int16_t measure, uint16_t id, bool shape) {
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(id);
        assign.staffAssign = 1;
        // The flag tells whether the number in `dynumber` names a shape or a text expression;
        // without it, 44 would be looked up among the texts.
        if (shape) {
            assign.flag = kExprAssignShape;
        }
        ASSERT_GE(assign.SaveNew(measure), 0);
    };
    // Two tempo marks in a row, then a dynamic; a measure of tempo marks only.
    place(2, 41, false);
    place(2, 42, false);
    place(2, 43, false);
    place(3, 44, true);
    place(3, 41, false);
    SetupWizardDialog wizard(2);
    // The sheet is never shown here: the settings are filled in directly and applied, which tests
    // the deletion apart from the page.
    wizard.scoreSettings.tempo.on = 1;
    ApplySetupWizard(wizard, false);
    // Deleting 41 moves 42 into its index, so a loop that simply went on to the next index would
    // miss it. What remains is 43, now at index 0.
    EXPECT_EQ(CountMeasExprAssigns(2), 1);
    MEASEXPRASSIGN left;
    ASSERT_TRUE(left.Load(2, 0));
    EXPECT_EQ(left.dynumber, 43);
    EXPECT_EQ(CountMeasExprAssigns(3), 0);
    // With the tempo off, the second pass can remove 43 only through the delete-other argument.
    wizard.scoreSettings.tempo.on = 0;
    ApplySetupWizard(wizard, true);
    EXPECT_EQ(CountMeasExprAssigns(2), 0) << "delete-other takes the rest";
}

TEST_F(SetupWizard, ATempoMarkingStandsAtMeasureOneOnTheTopStaffPlaysItsTempoAndSetsTheBaseTempo)
{
    TempoChoice tempo;
    tempo.on = 1;
    // A dotted quarter, 1024 + 512, so that the unit differs from the plain quarter and can be
    // recognised both in the marking and in the document's base tempo.
    tempo.beatUnit = 1536;
    tempo.beatsPerMinute = 88;
    const uint16_t id = tempo.CreateTempoMarking("Andante");
    // The id is 0 when no marking was made; the checks below need a real one to load.
    ASSERT_NE(id, 0);
    ASSERT_EQ(CountMeasExprAssigns(1), 1);
    MEASEXPRASSIGN placed;
    ASSERT_TRUE(placed.Load(1, 0));
    EXPECT_EQ(placed.dynumber, int16_t(id));
    EXPECT_EQ(placed.flag & kExprAssignShape, 0);
    // An assignment holds a staff number, not a position, so the top staff is looked up from slot
    // 1 of the score's list.
    EXPECT_EQ(placed.staffAssign, GetInstFromSlot(kScoreIUList, 1));
    EXPECT_EQ(placed.GetCategoryID(), 2);

    TextExpression marking;
    ASSERT_TRUE(marking.Load(id));
    EXPECT_EQ(marking.GetPlaybackType(), 1) << "tempo";
    EXPECT_EQ(marking.value, 88);
    EXPECT_EQ(marking.auxdata1, 1536);
    EXPECT_NE(marking.flag & 0x1000, 0) << "the beat unit is the marking's own";
    // The expression keeps only the id of a text block; the words themselves are stored there.
    EXPECT_EQ(GetTextBlockPlainText(marking.textOrShapeId), "Andante");

    int16_t baseTempo = 0;
    int32_t baseUnit = 0;
    GetDocumentBaseTempo(&baseTempo, &baseUnit);
    EXPECT_EQ(baseTempo, 88);
    EXPECT_EQ(baseUnit, 1536);
}

TEST_F(SetupWizard, ASecondTempoMarkingTakesANewIdBesideTheFirst)
{
    TempoChoice tempo;
    // Made with the settings as constructed, whose tempo is 120. `on` is not set either: the call
    // creates the marking regardless.
    const uint16_t first = tempo.CreateTempoMarking("Allegro");
    tempo.beatsPerMinute = 60;
    // The same object is used again with 60. If the second marking reused the first id, the first
    // would load with 60 and "Largo" instead of 120 and "Allegro".
    const uint16_t second = tempo.CreateTempoMarking("Largo");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(CountMeasExprAssigns(1), 2);
    TextExpression earlier;
    ASSERT_TRUE(earlier.Load(first));
    EXPECT_EQ(earlier.value, 120) << "the first keeps its own tempo";
    EXPECT_EQ(GetTextBlockPlainText(earlier.textOrShapeId), "Allegro");
}

TEST_F(SetupWizard, TheDeveloperCommandAddsATempoMarkingInOneUndoStep)
{
    MarkUndoHistory();
    // The command has to do the whole job within a single undo step: define the expression, store
    // its text and place it in measure 1.
    EXPECT_TRUE(DoDebugMenuCommand(kDebugTempoMarking));
    EXPECT_EQ(NewUndoSteps(), (std::vector<int32_t>{62538}));
    ASSERT_EQ(CountMeasExprAssigns(1), 1);
    MEASEXPRASSIGN placed;
    ASSERT_TRUE(placed.Load(1, 0));
    TextExpression marking;
    ASSERT_TRUE(marking.Load(uint16_t(placed.dynumber)));
    EXPECT_EQ(GetTextBlockPlainText(marking.textOrShapeId), "Moderato");
    EXPECT_EQ(marking.value, 120);
}

}  // namespace

}  // namespace setup_wizard_test
