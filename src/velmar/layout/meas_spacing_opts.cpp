#include "velmar/layout/meas_spacing_opts.h"

#include "velmar/layout/mspec.h"

int32_t MeasSpacingOpts::GetFrontSpaceOfMSPEC(const MSPEC& spec)
{
    return int32_t(frontSpace) + spec.record.frontSpaceExtra;
}

int32_t MeasSpacingOpts::GetBackSpaceOfMSPEC(const MSPEC& spec)
{
    return int32_t(backSpace) + spec.record.backSpaceExtra;
}

int32_t MeasSpacingOpts::GetFrontSpaceOfMeasure(int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return GetFrontSpaceOfMSPEC(spec);
}

int32_t MeasSpacingOpts::GetBackSpaceOfMeasure(int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return GetBackSpaceOfMSPEC(spec);
}
