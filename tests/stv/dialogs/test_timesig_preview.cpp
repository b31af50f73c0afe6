// The time-signature preview: its scroll steps, the beat-duration ladder and
// what it paints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stv/dialogs/timesig_preview.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/music_font_document.h"
#include "velmar/options/time_sig_options.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace timesig_preview_test {

// Gives these tests their own suite name while reusing the set-up and tear-down of
// MusicFontDocument.
class TimeSigPreview : public MusicFontDocument {};

// Sets just the two numbers, so the flags and the other fields keep what TIMESIG's constructor
// gives them.
TIMESIG Signature(int16_t beats, int16_t duration)
{
    TIMESIG timeSig;
    timeSig.beats = beats;
    timeSig.beatDuration = duration;
    return timeSig;
}

// Runs of columns holding ink away from the staff lines.
std::vector<std::pair<int, int>> InkColumnRuns(const PageImage& image, const std::vector<int>& lineRows)
{
    // Scans the columns from left to right, so the runs come out ordered and separated by at least
    // one blank column. Ink in columns 3, 4 and 7 gives (3,4) and (7,7); both ends are inclusive,
    // and an image without such ink gives an empty list.
    std::vector<std::pair<int, int>> runs;
    bool inside = false;
    for (int x = 0; x < image.width; ++x) {
        int ink = 0;
        for (int y = 0; y < image.height; ++y) {
            bool onLine = false;
            // A staff line masks its own row and the row on either side, because a drawn line may
            // cover more than one row. Without the margin its edge would count as ink in every
            // column it crosses and join the symbols into one run.
            for (int row : lineRows)
                onLine = onLine || (y >= row - 1 && y <= row + 1);
            if (!onLine && PageGrey(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]) < 128)
                ++ink;
        }
        if (ink > 0 && !inside)
            runs.emplace_back(x, x);
        // The last run exists here: a column with ink either continues the run of the column
        // before it or has just opened one above.
        if (ink > 0)
            runs.back().second = x;
        inside = ink > 0;
    }
    return runs;
}

}  // namespace timesig_preview_test

using timesig_preview_test::InkColumnRuns;
using timesig_preview_test::Signature;
using timesig_preview_test::TimeSigPreview;

TEST(TimeSigPreviewLadder, PositionsAndDurationsFollowTheLadderAndALongerBeatLiesPastItsEnd)
{
    // Positions count from 1, hence the p - 1. Each power of two is followed by one and a half
    // times its value, so position 7 is 1024 and position 8 is 1536.
    const int32_t ladder[] = {128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096};
    for (int32_t p = 1; p <= 11; ++p) {
        EXPECT_EQ(ScrollPosToDuration(p), ladder[p - 1]) << p;
        EXPECT_EQ(DurationToScrollPos(ladder[p - 1]), p) << p;
    }
    // A duration between two rungs takes the position of the next longer one: 640 lies between 512
    // at 5 and 768 at 6 and gives 6, and 2100 gives 10. Anything from 128 down, zero and negative
    // values included, gives 1, while 5000 exceeds the last rung and gives 12, one past the bar's
    // end.
    const struct {
        int32_t duration, position;
    } offLadder[] = {{640, 6}, {100, 1}, {1, 1}, {5000, 12}, {2100, 10}, {0, 1}, {-1, 1}, {-32768, 1}};
    for (const auto& c : offLadder)
        EXPECT_EQ(DurationToScrollPos(c.duration), c.position) << c.duration;
}

TEST(TimeSigPreviewSteps, BeatsAndDurationsStepWithinTheirLimits)
{
    // The codes are the scroll bar codes of Windows: 0 and 1 step by a line, 2 and 3 by a page, 4
    // and 5 carry a thumb position. Beats stay within 1 to 100 and durations within 128 to 4096. A
    // step up from the off-ladder 640 gives 640 * 3 / 2 = 960 instead of jumping to a rung. A
    // thumb at the present value, such as 7 for 1024, reports no change.
    const struct {
        int16_t beats, duration;
        bool beatBar;
        int32_t code, thumb;
        bool changed;
        int16_t beatsAfter, durationAfter;
    } cases[] = {
        {1, 1024, true, 0, 0, false, 1, 1024},
        {1, 1024, true, 2, 0, false, 1, 1024},
        {100, 1024, true, 1, 0, false, 100, 1024},
        {100, 1024, true, 3, 0, false, 100, 1024},
        {3, 1024, true, 1, 0, true, 4, 1024},
        {3, 1024, true, 4, 7, true, 7, 1024},
        {3, 1024, true, 5, 3, false, 3, 1024},
        {3, 1024, true, 6, 9, false, 3, 1024},
        {4, 1024, false, 0, 0, true, 4, 768},
        {4, 1024, false, 1, 0, true, 4, 1536},
        {4, 768, false, 1, 0, true, 4, 1024},
        {4, 768, false, 0, 0, true, 4, 512},
        {4, 128, false, 0, 0, false, 4, 128},
        {4, 4096, false, 1, 0, false, 4, 4096},
        {4, 640, false, 1, 0, true, 4, 960},
        {4, 1024, false, 4, 10, true, 4, 3072},
        {4, 1024, false, 5, 1, true, 4, 128},
        {4, 1024, false, 4, 7, false, 4, 1024},
        {4, 1024, false, 7, 3, false, 4, 1024},
    };
    for (const auto& c : cases) {
        // The step functions change the signature in place, so each case starts from a fresh one.
        TIMESIG timeSig = Signature(c.beats, c.duration);
        const bool changed = c.beatBar ? StepTimeSigBeats(&timeSig, c.code, c.thumb)
                                       : StepTimeSigBeatDuration(&timeSig, c.code, c.thumb);
        EXPECT_EQ(changed, c.changed) << c.beats << "/" << c.duration << " code " << c.code;
        EXPECT_EQ(timeSig.beats, c.beatsAfter);
        EXPECT_EQ(timeSig.beatDuration, c.durationAfter);
    }
}

TEST_F(TimeSigPreview, SteppingToFourFourWithCommonTimeAbbreviatedShowsTheSymbol)
{
    // The option is a global that outlives the test, so the test sets it before each part that
    // depends on it and leaves it on at the end.
    AbbreviateCommonTime = true;
    TIMESIG timeSig = Signature(3, 1024);
    ASSERT_TRUE(StepTimeSigBeats(&timeSig, 1, 0));
    EXPECT_NE(timeSig.flags & kTimeSigSymbol, 0);
    // The step back to 3/4 has to clear the flag that the step to 4/4 set, so the flag follows the
    // value at each step and is not merely switched on.
    ASSERT_TRUE(StepTimeSigBeats(&timeSig, 0, 0));
    EXPECT_EQ(timeSig.flags & kTimeSigSymbol, 0);
    AbbreviateCommonTime = false;
    // The same step from 3 to 4 with the option off gives 4/4 without the symbol.
    ASSERT_TRUE(StepTimeSigBeats(&timeSig, 1, 0));
    EXPECT_EQ(timeSig.flags & kTimeSigSymbol, 0);
    AbbreviateCommonTime = true;
}

TEST_F(TimeSigPreview, ThreeFourIsPaintedAsAStaffWithClefSignatureAndThreeNoteheads)
{
    // The font is entered in the table and then defined on the surface before anything is painted,
    // since the clef, numerals and noteheads are expected as ink in the picture.
    AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
    constexpr int kWidth = 480;
    constexpr int kHeight = 120;
    MusicSurface surface(kWidth, kHeight, kMusicFontDocumentFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    const RECT client{0, 0, kWidth, kHeight};
    PaintTimeSigPreview(surface.dc, client, Signature(3, 1024));
    const std::string png = "timesig-preview-3-4.png";
    // Removes a picture left by an earlier run, so that the one read back can only come from this
    // painting.
    std::remove(png.c_str());
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    const PageImage image = ReadPngPage(png);
    ASSERT_EQ(image.width, kWidth);
    const auto dark = [&](int x, int y) {
        return PageGrey(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]) < 128;
    };
    const std::vector<int> lines = PageStaffLineRows(kWidth, kHeight, dark);
    // The checks below index lines[2] and use the rows as a mask, so the test stops here unless
    // exactly five lines were found.
    ASSERT_EQ(lines.size(), 5u);
    // The middle line lies at the control's centre.
    EXPECT_NEAR(lines[2], kHeight / 2, 2);
    const auto runs = InkColumnRuns(image, lines);
    // The clef, the stacked numerals and three notes, each a notehead wider
    // than a stem.
    ASSERT_GE(runs.size(), 5u);
    // Run 0 is the clef and run 1 the numerals. Runs are ordered, so those starting right of run 1
    // are the notes, and five runs leave 5 - 2 = 3.
    int notesRight = 0;
    for (const auto& run : runs)
        if (run.first > runs[1].second)
            ++notesRight;
    EXPECT_EQ(notesRight, int(runs.size()) - 2);
    EXPECT_EQ(runs.size(), 5u) << "runs " << runs.size();
    // Both ends of a run are inclusive, hence the + 1: a run from 100 to 105 is six columns wide
    // and just passes.
    for (size_t i = 2; i < runs.size(); ++i)
        EXPECT_GE(runs[i].second - runs[i].first + 1, 6) << "note " << i - 1;
}

TEST_F(TimeSigPreview, TheControlStepsTheBarsItIsGivenAndMovesTheirThumbs)
{
    // The windows are created without being shown. The bars and the control are children of this
    // window, so destroying it at the end removes them as well.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND beats = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD, 0, 0, 100, 16, parent,
                                 reinterpret_cast<HMENU>(9), nullptr, nullptr);
    HWND duration = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD, 0, 20, 100, 16, parent,
                                    reinterpret_cast<HMENU>(11), nullptr, nullptr);
    HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 40, 300, 100, parent,
                                   reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(beats, nullptr);
    ASSERT_NE(duration, nullptr);
    // A bar holds its thumb within its range, so the ranges are set before a step can move the
    // thumbs to 4 and 10.
    SetScrollRange(beats, SB_CTL, 1, 100, FALSE);
    SetScrollRange(duration, SB_CTL, 1, 11, FALSE);
    TIMESIG timeSig = Signature(3, 1024);
    // The message carries the scroll code in the low word of wParam, the thumb position in the
    // high word and the bar's handle in lParam. Code 1 raises 3 beats to 4, and the thumb of the
    // bar that was passed follows.
    EXPECT_EQ(TimeSigPreviewProc(control, kStepTimeSigBeatsMessage, MAKEWPARAM(1, 0),
                                 reinterpret_cast<LPARAM>(beats), &timeSig),
              0);
    EXPECT_EQ(timeSig.beats, 4);
    EXPECT_EQ(GetScrollPos(beats, SB_CTL), 4);
    // Thumb position 10 is the ladder's 3072. The thumb is set to the position on the ladder, not
    // to the duration.
    TimeSigPreviewProc(control, kStepTimeSigBeatDurationMessage, MAKEWPARAM(4, 10),
                       reinterpret_cast<LPARAM>(duration), &timeSig);
    EXPECT_EQ(timeSig.beatDuration, 3072);
    EXPECT_EQ(GetScrollPos(duration, SB_CTL), 10);
    // A step that changes nothing leaves the bar alone.
    SetScrollPos(duration, SB_CTL, 3, FALSE);
    // The duration is already 3072, so the same message changes nothing. Had the control refreshed
    // the bar anyway, the thumb put at 3 by hand would have gone back to 10.
    TimeSigPreviewProc(control, kStepTimeSigBeatDurationMessage, MAKEWPARAM(4, 10),
                       reinterpret_cast<LPARAM>(duration), &timeSig);
    EXPECT_EQ(GetScrollPos(duration, SB_CTL), 3);
    DestroyWindow(parent);
}
