/*
 * Turns a stream of type codes into packet objects and back, and brings records of older files up
 * to date on the way. ReadLibPacket takes a code, translates it if the file is old and has
 * CreateLibPacketForType make the matching object; in the oldest streams ReadFixedRecord also
 * fills it. ReadNextLibPacket places the result in a cursor, which owns its packet unless it is
 * marked as lent. While a ParsedPacketKeeper is active, certain packets are kept by file position
 * and lent again when the same place is read a second time.
 */
#include "velmar/library/libpacket.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include "velmar/docfile/byte_order.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/library_record_upgrade.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/velmarfile.h"

LIBPACKET::~LIBPACKET() = default;

// Takes nothing from the file, which suits a packet that consists of its type code alone.
int32_t LIBPACKET::Read(VELMARFILE& /*file*/)
{
    return 0;
}

// Derived writers call this first and add their body after it. The code goes out in the memory
// order of this machine.
int32_t LIBPACKET::Write(VELMARFILE& file) const
{
    const uint16_t type = packetType;
    return file.Write(&type, int32_t(sizeof type));
}

// A class that does not override this cannot be duplicated: copying a cursor that owns such a
// packet gives an empty cursor.
LIBPACKET* LIBPACKET::Clone() const
{
    return nullptr;
}

void LIBPACKET::SwapBytes() {}

LIBPACKET* NULLPACKET::Clone() const
{
    return new (std::nothrow) NULLPACKET(*this);
}

namespace {

constexpr uint16_t kOldFlagWordStart = 0x001A;
// The flag word of older files, carried from records 23, 30 and 36 to 55.
uint16_t oldFlagWord = 0;
bool oldFlagWordSet = false;

// The start value is put in on first use, so a stream that lacks record 23 still begins from
// 0x001A.
uint16_t& OldFlagWord()
{
    if (!oldFlagWordSet) {
        oldFlagWord = kOldFlagWordStart;
        oldFlagWordSet = true;
    }
    return oldFlagWord;
}

// Clears the bit as well as setting it, because some bits are on in the start value: 0x001A with
// bit 0x0008 off gives 0x0012.
void SetFlag(uint16_t bit, bool on)
{
    uint16_t& word = OldFlagWord();
    word = uint16_t(on ? (word | bit) : (word & ~bit));
}

// Other records of older files brought up to date.
void UpgradeOldOtherPayload(uint16_t tag, uint32_t version, int16_t words[6])
{
    // Options once spread over several records are gathered into one word, so records 23, 30 and
    // 36 must be read before 55. For example, 23 with word 5 zero gives 0x0012, 30 with word 4 set
    // gives 0x0113, 36 with words 0 and 5 zero gives 0x0111, and 55 with word 1 set stores 0x0115.
    if (version < 0x05000002) {
        switch (tag) {
        case 23:
            // Record 23 restarts the word, so flags gathered before it are lost.
            oldFlagWord = kOldFlagWordStart;
            oldFlagWordSet = true;
            SetFlag(0x0008, words[5] != 0);
            words[5] = 0;
            break;
        case 30:
            SetFlag(0x0001, words[4] != 0);
            // One old option feeds two flags, so both must be set before the word is cleared.
            SetFlag(0x0100, words[4] != 0);
            words[4] = 0;
            break;
        case 36:
            SetFlag(0x0040, words[0] != 0);
            words[0] = 0;
            SetFlag(0x0002, words[5] != 0);
            words[5] = 0;
            break;
        case 55:
            // The old value of word 1 must be saved as a flag before the word is overwritten with
            // the whole flag word.
            SetFlag(0x0004, words[1] != 0);
            words[1] = int16_t(OldFlagWord());
            break;
        default: break;
        }
    }
    if (version < 0x0500000D && tag == 50)
        words[1] = 0;
    if (version < 0x07000107 && tag == 65) {
        // All six words are replaced, whatever the older record held.
        const int16_t values[6] = {0, 1536, 0, 1536, 8500, 1};
        std::memcpy(words, values, sizeof values);
    }
    if (version < 0x07000107 && tag == 67) {
        words[3] = 1;
        words[4] = 18;
        words[5] = 4500;
    }
    if (version < 0x09000001 && tag == 28)
        words[3] = -12;
    if (version < 0x0A000002 && tag == 83)
        words[1] = 0;
    if (version < 0x0A000004 && tag == 34)
        words[3] = 20;
}

}  // namespace

// Only the mark is dropped; the next use of the word puts the start value back.
void ResetOldOptionFlagWord()
{
    oldFlagWordSet = false;
}

// Data, when given, must hold a full payload. Null is for packets made for reading, which are
// filled afterwards.
OTLIB::OTLIB(uint16_t tag, uint16_t number, const void* data)
    : LIBPACKET(tag, kPacketFamilyOther), recordNumber(number)
{
    if (data)
        std::memcpy(payload, data, sizeof payload);
}

LIBPACKET* OTLIB::Clone() const
{
    return new (std::nothrow) OTLIB(*this);
}

int32_t OTLIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&recordNumber, 2);
    if (status == 0)
        status = file.Read(payload, int32_t(sizeof payload));
    if (status != 0)
        return status;
    if (file.swapBytes) {
        LIBFILE* lib = FindLibFile(file);
        // The number is swapped in a copy: the incident counter needs the true number as its key,
        // while SwapRecordData still expects the member in file order.
        uint16_t number = recordNumber;
        SwapBytes16(&number);
        // Several records may share a type and number, and the incident tells which of them this
        // is, as the layout can depend on it. A file outside a packet stream has no counters and
        // uses 0.
        const int16_t incident = lib ? lib->NextIncident(packetType, number) : 0;
        SwapRecordData(file.version, lib ? lib->writerRevision : 0, incident);
    }
    // The upgrade comes after the swap because it tests and stores words in this machine's order.
    int16_t words[6];
    std::memcpy(words, payload, sizeof words);
    UpgradeOldOtherPayload(packetType, file.version, words);
    std::memcpy(payload, words, sizeof words);
    return 0;
}

int32_t OTLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&recordNumber, 2);
    if (status == 0)
        status = file.Write(payload, int32_t(sizeof payload));
    return status;
}

void OTLIB::SwapRecordData(uint32_t fileVersion, uint32_t writerRevision, int16_t incident)
{
    // The number must be swapped before the layout is looked up by it. Swapping is its own
    // inverse, so a second call would undo the first.
    SwapBytes16(&recordNumber);
    const SwapLayout* layout =
        GetOtherSwapLayout(packetType, recordNumber, incident, int32_t(fileVersion), int32_t(writerRevision));
    // Without a usable layout the payload is taken as six plain words.
    if (!layout || !SwapOtherPayload(layout, payload, nullptr))
        SwapWordRun(payload, kOtLibPayloadSize / 2);
}

// An owned packet is cloned, so both cursors can delete their own. A lent packet is shared by
// pointer and still belongs to whoever lent it.
LibPacketCursor::LibPacketCursor(const LibPacketCursor& other)
    : packet(other.packet && !other.lent ? other.packet->Clone() : other.packet), lent(other.lent && other.packet),
      changes(other.changes)
{
}

LibPacketCursor& LibPacketCursor::operator=(const LibPacketCursor& other)
{
    if (&other != this) {
        // The old packet goes first, while the lent mark still describes it. Replacing one packet
        // with another raises the change count twice, once here and once below.
        Clear();
        packet = other.packet && !other.lent ? other.packet->Clone() : other.packet;
        lent = other.lent && other.packet;
        if (packet)
            ++changes;
    }
    return *this;
}

LibPacketCursor::~LibPacketCursor()
{
    Clear();
}

// Only an owned packet is deleted. The count rises only if there was a packet, so clearing an
// empty cursor is not seen as a change.
void LibPacketCursor::Clear()
{
    if (packet)
        ++changes;
    if (!lent)
        delete packet;
    packet = nullptr;
    lent = false;
}

namespace {

bool IsOtherTag(uint32_t code)
{
    return code >= 1 && code <= 321;
}

bool IsDetailTag(uint32_t code)
{
    return code >= 1001 && code <= 1110;
}

// Codes that are special packets, never translated from an old form.
bool IsSpecialCode(uint16_t code)
{
    // These codes must be kept from translation, where an old tag of the same number could turn
    // them into another record.
    switch (code) {
    case kPageFormatLib2Type: case kCcpiHeaderType: case kCcpiHeaderReadType: case kFrameDuraType:
    case kEntryDataReadType: case kEntryDataType: case kFontNameLibType: case kGfHoldClipType:
    case kLayerClipType: case kLayOptLibType: case kPageFormatLibType: case kDrumMapLibType:
    case kSsAssignLibType: case kFirstClefClipType: case kExtractPartsInfoLibType: case kLyricChorusType:
    case kLyricSectionType: case kLyricVerseType:
        return true;
    default:
        return false;
    }
}

uint16_t TranslateOldCode(uint16_t code)
{
    // The tables are tried in turn and an answer counts only if it lies in the range of its
    // family. A code that no table knows comes back unchanged.
    const uint16_t other = OldOtherTagToNew(int16_t(code));
    if (IsOtherTag(other))
        return other;
    const uint16_t detail = OldDetailTagToNew(int16_t(code));
    if (IsDetailTag(detail))
        return detail;
    const uint16_t text = RawTextTagToKind(code);
    if (text >= 2001 && text <= 2007)
        return text;
    return code;
}

// Codes whose fixed record of an old file is never swapped.
bool KeepsOldRecordOrder(uint16_t code)
{
    switch (code) {
    case 9027: case 9028: case 9029: case 9031: case 9036: case 9048: case 11875: case 11891: case 11894:
        return true;
    default:
        return false;
    }
}

// Index 0 is the type code, so the record's own words start at 1. Copying avoids an unaligned
// access.
uint16_t BufferWord(const uint8_t* buffer, int32_t index)
{
    uint16_t word = 0;
    std::memcpy(&word, buffer + 2 * index, 2);
    return word;
}

// Files below 0x05000000: a 24-byte record follows each code. False (and
// no packet) when the old-record converter drops the record.
int32_t ReadFixedRecord(LIBFILE& file, LIBPACKET* packet, bool* keep)
{
    // The code is put in front of the 24 record bytes, so word n of the buffer is at byte 2n and
    // the record fills bytes 2 to 25.
    uint8_t buffer[26] = {};
    const uint16_t type = packet->packetType;
    std::memcpy(buffer, &type, 2);
    const int32_t status = file.Read(buffer + 2, 24);
    if (status != 0)
        return status;
    if (file.swapBytes && !KeepsOldRecordOrder(type)) {
        if (packet->packetFamily == kPacketFamilyOther) {
            // A temporary packet lends its swapping code: it takes number and payload in file
            // order, and the swapped values go back into the buffer.
            OTLIB record(type, BufferWord(buffer, 1), buffer + 4);
            uint16_t number = record.recordNumber;
            SwapBytes16(&number);
            record.SwapRecordData(file.version, file.writerRevision, file.NextIncident(type, number));
            std::memcpy(buffer + 2, &record.recordNumber, 2);
            std::memcpy(buffer + 4, record.payload, 12);
        } else if (packet->packetFamily == kPacketFamilyDetail) {
            // The two key words are swapped in any case, the ten payload bytes only when a layout
            // is known.
            SwapWordRun(buffer + 2, 2);
            if (const SwapLayout* layout = GetDetailSwapLayout(type, 0, int32_t(file.version), 0))
                SwapDetailPayload(layout, buffer + 6, nullptr);
        }
    }
    *keep = true;
    if (type == kEntryDataReadType)
        return 0;
    LibRecordPacketImage image;
    image.tag = type;
    image.cmper = BufferWord(buffer, 1);
    // This word is also the first of the six copied next, because a record with one key has its
    // payload where a detail record has its second key. Only cmper and the six words are written
    // back after the upgrade.
    image.cmp2 = BufferWord(buffer, 2);
    std::memcpy(image.words, buffer + 4, 12);
    // A false answer means the record has no packet of its own; the caller deletes the packet and
    // goes on to the next code.
    if (!UpgradeLibraryOtherPacket(file.version, &image)) {
        *keep = false;
        return 0;
    }
    std::memcpy(buffer + 2, &image.cmper, 2);
    std::memcpy(buffer + 4, image.words, 12);
    if (auto* header = dynamic_cast<CCPIHEADER*>(packet)) {
        // The region takes bytes 2 to 21 and the duration bytes 22 to 25, which uses up the
        // record. The anchors are set after the copy because the old record has none to offer.
        std::memcpy(static_cast<void*>(&header->region), buffer + 2, 20);
        header->region.horzAnchor = kRegionAnchorNone;
        header->region.vertAnchor = kRegionAnchorNone;
        std::memcpy(&header->duration, buffer + 22, 4);
        header->wholeMeasures = 0;
    } else if (auto* duration = dynamic_cast<FRAMEDURA*>(packet)) {
        // Here the measure comes before the staff; in the frame holder and layer records below it
        // is the other way round.
        duration->measure = BufferWord(buffer, 1);
        duration->staff = BufferWord(buffer, 2);
        std::memcpy(&duration->duration, buffer + 6, 4);
    } else if (auto* holder = dynamic_cast<GFHOLDCLIP*>(packet)) {
        holder->staff = BufferWord(buffer, 1);
        holder->measure = BufferWord(buffer, 2);
        holder->clefWord = BufferWord(buffer, 3);
        holder->flags = BufferWord(buffer, 4);
        holder->layerFrame = BufferWord(buffer, 5);
    } else if (auto* layer = dynamic_cast<LAYERCLIP*>(packet)) {
        layer->staff = BufferWord(buffer, 1);
        layer->measure = BufferWord(buffer, 2);
        layer->layer = BufferWord(buffer, 3);
        layer->frame = BufferWord(buffer, 4);
    } else if (auto* lyric = dynamic_cast<LYRCLIP*>(packet)) {
        // Word 2 is passed over: the length is in word 3.
        lyric->number = BufferWord(buffer, 1);
        lyric->length = BufferWord(buffer, 3);
    } else if (auto* other = dynamic_cast<OTLIB*>(packet)) {
        // A record with one key has its twelve payload bytes from byte 4, a detail record with two
        // keys its ten from byte 6. Both end at byte 15, and the bytes after that are not used.
        other->recordNumber = BufferWord(buffer, 1);
        std::memcpy(other->payload, buffer + 4, 12);
    } else if (auto* detail = dynamic_cast<DTLIB*>(packet)) {
        detail->cmp1 = BufferWord(buffer, 1);
        detail->cmp2 = BufferWord(buffer, 2);
        std::memcpy(detail->payload, buffer + 6, 10);
    }
    return 0;
}

}  // namespace

// The order of the tests matters. Special classes must be tried before the general OTLIB and DTLIB
// at the end, whose ranges cover many of the same codes: 150 is the fretted instrument but also
// lies within 1 to 321. A null result stands for an unknown code or for lack of memory.
LIBPACKET* CreateLibPacketForType(uint16_t type)
{
    if (LIBPACKET* expression = CreateExpressionPacketForType(type))
        return expression;
    // A detail tag whose class manager is a details manager has that manager
    // make its packet (the note alterations and percussion note codes).
    if (IsDetailTag(type)) {
        const DatabaseClassMgr* manager = GetDatabaseClassMgr(type);
        if (manager->AsDetailsMgr())
            return manager->CreateLibPacket();
    }
    switch (type) {
    case 0: return new (std::nothrow) NULLPACKET();
    case kPageFormatLib2Type: return new (std::nothrow) PAGEFORMATLIB2();
    case kCcpiHeaderType:
    case kCcpiHeaderReadType: return new (std::nothrow) CCPIHEADER(type);
    case kFrameDuraType: return new (std::nothrow) FRAMEDURA();
    case kEntryDataReadType:
    case kEntryDataType: return new (std::nothrow) ENTRYDATA(type);
    case kFontNameLibType: return new (std::nothrow) FONTNAMELIB();
    case kGfHoldClipType: return new (std::nothrow) GFHOLDCLIP();
    case kLayerClipType: return new (std::nothrow) LAYERCLIP();
    case kLayOptLibType: return new (std::nothrow) LAYOPTLIB();
    case kPageFormatLibType: return new (std::nothrow) PAGEFORMATLIB();
    case kDrumMapLibType: return new (std::nothrow) DRUMMAPLIB();
    case kSsAssignLibType: return new (std::nothrow) SSASSIGNLIB();
    case kFirstClefClipType: return new (std::nothrow) FIRSTCLEFCLIP();
    case kExtractPartsInfoLibType: return new (std::nothrow) EXTRACTPARTSINFOLIB();
    case kLyricChorusType:
    case kLyricSectionType:
    case kLyricVerseType: return new (std::nothrow) LYRCLIP(type);
    case kDrumStaffOldType:
    case kDrumStaffLibType: return new (std::nothrow) DRUMSTAFFLIB(kDrumStaffLibType);
    case kExecShapeLibType: return new (std::nothrow) EXECSHAPELIB();
    case kFretInstLibType: return new (std::nothrow) FRETINSTLIB();
    case kInstUsedLibType: return new (std::nothrow) INSTUSEDLIB();
    case kMspecLibType: return new (std::nothrow) MSPECLIB();
    case kTextBlockLibType: return new (std::nothrow) TEXTBLOCKLIB();
    case kRepeatBackLibType: return new (std::nothrow) RepeatBackLib();
    case kRepeatEndingStartLibType: return new (std::nothrow) RepeatEndingStartLib();
    case kSmartShapeLibType: return new (std::nothrow) SmartShapeLib();
    case kSmartShapeMeasMarkLibType: return new (std::nothrow) SmartShapeMeasMarkLib();
    case kSsLineStyleLibType: return new (std::nothrow) SSLINESTYLELIB();
    case kStaffStyleLibType: return new (std::nothrow) STAFFSTYLELIB();
    case kTempoDefLibType: return new (std::nothrow) TempoDefLib();
    case kTextRepAssignLibType: return new (std::nothrow) TEXTREPASSIGNLIB();
    case kTextRepeatDefLibType: return new (std::nothrow) TextRepeatDefLib();
    case kAcciAlterLibType: return new (std::nothrow) AcciAlterLib();
    case kCenterShapeLibType: return new (std::nothrow) CenterShapeLib();
    case kFloatsLibType: return new (std::nothrow) FLOATSLib();
    case kLyricEntryInfoLibType: return new (std::nothrow) LyricEntryInfoLib();
    case kMeasOssiaLibType: return new (std::nothrow) MEASOSSIALIB();
    case kMeasGraphicAssignLibType: return new (std::nothrow) MEASGRAPHICASSIGNLIB();
    case kMidiExprsLibType: return new (std::nothrow) MidiExprsLib();
    case kMeasNumbIndivPosLibType: return new (std::nothrow) MeasNumbIndivPosLib();
    case kMeasTextAssignLibType: return new (std::nothrow) MEASTEXTASSIGNLIB();
    case kPerfDataLibType: return new (std::nothrow) PerfDataLib();
    case kNoteShapeOldType:
    case kNoteShapeLibType: return new (std::nothrow) NOTESHAPELIB();
    case kSmartShapeEntryMarkLibType: return new (std::nothrow) SmartShapeEntryMarkLib();
    case kTupletDefLibType: return new (std::nothrow) TupletDefLib();
    case kChordAssignLibType: return new (std::nothrow) ChordAssignLib();
    case kSsLineStyleTextLibType: return new (std::nothrow) SSLINESTYLE_TEXT_LIB();
    default: break;
    }
    // These classes serve a whole run of codes. They too must come before the general ranges.
    if (type >= kNamePosFirstType && type <= kNamePosLastType)
        return new (std::nothrow) NAMEPOSLIB();
    if (type >= kBeamAltLibFirstType && type <= kBeamAltLibLastType)
        return new (std::nothrow) BeamAltLib(type);
    if (type >= kLyricAssignLibFirstType && type <= kLyricAssignLibLastType)
        return new (std::nothrow) LyricAssignLib(type);
    if (IsOtherTag(type))
        return new (std::nothrow) OTLIB(type, 0, nullptr);
    if (IsDetailTag(type))
        return new (std::nothrow) DTLIB(type, 0, 0, nullptr);
    return nullptr;
}

// The caller owns the returned packet. In streams from kFixedRecordStreamVersion on, its body is
// still unread and the file stands just behind the type code. The loop repeats only when an old
// record is dropped by the upgrade.
LIBPACKET* ReadLibPacket(LIBFILE& file, int32_t* error)
{
    for (;;) {
        uint16_t type = 0;
        int32_t status = file.Read(&type, 2);
        if (status != 0) {
            *error = status;
            return nullptr;
        }
        // The code must be in this machine's order before it is compared or translated.
        if (file.swapBytes)
            SwapBytes16(&type);
        // Zero and the special codes keep their value; other codes of files this old go through
        // the tag tables.
        if (type != 0 && file.version < kTwoCharacterTagVersion && !IsSpecialCode(type))
            type = TranslateOldCode(type);
        // The fixed records of the oldest files stay record packets.
        LIBPACKET* packet = file.version < kFixedRecordStreamVersion && IsExpressionPacketType(type)
                                ? (IsDetailTag(type) ? static_cast<LIBPACKET*>(new (std::nothrow) DTLIB(type, 0, 0, nullptr))
                                                     : new (std::nothrow) OTLIB(type, 0, nullptr))
                                : CreateLibPacketForType(type);
        // An unknown code ends the reading, since without its class the length of its body is not
        // known and the next code cannot be found.
        if (!packet) {
            *error = kLibErrorMalformed;
            return nullptr;
        }
        // The packet carries the code that was read, even where its constructor put in another, as
        // for kDrumStaffOldType.
        packet->packetType = type;
        // A zero code has no record behind it, even in the oldest streams.
        if (type == 0 || file.version >= kFixedRecordStreamVersion) {
            *error = 0;
            return packet;
        }
        bool keep = true;
        status = ReadFixedRecord(file, packet, &keep);
        if (status != 0) {
            delete packet;
            *error = status;
            return nullptr;
        }
        if (keep) {
            *error = 0;
            return packet;
        }
        // The record has been read in full, so the file already stands at the next code.
        delete packet;
    }
}

namespace {

// The packets kept by the living ParsedPacketKeeper, in the order of the
// place their type code starts, each with the place its reading ended. The
// first walk meets them in that order, so each is added at the end: no
// block of its own per packet.
struct KeptPacket {
    // Both places are file positions: start is where the type code begins, end is where the next
    // packet does.
    int32_t start = 0;
    int32_t end = 0;
    std::unique_ptr<LIBPACKET> packet;
};
// Set while an active keeper lives. Only one file at a time can have kept packets.
LIBFILE* keptFile = nullptr;
// Must stay sorted by start, as FindKept searches by halving.
std::vector<KeptPacket> keptPackets;
// Where the packet after the one last found is kept: a walk over kept
// packets reads them one after another, each starting where the last one's
// reading ended, so the next is mostly the one looked for.
size_t keptNext = 0;

// Gives the first kept packet at or after the place, which is also where a new one has to be
// inserted. The caller must compare the start itself to know whether it was found.
std::vector<KeptPacket>::iterator FindKept(int32_t start)
{
    if (keptPackets.empty() || keptPackets.back().start < start)
        return keptPackets.end();
    // With starts 100, 130 and 160 and keptNext at 1, a search for 130 ends here without halving.
    // The test of the entry before makes the result the same as that of the full search.
    if (keptNext < keptPackets.size() && keptPackets[keptNext].start == start &&
        (keptNext == 0 || keptPackets[keptNext - 1].start < start))
        return keptPackets.begin() + std::ptrdiff_t(keptNext);
    return std::lower_bound(keptPackets.begin(), keptPackets.end(), start,
                            [](const KeptPacket& kept, int32_t at) { return kept.start < at; });
}

// The packets whose reading takes their fields from the file and looks at
// nothing else but the file's byte order and version: the clip's entries,
// frame holders, layers, frame durations and measure specs, and the detail
// records (plain and keyed by entry) that follow the entries.
bool IsFieldsOnlyPacket(const LIBPACKET& packet)
{
    // A kept packet is handed out again without its Read being run, so a class whose Read changes
    // other state must not be listed. OTLIB is such a class: its Read can advance the incident
    // counters and the old flag word.
    const uint16_t type = packet.packetType;
    if (type == kEntryDataType || type == kGfHoldClipType || type == kLayerClipType || type == kFrameDuraType ||
        type == kMspecLibType)
        return true;
    // The exact type is asked for because a class derived from DTLIB may read in its own way.
    return IsDetailTag(type) && (typeid(packet) == typeid(DTLIB) || dynamic_cast<const KeyedWordsLibPacket*>(&packet));
}

}  // namespace

ParsedPacketKeeper::ParsedPacketKeeper(LIBFILE& file)
{
    // The oldest streams carry fixed records after each code.
    if (keptFile || file.version < kFixedRecordStreamVersion)
        return;
    // A second keeper made while one is active stays inactive, and its end leaves the kept packets
    // alone.
    keptFile = &file;
    active = true;
}

ParsedPacketKeeper::~ParsedPacketKeeper()
{
    // The file must outlive its keeper, as its cursor is used here.
    if (!active)
        return;
    // The file's cursor takes the packet it was lent as its own.
    LibPacketCursor& cursor = keptFile->cursor;
    // The packet in the cursor would be deleted with the list while readers may still look at it.
    // Releasing it from the list and dropping the lent mark makes the cursor its one owner, so it
    // is deleted once, by Clear.
    if (cursor.lent && cursor.packet) {
        for (KeptPacket& kept : keptPackets) {
            if (kept.packet.get() == cursor.packet) {
                kept.packet.release();
                break;
            }
        }
        cursor.lent = false;
    }
    keptFile = nullptr;
    keptPackets.clear();
    keptNext = 0;
}

// Moves the cursor to the next packet, from the kept ones if the place is known, otherwise from
// the file. The former packet is gone afterwards even on failure, so pointers to it must not be
// held across a call.
int32_t ReadNextLibPacket(LibPacketCursor& cursor)
{
    if (!cursor.file)
        return kLibErrorMalformed;
    cursor.Clear();
    LIBFILE& file = *cursor.file;
    int32_t start = -1;
    if (&file == keptFile) {
        // Asking for the position is only a help for keeping packets. If it fails, the earlier
        // status is put back so that the file does not appear broken, and -1 turns keeping off for
        // this packet.
        const int32_t status = file.status;
        if (file.GetPosition(&start) != 0) {
            file.status = status;
            start = -1;
        }
        if (const auto kept = FindKept(start); kept != keptPackets.end() && kept->start == start) {
            // Lent, not copied: the readers only look at it. A place that
            // cannot be reached again leaves the reading to the file.
            if (file.Seek(kept->end) == 0) {
                // The file now stands where the first reading ended, so the following call finds
                // the next place just as it would after a real read.
                keptNext = size_t(kept - keptPackets.begin()) + 1;
                cursor.packet = kept->packet.get();
                cursor.lent = true;
                ++cursor.changes;
                return 0;
            }
            // The seek failed, so the file is taken back to the type code and read normally. The
            // status is restored on both sides of that second seek.
            file.status = status;
            file.Seek(start);
            file.status = status;
        }
    }
    int32_t error = 0;
    cursor.packet = ReadLibPacket(file, &error);
    // The cursor stays empty here, whereas an error from the packet's own Read leaves the packet
    // in the cursor.
    if (!cursor.packet)
        return error;
    ++cursor.changes;
    const int32_t read = cursor.packet->Read(file);
    // Failed reads are not kept, nor are packets whose place is unknown; the cursor then remains
    // the owner.
    if (start < 0 || read != 0 || !IsFieldsOnlyPacket(*cursor.packet))
        return read;
    const int32_t status = file.status;
    int32_t end = 0;
    if (file.GetPosition(&end) != 0) {
        // Without an end position the packet could not be skipped later, so it is not kept, and
        // the reading still counts as good.
        file.status = status;
    } else {
        // The reading itself is kept, and lent to the cursor from now on.
        const auto at =
            keptPackets.insert(FindKept(start), KeptPacket{start, end, std::unique_ptr<LIBPACKET>(cursor.packet)});
        // Inserting may move the entries but not the packets they point to, so the pointer in the
        // cursor stays valid.
        keptNext = size_t(at - keptPackets.begin()) + 1;
        // The list owns the packet from here on; without this mark Clear would delete it a second
        // time.
        cursor.lent = true;
    }
    return read;
}
