// The MIDI data exports: a plug-in's MIDI file goes into a region of the
// score as a clip or as the partner's accompaniment, in one undoable step;
// a record whose path does not end inside it imports nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../velmar/midifile/midi_bytes.h"
#include "stv/midifile/plugin_midi_data.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/eregion.h"

namespace plugin_midi_data_test {
namespace {

using midi_bytes::Bytes;

constexpr int16_t kDocument = 1;

// A named track of quarters, one per key.
Bytes Track(const std::string& name, std::initializer_list<int> keys, uint8_t channel = 0)
{
    // Meta event 0x03 carries the track's name in a MIDI file.
    return midi_bytes::Chunk("MTrk", midi_bytes::Join({midi_bytes::Meta(0x03, name),
                                                       midi_bytes::Notes(keys, channel),
                                                       midi_bytes::EndOfTrack()}));
}

// The keys of a staff's first layer in a measure, in time order.
std::vector<int> KeysOf(int16_t staff, int16_t measure)
{
    std::vector<int> keys;
    TGRAF frame;
    // A layer that cannot be loaded gives an empty list, which a comparison reports as missing
    // keys.
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
        return keys;
    const KeySpec key(staff, measure);
    // The list gets 256 blank records before the conversion. Afterwards its count is that of the
    // events found, which is why a measure of four quarters gives exactly four keys.
    CptrList list;
    for (int32_t i = 0; i < 256; ++i)
        list.AppendEmpty();
    frame.EntriesToEvents(list, false, &key);
    for (int32_t i = 0; i < list.CountRecords(); ++i)
        keys.push_back(list.GetItems()[i].key);
    return keys;
}

// Gives each test a small score read from a MIDI file and the path of a second file, the clip,
// which the test writes and hands to the exports in a record.
class PlugInMidiData : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        // The score: two measures of one staff.
        WriteAll(midi_bytes::Join({midi_bytes::Header(0, 1, 96), Track("Tune", {72, 74, 76, 77, 79, 77, 76, 74})}));
        // The eight quarters fill two measures: 72, 74, 76, 77 and then 79, 77, 76, 74. The tests
        // rely on these keys to tell untouched music from imported music, so the measure count is
        // asserted here.
        MidiFile score(path.c_str());
        ASSERT_EQ(score.Read(), 1);
        ASSERT_EQ(GetMeasureCount(), 2);
        // A name of its own beside path, which holds the score's file. Any file left there by an
        // earlier run is removed first.
        clip = path + ".clip.mid";
        std::remove(clip.c_str());
    }
    void TearDown() override
    {
        std::remove(clip.c_str());
        GetMidiImportOptions() = MidiImportOptions();
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    // A failed assertion here leaves only this function; the calling test still goes on.
    void WriteClip(const Bytes& bytes) const
    {
        std::FILE* out = std::fopen(clip.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }

    // The record starts zeroed, so a test sets just the fields it needs. The region covers staff 1
    // from the start of the first measure to 4096 in the last, four quarters of 1024 each.
    MidiDataRecord RecordFor(int16_t firstMeasure, int16_t lastMeasure) const
    {
        MidiDataRecord record{};
        const EREGION region(kScoreIUList, 1, firstMeasure, 0, 1, lastMeasure, 4096);
        record.region.start = region.start;
        record.region.end = region.end;
        // snprintf always ends the text inside the array, as the exports require of a path.
        std::snprintf(record.path, sizeof record.path, "%s", clip.c_str());
        return record;
    }

    std::string clip;
};

TEST_F(PlugInMidiData, AClipGoesIntoTheRegionAndMakesNoMeasure)
{
    WriteClip(midi_bytes::Join({midi_bytes::Header(0, 1, 96), Track("Clip", {60, 62, 64, 65})}));
    const MidiDataRecord record = RecordFor(2, 2);
    // Both exports import the same clip into the same measure. The second pass finds the clip's
    // keys already there and must still give four, so the region's music is replaced and not added
    // to.
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split);
        EXPECT_EQ(split ? SX_ProcessMidiData(&record, 0) : SX_ProcessMidiDataNoSplit(&record, 0), 0);
        EXPECT_EQ(KeysOf(1, 1), (std::vector<int>{72, 74, 76, 77})) << "the first measure stays";
        EXPECT_EQ(KeysOf(1, 2), (std::vector<int>{60, 62, 64, 65}));
        EXPECT_EQ(GetMeasureCount(), 2) << "no measure is made";
    }
}

TEST_F(PlugInMidiData, ARecordWhosePathDoesNotEndInsideItImportsNothing)
{
    WriteClip(midi_bytes::Join({midi_bytes::Header(0, 1, 96), Track("Clip", {60, 62, 64, 65})}));
    MidiDataRecord record = RecordFor(2, 2);
    // Fills the whole array, leaving no terminating zero anywhere in it.
    std::memset(record.path, 'a', sizeof record.path);
    EXPECT_EQ(SX_ProcessMidiDataNoSplit(&record, 0), 0);
    EXPECT_EQ(SXP_ProcessMiBACMidiData(&record, 0), 0);
    // A null record also returns 0. As a successful import returns 0 too, the return value cannot
    // tell them apart, and the keys read at the end are the real evidence.
    EXPECT_EQ(SX_ProcessMidiData(nullptr, 0), 0);
    record.path[0] = 0;
    EXPECT_EQ(SX_ProcessMidiData(&record, 0), 0);
    // The second half of the tune is still there after all four calls.
    EXPECT_EQ(KeysOf(1, 2), (std::vector<int>{79, 77, 76, 74}));
}

TEST_F(PlugInMidiData, ThePartnersPianoAndBassGetStavesOfTheirOwnBelowTheScore)
{
    // Three tracks on channels 0, 1 and 9, the last being the usual drum channel counted from 0.
    WriteClip(midi_bytes::Join({midi_bytes::Header(1, 3, 96), Track("Piano", {60, 64, 67, 72}),
                                Track("Bass", {36, 43, 36, 43}, 1), Track("Drums", {35, 38, 35, 38}, 9)}));
    MidiDataRecord record = RecordFor(1, 1);
    // With staves to be created, the region on staff 1 gives the place in time, while the parts go
    // to new staves below.
    record.createStaves = 1;
    record.pianoSetting = kMiBACPartNotes;
    record.bassSetting = kMiBACPartNotes;
    record.drumsSetting = kMiBACPartLeftOut;
    EXPECT_EQ(SXP_ProcessMiBACMidiData(&record, 0), 0);
    const IULIST score(kScoreIUList);
    ASSERT_EQ(score.CountSlots(), 3) << "the score's staff, the piano and the bass; no drums";
    // The staff number is looked up from the slot, so the test does not assume which numbers the
    // new staves were given.
    EXPECT_EQ(KeysOf(score.GetInstFromSlot(2), 1), (std::vector<int>{60, 64, 67, 72}));
    const std::vector<int> bass = KeysOf(score.GetInstFromSlot(3), 1);
    // Calling front on an empty vector is undefined, so an empty bass staff has to stop the test
    // here.
    ASSERT_FALSE(bass.empty());
    EXPECT_EQ(bass.front(), 36);
    EXPECT_EQ(KeysOf(1, 1), (std::vector<int>{72, 74, 76, 77})) << "the score's own staff stays";
}

}  // namespace
}  // namespace plugin_midi_data_test
