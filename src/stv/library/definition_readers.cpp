/*
 * Takes definitions one at a time from the packet stream of a library file and rebuilds them as
 * records of the current document. A reader tests the packet at the cursor, copies it, advances,
 * and hands the packets behind it to nested readers, so a record is created only after the numbers
 * it refers to are known. Library fonts go through MapLibraryFont, which remembers the user's
 * substitutes in the file object for later calls. The cursor and file.status are shared by all
 * readers: false alone may just mean that the packet belongs to someone else, while a cursor error
 * or a cancelled font question also shows in the status.
 */
#include "stv/library/definition_readers.h"

#include <cstring>

#include "stv/library/definition_reference_table.h"
#include "stv/library/definition_tags.h"
#include "stv/library/missing_font_dialog.h"
#include "stv/library/shape_path_words.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/enclosure.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/graphics/font_helpers.h"

namespace {

// Files above this keep a font's definition in its first packet and the
// name in the packets after it.
constexpr uint32_t kFontDefinitionVersion = 0x03200207;
// Upper bound for the search for a free record id. At 32767 an id still fits a signed 16-bit word,
// which is how the reference fields are held.
constexpr uint16_t kLastRecordNumber = 0x7FFF;

// The packet belongs to the cursor, so callers copy or use its contents before Advance and fetch
// the pointer again afterwards.
LIBPACKET* Current(LIBFILE& file) { return file.cursor.packet; }

// Null when there is no packet or when tag, family or class differs. The family has to be tested
// as well as the tag, because detail packets go through the same cursor. The readers use null as
// the end of their run.
OTLIB* CurrentRecord(LIBFILE& file, uint16_t tag)
{
    LIBPACKET* packet = Current(file);
    if (!packet || packet->packetType != tag || packet->packetFamily != kPacketFamilyOther)
        return nullptr;
    return dynamic_cast<OTLIB*>(packet);
}

// A paste stores a record only when its item selection takes the kind of
// the record's tag; a tag that names no kind is always taken. Without a
// paste the caller's create flag stands.
bool StoreForPaste(bool paste, bool create, uint16_t tag)
{
    // A paste can only turn storing off: create false stays false whatever is selected.
    if (!paste || !create)
        return create;
    const ItemSelectionFlags* flags = GetActiveItemSelectionFlags();
    // Without an active selection everything is stored.
    return !flags || DetailKindFlagForTag(flags->entryDetailFlags, tag) != 0;
}

DTLIB* CurrentDetail(LIBFILE& file, uint16_t tag)
{
    LIBPACKET* packet = Current(file);
    if (!packet || packet->packetType != tag || packet->packetFamily != kPacketFamilyDetail)
        return nullptr;
    return dynamic_cast<DTLIB*>(packet);
}

// One such packet carries both the definition and the name of a font, unlike the record packets
// under kLibFontTag, which spread them over several.
FONTNAMELIB* CurrentFontName(LIBFILE& file)
{
    LIBPACKET* packet = Current(file);
    if (!packet || packet->packetType != kFontNameLibType)
        return nullptr;
    return dynamic_cast<FONTNAMELIB*>(packet);
}

// The next packet; false on a cursor error, which stays in the status.
bool Advance(LIBFILE& file)
{
    const int32_t status = ReadNextLibPacket(file.cursor);
    if (status != 0) {
        // The first error is kept; a status that is already set is not overwritten by a later one.
        if (file.status == 0)
            file.status = status;
        return false;
    }
    return true;
}

// One detail incident of (tag, library cmp1, cmp2) taken from the stream:
// stored under *cmp1 (a free one from it for the first incident when a new
// one is wanted) unless a paste's selection or `create` says not.
bool TakeDetailIncident(LIBFILE& file, uint16_t tag, uint16_t libraryCmp1, uint16_t cmp2, bool anyCmp2, bool paste,
                        bool wantNew, uint16_t* cmp1, int16_t* count, bool create, int16_t* storedIncident)
{
    // False with a clean status means that the packet is not part of this run, and the cursor has
    // not moved. Callers loop on this function until that happens.
    DTLIB* packet = CurrentDetail(file, tag);
    if (!packet || packet->cmp1 != libraryCmp1 || (!anyCmp2 && packet->cmp2 != cmp2))
        return false;
    create = StoreForPaste(paste, create, tag);
    uint8_t payload[kDtLibPayloadSize];
    std::memcpy(payload, packet->payload, sizeof payload);
    if (!Advance(file))
        return false;
    // Only the first incident looks for a number, starting at the *cmp1 passed in. If that is 1
    // and the search gives 8, the second and third incidents arrive with *count 1 and 2 and join
    // the first under 8.
    if (wantNew && *count == 0)
        *cmp1 = FindFreeDetailCmp1(tag, *cmp1, cmp2);
    // Counts incidents taken, not stored, so numbering and the choice of a new key run the same
    // way when nothing is created.
    ++*count;
    if (create) {
        const int16_t stored = CreateDetailRecord(tag, *cmp1, cmp2, payload);
        if (storedIncident)
            *storedIncident = stored;
    }
    return true;
}

// Takes the font packet at the cursor and maps it; false on a cancel (the
// status then -28) or a cursor error.
bool TakeFontNamePacket(LIBFILE& file, int16_t* font)
{
    // The caller must have seen CurrentFontName succeed, as the result is dereferenced unchecked.
    // The copy is needed because the mapping comes after Advance.
    const FONTNAMELIB copy = *CurrentFontName(file);
    if (!Advance(file))
        return false;
    bool cancelled = false;
    const int16_t mapped = MapLibraryFont(file, copy.definition, copy.name, &cancelled);
    if (cancelled) {
        file.status = kLibErrorFontCancelled;
        return false;
    }
    *font = mapped;
    return true;
}

// Every following record packet of the tag, appended under the id.
bool TakeRecordRun(LIBFILE& file, uint16_t tag, uint16_t id, bool create)
{
    // Only the tag is compared, not the library number, so the run ends at the first packet of
    // another kind. A run of no packets is a success; false means a cursor error.
    while (OTLIB* packet = CurrentRecord(file, tag)) {
        if (create)
            CreateOtherRecord(tag, id, packet->payload);
        if (!Advance(file))
            return false;
    }
    return true;
}

}  // namespace

// Tries the cheapest answer first: a matching document font, then a substitute chosen earlier,
// then an installed font, and asks the user only when all three fail.
int16_t MapLibraryFont(LIBFILE& file, const int16_t definition[6], const char* name, bool* cancelled)
{
    *cancelled = false;
    FONTINFO info;
    static_assert(sizeof info == 6 * sizeof(int16_t));
    // The six words of the packet have the memory layout of FONTINFO, which the assertion above
    // guards by size.
    std::memcpy(static_cast<void*>(&info), definition, sizeof info);
    const int16_t same = FindFontNumByNameAndEncoding(info, name, 0);
    if (same >= 0)
        return same;
    // Earlier choices are looked up by name alone, so one answer serves later fonts of that name
    // whatever their encoding.
    if (const FONTSUBST* chosen = file.fontSubstitutions.FindName(name))
        return chosen->fontNumber;
    if (DoesFontExist(name, info.encoding))
        return FontNameToNum(name, 1);
    for (;;) {
        const int32_t answer = AskMissingFont(name);
        if (answer == kMissingFontAddByName)
            return FontNameToNum(name, 1);
        if (answer == kMissingFontCancel) {
            *cancelled = true;
            return 0;
        }
        char face[kFontNameBufferSize] = {};
        if (!ChooseSubstituteFont(face, int32_t(sizeof face)))
            continue;  // the question again
        const int16_t number = FontNameToNum(face, 1);
        // Remembered in the file object, so that the next definition using this font does not
        // raise the question again.
        FONTSUBST item;
        // A name that the entry cannot hold is stored empty.
        if (std::strlen(name) < sizeof item.name)
            std::strcpy(item.name, name);
        item.fontNumber = number;
        file.fontSubstitutions.Add(item);
        return number;
    }
}

void ReadFontNamePackets(LIBFILE& file, uint16_t tag, uint16_t font, char* buffer, int32_t size)
{
    // The buffer is left untouched when no packet of the tag is at the cursor or the size is not
    // positive.
    OTLIB* packet = CurrentRecord(file, tag);
    if (!packet || size <= 0)
        return;
    std::memset(buffer, 0, size_t(size));
    // One byte is held back, so the zeroed buffer keeps its terminator even when the name is cut
    // short.
    int32_t room = size - 1;
    int32_t used = 0;
    for (;;) {
        const char* text = reinterpret_cast<const char*>(packet->payload);
        // A full packet has no terminating zero, so the scan must stop at the payload size.
        const int32_t length = int32_t(strnlen(text, kOtLibPayloadSize));
        const int32_t take = length < room ? length : room;
        // Once the room is used up nothing more is copied, but the packets are still read past, so
        // the cursor ends in the right place.
        if (take > 0) {
            std::memcpy(buffer + used, text, size_t(take));
            used += take;
            room -= take;
        }
        if (!Advance(file))
            return;
        packet = CurrentRecord(file, tag);
        if (!packet || packet->recordNumber != font)
            return;
        // A full packet means the name may go on. A name of 20 characters gives 12 from the first
        // packet, continues here, and gets the other 8 from the second, whose shorter length ends
        // it.
        if (length == kOtLibPayloadSize)
            continue;
        if (length > 0) {
            // The name ended in the packet before.
            file.ResetIncident(tag, font);
            Advance(file);
        }
        return;
    }
}

bool ReadFontDefinitionPackets(LIBFILE& file, int16_t definition[6], char* name, int32_t capacity,
                               int16_t* libraryFont)
{
    OTLIB* packet = CurrentRecord(file, kLibFontTag);
    if (!packet)
        return false;
    const uint16_t number = packet->recordNumber;
    if (libraryFont)
        *libraryFont = int16_t(number);
    // The first packet means different things on the two sides of this version: definition words
    // above it, name text up to it.
    if (file.version > kFontDefinitionVersion) {
        std::memcpy(definition, packet->payload, kOtLibPayloadSize);
        // Still true after a cursor error, since a font packet was there; the error is seen only
        // in file.status, and the name stays as the caller set it.
        if (!Advance(file))
            return true;
        ReadFontNamePackets(file, kLibFontTag, number, name, capacity);
        return true;
    }
    // Older files: the first packet holds the name; the definition is the
    // default one for it.
    std::memset(name, 0, size_t(capacity));
    const int32_t length = int32_t(strnlen(reinterpret_cast<const char*>(packet->payload), kOtLibPayloadSize));
    std::memcpy(name, packet->payload, size_t(length < capacity - 1 ? length : capacity - 1));
    const FONTINFO defaults(name);
    std::memcpy(definition, static_cast<const void*>(&defaults), sizeof defaults);
    if (!Advance(file))
        return true;
    // Further packets of the same font number are skipped, so the cursor leaves the whole font
    // behind.
    while (OTLIB* next = CurrentRecord(file, kLibFontTag)) {
        if (next->recordNumber != number || !Advance(file))
            break;
    }
    return true;
}

// The result is the reverse of the other readers: true tells the caller to stop. False covers both
// a font that was taken and no font packet at all.
bool ImportFontPacket(LIBFILE& file, int16_t* font, bool create, int16_t* libraryFont)
{
    int16_t definition[6] = {};
    char name[kFontNameBufferSize] = {};
    if (!ReadFontDefinitionPackets(file, definition, name, int32_t(sizeof name), libraryFont))
        return false;
    // Without create no question is asked and *font keeps the caller's value, though the packets
    // have been consumed.
    if (create) {
        bool cancelled = false;
        const int16_t mapped = MapLibraryFont(file, definition, name, &cancelled);
        if (cancelled) {
            file.status = kLibErrorFontCancelled;
            return true;
        }
        *font = mapped;
    }
    return false;
}

bool ImportOtherRecordPlain(LIBFILE& file, uint16_t tag, uint16_t libraryId, bool paste, bool wantNew, uint16_t* id,
                            int16_t* count, bool create)
{
    OTLIB* packet = CurrentRecord(file, tag);
    if (!packet || packet->recordNumber != libraryId)
        return false;
    create = StoreForPaste(paste, create, tag);
    uint8_t payload[kOtLibPayloadSize];
    std::memcpy(payload, packet->payload, sizeof payload);
    if (!Advance(file))
        return false;
    // Without wantNew the record goes under the *id given. With it, *id is where the search
    // starts, and later incidents reuse the number found.
    if (wantNew && *count == 0)
        *id = FindFreeOtherCmper(tag, *id, kLastRecordNumber, true);
    ++*count;
    if (create)
        CreateOtherRecord(tag, *id, payload);
    return true;
}

// Takes one incident per call; callers repeat with the same id and count until it returns false.
// The record's words are rewritten in a local copy while the packets it refers to, which follow it
// in the stream, are imported by recursion, and the record itself is created last. A failure
// deeper down may come back as *abort, so loops must test that as well as the result.
bool ImportRecordWithReferences(LIBFILE& file, uint16_t tag, uint16_t libraryId, bool paste, bool wantNew,
                                uint16_t* id, int16_t* count, bool single, bool create, bool* abort,
                                int16_t* storedIncident)
{
    OTLIB* packet = CurrentRecord(file, tag);
    if (!packet || packet->recordNumber != libraryId)
        return false;
    create = StoreForPaste(paste, create, tag);
    int16_t words[6];
    std::memcpy(words, packet->payload, sizeof words);
    if (!Advance(file))
        return false;
    if (wantNew && *count == 0)
        *id = FindFreeOtherCmper(tag, *id, kLastRecordNumber, true);
    // The reference fields can differ from one incident to the next, so the table is asked with
    // the incident's index; a single record is always looked up as incident 0.
    const RefTableEntry* entry = FindRefDescriptor(tag, single ? int16_t(0) : *count);
    for (uint16_t d = 0; entry && d < entry->count; ++d) {
        const RefDescriptor& descriptor = entry->descriptors[d];
        if ((descriptor.flags & kRefFirstIncidentOnly) && *count > 0)
            continue;
        // The test and the value below both see the words as earlier descriptors left them, so the
        // order of descriptors in the table matters.
        if (!RefFieldApplies(descriptor, words))
            continue;
        const bool ownId = (descriptor.flags & kRefSameId) != 0;
        const uint16_t ref = RefFieldValue(descriptor, words, libraryId);
        // A record kept under the same number as its owner goes to the owner's new id. Any other
        // reference starts at 1, from where a free number is searched.
        uint16_t value = ownId ? *id : 1;
        const bool newForReferenced = !ownId;
        if (descriptor.referenceKind == kRefKindOther && descriptor.referencedTag == kLibFontTag) {
            int16_t font = int16_t(value);
            if (CurrentFontName(file)) {
                if (!TakeFontNamePacket(file, &font))
                    return false;
            } else if (ImportFontPacket(file, &font, create, nullptr)) {
                return false;
            }
            value = uint16_t(font);
        } else if (descriptor.referenceKind == kRefKindOther && descriptor.referencedTag == kShapeHeaderTag) {
            uint16_t libraryShape = 0;
            uint16_t shape = value;
            // False with a clean status means that no shape was taken, and the import goes on with
            // the next descriptor.
            if (ImportShape(file, &libraryShape, &shape, create))
                value = shape;
            else if (file.status != 0)
                return false;
        } else if (descriptor.referenceKind == kRefKindOther) {
            // A count of its own for the referenced record: its first incident picks the new
            // number in value, the rest follow under it.
            int16_t fresh = 0;
            while (ImportRecordWithReferences(file, descriptor.referencedTag, ref, paste, newForReferenced, &value,
                                              &fresh, descriptor.flags & kRefSingle, create, abort, nullptr)) {
                if (*abort)
                    return false;
            }
            if (*abort)
                return false;
            // Records which document number this library number became, for files that keep such a
            // table.
            if (create && descriptor.referencedTag == kLibFretInstrumentTag && file.usedRecords)
                file.usedRecords->LookupOrAdd(kLibFretInstrumentTag, ref, &value);
        } else {
            // Counted in 32 bits, so stepping past the last second key cannot wrap. The count
            // restarts for each key, so the search for a free number is made again from the number
            // last used.
            for (int32_t k = descriptor.firstCmp2; k <= int32_t(descriptor.lastCmp2); ++k) {
                int16_t fresh = 0;
                while (ImportDetailWithReferences(file, descriptor.referencedTag, ref, uint16_t(k), paste,
                                                  newForReferenced, &value, &fresh, descriptor.flags & kRefSingle,
                                                  create, abort, nullptr)) {
                    if (*abort)
                        return false;
                }
            }
        }
        if (descriptor.flags & kRefInConditionWord) {
            // Here the number shares a word with other bits, and referenceWord serves as a mask
            // instead of an index.
            uint16_t v = value;
            if (descriptor.flags & kRefMasked)
                v &= uint16_t(descriptor.referenceWord);
            uint16_t& word = reinterpret_cast<uint16_t&>(words[descriptor.conditionWord]);
            // Only the bits of conditionMask are replaced: word 0x8005 with mask 0x00FF and value
            // 0x0012 becomes 0x8012.
            word = uint16_t((word & ~descriptor.conditionMask) | v);
        } else if ((descriptor.flags & kRefWholeWord) && descriptor.referenceWord >= 0 && descriptor.referenceWord < 6) {
            words[descriptor.referenceWord] = int16_t(value);
        }
    }
    ++*count;
    if (create) {
        const int16_t stored = CreateOtherRecord(tag, *id, words);
        if (storedIncident)
            *storedIncident = stored;
        // Must come after the header is created, because the shape is loaded from the document by
        // this id. Failure is passed on through *abort, as the incident itself counts as taken.
        if (tag == kShapeHeaderTag && !ImportShapeReferences(file, *id, create))
            *abort = true;
    } else if (tag == kShapeHeaderTag) {
        // With no shape stored there is no path to walk, so its font and graphic packets are
        // skipped to leave the cursor on the next definition.
        while (Current(file) && (Current(file)->packetType == kLibFontTag || Current(file)->packetType == kLibGraphicTag))
            if (!Advance(file))
                break;
    }
    return true;
}

// The abort flag is never set here; a cursor error shows as false with the status set.
bool ImportDetailWithReferences(LIBFILE& file, uint16_t tag, uint16_t libraryCmp1, uint16_t cmp2, bool paste,
                                bool wantNew, uint16_t* cmp1, int16_t* count, bool, bool create, bool*,
                                int16_t* storedIncident)
{
    // The table names no detail record that refers onwards; a fretboard
    // diagram's incidents are taken whatever their second key.
    return TakeDetailIncident(file, tag, libraryCmp1, cmp2, tag == kLibFretboardDetailTag, paste, wantNew, cmp1, count,
                              create, storedIncident);
}

bool ImportShape(LIBFILE& file, uint16_t* libraryNumber, uint16_t* documentNumber, bool create)
{
    OTLIB* packet = CurrentRecord(file, kShapeHeaderTag);
    if (!packet)
        return false;
    *libraryNumber = packet->recordNumber;
    // With no shape number to be had, the header packet stays at the cursor.
    const uint16_t n = NewShapeNumber();
    if (n == 0)
        return false;
    ShapeHeader header;
    std::memcpy(&header, packet->payload, sizeof header);
    if (!Advance(file))
        return false;
    // The lists are stored before create is looked at and removed at the end.
    if (header.instructionList != 0) {
        // The library's list number is replaced by a free one in the document, and the run is
        // stored under it. A list number of 0 means no list and stays 0.
        header.instructionList = int16_t(FindFreeOtherCmper(kShapeInstructionTag, 1, kLastShapeNumber, true));
        if (!TakeRecordRun(file, kShapeInstructionTag, uint16_t(header.instructionList), true))
            return false;
    }
    if (header.dataList != 0) {
        header.dataList = int16_t(FindFreeOtherCmper(kShapeDataTag, 1, kLastShapeNumber, true));
        if (!TakeRecordRun(file, kShapeDataTag, uint16_t(header.dataList), true))
            return false;
    }
    // Saved after both lists, so that it carries their new numbers, and before the references,
    // which load the shape by n.
    SaveOtherRecord(kShapeHeaderTag, n, 0, &header);
    *documentNumber = n;
    // The path decides which font and graphic packets are taken, so the shape has to exist for
    // this step even when it is deleted right after.
    const bool references = ImportShapeReferences(file, n, create);
    if (!create)
        DeleteShape(n);
    return references;
}

bool ImportShapeReferences(LIBFILE& file, uint16_t number, bool create)
{
    // Nothing follows that a shape could refer to, so the shape need not be loaded.
    if (!CurrentRecord(file, kLibFontTag) && !CurrentFontName(file) && !CurrentRecord(file, kLibGraphicTag))
        return true;
    SHAPEDEF shape;
    shape.Load(number);
    const ShapePathWords path(shape);
    const int32_t count = path.Count();
    // Packets are matched in path order: each instruction looks only at the packet now at the
    // cursor, and there is no searching ahead.
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t opcode = path.Instruction(i).tag;
        if (opcode == 0)
            break;
        if (opcode == kSetFontOpcode) {
            PATHDATA* first = path.Word(i, 0);
            if (!first)
                continue;
            const uint16_t font = uint16_t(first->l);
            // A font record is taken only when its number is the one in the instruction. A font
            // name packet has no such check and goes to the next font instruction reached.
            if (OTLIB* record = CurrentRecord(file, kLibFontTag); record && record->recordNumber == font) {
                int16_t cell = 0;
                if (ImportFontPacket(file, &cell, create, nullptr))
                    return false;
                SetIntegerWord(*first, cell);
            } else if (CurrentFontName(file)) {
                int16_t mapped = 0;
                if (!TakeFontNamePacket(file, &mapped))
                    return false;
                SetIntegerWord(*first, mapped);
            }
        } else if (opcode == kGraphicOpcode) {
            PATHDATA* third = path.Word(i, 2);
            if (!third)
                continue;
            // Shapes with float data hold the graphic number as a float, so it is converted before
            // it can be compared with record numbers.
            const uint16_t graphic = uint16_t(int16_t(shape.floatData ? int32_t(third->f) : third->l));
            uint16_t cell = 1;
            int16_t taken = 0;
            bool abort = false;
            while (ImportRecordWithReferences(file, kLibGraphicTag, graphic, false, true, &cell, &taken, false, create,
                                              &abort, nullptr)) {
                if (abort)
                    return false;
            }
            if (abort)
                return false;
            // The instruction keeps its old number when no graphic packet was taken for it.
            if (taken > 0) {
                if (shape.floatData) {
                    // Float and integer forms are set together, so both readings of the word
                    // agree.
                    third->f = float(cell);
                    third->l = int32_t(third->f);
                    third->floatData = 1;
                } else {
                    SetIntegerWord(*third, cell);
                }
            }
        }
    }
    // The new numbers reach the document only here; a return further up leaves the stored shape as
    // it was.
    shape.Save(number);
    return true;
}

bool ImportKeyFormat(LIBFILE& file, uint16_t* keyFormat, bool create)
{
    OTLIB* head = CurrentRecord(file, 160);
    if (!head)
        return false;
    const uint16_t library = head->recordNumber;
    uint16_t k = library;
    // Numbers 0 and 1 are kept. From 2 to 63 a free number in that same range is looked for, above
    // it one from 16384 on: 5 stays within 2 to 63, while 70 moves to 16384 or later.
    if (library > 1) {
        if (library <= 63)
            k = FindFreeOtherCmper(160, 2, 63, false);
        else {
            k = FindFreeOtherCmper(160, 16384, 0x7FFF, false);
            // A result of 0 is replaced by the last number of the range.
            if (k == 0)
                k = 0x7FFF;
        }
    }
    *keyFormat = k;
    if (create)
        CreateOtherRecord(160, k, head->payload);
    if (!Advance(file))
        return false;
    // Each tag is tried once, in this order, so the list has to follow the order of the packets in
    // the stream. Tags without packets are passed over.
    for (uint16_t tag : {154, 155, 161, 116, 117})
        if (!TakeRecordRun(file, tag, k, create))
            return false;
    for (uint16_t tag : {1032, 1033}) {
        while (DTLIB* detail = CurrentDetail(file, tag)) {
            // Only the first key changes to the new number; the second is kept from the library.
            if (create)
                CreateDetailRecord(tag, k, detail->cmp2, detail->payload);
            if (!Advance(file))
                return false;
        }
    }
    for (uint16_t tag : {114, 115})
        if (!TakeRecordRun(file, tag, k, create))
            return false;
    // Read last because it needs rewriting: word 2 is its font and word 4 the number of its 1046
    // list. Without this record the import still succeeds.
    if (OTLIB* symbols = CurrentRecord(file, 162)) {
        int16_t words[6];
        std::memcpy(words, symbols->payload, sizeof words);
        if (!Advance(file))
            return false;
        if (CurrentRecord(file, kLibFontTag)) {
            int16_t font = words[2];
            if (ImportFontPacket(file, &font, create, nullptr))
                return false;
            words[2] = font;
        } else if (CurrentFontName(file)) {
            int16_t font = words[2];
            if (!TakeFontNamePacket(file, &font))
                return false;
            words[2] = font;
        }
        if (CurrentDetail(file, 1046)) {
            uint16_t list = 1;
            // Takes the first list number from 1 on that has no such record yet. The whole run
            // goes under it, each packet with its own second key.
            while (list < 0x7FFF && DetailRecordExists(1046, list, 0, 0))
                ++list;
            words[4] = int16_t(list);
            while (DTLIB* detail = CurrentDetail(file, 1046)) {
                if (create)
                    CreateDetailRecord(1046, list, detail->cmp2, detail->payload);
                if (!Advance(file))
                    return false;
            }
        }
        // Created after the font and list were handled, so the stored words hold the document's
        // numbers.
        if (create)
            CreateOtherRecord(162, k, words);
    }
    return true;
}

bool ImportDetailRecordPlain(LIBFILE& file, uint16_t tag, uint16_t libraryCmp1, uint16_t cmp2, bool paste,
                             bool wantNew, uint16_t* cmp1, int16_t* count, bool create)
{
    // Here the second key must match exactly; a packet with another one ends the run.
    return TakeDetailIncident(file, tag, libraryCmp1, cmp2, false, paste, wantNew, cmp1, count, create, nullptr);
}

bool ImportTextRepeatDef(LIBFILE& file, uint16_t* libraryId, uint16_t* documentId, bool create)
{
    LIBPACKET* packet = Current(file);
    auto* definition = packet && packet->packetType == kTextRepeatDefLibType ? dynamic_cast<TextRepeatDefLib*>(packet)
                                                                             : nullptr;
    if (!definition)
        return false;
    const TextRepeatDefLib copy = *definition;
    *libraryId = copy.recordNumber;
    // The enclosure, the text and the definition itself all go under this one number.
    const uint16_t n = FindFreeTextRepeatDefId();
    *documentId = n;
    if (!Advance(file))
        return false;
    int16_t words[6];
    std::memcpy(words, copy.words, sizeof words);
    // The font may come in either packet form; with neither present, word 2 keeps the library's
    // value.
    if (CurrentRecord(file, kLibFontTag)) {
        int16_t font = words[2];
        if (ImportFontPacket(file, &font, create, nullptr))
            return false;
        words[2] = font;
    } else if (CurrentFontName(file)) {
        int16_t font = words[2];
        if (!TakeFontNamePacket(file, &font))
            return false;
        words[2] = font;
    }
    if (OTLIB* enclosure = CurrentRecord(file, kTextRepeatEnclosureTag)) {
        // Saved as incident 0, since at most one enclosure packet is taken.
        if (create)
            SaveOtherRecord(kTextRepeatEnclosureTag, n, 0, enclosure->payload);
        if (!Advance(file))
            return false;
    }
    if (!TakeRecordRun(file, kTextRepeatTextTag, n, create))
        return false;
    // Stored last, when word 2 already holds the mapped font.
    if (create)
        CreateOtherRecord(kTextRepeatDefTag, n, words);
    return true;
}
