/*
 * Wraps one FretInstrument as a typed packet, leaving body, length and byte layout to the
 * instrument.
 */
#include "velmar/library/fretinstlib.h"

#include <new>

#include "velmar/util/velmarfile.h"

FRETINSTLIB::FRETINSTLIB() : LIBPACKET(kFretInstLibType, kPacketFamilySpecial) {}

FRETINSTLIB::FRETINSTLIB(const FretInstrument& from)
    : LIBPACKET(kFretInstLibType, kPacketFamilySpecial), instrument(from)
{
}

FRETINSTLIB::~FRETINSTLIB() = default;

// A failed read returns before the swap, so an instrument left as it was keeps its byte order.
int32_t FRETINSTLIB::Read(VELMARFILE& file)
{
    const int32_t status = instrument.ReadFromLibrary(file);
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

// The type code goes first, since a reader picks the packet class by it.
int32_t FRETINSTLIB::Write(VELMARFILE& file) const
{
    const int32_t status = LIBPACKET::Write(file);
    if (status != 0)
        return status;
    return instrument.WriteToLibrary(file);
}

LIBPACKET* FRETINSTLIB::Clone() const
{
    return new (std::nothrow) FRETINSTLIB(*this);
}

void FRETINSTLIB::SwapBytes()
{
    instrument.SwapHeaderWords();
}
