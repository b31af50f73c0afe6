// The running text CRC adds no inversions of its own: pieces add up to the
// whole, the caller's inversions give the standard check value, and a null
// or empty text adds nothing.
#include "velmar/util/string_crc.h"

#include <gtest/gtest.h>

namespace string_crc_test {

TEST(StringCrc, TheCallersInversionsGiveTheStandardCheckValue)
{
    StringCrc crc(0xFFFFFFFFu);
    crc.Add("123456789");
    EXPECT_EQ(~crc.GetValue(), 0xCBF43926u);
}

TEST(StringCrc, ATextInTwoPiecesEqualsTheWholeText)
{
    StringCrc whole(0xFFFFFFFFu);
    whole.Add("snare drum");
    StringCrc pieces(0xFFFFFFFFu);
    pieces.Add("snare");
    pieces.Add(" drum");
    EXPECT_EQ(pieces.GetValue(), whole.GetValue());
    StringCrc zero;
    zero.Add("ab");
    StringCrc zeroPieces;
    zeroPieces.Add("a");
    zeroPieces.Add("b");
    EXPECT_EQ(zeroPieces.GetValue(), zero.GetValue()) << "from a start of 0 as well";
    EXPECT_NE(zero.GetValue(), 0u);
}

TEST(StringCrc, ANullOrEmptyTextAddsNothing)
{
    StringCrc crc(0x12345678u);
    crc.Add(nullptr);
    EXPECT_EQ(crc.GetValue(), 0x12345678u);
    crc.Add("");
    EXPECT_EQ(crc.GetValue(), 0x12345678u);
}

}  // namespace string_crc_test
