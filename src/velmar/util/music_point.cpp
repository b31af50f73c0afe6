#include "velmar/util/music_point.h"

#include "velmar/util/byte_swap.h"

void STVMUSICPOINT::CopyTo(STVMUSICPOINT* out) const
{
    if (out)
        *out = *this;
}

bool STVMUSICPOINT::IsEmpty() const
{
    return iuList == 0 && slot == 0 && measure == 0 && position == 0;
}

bool STVMUSICPOINT::IsValid() const
{
    return IsEmpty() || (measure != 0 && slot != 0);
}

bool STVMUSICPOINT::operator==(const STVMUSICPOINT& other) const
{
    return iuList == other.iuList && slot == other.slot && measure == other.measure && position == other.position;
}

void STVMUSICPOINT::SwapBytes()
{
    // Fields of a packed record have no address of their own to swap through.
    uint16_t list = iuList;
    int16_t slotNumber = slot;
    int16_t measureNumber = measure;
    int32_t vdu = position;
    SwapBytes16(&list);
    SwapBytes16(&slotNumber);
    SwapBytes16(&measureNumber);
    SwapWords32(&vdu);
    iuList = list;
    slot = slotNumber;
    measure = measureNumber;
    position = vdu;
}

void STVREGION::CopyFrom(const STVREGION& source)
{
    start = source.start;
    end = source.end;
}

int CompareMusicPositions(const STVMUSICPOINT& a, const STVMUSICPOINT& b)
{
    const int16_t measureA = a.measure;
    const int16_t measureB = b.measure;
    if (measureA != measureB)
        return measureA < measureB ? -1 : 1;
    const int32_t positionA = a.position;
    const int32_t positionB = b.position;
    if (positionA != positionB)
        return positionA < positionB ? -1 : 1;
    return 0;
}
