// The questions the program asks of playback time: answered from the caches
// without playing, from the time map of the last whole-piece play while a run
// is active, false once a change cleared that map; changes dropping the
// derived data at once, or at the end of a recording run, and again on undo.
#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "../db/record_access_document.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/graphics/drawing_hooks.h"
#include "velmar/text/styled_text_stream.h"

#include <cstdio>
#include <string>
#include "support/measure_growth.h"

namespace playback_time_map_test {

// 4/4 at tempo 60 with a beat of 1024: a measure of 4096 VDU lasts 4000 ms.
constexpr int32_t kTempo60Inverse = 64000;  // 1000 ms per 1024 VDU, x 65536
constexpr int32_t kTempo60Rate = 67109;     // 1024 VDU per 1000 ms, x 65536

// Measures of 4/4 (4096 VDU), as the measure tools make them.
void AppendFourFourMeasures(int16_t count)
{
    for (int16_t m = 1; m <= count; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_EQ(spec.Append(), m);
    }
}

// The map a whole-piece play of `measures` measures at tempo 60 records.
void RecordTempo60Piece(int16_t measures)
{
    TimeMap& map = GetTimeMap();
    map.Clear();
    for (int16_t m = 1; m <= measures; ++m) {
        map.entries.push_back(TimeMapEntry{m, 0, 1, kTempo60Inverse, kTempo60Rate, kTimeMapMark});
        map.entries.push_back(TimeMapEntry{m, 4096, 1, kTempo60Inverse, kTempo60Rate, kTimeMapMeasureEnd});
    }
    map.valid = true;
}

class PlaybackTimeQuestions : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        AppendFourFourMeasures(100);
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        SetPlayRunActive(false);
        SetRealTimeRecording(false);
    }
    void TearDown() override
    {
        SetPlayRunActive(false);
        SetRealTimeRecording(false);
        int32_t ignored = 0;
        TakePendingDataChange(&ignored);
        GetPlacementState() = PlacementState();
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(PlaybackTimeQuestions, CachedAnswersComeFromTheCacheOfTheirKind)
{
    RecordMeasureTime(MeasPos(3, 0), 1, 8000);
    RecordMeasureTime(MeasPos(3, 4096), 1, 12000, 4096);
    RecordMeasureTime(MeasPos(3, 1024), 2, 99000, 4096);
    struct Case {
        MeasPos position;
        int16_t pass;
        int32_t ms;
    };
    const Case cases[] = {
        {MeasPos(3, 0), 1, 8000},              // measure start
        {MeasPos(3, 4096), 1, 12000},          // measure end
        {MeasPos(3, kEndOfMeasure), 1, 12000}, // the end marker is the measure's end
        {MeasPos(3, 1024), 2, 99000},          // an exact position on its pass
    };
    // A run is active: a miss could not play, so every answer is the cache's.
    SetPlayRunActive(true);
    for (const Case& c : cases) {
        int32_t ms = -1;
        EXPECT_TRUE(GetPlaybackTimeAtMeasPos(c.position, c.pass, &ms))
            << c.position.measure << ":" << c.position.position;
        EXPECT_EQ(ms, c.ms) << c.position.measure << ":" << c.position.position;
    }
    int32_t ms = -1;
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(3, 1024), 1, &ms)) << "another pass is no exact entry";
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(3, 1000), 2, &ms)) << "another position is no exact entry";
}

TEST_F(PlaybackTimeQuestions, DuringARunAMissIsReadFromTheMapOfTheLastWholePiecePlay)
{
    RecordTempo60Piece(100);
    SetPlayRunActive(true);
    struct Case {
        MeasPos position;
        int32_t ms;
    };
    const Case cases[] = {
        {MeasPos(1, 0), 0},
        {MeasPos(1, 2048), 2000},
        {MeasPos(50, 0), 196000},
        {MeasPos(100, 4096), 400000},
        {MeasPos(100, 3072), 399000},
    };
    for (const Case& c : cases) {
        int32_t ms = -1;
        EXPECT_TRUE(GetPlaybackTimeAtMeasPos(c.position, 1, &ms)) << c.position.measure;
        EXPECT_EQ(ms, c.ms) << c.position.measure << ":" << c.position.position;
    }
    // Nothing is played, so nothing was added to the caches.
    EXPECT_TRUE(GetTimeMap().measureStarts.empty());
    EXPECT_TRUE(GetTimeMap().positions.empty());

    MeasPos at;
    int16_t pass = 0;
    ASSERT_TRUE(GetMeasPosAtPlaybackTime(198000, &at, &pass));
    EXPECT_EQ(at, MeasPos(50, 2048));
    EXPECT_EQ(pass, 1);
}

TEST_F(PlaybackTimeQuestions, TheForceFlagPassesOverACachedAnswer)
{
    RecordTempo60Piece(100);
    RecordMeasureTime(MeasPos(2, 1024), 1, 12345, 4096);
    SetPlayRunActive(true);
    int32_t ms = -1;
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(2, 1024), 1, &ms));
    EXPECT_EQ(ms, 12345);
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(2, 1024), 1, &ms, false, true));
    EXPECT_EQ(ms, 5000);
}

TEST_F(PlaybackTimeQuestions, AnEditDuringPlaybackLeavesNoAnswerUntilTheRunEnds)
{
    RecordTempo60Piece(100);
    RecordMeasureTime(MeasPos(2, 0), 1, 4000);
    GetTimeMap().CachePosition(6000, MeasPointAndPass{2, 2048, 1});
    SetPlayRunActive(true);
    int32_t ms = -1;
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(7, 0), 1, &ms));
    EXPECT_EQ(ms, 24000);

    const uint32_t serial = GetPlaybackDataSerial();
    EXPECT_TRUE(PlaybackDataChanged(0, 0));
    EXPECT_NE(GetPlaybackDataSerial(), serial);
    EXPECT_FALSE(GetTimeMap().valid);
    EXPECT_TRUE(GetTimeMap().entries.empty());
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(7, 0), 1, &ms));
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(2, 0), 1, &ms)) << "the caches went with the map";
    MeasPos at;
    EXPECT_FALSE(GetMeasPosAtPlaybackTime(6000, &at, nullptr));
}

TEST_F(PlaybackTimeQuestions, ARecordingTranscriptionKeepsTheDataUntilItsRunEnds)
{
    RecordTempo60Piece(10);
    RecordMeasureTime(MeasPos(2, 0), 1, 4000);
    SetRealTimeRecording(true);
    const uint32_t serial = GetPlaybackDataSerial();
    EXPECT_FALSE(PlaybackDataChanged(1, 0));
    EXPECT_FALSE(PlaybackDataChanged(0, 0)) << "a later change without a reason keeps the first reason";
    EXPECT_EQ(GetPlaybackDataSerial(), serial);
    EXPECT_TRUE(GetTimeMap().valid);
    EXPECT_EQ(GetTimeMap().measureStarts.size(), 1u);
    int32_t reason = 0;
    ASSERT_TRUE(TakePendingDataChange(&reason));
    EXPECT_EQ(reason, 1);

    // Forced, a change drops the data even while recording.
    EXPECT_TRUE(PlaybackDataChanged(0, 1));
    EXPECT_FALSE(GetTimeMap().valid);
    EXPECT_TRUE(GetTimeMap().measureStarts.empty());
    EXPECT_FALSE(TakePendingDataChange(&reason));
}

TEST_F(PlaybackTimeQuestions, AMeasureMissingFromCompleteCachesIsNotPlayedOnThatPass)
{
    TimeMap& map = GetTimeMap();
    RecordMeasureTime(MeasPos(1, 0), 1, 0);
    RecordMeasureTime(MeasPos(1, 4096), 1, 4000, 4096);
    map.complete = true;
    const int32_t lastTime = GetPlacementState().lastTime = 777;
    int32_t ms = -1;
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(1, 0), 2, &ms));
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(1, 4096), 2, &ms));
    EXPECT_EQ(GetPlacementState().lastTime, lastTime) << "nothing was played again";
    EXPECT_TRUE(map.complete);
    EXPECT_EQ(map.measureStarts.size(), 1u);
}

TEST_F(PlaybackTimeQuestions, AStartMeasureOfZeroPlaysNothing)
{
    int32_t startMs = -1;
    int32_t endMs = -1;
    EXPECT_FALSE(RenderTimeSpan(MeasPos(0, 0), 1, MeasPos(3, 0), 1, &startMs, &endMs, false));
    EXPECT_EQ(startMs, -1);
    EXPECT_EQ(endMs, -1);
    int32_t ms = -1;
    EXPECT_FALSE(GetPlaybackTimeAtMeasPos(MeasPos(0, 0), 1, &ms));
}

// The silent plays reach the last measure a score can hold: the whole piece
// answers that measure's start, a span to its end lasts one measure longer,
// and a time inside it is found inside it.
TEST_F(PlaybackTimeQuestions, TheLastMeasureAScoreCanHoldIsTimedToItsEnd)
{
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    int32_t measureMs = -1;
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(2, 0), 1, &measureMs));
    ASSERT_GT(measureMs, 0);
    EXPECT_TRUE(GetTimeMap().complete);
    int32_t lastStart = -1;
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(kLastMeasure, 0), 1, &lastStart));
    EXPECT_NEAR(double(lastStart), double(measureMs) * (kLastMeasure - 1), double(kLastMeasure));

    int32_t startMs = -1;
    int32_t endMs = -1;
    ASSERT_TRUE(RenderTimeSpan(MeasPos(1, 0), 1, MeasPos(kLastMeasure, kEndOfMeasure), 0, &startMs, &endMs, false));
    EXPECT_EQ(startMs, 0);
    EXPECT_NEAR(double(endMs - lastStart), double(measureMs), 1.0);

    MeasPos at;
    int16_t pass = 0;
    ASSERT_TRUE(FindMeasPosAtPlaybackTime(lastStart + measureMs / 2, &at, &pass));
    EXPECT_EQ(at.measure, kLastMeasure);
    // The position is found from the time through the tempo's 16.16 rate,
    // whose rounding moves it a little every measure: over 32767 measures
    // it stays well inside the middle of the measure.
    EXPECT_NEAR(double(at.position), 2048.0, 512.0);
    EXPECT_EQ(pass, 1);
}

// The playing-time insert shows the whole piece's time in minutes and
// seconds, a score of 32767 measures' to the end of its last measure.
TEST_F(PlaybackTimeQuestions, ThePlayingTimeInsertTimesAScoreOfTheMostMeasuresToItsEnd)
{
    DrawingHooks& hooks = GetDrawingHooks();
    const DrawingHooks kept = hooks;
    hooks.playbackTimesOfMeasures = GetPlaybackTimesOfMeasures;
    const auto shown = [] {
        STYLED_TEXT_STREAM stream;
        stream.SetText("^perftime(1)");
        std::string text;
        for (int32_t i = 0; i < stream.GetCount(); ++i)
            text += char(stream.GetItems()[i] & 0xFF);
        return text;
    };
    const auto minutesAndSeconds = [](int32_t ms) {
        const int32_t seconds = (ms + 500) / 1000;
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        return std::string(text);
    };
    int32_t startMs = -1;
    int32_t endMs = -1;
    ASSERT_TRUE(RenderTimeSpan(MeasPos(1, 0), 1, MeasPos(100, kEndOfMeasure), 0, &startMs, &endMs, false));
    EXPECT_EQ(shown(), minutesAndSeconds(endMs)) << "a hundred measures";

    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    ASSERT_TRUE(RenderTimeSpan(MeasPos(1, 0), 1, MeasPos(kLastMeasure, kEndOfMeasure), 0, &startMs, &endMs, false));
    int32_t lastStart = -1;
    ASSERT_TRUE(GetPlaybackTimeAtMeasPos(MeasPos(kLastMeasure, 0), 1, &lastStart));
    ASSERT_GT(endMs, lastStart);
    EXPECT_EQ(shown(), minutesAndSeconds(endMs));
    hooks = kept;
}

TEST_F(PlaybackTimeQuestions, TheTempoAtTheStartIsTheDocumentsInitialTempo)
{
    int32_t inverse = 0;
    int32_t rate = 0;
    ASSERT_TRUE(GetTempoAtPosition(MeasPos(1, 0), &inverse, &rate));
    double exact = 0.0;
    EXPECT_EQ(rate, GetDocumentBaseTempoRate(&exact));
    EXPECT_EQ(inverse, InvertTempoRatio(rate));
    EXPECT_FALSE(IsGenerating()) << "a silent play leaves no generation behind";
}

TEST_F(PlaybackTimeQuestions, TheFirstRefreshAfterAChangeReleasesTheControlsAndViewsAreRedrawnOnce)
{
    PlaybackDataChanged(0, 0);
    const int32_t releases = CountPlaybackControlReleases();
    EXPECT_FALSE(RefreshAfterPlaybackDataChange(0));
    EXPECT_EQ(CountPlaybackControlReleases(), releases + 1);
    EXPECT_TRUE(RefreshAfterPlaybackDataChange(1));
    EXPECT_FALSE(RefreshAfterPlaybackDataChange(1));
    EXPECT_EQ(CountPlaybackControlReleases(), releases + 1);
    PlaybackDataChanged(0, 0);
    EXPECT_TRUE(RefreshAfterPlaybackDataChange(1));
    EXPECT_EQ(CountPlaybackControlReleases(), releases + 2);
}

class PlaybackTimeUndo : public UndoEditDocument {
protected:
    void TearDown() override
    {
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        UndoEditDocument::TearDown();
    }
};

TEST_F(PlaybackTimeUndo, UndoingAPlaybackEditClearsTheCachesAgain)
{
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "tempo");
    Append(1);
    EXPECT_TRUE(PlaybackDataChanged(0, 0));
    EndUndoEdit(0, 0);

    RecordTempo60Piece(4);
    RecordMeasureTime(MeasPos(2, 0), 1, 4000);
    const uint32_t serial = GetPlaybackDataSerial();
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_NE(GetPlaybackDataSerial(), serial);
    EXPECT_FALSE(GetTimeMap().valid);
    EXPECT_TRUE(GetTimeMap().measureStarts.empty());
}

}  // namespace playback_time_map_test
