// The line styles new line-like smart shapes take travel with the document
// options; a document names none until one is chosen.
#include "velmar/options/smart_shape_line_styles.h"

#include <gtest/gtest.h>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/smart_shape.h"

namespace smart_shape_line_styles_test {

namespace {

// Takes the default line styles from their globals into one option record and back, then looks
// them up by smart shape kind. The four styles occupy the first four words of the record, and a
// save must leave the last two as they were. The globals outlive the document, so TearDown resets
// them for the next test.
class SmartShapeLineStyles : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        ResetDefaultLineStyles();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(SmartShapeLineStyles, TheStylesGoThroughTheirOptionRecordAndBack)
{
    // The styles are still unset here, so this save must not create the record.
    SaveDocumentOptions();
    EXPECT_FALSE(OtherRecordExists(kDefaultLineStylesTag, kOptionRecordCmper, 0))
        << "a document that names no style gets no record";

    // Four different values, so that two styles stored in each other's word would show.
    GlissandoLineStyle = 3;
    TabSlideLineStyle = 4;
    BendCurveLineStyle = 5;
    CustomLineLineStyle = 6;
    SaveDocumentOptions();
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words, nullptr));
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[3], 6);

    // Without this reset the lookups below would pass on values left in memory, even if the load
    // read nothing.
    ResetDefaultLineStyles();
    LoadDocumentOptions();
    const struct {
        int16_t kind;
        bool known;
        int16_t style;
    } cases[] = {{kSmartShapeGlissando, true, 3}, {kSmartShapeTabSlide, true, 4}, {kSmartShapeBendCurved, true, 5},
                 {kSmartShapeCustomLine, true, 6}, {27, false, 0}, {0, false, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows that the lookup writes its output even for a kind it does not
        // know: 27 and 0 answer false and set the style to 0.
        int16_t style = -1;
        EXPECT_EQ(GetDefaultLineStyleForKind(c.kind, &style), c.known) << c.kind;
        EXPECT_EQ(style, c.style) << c.kind;
    }
}

TEST_F(SmartShapeLineStyles, SavingKeepsTheRecordsOtherWords)
{
    const int16_t stored[6] = {1, 1, 1, 1, 77, 88};
    ASSERT_GE(CreateOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, stored), 0);
    // The load brings the stored 1s into the globals, so the tab slide style is the one that
    // differs when the options are saved.
    LoadDocumentOptions();
    EXPECT_EQ(CustomLineLineStyle, 1);
    TabSlideLineStyle = 9;
    SaveDocumentOptions();
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words, nullptr));
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(words[4], 77);
    EXPECT_EQ(words[5], 88);
}

}  // namespace smart_shape_line_styles_test
