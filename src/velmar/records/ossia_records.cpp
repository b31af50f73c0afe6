/*
 * Converts ossia records between stored and working forms: byte order of the bounds, and the time
 * signature and barline packed into the header's flag word.
 */
#include "velmar/records/ossia_records.h"

#include "velmar/util/byte_swap.h"

void SwapOssiaBounds(OssiaBounds* bounds)
{
    if (!bounds)
        return;
    SwapWords32(&bounds->topAdd);
    SwapWords32(&bounds->leftAdd);
    SwapBytes16(&bounds->rightAdd);
    SwapBytes16(&bounds->centerPull);
}

TIMESIG OssiaHeader::GetTimeSig() const
{
    TIMESIG value;
    value.Set(beats, divBeat, (flag & kOssiaHeaderCompositeTop) != 0, (flag & kOssiaHeaderCompositeBottom) != 0);
    return value;
}

void OssiaHeader::SetTimeSig(const TIMESIG& value)
{
    beats = value.beats;
    divBeat = value.beatDuration;
    // Both bits are cleared first so that none survives from the previous time signature.
    flag = uint16_t(flag & ~(kOssiaHeaderCompositeTop | kOssiaHeaderCompositeBottom));
    if (value.flags & kTimeSigCompositeTop)
        flag = uint16_t(flag | kOssiaHeaderCompositeTop);
    if (value.flags & kTimeSigCompositeBottom)
        flag = uint16_t(flag | kOssiaHeaderCompositeBottom);
}

void OssiaHeader::UpgradeBarline()
{
    if (!(flag & kOssiaHeaderOldBarline))
        return;
    // Clearing the marker prevents a second conversion: old 0x80 becomes 0x40, which read again as
    // old code would turn into 0x10.
    flag = uint16_t(flag & ~kOssiaHeaderOldBarline);
    uint16_t kind;
    switch (flag & kOssiaHeaderOldBarlineMask) {
    case 0x00:
    case 0x40:
        kind = 0x10;
        break;
    case 0x20:
    case 0x60:
        kind = 0x20;
        break;
    case 0x80:
        kind = 0x40;
        break;
    default:
        kind = 0x50;
        break;
    }
    SetBarline(kind);
}
