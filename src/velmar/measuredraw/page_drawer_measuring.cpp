// The measure drawing routines a system is measured and drawn with, in the
// least form layout needs: they give the room each item takes. Key and time
// signatures and barlines take no room of their own yet (their drawing comes
// with the measure drawer); repeat signs take a fixed width. The clefs at a
// system's start are drawn in page_drawer_clefs.cpp.
#include "velmar/graphics/gstate.h"
#include "velmar/layout/mspec.h"
#include "velmar/measuredraw/page_drawer.h"

namespace {

uint16_t drawFlags = kDefaultDrawFlags;
SystemSignatureOptions signatureOptions;

// VVPU taken by a repeat sign beside its barline.
constexpr int32_t kRepeatSignWidth = 24;

}  // namespace

uint16_t GetDrawFlags()
{
    return drawFlags;
}

uint16_t SetDrawFlags(uint16_t flags)
{
    const uint16_t previous = drawFlags;
    drawFlags = flags;
    return previous;
}

SystemSignatureOptions& GetSystemSignatureOptions()
{
    return signatureOptions;
}

void GetRepeatSignWidths(int16_t forwardMeasure, int16_t backwardMeasure, uint16_t /*kindFlags*/, bool continued,
                         int32_t partStart, int32_t /*partEnd*/, int32_t* forwardWidth, int32_t* backwardWidth)
{
    int32_t fwd = 0;
    int32_t back = 0;
    MSPEC spec;
    // A forward repeat shows where the measure starts, not in a later part.
    if (spec.Load(forwardMeasure) && spec.HasForwardRepeat() && !(continued && partStart > 0))
        fwd = kRepeatSignWidth;
    if (spec.Load(backwardMeasure) && spec.HasBackwardRepeat())
        back = kRepeatSignWidth;
    if (forwardWidth)
        *forwardWidth = fwd;
    if (backwardWidth)
        *backwardWidth = back;
}

int32_t DrawBarline(int16_t style, int16_t /*shape*/, int32_t /*highY*/, int32_t /*lowY*/, int32_t /*x64*/,
                    int32_t /*unused*/, bool /*draw*/, int32_t /*mode*/)
{
    // A barline is a hairline: it takes no horizontal room. No barline
    // (style 0) neither.
    (void)style;
    return 0;
}

int32_t PageDrawer::DrawSystemKeySigs(const StaffSystemInfo&, int16_t, int32_t, int32_t x, bool, bool, bool* keyDrawn,
                                      bool)
{
    if (keyDrawn)
        *keyDrawn = false;
    return x;
}

int32_t PageDrawer::DrawSystemTimeSigs(const StaffSystemInfo&, int16_t, int32_t, int32_t x, bool, bool,
                                       bool* timeDrawn)
{
    if (timeDrawn)
        *timeDrawn = false;
    return x;
}

int32_t PageDrawer::DrawSystemBarlines(const StaffSystemInfo&, int16_t, int32_t, int32_t, bool, bool, bool)
{
    return 0;
}
