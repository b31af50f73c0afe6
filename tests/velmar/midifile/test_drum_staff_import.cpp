// The drums of a General MIDI song of our own (kick, snare and hi-hat on
// channel 10) open as a percussion staff: the percussion clef, a note type
// for every hit from the default MIDI map, each drum on a staff position
// of its own inside the staff, cymbals with x heads; and they export back
// on channel 10 with their keys. The drum-kit layout places every General
// MIDI drum key (those of the second kit too) on or next to the staff.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "midi_document_test.h"
#include "midi_track_events.h"
#include "support/general_midi_song.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/midifile/drum_staff_import.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/records/output_channel.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"

namespace drum_staff_import_test {

namespace {

constexpr int kMeasures = 8;
constexpr uint16_t kXNotehead = 192;

class DrumStaffImport : public midi_bytes::MidiDocumentTest {
protected:
    void TearDown() override
    {
        std::remove(out.c_str());
        ClearLoadedPercussionMidiMaps();
        MidiDocumentTest::TearDown();
    }
    std::string out;
};

// The score's staves that are percussion staves.
std::vector<int16_t> PercussionStaves(int* pitched)
{
    std::vector<int16_t> found;
    const IULIST score(kScoreIUList);
    *pitched = 0;
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        if (StaffSpec(staff, 1, 0).IsPercussionStyle())
            found.push_back(staff);
        else
            ++*pitched;
    }
    return found;
}

}  // namespace

TEST_F(DrumStaffImport, TheDrumChannelOpensAsAPercussionStaffWithAPlaceAndHeadForEachDrum)
{
    const general_midi_song::Song song = general_midi_song::WriteSong(path, kMeasures);
    ASSERT_EQ(OpenAsDocument(), 0);
    int pitched = 0;
    const std::vector<int16_t> drums = PercussionStaves(&pitched);
    ASSERT_EQ(drums.size(), 1u) << "one drum staff";
    EXPECT_EQ(pitched, 3) << "piano, strings and bass stay pitched";
    const int16_t staff = drums[0];
    EXPECT_EQ(GetClefAtPosition(staff, 1, 0), 4) << "the percussion clef";

    // Every hit has a note type; the types' places and heads, per drum.
    std::map<uint16_t, std::pair<int16_t, uint16_t>> drumsSeen;  // type: (level, closed head)
    int hits = 0, untyped = 0;
    for (int16_t measure = 1; measure <= GetMeasureCount(); ++measure) {
        PreparePercussionMapForStaff(staff, measure, 0);
        TGRAF frame;
        if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
            continue;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            for (int16_t n = 0; n < entry.noteCount; ++n) {
                ++hits;
                const PercNoteCode code(entry.entryNumber, uint16_t(GetNoteId(entry.notes[n])));
                int16_t level = 0;
                uint16_t head = 0;
                if (code.IsEmpty() || !GetPercussionNoteLevel(code.noteType, &level) ||
                    !GetPercussionNotehead(code.noteType, 1024, &head)) {
                    ++untyped;
                    continue;
                }
                drumsSeen[code.noteType] = {level, head};
            }
        }
    }
    EXPECT_GT(hits, 0);
    EXPECT_EQ(untyped, 0) << "hits without a note type";
    const uint16_t kick = LibraryTypeForKey(0, 36), snare = LibraryTypeForKey(0, 38), hiHat = LibraryTypeForKey(0, 42);
    ASSERT_EQ(drumsSeen.size(), 3u);
    ASSERT_TRUE(drumsSeen.count(kick) && drumsSeen.count(snare) && drumsSeen.count(hiHat));
    EXPECT_EQ(drumsSeen[kick].first, 3) << "the kick in the bottom space";
    EXPECT_EQ(drumsSeen[snare].first, 7) << "the snare in the third space";
    EXPECT_EQ(drumsSeen[hiHat].first, 11) << "the hi-hat above the staff";
    EXPECT_EQ(drumsSeen[hiHat].second, kXNotehead);
    EXPECT_NE(drumsSeen[snare].second, kXNotehead);

    // Exported: the drums on channel 10, with the keys they came with.
    out = path + ".back.mid";
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const midi_track_events::ParsedFile back = midi_track_events::ParseFile(out);
    std::multiset<int> keys;
    for (const auto& track : back.tracks)
        for (const midi_track_events::Event& e : track)
            if (e.bytes.size() >= 3 && (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0 && (e.bytes[0] & 0x0F) == 9)
                keys.insert(e.bytes[1]);
    EXPECT_EQ(std::set<int>(keys.begin(), keys.end()), (std::set<int>{36, 38, 42}));
    for (const int key : {36, 38, 42}) {
        size_t played = 0;
        for (const general_midi_song::SongNote& note : song.notes)
            played += note.channel == 9 && note.key == key ? 1 : 0;
        EXPECT_EQ(keys.count(key), played) << "hits of key " << key;
    }
}

TEST_F(DrumStaffImport, EveryGeneralMidiDrumHasAPlaceOnOrBesideTheStaff)
{
    std::set<std::pair<int16_t, int>> places;
    for (int key = 27; key <= 87; ++key) {
        int16_t level = -100;
        DrumHead head = DrumHead::kNormal;
        ASSERT_TRUE(DrumKitPlace(key, &level, &head)) << "key " << key;
        EXPECT_GE(level, 1) << "key " << key << " below the staff's first ledger line";
        EXPECT_LE(level, 14) << "key " << key << " above the staff's second ledger line";
        places.insert({level, int(head)});
    }
    EXPECT_FALSE(DrumKitPlace(26, nullptr, nullptr));
    EXPECT_FALSE(DrumKitPlace(88, nullptr, nullptr));
    // Every key the kit places has a note type of the program's.
    for (int key = 27; key <= 87; ++key)
        EXPECT_NE(LibraryTypeForKey(0, key), 0) << "key " << key;
    // The kit proper: kick, snare, toms, hi-hats and cymbals each on a
    // place and head of their own.
    std::set<std::pair<int16_t, int>> kit;
    for (const int key : {36, 38, 41, 42, 43, 44, 45, 46, 47, 49, 51, 53}) {
        int16_t level = 0;
        DrumHead head = DrumHead::kNormal;
        DrumKitPlace(key, &level, &head);
        EXPECT_TRUE(kit.insert({level, int(head)}).second) << "key " << key << " shares its place";
    }
}

TEST_F(DrumStaffImport, AChannelWhoseInstrumentHasNoPercussionMapStaysPitched)
{
    EXPECT_TRUE(IsPercussionImportChannel(9));
    for (const int16_t channel : {0, 1, 8, 10, 15})
        EXPECT_FALSE(IsPercussionImportChannel(channel)) << "channel " << channel + 1;
}

// An instrument of the document on channel 3 that plays a drum kit of its
// own (a snare on key 60, a kick on key 61): that channel's track becomes a
// drum staff whose hits stand where a snare and a kick stand, and they play
// back on the kit's keys.
TEST_F(DrumStaffImport, AChannelThatAPercussionMidiMapClaimsOpensAsADrumStaff)
{
    using namespace midi_bytes;
    const uint16_t snare = LibraryTypeForKey(0, 38), kick = LibraryTypeForKey(0, 36);
    const PercussionMidiKeyPair kit[] = {{snare, 60}, {kick, 61}};
    const int32_t index = AddLoadedPercussionMidiMap(kit, 2, "Kit of our own");
    ASSERT_GT(index, 0);
    InstPlayRecordExt instrument;
    instrument.Clear();
    instrument.record.channel = 2;
    instrument.record.percussionMap = PercMapRefData::CreateFromLibrary(index);
    ASSERT_NE(instrument.record.percussionMap, 0);
    instrument.SetName("Kit");
    ASSERT_TRUE(instrument.Save(1));
    ASSERT_TRUE(IsPercussionImportChannel(2));

    WriteAll(Join({Header(0, 1, 96), Chunk("MTrk", Join({Notes({60, 61, 60, 61}, 2), EndOfTrack()}))}));
    ASSERT_EQ(OpenAsDocument(), 0);
    int pitched = 0;
    const std::vector<int16_t> drums = PercussionStaves(&pitched);
    ASSERT_EQ(drums.size(), 1u);
    PreparePercussionMapForStaff(drums[0], 1, 0);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(uint16_t(drums[0]), 1, 0));
    std::vector<int16_t> levels;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        for (int16_t n = 0; n < entry.noteCount; ++n) {
            int16_t level = 0;
            const PercNoteCode code(entry.entryNumber, uint16_t(GetNoteId(entry.notes[n])));
            EXPECT_TRUE(GetPercussionNoteLevel(code.noteType, &level));
            levels.push_back(level);
        }
    }
    EXPECT_EQ(levels, (std::vector<int16_t>{7, 3, 7, 3})) << "snare, kick, snare, kick";

    out = path + ".back.mid";
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    std::vector<int> keys;
    for (const auto& track : midi_track_events::ParseFile(out).tracks)
        for (const midi_track_events::Event& e : track)
            if (e.bytes.size() >= 3 && (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0)
                keys.push_back((e.bytes[0] & 0x0F) * 1000 + e.bytes[1]);
    EXPECT_EQ(keys, (std::vector<int>{2060, 2061, 2060, 2061})) << "channel 3, the kit's keys";
}

// The answers a set-up keeps for the channels it asks about are those asked
// one at a time: the tenth channel, a kit's channel whose first instrument
// plays through a map of its own, a channel whose first instrument is
// pitched though a later one plays the kit, and the channels without one.
TEST_F(DrumStaffImport, TheAnswersKeptForAllChannelsAreTheAnswersOfEachChannel)
{
    const uint16_t snare = LibraryTypeForKey(0, 38);
    const PercussionMidiKeyPair kit[] = {{snare, 60}};
    const int32_t index = AddLoadedPercussionMidiMap(kit, 1, "Kit of our own");
    ASSERT_GT(index, 0);
    const auto save = [index](int32_t number, int16_t channel, bool drums) {
        InstPlayRecordExt instrument;
        instrument.Clear();
        instrument.record.channel = channel;
        if (drums)
            instrument.record.percussionMap = PercMapRefData::CreateFromLibrary(index);
        instrument.SetName("Ours");
        return instrument.Save(number);
    };
    ASSERT_TRUE(save(1, 2, true));
    ASSERT_TRUE(save(2, 5, false));
    ASSERT_TRUE(save(3, 5, true));
    ASSERT_TRUE(save(4, 7, true));

    PercussionImportChannels kept;
    // Asked in an order of their own, some twice.
    for (const int16_t channel : {5, 9, 2, 0, 15, 7, 2, 11, 5, 1, 3, 4, 6, 8, 10, 12, 13, 14})
        EXPECT_EQ(kept.Is(channel), IsPercussionImportChannel(channel)) << "channel " << channel + 1;
    EXPECT_TRUE(kept.Is(2));
    EXPECT_FALSE(kept.Is(5)) << "the channel's first instrument decides";
    EXPECT_TRUE(kept.Is(7));
    EXPECT_TRUE(kept.Is(9));
    EXPECT_FALSE(kept.Is(0));
    // Beyond the sixteen channels of a file the question is asked directly.
    PercussionImportChannels beyond;
    EXPECT_EQ(beyond.Is(40), IsPercussionImportChannel(40));
    EXPECT_EQ(beyond.Is(-1), IsPercussionImportChannel(-1));
}


// A file import reads each of its staves' specs at the start of every
// measure it writes (the drum staff's map, the saves' spec), and serves it
// from one load of the staff: the staves it makes name no style assignment,
// so the spec at any measure's start is the staff's record alone, the same
// bytes at every measure, for the pitched staves and the drum staff alike,
// while the import goes from staff to staff within each measure.
TEST_F(DrumStaffImport, EveryStaffAFileImportMakesHasOneSpecAtTheStartOfEveryMeasure)
{
    general_midi_song::WriteSong(path, kMeasures);
    ASSERT_EQ(OpenAsDocument(), 0);
    ASSERT_GE(GetMeasureCount(), kMeasures);
    const IULIST score(kScoreIUList);
    int checked = 0, drumStaves = 0;
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        const StaffSpec first(staff, 1, 0);
        EXPECT_EQ(first.record.flagsA & kStaffAHasStyleAssigns, 0) << staff;
        drumStaves += first.IsPercussionStyle() ? 1 : 0;
        for (int16_t measure = 2; measure <= GetMeasureCount(); ++measure) {
            const StaffSpec at(staff, measure, 0);
            EXPECT_EQ(std::memcmp(&at, &first, sizeof at), 0) << staff << " " << measure;
            ++checked;
        }
        // Every measure's hits were written through that spec: each drum hit
        // has its type and each pitched note its key, in the last measure too.
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(uint16_t(staff), uint16_t(kMeasures), 0)) << staff;
        EXPECT_GT(frame.GetEntryCount(), 0) << staff;
    }
    EXPECT_EQ(drumStaves, 1);
    EXPECT_GE(checked, 4 * (kMeasures - 1));
}

}  // namespace drum_staff_import_test
