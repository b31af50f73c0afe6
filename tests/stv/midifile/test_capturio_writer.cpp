// A run writes each measure once the beats have passed its end: silent
// measures stay empty, notes held over barlines go on tied, late note-offs
// are carried, and playing past the last measure adds measures.
#include "capturio_fixture.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/midi_event_record.h"

namespace capturio_writer_test {
namespace {

using namespace capturio_fixture;

using CapturioWriter = CapturioTest;

}  // namespace

TEST_F(CapturioWriter, QuartersOfAScaleBecomeQuarterNotes)
{
    ASSERT_TRUE(Start());
    const uint8_t scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    // Ticking after each beat lets measures be written while later beats still come in. The notes
    // are let go after 0.9 of a beat and are still expected as full quarters of 1024.
    for (int b = 0; b < 8; ++b) {
        OfferCapturedPacket(Tap(b));
        Feed({On(b, scale[b]), Off(b + 0.9, scale[b])});
        Tick();
    }
    // The two further beats carry the count past the barline at beat 8, so the last Tick can write
    // the second measure; with no note in them, the third stays empty.
    Taps(8, 9);
    Tick();
    Stop();
    for (int16_t m = 1; m <= 2; ++m) {
        const std::vector<Written> notes = WrittenNotes(1, m);
        ASSERT_EQ(notes.size(), 4u) << "measure " << m;
        // For m = 2 and i = 1 the index is 1 * 4 + 1 = 5, so the note must run from 1024 to 2048
        // with key 69.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(notes[size_t(i)], (Written{1024 * i, 1024 * (i + 1), scale[(m - 1) * 4 + i], false, false}))
                << "measure " << m;
    }
    EXPECT_TRUE(WrittenNotes(1, 3).empty());
}

TEST_F(CapturioWriter, EachWrittenMeasuresNotesLinkToTheMeasuresEitherSide)
{
    // Five measures of quarters with a silent one in the middle: the chain
    // of the staff's entries runs whole from the first note to the last,
    // across the silent measure too.
    ASSERT_TRUE(Start());
    for (int b = 0; b < 20; ++b) {
        OfferCapturedPacket(Tap(b));
        if (b < 8 || b >= 12)
            Feed({On(b, uint8_t(60 + b)), Off(b + 0.9, uint8_t(60 + b))});
        Tick();
    }
    Taps(20, 21);
    Tick();
    Stop();
    // Zero stands for no neighbour, so the first written entry must have no predecessor and the
    // very last one no successor.
    int32_t previousLast = 0;
    int written = 0;
    for (int16_t m = 1; m <= 5; ++m) {
        int32_t first = 0;
        int32_t last = 0;
        if (m == 3) {
            // Both answers count as empty here: no range at all, or a range whose first entry is
            // zero. The continue leaves previousLast on the last entry of measure 2, so measure 4
            // is checked against that one.
            EXPECT_FALSE(GetFrameEntryRange(1, m, 0, &first, &last) && first != 0) << "measure " << m;
            continue;
        }
        ASSERT_TRUE(GetFrameEntryRange(1, m, 0, &first, &last)) << "measure " << m;
        ++written;
        ENTRYREC head;
        ASSERT_TRUE(LoadEntry(first, &head));
        EXPECT_EQ(head.prevEntry, previousLast) << "measure " << m;
        if (previousLast != 0) {
            ENTRYREC before;
            ASSERT_TRUE(LoadEntry(previousLast, &before));
            EXPECT_EQ(before.nextEntry, first) << "measure " << m;
        }
        int32_t number = first;
        int steps = 0;
        ENTRYREC entry = head;
        // Four notes need three steps. The limit of 8 ends the walk if the links run in a circle
        // or miss the last entry, and the step count then fails the test.
        while (number != last && steps < 8) {
            const int32_t next = entry.nextEntry;
            ASSERT_TRUE(LoadEntry(next, &entry)) << "measure " << m;
            EXPECT_EQ(entry.prevEntry, number) << "measure " << m;
            number = next;
            ++steps;
        }
        EXPECT_EQ(steps, 3) << "measure " << m;
        previousLast = last;
    }
    EXPECT_EQ(written, 4);
    ENTRYREC end;
    ASSERT_TRUE(LoadEntry(previousLast, &end));
    EXPECT_EQ(end.nextEntry, 0);
}

TEST_F(CapturioWriter, ASilentMeasureWritesNothingAndTheNextIsStillFilled)
{
    ASSERT_TRUE(Start());
    Taps(0, 4);
    Feed({On(4, 60)});
    Taps(5, 8);
    // The note-off falls on the barline itself at beat 8: key 60 fills measure 2 from 0 to 4096
    // and must leave no tied remnant in measure 3, where key 62 starts at the same moment.
    Feed({Off(8, 60), On(8, 62)});
    Taps(9, 10);
    Feed({Off(9, 62)});
    Taps(11, 13);
    Tick();
    Stop();
    EXPECT_TRUE(WrittenNotes(1, 1).empty());
    EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 4096, 60, false, false}}));
    EXPECT_EQ(WrittenNotes(1, 3), (std::vector<Written>{{0, 1024, 62, false, false}}));
}

TEST_F(CapturioWriter, AChordHeldOverTwoBarlinesIsTiedThroughThreeMeasures)
{
    ASSERT_TRUE(Start());
    Taps(0, 3);
    // Held from beat 3 to beat 9, the chord takes the last quarter of measure 1, all of measure 2
    // and the first quarter of measure 3.
    Feed({On(3, 60), On(3, 64), On(3, 67)});
    Taps(4, 4);
    Feed({On(4, 72)});  // a note in each measure moves the writer on
    Taps(5, 8);
    Feed({Off(5, 72), On(8, 74)});
    Taps(9, 9);
    Feed({Off(9, 60), Off(9, 64), Off(9, 67), Off(9, 74)});
    Taps(10, 13);
    Tick();
    Stop();
    const std::vector<Written> first = WrittenNotes(1, 1);
    ASSERT_EQ(first.size(), 3u);
    for (const Written& w : first) {
        EXPECT_EQ(w.start, 3072);
        EXPECT_EQ(w.end, 4096);
        EXPECT_TRUE(w.tiedOn) << w;
    }
    // The chord notes are counted by span and ties, not compared as a list, because keys 72 and 74
    // stand in the same measures and are left out of the count.
    int tiedThrough = 0;
    for (const Written& w : WrittenNotes(1, 2))
        tiedThrough += w.key != 72 && w.tiedOn && w.tiedFrom && w.start == 0 && w.end == 4096 ? 1 : 0;
    EXPECT_EQ(tiedThrough, 3);
    int ending = 0;
    for (const Written& w : WrittenNotes(1, 3))
        ending += w.key != 74 && w.tiedFrom && !w.tiedOn && w.start == 0 && w.end == 1024 ? 1 : 0;
    EXPECT_EQ(ending, 3);
}

TEST_F(CapturioWriter, WithoutTiesOverTheBarlineAHeldChordEndsThere)
{
    GetCaptureOptions().tieOver = false;
    ASSERT_TRUE(Start());
    Taps(0, 3);
    Feed({On(3, 60), On(3, 64)});
    Taps(4, 4);
    Feed({On(4, 72)});
    Taps(5, 6);
    Feed({Off(5, 72), Off(6, 60), Off(6, 64)});
    Taps(7, 9);
    Tick();
    Stop();
    const std::vector<Written> first = WrittenNotes(1, 1);
    ASSERT_EQ(first.size(), 2u);
    for (const Written& w : first) {
        EXPECT_EQ(w.end, 4096);
        EXPECT_FALSE(w.tiedOn);
    }
    // The chord sounds on to beat 6, but measure 2 holds only key 72: what reaches over the
    // barline is dropped, not written again as untied notes.
    EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 1024, 72, false, false}}));
}

TEST_F(CapturioWriter, ANoteOffOneAndAHalfMeasuresLateIsCarriedTwice)
{
    ASSERT_TRUE(Start());
    Taps(0, 3);
    Feed({On(3, 60)});
    Taps(4, 10);
    // The seven beats from 3 to 10 split into 1 + 4 + 2: 3072 to 4096, the whole of measure 2,
    // then 0 to 2048, since (10 - 8) * 1024 = 2048. The middle piece is tied on both sides.
    Feed({Off(10, 60)});  // no other note: the note-off is placed after two barlines
    Taps(11, 13);
    Tick();
    Stop();
    EXPECT_EQ(WrittenNotes(1, 1), (std::vector<Written>{{3072, 4096, 60, true, false}}));
    EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 4096, 60, true, true}}));
    EXPECT_EQ(WrittenNotes(1, 3), (std::vector<Written>{{0, 2048, 60, false, true}}));
}

TEST_F(CapturioWriter, PlayingPastTheLastMeasureAddsMeasuresOneByOne)
{
    ASSERT_EQ(GetMeasureCount(), 8);
    // Sixteen beats from measure 7 on fill measures 7 to 10, two more than the score's eight.
    PlaybackStartPosition = MeasPos(7, 0);
    ASSERT_TRUE(Start());
    for (int b = 0; b < 16; ++b) {
        OfferCapturedPacket(Tap(b));
        Feed({On(b, 60), Off(b + 0.5, 60)});
        Tick();
    }
    Taps(16, 17);
    Tick();
    Stop();
    // The two taps after the last note already reach into an eleventh measure, but with nothing
    // played in it the count stays at 10.
    EXPECT_EQ(GetMeasureCount(), 10);
    for (int16_t m = 7; m <= 10; ++m)
        EXPECT_EQ(WrittenNotes(1, m).size(), 4u) << m;
}

}  // namespace capturio_writer_test

namespace capturio_writer_test {

class CapturioSplit : public CapturioWriter, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CapturioSplit, TheLowHandGoesToTheStaffBelow)
{
    SetTranscriptionRecordMode(GetParam());
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetCapturioRun().secondStaff, 2);
    for (int b = 0; b < 4; ++b) {
        OfferCapturedPacket(Tap(b));
        // Keys 43 and 76 lie 33 semitones apart, so the same result can be expected of a fixed
        // split and a floating one.
        Feed({On(b, 43), On(b, 76), Off(b + 0.9, 43), Off(b + 0.9, 76)});
    }
    Taps(4, 5);
    Tick();
    Stop();
    const std::vector<Written> upper = WrittenNotes(1, 1);
    const std::vector<Written> lower = WrittenNotes(2, 1);
    ASSERT_EQ(upper.size(), 4u);
    ASSERT_EQ(lower.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(upper[i], (Written{int32_t(1024 * i), int32_t(1024 * (i + 1)), 76, false, false}));
        EXPECT_EQ(lower[i], (Written{int32_t(1024 * i), int32_t(1024 * (i + 1)), 43, false, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(FixedAndFloating, CapturioSplit,
                         ::testing::Values(kCaptureModeFixedSplit, kCaptureModeFloatingSplit));

TEST_F(CapturioWriter, CapturedControllersReplaceTheMeasuresOldDataOfThatKind)
{
    CaptoContDataOptions& data = GetCaptoContDataOptions();
    data.SetFlags(CaptoContDataOptions::kCaptureMask | CaptoContDataOptions::kControllerMask);
    // Only controller 7 is chosen for capture. Its old value 20 must go, controller 10 was not
    // chosen and stays, and the captured controller 11 is dropped, which leaves exactly two
    // events.
    data.SetController(0, 7);
    MidiEventRecord old;
    old.Set(100, 0xB0, 7, 20);
    ASSERT_GE(InsertMidiExpression(old, 1, 1), 0);
    old.Set(200, 0xB0, 10, 64);
    ASSERT_GE(InsertMidiExpression(old, 1, 1), 0);
    ASSERT_TRUE(Start());
    Taps(0, 1);
    Feed({Packet(kFirstTap + 1000, 0xB0, 7, 99), Packet(kFirstTap + 1000, 0xB0, 11, 50)});
    Taps(2, 5);
    Feed({On(4, 60)});
    Taps(6, 6);
    Tick();
    Stop();
    STVLIST<MidiEventRecord> events;
    LoadAllMidiExpressions(1, 1, events);
    ASSERT_EQ(events.GetCount(), 2);
    bool volume = false;
    bool pan = false;
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        const MidiEventRecord& e = events.GetItems()[i];
        // The packet came 1000 ms after the first tap and is expected one beat, 1024, into the
        // measure. Both flags are gathered over the whole list, so the order of the two events
        // does not matter.
        volume = volume || (e.IsController(7) && e.data2 == 99 && e.time == 1024);
        pan = pan || (e.IsController(10) && e.data2 == 64);
    }
    EXPECT_TRUE(volume) << "the captured volume replaced the old one";
    EXPECT_TRUE(pan) << "another controller is kept";
}

}  // namespace capturio_writer_test

#include "velmar/records/tempo_records.h"

namespace capturio_writer_test {

TEST_F(CapturioWriter, InPlaybackSyncTheTempoPacketsReplaceTheMeasuresTempoRecords)
{
    // The old records stand at the start and in the middle of the measure, so a final count of one
    // shows that both were replaced.
    ASSERT_GE(InsertTempoRecord(TempoDef(0, 99999, 1000, 0), 1), 0);
    ASSERT_GE(InsertTempoRecord(TempoDef(2048, 88888, 1000, 0), 1), 0);
    ASSERT_TRUE(Start());
    Taps(0, 1);
    GetCapturioRun().driverState = kCapturePlaybackSync;
    // 500000 microseconds a quarter: 120 quarters a minute.
    MIDIPACKET tempo = Packet(kFirstTap + 500, 0xFF, 0x51, 3);
    // The three data bytes form one number, high byte first: 0x07A120 is 500000.
    tempo.data[2] = 0x07;
    tempo.data[3] = 0xA1;
    tempo.data[4] = 0x20;
    OfferCapturedPacket(tempo);
    Taps(2, 5);
    Feed({On(4.5, 60)});
    Taps(6, 6);
    Tick();
    GetCapturioRun().driverState = kCaptureInternalClick;
    Stop();
    ASSERT_EQ(TempoDef::Count(1), 1);
    TempoDef written;
    ASSERT_TRUE(LoadTempoRecord(&written, 1, 0));
    // At 500 ms a quarter, 1024 / 500 is 2.048 VDU a millisecond; times 65536 that is 134217.7,
    // rounded to 134218.
    EXPECT_EQ(written.ratio, 134218);
    EXPECT_EQ(written.tickRate, 1000);
    EXPECT_EQ(written.flags, 0);
}

}  // namespace capturio_writer_test

#include "velmar/layout/iulist.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/mixer/staff_layer_inputs.h"

namespace capturio_writer_test {

TEST_F(CapturioWriter, RecordingByChannelWritesEachArmedStaffFromItsChannel)
{
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    // Channels count from zero here and layers from one, while WrittenNotes takes the layer from
    // zero, so layer 2 of staff 2 is read back as 1. The inputs must be in place before Start,
    // which builds the input map from them.
    WriteStaffLayerInput(1, 1, INPUTCHANNELINFO(0, true));
    WriteStaffLayerInput(2, 2, INPUTCHANNELINFO(1, true));
    SetTranscriptionRecordMode(kCaptureModeByChannel);
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetCaptureInputMap().size(), 2u);
    for (int b = 0; b < 4; ++b) {
        OfferCapturedPacket(Tap(b));
        MIDIPACKET low = On(b, 48);
        low.virtChannel = 1;
        MIDIPACKET lowOff = Off(b + 0.9, 48);
        lowOff.virtChannel = 1;
        // Channel 3 is not armed.
        Feed({On(b, 72), low, Packet(kFirstTap + b * kTapMs, 0x90, 90, 90, 2), Off(b + 0.9, 72), lowOff});
    }
    Taps(4, 5);
    Tick();
    Stop();
    const std::vector<Written> upper = WrittenNotes(1, 1, 0);
    const std::vector<Written> lower = WrittenNotes(2, 1, 1);
    // Exactly four notes on each staff also shows that key 90, played on the unarmed channel,
    // reached neither of them.
    ASSERT_EQ(upper.size(), 4u);
    ASSERT_EQ(lower.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(upper[i], (Written{int32_t(1024 * i), int32_t(1024 * (i + 1)), 72, false, false}));
        EXPECT_EQ(lower[i], (Written{int32_t(1024 * i), int32_t(1024 * (i + 1)), 48, false, false}));
    }
    EXPECT_TRUE(WrittenNotes(2, 1, 0).empty()) << "only the armed layer is written";
}

TEST_F(CapturioWriter, RecordingByChannelRefusesStavesOfDifferentMeters)
{
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    WriteStaffLayerInput(1, 1, INPUTCHANNELINFO(0, true));
    WriteStaffLayerInput(2, 1, INPUTCHANNELINFO(1, true));
    StaffRecord record;
    ASSERT_TRUE(record.Load(2));
    record.flagsB = uint16_t(record.flagsB | 0x4000);
    ASSERT_TRUE(record.Save(2));
    IndepSigRec own;
    own.flags = kIndepSigHasTime;
    TIMESIG three;
    // Staff 2 has three quarters against four for staff 1 in the measure where the run would
    // begin; both staves are armed, so their meters have to agree before anything starts.
    three.Set(3, 1024, false, false);
    own.SetTimeSig(three);
    ASSERT_TRUE(own.Save(2, 1));
    SetTranscriptionRecordMode(kCaptureModeByChannel);
    EXPECT_FALSE(Start());
    EXPECT_NE(LastBox().find("same time signature"), std::string::npos) << LastBox();
    EXPECT_FALSE(GetCapturioRun().running);
}

}  // namespace capturio_writer_test
