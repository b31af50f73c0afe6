/*
 * Turns library packets into bytes and back for the tests, by way of short-lived scratch files,
 * since packets read and write through file objects. Bytes written by one helper can be put in the
 * other byte order from a layout string and then read back with the swap flag set. The reading
 * helpers take each packet out of the file's cursor and pass ownership to the caller, while
 * DumpPackets leaves it there and only prints it. Whole library files are written between a begin
 * and an end call that share a block value.
 */
#include "packet_test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"

namespace packet_test {

// The name is relative, so the file lands in the current folder of the test run.
std::string WorkFile(const std::string& name)
{
    return "library_test_" + name;
}

// The scratch files of the helpers: one set per process, as CTest runs the
// tests of this program side by side in one folder.
std::string ScratchFile(const char* name)
{
    return WorkFile(std::to_string(getpid()) + "_" + name);
}

// A file that cannot be opened reads as an empty vector, the same as an empty file. Binary mode
// keeps line-end bytes unchanged.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream closes on return, so the bytes can be read by another
// file object right after the call.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives the bytes a packet writes for itself, without a container around them. An empty result
// means that the open or the write failed, or that the packet wrote nothing.
std::vector<uint8_t> PacketBytes(const LIBPACKET& packet)
{
    const std::string path = ScratchFile("packet.bin");
    VELMARFILE file(path.c_str());
    if (file.Open(kFileOpenWrite) != 0)
        return {};
    const int32_t status = packet.Write(file);
    // Closed before reading, so that nothing is still held back in a buffer.
    file.Close();
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    std::remove(path.c_str());
    // A failed write may leave part of a packet in the file; that part is dropped so it cannot
    // pass for a whole one.
    if (status != 0)
        bytes.clear();
    return bytes;
}

// The layout lists items separated by spaces, each an optional count and a letter: W is two bytes,
// L four, and any other letter one byte that stays as it is. "2W L 3B" reverses bytes 0-1, 2-3 and
// 4-7 and keeps 8-10. Bytes after the last item are copied unchanged, and applying the same layout
// twice gives the input back.
std::vector<uint8_t> ToOtherByteOrder(const std::vector<uint8_t>& bytes, const std::string& layout)
{
    std::vector<uint8_t> out = bytes;
    size_t at = 0;
    std::istringstream items(layout);
    std::string item;
    while (items >> item) {
        size_t count = 1;
        size_t letter = 0;
        while (letter < item.size() && std::isdigit(static_cast<unsigned char>(item[letter])))
            ++letter;
        if (letter > 0)
            count = std::stoul(item.substr(0, letter));
        // For an item of digits only this is the terminating null character, so the count then
        // stands for single bytes.
        const char kind = item[letter];
        const size_t width = kind == 'W' ? 2 : kind == 'L' ? 4 : 1;
        // An item that would run past the end stops here instead of being swapped in part.
        for (size_t i = 0; i < count && at + width <= out.size(); ++i, at += width)
            if (width > 1)
                for (size_t k = 0; k < width; ++k)
                    out[at + k] = bytes[at + width - 1 - k];
    }
    return out;
}

// Reads the first packet from bare packet bytes. The caller owns the result and should look at the
// status first: null is returned when the open fails, and consumed is then not written.
LIBPACKET* ReadBack(const std::vector<uint8_t>& bytes, bool otherByteOrder, uint32_t version, int32_t* status,
                    int32_t* consumed)
{
    const std::string path = ScratchFile("readback.bin");
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    *status = file.Open(kFileOpenRead);
    if (*status != 0)
        return nullptr;
    // The bytes carry no container head, so the version and the byte order come from the caller
    // and must be set before the first read.
    file.version = version;
    file.swapBytes = otherByteOrder ? 1 : 0;
    *status = ReadNextLibPacket(file.cursor);
    // Reading began at the start of the file, so the position is the number of bytes the packet
    // took. It has to be asked for before the file is closed.
    if (consumed)
        file.GetPosition(consumed);
    LIBPACKET* packet = file.cursor.packet;
    // Clears the cursor's pointer, so that the packet has one owner once it is returned.
    file.cursor.packet = nullptr;
    file.Close();
    std::remove(path.c_str());
    return packet;
}

// Gives one line of text per packet, starting with its type number. The first cast that fits
// decides, so a class derived from another one in this chain has to be tried before its base.
std::string DescribePacket(const LIBPACKET& packet)
{
    std::ostringstream line;
    line << packet.packetType << " ";
    if (packet.packetType == 0) {
        line << "end";
    } else if (auto* header = dynamic_cast<const CCPIHEADER*>(&packet)) {
        line << "clip header: measures " << header->region.GetStartMeas() << "-" << header->region.GetEndMeas()
             << ", duration " << header->duration << ", whole measures " << header->wholeMeasures;
    } else if (auto* staff = dynamic_cast<const INSTUSEDLIB*>(&packet)) {
        line << "staff slot: list " << staff->listId << ", notation style " << staff->notationStyle;
    } else if (auto* clef = dynamic_cast<const FIRSTCLEFCLIP*>(&packet)) {
        line << "first clef: staff " << clef->staff << ", clef " << clef->clef << ", before " << clef->clefBefore;
    } else if (auto* measure = dynamic_cast<const MSPECLIB*>(&packet)) {
        line << "measure " << measure->measure;
    } else if (auto* holder = dynamic_cast<const GFHOLDCLIP*>(&packet)) {
        line << "frame holder: staff " << holder->staff << ", measure " << holder->measure << ", frame "
             << holder->layerFrame;
    } else if (auto* entry = dynamic_cast<const ENTRYDATA*>(&packet)) {
        line << "entry " << entry->entry << ": duration " << entry->notated << ", " << entry->noteCount
             << " notes";
        // Stops at the number of note slots even when noteCount is larger; the count printed
        // before it is still the full one. Three notes print as " (a, b, c)", and no notes print
        // no brackets.
        for (int32_t i = 0; i < entry->noteCount && i < kEntryDataNoteSlots; ++i)
            line << (i == 0 ? " (" : ", ") << entry->notes[i].pitch;
        if (entry->noteCount > 0)
            line << ")";
    } else if (auto* keyed = dynamic_cast<const KeyedWordsLibPacket*>(&packet)) {
        // Joins the two 16-bit keys into the entry number: 1 and 2 give 65538. The cast to
        // unsigned comes before the shift, so a high key of 0x8000 or more does not overflow a
        // signed int.
        line << "detail: entry " << ((uint32_t(keyed->cmp1) << 16) | keyed->cmp2) << ", words";
        for (int i = 0; i < 10; ++i)
            line << " " << keyed->words[i];
    } else if (auto* detail = dynamic_cast<const DTLIB*>(&packet)) {
        line << "detail record: keys " << detail->cmp1 << ", " << detail->cmp2;
    } else if (auto* other = dynamic_cast<const OTLIB*>(&packet)) {
        line << "other record " << other->recordNumber;
    } else if (auto* lyric = dynamic_cast<const LYRCLIP*>(&packet)) {
        line << "lyric " << lyric->number << ": \"" << (lyric->text ? lyric->text : "") << "\"";
    } else {
        line << "packet of family " << packet.packetFamily;
    }
    return line.str();
}

// Prints packets until the end packet, which gets its own line and returns 0, or until a read
// fails, which prints the error and returns its status. The file must already be open and its byte
// order and version settled.
int32_t DumpPackets(LIBFILE& file, std::ostream& out)
{
    for (;;) {
        const int32_t status = ReadNextLibPacket(file.cursor);
        if (status != 0) {
            out << "error " << status << "\n";
            return status;
        }
        out << DescribePacket(*file.cursor.packet) << "\n";
        if (file.cursor.packet->packetType == 0)
            return 0;
    }
}

}  // namespace packet_test

namespace packet_test {

// Reads four bytes with the lowest first, whatever the byte order of the machine: 78 56 34 12
// gives 0x12345678. The caller must make sure that at + 4 does not pass the end.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

// The counterpart of Get32. It overwrites four existing bytes and does not make the vector longer.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Converts a whole library file: the head field by field at fixed offsets, the packets by their
// layout string. The input must reach at least to kPacketsOffset. Head bytes not named here stay
// as they are.
std::vector<uint8_t> ContainerInOtherByteOrder(const std::vector<uint8_t>& bytes, const std::string& packetLayout)
{
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + kPacketsOffset);
    head[kHeadFlagsOffset] |= 0x01;
    std::swap(head[96], head[97]);
    // Each stamp has three four-byte words to reverse; its other bytes are left alone.
    for (const size_t stamp : kStampOffsets)
        for (const size_t word : {kStampProgramVersion, kStampProgramRevision, kStampFileVersion})
            std::reverse(head.begin() + long(stamp + word), head.begin() + long(stamp + word + 4));
    std::swap(head[512], head[513]);
    std::reverse(head.begin() + 514, head.begin() + 518);
    const std::vector<uint8_t> packets(bytes.begin() + kPacketsOffset, bytes.end());
    std::vector<uint8_t> out = head;
    // The layout counts from the first packet byte, not from the start of the file.
    const std::vector<uint8_t> swapped = ToOtherByteOrder(packets, packetLayout);
    out.insert(out.end(), swapped.begin(), swapped.end());
    return out;
}

// Writes the packets in the given order; they stay the caller's. The first failure ends the work
// with its status, and the file is then closed without the finishing step.
int32_t WriteLibraryFile(const std::string& path, uint16_t blockType, const std::vector<const LIBPACKET*>& packets)
{
    LIBFILE file(path.c_str());
    int32_t block = 0;
    int32_t status = BeginLibraryFileWrite(file, blockType, &block);
    if (status != 0)
        return status;
    for (const LIBPACKET* packet : packets) {
        status = packet->Write(file);
        if (status != 0) {
            file.Close();
            return status;
        }
    }
    // Needs the block value that the begin call filled in.
    return EndLibraryFileWrite(file, blockType, block);
}

}  // namespace packet_test

namespace packet_test {

// Reads packets until a read returns a nonzero status, so after a successful open the status is
// the one that ended the loop and not 0. The packets read before it are returned all the same.
std::vector<std::unique_ptr<LIBPACKET>> ReadAll(const std::vector<uint8_t>& bytes, bool otherByteOrder,
                                                uint32_t version, int32_t* status, uint8_t convertTexts)
{
    std::vector<std::unique_ptr<LIBPACKET>> packets;
    const std::string path = ScratchFile("readall.bin");
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    *status = file.Open(kFileOpenRead);
    if (*status != 0)
        return packets;
    file.version = version;
    file.swapBytes = otherByteOrder ? 1 : 0;
    file.convertTexts = convertTexts;
    for (;;) {
        *status = ReadNextLibPacket(file.cursor);
        if (*status != 0)
            break;
        // The vector takes ownership first, then the cursor lets go, both before the next read
        // uses the cursor again.
        packets.emplace_back(file.cursor.packet);
        file.cursor.packet = nullptr;
    }
    file.Close();
    std::remove(path.c_str());
    return packets;
}

}  // namespace packet_test
