// Enclosures: the dialog codes and the flag bits they stand for, the
// default enclosure, the size drawn around an item and what reaches the
// graphics context for each shape.
#include <gtest/gtest.h>

#include <cmath>

#include "../db/record_access_document.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/db/record_access.h"
#include "velmar/records/enclosure.h"
#include "velmar/graphics/dldata.h"

namespace enclosures_test {

constexpr int16_t kEnclosureSurfaceFont = 31071;

// Only the tests that store records need a document. The others work on Enclosure objects alone
// and use plain TEST.
class EnclosureRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

TEST(EnclosureShapeCodes, EveryCodeSetsItsBitsAndReadsBack)
{
    // Several codes share a shape number and differ only in the bit beside it: 2 and 6 are both
    // shape 1, 3 and 4 both shape 2. Reading a code back therefore needs the number and the bits
    // together.
    const struct {
        int32_t code;
        uint16_t bits;  // shape number with 0x1000 / 0x4000
    } cases[] = {
        {2, 1 | 0x4000}, {3, 2 | 0x4000}, {4, 2 | 0x1000}, {5, 3 | 0x4000}, {6, 1 | 0x1000},
        {7, 5 | 0x4000}, {8, 6 | 0x4000}, {9, 7 | 0x4000}, {10, 8 | 0x4000},
    };
    for (const auto& c : cases) {
        Enclosure e;
        // For code 4 the result is 0x8800 | 0x1002 = 0x9802, so the two bits set here pass through
        // untouched.
        e.flag = 0x8800;  // fixed size and opaque stay
        e.SetShapeKind(c.code);
        EXPECT_EQ(e.flag, uint16_t(0x8800 | c.bits)) << c.code;
        EXPECT_EQ(e.GetShapeKind(), c.code) << c.code;
    }
    Enclosure none;
    none.flag = 0x8802;
    // Code 1 stands for no shape: it clears the shape number, turning 0x8802 into 0x8800, and
    // still reads back as 1.
    none.SetShapeKind(1);
    EXPECT_EQ(none.flag, 0x8800);
    EXPECT_EQ(none.GetShapeKind(), 1);
}

TEST(EnclosureShapeCodes, OtherCodesKeepTheShapeNumberAndClearBothBits)
{
    Enclosure e;
    // Code 11 turns 0xD004 into 0x8004: shape number 4 stays while 0x1000 and 0x4000 go.
    e.flag = 4 | 0x1000 | 0x4000 | 0x8000;
    e.SetShapeKind(11);
    EXPECT_EQ(e.flag, 4 | 0x8000);
    Enclosure square;
    // Shape 4 with 0x4000 reads as 11, yet setting 11 does not produce that state. This code does
    // not survive a round trip.
    square.flag = 4 | 0x4000;
    EXPECT_EQ(square.GetShapeKind(), 11);
    Enclosure plainRectangle;
    // Shape 1 with neither bit reads as 6, the same as with 0x1000, so writing the code back would
    // add that bit.
    plainRectangle.flag = 1;
    EXPECT_EQ(plainRectangle.GetShapeKind(), 6);
}

TEST(EnclosureDefaults, InitTakesTheDocumentLineWidthAndKeepsFixedAndOpaque)
{
    // The width is a global, so it is put back at the end. The checks in between are EXPECTs,
    // which do not leave the test, so the restoring line is reached even after a failure.
    const int16_t saved = DefaultEnclosureLineWidth;
    Enclosure e;
    e.xAdd = 5;
    // Init turns 0xC803 into 0x9801: 0x8800 is kept, while shape 3 with 0x4000 gives way to shape
    // 1 with 0x1000.
    e.flag = 0x8800 | 0x4000 | 3;
    e.Init();
    EXPECT_EQ(e.xAdd, 0);
    EXPECT_EQ(e.xMargin, 9);
    EXPECT_EQ(e.yMargin, 9);
    EXPECT_EQ(e.lineWidth, 224);
    EXPECT_EQ(e.flag, 0x8800 | 0x1000 | 1);
    // A second width shows that Init reads the global at each call.
    DefaultEnclosureLineWidth = 128;
    e.Init();
    EXPECT_EQ(e.lineWidth, 128);
    DefaultEnclosureLineWidth = saved;
}

TEST(EnclosureSize, TheRectangleFollowsMarginsFixedSizeAndEqualSides)
{
    // Coordinates grow upwards, so top is larger than bottom. Margins count on both sides: 100 + 2
    // * 9 = 118 and 40 + 2 * 9 = 58. With 0x0800 the item is ignored and the doubled margins are
    // the size, 40 by 20. Equal sides take the larger one, 60, and in the last row a width of 10
    // is raised to the height of 50.
    const struct {
        const char* name;
        int16_t xMargin, yMargin;
        uint16_t flag;
        int32_t left, top, right, bottom;  // the enclosed item
        int32_t width, height;
    } cases[] = {
        {"default rectangle", 9, 9, 1 | 0x1000, 0, 40, 100, 0, 118, 58},
        {"fixed size", 20, 10, 1 | 0x0800, 0, 300, 500, 0, 40, 20},
        {"equal sides", 0, 0, 1 | 0x4000, 0, 20, 60, 0, 60, 60},
        {"width at least height", 0, 0, 2 | 0x1000, 0, 50, 10, 0, 50, 50},
    };
    for (const auto& c : cases) {
        Enclosure e;
        e.xMargin = c.xMargin;
        e.yMargin = c.yMargin;
        e.flag = c.flag;
        ERECT out;
        // With false as the last argument only the rectangle is worked out, so no output surface
        // is needed here.
        e.Draw(c.left, c.top, c.right, c.bottom, &out, false);
        EXPECT_EQ(out.right - out.left, c.width) << c.name;
        EXPECT_EQ(out.top - out.bottom, c.height) << c.name;
    }
}

TEST(EnclosureSize, TheCentreMovesByTheOffsets)
{
    Enclosure e;
    // The whole rectangle shifts without changing size: left 0 + 10, right 100 + 10, top 40 - 4,
    // bottom 0 - 4.
    e.xAdd = 10;
    e.yAdd = -4;
    e.flag = 1;
    ERECT out;
    e.Draw(0, 40, 100, 0, &out, false);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.right, 110);
    EXPECT_EQ(out.top, 36);
    EXPECT_EQ(out.bottom, -4);
}

TEST(EnclosureDrawing, EachShapeGoesToItsGraphicsOperation)
{
    ScreenSurface surface(300, 300, kEnclosureSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 290));
    const struct {
        uint16_t flag;
        int32_t type;
        int32_t count;  // an opaque polygon is filled, then outlined
    } cases[] = {{1, kDLRectangle, 1}, {2, kDLEllipse, 1}, {5 | 0x4000, kDLPolygon, 2}};
    for (const auto& c : cases) {
        // A new recorder for each shape keeps the counts from adding up across the rows.
        RecordedDrawing recorded;
        Enclosure e;
        e.Init();
        // Init supplies margins and line width, then its flag is replaced entirely, so the row
        // alone decides the shape; 0x8000 makes it opaque.
        e.flag = uint16_t(c.flag | 0x8000);
        e.Draw(30, 60, 130, 20, nullptr, true);
        EXPECT_EQ(recorded.CountOf(c.type), c.count) << c.flag;
    }
    RecordedDrawing rectangle;
    Enclosure e;
    e.Init();
    e.flag = uint16_t(e.flag | 0x8000);
    e.Draw(0, 40, 100, 0, nullptr, true);
    // The record is looked up by index below, so the test has to stop here if no rectangle was
    // recorded.
    ASSERT_EQ(rectangle.CountOf(kDLRectangle), 1);
    const auto* drawn = static_cast<const DLDATA_RECTANGLE*>(rectangle.list.GetRecord(rectangle.IndexOf(kDLRectangle)));
    EXPECT_FLOAT_EQ(drawn->rect.right - drawn->rect.left, 118.0f);
    // The absolute value makes the height check independent of the direction in which the recorded
    // y axis runs. 118 by 58 matches the default row of the size test.
    EXPECT_FLOAT_EQ(std::abs(drawn->rect.top - drawn->rect.bottom), 58.0f);
    EXPECT_TRUE(drawn->fill);
}

TEST(EnclosureDrawing, ShapeNumberZeroDrawsNothingAndLeavesTheRectangle)
{
    ScreenSurface surface(100, 100, kEnclosureSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 90));
    RecordedDrawing recorded;
    Enclosure e;
    e.Init();
    e.SetShapeKind(1);
    // Recognisable values show that the rectangle is not written for shape 0. A caller that reads
    // it afterwards gets whatever it held before.
    ERECT out{1, 2, 3, 4};
    e.Draw(0, 40, 100, 0, &out, true);
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(out.bottom, 4);
}

TEST_F(EnclosureRecords, EachOwnerKindKeepsItsOwnRecord)
{
    Enclosure e;
    e.Init();
    e.xAdd = 7;
    ASSERT_TRUE(e.SaveForMeasureNumbers(3));
    EXPECT_TRUE(Enclosure::ExistsForMeasureNumbers(3));
    // The same id under another owner's tag finds nothing, so ids may repeat between owner kinds.
    EXPECT_FALSE(Enclosure::Exists(kTextExprEnclosureTag, 3));
    EXPECT_TRUE(Enclosure::ForMeasureNumbers(3) == e);
    ASSERT_TRUE(Enclosure::MoveForMeasureNumbers(3, 5));
    uint16_t id = 0;
    // The search starts after the id passed in and writes the found one back. Getting 5 first also
    // proves that the move removed 3.
    ASSERT_TRUE(Enclosure::NextForMeasureNumbers(id));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(Enclosure::NextForMeasureNumbers(id));
    ASSERT_TRUE(Enclosure::CopyForMeasureNumbers(5, 6));
    EXPECT_EQ(Enclosure::ForMeasureNumbers(6).xAdd, 7);
    EXPECT_TRUE(Enclosure::DeleteForMeasureNumbers(5));
    EXPECT_FALSE(Enclosure::ExistsForMeasureNumbers(5));
    Enclosure missing;
    // A failed load does not leave the old contents: xAdd goes from 3 to 0, so edits made before
    // loading are lost.
    missing.xAdd = 3;
    EXPECT_FALSE(missing.LoadForMeasureNumbers(9));
    EXPECT_EQ(missing.xAdd, 0);
}

}  // namespace enclosures_test
