// The staff-start preview on a memory surface in the music font "Cambrel":
// the lines alone run across the whole rectangle, centred in it; a treble
// clef, G major and 3/4 stand on them from two pixels inside the left edge,
// also at half size; staff 0 shows clef 0 without a look-up; and the picture
// saved as a PNG shows its five lines when read back.
#include "stv/dialogs/staff_start_preview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "../../velmar/measuredraw/music_font_document.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/timesig.h"
#include "win32/wingdi.h"

namespace staff_start_preview_test {

constexpr RECT kPreviewRect{10, 20, 290, 100};
constexpr uint32_t kAllParts = kStaffPreviewClef | kStaffPreviewKey | kStaffPreviewLines | kStaffPreviewTimeSig;

class StaffStartPreview : public MusicFontDocument {
protected:
    // The rows of the column that hold ink, as runs: the top row of each.
    static std::vector<int> InkRuns(const ScreenSurface& surface, int x, int height)
    {
        std::vector<int> runs;
        bool inRun = false;
        for (int y = 0; y < height; ++y) {
            const bool ink = (surface.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            if (ink && !inRun)
                runs.push_back(y);
            inRun = ink;
        }
        return runs;
    }
    // The dark pixels of columns from..to-1.
    static int InkIn(const ScreenSurface& surface, int from, int to)
    {
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 120; ++y)
                count += (surface.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        return count;
    }
    // The leftmost ink at or above the staff's top line or below its bottom
    // line: the symbols, not the lines.
    static int SymbolLeft(const ScreenSurface& surface, int lineTop, int lineBottom)
    {
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 120; ++y)
                if ((y < lineTop - 1 || y > lineBottom + 1) && (surface.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return x;
        return -1;
    }
};

TEST_F(StaffStartPreview, TheLinesAloneRunAcrossTheWholeRectangleCentredInIt)
{
    MusicSurface surface(300, 120, kMusicFontDocumentFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, 0));
    const float scale = GlobalGState.GetScale();
    DrawStaffStartPreview(kPreviewRect, kStaffPreviewLines, 0, nullptr, nullptr, 100);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), scale);
    EXPECT_EQ(GlobalGState.GetDeviceYBase(), 0);
    const RECT ink = surface.InkBox();
    EXPECT_LE(ink.left, kPreviewRect.left + 1);
    EXPECT_GE(ink.right, kPreviewRect.right - 2);
    EXPECT_EQ(InkRuns(surface, 150, 120).size(), 5u) << "five lines";
    // Four spaces of 8 pixels, centred on row 60.
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 60, 2);
    EXPECT_NEAR(ink.bottom - ink.top, 32, 2);
}

TEST_F(StaffStartPreview, ClefKeyAndTimeStartTwoPixelsInsideTheLeftEdgeAtEitherSize)
{
    const struct {
        int32_t size;
        int lineHeight;
    } cases[] = {{100, 32}, {50, 16}};
    KeySpec gMajor(1);
    TIMESIG waltz;
    waltz.beats = 3;
    waltz.beatDuration = 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MusicSurface lines(300, 120, kMusicFontDocumentFont);
        ASSERT_TRUE(lines.DefineMusicFont());
        ASSERT_TRUE(lines.BeginOutput(0, 0));
        DrawStaffStartPreview(kPreviewRect, kStaffPreviewLines, 0, nullptr, nullptr, c.size);
        const RECT staff = lines.InkBox();
        EXPECT_NEAR(staff.bottom - staff.top, c.lineHeight, 2);
        lines.EndOutput();

        MusicSurface all(300, 120, kMusicFontDocumentFont);
        ASSERT_TRUE(all.DefineMusicFont());
        ASSERT_TRUE(all.BeginOutput(0, 0));
        DrawStaffStartPreview(kPreviewRect, kAllParts, 0, &gMajor, &waltz, c.size);
        const RECT ink = all.InkBox();
        EXPECT_LT(ink.top, staff.top) << "the treble clef reaches above the lines";
        const int left = SymbolLeft(all, staff.top, staff.bottom);
        EXPECT_GE(left, kPreviewRect.left + 2);
        EXPECT_LT(left, kPreviewRect.left + 2 + 24 * c.size / 300 + 8) << "the clef follows its gap";
        // The key and the time signature stand further right on the lines.
        const int from = left + 30 * c.size / 100;
        const int to = left + 90 * c.size / 100;
        const bool inkRightOfClef = InkIn(all, from, to) > InkIn(lines, from, to);
        EXPECT_TRUE(inkRightOfClef);
    }
}

TEST_F(StaffStartPreview, StaffZeroShowsClefZeroWithoutALookUp)
{
    MusicSurface at(300, 120, kMusicFontDocumentFont);
    ASSERT_TRUE(at.DefineMusicFont());
    ASSERT_TRUE(at.BeginOutput(0, 0));
    DrawStaffStartPreviewAt(kPreviewRect, kStaffPreviewClef | kStaffPreviewLines, 0, 1, 100);
    const RECT fromStaff = at.InkBox();
    at.EndOutput();
    MusicSurface given(300, 120, kMusicFontDocumentFont);
    ASSERT_TRUE(given.DefineMusicFont());
    ASSERT_TRUE(given.BeginOutput(0, 0));
    DrawStaffStartPreview(kPreviewRect, kStaffPreviewClef | kStaffPreviewLines, 0, nullptr, nullptr, 100);
    const RECT direct = given.InkBox();
    EXPECT_EQ(fromStaff.left, direct.left);
    EXPECT_EQ(fromStaff.top, direct.top);
    EXPECT_EQ(fromStaff.right, direct.right);
    EXPECT_EQ(fromStaff.bottom, direct.bottom);
}

TEST_F(StaffStartPreview, ThePreviewSavedAsAPngShowsItsFiveLinesAcross)
{
    KeySpec gMajor(1);
    TIMESIG waltz;
    waltz.beats = 3;
    waltz.beatDuration = 1024;
    MusicSurface surface(300, 120, kMusicFontDocumentFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, 0));
    DrawStaffStartPreview(kPreviewRect, kAllParts, 0, &gMajor, &waltz, 100);
    char path[] = "/tmp/staff_start_preview_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    const std::string png = std::string(path) + ".png";
    std::rename(path, png.c_str());
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    const PageImage image = ReadPngPage(png);
    std::remove(png.c_str());
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 120);
    // Near the right edge only the lines are drawn: five dark runs.
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < image.height; ++y) {
        const bool dark = image.Dark(285, y);
        runs += dark && !inRun ? 1 : 0;
        inRun = dark;
    }
    EXPECT_EQ(runs, 5);
    EXPECT_TRUE(image.Dark(kPreviewRect.left, 60 - 16) || image.Dark(kPreviewRect.left, 60 - 15))
        << "the top line starts at the left edge";
}

}  // namespace staff_start_preview_test
