#include "velmar/text/lyric_tool_state.h"

bool LyricShapeUpdateFlag = false;

namespace {

LyricAssign PendingLyricAssign;

}  // namespace

bool GetPendingLyricAssign(LyricAssign* out)
{
    if (PendingLyricAssign.rawTextNum == 0)
        return false;
    if (out)
        *out = PendingLyricAssign;
    return true;
}

void SetPendingLyricAssign(const LyricAssign* assign)
{
    PendingLyricAssign = assign ? *assign : LyricAssign();
}
