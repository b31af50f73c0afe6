#include "velmar/measuredraw/text_repeat_pass_list.h"

#include <cmath>
#include <cstdio>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/text_repeat_def.h"

namespace {

// Each pass takes at most "-32768, ".
constexpr int32_t kPassTextBytes = kTextRepeatPassesMax * 8 + 1;

}  // namespace

int32_t DrawTextRepeatPassList(int32_t x, int32_t y, uint16_t definitionId, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    int16_t passes[kTextRepeatPassesMax] = {};
    const int32_t count = LoadTextRepeatPasses(definitionId, passes, kTextRepeatPassesMax);
    char text[kPassTextBytes];
    int32_t length = 0;
    for (int32_t i = 0; i < count && i < kTextRepeatPassesMax && passes[i] != 0; ++i) {
        const int written = std::snprintf(text + length, size_t(kPassTextBytes - length), i == 0 ? "%d" : ", %d",
                                          int(passes[i]));
        if (written < 0 || written >= kPassTextBytes - length)
            break;
        length += written;
    }
    if (length == 0)
        return x;
    const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
    return x + int32_t(std::lround(end - float(x)));
}
