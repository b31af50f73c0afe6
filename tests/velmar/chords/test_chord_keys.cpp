// The MIDI keys of chord roots and basses, the chord playback switch and a
// chord's playback step.
#include <gtest/gtest.h>

#include "velmar/chords/chord_assign.h"
#include "velmar/options/chord_playback_switch.h"
#include "velmar/options/text_options.h"
#include "velmar/records/key_spec.h"

namespace chord_keys_test {

// Root, bass and the plain degree conversion are checked against each other for ten scale degrees,
// so a change in one that misses the others shows. Alterations are measured from the natural key
// of the same degree. The second half covers the playback switch of a new document and the chord's
// playback step.
constexpr uint16_t kChordKeysCMajor = 0x0000;

}  // namespace chord_keys_test

using namespace chord_keys_test;

TEST(ChordKeys, AlterationsOfTheRootWordMoveTheKeyBySemitones)
{
    const KeySpec cMajor(kChordKeysCMajor);
    struct Case {
        // The alteration sits in four signed bits: 0xF is -1, 7 is the highest value and 8 is the
        // lowest, -8.
        uint16_t alterationBits;
        int16_t semitones;
    } const cases[] = {{0x0F00, -1}, {0x0700, 7}, {0x0800, -8}, {0x0100, 1}};
    for (int16_t degree = 0; degree < 10; ++degree) {
        ChordAssign plain;
        plain.showPlay = uint16_t(0x6000 | degree);
        plain.altBass = uint16_t(degree);
        // The unaltered key is the reference for the cases below, so no key numbers need to be
        // written out.
        const int16_t natural = plain.GetRootKey(cMajor);
        EXPECT_EQ(plain.GetBassKey(cMajor), natural);
        EXPECT_EQ(ChordAssign::ScaleDegreeToKey(cMajor, degree, 0), natural);
        for (const Case& c : cases) {
            ChordAssign altered;
            altered.showPlay = uint16_t(0x6000 | c.alterationBits | degree);
            EXPECT_EQ(altered.GetRootKey(cMajor), natural + c.semitones) << degree << " " << c.alterationBits;
        }
    }
    // Degrees above the scale go on into the next octave.
    EXPECT_EQ(ChordAssign::ScaleDegreeToKey(cMajor, 7, 0), ChordAssign::ScaleDegreeToKey(cMajor, 0, 0) + 12);
    EXPECT_EQ(ChordAssign::ScaleDegreeToKey(cMajor, 2, 0), ChordAssign::ScaleDegreeToKey(cMajor, 0, 0) + 4);
}

TEST(ChordKeys, PlaybackIsOnInANewDocumentAndAChordStepEndsAtOnce)
{
    // Switched off first, so that the 1 after the reset can only come from the reset.
    EXPECT_EQ(SetChordPlayback(0), 0);
    EXPECT_EQ(GetChordPlayback(), 0);
    ResetTextDocumentOptions();
    EXPECT_EQ(GetChordPlayback(), 1);
    ChordAssign chord;
    EXPECT_TRUE(chord.PlayStep());
}
