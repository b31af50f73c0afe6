#include "velmar/graphics/st_draw_context.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

// Setting a device up and releasing it resets the context's pen; a device
// taken for a moment leaves the pen the drawing code chose as it was.
StDrawContext::StDrawContext() : context(GlobalGState.GetCurrentContext()), acquired(false)
{
    if (context->HasDevice())
        return;
    keptPen = context->pen;
    acquired = context->AcquireScreenDC(0.0f);
    context->pen = keptPen;
}

StDrawContext::~StDrawContext()
{
    if (!acquired)
        return;
    // The context current now releases: output kinds may have changed inside.
    EGraphicsContext* current = GlobalGState.GetCurrentContext();
    const EPEN pen = current->pen;
    current->ReleaseScreenDC();
    current->pen = pen;
}

StDrawEDC::StDrawEDC() : dc(context->GetDeviceHandle()), held(dc != nullptr) {}

StDrawEDC::~StDrawEDC()
{
    if (held)
        context->ReleaseDeviceHandle(dc);
    held = false;
}
