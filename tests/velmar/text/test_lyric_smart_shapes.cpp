// The lyric word extensions and hyphens follow the lyrics: without any
// lyric they go once, and the update runs only when forced or allowed.
#include <gtest/gtest.h>

#include "../../velmar/db/record_access_document.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/smart_shape.h"

namespace lyric_smart_shapes_test {

namespace {

// Marks the shape type as valid. A shape stored without this bit is not treated as a lyric shape,
// whatever its type says.
constexpr uint32_t kTypeValid = 0x8000;

class LyricSmartShapes : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetLyricShapesOption(true);
        MarkLyricShapesDirty();
    }
    void TearDown() override
    {
        // The option outlives the document, and the table test below leaves it changed.
        SetLyricShapesOption(true);
        RecordAccessDocument::TearDown();
    }
    // Gives all shapes the same two ends, so that the tests differ only in id, type and flags.
    static void StoreShape(int16_t id, int16_t type, uint32_t flags)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = flags;
        shape.SetLeftEndpoint(1, 1, 5, 0);
        shape.SetRightEndpoint(1, 1, 6, 0);
        ASSERT_TRUE(shape.Save(id, 0, 0));
    }
    static bool Exists(int16_t id)
    {
        SMARTSHAPE shape;
        return shape.Load(id);
    }
};

}  // namespace

TEST_F(LyricSmartShapes, WithoutLyricsTheLyricShapesGoOnce)
{
    StoreShape(1, kLyricHyphenShapeType, kTypeValid | kSmartShapeNotMeasureAttached);
    StoreShape(2, kLyricWordExtensionShapeType, kTypeValid | kSmartShapeNotMeasureAttached);
    StoreShape(3, 11, kTypeValid);                  // a hairpin stays
    StoreShape(4, kLyricHyphenShapeType, 0);        // a type that is not valid is no lyric shape
    // The result is false although a word extension was there and is deleted: without lyrics the
    // run does not report it.
    EXPECT_FALSE(UpdateLyricSmartShapes(true, true, 0, true, false));
    EXPECT_FALSE(Exists(1));
    EXPECT_FALSE(Exists(2));
    EXPECT_TRUE(Exists(3));
    EXPECT_TRUE(Exists(4));
    // Later runs do nothing until lyrics appear or shapes are made.
    StoreShape(5, kLyricHyphenShapeType, kTypeValid);
    // Even a forced run skips shape 5, because the first run used up the dirty mark and nothing
    // has set it since.
    UpdateLyricSmartShapes(true, true, 0, true, false);
    EXPECT_TRUE(Exists(5));
}

// The stored shape is a word extension, yet the "forced" case asks for hyphens alone and still
// expects it gone. In a document without lyrics, asking for either kind removes the shapes of
// both.
TEST_F(LyricSmartShapes, RunsOnlyWhenAskedForAKindAndAllowedOrForced)
{
    struct Case {
        const char* name;
        bool option, force, wordExtensions, hyphens;
        bool deleted;
    };
    const Case cases[] = {
        {"allowed", true, false, true, false, true},
        {"forced", false, true, false, true, true},
        {"neither allowed nor forced", false, false, true, true, false},
        {"no kind asked", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each pass: a pass that ran has cleared the mark, and the next would then
        // delete nothing for the wrong reason.
        MarkLyricShapesDirty();
        StoreShape(1, kLyricWordExtensionShapeType, kTypeValid);
        SetLyricShapesOption(c.option);
        UpdateLyricSmartShapes(c.wordExtensions, c.hyphens, 0, c.force, false);
        EXPECT_EQ(Exists(1), !c.deleted);
    }
}

TEST_F(LyricSmartShapes, ShapesStayWhileTheDocumentHasLyrics)
{
    // A bare assignment record for entry 7 is enough. No text and no such entry is stored, so it
    // is the record itself that counts as a lyric and stops the removal of all shapes.
    const int16_t syllable[5] = {1, 1};
    ASSERT_GE(CreateEntryDetailRecord(kLyricAssignVerseTag, 7, syllable), 0);
    StoreShape(1, kLyricWordExtensionShapeType, kTypeValid);
    UpdateLyricSmartShapes(true, true, 0, true, false);
    EXPECT_TRUE(Exists(1));
}

}  // namespace lyric_smart_shapes_test
