// The document's tie options: defaults of a new document, the records the
// option store writes and reads, and the conversion of old tie settings.
#include <gtest/gtest.h>

#include <cstring>

#include "../db/record_access_document.h"
#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/options/tie_options.h"
#include "velmar/entry/layer_frame.h"

namespace tie_options_test {

// Tests here write both the option globals and the document's records. The record store is set up
// before the globals are captured and is taken down only after they are restored. The form of the
// old-settings conversion is a separate global, kept beside the captured block.
class TieOptionRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        saved.CaptureFromGlobals();
        savedForm = OldTieConversionForm;
    }
    void TearDown() override
    {
        saved.ApplyToGlobals();
        OldTieConversionForm = savedForm;
        RecordAccessDocument::TearDown();
    }
    DocOptions98To100 saved;
    int32_t savedForm = 0;
};

}  // namespace tie_options_test

using namespace tie_options_test;

TEST_F(TieOptionRecords, ANewDocumentHoldsTheTabledDefaultsAndSavingWritesThem)
{
    // A value other than the default shows that loading resets the options even though this
    // document has no stored tie records.
    DocTieOptions.mixedStemsRule = 2;  // left over from another document
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.mixedStemsRule, 0);
    EXPECT_EQ(DocTieOptions.stemSidePlacement, 3);
    EXPECT_EQ(DocTieOptions.avoidStaffLines, 2);
    EXPECT_TRUE(DocTieOptions.avoidOnlyInStaff);
    EXPECT_FALSE(DocTieOptions.fixedEndPieceContour);
    EXPECT_EQ(TieEndPointOffsets[5].x, -8);
    EXPECT_EQ(TieEndPointOffsets[10].y, -6);
    EXPECT_EQ(TieContours[1].span, 288);
    EXPECT_EQ(TieContours[2].left.height, 50);
    EXPECT_EQ(TieContours[3].span, 0);

    SaveDocumentOptions();
    int16_t options[24] = {};
    // Four records come back for 24 words, six words to a record. The comparison covers every
    // word, so a changed default or a shifted field fails here.
    ASSERT_EQ(LoadOtherRecords(kTieOptionsTag, kOptionRecordCmper, 0, 4, options, nullptr), 4);
    const int16_t expected[24] = {6, 6, 1, 1, 12, 12, 12, 12, 0, 0, 1, 3, 1, 1, 0, 1, 1, 1, 2, 8, 1, 1, 0, 1};
    EXPECT_EQ(std::memcmp(options, expected, sizeof options), 0);
    // A contour takes seven words, so word 7 is the span of contour 1, and contour 3 begins at
    // word 21 with its left fixed inset at 24. Four contours need 28 words, which is why five
    // records of six are read.
    int16_t contours[30] = {};
    ASSERT_EQ(LoadOtherRecords(kTieContoursTag, kOptionRecordCmper, 0, 5, contours, nullptr), 5);
    EXPECT_EQ(contours[7], 288);
    EXPECT_EQ(contours[24], 8) << "contour 3 left fixed inset";
}

TEST_F(TieOptionRecords, StoredOptionsComeBackAndAMissingRecordTakesItsDefaults)
{
    DocOptions98To100 block;
    block.SetDefaults(0);
    block.options[12] = 2;        // chord direction rule
    block.endPointOffsets[0] = {3, 4};
    block.ApplyToGlobals();
    SaveDocumentOptions();
    // Only the offsets' records go; the options saved beside them stay. This separates a record
    // that is found from one that is missing within the same load.
    ASSERT_TRUE(DeleteOtherRecords(kTieEndPointOffsetsTag, kOptionRecordCmper, 0, 4));

    // Both globals are spoiled before loading. The rule must then come from its record as 2, and
    // the offset must be the default (8, 6), neither the saved (3, 4) nor the stale 99.
    DocTieOptions.chordDirectionRule = 0;
    TieEndPointOffsets[0] = {99, 99};
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.chordDirectionRule, 2);
    EXPECT_EQ(TieEndPointOffsets[0].x, 8);
    EXPECT_EQ(TieEndPointOffsets[0].y, 6);
}

TEST_F(TieOptionRecords, FlagsAreOnForAnyNonZeroWordAndCapturedAsOne)
{
    DocOptions98To100 block;
    block.SetDefaults(kTieOptionsTag);
    block.options[2] = 5;   // break at time signatures
    block.options[3] = 0;   // break at key signatures
    block.ApplyToGlobals();
    EXPECT_TRUE(DocTieOptions.breakAtTimeSig);
    EXPECT_FALSE(DocTieOptions.breakAtKeySig);
    DocOptions98To100 captured;
    captured.CaptureFromGlobals();
    // The 5 is not kept: the global holds only on or off, so capturing writes 1, and a saved
    // document would hold 1 too.
    EXPECT_EQ(captured.options[2], 1);
    EXPECT_EQ(captured.options[3], 0);
}

TEST_F(TieOptionRecords, TheRelativeFormOfOldSettingsTakesItsHeightsAndOffsetsFromTheFirstWords)
{
    // The form has to be set before the conversion runs, since it decides how the old words are
    // read.
    OldTieConversionForm = 1;
    // Each word gets a different value, so a result shows which word it was taken from: height 2
    // is w0, the offsets 3 and 4 are w1 and w2, and thickness 5 is w3.
    OldTieSettings old;
    for (int16_t i = 0; i < kOldTieSettingWords; ++i)
        old.w[i] = int16_t(i + 2);  // w0 = 2, w1 = 3, w2 = 4, w3 = 5 ...
    ConvertOldTieOptions(old);
    EXPECT_EQ(DocTieOptions.insetMode, 1);
    EXPECT_EQ(DocTieOptions.startPieceEndOffsetX, 14 - 3);
    EXPECT_EQ(DocTieOptions.firstThickness, 5);
    EXPECT_EQ(DocTieOptions.secondThickness, 5);
    EXPECT_EQ(DocTieOptions.endPieceStartOffsetX, 0);
    // Every contour up to 48 VVPU takes contour 0, every longer one contour 2.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(TieContours[i].span, 48);
    EXPECT_EQ(TieContours[0].left.height, 1) << "contour 0 halves its height";
    EXPECT_EQ(TieContours[1].right.height, 2);
    // Relative insets count in 2048ths of the span, so 512 is a quarter.
    EXPECT_EQ(TieContours[2].left.relativeInset, 512);
    // Even types are offset to the right and odd ones to the left; types 0 and 1 go up, 2 and 3
    // down.
    const TieOffsetPair expected[4] = {{3, 4}, {-3, 4}, {3, -4}, {-3, -4}};
    for (int32_t type = 0; type < 4; ++type) {
        EXPECT_EQ(TieEndPointOffsets[type].x, expected[type].x) << type;
        EXPECT_EQ(TieEndPointOffsets[type].y, expected[type].y) << type;
        // Types 8 to 11 take the new x only, so an offset there ends up with x from the old
        // settings and y from the defaults.
        EXPECT_EQ(TieEndPointOffsets[type + 8].x, expected[type].x) << type;
    }
    EXPECT_EQ(TieEndPointOffsets[8].y, 6) << "types 8-11 keep their default y";
    EXPECT_EQ(TieEndPointOffsets[4].x, 8) << "types 4-7 keep their defaults";
    EXPECT_EQ(DocTieOptions.mixedStemsRule, 2);
    EXPECT_FALSE(DocTieOptions.outerPlacement);
}

namespace tie_options_test {

// A stored one-note entry (note id 1, tied both ways) with its stem as
// given; its number.
int32_t StoreTieConversionEntry(bool stemUp, int16_t duration)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote | (stemUp ? 0x1u : 0u);
    entry.notatedDuration = duration;
    entry.SetNoteCount(1);
    entry.notes[0].noteWord = kNoteInUse | 0x10000 | kNoteTiedTo | kNoteTiedFrom;
    // Returns the new entry's number; the caller treats 0 as a failure to store.
    return entry.StoreEntry(0, 0, 0);
}

}  // namespace tie_options_test

TEST_F(TieOptionRecords, OldAlterationsAreAllReachedAndTakeTheNewOffsetsAndModes)
{
    // The conversion adds the end point offsets in force to the old ones, so the defaults must be
    // applied first for the sums below to hold.
    DocOptions98To100 block;
    block.SetDefaults(0);
    block.ApplyToGlobals();
    OldTieConversionForm = 1;
    const int32_t dotted = StoreTieConversionEntry(true, 1536);
    const int32_t plain = StoreTieConversionEntry(false, 1024);
    ASSERT_NE(dotted, 0);
    ASSERT_NE(plain, 0);

    TIEALTER offsets;
    offsets.xstart = 2;
    offsets.ystart = 1;
    ASSERT_TRUE(offsets.SaveForNote(dotted, 1, kTieAlterKindStart));
    // An alteration with option bits but neither offsets nor heights. It must be visited as well,
    // or its old bits would survive the conversion.
    TIEALTER empty;
    empty.placementOpts = 0x3FF;
    ASSERT_TRUE(empty.SaveForNote(plain, 1, kTieAlterKindStart));
    TIEALTER endShape;
    // Only the first height is set; the conversion has to supply the second.
    endShape.height1 = 5;
    endShape.xend = -3;
    ASSERT_TRUE(endShape.SaveForNote(plain, 1, kTieAlterKindEnd));

    OldTieSettings old;
    // Word 0 is the base height that an altered height is added to.
    old.w[0] = 10;
    ConvertOldTieAlterations(old);

    TIEALTER found;
    // FindForNote answers 0 when it finds the record, unlike SaveForNote, which answers true on
    // success.
    ASSERT_EQ(found.FindForNote(dotted, 1, kTieAlterKindStart), 0);
    // Stem up: the tie goes under, so type 2's offset (8, -6) is added, and
    // a dotted note's offsets are made for code 7.
    EXPECT_EQ(found.startPtAdj, kTieEndAdjInForce | kTieEndAdjUnder | 7);
    EXPECT_EQ(found.xstart, 2 + 8);
    EXPECT_EQ(found.ystart, 1 - 6);
    // Type 2 is the placement beside the note, so outer placement is turned off for this note;
    // otherwise the converted offset would be applied from another attachment.
    EXPECT_EQ(found.GetPartMode(kTieOptOuterPlacement), kTieModeOff);
    EXPECT_EQ(found.GetPartMode(kTieOptAfterSingleDot), kTieModeOn);

    ASSERT_EQ(found.FindForNote(plain, 1, kTieAlterKindStart), 0);
    EXPECT_EQ(found.placementOpts, 0) << "no offsets, no contour: every option back to the document's";

    ASSERT_EQ(found.FindForNote(plain, 1, kTieAlterKindEnd), 0);
    EXPECT_EQ(found.cpFlag, kTieContourInForce) << "form 1: relative insets";
    EXPECT_EQ(found.insetRatio1, 512);
    // The old height is relative: 5 + 10 = 15, and both sides get it, although only height1 was
    // set.
    EXPECT_EQ(found.height1, 15);
    EXPECT_EQ(found.height2, 15);
    // Stem down: over, type 1's offset (-8, 6); the end offset is for code 1.
    EXPECT_EQ(found.endPtAdj, kTieEndAdjInForce | kTieEndAdjOver | 1);
    EXPECT_EQ(found.xend, -3 - 8);
    EXPECT_EQ(found.yend, 6);
}
