// Chord suffix records: elements stored, found and deleted, numbering of
// new suffixes, comparison with the chord tones, the text of numbers and
// prefixes, and the fretboard glyphs in the same layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"

namespace chord_suffix_records_test {

namespace {

// Offsets, font and effects stay zero because these tests store, compare and read elements as text
// but do not draw them.
CHSUFFIX SuffixElement(uint16_t symbol, uint16_t flag = 0)
{
    return CHSUFFIX{symbol, 0, 0, 0, 0, flag};
}

class ChordSuffixRecords : public RecordAccessDocument {
protected:
    // NewIdsFillOnlyTheGapAfterTheRunFromOne calls this again inside its loop, so each step here
    // has to work when repeated within one test.
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ResetChordOptions();
    }
    // Each element is appended, so its place in the vector becomes its incidence: the first is 0,
    // the next 1.
    static void StoreSuffix(uint16_t id, const std::vector<CHSUFFIX>& elements)
    {
        for (const CHSUFFIX& e : elements)
            ASSERT_GE(SaveChordSuffixRecord(e, id, kChordSuffixAppend), 0);
    }
    // Records are added to those already stored under the id, so a second call for the same suffix
    // extends its chord tones instead of replacing them.
    static void StoreTones(uint16_t id, const std::vector<ChordSuffixPlayback>& records)
    {
        for (const ChordSuffixPlayback& r : records)
            ASSERT_GE(CreateOtherRecord(kChordSuffixPlaybackTag, id, &r), 0);
    }
    static std::string Text(uint16_t id)
    {
        char text[64];
        ChordSuffixToText(id, text, 64);
        return text;
    }
};

}  // namespace

TEST_F(ChordSuffixRecords, NumbersAndPrefixesReadAsText)
{
    StoreSuffix(1, {SuffixElement(uint16_t(-5), kChordSuffixNumber)});
    StoreSuffix(2, {SuffixElement(0x8000, kChordSuffixNumber)});
    // 0x00A0 is two bits, 0x80 and 0x20, which together ask for the flat and the plus prefix. The
    // text puts the flat first.
    StoreSuffix(3, {SuffixElement('9', 0x00A0)});
    StoreSuffix(4, {SuffixElement(0)});
    EXPECT_EQ(Text(1), "-5");
    EXPECT_EQ(Text(2), "-32768");
    EXPECT_EQ(Text(3), std::string(1, char(symChordFlat)) + "+9");
    EXPECT_EQ(Text(4), "") << "an empty element has no text";
}

TEST_F(ChordSuffixRecords, NewIdsFillOnlyTheGapAfterTheRunFromOne)
{
    struct Case {
        std::vector<uint16_t> used;
        uint16_t next;
        uint16_t last;
    };
    // The new id is the first one free counting up from 1: after 1 and 2 it is 3, even if 4 or 5
    // is taken, and with 2 and 3 in use it is 1. The last id is simply the highest, or 0 when
    // there is none.
    const Case cases[] = {{{1, 2, 4}, 3, 4}, {{2, 3}, 1, 3}, {{}, 1, 0}, {{1, 2, 5}, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // The framework has already set up a document, so it is closed before a new one is opened.
        // That gives each case an empty document and leaves the last one for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        for (uint16_t id : c.used)
            StoreSuffix(id, {SuffixElement('m')});
        EXPECT_EQ(NewChordSuffixID(), c.next);
        EXPECT_EQ(GetLastChordSuffixID(), c.last);
    }
}

TEST_F(ChordSuffixRecords, SuffixesCompareTheirElementsAndChordTones)
{
    StoreSuffix(1, {SuffixElement('m'), SuffixElement('7')});
    StoreSuffix(2, {SuffixElement('m'), SuffixElement('7')});
    EXPECT_TRUE(ChordSuffixesEqual(1, 2)) << "no chord tones on either side";
    StoreTones(1, {ChordSuffixPlayback{{3, 7, 10, 0, 0, 0}}});
    EXPECT_FALSE(ChordSuffixesEqual(1, 2));
    EXPECT_FALSE(ChordSuffixesEqual(2, 1)) << "b's extra record counts too";
    StoreTones(2, {ChordSuffixPlayback{{3, 7, 10, 0, 0, 0}}});
    EXPECT_TRUE(ChordSuffixesEqual(1, 2));
    // This is a second record for suffix 2, whose first one still matches. The suffixes now differ
    // by 2 records against 1.
    StoreTones(2, {ChordSuffixPlayback{{14, 0, 0, 0, 0, 0}}});
    EXPECT_FALSE(ChordSuffixesEqual(1, 2)) << "other playback record counts differ";
    StoreSuffix(3, {SuffixElement('m')});
    EXPECT_FALSE(ChordSuffixesEqual(3, 1)) << "a has fewer elements";
    EXPECT_FALSE(ChordSuffixesEqual(1, 3));
}

TEST_F(ChordSuffixRecords, ElementsAreLoadedFoundAndDeleted)
{
    StoreSuffix(4, {SuffixElement('a'), SuffixElement('b'), SuffixElement('c')});
    StoreSuffix(9, {SuffixElement('x')});
    // Incidences count from zero, so 1 is the second element, and 3 in the failing load below is
    // one past the end.
    const CHSUFFIX loaded(4, 1, true);
    EXPECT_EQ(loaded.symbol, 'b');
    CHSUFFIX missing;
    EXPECT_FALSE(LoadChordSuffixRecord(&missing, 4, 3));
    EXPECT_EQ(missing.symbol, 0);

    std::vector<std::pair<uint16_t, int16_t>> walk;
    uint16_t id = 0;
    int16_t incidence = 0;
    // The call moves both id and incidence on to the next element, so the loop must not advance
    // them itself. It starts from 0, 0 and crosses from the last element of suffix 4 to the first
    // of suffix 9.
    while (FindChordSuffixRecord(id, incidence))
        walk.emplace_back(id, incidence);
    EXPECT_EQ(walk, (std::vector<std::pair<uint16_t, int16_t>>{{4, 0}, {4, 1}, {4, 2}, {9, 0}}));

    ASSERT_TRUE(DeleteChordSuffixElement(4, 0));
    EXPECT_EQ(CHSUFFIX(4, 0, true).symbol, 'b') << "later elements move down";
    // Stored before the deletion, so that the last check can tell tones left in place from tones
    // that were never there.
    StoreTones(4, {ChordSuffixPlayback{{4, 7, 0, 0, 0, 0}}});
    ASSERT_TRUE(DeleteChordSuffix(4));
    EXPECT_FALSE(ChordSuffixElementExists(4, 0));
    EXPECT_TRUE(OtherRecordExists(kChordSuffixPlaybackTag, 4, 0)) << "the chord tones stay";
}

TEST_F(ChordSuffixRecords, FretGlyphsUseTheSameLayoutInTheirOwnRecord)
{
    ASSERT_EQ(SaveFretGlyph(SuffixElement('q'), 12, 0), 0);
    EXPECT_TRUE(FretGlyphExists(12, 0));
    // The same id and incidence exist as a glyph but not as a suffix element, so the two kinds can
    // use equal ids without meeting.
    EXPECT_FALSE(ChordSuffixElementExists(12, 0));
    // The last constructor argument chooses the record: true reads a suffix element, false a fret
    // glyph.
    EXPECT_EQ(CHSUFFIX(12, 0, false).symbol, 'q');
    uint16_t id = 0;
    int16_t incidence = 0;
    ASSERT_TRUE(FindFretGlyph(id, incidence));
    EXPECT_EQ(id, 12);
    ASSERT_TRUE(DeleteFretGlyph(12));
    EXPECT_FALSE(FretGlyphExists(12, 0));
}

}  // namespace chord_suffix_records_test
