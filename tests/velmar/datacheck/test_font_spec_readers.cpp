// The font fields of packed records read as font specs, and the walk over
// the styled texts of one kind.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/datacheck/font_spec_helpers.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/articulation_def.h"

namespace font_spec_readers_test {

namespace {

// The record access hooks are installed before the base set-up runs, so the record work done there
// already finds them in place.
class StyledTextWalk : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

// The walk passes its last argument through as data. The cast is unchecked, so a caller must hand
// over a vector of exactly this pair type.
void Collect(uint16_t kind, uint16_t number, void* data)
{
    static_cast<std::vector<std::pair<uint16_t, uint16_t>>*>(data)->emplace_back(kind, number);
}

}  // namespace

TEST(FontSpecReaders, PackedBytesAndWordsGiveFontSizeAndEffects)
{
    ArticDef artic;
    // The high byte is the size and the low byte the font: 0x0C05 gives size 12, font 5. Effects
    // come from the high byte of their own word, so 0x0141 below gives 1 and its 0x41 is left out.
    artic.sizeFontMain = 0x0C05;
    artic.efxSymbolMain = 0x0300;
    artic.sizeFontFlipped = 0x0E07;
    artic.efxSymbolFlipped = 0x0141;
    const FONTSPEC main = artic.GetMainFontSpec();
    EXPECT_EQ(main.fontId, 5);
    EXPECT_EQ(main.size, 12);
    EXPECT_EQ(main.effects, 3);
    const FONTSPEC flipped = artic.GetFlippedFont();
    EXPECT_EQ(flipped.fontId, 7);
    EXPECT_EQ(flipped.size, 14);
    EXPECT_EQ(flipped.effects, 1);

    StaffSpec staff;
    staff.record.fontId = 9;
    // Here the font has a whole word, and size and effects share one: 0x0A01 is size 10, effects
    // 1.
    staff.record.fontSizeEffects = 0x0A01;
    const FONTSPEC name = staff.GetFontSpec();
    EXPECT_EQ(name.fontId, 9);
    EXPECT_EQ(name.size, 10);
    EXPECT_EQ(name.effects, 1);

    // Each word holds its index plus one, so a result shows where its reader started: from word 3
    // it must give 4, 5, 6.
    const int16_t words[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        FONTSPEC* (*read)(const int16_t*, FONTSPEC*);
        int16_t font;
    } plain[] = {{ReadFontSpecAt0, 1}, {ReadFontSpecAt3, 4}, {ReadFontSpecAt5, 6}, {ReadFontSpecAt6, 7},
                 {ReadFontSpecAt2Flags, 3}};
    for (const auto& c : plain) {
        FONTSPEC out{};
        c.read(words, &out);
        EXPECT_EQ(out.fontId, c.font);
        EXPECT_EQ(out.size, c.font + 1);
        EXPECT_EQ(out.effects, c.font + 2);
    }
    // Word 3 holds font 0x80 and size 0xFF. Sign extension would turn them into -128 and -1.
    const int16_t suffix[6] = {0, 0, 0, int16_t(0xFF80), 0x0021, 0};
    FONTSPEC out{};
    ReadChordSuffixFontSpec(suffix, &out);
    EXPECT_EQ(out.fontId, 0x80) << "bytes are read unsigned";
    EXPECT_EQ(out.size, 0xFF);
    EXPECT_EQ(out.effects, 0x21);
}

TEST_F(StyledTextWalk, EveryTextOfTheKindIsVisitedInNumberOrderAndNoneWithoutTexts)
{
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    ForEachTextOfKind(2001, &Collect, &seen);
    EXPECT_TRUE(seen.empty());
    // The texts are saved out of order, and the other kind's number 3 lies between them, so
    // neither saving order nor a missing kind check could give the expected list.
    SaveText(2001, 4, "b");
    SaveText(2001, 2, "a");
    SaveText(2002, 3, "other kind");
    ForEachTextOfKind(2001, &Collect, &seen);
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, uint16_t>>{{2001, 2}, {2001, 4}}));
}

}  // namespace font_spec_readers_test
