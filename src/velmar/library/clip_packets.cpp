/*
 * Moves the parts of a score clip to and from a library file and turns their byte order. A packet
 * of fixed shape just lists its members in Fields, in the order they have in the file, and
 * overrides SwapBytes where a member is a record with a swap of its own. ENTRYDATA and
 * LibTextPacket carry a count or a length, so they read and write themselves: the number is put in
 * host order and checked before it sizes a read. A non-zero status ends the transfer and goes back
 * to the caller.
 */
#include "velmar/library/clip_packets.h"

#include <cstring>
#include <new>

#include "velmar/docfile/byte_order.h"
#include "velmar/records/mspec.h"
#include "velmar/library/libfile.h"
#include "velmar/util/velmarfile.h"

CCPIHEADER::CCPIHEADER(uint16_t type) : FieldsLibPacket(type, kPacketFamilySpecial)
{
    // The region is written as raw bytes, so its whole storage is zeroed and no stray memory can
    // reach a file.
    std::memset(static_cast<void*>(&region), 0, sizeof region);
}

// The base part is left alone: a header made with type 9048 keeps that type when a 9027 header is
// assigned to it.
CCPIHEADER& CCPIHEADER::operator=(const CCPIHEADER& other)
{
    if (&other != this) {
        std::memcpy(static_cast<void*>(&region), &other.region, sizeof region);
        duration = other.duration;
        wholeMeasures = other.wholeMeasures;
    }
    return *this;
}

int32_t CCPIHEADER::Fields(PacketField* out)
{
    out[0] = ByteField(&region, int32_t(sizeof region));
    out[1] = LongField(&duration, 1);
    out[2] = WordField(&wholeMeasures, 1);
    return 3;
}

void CCPIHEADER::SwapBytes()
{
    region.SwapBytes();
    SwapWords32(&duration);
    SwapBytes16(&wholeMeasures);
}

int32_t GFHOLDCLIP::Fields(PacketField* out)
{
    out[0] = WordField(&staff, 1);
    out[1] = WordField(&measure, 1);
    out[2] = WordField(&clefWord, 1);
    out[3] = WordField(&clefWord2, 1);
    out[4] = WordField(&flags, 1);
    out[5] = WordField(&layerFrame, 1);
    return 6;
}

int32_t LAYERCLIP::Fields(PacketField* out)
{
    out[0] = WordField(&staff, 1);
    out[1] = WordField(&measure, 1);
    out[2] = WordField(&layer, 1);
    out[3] = WordField(&frame, 1);
    return 4;
}

// Measure comes before staff here, the reverse of GFHOLDCLIP and LAYERCLIP.
int32_t FRAMEDURA::Fields(PacketField* out)
{
    out[0] = WordField(&measure, 1);
    out[1] = WordField(&staff, 1);
    out[2] = LongField(&duration, 1);
    return 3;
}

namespace {

// Read, Write and SwapBytes share this table, so the three agree on the layout. The seven fields
// take 20 bytes; the note count after them makes the 22 of kEntryDataFixedBytes.
int32_t EntryDataFixedFields(ENTRYDATA& packet, PacketField* out)
{
    out[0] = LongField(&packet.entry, 1);
    out[1] = LongField(&packet.splitFrom, 1);
    out[2] = WordField(&packet.notated, 1);
    out[3] = WordField(&packet.actualLow, 1);
    out[4] = WordField(&packet.recordWord, 1);
    out[5] = LongField(&packet.flags, 1);
    out[6] = WordField(&packet.flags2, 1);
    return 7;
}

}  // namespace

int32_t ENTRYDATA::Read(VELMARFILE& file)
{
    PacketField fields[8];
    const int32_t count = EntryDataFixedFields(*this, fields);
    int32_t status = ReadPacketFields(file, fields, count);
    if (status != 0)
        return status;
    // A packet that is read again must not keep notes of its last entry in the slots the new count
    // leaves unused.
    for (EntryDataNote& note : notes)
        note = EntryDataNote();
    status = ReadPacketLength(file, &noteCount);
    if (status != 0)
        return status;
    // The slots are fixed; a count beyond them cannot come from a writer.
    if (noteCount > kEntryDataNoteSlots) {
        noteCount = 0;
        return kLibErrorMalformed;
    }
    if (noteCount > 0) {
        // Just the used slots are in the file: 3 notes are 36 bytes.
        status = file.Read(notes, int32_t(noteCount) * kEntryDataSlotBytes);
        if (status != 0)
            return status;
    }
    // SwapBytes turns the count as well, so it is first put back in file order: 3 becomes 0x0300
    // and then 3 again.
    if (file.swapBytes) {
        // The count was swapped on its own already.
        SwapBytes16(&noteCount);
        SwapBytes();
    }
    return 0;
}

int32_t ENTRYDATA::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status != 0)
        return status;
    PacketField fields[8];
    const int32_t count = EntryDataFixedFields(const_cast<ENTRYDATA&>(*this), fields);
    status = WritePacketFields(file, fields, count);
    if (status == 0)
        status = file.Write(&noteCount, 2);
    const int32_t slots = noteCount > kEntryDataNoteSlots ? kEntryDataNoteSlots : noteCount;
    if (status == 0 && slots > 0)
        status = file.Write(notes, slots * kEntryDataSlotBytes);
    return status;
}

void ENTRYDATA::SwapBytes()
{
    PacketField fields[8];
    SwapPacketFields(fields, EntryDataFixedFields(*this, fields));
    SwapBytes16(&noteCount);
    // The loop ignores the count; slots that Read left at zero stay zero when swapped.
    for (EntryDataNote& note : notes) {
        SwapBytes16(&note.pitch);
        SwapLongRun(&note.note, 1);  // packed: reversed byte by byte
        SwapBytes16(&note.hints[0]);
        SwapBytes16(&note.hints[1]);
    }
}

int32_t INSTUSEDLIB::Fields(PacketField* out)
{
    out[0] = WordField(&listId, 1);
    out[1] = ByteField(&slot, int32_t(sizeof slot));
    out[2] = WordField(&notationStyle, 1);
    return 3;
}

void INSTUSEDLIB::SwapBytes()
{
    SwapBytes16(&listId);
    slot.SwapBytes();
    SwapBytes16(&notationStyle);
}

int32_t MSPECLIB::Fields(PacketField* out)
{
    out[0] = WordField(&measure, 1);
    out[1] = WordField(&objectMeasure, 1);
    out[2] = ByteField(&record, int32_t(sizeof record));
    return 3;
}

void MSPECLIB::SwapBytes()
{
    SwapBytes16(&measure);
    MSPEC::SwapBytes(&record);
}

// The text pointer starts as null, so SetText has nothing to free, and the copy gets a buffer of
// its own.
LibTextPacket::LibTextPacket(const LibTextPacket& other) : LIBPACKET(other), number(other.number)
{
    SetText(other.text, other.text ? other.length : 0);
    length = other.length;
}

LibTextPacket& LibTextPacket::operator=(const LibTextPacket& other)
{
    // Without this test SetText would free the text it is about to copy.
    if (&other != this) {
        LIBPACKET::operator=(other);
        number = other.number;
        SetText(other.text, other.text ? other.length : 0);
        length = other.length;
    }
    return *this;
}

LibTextPacket::~LibTextPacket()
{
    delete[] text;
}

// The old text is freed first, so the source must not point into it. When memory runs out, the
// text is null and the length 0.
void LibTextPacket::SetText(const char* source, uint16_t count)
{
    delete[] text;
    text = new (std::nothrow) char[size_t(count) + 1];
    length = text ? count : 0;
    if (!text)
        return;
    // Without a source the text is zero bytes: a count of 4 gives four zeros and the terminator.
    if (source && count > 0)
        std::memcpy(text, source, count);
    else
        std::memset(text, 0, size_t(count) + 1);
    text[count] = '\0';
}

int32_t LibTextPacket::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&number, 2);
    if (status == 0)
        status = file.Read(&length, 2);
    if (status != 0)
        return status;
    // The length must be in host order before it is used: a 5 from a file of the other order
    // arrives as 1280.
    if (file.swapBytes)
        SwapBytes();
    delete[] text;
    text = nullptr;
    // An empty text is held as null, not as an empty string.
    if (length == 0)
        return 0;
    if (!PacketBytesLeft(file, length)) {
        length = 0;
        return kLibErrorMalformed;
    }
    text = new (std::nothrow) char[size_t(length) + 1];
    if (!text)
        return kLibErrorMalformed;
    status = file.Read(text, length);
    // After a failed read the zero goes to the front, so the half-filled buffer reads as an empty
    // string.
    text[status == 0 ? length : 0] = '\0';
    return status;
}

int32_t LibTextPacket::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    // A packet without text writes a length of 0, whatever its length member says.
    const uint16_t count = text ? length : 0;
    if (status == 0)
        status = file.Write(&number, 2);
    if (status == 0)
        status = file.Write(&count, 2);
    if (status == 0 && count > 0)
        status = file.Write(text, count);
    return status;
}

void LibTextPacket::SwapBytes()
{
    SwapBytes16(&number);
    SwapBytes16(&length);
}
