#include "velmar/library/libpacket.h"

#include "velmar/library/fretinstlib.h"
#include "velmar/util/velmarfile.h"

LIBPACKET::~LIBPACKET() = default;

int32_t LIBPACKET::Read(VELMARFILE& /*file*/)
{
    return 0;
}

int32_t LIBPACKET::Write(VELMARFILE& file) const
{
    const uint16_t type = packetType;
    return file.Write(&type, int32_t(sizeof type));
}

LIBPACKET* LIBPACKET::Clone() const
{
    return nullptr;
}

void LIBPACKET::SwapBytes() {}

LIBPACKET* CreateLibPacketForType(uint16_t type)
{
    if (type == kFretInstLibType)
        return new FRETINSTLIB();
    return nullptr;
}
