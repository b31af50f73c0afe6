// A clip written packet by packet, as the region writer writes one, into a
// file in the test's working folder (in this program's byte order and in
// the other one), opened with OpenLibraryFile and read back through the
// cursor. Beside each clip the test leaves the stream as text
// (DumpPackets), for a person to read next to the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "packet_test_support.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/libfile.h"

namespace clip_end_to_end_test {

using namespace packet_test;

namespace {

// The layouts of the packets below, for the other byte order.
const char* const kClipLayout =
    "W W W W L W W W L 8B L W "      // clip header
    "W W 4W L W L W L W "            // staff slot
    "W 6W "                          // first clef
    "W W 2B 13W "                    // measure
    "W 6W "                          // frame holder
    "W L L W W W L W W W L 2W 2B W L 2W 2B "  // entry of two notes
    "W W W 9W "                      // its accidental alteration
    "W L L W W W L W W "             // a rest
    "W";                             // end

const char* const kExpectedDump =
    "9027 clip header: measures 1-1, duration 4096, whole measures 1\n"
    "159 staff slot: list 0, notation style 1\n"
    "9062 first clef: staff 1, clef 0, before -1\n"
    "176 measure 1\n"
    "9031 frame holder: staff 1, measure 1, frame 1\n"
    "9061 entry 1: duration 2048, 2 notes (60, 64)\n"
    "1007 detail: entry 1, words 0 80 0 0 0 0 0 0 0 0\n"
    "9061 entry 2: duration 2048, 0 notes\n"
    "0 end\n";

std::vector<uint8_t> WriteClip(const std::string& path)
{
    CCPIHEADER header;
    header.region.SetStart(1, 1, 0);
    header.region.SetEnd(1, 1, kEndOfMeasure);
    header.duration = 4096;
    header.wholeMeasures = 1;
    INSTUSEDLIB staff(0);
    staff.slot.inst = 1;
    FIRSTCLEFCLIP clef;
    clef.staff = 1;
    clef.clefSize = 100;
    clef.clefBefore = -1;
    MSPECLIB measure;
    measure.measure = 1;
    measure.record.beats = 4;
    measure.record.divBeat = 1024;
    GFHOLDCLIP holder;
    holder.staff = 1;
    holder.measure = 1;
    holder.layerFrame = 1;
    ENTRYDATA chord;
    chord.entry = 1;
    chord.notated = 2048;
    chord.actualLow = 2048;
    chord.noteCount = 2;
    chord.notes[0].pitch = 60;
    chord.notes[1].pitch = 64;
    AcciAlterLib alteration;
    alteration.SetEntry(1);
    alteration.words[1] = 80;
    ENTRYDATA rest;
    rest.entry = 2;
    rest.notated = 2048;
    rest.actualLow = 2048;
    const NULLPACKET end;
    EXPECT_EQ(WriteLibraryFile(path, kClipBlockType,
                               {&header, &staff, &clef, &measure, &holder, &chord, &alteration, &rest, &end}),
              0);
    return ReadWholeFile(path);
}

}  // namespace

TEST(ClipEndToEnd, AClipWrittenPacketByPacketReadsBackInBothByteOrders)
{
    DocumentInMemory document;
    document.AppendMeasures(4);
    const std::string littleEndian = WorkFile("region.clip");
    const std::vector<uint8_t> bytes = WriteClip(littleEndian);
    const std::string bigEndian = WorkFile("region_other_byte_order.clip");
    WriteWholeFile(bigEndian, ContainerInOtherByteOrder(bytes, kClipLayout));

    for (const std::string& path : {littleEndian, bigEndian}) {
        SCOPED_TRACE(path);
        LIBFILE file(path.c_str());
        ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
        EXPECT_EQ(file.swapBytes, path == bigEndian ? 1 : 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
        EXPECT_EQ(length, int32_t(bytes.size()) - 518);
        std::ostringstream dump;
        EXPECT_EQ(DumpPackets(file, dump), 0);
        EXPECT_EQ(dump.str(), kExpectedDump);
        int32_t position = 0;
        ASSERT_EQ(file.GetPosition(&position), 0);
        EXPECT_EQ(position, int32_t(bytes.size()));
        file.Close();
        std::ofstream(path + ".txt") << dump.str();
    }
}

}  // namespace clip_end_to_end_test
