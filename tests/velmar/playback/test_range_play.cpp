// A range of measures generated measure by measure into the collecting
// output, read back from the file it writes: which measures it holds, how
// an end pass ends it, and a click in the music view breaking it off.
#include "velmar/playback/range_play.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "fake_midi_procs.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/run_state.h"
#include "velmar/util/user_break.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace range_play_test {

// Writes ranges of a small score to a performance file and checks which measure marks the file
// holds. A test calls Run, which generates into the file at `path`, and then MarkedMeasures, which
// reads the same file back, so the answer is that of the latest run. A test that needs a click
// calls OpenMusicWindow before Run. The play state, the run state, the music window items and the
// MIDI binding are shared by the whole process, which is why TearDown puts them back after each
// test.
class RangePlay : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The tests count on exactly these five measures: a range from 4 to the end holds 4 and 5,
        // and a run from measure 9 has nowhere to start.
        for (int16_t m = 1; m <= 5; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m);
        }
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
        // mkdtemp writes the folder's real name over the six X characters, so the pattern has to
        // be a writable array. Each test gets a folder of its own.
        char pattern[] = "/tmp/range_play_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        path = folder + "/range.perf";
        // CreateWindowExA fails for a class that is not registered, so this comes before
        // OpenMusicWindow can be called.
        ASSERT_TRUE(RegisterProgramWindowClasses());
    }
    void TearDown() override
    {
        // Waiting input is drained first, so a click posted in one test cannot break off a run in
        // the next.
        TakeWaitingInput();
        // The music window items are cleared before the window goes, so they do not name a
        // destroyed handle.
        SetMusicWindowItems(nullptr, nullptr);
        // The view is a child of the frame and is destroyed with it. The frame stays null in tests
        // that opened no window.
        if (frame)
            DestroyWindow(frame);
        ReleasePacketSource(true);
        SetPlayRunActive(false);
        ClearPlayQueue();
        GetPlayState().Clear();
        GetRunState() = RunState();
        UserBreakCallback = nullptr;
        StvMidiBinding::Detach();
        std::error_code ignored;
        // The error_code form reports a failed removal without throwing out of TearDown.
        std::filesystem::remove_all(folder, ignored);
        RecordAccessDocument::TearDown();
    }

    // A current music window whose view can be clicked.
    void OpenMusicWindow()
    {
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 400, 300, frame, nullptr, nullptr,
                               nullptr);
        // Checking the view covers the frame too, since a child window cannot be created without a
        // parent.
        ASSERT_NE(view, nullptr);
        SetMusicWindowItems(frame, view);
        TakeWaitingInput();
    }
    static std::vector<MSG> TakeWaitingInput()
    {
        std::vector<MSG> taken;
        MSG msg{};
        // The null window takes messages for any window of this thread, and PM_REMOVE makes the
        // loop end once the range is empty.
        while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
            taken.push_back(msg);
        return taken;
    }

    // The result alone does not tell that music was generated: a run broken off gives false, but
    // one that could not start gives true. A caller that needs the difference passes `started`.
    bool Run(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, bool endMark = false,
             bool* started = nullptr)
    {
        // Without this, a run that writes nothing would leave the previous run's file to be read
        // as its own.
        std::filesystem::remove(path);
        VELMARFILE out(path.c_str());
        PlaybackSink sink;
        sink.outputKind = kPlayOutputCollectFirst;
        sink.writer = &out;
        PlaybackRunValues values;
        values.playSpecMode = kPlaySpecsPrepare;
        values.endMark = endMark;
        return RunPlaybackRange(start, startPass, end, endPass, kAllStavesIUList, values, true, false, true, true,
                                sink, nullptr, 0, started);
    }

    // The measures of the measure marks in the written file, in order.
    std::vector<int16_t> MarkedMeasures()
    {
        std::vector<int16_t> measures;
        // A run may end before a file exists; that counts as no measures.
        if (!std::filesystem::exists(path))
            return measures;
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        EXPECT_EQ(DetectDocumentFileType(file, &kind), 0);
        EXPECT_TRUE(OpenPlayOutput(kPlayOutputPacketSource, true));
        // The first call starts the source and later ones advance it. The packet that carries the
        // file end time stops the loop before its kind is looked at.
        for (PLAYPACKET* packet = PacketSource::Next(file, kPacketSourceStart);
             packet != nullptr && packet->time != kPacketFileEnd;
             packet = PacketSource::Next(file, kPacketSourceAdvance)) {
            if (packet->kind == kPlayKindMeasureMark)
                measures.push_back(packet->data[0]);
        }
        // Some tests read several files in turn, so the source is released before the next run.
        ReleasePacketSource(true);
        return measures;
    }

    std::string folder;
    std::string path;
    HWND frame = nullptr;
    HWND view = nullptr;
};

TEST_F(RangePlay, TheRangeHoldsItsMeasuresAndEndsBeforeTheEndMeasure)
{
    struct Case {
        int16_t first;
        int16_t end;
        std::vector<int16_t> measures;
    };
    // With end pass 0 the end measure is left out: 1 to 4 gives 1, 2, 3. The after-last value lets
    // measure 5 in.
    for (const Case& c : {Case{1, 4, {1, 2, 3}}, Case{2, 3, {2}}, Case{4, kPlayRunAfterLastMeasure, {4, 5}}}) {
        ASSERT_TRUE(Run(MeasPos(c.first, 0), 1, MeasPos(c.end, 0), 0)) << c.first;
        EXPECT_EQ(MarkedMeasures(), c.measures) << c.first << " to " << c.end;
        EXPECT_FALSE(IsPlayRunActive());
    }
}

TEST_F(RangePlay, AnEndPassPlaysTheEndMeasureUpToTheEndPosition)
{
    // End pass 1 brings measure 3 in as far as position 2048, so its mark is written, where end
    // pass 0 would stop after 2.
    ASSERT_TRUE(Run(MeasPos(1, 0), 1, MeasPos(3, 2048), 1));
    EXPECT_EQ(MarkedMeasures(), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(RangePlay, AClickInTheMusicViewBreaksTheRangeOffAndIsTakenFromTheQueue)
{
    OpenMusicWindow();
    // The click is posted before the run starts, so it is already waiting when the run looks for
    // input. Undisturbed, this range would hold measures 1 to 4.
    ASSERT_TRUE(PostMessageA(view, WM_LBUTTONDOWN, 0, 0));
    EXPECT_FALSE(Run(MeasPos(1, 0), 1, MeasPos(5, 0), 0));
    EXPECT_TRUE(TakeWaitingInput().empty()) << "the click that broke the run off is used up";
    const std::vector<int16_t> measures = MarkedMeasures();
    EXPECT_LE(measures.size(), 1u) << "no more than the measure before the click";
    EXPECT_EQ(GetCapture(), nullptr) << "the view gives the mouse back";
    EXPECT_FALSE(IsPlayRunActive());
}

TEST_F(RangePlay, ARunThatCannotStartHasNothingToBreakOffButSaysItDidNotStart)
{
    // Starts as true, so the false checked below must have been written by the call.
    bool started = true;
    EXPECT_TRUE(Run(MeasPos(9, 0), 1, MeasPos(10, 0), 0, false, &started));
    EXPECT_FALSE(started);
    EXPECT_FALSE(IsPlayRunActive());
    ASSERT_TRUE(Run(MeasPos(1, 0), 1, MeasPos(2, 0), 0, false, &started));
    EXPECT_TRUE(started);
}

// A written performance closes with a mark at its end, after the last
// measure when it runs to the end of the piece.
TEST_F(RangePlay, WithTheEndMarkARangeRunToItsEndClosesWithTheMeasureAfterIt)
{
    struct Case {
        int16_t first;
        int16_t end;
        std::vector<int16_t> measures;
    };
    // The end mark carries the number of the measure after the last one played: 4 for the first
    // range, and 6 in the second, although the score has only five measures.
    for (const Case& c : {Case{1, 4, {1, 2, 3, 4}}, Case{4, kPlayRunAfterLastMeasure, {4, 5, 6}}}) {
        ASSERT_TRUE(Run(MeasPos(c.first, 0), 1, MeasPos(c.end, 0), 0, true)) << c.first;
        EXPECT_EQ(MarkedMeasures(), c.measures) << c.first << " to " << c.end;
    }
}

// The end of the piece ends a short score's run where its measures run out,
// as the after-the-last-measure end does, and a score of 32767 measures'
// after its last measure: that measure plays, and the end mark closes it.
TEST_F(RangePlay, ARunToTheEndOfThePiecePlaysTheLastMeasureAScoreCanHold)
{
    ASSERT_TRUE(Run(MeasPos(4, 0), 1, PlayRunEndOfPiece(), 0, true));
    EXPECT_EQ(MarkedMeasures(), (std::vector<int16_t>{4, 5, 6}));

    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    const std::vector<int16_t> toTheEnd{32764, 32765, 32766, 32767};
    ASSERT_TRUE(Run(MeasPos(32764, 0), 1, PlayRunEndOfPiece(), 0));
    EXPECT_EQ(MarkedMeasures(), toTheEnd);
    ASSERT_TRUE(Run(MeasPos(32764, 0), 1, PlayRunEndOfPiece(), 1));
    EXPECT_EQ(MarkedMeasures(), toTheEnd) << "in the end pass";
    ASSERT_TRUE(Run(MeasPos(32764, 0), 1, PlayRunEndOfPiece(), 0, true));
    // 32767 is the largest int16_t, so no higher number is left for the end mark, and it repeats
    // the last measure's.
    EXPECT_EQ(MarkedMeasures(), (std::vector<int16_t>{32764, 32765, 32766, 32767, 32767})) << "with the end mark";
    // This end names the last measure to play, so 32765 is included, unlike a plain end at measure
    // 32765 with end pass 0.
    ASSERT_TRUE(Run(MeasPos(32764, 0), 1, PlayRunEndAfterMeasure(32765), 0));
    EXPECT_EQ(MarkedMeasures(), (std::vector<int16_t>{32764, 32765}));
    EXPECT_FALSE(IsPlayRunActive());
}

// The play command's run goes as far: to the end of measure 32767, closed by
// its end mark.
TEST_F(RangePlay, ThePlayCommandsRunReachesTheEndOfTheLastMeasureAScoreCanHold)
{
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    for (const int16_t endPass : {int16_t(0), int16_t(1)}) {
        std::filesystem::remove(path);
        {
            // The block ends the writer's lifetime before MarkedMeasures opens the same path.
            VELMARFILE out(path.c_str());
            ASSERT_TRUE(PlayRegion(MeasPos(32765, 0), 1, PlayRunEndOfPiece(), endPass, kAllStavesIUList, true, 3,
                                   kPlayOutputCollectFirst, kPlaySpecsPrepare, false, false, false, false, &out,
                                   nullptr, false, false, 0));
        }
        EXPECT_EQ(MarkedMeasures(), (std::vector<int16_t>{32765, 32766, 32767, 32767})) << endPass;
        EXPECT_FALSE(IsPlayRunActive());
    }
}

}  // namespace range_play_test
