// Audio clip markers: the rows of boxes a clip draws on its track, placed by
// playback time, with the file name on the first box, the waveform inside and
// a report per box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drawing_document.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/measuredraw/audio_engine.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/measuredraw/audio_clip_markers.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/records/repeat_records.h"
#include "velmar/text/audio_clip_records.h"
#include "velmar/util/velmarfile.h"

namespace audio_clip_markers_test {

namespace {

constexpr int16_t kSystem = 1;
constexpr int16_t kTrack = 9;
constexpr int32_t kTrackY = -1000;
constexpr int32_t kMeasureWidth = 1000;
// The halves differ, 2 high and 5 low, so the report checks can tell that the low one is kept.
constexpr int32_t kFileId = 0x00020005;

// An engine that knows one file with a channel count and answers every
// column at a fixed level.
class FakeEngine : public AudioEngine {
public:
    int32_t GetChannelCount(int32_t fileId) override { return fileId == kFileId ? channels : 0; }
    // The channel is logged before the file is checked, so askedChannels also shows requests that
    // are then refused. An empty log means that no buffers were asked for at all.
    bool GetPeakBuffers(int32_t fileId, int32_t channel, int32_t, int32_t, int32_t width, SampleBuffer* peaks,
                        SampleBuffer* troughs, SampleBuffer* levels) override
    {
        askedChannels.push_back(channel);
        if (fileId != kFileId)
            return false;
        const float trough = -peak;
        const float level = 0.5f;
        // A stride of 0 repeats the one value.
        peaks->Resize(0).Resize(width, &peak, 0);
        troughs->Resize(0).Resize(width, &trough, 0);
        levels->Resize(0).Resize(width, &level, 0);
        return true;
    }
    int32_t channels = 1;
    // Full scale is 1.0; at 0.5 no column counts as clipped, and a test that wants clipping raises
    // it.
    float peak = 0.5f;
    std::vector<int32_t> askedChannels;
};

// Four measures of equal width stand side by side on one track, each with a tracker that gives its
// place. No engine is set, so boxes and names are drawn without a waveform unless a test supplies
// one.
class AudioClipMarkers : public DrawingDocument {
protected:
    void SetUp() override
    {
        DrawingDocument::SetUp();
        AppendMeasures(4, kMeasureWidth);
        for (int16_t m = 1; m <= 4; ++m) {
            IMTRACKER tracker;
            tracker.staff = kTrack;
            tracker.measure = m;
            tracker.system = kSystem;
            // The measures start at 0, 1000, 2000 and 3000, the same places that XIn works out.
            tracker.left = kMeasureWidth * (m - 1);
            tracker.width = kMeasureWidth;
            trackers.AddTracker(tracker);
        }
        // The program gets the address of a fixture member, so TearDown has to take it back before
        // the fixture is destroyed.
        SetCurrentTrackerList(&trackers);
        // Play appends to the time map, so entries left from an earlier test would mix with the
        // new ones.
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        SetAudioEngineState(nullptr);
        InvalidatePlayCounts();
    }
    void TearDown() override
    {
        // The fake engines are locals of the test bodies and are gone by now, so the global
        // pointer is cleared before anything else can use it.
        SetAudioEngineState(nullptr);
        SetCurrentTrackerList(nullptr);
        SetPlayRunActive(false);
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        // Set by StoreClip when it creates a file. It holds one path, so a test can have one clip
        // file on disk cleaned up here.
        if (!tempPath.empty())
            std::remove(tempPath.c_str());
        // The base goes last, because it takes away the drawing observer and the document that the
        // steps above still belong to.
        DrawingDocument::TearDown();
    }

    static void SetMeasureFlag(int16_t measure, uint16_t flag)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // Or-ed into the stored flags, so RepeatMeasureOnce can set the forward and the backward
        // repeat in two separate calls.
        spec.record.meflag = uint16_t(spec.record.meflag | flag);
        ASSERT_TRUE(spec.Save());
    }
    // The repeats that play the measure twice: a forward and a backward
    // repeat on it, the backward one jumping on the first pass.
    static void RepeatMeasureOnce(int16_t measure)
    {
        SetMeasureFlag(measure, kMeflagForwardRepeat);
        RepeatBack back;
        back.SetFlagField10to11(kRepeatTriggerOnPass);
        back.SetActuate(1);
        ASSERT_TRUE(back.Save(uint16_t(measure)));
        SetMeasureFlag(measure, kMeflagBackwardRepeat);
        // Comes after the records are stored, so that counts worked out without the repeat are not
        // used for the rows.
        InvalidatePlayCounts();
    }
    // A text repeat on the measure before that always jumps over it.
    static void SkipMeasure(int16_t measure)
    {
        TextRepeatAssign text;
        text.SetFlagField4to6(kRepeatActionAbsolute);
        // For measure 2 the repeat sits on measure 1 and jumps to measure 3, so the measure to
        // skip must have one before it.
        text.SetTarget(int16_t(measure + 1));
        ASSERT_GE(text.Save(uint16_t(measure - 1), -1), 0);
        SetMeasureFlag(int16_t(measure - 1), kMeflagTextRepeats);
        InvalidatePlayCounts();
    }
    // Plays measures in the order given, 2000 ms each, counting passes: the
    // time map a whole-piece silent play records, read while a run is
    // active (the drawer asks no silent play of its own then).
    static void Play(std::initializer_list<int16_t> order)
    {
        // 4096 VDU in 2000 ms, x 65536 both ways.
        constexpr int32_t kInverse = 32000;
        // 4096 * 65536 / 2000 = 134217.7, rounded to 134218 VDU per ms; the other way, 2000 *
        // 65536 / 4096 = 32000 exactly.
        constexpr int32_t kRate = 134218;
        TimeMap& map = GetTimeMap();
        // Indexed by measure number, so the order may name measures up to 7.
        std::vector<int16_t> passes(8, 0);
        for (const int16_t m : order) {
            // Counted up before use, so passes start at 1: the order 1, 2, 2, 3 gives measure 2
            // the passes 1 and 2.
            const int16_t pass = ++passes[std::size_t(m)];
            // Each playing of a measure takes two entries, one at its start and one at its end at
            // 4096 VDU.
            map.entries.push_back(TimeMapEntry{m, 0, pass, kInverse, kRate, kTimeMapMark});
            map.entries.push_back(TimeMapEntry{m, 4096, pass, kInverse, kRate, kTimeMapMeasureEnd});
        }
        // Set once the entries are complete. They are appended to what is there, so a test calls
        // this once, after SetUp has cleared the map.
        map.valid = true;
        SetPlayRunActive(true);
    }
    // A clip of lengthMs on the track, its file named `name` (on disk when asked).
    AudioClipAssign StoreClip(int16_t measure, int32_t start, int16_t pass, int32_t lengthMs, const std::string& name,
                           bool onDisk)
    {
        std::string path = "/tmp/" + name;
        if (onDisk) {
            tempPath = path;
            if (FILE* f = std::fopen(path.c_str(), "wb"))
                std::fclose(f);
        } else {
            // A file left by an earlier run would make the clip look present, so it is removed
            // when the test wants it missing.
            std::remove(path.c_str());
        }
        const uint16_t ref = GetDocumentList().AddGraphic(VELMARFILE(path.c_str()));
        AudioClipData file;
        file.data.fileRef = ref;
        file.data.start = 0;
        file.data.end = lengthMs;
        // At 1000 per second the end value equals the length in milliseconds: 3000 is three
        // seconds.
        file.data.rate = 1000;
        // The clip finds its file data through this key, and FakeEngine answers for the same one.
        // The key is fixed, so a test stores one clip file.
        EXPECT_TRUE(file.Save(kFileId));
        AudioClipAssign clip;
        clip.staff = kTrack;
        clip.measure = measure;
        clip.incident = 0;
        clip.position = start;
        clip.pass = pass;
        clip.clipDataKey = kFileId;
        EXPECT_EQ(clip.Save(), 0);
        return clip;
    }
    void DrawTrack()
    {
        IMTStaffInfo info;
        info.inst.inst = kTrack;
        info.inst.slotKind = kInstSlotNonStaff;
        // The end measure is exclusive: 1 to 5 draws the four measures that SetUp made.
        DrawAudioTrack(kTrackY, 0, 4 * kMeasureWidth, kSystem, 1, 5, info);
    }
    static int32_t XIn(int16_t measure, int32_t vdu)
    {
        // The measure's left edge plus the offset inside it, taken from the same conversion that
        // the boxes are checked against, so no spacing is written out by hand.
        return kMeasureWidth * (measure - 1) + VduToMeasPos(0, measure, vdu, -9, 0, 0);
    }
    // The match is exact and ordered, top as y1 and bottom as y2; a line drawn upwards would not
    // be found.
    static bool HasVertical(int32_t x, int32_t top, int32_t bottom)
    {
        for (const PageDrawing& line : OfKind(PageDrawing::kLine))
            if (line.x1 == x && line.x2 == x && line.y1 == top && line.y2 == bottom)
                return true;
        return false;
    }

    IMTREPORTLIST trackers;
    std::string tempPath;
};

TEST_F(AudioClipMarkers, RowsShareTheTrackRoomByPassCount)
{
    struct Case {
        int16_t passes, pass;
        int32_t top, bottom, middle, half;
    };
    // The rows divide 252 units by the pass count and leave 12 free: one pass gives a height of
    // 240, two give 126 - 12 = 114, three give 84 - 12 = 72. Row n starts n - 1 such steps below
    // the track's y plus 72. For pass 2 of 2 the top is -928 - 126 = -1054, the bottom -1168 and
    // the middle -1111.
    const Case cases[] = {
        {1, 1, kTrackY + 72, kTrackY + 72 - 240, kTrackY + 72 - 240 + 120, 120},
        {2, 1, kTrackY + 72, kTrackY + 72 - 114, kTrackY + 72 - 114 + 57, 57},
        {2, 2, kTrackY + 72 - 126, kTrackY + 72 - 126 - 114, kTrackY + 72 - 126 - 114 + 57, 57},
        {3, 3, kTrackY + 72 - 2 * 84, kTrackY + 72 - 2 * 84 - 72, kTrackY + 72 - 2 * 84 - 72 + 36, 36},
        // A pass the measure lacks lies below the last row.
        {2, 3, kTrackY + 72 - 2 * 126, kTrackY + 72 - 2 * 126 - 114, kTrackY + 72 - 252 - 114 + 57, 57},
    };
    for (const Case& c : cases) {
        ClipBox box;
        EXPECT_TRUE(ComputeClipBox(kTrackY, 2000, 3, 0, 4096, c.passes, c.pass, &box)) << c.passes;
        EXPECT_EQ(box.top, c.top) << c.passes << "/" << c.pass;
        EXPECT_EQ(box.bottom, c.bottom) << c.passes << "/" << c.pass;
        EXPECT_EQ(box.middle, c.middle) << c.passes << "/" << c.pass;
        EXPECT_EQ(box.halfHeight, c.half) << c.passes << "/" << c.pass;
        // The left and right edges depend on the measure and its positions, not on the pass, so
        // they are the same in all the cases.
        EXPECT_EQ(box.left, 2000 + VduToMeasPos(0, 3, 0, -9, 0, 0));
        EXPECT_EQ(box.right, 2000 + VduToMeasPos(0, 3, 4096, -9, 0, 0));
    }
}

TEST_F(AudioClipMarkers, NoPassesGiveNoBoxInsteadOfDividingByZero)
{
    for (const int16_t passes : {0, -1}) {
        ClipBox box;
        // A value the function would not produce here, to show that a refused box is cleared and
        // not left as it was.
        box.top = 99;
        EXPECT_FALSE(ComputeClipBox(kTrackY, 0, 1, 0, 4096, passes, 1, &box)) << passes;
        EXPECT_EQ(box.top, 0) << passes;
    }
    // Measure 2 never plays: the clip attached there on a later pass draws nothing.
    SkipMeasure(2);
    // The map has no entry for measure 2, as the jump demands; the play order and the repeat
    // records have to agree.
    Play({1, 3});
    StoreClip(2, 0, 2, 1000, "never.wav", false);
    DrawTrack();
    // Not even the name appears, unlike a pass beyond the last of a measure that does play, where
    // the name is still drawn.
    EXPECT_TRUE(OfKind(PageDrawing::kRectangle).empty());
    EXPECT_TRUE(OfKind(PageDrawing::kText).empty());
}

TEST_F(AudioClipMarkers, AMidMeasureClipStartsItsBoxAtItsPositionWithItsName)
{
    Play({1, 2, 3, 4});
    // From half way through measure 2 (3000 ms) for 3000 ms: to the end of measure 3.
    StoreClip(2, 2048, 1, 3000, "take1.wav", true);
    DrawTrack();

    const std::vector<PageDrawing> boxes = OfKind(PageDrawing::kRectangle);
    // A clip that runs over a barline gets one box per measure: the second half of measure 2 and
    // the whole of measure 3.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x1, XIn(2, 2048));
    EXPECT_EQ(boxes[0].x2, XIn(2, 4096));
    EXPECT_EQ(boxes[1].x1, XIn(3, 0));
    EXPECT_EQ(boxes[1].x2, XIn(3, 4096));
    for (const PageDrawing& box : boxes) {
        EXPECT_TRUE(box.filled);
        // Blue is in the high byte and red in the low one, so 0x0000FF further down is red.
        EXPECT_EQ(box.colour, 0xBFD7DAu);  // red 218, green 215, blue 191
    }

    const std::vector<PageDrawing> texts = OfKind(PageDrawing::kText);
    // There are two boxes but one name, placed at the top left corner of the first.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "take1.wav");
    EXPECT_EQ(texts[0].x1, boxes[0].x1);
    EXPECT_EQ(texts[0].y1, boxes[0].y1);
    EXPECT_EQ(texts[0].fontSize, 9);
    EXPECT_EQ(texts[0].fontEffects, 2);

    const int32_t top = boxes[0].y1;
    const int32_t bottom = boxes[0].y2;
    // Vertical edges mark where the clip itself starts and ends. At the barline between the two
    // boxes neither side gets one, so the boxes read as one clip.
    EXPECT_TRUE(HasVertical(boxes[0].x1, top, bottom)) << "the clip's start edge";
    EXPECT_FALSE(HasVertical(boxes[0].x2, top, bottom)) << "the clip goes on";
    EXPECT_FALSE(HasVertical(boxes[1].x1, top, bottom)) << "no left edge in the next measure";
    EXPECT_TRUE(HasVertical(boxes[1].x2, top, bottom)) << "the clip's end edge";

    // One report per drawing in the track's cell of each measure, with the
    // file id's low half: the box of each measure and, where the clip
    // starts, its name (a drawing of its own, so a report of its own).
    struct Cell {
        int16_t measure;
        size_t reports;
    };
    for (const Cell& cell : {Cell{2, 2}, Cell{3, 1}}) {
        const std::vector<AudioClip_Object> reports = trackers.GetAudioClipReports(kSystem, kTrack, cell.measure);
        ASSERT_EQ(reports.size(), cell.reports) << cell.measure;
        int boxes = 0;
        for (const AudioClip_Object& report : reports) {
            EXPECT_EQ(report.clipMeasure, 2);
            EXPECT_EQ(report.fileId, 5);
            // The name's report has empty bounds here and is not counted, so measure 2 with its
            // two reports still yields one box.
            boxes += report.HasEmptyBounds() ? 0 : 1;
        }
        // The box has its bounds (this page measures no text).
        EXPECT_EQ(boxes, 1) << cell.measure;
    }
}

// The system that ends with measure 32767 ends before measure 32768: a clip
// in that measure is drawn there, and the measures before it still are.
TEST_F(AudioClipMarkers, AClipInTheLastMeasureAScoreCanHoldIsDrawnOnTheLastSystem)
{
    // SetUp has already made four measures, so this many more brings the score to exactly 32767.
    AppendMeasures(int16_t(kLastMeasure - 4), kMeasureWidth);
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    // The trackers for measures 1 to 4 are dropped; the system under test holds the last two
    // measures alone.
    trackers = IMTREPORTLIST();
    // The counter is 32 bits wide because a 16-bit one could never exceed 32767, and the loop
    // would not end.
    for (int32_t m = kLastMeasure - 1; m <= kLastMeasure; ++m) {
        IMTRACKER tracker;
        tracker.staff = kTrack;
        tracker.measure = int16_t(m);
        tracker.system = kSystem;
        // Measure 32766 starts at 0 and measure 32767 at 1000, which is why the second box below
        // is checked with kMeasureWidth added.
        tracker.left = kMeasureWidth * (m - kLastMeasure + 1);
        tracker.width = kMeasureWidth;
        trackers.AddTracker(tracker);
    }
    SetCurrentTrackerList(&trackers);
    // 2000 ms a measure, as Play gives them.
    TimeMap& map = GetTimeMap();
    // Play cannot be used for this many measures, since its pass counts cover measures up to 7;
    // each measure plays once here.
    for (int32_t m = 1; m <= kLastMeasure; ++m) {
        map.entries.push_back(TimeMapEntry{int16_t(m), 0, 1, 32000, 134218, kTimeMapMark});
        map.entries.push_back(TimeMapEntry{int16_t(m), 4096, 1, 32000, 134218, kTimeMapMeasureEnd});
    }
    map.valid = true;
    SetPlayRunActive(true);
    // From half way through measure 32766 to half way through measure 32767.
    StoreClip(kLastMeasure - 1, 2048, 1, 2000, "last.wav", false);

    IMTStaffInfo info;
    info.inst.inst = kTrack;
    info.inst.slotKind = kInstSlotNonStaff;
    // The exclusive end is 32768, which does not fit in 16 bits. Narrowed, it would turn negative
    // and lie before the first measure.
    const int32_t afterLast = int32_t(kLastMeasure) + 1;
    DrawAudioTrack(kTrackY, 0, 2 * kMeasureWidth, kSystem, int16_t(kLastMeasure - 1), afterLast, info);

    const std::vector<PageDrawing> boxes = OfKind(PageDrawing::kRectangle);
    ASSERT_EQ(boxes.size(), 2u);
    // The clip's 2000 ms split evenly: 1000 ms fill the second half of measure 32766 and 1000 ms
    // the first half of measure 32767.
    EXPECT_EQ(boxes[0].x1, VduToMeasPos(0, kLastMeasure - 1, 2048, -9, 0, 0));
    EXPECT_EQ(boxes[0].x2, VduToMeasPos(0, kLastMeasure - 1, 4096, -9, 0, 0));
    EXPECT_EQ(boxes[1].x1, kMeasureWidth + VduToMeasPos(0, kLastMeasure, 0, -9, 0, 0));
    EXPECT_EQ(boxes[1].x2, kMeasureWidth + VduToMeasPos(0, kLastMeasure, 2048, -9, 0, 0));
    EXPECT_EQ(trackers.GetAudioClipReports(kSystem, kTrack, kLastMeasure).size(), 1u) << "the box in measure 32767";
}

TEST_F(AudioClipMarkers, EachPassOfARepeatGetsItsOwnRow)
{
    RepeatMeasureOnce(2);
    // The order has to match the stored repeat: the records give the number of rows, the map the
    // times of each pass.
    Play({1, 2, 2, 3});
    // Measure 2, pass 1, long enough to run through both passes.
    StoreClip(2, 0, 1, 4000, "loop.wav", true);
    DrawTrack();
    const std::vector<PageDrawing> boxes = OfKind(PageDrawing::kRectangle);
    // Each pass lasts 2000 ms, so the 4000 ms clip fills both and draws two boxes in the same
    // measure.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y1, kTrackY + 72);
    EXPECT_EQ(boxes[0].y1 - boxes[0].y2, 114);
    // With two passes a row takes 126 units, 114 for the box and 12 free, so the second box starts
    // 126 below the first.
    EXPECT_EQ(boxes[1].y1, kTrackY + 72 - 126);
    EXPECT_EQ(boxes[1].y1 - boxes[1].y2, 114);
    EXPECT_EQ(boxes[0].x1, boxes[1].x1);
}

TEST_F(AudioClipMarkers, APassTheMeasureLacksShowsOnlyTheNameBelowTheLastRow)
{
    RepeatMeasureOnce(2);
    Play({1, 2, 2, 3});
    // Measure 2 plays twice, so pass 3 has no time in the map from which a box could be placed.
    StoreClip(2, 1024, 3, 1000, "third.wav", true);
    DrawTrack();
    EXPECT_TRUE(OfKind(PageDrawing::kRectangle).empty());
    const std::vector<PageDrawing> texts = OfKind(PageDrawing::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "third.wav");
    EXPECT_EQ(texts[0].x1, XIn(2, 1024));
    // The place a third row would have: -1000 + 72 - 252 = -1180, just under the two real rows.
    EXPECT_EQ(texts[0].y1, kTrackY + 72 - 2 * 126);
    EXPECT_EQ(trackers.GetAudioClipReports(kSystem, kTrack, 2).size(), 1u);
}

TEST_F(AudioClipMarkers, TheFileNameShowsItsEffectsOnlyWhenTheFileIsOnDisk)
{
    struct Case {
        bool onDisk;
        uint16_t effects;
    };
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        // Both cases share the list of drawings, so it is emptied to keep the single-text check
        // true for the second one.
        Drawn().clear();
        AudioClipData file;
        std::string path = "/tmp/clipname-test.wav";
        if (c.onDisk) {
            if (FILE* f = std::fopen(path.c_str(), "wb"))
                std::fclose(f);
        } else {
            std::remove(path.c_str());
        }
        file.data.fileRef = GetDocumentList().AddGraphic(VELMARFILE(path.c_str()));
        DrawClipFileName(10, 20, file);
        // Removed once the name is drawn and before the checks, so a failing ASSERT leaves no file
        // behind.
        std::remove(path.c_str());
        const std::vector<PageDrawing> texts = OfKind(PageDrawing::kText);
        ASSERT_EQ(texts.size(), 1u) << c.onDisk;
        EXPECT_EQ(texts[0].text, "clipname-test.wav") << c.onDisk;
        EXPECT_EQ(texts[0].fontEffects, c.effects) << c.onDisk;
        EXPECT_EQ(texts[0].colour, 0u) << c.onDisk;
    }
}

TEST_F(AudioClipMarkers, AStereoFileDrawsTwoHalfHeightWaveformsAroundACentreLine)
{
    FakeEngine engine;
    engine.channels = 2;
    SetAudioEngineState(&engine);
    Play({1, 2, 3, 4});
    StoreClip(1, 0, 1, 2000, "stereo.wav", true);
    DrawTrack();
    const std::vector<PageDrawing> boxes = OfKind(PageDrawing::kRectangle);
    ASSERT_EQ(boxes.size(), 1u);
    // Each channel is asked for once, in order, the first for the upper half and the second for
    // the lower.
    EXPECT_EQ(engine.askedChannels, (std::vector<int32_t>{0, 1}));
    ClipBox box;
    ComputeClipBox(kTrackY, 0, 1, 0, 4096, 1, 1, &box);
    // One pass gives a half height of 120, so each channel is centred 60 from the middle, and the
    // level of 0.5 reaches 30 either way. With the middle at -1048 the upper columns run from -958
    // to -1018 and the lower ones from -1078 to -1138.
    const int32_t quarter = box.halfHeight / 2;
    const int32_t level = int32_t(0.5f * float(quarter));
    int centreLines = 0;
    int upperColumns = 0;
    int lowerColumns = 0;
    for (const PageDrawing& line : OfKind(PageDrawing::kLine)) {
        if (line.y1 == box.middle && line.y2 == box.middle && line.x1 == box.left && line.x2 == box.right)
            ++centreLines;
        if (line.x1 == line.x2 && line.y1 == box.middle + quarter + level && line.y2 == box.middle + quarter - level)
            ++upperColumns;
        if (line.x1 == line.x2 && line.y1 == box.middle - quarter + level && line.y2 == box.middle - quarter - level)
            ++lowerColumns;
    }
    EXPECT_EQ(centreLines, 1);
    // One column for each unit of width, the left edge included and the right one not.
    EXPECT_EQ(upperColumns, box.right - box.left);
    EXPECT_EQ(lowerColumns, box.right - box.left);
}

TEST_F(AudioClipMarkers, AFileTheEngineDoesNotKnowDrawsOnlyTheBox)
{
    FakeEngine engine;
    // With no channels the waveform is left out before any buffer is requested, but the box is
    // still drawn.
    engine.channels = 0;
    SetAudioEngineState(&engine);
    Play({1, 2});
    StoreClip(1, 0, 1, 2000, "unknown.wav", true);
    DrawTrack();
    EXPECT_EQ(OfKind(PageDrawing::kRectangle).size(), 1u);
    EXPECT_TRUE(engine.askedChannels.empty());
}

TEST_F(AudioClipMarkers, AnEmptyOrReversedWaveformAsksForNoBuffers)
{
    struct Case {
        int32_t left, right;
    };
    // A width of 0 and one of -100; neither may reach the engine as a buffer size.
    for (const Case c : {Case{100, 100}, Case{200, 100}}) {
        FakeEngine engine;
        Drawn().clear();
        DrawClipWaveform(c.left, c.right, 0, 50, &engine, kFileId, 0, 0, 1000);
        EXPECT_TRUE(engine.askedChannels.empty()) << c.left << ".." << c.right;
        EXPECT_TRUE(Drawn().empty()) << c.left << ".." << c.right;
    }
}

TEST_F(AudioClipMarkers, ClippedColumnsMarkTheirOuterThird)
{
    FakeEngine engine;
    // Above full scale, so all the columns count as clipped; the trough follows at -1.5.
    engine.peak = 1.5f;
    DrawClipWaveform(0, 3, 0, 60, &engine, kFileId, 0, 0, 1000);
    int marks = 0;
    for (const PageDrawing& line : OfKind(PageDrawing::kLine))
        if (line.colour == 0x0000FFu && line.y1 == 60 && line.y2 == 40)
            ++marks;
    // The three columns from 0 to 3 each get a red mark over the outer third of the upper half,
    // from 60 down to 40.
    EXPECT_EQ(marks, 3);
}

}  // namespace

}  // namespace audio_clip_markers_test
