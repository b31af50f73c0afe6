// Cut, copy and paste through the scrap clips and the clip files: which cut
// a selection gets, what a paste of nothing or of a file that is no clip
// does, repeated pastes across and down, and a copy whose clip could not be
// written, which must not cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stv/clip/clip_commands.h"
#include "stv/clip/scrap_clip.h"
#include "stv/plugins/plugin_clips.h"
#include "stv/tools/edit_select_tool.h"
#include "support/file_size_limit.h"
#include "support/measure_growth.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/mspec.h"
#include "velmar/library/libfile.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace clip_commands_test {

namespace {

// Regions here read as first slot, first measure, first position, then last slot, last measure,
// last position. With 0 and kEnd as the two positions a region takes its measures whole; the
// spacing test passes 2047 instead to take half a measure.
constexpr int32_t kEnd = kEndOfMeasure;

// The first pitch of each entry of layer 1 of a staff measure; a rest
// counts as 0.
std::vector<uint16_t> Pitches(int16_t staff, int16_t measure)
{
    std::vector<uint16_t> out;
    for (const PlayedEntry& entry : FirstLayerEntries(staff, measure))
        out.push_back(entry.pitches.empty() ? 0 : entry.pitches.front());
    return out;
}

// False both for a measure that yields no entries and for one whose entries are all rests, because
// Pitches gives a rest as 0. Tests can therefore ask this of erased, appended and never filled
// measures alike.
bool HasNotes(int16_t staff, int16_t measure)
{
    for (const uint16_t pitch : Pitches(staff, measure))
        if (pitch != 0)
            return true;
    return false;
}

// Each test starts with undo recording on, an empty message box log, no current region and newly
// created scrap clip files, and builds its own score with NewScore. The checks on undo numbers and
// message counts rely on that start, so a new piece of shared state belongs in both SetUp and
// TearDown.
class ClipCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        ClearCurERegion();
        ASSERT_TRUE(CreateScrapClipFiles());
        // Tests run side by side in one folder: each has a file of its own.
        filePath = std::string("clip-commands-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".clip";
    }
    void TearDown() override
    {
        ClearCurERegion();
        DeleteScrapClipFiles();
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        // The result is ignored because many of the tests use only the scrap clips and never
        // create this file.
        std::remove(filePath.c_str());
        StvClearMessageBoxLog();
        UndoRecordingState = keptRecording;
    }

    // A current score of `staves` staves and `measures` 4/4 measures; staff
    // s holds in measure m one whole note of pitch step s + m (none for a
    // measure above `filled`).
    int32_t NewScore(int16_t staves, int16_t measures, int16_t filled)
    {
        const int32_t document = NewDocument();
        // The checks in this helper are EXPECT, not ASSERT: a failing ASSERT returns without a
        // value, which does not compile in a function that returns one.
        EXPECT_GT(document, 0);
        // A test that loops over cases calls NewScore once per case, so several scores can be open
        // at a time; they are all closed in TearDown.
        opened.push_back(document);
        for (int16_t staff = 1; staff <= staves; ++staff) {
            EXPECT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
            // Slot n of the staff list shows staff n, which lets the tests use one number both as
            // a region's slot and as the staff passed to Pitches. The distance falls by 300 per
            // staff, so staff 3 lies at -600.
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = -300 * (staff - 1);
            EXPECT_GE(CreateOtherRecords(kInstUsedTag, kAllStavesIUList, 2, &slot), 0);
        }
        for (int16_t m = 1; m <= measures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // The respacing test compares against this 600 to tell a measure that was spaced again
            // from one left alone. Change both together.
            spec.record.measpace = 600;
            // 4 beats of 1024 make 4096, the length of the single note stored in each filled
            // measure, so a filled measure is exactly full.
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = 1024;
            EXPECT_EQ(spec.Append(), m);
        }
        // Along one staff every measure has its own pitch, which is how a test sees where a
        // measure came from. Across staves pitches repeat: staff 1 measure 4 and staff 2 measure 3
        // both hold step 5, so a comparison between such a pair would prove nothing.
        for (int16_t staff = 1; staff <= staves; ++staff)
            for (int16_t m = 1; m <= filled; ++m)
                StoreScoreLayer(staff, m, {{4096, {{int16_t(staff + m)}}}});
        // Building the score must not count as something to undo: later an UndoLastTransaction has
        // to reach the command under test, not the last stored layer.
        GetDocumentList().ClearAllUndoHistories();
        return document;
    }

    // Gives the expected pitch in the same form that Pitches reads back, by sending the step
    // NewScore stored through ScorePitchWord. The sum must stay the same as in NewScore.
    static uint16_t PitchOf(int16_t staff, int16_t measure)
    {
        return ScorePitchWord(ScoreNote{int16_t(staff + measure)});
    }

    std::vector<int32_t> opened;
    std::string filePath;

private:
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(ClipCommands, ACutOfWholeMeasuresOverEverySlotDeletesThemAndOnFewerSlotsErasesTheirMusic)
{
    struct Case {
        const char* name;
        int16_t lastSlot;
        int16_t measuresLeft;
        bool staff2Kept;
    };
    // Measures 2 and 3 of eight are cut. A last slot of 2 covers the whole staff list, so 8 - 2 =
    // 6 measures remain; a last slot of 1 leaves staff 2 outside the selection, so all 8 must stay
    // to hold its music.
    const Case cases[] = {
        {"every slot: the measures go", 2, 6, false},
        {"one slot of two: the music goes, the measures stay", 1, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScore(2, 8, 8);
        const EREGION selection = ScoreRegion(1, 2, 0, c.lastSlot, 3, kEnd);
        selection.MakeCurERegion();
        // The second argument turns the copy into a cut. The last one picks the clip: 0 is the
        // clip that IsScrapClipEmpty and the paste below look at, 1 is another.
        CopyRegionToScrapClip(selection, true, 0, 0);
        EXPECT_EQ(GetMeasureCount(), c.measuresLeft);
        EXPECT_EQ(StvMessageBoxLogCount(), 0);
        if (c.measuresLeft == 6) {
            // Measure 4 moved up to measure 2.
            EXPECT_EQ(Pitches(1, 2), std::vector<uint16_t>{PitchOf(1, 4)});
        } else {
            EXPECT_FALSE(HasNotes(1, 2));
            EXPECT_FALSE(HasNotes(1, 3));
            EXPECT_EQ(Pitches(2, 2), std::vector<uint16_t>{PitchOf(2, 2)});
        }
        EXPECT_FALSE(IsScrapClipEmpty()) << "the cut music is in the clip";
        // The cut music pastes back where it was.
        EXPECT_EQ(PasteScrapClipKeepRegion(ScoreRegion(1, 2, 0, c.lastSlot, 2, kEnd), 0, 1, 0, 0), 0);
        EXPECT_EQ(Pitches(1, 2), std::vector<uint16_t>{PitchOf(1, 2)});
        // The destination named measure 2 alone, yet the clip's second measure arrives in measure
        // 3: the clip decides how far a paste reaches, not the end of the destination.
        EXPECT_EQ(Pitches(1, 3), std::vector<uint16_t>{PitchOf(1, 3)});
        ClearCurERegion();
    }
}

TEST_F(ClipCommands, PastingAScrapClipNeverWrittenChangesNothingReportsNothingAndLeavesNoUndoStep)
{
    NewScore(2, 4, 4);
    ASSERT_TRUE(IsScrapClipEmpty());
    const uint32_t before = GetLastUndoTransactionNumber();
    EREGION destination = ScoreRegion(1, 2, 0, 2, 2, kEnd);
    // A paste takes the destination by reference and moves its end when it succeeds, so a copy is
    // kept to compare with after the refused ones.
    const EREGION asGiven = destination;
    // An empty clip is silent even with the report flag set, unlike a damaged file. The message
    // count after the loop covers both passes.
    for (const uint8_t report : {uint8_t(0), uint8_t(1)}) {
        EXPECT_EQ(PasteScrapClip(destination, 0, report, 0, 0), kNothingToPaste);
        RepeatPasteParams params;
        params.countAcross = 3;
        EXPECT_EQ(PasteClipFileRepeated(params, destination, report, *GetActiveItemSelectionFlags(), 0),
                  kNothingToPaste);
    }
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(Pitches(1, 2), std::vector<uint16_t>{PitchOf(1, 2)});
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(destination.GetStartMeas(), asGiven.GetStartMeas());
}

TEST_F(ClipCommands, AFileThatIsNotAClipIsReportedOnlyWithTheReportFlag)
{
    NewScore(2, 4, 4);
    {
        // The inner block closes the stream, so all 700 bytes are on disk before the paste opens
        // the file.
        std::ofstream out(filePath, std::ios::binary);
        out << std::string(700, 'x');
    }
    const uint32_t before = GetLastUndoTransactionNumber();
    LIBFILE file(filePath.c_str());
    EREGION destination = ScoreRegion(1, 2, 0, 2, 2, kEnd);
    EXPECT_EQ(PasteClipFile(destination, 1, 0, *GetActiveItemSelectionFlags(), file), kNothingToPaste);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // The same file and destination, now with the report flag: the answer must be an error of its
    // own, no longer kNothingToPaste. The log is not cleared between the calls, so a count of 1
    // also shows that the first call added nothing.
    const int32_t reported = PasteClipFile(destination, 1, 1, *GetActiveItemSelectionFlags(), file);
    EXPECT_LT(reported, 0);
    EXPECT_NE(reported, kNothingToPaste);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(Pitches(1, 2), std::vector<uint16_t>{PitchOf(1, 2)});
}

TEST_F(ClipCommands, AClipOfAnotherFormatWordIsRefusedAndReported)
{
    NewScore(2, 4, 4);
    {
        // The clip is put together by hand as a header with a different format word, one clip
        // block and a two-byte end packet, so that the paste gets as far as judging the format
        // word.
        LIBFILE out(filePath.c_str());
        ASSERT_EQ(out.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        ASSERT_EQ(header.WriteNew(out, 0x10000200), 0);
        // The block's position has to be read before its header is written, because
        // EndLibraryFileWrite needs the same position to finish the block.
        int32_t block = 0;
        ASSERT_EQ(out.GetPosition(&block), 0);
        ASSERT_EQ(WriteDocumentBlockHeader(out, block, kClipBlockType, 0, false), 0);
        const uint8_t endPacket[2] = {0, 0};
        ASSERT_EQ(out.Write(endPacket, 2), 0);
        ASSERT_EQ(EndLibraryFileWrite(out, kClipBlockType, block), 0);
    }
    const uint32_t before = GetLastUndoTransactionNumber();
    LIBFILE file(filePath.c_str());
    EREGION destination = ScoreRegion(1, 2, 0, 2, 2, kEnd);
    EXPECT_EQ(PasteClipFile(destination, 0, 0, *GetActiveItemSelectionFlags(), file), kClipErrorWrongFormat);
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "reported even without the report flag";
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(GetMeasureCount(), 4);
}

TEST_F(ClipCommands, APasteThatRunsOutOfFrameNumbersIsUndoneAndSaysWhichLimitItPassed)
{
    NewScore(2, 4, 4);
    {
        LIBFILE clip(filePath.c_str());
        // The clip holds two measures on two staves and is written while frame numbers are still
        // free; only the paste is meant to run short.
        ASSERT_EQ(CopyRegionToClip(ScoreRegion(1, 2, 0, 2, 3, kEnd), kCopyOnly, clip), 0);
    }
    // Every frame number the score leaves free taken, outside the undo
    // history.
    {
        // If an ASSERT in the loop fails, the test returns with recording still off; TearDown then
        // puts back the state that SetUp saved.
        const int32_t kept = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        FrameRecord taken;
        for (uint16_t id = 1; id <= kLastFrameId; ++id) {
            if (!FrameRecordExists(id))
                ASSERT_GE(taken.Save(id, 0), 0);
        }
        UndoRecordingState = kept;
    }
    GetDocumentList().ClearAllUndoHistories();
    const uint32_t before = GetLastUndoTransactionNumber();
    LIBFILE file(filePath.c_str());
    EREGION destination = ScoreRegion(1, 2, 0, 2, 2, kEnd);
    // A replace flag of 0 makes this an inserting paste, so a paste given up halfway would show as
    // 4 + 2 = 6 measures if the insertion were not taken back.
    EXPECT_EQ(PasteClipFile(destination, 0, 1, *GetActiveItemSelectionFlags(), file), kLibErrorClipPastFrames);
    // An ASSERT, since the text checks below read entry 0 of the log and mean nothing without it.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("is not pasted: its music needs more than the 32767 staff measures"),
              std::string::npos)
        << box.text;
    EXPECT_NE(std::string(box.text).find(filePath), std::string::npos) << "the message names the clip";
    EXPECT_EQ(GetLastUndoTransactionNumber(), before) << "no undo step is left";
    EXPECT_EQ(GetMeasureCount(), 4) << "the inserted measures are taken back";
    for (int16_t m = 1; m <= 4; ++m)
        EXPECT_EQ(Pitches(1, m), std::vector<uint16_t>{PitchOf(1, m)}) << m;
}

TEST_F(ClipCommands, ARepeatedPasteThatWouldRunPastTheLastMeasureIsUndoneWholeAndSaysSo)
{
    NewScore(2, 4, 4);
    {
        LIBFILE clip(filePath.c_str());
        ASSERT_EQ(CopyRegionToClip(ScoreRegion(1, 2, 0, 2, 3, kEnd), kCopyOnly, clip), 0);
    }
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    GetDocumentList().ClearAllUndoHistories();
    const uint32_t before = GetLastUndoTransactionNumber();
    // Four copies of two measures from measure 32761: the fourth would need
    // measures 32767 and 32768.
    RepeatPasteParams params;
    params.countAcross = 4;
    EREGION destination = ScoreRegion(1, kLastMeasure - 6, 0, 2, kLastMeasure - 6, kEnd);
    LIBFILE file(filePath.c_str());
    EXPECT_EQ(PasteClipFileRepeatedFrom(params, destination, 1, *GetActiveItemSelectionFlags(), file, false),
              kLibErrorClipPastLastMeasure);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("is not pasted: the score would need measures past measure 32767"),
              std::string::npos)
        << box.text;
    EXPECT_EQ(GetLastUndoTransactionNumber(), before) << "no undo step is left";
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    // Counted in 32 bits: a 16-bit count would wrap past the last measure.
    for (int32_t m = kLastMeasure - 6; m <= kLastMeasure; ++m)
        EXPECT_FALSE(HasNotes(1, int16_t(m))) << m << " keeps none of the copies";

    // Three copies fit, the last ending with measure 32766.
    params.countAcross = 3;
    // The destination is set again because the refused paste received it by reference, and the log
    // is cleared so that the count of 0 speaks for this paste alone.
    destination = ScoreRegion(1, kLastMeasure - 6, 0, 2, kLastMeasure - 6, kEnd);
    StvClearMessageBoxLog();
    EXPECT_EQ(PasteClipFileRepeatedFrom(params, destination, 1, *GetActiveItemSelectionFlags(), file, false), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // The copies take measures 32761-32762, 32763-32764 and 32765-32766. Measure 32766 is thus the
    // second measure of the clip, which was copied from measure 3, and 32767 stays empty.
    EXPECT_EQ(Pitches(1, kLastMeasure - 1), Pitches(1, 3));
    EXPECT_FALSE(HasNotes(1, kLastMeasure));
}

TEST_F(ClipCommands, PasteCommandsWaitForACopyAndASelection)
{
    NewScore(2, 4, 4);
    EXPECT_TRUE(IsScrapClipEmpty()) << "right after start-up";
    EXPECT_FALSE(ProgramClipHoldsData());
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 1, kEnd), false, 0, 0);
    EXPECT_FALSE(IsScrapClipEmpty());
    EXPECT_TRUE(ProgramClipHoldsData());
    EXPECT_EQ(GetMeasureCount(), 4) << "a copy cuts nothing";
    EXPECT_EQ(Pitches(1, 1), std::vector<uint16_t>{PitchOf(1, 1)});
    // The drag-copy's clip is the other one.
    DeleteScrapClipFiles();
    EXPECT_TRUE(IsScrapClipEmpty()) << "a deleted clip has nothing to paste";
    // The files are deleted and created anew before the copy with last argument 1. Music left from
    // the earlier copy would otherwise make the scrap clip look filled, whichever clip this copy
    // went to.
    ASSERT_TRUE(CreateScrapClipFiles());
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 1, kEnd), false, 0, 1);
    EXPECT_TRUE(IsScrapClipEmpty());
}

TEST_F(ClipCommands, APasteIsOneUndoStepThatUndoesWhole)
{
    NewScore(2, 6, 2);
    const uint32_t start = GetLastUndoTransactionNumber();
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 2, kEnd), false, 0, 0);
    EXPECT_EQ(GetLastUndoTransactionNumber(), start) << "a copy records nothing";
    for (const uint8_t replace : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(replace ? "replacing" : "inserting");
        // Read again in each pass, so the check asks for one step more than before this paste and
        // does not depend on what the undo of the previous pass did to the number.
        const uint32_t before = GetLastUndoTransactionNumber();
        EREGION destination = ScoreRegion(1, 4, 0, 2, 4, kEnd);
        EXPECT_EQ(PasteScrapClip(destination, replace, 1, 0, 0), 0);
        EXPECT_EQ(GetLastUndoTransactionNumber(), before + 1);
        // Inserting the two-measure clip gives 6 + 2 = 8 measures; replacing writes over measures
        // 4 and 5, and the count stays 6.
        EXPECT_EQ(GetMeasureCount(), replace ? 6 : 8);
        EXPECT_EQ(Pitches(2, 5), std::vector<uint16_t>{PitchOf(2, 2)});
        EXPECT_EQ(destination.GetEndMeas(), 5) << "the region the paste covered";
        // The undo is checked and also resets the score: the second pass needs six measures with 4
        // and 5 empty again.
        ASSERT_TRUE(UndoLastTransaction());
        EXPECT_EQ(GetMeasureCount(), 6);
        EXPECT_FALSE(HasNotes(2, 5));
    }
}

TEST_F(ClipCommands, AnInsertPasteOfPartOfAMeasureRespacesToTheEndOfTheScoreAReplacePasteOnlyItsDestination)
{
    const uint8_t keptSpacing = uint8_t(GetProgramOption(kOptionAutoMusicSpacing));
    SetProgramOption(kOptionAutoMusicSpacing, 1);
    struct Case {
        uint8_t replace;
        int16_t lastRespaced;
    };
    // A lastRespaced of 0 stands for the end of the score. The clip is positions 0 to 2047, the
    // first 2048 of the 4096 in a measure, so the paste covers only part of measure 3.
    for (const Case c : {Case{1, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.replace ? "replacing" : "inserting");
        NewScore(2, 8, 8);
        // The first half of measure 1 on the first staff.
        CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 1, 1, 2047), false, 0, 0);
        EXPECT_EQ(PasteScrapClipKeepRegion(ScoreRegion(1, 3, 0, 1, 3, kEnd), c.replace, 1, 0, 0), 0);
        // The measure count is read after the paste, so measures that an insertion may have added
        // are included in the range.
        const int16_t last = c.lastRespaced != 0 ? c.lastRespaced : GetMeasureCount();
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            MSPEC spec;
            ASSERT_TRUE(spec.Load(m));
            const bool respaced = m >= 3 && m <= last;
            // Every measure started with a width of 600, so any other width means it was spaced
            // again. Replacing may change measure 3 alone; inserting must change measure 3 and all
            // that follow, and neither may touch measures 1 and 2.
            EXPECT_EQ(spec.record.measpace != 600, respaced) << "measure " << m;
        }
    }
    SetProgramOption(kOptionAutoMusicSpacing, keptSpacing);
}

TEST_F(ClipCommands, ARepeatedPasteAcrossPlacesCopiesSideBySideAndAppendsMissingMeasures)
{
    NewScore(2, 8, 2);
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 2, kEnd), false, 0, 0);
    const uint32_t before = GetLastUndoTransactionNumber();
    RepeatPasteParams params;
    params.countAcross = 3;
    EREGION destination = ScoreRegion(1, 5, 0, 2, 5, kEnd);
    EXPECT_EQ(PasteClipFileRepeated(params, destination, 1, *GetActiveItemSelectionFlags(), 0), 0);
    // Three copies of two measures from measure 5 end at 5 + 3 * 2 - 1 = 10, two more than the
    // score had.
    EXPECT_EQ(GetMeasureCount(), 10) << "measures 9 and 10 were appended";
    for (const int16_t start : {5, 7, 9}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(Pitches(1, start), std::vector<uint16_t>{PitchOf(1, 1)});
        EXPECT_EQ(Pitches(2, int16_t(start + 1)), std::vector<uint16_t>{PitchOf(2, 2)});
    }
    EXPECT_FALSE(HasNotes(1, 4));
    EXPECT_EQ(GetLastUndoTransactionNumber(), before + 1) << "one undo step";
    // The selection covers everything pasted.
    EREGION selection;
    GetCurERegion(&selection, false);
    EXPECT_EQ(selection.GetStartMeas(), 5);
    EXPECT_EQ(selection.GetEndMeas(), 10);
    EXPECT_EQ(destination.GetStartMeas(), 5);
    ASSERT_TRUE(UndoLastTransaction());
    // The appended measures belong to the same undo step as the music, so one undo brings the
    // count from 10 back to 8.
    EXPECT_EQ(GetMeasureCount(), 8);
    EXPECT_FALSE(HasNotes(1, 5));
}

TEST_F(ClipCommands, ARepeatedPasteFillingAcrossStopsAtTheLastMeasureTheScoreHadBefore)
{
    struct Case {
        int16_t from;
        std::vector<int16_t> starts;
        int16_t measures;
    };
    const Case cases[] = {
        {3, {3, 5, 7}, 8},     // the copy at 7 ends with measure 8
        {4, {4, 6, 8}, 9},     // the copy at 8 reaches past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        NewScore(2, 8, 2);
        CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 2, kEnd), false, 0, 0);
        RepeatPasteParams params;
        // Filling takes precedence over the count: countAcross is 1, yet three copies are
        // expected. A further copy is placed while its first measure is within the 8 the score
        // began with. From 4 the starts are 4, 6 and 8, and the last copy appends measure 9; a
        // start at 10 is past the end. Appended measures do not count, or each copy could make
        // room for another.
        params.fillAcross = 1;
        params.countAcross = 1;
        EREGION destination = ScoreRegion(1, c.from, 0, 2, c.from, kEnd);
        EXPECT_EQ(PasteClipFileRepeated(params, destination, 1, *GetActiveItemSelectionFlags(), 0), 0);
        EXPECT_EQ(GetMeasureCount(), c.measures);
        for (const int16_t start : c.starts)
            EXPECT_EQ(Pitches(1, start), std::vector<uint16_t>{PitchOf(1, 1)}) << start;
        EXPECT_EQ(Pitches(2, int16_t(c.starts.back() + 1)), std::vector<uint16_t>{PitchOf(2, 2)});
    }
}

TEST_F(ClipCommands, ARepeatedPasteFillingDownPlacesRowsUntilTheLastSlot)
{
    // Seven slots and a clip two slots high: from slot 3 the rows start at 3, 5 and 7. The last
    // row has no slot 8 for its second half, so only its first slot is pasted and the paste still
    // succeeds.
    NewScore(7, 4, 1);
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 2, 1, kEnd), false, 0, 0);
    RepeatPasteParams params;
    params.fillDown = 1;
    EREGION destination = ScoreRegion(3, 3, 0, 4, 3, kEnd);
    EXPECT_EQ(PasteClipFileRepeated(params, destination, 1, *GetActiveItemSelectionFlags(), 0), 0);
    EXPECT_EQ(GetMeasureCount(), 4);
    for (const int16_t slot : {3, 5, 7})
        EXPECT_EQ(Pitches(slot, 3), std::vector<uint16_t>{PitchOf(1, 1)}) << "row at slot " << slot;
    for (const int16_t slot : {4, 6})
        EXPECT_EQ(Pitches(slot, 3), std::vector<uint16_t>{PitchOf(2, 1)}) << "second slot of a row " << slot;
    for (const int16_t slot : {1, 2})
        EXPECT_FALSE(HasNotes(slot, 3));
    EXPECT_FALSE(HasNotes(3, 4)) << "one copy across";
}

TEST_F(ClipCommands, ACopyWhoseClipCouldNotBeWrittenCutsNothing)
{
    NewScore(2, 8, 8);
    const uint32_t start = GetLastUndoTransactionNumber();
    LIBFILE clip(filePath.c_str());
    const EREGION selection = ScoreRegion(1, 2, 0, 2, 3, kEnd);
    int32_t answer = 0;
    {
        // A disk that is full after the clip's head.
        ScopedFileSizeLimit limit(1024);
        // Without a working limit the clip would be written and the cut would go through, so the
        // test stops here instead of failing later for the wrong reason.
        ASSERT_TRUE(limit.Active());
        // The selection covers both slots, so a successful write would be followed by the deletion
        // of measures 2 and 3. The answer is kept outside the block so that the limit is gone
        // before anything is checked.
        answer = CopyRegionToClip(selection, kCopyAndDeleteMeasures, clip);
    }
    EXPECT_EQ(answer, kFileErrorWrite);
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "the failure is reported";
    EXPECT_EQ(GetMeasureCount(), 8) << "the music stays";
    EXPECT_EQ(Pitches(1, 2), std::vector<uint16_t>{PitchOf(1, 2)});
    EXPECT_EQ(GetLastUndoTransactionNumber(), start);
    // With room on the disk the same cut goes through.
    LIBFILE again(filePath.c_str());
    EXPECT_EQ(CopyRegionToClip(selection, kCopyAndDeleteMeasures, again), 0);
    EXPECT_EQ(GetMeasureCount(), 6);
}

TEST_F(ClipCommands, APlugInCopiesAndCutsIntoClipsOfItsOwnAndPastesThemByToken)
{
    NewScore(2, 6, 2);
    const EREGION first = ScoreRegion(1, 1, 0, 2, 1, kEnd);
    const int32_t copied = SX_CopyCutMusic(&first, kCopyOnly, 0);
    ASSERT_GT(copied, 0);
    const EREGION second = ScoreRegion(1, 2, 0, 2, 2, kEnd);
    // kCopyAndErase empties the measures but leaves them in place even though the region covers
    // every slot, unlike kCopyAndDeleteMeasures in the test above.
    const int32_t cut = SX_CopyCutMusic(&second, kCopyAndErase, 0);
    ASSERT_EQ(cut, copied + 1) << "each copy has a clip of its own";
    EXPECT_FALSE(HasNotes(1, 2)) << "the cut erased the music";
    EXPECT_EQ(GetMeasureCount(), 6);

    // The plug-in call answers 1 for a paste and 0 for none, the reverse of the paste commands
    // above, where 0 is success. Neither token 0 nor cut + 1, a number not handed out yet, names a
    // clip.
    EXPECT_EQ(SX_InsertMergeMusic(0, &first, 1, 0), 0);
    EXPECT_EQ(SX_InsertMergeMusic(cut + 1, &first, 1, 0), 0);
    const EREGION third = ScoreRegion(1, 4, 0, 2, 4, kEnd);
    EXPECT_EQ(SX_InsertMergeMusic(copied, &third, 1, 0), 1);
    EXPECT_EQ(Pitches(1, 4), std::vector<uint16_t>{PitchOf(1, 1)});
    // This paste goes over the one just made. Staff 2 then holds step 4 from measure 2 in place of
    // step 3 from measure 1, which shows that the second token leads to its own clip.
    EXPECT_EQ(SX_InsertMergeMusic(cut, &third, 1, 0), 1);
    EXPECT_EQ(Pitches(2, 4), std::vector<uint16_t>{PitchOf(2, 2)}) << "the cut music pastes again";
    EXPECT_EQ(GetMeasureCount(), 6);
    DeletePlugInClipFiles();
    EXPECT_EQ(SX_InsertMergeMusic(copied, &third, 1, 0), 0) << "a deleted clip has no token";
}

}  // namespace clip_commands_test
