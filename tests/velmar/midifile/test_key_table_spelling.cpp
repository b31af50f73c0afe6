// Transcribed notes spelled between the two respelling passes: black keys
// become sharps or flats from their chord, the key, the next entry and the
// spelling mode; a natural shows again after a neighbour was spelled
// towards it; a spelling the key fixes wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/key_table.h"

namespace key_table_spelling_test {

namespace {

// The low byte holds the signature and the high byte the mode, so both keys have no sharps or
// flats, and only the mode tells A minor from C major.
constexpr uint16_t kCMajor = 0x0000;
constexpr uint16_t kAMinor = 0x0100;
constexpr uint32_t kNoteEntry = 0x40000000u;

// Entries of MIDI keys (the intermediate form), a quarter apart.
LTGRAF Entries(const std::vector<std::vector<int16_t>>& chords)
{
    LTGRAF frame;
    // Start times grow by 1024 from entry to entry, so a third chord starts at 2048. The range
    // test relies on that number.
    int32_t at = 0;
    for (const std::vector<int16_t>& keys : chords) {
        TENTRY entry;
        entry.flags = kEntryValid | kNoteEntry;
        entry.elapsed = at;
        entry.notatedDuration = 1024;
        entry.SetNoteCount(int16_t(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            entry.notes[i] = {uint16_t(keys[i]), kNoteInUse};
        frame.AppendEntryCopy(entry);
        at += 1024;
    }
    return frame;
}

// Returns only the spelling and show-again bits, so an expected value of 0 means that neither is
// set. When no note of the entry has the key the answer is 0xFFFFFFFF, which makes a changed pitch
// word fail the comparison instead of passing for an unspelled note.
uint32_t SpellingOf(LTGRAF& frame, int32_t entry, int16_t key)
{
    TENTRY& e = *frame.GetEntry(entry);
    for (int16_t n = 0; n < e.noteCount; ++n)
        if (int16_t(e.notes[n].pitchWord) == key)
            return e.notes[n].noteWord & (kSpellFixedBits | kSpellShowAgain);
    return 0xFFFFFFFF;
}

class KeyTableSpelling : public ::testing::Test {
protected:
    // The settings are one shared object reached by reference. Tests that set no mode count on the
    // defaults, so a mode left behind by an earlier test would change their results.
    void TearDown() override { GetSpellingSettings() = SpellingSettings(); }
};

}  // namespace

TEST_F(KeyTableSpelling, ABlackKeyIsSpelledFromItsChordTheKeyAndTheMode)
{
    struct Case {
        const char* what;
        uint16_t key;
        int16_t mode;
        std::vector<int16_t> chord;
        int16_t spelled;
        uint32_t expected;
    };
    const Case cases[] = {
        {"66 with 67 in the chord: F sharp", kCMajor, kSpellAutomatic, {60, 64, 67, 66}, 66, kSpellSharp},
        {"66 with 65 in the chord: G flat", kCMajor, kSpellAutomatic, {65, 66}, 66, kSpellFlat},
        {"the leading tone of A minor: G sharp", kAMinor, kSpellAutomatic, {68}, 68, kSpellSharp},
        {"always flat", kCMajor, kSpellAlwaysFlat, {61}, 61, kSpellFlat},
        {"always sharp", kCMajor, kSpellAlwaysSharp, {70}, 70, kSpellSharp},
        {"a white key of the scale gets nothing", kCMajor, kSpellAutomatic, {64}, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetSpellingSettings().mode = c.mode;
        // Each case gets a frame of its own because the spelling is written into the notes. The
        // last argument but one and INT_MAX leave the time range open, so the chord alone decides.
        LTGRAF frame = Entries({c.chord});
        const KeySpec key(c.key);
        ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
        EXPECT_EQ(SpellingOf(frame, 0, c.spelled), c.expected);
    }
}

TEST_F(KeyTableSpelling, ANaturalAfterAFlatBelowItShowsAgainAndTheNextFlatIsDecidedAfresh)
{
    GetSpellingSettings().mode = kSpellAlwaysFlat;
    // The entries start at 0, 1024 and 2048. The middle one must carry show-again with no sharp or
    // flat bits, since the comparison covers both groups of bits at once.
    LTGRAF frame = Entries({{61}, {62}, {61}});
    const KeySpec key(kCMajor);
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 0, 61), kSpellFlat);
    EXPECT_EQ(SpellingOf(frame, 1, 62), kSpellShowAgain) << "D shows its natural after D flat";
    EXPECT_EQ(SpellingOf(frame, 2, 61), kSpellFlat) << "the D flat is spelled again with its accidental";
}

TEST_F(KeyTableSpelling, ASpellingTheKeyFixesWinsOverEveryContextRule)
{
    KeySpec key(kCMajor);
    uint32_t table[12];
    // The twelve words are copied because the table behind the pointer is shared. Changing step 6
    // in place would alter the spelling for other users of that table.
    for (int i = 0; i < 12; ++i)
        table[i] = key.chromaticTable[i];
    table[6] = 0x00C00000;  // F sharp's step: fixed, spelled from above (G flat)
    uint32_t* const shared = key.chromaticTable;
    key.chromaticTable = table;
    LTGRAF frame = Entries({{60, 64, 67, 66}});
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 0, 66), 0x00C00000u) << "67 in the chord would have made it sharp";
    // The pointer goes back before the key is destroyed, so the key never ends its life pointing
    // at the local array.
    key.chromaticTable = shared;
}

TEST_F(KeyTableSpelling, OnlyEntriesInsideTheRangeAreSpelled)
{
    GetSpellingSettings().mode = kSpellAlwaysSharp;
    LTGRAF frame = Entries({{61}, {61}, {61}});
    // The preset flat contradicts the always-sharp mode, so the test notices both a cleared and a
    // rewritten spelling. All three indices are passed in, which leaves the start time of 2048 as
    // the only thing that keeps entries 0 and 1 out; entry 2 starts exactly there and is included.
    frame.GetEntry(1)->notes[0].noteWord |= kSpellFlat;
    const KeySpec key(kCMajor);
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 2048, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 0, 61), 0u);
    EXPECT_EQ(SpellingOf(frame, 1, 61), kSpellFlat) << "left as it was";
    EXPECT_EQ(SpellingOf(frame, 2, 61), kSpellSharp);
}

TEST_F(KeyTableSpelling, EachKeysTableWordIsTheStepOfItsDistanceFromTheBaseKey)
{
    KeySpec key(kCMajor);
    uint32_t steps[19];
    // Distinct values that are never zero, so a word taken from the wrong step cannot match by
    // chance. The array has 19 places to serve the largest step count tried.
    for (uint32_t i = 0; i < 19; ++i)
        steps[i] = 0x1000u + i;
    uint32_t* const shared = key.chromaticTable;
    const int16_t sharedSteps = key.chromaticSteps;
    const int16_t sharedBase = key.keyAttrs.baseMidiKey;
    key.chromaticTable = steps;
    struct Case {
        int16_t chromaticSteps;
        int16_t base;
    };
    // A base below, inside and past the keys; a step count of none (the
    // octave's twelve), of one and of more than twelve.
    for (const Case c : {Case{12, 60}, Case{12, -7}, Case{12, 200}, Case{19, 61}, Case{1, 5}, Case{0, 3}, Case{19, -130}}) {
        key.chromaticSteps = c.chromaticSteps;
        key.keyAttrs.baseMidiKey = c.base;
        uint32_t table[kMidiKeyCount];
        BuildKeyTable(key, table);
        const int32_t size = c.chromaticSteps > 0 ? c.chromaticSteps : 12;
        for (int32_t k = 0; k < kMidiKeyCount; ++k) {
            // The remainder of a negative number is negative in C++, hence the added size and
            // second remainder. With base 200, key 0 and 12 steps, -200 % 12 is -8, then 4, so the
            // word must be 0x1004.
            const int32_t step = ((k - c.base) % size + size) % size;
            ASSERT_EQ(table[k], steps[step]) << "key " << k << ", base " << c.base << ", steps " << size;
        }
    }
    key.chromaticTable = nullptr;
    uint32_t table[kMidiKeyCount];
    // Filling with 0xFF first proves that the zeros are written by BuildKeyTable and were not
    // there already.
    std::fill(table, table + kMidiKeyCount, 0xFFu);
    BuildKeyTable(key, table);
    for (int32_t k = 0; k < kMidiKeyCount; ++k)
        ASSERT_EQ(table[k], 0u) << "a key without a table has no words";
    key.chromaticTable = shared;
    key.chromaticSteps = sharedSteps;
    key.keyAttrs.baseMidiKey = sharedBase;
}

TEST_F(KeyTableSpelling, AFrameOfRestsIsLeftAsItWasAndItsNotesAreSpelledAfterThem)
{
    GetSpellingSettings().mode = kSpellAlwaysFlat;
    LTGRAF frame = Entries({{61}, {61}, {61}});
    // The first two entries are rests (their stored pitch words kept).
    for (int32_t i = 0; i < 2; ++i)
        frame.GetEntry(i)->flags &= ~kNoteEntry;
    // A sharp set by hand against the always-flat mode shows whether either pass touches a rest:
    // spelling it would give a flat, and clearing it would give 0.
    frame.GetEntry(1)->notes[0].noteWord |= kSpellSharp;
    const KeySpec key(kCMajor);
    ApplyKeyTableToEntries(frame, 0, 2, 0, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 0, 61), 0u);
    EXPECT_EQ(SpellingOf(frame, 1, 61), kSpellSharp) << "a rest is not spelled";
    SpellNotesAsKeyPrefers(frame, 0, 2, 0, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 1, 61), kSpellSharp) << "nor respelled";
    // This run takes in the third entry too, so its first note comes only after two rests, with no
    // earlier note to lean on.
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    EXPECT_EQ(SpellingOf(frame, 2, 61), kSpellFlat) << "the note after the rests is spelled";
}

}  // namespace key_table_spelling_test
