/*
 * Cuts a byte message into packets of up to four data words, and queues a list's packets under the
 * template's time and addressing, stopping at the first one refused.
 */
#include "velmar/playback/play_packet.h"

#include "velmar/playback/packet_placement.h"

void PLAYPACKET_LIST::AppendSplitMessage(const uint8_t* bytes, int32_t length)
{
    if (bytes == nullptr || length < 0)
        length = 0;
    // Truncating division: an empty message still gives one packet.
    const int32_t pieces = (length - 1) / 4 + 1;
    for (int32_t i = 0; i < pieces; ++i) {
        PLAYPACKET packet = hasTemplate ? templatePacket : PLAYPACKET();
        packet.flags = uint16_t(packet.flags & ~kPlayPacketPieceMask);
        // A message of 9 bytes gives three packets with counts 4, 4 and 1, marked first, middle
        // and last. One of 4 bytes fits a single packet, which carries no piece mark.
        if (pieces >= 2) {
            if (i == 0)
                packet.flags |= kPlayPacketFirstPiece;
            else if (i == pieces - 1)
                packet.flags |= kPlayPacketLastPiece;
            else
                packet.flags |= kPlayPacketMiddlePiece;
        }
        int32_t copied = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t at = 4 * i + k;
            if (at >= length)
                break;
            packet.data[k] = int16_t(bytes[at]);
            ++copied;
        }
        // A piece without bytes keeps the template's count.
        if (copied > 0)
            packet.count = uint8_t(copied);
        Add(packet);
    }
}

bool PLAYPACKET_LIST::QueueAll(int32_t outputKind, int32_t* next) const
{
    int32_t i = next && *next > 0 ? *next : 0;
    for (; i < GetCount(); ++i) {
        PLAYPACKET packet;
        GetAt(i, &packet);
        packet.time = templatePacket.time;
        packet.kind = templatePacket.kind;
        packet.staffIndex = templatePacket.staffIndex;
        packet.staff = templatePacket.staff;
        packet.layer = templatePacket.layer;
        packet.route = templatePacket.route;
        // Added to the packet's own flags, so the piece marks set when splitting survive.
        packet.flags = uint16_t(packet.flags | (templatePacket.flags & kPlayPacketValueModeMask));
        if (!QueuePlayPacket(&packet, outputKind != 0)) {
            // Hands back the index of the refused packet, so a call with the same `next` retries
            // it without queueing the earlier ones twice.
            if (next)
                *next = i;
            return false;
        }
    }
    if (next)
        *next = i;
    return true;
}
