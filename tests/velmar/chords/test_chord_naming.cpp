// Naming chord roots and basses: the eight schemes as drawn, the capo, simple
// spelling and the plain text of a note and of a whole symbol.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "chord_surface_document.h"
#include "velmar/options/chord_options.h"
#include "support/recorded_drawing.h"
#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"

namespace chord_naming_test {

namespace {

// Chord notes are built as packed words, and each is then drawn, measured or written as plain text
// under the current options. Drawing is caught by a RecordedDrawing, which keeps text strings and
// single symbol characters apart, so names and accidentals can be checked separately. Scheme,
// spelling and lifts are globals that the drawing reads when called, so a test sets them before
// the call. The no-chord text comes from a resource library that must be loaded for as long as it
// is used.
constexpr int16_t kNamingFont = 40;
constexpr uint16_t kNamingCMajor = 0x0000;
constexpr uint16_t kNamingBFlatMajor = 0x00FE;

// Packs a note as the root and bass words hold it: degree in the low five bits, alteration in bits
// 8 to 11 as a signed value, lower case in the top bit. Degree 6 lowered by one becomes 0x0F06.
uint16_t NoteWord(int32_t degree, int32_t alteration, bool lowerCase = false)
{
    return uint16_t((degree & 0x1F) | ((uint32_t(alteration) & 0xF) << 8) | (lowerCase ? 0x8000u : 0u));
}

ChordAssign ChordOn(int32_t degree, int32_t alteration, bool lowerCase = false)
{
    ChordAssign chord;
    // The mask clears just the bits that NoteWord fills, so the constructor's show and play flags
    // stay and the root is still shown.
    chord.showPlay = uint16_t((chord.showPlay & ~0x8F1Fu) | NoteWord(degree, alteration, lowerCase));
    return chord;
}

std::string RootText(const ChordAssign& chord, uint16_t keyCode, bool applyCapo = false)
{
    char text[32] = {};
    const KeySpec key(keyCode);
    // The second argument picks the root and not the bass. A failure is returned as a text of its
    // own, so it cannot be mistaken for an empty name.
    if (!GetChordNoteText(chord, false, text, int32_t(sizeof text), applyCapo, key))
        return "(failed)";
    return text;
}

class ChordNaming : public ChordSurfaceDocument {
protected:
    ChordNaming() : ChordSurfaceDocument(kNamingFont) {}
    // Gives only the character codes, in drawing order, for the tests that do not care where an
    // accidental stands.
    static std::vector<uint16_t> DrawnChars(const RecordedDrawing& recorded)
    {
        std::vector<uint16_t> chars;
        for (const DLDATA_DRAWCHAR* c : recorded.Chars())
            chars.push_back(c->character);
        return chars;
    }
};

}  // namespace

// German endings are drawn as a second string after the letter, so E flat gives E and s, while B
// flat is a single B. A double flat has no German name here and falls back to the letter with a
// symbol. In the syllable scheme an alteration of 2 moves one syllable only, since just its sign
// counts.
TEST_F(ChordNaming, EachSchemeDrawsItsNameAndAccidentals)
{
    struct Case {
        const char* name;
        int16_t scheme;
        int32_t degree;
        int32_t alteration;
        bool lowerCase;
        std::vector<std::string> strings;
        std::vector<uint16_t> chars;
    };
    const Case cases[] = {
        {"German B flat is B", 3, 6, -1, false, {"B"}, {}},
        {"German B is H", 3, 6, 0, false, {"H"}, {}},
        {"German B sharp is His", 3, 6, 1, false, {"H", "is"}, {}},
        {"German E flat is Es", 3, 2, -1, false, {"E", "s"}, {}},
        {"German D flat is Des", 3, 1, -1, false, {"D", "es"}, {}},
        {"German C sharp is Cis", 3, 0, 1, false, {"C", "is"}, {}},
        {"German double flat falls back to letters", 3, 1, -2, false, {"D"}, {symChordDflat}},
        {"H scheme: B flat keeps B", 6, 6, -1, false, {"B"}, {symChordFlat}},
        {"H scheme: B natural is H", 6, 6, 0, false, {"H"}, {}},
        {"natural B scheme marks B", 5, 6, 0, false, {"B"}, {symChordNatural}},
        {"natural B scheme leaves C", 5, 0, 0, false, {"C"}, {}},
        {"roman numeral with a flat", 1, 4, -1, false, {"V"}, {symChordFlat}},
        {"roman numeral lower case", 1, 4, -1, true, {"v"}, {symChordFlat}},
        {"syllables count only the sign", 4, 2, 2, false, {"Fa"}, {}},
        {"syllable of a lowered tonic", 4, 0, -1, true, {"Ti"}, {}},
        {"scale number after its sharp", 2, 1, 1, false, {"2"}, {symChordSharp}},
        {"scale number before its sharp", 7, 1, 1, false, {"2"}, {symChordSharp}},
        {"letters with a double sharp and a sharp", 0, 3, 3, false, {"F"}, {symChordSharp, symChordDsharp}},
        {"an unknown scheme names letters", 12, 4, 0, true, {"g"}, {}},
    };
    const KeySpec cMajor(kNamingCMajor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scheme is a global and must be set before both the drawing and the measuring call.
        chordStyle = c.scheme;
        RecordedDrawing recorded;
        const int32_t right = DrawChordNote(ChordOn(c.degree, c.alteration, c.lowerCase), false, 100, 1000, true, 0,
                                            cMajor);
        EXPECT_EQ(recorded.Strings(), c.strings);
        EXPECT_EQ(DrawnChars(recorded), c.chars);
        // The result is the x where the name ends, so it must lie right of the start at 1000.
        EXPECT_GT(right, 1000);
        RecordedDrawing measured;
        // Layout can measure first and draw later only if both give the same end, and measuring
        // must leave nothing in the recording.
        EXPECT_EQ(DrawChordNote(ChordOn(c.degree, c.alteration, c.lowerCase), false, 100, 1000, false, 0, cMajor),
                  right)
            << "measuring gives the same end";
        EXPECT_TRUE(measured.Strings().empty());
    }
}

TEST_F(ChordNaming, AccidentalsSitAtTheirLiftsAfterTheGap)
{
    chordStyle = 5;
    naturalLift = 30;
    RecordedDrawing recorded;
    DrawChordNote(ChordOn(6, 0), false, 100, 1000, true, 0, KeySpec(kNamingCMajor));
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    // The baseline of 100 plus the lift of 30 gives 130.
    EXPECT_NEAR(chars[0]->y, 130.0f, 0.5f);
    // The width of the letter depends on the font, so the expected x is computed from the same
    // context. The end is rounded to a whole unit before the gap of 4 is added.
    const float letterEnd = GlobalGState.GetCurrentContext()->DrawString("B", 1, 1000.0f, 100.0f, true);
    EXPECT_NEAR(chars[0]->x, float(std::lround(letterEnd) + 4), 0.5f);
}

TEST_F(ChordNaming, TheCapoLowersToTheFingeredChord)
{
    struct Case {
        int32_t degree;
        int32_t capo;
        const char* expected;
    };
    // Whole octaves drop out: fret 12 leaves E, 14 acts like 2, and 63 like 3, which takes G down
    // to E. 63 is the highest fret the setter accepts.
    const Case cases[] = {
        {2, 2, "D"}, {2, 1, "Eb"}, {0, 3, "A"}, {0, 11, "Db"}, {2, 12, "E"}, {2, 14, "D"}, {4, 63, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capo);
        ChordAssign chord = ChordOn(c.degree, 0);
        // The capo has to be on as well as have a fret.
        chord.SetCapoOn(true);
        chord.SetCapoFret(c.capo);
        EXPECT_EQ(RootText(chord, kNamingCMajor, true), c.expected);
        // Without the request the stored root is named as it stands. In C major each degree is a
        // plain letter, so the string can be indexed by it.
        EXPECT_EQ(RootText(chord, kNamingCMajor, false), std::string(1, "CDEFGAB"[c.degree])) << "capo not asked";
    }
}

TEST_F(ChordNaming, SimpleSpellingTakesTheNeighbourOnlyWhenSimpler)
{
    useSimpleChordSpelling = true;
    // D sharp stays because its neighbour E flat needs an accidental too. In B flat major the same
    // sound is written Eb.
    EXPECT_EQ(RootText(ChordOn(1, 1), kNamingCMajor), "D#");
    EXPECT_EQ(RootText(ChordOn(2, 1), kNamingBFlatMajor), "Eb") << "D sharp in B flat major";
    EXPECT_EQ(RootText(ChordOn(3, -1), kNamingCMajor), "E") << "F flat";
    EXPECT_EQ(RootText(ChordOn(6, 1), kNamingCMajor), "C") << "B sharp";
    // With the option off F flat keeps its spelling, so the E above came from the option and not
    // from the key.
    useSimpleChordSpelling = false;
    EXPECT_EQ(RootText(ChordOn(3, -1), kNamingCMajor), "Fb");
}

TEST_F(ChordNaming, NoteTextFormatsAlterationsWithinTen)
{
    char text[16];
    ASSERT_TRUE(FormatChordNoteText(text, 16, 'E', -3, false));
    EXPECT_STREQ(text, "Ebbb");
    ASSERT_TRUE(FormatChordNoteText(text, 16, 'F', 2, true));
    EXPECT_STREQ(text, "f##");
    // Ten accidentals are the limit. At 11 the call fails but still leaves a usable letter in the
    // buffer.
    EXPECT_FALSE(FormatChordNoteText(text, 16, 'G', 11, false));
    EXPECT_STREQ(text, "G") << "the letter alone";
    // The size is checked for the longest case and not for this note: a letter, ten accidentals
    // and the terminator take 12, so 11 is refused even for a plain G.
    EXPECT_FALSE(FormatChordNoteText(text, 11, 'G', 0, false)) << "too small a buffer";
    EXPECT_EQ(RootText(ChordOn(4, 0), kNamingBFlatMajor), "F");
    EXPECT_EQ(RootText(ChordOn(3, 0), kNamingBFlatMajor), "Eb") << "the key signature's flat counts";
}

TEST_F(ChordNaming, TheSymbolTextJoinsRootSuffixAndBass)
{
    // Stored as suffix 3, which the chord then refers to by number.
    const CHSUFFIX seven{'7', 0, 0, 0, 0, 0};
    ASSERT_GE(SaveChordSuffixRecord(seven, 3, 0), 0);
    ChordAssign chord = ChordOn(4, 0);
    chord.suffix = 3;
    // The show bit in the bass word is what puts the bass into the text.
    chord.altBass = uint16_t(NoteWord(6, 0) | kChordShowRoot);
    const KeySpec cMajor(kNamingCMajor);
    char text[32] = {};
    ASSERT_TRUE(GetChordSymbolText(chord, text, 32, false, cMajor));
    EXPECT_STREQ(text, "G7/B");
    // The bass position picks the separator: a slash by default, an underscore for 2 and a bar for
    // 3.
    chord.SetBassPosition(2);
    ASSERT_TRUE(GetChordSymbolText(chord, text, 32, false, cMajor));
    EXPECT_STREQ(text, "G7_B");
    chord.SetBassPosition(3);
    ASSERT_TRUE(GetChordSymbolText(chord, text, 32, false, cMajor));
    EXPECT_STREQ(text, "G7|B");

    // Three characters hold G, 7 and the terminator. The bass is dropped and the call still
    // succeeds, so a true result does not promise the full symbol.
    ASSERT_TRUE(GetChordSymbolText(chord, text, 3, false, cMajor));
    EXPECT_STREQ(text, "G7") << "pieces that do not fit are left out";

    chord.showPlay &= uint16_t(~kChordShowSuffix);
    ASSERT_TRUE(GetChordSymbolText(chord, text, 32, false, cMajor));
    EXPECT_STREQ(text, "G|B");

    chord.capoData |= kChordNoChord;
    chord.showPlay |= kChordLowerCase;
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    // The results are kept and the library is freed before anything is asserted, because a failed
    // ASSERT would leave the test with the library loaded and the global handle set.
    const bool noChordBuilt = GetChordSymbolText(chord, text, 32, false, cMajor);
    std::string noChord = ResText(kNoChordStringId);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = nullptr;
    ASSERT_TRUE(noChordBuilt);
    // Lower case applies to the no-chord text too, so the expected text is lowered. The cast
    // matters because tolower is undefined for negative characters.
    for (char& ch : noChord)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(noChord, "n.c.");
    EXPECT_EQ(text, noChord) << "no chord ignores root, suffix and bass";

    // A bass equal to the root is still written out, since the text follows the show bit and does
    // not compare the two notes.
    ChordAssign wild = ChordOn(0, 0);
    wild.altBass = uint16_t(NoteWord(0, 0) | kChordShowRoot);
    EXPECT_TRUE(GetChordSymbolText(wild, text, 32, false, cMajor));
    EXPECT_STREQ(text, "C/C");
}

// Numerals exist for 1 to 13, and outside that range the result is an empty string and not null.
// Steps start again after seven, so step 7 is C.
TEST_F(ChordNaming, RomanNumeralsAndLettersCoverTheirRanges)
{
    EXPECT_STREQ(GetRomanNumeral(4), "IV");
    EXPECT_STREQ(GetRomanNumeral(13), "XIII");
    EXPECT_STREQ(GetRomanNumeral(0), "");
    EXPECT_STREQ(GetRomanNumeral(14), "");
    EXPECT_EQ(GetLetterOfStep(5), 'A');
    EXPECT_EQ(GetLetterOfStep(6), 'B');
    EXPECT_EQ(GetLetterOfStep(7), 'C');
}

TEST_F(ChordNaming, NoChordDrawsTheResourceTextInPlaceOfTheRootOnly)
{
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    ChordAssign chord = ChordOn(2, -1);
    chord.capoData |= kChordNoChord;
    // The show bit is not set here, yet the bass is drawn below: DrawChordBass leaves that
    // decision to its caller.
    chord.altBass = NoteWord(4, 0);
    const KeySpec cMajor(kNamingCMajor);
    {
        // Each recording has its own block, so it ends before the next one begins.
        RecordedDrawing root;
        DrawChordRoot(chord, 100, 1000, true, 0, cMajor);
        EXPECT_EQ(root.Strings(), std::vector<std::string>{"N.C."});
        EXPECT_TRUE(root.Chars().empty()) << "no accidental of the stored root";
    }
    {
        RecordedDrawing bass;
        DrawChordBass(chord, 100, 1000, true, 0, cMajor);
        EXPECT_EQ(bass.Strings(), std::vector<std::string>{"G"});
    }
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = nullptr;
}

}  // namespace chord_naming_test
