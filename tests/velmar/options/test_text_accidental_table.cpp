// The accidental signs texts insert, kept in option record 92 with the
// other document options: nine words an entry with the two spaces high word
// first, read back as written, and a record the document lacks or holds cut
// short leaving the built-in signs.
#include <gtest/gtest.h>

#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/document_options.h"
#include "velmar/records/caret_codes.h"

namespace text_accidental_table_test {

class TextAccidentalTableRecord : public RecordAccessDocument {
protected:
    // DocumentAccidentalInserts is shared by all tests in the program, so the signs a test changed
    // go back to the built-in ones before the base class takes the document down.
    void TearDown() override
    {
        SetDefaultAccidentalInsertSettings();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(TextAccidentalTableRecord, TheDefaultsAreTheBuiltInSigns)
{
    TextAccidentalTable table;
    table.SetDefaults();
    // The three arrays run in parallel by entry index. Entry 0 is the sharp: character 35, 35
    // before it and a raise of 34.
    const uint16_t characters[kAccidentalInsertCount] = {35, 98, 110, 220, 186};
    const int32_t before[kAccidentalInsertCount] = {35, 50, 0, 40, 60};
    const int16_t raise[kAccidentalInsertCount] = {34, 19, 34, 34, 19};
    for (int i = 0; i < kAccidentalInsertCount; ++i) {
        EXPECT_EQ(table.entries[i].glyph, characters[i]);
        EXPECT_EQ(table.entries[i].spaceBefore, before[i]);
        EXPECT_EQ(table.entries[i].spaceAfter, 0);
        EXPECT_EQ(table.entries[i].raise, raise[i]);
        EXPECT_EQ(table.entries[i].sizePercent, 100);
    }
}

TEST_F(TextAccidentalTableRecord, TheTableIsSavedWordByWordAndReadBack)
{
    LoadDocumentOptions();
    AccidentalInsertSettings& flat = DocumentAccidentalInserts[kAccidentalInsertFlat];
    // Needs more than 16 bits, so both of its words are used: 0x12345 is stored as 1 and 0x2345.
    // The -2 below checks the sign in the same way, as -1 (0xFFFF) and then -2 (0xFFFE).
    flat.spaceBefore = 0x12345;
    flat.spaceAfter = -2;
    flat.fontID = 7;
    flat.glyph = 'w';
    SaveDocumentOptions();

    int16_t words[kTextAccidentalTableWords] = {};
    ASSERT_EQ(LoadOtherArrayData(kTextAccidentalTableTag, kOptionRecordCmper, 0, words, kTextAccidentalTableSize,
                                 nullptr),
              kTextAccidentalTableSize);
    // Within an entry, words 0 and 1 hold the space before, 2 and 3 the space after, 4 the raise,
    // 5 the font, 6 the size in percent and 8 the glyph. The entries follow each other without a
    // gap, so the glyph of entry 0 is words[8].
    const int16_t* w = words + 9 * kAccidentalInsertFlat;
    EXPECT_EQ(w[0], 1) << "high word first";
    EXPECT_EQ(w[1], 0x2345);
    EXPECT_EQ(w[2], -1);
    EXPECT_EQ(w[3], -2);
    EXPECT_EQ(w[4], 19);
    EXPECT_EQ(w[5], 7);
    EXPECT_EQ(w[6], 100);
    EXPECT_EQ(w[8], 'w');
    EXPECT_EQ(words[8], 35) << "the sharp stays";

    // Clears the changed flat from memory, so the values checked next must have come from the
    // record.
    SetDefaultAccidentalInsertSettings();
    LoadDocumentOptions();
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertFlat].spaceBefore, 0x12345);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertFlat].spaceAfter, -2);
    EXPECT_EQ(GetAccidentalInsertEntry(tti_flat).glyph, 'w');
}

TEST_F(TextAccidentalTableRecord, AMissingOrShortRecordLeavesTheBuiltInSigns)
{
    LoadDocumentOptions();
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertDoubleFlat].glyph, 186);
    // Nine words are just one entry of the five. They would read as a sharp with glyph 'x' and a
    // space of 1, so a loader that accepted a partial table would show up below.
    int16_t shortTable[9] = {0, 1, 0, 1, 1, 1, 1, 1, 'x'};
    SaveOtherArrayData(kTextAccidentalTableTag, kOptionRecordCmper, 0, shortTable, sizeof shortTable, true);
    // A marker in memory: the load must put the built-in 35 back, not merely skip the short record
    // and leave 'q' standing.
    DocumentAccidentalInserts[kAccidentalInsertSharp].glyph = 'q';
    LoadDocumentOptions();
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].glyph, 35);
    EXPECT_EQ(DocumentAccidentalInserts[kAccidentalInsertSharp].spaceBefore, 35);
}

}  // namespace text_accidental_table_test
