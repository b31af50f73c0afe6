/*
 * Stacks the accidentals of one chord in columns left of its noteheads and draws them. Placement
 * collects the shown accidentals, sorts them by vertical position, lets the column assignment
 * spread those that would collide, then sorts by column and draws outwards from the notes, each
 * column starting from the leftmost edge reached so far. Accidentals with manual offsets skip the
 * columns unless layers are combined. Font scaling and colour live in the global graphics state,
 * so they are put back after each accidental, and the font at the end.
 */
#include "velmar/entrydraw/entry_accidentals.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/options/entry_attachment_options.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/key_glyphs.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"
#include "velmar/records/layers.h"
#include "velmar/records/entry_flags.h"

namespace {

// Note word bit: the accidental is measured but not drawn.
constexpr uint32_t kAcciNoteHidden = 0x00000010;
// Entry bits read here.
constexpr uint16_t kAcciEntryInactive = 0x0020;
constexpr uint16_t kAcciEntryOffsetsIgnored = 0x0080;
// Fonts and frames.
constexpr int32_t kAcciFontKind = 19;
constexpr int32_t kAcciBoundsKind = 24;
constexpr int32_t kAcciSelectedColorKind = 18;
constexpr int32_t kAcciUnlinkedColorKind = 24;
// NOTEALTER::DiffersFromScore answers.
constexpr int32_t kAcciPartEqual = 2;
constexpr int32_t kAcciNoPartData = 3;

bool AcciOffsetsHonoured(const TENTRY& entry)
{
    return (entry.layoutFlags & kAcciEntryOffsetsIgnored) == 0;
}

const ACCIALTER* AcciAlterOf(const TENTRY& entry, int32_t note)
{
    return entry.noteLayouts ? entry.noteLayouts[note].acciAlter : nullptr;
}

const NOTEALTER* AcciNoteAlterOf(const TENTRY& entry, int32_t note)
{
    return entry.noteLayouts ? entry.noteLayouts[note].noteAlter : nullptr;
}

// A record that only resizes the accidental, with both offsets 0, does not count as manual
// placement, so that accidental still gets an automatic column.
bool AcciIsManuallyPlaced(const TENTRY& entry, int32_t note)
{
    if (!AcciOffsetsHonoured(entry) || !entry.noteLayouts || entry.noteLayouts[note].acciAlterIndex == -1)
        return false;
    const ACCIALTER* alter = entry.noteLayouts[note].acciAlter;
    return alter && (alter->vertPos != 0 || alter->horizPos != 0);
}

int AcciCompareNotePos(const void* a, const void* b)
{
    const int32_t pa = static_cast<const AcciPosInfo*>(a)->notePos;
    const int32_t pb = static_cast<const AcciPosInfo*>(b)->notePos;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

int AcciCompareColumn(const void* a, const void* b)
{
    const int32_t ca = static_cast<const AcciPosInfo*>(a)->column;
    const int32_t cb = static_cast<const AcciPosInfo*>(b)->column;
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

// With 7 steps, displacements 9 and 2 match. Equal displacements match too, and 0 steps answers
// false before the division.
bool AcciIsOctaveMultiple(int32_t a, int32_t b, int32_t steps)
{
    return steps != 0 && (a - b) % steps == 0;
}

// Whether `candidate` clears every accidental already placed in `column`.
bool AcciClearsColumn(const STVLIST<AcciPosInfo>& list, int32_t candidate, int32_t column, int32_t minGap)
{
    // A distance of exactly minGap is clear: with a gap of 18, positions 100 and 118 share a
    // column, 100 and 117 do not. The candidate is not yet placed, so it is never compared with
    // itself.
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const AcciPosInfo& other = list.GetItems()[i];
        if (other.placed && other.column == column &&
            std::abs(other.notePos - list.GetItems()[candidate].notePos) < minGap)
            return false;
    }
    return true;
}

// Sets the font scaling to a percentage of itself; 0 leaves it.
void AcciApplyPercent(int16_t percent)
{
    if (percent != 0)
        GlobalGState.SetFontScaling(float(percent) * GlobalGState.fontScaling / 100.0f, false);
}

// The drawing colour of one own-entry accidental; the caller restores it.
void AcciSetColour(const TENTRY& entry, int32_t note)
{
    const bool screen = (GlobalGState.GetOutputKind() & 1) != 0;
    if (!screen)
        return;
    const bool inactive = (entry.layoutFlags & kAcciEntryInactive) != 0;
    // Selection wins over the colour for a part that differs from the score, because this branch
    // returns in either case.
    if (entry.IsNoteSelected(int16_t(note))) {
        // Read before the mode is switched on, since that call changes the mode AcciDrawState
        // later restores from this same query.
        const bool colourDisplay = GetColorDisplay();
        SetPostScriptColorMode(true, true);
        if (colourDisplay)
            SetElementColor(kAcciSelectedColorKind, inactive, 0);
        return;
    }
    // Entries without note details have no alteration to look up, so the record search is spared.
    if (!(entry.flags & kEntryHasNoteDetails))
        return;
    NOTEALTER alter;
    const int16_t index = alter.FindForNote(entry.entryNumber, uint16_t(GetNoteId(entry.notes[note])));
    if (index < 0)
        return;
    const int32_t differs = NOTEALTER::DiffersFromScore(entry.entryNumber, index);
    if (differs == kAcciPartEqual || differs == kAcciNoPartData)
        return;
    SetPostScriptColorMode(true, true);
    SetElementColor(kAcciUnlinkedColorKind, inactive, 0);
}

// Puts back the font, font scaling, drawing colour and PostScript colour
// mode that drawing one chord's accidentals changes.
class AcciDrawState {
public:
    AcciDrawState()
        : context(GlobalGState.GetCurrentContext()),
          font(context ? context->fontState.font : FONTSPEC{0, 0, 0}),
          fontScaling(GlobalGState.fontScaling),
          colorDisplay(GetColorDisplay())
    {
        GetDrawColor(&colour);
    }
    // Scaling and colour are restored even without a context; the font is known only when there
    // was one.
    ~AcciDrawState()
    {
        RestoreItem();
        if (context)
            SetDrawFont(font);
    }
    // A copy would restore the state a second time when it is destroyed.
    AcciDrawState(const AcciDrawState&) = delete;
    AcciDrawState& operator=(const AcciDrawState&) = delete;

    // After each accidental: the scaling and colour it started with.
    void RestoreItem()
    {
        GlobalGState.SetFontScaling(fontScaling, false);
        SetDrawColor(colour);
        SetPostScriptColorMode(colorDisplay, true);
    }

    // Must stay declared ahead of `font`: members are initialised in declaration order, and `font`
    // is read through this pointer.
    EGraphicsContext* context;

private:
    FONTSPEC font;

public:
    // Readable from outside because the resized notehead calculation needs the scaling from before
    // any percentage.
    float fontScaling;

private:
    bool colorDisplay;
    COLORREF colour = 0;
};

}  // namespace

// Takes line spacing in 64ths and answers the smallest vertical distance for two accidentals in
// one column. Spacing 1536 is 24 units; at font scaling 0.5 over uniform scale 1 that is 12, half
// of it 6, and clearance 3 gives 18. The halving drops a remainder, and a uniform scale of 0
// counts as no scaling.
int32_t AccidentalColumnGap(int32_t lineSpace64, float fontScaling, float uniformScale, int16_t clearance)
{
    const int32_t space = RoundHalfAwayToInt32(double(lineSpace64) / 64.0);
    const double scale = uniformScale != 0.0f ? double(fontScaling) / double(uniformScale) : 1.0;
    const int32_t step = RoundHalfAwayToInt32(double(space) * scale) / 2;
    return step * clearance;
}

// Expects the list sorted by notePos and fills one column per pass, starting from the largest
// notePos. With a gap of 18, positions 0, 10 and 20 get columns 0, 1 and 0: 20 goes first, 10 is
// too close to it, 0 is clear.
void AssignAccidentalColumns(STVLIST<AcciPosInfo>& list, int32_t minGap, bool crossLayer, int32_t diatonicSteps)
{
    const int32_t count = list.GetCount();
    AcciPosInfo* items = list.GetItems();
    int32_t column = 0;
    bool downwards = true;
    int32_t placedInPass = 0;
    // Every pass places at least the first accidental it visits in its
    // fresh column, so count + 1 passes always suffice.
    for (int32_t pass = 0; pass <= count; ++pass) {
        // A pass that placed a single accidental turns the walk round. With a gap of 18, positions
        // 0, 6 and 12 place 12 first, then 0 from the other end, then 6, so the two outer ones
        // take the inner columns.
        if (pass > 0 && placedInPass == 1)
            downwards = !downwards;
        placedInPass = 0;
        bool incomplete = false;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t i = downwards ? count - 1 - k : k;
            if (items[i].placed)
                continue;
            // Column -1 matches no real column, so these never push others aside. They still count
            // towards the pass total that decides the direction.
            if (!crossLayer && items[i].manuallyPlaced) {
                items[i].column = -1;
                items[i].placed = 1;
                ++placedInPass;
                continue;
            }
            bool fits = true;
            // Octave relatives move as a family: every unplaced one, item i included, must clear
            // this column, or item i waits for a later pass.
            if (crossLayer) {
                for (int32_t j = 0; j < count && fits; ++j) {
                    if (!items[j].placed &&
                        AcciIsOctaveMultiple(items[j].displacement, items[i].displacement, diatonicSteps))
                        fits = AcciClearsColumn(list, j, column, minGap);
                }
            } else {
                fits = AcciClearsColumn(list, i, column, minGap);
            }
            if (!fits) {
                incomplete = true;
                continue;
            }
            items[i].column = int16_t(column);
            items[i].placed = 1;
            ++placedInPass;
            if (crossLayer) {
                // The relatives just tested join the same column. Those with the same displacement
                // are left out and must find room on their own turn, since they are likely to sit
                // on the same spot.
                for (int32_t j = 0; j < count; ++j) {
                    if (!items[j].placed && items[j].displacement != items[i].displacement &&
                        AcciIsOctaveMultiple(items[j].displacement, items[i].displacement, diatonicSteps)) {
                        items[j].column = int16_t(column);
                        items[j].placed = 1;
                        ++placedInPass;
                    }
                }
            }
        }
        // No accidental was refused in this pass, so all of them have a column.
        if (!incomplete)
            return;
        ++column;
    }
}

namespace {

// The accidental handle of a placed accidental: where it was drawn, its
// laid-out offset from the entry and its alteration's offsets and flags.
void ReportAccidentalHandle(const TENTRY& entry, const AcciPosInfo& info, const ACCIALTER* alter, int32_t x,
                            int32_t y, int32_t laidOutOffset)
{
    const EditHandleHooks& hooks = GetEditHandleHooks();
    // Nothing is reported while only measuring, or for an entry numbered 0.
    if (!hooks.accidental || GlobalGState.measureOnly || entry.entryNumber == 0)
        return;
    // The hook gets the note's id from bits 16 to 20 of the note word, not its place in the array:
    // 0x00030000 gives 3.
    const int16_t noteIndex = int16_t((entry.notes[info.noteIndex].noteWord >> 16) & 0x1F);
    hooks.accidental(uint32_t(entry.entryNumber), noteIndex, x, y, int16_t(laidOutOffset), 0, alter != nullptr,
                     uint8_t(alter ? (alter->flag & 1) : 0), uint8_t(info.manuallyPlaced));
}

}  // namespace

// `noteRects` may be null; otherwise it needs room for every note of the entry. `noteheadLeft` is
// the edge the first column keeps clear of, and `flipShift` is how far a flipped second sits from
// the normal side of the stem.
void EntryDrawCtx::PlaceAccidentals(int32_t entryIndex, int32_t noteheadLeft, int32_t flipShift, ERECT* noteRects,
                                    KeySpec* keySpec)
{
    TENTRY* drawn = GetCurrentFrame().GetEntry(entryIndex);
    if (!drawn || !keySpec)
        return;
    const int32_t noteCount = std::clamp<int32_t>(drawn->noteCount, 0, kMaxEntryNotes);
    int32_t shown = 0;
    for (int32_t n = 0; n < noteCount; ++n) {
        // These extreme values remain for notes without an accidental and for accidentals placed
        // by their own offsets; only the column branch stores a real rectangle.
        if (noteRects)
            noteRects[n] = ERECT{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
        if (drawn->notes[n].noteWord & kNoteShowAccidental)
            ++shown;
    }
    // Only this entry's own accidentals count here, so an entry without any draws nothing even if
    // another layer has some at the same time.
    if (shown == 0)
        return;

    const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
    const bool crossLayer = options.crossLayerAccidentals;
    STVLIST<AcciPosInfo> list;
    int32_t leftEdge = noteheadLeft;
    const auto collect = [&](TENTRY& entry, bool own) {
        const PitchContext context(keySpec, entry);
        const int32_t count = std::clamp<int32_t>(entry.noteCount, 0, kMaxEntryNotes);
        for (int32_t n = 0; n < count; ++n) {
            if (crossLayer) {
                const NOTEALTER* noteAlter = AcciNoteAlterOf(entry, n);
                // With layers combined, notes without accidentals move the edge too, so the first
                // column clears every notehead collected at this moment.
                leftEdge = std::min(leftEdge, entry.xPos + (noteAlter ? noteAlter->horizPos : 0));
            }
            if (!(entry.notes[n].noteWord & kNoteShowAccidental))
                continue;
            AcciPosInfo info;
            info.displacement = ConvertNoteWithPitchContext(entry.notes[n], context, nullptr);
            info.ownEntry = own ? 1 : 0;
            info.noteIndex = n;
            info.notePos = entry.staffRefY + entry.noteY[n];
            info.manuallyPlaced = AcciIsManuallyPlaced(entry, n) ? 1 : 0;
            // The list points into the frames, so their entries must stay where they are until
            // drawing is done.
            info.entry = &entry;
            // A full list drops the accidental.
            list.Add(info);
        }
    };
    if (!crossLayer) {
        collect(*drawn, true);
    } else {
        const bool drawnGrace = (drawn->flags & kEntryGraceNote) != 0;
        for (int32_t layer = 0; layer < kLayerCount; ++layer) {
            TGRAF& frame = frames[layer];
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                TENTRY* entry = frame.GetEntry(i);
                const bool own = entry == drawn;
                // A grace note is laid out alone, and a normal entry ignores the graces that share
                // its elapsed time.
                if (!own && (drawnGrace || (entry->flags & kEntryGraceNote)))
                    continue;
                if (entry->elapsed == drawn->elapsed)
                    collect(*entry, own);
            }
        }
    }

    // The column assignment walks by index and relies on this order from one vertical extreme to
    // the other.
    list.SortRangeIfNeeded(AcciCompareNotePos);
    const int32_t minGap = AccidentalColumnGap(drawn->staffSpace, GlobalGState.fontScaling, GlobalGState.GetScale(),
                                               options.acciColumnClearance);
    AssignAccidentalColumns(list, minGap, crossLayer, keySpec->diatonicSteps);
    // Drawing needs the columns in rising order, because each one starts where the previous ones
    // ended. Manually placed accidentals, at -1, come first and do not touch that edge.
    list.SortRangeIfNeeded(AcciCompareColumn);

    // Must be built before the accidental font is selected, or the destructor would restore the
    // wrong font.
    AcciDrawState kept;
    if (kept.context)
        SetDrawFontOfKind(kAcciFontKind);
    const int32_t origin = GlobalGState.measureOrigin;
    int32_t lastColumn = -1;
    int32_t columnX = leftEdge;
    for (int32_t k = 0; k < list.GetCount(); ++k) {
        const AcciPosInfo& info = list.GetItems()[k];
        TENTRY& entry = *info.entry;
        const ENOTE& note = entry.notes[info.noteIndex];
        const bool honoured = AcciOffsetsHonoured(entry);
        const ACCIALTER* acciAlter = AcciAlterOf(entry, info.noteIndex);
        const NOTEALTER* noteAlter = AcciNoteAlterOf(entry, info.noteIndex);
        DetailRecord20 acciWords{};
        if (acciAlter)
            acciAlter->CopyTo(&acciWords);
        // Entries marked to ignore offsets lose both shifts, but a resize in the same record still
        // applies.
        const int32_t acciShift = honoured && acciAlter ? acciAlter->horizPos : 0;
        const int32_t y = info.notePos + (honoured && acciAlter ? acciAlter->vertPos : 0);
        const int16_t alteration = keySpec->GetNoteAlteration(note, PitchContext(keySpec, entry));
        const bool pSet = (note.noteWord & kNoteNeedsAccidental) != 0;
        const bool hidden = (note.noteWord & kAcciNoteHidden) != 0;
        int32_t top = 0;
        int32_t bottom = 0;

        if (info.column >= 0) {
            // The x is fixed once per column, so wide and narrow accidentals in it share one
            // start. With the edge at 100 and a note space of 6, column 0 sits at 94; if its
            // widest accidental reaches 80, an accidental space of 4 puts column 1 at 76.
            if (info.column > lastColumn) {
                columnX = leftEdge - (info.column == 0 ? options.acciNoteSpace : options.acciAcciSpace);
                lastColumn = info.column;
            }
            DrawBounds frame;
            if (info.ownEntry)
                frame.Begin(kAcciBoundsKind);
            // The two resizes multiply: a note at 80 percent with an accidental at 50 percent
            // draws at 40 percent.
            AcciApplyPercent(noteAlter ? noteAlter->resizePercent : 0);
            AcciApplyPercent(acciAlter ? acciAlter->resizePercent : 0);
            if (info.ownEntry)
                AcciSetColour(entry, info.noteIndex);
            // Accidentals of other entries are only measured, yet they still widen the columns as
            // if drawn. The manual shift goes into the origin and not into the column x, so the
            // returned edge, and with it the next column, ignores it.
            const int32_t left =
                DrawKeyAccidental(alteration, columnX, origin + acciShift, y, -1, !info.ownEntry || hidden, pSet,
                                  false, *keySpec, &top, &bottom, acciAlter ? &acciWords : nullptr, nullptr, nullptr);
            leftEdge = std::min(leftEdge, left);
            // Without this the next resize would start from the already reduced scaling.
            kept.RestoreItem();
            // The returned edge lacks origin and shift, so both are added to give the point where
            // the accidental was drawn.
            if (info.ownEntry)
                ReportAccidentalHandle(entry, info, acciAlter, left + acciShift + origin, y, columnX - entry.xPos);
            if (info.ownEntry) {
                EndDrawBounds(frame, true);
                if (noteRects)
                    noteRects[info.noteIndex] = frame.GetRect();
            }
            continue;
        }

        // Placed by its own offsets beside the notehead.
        const bool stemUp = (entry.flags & kEntryStemUp) != 0;
        // A second flipped to the far side of the stem takes its accidental along by the same
        // distance.
        const bool flipRight = (note.noteWord & kNoteSecondFlipRight) != 0;
        const bool flipLeft = (note.noteWord & kNoteSecondFlipLeft) != 0;
        int32_t x = entry.xPos;
        if (stemUp && flipRight)
            x += flipShift;
        else if (!stemUp && flipLeft)
            x -= flipShift;
        if (noteAlter && noteAlter->resizePercent != 0) {
            // This scaling stays in force for the accidental drawn below, on top of its own
            // resize.
            AcciApplyPercent(noteAlter->resizePercent);
            // A resized notehead keeps its stem-side edge.
            if ((stemUp && !flipRight) || (!stemUp && flipLeft)) {
                const float width = kept.context ? kept.context->GetCachedSymbolWidth() : 0.0f;
                // With a shift and symbol width of 24, a 75 percent head is 18 wide, so x moves
                // right by 6.
                x += flipShift - RoundHalfAwayToInt32(double(width) * GlobalGState.fontScaling / kept.fontScaling);
            }
        }
        x += noteAlter ? noteAlter->horizPos : 0;
        // Here the shift can go straight into x: no column depends on where this accidental ends.
        x += acciShift;
        AcciApplyPercent(acciAlter ? acciAlter->resizePercent : 0);
        AcciSetColour(entry, info.noteIndex);
        const int32_t drawnLeft = DrawKeyAccidental(alteration, x, origin, y, 0, hidden, pSet, false, *keySpec, &top,
                                                    &bottom, acciAlter ? &acciWords : nullptr, nullptr, nullptr);
        kept.RestoreItem();
        if (info.ownEntry)
            ReportAccidentalHandle(entry, info, acciAlter, drawnLeft + origin, y, x - entry.xPos);
    }
}
