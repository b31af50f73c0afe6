/*
 * Steps a clip file's read cursor forward until a wanted packet type, the end packet, an empty
 * cursor or a read error stops it.
 */
#include "stv/clip/clip_stream.h"

#include "velmar/library/libpacket.h"

int32_t SkipClipPacketsUntil(LIBFILE& file, uint16_t type1, uint16_t type2, uint16_t type3)
{
    for (;;) {
        const LIBPACKET* packet = file.cursor.packet;
        if (!packet)
            return 0;
        const uint16_t type = packet->packetType;
        if (type == 0)
            return 0;
        // Callers with fewer types pass 0 for the rest.
        if ((type1 != 0 && type == type1) || (type2 != 0 && type == type2) || (type3 != 0 && type == type3))
            return 0;
        const int32_t status = ReadNextLibPacket(file.cursor);
        if (status != 0) {
            file.cursor.Clear();
            return status;
        }
    }
}
