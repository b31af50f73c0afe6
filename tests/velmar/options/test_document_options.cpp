// Loading the document options: every group held outside the records goes
// back to its defaults and then takes the current document's values.
#include "velmar/options/document_options.h"

#include <gtest/gtest.h>

#include "velmar/options/notehead_options.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/entrydraw/tie_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_document.h"

namespace document_options_test {

namespace {

using DocumentOptions = RecordAccessDocument;

TEST_F(DocumentOptions, LoadingTakesTheDocumentsNoteheadCharacters)
{
    const int16_t option[6] = {0, 301, 302, 303, 304, 0};
    ASSERT_TRUE(SaveOtherRecord(20, kOptionRecordCmper, 0, option));
    LoadDocumentOptions();
    EXPECT_EQ(symQuartHead, 301);
    EXPECT_EQ(symHalfHead, 302);
    EXPECT_EQ(symWholeHead, 303);
    EXPECT_EQ(symDwholeHead, 304);
}

TEST_F(DocumentOptions, ADocumentWithoutOptionRecordsGetsTheDefaults)
{
    symQuartHead = 1;
    LoadDocumentOptions();
    EXPECT_EQ(symQuartHead, kDefaultSymQuartHead);
    EXPECT_EQ(symHalfHead, kDefaultSymHalfHead);
    EXPECT_EQ(symWholeHead, kDefaultSymWholeHead);
    EXPECT_EQ(symDwholeHead, kDefaultSymDwholeHead);
}

}  // namespace

namespace {

TEST_F(DocumentOptions, TieOptionsComeFromTheirOptionArrays)
{
    DocOptions98To100 stored;
    stored.SetDefaults(0);
    stored.options[0] = 77;
    stored.endPointOffsets[1].x = -12;
    ASSERT_GE(SaveOtherArrayData(kTieOptionsTag, kOptionRecordCmper, 0, stored.options, kTieOptionsSize, false), 0);
    ASSERT_GE(SaveOtherArrayData(kTieEndPointOffsetsTag, kOptionRecordCmper, 0, stored.endPointOffsets,
                                 kTieEndPointOffsetsSize, false),
              0);
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.secondThickness, 77);
    EXPECT_EQ(TieEndPointOffsets[1].x, -12);

    // A document without the arrays gets the defaults back.
    GetDocumentList().ClearDocument(kDocument);
    DocOptions98To100 defaults;
    defaults.SetDefaults(0);
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.secondThickness, defaults.options[0]);
    EXPECT_EQ(TieEndPointOffsets[1].x, defaults.endPointOffsets[1].x);
}

}  // namespace

}  // namespace document_options_test
