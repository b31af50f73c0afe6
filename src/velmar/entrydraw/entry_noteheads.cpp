/*
 * Draws the noteheads of one entry, or measures them by the same route, and reports each note's x
 * and bounding rectangle. An entry's notes are taken one by one: each sets its size, draws its
 * ledger lines, picks its colour, draws its head in one or more layers, reports an edit handle
 * when really drawing, and then passes its ties on. Tablature notes leave this path at the layer
 * step and are drawn as fret text. Scaling, the current context and the measure origin are shared
 * through GlobalGState, so their order of change matters. Note x values stay relative to the
 * measure, and the origin is added only when something is drawn or reported.
 */
#include "velmar/entrydraw/entry_noteheads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmar/maps/percussion_note_lookups.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/entry/simple_entry_display.h"
#include "velmar/view/view_position.h"
#include "velmar/records/enote.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/edit_handle_hooks.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entrydraw/note_colour_record.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entrydraw/note_positions.h"
#include "velmar/options/pitch_color.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/font_table.h"
#include "velmar/records/entry_flags.h"

namespace {

// Notation kinds of an entry.
constexpr int32_t kNoteheadsTablature = 1;
constexpr int32_t kNoteheadsSlashNoteheads = 2;
constexpr int32_t kNoteheadsBeatSlashes = 3;
// A slash notehead's reported y lies a space above its drawn one.
constexpr int32_t kNoteheadsSlashRaise = 24;
// The lifted notehead character.
constexpr uint16_t kNoteheadsLiftedChar = 221;
// The middle-C step every clef counts as on a percussion staff.
constexpr int32_t kNoteheadsPercussionClefStep = -10;
// Ledger lines begin this many steps-of-a-space past the staff's middle.
constexpr int32_t kNoteheadsLedgerBias = 2;
constexpr int32_t kNoteheadsStaffSpaces = 4;
// Entry and note bits.
constexpr uint32_t kNoteheadsCrossStaffNote = 0x10000000;
constexpr uint32_t kNoteheadsColouredByPitch = 0x4000;
// The closed notehead: coloured by pitch in two layers.
constexpr uint16_t kNoteheadsClosedChar = 207;
// Element-colour kind of a note that differs from the score in a part.
constexpr int32_t kNoteheadsPartDifferenceKind = 24;
// Frets are centred in a cell of one space.
constexpr int32_t kNoteheadsFretCell = 24;
constexpr int32_t kNoteheadsFretCharLift = 12;
constexpr double kNoteheadsFretBackgroundHeight = 0.8;
constexpr int32_t kNoteheadsParenGap = -2;
constexpr int32_t kNoteheadsParenLift = 4;
constexpr const char* kNoteheadsPlainParenFont = "BoplineText";
// Notehead durations (VDU) of the slash-notehead lift classes.
constexpr int32_t kNoteheadsDoubleWhole = 8192;
constexpr int32_t kNoteheadsWhole = 4096;
constexpr int32_t kNoteheadsHalf = 2048;

int32_t NoteheadsVvpu(int32_t v64)
{
    // Converts 64ths to whole units, rounding halves away from zero so that values above and below
    // zero behave alike. For example 1536 gives 24, 32 gives 1 and -32 gives -1, while 31 gives 0.
    return v64 >= 0 ? (v64 + 32) / 64 : (v64 - 32) / 64;
}

int32_t NoteheadsSpace(const TENTRY& entry)
{
    const int32_t s = NoteheadsVvpu(entry.staffSpace);
    // A space that rounds to 0 is replaced by 24, because DrawNoteLedgerLines divides by this
    // result.
    return s != 0 ? s : 24;
}

// The layout item of a note; a default one (the entry's default character
// at full size at the entry's x) when the entry has none.
NOTELAYOUT NoteheadsLayoutOf(const TENTRY& entry, int32_t noteIndex)
{
    // The item is returned by value, so a change made to it does not reach the entry.
    // NoteheadsCollectTieMarks therefore binds to the entry's own item again when it needs its
    // marks to last.
    if (entry.noteLayouts && noteIndex < entry.GetNoteLayoutCapacity())
        return entry.noteLayouts[noteIndex];
    NOTELAYOUT item;
    item.noteheadChar = entry.GetDefaultGlyphChar();
    item.defaultChar = int16_t(item.noteheadChar);
    item.noteheadPercent = 100;
    item.noteheadX = entry.xPos;
    // A negative index makes NoteheadsAlter return null, so a default item carries no alteration
    // and its pointer is not read.
    item.noteAlterIndex = -1;
    return item;
}

// The note alteration in force for a note: none when its index is negative.
const NOTEALTER* NoteheadsAlter(const NOTELAYOUT& layout)
{
    return layout.noteAlterIndex >= 0 ? layout.noteAlter : nullptr;
}

bool NoteheadsPercussionTypeUnknown(const TENTRY& entry, int32_t noteIndex)
{
    const uint16_t noteId = uint16_t(GetNoteId(entry.notes[noteIndex]));
    const PercNoteCode code(entry.entryNumber, noteId);
    // A note type of 0 counts as unknown without a lookup.
    return code.noteType == 0 || !FindPercNoteType(code.noteType, nullptr);
}

// ---- Pitch colouring and tie marks ----
// The pitch colour table is in use (its first word is not 0).
bool NoteheadsPitchTableInUse()
{
    return DocPitchColors.isDefault != 0 || DocPitchColors.pad != 0;
}
// The size (percent) of layer `pass` of a notehead coloured by pitch.
int32_t NoteheadsPitchLayerPercent(int32_t pass, uint16_t character)
{
    return NoteheadLayerPercent(pass, character);
}
// Sets the colour of the coloured layer of a note coloured by pitch: the
// table's colour of the note's MIDI key.
void NoteheadsSetPitchColour(const TENTRY& entry, int32_t noteIndex, const KeySpec& keySpec)
{
    const ENOTE& note = entry.notes[noteIndex];
    SetDrawColor(DocPitchColors.GetColorForKey(NoteToMidiKey(&keySpec, note, PitchContext(&keySpec, entry))));
}

// Noteheads coloured by pitch are drawn in layers, the last one coloured: two
// for the closed notehead, five for the others; one uncoloured pass for a
// highlighted note, on tablature and when the staff does not colour by pitch.
int32_t NoteheadsPitchColourPasses(const TENTRY& entry, const NOTELAYOUT& layout, bool highlighted)
{
    // One pass also means no pitch colour, since NoteheadsDrawGlyph colours the last layer only
    // when there are several. A highlight colour set by NoteheadsHighlight thus stays in force for
    // the whole head.
    if (!(entry.staffFlags & kNoteheadsColouredByPitch) || highlighted)
        return 1;
    if (!NoteheadsPitchTableInUse() || entry.notationKind == kNoteheadsTablature)
        return 1;
    return layout.noteheadChar == kNoteheadsClosedChar ? 2 : 5;
}

// The notehead of one pass: the fret on a tablature staff, else the
// character at its lifts, in the alteration's font when it asks for one.
void NoteheadsDrawPass(const TENTRY& entry, int32_t noteIndex, const NOTELAYOUT& layout, int32_t pass,
                       int32_t percent, int32_t x, int32_t y)
{
    // The fret branch returns before NoteheadYAdjust because DrawTabNote adds the alteration's
    // vertical offset itself. Running both would apply that offset twice.
    if (entry.notationKind == kNoteheadsTablature) {
        DrawTabNote(entry, noteIndex, layout, x, y);
        return;
    }
    // This changes the local copy of y only, so the lifts do not build up from layer to layer and
    // DrawNote's own y stays at the unlifted note.
    NoteheadYAdjust(entry, &y, layout);
    EntryDrawFontScope font;
    const NOTEALTER* alter = NoteheadsAlter(layout);
    if (alter && (alter->flag & kNoteAlterCustomFont))
        SetDrawFont(FONTSPEC{alter->fontID, alter->fontSize, alter->efx});
    DrawNoteheadChar(pass, layout, percent, x, y);
}

// Every pass of a note's notehead; the bounds of the first pass go to the
// enclosing frame.
void NoteheadsDrawGlyph(const TENTRY& entry, int32_t noteIndex, bool highlighted, const NOTELAYOUT& layout,
                        const KeySpec& keySpec, int32_t x, int32_t y)
{
    const int32_t passes =
        std::max<int32_t>(1, NoteheadsPitchColourPasses(entry, layout, highlighted));
    // Read once before the loop, so each layer's percentage applies to the note's own size and not
    // to the layer before it. A layer of 50 percent is half the note's size whatever the previous
    // layer used.
    const float scaling = GlobalGState.fontScaling;
    for (int32_t pass = 1; pass <= passes; ++pass) {
        EntryDrawColourScope colour;
        EntryDrawScalingScope keptScaling;
        const int32_t percent = pass > 1 ? NoteheadsPitchLayerPercent(pass, layout.noteheadChar) : 100;
        if (pass > 1)
            GlobalGState.SetFontScaling(scaling * float(percent) / 100.0f, false);
        // With a single pass the first pass is also the last, so the test on the pass count is
        // what keeps an ordinary head from taking a pitch colour.
        if (passes > 1 && pass == passes) {
            colour.SwitchColourModeOn();
            NoteheadsSetPitchColour(entry, noteIndex, keySpec);
        }
        DrawBounds frame;
        if (pass == 1)
            frame.Begin(kDrawBoundsNotehead);
        NoteheadsDrawPass(entry, noteIndex, layout, pass, percent, x, y);
        if (pass == 1)
            EndDrawBounds(frame, true);
    }
}

// Highlights of a note on the screen; true when one was set.
bool NoteheadsHighlight(const TENTRY& entry, int32_t noteIndex, const NOTELAYOUT& layout,
                        EntryDrawColourScope& colour)
{
    // Off the screen nothing is highlighted, and the false result lets DrawNote use the note's own
    // colour there.
    if (!EntryDrawOnScreen())
        return false;
    const bool inactive = (entry.layoutFlags & kEntryDispInactive) != 0;
    const auto lighten = [inactive](COLORREF c) { return inactive ? LightenColor(c, kEntryDrawInactiveLighten) : c; };
    const bool selected = entry.IsNoteSelected(int16_t(noteIndex));
    bool partDifference = false;
    bool set = false;
    // The three highlights are tried in turn and a later one replaces an earlier one: the unknown
    // percussion type wins over the part difference, and selection wins over the unknown type. A
    // selected note skips the part difference test altogether. The percussion warning needs colour
    // display to be on already, while the other two switch colour mode on themselves.
    if (DocEntryDrawOptions.partDifferenceColoring && !selected && (entry.flags & kEntryHasNoteDetails) &&
        NOTEALTER::DiffersFromScore(entry.entryNumber, layout.noteAlterIndex) == 1) {
        colour.SwitchColourModeOn();
        COLORREF c = 0;
        GetElementColor(&c, kNoteheadsPartDifferenceKind, false, 0);
        SetDrawColor(lighten(c));
        partDifference = true;
        set = true;
    }
    if (IsPercussionStaffMode() && GetColorDisplay() && entry.notationKind != kNoteheadsSlashNoteheads &&
        entry.notationKind != kNoteheadsBeatSlashes && NoteheadsPercussionTypeUnknown(entry, noteIndex)) {
        SetDrawColor(lighten(DocEntryDrawOptions.warningColour));
        set = true;
    }
    if (!partDifference && selected) {
        colour.SwitchColourModeOn();
        COLORREF c = 0;
        GetElementColor(&c, kEntryDrawSelectedColourKind, false, 0);
        SetDrawColor(lighten(c));
        set = true;
    }
    return set;
}

// Marks the note's tie flags in its layout (a scratch copy when the entry has
// no layouts) and hands its ties to the current tie collector.
void NoteheadsCollectTieMarks(LTGRAF& frame, const ViewPosition& position, const KeySpec& keySpec, int32_t entryIndex,
                              int32_t noteIndex, int32_t y, bool draw)
{
    const TENTRY* entry = frame.GetEntry(entryIndex);
    if (!entry)
        return;
    NOTELAYOUT scratch = NoteheadsLayoutOf(*entry, noteIndex);
    NOTELAYOUT& layout = (entry->noteLayouts && noteIndex < entry->GetNoteLayoutCapacity())
                             ? entry->noteLayouts[noteIndex]
                             : scratch;
    CollectNoteTies(position, frame, entryIndex, *entry, entry->notes[noteIndex], layout, y, int16_t(noteIndex), draw,
                    keySpec);
}

}  // namespace

// Returns the smallest x of the notes, 0 when there is no such entry, and the entry's x when it
// has no notes. Both rectangle outputs are optional. noteRects is indexed by note and needs room
// for the entry's note count, up to kMaxEntryNotes; slots past the count are not written, so the
// caller must not read them.
int32_t DrawEntryNoteheads(LTGRAF& frame, const ViewPosition& position, const KeySpec& keySpec, int32_t entryIndex,
                           ERECT* unionRect, bool draw, ERECT* noteRects)
{
    if (unionRect)
        unionRect->SetEmpty();
    const TENTRY* entry = frame.GetEntry(entryIndex);
    if (!entry)
        return 0;
    const int32_t count = std::clamp<int32_t>(entry->noteCount, 0, kMaxEntryNotes);
    if (count == 0)
        return entry->xPos;
    EntryDrawFontScope font;
    if (font.context)
        SetDrawFont(entry->font);
    // The starting value does not escape, because an entry with no notes has already returned and
    // the loop runs at least once.
    int32_t leftmost = INT32_MAX;
    for (int32_t n = count - 1; n >= 0; --n) {
        ERECT rect;
        const int32_t x = DrawNote(frame, position, keySpec, entryIndex, n, &rect, draw);
        leftmost = std::min(leftmost, x);
        if (unionRect)
            unionRect->Union(rect);
        if (noteRects)
            noteRects[n] = rect;
    }
    return leftmost;
}

// Returns the layout x plus the alteration's horizontal offset, relative to the measure; the
// centring of a fret is not included. A missing entry or an index out of range gives 0 and an
// empty rectangle. With draw false the same steps run under a measuring scope, except that no edit
// handle is reported, so a step added here has to work in both modes.
int32_t DrawNote(LTGRAF& frame, const ViewPosition& position, const KeySpec& keySpec, int32_t entryIndex,
                 int32_t noteIndex, ERECT* rect, bool draw)
{
    if (rect)
        rect->SetEmpty();
    const TENTRY* entry = frame.GetEntry(entryIndex);
    if (!entry || noteIndex < 0 || noteIndex >= std::min<int32_t>(entry->noteCount, kMaxEntryNotes))
        return 0;
    const EntryDrawMeasureScope measuring(draw);
    const NOTELAYOUT layout = NoteheadsLayoutOf(*entry, noteIndex);
    const NOTEALTER* alter = NoteheadsAlter(layout);
    int32_t y = entry->staffRefY + entry->noteY[noteIndex];

    ERECT drawn;
    int32_t x = layout.noteheadX + (alter ? alter->horizPos : 0);
    {
        EntryDrawScalingScope scaling;
        // A stored size of 0 is taken as 100 percent. The percentage multiplies the scaling
        // already in force, so a note at 75 percent comes out at three quarters of its
        // surroundings.
        const int32_t percent = layout.noteheadPercent != 0 ? layout.noteheadPercent : 100;
        GlobalGState.SetFontScaling(float(percent) * scaling.Kept() / 100.0f, false);

        // Ledger lines come before the colour scope and before the bounds frame below. They
        // therefore do not take the note's highlight colour and do not enlarge the rectangle
        // reported for the head.
        DrawNoteLedgerLines(*entry, noteIndex, position, layout, keySpec, x);

        EntryDrawColourScope colour;
        const bool highlighted = NoteheadsHighlight(*entry, noteIndex, layout, colour);
        // A note given a colour of its own (a graded worksheet's) shows it
        // wherever it is drawn, unless a highlight is shown instead.
        COLORREF own = 0;
        if (!highlighted && (entry->notes[noteIndex].noteWord & kNoteColouredFlag) &&
            FindNoteColour(entry->entryNumber, int16_t(GetNoteId(entry->notes[noteIndex])), &own)) {
            colour.SwitchColourModeOn();
            SetDrawColor(own);
        }

        // The first layer's own frame hands its bounds to this one. The rectangle is copied out
        // before the block closes, because the frame exists only inside it while the caller's
        // rectangle is filled at the end.
        DrawBounds bounds;
        bounds.Begin(kDrawBoundsNotehead);
        NoteheadsDrawGlyph(*entry, noteIndex, highlighted, layout, keySpec, x, y);
        EndDrawBounds(bounds, true);
        drawn = bounds.GetRect();
    }
    if (draw && GetEditHandleHooks().note) {
        // The handle sits where the head was drawn, alteration included.
        NoteHandleInfo info;
        info.entry = uint32_t(entry->entryNumber);
        info.note = entry->notes[noteIndex];
        info.x = x + GlobalGState.measureOrigin;
        info.y = y;
        info.entryFlags = entry->flags;
        info.duration = int32_t(uint16_t(entry->notatedDuration));
        info.layoutValues[0] = layout.noteheadX;
        info.layoutValues[1] = layout.noteheadWidth;
        info.altered = alter != nullptr;
        if (alter) {
            // The alteration's flag word is split into low byte first, high byte second: 0x0102
            // would be stored as 0x02 and then 0x01.
            info.alterationFlags[0] = uint8_t(alter->flag & 0xFF);
            info.alterationFlags[1] = uint8_t(alter->flag >> 8);
        }
        info.context[0] = uint16_t(position.staffId);
        info.context[1] = uint16_t(position.measure);
        GetEditHandleHooks().note(info);
    }
    // The raise comes after the head is drawn and the handle is reported, so only the tie marks
    // see it.
    if (entry->notationKind == kNoteheadsSlashNoteheads)
        y += kNoteheadsSlashRaise;
    NoteheadsCollectTieMarks(frame, position, keySpec, entryIndex, noteIndex, y, draw);
    if (rect)
        *rect = drawn;
    return x;
}

// Works out how many ledger lines a note needs and on which side of the staff, then hands the
// count to DrawLedgerLines. Tablature and entries flagged for no ledger lines get none.
void DrawNoteLedgerLines(const TENTRY& entry, int32_t noteIndex, const ViewPosition& position,
                         const NOTELAYOUT& layout, const KeySpec& keySpec, int32_t x)
{
    if (entry.notationKind == kNoteheadsTablature || (entry.flags2 & kEntryFlags2NoLedgerLines))
        return;
    const int32_t space = NoteheadsSpace(entry);
    const ENOTE& note = entry.notes[noteIndex];
    int32_t staffY = GetCursorStaffVPos();
    int32_t clefOffset = 0;
    int16_t ledgerStaff = position.staffId;
    bool crossed = false;
    // A crossed note is measured against its target staff. Staff position, clef offset and ledger
    // staff change together, and only when both the target and its system top are found; otherwise
    // all three stay with the home staff, since mixing them would give a wrong count or place.
    if (DocStemBeamOptions.crossStaffNotation && (entry.flags & kEntryHasCrossStaffNotes) &&
        (note.noteWord & kNoteheadsCrossStaffNote)) {
        int32_t distance = 0;
        int32_t targetOffset = 0;
        int16_t clefStep = 0;
        const uint16_t listId = uint16_t(position.systemId2);
        const int16_t target = CrossStaffTarget(entry.entryNumber, entry.elapsed, note, position.measure, listId,
                                                &distance, &targetOffset, &clefStep);
        int32_t systemTop = 0;
        if (target != 0 && PositionsTrackedSystemTop(position.systemId, position.measure, listId, &systemTop)) {
            staffY = systemTop + distance;
            clefOffset = int32_t(clefStep) * space / 2;
            ledgerStaff = target;
            crossed = true;
        }
    }
    if (!crossed) {
        int32_t c = kNoteheadsPercussionClefStep;
        if (!IsPercussionStaffMode()) {
            const ClefDef* def = GetClefDef(entry.clef);
            c = def ? def->adjust : 0;
        }
        clefOffset = c * space / 2;
    }
    const int32_t step = int32_t(layout.pitchStep) + int32_t(keySpec.tonicStep) + keySpec.keyAttrs.stepOffset;
    // Whole spaces from the middle of the staff. On a percussion staff with a space of 24 the clef
    // offset is -120: step 10 gives 2, the top line, and no ledger line; step 12 gives 3, so one
    // line above; step 0 gives -3, so one line below. Division truncates toward zero, so step 1
    // gives -2 and the note just under the bottom line gets none.
    int32_t n = (step * space / 2 + clefOffset) / space + kNoteheadsLedgerBias;
    const bool above = n >= 0;
    n = n < 0 ? -n : n;
    if (n <= kNoteheadsLedgerBias)
        return;
    DrawLedgerLines(n - kNoteheadsLedgerBias, staffY, x + GlobalGState.measureOrigin, above, ledgerStaff,
                    NoteheadsVvpu(layout.noteheadWidth), position.staffId, position.hScale, position.systemId,
                    space);
}

// Draws count lines outward from the staff, with staffY as its top line and y growing upward.
// Nothing is drawn when the line width option is 0, the count is not positive or there is no
// context.
void DrawLedgerLines(int32_t count, int32_t staffY, int32_t x, bool above, int16_t ledgerStaff, int32_t width,
                     int16_t ownStaff, float scale, int16_t system, int32_t space)
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (o.ledgerLineWidth == 0 || count <= 0 || !context)
        return;
    int32_t x0 = x - o.ledgerLeftExtension;
    const int32_t length = width + o.ledgerLeftExtension + o.ledgerRightExtension;
    // A ledger staff of another size in the system draws its lines at its
    // own scale; the positions are brought to that scale.
    const float kept = GlobalGState.GetScale();
    bool rescaled = false;
    if (system != 0 && ledgerStaff != ownStaff) {
        const float reference = kept;
        const float s = float(GetStaffPercentInSystem(system, ledgerStaff)) * scale / 100.0f;
        // Skips the change when the staff's scale rounds to 0 in hundredths, which also keeps the
        // divisions below away from 0. With a current scale of 100 and a new one of 50, an x of
        // 300 becomes 600 and so lands on the same place. The line length and the space are not
        // converted, so they follow the ledger staff's size.
        if (RoundHalfAwayToInt32(double(s) * 100.0) != 0) {
            x0 = RoundHalfAwayToInt32(double(x0) * reference / s);
            staffY = RoundHalfAwayToInt32(double(staffY) * scale / s);
            GlobalGState.SetScale(s, false, true);
            rescaled = true;
        }
    }
    const int32_t x1 = x0 + length;
    // With staffY 0, a space of 24 and two lines, those above lie at 24 and 48. Those below start
    // at -144 and go up to -120, one space under the bottom line at -96. Both cases then step
    // upward in the same loop.
    int32_t y = above ? staffY + space : staffY - space * count - kNoteheadsStaffSpaces * space;
    EPEN pen;
    pen.SaveCurrent();
    context->SetPen(kPenScalesWithUniform, float(o.ledgerLineWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
    for (int32_t i = 0; i < count; ++i, y += space)
        context->Line(float(x0), float(y), float(x1), float(y));
    pen.RestoreCurrent();
    // The scale is global, so it has to be put back here or whatever is drawn next would inherit
    // the ledger staff's size.
    if (rescaled)
        GlobalGState.SetScale(kept, false, true);
}

// Passing 0 for the system and for both staves keeps DrawLedgerLines off its rescaling branch, so
// the 100 given as scale has no effect.
void DrawLedgerLinesSimple(int32_t count, int32_t staffY, int32_t x, bool above, int32_t width, int32_t space)
{
    DrawLedgerLines(count, staffY, x, above, 0, width, 0, 100.0f, 0, space);
}

// Adds each lift that applies to *y; they are cumulative, so a slash head with the lifted
// character and a vertical alteration gets all three.
void NoteheadYAdjust(const TENTRY& entry, int32_t* y, const NOTELAYOUT& layout)
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    if (entry.notationKind == kNoteheadsSlashNoteheads) {
        const int32_t d = int32_t(uint16_t(entry.notatedDuration));
        // Picks the slash lift by duration: 8192 and up uses entry 0, 4096 up to 8191 entry 1,
        // 2048 up to 4095 entry 2, and anything shorter entry 3. A dotted half of 3072 thus falls
        // in entry 2 and a quarter of 1024 in entry 3.
        const int32_t cls = d >= kNoteheadsDoubleWhole ? 0 : d >= kNoteheadsWhole ? 1 : d < kNoteheadsHalf ? 3 : 2;
        *y += o.slashLifts[cls];
    }
    if (layout.noteheadChar == kNoteheadsLiftedChar)
        *y += o.lift221;
    const NOTEALTER* alter = NoteheadsAlter(layout);
    if (alter && (alter->flag & kNoteAlterVerticalPos))
        *y += alter->vertPos;
}

// Returns the x just after the character, relative to the measure, or the given x when there is no
// context.
int32_t DrawNoteheadChar(int32_t pass, const NOTELAYOUT& layout, int32_t passPercent, int32_t x, int32_t y)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    if (pass > 1) {
        // Centres a scaled layer on the full-size head. The width is read with the layer's scaling
        // already set, and the full width is worked back from it: 12 at 50 percent means 24, so
        // the layer moves right by 6. A percentage of 0 gives no shift.
        const int32_t w = RoundHalfAwayToInt32(double(context->GetCharWidth(layout.noteheadChar)));
        const int32_t full = passPercent != 0 ? RoundHalfAwayToInt32(double(w) * 10000.0 / (passPercent * 100.0)) : w;
        x += RoundHalfAwayToInt32(double(full - w) / 2.0);
    }
    const int32_t origin = GlobalGState.measureOrigin;
    const float after = context->DrawCharColored(layout.noteheadChar, float(x + origin), float(y), true, 0, 0.0f);
    return RoundHalfAwayToInt32(double(after)) - origin;
}

// Writes the text for a fret and returns the length reported by snprintf, which can exceed what
// fitted in the buffer. A replacement character from the alteration wins over the fret number.
// With a null buffer or a size under 2 it returns 0 and writes nothing.
int32_t TabFretText(const TENTRY& entry, int32_t fret, uint16_t fontChar, char* out, int32_t size)
{
    if (!out || size < 2)
        return 0;
    if (fontChar != 0)
        return std::snprintf(out, size_t(size), "%c", char(fontChar & 0xFF));
    const bool letters = entry.staffFlagA != 0;
    // Fret 8 gives i, 9 gives k and 24 gives z; from 25 on the number is written instead. A
    // negative fret is also written as a number, even on a staff that uses letters.
    if (letters && fret >= 0) {
        // The letter j is left out: it reads too much like i.
        const int32_t letter = 'a' + fret + (fret > 8 ? 1 : 0);
        if (letter > 'z')
            return std::snprintf(out, size_t(size), "%d", int(fret));
        return std::snprintf(out, size_t(size), "%c", char(letter));
    }
    return std::snprintf(out, size_t(size), "%d", int(fret));
}

// Draws a fret in place of a notehead and returns the x after it, relative to the measure. The
// font has to be set before the text is measured, and the measured width is needed for both the
// centring and the background box.
int32_t DrawTabNote(const TENTRY& entry, int32_t noteIndex, const NOTELAYOUT& layout, int32_t x, int32_t y)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    const bool hasItem = entry.tabNotes && noteIndex < entry.GetTabNoteCapacity();
    // Without a tablature item the fret is -1, which the measure-only test near the end relies on
    // to keep it from being drawn off the screen.
    const int32_t fret = hasItem ? int32_t(int16_t(entry.tabNotes[noteIndex].fret)) : -1;
    const uint8_t itemFlags = hasItem ? entry.tabNotes[noteIndex].flag : 0;
    const bool parenthesized = (itemFlags & kTabNoteParenthesized) != 0;
    const bool faded = (itemFlags & kTabNoteFaded) != 0;
    const bool screen = EntryDrawOnScreen();
    const bool inactive = (entry.layoutFlags & kEntryDispInactive) != 0;
    const NOTEALTER* alter = NoteheadsAlter(layout);

    EntryDrawColourScope colour;
    bool lightened = false;
    if (screen) {
        // A selected note keeps the selection colour set earlier by NoteheadsHighlight instead of
        // taking the warning colour.
        if ((itemFlags & kTabNoteMarked) && !entry.IsNoteSelected(int16_t(noteIndex))) {
            const COLORREF c = DocEntryDrawOptions.warningColour;
            SetDrawColor(inactive ? LightenColor(c, kEntryDrawInactiveLighten) : c);
        }
        // Lightens whatever colour is current, including a warning colour just set. An inactive
        // entry is not lightened again here, but it still counts as lightened so that its faded
        // fret is drawn and not merely measured.
        if (faded && GetSimpleEntryDisplayFlag(false)) {
            if (!inactive) {
                COLORREF c = 0;
                GetDrawColor(&c);
                SetDrawColor(LightenColor(c, kEntryDrawInactiveLighten));
            }
            lightened = true;
        }
    }

    EntryDrawFontScope font;
    if (alter && (alter->flag & kNoteAlterCustomFont))
        SetDrawFont(FONTSPEC{alter->fontID, alter->fontSize, alter->efx});
    else if (alter && alter->fontChar != 0)
        SetDrawFontOfKind(0);
    else
        SetDrawFont(entry.font);

    char text[16] = {};
    const uint16_t fontChar = alter ? alter->fontChar : uint16_t(0);
    TabFretText(entry, fret, fontChar, text, int32_t(sizeof(text)));
    if (fontChar != 0)
        y += kNoteheadsFretCharLift;
    // Measuring from 0 makes the returned end position the width, parentheses included. A width of
    // 10 in the 24 cell moves the text right by 7; a width of 30 moves it left by 3, so wide text
    // overhangs both sides equally.
    const float width = DrawTabText(text, 0.0f, 0.0f, 1, parenthesized, true);
    const int32_t w = RoundHalfAwayToInt32(double(width));
    x += RoundHalfAwayToInt32(double(kNoteheadsFretCell - w) / 2.0);
    y += NoteheadsVvpu(entry.staffValue);
    if (alter && (alter->flag & kNoteAlterVerticalPos))
        y += alter->vertPos;

    const int32_t origin = GlobalGState.measureOrigin;
    // The box goes down before the text, which it would otherwise cover. It is as wide as the
    // measured text, and with a space of 24 its height is 19.
    if (entry.staffFlagB != 0 && !faded) {
        // The staff line does not cross the number.
        const int32_t height =
            RoundHalfAwayToInt32(double(NoteheadsSpace(entry)) * kNoteheadsFretBackgroundHeight);
        FRECT box;
        box.left = float(x + origin);
        box.right = float(x + origin + w);
        box.bottom = float(y);
        box.top = float(y + height);
        context->Rectangle(box, 0.0f, true, 100);
    }
    // A faded fret that was not lightened takes up its width without being shown, as does a
    // missing fret off the screen unless a replacement character stands in for it.
    const bool measureOnly = (faded && !lightened) || (fret < 0 && fontChar == 0 && !screen);
    const float after = DrawTabText(text, float(x + origin), float(y), 0, parenthesized, measureOnly);
    return RoundHalfAwayToInt32(double(after)) - origin;
}

// Returns the x after the text, or the given x when there is no context or text. Either mode 1 or
// measureOnly keeps the text from being drawn, but only measureOnly rounds the position after each
// piece.
float DrawTabText(const char* text, float x, float y, int32_t mode, bool parenthesized, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || !text)
        return x;
    const int32_t length = int32_t(std::strlen(text));
    // A text font whose parentheses are drawn for fret numbers already sits
    // them beside the number without the usual offsets.
    int32_t gap = kNoteheadsParenGap;
    int32_t lift = kNoteheadsParenLift;
    char name[kFontNameBufferSize] = {};
    if (parenthesized && FontNumToName(context->fontState.font.fontId, name, kFontNameBufferSize, nullptr) &&
        std::strcmp(name, kNoteheadsPlainParenFont) == 0) {
        gap = 0;
        lift = 0;
    }
    const auto put = [&](const char* s, int32_t n, float at, float atY) {
        const float after = context->DrawString(s, n, at, atY, measureOnly || mode == 1);
        return measureOnly ? float(RoundHalfAwayToInt32(double(after))) : after;
    };
    if (parenthesized) {
        // The negative gap pulls both parentheses in toward the number. With parentheses 5 wide
        // and a number 10 wide, starting at 0, the number begins at 3 and ends at 13, the closing
        // one starts at 11 and the whole ends at 16 instead of 20.
        x = put("(", 1, x, y + float(lift)) + float(gap);
        x = put(text, length, x, y);
        return put(")", 1, x + float(gap), y + float(lift));
    }
    return put(text, length, x, y);
}
