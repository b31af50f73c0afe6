/*
 * Converts each axis of a drag by itself, and where a small move is raised to one VVPU it derives
 * the device move again from that page move, so that both describe the same distance.
 */
#include "stv/tools/drag_delta.h"

#include <cstdlib>

#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr int32_t kDeltaOneVvpu64 = 64;

}  // namespace

DragDelta GetDragDelta(int32_t dx, int32_t dy)
{
    const GState& gs = GlobalGState;
    DragDelta delta;
    delta.deviceX = dx;
    delta.deviceY = dy;
    delta.pageX = RoundHalfAwayToInt32(gs.DevToVvpuXd(dx));
    delta.pageY = -RoundHalfAwayToInt32(gs.DevToVvpuYd(dy));
    // A page move of 31 becomes 64, while 32 stays; a zero move stays zero.
    if (dx != 0 && std::abs(delta.pageX) < kDeltaOneVvpu64 / 2) {
        delta.pageX = dx > 0 ? kDeltaOneVvpu64 : -kDeltaOneVvpu64;
        delta.deviceX = RoundHalfAwayToInt32(gs.VvpuToDevXd(delta.pageX));
    }
    if (dy != 0 && std::abs(delta.pageY) < kDeltaOneVvpu64 / 2) {
        // Device y runs down, page y up.
        delta.pageY = dy < 0 ? kDeltaOneVvpu64 : -kDeltaOneVvpu64;
        delta.deviceY = -RoundHalfAwayToInt32(gs.VvpuToDevYd(delta.pageY));
    }
    return delta;
}
