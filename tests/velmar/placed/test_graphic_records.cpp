// The stored records of placed graphics: numbering under a key, moves to
// other pages, measure graphics of four incidents, byte swapping, and what a
// linked part unlinks when it changes a page graphic.
#include "velmar/placed/graphic_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/placed/graphic_id.h"

namespace graphic_records_test {

namespace {

// The record is cleared before any field is set because later tests compare whole records with
// memcmp, and a field left unset would make those comparisons depend on leftover stack bytes.
GraphicRecord RecordAt(int16_t x, int16_t y, int16_t fileRef)
{
    GraphicRecord record;
    ClearRecord40(record);
    record.x = x;
    record.y = y;
    record.width = 100;
    record.height = 50;
    record.fileRef = fileRef;
    record.flags = kGraphicRangeOnePage;
    return record;
}

// Walks the numbers from 0 up to the first one that does not exist, so the list is complete only
// while a page's numbers have no gaps. A graphic stored beyond a gap would not be listed, which is
// how the callers notice failed renumbering.
std::vector<int16_t> FileRefsOfPage(int16_t page)
{
    std::vector<int16_t> refs;
    GraphicRecord record;
    for (int16_t n = 0; PageGraphicExists(&record, page, n); ++n)
        refs.push_back(record.fileRef);
    return refs;
}

// The part's unlink masks of page graphic n, as 18 words.
std::vector<uint16_t> PageGraphicMasks(int16_t part, int16_t page, int16_t n)
{
    // A manager of another kind gives a null pointer here. The words then stay zero, and a caller
    // expecting a set mask fails its comparison instead of crashing. Each graphic takes three
    // incidents in a row, so graphic n starts at incident n * 3: graphic 0 at 0, graphic 1 at 3.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(kPageGraphicType));
    std::vector<uint16_t> words(18, 0);
    if (mgr)
        mgr->LoadUnlinkMasks(uint16_t(page), part, int16_t(n * 3), 3, reinterpret_cast<OTHERBLOCK*>(words.data()),
                             nullptr);
    return words;
}

}  // namespace

class GraphicRecordStore : public RecordAccessDocument {};

TEST_F(GraphicRecordStore, DeletingAGraphicRenumbersTheLaterOnes)
{
    for (int16_t ref : {11, 12, 13})
        ASSERT_GE(SavePageGraphic(RecordAt(0, 0, ref), 5, kGraphicAppend, 0, 0), 0);
    EXPECT_EQ(FileRefsOfPage(5), (std::vector<int16_t>{11, 12, 13}));
    // Number 1 is the middle graphic, with file reference 12. Once it is deleted, reference 13
    // must answer to number 1, or the walk would stop after 11.
    GraphicID key(1, kPageGraphicType, 5, -2, 1);
    EXPECT_TRUE(key.Delete());
    EXPECT_EQ(FileRefsOfPage(5), (std::vector<int16_t>{11, 13}));

    // A key held across a deletion must follow the renumbering: number 2 lies after the deleted 1
    // under the same page, so it becomes 1. The key on page 6 shares no numbering with page 5 and
    // stays at 2.
    GraphicID later(1, kPageGraphicType, 5, -2, 2);
    later.DecrementIfAfter(GraphicID(1, kPageGraphicType, 5, -2, 1));
    EXPECT_EQ(later.number, 1);
    GraphicID elsewhere(1, kPageGraphicType, 6, -2, 2);
    elsewhere.DecrementIfAfter(GraphicID(1, kPageGraphicType, 5, -2, 1));
    EXPECT_EQ(elsewhere.number, 2);
}

TEST_F(GraphicRecordStore, KeysSaveLoadAndMoveByRecordType)
{
    // A page-range graphic lives under page 0 with its range in the record.
    GraphicRecord range = RecordAt(10, 20, 7);
    range.firstPage = 2;
    range.lastPage = 0;
    range.flags = kGraphicRangeEveryPage;
    // Number -1 leaves the choice to Save, which writes the chosen number back into the key. Load
    // can then use the same key.
    GraphicID rangeKey(1, kPageGraphicType, 0, -2, -1);
    ASSERT_TRUE(rangeKey.Save(range, 0, 0));
    EXPECT_EQ(rangeKey.number, 0);
    GraphicRecord loaded;
    ASSERT_TRUE(rangeKey.Load(&loaded));
    EXPECT_EQ(loaded.firstPage, 2);
    EXPECT_EQ(loaded.saved, 0);
    EXPECT_EQ(std::memcmp(&loaded, &range, kPageGraphicBytes), 0);

    // Measure graphics keep all 40 bytes; shape graphics get a free number.
    GraphicRecord measureRecord = RecordAt(3, 4, 8);
    measureRecord.reserved36[1] = 0;
    GraphicID measureKey(1, kMeasureGraphicType, 2, 9, -1);
    ASSERT_TRUE(measureKey.Save(measureRecord, 0, 0));
    ASSERT_TRUE(measureKey.Load(&loaded));
    EXPECT_EQ(std::memcmp(&loaded, &measureRecord, sizeof loaded), 0);
    // Here key1 is open as well: Save picks the shape number, at least 1, and stores the graphic
    // as the first one under it.
    GraphicID shapeKey(1, kShapeGraphicType, -1, -2, -1);
    ASSERT_TRUE(shapeKey.Save(RecordAt(1, 1, 9), 0, 0));
    EXPECT_GE(shapeKey.key1, 1);
    EXPECT_EQ(shapeKey.number, 0);
    EXPECT_TRUE(ShapeGraphicExists(nullptr, shapeKey.key1, 0));

    // A page graphic moved to another page takes the next number there.
    ASSERT_GE(SavePageGraphic(RecordAt(0, 0, 21), 3, kGraphicAppend, 0, 0), 0);
    ASSERT_GE(SavePageGraphic(RecordAt(0, 0, 31), 4, kGraphicAppend, 0, 0), 0);
    // The result is the graphic's new number. Page 4 already holds reference 31 as number 0, so
    // the moved graphic becomes number 1.
    EXPECT_EQ(MovePageGraphic(3, 0, 4), 1);
    EXPECT_EQ(FileRefsOfPage(4), (std::vector<int16_t>{31, 21}));
    EXPECT_TRUE(FileRefsOfPage(3).empty());
    EXPECT_EQ(MovePageGraphic(3, 0, 4), -1) << "nothing left to move";

    // Page and number are both input and output: each call goes on from the place the last one
    // wrote. Page 3 is empty by now, so the search passes on to page 4, finds numbers 0 and 1
    // there, and then fails.
    int16_t page = 3;
    int16_t n = 0;
    ASSERT_TRUE(FindNextPageGraphic(&page, &n));
    EXPECT_EQ(page, 4);
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(FindNextPageGraphic(&page, &n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(FindNextPageGraphic(&page, &n));
}

TEST_F(GraphicRecordStore, SwappingReversesEveryWord)
{
    GraphicRecord record = RecordAt(0x0102, 0x0304, 0x0506);
    SwapGraphicRecord(record);
    EXPECT_EQ(uint16_t(record.x), 0x0201);
    EXPECT_EQ(uint16_t(record.y), 0x0403);
    EXPECT_EQ(uint16_t(record.fileRef), 0x0605);
    // Swapping twice must give the first value back, so one function serves both directions.
    SwapGraphicRecord(record);
    EXPECT_EQ(record.x, 0x0102);
}

TEST_F(GraphicRecordStore, ALinkedPartUnlinksOnlyWhatItChanges)
{
    constexpr int16_t kPart = 1;
    constexpr uint16_t F = 0xFFFF;
    const GraphicRecord original = RecordAt(100, 200, 5);
    GraphicRecord dragged = original;
    dragged.x = 150;
    dragged.y = 260;
    GraphicRecord resized = original;
    resized.width = 300;
    GraphicRecord hidden = original;
    hidden.flags = uint16_t(hidden.flags | kGraphicHidden);
    struct Case {
        const char* what;
        GraphicRecord edited;
        std::vector<uint16_t> mask;
    };
    // The masks are by word: x and y are words 1 and 2, width and height words 3 and 4, and flags
    // word 7. A changed number unlinks its whole word, but flags unlink bit by bit, so hiding sets
    // only the hidden bit and the other flags stay linked.
    const Case cases[] = {
        {"drag", dragged, {0, F, F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"resize", resized, {0, 0, 0, F, F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"hide", hidden, {0, 0, 0, 0, 0, 0, 0, kGraphicHidden, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty document, since masks left by the case before would add
        // to the next one's. The original must be saved as the score (part 0) before the part
        // edits it.
        GetDocumentList().ClearDocument(kDocument);
        CurrentPartID = 0;
        ASSERT_EQ(SavePageGraphic(original, 5, kGraphicAppend, 0, 0), 0);
        CurrentPartID = kPart;
        EXPECT_EQ(SavePageGraphic(c.edited, 5, 0, 0, 0), 0) << c.what;
        EXPECT_EQ(PageGraphicMasks(kPart, 5, 0), c.mask) << c.what;
        GraphicRecord seen;
        ASSERT_TRUE(PageGraphicExists(&seen, 5, 0));
        EXPECT_EQ(std::memcmp(&seen, &c.edited, kPageGraphicBytes), 0) << c.what << ": the part sees its change";
        // Going back to part 0 reads the score's own record, and also leaves the global part
        // number reset for whatever runs next.
        CurrentPartID = 0;
        ASSERT_TRUE(PageGraphicExists(&seen, 5, 0));
        EXPECT_EQ(std::memcmp(&seen, &original, kPageGraphicBytes), 0) << c.what << ": the score keeps its own";
    }
}

TEST(GraphicLinkPatterns, PatternsFollowTheirModes)
{
    const GraphicRecord linked = MakeGraphicLinkPattern(1, 0);
    const GraphicRecord unlinked = MakeGraphicLinkPattern(0, 0);
    EXPECT_EQ(linked.x, 0);
    EXPECT_EQ(linked.flags, 0);
    EXPECT_EQ(unlinked.x, -1);
    EXPECT_EQ(unlinked.alternateY, -1);
    EXPECT_EQ(unlinked.flags, kGraphicHidden);
    EXPECT_EQ(unlinked.fileRef, 0);
    // The second argument takes groups of fields out of the pattern: 2 clears the hidden flag, 1
    // clears the position. The file reference stays 0 even in the unlinked pattern with nothing
    // taken out.
    EXPECT_EQ(MakeGraphicLinkPattern(0, 2).flags, 0);
    EXPECT_EQ(MakeGraphicLinkPattern(0, 1).x, 0);
    const GraphicRecord keep = MakeGraphicKeepPattern(0);
    EXPECT_EQ(keep.marker, -1);
    EXPECT_EQ(keep.x, 0);
    // All bits but 0x0010 are kept in mode 0. Mode 2 keeps that bit too, giving 0xFFFF, while mode
    // 1 keeps x, which mode 0 leaves out.
    EXPECT_EQ(keep.flags, 0xFFEF);
    EXPECT_EQ(MakeGraphicKeepPattern(1).x, -1);
    EXPECT_EQ(MakeGraphicKeepPattern(2).flags, 0xFFFF);
}

}  // namespace graphic_records_test
