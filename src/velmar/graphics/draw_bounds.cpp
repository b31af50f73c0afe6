#include "velmar/graphics/draw_bounds.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <vector>

#include "velmar/util/engine_math.h"

namespace {

// The active frames, innermost last. UI thread only.
std::vector<DrawBounds*>& ActiveFrames()
{
    static std::vector<DrawBounds*> frames;
    return frames;
}

void Deactivate(DrawBounds& frame)
{
    auto& frames = ActiveFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), &frame), frames.end());
    frame.active = false;
}

}  // namespace

DrawBounds::~DrawBounds()
{
    if (active)
        Deactivate(*this);
}

void DrawBounds::Init()
{
    left = FLT_MAX;
    bottom = FLT_MAX;
    right = -FLT_MAX;
    top = -FLT_MAX;
}

void DrawBounds::Begin(int32_t frameKind)
{
    Init();
    kind = frameKind;
    if (!active)
        ActiveFrames().push_back(this);
    active = true;
}

void DrawBounds::Grow(float l, float t, float r, float b)
{
    left = std::min(left, std::min(l, r));
    right = std::max(right, std::max(l, r));
    bottom = std::min(bottom, std::min(t, b));
    top = std::max(top, std::max(t, b));
}

ERECT DrawBounds::GetRect() const
{
    if (IsEmpty())
        return EmptyDrawRect();
    return ERECT(RoundHalfAwayToInt32(double(left) * 64.0), RoundHalfAwayToInt32(double(top) * 64.0),
                 RoundHalfAwayToInt32(double(right) * 64.0), RoundHalfAwayToInt32(double(bottom) * 64.0));
}

void EndDrawBounds(DrawBounds& frame, bool merge)
{
    Deactivate(frame);
    if (merge && !frame.IsEmpty())
        GrowDrawBounds(frame.left, frame.top, frame.right, frame.bottom);
}

void GrowDrawBounds(float l, float t, float r, float b)
{
    auto& frames = ActiveFrames();
    if (!frames.empty())
        frames.back()->Grow(l, t, r, b);
}

ERECT EmptyDrawRect()
{
    return ERECT(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
}
