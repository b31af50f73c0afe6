/*
 * Carries score definitions between the current document and library files, across file versions
 * and byte orders. Fixed records list their members in Fields; packets with text, or with a layout
 * that depends on the file's version, have a Read of their own that takes the older layout and
 * fills in what it lacks. Members are swapped once they are read, but a length or count is needed
 * in host order earlier, before it sizes anything. Constructors given a number load from the
 * current document, and the layout options source has to be installed before an older LAYOPTLIB is
 * read, or the missing values come from zeros.
 */
#include "velmar/library/definition_packets.h"

#include <cstring>
#include <new>
#include <string>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/layout/name_pos.h"
#include "velmar/library/libfile.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

// One source serves the whole program; setting another replaces it.
LayoutOptionsSource layoutOptionsSource = nullptr;

// The i32 at a byte offset of a packed record.
int32_t RecordLong(const uint8_t* record, int32_t offset)
{
    int32_t value = 0;
    // Copied rather than read through a pointer, since offsets such as 35 and 41 are not aligned
    // for a 32-bit value.
    std::memcpy(&value, record + offset, 4);
    return value;
}

}  // namespace

void SetLayoutOptionsSource(LayoutOptionsSource source)
{
    layoutOptionsSource = source;
}

// Older files hold just the first ten fields, 26 of the 34 bytes, and Read counts on that: c, d
// and e must stay last.
int32_t LAYOPTLIB::Fields(PacketField* out)
{
    out[0] = WordField(&p, 1);
    out[1] = WordField(&q, 1);
    out[2] = WordField(&r, 1);
    out[3] = WordField(&s, 1);
    out[4] = WordField(&t, 1);
    out[5] = WordField(&u, 1);
    out[6] = WordField(&flag, 1);
    out[7] = LongField(&a, 1);
    out[8] = LongField(&b, 1);
    out[9] = LongField(&scale, 1);
    out[10] = LongField(&c, 1);
    out[11] = WordField(&d, 1);
    out[12] = WordField(&e, 1);
    return 13;
}

int32_t LAYOPTLIB::Read(VELMARFILE& file)
{
    if (file.version >= kLayOptFullVersion)
        return FieldsLibPacket::Read(file);
    PacketField fields[kMaxPacketFields];
    Fields(fields);
    const int32_t status = ReadPacketFields(file, fields, 10);
    if (status != 0)
        return status;
    // Swapped before c, d and e are filled in, because those come from memory and are in host
    // order already.
    if (file.swapBytes)
        SwapPacketFields(fields, 10);
    uint8_t options[kLayoutOptionsRecordBytes] = {};
    // A source that reports failure may have written part of the record, so it is cleared again.
    if (layoutOptionsSource && !layoutOptionsSource(options))
        std::memset(options, 0, sizeof options);
    c = RecordLong(options, 35);
    d = kLayOptOldDefaultD;
    // The low half of the 32-bit value is kept; ToLayoutOptions widens it back with its sign, so
    // -3 is held as 0xFFFD and comes out as -3.
    e = uint16_t(RecordLong(options, 41));
    return 0;
}

// The record is packed: five 32-bit values at 0, u at 20, the flag byte at 22, a at 23, b at 27, a
// float at 31, c at 35, d at 39 and e at 41, which ends at byte 45.
void LAYOPTLIB::ToLayoutOptions(uint8_t out[kLayoutOptionsRecordBytes]) const
{
    const int32_t firstFive[] = {p, q, r, s, t};
    std::memcpy(out, firstFive, 20);
    std::memcpy(out + 20, &u, 2);
    out[22] = flag != 0 ? 1 : 0;
    std::memcpy(out + 23, &a, 4);
    std::memcpy(out + 27, &b, 4);
    // The packet holds ten-thousandths as an integer: 12500 becomes 1.25.
    const float real = float(scale) / 10000.0f;
    std::memcpy(out + 31, &real, 4);
    std::memcpy(out + 35, &c, 4);
    std::memcpy(out + 39, &d, 2);
    const int32_t wide = int16_t(e);
    std::memcpy(out + 41, &wide, 4);
}

int32_t NOTESHAPELIB::Fields(PacketField* out)
{
    out[0] = WordField(&id, 1);
    out[1] = WordField(entry, 4);
    return 2;
}

NAMEPOSLIB::NAMEPOSLIB()
    : FieldsLibPacket(kNamePosLibType, kPacketFamilySpecial), keyKind(kNamePosLibType)
{
}

// The kind serves both as the packet's type and as its key word. The position keeps its zeros when
// Load finds nothing.
NAMEPOSLIB::NAMEPOSLIB(uint16_t kind, uint16_t number)
    : FieldsLibPacket(kind, kPacketFamilySpecial), id(number), keyKind(kind), keyId(number)
{
    NAMEPOS loaded;
    if (loaded.Load(int16_t(kind), int16_t(number)))
        std::memcpy(position, &loaded.payload, sizeof position);
}

int32_t NAMEPOSLIB::Fields(PacketField* out)
{
    out[0] = WordField(&id, 1);
    out[1] = WordField(position, 6);
    // The keys are listed as bytes, not words, and Swapped leaves them out: 181, 0x00B5, from a
    // file of the other byte order stays 0xB500.
    out[2] = ByteField(&keyKind, 2);
    out[3] = ByteField(&keyId, 2);
    return 4;
}

// The part of the layout whose byte order is turned; it must follow the start of Fields.
int32_t NAMEPOSLIB::Swapped(PacketField* out)
{
    out[0] = WordField(&id, 1);
    out[1] = WordField(position, 6);
    return 2;
}

int32_t DRUMSTAFFLIB::Fields(PacketField* out)
{
    out[0] = WordField(&id, 1);
    out[1] = WordField(setting, 6);
    return 2;
}

// The older setting is 24 bytes against 12 now. It is read whole, though one word is used, so the
// file ends up just past it. The other five words of the packet are not touched.
int32_t DRUMSTAFFLIB::Read(VELMARFILE& file)
{
    if (file.version >= kDrumStaffFullVersion)
        return FieldsLibPacket::Read(file);
    // The older setting: only its first word, the map, is kept.
    int16_t older[12] = {};
    int32_t status = file.Read(&id, 2);
    if (status == 0)
        status = file.Read(older, int32_t(sizeof older));
    if (status != 0)
        return status;
    setting[0] = older[0];
    if (file.swapBytes) {
        SwapBytes16(&id);
        SwapBytes16(&setting[0]);
    }
    return 0;
}

TEXTBLOCKLIB::TEXTBLOCKLIB(uint16_t blockId) : LIBPACKET(kTextBlockLibType, kPacketFamilySpecial), id(blockId)
{
    // The block is copied as raw memory, which the size check below allows only while it is
    // exactly 13 words.
    const TEXTBLOCK loaded(blockId);
    static_assert(sizeof loaded == sizeof block);
    std::memcpy(block, &loaded, sizeof block);
    if (loaded.HasText())
        SetText(loaded.GetRawText().c_str());
}

// Assignment frees the old text, which works here because the pointer starts as null.
TEXTBLOCKLIB::TEXTBLOCKLIB(const TEXTBLOCKLIB& other) : LIBPACKET(other)
{
    *this = other;
}

TEXTBLOCKLIB& TEXTBLOCKLIB::operator=(const TEXTBLOCKLIB& other)
{
    // SetText frees the text before it copies, so assigning a packet to itself would read freed
    // memory.
    if (&other == this)
        return *this;
    LIBPACKET::operator=(other);
    id = other.id;
    std::memcpy(block, other.block, sizeof block);
    SetText(other.text);
    return *this;
}

TEXTBLOCKLIB::~TEXTBLOCKLIB()
{
    delete[] text;
}

// Null clears the text. The value must not point into the present text, which is freed first.
void TEXTBLOCKLIB::SetText(const char* value)
{
    delete[] text;
    text = nullptr;
    textSize = 0;
    if (!value)
        return;
    const size_t length = std::strlen(value);
    // Write stores the length plus one in 16 bits: 65534 characters give 65535, one more would
    // wrap to 0. A longer text is dropped, not cut.
    if (length >= 0xFFFF)
        return;
    text = new (std::nothrow) char[length + 1];
    if (text) {
        std::memcpy(text, value, length + 1);
        textSize = int32_t(length + 1);
    }
}

int32_t TEXTBLOCKLIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&id, 2);
    if (status == 0)
        status = file.Read(block, int32_t(sizeof block));
    // The 22 extra bytes are read and dropped. The tag is put in file order, 0xD407 for 2004
    // (0x07D4), because SwapBytes turns the whole block further down.
    if (status == 0 && file.version < kTextBlockTailVersion) {
        uint8_t tail[22];
        status = file.Read(tail, int32_t(sizeof tail));
        // The block's text is a block text (tag 2004), the block's word 12.
        block[12] = file.swapBytes ? int16_t(0xD407) : int16_t(2004);
    }
    uint16_t length = 0;
    if (status == 0)
        status = ReadPacketLength(file, &length);
    if (status != 0)
        return status;
    delete[] text;
    text = nullptr;
    textSize = 0;
    if (length > 0) {
        // The length comes from the file, so it is checked against what is left before memory is
        // taken for it.
        if (!PacketBytesLeft(file, length))
            return kLibErrorMalformed;
        text = new (std::nothrow) char[size_t(length) + 1];
        if (!text)
            return kLibErrorMalformed;
        status = file.Read(text, length);
        // The added zero ends the text even if the stored bytes have none; after a failed read the
        // text is empty.
        text[status == 0 ? length : 0] = '\0';
        textSize = length + 1;
        if (status != 0)
            return status;
    }
    // Turns the id and the block; the text length is in host order by now.
    if (file.swapBytes)
        SwapBytes();
    // The text the packet brought is the one converted: not a text of the
    // document that happens to have the block's number.
    LIBFILE* lib = FindLibFile(file);
    if (lib && lib->convertTexts && text) {
        std::string converted;
        try {
            // The result goes to a separate string because SetText frees the text being converted.
            ConvertTextEncoding(kMacRomanCodePage, kWindowsAnsiCodePage, text, &converted);
            SetText(converted.c_str());
        } catch (const CharEncodeException&) {
            // The text stays as the file had it.
        }
    }
    return 0;
}

int32_t TEXTBLOCKLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&id, 2);
    if (status == 0)
        status = file.Write(block, int32_t(sizeof block));
    // Measured afresh instead of taken from textSize: "abc" is stored as 4 and four bytes, an
    // empty string as 1 and its zero.
    const size_t length = text ? std::strlen(text) : 0;
    const uint16_t stored = text ? uint16_t(length + 1) : 0;
    if (status == 0)
        status = file.Write(&stored, 2);
    if (status == 0 && stored > 0)
        status = file.Write(text, stored);
    return status;
}

void TEXTBLOCKLIB::SwapBytes()
{
    SwapBytes16(&id);
    SwapWordRun(block, 13);
}

int32_t FONTNAMELIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&fontNumber, 2);
    if (status == 0)
        status = file.Read(definition, int32_t(sizeof definition));
    if (status == 0)
        status = file.Read(&nameLength, 2);
    if (status != 0)
        return status;
    // A local copy is turned for the check and the read; the member stays in file order until
    // SwapBytes turns it with the rest.
    uint16_t length = nameLength;
    if (file.swapBytes)
        SwapBytes16(&length);
    // The buffer keeps room for the terminating zero.
    if (length >= kFontNameBufferSize)
        return kLibErrorMalformed;
    // Clearing the buffer first also supplies the terminating zero, as the name fills at most all
    // but the last byte.
    std::memset(name, 0, sizeof name);
    if (length > 0)
        status = file.Read(name, length);
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

int32_t FONTNAMELIB::Write(VELMARFILE& file) const
{
    // Taken from the name itself, so a nameLength that is out of date does not reach the file.
    const uint16_t length = uint16_t(strnlen(name, kFontNameBufferSize - 1));
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&fontNumber, 2);
    if (status == 0)
        status = file.Write(definition, int32_t(sizeof definition));
    if (status == 0)
        status = file.Write(&length, 2);
    if (status == 0 && length > 0)
        status = file.Write(name, length);
    return status;
}

// Needs fontNumber to be set. The definition is copied after the lookup succeeds, so on failure it
// is still zero and just the name has to be cleared again.
bool FONTNAMELIB::Fill()
{
    std::memset(definition, 0, sizeof definition);
    std::memset(name, 0, sizeof name);
    FONTINFO info;
    static_assert(sizeof info == sizeof definition);
    const bool found = LoadFontInfoAndName(&info, int16_t(fontNumber), name, kFontNameBufferSize);
    if (!found) {
        std::memset(name, 0, sizeof name);
        return false;
    }
    std::memcpy(definition, &info, sizeof definition);
    name[kFontNameBufferSize - 1] = 0;
    nameLength = uint16_t(std::strlen(name));
    return true;
}

void FONTNAMELIB::SwapBytes()
{
    SwapBytes16(&fontNumber);
    SwapWordRun(definition, 6);
    SwapBytes16(&nameLength);
}

int32_t DRUMMAPLIB::Read(VELMARFILE& file)
{
    if (file.version < kDrumMapOldestVersion) {
        StvMessageBox(nullptr, MB_OK, kDrumMapTooOldMessage);
        return kLibErrorMalformed;
    }
    uint16_t storedId = 0;
    uint16_t length = 0;
    int32_t status = file.Read(&storedId, 2);
    if (status == 0)
        status = ReadPacketLength(file, &length);
    if (status != 0)
        return status;
    // The stored length counts the terminating zero, so 49 is allowed: 48 characters and the zero.
    if (length > kDrumMapNameSize)
        return kLibErrorMalformed;
    // Turned here because SwapBytes handles the notes alone.
    if (file.swapBytes)
        storedId = uint16_t((storedId >> 8) | (storedId << 8));
    mapId = storedId;
    std::memset(name, 0, sizeof name);
    if (length > 0)
        status = file.Read(name, length);
    // Ends the name even when the file's 49 bytes hold no zero; the last character is lost then.
    name[kDrumMapNameSize - 1] = '\0';
    uint32_t count = 0;
    if (status == 0)
        status = file.Read(&count, 4);
    if (status != 0)
        return status;
    if (file.swapBytes)
        SwapWords32(&count);
    notes.clear();
    const bool current = file.version >= kDrumStaffFullVersion;
    // An older note takes 61 bytes, or 62 when the platform code is 1, which is the size of the
    // buffer below.
    const int32_t olderBytes = 2 + 49 + (file.platformCode == 1 ? 1 : 0) + 10;
    // Kept in 64 bits so that the product with a count near the 32-bit limit cannot wrap and pass
    // the check.
    const int64_t each = current ? kDrumMapNoteBytes : olderBytes;
    // The count comes from the file: its notes must be there before the
    // list is made for them.
    if (!PacketBytesLeft(file, int64_t(count) * each))
        return kLibErrorMalformed;
    notes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::array<int16_t, 6> note{};
        if (current) {
            status = file.Read(note.data(), kDrumMapNoteBytes);
        } else {
            uint8_t older[62];
            status = file.Read(older, olderBytes);
            if (status == 0) {
                // The values are the last ten bytes of the older note, from offset 51 or 52. Four
                // words are kept, the fifth is dropped, and words 4 and 5 of the new note stay
                // zero.
                std::memcpy(note.data(), older + olderBytes - 10, 8);
                if (file.swapBytes)
                    SwapWordRun(note.data(), 4);
            }
        }
        if (status != 0)
            return status;
        notes.push_back(note);
    }
    // Older notes were turned one at a time above; a second swap would undo that.
    if (current && file.swapBytes)
        SwapBytes();
    return 0;
}

// Writes the current form whatever version the map was read from. A name "Kit" is stored as length
// 4, three characters and the zero byte.
int32_t DRUMMAPLIB::Write(VELMARFILE& file) const
{
    const size_t nameLength = strnlen(name, kDrumMapNameSize - 1);
    const uint16_t length = uint16_t(nameLength + 1);
    const uint32_t count = uint32_t(notes.size());
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&mapId, 2);
    if (status == 0)
        status = file.Write(&length, 2);
    if (status == 0)
        status = file.Write(name, int32_t(nameLength));
    if (status == 0)
        status = file.WriteByte(0);
    if (status == 0)
        status = file.Write(&count, 4);
    for (size_t i = 0; status == 0 && i < notes.size(); ++i)
        status = file.Write(notes[i].data(), kDrumMapNoteBytes);
    return status;
}

void DRUMMAPLIB::SwapBytes()
{
    for (auto& note : notes)
        SwapWordRun(note.data(), 6);
}

PAGEFORMATLIB::PAGEFORMATLIB() : FieldsLibPacket(kPageFormatLibType, kPacketFamilySpecial)
{
    static const int16_t defaults[21] = {100, -144, 144, 144, -144, -144, 144, 144, -144, -80, 0,
                                         -200, 0, -80, 0, 1, 0, -144, -463, 144, 0};
    longs[0] = 3168;
    longs[1] = 2448;
    // Copies as many bytes as the member holds, so the table and the member must keep the same 21
    // entries.
    std::memcpy(words, defaults, sizeof words);
}

int32_t PAGEFORMATLIB::Fields(PacketField* out)
{
    out[0] = LongField(longs, 2);
    out[1] = WordField(words, 21);
    return 2;
}

// The third word is cleared even when the read fails, but it still has its place in the file, as
// Fields lists three.
int32_t PAGEFORMATLIB2::Read(VELMARFILE& file)
{
    const int32_t status = FieldsLibPacket::Read(file);
    words[2] = 0;
    return status;
}

int32_t PAGEFORMATLIB2::Fields(PacketField* out)
{
    out[0] = WordField(words, 3);
    return 1;
}

EXTRACTPARTSINFOLIB::EXTRACTPARTSINFOLIB() : FieldsLibPacket(kExtractPartsInfoLibType, kPacketFamilySpecial)
{
    // Starts from the page format's own defaults, so a change to them carries over here.
    const PAGEFORMATLIB page;
    longs[0] = page.longs[0];
    longs[1] = page.longs[1];
    std::memcpy(words, page.words, sizeof page.words);
    static const int16_t more[17] = {2, 0, -216, 1, 0, -240, 0, 1, 0, 0, 4, 0, 0, 1, 200, 1, 1};
    // Words 0 to 20 are the page format and 21 to 37 this table; 38 to 43 keep their zeros.
    std::memcpy(words + 21, more, sizeof more);
    // Two font specifications of zero, then 1 and 1.
    words[44] = 1;
    words[45] = 1;
}

int32_t EXTRACTPARTSINFOLIB::Fields(PacketField* out)
{
    out[0] = LongField(longs, 2);
    out[1] = WordField(words, 46);
    return 2;
}

int32_t EXECSHAPELIB::Fields(PacketField* out)
{
    out[0] = WordField(&id, 1);
    out[1] = WordField(words, 6);
    return 2;
}
