/*
 * Joins a definition's target numbers into one string in a stack buffer and hands it to the
 * current graphics context in a single call, which draws or measures it.
 */
#include "velmar/measuredraw/text_repeat_pass_list.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/repeat_ending_text.h"
#include "velmar/records/text_repeat_def.h"

namespace {

// Each number takes at most "-32768, ".
constexpr int32_t kTargetListTextBytes = kTextRepeatPassesMax * 8 + 1;
// The list follows the definition in its own record from incidence 1.
constexpr int16_t kTargetListFirstIncidence = 1;

}  // namespace

int32_t DrawTextRepeatTargetList(int32_t x, int32_t y, uint16_t definitionId, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    const std::vector<int16_t> targets = LoadPassNumbersByIncidence(kTextRepeatDefTag, definitionId,
                                                                    kTargetListFirstIncidence, kTextRepeatPassesMax);
    char text[kTargetListTextBytes];
    int32_t length = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        // snprintf answers the length it wanted, so a result that reaches the room left means a
        // cut-off number. The loop then stops and `length` still ends after the last whole number;
        // for 1, 2, 3 it runs 1, 4, 7.
        const int written = std::snprintf(text + length, size_t(kTargetListTextBytes - length),
                                          i == 0 ? "%d" : ", %d", int(targets[i]));
        if (written < 0 || written >= kTargetListTextBytes - length)
            break;
        length += written;
    }
    if (length == 0)
        return x;
    const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
    // The width is rounded, not the end: from x 100 to 130.6 gives 131.
    return x + int32_t(std::lround(end - float(x)));
}
