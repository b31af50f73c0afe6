// The beam option page driven by messages in its sheet: the checks show the
// beaming word (one bit inverted), the four-eighths switch enables its rest
// switches without touching their checks, exactly one preview picture shows
// the preview switches, and the page applies as one step kept in the option
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "support/page_ink.h"
#include "stv/options/beam_options_page.h"
#include "stv/options/document_options_sheet.h"
#include "velmar/options/stem_beam_options.h"

namespace beam_options_page_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressOk;
using option_page_sheet::Type;

// The boxes that show bits of the beaming word. Their order carries no meaning, because the test
// looks each one up in the expected list.
constexpr int kAllChecks[] = {kBeamFlag08Check, kBeamFlag02Check, kBeamFlag10Check, kBeamFlag80Check,
                              kBeamFlag20ClearCheck, kBeamFlag01Check, kBeamFlag100Check, kBeamFlag40Check};

// IsWindowVisible also asks whether the parents are visible, so the answer means something only
// while the sheet is showing.
bool Shown(HWND page, int item) { return IsWindowVisible(GetDlgItem(page, item)) != FALSE; }
bool Enabled(HWND page, int item) { return IsWindowEnabled(GetDlgItem(page, item)) != FALSE; }
// Brings a box to a wanted state whatever it was before. A click toggles, so a box that is already
// right must be left alone.
void SetCheck(HWND page, int item, bool on)
{
    if (Checked(page, item) != on) {
        Click(page, item);
    }
}

using BeamOptionsPage = option_page_sheet::OptionPageSheet;

struct WordCase {
    uint16_t word;
    // The boxes expected to be checked; those of kAllChecks not listed here must be clear.
    std::vector<int> checked;
};

TEST_F(BeamOptionsPage, TheChecksShowTheBeamingWordWithOneBitInverted)
{
    // Bit 0x20 is the inverted one: its box is checked when the bit is clear. 0x001A is 0x10 +
    // 0x08 + 0x02 with 0x20 clear, so four boxes are checked; 0x0020 has just the inverted bit, so
    // none is; 0x01C1 is 0x100 + 0x80 + 0x40 + 0x01, again with 0x20 clear, so five are.
    const WordCase cases[] = {
        {0x001A, {kBeamFlag02Check, kBeamFlag08Check, kBeamFlag10Check, kBeamFlag20ClearCheck}},
        {0x0020, {}},
        {0x01C1, {kBeamFlag01Check, kBeamFlag40Check, kBeamFlag80Check, kBeamFlag100Check, kBeamFlag20ClearCheck}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        // Set before the page is constructed, so the page finds this word whether it reads it then
        // or when its window is filled.
        DocStemBeamOptions.beamingFlags = c.word;
        SCBeamOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            for (int item : kAllChecks) {
                const bool expected = std::find(c.checked.begin(), c.checked.end(), item) != c.checked.end();
                EXPECT_EQ(Checked(window, item), expected) << item;
            }
            option_page_sheet::PressCancel(sheet);
        });
        EXPECT_FALSE(page.IsChanged()) << "showing marks nothing";
    }
}

TEST_F(BeamOptionsPage, UncheckingFourEighthsDisablesItsRestSwitchesAndKeepsTheirChecks)
{
    // Bits 0x08, 0x02 and 0x10 are set, so the four-eighths box and both of its rest boxes start
    // checked and enabled.
    DocStemBeamOptions.beamingFlags = 0x001A;
    SCBeamOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        EXPECT_TRUE(Enabled(window, kBeamFlag02Check));
        EXPECT_TRUE(Enabled(window, kBeamFlag10Check));
        // The first click clears the four-eighths box. Its rest boxes turn grey but keep their
        // checks, so the second click brings back the earlier choice without loss.
        Click(window, kBeamFlag08Check);
        EXPECT_FALSE(Enabled(window, kBeamFlag02Check));
        EXPECT_FALSE(Enabled(window, kBeamFlag10Check));
        EXPECT_TRUE(Checked(window, kBeamFlag02Check));
        EXPECT_TRUE(Checked(window, kBeamFlag10Check));
        Click(window, kBeamFlag08Check);
        EXPECT_TRUE(Enabled(window, kBeamFlag02Check));
        option_page_sheet::PressCancel(sheet);
    });
    // The two clicks leave the box as it began, yet the page still counts as changed: the mark
    // records that something was touched, and neither the return to the old value nor Cancel takes
    // it back.
    EXPECT_TRUE(page.IsChanged());
}

struct PreviewCase {
    // These are the states of the boxes, not of the bits: flag20Clear is true when bit 0x20 is
    // clear.
    bool flag80, flag20Clear, flag01, flag100, flag40;
    int picture;
};

TEST_F(BeamOptionsPage, ExactlyOnePreviewPictureShowsThePreviewSwitches)
{
    // The picture number is 30 plus a share for the boxes that are checked: flag40 alone adds 16
    // (46), flag80 with flag01 adds 5 (35), and flag20Clear with flag100 adds 10 (40). All five
    // together give 30 + 16 + 5 + 10 = 61.
    const PreviewCase cases[] = {
        {true, false, true, false, false, 35},  {false, false, false, false, false, 30},
        {true, true, true, true, true, 61},     {false, true, false, true, false, 40},
        {false, false, false, false, true, 46},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.picture);
        SCBeamOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            SetCheck(window, kBeamFlag80Check, c.flag80);
            SetCheck(window, kBeamFlag20ClearCheck, c.flag20Clear);
            SetCheck(window, kBeamFlag01Check, c.flag01);
            SetCheck(window, kBeamFlag100Check, c.flag100);
            SetCheck(window, kBeamFlag40Check, c.flag40);
            EXPECT_EQ(page.GetShownPreview(), c.picture);
            // Walks the whole range of preview controls, so a picture left visible from an earlier
            // switch state is caught as well as a missing one.
            for (int i = kBeamFirstPreview; i < kBeamFirstPreview + kBeamPreviewCount; ++i) {
                EXPECT_EQ(Shown(window, i), i == c.picture) << i;
            }
            option_page_sheet::PressCancel(sheet);
        });
    }
}

// The page painted headless into a PNG: the dark pixels inside the shown
// picture's box, as a bit per pixel.
std::vector<bool> PaintedPreview(HWND page, int picture)
{
    RECT client{};
    GetClientRect(page, &client);
    HDC screen = GetDC(page);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the window's DC and not from the memory DC, because a new memory DC holds a
    // monochrome bitmap and a bitmap compatible with it would be monochrome too.
    HBITMAP surface = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ kept = SelectObject(dc, surface);
    EXPECT_TRUE(StvPaintWindowPicture(page, dc));
    const std::string png = testing::TempDir() + "beam_page_preview.png";
    // Must come while the surface is still selected into the DC, since that is where the painted
    // pixels are.
    EXPECT_TRUE(StvGdiWritePng(dc, png.c_str()));
    // The old bitmap goes back first: a bitmap cannot be deleted while it is selected into a DC.
    SelectObject(dc, kept);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(page, screen);
    const PageImage image = ReadPngPage(png);
    // The image has been read into memory by now, so the temporary file can go.
    std::remove(png.c_str());
    RECT box{};
    HWND control = GetDlgItem(page, picture);
    GetClientRect(control, &box);
    // Turns the box from the control's own coordinates into the page's, in which the image was
    // painted. A RECT is passed as its two corner points, hence the 2.
    MapWindowPoints(control, page, reinterpret_cast<POINT*>(&box), 2);
    std::vector<bool> dark;
    // Bounded by the image as well as by the box, so a control that reaches past the painted page
    // gives fewer pixels instead of a read outside the image. The pixels are gathered row by row.
    for (int y = box.top; y < box.bottom && y < image.height; ++y) {
        for (int x = box.left; x < box.right && x < image.width; ++x)
            dark.push_back(image.Dark(x, y));
    }
    return dark;
}

TEST_F(BeamOptionsPage, TheShownPreviewIsAPictureOfBeamsAsItsSwitchesSay)
{
    struct Case {
        bool on;
        int picture;
    };
    std::vector<std::vector<bool>> pictures;
    // The two extremes, with all five preview switches off and all on, so that the pictures should
    // differ clearly.
    for (const Case& c : {Case{false, 30}, Case{true, 61}}) {
        SCOPED_TRACE(c.picture);
        SCBeamOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            for (int item : {kBeamFlag80Check, kBeamFlag20ClearCheck, kBeamFlag01Check, kBeamFlag100Check,
                             kBeamFlag40Check})
                SetCheck(window, item, c.on);
            ASSERT_EQ(page.GetShownPreview(), c.picture);
            pictures.push_back(PaintedPreview(window, c.picture));
            option_page_sheet::PressCancel(sheet);
        });
    }
    // A failed ASSERT inside the lambda leaves only the lambda, so this check is what keeps the
    // test from reading pictures[1] when one is missing.
    ASSERT_EQ(pictures.size(), 2u);
    for (const std::vector<bool>& dark : pictures) {
        // The two bounds frame a plausible drawing: more than 400 dark pixels rules out an empty
        // box, and less than a third of the area rules out a filled one.
        EXPECT_GT(std::count(dark.begin(), dark.end(), true), 400) << "staff, notes and beams have ink";
        EXPECT_LT(std::count(dark.begin(), dark.end(), true), int(dark.size()) / 3) << "a picture, not a block";
    }
    EXPECT_NE(pictures[0], pictures[1]) << "the switches change the picture";
}

TEST_F(BeamOptionsPage, ThePageAppliesAsOneStepKeptInTheRecordsAndUndone)
{
    DocStemBeamOptions.beamingFlags = 0x021A;  // a bit the page does not show
    // Puts the starting word into the records too, so that records and memory agree before the
    // page adds its step.
    SaveDocumentOptions();
    SCBeamOptionsPage page;
    const size_t before = History().size();
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kBeamFlag08Check);
        Click(window, kBeamFlag20ClearCheck);
        Click(window, kBeamFlag100Check);
        HWND combo = GetDlgItem(window, kBeamStyleCombo);
        SendMessageA(combo, CB_SETCURSEL, 2, 0);  // item 3: style 3
        // CB_SETCURSEL does not make the combo notify its parent, so the change message a user's
        // choice would cause is sent by hand.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kBeamStyleCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Type(window, kBeamThicknessField, "10");
        Type(window, kBeamOption17dField, "22");
        Type(window, kBeamOption34aField, "9");
        Type(window, kBeamOption34bField, "20");
        Type(window, kBeamOption34cField, "4");
        PressOk(sheet);
    });
    ASSERT_EQ(History().size(), before + 1);
    LoadDocumentOptions();
    const StemBeamOptions& o = DocStemBeamOptions;
    // From 0x021A the clicks clear 0x08 (0x0212), set 0x20 by unchecking its inverted box (0x0232)
    // and set 0x100 (0x0332). Bit 0x200, which has no box, must come through unharmed.
    EXPECT_EQ(o.beamingFlags, 0x0332);
    EXPECT_EQ(o.beamSlopeStyle, 3);
    // The field shows 64 stored units as one: 10 typed becomes 640. The other numbers are stored
    // as typed.
    EXPECT_EQ(o.beamThickness, 640);
    EXPECT_EQ(o.beamOption17d, 22);
    // The three 34 fields end up in maxBeamRise, beamSpacing and minBeamReach. The typed values
    // differ from one another, so swapped fields would fail here.
    EXPECT_EQ(o.maxBeamRise, 9);
    EXPECT_EQ(o.beamSpacing, 20);
    EXPECT_EQ(o.minBeamReach, 4);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocStemBeamOptions.beamingFlags, 0x021A);
    EXPECT_EQ(DocStemBeamOptions.beamSlopeStyle, 2);
    EXPECT_EQ(DocStemBeamOptions.beamOption17d, 18);
}

TEST_F(BeamOptionsPage, EachBoxSetsTheBeamingBitItsLabelNamesAndNoOther)
{
    const struct {
        int item;
        const char* label;
        uint16_t bit;
    } cases[] = {
        {kBeamFlag08Check, "Beam four eighth notes together in 4/4", kBeamingFourEighths},
        {kBeamFlag02Check, "Allow rests inside the four", kBeamingRestsInsideFour},
        {kBeamFlag10Check, "Allow rests at the ends of the four", kBeamingRestsAtEndsOfFour},
        {kBeamFlag01Check, "Include rests at the ends of beams", kBeamingRestsAtBeamEnds},
        {kBeamFlag80Check, "Let beams slope freely between staff lines", kBeamingNoStaffSnap},
        {kBeamFlag20ClearCheck, "Ignore rests when sloping beams", kBeamingRestsCountForExtremes},
        {kBeamFlag100Check, "Extend secondary beams over rests", kBeamingRestsCarryBeams},
        {kBeamFlag40Check, "Draw stems on rests inside beams", kBeamingStemsOnRests},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every round starts again from the same word, because the OK of the round before has
        // changed it.
        DocStemBeamOptions.beamingFlags = 0x001A;
        SaveDocumentOptions();
        std::string label;
        SCBeamOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            char text[128] = "";
            GetDlgItemTextA(window, c.item, text, int(sizeof text));
            label = text;
            Click(window, c.item);
            PressOk(sheet);
        });
        EXPECT_EQ(label, c.label);
        // One click flips one bit whichever way the box is read, so XOR covers the inverted box
        // too: the four-eighths box takes 0x001A to 0x0012, the inverted one takes it to 0x003A.
        EXPECT_EQ(DocStemBeamOptions.beamingFlags, uint16_t(0x001A ^ c.bit));
    }
}

TEST_F(BeamOptionsPage, TheDocumentOptionsSheetListsTheBeamPage)
{
    const auto pages = MakeDocumentOptionPages();
    int found = 0;
    for (const auto& page : pages) {
        // Counts instead of stopping at the first match, so a page listed twice fails as well as
        // one left out.
        found += page->GetTemplateId() == kBeamOptionsPageTemplate ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

}  // namespace beam_options_page_test
