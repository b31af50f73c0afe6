/*
 * Draws and measures forward and backward repeat signs: thick and thin lines, their wings and the
 * dots, for single staves and for groups with a sign running through them. The join functions
 * decide whether a sign shows at a measure and whether it shares its lines with the opposite sign
 * next to it. That answer goes as the back-to-back flag to the line functions, which return the
 * same width whether or not they draw, so spacing and drawing agree. Line geometry is in 64ths of
 * a VVPU inside the line functions and in whole VVPU elsewhere. Pens, fonts and colours belong to
 * the global graphics state and are put back after use.
 */
#include "velmar/measuredraw/repeat_bars.h"

#include <algorithm>
#include <optional>

#include "velmar/options/key_signature_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_wing.h"
#include "velmar/util/engine_math.h"

namespace {

// Staff display word: hides repeat signs; no key (time) signatures.
constexpr uint16_t kRepeatStaffHidesSigns = 0x0040;
constexpr uint16_t kRepeatStaffNoKeySigs = 0x0020;
constexpr uint16_t kRepeatStaffNoTimeSigs = 0x0010;
// Flag word A: the upper and the lower dot are hidden.
constexpr uint16_t kRepeatUpperDotHidden = 0x0040;
constexpr uint16_t kRepeatLowerDotHidden = 0x8000;
constexpr int32_t kRepeatLineRightOfX = 3;
constexpr int32_t kRepeatLineLeftOfX = 2;
// The document font of repeat dots.
constexpr int32_t kRepeatDotFontKind = 23;
// Flags of GetRepeatSignWidths: the forward measure starts its system, the
// backward measure ends its system.
constexpr uint16_t kRepeatAtSystemStart = 0x2;
constexpr uint16_t kRepeatAtSystemEnd = 0x4;
// Staff display word: a group's repeat sign breaks above this staff.
constexpr uint16_t kRepeatGroupBreakAbove = 0x1000;
// The group barline mode that runs through the whole group.
constexpr int32_t kRepeatGroupThrough = 1;
constexpr int32_t kRepeatSignColour = 10;
constexpr int32_t kRepeatSignBoundsKind = 50;

// The notated staves of the score's staff list at a measure.
template <typename Visit>
void ForEachRepeatStaff(int16_t measure, Visit visit)
{
    // The visitor returns false to end the walk. The staff spec it receives is a temporary that
    // lasts only for that call, so a visitor must copy whatever it wants to keep.
    const IULIST list(kScoreIUList);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const INSTUSED& slot = list.GetItems()[i];
        if (slot.inst <= 0 || slot.IsNonStaffSlot())
            continue;
        if (!visit(slot.inst, StaffSpec(slot.inst, measure, 0)))
            return;
    }
}

bool RepeatShownOnAnyStaff(const MSPEC& spec, bool forward)
{
    if (!(forward ? spec.HasForwardRepeat() : spec.HasBackwardRepeat()))
        return false;
    bool shown = false;
    ForEachRepeatStaff(int16_t(spec.measure), [&](int16_t, const StaffSpec& staffSpec) {
        // The walk stops at the first staff that does not hide repeat signs, so one such staff is
        // enough. With no notated staff at all the answer stays false.
        shown = !(staffSpec.record.flagsB & kRepeatStaffHidesSigns);
        return !shown;
    });
    return shown;
}

// Whether some staff shows a key or time change from `earlier` to `later`.
bool RepeatPairHasSignatureChange(const MSPEC& earlier, const MSPEC& later)
{
    bool change = false;
    ForEachRepeatStaff(int16_t(later.measure), [&](int16_t staff, const StaffSpec& laterSpec) {
        // Hidden and tablature staves have no say; returning true moves on to the next staff with
        // `change` still false.
        if (laterSpec.IsStaffHidden() || laterSpec.GetNotationStyle() == kTablatureStyle)
            return true;
        const StaffSpec earlierSpec(staff, int16_t(earlier.measure), 0);
        if (!(laterSpec.record.flagsB & kRepeatStaffNoKeySigs)) {
            const int16_t now = GetKeyAtStaffMeas(staff, int16_t(later.measure), true, nullptr, &later, &laterSpec);
            const int16_t before =
                GetKeyAtStaffMeas(staff, int16_t(earlier.measure), true, nullptr, &earlier, &earlierSpec);
            change = KeyChangeShows(uint16_t(now), uint16_t(before));
        }
        // Time signatures are compared only if the key gave no change. Overwriting `change` loses
        // nothing, because the walk ends at the first staff that sets it.
        if (!change && !(laterSpec.record.flagsB & kRepeatStaffNoTimeSigs)) {
            TIMESIG now;
            TIMESIG before;
            now.LoadDisplayedForStaff(staff, int16_t(later.measure), later, laterSpec);
            before.LoadDisplayedForStaff(staff, int16_t(earlier.measure), earlier, earlierSpec);
            change = now.NotEqual(before);
        }
        return !change;
    });
    return change;
}

// Two signs can share lines only if nothing has to stand between them. A key or time signature
// forced to show in the later measure, or a change visible on some staff, keeps them apart.
bool RepeatPairJoins(const MSPEC& earlier, const MSPEC& later)
{
    if (later.GetKeyDisplayMode() == kSigDisplayOn || later.GetTimeDisplayMode() == kSigDisplayOn)
        return false;
    return !RepeatPairHasSignatureChange(earlier, later);
}

}  // namespace

// Draws one line of a sign with its wings. Positions and widths are in 64ths and are divided by 64
// for the context. The wings have their own x, so they can hang on a line that another call draws.
void DrawRepeatBarLine(int32_t x, int32_t top, int32_t bottom, int32_t width, int16_t wingStyle,
                       int32_t wingThickness, int32_t wingX, bool backward)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    const RepeatBarOptions& options = GetRepeatBarOptions();
    EPEN kept;
    kept.SaveCurrent();
    context->SetPen(kPenScalesWithUniform, float(width) / 64.0f, 0.0f, kPenGapSolid, 0);
    // A width of zero draws wings without a line; the backward half of the thin-thick-thin style
    // uses this.
    if (width > 0)
        context->VerticalLine(float(x) / 64.0f, float(top) / 64.0f, float(bottom) / 64.0f,
                              backward ? kRepeatLineLeftOfX : kRepeatLineRightOfX);
    if (wingStyle == kRepeatWingStraightOnThick || wingStyle == kRepeatWingStraightOnBoth) {
        const bool first = wingStyle == kRepeatWingStraightOnThick;
        const int32_t reach = first ? options.repeatWingReach1 : options.repeatWingReach2;
        const int32_t rise = first ? options.repeatWingRise1 : options.repeatWingRise2;
        DrawStraightRepeatWing(wingX, top, width, wingThickness, reach, rise, true, backward);
        DrawStraightRepeatWing(wingX, bottom, width, wingThickness, reach, rise, false, backward);
    } else if (wingStyle == kRepeatWingCurvedOnThick) {
        DrawCurvedRepeatWing(wingX, top, width, true, backward);
        DrawCurvedRepeatWing(wingX, bottom, width, false, backward);
    }
    kept.RestoreCurrent();
}

// Draws the lines of one sign from x outwards, to the right for a forward sign and to the left for
// a backward one, and returns the room they take in 64ths. With thick 512, space 256 and thin 128
// a lone sign takes 896, which is 14 VVPU.
int32_t DrawRepeatBarLines(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack, bool backward)
{
    const RepeatBarOptions& options = GetRepeatBarOptions();
    const int32_t thick = options.repeatThickWidth;
    const int32_t thin = options.repeatThinWidth;
    const int32_t space = options.repeatLineSpace;
    const int16_t wings = options.repeatWingStyle;
    // The thin line of a lone sign carries wings only in the style that puts straight wings on
    // both lines.
    const int16_t thinWings = wings == kRepeatWingStraightOnBoth ? wings : int16_t(kRepeatWingNone);
    const int32_t dir = backward ? -1 : 1;
    // Without a context nothing can be drawn, but the width is still returned because it comes
    // from the options alone.
    if (!GlobalGState.GetCurrentContext())
        draw = false;
    if (!backToBack) {
        if (draw) {
            DrawRepeatBarLine(x, top, bottom, thick, wings, thin, x, backward);
            const int32_t thinX = x + dir * (thick + space);
            DrawRepeatBarLine(thinX, top, bottom, thin, thinWings, thin, thinX, backward);
        }
        return thick + space + thin;
    }
    switch (options.repeatBackToBackStyle) {
    case kRepeatBackToBackThinThickThin:
        // The forward half owns the shared thick line. The backward half adds only its wings to
        // that line, by way of the zero-width call, and its own thin line to the left. The two
        // widths add up to thin + space + thick + space + thin, so the thick line is counted once.
        if (!backward) {
            if (draw) {
                DrawRepeatBarLine(x, top, bottom, thick, wings, thin, x, false);
                DrawRepeatBarLine(x + thick + space, top, bottom, thin, thinWings, thin, x + thick + space, false);
            }
            return thick + space + thin;
        }
        if (draw) {
            DrawRepeatBarLine(x, top, bottom, 0, wings, thin, x + thick, true);
            DrawRepeatBarLine(x - space, top, bottom, thin, thinWings, thin, x - space, true);
        }
        return space + thin;
    case kRepeatBackToBackThinThick:
        // The forward half is the thick line alone and the backward half the thin line to its
        // left. The backward wings are placed at the far edge of the thick line, x + thick,
        // although this call draws the thin one.
        if (!backward) {
            if (draw)
                DrawRepeatBarLine(x, top, bottom, thick, wings, thin, x, false);
            return thick;
        }
        if (draw)
            DrawRepeatBarLine(x - space, top, bottom, thin, wings, thin, x + thick, true);
        return space + thin;
    case kRepeatBackToBackThickThick:
        if (!backward) {
            if (draw)
                DrawRepeatBarLine(x, top, bottom, thick, wings, thin, x, false);
            return thick;
        }
        if (draw)
            DrawRepeatBarLine(x - space, top, bottom, thick, wings, thin, x - space, true);
        return space + thick;
    // An unknown style draws nothing and takes no room.
    default:
        return 0;
    }
}

int32_t DrawForwardRepeatBarAtVvpu(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack)
{
    // The width is rounded once, after the parts have been added in 64ths, so the rounding errors
    // of the separate lines do not build up.
    return RoundHalfAwayToInt32(DrawRepeatBarLines(top, bottom, x * 64, draw, backToBack, false) / 64.0);
}

int32_t DrawBackwardRepeatBarAtVvpu(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack)
{
    return RoundHalfAwayToInt32(DrawRepeatBarLines(top, bottom, x * 64, draw, backToBack, true) / 64.0);
}

void GetRepeatDotPositions(const StaffSpec& spec, int32_t* upper, int32_t* lower)
{
    const RepeatBarOptions& options = GetRepeatBarOptions();
    const int32_t spacing = spec.GetLineSpacing();
    // One 16-bit field holds both steps as signed bytes, the upper dot in the high byte. A high
    // byte of 0xFD is -3, and with a line spacing of 24 it gives 36 before the option's offset is
    // taken off.
    const int32_t upperStep = int8_t(spec.record.repeatDotSteps >> 8);
    const int32_t lowerStep = int8_t(spec.record.repeatDotSteps & 0xFF);
    if (upper)
        *upper = -upperStep * spacing / 2 - options.repeatUpperDotOffset;
    if (lower)
        *lower = -lowerStep * spacing / 2 - options.repeatLowerDotOffset;
}

// Returns the room from the edge of the sign to the far side of the dots, or just the lines' width
// if both dots are hidden. The character is measured and drawn in the font that is current, so the
// caller has to set the dot font first.
int32_t DrawRepeatDots(const StaffSpec& spec, int32_t x, int32_t backwardOffset, int32_t barWidth, int32_t staffTop,
                       int32_t percent, bool draw, bool backward)
{
    const bool upperHidden = (spec.record.flagsA & kRepeatUpperDotHidden) != 0;
    const bool lowerHidden = (spec.record.flagsA & kRepeatLowerDotHidden) != 0;
    if (upperHidden && lowerHidden)
        return barWidth;
    const RepeatBarOptions& options = GetRepeatBarOptions();
    GState& state = GlobalGState;
    EGraphicsContext* context = state.GetCurrentContext();
    int32_t upper = 0;
    int32_t lower = 0;
    GetRepeatDotPositions(spec, &upper, &lower);
    const float fontScaling = state.fontScaling;
    const bool scaled = percent > 0 && percent != 100;
    if (scaled) {
        // The font scaling is multiplied by the staff's percentage for the measurement and the
        // drawing, then set back below. The dot heights shrink by the same factor, while the space
        // between line and dot is not scaled.
        state.SetFontScaling(float(double(percent) * fontScaling / 100.0), false);
        upper = RoundHalfAwayToInt32(double(upper) * percent / 100.0);
        lower = RoundHalfAwayToInt32(double(lower) * percent / 100.0);
    }
    const uint16_t character = backward ? options.repeatBackwardDotChar : options.repeatForwardDotChar;
    const int32_t space = backward ? options.repeatBackwardDotSpace : options.repeatForwardDotSpace;
    const int32_t w = context ? RoundHalfAwayToInt32(context->GetCharWidth(character)) : 0;
    const int32_t dotX = backward ? x + backwardOffset - barWidth - space - w / 2 : x + barWidth + space - w / 2;
    if (draw && context) {
        if (!upperHidden)
            context->DrawCharColored(character, float(dotX), float(staffTop - upper), true, 0, 0.0f);
        if (!lowerHidden)
            context->DrawCharColored(character, float(dotX), float(staffTop - lower), true, 0, 0.0f);
    }
    if (scaled)
        state.SetFontScaling(fontScaling, false);
    return barWidth + space + w / 2;
}

bool ForwardRepeatShownOnAnyStaff(const MSPEC& spec)
{
    return RepeatShownOnAnyStaff(spec, true);
}

bool BackwardRepeatShownOnAnyStaff(const MSPEC& spec)
{
    return RepeatShownOnAnyStaff(spec, false);
}

namespace {

// The measure's spec as stored: the one given when it is that measure's, else
// loaded into `fresh`; null when the measure has none.
const MSPEC* RepeatMeasureSpec(int16_t measure, const MSPEC* loaded, MSPEC& fresh)
{
    // The given spec is used only if it belongs to the measure asked for. Otherwise the result
    // points into `fresh`, so the caller must keep that object alive as long as it uses the
    // pointer.
    if (loaded && loaded->measure != 0 && loaded->measure == uint16_t(measure))
        return loaded;
    return fresh.Load(measure) ? &fresh : nullptr;
}

}  // namespace

// The return value says whether a forward sign shows at the measure; backToBack says whether it
// joins a backward sign in the measure before. Without that pointer the neighbour is not looked
// up.
bool ForwardRepeatJoinsBackward(int16_t measure, bool split, int32_t pieceStart, bool atSystemStart,
                                bool* backToBack, const MSPEC* loaded)
{
    // Cleared first, so that every early return leaves a definite false. GetRepeatSignWidths
    // relies on this when it uses one variable for both directions.
    if (backToBack)
        *backToBack = false;
    MSPEC fresh;
    const MSPEC* found = RepeatMeasureSpec(measure, loaded, fresh);
    // In a split measure the forward sign belongs to the piece that starts at 0.
    if (!found || (split && pieceStart != 0) || !ForwardRepeatShownOnAnyStaff(*found))
        return false;
    const MSPEC& spec = *found;
    MSPEC previous;
    // At a system start the preceding measure lies on another system, so there is no sign beside
    // this one to join.
    if (backToBack && !atSystemStart && measure > 1 && previous.Load(int16_t(measure - 1)) &&
        BackwardRepeatShownOnAnyStaff(previous))
        *backToBack = RepeatPairJoins(previous, spec);
    return true;
}

bool BackwardRepeatJoinsForward(int16_t measure, bool split, int32_t pieceEnd, bool atSystemEnd, bool* backToBack,
                                const MSPEC* loaded)
{
    if (backToBack)
        *backToBack = false;
    MSPEC fresh;
    const MSPEC* found = RepeatMeasureSpec(measure, loaded, fresh);
    // In a split measure the backward sign belongs to the piece that reaches the measure's end:
    // with a measpace of 600, a piece ending at 400 has none.
    if (!found || (split && pieceEnd < found->record.measpace) || !BackwardRepeatShownOnAnyStaff(*found))
        return false;
    const MSPEC& spec = *found;
    MSPEC next;
    if (backToBack && !atSystemEnd && next.Load(int16_t(measure + 1)) && ForwardRepeatShownOnAnyStaff(next))
        *backToBack = RepeatPairJoins(spec, next);
    return true;
}

void GetRepeatSignWidths(int16_t forwardMeasure, int16_t backwardMeasure, uint16_t kindFlags, bool continued,
                         int32_t partStart, int32_t partEnd, int32_t* forwardWidth, int32_t* backwardWidth,
                         int32_t staffPercent, const MSPEC* loaded)
{
    const RepeatBarOptions& options = GetRepeatBarOptions();
    GState& state = GlobalGState;
    EGraphicsContext* context = state.GetCurrentContext();
    FONTSPEC savedFont{0, 0, 0};
    const float savedScaling = state.fontScaling;
    // The dots of a system with staves of several sizes take the room of
    // the largest staff's dots.
    const bool rescaled = float(staffPercent) > savedScaling;
    // The larger scaling is set before the characters are measured, so that the dot widths below
    // include it.
    if (rescaled)
        state.SetFontScaling(float(staffPercent), false);
    if (context) {
        savedFont = context->fontState.font;
        SetDrawFontOfKind(kRepeatDotFontKind);
    }
    const auto halfDot = [&](uint16_t character) {
        // Halves the rounded width exactly as DrawRepeatDots does, so the room reserved here
        // matches the room the dots take.
        return context ? RoundHalfAwayToInt32(context->GetCharWidth(character)) / 2 : 0;
    };
    int32_t fwd = 0;
    int32_t back = 0;
    bool joined = false;
    if (ForwardRepeatJoinsBackward(forwardMeasure, continued, partStart, (kindFlags & kRepeatAtSystemStart) != 0,
                                   &joined, loaded))
        fwd = DrawForwardRepeatBarAtVvpu(0, 0, 0, false, joined) + options.repeatForwardDotSpace +
              halfDot(options.repeatForwardDotChar);
    if (BackwardRepeatJoinsForward(backwardMeasure, continued, partEnd, (kindFlags & kRepeatAtSystemEnd) != 0,
                                   &joined, loaded))
        back = DrawBackwardRepeatBarAtVvpu(0, 0, 0, false, joined) + options.repeatBackwardDotSpace +
               halfDot(options.repeatBackwardDotChar);
    if (context)
        SetDrawFont(savedFont);
    if (rescaled)
        state.SetFontScaling(savedScaling, false);
    if (forwardWidth)
        *forwardWidth = fwd;
    if (backwardWidth)
        *backwardWidth = back;
}

int32_t RepeatSignStaffPercent(const StaffSystemInfo& element)
{
    // A result of 0 makes GetRepeatSignWidths keep the current font scaling. It is also the result
    // when every staff of the system is hidden.
    if (!(element.spec.staveflag & kStaveflagStaffSizes))
        return 0;
    int32_t largest = 0;
    for (const IMTStaffInfo& info : element.staffInfos)
        if (!info.hidden)
            largest = std::max(largest, info.sizePercent);
    return largest;
}

// Draws the signs of groups whose barline runs through all their staves and returns the widest
// room taken. With drawing off it still measures and marks `done`, but reports nothing.
int32_t DrawGroupRepeatBars(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                            int32_t backwardOffset, bool draw, bool backToBack, bool backward,
                            std::vector<uint8_t>& done)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        draw = false;
    const int32_t count = int32_t(element.staffInfos.size());
    // The vector only grows, so marks set by an earlier call with the same vector survive.
    if (int32_t(done.size()) < count)
        done.resize(size_t(count), 0);
    // A slot's staff, where it sits and whether it shows repeat signs.
    struct GroupRepeatSlot {
        StaffSpec spec;
        int32_t y = 0;
        int32_t percent = 100;
        bool shows = false;
    };
    std::vector<GroupRepeatSlot> slots;
    slots.reserve(size_t(count));
    for (const IMTStaffInfo& info : element.staffInfos) {
        GroupRepeatSlot slot;
        const bool staff = info.inst.inst > 0 && !info.inst.IsNonStaffSlot();
        if (staff)
            slot.spec = StaffSpec(info.inst.inst, measure, 0);
        slot.y = top + info.inst.separ;
        slot.percent = info.sizePercent > 0 ? info.sizePercent : 100;
        // Decided once per slot, because the joining of lines and the drawing of dots must agree
        // on which staves show the sign.
        slot.shows = staff && !info.hidden && !slot.spec.IsStaffHidden() &&
                     !(slot.spec.record.flagsB & kRepeatStaffHidesSigns);
        slots.push_back(slot);
    }
    const int32_t lineX = backward ? x + backwardOffset : x;
    int32_t largest = 0;
    int16_t id = 0;
    GroupSpec group;
    while (NextGroupAtMeasure(measure, &id, &group)) {
        if (group.GetFlagField10() != kRepeatGroupThrough)
            continue;
        int16_t first = 0;
        int16_t last = 0;
        group.GetSlotRange(element.staffList, &first, &last, true);
        // Slot numbers from the group count from 1 and may run past the system's staves, so the
        // end is cut to the count; the vectors are indexed with the number less one.
        last = int16_t(std::min<int32_t>(last, count));
        if (first < 1 || last < first)
            continue;
        Group_Repeat_Object report;
        report.startInst = group.startInst;
        report.endInst = group.endInst;
        report.backward = backward ? 1 : 0;
        report.measure = measure;
        DrawBounds frame;
        std::optional<StObjectMarker> marker;
        COLORREF savedColour = 0;
        if (draw) {
            // The bounds are opened before the marker and closed after it has ended, so the marker
            // lies wholly inside them. The report gets its rectangle only once the bounds are
            // closed.
            frame.Begin(kRepeatSignBoundsKind);
            marker.emplace(kObjectMarkerRepeatBarline, &report);
            context->GetColor(&savedColour);
            SetElementColor(kRepeatSignColour, false, 0);
        }
        int32_t barWidth = 0;
        for (int32_t s = first; s <= last;) {
            if (!slots[size_t(s - 1)].shows) {
                ++s;
                continue;
            }
            int32_t end = s;
            // As slots are numbered from 1, slots[end] is the staff after `end`. The line grows
            // while that staff shows the sign and asks for no break above it: in slots 1 to 4 with
            // a break above 3, one line spans 1 and 2 and another 3 and 4.
            while (end < last && slots[size_t(end)].shows &&
                   !(slots[size_t(end)].spec.record.flagsB & kRepeatGroupBreakAbove))
                ++end;
            const GroupRepeatSlot& high = slots[size_t(s - 1)];
            const GroupRepeatSlot& low = slots[size_t(end - 1)];
            const int32_t lines =
                DrawRepeatBarLines(high.spec.TopBarlinePos(high.y, high.percent),
                                   low.spec.BottomBarlinePos(low.y, low.percent), lineX * 64, draw, backToBack, backward);
            // The width depends on the options and not on the height, so every stretch of the
            // group gives the same value and the last one serves all the dots.
            barWidth = RoundHalfAwayToInt32(lines / 64.0);
            s = end + 1;
        }
        for (int32_t s = first; s <= last; ++s) {
            // Every slot in the group's range is marked, including staves that show no sign.
            done[size_t(s - 1)] = 1;
            const GroupRepeatSlot& slot = slots[size_t(s - 1)];
            if (slot.shows)
                largest = std::max(largest, DrawRepeatDots(slot.spec, x, backwardOffset, barWidth, slot.y,
                                                           slot.percent, draw, backward));
        }
        if (draw) {
            context->SetColor(savedColour);
            marker.reset();
            EndDrawBounds(frame, true);
            report.SetBoundsFromFixedRect(frame.GetRect());
            AddGroupRepeatReport(report);
        }
    }
    return largest;
}
