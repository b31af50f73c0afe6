// Chord analysis: the root chosen among played keys, root and bass spelled in
// the key, learned chords and suffixes looked up, default suffix text for the
// found degrees and a new suffix defined when the user asks for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chord_surface_document.h"
#include "support/packed_value.h"
#include "velmar/util/app_globals.h"
#include "velmar/chords/chord_analysis.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_key_buffer.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/learned_chord.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/other_short_array.h"
#include "velmar/records/key_spec.h"
#include "win32/winuser.h"

namespace chord_analysis_test {

namespace {

constexpr int16_t kAnalysisTestFont = 40;
constexpr uint16_t kAnalysisCMajor = 0x0000;
constexpr uint16_t kAnalysisGMajor = 0x0001;
// Short names for the degree tables below, where 0 stands for a degree that was not found.
constexpr uint16_t E = kChordDegreeExact, F = kChordDegreeFlat, S = kChordDegreeSharp;

// Builds the form the analysis reads: a buffer of full size in which the first zero ends the keys.
// The list must therefore be shorter than the buffer and cannot hold key 0; the order given is
// kept, unsorted.
std::vector<int16_t> KeyList(std::initializer_list<int16_t> keys)
{
    std::vector<int16_t> list(kChordKeyBufferSize, 0);
    size_t i = 0;
    for (int16_t k : keys)
        list[i++] = k;
    return list;
}

// The dialog driver is a plain function, so its button and run count live outside the fixture.
// They outlast a test, which is why SetUp resets both.
int analysisDialogButton = 0;
int analysisDialogRuns = 0;
// Plays the user at the unknown chord dialog by pressing the chosen button. Other dialogs are
// neither answered nor counted.
void AnalysisDialogDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kUnknownChordDialogTemplate)
        return;
    ++analysisDialogRuns;
    // SendMessage returns only after the dialog has handled the command, and a zero high word in
    // WPARAM is what a button click carries.
    SendMessageA(dialog, WM_COMMAND, WPARAM(analysisDialogButton), 0);
}

// Fixture for analysing key lists: suffix font entry 14 is set to the surface's music font and the
// unknown chord dialog is answered by the driver, so tests run without a user.
class ChordKeyAnalysis : public ChordSurfaceDocument {
protected:
    ChordKeyAnalysis() : ChordSurfaceDocument(kAnalysisTestFont) {}
    void SetUp() override
    {
        ChordSurfaceDocument::SetUp();
        GetDefaultFontSpec(14, &savedSuffixFont.fontId, &savedSuffixFont.size, &savedSuffixFont.effects);
        SetDefaultFontSpec(14, kAnalysisTestFont, 24, 0);
        ASSERT_TRUE(LoadResourceLibrary());
        // Cancel is the default answer, so a test that does not choose a button declines the
        // question and stores no suffix.
        analysisDialogButton = IDCANCEL;
        analysisDialogRuns = 0;
        StvSetModalDialogDriver(AnalysisDialogDriver, nullptr);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the driver goes first, while the resource library
        // is still loaded.
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeResourceLibrary();
        SetDefaultFontSpec(14, savedSuffixFont.fontId, savedSuffixFont.size, savedSuffixFont.effects);
        ChordSurfaceDocument::TearDown();
    }
    FONTSPEC savedSuffixFont{0, 0, 0};
    // Stores a suffix as one appended element per character, plus a playback record of semitones
    // above the root: {3, 7} is a minor third and a fifth. With no intervals, no playback record
    // is written.
    static void StoreSuffix(uint16_t id, const char* text, std::initializer_list<int16_t> playback)
    {
        for (const char* p = text; *p; ++p)
            ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX{uint8_t(*p), 0, 0, 0, 0, 0}, id, kChordSuffixAppend), 0);
        ChordSuffixPlayback record;
        size_t i = 0;
        for (int16_t k : playback)
            record.keys[i++] = k;
        if (i > 0) {
            ASSERT_GE(CreateOtherRecord(kChordSuffixPlaybackTag, id, &record), 0);
        }
    }
    // The two flags differ: result says the analysis ran to its end, identified that the chord was
    // recognised. An unmatched chord with no question asked gives true and false; a declined
    // question gives false for both.
    struct Outcome {
        bool result = false;
        bool identified = false;
        ChordAssign chord;
    };
    // The bass is taken as the lowest key, so the order of the keys does not matter for it. A
    // suffix passed in shows whether the analysis overwrites it or leaves it alone.
    static Outcome Analyze(std::initializer_list<int16_t> keys, bool mayAsk = false, int16_t suffix = 0,
                           uint16_t keyCode = kAnalysisCMajor)
    {
        Outcome out;
        out.chord.suffix = suffix;
        const std::vector<int16_t> list = KeyList(keys);
        const KeySpec key(keyCode);
        out.result = AnalyzeChordForAssign(LowestKey(list.data()), list.data(), kChordKeyBufferSize, out.chord, key,
                                           mayAsk, &out.identified);
        return out;
    }
};

}  // namespace

TEST_F(ChordKeyAnalysis, RootAndBassOfPlayedKeys)
{
    struct Case {
        std::initializer_list<int16_t> keys;
        int16_t rootDegree;
        bool bassShown;
        int16_t bassDegree;
    };
    // In the second case the lowest key is 64, E, under the root C, so degree 2 is shown as bass.
    // In the third, A is the root and the lowest key, C, becomes the bass.
    const Case cases[] = {
        {{60, 64, 67}, 0, false, 0},
        {{64, 67, 72}, 0, true, 2},
        {{60, 64, 67, 69}, 5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootDegree * 10 + c.bassDegree);
        const Outcome o = Analyze(c.keys, false, 7);
        EXPECT_TRUE(o.result);
        EXPECT_EQ(ChordWordDegree(o.chord.showPlay), c.rootDegree);
        EXPECT_EQ(ChordWordAlteration(o.chord.showPlay), 0);
        EXPECT_EQ(bool(o.chord.altBass & kChordShowRoot), c.bassShown);
        EXPECT_EQ(bool(o.chord.altBass & kChordPlayRoot), c.bassShown);
        // Without a shown bass the table's bass degree is only a filler and is not compared.
        if (c.bassShown) {
            EXPECT_EQ(ChordWordDegree(o.chord.altBass), c.bassDegree);
        }
    }
    const Outcome triad = Analyze({60, 64, 67}, false, 7);
    EXPECT_TRUE(triad.identified);
    EXPECT_EQ(triad.chord.suffix, 7) << "a major triad leaves the suffix as it was";
    const Outcome sixth = Analyze({60, 64, 67, 69}, false, 7);
    EXPECT_FALSE(sixth.identified) << "nothing matches and nobody was asked";
    EXPECT_EQ(sixth.chord.suffix, 7);
}

TEST_F(ChordKeyAnalysis, RootSearchRanksDegreesInTableOrder)
{
    const KeySpec key(kAnalysisCMajor);
    uint16_t values[kChordDegreeRows] = {};
    // Measured from 69, the keys 60, 64 and 67 lie 3, 7 and 10 semitones up after octaves are
    // removed: flat third, exact fifth, flat seventh. Read from C, the same keys would have a
    // sixth instead, and the search prefers A.
    const std::vector<int16_t> sixth = KeyList({60, 64, 67, 69});
    EXPECT_EQ(FindChordRoot(sixth.data(), kChordKeyBufferSize, key, values), 69);
    EXPECT_EQ(values[kChordThirdRow], F);
    EXPECT_EQ(values[kChordFifthRow], E);
    EXPECT_EQ(values[kChordSeventhRow], F);
    EXPECT_EQ(values[kChordThirteenthRow], 0);

    // The values still hold the degrees of the search before, so the zeros below also show that
    // each search clears the table first.
    const std::vector<int16_t> octave = KeyList({60, 72});
    EXPECT_EQ(FindChordRoot(octave.data(), kChordKeyBufferSize, key, values), 60);
    for (int32_t row = 0; row < kChordDegreeRows; ++row)
        EXPECT_EQ(values[row], 0) << "an octave pair finds no degree";

    const std::vector<int16_t> single = KeyList({62});
    EXPECT_EQ(FindChordRoot(single.data(), kChordKeyBufferSize, key, values), 62);
}

TEST_F(ChordKeyAnalysis, BassOfTheSamePitchClassIsDropped)
{
    ChordAssign chord;
    // The word starts with stale bits set, so the zero expected below can only come from clearing
    // it, not from leaving an empty word alone.
    chord.altBass = uint16_t(kChordLowerCase | 0x4080 | kChordShowRoot | kChordPlayRoot | 3);
    // The lowest key, 48, and the top key, 72, are both C, the root of the chord, so there is no
    // separate bass to show.
    const std::vector<int16_t> keys = KeyList({48, 64, 67, 72});
    const KeySpec key(kAnalysisCMajor);
    ASSERT_TRUE(AnalyzeChordForAssign(48, keys.data(), kChordKeyBufferSize, chord, key, false, nullptr));
    EXPECT_EQ(chord.altBass, 0) << "no bass shown or played, position 1, upper case";
}

TEST_F(ChordKeyAnalysis, IntervalMaskCountsPitchClassesAboveTheRoot)
{
    const KeySpec key(kAnalysisCMajor);
    const std::vector<int16_t> seventh = KeyList({60, 64, 67, 70});
    // An interval of n semitones sets bit n - 1, and the root sets none: 4, 7 and 10 give 0x008 +
    // 0x040 + 0x200 = 0x0248.
    EXPECT_EQ(ChordIntervalMask(seventh.data(), kChordKeyBufferSize, 60, key), 0x0248);
    // Intervals 16, 19 and 34 fold to 4, 7 and 10, so wide spacing gives the same mask.
    const std::vector<int16_t> wide = KeyList({60, 76, 79, 94});
    EXPECT_EQ(ChordIntervalMask(wide.data(), kChordKeyBufferSize, 60, key), 0x0248);
}

TEST_F(ChordKeyAnalysis, LearnedChordMatchesOnlyAnEqualMaskAndKeepsPlacement)
{
    // This record comes first under the same key, but its mask holds only intervals 4 and 7. The
    // search has to pass over it to reach the next one.
    LEARNEDCHORD wrong;
    wrong.words[2] = 4;
    wrong.words[3] = 0x0048;
    ASSERT_TRUE(wrong.Save(0, 0, 0));
    LEARNEDCHORD right;
    // None of these bits lies within 0x0F1F, the part of the word that forms the key, so the
    // record belongs under the key 0 it is saved with.
    right.words[0] = 0x60E0;
    right.words[2] = 9;
    right.words[3] = 0x0248;
    right.words[5] = 2;
    right.words[6] = 0x0043;
    ASSERT_TRUE(right.Save(0, 0, 1));

    Outcome o;
    o.chord.chPercent = 150;
    o.chord.fbPercent = 80;
    o.chord.lineadd = 77;
    o.chord.horzDav = 512;
    // Key 82 is 22 semitones above 60 and folds to 10, which makes the mask 0x0248 of the second
    // record.
    const std::vector<int16_t> keys = KeyList({60, 64, 67, 82});
    const KeySpec key(kAnalysisCMajor);
    ASSERT_TRUE(AnalyzeChordForAssign(60, keys.data(), kChordKeyBufferSize, o.chord, key, false, &o.identified));
    EXPECT_TRUE(o.identified);
    EXPECT_EQ(o.chord.suffix, 9);
    EXPECT_EQ(o.chord.fbData, 2);
    EXPECT_EQ(o.chord.capoData, 0x0043);
    EXPECT_EQ(o.chord.chPercent, 150) << "sizes and placement are not the learned chord's";
    EXPECT_EQ(o.chord.fbPercent, 80);
    EXPECT_EQ(o.chord.lineadd, 77);
    EXPECT_EQ(PackedValue(o.chord.horzDav), 512);

    // Interval 11 sets 0x400 in place of 0x200, so the mask is 0x0448 and neither record matches.
    const Outcome other = Analyze({60, 64, 67, 71}, false, 0);
    EXPECT_EQ(other.chord.suffix, 0) << "a major seventh has another mask";
}

TEST_F(ChordKeyAnalysis, TeachingWritesTheLearnedChordKeyAndMask)
{
    LEARNEDCHORD learned;
    // The root is C at 72 and the lowest key is E. Below the root, 64, 67 and 70 fold upwards to
    // 4, 7 and 10, hence mask 0x0248 with bass degree 2.
    const std::vector<int16_t> keys = KeyList({64, 67, 70, 72});
    const KeySpec key(kAnalysisCMajor);
    ASSERT_TRUE(AnalyzeChordKeys(64, keys.data(), kChordKeyBufferSize, nullptr, &learned, key, true, nullptr));
    EXPECT_EQ(ChordWordDegree(learned.words[0]), 0);
    EXPECT_EQ(ChordWordDegree(learned.words[1]), 2);
    EXPECT_EQ(learned.words[3], 0x0248);
    // The compare keys are masked copies of the root and bass words, so bits outside the masks do
    // not affect which record is found. The bass mask keeps one bit more, 0x0040.
    EXPECT_EQ(learned.cmp1, learned.words[0] & 0x0F1F);
    EXPECT_EQ(learned.cmp2, learned.words[1] & 0x0F5F);

    const KeySpec cMajor(kAnalysisCMajor);
    EXPECT_FALSE(AnalyzeChordKeys(60, keys.data(), kChordKeyBufferSize, nullptr, nullptr, cMajor, false, nullptr))
        << "neither a chord nor a learned chord";
}

TEST_F(ChordKeyAnalysis, SuffixSearchStopsAtTheFirstMissingId)
{
    // Ids 1 to 5 each hold a single interval, so none can equal the 3 and 7 of the chord played
    // below.
    for (uint16_t id = 1; id <= 5; ++id)
        StoreSuffix(id, "x", {int16_t(id)});
    StoreSuffix(7, "m", {3, 7});
    EXPECT_EQ(Analyze({60, 63, 67}).chord.suffix, 0) << "id 7 lies after the missing id 6";
    // Filling the gap is enough to make id 7 reachable; the intervals 1 and 2 keep id 6 itself
    // from matching.
    StoreSuffix(6, "y", {1, 2});
    const Outcome found = Analyze({60, 63, 67});
    EXPECT_EQ(found.chord.suffix, 7);
    EXPECT_TRUE(found.identified);
}

TEST_F(ChordKeyAnalysis, PlaybackKeysCountByPitchClass)
{
    // Interval 16 repeats 4 an octave higher, so the single third from 60 to 64 matches the whole
    // record.
    StoreSuffix(1, "M3", {4, 16});
    const Outcome o = Analyze({60, 64});
    EXPECT_EQ(o.chord.suffix, 1);
    const KeySpec key(kAnalysisCMajor);
    // 16 folds to 4 and 12 to 0, the root itself, which leaves just 4 to compare. A result of 0
    // means no suffix, so ids start at 1.
    const int16_t intervals[] = {4, 16, 12};
    EXPECT_EQ(MatchSuffixByIntervals(intervals, 3, key), 1) << "repeats and octaves vanish";
    const int16_t third[] = {3};
    EXPECT_EQ(MatchSuffixByIntervals(third, 1, key), 0);
}

TEST_F(ChordKeyAnalysis, DefaultSuffixTextForFoundDegrees)
{
    struct Case {
        uint16_t values[kChordDegreeRows];
        std::string text;  // numbers in brackets, prefixes as f/s
    };
    // Columns run from the third and fifth up to the thirteenth. In the first row the exact
    // thirteenth, 9 semitones, reads as a diminished seventh because third and fifth are flat. A
    // sharp third is a fourth, hence "sus".
    const Case cases[] = {
        {{F, F, 0, 0, 0, E}, "dim[7]"},
        {{E, S, 0, 0, 0, 0}, "aug"},
        {{E, E, E, E, 0, 0}, "M[9]"},
        {{F, E, 0, 0, 0, 0}, "m"},
        {{E, E, F, 0, 0, 0}, "[7]"},
        {{F, E, F, E, 0, 0}, "m[9]"},
        {{E, E, F, F, 0, 0}, "[7]f[9]"},
        {{S, E, F, 0, 0, 0}, "sus[7]"},
        {{E, E, F, E, E, E}, "[13]"},
        {{E, F, F, 0, S, 0}, "s[11]f[5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CHSUFFIX elements[kGeneratedSuffixElements];
        InitSuffixElements(elements, kGeneratedSuffixElements);
        EXPECT_TRUE(GenerateSuffixElements(c.values, elements, kGeneratedSuffixElements));
        std::string text;
        // Starts below zero so that the first element, at offset 0, passes the same strict
        // comparison as the later ones.
        int16_t lastX = -1;
        for (const CHSUFFIX& e : elements) {
            // A zero symbol marks the first unused element, which is why the array has to be
            // initialised before it is filled.
            if (e.symbol == 0)
                break;
            if (e.flag & kChordSuffixFlatPrefix)
                text += 'f';
            if (e.flag & kChordSuffixSharpPrefix)
                text += 's';
            // A number is one element whose symbol is its value: 13 is a single symbol, not two
            // digits. The brackets keep it apart from character symbols.
            if (e.IsNumber()) {
                text.push_back('[');
                text.append(std::to_string(int16_t(e.symbol)));
                text.push_back(']');
            } else {
                text.push_back(char(e.symbol));
            }
            EXPECT_GT(e.xdisp, lastX) << "each element stands after the ones before";
            lastX = e.xdisp;
        }
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(elements[0].xdisp, 0);
    }
}

TEST_F(ChordKeyAnalysis, UnknownChordDefinesANewSuffixOnRequest)
{
    // Takes id 1, so the new suffix has to be given the next free id, 2. Its interval 1 does not
    // match the chord played.
    StoreSuffix(1, "x", {1});
    analysisDialogButton = kDefineChordSuffixButton;
    const Outcome o = Analyze({60, 63, 67, 70}, true);
    EXPECT_EQ(analysisDialogRuns, 1);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(o.identified);
    ASSERT_EQ(o.chord.suffix, 2);
    char text[64];
    ChordSuffixToText(2, text, 64);
    EXPECT_STREQ(text, "m7");
    int16_t keys[8] = {};
    // The stored playback is the chord's distance from its root: 63, 67 and 70 less 60 give 3, 7
    // and 10.
    EXPECT_GE(LoadOtherShortArray(kChordSuffixPlaybackTag, 2, 0, keys, 8), 3);
    EXPECT_EQ(keys[0], 3);
    EXPECT_EQ(keys[1], 7);
    EXPECT_EQ(keys[2], 10);
    // This call may not ask, so the suffix can only come from the stored playback record.
    EXPECT_EQ(Analyze({60, 63, 67, 70}).chord.suffix, 2) << "the new suffix is found next time";
}

TEST_F(ChordKeyAnalysis, DecliningTheQuestionAbandonsTheAnalysis)
{
    analysisDialogButton = IDCANCEL;
    // D, F, A and C have their root on degree 1. No suffix is stored, so the analysis has to ask.
    const Outcome o = Analyze({62, 65, 69, 72}, true, 0);
    EXPECT_EQ(analysisDialogRuns, 1);
    EXPECT_FALSE(o.result);
    EXPECT_FALSE(o.identified);
    EXPECT_EQ(ChordWordDegree(o.chord.showPlay), 1) << "the root was written all the same";
    EXPECT_EQ(o.chord.suffix, 0);
    EXPECT_FALSE(ChordSuffixElementExists(1, 0));
}

TEST_F(ChordKeyAnalysis, KeysSpelledAsScaleDegreesOfTheKey)
{
    struct Case {
        uint16_t keyCode;
        int16_t midiKey;
        int16_t degree;
        int16_t alteration;
    };
    // In G major key 66 is F sharp, the key's own seventh degree, so its alteration is 0.
    // Alterations are counted from the key, not from the natural note.
    const Case cases[] = {
        {kAnalysisCMajor, 60, 0, 0}, {kAnalysisCMajor, 71, 6, 0}, {kAnalysisCMajor, 48, 0, 0},
        {kAnalysisGMajor, 67, 0, 0}, {kAnalysisGMajor, 66, 6, 0}, {kAnalysisGMajor, 62, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.midiKey);
        const KeySpec key(c.keyCode);
        // A value no case expects, so a call that leaves the alteration unwritten fails.
        int16_t alteration = 9;
        EXPECT_EQ(KeyToScaleDegree(c.midiKey, &alteration, key), c.degree);
        EXPECT_EQ(alteration, c.alteration);
    }
    const KeySpec cMajor(kAnalysisCMajor);
    int16_t alteration = 0;
    const int16_t degree = KeyToScaleDegree(61, &alteration, cMajor);
    // Key 61 may be spelled as a raised C or a lowered D; both spellings are accepted.
    EXPECT_TRUE((degree == 0 && alteration == 1) || (degree == 1 && alteration == -1));
}

TEST_F(ChordKeyAnalysis, AKeyTableWithoutStepsEndsTheSpellingSearch)
{
    KeySpec key(kAnalysisCMajor);
    uint32_t* const shared = key.chromaticTable;
    uint32_t noSteps[12] = {};
    // With no step in any entry the search can never land on a degree, so it must give up by
    // itself and report degree 0 without alteration.
    key.chromaticTable = noSteps;
    int16_t alteration = 5;
    EXPECT_EQ(KeyToScaleDegree(61, &alteration, key), 0);
    EXPECT_EQ(alteration, 0) << "the search looks round one octave only";
    // The local table is destroyed before the key, so the key gets its own pointer back first. The
    // checks above are EXPECTs, so this line is reached even when they fail.
    key.chromaticTable = shared;
}

TEST_F(ChordKeyAnalysis, LowestKeyAndSortingStopAtTheFirstZero)
{
    std::vector<int16_t> keys = KeyList({67, 60, 64});
    // Index 3 holds the terminating zero. Reading past it would make 10 the lowest key and sort it
    // to the front.
    keys[4] = 10;  // after the end: never read
    EXPECT_EQ(LowestKey(keys.data()), 60);
    SortCollectedKeys(keys.data(), kChordKeyBufferSize);
    EXPECT_EQ(keys[0], 60);
    EXPECT_EQ(keys[1], 64);
    EXPECT_EQ(keys[2], 67);
    EXPECT_EQ(keys[4], 10);
    const std::vector<int16_t> empty = KeyList({});
    EXPECT_EQ(LowestKey(empty.data()), 0);
}

}  // namespace chord_analysis_test

// ---- The chord sounding at a region's start ----

#include "../entry/measures_document.h"
#include "../entry/score_slots.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/eregion.h"

namespace region_chord_analysis_test {

namespace {

// Durations count 1024 to a quarter note. Displacements are scale steps, not semitones: 4 is G and
// 7 is the C an octave up.
struct RegionTestEntry {
    int16_t duration;
    std::vector<int16_t> displacements;  // from middle C; empty for a rest
    bool grace = false;
};

// Works on two staves with two measures in common time; layers are written to measure 1 and
// regions start there too.
class RegionChordAnalysis : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(2);
    }
    static void SaveLayer(int16_t staff, int16_t layer, const std::vector<RegionTestEntry>& entries)
    {
        TGRAF frame;
        for (const RegionTestEntry& e : entries) {
            TENTRY entry;
            entry.notatedDuration = e.duration;
            entry.flags = kEntryValid | (e.displacements.empty() ? 0u : kEntryIsNote) | (e.grace ? kEntryGraceNote : 0u);
            // A rest still gets a note count of 1, but its note is left unfilled and the entry
            // lacks the note flag.
            entry.SetNoteCount(int16_t(e.displacements.empty() ? 1 : e.displacements.size()));
            for (size_t n = 0; n < e.displacements.size(); ++n)
                entry.notes[n] = {DisplacementToPitchWord(e.displacements[n], 0), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Elapsed times follow from the entries before, so they are worked out once the frame is
        // complete and before it is saved.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, 1, layer, nullptr, 0, false, false, 0);
    }
    // The region reaches just past its start, since what matters is what sounds at that position.
    // The last slot decides how many staves are heard.
    static EREGION RegionAt(int32_t position, int16_t lastSlot = 2)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(1, 1, position);
        region.SetEnd(lastSlot, 1, position + 1);
        return region;
    }
};

}  // namespace

TEST_F(RegionChordAnalysis, NotesSoundingAtTheStartOverStavesAndLayers)
{
    // Staff 1: G4 C5 for a half note, then D5 F#5 (quarters); a grace note
    // before them. Staff 2, layer 2: E3 for the whole measure.
    SaveLayer(1, 0, {{256, {0}, true}, {2048, {4, 7}}, {1024, {8}}, {1024, {10}}});
    // Twelve steps below middle C is an E, two steps above a C. It is lower than both notes of
    // staff 1 and so becomes the bass.
    SaveLayer(2, 1, {{4096, {-12}}});
    ChordAssign chord;
    bool identified = false;
    ASSERT_TRUE(AnalyzeRegionChord(RegionAt(0), chord, &identified));
    EXPECT_TRUE(identified);
    EXPECT_EQ(ChordWordDegree(chord.showPlay), 0) << "C with E and G";
    EXPECT_TRUE(chord.altBass & kChordShowRoot);
    EXPECT_EQ(ChordWordDegree(chord.altBass), 2) << "E in the bass";

    ChordAssign upper;
    ASSERT_TRUE(AnalyzeRegionChord(RegionAt(0, 1), upper, &identified)) << "only the first slot";
    // With C and G alone, G is the root because C, 5 semitones up, fills the third. The grace note
    // does not count: its middle C would lie below G and be shown as bass.
    EXPECT_EQ(ChordWordDegree(upper.showPlay), 4) << "G with C as its raised third";
    EXPECT_FALSE(upper.altBass & kChordShowRoot) << "the bass is the root";
}

TEST_F(RegionChordAnalysis, NoNotesSoundingMeansNoChord)
{
    SaveLayer(1, 0, {{1024, {}}, {3072, {0, 2, 4}}});
    ChordAssign chord;
    const ChordAssign before = chord;
    EXPECT_FALSE(AnalyzeRegionChord(RegionAt(0, 1), chord, nullptr));
    // The chord is compared whole, so a region without notes must leave every compared field as it
    // was.
    EXPECT_EQ(chord, before);
    // The notes begin at 1024 and last 3072, so they are still sounding at 2048. Notes need not
    // start at the region's start to count.
    EXPECT_TRUE(AnalyzeRegionChord(RegionAt(2048, 1), chord, nullptr));
}

TEST_F(RegionChordAnalysis, SortedNotesKeepOnePerPitch)
{
    ChordAnalysisNoteList notes;
    // The five notes hold three pitches, 0, 2 and 4; sorting brings the repeats together and one
    // of each is kept.
    for (int16_t d : {4, 0, 4, 2, 0})
        notes.Add(ENOTE{DisplacementToPitchWord(d, 0), kNoteInUse});
    notes.SortUnique();
    ASSERT_EQ(notes.GetCount(), 3);
    EXPECT_LT(CompareNotesByPitch(notes[0], notes[1]), 0);
    EXPECT_LT(CompareNotesByPitch(notes[1], notes[2]), 0);
    EXPECT_EQ(CompareNotesByPitch(notes[0], ENOTE{DisplacementToPitchWord(0, 0), kNoteInUse}), 0);
}

}  // namespace region_chord_analysis_test
