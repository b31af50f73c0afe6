/*
 * Turns the stored records of an ossia into one plan per staff and walks those plans under the
 * global graphics state. PlanOssiaStaff combines the music, bounds and header records with the
 * staff's record and the measure's clef, and divides positions by the staff's size so that they
 * suit a graphics scale multiplied by it. DrawOssia asks for plans from n = 0 upwards until one
 * fails. It works on the shared GlobalGState, so it puts colour, font, scale and page offset back
 * before it returns.
 */
#include "velmar/records/ossia_draw.h"

#include <bit>
#include <cstdlib>

#include "velmar/db/record_access_other.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"

namespace {

constexpr int16_t kStaffRecordIncidences = 7;
// StaffRecord flag word A: the two repeat dots hidden.
constexpr uint16_t kStaffUpperDotHidden = 0x0040;
constexpr uint16_t kStaffLowerDotHidden = 0x8000;

// The staff's own record (its styles are not applied yet); the defaults of
// a new staff when it has none.
StaffRecord LoadOssiaStaffRecord(uint16_t staff)
{
    StaffRecord record;
    // Loaded into a second record so that a partial result, fewer than 7 incidences, cannot mix
    // stored words with the defaults.
    StaffRecord stored;
    int16_t total = 0;
    if (LoadOtherRecords(kStaffRecordTag, staff, 0, kStaffRecordIncidences, &stored, &total) ==
        kStaffRecordIncidences)
        record = stored;
    return record;
}

int32_t StaffLineCount(const StaffRecord& record)
{
    // With bit 0 clear the high word is a plain line count, and a negative one counts as 0.
    if (!(record.lineWordLow & 1u))
        return record.lineWordHigh > 0 ? record.lineWordHigh : 0;
    // Custom lines: a mask over 27 line positions.
    const uint32_t mask = (uint32_t(record.lineWordLow) >> 5) | (uint32_t(uint16_t(record.lineWordHigh)) << 11);
    // The low word supplies 11 positions and the high word 16: a low word of 0x0061 with a high
    // word of 0 leaves mask 3, so two lines.
    return std::popcount(mask);
}

// The line spacing in whole VVPU, rounded to an even number, at least 2.
int32_t EvenLineSpacing(int32_t spacing64)
{
    // The spacing comes in 1/64 VVPU: 1568 gives 1600 / 64 = 25, which is then raised to 26.
    int32_t vvpu = (spacing64 + 32) / 64;
    if (vvpu & 1)
        ++vvpu;
    return vvpu < 2 ? 2 : vvpu;
}

}  // namespace

// Divides by the percentage, so that a scale multiplied by it restores the place: 300 at 75
// percent becomes 400, and 400 x 0.75 is 300 again.
int32_t ScaleToOssiaPercent(int32_t x, int16_t percent)
{
    if (percent == 0)
        return x;
    const int64_t numerator = int64_t(x) * 100;
    const int64_t p = percent;
    // Halves round away from zero because the sign is put back afterwards: -5 at 200 percent gives
    // (1000 + 200) / 400 = 3, so -3. The 64-bit type keeps x * 100 from overflowing.
    const int64_t magnitude = (std::llabs(numerator) * 2 + std::llabs(p)) / (2 * std::llabs(p));
    const bool negative = (numerator < 0) != (p < 0);
    return int32_t(negative ? -magnitude : magnitude);
}

// Fails on a null plan, a negative n or a missing music record; in the last case the plan has
// already been reset.
bool PlanOssiaStaff(int16_t ossiaId, int16_t n, int32_t top, int32_t left, int32_t musicWidth, int32_t origin,
                    OssiaStaffPlan* plan)
{
    if (!plan || n < 0)
        return false;
    *plan = OssiaStaffPlan{};
    const uint16_t id = uint16_t(ossiaId);
    if (!plan->music.Load(id, n))
        return false;
    const OssiaMusic& music = plan->music;
    const uint16_t staff = uint16_t(music.qinst);
    const uint16_t measure = uint16_t(music.qmeasure);

    const StaffRecord staffRecord = LoadOssiaStaffRecord(staff);
    plan->upperRepeatDot = !(staffRecord.flagsA & kStaffUpperDotHidden);
    plan->lowerRepeatDot = !(staffRecord.flagsA & kStaffLowerDotHidden);

    // Taken from the unadjusted left, so leftAdd moves the left edge alone and rightAdd the right
    // edge alone.
    int32_t rightEdge = left + musicWidth;
    OssiaBounds bounds;
    plan->hasBounds = bounds.Load(id, n);
    if (plan->hasBounds) {
        top += bounds.topAdd;
        left += bounds.leftAdd;
        rightEdge += bounds.rightAdd;
        plan->centerPull = bounds.centerPull;
    }

    // A clef list whose first clef stands at the measure's start gives the
    // clef; a holder without a list gives its one clef where no header does.
    GFHOLD holder;
    const bool haveHolder = holder.Load(staff, measure);
    CLEFENUM first;
    // The list lookup fills `first`, so its clef may be used only where listClef is true.
    const bool listClef = haveHolder && (holder.flag & kFrameHolderHasClefList) &&
                          holder.GetClefListEntry(0, &first) && first.clefVdu == 0;
    const bool holderClef = haveHolder && !(holder.flag & kFrameHolderHasClefList);
    OssiaHeader header;
    plan->hasHeader = header.Load(id, n);
    if (plan->hasHeader) {
        plan->clef = listClef ? first.clef : header.clef;
        plan->key = header.key;
        plan->timeSig = header.GetTimeSig();
        plan->group = header.group;
        plan->barline = header.GetBarline();
    } else {
        plan->clef = listClef ? first.clef : holderClef ? holder.clef : kOssiaDefaultClef;
        // Without a header, key, group and barline keep the defaults of the fresh plan.
        TIMESIG::SetDefault(&plan->timeSig);
    }

    plan->percent = music.GetEffectivePercent();
    // The bounds are already added, so they are scaled with the positions. A size of 0 skips this,
    // just as DrawOssia then leaves the scale alone.
    if (music.percent != 0) {
        top = ScaleToOssiaPercent(top, music.percent);
        left = ScaleToOssiaPercent(left, music.percent);
        rightEdge = ScaleToOssiaPercent(rightEdge, music.percent);
        origin = ScaleToOssiaPercent(origin, music.percent);
        musicWidth = ScaleToOssiaPercent(musicWidth, music.percent);
    }
    // The right edge must take the origin before left is added to it, or left would count twice.
    // With left 10, width 300 and origin 50, the edge is 310 + 50 = 360 and the origin 60.
    rightEdge += origin;
    origin += left;

    // The top line stands at the ossia's top until staff positions arrive.
    const int32_t height = (StaffLineCount(staffRecord) > 1 ? StaffLineCount(staffRecord) - 1 : 0) *
                           staffRecord.lineSpacing / 64;
    plan->top = top;
    plan->left = left;
    plan->rightEdge = rightEdge;
    plan->origin = origin;
    plan->musicWidth = musicWidth;
    plan->barlineTop = top + staffRecord.topBarlineOffset;
    // Vertical positions grow upwards, so the height is subtracted: five lines at spacing 1536
    // reach 4 * 1536 / 64 = 96 below the top.
    plan->barlineBottom = top + staffRecord.bottomBarlineOffset - height;
    plan->lineSpacing = EvenLineSpacing(staffRecord.lineSpacing);
    return true;
}

// Answers the number of staves planned, 0 when the ossia has no music record at incident 0.
int32_t DrawOssia(int16_t ossiaId, int32_t top, int32_t left, int32_t tieValue, int32_t measureWidth,
                  int32_t musicWidth, bool pageOssia, bool hidden, bool unlinked)
{
    (void)tieValue;      // for the tie collector of the entries
    (void)measureWidth;  // for the measure's expressions
    (void)unlinked;      // element colours carry no colour for part-changed items
    GState& state = GlobalGState;
    EGraphicsContext* context = state.GetCurrentContext();
    const FONTSPEC savedFont = context ? context->fontState.font : FONTSPEC{};
    COLORREF savedColour = 0;
    GetDrawColor(&savedColour);
    SetElementColor(pageOssia ? kElementColorPageOssia : kElementColorMeasureOssia, hidden, 0);

    int32_t staves = 0;
    // A gap in the music incidents ends the walk, so staves after it are not reached. The upper
    // bound stops n before it could pass the int16_t range.
    for (int16_t n = 0; n >= 0 && n < 0x7FFF; ++n) {
        OssiaStaffPlan plan;
        if (!PlanOssiaStaff(ossiaId, n, top, left, musicWidth, state.pageXOffset, &plan))
            break;
        const float savedScale = state.GetScale();
        const float savedFontScaling = state.GetFontScaling();
        const int32_t savedOrigin = state.pageXOffset;
        // A size of 75 on a current scale of 2.0 gives 1.5; the ossia's size multiplies the scale
        // in force and does not replace it.
        if (plan.music.percent != 0) {
            state.SetScale(float(plan.music.percent) * savedScale / 100.0f, false, true);
            state.SetFontScaling(float(plan.music.percent) * savedFontScaling / 100.0f, false);
        }
        state.pageXOffset = plan.origin;
        ++staves;
        state.SetScale(savedScale, false, true);
        state.SetFontScaling(savedFontScaling, false);
        state.pageXOffset = savedOrigin;
    }

    // Without a context this refers to savedFont itself; with one, the font is set again only if
    // its id, size or effects changed.
    const FONTSPEC& nowFont = context ? context->fontState.font : savedFont;
    if (context && (savedFont.fontId != nowFont.fontId || savedFont.size != nowFont.size ||
                    savedFont.effects != nowFont.effects))
        context->fontState.SetFont(savedFont);
    SetDrawColor(savedColour);
    return staves;
}
