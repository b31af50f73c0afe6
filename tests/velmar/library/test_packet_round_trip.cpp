// Every packet class written, read back through the factory and written
// again, in this program's byte order and in the other one (made by the
// test-only writer from the layout each case states): the bytes must come
// back the same, and the file form must have the size the format gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packet_test_support.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/layout/document_in_memory.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/library/staff_style_packets.h"

namespace packet_round_trip_test {

using namespace packet_test;

namespace {

// Distinct bytes that no field of any class turns into a length.
void Fill(void* data, size_t size, uint8_t seed)
{
    // A step of 7 gives no repeat within 256 bytes, and neighbours always differ, so a swap that
    // is missed or done at the wrong width changes the result. Seed 5 starts with 6, 13, 20.
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + 7 * i + 1);
}

// One row of the table. The two size statements must agree: the layout includes the type code, so
// it adds up to payloadBytes + 2. For the first clef, "W 6W" is 14 bytes and the payload 12.
struct Case {
    const char* name;
    // A function and not a finished packet, so that each test gets one of its own. SwapBytes
    // changes a packet in place and would spoil a shared one.
    std::function<std::unique_ptr<LIBPACKET>()> make;
    int32_t payloadBytes;  // after the type code
    const char* layout;    // the other byte order, type code included
};

// Start first, then end, each as measure and position. kEndOfMeasure may stand for the end's
// position.
MeasRange Range(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    MeasRange range;
    range.Init(MeasPos(m1, p1), MeasPos(m2, p2));
    return range;
}

// In a layout, W is a two-byte word and L a four-byte value, both reversed in the other byte
// order; B is a byte that stays as it is, and a number in front repeats the letter. A new class
// needs a row here with values that are not all alike, since a swap of zeros can't be seen.
std::vector<Case> AllClasses()
{
    return {
        {"end packet", [] { return std::make_unique<NULLPACKET>(); }, 0, "W"},
        {"other record", [] { auto p = std::make_unique<OTLIB>(9, 3, nullptr); Fill(p->payload, 12, 1); return p; },
         14, "W W 6W"},
        {"detail record", [] { auto p = std::make_unique<DTLIB>(1008, 1, 2, nullptr); Fill(p->payload, 10, 2); return p; },
         14, "W W W 5W"},
        {"clip header", [] {
             // The 8B in this layout are eight bytes that stand in the same order in both kinds of
             // file, between values that are reversed. A swap that ran over the whole header would
             // be caught there.
             auto p = std::make_unique<CCPIHEADER>();
             p->region.SetStart(1, 3, 512);
             p->region.SetEnd(2, 4, 1024);
             p->region.SetIUList(7);
             p->duration = 8192;
             p->wholeMeasures = 1;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 34, "W W W W L W W W L 8B L W"},
        {"staff slot", [] {
             auto p = std::make_unique<INSTUSEDLIB>(5);
             p->slot.inst = 3;
             // A negative distance checks that the sign survives: -288 is 0xFEE0, and an unsigned
             // or half-swapped reading gives another number.
             p->slot.separ = -288;
             p->slot.range = Range(2, 0, 9, kEndOfMeasure);
             p->notationStyle = 2;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 28, "W W 4W L W L W L W"},
        {"first clef", [] {
             auto p = std::make_unique<FIRSTCLEFCLIP>();
             // Six different words, -1 among them, so fields exchanged between writer and reader
             // are noticed.
             p->staff = 4; p->clef = 3; p->showMode = 1; p->clefSize = 75; p->hidden = 1; p->clefBefore = -1;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 12, "W 6W"},
        {"frame holder", [] {
             auto p = std::make_unique<GFHOLDCLIP>();
             p->staff = 1; p->measure = 2; p->clefWord = 3; p->clefWord2 = 4; p->flags = 0x0400; p->layerFrame = 6;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 12, "W 6W"},
        {"layer", [] {
             auto p = std::make_unique<LAYERCLIP>();
             p->staff = 1; p->measure = 2; p->layer = 3; p->frame = 44;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 8, "W 4W"},
        {"frame duration", [] {
             auto p = std::make_unique<FRAMEDURA>();
             // The duration is a 32-bit value right after two words; the layout has to name it L,
             // or its halves would trade places.
             p->measure = 3; p->staff = 0; p->duration = 3072;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 8, "W W W L"},
        {"entry with three notes", [] {
             auto p = std::make_unique<ENTRYDATA>();
             // The entry number needs more than 16 bits, so both halves of the L are tested.
             p->entry = 0x00012345; p->splitFrom = 0; p->notated = 1024; p->actualLow = 683; p->recordWord = 9;
             // The writer goes by noteCount, so it has to match the notes filled in below: 3 gives
             // 22 + 36 = 58 bytes after the type code. The flags have bits at both ends of the 32.
             p->flags = 0xC0000001u; p->flags2 = 0x20; p->noteCount = 3;
             for (int i = 0; i < 3; ++i) {
                 p->notes[i].pitch = uint16_t(60 + i);
                 // Multiples of 0x01020304 give each note four different bytes: the third holds
                 // 0x0306090C. Notes that are swapped in part or stored in the wrong order can't
                 // look alike.
                 p->notes[i].note = 0x01020304u * uint32_t(i + 1);
                 p->notes[i].hints[0] = int16_t(i); p->notes[i].hints[1] = 7; p->notes[i].hints[2] = 0;
             }
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 22 + 3 * 12, "W L L W W W L W W W L 2W 2B W L 2W 2B W L 2W 2B"},
        {"measure", [] {
             auto p = std::make_unique<MSPECLIB>();
             p->measure = 4;
             p->objectMeasure = 0x0304;
             // The record is filled as raw bytes, not through its members, so parts without a
             // meaning to this test make the trip as well.
             Fill(&p->record, sizeof p->record, 3);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 30, "W W 2B 13W"},
        {"lyric", [] {
             auto p = std::make_unique<LYRCLIP>(kLyricVerseType);
             p->number = 2;
             // The length is passed without the terminator, and none is stored: two bytes of
             // number, two of length and three letters make 7.
             p->SetText("Ave", 3);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 7, "W W W 3B"},
        {"staff style", [] {
             auto p = std::make_unique<STAFFSTYLELIB>();
             p->styleId = 3;
             // All 144 bytes are filled, whatever the flags then say. At the current file version
             // the reader must give them back as they are, without the conversions it makes for
             // older files.
             Fill(&p->record, sizeof p->record, 4);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 146, "W W 18W 2L 2W 6L W 10B 6W 48B"},
        {"staff style assignment", [] {
             auto p = std::make_unique<SSASSIGNLIB>();
             // The end of the stored form is a length of music worked out from the range, so this
             // case depends on the fixture's measures both when it is written and when it is read.
             p->staff = 2;
             p->assignment.styleId = 5;
             // Laid again over 4/4 measures, an end at the last VDU of a measure
             // comes back as the end marker, so the case starts from it.
             p->assignment.range = Range(3, 0, 4, kEndOfMeasure);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 30, "W W 6W W L W L L"},
        {"smart shape", [] {
             auto p = std::make_unique<SmartShapeLib>();
             p->shapeNumber = 12;
             Fill(&p->shape, sizeof p->shape, 5);
             // The tail gets another seed than the shape, so tail bytes taken from the wrong place
             // would not match by chance.
             Fill(p->tail, sizeof p->tail, 9);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 97, "W W W L 2W L 11W 2W L 11W 5W 8W 3B"},
        {"centre shape", [] {
             auto p = std::make_unique<CenterShapeLib>();
             // The two keys differ, which shows an exchange of the first and second word after the
             // type code.
             p->cmp1 = 12; p->cmp2 = 1;
             Fill(&p->centre, sizeof p->centre, 6);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 26, "W W W 11W"},
        {"measure mark", [] {
             auto p = std::make_unique<SmartShapeMeasMarkLib>();
             p->measure = 7;
             Fill(p->words, sizeof p->words, 7);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W 6W"},
        {"entry mark", [] {
             // The constructor splits the entry number into two key words, 1 and 0x2345. In the
             // other byte order they are swapped as two words and not as one long value.
             auto p = std::make_unique<SmartShapeEntryMarkLib>(0x00012345);
             p->shapeNum = 12;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W W 5W"},
        {"line style", [] {
             auto p = std::make_unique<SSLINESTYLELIB>();
             p->lineId = 2;
             Fill(&p->line, sizeof p->line, 8);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 70, "W W 34W"},
        {"line style text", [] {
             auto p = std::make_unique<SSLINESTYLE_TEXT_LIB>();
             p->number = 4;
             // Six characters and no terminator, so the payload is 2 + 2 + 6 = 10.
             p->SetText("cresc.", 6);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 10, "W W W 6B"},
        {"text repeat definition", [] {
             auto p = std::make_unique<TextRepeatDefLib>();
             p->recordNumber = 1;
             Fill(p->words, sizeof p->words, 9);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W 6W"},
        {"text repeat assignment", [] {
             auto p = std::make_unique<TEXTREPASSIGNLIB>();
             p->recordNumber = 2;
             // 14 bytes are the seven words the file carries; the words behind them are not
             // written and would add nothing to the comparison.
             Fill(p->words, 14, 10);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 16, "W W 7W"},
        {"repeat ending start", [] {
             auto p = std::make_unique<RepeatEndingStartLib>();
             p->recordNumber = 3;
             // 12 bytes cover words 0 to 5. Word 6 has no place in the file, so the four words
             // after it are set one by one.
             Fill(p->words, 12, 11);
             p->words[7] = 1; p->words[8] = 2; p->words[9] = 3; p->words[10] = 4;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 22, "W W 6W 4W"},
        {"backward repeat", [] {
             auto p = std::make_unique<RepeatBackLib>(5);
             // The loop starts at 1 because word 0 is not stored. Words 7 and 8 are missing too,
             // which leaves 9 and 10 as the last pair.
             for (int i = 1; i <= 6; ++i) p->words[i] = int16_t(i * 3);
             p->words[9] = 9; p->words[10] = 10;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 18, "W W 6W 2W"},
        {"tempo", [] {
             auto p = std::make_unique<TempoDefLib>();
             // -2 has the bytes FE FF FF FF, so a value cut to 16 bits on the way, without its
             // sign extended, would be noticed.
             p->recordNumber = 6; p->values[0] = 0x01020304; p->values[1] = -2; p->words[0] = 96; p->words[1] = 1;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W 2L 2W"},
        {"accidental alteration", [] {
             auto p = std::make_unique<AcciAlterLib>();
             p->SetEntry(0x00012345);
             // 18 bytes are the nine words that are carried. With the two key words from SetEntry
             // they make the payload of 22.
             Fill(p->words, 18, 12);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 22, "W W W 9W"},
        {"note alteration", [] {
             auto p = std::make_unique<NoteAlterLib>();
             // 70000 is 0x11170 and doesn't fit one word: the keys become 1 and 0x1170.
             p->SetEntry(70000);
             Fill(p->words, 18, 13);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 22, "W W W 9W"},
        {"beam alteration", [] {
             auto p = std::make_unique<BeamAltLib>(1026);
             p->SetEntry(12);
             // The filling stops after six words although seven are stored. The seventh keeps its
             // default of -1, which has to make the trip like any other value.
             Fill(p->words, 12, 14);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 18, "W W W 7W"},
        {"tuplet", [] {
             auto p = std::make_unique<TupletDefLib>();
             p->SetEntry(13);
             Fill(p->words, 30, 15);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 34, "W W W 15W"},
        {"lyric entry information", [] {
             auto p = std::make_unique<LyricEntryInfoLib>();
             p->SetEntry(14);
             // The file has room for this word alone after the keys. Its two bytes differ, so the
             // swap can be seen.
             p->words[4] = 0x0102;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 6, "W W W W"},
        {"performance data", [] {
             auto p = std::make_unique<PerfDataLib>();
             p->SetEntry(15);
             Fill(p->words, 10, 16);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W W 5W"},
        {"lyric assignment", [] {
             auto p = std::make_unique<LyricAssignLib>(1107);
             p->SetEntry(16);
             Fill(p->words, 20, 17);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 24, "W W W 10W"},
        {"percussion note code", [] {
             auto p = std::make_unique<PercussionNoteCodeLib>();
             p->SetEntry(17);
             // The two stored words are set by hand; the other three of the array are not carried.
             p->words[0] = 38; p->words[1] = 2;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 8, "W W W 2W"},
        {"chord", [] {
             auto p = std::make_unique<ChordAssignLib>();
             p->cmp1 = 2; p->cmp2 = 3;
             // The record takes 30 of the 38 bytes: ten words, one L and three words. The clip
             // position is a further L behind it and is set separately.
             Fill(p->record, sizeof p->record, 18);
             p->clipPosition = 5120;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 38, "W W W 10W L 3W L"},
        {"measure number position", [] {
             auto p = std::make_unique<MeasNumbIndivPosLib>();
             p->cmp1 = 2; p->cmp2 = 3;
             Fill(p->words, 22, 19);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 26, "W W W 11W"},
        {"independent signature", [] {
             auto p = std::make_unique<FLOATSLib>();
             p->cmp1 = 3; p->cmp2 = 2;
             // 20 bytes are the ten words of the layout, all of them swapped one by one.
             Fill(p->words, 20, 20);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 24, "W W W 10W"},
        {"MIDI data", [] {
             auto p = std::make_unique<MidiExprsLib>();
             p->cmp1 = 3; p->cmp2 = 2;
             // The first four of these ten bytes count as one 32-bit value in the layout, the rest
             // as three words. Five words would put the first two the wrong way round.
             Fill(p->words, 10, 21);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W W L 3W"},
        {"measure text", [] {
             auto p = std::make_unique<MEASTEXTASSIGNLIB>();
             p->cmp1 = 2; p->cmp2 = 3;
             Fill(p->words, 10, 22);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W W 5W"},
        {"ossia", [] {
             auto p = std::make_unique<MEASOSSIALIB>();
             p->cmp1 = 2; p->cmp2 = 3;
             // Each part has its own seed, so parts written in another order than they are read,
             // even those of equal size, give different bytes.
             Fill(p->assignment, 10, 23); Fill(p->record120, 12, 24); Fill(p->record119, 12, 25);
             // This part mixes widths: two long values come before two words, of which the second
             // stays as the constructor left it.
             p->record118Longs[0] = 0x11223344; p->record118Longs[1] = 5; p->record118Words[0] = 6;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 50, "W W W 5W 6W 6W 2L 2W"},
        {"graphic with its file", [] {
             auto p = std::make_unique<MEASGRAPHICASSIGNLIB>();
             p->cmp1 = 2; p->cmp2 = 3;
             Fill(p->record, sizeof p->record, 26);
             p->fileWord = 4;
             const uint8_t graphic[5] = {'%', 'P', 'D', 'F', '-'};
             // The array ends with the lambda, so the packet has to keep bytes of its own. The
             // five are added to the fixed 54 and are not swapped. The second block stays empty,
             // but its length is written all the same.
             p->SetFirstBlock(graphic, 5);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 54 + 5, "W W W 20W W L L 5B"},
        {"layout options", [] {
             auto p = std::make_unique<LAYOPTLIB>();
             p->p = 1; p->q = -2; p->r = 3; p->s = 4; p->t = 5; p->u = 6; p->flag = 1;
             // Plus and minus 70000 need more than 16 bits, so a reader that took a word for these
             // fields would lose part of them. c, d and e are set because the current version
             // stores them, unlike the older one.
             p->a = 70000; p->b = -70000; p->scale = 8500; p->c = 9; p->d = 84; p->e = 11;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 34, "W 7W 4L 2W"},
        {"notehead entry", [] {
             auto p = std::make_unique<NOTESHAPELIB>();
             p->id = 3;
             Fill(p->entry, 8, 27);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 10, "W W 4W"},
        {"name position", [] {
             auto p = std::make_unique<NAMEPOSLIB>(180, 4);
             // 12 bytes fill the six words. The four bytes after them keep what the constructor
             // gave and have the same order in both files.
             Fill(p->position, 12, 28);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 18, "W W 6W 4B"},
        {"percussion staff", [] {
             auto p = std::make_unique<DRUMSTAFFLIB>(132);
             p->id = 5;
             Fill(p->setting, 12, 29);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W 6W"},
        {"text block", [] {
             auto p = std::make_unique<TEXTBLOCKLIB>();
             p->id = 6;
             Fill(p->block, 26, 30);
             // The stored length includes the terminator: seven letters make 8, and the payload is
             // 2 + 26 + 2 + 8 = 38.
             p->SetText("Allegro");
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 2 + 26 + 2 + 8, "W W 13W W 8B"},
        {"font name", [] {
             auto p = std::make_unique<FONTNAMELIB>();
             p->fontNumber = 3;
             Fill(p->definition, 12, 31);
             // Here the terminator is not stored, so seven letters count 7. The text block above
             // differs in this.
             std::strcpy(p->name, "Cambrel");
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 2 + 12 + 2 + 7, "W W 6W W 7B"},
        {"percussion map", [] {
             auto p = std::make_unique<DRUMMAPLIB>();
             // The map keeps its own id when read (0 for a new one).
             std::strcpy(p->name, "Kit");
             // Each note is six words, and the count in front of them is a 32-bit value. Two notes
             // give 24 bytes, after 2 for the id, 2 for the length, 4 for "Kit" with its
             // terminator and 4 for the count.
             p->notes.push_back({35, 1, 2, 3, 4, 5});
             p->notes.push_back({38, 6, 7, 8, 9, 10});
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 2 + 2 + 4 + 4 + 24, "W W W 4B L 12W"},
        {"score page format", [] { return std::make_unique<PAGEFORMATLIB>(); }, 50, "W 2L 21W"},
        {"page format words", [] {
             auto p = std::make_unique<PAGEFORMATLIB2>();
             // The third word is left alone because it reads back as zero; any other value there
             // could not survive the trip.
             p->words[0] = 1; p->words[1] = 2;
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 6, "W 3W"},
        {"parts page format", [] { return std::make_unique<EXTRACTPARTSINFOLIB>(); }, 100, "W 2L 46W"},
        {"executable shape", [] {
             auto p = std::make_unique<EXECSHAPELIB>();
             p->id = 2;
             Fill(p->words, 12, 32);
             return std::unique_ptr<LIBPACKET>(std::move(p));
         }, 14, "W W 6W"},
        {"fretted instrument", [] { return std::make_unique<FRETINSTLIB>(); }, 60 + 12,
         "W 6W 48B 6B"},
    };
}

// A document has to exist before a packet is made, since the staff style assignment turns its
// range into a length and back by the document's measures. GoogleTest builds a new fixture for
// each test, so neither test sees the other's document.
class EveryPacketClass : public ::testing::Test {
protected:
    // Eight 4/4 measures, over which assignments are laid again.
    void SetUp() override { document.AppendMeasures(8); }
    DocumentInMemory document;
};

}  // namespace

// The first bytes written serve as the reference for everything after them: both readings and both
// copies are written again in this program's order and compared with them. For the other order
// this means that the reader must have swapped every field the layout names.
TEST_F(EveryPacketClass, ComeBackByteForByteInBothByteOrders)
{
    for (const Case& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LIBPACKET> original = c.make();
        const std::vector<uint8_t> bytes = PacketBytes(*original);
        // This has to hold before the layout is used, since the layout describes exactly this many
        // bytes. An ASSERT ends the whole test, so the classes after a failing one are not tried
        // in that run.
        ASSERT_EQ(int32_t(bytes.size()), 2 + c.payloadBytes);

        for (const bool other : {false, true}) {
            SCOPED_TRACE(other ? "other byte order" : "this byte order");
            const std::vector<uint8_t> input = other ? ToOtherByteOrder(bytes, c.layout) : bytes;
            int32_t status = 1;
            int32_t consumed = 0;
            std::unique_ptr<LIBPACKET> read(ReadBack(input, other, kCurrentFileVersion, &status, &consumed));
            ASSERT_EQ(status, 0);
            ASSERT_NE(read, nullptr);
            // One byte too many or too few would go unnoticed in a file of one packet, but would
            // shift every packet behind it in a longer one.
            EXPECT_EQ(consumed, int32_t(bytes.size()));
            // The factory chooses the class from the type code in the file. Type and family show
            // that the object it built describes itself like the one written.
            EXPECT_EQ(read->packetType, original->packetType);
            EXPECT_EQ(read->packetFamily, original->packetFamily);
            EXPECT_EQ(PacketBytes(*read), bytes);

            // The copy is made from the packet that was read, so text, notes or graphic blocks
            // allotted during reading have to be copied too.
            const std::unique_ptr<LIBPACKET> copy(read->Clone());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(PacketBytes(*copy), bytes);
        }
    }
}

// Swapping in place must be its own inverse. Packets with a count need care here: once swapped, 3
// reads as 768, and a loop that went by the swapped value would run past the notes. A field left
// out of the swap passes this test and is caught by the one above, in the other byte order.
TEST_F(EveryPacketClass, SwappingTwiceRestoresEveryPacket)
{
    for (const Case& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LIBPACKET> packet = c.make();
        const std::vector<uint8_t> bytes = PacketBytes(*packet);
        packet->SwapBytes();
        packet->SwapBytes();
        EXPECT_EQ(PacketBytes(*packet), bytes);
    }
}

}  // namespace packet_round_trip_test
