// Outside text in a structured PostScript comment: line breaks continue the
// comment, control characters are left out, long lines are cut.
#include <gtest/gtest.h>

#include <string>

#include "velmar/graphics/dsc_comment.h"

namespace dsc_comment_test {

// The second argument is the line break to write, whatever breaks the text itself uses: "\n" in
// the text becomes "\r" plus the prefix "%%+ ".
TEST(DscCommentText, EachLineOfTheTextContinuesTheComment)
{
    EXPECT_EQ(DscCommentText("Score\nfor strings", "\r"), "Score\r%%+ for strings");
    EXPECT_EQ(DscCommentText("a\r\n\r\nb\n", "\r\n"), "a\r\n%%+ b") << "runs of breaks and the last one give no empty line";
    EXPECT_EQ(DscCommentText("\n\nfirst", "\n"), "first") << "breaks before any text give no line";
    EXPECT_EQ(DscCommentText("", "\n"), "");
}

TEST(DscCommentText, ControlCharactersAreLeftOutAndOtherBytesKept)
{
    // The zero byte is appended as a char because a literal would end the std::string there. 0xE9
    // stays: bytes above 0x7F don't count as control characters.
    const std::string text = std::string("C\x01o\x7Fp") + '\0' + "y\xE9";
    EXPECT_EQ(DscCommentText(text, "\n"), "Copy\xE9");
}

TEST(DscCommentText, ALongLineIsCutIntoContinuations)
{
    // 450 splits as 200 + 200 + 50, and the prefix doesn't count toward the 200.
    const std::string text(450, 'x');
    const std::string expected = std::string(200, 'x') + "\n%%+ " + std::string(200, 'x') + "\n%%+ " + std::string(50, 'x');
    EXPECT_EQ(DscCommentText(text, "\n"), expected);
    EXPECT_EQ(DscCommentText(std::string(200, 'y') + "\n", "\n"), std::string(200, 'y'))
        << "a full line ended by a break has nothing after it";
}

}  // namespace dsc_comment_test
