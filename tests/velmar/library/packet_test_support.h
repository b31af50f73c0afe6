// Packet streams for the library and clip tests: the bytes a packet writes,
// the same bytes in the other byte order (a test-only writer that reverses
// each number by a layout the test states), a packet read back from bytes
// through the factory, and DumpPackets, which prints a stream as text.
#pragma once

#include <cstdint>
#include <iosfwd>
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
