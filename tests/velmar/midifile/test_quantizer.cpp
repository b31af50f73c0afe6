// The quantiser turns one measure's played notes into entries: chord ends
// aligned, overlaps cut or written as a second voice, spans cut into
// notatable pieces, grace notes, chords of at most 11 notes, and
// performance data only where the playing differs from the notation.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/midifile/quantizer.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/string_channels.h"
#include "velmar/records/tablature_alter.h"

namespace quantizer_test {

namespace {

constexpr int32_t kMeasure = 4096;

struct Played {
    int32_t start;
    int32_t end;
    int16_t key = 60;
    uint8_t velocity = 64;
};

// One entry as made: where, how long, voice flags, notes.
struct Made {
    int32_t elapsed;
    int32_t duration;
    uint32_t voice;  // launch / voice-2 flags
    int16_t notes;
    bool operator==(const Made&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Made& m)
{
    return out << "{" << m.elapsed << ", " << m.duration << ", " << std::hex << m.voice << std::dec << ", " << m.notes
               << "}";
}

CptrList ListOf(const std::vector<Played>& played)
{
    CptrList list;
    for (const Played& p : played) {
        CPTRRECORD r{};
        r.start = r.playedStart = p.start;
        r.end = r.playedEnd = p.end;
        r.key = p.key;
        r.playedKey = uint8_t(p.key);
        r.velocity = p.velocity;
        r.noteWord = kCptrNoteBit;
        r.entryIndex = -1;
        list.Append(r);
    }
    list.AppendTerminator();
    while (list.GetCount() < kMainCptrListRecords)
        list.AppendEmpty();
    return list;
}

class Quantizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        QuantizeSettings& settings = GetQuantizeSettings();
        settings = QuantizeSettings();
        settings.fqMode = 0;  // rounding to the resolution
        TIMESIG::SetDefault(&fourFour);
        ResetQuantizerCursor();
    }
    void TearDown() override
    {
        GetQuantizeSettings() = QuantizeSettings();
        CloseFreshDocuments({1});
    }

    std::vector<Made> Quantize(CptrList& list)
    {
        frame = TGRAF();
        list.PrepareMeasure(1, kMeasure, fourFour);
        list.QuantizeMeasure(1, 1, 0, frame, true, kMeasure, fourFour, KeySpec(0));
        std::vector<Made> made;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            made.push_back({e.elapsed, e.actualDuration, e.flags & (kEntryLaunchesVoice2 | kEntryInVoice2),
                            (e.flags & kEntryIsNote) ? e.noteCount : int16_t(0)});
        }
        return made;
    }
    // Only the entries that hold notes.
    std::vector<Made> NoteEntries(CptrList& list)
    {
        std::vector<Made> notes;
        for (const Made& m : Quantize(list))
            if (m.notes > 0)
                notes.push_back(m);
        return notes;
    }

    TIMESIG fourFour;
    TGRAF frame;
};

}  // namespace

TEST_F(Quantizer, ChordEndsAlignToTheLongerNeighbourReadBeforeItChanges)
{
    CptrList list = ListOf({{0, 1000, 60}, {0, 900, 64}, {0, 880, 67}});
    list.AlignChordEnds(256);
    EXPECT_EQ(list.At(0)->end, 1000);
    EXPECT_EQ(list.At(1)->end, 1000);
    EXPECT_EQ(list.At(2)->end, 900);
}

TEST_F(Quantizer, AnOverlapIsCutWithoutASecondVoice)
{
    CptrList list = ListOf({{0, 1024, 60}, {512, 1536, 64}});
    const std::vector<Made> notes = NoteEntries(list);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], (Made{0, 512, 0, 1}));
    for (const Made& m : notes)
        EXPECT_EQ(m.voice, 0u) << m;
}

TEST_F(Quantizer, AnOverlapBecomesASecondVoiceUnderTheHeldNote)
{
    GetQuantizeSettings().noVoice2 = false;
    CptrList list = ListOf({{0, 1024, 60}, {512, 1536, 64}});
    const std::vector<Made> made = Quantize(list);
    ASSERT_GE(made.size(), 4u);
    EXPECT_EQ(made[0], (Made{0, 1024, kEntryLaunchesVoice2, 1})) << "a quarter that launches voice 2";
    EXPECT_EQ(made[1], (Made{0, 512, kEntryInVoice2, 0})) << "an eighth rest in voice 2";
    EXPECT_EQ(made[2], (Made{512, 512, kEntryInVoice2, 1})) << "the second note's first eighth";
    EXPECT_EQ(made[3], (Made{1024, 512, 0, 1})) << "its tied rest as an eighth in voice 1";
    EXPECT_TRUE(frame.GetEntry(2)->notes[0].noteWord & kCptrTiedForward);
}

TEST_F(Quantizer, ASecondVoicesRestStandsSixStepsClearOfTheHeldChord)
{
    GetQuantizeSettings().noVoice2 = false;
    struct Case {
        int held;
        int under;
        bool heldStemUp;
        int offset;  // steps from the held note
    };
    // A lower second voice leaves the held note's stem up: the rest goes
    // below it; a higher one turns it down: the rest goes above.
    for (const Case& c : {Case{72, 60, true, -6}, Case{60, 64, false, 6}}) {
        SCOPED_TRACE(c.held);
        ResetQuantizerCursor();
        CptrList list = ListOf({{0, 1024, int16_t(c.held)}, {512, 1536, int16_t(c.under)}});
        const std::vector<Made> made = Quantize(list);
        ASSERT_GE(made.size(), 2u);
        ASSERT_EQ(made[1], (Made{0, 512, kEntryInVoice2, 0})) << "the voice-2 rest";
        EXPECT_EQ((frame.GetEntry(0)->flags & kEntryStemUp) != 0, c.heldStemUp);
        const TENTRY& rest = *frame.GetEntry(1);
        ASSERT_EQ(rest.noteCount, 1) << "placed by one note";
        int16_t alteration = 0;
        const int16_t held = KeySpec(0).MidiKeyToDisplacement(int16_t(c.held), &alteration);
        EXPECT_EQ(int16_t(rest.notes[0].pitchWord) >> 4, held + c.offset);
    }
}

TEST_F(Quantizer, SpansBecomeDottedOrTiedValuesAsTheBeatsAllow)
{
    struct Case {
        Played note;
        bool softEbeats;
        std::vector<int32_t> durations;
    };
    const Case cases[] = {
        {{0, 1536}, true, {1536}},
        {{512, 2048}, true, {1536}},
        {{512, 2048}, false, {512, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.start);
        SCOPED_TRACE(c.softEbeats);
        GetQuantizeSettings().softEbeats = c.softEbeats;
        CptrList list = ListOf({c.note});
        std::vector<int32_t> durations;
        for (const Made& m : NoteEntries(list))
            durations.push_back(m.duration);
        EXPECT_EQ(durations, c.durations);
    }
}

TEST_F(Quantizer, AZeroLengthNoteBecomesAGraceEntryBeforeTheNote)
{
    // Short notes are kept as played (expanding them would lengthen the grace).
    GetQuantizeSettings().xpandMins = 0;
    CptrList list = ListOf({{1024, 1024, 62}, {1024, 2048, 64}});
    Quantize(list);
    int32_t grace = -1, note = -1;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        if ((e.flags & kEntryGraceNote) && grace < 0)
            grace = i;
        else if ((e.flags & kEntryIsNote) && note < 0)
            note = i;
    }
    ASSERT_GE(grace, 0);
    ASSERT_GE(note, 0);
    EXPECT_LT(grace, note);
    EXPECT_EQ(frame.GetEntry(grace)->elapsed, 1024);
    EXPECT_EQ(frame.GetEntry(grace)->notatedDuration, kQuantGraceDisplayed);
    EXPECT_EQ(frame.GetEntry(note)->actualDuration, 1024);
}

TEST_F(Quantizer, TwoHitsOfOneKeyOnOneGridPointStayTwoNotes)
{
    struct Case {
        const char* what;
        std::vector<Played> played;
        int32_t earlyPlayedStart;  // of the first hit, when it came before the measure (else its start)
        std::vector<Made> notes;
    };
    const std::vector<Case> cases = {
        {"the later of two hits in one sixteenth takes the next one", {{512, 540, 42}, {619, 650, 42}}, 512,
         {{512, 256, 0, 1}, {768, 256, 0, 1}}},
        {"a hit just ahead of the barline is a grace before the downbeat's", {{0, 0, 36}, {0, 240, 36}}, -1,
         {{0, 0, 0, 1}, {0, 256, 0, 1}}},
        {"at the measure's last point the first becomes a grace", {{3840, 3870, 38}, {3900, 3930, 38}}, 3840,
         {{3840, 0, 0, 1}, {3840, 256, 0, 1}}},
        {"hits of two keys stay one chord", {{512, 768, 42}, {512, 768, 36}}, 512, {{512, 256, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CptrList list = ListOf(c.played);
        list.At(0)->playedStart = c.earlyPlayedStart;
        EXPECT_EQ(NoteEntries(list), c.notes);
    }
}

TEST_F(Quantizer, AChordOfTwelveNotesKeepsEleven)
{
    std::vector<Played> chord;
    for (int16_t k = 0; k < 12; ++k)
        chord.push_back({0, 4096, int16_t(48 + k)});
    CptrList list = ListOf(chord);
    const std::vector<Made> notes = NoteEntries(list);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].notes, 11);
}

TEST_F(Quantizer, AMeasureOfRestsOnlyIsNotWritten)
{
    CptrList list = ListOf({{4096, 5000}, {4200, 4300}});
    Quantize(list);
    EXPECT_GT(frame.GetEntryCount(), 0) << "rests fill the measure";
    EXPECT_EQ(list.MakeEntries(frame, 1, 1, 0, 0, kMeasure, false, INT_MAX), 0);
}

TEST_F(Quantizer, PerformanceDataMarksOnlyNotesPlayedOtherThanWritten)
{
    struct Case {
        const char* what;
        uint8_t velocity;
        int32_t playedStart;
        bool captureDurations;
        bool marked;
    };
    const Case cases[] = {
        {"velocity 64, on time", 64, 0, true, false},
        {"velocity 90", 90, 0, true, true},
        {"played early", 64, 20, true, true},
        {"played early, durations not captured", 64, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetQuantizeSettings().captureDurations = c.captureDurations;
        CptrList list = ListOf({{0, 1024, 60, c.velocity}});
        list.At(0)->playedStart = c.playedStart;
        list.At(0)->start = 0;
        Quantize(list);
        list.MakeEntries(frame, 1, 1, 0, 0, kMeasure, true, INT_MAX);
        EXPECT_EQ((frame.GetEntry(0)->flags & kEntryHasPerformanceData) != 0, c.marked);
    }
}

TEST_F(Quantizer, ANoteOnATablatureStaffKeepsTheStringOfTheChannelItWasPlayedOn)
{
    StaffRecord staff;
    staff.flagsA |= kStaffFlagTablature;
    ASSERT_TRUE(staff.Save(1));
    MSPEC spec;
    spec.ResetToDefaults();
    ASSERT_EQ(spec.Append(), 1);
    struct Case {
        uint8_t channel;
        bool perString;
        int16_t string;  // 0: none kept
    };
    // Channels 0..5 are the six strings of the default instrument.
    const Case cases[] = {{2, true, 3}, {0, true, 1}, {9, true, 0}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.channel));
        SCOPED_TRACE(c.perString);
        SetPerStringValueEnabled(c.perString);
        CptrList list = ListOf({{0, 4096, 52}});
        list.At(0)->channel = c.channel;
        Quantize(list);
        ASSERT_GT(list.MakeEntries(frame, 1, 1, 0, 0, kMeasure, false, INT_MAX), 0);
        const TENTRY& e = *frame.GetEntry(0);
        ASSERT_GT(e.entryNumber, 0);
        TABALTER alter;
        const int16_t found = alter.Find(e.entryNumber, list.At(0)->noteId);
        EXPECT_EQ(found >= 0 ? alter.string : int16_t(0), c.string);
        EXPECT_EQ((e.flags & kEntryHasNoteDetails) != 0, c.string != 0);
    }
    ResetPerStringValues();
}

// The staff spec a caller built for the measure already is the one the save
// reads: the staff's kind gives the string, and the measure's key spells
// the notes, as when the save builds the spec itself.
TEST_F(Quantizer, AStaffSpecHandedInServesAsTheOneTheSaveWouldBuild)
{
    StaffRecord staff;
    staff.flagsA |= kStaffFlagTablature;
    ASSERT_TRUE(staff.Save(1));
    for (int m = 0; m < 2; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.key = 3;  // three sharps
        ASSERT_EQ(spec.Append(), m + 1);
    }
    SetPerStringValueEnabled(true);
    struct Made {
        int16_t string;
        std::vector<uint16_t> pitches;
    };
    const auto make = [&](int16_t measure, const StaffSpec* handed) {
        CptrList list = ListOf({{0, 2048, 61}, {2048, 4096, 66}});
        list.At(0)->channel = 2;
        list.At(1)->channel = 2;
        Quantize(list);
        EXPECT_GT(list.MakeEntries(frame, 1, measure, 0, 0, kMeasure, false, INT_MAX, nullptr, handed), 0);
        Made made{0, {}};
        TGRAF stored;
        EXPECT_TRUE(stored.LoadLayer(1, uint16_t(measure), 0));
        for (int32_t i = 0; i < stored.GetEntryCount(); ++i)
            for (int16_t n = 0; n < stored.GetEntry(i)->noteCount; ++n)
                made.pitches.push_back(stored.GetEntry(i)->notes[n].pitchWord);
        TABALTER alter;
        if (alter.Find(frame.GetEntry(0)->entryNumber, list.At(0)->noteId) >= 0)
            made.string = alter.string;
        return made;
    };
    const Made built = make(1, nullptr);
    const StaffSpec spec(1, 2, 0);
    const Made handed = make(2, &spec);
    EXPECT_EQ(built.string, 3);
    EXPECT_EQ(handed.string, built.string);
    ASSERT_EQ(built.pitches.size(), 2u);
    EXPECT_EQ(handed.pitches, built.pitches);
    ResetPerStringValues();
}

TEST_F(Quantizer, ANoteOnAPercussionStaffKeepsTheNoteTypeItsKeyPlays)
{
    StaffRecord staff;
    staff.flagsA |= kStaffFlagPercussion;
    ASSERT_TRUE(staff.Save(1));
    MSPEC spec;
    spec.ResetToDefaults();
    ASSERT_EQ(spec.Append(), 1);
    // A snare (type 12) on key 38 and a kick (type 14) on key 36; the
    // staff's map shows only the snare. Input port 2 plays the default map.
    const std::string types = "0\n12,12,Snare,0,38,0\n14,14,Kick,0,36,0\n";
    ParsePercussionLibraryBytes(types.data(), types.size());
    ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
    LoadedPercussionNotes.SetCount(0);
    LoadedPercussionNotes.Add(PercussionNoteInfo{12, 4, 1, 2, 3, 4});
    SetInputPortMapIndex(2, 0);
    struct Case {
        uint8_t key;
        uint16_t type;  // 0: none kept
    };
    for (const Case& c : {Case{38, 12}, Case{36, 0}}) {
        SCOPED_TRACE(int(c.key));
        CptrList list = ListOf({{0, 4096, int16_t(c.key)}});
        list.At(0)->channel = 2 * 16 + 9;
        Quantize(list);
        ASSERT_GT(list.MakeEntries(frame, 1, 1, 0, 0, kMeasure, false, INT_MAX), 0);
        const TENTRY& e = *frame.GetEntry(0);
        ASSERT_GT(e.entryNumber, 0);
        const PercNoteCode code(e.entryNumber, uint16_t(list.At(0)->noteId));
        EXPECT_EQ(code.noteType, c.type);
        EXPECT_EQ((e.flags & kEntryHasNoteDetails) != 0, c.type != 0);
    }
    SetInputPortMapIndex(2, kNoPercussionInputMap);
    LoadedPercussionNotes.SetCount(0);
    ClearLoadedPercussionMidiMaps();
    ClearPercussionLibraryLists();
}

// A frame written in the score's last measure (as a file import writes each
// measure) has no later frame to link to; one written before a later frame
// links to it, and a frame written after both links back to the nearest.
TEST_F(Quantizer, EntriesWrittenInTheLastMeasureAndBeforeALaterFrameChainThroughTheNeighbours)
{
    const auto append = [] {
        MSPEC spec;
        spec.ResetToDefaults();
        return spec.Append();
    };
    const auto write = [&](int16_t staff, int16_t measure, std::vector<Played> played) {
        CptrList list = ListOf(played);
        Quantize(list);
        EXPECT_GT(list.MakeEntries(frame, staff, measure, 0, 0, kMeasure, false, INT_MAX), 0);
        int32_t first = 0, last = 0;
        EXPECT_TRUE(GetFrameEntryRange(staff, measure, 0, &first, &last));
        return std::pair<int32_t, int32_t>(first, last);
    };
    const auto stored = [](int32_t number) {
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(number, &record)) << number;
        return record;
    };
    ASSERT_EQ(append(), 1);
    ASSERT_EQ(append(), 2);
    const auto second = write(1, 2, {{0, 2048, 60}, {2048, 4096, 62}});
    EXPECT_EQ(stored(second.first).prevEntry, 0);
    EXPECT_EQ(stored(second.second).nextEntry, 0);
    // Another staff's frame in the last measure is no neighbour.
    const auto otherStaff = write(2, 2, {{0, 4096, 48}});
    EXPECT_EQ(stored(otherStaff.first).prevEntry, 0);
    EXPECT_EQ(stored(otherStaff.second).nextEntry, 0);
    EXPECT_EQ(stored(second.second).nextEntry, 0);

    const auto first = write(1, 1, {{0, 4096, 64}});
    EXPECT_EQ(stored(first.second).nextEntry, second.first);
    EXPECT_EQ(stored(second.first).prevEntry, first.second);

    ASSERT_EQ(append(), 3);
    const auto third = write(1, 3, {{0, 1024, 65}, {1024, 4096, 67}});
    EXPECT_EQ(stored(third.first).prevEntry, second.second);
    EXPECT_EQ(stored(second.second).nextEntry, third.first);
    EXPECT_EQ(stored(third.second).nextEntry, 0);
    int32_t earlier = 0, later = 0, previous = 0, next = 0;
    GetNeighbourFrameEntries(1, 2, 0, &earlier, &later, &previous, &next);
    EXPECT_EQ(earlier, first.second);
    EXPECT_EQ(later, third.first);
    EXPECT_EQ(next, third.first);
}


// A caller that knows the frame the layer has in the measure before (as a
// file import does, saving measure after measure) hands its last entry to
// the save, which links to it as the search back would, and answers the
// last entry of the frame it stored for the next measure; a save that
// leaves no frame answers none, and a frame that is not written no save.
TEST_F(Quantizer, ASaveToldTheFrameBeforeLinksToItAndAnswersTheFrameItStored)
{
    const auto append = [] {
        MSPEC spec;
        spec.ResetToDefaults();
        return spec.Append();
    };
    const auto stored = [](int32_t number) {
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(number, &record)) << number;
        return record;
    };
    const auto range = [](int16_t staff, int16_t measure) {
        int32_t first = 0, last = 0;
        EXPECT_TRUE(GetFrameEntryRange(staff, measure, 0, &first, &last)) << measure;
        return std::pair<int32_t, int32_t>(first, last);
    };
    ASSERT_EQ(append(), 1);
    EarlierFrameEntries earlier;
    CptrList list = ListOf({{0, 2048, 60}, {2048, 4096, 62}});
    Quantize(list);
    ASSERT_GT(list.MakeEntries(frame, 1, 1, 0, 0, kMeasure, false, INT_MAX, &earlier), 0);
    const auto first = range(1, 1);
    EXPECT_TRUE(earlier.saved);
    EXPECT_EQ(earlier.storedLast, first.second);
    EXPECT_EQ(stored(first.first).prevEntry, 0);

    // The measure after, told of the first frame.
    ASSERT_EQ(append(), 2);
    EarlierFrameEntries told;
    told.previousLast = earlier.storedLast;
    list = ListOf({{0, 4096, 64}});
    Quantize(list);
    ASSERT_GT(list.MakeEntries(frame, 1, 2, 0, 0, kMeasure, false, INT_MAX, &told), 0);
    const auto second = range(1, 2);
    EXPECT_EQ(told.storedLast, second.second);
    EXPECT_EQ(stored(second.first).prevEntry, first.second);
    EXPECT_EQ(stored(first.second).nextEntry, second.first);
    EXPECT_EQ(stored(second.second).nextEntry, 0);

    // Another staff's measure saved without being told finds no frame before.
    EarlierFrameEntries alone;
    list = ListOf({{0, 4096, 48}});
    Quantize(list);
    ASSERT_GT(list.MakeEntries(frame, 2, 2, 0, 0, kMeasure, false, INT_MAX, &alone), 0);
    EXPECT_EQ(alone.storedLast, range(2, 2).second);
    EXPECT_EQ(stored(range(2, 2).first).prevEntry, 0);
    EXPECT_EQ(stored(second.second).nextEntry, 0);

    // A measure of rests alone is not written: no save.
    ASSERT_EQ(append(), 3);
    EarlierFrameEntries rests;
    rests.previousLast = told.storedLast;
    list = ListOf({});
    Quantize(list);
    EXPECT_EQ(list.MakeEntries(frame, 1, 3, 0, 0, kMeasure, false, INT_MAX, &rests), 0);
    EXPECT_FALSE(rests.saved);

    // A save of a frame without entries leaves none: it answers none.
    TGRAF empty;
    EarlierFrameEntries none;
    none.previousLast = told.storedLast;
    const LaterFrameEntries noLater;
    SaveTGF(&empty, 1, 3, 0, nullptr, 0, false, false, 0, &noLater, &none);
    EXPECT_TRUE(none.saved);
    EXPECT_EQ(none.storedLast, 0);
    int32_t unused = 0;
    EXPECT_FALSE(GetFrameEntryRange(1, 3, 0, &unused, &unused));
}

}  // namespace quantizer_test
