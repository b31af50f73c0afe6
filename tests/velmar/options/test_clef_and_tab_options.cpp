// The clef-change size and the tablature-slide switches of the document
// options.
#include "velmar/options/clef_and_tab_options.h"

#include <gtest/gtest.h>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace clef_and_tab_options_test {

namespace {

// The option values are globals that outlast a test's document, so teardown puts them back before
// the base class takes the document away.
class ClefAndTabOptions : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        ResetClefAndTabOptions();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(ClefAndTabOptions, LoadingTakesTheStoredValues)
{
    struct Case {
        int16_t clefWord;
        int16_t falling;
        int16_t rising;
        int16_t clefPercent;
        uint8_t fallingOn;
        uint8_t risingOn;
    };
    // The clef percent is word 2 of record 27 and counts when positive: 80 stays 80, while 0 and
    // -3 load as 75. The slide switches are words 0 and 1 of record 111, incidence 1, and a
    // nonzero word such as 5 loads as 1.
    const Case cases[] = {{80, 0, 5, 80, 0, 1}, {0, 1, 0, 75, 1, 0}, {-3, 0, 0, 75, 0, 0}};
    for (const Case& c : cases) {
        const int16_t clef[6] = {0, 0, c.clefWord, 0, 0, 0};
        const int16_t slides[6] = {c.falling, c.rising, 0, 0, 0, 0};
        ASSERT_TRUE(SaveOtherRecord(27, kOptionRecordCmper, 0, clef));
        ASSERT_TRUE(SaveOtherRecord(111, kOptionRecordCmper, 1, slides));
        LoadDocumentOptions();
        EXPECT_EQ(ClefChangePercent, c.clefPercent) << c.clefWord;
        EXPECT_EQ(TabSlideFallingOption, c.fallingOn);
        EXPECT_EQ(TabSlideRisingOption, c.risingOn);
    }
}

TEST_F(ClefAndTabOptions, ADocumentWithoutTheRecordsGetsTheDefaults)
{
    // None of the three is at its default here, so a load that left them alone would fail the
    // checks.
    ClefChangePercent = 50;
    TabSlideFallingOption = 0;
    TabSlideRisingOption = 0;
    LoadDocumentOptions();
    EXPECT_EQ(ClefChangePercent, kDefaultClefChangePercent);
    EXPECT_EQ(TabSlideFallingOption, 1);
    EXPECT_EQ(TabSlideRisingOption, 1);
}

}  // namespace clef_and_tab_options_test
