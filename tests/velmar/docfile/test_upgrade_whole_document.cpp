// A document of the oldest releases taken through the whole upgrade: the
// early conversions run in their places and leave their records converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <cstring>

#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/document_upgrade.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/util/velmarfile.h"
#include "document_fixture.h"

namespace upgrade_whole_document_test {

class UpgradeWholeOldDocument : public document_fixture::ReadIntoDocumentTest {
protected:
    int32_t UpgradeWithoutHeader()
    {
        return UpgradeDocument(nullptr, file, nullptr, 2, 0, "an early release", false, false, false);
    }

    VELMARFILE file{"C:\\scores\\early.stv"};
};

TEST_F(UpgradeWholeOldDocument, EarlyRecordsComeOutInTheCurrentLayout)
{
    const int16_t frameOption[6] = {-12, 0, 0, 0, 0, 0x0001};
    CreateOtherRecord(145, 1, frameOption);
    const int16_t chord[5] = {0x0080, 0x0020, 0, 0, 0};
    CreateDetailRecord(1079, 1, 1, chord);
    const int16_t staleShapeList[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(265, 40, staleShapeList);
    SaveText(2001, 1, "la^size(12)la");

    ASSERT_EQ(UpgradeWithoutHeader(), 0);

    int16_t option[6] = {};
    ASSERT_TRUE(LoadOtherRecord(145, 1, 0, option, nullptr));
    EXPECT_EQ(uint16_t(option[0]), 0x00F9);
    EXPECT_EQ(option[5] & 0x0003, 0x0002);
    // The old chord's words are converted, then the chord becomes a chord
    // assignment of the staff measure whose first ten bytes they are.
    EXPECT_FALSE(DetailRecordExists(1079, 1, 1, 0));
    ChordAssign chordAssign;
    ASSERT_TRUE(chordAssign.Load(1, 1, 0));
    int16_t detail[5] = {};
    std::memcpy(detail, static_cast<const void*>(&chordAssign), sizeof(detail));
    // The root word carries the chord-word flag 0x2000 after the masking.
    EXPECT_EQ(detail[0], 0x2040);
    EXPECT_EQ(detail[1], 0);
    EXPECT_FALSE(OtherRecordExists(265, 40, 0));
    const char* lyric = GetTextData(2001, 1);
    ASSERT_NE(lyric, nullptr);
    // Texts of older releases gain the style commands of their default font
    // in front of what they held, written back whole in the one-byte form.
    EXPECT_TRUE(std::string(lyric).starts_with("^\x85")) << lyric;
    STYLED_TEXT_STREAM stream;
    stream.SetText(lyric);
    ASSERT_EQ(stream.GetCount(), 5);
    EXPECT_EQ(stream.GetItems()[0], 'l');
    EXPECT_EQ(stream.GetItems()[4], 'a');
    TEXTSTYLE second;
    ASSERT_TRUE(stream.GetStyleAt(3, &second));
    EXPECT_EQ(second.size, 12) << "the text's own size command is kept";
}

}  // namespace upgrade_whole_document_test
