// Entry widths and notehead positions measured on the screen context with the
// music font: the characters chosen, the glyph cache, sizes from note
// alterations, stem connections, stem offsets and the noteheads of seconds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "../db/record_access_document.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "support/recorded_drawing.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/util/engine_math.h"

namespace entry_widths_test {

namespace {

constexpr int16_t kMusicFont = 40;
// Chord gives its entries this number and the tests save note alterations under it, so the two
// must agree for a lookup to succeed.
constexpr int32_t kEntry = 60;
constexpr uint32_t kNoteEntry = kEntryValid | kEntryIsNote;

// Turns 64ths into whole units, rounding halves away from zero: 96 gives 2 and -96 gives -2.
// Integer division cuts toward zero, so negative values need their own branch; adding 32 to -96
// would give -1.
int32_t W(int32_t v)
{
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

// Builds an entry with one note per displacement, in the order given; an empty list gives an entry
// without notes, used for rests. Call SortNotesForKey afterwards where a test relies on index 0
// being the lower note.
TENTRY Chord(std::initializer_list<int16_t> displacements, int16_t duration = 1024, uint32_t flags = kNoteEntry)
{
    TENTRY entry;
    entry.entryNumber = kEntry;
    entry.flags = flags;
    entry.notatedDuration = duration;
    entry.font = FONTSPEC{kMusicFont, 24, 0};
    // The count is set before the loop writes to the notes.
    entry.SetNoteCount(int16_t(displacements.size()));
    int16_t i = 0;
    for (int16_t d : displacements) {
        // Note ids start at 1 and sit in the upper half of the word. NOTEALTER(1) and
        // PercNoteCode(1) in the tests therefore address the first note.
        entry.notes[i] = {DisplacementToPitchWord(d, 0), kNoteInUse | (uint32_t(i + 1) << 16)};
        ++i;
    }
    return entry;
}

// Sets up a screen context whose entry font and reference font are the same music font at 100
// percent. The tests build entries with Chord, run CalcWidths and then, where positions matter,
// CalcNoteheadPositions, and compare the results with Measure, which asks the context directly and
// bypasses the glyph cache. Options, staff mode and the reference font are global and are restored
// in TearDown.
class EntryWidths : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetNoteheadOptions();
        ResetStemBeamOptions();
        // Returns the previous mode, which TearDown puts back after the tests that switch it on.
        keptMode = SetPercussionStaffMode(false);
        surface = std::make_unique<MusicSurface>(400, 300, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 200));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.secondScale = 100.0f;
        keptReference = DefaultFonts[24];
        DefaultFonts[24] = FONTSPEC{kMusicFont, 24, 0};
        // The reference width is cached in the context. Clearing it after the font change keeps a
        // width measured with an earlier font out of the tests.
        GlobalGState.GetCurrentContext()->cachedSymbolWidth = 0.0f;
    }
    void TearDown() override
    {
        // Cleared again so that the test font's width does not outlive the font restored on the
        // next line.
        GlobalGState.GetCurrentContext()->cachedSymbolWidth = 0.0f;
        DefaultFonts[24] = keptReference;
        surface->EndOutput();
        surface.reset();
        SetPercussionStaffMode(keptMode);
        // The percussion list is global and one test fills it.
        LoadedPercussionNotes.SetCount(0);
        ResetMusicCharOptions();
        RecordAccessDocument::TearDown();
    }
    // The width of a character of the entry font at a font scaling.
    static int32_t Measure(uint16_t character, float scaling = 100.0f)
    {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        // The tests go on measuring entries after calling this, so the scaling has to return to
        // its former value.
        const float kept = GlobalGState.fontScaling;
        // The scaling is set before the font is selected, so the font is taken at the requested
        // size.
        GlobalGState.SetFontScaling(scaling, false);
        context->fontState.SetFont(FONTSPEC{kMusicFont, 24, 0});
        // The width is in 64ths of a VVPU, the unit of noteheadWidth and the stem offsets; W
        // converts it for comparison with positions.
        const int32_t width = context->CharWidthVVPU64(character);
        GlobalGState.SetFontScaling(kept, false);
        return width;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC keptReference{};
    bool keptMode = false;
};

}  // namespace

TEST_F(EntryWidths, TheDefaultCharacterFollowsTheDurationClass)
{
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    struct Case {
        bool note;
        int16_t duration;
        uint16_t character;
    };
    // The highest bit of the duration decides, so dots do not change the class: 3072 counts as
    // 2048, 768 as 512 and 8191 as 4096. The last case is negative as an int16_t and must be read
    // as 32768 to reach the longest rest.
    const Case cases[] = {
        {true, 512, symQuartHead},   {true, 2048, symHalfHead},   {true, 3072, symHalfHead},
        {true, 4096, symWholeHead},  {true, 8191, symWholeHead},  {true, 8192, symDwholeHead},
        {false, 16384, p.symLongaRest}, {false, 8192, p.symDwRest}, {false, 4096, p.symWRest},
        {false, 3072, p.symHRest},   {false, 1024, p.symQRest},   {false, 768, p.symERest},
        {false, 256, p.symSRest},    {false, 128, p.symTRest},    {false, 64, p.symSxRest},
        {false, 48, p.symOteRest},   {false, int16_t(0x8000), p.symLongaRest},
    };
    for (const Case& c : cases) {
        // Rests are built with a note too, so it is the missing kEntryIsNote flag, not an empty
        // note list, that selects the rest character.
        TENTRY entry = Chord({0}, c.duration, c.note ? kNoteEntry : kEntryValid);
        EXPECT_EQ(entry.GetDefaultGlyphChar(), c.character) << c.note << " " << c.duration;
    }
    EXPECT_EQ(p.symOteRest, 229);
    EXPECT_EQ(p.symLongaRest, 221);
}

TEST_F(EntryWidths, EqualConsecutiveNoteheadsAreMeasuredOnceAndAResizedOneAgain)
{
    // The plain width at full size, used below both as the expected value and as the upper bound
    // for the resized note.
    const int32_t quarter = Measure(207);
    ASSERT_GT(quarter, 0);
    GlyphWidthCache cache;
    TENTRY first = Chord({0});
    first.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(first.noteLayouts[0].noteheadChar, 207);
    EXPECT_EQ(first.noteLayouts[0].noteheadWidth, quarter);
    EXPECT_EQ(cache.glyphChar, 207);
    EXPECT_FLOAT_EQ(cache.glyphScale, 100.0f);

    // A second quarter in the same font takes the cached width.
    cache.glyphWidth = 1234;
    // The pitch differs from the first chord's, but character, font and size agree, so the planted
    // 1234 must come back. A fresh measurement would give the real width.
    TENTRY second = Chord({2});
    second.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(second.noteLayouts[0].noteheadWidth, 1234);

    // A note resized to 75 percent is measured again at that size.
    second.flags |= kEntryHasNoteDetails;
    // The alteration is saved for note 1 of kEntry, and the entry needs the details flag set above
    // for it to be taken into account.
    NOTEALTER small(1);
    small.resizePercent = 75;
    ASSERT_GE(small.SaveForNote(kEntry, false), 0);
    second.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(second.noteLayouts[0].noteheadPercent, 75);
    // Index 0 is the alteration just saved, while -1 means that no accidental alteration was
    // found.
    EXPECT_EQ(second.noteLayouts[0].noteAlterIndex, 0);
    EXPECT_EQ(second.noteLayouts[0].acciAlterIndex, -1);
    // The size belongs to what the cache compares. Had the change from 100 to 75 been missed, the
    // planted 1234 would have been used again.
    EXPECT_FLOAT_EQ(cache.glyphScale, 75.0f);
    EXPECT_EQ(second.noteLayouts[0].noteheadWidth, Measure(207, 75.0f));
    EXPECT_LT(second.noteLayouts[0].noteheadWidth, quarter);
}

TEST_F(EntryWidths, AnAlterationWithSizeZeroKeepsFullSizeAndItsCharacterReplacesTheNotehead)
{
    TENTRY entry = Chord({0}, 1024, kNoteEntry | kEntryHasNoteDetails);
    NOTEALTER alter(1);
    // Zero stands for no size given. Taken literally, it would shrink the notehead to nothing.
    alter.resizePercent = 0;
    alter.fontChar = 250;
    ASSERT_GE(alter.SaveForNote(kEntry, false), 0);
    GlyphWidthCache cache;
    entry.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(entry.noteLayouts[0].noteheadPercent, 100);
    EXPECT_EQ(entry.noteLayouts[0].noteheadChar, 250);
    // The character chosen by the duration is kept beside the replacement, while the width is that
    // of the replacement.
    EXPECT_EQ(entry.noteLayouts[0].defaultChar, int16_t(symQuartHead));
    EXPECT_EQ(entry.noteLayouts[0].noteheadWidth, Measure(250));
}

// With no connection offsets, an up stem stands at the notehead's width and a down stem at 0.
TEST_F(EntryWidths, WithoutStemConnectionsStemsStandAtTheNoteheadEdges)
{
    const int32_t w = Measure(207);
    GlyphWidthCache cache;
    TENTRY entry = Chord({0, 4});
    entry.xPos = 100;
    entry.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(entry.upStemX, w);
    EXPECT_EQ(entry.downStemX, 0);
    for (int16_t n = 0; n < 2; ++n)
        EXPECT_EQ(entry.noteLayouts[n].stemConnect[2], 0);
    // CalcWidths has already worked out both stem offsets, so the direction can be set afterwards;
    // CalcNoteheadPositions reads it.
    entry.flags |= kEntryStemUp;
    // The return value is the right edge in whole units, here the entry's x plus one notehead
    // width.
    EXPECT_EQ(entry.CalcNoteheadPositions(), 100 + W(w));
    EXPECT_EQ(entry.noteLayouts[0].noteheadX, 100);
    // Displacements 0 and 4 are too far apart to collide, so both noteheads share one column.
    EXPECT_EQ(entry.noteLayouts[1].noteheadX, 100);
    EXPECT_EQ(entry.noteLayouts[0].stemSide, 1);
    EXPECT_EQ(entry.noteheadLeft, 100);
}

TEST_F(EntryWidths, TheUpperNoteOfASecondGoesRightOfAnUpStemAndTheLowerLeftOfADownStem)
{
    const int32_t w = Measure(207);
    // The stem's thickness in 64ths. The shifted notehead overlaps the stem by this amount, so
    // that no gap or double line shows between them.
    const int32_t g = DocStemBeamOptions.stemLineWidth;
    TENTRY entry = Chord({0, 1});
    entry.SortNotesForKey(&GetEmptyKeySpec(), true);
    entry.xPos = 100;
    entry.flags |= kEntryStemUp;
    GlyphWidthCache cache;
    entry.CalcWidths(&GetEmptyKeySpec(), cache);
    const int32_t right = entry.CalcNoteheadPositions();
    EXPECT_EQ(entry.noteLayouts[0].noteheadX, 100);
    // The offsets are added in 64ths and rounded once. Rounding each term separately could differ
    // by a unit from the result.
    const int32_t d = 100 + W(entry.upStemX - entry.noteLayouts[1].stemConnect[3] - g);
    EXPECT_EQ(entry.noteLayouts[1].noteheadX, d);
    // Here the notehead's position and its width are rounded separately and then added, unlike the
    // offsets above.
    EXPECT_EQ(right, d + W(w));
    EXPECT_EQ(entry.noteheadRight, right);
    EXPECT_GT(right, 100 + W(w));

    // Only the direction changes, so the widths from the earlier CalcWidths still hold and the
    // positions alone are computed again.
    entry.flags &= ~kEntryStemUp;
    entry.CalcNoteheadPositions();
    // For a down stem the lower notehead ends at the stem: it starts one notehead width to its
    // left, less the stem's thickness.
    EXPECT_EQ(entry.noteLayouts[0].noteheadX, 100 + W(entry.downStemX + g - w));
    EXPECT_EQ(entry.noteLayouts[1].noteheadX, 100);
    // The same value as above with downStemX at 0, since no stem connections are in use.
    EXPECT_EQ(entry.noteheadLeft, 100 + W(g - w));
    EXPECT_EQ(entry.noteLayouts[0].stemSide, 0);

    // Whole notes of a second sit 5 VVPU further apart.
    TENTRY whole = Chord({0, 1}, 4096);
    whole.SortNotesForKey(&GetEmptyKeySpec(), true);
    whole.xPos = 100;
    whole.flags |= kEntryStemUp;
    whole.CalcWidths(&GetEmptyKeySpec(), cache);
    whole.CalcNoteheadPositions();
    EXPECT_EQ(whole.noteLayouts[1].noteheadX, 100 + W(whole.upStemX) - 5);
}

TEST_F(EntryWidths, StemConnectionsMoveTheStemsAndScaleWithTheNotehead)
{
    MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    // This changes the global options; the reset in TearDown undoes it.
    prefs.stemConnectionsOn = 1;
    // The table entry is matched by font and character. Of the four offsets, in 64ths, the third
    // moves the up stem and the fourth the down stem.
    prefs.stemConnections[0] = StemConnection{kMusicFont, 207, {10, 20, -30, 40}};
    const int32_t w = Measure(207);
    GlyphWidthCache cache;
    TENTRY entry = Chord({0});
    entry.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(entry.noteLayouts[0].stemConnect[0], 10);
    // The offset is added to the normal place at the right edge, so -30 pulls the up stem inward.
    EXPECT_EQ(entry.upStemX, w - 30);
    EXPECT_EQ(entry.downStemX, 40);
    // The cache keeps the offsets together with the width, so a repeated notehead gets both from
    // it.
    EXPECT_EQ(cache.glyphConnect[3], 40);

    // Another character: no table entry, zero connections.
    TENTRY half = Chord({0}, 2048);
    // The cache still holds the quarter's offset of 40. A changed character has to replace the
    // offsets too, or the half note's down stem would move.
    half.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(half.noteLayouts[0].stemConnect[3], 0);
    EXPECT_EQ(half.downStemX, 0);

    // At half size the table's values halve (rounded half away from zero).
    TENTRY small = Chord({0}, 1024, kNoteEntry | kEntryHasNoteDetails);
    NOTEALTER alter(1);
    // At 50 percent the offsets 10, -30 and 40 become 5, -15 and 20. They shrink with the
    // notehead, so the stem meets it at the same spot.
    alter.resizePercent = 50;
    ASSERT_GE(alter.SaveForNote(kEntry, false), 0);
    small.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(small.noteLayouts[0].stemConnect[0], 5);
    EXPECT_EQ(small.noteLayouts[0].stemConnect[2], -15);
    EXPECT_EQ(small.noteLayouts[0].stemConnect[3], 20);
}

TEST_F(EntryWidths, ARestTakesTheReferenceWidthForItsUpStemAndItsOwnCharactersWidth)
{
    // The cached width is a float in whole units; it is scaled to 64ths and rounded to compare
    // with upStemX.
    const int32_t reference = RoundHalfAwayToInt32(double(GlobalGState.GetCurrentContext()->GetCachedSymbolWidth()) * 64.0);
    ASSERT_GT(reference, 0);
    // There are no notes, yet the rest's character and width are stored in the first note layout,
    // so that layout must exist.
    TENTRY rest = Chord({}, 1024, kEntryValid);
    rest.xPos = 40;
    GlyphWidthCache cache;
    rest.CalcWidths(&GetEmptyKeySpec(), cache);
    EXPECT_EQ(rest.noteLayouts[0].noteheadChar, GetMusicCharsPrefs().symQRest);
    // The up stem offset comes from the reference width and not from the rest's glyph, whereas the
    // right edge below uses the glyph's own width.
    EXPECT_EQ(rest.upStemX, reference);
    EXPECT_EQ(rest.downStemX, 0);
    EXPECT_EQ(rest.CalcNoteheadPositions(), 40 + W(Measure(GetMusicCharsPrefs().symQRest)));
    EXPECT_EQ(rest.noteheadLeft, 40);
}

TEST_F(EntryWidths, ARestKeepsItsRestCharacterOnStavesThatChangeNoteheads)
{
    // Percussion mode and the notation kinds 2, 3 and 4 each change the noteheads of notes; a rest
    // has to bypass all of them.
    SetPercussionStaffMode(true);
    for (int32_t kind : {0, 2, 3, 4}) {
        TENTRY rest = Chord({}, 2048, kEntryValid);
        rest.notationKind = kind;
        // A new cache for each kind keeps a width from the previous round from hiding a wrong
        // choice.
        GlyphWidthCache cache;
        rest.CalcWidths(&GetEmptyKeySpec(), cache);
        EXPECT_EQ(rest.noteLayouts[0].noteheadChar, GetMusicCharsPrefs().symHRest) << kind;
        EXPECT_EQ(rest.noteLayouts[0].noteheadWidth, Measure(GetMusicCharsPrefs().symHRest)) << kind;
    }
}

// Usually the up stem stands at w and the down stem at 0. Where a stem would run through the
// notehead displaced by the second, it moves to the opposite side.
TEST_F(EntryWidths, ASplitStemSecondMovesTheStemThatWouldCrossIt)
{
    // The moved down stem is expected at the reference width, not at w, so the two are measured
    // separately.
    const int32_t reference = RoundHalfAwayToInt32(double(GlobalGState.GetCurrentContext()->GetCachedSymbolWidth()) * 64.0);
    const int32_t w = Measure(207);
    struct Case {
        uint32_t entryFlags;
        uint32_t lowerSide;
        uint32_t upperSide;
        int32_t up;
        int32_t down;
    };
    // When both notes are down or the entry has both stems, the up stem moves to 0. When both are
    // up, the down stem moves right. With the lower note down and the upper one up nothing
    // crosses, so the usual places stay.
    const Case cases[] = {
        {0x4, 0, 0, 0, 0},                                   // both stems: the up stem at the left
        {0x2, kNoteOwnStemSide, kNoteOwnStemSide, w, reference},  // both notes up
        {0x2, 0, 0, 0, 0},                                   // both notes down
        {0x2, 0, kNoteOwnStemSide, w, 0},                    // lower down, upper up
        {0x0, 0, 0, w, 0},                                   // a plain stem
    };
    for (const Case& c : cases) {
        TENTRY entry = Chord({0, 1}, 1024, kNoteEntry | c.entryFlags);
        entry.SortNotesForKey(&GetEmptyKeySpec(), true);
        // The side flags are added after sorting, when index 0 is the lower note and index 1 the
        // upper one.
        entry.notes[0].noteWord |= c.lowerSide;
        entry.notes[1].noteWord |= c.upperSide;
        GlyphWidthCache cache;
        entry.CalcWidths(&GetEmptyKeySpec(), cache);
        EXPECT_EQ(entry.upStemX, c.up) << c.entryFlags << " " << c.lowerSide << " " << c.upperSide;
        EXPECT_EQ(entry.downStemX, c.down) << c.entryFlags << " " << c.lowerSide << " " << c.upperSide;
    }
}

TEST_F(EntryWidths, NotationKindsAndPercussionChooseTheNotehead)
{
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    struct Case {
        int32_t kind;
        int16_t duration;
        uint16_t character;
    };
    // Kind 2 picks a slash by duration, kind 3 uses the slash bar, and kind 0 leaves the character
    // of the duration unchanged.
    const Case cases[] = {
        {3, 1024, p.symSlashBar},      {2, 1024, p.symQuartSlash}, {2, 2048, p.symHalfSlash},
        {2, 4096, p.symWholeSlash},    {2, 8192, p.symDwholeSlash}, {0, 1024, symQuartHead},
    };
    for (const Case& c : cases) {
        TENTRY entry = Chord({0}, c.duration);
        entry.notationKind = c.kind;
        EXPECT_EQ(NoteheadCharFor(entry.GetDefaultGlyphChar(), 0, entry.notes[0], entry, &GetEmptyKeySpec()),
                  c.character)
            << c.kind << " " << c.duration;
    }

    // Percussion: the note type's notehead, or the default of the duration.
    LoadedPercussionNotes.SetCount(0);
    // Type 12 links this entry to the code saved below. For a duration of 2048 the second of its
    // four characters, 102, is expected.
    LoadedPercussionNotes.Add(PercussionNoteInfo{12, 4, 101, 102, 103, 104});
    SetPercussionStaffMode(true);
    TENTRY drum = Chord({0}, 2048, kNoteEntry | kEntryHasNoteDetails);
    PercNoteCode code(1);
    code.noteType = 12;
    ASSERT_GE(SavePercNoteCode(code, kEntry), 0);
    EXPECT_EQ(NoteheadCharFor(drum.GetDefaultGlyphChar(), 0, drum.notes[0], drum, nullptr), 102);
    // The saved code still exists, but without the details flag it is not consulted and the half
    // notehead of the duration returns.
    drum.flags &= ~kEntryHasNoteDetails;
    EXPECT_EQ(NoteheadCharFor(drum.GetDefaultGlyphChar(), 0, drum.notes[0], drum, nullptr), symHalfHead);
}

// The shape list is global and is restored on the last line rather than in TearDown. The checks
// are all EXPECTs, which do not leave the test; an ASSERT that failed would skip the restore.
TEST_F(EntryWidths, ShapeNotesGoByScaleDegree)
{
    NOTESHAPES_LIST& shapes = GetCurrentNoteShapes();
    const NOTESHAPES_LIST kept = shapes;
    shapes.SetCount(0);
    for (int32_t i = 0; i < kNoteShapesEntryCount; ++i) {
        NOTESHAPES_ENTRY entry;
        // Numbering the characters from 300 makes the chosen entry readable from the result. Only
        // the quarter slot is filled, which suits the chord's default duration of 1024.
        entry.chars[kNoteShapesQuarter] = uint16_t(300 + i);
        shapes.Add(entry);
    }
    shapes.SetFlag(false);
    TENTRY entry = Chord({0});
    entry.notationKind = 4;
    const KeySpec& key = GetEmptyKeySpec();
    // Displacements wrap in sevens in both directions, so -1 gives degree 6 and 7 gives degree 0.
    // A plain remainder would yield -1 for the first.
    EXPECT_EQ(NoteheadCharFor(207, -1, entry.notes[0], entry, &key), 306);
    EXPECT_EQ(NoteheadCharFor(207, 6, entry.notes[0], entry, &key), 306);
    EXPECT_EQ(NoteheadCharFor(207, 7, entry.notes[0], entry, &key), 300);
    KeySpec dMajor(2);  // two sharps: the tonic two steps up
    shapes.SetFlag(true);
    // With the flag set and a key of two sharps, displacement 0 picks the entry at the key's
    // tonicStep modulo 7 instead of entry 0.
    EXPECT_EQ(NoteheadCharFor(207, 0, entry.notes[0], entry, &dMajor), 300 + (dMajor.tonicStep % 7));
    shapes = kept;
}

TEST_F(EntryWidths, TheFrameMeasuresEveryEntryWithOneCache)
{
    TGRAF frame;
    // The frame stores copies, so the results are read through GetEntry and not from the chords
    // passed in.
    frame.AppendEntryCopy(Chord({0}));
    frame.AppendEntryCopy(Chord({4}, 2048));
    frame.CalcEntryWidths(&GetEmptyKeySpec());
    EXPECT_EQ(frame.GetEntry(0)->noteLayouts[0].noteheadWidth, Measure(207));
    // Both entries go through one cache, so the second must be measured anew for its different
    // character and not inherit the quarter's width.
    EXPECT_EQ(frame.GetEntry(1)->noteLayouts[0].noteheadWidth, Measure(250));
    EXPECT_EQ(frame.GetEntry(1)->upStemX, Measure(250));
}

}  // namespace entry_widths_test
