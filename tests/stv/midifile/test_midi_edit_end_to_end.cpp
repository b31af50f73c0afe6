// End to end: two staves of quarters over eight measures get a key-velocity
// ramp from 40 to 100 over measures 1 to 4 and a tempo ramp from 60 to 120
// beats a minute over the same measures, each one undoable step under its
// name. The score's performance is exported as a standard MIDI file and
// read back by an independent reader (mido, through the system's python3):
// the note-on velocities rise through measures 1 to 4 and the set_tempo
// values (microseconds a beat) fall. Undoing takes each ramp back whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../velmar/midifile/midi_bytes.h"
#include "stv/midifile/midi_edit.h"
#include "support/mido_reading.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/db/current_state.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/note_details.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

namespace midi_edit_end_to_end_test {

namespace {

constexpr int16_t kDocument = 1;
// The undo names of the two ramps.
constexpr int32_t kRampKeyVelocityUndo = 5141;
constexpr int32_t kRampTempoUndo = 57502;

int32_t HistorySize()
{
    int32_t count = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
        ++count;
    return count;
}

std::string UndoText()
{
    char text[128] = "";
    GetUndoMenuText(text, int32_t(sizeof text), 0);
    return text;
}

using Exported = MidoReading;

class MidiEditEndToEnd : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        keptUndoState = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        keptBase = BaseKeyVelocity;
        BaseKeyVelocity = 64;
        // The score: a MIDI file of two tracks of 32 quarters each, opened
        // as the program opens one, gives two staves of eight measures.
        using namespace midi_bytes;
        const auto track = [](const char* name, std::initializer_list<int> bar, uint8_t channel) {
            Bytes notes;
            for (int m = 0; m < 8; ++m) {
                const Bytes one = Notes(bar, channel);
                notes.insert(notes.end(), one.begin(), one.end());
            }
            return Chunk("MTrk", Join({Meta(0x03, name), notes, EndOfTrack()}));
        };
        WriteAll(Join({Header(1, 2, 96), track("Upper", {72, 74, 76, 74}, 0), track("Lower", {48, 50, 52, 50}, 1)}));
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        MidiFile score(path.c_str());
        ASSERT_EQ(score.Read(), 1);
        ASSERT_EQ(GetMeasureCount(), 8);
        ASSERT_EQ(IULIST(kScoreIUList).GetCount(), 2);
    }
    void TearDown() override
    {
        BaseKeyVelocity = keptBase;
        UndoRecordingState = keptUndoState;
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    Exported Export(const std::string& name)
    {
        Exported out;
        const std::string file = path + "." + name + ".mid";
        std::remove(file.c_str());
        EXPECT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        out = ReadWithMido(file, 4 * 4096);
        if (name != "ramped")
            std::remove(file.c_str());
        return out;
    }

    int32_t keptUndoState = 0;
    int16_t keptBase = 64;
};

}  // namespace

TEST_F(MidiEditEndToEnd, RampedVelocitiesRiseAndARampedTempoFallsInTheExportedFile)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const EREGION region(kScoreIUList, 1, 1, 0, 2, 4, kEndOfMeasure);
    const Exported before = Export("before");
    ASSERT_EQ(before.velocities.size(), 2u) << before.text;
    const int16_t tempoRecordsBefore = TempoDef::Count(1);
    const int32_t steps = HistorySize();

    // The key velocities: typed as 40 and 100, stored relative to the base.
    StartUndoEdit(kRampKeyVelocityUndo, 0, 0, nullptr, 0, nullptr);
    MidiEditSpec velocity = MidiEditSpec::ForView(kMidiViewVelocity, kMidiSelectVelocity, 0);
    velocity.op = MidiEditOp::Ramp;
    velocity.first = int16_t(40 - BaseKeyVelocity);
    velocity.second = int16_t(100 - BaseKeyVelocity);
    velocity.step = 1;
    ApplyMidiEditToRegion(region, velocity, nullptr);
    ASSERT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(HistorySize(), steps + 1);
    EXPECT_NE(UndoText().find("Ramp Key Velocity"), std::string::npos) << UndoText();

    // The tempo: 60.00 to 120.00 in steps of 1.00.
    StartUndoEdit(kRampTempoUndo, 0, 0, nullptr, 0, nullptr);
    MidiEditSpec tempo = MidiEditSpec::ForView(kMidiViewTempo, 0, 0);
    tempo.op = MidiEditOp::Ramp;
    tempo.tempoFirst = 6000;
    tempo.tempoSecond = 12000;
    tempo.tempoStep = 100;
    ApplyMidiEditToRegion(region, tempo, nullptr);
    ASSERT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(HistorySize(), steps + 2);
    EXPECT_NE(UndoText().find("Ramp Tempo"), std::string::npos) << UndoText();

    // The ramped export stays beside the test for a person to play.
    const Exported ramped = Export("ramped");
    ASSERT_EQ(ramped.velocities.size(), 2u) << ramped.text;
    for (const auto& [track, seen] : ramped.velocities) {
        SCOPED_TRACE(track);
        ASSERT_EQ(seen.size(), 16u) << "four quarters in each of measures 1 to 4";
        EXPECT_EQ(seen.front(), 40);
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_GT(seen[i], seen[i - 1]) << "note " << i;
        EXPECT_GE(seen.back(), 95);
        EXPECT_LT(seen.back(), 100) << "100 falls on the end of the ramp";
    }
    ASSERT_GE(ramped.tempi.size(), 40u) << ramped.text;
    EXPECT_EQ(ramped.tempi.front().first, 0);
    EXPECT_NEAR(ramped.tempi.front().second, 1000000, 50) << "60 beats a minute";
    for (size_t i = 1; i < ramped.tempi.size(); ++i) {
        EXPECT_GT(ramped.tempi[i].first, ramped.tempi[i - 1].first);
        EXPECT_LT(ramped.tempi[i].second, ramped.tempi[i - 1].second) << "at tick " << ramped.tempi[i].first;
    }
    EXPECT_NEAR(ramped.tempi.back().second, 60000000 / 119, 100) << "the last step below 120";

    // Each ramp is one step back.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(TempoDef::Count(1), tempoRecordsBefore);
    EXPECT_NE(UndoText().find("Ramp Key Velocity"), std::string::npos) << UndoText();
    EXPECT_EQ(Export("tempo-undone").velocities, ramped.velocities) << "the velocities stay";
    ASSERT_TRUE(UndoToLevel(0));
    const Exported undone = Export("undone");
    EXPECT_EQ(undone.velocities, before.velocities);
    EXPECT_EQ(undone.tempi, before.tempi);
}

}  // namespace midi_edit_end_to_end_test
