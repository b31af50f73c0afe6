// Alternate notation applied to layer frames: beat slashes on the beats of
// the measure, the other layers hidden unless kept, rests in place of notes,
// and the measure-repeat signs that replace a layer.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "../entry/measures_document.h"
#include "../layout/layout_document.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "support/recorded_drawing.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/alt_notation_draw.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/measure_position.h"

namespace alt_notation_test {

// Checks how alternate notation rewrites a layer's entries and generates slash entries, and how
// measure-repeat signs are chosen and drawn. The frame tests build entries with AltNote and
// settings with AltInfo, send them through Apply or a frame method, and then read the frame itself
// or, by way of Generated, the separate notation frame. The slash step and the choice of measures
// that get a sign are tested as plain functions. The last fixture draws on a music surface and
// reads the characters back from a recording.
constexpr int16_t kAltStaff = 3;

TENTRY AltNote(int32_t elapsed, int32_t duration, uint32_t extraFlags = 0)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote | extraFlags;
    entry.elapsed = elapsed;
    entry.actualDuration = duration;
    // The notated duration is narrowed to 16 bits, so a duration above 32767 would not survive;
    // the longest used here is a whole 4/4 measure, 4096.
    entry.notatedDuration = int16_t(duration);
    entry.SetNoteCount(1);
    entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
    return entry;
}

AltNotationInfo AltInfo(uint32_t kind, int16_t layer)
{
    AltNotationInfo info;
    info.SetDefaultsForKind(kind);
    // Set after the defaults, so the layer asked for stands whatever the defaults put there.
    info.layer = layer;
    return info;
}

struct GeneratedEntry {
    int32_t elapsed;
    int32_t duration;
    bool slash;

    // Lets the tests compare whole vectors, so a wrong number of entries, a wrong order or one
    // differing field fails the comparison.
    bool operator==(const GeneratedEntry& other) const
    {
        return elapsed == other.elapsed && duration == other.duration && slash == other.slash;
    }
};

std::vector<GeneratedEntry> Generated(const LTGRAF& notation)
{
    std::vector<GeneratedEntry> out;
    for (int32_t i = 0; i < notation.GetEntryCount(); ++i) {
        const TENTRY& e = *notation.GetEntry(i);
        // The note flag is what tells a slash from a rest: a generated rest comes out with slash
        // false.
        out.push_back({e.elapsed, e.actualDuration, (e.flags & kEntryIsNote) != 0});
    }
    return out;
}

}  // namespace alt_notation_test

using namespace alt_notation_test;

class AltNotationFrames : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        // Measure 1 lasts 2 x 1536 = 3072 and measure 2 lasts 4 x 1024 = 4096; the tests size
        // their entries and expected beats by these totals.
        AppendMeasure(2, 1536, 600, 4);  // 6/8: two dotted-quarter beats
        AppendMeasure(4, 1024, 600, 4);  // 4/4
    }
    // Loads the measure's record, derives the time signature from it and passes both on with the
    // fixture's shared staff spec and key. The frame is changed in place, while slashes go to the
    // notation frame, which may be null. Passing a layer other than info.layer makes the frame
    // count as one of the other layers.
    int16_t Apply(LTGRAF& frame, LTGRAF* notation, const AltNotationInfo& info, int16_t measure, int16_t layer,
                  int32_t from = 0, int32_t to = kEndOfMeasure)
    {
        MSPEC spec;
        // An ASSERT macro returns without a value, which this function's int16_t result does not
        // allow, so a failed load is recorded and the call goes on.
        EXPECT_TRUE(spec.Load(measure));
        const TIMESIG timeSig(kAltStaff, measure, spec, staffSpec);
        return frame.ApplyAltNotation(notation, from, to, info, kAltStaff, measure, layer, spec, staffSpec, &key,
                                      timeSig);
    }

    StaffSpec staffSpec;
    KeySpec key{0};
};

TEST_F(AltNotationFrames, BeatSlashesFillEachBeatWithASlashAndARestUnlessExact)
{
    struct Case {
        bool exact;
        std::vector<GeneratedEntry> expected;
    };
    // Beats start at 0 and 1536. Without the exact setting each one splits into 1024 + 512, giving
    // four entries; with it each beat is a single slash of 1536, giving two.
    const Case cases[] = {
        // A dotted-quarter beat: a quarter slash and an eighth rest.
        {false, {{0, 1024, true}, {1024, 512, false}, {1536, 1024, true}, {2560, 512, false}}},
        {true, {{0, 1536, true}, {1536, 1536, true}}},
    };
    for (const Case& c : cases) {
        LTGRAF frame;
        // One note fills the whole measure, so two slashes can only come from the beats and not
        // from the layer's rhythm.
        frame.AppendEntryCopy(AltNote(0, 3072));
        LTGRAF notation;
        AltNotationInfo info = AltInfo(kAltNotationBeatSlashes, 0);
        info.extra2 = c.exact ? 1 : 0;
        EXPECT_EQ(Apply(frame, &notation, info, 1, 0), 0);
        EXPECT_EQ(Generated(notation), c.expected) << c.exact;
        const TENTRY& slash = *notation.GetEntry(0);
        EXPECT_EQ(slash.flags, kEntryValid | kEntryIsNote | 0x100u);
        EXPECT_EQ(slash.flags2, 0x0040);
        EXPECT_EQ(slash.notationKind, 3);
        EXPECT_EQ(slash.entryNumber, 0x7FFFFFFF);
        EXPECT_EQ(GetNoteId(slash.notes[0]), 1);
        int16_t alteration = 0;
        const int16_t step = GetSlashNoteStep(slash.clef, -4, &key, false);
        // The generated slash is stored two steps below the answer of GetSlashNoteStep, unlike
        // MakeSlashNoteheads, which stores the answer itself.
        EXPECT_EQ(PitchWordToDisplacement(slash.notes[0].pitchWord, &alteration), step - 2);
        if (!c.exact) {
            const TENTRY& rest = *notation.GetEntry(1);
            EXPECT_EQ(rest.flags, kEntryValid | 0x01000000u);
            EXPECT_EQ(rest.layoutFlags & 0x0001, 0);
        }
        // The layer's own entries lose what beat slashes hide.
        EXPECT_EQ(frame.GetEntry(0)->layoutFlags & info.DisplayMask(true), 0);
    }
}

TEST_F(AltNotationFrames, ASpanStartingInsideABeatBeginsTheSlashesAtTheNextBeat)
{
    LTGRAF frame;
    LTGRAF notation;
    AltNotationInfo info = AltInfo(kAltNotationBeatSlashes, 0);
    info.extra2 = 1;
    // 700 falls inside the first beat, 0 to 1024, so that beat is skipped and slashes start at
    // 1024, 2048 and 3072. The frame is empty, which shows that the slashes need no entries in the
    // layer.
    Apply(frame, &notation, info, 2, 0, 700, kEndOfMeasure);
    EXPECT_EQ(Generated(notation),
              (std::vector<GeneratedEntry>{{1024, 1024, true}, {2048, 1024, true}, {3072, 1024, true}}));
    // Without a notation frame nothing is generated.
    EXPECT_EQ(Apply(frame, nullptr, info, 2, 0), 0);
}

TEST_F(AltNotationFrames, OtherLayersAreHiddenUnlessTheNotationKeepsThem)
{
    for (const bool keep : {false, true}) {
        LTGRAF other;
        other.AppendEntryCopy(AltNote(0, 1024));
        other.AppendEntryCopy(AltNote(1024, 1024));
        AltNotationInfo info = AltInfo(kAltNotationBeatSlashes, 0);
        info.s[4] = keep ? 1 : 0;
        // The notation belongs to layer 0 and the frame is passed as layer 1, so this takes the
        // path for other layers.
        EXPECT_EQ(Apply(other, nullptr, info, 2, 1), 0);
        for (int32_t i = 0; i < other.GetEntryCount(); ++i) {
            const uint16_t display = other.GetEntry(i)->layoutFlags;
            // Hiding sets 0x0040 and clears 0x0001; a kept layer shows the reverse, so the two
            // bits must change together.
            EXPECT_EQ((display & 0x0040) != 0, !keep) << i;
            EXPECT_EQ((display & 0x0001) != 0, keep) << i;
        }
    }
}

TEST_F(AltNotationFrames, RepeatSignsReplaceTheLayerAndOtherKindsDoNot)
{
    struct Case {
        uint32_t kind;
        int16_t answer;
    };
    // The answer and the hiding are separate results: the blank kind answers 0 like a normal
    // layer, yet its entries are hidden. Kind 9 must behave like the normal kind.
    for (const Case c : {Case{kAltNotationOneBarRepeat, 3}, Case{kAltNotationTwoBarRepeat, 4},
                         Case{kAltNotationBlank, 0}, Case{kAltNotationNormal, 0}, Case{9, 0}}) {
        LTGRAF frame;
        frame.AppendEntryCopy(AltNote(0, 4096));
        EXPECT_EQ(Apply(frame, nullptr, AltInfo(c.kind, 0), 2, 0), c.answer) << c.kind;
        // Repeat signs and the blank kind hide the layer's entries.
        const bool hidden = c.kind == kAltNotationOneBarRepeat || c.kind == kAltNotationTwoBarRepeat ||
                            c.kind == kAltNotationBlank;
        EXPECT_EQ((frame.GetEntry(0)->layoutFlags & 0x0001) == 0, hidden) << c.kind;
    }
}

TEST_F(AltNotationFrames, RestsNotationDropsGraceNotesAndTurnsTheRestIntoRests)
{
    LTGRAF frame;
    frame.AppendEntryCopy(AltNote(0, 1024));
    frame.AppendEntryCopy(AltNote(1024, 256, 0x00800000));
    frame.AppendEntryCopy(AltNote(1024, 1024, 0x00080000));
    frame.RestoreRestsForNotation(0, kEndOfMeasure, false);
    // Three entries go in and two come out, because the one flagged 0x00800000 is removed and not
    // converted, while the others become rests without notes.
    ASSERT_EQ(frame.GetEntryCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.flags & kEntryIsNote, 0u) << i;
        EXPECT_EQ(entry.noteCount, 0) << i;
    }
    // The conversion must clear only what makes the entry a note; this flag, given to the third
    // entry, has to survive.
    EXPECT_EQ(frame.GetEntry(1)->flags & 0x00080000u, 0x00080000u);

    // Through the notation of kind 5 the whole layer becomes rests.
    LTGRAF layer;
    layer.AppendEntryCopy(AltNote(0, 1024));
    layer.AppendEntryCopy(AltNote(1024, 256, 0x00800000));
    layer.AppendEntryCopy(AltNote(1024, 3072));
    EXPECT_EQ(Apply(layer, nullptr, AltInfo(kAltNotationRests, 0), 2, 0), 0);
    // Guards the loop below, which would pass without checking anything if the layer had been
    // emptied.
    ASSERT_GT(layer.GetEntryCount(), 0);
    for (int32_t i = 0; i < layer.GetEntryCount(); ++i) {
        EXPECT_EQ(layer.GetEntry(i)->flags & kEntryIsNote, 0u) << i;
        EXPECT_EQ(layer.GetEntry(i)->flags & 0x00800000u, 0u) << i;
    }
}

TEST_F(AltNotationFrames, SlashNoteheadsTakeTheSlashStepOnTheLayersRhythm)
{
    LTGRAF frame;
    TENTRY chord = AltNote(0, 1024);
    // The chord starts with two notes, both carrying 0x01000000, so the test can see that one note
    // is left and that it has lost that bit.
    chord.SetNoteCount(2);
    chord.notes[1] = {DisplacementToPitchWord(4, 0), kNoteInUse | 0x01000000u | (2u << 16)};
    chord.notes[0].noteWord |= 0x01000000u;
    frame.AppendEntryCopy(chord);
    frame.MakeSlashNoteheads(0, kEndOfMeasure, true, staffSpec, &key);
    const TENTRY& entry = *frame.GetEntry(0);
    EXPECT_EQ(entry.noteCount, 1);
    EXPECT_EQ(entry.notationKind, 2);
    // Both bits of the mask must be set; testing for a nonzero result would accept either one
    // alone.
    EXPECT_EQ(entry.flags & 0x101u, 0x101u);
    EXPECT_EQ(entry.notes[0].noteWord & 0x01000000u, 0u);
    EXPECT_EQ(entry.notes[0].pitchWord, DisplacementToPitchWord(GetSlashNoteStep(entry.clef, -4, &key, false), 0));
}

TEST(AltNotationSlashStep, TheSlashSitsAtItsPositionUnderTheClefAndKey)
{
    const ClefDef* treble = GetClefDef(0);
    ASSERT_NE(treble, nullptr);
    // With the built-in adjust of -10 for clef 0 this is -4 + 10 = 6, the same step the percussion
    // case below gives without using the clef.
    EXPECT_EQ(GetSlashNoteStep(0, -4, nullptr, false), -4 - treble->adjust);
    // A percussion staff counts middle C ten steps below the top line.
    EXPECT_EQ(GetSlashNoteStep(0, -4, nullptr, true), 6);
    const KeySpec dMajor{2};
    // The key moves the slash by its step offset and its tonic step, both subtracted from the 6
    // found without a key.
    EXPECT_EQ(GetSlashNoteStep(0, -4, &dMajor, true),
              6 - dMajor.keyAttrs.stepOffset - int16_t(dMajor.tonicStep));
}

TEST(AltNotationSlashStep, ATwoMeasureRepeatIsDrawnOnEverySecondMeasureOfItsRange)
{
    // A range starting at measure 5: signs at the ends of 5 and 7 only.
    const std::vector<bool> expected{true, false, true, false};
    // The distance from the start of the range decides: 5 - 5 = 0 and 7 - 5 = 2 are even and get
    // the two-bar sign, while 6 and 8 are odd and do not. One-bar signs appear on all four
    // measures.
    for (int16_t m = 5; m <= 8; ++m) {
        EXPECT_EQ(MeasureRepeatSignDrawn(int16_t(kAltNotationTwoBarRepeat), 5, m), expected[m - 5]) << m;
        EXPECT_TRUE(MeasureRepeatSignDrawn(int16_t(kAltNotationOneBarRepeat), 5, m)) << m;
    }
    // The blank kind has no sign, even on the first measure of its range.
    EXPECT_FALSE(MeasureRepeatSignDrawn(int16_t(kAltNotationBlank), 5, 5));
}

class AltNotationRepeatSigns : public LayoutDocument {
protected:
    static constexpr int16_t kSignFont = 40;
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, kSignFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The update area is opened to the integer limits so that no sign is left out for lying
        // outside it.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // These font entries are global, so both are kept here and put back in TearDown; otherwise
        // later tests would draw with the sign font.
        saved[0] = DefaultFonts[20];
        saved[1] = DefaultFonts[21];
        DefaultFonts[20] = FONTSPEC{kSignFont, 24, 0};
        DefaultFonts[21] = FONTSPEC{kSignFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[20] = saved[0];
        DefaultFonts[21] = saved[1];
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC saved[2]{};
};

TEST_F(AltNotationRepeatSigns, SignsAreCentredBetweenOrOnTheBarlines)
{
    const MusicCharsPrefs& chars = GetMusicCharsPrefs();
    {
        RecordedDrawing recorded;
        DrawMeasureRepeatSign(int16_t(kAltNotationOneBarRepeat), 100, 300, 200, 1, 1, 24);
        const auto drawn = recorded.Chars();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0]->character, chars.symOneBarRepeat);
        // The middle between the barlines is (100 + 300) / 2 = 200. The recorded x is where the
        // character starts, so a centred sign starts at or before 200.
        EXPECT_LE(drawn[0]->x, 200.0f);
        // The expected height is 200 - 48 - 24 = 128.
        EXPECT_FLOAT_EQ(drawn[0]->y, float(200 - 48 - 24));
    }
    {
        RecordedDrawing recorded;
        DrawMeasureRepeatSign(int16_t(kAltNotationTwoBarRepeat), 100, 300, 200, 5, 5, 24);
        const auto drawn = recorded.Chars();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0]->character, chars.symTwoBarRepeat);
        // The two-bar sign is centred on the right barline at 300, not between the barlines, so it
        // starts at or before 300.
        EXPECT_LE(drawn[0]->x, 300.0f);
        // Character 50 is the digit 2, drawn as a second character after the sign.
        EXPECT_EQ(drawn[1]->character, 50);
        EXPECT_FLOAT_EQ(drawn[1]->y, float(200 + chars.twoBarRepeatNumberOffset + 36));
    }
    {
        RecordedDrawing recorded;
        // The range starts at measure 5, so measure 6 is the second of the pair and draws nothing:
        // the sign on the barline between them already stands for both.
        DrawMeasureRepeatSign(int16_t(kAltNotationTwoBarRepeat), 100, 300, 200, 5, 6, 24);
        EXPECT_TRUE(recorded.Chars().empty());
    }
}
