// The practice-product export record: stored and read back whole, a missing
// header giving the defaults.
#include <gtest/gtest.h>

#include "stv/dialogs/practice_export_record.h"
#include "velmar/db/undo_edit_document.h"

namespace practice_export_record_test {

namespace {

// Adds nothing to the fixture but a suite name of its own; History() in the tests comes from the
// base.
class PracticeExport : public UndoEditDocument {};

}  // namespace

TEST_F(PracticeExport, AMissingHeaderGivesTheDefaultsAndKeepsWordsThreeFiveAndSeven)
{
    // Filled with leftovers first, so the test can tell the words that a failed Load resets from
    // those it leaves alone. Word 6 goes from 9 to its default 1, while 3, 5 and 7 keep their
    // values.
    PracticeExportRecord record;
    record.header[3] = 33;
    record.header[5] = 55;
    record.header[7] = 77;
    record.header[6] = 9;
    record.items = {1, 2};
    record.texts[1] = "left over";
    EXPECT_FALSE(record.Load());
    EXPECT_TRUE(record.items.empty());
    EXPECT_EQ(record.header[0], 0);
    EXPECT_EQ(record.header[1], -1);
    EXPECT_EQ(record.header[2], -1);
    EXPECT_EQ(record.header[6], 1);
    EXPECT_EQ(record.header[8], 1);
    EXPECT_EQ(record.header[3], 33);
    EXPECT_EQ(record.header[5], 55);
    EXPECT_EQ(record.header[7], 77);
    EXPECT_TRUE(record.texts[1].empty());
}

TEST_F(PracticeExport, ASavedRecordIsReadBackWithItsItemsAndTextsInOneUndoStep)
{
    // Counted before the save, so the difference is what Save added: header, items and texts
    // together make one step.
    const size_t steps = History().size();
    PracticeExportRecord record;
    record.Reset();
    record.header[4] = 12;
    record.items = {5, -6, 7};
    record.texts[0] = "Etude";
    record.texts[3] = "for Cambrel";
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(History().size(), steps + 1);

    PracticeExportRecord loaded;
    ASSERT_TRUE(loaded.Load());
    // The test does not set this word itself; it is the number of items, here 3.
    EXPECT_EQ(loaded.header[0], 3);
    EXPECT_EQ(loaded.header[4], 12);
    EXPECT_EQ(loaded.items, (std::vector<int16_t>{5, -6, 7}));
    EXPECT_EQ(loaded.texts[0], "Etude");
    EXPECT_TRUE(loaded.texts[1].empty());
    EXPECT_EQ(loaded.texts[3], "for Cambrel");
}

TEST_F(PracticeExport, ATextClearedAndSavedStaysClearedWhenReadBack)
{
    PracticeExportRecord record;
    record.Reset();
    record.texts[1] = "Etude";
    ASSERT_TRUE(record.Save());
    // The second save has to replace the stored text. If an empty text were merely skipped,
    // "Etude" would still be there to read back.
    record.texts[1].clear();
    ASSERT_TRUE(record.Save());
    PracticeExportRecord loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.texts[1].empty()) << loaded.texts[1];
}

}  // namespace practice_export_record_test
