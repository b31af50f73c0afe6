#include "stv/tools/drag_delta.h"

#include <cmath>

#include "velmar/graphics/gstate.h"

namespace {

constexpr int32_t kDeltaOneVvpu64 = 64;

int32_t RoundDeltaAway(double value) { return int32_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5)); }

}  // namespace

int32_t Round64(int32_t a) { return a >= 0 ? (a + 32) / 64 : -((-a + 32) / 64); }

DragDelta GetDragDelta(int32_t dx, int32_t dy)
{
    const GState& gs = GlobalGState;
    DragDelta delta;
    delta.deviceX = dx;
    delta.deviceY = dy;
    delta.pageX = RoundDeltaAway(gs.DevToVvpuXd(dx));
    delta.pageY = -RoundDeltaAway(gs.DevToVvpuYd(dy));
    if (dx != 0 && std::abs(delta.pageX) < kDeltaOneVvpu64 / 2) {
        delta.pageX = dx > 0 ? kDeltaOneVvpu64 : -kDeltaOneVvpu64;
        delta.deviceX = RoundDeltaAway(gs.VvpuToDevXd(delta.pageX));
    }
    if (dy != 0 && std::abs(delta.pageY) < kDeltaOneVvpu64 / 2) {
        // Device y runs down, page y up.
        delta.pageY = dy < 0 ? kDeltaOneVvpu64 : -kDeltaOneVvpu64;
        delta.deviceY = -RoundDeltaAway(gs.VvpuToDevYd(delta.pageY));
    }
    return delta;
}
