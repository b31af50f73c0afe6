#include "velmar/graphics/st_draw_context.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

StDrawContext::StDrawContext() : context(GlobalGState.GetCurrentContext()), acquired(false)
{
    if (!context->HasDevice())
        acquired = context->AcquireScreenDC(0.0f);
}

StDrawContext::~StDrawContext()
{
    // The context current now releases: output kinds may have changed inside.
    if (acquired)
        GlobalGState.GetCurrentContext()->ReleaseScreenDC();
}

StDrawEDC::StDrawEDC() : dc(context->GetDeviceHandle()), held(dc != nullptr) {}

StDrawEDC::~StDrawEDC()
{
    if (held)
        context->ReleaseDeviceHandle(dc);
    held = false;
}
