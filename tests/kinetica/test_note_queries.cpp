/*
 * Checks the functions that look up notes, rests, chords and layers in the global score model, and
 * those that set marks on them. Each test fills `Model()` through a `ModelBuilder` and works with
 * the note indices it returns. Notes lie in one list, and index 0 stands for no note, so lookups
 * answer 0 when nothing is found. Several tests call a marking function first and then read the
 * flags, so the order of calls inside a test matters. Lengths count 1024 to the quarter and 4096
 * to the whole note.
 */
#include <gtest/gtest.h>

#include "kinetica/model/note_queries.h"
#include "model_building.h"

namespace test_note_queries {

using model_building::ModelBuilder;
namespace kn = kinetica;

// Returns a reference into the shared model, so tests can also set fields through it that the
// builder does not take as arguments.
kn::ModelNote& NoteAt(int32_t i)
{
    return kn::Model().notes.items[size_t(i)];
}

TEST(NoteQueries, RestAfterIsTheFollowingRestOfTheVoice)
{
    ModelBuilder build(2, 2);
    const int32_t beforeRest = build.Note(1, 0, 1024, 60);
    build.Rest(1, 1024, 512);
    const int32_t beforeNote = build.Note(1, 1536, 512, 62);
    build.Note(1, 2048, 2048, 64);
    const int32_t lastOfVoice = build.Note(2, 0, 4096, 65);
    const int32_t last = build.Entry(2, 1, 0, 0, 4096, {48});
    struct Case {
        int32_t note;
        int32_t rest;
    };
    // Index 0 answers 0. Where the voice ends, either because the next note belongs to another
    // slot or because the list is over, the answer is a whole note, 4096, as if a long rest
    // followed.
    const Case cases[] = {{0, 0}, {beforeRest, 512}, {beforeNote, 0}, {lastOfVoice, 4096}, {last, 4096}};
    for (const Case& c : cases)
        EXPECT_EQ(kn::RestAfter(c.note), c.rest) << c.note;
    EXPECT_EQ(kn::RestBefore(beforeNote), 512);
    // Index 1 is the first note of the list; with nothing before it, it gets the same 4096.
    EXPECT_EQ(kn::RestBefore(1), 4096);
    // The note before `last` in the list belongs to slot 1, so it does not count as its
    // predecessor.
    EXPECT_EQ(kn::RestBefore(last), 4096);
}

TEST(NoteQueries, TiedDurationSpansTheWholeChainFromAnyOfItsNotes)
{
    ModelBuilder build(1, 1);
    const int32_t half = build.Note(1, 0, 2048, 60, kn::kNoteTiedForward);
    const int32_t quarter = build.Note(1, 2048, 1024, 60, kn::kNoteTiedForward | kn::kNoteTiedBack);
    const int32_t eighth = build.Note(1, 3072, 512, 60, kn::kNoteTiedBack);
    const int32_t after = build.Note(1, 3584, 512, 62);
    // The walk has to go both ways: from the quarter it goes back to the half and on to the
    // eighth, and each start gives 3584.
    for (int32_t note : {half, quarter, eighth})
        EXPECT_EQ(kn::TiedDuration(note), 2048 + 1024 + 512) << note;
    EXPECT_EQ(kn::TiedDuration(after), 512);
}

TEST(NoteQueries, ATieStopsAtARestOrAnotherVoice)
{
    ModelBuilder build(2, 1);
    // The tie has no partner, because a rest comes next; only the note's own 1024 counts.
    const int32_t tiedIntoRest = build.Note(1, 0, 1024, 60, kn::kNoteTiedForward);
    build.Rest(1, 1024, 3072);
    // The flag says tied back, and the note before it in the list has the same key, but that one
    // lies in another slot.
    const int32_t tiedAcrossSlots = build.Entry(2, 1, 0, 0, 4096, {60}, kn::kNoteTiedBack);
    EXPECT_EQ(kn::TiedDuration(tiedIntoRest), 1024);
    EXPECT_EQ(kn::TiedDuration(tiedAcrossSlots), 4096);
}

TEST(NoteQueries, BeatPositionsIgnoreSixteenthsButNotZeroLengthRests)
{
    ModelBuilder build(1, 1);
    const int32_t sixteenthOnOne = build.Note(1, 0, 256, 60);
    const int32_t zeroRest = build.Rest(1, 0, 0);
    const int32_t quarterOnTwo = build.Note(1, 1024, 512, 60);
    const int32_t offBeat = build.Note(1, 1536, 512, 60);
    // The sixteenth lies exactly on the first beat, so its length is what rules it out. The rest
    // at the same position has length 0 and still counts.
    EXPECT_FALSE(kn::OnQuarterBeat(sixteenthOnOne));
    EXPECT_TRUE(kn::OnQuarterBeat(zeroRest));
    EXPECT_TRUE(kn::OnQuarterBeat(quarterOnTwo));
    EXPECT_FALSE(kn::OnQuarterBeat(offBeat));
    EXPECT_TRUE(kn::OnOffBeatEighth(offBeat));
}

TEST(NoteQueries, OffBeatEntriesAreMarkedOnlyInSimpleQuarterMetres)
{
    {
        // Two beats of 1536 make a compound metre. The flagged note has the same position, length
        // and tie as `syncopated` below, so the metre alone decides that it stays unmarked.
        ModelBuilder build(1, 1, 2, 1536);
        build.Note(1, 0, 512, 60);
        const int32_t offBeat = build.Note(1, 512, 1024, 62, kn::kNoteTiedForward);
        build.Note(1, 1536, 1536, 64);
        kn::MarkOffBeatEntry(offBeat);
        EXPECT_EQ(NoteAt(offBeat).noteFlags & kn::kNoteOffBeat, 0u);
    }
    ModelBuilder build(1, 1);
    const int32_t onBeat = build.Note(1, 0, 512, 60);
    const int32_t syncopated = build.Note(1, 512, 1024, 62, kn::kNoteTiedForward);
    build.Note(1, 1536, 2560, 64);
    kn::MarkOffBeatEntry(onBeat);
    kn::MarkOffBeatEntry(syncopated);
    EXPECT_EQ(NoteAt(onBeat).noteFlags & kn::kNoteOffBeat, 0u);
    EXPECT_NE(NoteAt(syncopated).noteFlags & kn::kNoteOffBeat, 0u);
}

TEST(NoteQueries, ALoneChordRaisesItsTopAndLowersTheRest)
{
    ModelBuilder build(1, 1);
    const int32_t head = build.Entry(1, 1, 0, 0, 4096, {48, 55, 64});
    // Velocities start at 64. With no neighbours to compare, the top note goes to 70 and the two
    // below it to 56.
    kn::BalanceChordVoices(head);
    EXPECT_EQ(NoteAt(head).velocity, 64 - 8);
    EXPECT_EQ(NoteAt(head + 1).velocity, 64 - 8);
    EXPECT_EQ(NoteAt(head + 2).velocity, 64 + 6);
}

TEST(NoteQueries, AMovingInnerVoiceStandsOutUnderAHeldTop)
{
    ModelBuilder build(1, 1);
    build.Entry(1, 1, 0, 0, 1024, {48, 55, 67});
    // Only the inner voice moves, 55 to 57 and back to 55, while 48 and 67 stay the same in all
    // three chords. The moving voice is raised, and the held top is lowered by 2 instead of raised
    // by 6.
    const int32_t middle = build.Entry(1, 1, 0, 1024, 1024, {48, 57, 67});
    build.Entry(1, 1, 0, 2048, 2048, {48, 55, 67});
    kn::BalanceChordVoices(middle);
    EXPECT_EQ(NoteAt(middle).velocity, 64 - 8);      // held bass
    EXPECT_EQ(NoteAt(middle + 1).velocity, 64 + 3);  // moving inner voice
    EXPECT_EQ(NoteAt(middle + 2).velocity, 64 - 2);  // top, with a voice raised
}

TEST(NoteQueries, NeighboursOutOfReachAnswerNone)
{
    ModelBuilder build(1, 1);
    build.Note(1, 0, 1024, 60);
    const int32_t note = build.Note(1, 1024, 1024, 67);
    build.Note(1, 2048, 1024, 72);
    int16_t upper = 0;
    int16_t lower = 0;
    // The notes on either side lie a fifth below and a fourth above, so neither counts as a
    // neighbouring step.
    kn::NeighbourAlterations(note, 2, upper, lower);
    EXPECT_EQ(upper, kn::kNoNeighbour);
    EXPECT_EQ(lower, kn::kNoNeighbour);
    // One step up in `displacement` makes the following note the upper neighbour. Its alteration
    // of -1 is a real answer and must not be confused with `kNoNeighbour`.
    NoteAt(note + 1).displacement = int16_t(NoteAt(note).displacement + 1);
    NoteAt(note + 1).alteration = -1;
    kn::NeighbourAlterations(note, 2, upper, lower);
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(lower, kn::kNoNeighbour);
}

TEST(NoteQueries, NeighboursInAVoiceSkipGracesAndStopAtRests)
{
    ModelBuilder build(1, 2);
    const int32_t first = build.Note(1, 0, 1024, 60);
    // The grace note takes index `first + 1`, between the two main notes, and starts at the same
    // position as `main`.
    build.Entry(1, 1, 0, 1024, 128, {62}, 0, kn::kEntryGrace);
    const int32_t main = build.Note(1, 1024, 1024, 64);
    build.Rest(1, 2048, 2048);
    const int32_t nextMeasure = build.Note(2, 0, 4096, 65);
    EXPECT_EQ(kn::NextMainNote(first), main);
    EXPECT_EQ(kn::PrevMainNote(main), first);
    // A rest ends the search in both directions: the note after the bar line finds no predecessor
    // either.
    EXPECT_EQ(kn::NextMainNote(main), 0);
    EXPECT_EQ(kn::GracesBefore(main), 1);
    EXPECT_EQ(kn::GraceRunLength(first + 1, true), 1);
    EXPECT_TRUE(kn::LeadsToMainNote(first + 1));
    EXPECT_EQ(kn::PrevMainNote(nextMeasure), 0);
}

TEST(NoteQueries, RestRunsSumUpToAWholeNote)
{
    ModelBuilder build(1, 2);
    build.Note(1, 0, 1024, 60);
    // Not const, because `RestRunLength` also moves the index it is given. It starts on the first
    // of three rests, and the run goes on over the bar line.
    int32_t rest = build.Rest(1, 1024, 1024);
    const int32_t lastRest = build.Rest(1, 2048, 2048);
    build.Rest(2, 0, 4096);
    EXPECT_EQ(kn::RestRunLength(rest), 1024 + 2048 + 4096);
    // The index ends on the last rest of the run, the one in the second measure.
    EXPECT_EQ(rest, lastRest + 1);
    int32_t sounding = 1;
    // A note that sounds starts no run, so the length is 0.
    EXPECT_EQ(kn::RestRunLength(sounding), 0);
}

TEST(NoteQueries, LayerQueriesAnswerNothingPastTheChunk)
{
    ModelBuilder build(1, 1);
    // Layer 0 enters at 1024 while layer 1 starts at 0, so layer 1 is the earliest. Both end at
    // 4096, and for the latest ending the lower layer wins the tie.
    const int32_t first = build.Entry(1, 1, 0, 1024, 3072, {60});
    const int32_t second = build.Entry(1, 1, 1, 0, 2048, {64});
    build.Entry(1, 1, 1, 2048, 2048, {65});
    EXPECT_EQ(kn::LayerFirstNote(1, 1, 0), first);
    // The model has one measure; asking for the second gives 0.
    EXPECT_EQ(kn::LayerFirstNote(1, 2, 0), 0);
    EXPECT_EQ(kn::EarliestLayer(1, 1), 1);
    EXPECT_EQ(kn::LatestEndingLayer(1, 1), 0);
    EXPECT_FALSE(kn::IsCellEmpty(1, 1));
    EXPECT_FALSE(kn::MeasureHasNoNotes(1));
    // Position 100 is nearer to 0 than to 1024, so the entry found is in layer 1.
    EXPECT_EQ(kn::NearestEntryAt(1, 1, 100, false), second);
}

TEST(NoteQueries, EntriesAreFoundByNumberAndNoteId)
{
    ModelBuilder build(1, 1);
    build.Note(1, 0, 2048, 60);
    const int32_t chord = build.Entry(1, 1, 0, 2048, 2048, {64, 67, 72});
    int32_t found = 0;
    // The assertion stops the test here, because `found` means nothing after a failed search. The
    // last argument counts from 0: 2 is the third note of the chord.
    ASSERT_TRUE(kn::FindEntry(NoteAt(chord).entryNumber, found, 0, 2));
    EXPECT_EQ(found, chord + 2);
    // Here the notes of the entry count from 1, so the same 2 gives the second note.
    EXPECT_EQ(kn::FindNote(NoteAt(chord).entryNumber, 2), chord + 1);
    found = 0;
    EXPECT_FALSE(kn::FindEntry(99, found, 0, 0));
    // A failed search leaves the index as it was.
    EXPECT_EQ(found, 0);
}

TEST(NoteQueries, ARepeatedKeyIsMarkedOnlyWhenItFollowsWithoutAGap)
{
    ModelBuilder build(1, 2);
    const int32_t held = build.Note(1, 0, 1024, 60);
    const int32_t repeated = build.Entry(1, 1, 0, 1024, 1024, {55, 60});
    const int32_t beforeGap = build.Note(1, 2048, 512, 62);
    build.Rest(1, 2560, 512);
    const int32_t afterGap = build.Note(1, 3072, 1024, 62);
    const int32_t acrossBar = build.Note(2, 0, 4096, 62);
    EXPECT_TRUE(kn::MarkRepeatedKey(held, false));
    // The mark goes on the following note, and only on the one with the same key: the 55 of that
    // chord stays clear.
    EXPECT_NE(NoteAt(repeated + 1).articulationFlags & 0x80000000u, 0u);
    EXPECT_EQ(NoteAt(repeated).articulationFlags, 0u);
    EXPECT_FALSE(kn::MarkRepeatedKey(held, true));
    // Both notes have key 62, but the first ends at 2560 and the next starts at 3072, so the key
    // is released in between.
    EXPECT_FALSE(kn::MarkRepeatedKey(beforeGap, false));
    // This note ends exactly with the measure, so the first note of the next measure follows
    // without a gap.
    EXPECT_TRUE(kn::MarkRepeatedKey(afterGap, false));
    EXPECT_NE(NoteAt(acrossBar).articulationFlags & 0x80000000u, 0u);
}

TEST(NoteQueries, AKeyStillSoundsFromAnotherLayer)
{
    ModelBuilder build(1, 2);
    const int32_t held = build.Entry(1, 1, 0, 0, 4096, {60});
    const int32_t nextBar = build.Entry(1, 2, 0, 0, 4096, {60});
    const int32_t struck = build.Entry(1, 1, 1, 1024, 1024, {60});
    const int32_t other = build.Entry(1, 1, 1, 2048, 1024, {62});
    // Key 60 in layer 0 lasts from 0 to 4096, so it still sounds when layer 1 strikes it at 1024.
    // The answer is the index of the held note; 62 has no such partner.
    EXPECT_EQ(kn::SameKeyStillSounding(struck), held);
    EXPECT_EQ(kn::SameKeyStillSounding(other), 0);
    EXPECT_EQ(kn::SameKeyStillSounding(held), 0);
    // The held note ends exactly where this one starts, at the bar line, and is still reported.
    EXPECT_EQ(kn::SameKeyStillSounding(nextBar), held);
}

TEST(NoteQueries, ARangeMarksItsStartItsInsideAndItsEnd)
{
    ModelBuilder build(1, 2);
    const int32_t first = build.Note(1, 0, 2048, 60);
    const int32_t inside = build.Note(1, 2048, 2048, 62);
    const int32_t last = build.Entry(1, 2, 0, 0, 4096, {64, 67});
    // The range is closed with the second note of the last chord, yet both notes of that chord get
    // the end mark. The first note gets only the start mark and does not count as inside.
    kn::MarkRange(first, last + 1);
    EXPECT_NE(NoteAt(first).noteFlags & kn::kNoteRangeStart, 0u);
    EXPECT_NE(NoteAt(inside).noteFlags & kn::kNoteRangeInside, 0u);
    EXPECT_NE(NoteAt(last).noteFlags & kn::kNoteRangeEnd, 0u);
    EXPECT_NE(NoteAt(last + 1).noteFlags & kn::kNoteRangeEnd, 0u);
    EXPECT_EQ(NoteAt(first).noteFlags & kn::kNoteRangeInside, 0u);
}

TEST(NoteQueries, ARangeOverAnOpenArticulationLeavesItsEndUnmarked)
{
    ModelBuilder build(1, 1);
    const int32_t first = build.Note(1, 0, 1024, 60);
    const int32_t inside = build.Note(1, 1024, 1024, 62);
    const int32_t last = build.Note(1, 2048, 2048, 64);
    // This one bit on a note inside the range is enough to keep the end mark away.
    NoteAt(inside).articulationFlags = 0x100000;
    kn::MarkRange(first, last);
    EXPECT_EQ(NoteAt(last).noteFlags & kn::kNoteRangeEnd, 0u);
}

TEST(NoteQueries, CopiedArticulationsFollowTheLengthOfTheNewNote)
{
    ModelBuilder build(1, 1);
    const int32_t from = build.Note(1, 0, 256, 60);
    const int32_t same = build.Note(1, 256, 256, 60);
    const int32_t longer = build.Note(1, 512, 3584, 60);
    NoteAt(from).articulationCodes[0] = 64;
    NoteAt(from).articulationCodes[1] = 33;
    kn::CopyArticulations(from, same);
    EXPECT_EQ(NoteAt(same).articulationCodes[0], 64);
    EXPECT_EQ(NoteAt(same).articulationCodes[1], 33);
    // The new note is 3584 long instead of 256. Code 64 turns into 190 to suit that length, while
    // 33 is copied as it is.
    kn::CopyArticulations(from, longer);
    EXPECT_EQ(NoteAt(longer).articulationCodes[0], 190);
    EXPECT_EQ(NoteAt(longer).articulationCodes[1], 33);
    // Index 0 is no note, so nothing may be written there.
    kn::CopyArticulations(from, 0);
    EXPECT_EQ(NoteAt(0).articulationCodes[0], 0);
}

TEST(NoteQueries, InsertedNotesShiftLayerSpansFramesAndEntryNumbers)
{
    ModelBuilder build(1, 2);
    build.Note(1, 0, 2048, 60);
    const int32_t second = build.Note(1, 2048, 2048, 62);
    const int32_t third = build.Note(2, 0, 2048, 64);
    build.Note(2, 2048, 2048, 65);
    // The test puts no note into the list; it only moves the bookkeeping as if one had been added
    // before `third`. The spans of measure 1 end before that point and stay, and both ends of the
    // span in measure 2 move up by one.
    kn::ShiftLayerSpans(third, 1);
    EXPECT_EQ(build.Cell(1, 1).layers[0].last, second);
    EXPECT_EQ(build.Cell(1, 2).layers[0].first, third + 1);
    EXPECT_EQ(build.Cell(1, 2).layers[0].last, third + 2);
    kn::ShiftLayerSpans(third, 5);  // past the notes: nothing moves
    EXPECT_EQ(build.Cell(1, 2).layers[0].first, third + 1);
    kn::ShiftFrameIndices(1, 1, 1);
    // The second note of measure 1 moves from frame 1 to 2; the first note of measure 2 keeps its
    // 0, since the shift stays within one measure.
    EXPECT_EQ(NoteAt(second).frameIndex, 2);
    EXPECT_EQ(NoteAt(third).frameIndex, 0);
    // The two numbers run up to 100 rather than starting from it.
    kn::RenumberEntries(third, 2, 100);
    EXPECT_EQ(NoteAt(third).entryNumber, 99);
    EXPECT_EQ(NoteAt(third + 1).entryNumber, 100);
    // The flag is cleared from measure 2 on; the notes of measure 1 stay written.
    kn::SetWriteFlagFrom(1, 2, false);
    EXPECT_EQ(NoteAt(third + 1).noteFlags & kn::kNoteWritten, 0u);
    EXPECT_NE(NoteAt(second).noteFlags & kn::kNoteWritten, 0u);
}

TEST(NoteQueries, NearestNotesAndTheSlotBelowAreFoundByPosition)
{
    ModelBuilder build(2, 1);
    build.Note(1, 0, 1024, 60);
    const int32_t beat = build.Note(1, 1024, 3072, 62);
    const int32_t belowStart = build.Entry(2, 1, 0, 0, 1024, {48});
    const int32_t below = build.Entry(2, 1, 0, 1024, 3072, {50});
    // Returns the flags of the note it chose, so a caller can set more bits on it. Comparing
    // addresses shows which note that is: 900 is 124 away from the second note and 900 from the
    // first.
    uint32_t& flags = kn::MarkNoteNearest(1, 1, 900);
    EXPECT_EQ(&flags, &NoteAt(beat).noteFlags);
    EXPECT_NE(flags & kn::kNoteNearestMark, 0u);
    EXPECT_EQ(kn::NearestNotePosition(1, 1, 900), 1024);
    // 500 is still nearer to 0 than to 1024, by 500 against 524.
    EXPECT_EQ(kn::NearestNotePosition(1, 1, 500), 0);
    // In the slot below, the note that starts at the same position, 1024, gets the bit, and the
    // one starting at 0 does not.
    kn::MarkAdjacentSlot(beat, 0x10, 1);
    EXPECT_NE(NoteAt(below).noteFlags & 0x10u, 0u);
    EXPECT_EQ(NoteAt(belowStart).noteFlags & 0x10u, 0u);
    kn::MarkEvent mark{};
    mark.staffSlot = 2;
    mark.measure = 1;
    mark.position = 600;
    mark.endMeasure = 1;
    mark.endPosition = 4096;
    kn::MarkNotesUnder(mark, 0x20);
    // This note sounds until 1024 and so reaches into the marked stretch, but it starts before
    // 600, and the start decides.
    EXPECT_EQ(NoteAt(belowStart).articulationFlags & 0x20u, 0u);
    EXPECT_NE(NoteAt(below).articulationFlags & 0x20u, 0u);
}

TEST(NoteQueries, GraceLeadsAreRecognisedBeforeTheirMainNotes)
{
    ModelBuilder build(1, 1);
    const int32_t grace = build.Entry(1, 1, 0, 0, 128, {63}, 0, kn::kEntryGrace);
    const int32_t main = build.Note(1, 0, 1024, 62);
    EXPECT_FALSE(kn::PrecededByFlaggedGrace(main));
    NoteAt(grace).entryFlags2 = kn::kEntryWordGraceLead;
    EXPECT_TRUE(kn::PrecededByFlaggedGrace(main));
    // Either condition is enough: the grace note's own flag, tested above, or the flag of the
    // whole run, tested next.
    NoteAt(grace).entryFlags2 = 0;
    kn::Model().runFlags = 1;
    EXPECT_TRUE(kn::PrecededByFlaggedGrace(main));
    // The run flag belongs to the shared model, so it is put back before the remaining checks.
    kn::Model().runFlags = 0;
    NoteAt(grace).displacement = int16_t(NoteAt(main).displacement + 1);
    EXPECT_TRUE(kn::FollowsUpperGrace(main));
    EXPECT_FALSE(kn::NextIsWrittenGrace(main));
    EXPECT_EQ(kn::GraceRunLength(main, false), 0);
}

TEST(NoteQueries, RhythmicFiguresAreFoundFromTheirFirstNote)
{
    ModelBuilder build(1, 2);
    const int32_t lead = build.Note(1, 0, 1024, 60);
    build.Note(1, 1024, 512, 62);
    build.Note(1, 1536, 256, 64);
    build.Note(1, 1792, 256, 65);
    const int32_t offBeat = build.Note(1, 2048 + 512, 512, 67);
    const int32_t held = build.Note(1, 3072, 1024, 69);
    const int32_t chord = build.Entry(1, 2, 0, 0, 2048, {60, 64, 67});
    const int32_t transposed = build.Entry(1, 2, 0, 2048, 2048, {62, 66, 69});
    // The query is asked of the note before the figure: a quarter here, followed by an eighth and
    // two sixteenths.
    EXPECT_TRUE(kn::StartsEighthSixteenthSixteenth(lead));
    EXPECT_FALSE(kn::StartsEighthSixteenthSixteenth(offBeat));
    EXPECT_EQ(kn::RunEnd(offBeat), held);
    EXPECT_EQ(kn::RunEnd(lead), 0);
    // Shape means the distances between the keys: 60, 64, 67 and 62, 66, 69 both rise by 4 and 3.
    // The second chord may be given by any of its notes, here its last.
    EXPECT_TRUE(kn::SameChordShape(chord, transposed + 2));
    EXPECT_FALSE(kn::SameChordShape(chord, held));
    EXPECT_EQ(kn::LastNoteOfEntryKey(chord + 1), 69);
    EXPECT_EQ(kn::LastNoteOfEntryKey(chord + 2), 67);
    NoteAt(held).noteFlags |= kn::kNoteTiedForward;
    EXPECT_FALSE(kn::OffBeatHeld(held));
    // The tie flag alone does not connect two notes: `held` has key 69 and this one 67. Below, the
    // key is first changed to 64 to match, and then the tied note is found.
    NoteAt(chord + 2).noteFlags |= kn::kNoteTiedBack;
    EXPECT_EQ(kn::TiedNoteInNextEntry(held), 0);
    NoteAt(transposed + 1).key = 64;
    NoteAt(transposed + 1).noteFlags |= kn::kNoteTiedBack;
    EXPECT_EQ(kn::TiedNoteInNextEntry(chord + 1), transposed + 1);
}

TEST(NoteQueries, AnOffBeatEighthBeforeARestIsHeld)
{
    ModelBuilder build(1, 1);
    build.Note(1, 0, 512, 60);
    const int32_t offBeat = build.Note(1, 512, 512, 62);
    build.Rest(1, 1024, 3072);
    // The eighth is followed by a rest, and that makes it count as held without a tie.
    EXPECT_TRUE(kn::OffBeatHeld(offBeat));
    // A missing code gives -1, because 0 is a valid slot.
    EXPECT_EQ(kn::ArticulationSlot(offBeat, 76), -1);
    NoteAt(offBeat).articulationCodes[0] = 111;
    NoteAt(offBeat).articulationCodes[1] = 3842;
    EXPECT_TRUE(kn::HasCode76Or111(offBeat));
    EXPECT_EQ(kn::ArticulationSlot(offBeat, 3842), 1);
    EXPECT_TRUE(kn::HasCode3842(offBeat));
    EXPECT_FALSE(kn::HasCode3843(offBeat));
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// Each walk over the measures up to it marks its notes and ends.
TEST(NoteQueries, WalksUpToTheLastMeasureAScoreCanHaveMarkItsNotesAndEnd)
{
    // Adding 1 to this number does not fit in 16 bits, so a measure counter of that width would
    // wrap and never pass the end. The notes lie in the last two measures, so that each walk has
    // to reach the very end.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ModelBuilder build(1, kLastMeasure);
    const int32_t first = build.Note(int16_t(kLastMeasure - 1), 0, 2048, 60);
    const int32_t inside = build.Note(int16_t(kLastMeasure - 1), 2048, 2048, 62);
    const int32_t insideLast = build.Note(kLastMeasure, 0, 2048, 64);
    const int32_t last = build.Note(kLastMeasure, 2048, 2048, 65);

    kn::SetWriteFlagFrom(1, int16_t(kLastMeasure - 1), false);
    for (int32_t i : {first, inside, insideLast, last})
        EXPECT_EQ(NoteAt(i).noteFlags & kn::kNoteWritten, 0u) << i;
    // Setting the flag again from the last measure shows where the walk starts: the notes of the
    // measure before stay cleared.
    kn::SetWriteFlagFrom(1, kLastMeasure, true);
    EXPECT_EQ(NoteAt(inside).noteFlags & kn::kNoteWritten, 0u);
    EXPECT_NE(NoteAt(last).noteFlags & kn::kNoteWritten, 0u);

    // `first` and `inside` are still unwritten at this point and are marked all the same.
    kn::MarkRange(first, last);
    EXPECT_NE(NoteAt(first).noteFlags & kn::kNoteRangeStart, 0u);
    EXPECT_NE(NoteAt(inside).noteFlags & kn::kNoteRangeInside, 0u);
    EXPECT_NE(NoteAt(insideLast).noteFlags & kn::kNoteRangeInside, 0u);
    EXPECT_NE(NoteAt(last).noteFlags & kn::kNoteRangeEnd, 0u);

    kn::MarkEvent mark{};
    mark.staffSlot = 1;
    mark.measure = int16_t(kLastMeasure - 1);
    // The start is inclusive: `inside` lies exactly at 2048 and is marked, while `first` at 0 is
    // not.
    mark.position = 2048;
    mark.endMeasure = kLastMeasure;
    mark.endPosition = 4096;
    kn::MarkNotesUnder(mark, 0x20);
    EXPECT_EQ(NoteAt(first).articulationFlags & 0x20u, 0u);
    for (int32_t i : {inside, insideLast, last})
        EXPECT_NE(NoteAt(i).articulationFlags & 0x20u, 0u) << i;
}

}  // namespace test_note_queries
