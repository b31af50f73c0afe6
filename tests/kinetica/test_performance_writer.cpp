/*
 * Checks what WritePerformanceData saves to a fake host from the notes, tempo events and
 * controller events of the global interpretation model. A test fills the model through AddNote,
 * AddController or the tempo list, may store older records first, sets the run's modes, and calls
 * the writer once or more. The results are then read back as raw records, as created MIDI messages
 * or as alerts. The modes decide whether stored values are overwritten, merged or left alone, and
 * replaceable services supply values such as the one that anticipation depends on. SetUp resets
 * host, settings, services and model, since all of them outlast a test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "win32/winuser.h"

namespace test_performance_writer {

using kinetica::ModelNote;
using kinetica::Tag4;

constexpr uint32_t kPerformanceTag = Tag4('e', 'd', 'a', 'c');
constexpr uint32_t kTempoTag = Tag4('o', 't', 'A', 'C');

// Five 16-bit fields without padding make exactly the 10 bytes of the stored record, so it's
// copied whole. Field order and types are therefore part of the format.
struct Performance {
    int16_t noteId, startAdd, endAdd, keyAdd, velocity;
};

fake_sx_host::Key EntryKey(int32_t entry, int16_t incident)
{
    // Starts from zeros because the entry and incident fill just the first six bytes, and the rest
    // must be equal in two keys meant to match. For a chord, the incident is the note's index
    // within it.
    fake_sx_host::Key k{};
    std::memcpy(k.data(), &entry, 4);
    std::memcpy(k.data() + 4, &incident, 2);
    return k;
}

void PutPerformance(int32_t entry, int16_t incident, Performance p)
{
    std::vector<uint8_t> bytes(10);
    std::memcpy(bytes.data(), &p, 10);
    fake_sx_host::PutRecord(kPerformanceTag, EntryKey(entry, incident), bytes);
}

// A missing record, or one of another size, gives false and leaves *p untouched, so tests can also
// use it to show that nothing was written.
bool GetPerformance(int32_t entry, int16_t incident, Performance* p)
{
    const std::vector<uint8_t> bytes = fake_sx_host::GetRecord(kPerformanceTag, EntryKey(entry, incident));
    if (bytes.size() != 10)
        return false;
    std::memcpy(p, bytes.data(), 10);
    return true;
}

class PerformanceWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 3);
        // The writer stops when Escape is held, so the simulated key must be up before a test
        // starts.
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
        kinetica::RunSet() = kinetica::PrefSet{};
        // With no anticipation, controller events keep their positions; the tests of anticipation
        // set their own time.
        kinetica::RunSet().settings.anticipationMs = 0;
        kinetica::SetWriterServices(kinetica::WriterServices{});
        kinetica::InterpretationModel& model = kinetica::Model();
        model.Reset(kinetica::kResetCellsToo);
        // The region ends at measure 2 while the host has 3, which leaves measure 3 for events
        // that must not be written.
        model.workRegion.start.measure = 1;
        model.workRegion.end.measure = 2;
        model.workRegion.start.slot = 1;
        model.workRegion.end.slot = 2;
        model.AllocateCells(2, 2, 1);
        for (int16_t s = 1; s <= 2; ++s)
            model.Cell(model.CellIndex(s, 1)).staff.staffNumber = int16_t(10 + s);
        model.ResetNotes(16);
        model.ResetControllerList();
        model.ResetTempoList();
    }
    void TearDown() override { kinetica::Model().Reset(kinetica::kResetCellsToo); }

    // A note of its own entry, written, in measure 2 unless told.
    ModelNote& AddNote(int32_t entry, int16_t velocity, int16_t measure = 2, int32_t position = 256)
    {
        kinetica::InterpretationModel& model = kinetica::Model();
        ModelNote note;
        note.index = model.notes.count;
        note.noteId = 1;
        note.entryNumber = entry;
        note.chordSize = 1;
        note.measure = measure;
        note.position = position;
        note.staffSlot = 1;
        note.velocity = velocity;
        // Flag 1 marks the note to be written; tests clear it to leave a note out.
        note.noteFlags = 1;
        model.notes.items[size_t(model.notes.count)] = note;
        // Returns the stored note, not the local copy, so a caller can still change it before the
        // writer runs. Notes are numbered from 1 here: the first one added is items[1].
        return model.notes.items[size_t(model.notes.count++)];
    }

    void AddController(int16_t kind, int16_t value, int16_t measure = 2, int32_t position = 0, int16_t slot = 1,
                       uint16_t flags = 0)
    {
        kinetica::InterpretationModel& model = kinetica::Model();
        kinetica::ControllerEvent event;
        event.index = model.controllers.count;
        event.kind = kind;
        event.value = value;
        event.measure = measure;
        event.position = position;
        event.staffSlot = slot;
        event.flags = flags;
        model.controllers.items[size_t(model.controllers.count)] = event;
        // The order is simply that of the calls, so the messages in Created() can be compared by
        // index.
        model.controllerOrder[size_t(model.controllers.count)] = model.controllers.count;
        ++model.controllers.count;
    }

    struct Midi {
        int16_t staff, measure;
        int32_t eldur;
        int16_t status, data1, data2;
    };
    // Decodes the messages in the order they were created. In the bytes the measure comes before
    // the staff, unlike in Midi, so the fields are copied one at a time.
    static std::vector<Midi> Created()
    {
        std::vector<Midi> out;
        for (const std::vector<uint8_t>& b : fake_sx_host::Get().createdMidi) {
            Midi m;
            std::memcpy(&m.measure, b.data(), 2);
            std::memcpy(&m.staff, b.data() + 2, 2);
            std::memcpy(&m.eldur, b.data() + 4, 4);
            std::memcpy(&m.status, b.data() + 8, 2);
            std::memcpy(&m.data1, b.data() + 10, 2);
            std::memcpy(&m.data2, b.data() + 12, 2);
            out.push_back(m);
        }
        return out;
    }
};

TEST_F(PerformanceWriter, IncorporatedVelocitiesKeepTheLargerOfStoredAndModel)
{
    kinetica::RunSet().settings.velocityMode = kinetica::kModeIncorporate;
    struct Case {
        int16_t stored;
        int16_t model;
        int16_t written;
    };
    // Size is compared without the sign, and the winner keeps its own: -20 beats 15 and loses to
    // 25. On a tie, -20 against 20, the stored value stays. With 0 stored, even -3 wins.
    const Case cases[] = {{-20, 15, -20}, {-20, 25, 25}, {-20, 20, -20}, {0, -3, -3}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto entry = int32_t(100 + i);
        PutPerformance(entry, 0, Performance{1, 0, 0, 0, cases[i].stored});
        AddNote(entry, cases[i].model);
    }
    EXPECT_TRUE(kinetica::WritePerformanceData());
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Performance p{};
        ASSERT_TRUE(GetPerformance(int32_t(100 + i), 0, &p));
        EXPECT_EQ(p.velocity, cases[i].written) << i;
    }
}

// The two stubs ignore the note they're asked about, which keeps the arithmetic of the next test
// the same for its three notes.
int16_t ModulationApproach(int32_t)
{
    return 3;
}

int16_t LevelThirty(int32_t)
{
    return 30;
}

TEST_F(PerformanceWriter, SampleonAttacksIncorporateTheStoredVelocityAgainstTheAttackBase)
{
    kinetica::RunSet().settings.velocityMode = kinetica::kModeIncorporate;
    kinetica::WriterServices services;
    services.dynamicApproachOfNote = ModulationApproach;
    services.spanValueOfNote = LevelThirty;
    kinetica::SetWriterServices(services);
    kinetica::InterpretationModel& model = kinetica::Model();
    model.Cell(model.CellIndex(1, 1)).staff.libraryName = "staviosampleon";
    // d = 90 - 80 + 30 = 40 against the stored velocity.
    PutPerformance(1, 0, Performance{1, 0, 0, 0, 20});
    PutPerformance(2, 0, Performance{1, 0, 0, 0, 50});
    PutPerformance(3, 0, Performance{1, 0, 0, 0, 50});
    AddNote(1, 90);
    AddNote(2, 90);
    AddNote(3, 90).staffSlot = 2;  // not a Sampleon slot
    EXPECT_TRUE(kinetica::WritePerformanceData());
    Performance p{};
    ASSERT_TRUE(GetPerformance(1, 0, &p));
    // The stored 20 is smaller than 40, so the model's velocity is written as it is.
    EXPECT_EQ(p.velocity, 90);
    ASSERT_TRUE(GetPerformance(2, 0, &p));
    // The stored 50 is larger than 40 and is turned back into a velocity on the attack's scale: 50
    // + 80 - 30 = 100.
    EXPECT_EQ(p.velocity, 50 + 80 - 30);
    ASSERT_TRUE(GetPerformance(3, 0, &p));
    // Same numbers as the second note but on slot 2, where the plain comparison applies: 90 is
    // larger than 50.
    EXPECT_EQ(p.velocity, 90);
}

TEST_F(PerformanceWriter, IncorporatedTimesAverageTheStartAndKeepTheLargerEnd)
{
    kinetica::RunSet().settings.startStopMode = kinetica::kModeIncorporate;
    PutPerformance(7, 0, Performance{1, 31, -40, 0, 0});
    ModelNote& note = AddNote(7, 50);
    note.startOffset = 10;
    note.endOffset = 30;
    note.keyOffset = 2;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    Performance p{};
    ASSERT_TRUE(GetPerformance(7, 0, &p));
    // (31 + 10) / 2 is 20 in whole numbers. The end goes by size without sign, so -40 beats 30.
    EXPECT_EQ(p.startAdd, 20);
    EXPECT_EQ(p.endAdd, -40);
    EXPECT_EQ(p.keyAdd, 2);
    // The velocity has a mode of its own, still at its default, so the model's 50 replaces the
    // stored 0.
    EXPECT_EQ(p.velocity, 50);
}

TEST_F(PerformanceWriter, TheFirstDownbeatNeverStartsBeforeTen)
{
    struct Case {
        int16_t measure;
        int32_t position;
        int16_t start;
        int16_t written;
    };
    // The floor of 10 holds for measure 1, position 0 and nowhere else: one unit later, or at the
    // start of measure 2, -30 is kept. It's a minimum, not a fixed start, so 25 stays.
    const Case cases[] = {{1, 0, 0, 10}, {1, 0, -30, 10}, {1, 0, 25, 25}, {1, 1, -30, -30}, {2, 0, -30, -30}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        AddNote(int32_t(200 + i), 64, cases[i].measure, cases[i].position).startOffset = cases[i].start;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Performance p{};
        ASSERT_TRUE(GetPerformance(int32_t(200 + i), 0, &p));
        EXPECT_EQ(p.startAdd, cases[i].written) << i;
    }
}

TEST_F(PerformanceWriter, AChordNoteIsWrittenWhenAnyNoteOfItsEntryIs)
{
    ModelNote& low = AddNote(9, 40);
    low.chordSize = 2;
    // The lower note isn't marked for writing, but the upper one of the same entry is, and that
    // brings both into the file, each with its own velocity and incident. Entry 10 has no marked
    // note and gets no record.
    low.noteFlags = 0;
    ModelNote& high = AddNote(9, 41);
    high.chordSize = 2;
    high.chordIndex = 1;
    AddNote(10, 42).noteFlags = 0;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    Performance p{};
    EXPECT_TRUE(GetPerformance(9, 0, &p));
    EXPECT_EQ(p.velocity, 40);
    EXPECT_TRUE(GetPerformance(9, 1, &p));
    EXPECT_FALSE(GetPerformance(10, 0, &p));
}

TEST_F(PerformanceWriter, IgnoringOrKeepingTheDataDecidesWhatIsReadAndWritten)
{
    PutPerformance(5, 0, Performance{1, 3, 4, 0, -7});
    AddNote(5, 60);
    // Both ignored: overwritten without a look at what was there.
    EXPECT_TRUE(kinetica::WritePerformanceData());
    EXPECT_TRUE(fake_sx_host::Get().loadTags.empty());
    Performance p{};
    ASSERT_TRUE(GetPerformance(5, 0, &p));
    EXPECT_EQ(p.velocity, 60);
    // Both without effect: nothing read, nothing written.
    PutPerformance(5, 0, Performance{1, 3, 4, 0, -7});
    kinetica::RunSet().settings.velocityMode = kinetica::kModeNoEffect;
    kinetica::RunSet().settings.startStopMode = kinetica::kModeNoEffect;
    // Cleared after the record has been put back, so that the count of saves covers the next run
    // alone.
    fake_sx_host::Get().log.clear();
    EXPECT_TRUE(kinetica::WritePerformanceData());
    EXPECT_TRUE(fake_sx_host::Get().loadTags.empty());
    EXPECT_EQ(fake_sx_host::CountLog("save"), 0);
    // Velocity kept, times the model's.
    kinetica::RunSet().settings.startStopMode = 1;
    // The first note added, as the note list counts from 1. Its stored velocity of -7 has to
    // survive, so the writer must merge the new start into the old record rather than replace it.
    kinetica::Model().notes.items[1].startOffset = 12;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    ASSERT_TRUE(GetPerformance(5, 0, &p));
    EXPECT_EQ(p.velocity, -7);
    EXPECT_EQ(p.startAdd, 12);
}

TEST_F(PerformanceWriter, AFailedNoteSaveIsAlertedAndTheTempoIsStillWritten)
{
    // Both notes would fail to save, yet one alert is expected, and the call still returns true.
    fake_sx_host::Get().failingSaves.push_back(kPerformanceTag);
    AddNote(5, 60);
    AddNote(6, 60);
    kinetica::TempoEvent& tempo = kinetica::Model().tempos.items[0];
    tempo.kind = 1;
    tempo.measure = 1;
    tempo.tempoCount = 120;
    kinetica::Model().tempos.count = 1;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    ASSERT_EQ(fake_sx_host::Get().alerts.size(), 1u);
    EXPECT_EQ(fake_sx_host::Get().alerts[0], "Error writing temp file. The performance will be left unfinished.");
    EXPECT_TRUE(fake_sx_host::HasRecord(kTempoTag, fake_sx_host::OtherKey(1, 0)));
}

TEST_F(PerformanceWriter, TempoRecordsCountTheirIncidentsPerMeasure)
{
    kinetica::InterpretationModel& model = kinetica::Model();
    struct Event {
        int16_t measure;
        int32_t position;
        int32_t count;
        int16_t unit;
        uint16_t flags;
        int16_t kind;
    };
    // The first two events of measure 1 get incidents 0 and 1. The third, of kind 2, makes no
    // record, and measure 2 begins again at 0.
    const Event events[] = {{1, 0, 96, 1024, 0x10, 1}, {1, 512, 140, 0, 0, 1}, {1, 600, 1, 0, 0, 2},
                            {2, 0, 60000, 4096, 0x10, 1}};
    for (size_t i = 0; i < 4; ++i) {
        kinetica::TempoEvent& e = model.tempos.items[i];
        e.measure = events[i].measure;
        e.position = events[i].position;
        e.tempoCount = events[i].count;
        e.beatUnit = events[i].unit;
        e.flags = events[i].flags;
        e.kind = events[i].kind;
    }
    model.tempos.count = 4;
    EXPECT_TRUE(kinetica::WritePerformanceData());
    struct Tempo {
        int32_t eldur, ratio;
        int16_t unit, flag;
    };
    auto get = [](int16_t measure, int16_t incident) {
        Tempo t{};
        const std::vector<uint8_t> b = fake_sx_host::GetRecord(kTempoTag, fake_sx_host::OtherKey(measure, incident));
        if (b.size() == 12) {
            // Four fields of 4, 4, 2 and 2 bytes fill the 12-byte record exactly. A missing record
            // comes back as zeros, which the ratio checks below would reject.
            std::memcpy(&t, b.data(), 12);
        }
        return t;
    };
    const Tempo first = get(1, 0);
    // The division by 60 comes first and drops its remainder: 98304 / 60 = 1638, then 1638 x 65536
    // / 1000 = 107347. Multiplying before dividing would give 107374, so the order of the steps
    // matters.
    EXPECT_EQ(first.ratio, int32_t(int64_t(1024 * 96) / 60 * 65536 / 1000));
    EXPECT_EQ(first.unit, 1000);
    EXPECT_EQ(first.flag, 0);
    const Tempo second = get(1, 1);
    EXPECT_EQ(second.eldur, 512);
    // Without flag 0x10 the count is stored unconverted, and the record's flag is 1 instead of 0.
    EXPECT_EQ(second.ratio, 140);
    EXPECT_EQ(second.flag, 1);
    EXPECT_FALSE(fake_sx_host::HasRecord(kTempoTag, fake_sx_host::OtherKey(1, 2)));
    // 4096 x 60000 / 60 x 65536 passes 32 bits before the division by 1000.
    EXPECT_EQ(get(2, 0).ratio, 268435456);
    EXPECT_EQ(kinetica::TempoRatio(4096, 60000), 268435456);

    kinetica::RunSet().settings.tempoMode = kinetica::kModeNoEffect;
    // Drops the records of the first run while the model keeps its four events, so a record found
    // now could come from the second run alone.
    fake_sx_host::Reset(2, 3);
    EXPECT_TRUE(kinetica::WritePerformanceData());
    EXPECT_FALSE(fake_sx_host::HasRecord(kTempoTag, fake_sx_host::OtherKey(1, 0)));
}

TEST_F(PerformanceWriter, ControllerEventsBecomeTheirMidiMessages)
{
    kinetica::InterpretationModel& model = kinetica::Model();
    model.Cell(model.CellIndex(2, 1)).staff.instrumentBits = 0x41;  // timpani
    AddController(4, 9000);
    AddController(4, -9000);
    AddController(4, 0);
    AddController(3, 127, 2, 0, 2);
    AddController(3, 100, 2, 0, 2);
    AddController(3, 100);
    AddController(15, 33);
    AddController(5, 70);
    AddController(16, 1);  // no message: reset
    AddController(3, 90, 2, 0, 0);  // no staff
    AddController(3, 90, 3, 0, 1);  // after the region
    EXPECT_TRUE(kinetica::WritePerformanceData());
    const std::vector<Midi> midi = Created();
    ASSERT_EQ(midi.size(), 8u);
    // Pitch bend is limited to 14 bits: 9000 becomes 16383 (127, 127), -9000 becomes 0, and 0
    // becomes the centre, 8192 (low 0, high 64). On the timpani staff volume 127 is lowered to 110
    // and 100 to 86, while slot 1 keeps its 100. Channel pressure has one data byte, so the second
    // is 0.
    const int16_t expected[][4] = {{11, 0xE0, 127, 127}, {11, 0xE0, 0, 0},  {11, 0xE0, 0, 64}, {12, 0xB0, 7, 110},
                                   {12, 0xB0, 7, 86},    {11, 0xB0, 7, 100}, {11, 0xB0, 1, 33}, {11, 0xD0, 70, 0}};
    for (size_t i = 0; i < midi.size(); ++i) {
        EXPECT_EQ(midi[i].staff, expected[i][0]) << i;
        EXPECT_EQ(midi[i].status, expected[i][1]) << i;
        EXPECT_EQ(midi[i].data1, expected[i][2]) << i;
        EXPECT_EQ(midi[i].data2, expected[i][3]) << i;
        EXPECT_EQ(midi[i].measure, 2) << i;
    }
    // The event that has no message is cleared in the model itself; index 8 because controllers,
    // unlike notes, count from 0.
    EXPECT_EQ(model.controllers.items[8].kind, 0);
}

TEST_F(PerformanceWriter, AnticipationMovesEventsPastTheOpeningHalfBeat)
{
    kinetica::RunSet().settings.anticipationMs = 100;
    AddController(15, 1, 1, 512);
    AddController(15, 2, 1, 513);
    AddController(15, 3, 2, 0);
    AddController(15, 4, 2, 600, 1, 0x8);  // never anticipated
    AddController(21, 5, 2, 600);          // raw messages keep their place
    EXPECT_TRUE(kinetica::WritePerformanceData());
    const std::vector<Midi> midi = Created();
    ASSERT_EQ(midi.size(), 5u);
    // Without a tempo service a quarter note is taken as 500 ms, so 100 ms are 204 units after
    // rounding down.
    const int32_t early = 100 * 1024 / 500;
    // Position 512 of measure 1 is still held in place, while 513 moves to 309. From measure 2 on
    // an event may go before its barline: position 0 becomes -204.
    EXPECT_EQ(midi[0].eldur, 512);
    EXPECT_EQ(midi[1].eldur, 513 - early);
    EXPECT_EQ(midi[2].eldur, -early);
    EXPECT_EQ(midi[3].eldur, 600);
    EXPECT_EQ(midi[4].eldur, 600);
}

TEST_F(PerformanceWriter, TheRunsServicesAnticipateAtTheTempoOfTheModel)
{
    // Replaces the default services set in SetUp, so the time is now converted by the model's own
    // tempo. Nothing has to be undone, as the next SetUp puts the defaults back.
    kinetica::InstallRunServices();
    kinetica::RunSet().settings.anticipationMs = 100;
    // 60 quarter notes a minute: a quarter note lasts one second.
    kinetica::InterpretationModel& model = kinetica::Model();
    kinetica::TempoEvent& tempo = model.tempos.items[size_t(model.tempos.count)];
    tempo = kinetica::TempoEvent{};
    tempo.index = model.tempos.count++;
    tempo.measure = 1;
    tempo.tempoCount = 60;
    tempo.beatUnit = 1024;
    tempo.kind = 1;
    AddController(15, 3, 2, 1024);
    EXPECT_TRUE(kinetica::WritePerformanceData());
    const std::vector<Midi> midi = Created();
    ASSERT_EQ(midi.size(), 1u);
    // 102 units at this tempo; the default services would have moved the event by 204.
    EXPECT_EQ(midi[0].eldur, 1024 - 100 * 1024 / 1000);
}

TEST_F(PerformanceWriter, NoEffectOnContinuousDataDropsVolumeEventsOnly)
{
    kinetica::RunSet().settings.continuousDataMode = kinetica::kModeNoEffect;
    AddController(3, 100);
    AddController(9, 80);
    AddController(15, 20);
    AddController(8, 64);
    EXPECT_TRUE(kinetica::WritePerformanceData());
    const std::vector<Midi> midi = Created();
    ASSERT_EQ(midi.size(), 3u);
    // Expression (11), modulation (1) and pan (10) are still written; the missing fourth message
    // is the volume event, controller 7.
    EXPECT_EQ(midi[0].data1, 11);
    EXPECT_EQ(midi[1].data1, 1);
    EXPECT_EQ(midi[2].data1, 10);
}

TEST_F(PerformanceWriter, AFailedControllerWriteEndsTheStepWithAnAlert)
{
    // Makes saving the MIDI records fail. Two events are waiting but one alert is expected, so the
    // step gives up at the first failure, and the call still returns true.
    fake_sx_host::Get().failingSaves.push_back(Tag4('d', 't', 'M', 'E'));
    AddController(15, 1);
    AddController(15, 2);
    EXPECT_TRUE(kinetica::WritePerformanceData());
    ASSERT_EQ(fake_sx_host::Get().alerts.size(), 1u);
    EXPECT_EQ(fake_sx_host::Get().alerts[0], "Error writing temp file. The disk is probably full.");
}

TEST_F(PerformanceWriter, EscapeHeldStopsTheNotesAndTheContinuousData)
{
    AddNote(5, 60);
    AddController(15, 1);
    StvSetAsyncKeyState(VK_ESCAPE, TRUE);
    // Here the result is false, unlike after a failed save. The check is not fatal, so the key is
    // released below even if it fails.
    EXPECT_FALSE(kinetica::WritePerformanceData());
    StvSetAsyncKeyState(VK_ESCAPE, FALSE);
    Performance p{};
    EXPECT_FALSE(GetPerformance(5, 0, &p));
    EXPECT_TRUE(Created().empty());
}

}  // namespace test_performance_writer
