// The stem-connection table as a person sees it on the page: one quarter
// note drawn into a page PNG twice, once with its up-stem meeting the
// notehead where the font puts it and once with the table moving that
// point up; the PNGs read back show only the stem moved, and upward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "music_font_document.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"

namespace stem_connection_page_test {

// Two staff spaces, in 1/64 VVPU; 3 VVPU a pixel at 100 percent.
constexpr int16_t kRaised = 48 * 64;
constexpr int kRaisedPixels = 48 / 3;

class StemConnectionPage : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ResetMusicCharOptions();
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 480;
        ASSERT_GT(spec.Append(), 0);
        // A quarter E on the bottom line: its stem goes up.
        StoreScoreLayer(1, 1, {{1024, {{2}}}});
    }
    void TearDown() override
    {
        ResetMusicCharOptions();
        MusicFontDocument::TearDown();
    }

    // Page 1 with the quarter notehead's up-stem vertical offset, as PNG.
    static PageImage Draw(int16_t upStemVertical, const std::string& png)
    {
        MusicCharsPrefs& prefs = GetMusicCharsPrefs();
        prefs.stemConnectionsOn = 1;
        prefs.stemConnections[0] = StemConnection{0, symQuartHead, {upStemVertical, 0, 0, 0}};
        PageSpec spec;
        spec.SetFromPageFormat(1, 1, CurrentPageFormat());
        ERECT pageRect;
        spec.GetPageRect(&pageRect, 1);
        const int width = int((pageRect.right - pageRect.left) / 3);
        const int height = int((pageRect.top - pageRect.bottom) / 3);
        UpdateLayout(0, 1, false, -1, false, false, false);
        MusicSurface surface(width, height, kMusicFontDocumentFont);
        EXPECT_TRUE(surface.DefineMusicFont());
        EXPECT_TRUE(surface.BeginOutput(0, height));
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        std::remove(png.c_str());
        EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
        return ReadPngPage(png);
    }
};

TEST_F(StemConnectionPage, AnUpStemOffsetMovesOnlyTheStemsStartUp)
{
    const PageImage plain = Draw(0, "stem-connection-plain.png");
    const PageImage raised = Draw(kRaised, "stem-connection-page-1.png");
    ASSERT_GT(plain.width, 100);
    ASSERT_EQ(plain.width, raised.width);
    ASSERT_EQ(plain.height, raised.height);
    PageBox lost;
    lost.left = lost.top = 1 << 30;
    PageBox gained = lost;
    auto grow = [](PageBox& box, int x, int y) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    };
    int lostCount = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (plain.Dark(x, y) && !raised.Dark(x, y)) {
                grow(lost, x, y);
                ++lostCount;
            } else if (!plain.Dark(x, y) && raised.Dark(x, y)) {
                grow(gained, x, y);
            }
        }
    }
    ASSERT_GT(lostCount, 0) << "the stem moved";
    EXPECT_LE(lost.right - lost.left, 4) << "only a stem-wide column changed";
    EXPECT_NEAR(lost.bottom - lost.top + 1, kRaisedPixels, 2) << "its lower end rose by the offset";
    if (gained.right >= gained.left) {
        EXPECT_LT(gained.bottom, lost.top) << "what it gained lies above what it left";
    }
}

}  // namespace stem_connection_page_test
