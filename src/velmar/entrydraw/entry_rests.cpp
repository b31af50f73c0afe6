/*
 * Draws one rest entry: it picks the character from the notated duration, colours and places it,
 * then adds the ledger stroke and the augmentation dots. The duration index computed in
 * TENTRY::DrawRestEntry steers both the character and its vertical shift. The right edge answered
 * by the character's draw call is carried forward, so the character has to be drawn before the
 * stroke and the dots can be placed.
 */
#include "velmar/entrydraw/entry_rests.h"

#include "velmar/options/entry_draw_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/entrydraw/note_colour_record.h"
#include "velmar/util/engine_math.h"

namespace {

// Document font kinds of rests and of augmentation dots.
constexpr int32_t kRestFontKind = 22;
constexpr int32_t kRestDotFontKind = 25;
constexpr int32_t kRestLongestStep = 32768;
constexpr int32_t kRestLongestIndexFrom = 16384;
constexpr int32_t kRestIndexWhole = 2;
constexpr int32_t kRestIndexFirstFlagged = 5;
constexpr int32_t kRestIndexLast = 9;
// The line spacing a whole rest is placed for, VVPU.
constexpr int32_t kRestStandardSpacing = 24;

// The notated duration as VDU: the longa's 0x8000 is held in the signed
// field as its bit pattern.
int32_t RestNotatedVdu(const TENTRY& entry)
{
    // Widened directly, 0x8000 would become -32768; RestDurationIndex would then take it for 0 and
    // find no character.
    return int32_t(uint16_t(entry.notatedDuration));
}

int32_t RestWholeVvpu(int32_t v64)
{
    // Integer division truncates toward zero, so the half is added with the sign of the value: 96
    // gives 2 and -96 gives -2.
    return v64 >= 0 ? (v64 + 32) / 64 : (v64 - 32) / 64;
}

int32_t RestDropOfIndex(int32_t index)
{
    const EntryDrawOptions& o = DocEntryDrawOptions;
    switch (index) {
    case 5:
        return o.drop8thRest;
    case 6:
        return o.drop16thRest;
    case 7:
        return o.drop32ndRest;
    case 8:
        return o.drop64thRest;
    case 9:
        return o.drop128thRest;
    default:
        return 0;
    }
}

// Colours a selected rest on the screen for the scope's life.
void RestHighlight(const TENTRY& entry, EntryDrawColourScope& colour)
{
    if (!entry.IsEntrySelected() || !EntryDrawOnScreen())
        return;
    if (!colour.SwitchColourModeOn())
        return;
    COLORREF c = 0;
    GetElementColor(&c, kEntryDrawSelectedColourKind, false, 0);
    if (entry.layoutFlags & kEntryDispInactive)
        c = LightenColor(c, kEntryDrawInactiveLighten);
    SetDrawColor(c);
}

}  // namespace

int32_t RestDurationIndex(int32_t duration)
{
    if (duration < 0)
        duration = 0;
    // Without this return 32768 would stop the loop before its first step and answer -1.
    if (duration >= kRestLongestIndexFrom)
        return 0;
    int32_t index = -1;
    // Counts the halvings of 32768 that still lie above the duration. 1536 passes 32768, 16384,
    // 8192, 4096 and 2048 and stops at 1024, so index ends at 4, the same as for 1024: dots do not
    // change the character.
    for (int32_t step = kRestLongestStep; step > 0 && duration < step; step /= 2)
        ++index;
    return index <= kRestIndexLast ? index : -1;
}

uint16_t RestCharForIndex(int32_t index)
{
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    // The order must match the indices RestDurationIndex answers, longest first.
    const uint16_t chars[kRestIndexLast + 1] = {p.symLongaRest, p.symDwRest, p.symWRest, p.symHRest, p.symQRest,
                                                p.symERest,     p.symSRest,  p.symTRest, p.symSxRest, p.symOteRest};
    return index >= 0 && index <= kRestIndexLast ? chars[index] : uint16_t(0);
}

void TENTRY::DrawRestEntry(int32_t y)
{
    GState& gs = GlobalGState;
    EGraphicsContext* context = gs.GetCurrentContext();
    if (!context)
        return;
    const EntryDrawOptions& o = DocEntryDrawOptions;
    const MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const int32_t duration = RestNotatedVdu(*this);
    const int32_t index = RestDurationIndex(duration);
    const uint16_t character = RestCharForIndex(index);
    const int32_t origin = gs.measureOrigin;

    EntryDrawColourScope colour;
    RestHighlight(*this, colour);
    // A rest given a colour of its own (a graded worksheet's) shows it,
    // unless it is shown selected.
    COLORREF own = 0;
    // Selection wins only on the screen; in other output a selected rest still shows its own
    // colour.
    if (!(IsEntrySelected() && EntryDrawOnScreen()) &&
        FindNoteColour(entryNumber, int16_t(kWholeEntryColourId), &own)) {
        colour.SwitchColourModeOn();
        SetDrawColor(own);
    }

    int32_t restY = y;
    int32_t extra = 0;
    // staffSpace is in 1/64 VVPU: 1920 is 30 VVPU and adds 6 to the y, 1536 is 24 and adds
    // nothing.
    if (index == kRestIndexWhole)
        restY += RestWholeVvpu(staffSpace) - kRestStandardSpacing;
    if (index >= kRestIndexFirstFlagged && index <= kRestIndexLast) {
        restY += RestDropOfIndex(index);
        // Widens only the stored right edge: the dots move right while the character stays.
        extra = o.flaggedRestExtraWidth;
    }

    int32_t restRight = xPos;
    {
        EntryDrawFontScope font;
        SetDrawFontOfKind(kRestFontKind);
        const float after = context->DrawCharColored(character, float(origin + xPos), float(restY), true, 0, 0.0f);
        // The draw call works in page x; taking the origin off makes the edge measure relative
        // again, like xPos.
        restRight = RoundHalfAwayToInt32(double(after)) - origin + extra;
    }

    // A whole rest hangs from a line, a half rest sits on one: outside the
    // staff that line is drawn as a short ledger stroke.
    const bool whole = character != 0 && character == prefs.symWRest;
    const bool half = !whole && character != 0 && character == prefs.symHRest;
    if (whole || half) {
        EPEN kept;
        kept.SaveCurrent();
        context->SetPen(kPenScalesWithUniform, float(o.ledgerLineWidth) / 64.0f, 0.0f, kPenGapSolid, 0);
        const float lineY = float(whole ? restY + kRestStandardSpacing : restY);
        context->Line(float(origin + xPos - o.ledgerLeftExtension), lineY,
                      float(origin + restRight + o.ledgerRightExtension), lineY);
        kept.RestoreCurrent();
    }

    const int32_t dots = CountDurationDots(duration);
    if (dots <= 0)
        return;
    int32_t dotX = restRight + o.restDotSpace;
    const double sizeRatio = gs.GetScale() != 0.0f ? double(gs.fontScaling) / double(gs.GetScale()) : 1.0;
    const int32_t halfStep = RoundHalfAwayToInt32(double(RestWholeVvpu(staffSpace)) * sizeRatio) / 2;
    // Starts from the y passed in, not from restY, so the drop of a flagged rest does not move its
    // dots. With a spacing of 24 VVPU and a ratio of 0.75, halfStep is 18 / 2 = 9.
    int32_t dotY = y + halfStep + o.restDotVertAdjust;
    int32_t spacing = o.dotSpace;
    if (flags & kEntryHasDotOrTieAlters) {
        DOTOFFSET offset;
        if (offset.FindForNote(entryNumber, kRestNoteId) >= 0) {
            dotX += offset.horizPos;
            dotY += offset.vertPos;
            // The record's offsets are added, but its interspacing replaces the document's dot
            // spacing.
            spacing = offset.interspacing;
        }
    }
    EntryDrawFontScope font;
    SetDrawFontOfKind(kRestDotFontKind);
    float x = float(origin + dotX);
    for (int32_t i = 0; i < dots; ++i)
        x = context->DrawCharColored(o.symDot, x, float(dotY), true, 0, 0.0f) + float(spacing);
}
