/*
 * Lays out keyed detail records as lists of typed fields: Fields names the bytes a packet carries
 * in a file, and Swapped names the numbers to reverse when the file has the other byte order. The
 * two lists differ where a class carries fewer words than it swaps, or where a 32-bit value sits
 * among 16-bit words. The graphic packet has owned blocks of variable length, so it does its own
 * reading, writing and copying. It also moves graphic bytes between a file and its first block
 * through temporary files.
 */
#include "velmar/library/detail_packets.h"

#include <cstring>
#include <new>

#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/library/libfile.h"
#include "velmar/util/velmarfile.h"

int32_t KeyedWordsLibPacket::Read(VELMARFILE& file)
{
    // The file may bring only part of the array, so a reused packet would otherwise keep words
    // from its previous record.
    std::memset(words, 0, sizeof words);
    return FieldsLibPacket::Read(file);
}

int32_t KeyedWordsLibPacket::Fields(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    // With firstCarried 4 and carriedWords 1, this field is words[4] alone, and the packet's
    // fields come to 6 bytes with the keys.
    out[2] = WordField(words + firstCarried, carriedWords);
    return 3;
}

int32_t KeyedWordsLibPacket::Swapped(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    // Starts at word 0 whatever firstCarried is. The count may pass the carried words: the
    // percussion packet carries 2 and swaps 5, and the extra three are 0 after a read.
    out[2] = WordField(words, swappedWords);
    return 3;
}

void KeyedWordsLibPacket::SetEntry(int32_t entryNumber)
{
    // The unsigned cast makes the shift well defined for negative numbers. Entry 70000 gives cmp1
    // = 1 and cmp2 = 4464, since 65536 + 4464 = 70000.
    cmp1 = uint16_t(uint32_t(entryNumber) >> 16);
    cmp2 = uint16_t(uint32_t(entryNumber) & 0xFFFF);
}

AcciAlterLib::AcciAlterLib(uint16_t type) : KeyedWordsLibPacket(type, kPacketFamilySpecial, 0, 9, 9)
{
    words[1] = 100;
}

AcciAlterLib::AcciAlterLib(const AcciAlterLib& other) : KeyedWordsLibPacket(other)
{
    // The base copy takes the whole array. Word 9 lies outside the nine carried words, so clearing
    // it makes a copy match a packet read from a file.
    words[9] = 0;
}

BeamAltLib::BeamAltLib(uint16_t type) : KeyedWordsLibPacket(type, kPacketFamilyPlain, 0, 7, 7)
{
    words[6] = -1;
}

TupletDefLib::TupletDefLib() : KeyedWordsLibPacket(kTupletDefLibType, kPacketFamilySpecial, 0, 15, 15)
{
    const TupletDef defaults;
    // The length is TupletDef's own size, so the definition must fit the 30 bytes of words.
    std::memcpy(words, &defaults, sizeof defaults);
}

int32_t LyricEntryInfoLib::Swapped(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    // The constructor passes a swapped count of 0, so the base list would leave the one carried
    // word unreversed; this list names it directly.
    out[2] = WordField(words + 4, 1);
    return 3;
}

PercussionNoteCodeLib::PercussionNoteCodeLib(const PercussionNoteCodeLib& other) : KeyedWordsLibPacket(other)
{
    words[2] = words[3] = words[4] = 0;
}

int32_t MidiExprsLib::Swapped(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    // Words 0 and 1 form one number. Swapped as two words, each half would be reversed but the
    // halves would stay in the wrong order.
    out[2] = LongField(words, 1);
    out[3] = WordField(words + 2, 3);
    return 4;
}

ChordAssignLib::ChordAssignLib() : FieldsLibPacket(kChordAssignLibType, kPacketFamilySpecial)
{
    const ChordAssign defaults;
    // The copy below fills the whole record from the object, so a change in the size of
    // ChordAssign must stop the build.
    static_assert(sizeof(ChordAssign) == sizeof(record));
    std::memcpy(record, &defaults, sizeof record);
}

int32_t ChordAssignLib::Fields(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    out[2] = ByteField(record, int32_t(sizeof record));
    out[3] = LongField(&clipPosition, 1);
    return 4;
}

int32_t ChordAssignLib::Swapped(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    // The three runs must cover the 30 record bytes exactly: 20 bytes of words, 4 bytes of one
    // long from offset 20, then 6 bytes of words from offset 24.
    out[2] = WordField(record, 10);
    out[3] = LongField(record + 20, 1);
    out[4] = WordField(record + 24, 3);
    out[5] = LongField(&clipPosition, 1);
    return 6;
}

// The fields add up to 50 bytes: 4 of keys, 10 of assignment, then 12, 12 and 12 for the three
// definition records. The array passed in must have room for seven entries.
int32_t MEASOSSIALIB::Fields(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    out[2] = WordField(assignment, 5);
    out[3] = WordField(record120, 6);
    out[4] = WordField(record119, 6);
    out[5] = LongField(record118Longs, 2);
    out[6] = WordField(record118Words, 2);
    return 7;
}

namespace {

// Null means either nothing to copy or no memory, so callers compare it with the length they asked
// for. The result belongs to the caller and is freed with delete[].
uint8_t* CopyBlock(const uint8_t* source, int32_t length)
{
    if (!source || length <= 0)
        return nullptr;
    auto* copy = new (std::nothrow) uint8_t[size_t(length)];
    if (copy)
        std::memcpy(copy, source, size_t(length));
    return copy;
}

}  // namespace

// The member initialisers have already set both block pointers to null, so the assignment can free
// them before it copies.
MEASGRAPHICASSIGNLIB::MEASGRAPHICASSIGNLIB(const MEASGRAPHICASSIGNLIB& other) : LIBPACKET(other)
{
    *this = other;
}

MEASGRAPHICASSIGNLIB& MEASGRAPHICASSIGNLIB::operator=(const MEASGRAPHICASSIGNLIB& other)
{
    // Without this test, self-assignment would free the blocks it is about to copy from.
    if (&other == this)
        return *this;
    LIBPACKET::operator=(other);
    FreeBlocks();
    cmp1 = other.cmp1;
    cmp2 = other.cmp2;
    std::memcpy(record, other.record, sizeof record);
    fileWord = other.fileWord;
    block1 = CopyBlock(other.block1, other.length1);
    block2 = CopyBlock(other.block2, other.length2);
    // Each length follows its pointer, so a failed allocation leaves an absent block of length 0,
    // not a length with no bytes behind it.
    length1 = block1 ? other.length1 : 0;
    length2 = block2 ? other.length2 : 0;
    return *this;
}

MEASGRAPHICASSIGNLIB::~MEASGRAPHICASSIGNLIB()
{
    FreeBlocks();
}

// Leaves the lengths alone because Read calls this after loading the new ones; other callers set
// them themselves. The null pointers make a repeated call harmless.
void MEASGRAPHICASSIGNLIB::FreeBlocks()
{
    delete[] block1;
    delete[] block2;
    block1 = block2 = nullptr;
}

// The old block goes first, so bytes must not point into it. A count of 0 or less succeeds with no
// block; false means a positive count could not be copied.
bool MEASGRAPHICASSIGNLIB::SetFirstBlock(const void* bytes, int32_t count)
{
    delete[] block1;
    block1 = CopyBlock(static_cast<const uint8_t*>(bytes), count);
    length1 = block1 ? count : 0;
    return count <= 0 || block1 != nullptr;
}

int32_t MEASGRAPHICASSIGNLIB::Read(VELMARFILE& file)
{
    const PacketField fields[] = {WordField(&cmp1, 1), WordField(&cmp2, 1), WordField(record, 20), WordField(&fileWord, 1),
                                  LongField(&length1, 1), LongField(&length2, 1)};
    int32_t status = ReadPacketFields(file, fields, 6);
    if (status != 0)
        return status;
    // The lengths must be in native order before they are checked and used for allocation below.
    if (file.swapBytes)
        SwapBytes();
    FreeBlocks();
    // The lengths come from the file: both blocks must be there before
    // anything is allocated for them.
    const int64_t first = length1 > 0 ? length1 : 0;
    // The sum is taken in 64 bits: two lengths of 2,000,000,000 would overflow a 32-bit total and
    // could slip past the check.
    const int64_t second = length2 > 0 ? length2 : 0;
    if (!PacketBytesLeft(file, first + second)) {
        length1 = length2 = 0;
        return kLibErrorMalformed;
    }
    for (int which = 0; which < 2; ++which) {
        int32_t& length = which == 0 ? length1 : length2;
        uint8_t*& block = which == 0 ? block1 : block2;
        if (length <= 0)
            continue;
        block = new (std::nothrow) uint8_t[size_t(length)];
        if (!block) {
            length = 0;
            return kLibErrorMalformed;
        }
        status = file.Read(block, length);
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t MEASGRAPHICASSIGNLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status != 0)
        return status;
    auto& self = const_cast<MEASGRAPHICASSIGNLIB&>(*this);
    // The lengths written come from the blocks actually held, so a missing block goes out as 0 and
    // Read skips it.
    const int32_t n1 = block1 ? length1 : 0;
    const int32_t n2 = block2 ? length2 : 0;
    const PacketField fields[] = {WordField(&self.cmp1, 1), WordField(&self.cmp2, 1), WordField(self.record, 20),
                                  WordField(&self.fileWord, 1), LongField(const_cast<int32_t*>(&n1), 1),
                                  LongField(const_cast<int32_t*>(&n2), 1)};
    status = WritePacketFields(file, fields, 6);
    if (status == 0 && n1 > 0)
        status = file.Write(block1, n1);
    if (status == 0 && n2 > 0)
        status = file.Write(block2, n2);
    return status;
}

// Only the numbers are reversed; the graphic's own bytes stay as stored.
void MEASGRAPHICASSIGNLIB::SwapBytes()
{
    SwapBytes16(&cmp1);
    SwapBytes16(&cmp2);
    SwapWordRun(record, 20);
    SwapBytes16(&fileWord);
    SwapWords32(&length1);
    SwapWords32(&length2);
}

int32_t MEASGRAPHICASSIGNLIB::LoadGraphicFile(VELMARFILE& graphic)
{
    VELMARFILE copy;
    VELMARFILE spare;
    int32_t status = copy.CreateTempFile();
    if (status != 0)
        return status;
    // No early return here: the first temporary file already exists, and a failure must still
    // reach the deletes below.
    status = spare.CreateTempFile();
    fileWord = uint16_t(graphic.fileKind & 0xFFFF);
    FreeBlocks();
    length1 = length2 = 0;
    if (status == 0)
        status = VELMARFILE::Copy(graphic, copy);
    if (status == 0)
        status = copy.Open(kFileOpenRead);
    if (status == 0) {
        int32_t size = 0;
        status = copy.GetSize(&size);
        if (status == 0 && size > 0) {
            block1 = new (std::nothrow) uint8_t[size_t(size)];
            status = block1 ? copy.Read(block1, size) : kLibErrorMalformed;
            length1 = status == 0 ? size : 0;
            if (status != 0)
                FreeBlocks();
        }
        copy.Close();
    }
    const int32_t deleted = copy.Delete();
    const int32_t spareDeleted = spare.GetPathLength() > 0 ? spare.Delete() : 0;
    // A failed copy or read outranks a failed delete. The packet then holds no blocks, though
    // fileWord has already changed.
    if (status != 0)
        return status;
    return deleted != 0 ? deleted : spareDeleted;
}

int32_t MEASGRAPHICASSIGNLIB::StoreGraphicFile()
{
    VELMARFILE temp;
    int32_t status = temp.CreateTempFile();
    if (status != 0)
        return status;
    if (block1 && length1 > 0) {
        // Gives back the kind LoadGraphicFile saved; the signed cast turns 0xFFFE into -2 again.
        temp.fileKind = int16_t(fileWord);
        status = temp.Open(kFileOpenWrite);
        if (status == 0) {
            status = temp.Write(block1, length1);
            // Closes even after a failed write, but the close error counts only when the write
            // succeeded.
            const int32_t closed = temp.Close();
            if (status == 0)
                status = closed;
        }
    }
    if (status == 0)
        record[kGraphicIdWord] = int16_t(AddGraphicFileToDocument(&temp, false));
    // Deletion comes last because the document is handed this very file.
    const int32_t deleted = temp.Delete();
    return status != 0 ? status : deleted;
}

// The managers of the two note-detail tags make their tags' packets, so that
// the packet factory asks the tag's manager as the database does.
LIBPACKET* NoteAlterMgr::CreateLibPacket() const
{
    // Null when memory runs out, so the caller must test the result.
    return new (std::nothrow) NoteAlterLib();
}

LIBPACKET* NoteCodeMgr::CreateLibPacket() const
{
    return new (std::nothrow) PercussionNoteCodeLib();
}
