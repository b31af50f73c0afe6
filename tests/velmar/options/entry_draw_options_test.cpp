// The entry-drawing options of the document: the values read from their
// option records, the 32-bit stem lift, and the defaults of a document
// without the records.
#include "velmar/options/entry_draw_options.h"

#include <gtest/gtest.h>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace entry_draw_options_test {

class EntryDrawOptionRecords : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        // The options are global and outlive the fixture, so values loaded by one test would
        // otherwise still be there for the next one.
        ResetEntryDrawOptions();
        RecordAccessDocument::TearDown();
    }
    // Writes one six-word option record, with words not given left at 0. More than six values
    // would overrun the array. A failed save ends only this helper, not the calling test, though
    // the test is still marked as failed.
    static void Store(uint16_t tag, std::initializer_list<int16_t> words)
    {
        int16_t w[6] = {};
        int i = 0;
        for (int16_t v : words)
            w[i++] = v;
        ASSERT_TRUE(SaveOtherRecord(tag, kOptionRecordCmper, 0, w));
    }
};

}  // namespace entry_draw_options_test

using entry_draw_options_test::EntryDrawOptionRecords;

TEST_F(EntryDrawOptionRecords, LoadingTakesTheStoredWords)
{
    Store(15, {0, 0, 3, 5, 0, 0});
    Store(17, {0, 0, 20, 0, 0, 0});
    Store(21, {0, 0, 0, 0, 183, 0});
    Store(35, {0, 10, 0, 0, 0, 0});
    Store(37, {60, 0, 0, 0, 0, 0});
    Store(55, {0, 0, 0, -20, -40, 0});
    Store(57, {0, 0, 0, 2, -6, 0});
    // One record feeds several options: words 0 to 2 are the rest drops, word 3 is slashGraceNotes
    // and word 5 the ledger line width. The 0 in word 3 matters, since the default for that option
    // is 1.
    Store(58, {-1, -2, -3, 0, 0, 300});
    Store(78, {0, 112, 0, 0, 0, 0});
    Store(79, {1, 4, 0, 0, 0, 0});  // high word first: 65540
    Store(82, {6, -4, 0, 0, 0, 0});
    LoadDocumentOptions();
    const EntryDrawOptions& o = DocEntryDrawOptions;
    EXPECT_EQ(o.ledgerLeftExtension, 3);
    EXPECT_EQ(o.ledgerRightExtension, 5);
    EXPECT_EQ(o.restStemletLength, 20);
    EXPECT_EQ(o.symDot, 183);
    EXPECT_EQ(o.dotSpace, 10);
    EXPECT_EQ(o.graceNoteSize, 60);
    EXPECT_EQ(o.drop64thRest, -20);
    EXPECT_EQ(o.drop128thRest, -40);
    EXPECT_EQ(o.halfSlashStemOffset, 2);
    EXPECT_EQ(o.slashStemOffset, -6);
    EXPECT_EQ(o.drop8thRest, -1);
    EXPECT_EQ(o.drop16thRest, -2);
    EXPECT_EQ(o.drop32ndRest, -3);
    EXPECT_EQ(o.slashGraceNotes, 0);
    EXPECT_EQ(o.ledgerLineWidth, 300);
    EXPECT_EQ(o.graceSlashWidth, 112);
    EXPECT_EQ(o.defStemLift, 65540);
    EXPECT_EQ(o.restDotSpace, 6);
    EXPECT_EQ(o.restDotVertAdjust, -4);
}

TEST_F(EntryDrawOptionRecords, ADocumentWithoutTheRecordsGetsTheDefaultsAndKeepsTheProgramSettings)
{
    // Values that differ from the defaults go in first, so 224 and 256 afterwards show that
    // loading assigned them. The coloring setting is not part of the document's options, and
    // loading must leave its 1 alone.
    DocEntryDrawOptions.ledgerLineWidth = 1;
    DocEntryDrawOptions.defStemLift = 7;
    DocEntryDrawOptions.partDifferenceColoring = 1;
    LoadDocumentOptions();
    EXPECT_EQ(DocEntryDrawOptions.ledgerLineWidth, 224);
    EXPECT_EQ(DocEntryDrawOptions.defStemLift, 256);
    EXPECT_EQ(DocEntryDrawOptions.drop64thRest, -24);
    EXPECT_EQ(DocEntryDrawOptions.slashGraceNotes, 1);
    EXPECT_EQ(DocEntryDrawOptions.partDifferenceColoring, 1);
}
