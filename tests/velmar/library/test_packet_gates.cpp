// What particular packet classes do beyond carrying their fields: the
// version gates of older files, the words not carried, the lengths they
// write, and the lengths from a file that they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "packet_test_support.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/layout/old_staff_spec.h"
#include "win32/winuser.h"

namespace packet_gates_test {

using namespace packet_test;

namespace {

// Writes the packet in this program's byte order, sends the bytes through ReadBack and casts what
// comes out to T. If the caller passes no status, the reader's status goes to a local and is
// dropped, so a failed read shows up only through the cast check. That check doesn't stop the
// test, and the pointer returned is then null.
template <typename T>
std::unique_ptr<T> RoundTrip(const LIBPACKET& packet, uint32_t version = kCurrentFileVersion, int32_t* status = nullptr)
{
    int32_t local = 1;
    LIBPACKET* read = ReadBack(PacketBytes(packet), false, version, status ? status : &local);
    EXPECT_NE(dynamic_cast<T*>(read), nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(read));
}

// Low byte first, whatever the order of the machine: 400 is 0x0190 and gives 0x90, 0x01.
std::vector<uint8_t> Le16(uint16_t value)
{
    return {uint8_t(value), uint8_t(value >> 8)};
}

// The parts follow one another without padding, so an offset in the result is the sum of the sizes
// before it.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Start and end are each given as a measure and a position in it. The position is 32 bits wide so
// that kEndOfMeasure can be passed as well.
MeasRange Range(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    MeasRange range;
    range.Init(MeasPos(m1, p1), MeasPos(m2, p2));
    return range;
}

// The stored style bytes of each layout, holding the name "Legato", mask A
// 0x0021 and (in the staff part) flag word B with the legacy hidden bit.
std::vector<uint8_t> StyleBytesOfLayout(int32_t bytes)
{
    std::vector<uint8_t> out;
    if (bytes == 108) {
        // The oldest layout: 36-byte staff part, masks as one 32-bit value at
        // 36, style flags at 46, the name at 48.
        out.assign(108, 0);
        // Low byte first, these two bytes make the word at offset 4 equal to 0xE700.
        out[4] = 0x00; out[5] = 0xE7;  // the notation word's defaults
        out[16] = 5;                    // five lines
        out[22] = 0x04;                 // flag word B, legacy hidden
        // Mask A is the low half of this 32-bit value, so the reader has to split it to arrive at
        // the 0x0021 the test expects.
        const uint32_t masks = 0x00000021;
        std::memcpy(out.data() + 36, &masks, 4);
        const uint16_t flags = 0x0005;
        std::memcpy(out.data() + 46, &flags, 2);
        // Six bytes go in without a terminator. The zeros from the assign above end the name.
        std::memcpy(out.data() + 48, "Legato", 6);
    } else if (bytes == 132) {
        // Only three members are set here. The rest keep what the old record's constructor gives,
        // unlike the 108-byte case, which starts from zeros.
        OldStaffStyleRecord older;
        older.staff.flagsB = 0x0004;
        older.style.maskA = 0x0021;
        std::memcpy(older.style.name, "Legato", 6);
        out.resize(sizeof older);
        std::memcpy(out.data(), &older, sizeof older);
    } else {
        // Any size other than 108 and 132 ends up here. The vector's length comes from the struct
        // and not from the argument, so the 144 in the test's table has to agree with sizeof
        // StaffStyleRecord.
        StaffStyleRecord style;
        style.Reset();
        style.record.flagsB = 0x0004;
        style.maskA = 0x0021;
        style.SetStyleName("Legato");
        out.resize(sizeof style);
        std::memcpy(out.data(), &style, sizeof style);
    }
    return out;
}

}  // namespace

// The versions come in neighbouring pairs that pin each gate from both sides. 0x0F000216 and
// 0x0F000217 part the 132-byte record from the 144-byte one, while 0x10000112 and 0x10000113 have
// the same size and differ in whether the legacy flags are upgraded. The two gates are
// independent: a 144-byte record may still need the upgrade.
TEST(PacketGates, AStaffStyleReadsTheRecordBytesOfItsFileVersion)
{
    struct Case {
        uint32_t version;
        int32_t bytes;
        bool upgraded;
    } const cases[] = {
        {0x07FFFFFF, 108, true},
        {0x0F000216, 132, true},
        {0x0F000217, 144, true},
        {0x10000112, 144, true},
        {0x10000113, 144, false},
    };
    for (bool other : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.version << (other ? " other byte order" : ""));
            // The type code and the style id, two bytes each, precede the record. They are the 4
            // in the expected count of consumed bytes.
            std::vector<uint8_t> bytes = Concat({Le16(kStaffStyleLibType), Le16(4), StyleBytesOfLayout(c.bytes)});
            if (other) {
                // Each layout starts with the type code and the id, and the rest must add up to
                // the record: 36 + 4 + 8 + 48 + 12 = 108 for the first. The masks of the oldest
                // record are one L because they are stored as a single 32-bit value; as two words
                // their halves would change places.
                const char* layout = c.bytes == 108   ? "W W 18W L 4W 48B 6W"
                                     : c.bytes == 132 ? "W W 18W 2L 2W 6L 6W 48B"
                                                      : "W W 18W 2L 2W 6L W 10B 6W 48B";
                bytes = ToOtherByteOrder(bytes, layout);
            }
            // A start value other than 0 makes sure that the success checked below was written by
            // the reader.
            int32_t status = 1;
            int32_t consumed = 0;
            std::unique_ptr<LIBPACKET> read(ReadBack(bytes, other, c.version, &status, &consumed));
            ASSERT_EQ(status, 0);
            auto* style = dynamic_cast<STAFFSTYLELIB*>(read.get());
            ASSERT_NE(style, nullptr);
            // The count must match the stored size, not the size of the current record. Otherwise
            // the next packet of an older file would be read from the wrong place.
            EXPECT_EQ(consumed, 4 + c.bytes);
            EXPECT_EQ(style->styleId, 4);
            EXPECT_EQ(style->recordBytesRead, c.bytes);
            EXPECT_EQ(style->legacyFlagsUpgraded, c.upgraded);
            // Every layout lands in the current one: name and masks in place,
            // flag word D at its default where the older layouts had none.
            EXPECT_STREQ(std::string(style->record.name, 6).c_str(), "Legato");
            EXPECT_EQ(style->record.maskA, 0x0021);
            EXPECT_EQ(style->record.record.flagsD, StaffRecord().flagsD);
            // The legacy hidden bit becomes hide mode 4 only for the older writers.
            const StaffSpec spec = style->record.AsSpec();
            // The upgrade moves the information instead of copying it: hide mode 4 is set and bit
            // 0x0004 of flag word B is cleared. From 0x10000113 on, the bit stays as stored.
            if (c.upgraded) {
                EXPECT_EQ(spec.GetHideMode(), 4);
                EXPECT_EQ(style->record.record.flagsB & 0x0004, 0);
            } else {
                EXPECT_EQ(style->record.record.flagsB & 0x0004, 0x0004);
            }
        }
    }
}

// The comparison covers every byte of the record, so a member that the constructor and Reset()
// fill differently fails here even if no other test looks at it.
TEST(PacketGates, ANewStaffStylePacketHoldsAStyleResetAsANewStyle)
{
    StaffStyleRecord reset;
    reset.Reset();
    const STAFFSTYLELIB packet;
    EXPECT_EQ(packet.styleId, 0);
    EXPECT_EQ(std::memcmp(&packet.record, &reset, sizeof reset), 0);
    EXPECT_EQ(packet.record.styleFlags, kStyleFlagsDefault);
}

// The two ends get different values, one with something in both halves and one the largest
// positive 32-bit number, so ends that are exchanged or cut to 16 bits are noticed.
TEST(PacketGates, ASmartShapeKeepsItsEndsAndItsLastThreeBytesThroughTheFile)
{
    SmartShapeLib shape;
    shape.shapeNumber = 9;
    shape.shape.shapeType = kSmartShapeCustomLine;
    shape.shape.startTermSeg.endPt.davOrEntry = 0x00012345;
    shape.shape.endTermSeg.endPt.davOrEntry = 0x7FFFFFFF;
    shape.tail[0] = 1; shape.tail[1] = 2; shape.tail[2] = 3;
    const std::vector<uint8_t> bytes = PacketBytes(shape);
    // Type code, shape number, the 92-byte shape record and the three tail bytes, 99 in all. The
    // odd total shows that no padding is written after the tail.
    ASSERT_EQ(bytes.size(), 2u + 2u + 92u + 3u);
    // The stored order of an end's position is low word first.
    EXPECT_EQ(bytes[4 + 2 + 4 + 4], 0x45);
    // The start position lies at offset 14, behind the type code, the number, a word, a long and
    // two words. 0x00012345 is stored as 45 23 01 00, so byte 16 is the low byte of the high word.
    EXPECT_EQ(bytes[4 + 2 + 4 + 6], 0x01);
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        // The tail is 3B in the layout: single bytes have no order to reverse, and a reader that
        // swapped them in pairs would disturb the values.
        const std::vector<uint8_t> file =
            other ? ToOtherByteOrder(bytes, "W W W L 2W L 11W 2W L 11W 5W 8W 3B") : bytes;
        int32_t status = 1;
        std::unique_ptr<LIBPACKET> read(ReadBack(file, other, kCurrentFileVersion, &status));
        ASSERT_EQ(status, 0);
        auto* back = dynamic_cast<SmartShapeLib*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->shapeNumber, 9);
        EXPECT_EQ(back->shape.shapeType, kSmartShapeCustomLine);
        EXPECT_EQ(back->shape.startTermSeg.endPt.davOrEntry, 0x00012345);
        EXPECT_EQ(back->shape.endTermSeg.endPt.davOrEntry, 0x7FFFFFFF);
        EXPECT_EQ(back->tail[2], 3);
    }
}

// The new line is compared through its CustomLineData part, over as many bytes as the packet's own
// line occupies.
TEST(PacketGates, ANewLineStylePacketHoldsTheDefaultLine)
{
    const SSLINESTYLELIB packet;
    const CustomLine line;
    EXPECT_EQ(std::memcmp(&packet.line, static_cast<const CustomLineData*>(&line), sizeof packet.line), 0);
}

TEST(PacketGates, OlderLayoutOptionsTakeTheirLastFieldsFromTheDocument)
{
    // The source stands in for the document's options record. It is zero except for c at offset 35
    // and e at offset 41, and memcpy is used because neither offset is aligned for a 32-bit value.
    SetLayoutOptionsSource([](uint8_t out[kLayoutOptionsRecordBytes]) {
        std::memset(out, 0, kLayoutOptionsRecordBytes);
        const int32_t c = 4321;
        const int32_t e = 77;
        std::memcpy(out + 35, &c, 4);
        std::memcpy(out + 41, &e, 4);
        return true;
    });
    LAYOPTLIB options;
    options.p = 1;
    options.scale = 8500;
    // These three values differ from what the source supplies, so if one of them came back it
    // would show that the reader had not replaced it.
    options.c = 5;
    options.d = 6;
    options.e = 7;
    std::vector<uint8_t> bytes = PacketBytes(options);
    bytes.resize(bytes.size() - 8);  // an older writer had no c, d, e
    int32_t status = 1;
    int32_t consumed = 0;
    std::unique_ptr<LIBPACKET> read(ReadBack(bytes, false, 0x0A000003, &status, &consumed));
    // The source is shared state. It is taken away before the first ASSERT, since a failing ASSERT
    // leaves the test at once and later tests would still find this source installed.
    SetLayoutOptionsSource(nullptr);
    ASSERT_EQ(status, 0);
    auto& older = dynamic_cast<LAYOPTLIB&>(*read);
    // The current form has 34 bytes after the type code. Without the four of c and the two each of
    // d and e, 26 remain, and the reader must not ask for more.
    EXPECT_EQ(consumed, 2 + 26);
    EXPECT_EQ(older.p, 1);
    EXPECT_EQ(older.scale, 8500);
    EXPECT_EQ(older.c, 4321);
    // 84 was neither in the file, where d was 6 and got cut off, nor in the source, which has no
    // such value. It is the reader's own default for older files.
    EXPECT_EQ(older.d, 84);
    EXPECT_EQ(older.e, 77);

    uint8_t record[kLayoutOptionsRecordBytes];
    // The 0xEE filling tells bytes that ToLayoutOptions writes from bytes it leaves alone:
    // record[22] can read 0 only if the call stored it.
    std::memset(record, 0xEE, sizeof record);
    older.ToLayoutOptions(record);
    float scale = 0;
    std::memcpy(&scale, record + 31, 4);
    // The packet holds the scale in ten-thousandths, the record as a float factor: 8500 becomes
    // 0.85.
    EXPECT_FLOAT_EQ(scale, 0.85f);
    EXPECT_EQ(record[22], 0);
    // p is one word in the file but four bytes in the record. Reading all four shows that the
    // upper half was written too and no longer holds 0xEE.
    int32_t first = 0;
    std::memcpy(&first, record, 4);
    EXPECT_EQ(first, 1);
}

TEST(PacketGates, APercussionMapOfAnOldFileIsRefusedWithItsMessage)
{
    // The log is emptied first, so the count of 1 below belongs to this read alone.
    StvClearMessageBoxLog();
    DRUMMAPLIB map;
    int32_t status = 1;
    // The bytes are a well-formed map of today. The version alone, 0x05FFFFFF, causes the refusal,
    // which must reach both the status and the user's message.
    std::unique_ptr<LIBPACKET> read(ReadBack(PacketBytes(map), false, 0x05FFFFFF, &status));
    EXPECT_EQ(status, kLibErrorMalformed);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST(PacketGates, APercussionStaffOfAnOldFileKeepsOnlyItsMap)
{
    // The older record has 24 bytes where the current one has 12. The reader has to step over all
    // of them even though it keeps the leading word, here 7, low byte first.
    std::vector<uint8_t> older(24, 0x22);
    older[0] = 7;
    older[1] = 0;
    int32_t status = 1;
    int32_t consumed = 0;
    std::unique_ptr<LIBPACKET> read(
        ReadBack(Concat({Le16(133), Le16(3), older}), false, 0x0EFFFFFF, &status, &consumed));
    ASSERT_EQ(status, 0);
    auto& staff = dynamic_cast<DRUMSTAFFLIB&>(*read);
    EXPECT_EQ(consumed, 2 + 2 + 24);
    EXPECT_EQ(staff.setting[0], 7);
    EXPECT_EQ(staff.setting[1], 0);
}

// The third word has its place in the file, yet a packet that held 3 there reads back 0. The check
// of the second word shows that its neighbour is not lost with it.
TEST(PacketGates, ThePageFormatWordsReadTheirThirdAsZero)
{
    PAGEFORMATLIB2 words;
    words.words[0] = 1;
    words.words[1] = 2;
    words.words[2] = 3;
    const auto read = RoundTrip<PAGEFORMATLIB2>(words);
    EXPECT_EQ(read->words[1], 2);
    EXPECT_EQ(read->words[2], 0);
}

TEST(PacketGates, NamesAndTextsWriteTheLengthsTheirReadersExpect)
{
    FONTNAMELIB font;
    std::strcpy(font.name, "Sarva");
    const std::vector<uint8_t> fontBytes = PacketBytes(font);
    // Type code, font number, 12 definition bytes, a length word and the five letters. No
    // terminator is stored, so the length is 5 and the last byte is the final letter.
    ASSERT_EQ(fontBytes.size(), 2u + 2 + 12 + 2 + 5);
    EXPECT_EQ(fontBytes[16] | (fontBytes[17] << 8), 5);
    EXPECT_EQ(fontBytes.back(), 'a');

    DRUMMAPLIB map;
    std::strcpy(map.name, "Drums");
    const std::vector<uint8_t> mapBytes = PacketBytes(map);
    // Unlike the font name, a map name is stored with its terminator: "Drums" counts 6 and byte 11
    // is the zero. The last four bytes are the note count, 0 here.
    ASSERT_EQ(mapBytes.size(), 2u + 2 + 2 + 6 + 4);
    EXPECT_EQ(mapBytes[4] | (mapBytes[5] << 8), 6);
    EXPECT_EQ(mapBytes[11], 0);

    TEXTBLOCKLIB block;
    const std::vector<uint8_t> blockBytes = PacketBytes(block);
    // A block without text still writes its length word, at offset 30, or the reader would take
    // the next packet's first bytes for it.
    ASSERT_EQ(blockBytes.size(), 2u + 2 + 26 + 2);
    EXPECT_EQ(blockBytes[30] | (blockBytes[31] << 8), 0);

    LYRCLIP empty;
    EXPECT_EQ(PacketBytes(empty).size(), 2u + 4);
    // A length of zero reads back as a null pointer and not as an empty string, so code that uses
    // the text has to allow for null.
    EXPECT_EQ(RoundTrip<LYRCLIP>(empty)->text, nullptr);
    LYRCLIP five;
    five.SetText("Kyrie", 5);
    const auto read = RoundTrip<LYRCLIP>(five);
    EXPECT_EQ(read->length, 5);
    // The file holds five letters and no terminator. The string comparison works because the
    // reader adds one.
    EXPECT_STREQ(read->text, "Kyrie");
    SSLINESTYLE_TEXT_LIB none;
    EXPECT_EQ(PacketBytes(none).size(), 2u + 4);
}

// The counts run from no notes to 12, the most an entry can hold; 13 is refused in the malformed
// cases below. With 12 notes the packet has 2 + 22 + 144 = 168 bytes.
TEST(PacketGates, AnEntryIsTwentyTwoBytesAndTwelvePerNote)
{
    for (const uint16_t notes : {uint16_t(0), uint16_t(3), uint16_t(12)}) {
        ENTRYDATA entry;
        entry.noteCount = notes;
        EXPECT_EQ(PacketBytes(entry).size(), 2u + 22 + 12u * notes);
    }
}

TEST(PacketGates, AStaffStyleAssignmentKeepsItsSpanOfMusic)
{
    SSASSIGNLIB assignment;
    assignment.staff = 2;
    assignment.assignment.styleId = 4;
    std::vector<uint8_t> bytes;
    {
        // The writer measures the range against the document that exists at that moment. The block
        // ends this one before the 3/4 document is built, so that the reading below sees the other
        // measures.
        DocumentInMemory fourFour;
        fourFour.AppendMeasures(8);
        assignment.assignment.range = Range(3, 0, 4, 4095);
        bytes = PacketBytes(assignment);
    }
    ASSERT_EQ(bytes.size(), 2u + 2 + 24 + 4);
    // The last four bytes hold the length of the music. Measures 3 and 4 of 4/4 have 4096 each,
    // and position 4095 is the last one included, which gives 8192.
    EXPECT_EQ(Get32(bytes, 28), 8192u);

    DocumentInMemory threeFour;
    threeFour.AppendMeasures(8, 3);
    for (const bool other : {false, true}) {
        int32_t status = 1;
        std::unique_ptr<LIBPACKET> read(
            ReadBack(other ? ToOtherByteOrder(bytes, "W W 6W W L W L L") : bytes, other, kCurrentFileVersion, &status));
        ASSERT_EQ(status, 0);
        const auto& laid = dynamic_cast<SSASSIGNLIB&>(*read);
        EXPECT_EQ(laid.staff, 2);
        EXPECT_EQ(laid.assignment.styleId, 4);
        // Laid over 3/4 measures of 3072, the 8192 fill measures 3 and 4 with 6144 and leave 2048
        // for measure 5. Positions count from 0, so the last one covered is 2047.
        EXPECT_EQ(laid.assignment.range, Range(3, 0, 5, 2047));
    }

    // An end at kLastMeasure means no fixed end. It has to come back as the same marker and not be
    // turned into a length that stops within the eight measures.
    assignment.assignment.range = Range(3, 0, kLastMeasure, kEndOfMeasure);
    int32_t status = 1;
    std::unique_ptr<LIBPACKET> open(ReadBack(PacketBytes(assignment), false, kCurrentFileVersion, &status));
    EXPECT_EQ(dynamic_cast<SSASSIGNLIB&>(*open).assignment.range.end, MeasPos(kLastMeasure, kEndOfMeasure));
}

// The high half of the entry number becomes cmp1 and the low half cmp2: 0x00012345 gives 1 and
// 0x2345.
TEST(PacketGates, AnEntryMarkTakesItsKeysFromTheEntryNumber)
{
    const SmartShapeEntryMarkLib mark(0x00012345);
    EXPECT_EQ(mark.cmp1, 1);
    EXPECT_EQ(mark.cmp2, 0x2345);
}

// Every word is set to a value other than zero first, so a zero afterwards proves that the word
// was left out. The last carried word is checked beside it where a limit could be off by one.
TEST(PacketGates, WordsThatAreNotCarriedReadBackAsZero)
{
    AcciAlterLib alteration;
    for (int16_t& w : alteration.words)
        w = 9;
    EXPECT_EQ(RoundTrip<AcciAlterLib>(alteration)->words[9], 0);
    EXPECT_EQ(std::unique_ptr<LIBPACKET>(alteration.Clone()) != nullptr, true);
    // Clone follows the file form here: the tenth word is 9 in the original and 0 in the copy.
    EXPECT_EQ(static_cast<AcciAlterLib&>(*std::unique_ptr<LIBPACKET>(alteration.Clone())).words[9], 0);

    BeamAltLib beam;
    // The seventh word starts at -1 and is carried; the three after it are not. A reader that
    // stopped after six words would have to get the -1 from somewhere else.
    EXPECT_EQ(beam.words[6], -1);
    for (int i = 7; i < 10; ++i)
        beam.words[i] = 5;
    const auto beamRead = RoundTrip<BeamAltLib>(beam);
    EXPECT_EQ(beamRead->words[6], -1);
    for (int i = 7; i < 10; ++i)
        EXPECT_EQ(beamRead->words[i], 0);

    RepeatEndingStartLib ending;
    EXPECT_EQ(ending.words[5], 0x0400);
    for (int16_t& w : ending.words)
        w = 3;
    // The words left out need not be at the end: the file has words 0 to 5 and 7 to 10, with gaps
    // at 6 and 11.
    const auto endingRead = RoundTrip<RepeatEndingStartLib>(ending);
    EXPECT_EQ(endingRead->words[5], 3);
    EXPECT_EQ(endingRead->words[6], 0);
    EXPECT_EQ(endingRead->words[11], 0);

    RepeatBackLib back;
    for (int16_t& w : back.words)
        w = 4;
    // Words 1 to 6, 9 and 10 are stored, so a plain copy of the first eight would put values in
    // the wrong places.
    const auto backRead = RoundTrip<RepeatBackLib>(back);
    for (const int i : {0, 7, 8, 11})
        EXPECT_EQ(backRead->words[i], 0) << i;
    EXPECT_EQ(backRead->words[1], 4);
    EXPECT_EQ(backRead->words[10], 4);

    TEXTREPASSIGNLIB assign;
    for (int16_t& w : assign.words)
        w = 5;
    const auto assignRead = RoundTrip<TEXTREPASSIGNLIB>(assign);
    for (int i = 7; i < 12; ++i)
        EXPECT_EQ(assignRead->words[i], 0) << i;
    EXPECT_EQ(assignRead->words[6], 5);

    PercussionNoteCodeLib code;
    for (int16_t& w : code.words)
        w = 6;
    const auto codeRead = RoundTrip<PercussionNoteCodeLib>(code);
    EXPECT_EQ(codeRead->words[1], 6);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(codeRead->words[i], 0) << i;
    const std::unique_ptr<LIBPACKET> codeCopy(code.Clone());
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(static_cast<PercussionNoteCodeLib&>(*codeCopy).words[i], 0) << i;
    EXPECT_EQ(static_cast<PercussionNoteCodeLib&>(*codeCopy).words[0], 6);

    LyricEntryInfoLib lyric;
    for (int16_t& w : lyric.words)
        w = 7;
    // Of all the words, the fifth is the one stored. It must return to index 4 and not to the
    // front of the array.
    const auto lyricRead = RoundTrip<LyricEntryInfoLib>(lyric);
    EXPECT_EQ(lyricRead->words[4], 7);
    EXPECT_EQ(lyricRead->words[0], 0);
}

// A 32-bit value has to be reversed as a whole. Swapping its two words separately would turn 04 03
// 02 01 into 03 04 01 02, not into the 01 02 03 04 expected here.
TEST(PacketGates, TempoAndMidiDataSwapTheirLeadingBytesAsLongValues)
{
    TempoDefLib tempo;
    tempo.values[0] = 0x01020304;
    tempo.values[1] = 0x05060708;
    std::vector<uint8_t> bytes = PacketBytes(tempo);
    // The file of the other byte order: each of the first two values reversed whole.
    const std::vector<uint8_t> other = ToOtherByteOrder(bytes, "W W L L W W");
    EXPECT_EQ(other[4], 0x01);
    EXPECT_EQ(other[7], 0x04);
    int32_t status = 1;
    std::unique_ptr<LIBPACKET> read(ReadBack(other, true, kCurrentFileVersion, &status));
    EXPECT_EQ(dynamic_cast<TempoDefLib&>(*read).values[0], 0x01020304);
    EXPECT_EQ(dynamic_cast<TempoDefLib&>(*read).values[1], 0x05060708);

    MidiExprsLib midi;
    const int32_t value = 0x0A0B0C0D;
    // The first two words of the MIDI data together hold one 32-bit value, while the third is
    // swapped by itself. SwapBytes is called directly, so the bytes in memory are what is checked.
    std::memcpy(midi.words, &value, 4);
    midi.words[2] = 0x0102;
    midi.SwapBytes();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(midi.words);
    EXPECT_EQ(data[0], 0x0A);
    EXPECT_EQ(data[3], 0x0D);
    EXPECT_EQ(midi.words[2], 0x0201);
}

TEST(PacketGates, ACopyOfAnIndependentSignatureCopiesItsBytesOnly)
{
    DocumentInMemory document;
    document.AppendMeasures(2);
    FLOATSLib floats;
    floats.cmp1 = 1;
    floats.cmp2 = 2;
    // Ten different values, so a word that is lost or moved in the copy changes the bytes compared
    // below.
    for (int i = 0; i < 10; ++i)
        floats.words[i] = int16_t(100 + i);
    const std::unique_ptr<LIBPACKET> copy(floats.Clone());
    EXPECT_EQ(PacketBytes(*copy), PacketBytes(floats));
}

// Lengths that come from a file are checked against the buffer they fill
// and the bytes the file still has: a length that cannot hold makes the
// packet malformed.
TEST(PacketGates, LengthsFromTheFileThatCannotHoldAreMalformed)
{
    // The buffer is the limit tested here: 200 letters follow, so the file is long enough, but 97
    // of them would leave no byte for the terminator.
    std::vector<uint8_t> longFontName = Concat({Le16(kFontNameLibType), Le16(1), std::vector<uint8_t>(12, 0), Le16(97)});
    longFontName.resize(longFontName.size() + 200, 'a');
    std::vector<uint8_t> longMapName = Concat({Le16(kDrumMapLibType), Le16(1), Le16(50)});
    longMapName.resize(longMapName.size() + 60, 'b');
    // An empty name is followed by a count of 0x0FFFFFFF notes and nothing else. At 12 bytes a
    // note the product exceeds a signed 32-bit number, so the count has to be checked without
    // relying on that multiplication.
    std::vector<uint8_t> manyMapNotes = Concat({Le16(kDrumMapLibType), Le16(1), Le16(1), {0}, {0xFF, 0xFF, 0xFF, 0x0F}});
    ENTRYDATA entry;
    std::vector<uint8_t> manyNotes = PacketBytes(entry);
    // Byte 22 is the low byte of the note count. The 13 notes really are in the file, so the
    // refusal must come from the entry's limit of 12.
    manyNotes[22] = 13;
    manyNotes.resize(manyNotes.size() + 13 * 12, 0);
    // 0xFFFF is 65535 unsigned and -1 signed. With two bytes left, neither reading can hold.
    const std::vector<uint8_t> longLyric = Concat({Le16(kLyricVerseType), Le16(1), Le16(0xFFFF), {'x', 'y'}});
    const std::vector<uint8_t> longLineText = Concat({Le16(kSsLineStyleTextLibType), Le16(1), Le16(400), {'x'}});
    const std::vector<uint8_t> longBlockText =
        Concat({Le16(kTextBlockLibType), Le16(1), std::vector<uint8_t>(26, 0), Le16(0x8000), {'x'}});
    std::vector<uint8_t> hugeGraphic = PacketBytes(MEASGRAPHICASSIGNLIB());
    // Offset 48 is the length of the first graphic block. 0x7FFFFFF0 lies so near the top of the
    // signed range that adding a position of 16 or more to it overflows, so it has to be compared
    // with the bytes remaining.
    Put32(hugeGraphic, 48, 0x7FFFFFF0);
    hugeGraphic.resize(hugeGraphic.size() + 16, 0);
    std::vector<uint8_t> twoGraphicBlocks = PacketBytes(MEASGRAPHICASSIGNLIB());
    // Each block of 8 fits the 12 bytes that follow, but both together need 16. The second length
    // must be checked against what the first leaves.
    Put32(twoGraphicBlocks, 48, 8);
    Put32(twoGraphicBlocks, 52, 8);
    twoGraphicBlocks.resize(twoGraphicBlocks.size() + 12, 0);

    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } const cases[] = {
        {"a font name beyond its 97 bytes", longFontName},
        {"a percussion map name beyond its 49 bytes", longMapName},
        {"more percussion notes than the file holds", manyMapNotes},
        {"an entry of 13 notes", manyNotes},
        {"a lyric longer than the file", longLyric},
        {"a line text longer than the file", longLineText},
        {"a text block longer than the file", longBlockText},
        {"a graphic block longer than the file", hugeGraphic},
        {"two graphic blocks longer than the file", twoGraphicBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status = 1;
        std::unique_ptr<LIBPACKET> read(ReadBack(c.bytes, false, kCurrentFileVersion, &status));
        EXPECT_EQ(status, kLibErrorMalformed);
    }
}

TEST(PacketGates, ATextBlockOfAMacintoshFileConvertsItsOwnText)
{
    // The conversion depends on a code page the system may not have, so its absence skips the test
    // and doesn't fail it.
    if (!IsMacRomanCodePageInstalled())
        GTEST_SKIP() << "no Macintosh code page";
    TEXTBLOCKLIB block;
    block.id = 3;
    block.SetText("caf\x8E");  // the Macintosh set's e acute
    int32_t status = 1;
    // The last argument tells ReadAll whether the file is a Macintosh one. With 1 the byte 0x8E
    // becomes 0xE9; with 0, below, the same bytes come back untouched.
    const auto converted = ReadAll(PacketBytes(block), false, kCurrentFileVersion, &status, 1);
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_STREQ(static_cast<TEXTBLOCKLIB&>(*converted[0]).text, "caf\xE9");
    const auto kept = ReadAll(PacketBytes(block), false, kCurrentFileVersion, &status, 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_STREQ(static_cast<TEXTBLOCKLIB&>(*kept[0]).text, "caf\x8E");
}

}  // namespace packet_gates_test
