/*
 * Splits a byte string into consecutive driver packets. The template supplies the fields common to
 * the run, and Send overwrites the run position, data bytes and byte count in a fresh copy for
 * each packet.
 */
#include "velmar/playback/sysex_sender.h"

#include <cstring>

#include "velmar/playback/stv_midi_binding.h"

SysExSender::SysExSender()
{
    std::memset(&packetTemplate, 0, sizeof packetTemplate);
}

void SysExSender::SetPacketTemplate(const MIDIPACKET& packet)
{
    std::memcpy(&packetTemplate, &packet, sizeof packetTemplate);
}

bool SysExSender::Send(int16_t queue) const
{
    const int32_t n = bytes.GetCount();
    if (n <= 0)
        return false;
    const uint8_t* data = bytes.GetItems();
    // Rounds up so a partial tail gets its own packet: 14 bytes give (14 + 5) / 6 = 3 packets,
    // holding 6, 6 and 2 bytes.
    const int32_t packets = (n + kSysExBytesPerPacket - 1) / kSysExBytesPerPacket;
    bool sent = false;
    for (int32_t k = 0; k < packets; ++k) {
        MIDIPACKET packet = packetTemplate;
        uint16_t piece = 0;
        if (packets > 1)
            piece = k == 0 ? kSysExPieceFirst : (k == packets - 1 ? kSysExPieceLast : kSysExPieceMiddle);
        packet.flags = uint16_t((packet.flags & ~kSysExPieceMask) | piece);
        const int32_t first = k * kSysExBytesPerPacket;
        const int32_t count = n - first < kSysExBytesPerPacket ? n - first : kSysExBytesPerPacket;
        // Zeroed first so a short last piece carries no leftover template bytes.
        std::memset(packet.data, 0, sizeof packet.data);
        std::memcpy(packet.data, data + first, size_t(count));
        packet.dataBytes = uint8_t(count);
        sent = StvMidiBinding::StvXmit(queue, &packet);
        if (!sent)
            return false;
    }
    return sent;
}
