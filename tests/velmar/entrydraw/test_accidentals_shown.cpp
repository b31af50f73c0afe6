// Which notes of a frame show an accidental, the order of a chord's notes
// and the noteheads of its seconds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entrydraw/accidentals_shown.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace accidentals_shown_test {

namespace {

// Builds one-note entries and small chords, puts them in a TGRAF frame or hands the notes over
// directly, runs the accidental, sorting or second-flipping pass, and reads the result back from
// bits of each note word. EntryOf packs written pitches and flags into an entry, and Shows reads
// the accidental bit. Run chains the two around CalcAccidentals for sequences of single notes. The
// fixture turns percussion staff mode off for each test and puts the former mode back, because
// that mode is state outside the frame.
constexpr uint32_t kNoteEntry = kEntryValid | kEntryIsNote;

// One note as a table writes it: steps from middle C, then the alteration, where 1 is a sharp, -1
// a flat and -2 a double flat. Two notes share an accidental history only when their displacements
// are equal.
struct Written {
    int16_t displacement;
    int16_t alteration;
    uint32_t flags = 0;  // extra note-word bits
};

// A note entry of the notes, ids 1, 2, ... in slot order.
TENTRY EntryOf(std::initializer_list<Written> notes, uint32_t flags = kNoteEntry)
{
    TENTRY entry;
    entry.flags = flags;
    // The count is set before the slots are filled, so the entry already has the right number of
    // notes when they are written.
    entry.SetNoteCount(int16_t(notes.size()));
    int16_t i = 0;
    for (const Written& n : notes) {
        // The id sits above bit 16 of the note word, beside the in-use bit. The extra flags are
        // ORed in last, so a case can start a note with its accidental already shown, frozen or
        // tied.
        entry.notes[i] = {DisplacementToPitchWord(n.displacement, n.alteration),
                          kNoteInUse | (uint32_t(i + 1) << 16) | n.flags};
        // The reference notes mirror the written ones, so both arrays describe the same pitches.
        entry.refNotes[i] = entry.notes[i];
        ++i;
    }
    return entry;
}

bool Shows(const TENTRY& entry, int16_t note = 0)
{
    return (entry.notes[note].noteWord & kNoteShowAccidental) != 0;
}

// F, G, A ... as displacements from middle C.
constexpr int16_t kC = 0;
constexpr int16_t kD = 1;
constexpr int16_t kE = 2;
constexpr int16_t kF = 3;
// Seven steps above kF, 3 + 7 = 10: the same letter name but a different displacement.
constexpr int16_t kFUp = 10;  // an octave higher

class AccidentalsShown : public ::testing::Test {
protected:
    // The setter's result is kept for TearDown, which hands it back so that tests run later see
    // the mode they expect.
    void SetUp() override { keptMode = SetPercussionStaffMode(false); }
    void TearDown() override { SetPercussionStaffMode(keptMode); }

    // One entry a note, in order; the shown bits afterwards.
    static std::vector<bool> Run(std::initializer_list<Written> notes, bool keepShownNaturals = true)
    {
        TGRAF frame;
        for (const Written& n : notes)
            frame.AppendEntryCopy(EntryOf({n}));
        // The pass works on the frame's entries in place, so the bits are read from the frame
        // afterwards and not from the entries EntryOf made.
        frame.CalcAccidentals(1, 1, keepShownNaturals, &GetEmptyKeySpec(), true);
        std::vector<bool> shown;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            shown.push_back(Shows(*frame.GetEntry(i)));
        return shown;
    }

    bool keptMode = false;
};

}  // namespace

TEST_F(AccidentalsShown, AnAlterationShowsOncePerDisplacementUntilAnotherReplacesIt)
{
    // A Case only refers to its note list. The arrays behind the lists live as long as the cases
    // table because they are written directly in its initializer.
    struct Case {
        const char* name;
        std::initializer_list<Written> notes;
        std::vector<bool> shown;
    };
    // Tie ends are the subtle rows. After F sharp, a tied F natural shows nothing, yet the next F
    // natural shows nothing either, so the tie end has cleared the sharp. A tied F sharp that
    // shows nothing is not remembered, so the next F sharp shows its own. Frozen notes keep the
    // bit they came with: on although redundant, off although altered, and off even when an
    // accidental is asked for.
    const Case cases[] = {
        {"sharp, natural, sharp", {{kF, 1}, {kF, 0}, {kF, 1}}, {true, true, true}},
        {"sharp twice", {{kF, 1}, {kF, 1}}, {true, false}},
        {"sharp in two octaves", {{kF, 1}, {kFUp, 1}, {kF, 1}}, {true, true, false}},
        {"flat then double flat", {{kE, -1}, {kE, -2}, {kE, -2}}, {true, true, false}},
        {"plain naturals", {{kC, 0}, {kC, 0}}, {false, false}},
        {"a tie end never gains one", {{kF, 1}, {kF, 0, kNoteTieEnd}, {kF, 0}}, {true, false, false}},
        {"a tie end with a new sharp", {{kF, 1, kNoteTieEnd}, {kF, 1}}, {false, true}},
        {"respelling asks for one", {{kC, 0, kNoteNeedsAccidental}, {kC, 0}}, {true, false}},
        {"frozen on", {{kF, 1}, {kF, 1, kNoteAccidentalFrozen | kNoteShowAccidental}}, {true, true}},
        {"frozen off", {{kF, 1, kNoteAccidentalFrozen}, {kF, 1}}, {false, true}},
        {"frozen and asked", {{kC, 0, kNoteAccidentalFrozen | kNoteNeedsAccidental}}, {false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.notes), c.shown) << c.name;
}

TEST_F(AccidentalsShown, ANaturalThatShowedKeepsItsSignOnlyWhenAsked)
{
    // Nothing earlier alters this C, so its sign is not needed to cancel anything. Whether the bit
    // set beforehand survives depends on the keepShownNaturals argument alone.
    EXPECT_EQ(Run({{kC, 0, kNoteShowAccidental}}, true), std::vector<bool>{true});
    EXPECT_EQ(Run({{kC, 0, kNoteShowAccidental}}, false), std::vector<bool>{false});
    // A cancelling natural shows whatever it had before.
    EXPECT_EQ(Run({{kF, 1}, {kF, 0}}, false), (std::vector<bool>{true, true}));
}

TEST_F(AccidentalsShown, RestsAreSkippedAndTheWalkEndsAtTheFirstEntryOutOfTheFrame)
{
    TGRAF frame;
    frame.AppendEntryCopy(EntryOf({{kF, 1}}));
    // Valid but without the note bit, so it counts as a rest. It carries an F natural on purpose:
    // if the walk read it, the sharp would be cancelled and the next F sharp would show again.
    TENTRY rest = EntryOf({{kF, 0}}, kEntryValid);
    frame.AppendEntryCopy(rest);
    frame.AppendEntryCopy(EntryOf({{kF, 1}}));
    frame.AppendEntryCopy(EntryOf({{kD, 1}}, kEntryIsNote));  // not in the frame
    // A new sharp on a displacement not used by any entry the walk reaches. It would show if the
    // walk merely skipped the entry before it, so its clear bit proves that the walk stopped
    // there.
    frame.AppendEntryCopy(EntryOf({{kD, 1}}));
    frame.CalcAccidentals(&GetEmptyKeySpec());
    EXPECT_TRUE(Shows(*frame.GetEntry(0)));
    EXPECT_FALSE(Shows(*frame.GetEntry(1)));
    EXPECT_FALSE(Shows(*frame.GetEntry(2)));  // the rest did not cancel the sharp
    EXPECT_FALSE(Shows(*frame.GetEntry(3)));
    EXPECT_FALSE(Shows(*frame.GetEntry(4)));
}

TEST_F(AccidentalsShown, PastOneHundredTwentyEightTrackedDisplacementsANoteShowsNone)
{
    // Eleven chords of twelve sharps on 132 different displacements.
    TGRAF frame;
    // Counts up through all the chords without starting again, from -66 to 65. No displacement
    // repeats, so every sharp would need its own accidental if there were no limit.
    int16_t displacement = -66;
    for (int32_t e = 0; e < 11; ++e) {
        TENTRY entry;
        entry.flags = kNoteEntry;
        entry.SetNoteCount(12);
        for (int16_t n = 0; n < 12; ++n)
            entry.notes[n] = {DisplacementToPitchWord(displacement++, 1), kNoteInUse | (uint32_t(n + 1) << 16)};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcAccidentals(&GetEmptyKeySpec());
    int32_t shown = 0;
    for (int32_t e = 0; e < 11; ++e) {
        for (int16_t n = 0; n < 12; ++n) {
            // The position of the note in the whole walk. The limit falls inside the last chord:
            // 10 * 12 + 8 = 128, so slots 8 to 11 of chord 10 are the four that show none.
            const int32_t ordinal = e * 12 + n;
            EXPECT_EQ(Shows(*frame.GetEntry(e), n), ordinal < 128) << ordinal;
            shown += Shows(*frame.GetEntry(e), n) ? 1 : 0;
        }
    }
    EXPECT_EQ(shown, 128);
}

TEST_F(AccidentalsShown, SecondsFlipByRunsFromTheBottom)
{
    // Both bits are masked together when reading back, so a stray flag on either side fails the
    // comparison.
    constexpr uint32_t kLeft = kNoteSecondFlipLeft;
    constexpr uint32_t kRight = kNoteSecondFlipRight;
    constexpr uint32_t kBoth = kLeft | kRight;
    struct Case {
        const char* name;
        std::initializer_list<Written> notes;
        std::vector<uint32_t> flips;
    };
    // Notes are listed from the bottom up. A run of two or four alternates left and right from its
    // lowest note, while in the run of three only the middle note is marked, with both bits. A gap
    // ends a run, so C-E-F leaves C alone. A unison counts like a second, and a chord without
    // seconds loses the flags it came with.
    const Case cases[] = {
        {"C-D-E", {{kC, 0}, {kD, 0}, {kE, 0}}, {0, kBoth, 0}},
        {"C-D-E-F", {{kC, 0}, {kD, 0}, {kE, 0}, {kF, 0}}, {kLeft, kRight, kLeft, kRight}},
        {"C-E-F", {{kC, 0}, {kE, 0}, {kF, 0}}, {0, kLeft, kRight}},
        {"unison", {{kC, 0}, {kC, 1}}, {kLeft, kRight}},
        {"third", {{kC, 0}, {kE, 0}}, {0, 0}},
        {"old flags go", {{kC, 0, kBoth}, {kF, 0, kRight}}, {0, 0}},
        {"C-D and F-G", {{kC, 0}, {kD, 0}, {kF, 0}, {4, 0}}, {kLeft, kRight, kLeft, kRight}},
        {"single", {{kD, 0, kRight}}, {0}},
    };
    for (const Case& c : cases) {
        TENTRY entry = EntryOf(c.notes);
        // Rewrites the note words in place, so the flags are read from the same array.
        FlipChordSeconds(entry.notes, entry.noteCount, PitchContext());
        std::vector<uint32_t> flips;
        for (int16_t n = 0; n < entry.noteCount; ++n)
            flips.push_back(entry.notes[n].noteWord & kBoth);
        EXPECT_EQ(flips, c.flips) << c.name;
    }
}

TEST_F(AccidentalsShown, SortingForTheKeyOrdersTheChordAndFlagsItsSeconds)
{
    TENTRY entry = EntryOf({{kE, 0}, {kC, 0}, {kD, 0}});
    // Clearing the ids lets the check below tell that sorting gave each note a nonzero one.
    for (int16_t n = 0; n < 3; ++n)
        entry.notes[n].noteWord &= ~kNoteIdMask;  // no ids yet
    TGRAF frame;
    frame.AppendEntryCopy(entry);
    frame.SortAllNotesForKey(&GetEmptyKeySpec());
    const TENTRY& sorted = *frame.GetEntry(0);
    // Lower than any displacement in this chord, so the first comparison passes and the later ones
    // test strictly rising order.
    int16_t previous = -100;
    for (int16_t n = 0; n < 3; ++n) {
        const int16_t displacement = PitchWordToDisplacement(sorted.notes[n].pitchWord, nullptr);
        EXPECT_GT(displacement, previous);
        previous = displacement;
        EXPECT_NE(GetNoteId(sorted.notes[n]), 0) << n;
    }
    // The sorted chord is C-D-E, a run of three, so the middle note has both bits and the lowest
    // has none.
    EXPECT_EQ(sorted.notes[1].noteWord & (kNoteSecondFlipLeft | kNoteSecondFlipRight),
              kNoteSecondFlipLeft | kNoteSecondFlipRight);
    EXPECT_EQ(sorted.notes[0].noteWord & (kNoteSecondFlipLeft | kNoteSecondFlipRight), 0u);
}

}  // namespace accidentals_shown_test
