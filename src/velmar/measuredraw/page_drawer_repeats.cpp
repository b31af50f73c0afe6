// The repeat signs of a system at one barline: a forward sign at the start of
// a measure and a backward sign at the end of the one before, drawn on every
// staff that shows repeat signs, each in a repeat-barline marker.
#include <algorithm>
#include <optional>

#include "stv/options/repeat_bar_options.h"
#include "stv/reports/staff_system_info.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/repeat_bars.h"

namespace {

constexpr uint16_t kRepeatBarsStaffHidesSigns = 0x0040;
constexpr int32_t kRepeatBarsDotFontKind = 23;
constexpr int32_t kRepeatBarsColour = 10;
constexpr uint16_t kRepeatBarsDraw = 0x1;
constexpr uint16_t kRepeatBarsAtSystemStart = 0x2;
constexpr uint16_t kRepeatBarsAtSystemEnd = 0x4;

}  // namespace

int32_t PageDrawer::DrawRepeatBars(const StaffSystemInfo& element, int16_t forwardMeasure, int16_t backwardMeasure,
                                   int32_t top, int32_t x, int32_t backwardOffset, uint16_t flags, bool split,
                                   int32_t pieceStart, int32_t pieceEnd, int32_t* backwardWidth)
{
    if (backwardWidth)
        *backwardWidth = 0;
    bool forwardJoined = false;
    bool backwardJoined = false;
    const bool forward = ForwardRepeatJoinsBackward(forwardMeasure, split, pieceStart,
                                                    (flags & kRepeatBarsAtSystemStart) != 0, &forwardJoined);
    const bool backward = BackwardRepeatJoinsForward(backwardMeasure, split, pieceEnd,
                                                     (flags & kRepeatBarsAtSystemEnd) != 0, &backwardJoined);
    if (!forward && !backward)
        return 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const bool draw = (flags & kRepeatBarsDraw) != 0 && context;
    FONTSPEC savedFont{0, 0, 0};
    COLORREF savedColour = 0;
    if (context) {
        savedFont = context->fontState.font;
        context->GetColor(&savedColour);
        SetDrawFontOfKind(kRepeatBarsDotFontKind);
    }
    int32_t forwardResult = 0;
    int32_t backwardResult = 0;
    for (const IMTStaffInfo& info : element.staffInfos) {
        if (info.hidden || info.inst.IsNonStaffSlot() || info.inst.inst <= 0)
            continue;
        const int32_t y = top + info.inst.separ;
        const int32_t percent = info.sizePercent > 0 ? info.sizePercent : 100;
        for (int32_t pass = 0; pass < 2; ++pass) {
            const bool isBackward = pass == 1;
            if (isBackward ? !backward : !forward)
                continue;
            const int16_t measure = isBackward ? backwardMeasure : forwardMeasure;
            const StaffSpec spec(info.inst.inst, measure, 0);
            if (spec.IsStaffHidden() || (spec.record.flagsB & kRepeatBarsStaffHidesSigns))
                continue;
            const int32_t high = spec.TopBarlinePos(y, percent);
            const int32_t low = spec.BottomBarlinePos(y, percent);
            const bool joined = isBackward ? backwardJoined : forwardJoined;
            const int32_t lineX = isBackward ? x + backwardOffset : x;
            int32_t width = 0;
            {
                std::optional<StObjectMarker> marker;
                if (draw) {
                    marker.emplace(kObjectMarkerRepeatBarline, 0u);
                    SetElementColor(kRepeatBarsColour, false, 0);
                }
                const int32_t lines = isBackward ? DrawBackwardRepeatBarAtVvpu(high, low, lineX, draw, joined)
                                                 : DrawForwardRepeatBarAtVvpu(high, low, lineX, draw, joined);
                width = DrawRepeatDots(spec, x, backwardOffset, lines, y, percent, draw, isBackward);
                if (draw)
                    context->SetColor(savedColour);
            }
            if (isBackward)
                backwardResult = std::max(backwardResult, width);
            else
                forwardResult = std::max(forwardResult, width);
        }
    }
    if (context)
        SetDrawFont(savedFont);
    if (backwardWidth)
        *backwardWidth = backwardResult;
    return forwardResult;
}
