/*
 * Follows a file-information text from its escaped record to its readers: GetFileInfoString undoes
 * the escape and completes line ends, GetFileInfoStringStripped cuts the result to a length, and
 * SetHeaderTextsFromFileInfo fills the header's fixed fields from it. The fixture's Store writes
 * each record under the number GetFileInfoTextID gives, so the numbers checked in the first test
 * carry the later ones. Storing an item again replaces its text, which lets one test run through
 * several values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/text/file_info_strings.h"

namespace file_info_texts_test {

namespace {

class FileInfoTexts : public document_fixture::UnrecordedDocumentTest {
protected:
    // Stores the text as the document keeps it (the escaped form).
    static void Store(uint16_t code, const std::string& stored)
    {
        ASSERT_TRUE(SaveText(kFileInfoTextTag, uint16_t(GetFileInfoTextID(code)), stored.c_str()));
    }
};

}  // namespace

TEST(FileInfoItems, EachItemHasItsTextNumberAndDefaultText)
{
    struct Case {
        uint16_t code;
        int16_t number;
        int32_t defaultText;
    };
    // The default text numbers have gaps (7762 is followed by 7764, then 7772), so they cannot be
    // computed from the item number. A code that is no item answers -1 for the number but 0 for
    // the default text.
    const Case cases[] = {
        {tti_title, 1, 7760},    {tti_composer, 2, 7761}, {tti_copyright, 3, 7762}, {tti_description, 4, 7764},
        {tti_lyricist, 5, 7772}, {tti_arranger, 6, 7773}, {tti_subTitle, 7, 7774},
        {0x7067, -1, 0},  // the page insert is no file-information item
        {0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileInfoTextID(c.code), c.number) << std::hex << c.code;
        EXPECT_EQ(GetDefaultFileInfoTextID(c.code), c.defaultText) << std::hex << c.code;
    }
}

TEST_F(FileInfoTexts, TheStoredFormIsReadBackAsPlainText)
{
    struct Case {
        const char* stored;
        const char* plain;
    };
    // A run of two or more carets loses exactly one: "^^" gives "^" and "^^^" gives "^^". A bare
    // \r gains its \n, while a \r\n already present is not doubled.
    const Case cases[] = {
        {"Plain Title", "Plain Title"},
        {"With ^^Caret", "With ^Caret"},
        {"With ^^Two ^^Carets", "With ^Two ^Carets"},
        {"Two ^^^ in a row", "Two ^^ in a row"},
        {"a lone ^ stays", "a lone ^ stays"},
        {"line one\rline two", "line one\r\nline two"},
        {"line one\r\nline two", "line one\r\nline two"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Store(tti_title, c.stored);
        EXPECT_EQ(GetFileInfoString(tti_title), c.plain) << c.stored;
    }
}

TEST_F(FileInfoTexts, AMissingItemReadsEmpty)
{
    EXPECT_EQ(GetFileInfoString(tti_composer), "");
    EXPECT_EQ(GetFileInfoString(0x7067), "");
    // Old content in the buffer shows that a missing item still writes an empty string. The
    // maximum of 7 leaves the eighth byte for the terminator.
    char buffer[8] = "stale";
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, buffer, 7), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(FileInfoTexts, TheStrippedStringIsCutToItsMaximumLength)
{
    char buffer[33];
    Store(tti_composer, "Short Composer");
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, buffer, 32), 14);
    EXPECT_STREQ(buffer, "Short Composer");
    Store(tti_composer, "Let's try a composer longer than 32 characters.");
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, buffer, 32), 32);
    EXPECT_STREQ(buffer, "Let's try a composer longer than");
    // Carets count once their escape is undone.
    Store(tti_composer, "^^^^^^^^");
    // The run of eight loses one caret and is not halved, hence 7.
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, buffer, 32), 7);
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, nullptr, 32), 0);
    EXPECT_EQ(GetFileInfoStringStripped(tti_composer, buffer, -1), 0);
}

TEST_F(FileInfoTexts, TheHeaderTakesItsTextsFromTheFileInformation)
{
    Store(tti_title, std::string(70, 'T'));
    Store(tti_composer, "J. ^^S. Composer with a rather long name");
    Store(tti_copyright, "(c) 2024");
    Store(tti_description, std::string(5000, 'd'));
    Store(tti_subTitle, "never in the header");

    DocumentFileHeader header;
    // Filling the field first lets the byte loop below tell cleared bytes from untouched ones; a
    // string comparison stops at the terminator.
    std::memset(header.copyright, 'x', sizeof(header.copyright));
    SetHeaderTextsFromFileInfo(header);
    EXPECT_EQ(std::string(header.title), std::string(63, 'T'));
    // The cut at 31 characters comes after unescaping. Cutting the stored form first would lose
    // the final "l".
    EXPECT_EQ(std::string(header.composer), "J. ^S. Composer with a rather l");
    EXPECT_EQ(std::string(header.copyright), "(c) 2024");
    // Nothing of the earlier field content stays behind the text.
    for (size_t i = std::strlen("(c) 2024"); i < sizeof(header.copyright); ++i)
        EXPECT_EQ(header.copyright[i], '\0') << i;
    ASSERT_NE(header.GetDescription(), nullptr);
    EXPECT_EQ(header.GetDescriptionLength(), 4095);

    // A document without file information empties the fields.
    ASSERT_TRUE(DeleteText(kFileInfoTextTag, 1));
    // Numbers 1 and 4 are the title and the description. The header still holds their long texts,
    // so empty fields prove an overwrite.
    ASSERT_TRUE(DeleteText(kFileInfoTextTag, 4));
    SetHeaderTextsFromFileInfo(header);
    EXPECT_STREQ(header.title, "");
    EXPECT_EQ(header.GetDescriptionLength(), 0);
}

}  // namespace file_info_texts_test
