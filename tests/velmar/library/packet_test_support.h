// Packet streams for the library and clip tests: the bytes a packet writes,
// the same bytes in the other byte order (a test-only writer that reverses
// each number by a layout the test states), a packet read back from bytes
// through the factory, and DumpPackets, which prints a stream as text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class LIBFILE;
class LIBPACKET;

namespace packet_test {

// The file the helpers use in the test's working folder.
std::string WorkFile(const std::string& name);
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// What the packet's Write puts into a file, its type code first.
std::vector<uint8_t> PacketBytes(const LIBPACKET& packet);

// The bytes with each number reversed by the layout: a sequence of items,
// each an optional count and a letter: W a 16-bit number, L a 32-bit
// number, B a byte kept as it is ("W 3W L 5B"). The layout starts with the
// type code's W. Bytes beyond the layout are kept.
std::vector<uint8_t> ToOtherByteOrder(const std::vector<uint8_t>& bytes, const std::string& layout);

// A packet read through the cursor of a file holding the bytes, with the
// file's version and byte-order flag as given. The status of the read goes
// to `status`; the caller owns the packet (null when the factory failed).
LIBPACKET* ReadBack(const std::vector<uint8_t>& bytes, bool otherByteOrder, uint32_t version, int32_t* status,
                    int32_t* consumed = nullptr);

// One line per packet of the stream from the cursor's position up to and
// including the end packet: the type code, the class and its main fields.
// Answers the status that ended the walk (0 at the end packet).
int32_t DumpPackets(LIBFILE& file, std::ostream& out);
std::string DescribePacket(const LIBPACKET& packet);

}  // namespace packet_test

namespace packet_test {

// Head offsets of a container.
constexpr size_t kHeadFlagsOffset = 98;
constexpr size_t kStampOffsets[3] = {102, 140, 178};
constexpr size_t kStampProgramVersion = 6;
constexpr size_t kStampApplicationCode = 10;
constexpr size_t kStampPlatformCode = 14;
constexpr size_t kStampProgramRevision = 18;
constexpr size_t kStampFileVersion = 22;
constexpr size_t kBlockOffset = 512;
constexpr size_t kPacketsOffset = 518;

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at);
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// The container in the other byte order: flag bit 0 set, the head length,
// the stamps' three 32-bit words and the block header reversed, and the
// packets reversed by their layout (ToOtherByteOrder without the type-code
// convention: the layout covers the packet bytes from offset 518).
std::vector<uint8_t> ContainerInOtherByteOrder(const std::vector<uint8_t>& bytes, const std::string& packetLayout);

// Writes the packets as a clip (block 11) or library (block 13) file at the
// path through the writing sequence; 0 or the first error.
int32_t WriteLibraryFile(const std::string& path, uint16_t blockType, const std::vector<const LIBPACKET*>& packets);

}  // namespace packet_test

namespace packet_test {

// Every packet of the bytes read through one file's cursor, until the
// first error or the end of the bytes; the status that ended the walk goes
// to `status` (-4 when the bytes ran out between packets).
std::vector<std::unique_ptr<LIBPACKET>> ReadAll(const std::vector<uint8_t>& bytes, bool otherByteOrder,
                                                uint32_t version, int32_t* status, uint8_t convertTexts = 0);

}  // namespace packet_test
