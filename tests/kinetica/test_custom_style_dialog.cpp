// The custom playback style dialog against the fake host: what it shows of
// the document's style record, what picking a style, reverting and OK do to
// it, and the dialog painted headless into a PNG with its controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/page_ink.h"
#include "kinetica/fake_sx_host.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/toolkit/custom_style_dialog.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace test_custom_style_dialog {

namespace kn = kinetica;

// The put and read helpers below share these two tags. The style record is kept under OtherKey(1,
// 0), the document's swing under OtherKey(-2, 0); a helper using another key would miss the record
// the dialog reads.
const uint32_t kStyleTag = kn::Tag4('O', 3, 'k', 'n');
const uint32_t kSwingTag = kn::Tag4('o', 't', '3', '6');

// What the running test does with the open dialog. It is set by Run, or directly by a test, and
// called from Drive. The steps capture locals of the test by reference, so TearDown has to clear
// it before another dialog could call it.
std::function<void(HWND)> g_step;

// Installed as the modal dialog driver in SetUp, so it takes the place of the user's input. A
// dialog of another template, or one opened while no step is set, is left alone.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kn::kCustomStyleTemplate && g_step)
        g_step(dialog);
}

void PutStyle(const kn::PlaybackStyleRecord& record)
{
    fake_sx_host::PutRecord(kStyleTag, fake_sx_host::OtherKey(1, 0),
                            std::vector<uint8_t>(record.bytes, record.bytes + sizeof record.bytes));
}

kn::PlaybackStyleRecord StoredStyle()
{
    const std::vector<uint8_t> bytes = fake_sx_host::GetRecord(kStyleTag, fake_sx_host::OtherKey(1, 0));
    kn::PlaybackStyleRecord record;
    // A stored record shorter than the struct fills only its front, and the remaining bytes keep
    // their default values; a longer one is cut off. An empty result copies nothing and leaves a
    // default record.
    std::memcpy(record.bytes, bytes.data(), std::min(bytes.size(), sizeof record.bytes));
    return record;
}

void PutSwing(int16_t swing)
{
    std::vector<uint8_t> record(12, 0);
    // The swing sits in the first two bytes, low byte first: 1280 is 0x0500 and becomes 0x00,
    // 0x05. The other ten bytes stay zero.
    record[0] = uint8_t(swing & 0xFF);
    record[1] = uint8_t((swing >> 8) & 0xFF);
    fake_sx_host::PutRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0), record);
}

int16_t StoredSwing()
{
    const std::vector<uint8_t> r = fake_sx_host::GetRecord(kSwingTag, fake_sx_host::OtherKey(-2, 0));
    // Joins the bytes in the order PutSwing wrote them; the cast back to int16_t restores a
    // negative value. A record of fewer than two bytes reads as 0, so it looks the same as a
    // stored swing of 0.
    return r.size() >= 2 ? int16_t(r[0] | (r[1] << 8)) : int16_t(0);
}

// A record that names a style and carries no settings of its own.
kn::PlaybackStyleRecord Named(int16_t style)
{
    kn::PlaybackStyleRecord record;
    record.SetStyle(style);
    return record;
}

// Sends the notification of a click without the click itself, so a check box does not change its
// state: tests set it with CheckDlgButton first. SendMessageA returns after the dialog has handled
// the message, so the result can be checked on the next line.
void Press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// CB_SETCURSEL does not notify the parent window, so the CBN_SELCHANGE message has to be sent by
// hand or the dialog would not learn of the pick.
void PickEntry(HWND dialog, int combo, int entry)
{
    HWND window = GetDlgItem(dialog, combo);
    // Entries count from 1 in these tests and from 0 in the combo box: entry 14 selects index 13.
    SendMessageA(window, CB_SETCURSEL, WPARAM(entry - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(window));
}

int Entry(HWND dialog, int combo)
{
    // The reverse of PickEntry. With nothing selected CB_GETCURSEL gives -1, so the result is 0,
    // which is no valid entry.
    return int(SendMessageA(GetDlgItem(dialog, combo), CB_GETCURSEL, 0, 0)) + 1;
}

int Position(HWND dialog, int slider)
{
    return int(SendMessageA(GetDlgItem(dialog, slider), TBM_GETPOS, 0, 0));
}

std::string Text(HWND dialog, int id)
{
    // Text beyond 127 characters is cut off; the labels and names compared here are far shorter.
    char text[128] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Each test puts its records into the fake document, calls Run with what the user does, and then
// reads the stored record back. Records must be put before Run, because the dialog takes its
// values from them when it opens.
class CustomStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(1, 2);
        // The plug-in state, the driver and the dialog log are global and outlast a test, so each
        // is set anew here. The log starts at zero, which lets a test compare its count with an
        // absolute number.
        kn::State().style = kn::PlaybackStyleRecord{};
        StvSetModalDialogDriver(Drive, nullptr);
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // The hooks are process-wide as well: a driver or step left behind would act on dialogs
        // opened by tests of other suites.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_step = nullptr;
        kn::ReleasePluginDialog(kn::CustomStyleDialog());
    }

    // Runs the dialog; `step` sees it open and ends it.
    void Run(std::function<void(HWND)> step)
    {
        // The step is captured by copy, since g_step outlives the parameter. A failing ASSERT
        // inside a step leaves only that lambda, so control still comes back here and the dialog
        // is closed.
        g_step = [step](HWND dialog) {
            step(dialog);
            // A step that pressed OK may already have closed the window. One that left it open
            // gets a Cancel, without which the modal dialog would have nothing to end it.
            if (IsWindow(dialog))
                Press(dialog, IDCANCEL);
        };
        kn::ShowCustomStyleDialog(nullptr);
    }
};

TEST_F(CustomStyle, ARecordOfAStyleOpensOnThatStyleWithItsPreset)
{
    PutStyle(Named(11));
    const kn::PlaybackStyleRecord waltz = kn::StylePreset(11);
    // The expectations sit inside the step, so they would pass unnoticed if the dialog never
    // opened. This flag, asserted after Run, rules that out.
    bool ran = false;
    Run([&](HWND dialog) {
        ran = true;
        // The combo has its own order: style 11 stands at entry 7, style 6 at entry 14 and style
        // 18 at entry 1. Style numbers and entries must not be mixed.
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleCombo), 7);
        char name[64] = {};
        GetDlgItemTextA(dialog, kn::kCustomStyleCombo, name, sizeof name);
        EXPECT_STREQ(name, "Viennese Waltz");
        EXPECT_EQ(Position(dialog, kn::kCustomStyleFeel), waltz.RhythmicFeel());
        EXPECT_EQ(Position(dialog, kn::kCustomStyleAccents), waltz.RhythmicAccents());
        EXPECT_EQ(Position(dialog, kn::kCustomStyleRubato), waltz.Rubato());
        EXPECT_EQ(Position(dialog, kn::kCustomStyleMood), waltz.Mood());
        EXPECT_EQ(Text(dialog, kn::kCustomStyleFeelLabel), std::to_string(waltz.RhythmicFeel()));
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleSwing), 1) << "swing 0 is None";
        EXPECT_TRUE(Checked(dialog, 1062)) << "the waltz feel";
        EXPECT_TRUE(Checked(dialog, 1036)) << "slurs";
        EXPECT_FALSE(Checked(dialog, 1064)) << "diddles as written";
        EXPECT_TRUE(Checked(dialog, kn::kCustomStyleDotted));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kn::kCustomStyleLonger)));
        EXPECT_TRUE(Checked(dialog, kn::kCustomStyleShorter)) << "0x00200000 is clear";
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(StoredStyle().Style(), 11) << "Cancel leaves the record";
    EXPECT_EQ(fake_sx_host::CountLog("save"), 0);
}

TEST_F(CustomStyle, ASliderAtZeroShowsNone)
{
    PutStyle(Named(18));
    Run([&](HWND dialog) {
        // TBM_SETPOS moves the slider without telling the dialog. The label therefore changes only
        // after a refresh, started here once by a command from the slider and once by calling
        // RefreshPercentLabels directly.
        SendMessageA(GetDlgItem(dialog, kn::kCustomStyleRubato), TBM_SETPOS, TRUE, 0);
        Press(dialog, kn::kCustomStyleRubato);
        EXPECT_EQ(Text(dialog, kn::kCustomStyleRubatoLabel), "(None)");
        SendMessageA(GetDlgItem(dialog, kn::kCustomStyleRubato), TBM_SETPOS, TRUE, 37);
        kn::RefreshPercentLabels();
        EXPECT_EQ(Text(dialog, kn::kCustomStyleRubatoLabel), "37");
    });
}

TEST_F(CustomStyle, PickingRockAndOkStoresTheRockStyle)
{
    PutStyle(Named(18));
    Run([&](HWND dialog) {
        // The document starts with style 18, so picking entry 14, which is style 6, is a real
        // change.
        PickEntry(dialog, kn::kCustomStyleCombo, 14);
        EXPECT_EQ(Position(dialog, kn::kCustomStyleFeel), kn::StylePreset(6).RhythmicFeel());
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleSwing), 2) << "Rock plays the document's swing";
        Press(dialog, IDOK);
    });
    const kn::PlaybackStyleRecord stored = StoredStyle();
    EXPECT_EQ(stored.Style(), 6) << "the custom settings equal the Rock preset";
    EXPECT_TRUE(stored.SameSettings(kn::StylePreset(6)));
    // The record ends with style number 6, yet this word still shows the custom storing that came
    // before. The cast is needed because a signed 16-bit value would read as -32768 and not equal
    // 0x8000.
    EXPECT_EQ(uint16_t(stored.Word(20)), 0x8000) << "stored as custom settings first";
}

TEST_F(CustomStyle, JazzSwingsADocumentWithoutSwingAtOk)
{
    struct Case {
        int16_t documentSwing;
        int16_t after;
    };
    // A swing of 0 is raised to 1024, while a document that already swings keeps its 1280.
    for (const Case c : {Case{0, 1024}, Case{1280, 1280}}) {
        // SetUp runs once for the whole test, so the loop resets the host itself; otherwise the
        // second case would start from the records of the first.
        fake_sx_host::Reset(1, 2);
        PutStyle(Named(18));
        PutSwing(c.documentSwing);
        Run([&](HWND dialog) {
            PickEntry(dialog, kn::kCustomStyleCombo, 10);
            Press(dialog, IDOK);
        });
        EXPECT_EQ(StoredStyle().Style(), kn::kStyleJazz);
        EXPECT_EQ(StoredSwing(), c.after) << "document swing " << c.documentSwing;
    }
}

TEST_F(CustomStyle, TheBlankLastEntrySnapsBackToTheNamedStyle)
{
    PutStyle(Named(6));
    Run([&](HWND dialog) {
        ASSERT_EQ(Entry(dialog, kn::kCustomStyleCombo), 14);
        PickEntry(dialog, kn::kCustomStyleCombo, kn::kCustomStyleEntry);
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleCombo), 14) << "the custom entry cannot be picked";
    });
}

TEST_F(CustomStyle, ChangedSettingsAreStoredAsACustomStyleAndRevertGoesBack)
{
    PutStyle(Named(18));
    Run([&](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, kn::kCustomStyleFeel), TBM_SETPOS, TRUE, 77);
        // Toggled from its present state, so the box really changes whatever the preset has set.
        // Neither this nor the slider move above notifies the dialog, and Revert must undo them
        // all the same.
        CheckDlgButton(dialog, 1059, Checked(dialog, 1059) ? BST_UNCHECKED : BST_CHECKED);
        Press(dialog, kn::kCustomStyleRevert);
        EXPECT_EQ(Position(dialog, kn::kCustomStyleFeel), kn::StylePreset(18).RhythmicFeel());
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleCombo), 1);
        // Revert took the first 77 away, so the slider is set again before OK. Entry 6 of the
        // swing list then stores 1536.
        SendMessageA(GetDlgItem(dialog, kn::kCustomStyleFeel), TBM_SETPOS, TRUE, 77);
        PickEntry(dialog, kn::kCustomStyleSwing, 6);
        Press(dialog, IDOK);
    });
    const kn::PlaybackStyleRecord stored = StoredStyle();
    // Feel and swing now differ from style 18, and since no other preset matches either, the
    // record keeps the custom number instead of being named after a preset.
    EXPECT_EQ(stored.Style(), kn::kStyleCustom) << "no preset has these settings";
    EXPECT_EQ(stored.RhythmicFeel(), 77);
    EXPECT_EQ(stored.Swing(), 1536);
    EXPECT_EQ(stored.FourthValue(), kn::StylePreset(18).FourthValue()) << "the fourth value stays";

    // Reopened, the record carries its own settings: the blank entry.
    Run([&](HWND dialog) {
        EXPECT_EQ(Entry(dialog, kn::kCustomStyleCombo), kn::kCustomStyleEntry);
        EXPECT_EQ(Position(dialog, kn::kCustomStyleFeel), 77);
    });
}

TEST_F(CustomStyle, ClearingTheDottedAdjustmentDisablesBothChoicesButKeepsTheirState)
{
    kn::PlaybackStyleRecord record = kn::StylePreset(18);
    record.SetOptions(record.Options() | kn::kOptionDottedRhythms | kn::kOptionDottedRhythmsLonger);
    // Must come after the copy of the preset, which brings its own style number. With the custom
    // number the dialog opens on the settings in the record, including the two option bits added
    // above.
    record.SetStyle(kn::kStyleCustom);
    PutStyle(record);
    Run([&](HWND dialog) {
        ASSERT_TRUE(Checked(dialog, kn::kCustomStyleLonger));
        // Clearing the box alone sends nothing to the dialog. The Press that follows is what makes
        // it disable the two choices.
        CheckDlgButton(dialog, kn::kCustomStyleDotted, BST_UNCHECKED);
        Press(dialog, kn::kCustomStyleDotted);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kn::kCustomStyleLonger)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kn::kCustomStyleShorter)));
        EXPECT_TRUE(Checked(dialog, kn::kCustomStyleLonger));
        Press(dialog, IDOK);
    });
    const uint32_t options = StoredStyle().Options();
    EXPECT_EQ(options & kn::kOptionDottedRhythms, 0u);
    // The longer choice is stored although the adjustment it belongs to is off, so switching the
    // adjustment on again finds the earlier choice.
    EXPECT_EQ(options & kn::kOptionDottedRhythmsLonger, kn::kOptionDottedRhythmsLonger);
}

TEST_F(CustomStyle, HelpOpensItsTopicAndASecondOpenIsRefused)
{
    PutStyle(Named(18));
    // Starts at -1 so that a step that never ran cannot pass for the expected 0.
    int modalRuns = -1;
    Run([&](HWND dialog) {
        Press(dialog, kn::kCustomStyleHelp);
        // Counting before and after the inner call isolates it from the run of the dialog that is
        // already open.
        const int before = StvModalDialogLogCount();
        kn::ShowCustomStyleDialog(nullptr);
        modalRuns = StvModalDialogLogCount() - before;
        EXPECT_TRUE(IsWindow(dialog));
    });
    EXPECT_EQ(fake_sx_host::CountLog("help 783"), 1);
    EXPECT_EQ(modalRuns, 0) << "the open dialog is not run again";
    // Once the dialog has ended its window is null again, which is how an open dialog can be told
    // from a closed one.
    EXPECT_EQ(kn::CustomStyleDialog().window, nullptr);
}

TEST_F(CustomStyle, TheInvocationRunsTheDialogInsideOneEdit)
{
    PutStyle(Named(18));
    int32_t flags = 0;
    kn::ExtensionInit(nullptr, &flags);
    // This goes through the plug-in's entry point and not through Run, so the step is set directly
    // and has to close the dialog itself: nothing presses Cancel afterwards.
    g_step = [](HWND dialog) {
        PickEntry(dialog, kn::kCustomStyleCombo, 14);
        Press(dialog, IDOK);
    };
    kn::ExtensionInvoke(nullptr, kn::kInvokeCustomStyle);
    EXPECT_EQ(StvModalDialogLogCount(), 1);
    EXPECT_EQ(StoredStyle().Style(), 6);
    // One start and one end in the log mean that the style change made at OK is a single undoable
    // edit.
    EXPECT_EQ(fake_sx_host::CountLog("start:Kinetica Settings"), 1);
    EXPECT_EQ(fake_sx_host::CountLog("end"), 1);
}

// The dialog as a person sees it, painted headless into a PNG and read back:
// ink where the labels, check boxes and buttons stand, paper elsewhere.
TEST_F(CustomStyle, TheDialogPaintedIntoAPngShowsItsControls)
{
    PutStyle(Named(11));
    // The picture goes into the test's own folder, not the working folder.
    kinetica_tests::ScratchFolder pictures;
    const std::string png = pictures / "kinetica_custom_style.png";
    // The rectangles are collected while the dialog is open and used after it has closed, when its
    // windows can no longer be asked.
    struct Spot {
        int id;
        RECT rect;
    };
    std::vector<Spot> spots;
    RECT empty{};
    bool written = false;
    Run([&](HWND dialog) {
        for (int id : {IDOK, IDCANCEL, 1036, 1062, kn::kCustomStyleCombo, kn::kCustomStyleFeelLabel}) {
            RECT rect{};
            GetWindowRect(GetDlgItem(dialog, id), &rect);
            // GetWindowRect answers in screen coordinates. Treating the RECT as two points and
            // mapping them from the screen to the dialog gives positions that match the pixels of
            // the bitmap.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
            spots.push_back(Spot{id, rect});
        }
        // Between the two columns, below the combo: nothing drawn there.
        empty = RECT{342, 300, 348, 420};
        RECT client{};
        GetClientRect(dialog, &client);
        HDC screen = GetDC(dialog);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and a
        // bitmap compatible with it would be monochrome too.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ kept = SelectObject(dc, bitmap);
        // The PNG is written only if painting succeeded; a false here stops the test before it
        // reads a file that may not exist.
        written = StvPaintWindowPicture(dialog, dc) && StvGdiWritePng(dc, png.c_str());
        // The bitmap has to leave the DC before it is deleted, since a GDI object must not be
        // deleted while it is selected.
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(dialog, screen);
    });
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(png);
    // These bounds also give the last check its meaning: inkIn clips to the image, so in a picture
    // too small to hold the gap it would count 0 and pass.
    ASSERT_GE(image.width, 600);
    ASSERT_GE(image.height, 400);
    // Counts dark pixels, with right and bottom exclusive. A rectangle wholly outside the image
    // counts 0.
    auto inkIn = [&](const RECT& r) {
        int dark = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(image.height, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(image.width, int(r.right)); ++x)
                dark += image.Dark(x, y) ? 1 : 0;
        return dark;
    };
    for (const Spot& spot : spots)
        EXPECT_GT(inkIn(spot.rect), 10) << "control " << spot.id << " is drawn";
    EXPECT_EQ(inkIn(empty), 0) << "the gap between the columns stays clear";
}

}  // namespace test_custom_style_dialog
