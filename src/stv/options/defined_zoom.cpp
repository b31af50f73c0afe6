/*
 * Maps the zoom indexes to program option entries, through which both functions read and write.
 */
#include "stv/options/defined_zoom.h"

#include "velmar/util/program_option_flags.h"

namespace {

int32_t DefinedZoomOption(int32_t index)
{
    return index == 2 ? kOptionDefinedZoom2 : index == 3 ? kOptionDefinedZoom3 : kOptionDefinedZoom1;
}

}  // namespace

int16_t GetDefinedZoom(int32_t index)
{
    return int16_t(GetProgramOptionValue(DefinedZoomOption(index)));
}

void SetDefinedZoom(int32_t index, int16_t value)
{
    // Without this test an index such as 7 would overwrite zoom 1.
    if (index >= 1 && index <= 3)
        SetProgramOptionValue(DefinedZoomOption(index), value);
}
