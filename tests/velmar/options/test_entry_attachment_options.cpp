// The options of accidental columns and lyric drawing read from a
// document's option records.
#include "velmar/options/entry_attachment_options.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace entry_attachment_options_test {

// The loaded options are read through GetEntryAttachmentOptions and outlive the test's document,
// so TearDown resets them before the base class closes up.
class EntryAttachmentOptionRecords : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        ResetEntryAttachmentOptions();
        RecordAccessDocument::TearDown();
    }
    // Takes at most six values; the rest of the record is stored as 0, so {0} writes six zeros.
    // The incidence picks one of several records under the same tag.
    static void Store(uint16_t option, int16_t incidence, std::initializer_list<int16_t> values)
    {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        ASSERT_TRUE(SaveOtherRecord(option, kOptionRecordCmper, incidence, words));
    }
};

}  // namespace entry_attachment_options_test

using namespace entry_attachment_options_test;

TEST_F(EntryAttachmentOptionRecords, ANewDocumentHasTheDefaults)
{
    // Nothing is stored before this, so each value below is a default. The next test picks stored
    // words that differ from most of them.
    LoadDocumentOptions();
    const EntryAttachmentOptions& o = GetEntryAttachmentOptions();
    EXPECT_EQ(o.acciColumnClearance, 6);
    EXPECT_TRUE(o.crossLayerAccidentals);
    EXPECT_EQ(o.acciNoteSpace, 8);
    EXPECT_EQ(o.acciAcciSpace, 8);
    EXPECT_EQ(o.verseNumberMode, 1);
    EXPECT_TRUE(o.smartHyphens);
    EXPECT_TRUE(o.smartWordExtensions);
    EXPECT_EQ(o.maxHyphenGap, 144);
    EXPECT_EQ(o.wordExtLineWidth, 224);
}

TEST_F(EntryAttachmentOptionRecords, TheRecordsGiveTheirWords)
{
    // Word 3 is the column clearance, 4 against a default of 6.
    Store(35, 0, {0, 0, 0, 4, 0, 3});
    Store(36, 0, {0});
    Store(73, 0, {0, 0, 0, 0, 12});  // a stored space of 0 reads as 8
    // Incidence 1, not 0: words 0, 1 and 2 switch verse, chorus and section numbers, and the
    // alternating 1, 0, 1 would expose a shifted read.
    Store(72, 1, {1, 0, 1, 0});
    Store(49, 0, {0, 0, 0, 0, 0, 0});
    Store(29, 0, {1, 2});            // 32 bits, high word first
    Store(71, 0, {0, 0, 0, 0, 1});   // inverted
    LoadDocumentOptions();
    const EntryAttachmentOptions& o = GetEntryAttachmentOptions();
    EXPECT_EQ(o.acciColumnClearance, 4);
    EXPECT_FALSE(o.crossLayerAccidentals);
    EXPECT_EQ(o.acciNoteSpace, 8);
    EXPECT_EQ(o.acciAcciSpace, 12);
    EXPECT_TRUE(o.showVerseNumbers);
    EXPECT_FALSE(o.showChorusNumbers);
    EXPECT_TRUE(o.showSectionNumbers);
    EXPECT_EQ(o.verseNumberMode, 0);
    EXPECT_FALSE(o.smartHyphens);
    // 1 * 65536 + 2 = 65538, a value that a 16-bit read could not return.
    EXPECT_EQ(o.maxHyphenGap, 0x10002);
    EXPECT_FALSE(o.textMeasureFlag);
}
