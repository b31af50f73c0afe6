// The check of the lyric shapes answers whether some syllable of the score
// would get a word extension or a hyphen, and changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/records/mspec.h"
#include "support/measure_growth.h"

namespace lyric_shape_check_test {

namespace {

constexpr int16_t kCheckStaff = 1;
constexpr uint32_t kCheckEntryHasLyrics = 0x00100000;
// Tag that the check reads when asked for the earlier format; the current format looks under
// kLyricAssignVerseTag instead.
constexpr uint16_t kOlderVerseTag = 1050;

// Tests build a small score on one staff: StoreNotes writes entries and answers their numbers,
// Assign hangs syllables on those numbers, and Check asks for the verdict. Notes must be stored
// first, since assignments are keyed by entry number.
class LyricShapeCheckTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kCheckStaff});
        AppendCommonTimeMeasures(3);
    }

    // Stores a measure of quarter notes carrying the lyric flag; answers
    // their entry numbers.
    static std::vector<int32_t> StoreNotes(int16_t measure, int count, int16_t layer = 0)
    {
        // The frame is built in memory, saved, then loaded again into a second one, because the
        // entry numbers are read from the stored frame.
        TGRAF frame;
        for (int i = 0; i < count; ++i) {
            TENTRY entry;
            // A quarter note, so four of them fill a common time measure.
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote | kCheckEntryHasLyrics;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kCheckStaff, measure, layer, nullptr, 0, false, false, 0);
        TGRAF stored;
        std::vector<int32_t> numbers;
        // No frame loaded gives an empty list, which callers can tell by its size.
        if (stored.LoadLayerFrame(kCheckStaff, uint16_t(measure), layer, true, nullptr, false, false, nullptr) == 0)
            return numbers;
        for (int32_t i = 0; i < stored.GetEntryCount(); ++i)
            numbers.push_back(stored.GetEntry(i)->entryNumber);
        return numbers;
    }
    // ASSERT_GE returns from the function it stands in, so the helper must be void, and a failure
    // ends just this helper, not the calling test.
    static void Assign(uint16_t tag, int32_t entry, int16_t text, int16_t syllable, int16_t vertOff = 0)
    {
        LyricAssign assign;
        assign.rawTextNum = text;
        assign.syll = syllable;
        assign.vertOff = vertOff;
        ASSERT_GE(SaveLyricAssign(assign, tag, entry, kLyricAssignAppend, false), 0);
    }
    // Both answers are flipped before the call. A caller that starts from false passes true, so an
    // expected false proves that the check wrote it. The pointers are read here, so a call with
    // null goes to CheckLyricShapesNeeded directly.
    static void Check(bool* extensions, bool* hyphens, bool earlier = false)
    {
        *extensions = !*extensions;
        *hyphens = !*hyphens;
        CheckLyricShapesNeeded(extensions, hyphens, earlier);
    }
};

}  // namespace

TEST_F(LyricShapeCheckTest, AScoreWithoutLyricsNeedsNoShapes)
{
    // The notes carry the lyric flag but have no assignments; the flag alone must not ask for a
    // shape.
    StoreNotes(1, 4);
    bool extensions = false;
    bool hyphens = false;
    Check(&extensions, &hyphens);
    EXPECT_FALSE(extensions);
    EXPECT_FALSE(hyphens);
    CheckLyricShapesNeeded(nullptr, nullptr, false);  // no answer asked for
}

// In the first case "Hel-" on entry 0 is continued by "lo" on entry 1, which needs a hyphen, and
// "lo" ends a word with bare notes after it, which needs an extension. With "Hel-" alone nothing
// continues the line and no word ends, so both stay false.
TEST_F(LyricShapeCheckTest, EachFindingFollowsTheSyllablesOnTheEntries)
{
    struct Case {
        const char* name;
        const char* text;
        // The measure holds four entries, so at least two stay without a syllable.
        std::vector<int16_t> syllables;  // on the first entries of measure 1, in order
        bool extensions, hyphens;
    };
    // The last text is split into two literals because a hex escape takes every hex digit that
    // follows: written together, the b would become part of the escape.
    const Case cases[] = {
        {"a hyphen whose line goes on, then a word end", "Hel-lo", {1, 2}, true, true},
        {"a hyphen whose line stops there", "Hel-lo", {1}, false, false},
        {"word ends only", "one two", {1, 2}, true, false},
        {"a joined syllable ends no word", "a \xA0" "b", {2}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing also removes the staff and measures made in SetUp, so they are made again for
        // each case.
        GetDocumentList().ClearDocument(kDocument);
        MakeScoreSlots({kCheckStaff});
        AppendCommonTimeMeasures(3);
        ASSERT_TRUE(SaveText(2001, 1, c.text));
        const std::vector<int32_t> entries = StoreNotes(1, 4);
        // Guards the indexing of entries below.
        ASSERT_EQ(entries.size(), 4u);
        for (size_t i = 0; i < c.syllables.size(); ++i)
            Assign(kLyricAssignVerseTag, entries[i], 1, c.syllables[i]);
        bool extensions = false;
        bool hyphens = false;
        Check(&extensions, &hyphens);
        EXPECT_EQ(extensions, c.extensions);
        EXPECT_EQ(hyphens, c.hyphens);
    }
}

// Measure 2 gets no notes at all. The search for the next syllable has to step over it, from the
// last note of measure 1 to the first of measure 3, instead of ending at the gap.
TEST_F(LyricShapeCheckTest, AHyphenReachesItsLineAcrossMeasuresWithoutAFrame)
{
    ASSERT_TRUE(SaveText(2001, 1, "Hel-lo"));
    const std::vector<int32_t> first = StoreNotes(1, 2);
    const std::vector<int32_t> third = StoreNotes(3, 2);
    Assign(kLyricAssignVerseTag, first[1], 1, 1);
    Assign(kLyricAssignVerseTag, third[0], 1, 2);
    bool extensions = false;
    bool hyphens = false;
    Check(&extensions, &hyphens);
    EXPECT_TRUE(hyphens);
    EXPECT_TRUE(extensions);
}

TEST_F(LyricShapeCheckTest, ALineOfAnotherKindContinuesOnlyAtTheSameVerticalOffset)
{
    // The verse syllable lies at offset 0. A chorus syllable at 0 continues its line and needs the
    // hyphen; at -24 it is on another line and does not.
    for (const int16_t chorusOffset : {int16_t(0), int16_t(-24)}) {
        SCOPED_TRACE(chorusOffset);
        GetDocumentList().ClearDocument(kDocument);
        MakeScoreSlots({kCheckStaff});
        AppendCommonTimeMeasures(3);
        ASSERT_TRUE(SaveText(2001, 1, "Hel-"));
        ASSERT_TRUE(SaveText(2002, 1, "lo"));
        const std::vector<int32_t> entries = StoreNotes(1, 2);
        Assign(kLyricAssignVerseTag, entries[0], 1, 1);
        // Syllable numbers count within their own text, so "lo" is syllable 1 of the chorus text,
        // not 2.
        Assign(kLyricAssignChorusTag, entries[1], 1, 1, chorusOffset);
        bool extensions = false;
        bool hyphens = false;
        Check(&extensions, &hyphens);
        EXPECT_EQ(hyphens, chorusOffset == 0);
    }
}

TEST_F(LyricShapeCheckTest, TheEarlierFormatReadsOneIncidencePerAssignmentUnderTheOlderTags)
{
    ASSERT_TRUE(SaveText(2001, 1, "Hel-lo"));
    const std::vector<int32_t> entries = StoreNotes(1, 2);
    for (int16_t syllable : {int16_t(1), int16_t(2)}) {
        // One record holds a whole assignment in this format, text number first and syllable
        // second: {1, 2, 0, 0, 0} puts "lo" on the second entry. A current assignment takes two
        // incidences.
        const int16_t words[5] = {1, syllable, 0, 0, 0};
        ASSERT_GE(CreateEntryDetailRecord(kOlderVerseTag, entries[size_t(syllable - 1)], words), 0);
    }
    bool extensions = false;
    bool hyphens = false;
    // The last argument selects the earlier format, in both the tag and the number of incidences
    // per assignment.
    Check(&extensions, &hyphens, true);
    EXPECT_TRUE(extensions);
    EXPECT_TRUE(hyphens);
    // Read as current assignments, the older records are none.
    Check(&extensions, &hyphens, false);
    EXPECT_FALSE(extensions);
    EXPECT_FALSE(hyphens);
    // Nothing was changed: the older records are still there.
    EXPECT_EQ(CountEntryDetailIncidents(kOlderVerseTag, entries[0]), 1);
}

// 0x7FFF is 32767, the top of a signed 16-bit number. One more does not fit, so a walk that relied
// on the measure number passing the last one could wrap and never stop; that the call returns is
// part of what is tested.
TEST_F(LyricShapeCheckTest, AHyphenIntoTheLastMeasureAScoreCanHaveIsFoundAndTheCheckEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    ASSERT_TRUE(SaveText(2001, 1, "Hel-lo"));
    // The hyphen starts on the last note of the measure before, so finding its end means stepping
    // into the final measure.
    const std::vector<int32_t> before = StoreNotes(int16_t(kLastMeasure - 1), 2);
    const std::vector<int32_t> last = StoreNotes(kLastMeasure, 2);
    ASSERT_EQ(last.size(), 2u);
    Assign(kLyricAssignVerseTag, before[1], 1, 1);
    Assign(kLyricAssignVerseTag, last[0], 1, 2);
    bool extensions = false;
    bool hyphens = false;
    Check(&extensions, &hyphens);
    EXPECT_TRUE(hyphens);
    EXPECT_TRUE(extensions);
}

}  // namespace lyric_shape_check_test
