/*
 * Keeps one option set in memory and adds a measure record's extra space to its front and back
 * amounts. The lookups by measure number load the record afresh, then use the lookups by record.
 */
#include "velmar/layout/meas_spacing_opts.h"

#include "velmar/records/mspec.h"

namespace {

MeasSpacingOpts currentOptions;

}  // namespace

// The reference is to the live set, so a write through it changes later answers.
MeasSpacingOpts& GetMeasSpacingOpts()
{
    return currentOptions;
}

int32_t MeasSpacingOpts::GetFrontSpaceOfMSPEC(const MeasSpecData& record) const
{
    return int32_t(FrontSpace) + record.frontSpaceExtra;
}

int32_t MeasSpacingOpts::GetBackSpaceOfMSPEC(const MeasSpecData& record) const
{
    return int32_t(BackSpace) + record.backSpaceExtra;
}

int32_t MeasSpacingOpts::GetFrontSpaceOfMeasure(int32_t measure) const
{
    // A measure that does not load reads as a new record: no extra space.
    MSPEC spec;
    spec.Load(measure);
    return GetFrontSpaceOfMSPEC(spec.record);
}

int32_t MeasSpacingOpts::GetBackSpaceOfMeasure(int32_t measure) const
{
    MSPEC spec;
    spec.Load(measure);
    return GetBackSpaceOfMSPEC(spec.record);
}
