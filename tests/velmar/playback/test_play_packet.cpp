/*
 * Checks the packet record that playback queues and sends, and the list that cuts a long message
 * into such packets. The first tests fix the default values and the byte offsets of the record.
 * The split tests then feed a byte run to a list and read back each piece's count, data words and
 * piece bits, with and without a template packet. The last test covers the neutral state of the
 * delta record.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "velmar/playback/play_packet.h"

namespace play_packet_test {

TEST(PlayPacket, DefaultPacketIsZeroButForTheLayer)
{
    const PLAYPACKET packet;
    EXPECT_EQ(packet.time, 0);
    EXPECT_EQ(packet.staffIndex, 0);
    EXPECT_EQ(packet.staff, 0);
    // A layer of 0 would not count as unset here: the default is -2, unlike the zero in the other
    // fields.
    EXPECT_EQ(packet.layer, -2);
    EXPECT_EQ(packet.route, 0);
    EXPECT_EQ(packet.kind, 0);
    EXPECT_EQ(packet.count, 0);
    for (int16_t word : packet.data)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(packet.flags, 0);
}

TEST(PlayPacket, ImageHasTheFileLayout)
{
    EXPECT_EQ(sizeof(PLAYPACKET), 24u);
    EXPECT_EQ(offsetof(PLAYPACKET, staffIndex), 4u);
    EXPECT_EQ(offsetof(PLAYPACKET, staff), 6u);
    EXPECT_EQ(offsetof(PLAYPACKET, layer), 8u);
    EXPECT_EQ(offsetof(PLAYPACKET, route), 10u);
    EXPECT_EQ(offsetof(PLAYPACKET, count), 13u);
    // The data words start at 14 and the flags at 22, which leaves 8 bytes for four 16-bit words;
    // two bytes of flags then end the image at 24.
    EXPECT_EQ(offsetof(PLAYPACKET, data), 14u);
    EXPECT_EQ(offsetof(PLAYPACKET, flags), 22u);
}

TEST(PlayPacketList, SplitsAMessageIntoPiecesOfFourBytes)
{
    struct Case {
        int32_t length;
        std::vector<uint8_t> counts;
        std::vector<uint16_t> pieceFlags;
    };
    // Nine bytes give counts 4, 4 and 1. The first piece carries 0x1000, a middle one both bits
    // (0x3000) and the last 0x2000, while a message that fits one packet carries neither. A length
    // of 0 still yields one packet, with count 0.
    const Case cases[] = {
        {9, {4, 4, 1}, {0x1000, 0x3000, 0x2000}},
        {4, {4}, {0}},
        {1, {1}, {0}},
        {5, {4, 1}, {0x1000, 0x2000}},
        {12, {4, 4, 4}, {0x1000, 0x3000, 0x2000}},
        {0, {0}, {0}},
    };
    uint8_t bytes[16];
    // Bytes from 0xF0 up have their high bit set, so a sign-extending copy into the 16-bit words
    // would fail the comparison.
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(0xF0 + i);
    for (const Case& c : cases) {
        PLAYPACKET_LIST list;
        list.AppendSplitMessage(bytes, c.length);
        ASSERT_EQ(list.GetCount(), int32_t(c.counts.size())) << c.length;
        for (int32_t p = 0; p < list.GetCount(); ++p) {
            const PLAYPACKET& packet = list[p];
            EXPECT_EQ(packet.count, c.counts[p]) << c.length << " piece " << p;
            EXPECT_EQ(packet.flags & kPlayPacketPieceMask, c.pieceFlags[p]) << c.length << " piece " << p;
            for (int32_t k = 0; k < packet.count; ++k)
                EXPECT_EQ(packet.data[k], 0xF0 + 4 * p + k);
        }
    }
}

TEST(PlayPacketList, PiecesStartFromTheTemplate)
{
    PLAYPACKET_LIST list;
    list.hasTemplate = 1;
    list.templatePacket.time = 960;
    list.templatePacket.route = 6;
    list.templatePacket.kind = 0xF0;
    list.templatePacket.count = 3;
    list.templatePacket.flags = 0x3000 | kPlayPacketNote | 1;  // stale piece bits are cleared

    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    list.AppendSplitMessage(bytes, 6);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0].time, 960);
    EXPECT_EQ(list[0].route, 6);
    EXPECT_EQ(list[0].kind, 0xF0);
    EXPECT_EQ(list[0].flags, 0x1000 | kPlayPacketNote | 1);
    EXPECT_EQ(list[1].flags, 0x2000 | kPlayPacketNote | 1);
    // Six bytes split into 4 and 2, so the piece's own count replaces the template's 3.
    EXPECT_EQ(list[1].count, 2);

    // Without bytes the single piece keeps the template's count.
    PLAYPACKET_LIST empty;
    empty.hasTemplate = 1;
    empty.templatePacket = list.templatePacket;
    // The null pointer decides here, not the length of 7, which would otherwise need two pieces.
    empty.AppendSplitMessage(nullptr, 7);
    ASSERT_EQ(empty.GetCount(), 1);
    EXPECT_EQ(empty[0].count, 3);
    EXPECT_EQ(empty[0].flags & kPlayPacketPieceMask, 0);
}

TEST(PlayDelta, ClearGivesTheNeutralDeltas)
{
    PLAYDELTA delta;
    delta.startOffset = 5;
    delta.durationOffset = -3;
    delta.percussionMap = 9;
    delta.velocityOffset = 4;
    delta.velocityPercent = 20;
    delta.keyOffset = 2;
    delta.Clear();
    EXPECT_EQ(delta.startOffset, 0);
    EXPECT_EQ(delta.durationOffset, 0);
    // Zero is not the neutral value for this field; -1 is.
    EXPECT_EQ(delta.percussionMap, -1);
    EXPECT_EQ(delta.velocityOffset, 0);
    EXPECT_EQ(delta.velocityPercent, 0);
    EXPECT_EQ(delta.keyOffset, 0);
}

}  // namespace play_packet_test
