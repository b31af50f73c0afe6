// The path of a slur contour: control points in from each end by the inset
// (1/2048 of the span) and up by the height, scaled by the percent factors.
#include "velmar/shapes/slur_contour_path.h"

#include <gtest/gtest.h>

namespace slur_contour_path_test {

// Runs chords through ComputeSlurContour and compares the returned points with values worked out
// by hand; the insets at the end are negative because they lead back from it.
TEST(SlurContourPath, ControlPointsStandInByTheInsetAndAboveByTheHeight)
{
    struct Case {
        const char* name;
        EPOINT start, end;
        // In the scaled row, 1024/2048 of the span of 1000 is 500, and 50 percent of that is 250,
        // so the controls stand at 250 and 1000 - 250 = 750. The heights 80 and 40 at 25 percent
        // become 20 and 10.
        int32_t startInset, endInset, startHeight, endHeight, percentX, percentY;
        EPOINT control1, control2;
    } cases[] = {
        {"a quarter in from each end", {100, -50}, {388, -50}, 512, -512, 60, 60, 100, 100, {172, 10}, {316, 10}},
        {"halves round away from zero", {0, 0}, {36, 0}, 614, -614, 16, 16, 100, 100, {11, 16}, {25, 16}},
        {"scaled by the percent factors", {0, 0}, {1000, 0}, 1024, -1024, 80, 40, 50, 25, {250, 20}, {750, 10}},
        {"a full inset reaches the other end", {10, 5}, {110, 5}, 2048, -2048, 0, 0, 100, 100, {110, 5}, {10, 5}},
        {"no span: no inset", {40, 0}, {40, 0}, 900, -900, 30, 30, 100, 100, {40, 30}, {40, 30}},
    };
    for (const Case& c : cases) {
        const SlurContourPoints path = ComputeSlurContour(c.start, c.end, c.startInset, c.endInset, c.startHeight,
                                                          c.endHeight, c.percentX, c.percentY);
        EXPECT_EQ(path.start.x, c.start.x) << c.name;
        EXPECT_EQ(path.end.x, c.end.x) << c.name;
        EXPECT_EQ(path.control1.x, c.control1.x) << c.name;
        // Heights count from the chord: -50 + 60 = 10 in the first row.
        EXPECT_EQ(path.control1.y, c.control1.y) << c.name;
        EXPECT_EQ(path.control2.x, c.control2.x) << c.name;
        EXPECT_EQ(path.control2.y, c.control2.y) << c.name;
    }
}

}  // namespace slur_contour_path_test
