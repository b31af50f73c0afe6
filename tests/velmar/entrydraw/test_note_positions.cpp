// Where each note of an entry sits on the staff: its step, its y from the
// staff's top line and its position class, for ordinary notes, rests at the
// staff's rest position, tablature, percussion and cross-staff notes; and the
// positions the frame's layout preparation stores.
#include <gtest/gtest.h>

#include <initializer_list>

#include "../records/records_fixture.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entrydraw/note_positions.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_words.h"

namespace note_positions_test {

namespace {

constexpr int32_t kTop = 500;  // the staff's top line, VVPU
constexpr int32_t kEntry = 90;
constexpr int16_t kTreble = 0;
constexpr int16_t kBass = 3;
constexpr int16_t kOwnStaff = 1;
constexpr int16_t kTargetStaff = 2;
constexpr uint16_t kList = 3;
constexpr int16_t kSystem = 3;
constexpr int16_t kMeasure = 1;
constexpr uint32_t kCrossStaffNote = 0x10000000;
constexpr uint32_t kHasCrossStaffNotes = 0x00000040;

TENTRY NoteEntry(std::initializer_list<int16_t> displacements, int16_t clef = kTreble)
{
    TENTRY entry;
    entry.entryNumber = kEntry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.clef = clef;
    entry.SetNoteCount(int16_t(displacements.size()));
    int16_t i = 0;
    for (int16_t d : displacements) {
        entry.notes[i] = {DisplacementToPitchWord(d, 0), kNoteInUse | (uint32_t(i + 1) << 16)};
        ++i;
    }
    return entry;
}

struct Placed {
    int32_t y;
    int16_t step;
    int32_t positionClass;
};

Placed Place(TENTRY& entry, int16_t index, const StaffSpec& spec = StaffSpec())
{
    Placed p{0, 99, -1};
    p.y = entry.CalcLayout(kList, kSystem, kOwnStaff, kMeasure, index, kTop, spec, &GetEmptyKeySpec(), &p.step,
                           &p.positionClass);
    return p;
}

class NotePositions : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        ResetClefDefinitions();
        ResetMusicCharOptions();
        ResetStemBeamOptions();
        keptMode = SetPercussionStaffMode(false);
        records_fixture::AddMeasures(2);
    }
    void TearDown() override
    {
        SetPercussionStaffMode(keptMode);
        ResetMusicCharOptions();
        ResetStemBeamOptions();
        records_fixture::HookedDocumentTest::TearDown();
    }
    // The entry's note 0 moved to `staff`.
    static void CrossToStaff(TENTRY& entry, int16_t staff)
    {
        entry.flags |= kHasCrossStaffNotes;
        entry.notes[0].noteWord |= kCrossStaffNote;
        int16_t record[5] = {GetNoteId(entry.notes[0]), staff, 0, 0, 0};
        ASSERT_GE(SaveNoteDetail(kCrossStaffNoteTag, kEntry, GetNoteId(entry.notes[0]), record), 0);
    }

    bool keptMode = false;
};

}  // namespace

TEST_F(NotePositions, NotesSitByDisplacementAndClef)
{
    struct Case {
        int16_t displacement;
        int16_t clef;
        int16_t step;
        int32_t y;
        int32_t positionClass;
    };
    const Case cases[] = {
        {0, kTreble, -10, kTop - 120, 1},  // middle C on a ledger line
        {4, kTreble, -6, kTop - 72, 0},    // G on the second line from the bottom
        {5, kTreble, -5, kTop - 60, 2},    // A in a space
        {10, kTreble, 0, kTop, 0},         // the top line
        {12, kTreble, 2, kTop + 24, 1},    // above the staff
        {11, kTreble, 1, kTop + 12, 3},    // the space above the staff
        {0, kBass, 2, kTop + 24, 1},       // middle C above the bass staff
    };
    for (const Case& c : cases) {
        TENTRY entry = NoteEntry({c.displacement}, c.clef);
        const Placed p = Place(entry, 0);
        EXPECT_EQ(p.step, c.step) << c.displacement << " clef " << c.clef;
        EXPECT_EQ(p.y, c.y) << c.displacement;
        EXPECT_EQ(p.positionClass, c.positionClass) << c.displacement;
    }
}

TEST_F(NotePositions, ARestAtItsDefaultPositionTakesTheStaffsRestStep)
{
    TENTRY rest;
    rest.flags = uint32_t(kEntryValid) | uint32_t(kEntryRestAtLayerPosition);
    rest.notatedDuration = 4096;
    StaffSpec spec;
    spec.record.restStepsLong = uint16_t((uint8_t(int8_t(-2)) << 8) | 0x00FC);
    const Placed p = Place(rest, 0, spec);
    EXPECT_EQ(p.step, -2);
    EXPECT_EQ(p.y, kTop - 24);
    EXPECT_EQ(p.positionClass, 0);
    // A quarter rest takes the quarter step (-4 by default).
    rest.notatedDuration = 1024;
    EXPECT_EQ(Place(rest, 0, spec).step, -4);
}

TEST_F(NotePositions, AFixedRestSitsWhereItsSlotSays)
{
    TENTRY rest;
    rest.flags = kEntryValid;
    rest.clef = kTreble;
    rest.notes[0].pitchWord = DisplacementToPitchWord(6, 0);  // B: the middle line
    const Placed p = Place(rest, 0);
    EXPECT_EQ(p.step, -4);
    EXPECT_EQ(p.y, kTop - 48);
}

TEST_F(NotePositions, TablatureNotesSitOnTheirStrings)
{
    TENTRY entry = NoteEntry({0, 0});
    entry.notationKind = 1;
    ASSERT_TRUE(entry.EnsureTabNotes());
    entry.tabNotes[0].string = 1;
    entry.tabNotes[1].string = 4;
    Placed p = Place(entry, 0);
    EXPECT_EQ(p.step, 0);
    EXPECT_EQ(p.y, kTop);
    EXPECT_EQ(p.positionClass, 0);
    p = Place(entry, 1);
    EXPECT_EQ(p.step, -6);
    EXPECT_EQ(p.y, kTop - 3 * 24);
    EXPECT_EQ(p.positionClass, 0);
    // Beyond the notes a tablature staff answers its top line unchanged.
    p = Place(entry, 5);
    EXPECT_EQ(p.y, kTop);
    EXPECT_EQ(p.step, 0);
}

TEST_F(NotePositions, BeyondTheNotesTheReferenceLineAndBelowZeroANeutralNote)
{
    TENTRY entry = NoteEntry({4});
    Placed p = Place(entry, 3);
    EXPECT_EQ(p.step, -4);
    EXPECT_EQ(p.y, kTop - 48);
    EXPECT_EQ(p.positionClass, 0);
    p = Place(entry, -1);
    EXPECT_EQ(p.step, -10);
    EXPECT_EQ(p.y, kTop - 120);
}

TEST_F(NotePositions, InPercussionModeEveryClefCountsAsTheTrebleClef)
{
    SetPercussionStaffMode(true);
    for (int16_t clef : {kTreble, kBass, int16_t(6)}) {
        TENTRY entry = NoteEntry({2}, clef);
        const Placed p = Place(entry, 0);
        EXPECT_EQ(p.step, -8) << clef;
        EXPECT_EQ(p.y, kTop - 96) << clef;
    }
}

TEST_F(NotePositions, ACrossStaffNoteWhoseTargetTheListLacksStaysOnItsOwnStaff)
{
    StaffRecord own;
    own.lineSpacing = 32 * 64;  // the own staff's spacing
    ASSERT_TRUE(own.Save(kOwnStaff));
    TENTRY entry = NoteEntry({2});
    CrossToStaff(entry, 7);
    const Placed p = Place(entry, 0);
    EXPECT_EQ(p.step, 2 - 10);
    // The offset of the note in the entry's spacing, the clef in the staff's.
    EXPECT_EQ(p.y, kTop + 24 - 10 * 16);
    EXPECT_EQ(p.positionClass, -1);

    // With the option off the note stays on its own staff as an ordinary note.
    DocStemBeamOptions.crossStaffNotation = 0;
    EXPECT_EQ(Place(entry, 0).y, kTop - 96);
}

TEST_F(NotePositions, ACrossStaffNoteMovesToItsTargetScaledByTheTargetsSize)
{
    IULIST list(kList);
    list.SetCount(0);
    INSTUSED slot;
    slot.inst = kOwnStaff;
    slot.separ = 0;
    list.Add(slot);
    slot.inst = kTargetStaff;
    slot.separ = -200;
    list.Add(slot);
    ASSERT_TRUE(list.SaveAs(kList, false));

    TENTRY entry = NoteEntry({2});
    CrossToStaff(entry, kTargetStaff);
    int32_t distance = 0;
    int32_t offset = 0;
    int16_t clefStep = 0;
    EXPECT_EQ(CrossStaffTarget(kEntry, 0, entry.notes[0], kMeasure, kList, &distance, &offset, &clefStep),
              kTargetStaff);
    EXPECT_EQ(distance, -200);
    EXPECT_EQ(clefStep, -10);
    EXPECT_EQ(offset, -120);

    // Full size: the note on the target's bottom line, in the list's coordinates.
    Placed p = Place(entry, 0);
    EXPECT_EQ(p.step, -8);
    EXPECT_EQ(p.y, -200 - 96);
    EXPECT_EQ(p.positionClass, 0);

    // The target at 75 percent: the part inside the target staff shrinks.
    StaffSystemSpec system;
    system.system = kSystem;
    system.SetStaffPercent(kTargetStaff, 75);
    ASSERT_TRUE(system.Save(kSystem));
    ASSERT_EQ(StaffSystemSpec(kSystem).GetStaffPercent(kTargetStaff), 75);
    p = Place(entry, 0);
    EXPECT_EQ(p.y, -200 - 72);
}

TEST_F(NotePositions, LayoutPreparationStoresEachNotesOffsetStepAndClass)
{
    TGRAF frame;
    frame.AppendEntryCopy(NoteEntry({0, 4, 5}));
    TENTRY rest;
    rest.flags = uint32_t(kEntryValid) | uint32_t(kEntryRestAtLayerPosition);
    rest.notatedDuration = 1024;
    frame.AppendEntryCopy(rest);
    const StaffSpec spec;
    frame.CalcEntryLayouts(int16_t(kList), kSystem, kOwnStaff, kMeasure, spec, &GetEmptyKeySpec(), kTop, 0, 0x7FFFFFFF);
    const TENTRY& chord = *frame.GetEntry(0);
    EXPECT_EQ(chord.staffRefY, kTop);
    const int32_t y[] = {-120, -72, -60};
    const int16_t step[] = {-10, -6, -5};
    const int32_t cls[] = {1, 0, 2};
    for (int16_t n = 0; n < 3; ++n) {
        EXPECT_EQ(chord.noteY[n], y[n]) << n;
        EXPECT_EQ(chord.noteStep[n], step[n]) << n;
        EXPECT_EQ(chord.GetNoteLayoutBits(n), cls[n]) << n;
    }
    EXPECT_EQ(frame.GetEntry(1)->noteY[0], -48);
    EXPECT_EQ(frame.GetEntry(1)->noteStep[0], -4);
}

}  // namespace note_positions_test
