/*
 * Works out, for the entries of a frame, which character each notehead or rest uses, how wide it
 * is, where the stems attach and at which x each notehead lands. CalcEntryWidthsRange runs
 * CalcWidths on each entry, which first fills the note layouts through CalcNoteLayouts and then
 * reduces them to one up-stem and one down-stem offset. CalcNoteheadPositions reads those offsets
 * and layouts, so it has to come after CalcWidths. Widths, stem connections and stem offsets are
 * in 1/64 VVPU, while xPos and the notehead positions are in whole VVPU. Measuring goes through
 * the global graphics state, and a GlyphWidthCache carried from entry to entry avoids measuring
 * the same glyph again.
 */
#include "velmar/entrydraw/entry_widths.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/maps/percussion_note_lookups.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/util/engine_math.h"

namespace {

// Notation kinds of an entry (TENTRY::notationKind).
constexpr int32_t kWidthsSlashNoteheads = 2;
constexpr int32_t kWidthsBeatSlashes = 3;
constexpr int32_t kWidthsShapeNotes = 4;

// The entry of the default-font table that staves take their music font
// from (StaffSpec::GetMusicFont): a stem connection stored for font 0 means it.
constexpr int32_t kWidthsMusicFontEntry = 0;

// Entry flag bits that decide the stem sides.
constexpr uint32_t kWidthsSplitStem = 0x00000002;
constexpr uint32_t kWidthsBothStems = 0x00000004;

// Durations (VDU) that separate the notehead and rest classes.
constexpr int32_t kWidthsHalf = 2048;
constexpr int32_t kWidthsWhole = 4096;
constexpr int32_t kWidthsDoubleWhole = 8192;

// The notated duration as a VDU count: 0x8000 (a longa) is stored in the
// signed field as its bit pattern.
int32_t WidthsNotatedVdu(const TENTRY& entry)
{
    // Going through uint16_t keeps 0x8000 at 32768. Sign-extended it would be -32768, fall below
    // every duration threshold and get the shortest-value glyph.
    return int32_t(uint16_t(entry.notatedDuration));
}

bool WidthsIsNoteEntry(const TENTRY& entry)
{
    return (entry.flags & kEntryIsNote) != 0;
}

// v / 64 rounded half away from zero: 1/64 VVPU to VVPU.
int32_t WidthsWholeVvpu(int32_t v)
{
    // Integer division truncates toward zero, so the half is added with the sign of v: 31 gives 0,
    // 32 gives 1, and -32 gives -1.
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

FONTSPEC WidthsDefaultMusicFont()
{
    FONTSPEC font{0, 0, 0};
    font.SetFromDefault(kWidthsMusicFontEntry);
    return font;
}

// The stem-connection values of a notehead character in a font, at size s
// over base b; zeros when the table has no entry for them.
void WidthsFindStemConnection(uint16_t character, const FONTSPEC& font, float size, float base, int16_t out[4])
{
    std::fill(out, out + 4, int16_t(0));
    const MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const int16_t musicFont = WidthsDefaultMusicFont().fontId;
    for (const StemConnection& entry : prefs.stemConnections) {
        // A zero character ends the list; entries after it are not looked at.
        if (entry.character == 0)
            return;
        // Only the low bytes are compared, so characters that differ in the high byte alone share
        // an entry.
        if ((entry.character & 0xFF) != (character & 0xFF))
            continue;
        // Font 0 and the default music font count as the same font in both directions, whichever
        // of the two sides holds the 0.
        const bool sameFont = entry.font == font.fontId || (entry.font == 0 && font.fontId == musicFont) ||
                              (font.fontId == 0 && entry.font == musicFont);
        if (!sameFont)
            continue;
        // The stored values apply at size b, so they scale with the glyph: a value of 96 at size
        // 75 over base 100 becomes 72.
        for (int32_t k = 0; k < 4; ++k)
            out[k] = int16_t(RoundHalfAwayToInt32(double(entry.values[k]) * double(size) / double(base)));
        // The first matching entry wins; later duplicates have no effect.
        return;
    }
}

// The advance width (1/64 VVPU) of a character in a font at a font scaling,
// measured on the current context; font and scaling are put back.
int32_t WidthsMeasureNotehead(uint16_t character, const FONTSPEC& font, float scaling)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Without a current context nothing can be measured and the width is 0.
    if (!context)
        return 0;
    // The scaling and the font belong to shared drawing state, so both are kept here and put back
    // after measuring; otherwise later drawing would continue in the notehead's font and size.
    const float keptScaling = GlobalGState.fontScaling;
    const FONTSPEC keptFont = context->fontState.font;
    GlobalGState.SetFontScaling(scaling, false);
    SetDrawFont(font);
    const int32_t width = context->CharWidthVVPU64(character);
    SetDrawFont(keptFont);
    GlobalGState.SetFontScaling(keptScaling, false);
    return width;
}

}  // namespace

// The notation kind of the entry decides first; percussion lookup applies only when that kind
// names no notehead of its own, and defaultChar is the result when neither applies.
uint16_t NoteheadCharFor(uint16_t defaultChar, int16_t step, const ENOTE& note, const TENTRY& entry,
                         const KeySpec* keySpec)
{
    const MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const int32_t duration = WidthsNotatedVdu(entry);
    switch (entry.notationKind) {
    case kWidthsBeatSlashes:
        return prefs.symSlashBar;
    case kWidthsSlashNoteheads:
        // The limits are lower bounds, so dotted values stay in their class: a dotted quarter
        // (1536) is below 2048 and gets the quarter slash, a dotted half (3072) gets the half
        // slash.
        if (duration < kWidthsHalf)
            return prefs.symQuartSlash;
        if (duration < kWidthsWhole)
            return prefs.symHalfSlash;
        return duration < kWidthsDoubleWhole ? prefs.symWholeSlash : prefs.symDwholeSlash;
    case kWidthsShapeNotes: {
        // A null key signature is replaced by the empty one, so the tonic and step count can be
        // read below without further checks.
        const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
        const NOTESHAPES_LIST& shapes = GetCurrentNoteShapes();
        int32_t degree = step;
        // With the list's flag set, the shape is chosen by step plus tonic step instead of by the
        // step alone.
        if (shapes.GetFlag())
            degree += key.tonicStep;
        // The fallback to 7 keeps the modulo below from dividing by zero.
        const int32_t steps = key.diatonicSteps > 0 ? key.diatonicSteps : 7;
        degree %= steps;
        // The remainder keeps the sign of the dividend, so notes below the reference need a lift
        // into 0 to steps - 1: with 7 steps, -9 leaves -2 and becomes 5.
        if (degree < 0)
            degree += steps;
        return shapes.GetChar(degree, NoteShapesColumnForDuration(duration));
    }
    default:
        break;
    }
    if (IsPercussionStaffMode()) {
        uint16_t type = 0;
        // Notes of an entry without note details keep type 0 for the lookup.
        if (entry.flags & kEntryHasNoteDetails) {
            const PercNoteCode code(entry.entryNumber, uint16_t(GetNoteId(note)));
            type = code.noteType;
        }
        // The lookup starts from the default character, which therefore stands if nothing is
        // written to it.
        uint16_t character = defaultChar;
        GetPercNoteheadChar(type, duration, &character);
        return character;
    }
    return defaultChar;
}

// Picks the glyph from the notated duration alone. Notes have four classes, so a longa shares the
// double whole head; rests have a finer table.
uint16_t TENTRY::GetDefaultGlyphChar() const
{
    const int32_t d = WidthsNotatedVdu(*this);
    if (WidthsIsNoteEntry(*this)) {
        if (d >= kWidthsDoubleWhole)
            return symDwholeHead;
        if (d >= kWidthsWhole)
            return symWholeHead;
        return d < kWidthsHalf ? symQuartHead : symHalfHead;
    }
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    const struct {
        int32_t from;
        uint16_t character;
    } rests[] = {{16384, p.symLongaRest}, {8192, p.symDwRest}, {4096, p.symWRest}, {2048, p.symHRest},
                 {1024, p.symQRest},      {512, p.symERest},   {256, p.symSRest},  {128, p.symTRest},
                 {64, p.symSxRest}};
    // The table must stay in descending order because the first limit reached wins: 1536 fails
    // 2048 and stops at 1024, the quarter rest. Anything under 64 falls through to the last rest
    // character.
    for (const auto& rest : rests) {
        if (d >= rest.from)
            return rest.character;
    }
    return p.symOteRest;
}

// Fills one layout per note, or a single one for a rest, with pitch, character, alteration
// indices, stem connection and width. It does nothing without layouts or when the base scale
// rounds to zero at two decimals, since that scale is a divisor for the stem connections.
void TENTRY::CalcNoteLayouts(const KeySpec* keySpec, GlyphWidthCache& cache)
{
    const float base = GlobalGState.secondScale;
    if (!noteLayouts || RoundHalfAwayToInt32(double(base) * 100.0) == 0)
        return;
    const uint16_t defaultGlyph = GetDefaultGlyphChar();
    const float current = GlobalGState.fontScaling;
    const PitchContext context(keySpec, *this);
    const bool noteEntry = WidthsIsNoteEntry(*this);
    // The count is bounded by the note count, the entry maximum and the allocated capacity, so
    // neither array is overrun. A rest still reads notes[0].
    const int32_t count =
        std::min<int32_t>(noteEntry ? std::min<int32_t>(noteCount, kMaxEntryNotes) : 1, GetNoteLayoutCapacity());
    const bool stemConnections = GetMusicCharsPrefs().stemConnectionsOn != 0;
    for (int32_t i = 0; i < count; ++i) {
        NOTELAYOUT& item = noteLayouts[i];
        const ENOTE& note = notes[i];
        FONTSPEC itemFont = font;
        item.pitchStep = ConvertNoteWithPitchContext(note, context, &item.pitchAlter);
        // A rest keeps its rest character: the notehead rules are for notes.
        item.noteheadChar =
            noteEntry ? NoteheadCharFor(defaultGlyph, item.pitchStep, note, *this, keySpec) : defaultGlyph;
        item.defaultChar = int16_t(defaultGlyph);
        // -1 means no alteration record, and 100 percent means unaltered size; both stand unless a
        // record is found below.
        item.noteAlterIndex = -1;
        item.acciAlterIndex = -1;
        item.noteheadPercent = 100;
        float size = current;
        if ((flags & kEntryHasNoteDetails) && item.noteAlter && item.acciAlter) {
            const uint16_t noteId = uint16_t(GetNoteId(note));
            item.noteAlterIndex = item.noteAlter->FindForNote(entryNumber, noteId);
            if (item.noteAlterIndex >= 0) {
                const NOTEALTER& alter = *item.noteAlter;
                // Zero in the character or the percentage means that part is not overridden, so a
                // record may change just the font or just the size. A percentage of 75 makes the
                // size 0.75 of the current scaling.
                if (alter.fontChar != 0)
                    item.noteheadChar = alter.fontChar;
                if (alter.flag & kNoteAlterCustomFont)
                    itemFont = FONTSPEC{alter.fontID, alter.fontSize, alter.efx};
                if (alter.resizePercent != 0) {
                    item.noteheadPercent = alter.resizePercent;
                    size = float(alter.resizePercent) * current / 100.0f;
                }
            }
            item.acciAlterIndex = item.acciAlter->FindForNote(entryNumber, noteId);
        }
        if (stemConnections) {
            if ((cache.glyphChar & 0xFF) == (item.noteheadChar & 0xFF) && cache.glyphFont == itemFont) {
                std::copy(cache.glyphConnect, cache.glyphConnect + 4, item.stemConnect);
            } else {
                WidthsFindStemConnection(item.noteheadChar, itemFont, size, base, item.stemConnect);
                std::copy(item.stemConnect, item.stemConnect + 4, cache.glyphConnect);
            }
        }
        // A width is reused only if character, font and size all match, so a chord of identical
        // heads is measured once.
        if (!(cache.glyphChar == item.noteheadChar && cache.glyphFont == itemFont && cache.glyphScale == size)) {
            cache.glyphWidth = WidthsMeasureNotehead(item.noteheadChar, itemFont, size);
            cache.glyphChar = item.noteheadChar;
            cache.glyphFont = itemFont;
            cache.glyphScale = size;
        }
        // The layout stores 16 bits; clamping keeps an oversized width from wrapping to the
        // opposite sign.
        item.noteheadWidth = int16_t(std::clamp<int32_t>(cache.glyphWidth, INT16_MIN, INT16_MAX));
        // A starting value only: CalcNoteheadPositions replaces it once the stem offsets are
        // known.
        item.noteheadX = xPos;
    }
}

// Derives the stem offsets relative to xPos. The layouts must be filled first because the offsets
// come from their widths and stem connections. Rests and entries without usable layouts get the
// cached symbol width as up-stem offset and 0 as down-stem offset.
void TENTRY::CalcWidths(const KeySpec* keySpec, GlyphWidthCache& cache)
{
    EnsureNoteLayouts();
    CalcNoteLayouts(keySpec, cache);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const int32_t reference = context ? RoundHalfAwayToInt32(double(context->GetCachedSymbolWidth()) * 64.0) : 0;
    int32_t up = reference;
    int32_t down = 0;
    const int32_t count = std::min<int32_t>(std::min<int32_t>(noteCount, kMaxEntryNotes), GetNoteLayoutCapacity());
    if (WidthsIsNoteEntry(*this) && count > 0) {
        up = INT32_MIN;
        down = INT32_MAX;
        for (int32_t i = 0; i < count; ++i) {
            // The up stem goes to the rightmost connection point and the down stem to the
            // leftmost, so the widest head of a chord sets the line: widths 640 and 700 with zero
            // connections give 700.
            up = std::max(up, int32_t(noteLayouts[i].noteheadWidth) + noteLayouts[i].stemConnect[2]);
            down = std::min(down, int32_t(noteLayouts[i].stemConnect[3]));
        }
    }
    // A split stem over a second: which stem moves depends on the notes' own
    // stem sides.
    const bool secondPair = noteCount == 2 && (notes[0].noteWord & kNoteSecondFlipLeft) &&
                            (notes[1].noteWord & kNoteSecondFlipRight);
    if ((flags & (kWidthsSplitStem | kWidthsBothStems)) && secondPair) {
        // Both-stems is tested first and so takes precedence when the split flag is set as well.
        if (flags & kWidthsBothStems) {
            up = 0;
        } else {
            // For a split stem, an offset moves only when both notes have the same side: both up
            // shifts the down-stem offset by one symbol width, both down sets the up-stem offset
            // to 0. With opposite sides both offsets stay.
            const bool upperDown = !(notes[1].noteWord & kNoteOwnStemSide);
            if (notes[0].noteWord & kNoteOwnStemSide) {
                if (!upperDown)
                    down += reference;
            } else if (upperDown) {
                up = 0;
            }
        }
    }
    upStemX = up;
    downStemX = down;
}

// Places each head against the stem offsets from CalcWidths and records the entry's left and right
// extent. It returns the right extent, or the previously stored one if there are no layouts.
int32_t TENTRY::CalcNoteheadPositions()
{
    if (!noteLayouts)
        return noteheadRight;
    const float base = GlobalGState.secondScale;
    const int32_t lineWidth = DocStemBeamOptions.stemLineWidth;
    // The stem thickness is brought to the current scale; with a base scale near zero the division
    // is skipped and the unscaled thickness is used.
    const int32_t g = std::fabs(base) > kGraphicsFloatTolerance
                          ? RoundHalfAwayToInt32(double(lineWidth) * double(GlobalGState.GetScale()) / double(base))
                          : lineWidth;
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    if (!WidthsIsNoteEntry(*this)) {
        NOTELAYOUT& item = noteLayouts[0];
        item.noteheadX = xPos;
        item.stemSide = 0;
        left = xPos;
        right = xPos + WidthsWholeVvpu(item.noteheadWidth);
    } else {
        const int32_t duration = WidthsNotatedVdu(*this);
        const int32_t count =
            std::min<int32_t>(std::min<int32_t>(noteCount, kMaxEntryNotes), GetNoteLayoutCapacity());
        for (int32_t i = 0; i < count; ++i) {
            NOTELAYOUT& item = noteLayouts[i];
            const uint32_t word = notes[i].noteWord;
            // With a split stem each note follows its own side; otherwise the whole entry follows
            // its stem-up flag.
            const bool upSide = (flags & kWidthsSplitStem) ? (word & kNoteOwnStemSide) != 0 : (flags & kEntryStemUp) != 0;
            const int32_t width = item.noteheadWidth;
            int32_t x = xPos;
            if (upSide) {
                // Normally the right edge of the head meets the up stem, so narrower heads move
                // right: offset 700, width 640 and zero connection leave 60, which rounds to 1
                // VVPU. A head flipped to the right puts its left edge there instead, pulled back
                // by the stem thickness so that it overlaps the line. Whole notes and longer have
                // no stem to overlap and move back a fixed 5 VVPU.
                if (!(word & kNoteSecondFlipRight))
                    x += WidthsWholeVvpu(upStemX - item.stemConnect[2] - width);
                else if (duration < kWidthsWhole)
                    x += WidthsWholeVvpu(upStemX - item.stemConnect[3] - g);
                else
                    x += WidthsWholeVvpu(upStemX - item.stemConnect[3]) - 5;
            } else {
                // The mirror case: the left edge meets the down stem, and a head flipped to the
                // left ends at the stem's far side. With offset 0, thickness 64, width 640 and
                // zero connection that is -576, or -9 VVPU; a whole note gets -10 + 5 = -5.
                if (!(word & kNoteSecondFlipLeft))
                    x += WidthsWholeVvpu(downStemX - item.stemConnect[3]);
                else if (duration < kWidthsWhole)
                    x += WidthsWholeVvpu(downStemX + g - item.stemConnect[2] - width);
                else
                    x += WidthsWholeVvpu(downStemX - item.stemConnect[2] - width) + 5;
            }
            item.noteheadX = int16_t(x);
            item.stemSide = upSide ? 1 : 0;
            left = std::min(left, x);
            right = std::max(right, x + WidthsWholeVvpu(width));
        }
    }
    // If no note was placed, the limits still hold their start values and both extents collapse to
    // xPos.
    noteheadLeft = int16_t(left == INT32_MAX ? xPos : left);
    noteheadRight = int16_t(right == INT32_MIN ? xPos : right);
    return noteheadRight;
}

void LTGRAF::CalcEntryWidths(const KeySpec* keySpec)
{
    // One cache serves the whole frame, so glyphs repeated across entries are not measured again.
    GlyphWidthCache cache;
    CalcEntryWidthsRange(0, GetEntryCount() - 1, keySpec, cache);
}

void LTGRAF::CalcEntryWidthsRange(int32_t first, int32_t last, const KeySpec* keySpec, GlyphWidthCache& cache)
{
    // Both ends are inclusive and clipped to the frame; an empty frame gives an end of -1 and the
    // loop does not run.
    const int32_t end = std::min(last, GetEntryCount() - 1);
    for (int32_t i = std::max(first, int32_t(0)); i <= end; ++i)
        GetEntry(i)->CalcWidths(keySpec, cache);
}
