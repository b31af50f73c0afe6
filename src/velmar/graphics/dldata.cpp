#include "velmar/graphics/dldata.h"

#include <new>

DLDATA* DLDATA_SCALE_XY::Clone() const
{
    return new (std::nothrow) DLDATA_SCALE_XY(*this);
}

DLDATA* DLDATA_FONT_SCALING::Clone() const
{
    return new (std::nothrow) DLDATA_FONT_SCALING(*this);
}

DLDATA* DLDATA_COLOR::Clone() const
{
    return new (std::nothrow) DLDATA_COLOR(*this);
}
