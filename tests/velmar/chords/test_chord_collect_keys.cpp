// The MIDI keys a chord symbol stands for: root, bass, suffix intervals or
// the plain triad, never more than asked for.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"

namespace chord_collect_keys_test {

// Chords are built on C with chosen play flags, and CollectKeys turns them into MIDI keys. The
// keys come in a fixed order: the root, then a sounding bass, then the suffix intervals or the
// triad. The limit can cut that order at any point, and the Keys helper checks that nothing is
// written beyond it.
constexpr int16_t kCollectKeysSuffix = 12;

class ChordCollectKeys : public RecordAccessDocument {
protected:
    // A C chord in C major (root key 60) with the root word's flags.
    static ChordAssign CChord(uint16_t rootFlags)
    {
        ChordAssign chord;
        // Assigning the whole word also drops the constructor's flags. Degree and alteration are 0
        // unless passed in, so the root is C.
        chord.showPlay = rootFlags;
        chord.altBass = 0;
        chord.suffix = 0;
        return chord;
    }
    static std::vector<int16_t> Keys(const ChordAssign& chord, int32_t maximum, bool withSuffix)
    {
        const KeySpec cMajor(uint16_t(0));
        // The buffer is longer than the limit and filled with -5, which is no MIDI key, so a write
        // just past the limit is noticed. The tail is cut off after that check.
        std::vector<int16_t> keys(size_t(maximum) + 2, int16_t(-5));
        const int32_t count = chord.CollectKeys(keys.data(), maximum, withSuffix, cMajor);
        EXPECT_EQ(keys[size_t(maximum)], -5) << "nothing past the maximum";
        keys.resize(size_t(count));
        return keys;
    }
};

TEST_F(ChordCollectKeys, PlainTriadsFollowTheRootAndCaseFlags)
{
    ASSERT_EQ(CChord(0).GetRootKey(KeySpec(uint16_t(0))), 60);
    // The third and fifth tone appear if either the suffix is asked for or the tones flag is set;
    // with neither, only 60 is left. Lower case turns 64 into 63. The limit counts the root too,
    // so 2 gives 60 and 64.
    struct Case {
        uint16_t rootFlags;
        bool withSuffix;
        int32_t maximum;
        std::vector<int16_t> keys;
    } const cases[] = {
        {kChordPlayRoot, true, 8, {60, 64, 67}},
        {0, true, 8, {64, 67}},
        {kChordPlayRoot | kChordLowerCase, true, 8, {60, 63, 67}},
        {kChordPlayRoot | kChordPlayTones, false, 8, {60, 64, 67}},
        {kChordPlayRoot, false, 8, {60}},
        {kChordPlayRoot, true, 2, {60, 64}},
        {kChordPlayRoot, true, 1, {60}},
        // A fretboard asked for without a diagram adds nothing.
        {kChordPlayRoot | kChordPlayFretboard, true, 8, {60, 64, 67}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(CChord(c.rootFlags), c.maximum, c.withSuffix), c.keys)
            << std::hex << c.rootFlags << " " << c.withSuffix << " " << c.maximum;
}

TEST_F(ChordCollectKeys, SuffixIntervalsPassOverZerosAndGoOnWithTheNextIncident)
{
    ChordSuffixPlayback first;
    // A zero is a gap and not the end: 4, 7 and 10 give 64, 67 and 70 even though a zero follows
    // the 4.
    const int16_t firstKeys[6] = {4, 0, 7, 10, 0, 0};
    std::copy(firstKeys, firstKeys + 6, first.keys);
    ChordSuffixPlayback second;
    second.keys[0] = 14;
    // Both records share the suffix number and differ in the incident, which is how a suffix goes
    // beyond six intervals. The 14 of the second one gives 74.
    ASSERT_TRUE(SaveOtherRecord(kChordSuffixPlaybackTag, kCollectKeysSuffix, 0, &first));
    ASSERT_TRUE(SaveOtherRecord(kChordSuffixPlaybackTag, kCollectKeysSuffix, 1, &second));
    ChordAssign chord = CChord(kChordPlayRoot);
    chord.suffix = kCollectKeysSuffix;
    EXPECT_EQ(Keys(chord, 8, true), (std::vector<int16_t>{60, 64, 67, 70, 74}));
    EXPECT_EQ(Keys(chord, 3, true), (std::vector<int16_t>{60, 64, 67}));
    // A suffix without a record plays the triad.
    chord.suffix = kCollectKeysSuffix + 1;
    EXPECT_EQ(Keys(chord, 8, true), (std::vector<int16_t>{60, 64, 67}));
}

TEST_F(ChordCollectKeys, APlayedAndShownBassSoundsTwoOctavesDown)
{
    ChordAssign chord = CChord(kChordPlayRoot);
    // Degree 4 is G, key 67, and two octaves down it is 43. It needs both the play and the show
    // bit, and it comes between the root and the tones.
    chord.altBass = uint16_t(kChordPlayRoot | kChordShowRoot | 4);  // G
    EXPECT_EQ(Keys(chord, 8, true), (std::vector<int16_t>{60, 67 - 24, 64, 67}));
    chord.altBass = uint16_t(kChordPlayRoot | 4);  // played but not shown
    EXPECT_EQ(Keys(chord, 8, true), (std::vector<int16_t>{60, 64, 67}));
}

}  // namespace chord_collect_keys_test
