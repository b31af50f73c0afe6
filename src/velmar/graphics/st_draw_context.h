// Scoped guards for code that needs a device for a moment.
#pragma once

#include "velmar/graphics/epen.h"
#include "win32/wintypes.h"

class EGraphicsContext;

// Gives the current graphics context a device for the guard's lifetime: when
// it has none, the screen device is acquired and released again at the end.
class StDrawContext {
public:
    StDrawContext();
    ~StDrawContext();

    StDrawContext(const StDrawContext&) = delete;
    StDrawContext& operator=(const StDrawContext&) = delete;

protected:
    EGraphicsContext* context;

private:
    EPEN keptPen;
    bool acquired;
};

// Also fetches the context's native device handle for direct platform calls
// and gives it back at the end.
class StDrawEDC : public StDrawContext {
public:
    StDrawEDC();
    ~StDrawEDC();

    HDC GetHDC() const { return dc; }

private:
    HDC dc;
    bool held;
};
