/*
 * Holds one on-off switch for the whole program behind a getter and a setter.
 */
#include "velmar/settings/use_color.h"

namespace {

bool useColor = false;

}  // namespace

bool UseColor()
{
    return useColor;
}

void SetUseColor(bool on)
{
    useColor = on;
}
