/*
 * Reads one layer of a clip measure from the packet stream and lays it on a staff measure of the
 * document. PasteClipFrame makes a new entry for each entry packet or, when merging, finds the
 * destination's entry at the same place, and then has PasteClipEntryDetails deal with the detail
 * packets that follow. The cursor in the file is shared by all of these functions: a handler
 * copies what it needs, steps past its packet and any companion packets, and does so even when
 * nothing is to be kept, so that the next one finds its own packet. The frame, the measure's
 * holder and the clef are saved once the entries are done.
 */
#include "stv/clip/paste_frame.h"

#include "stv/clip/match_definitions.h"
#include "stv/clip/paste_smart_shapes.h"
#include "velmar/entry/lent_frame.h"
#include "velmar/entry/smart_shape_marks.h"

#include <cstring>
#include <string>

#include "stv/clip/clip_stream.h"
#include "stv/clip/srcstaffinfo.h"
#include "stv/library/definition_readers.h"
#include "stv/library/expression_groups.h"
#include "velmar/layout/clef_change.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/entry_detail_pairs.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/records/fontspec.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "win32/windows.h"
#include "velmar/records/entry_flags.h"

namespace paste_frame_detail {

constexpr uint16_t kSmartShapeEntryMarkTag = 1064;
constexpr uint16_t kTabNoteAlterTag = 1069;
constexpr uint16_t kDotOffsetTag = 1037;
constexpr uint16_t kTieAlterStartTag = 1071;
constexpr uint16_t kTieAlterEndTag = 1070;
constexpr uint16_t kShapeDetailFirstTag = 1067;
constexpr uint16_t kShapeDetailSecondTag = 1068;
constexpr uint16_t kShapeHeaderType = 214;
constexpr uint16_t kFontRecordType = 144;
constexpr uint16_t kNoteAlterEnharmonicBit = 0x0004;
constexpr int32_t kBreakKeyFlags = 4;
// The raw-text kinds of verses, choruses and sections.
constexpr uint16_t kClipVerseTextKind = 2001;
constexpr uint16_t kClipChorusTextKind = 2002;
constexpr uint16_t kClipSectionTextKind = 2003;
constexpr int32_t kFontCommandBuffer = 160;

// Gives 0 when the cursor holds no packet, which ends the loops that wait for a certain type.
uint16_t CurrentType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// Tells only whether the kind was chosen; the skip setting of the walk is tested separately by the
// callers.
bool Selected(const ClipEntryDetailWalk& walk, uint16_t tag)
{
    return DetailKindFlagForTag(walk.options->entryDetailFlags, tag) != 0;
}

// Joins the two key halves, the first one high: 1 and 5 give 65541.
int32_t KeyedEntry(uint16_t cmp1, uint16_t cmp2)
{
    return int32_t((uint32_t(cmp1) << 16) | cmp2);
}

// The packet names the walk's clip entry (or, where allowed, its second number).
bool NamesClipEntry(const ClipEntryDetailWalk& walk, int32_t entry, bool secondAllowed)
{
    // On a mismatch the handlers return without moving the cursor, which leaves the packet there
    // for whoever reads next. A second number of 0 means there is none.
    return entry == walk.clipEntry || (secondAllowed && walk.clipEntry2 != 0 && entry == walk.clipEntry2);
}

// The font of an alteration's companion packets. False when the user
// cancelled mapping a missing font (the file then holds -28).
bool PasteAlterationFont(LIBFILE& file, bool keep, int16_t* font)
{
    // The companion packet comes in two forms, a font record or a font definition with its name.
    // With neither at the cursor the font stays as it was and the result is still true.
    if (CurrentType(file) == kFontRecordType) {
        int16_t libraryFont = 0;
        int16_t mapped = 0;
        // A true result here means that the user cancelled.
        if (ImportFontPacket(file, &mapped, true, &libraryFont)) {
            file.status = kLibErrorFontCancelled;
            return false;
        }
        if (keep)
            *font = mapped;
        return true;
    }
    if (CurrentType(file) == kFontNameLibType) {
        const auto* named = static_cast<const FONTNAMELIB*>(file.cursor.packet);
        // Definition and name are copied out first, because reading the next packet moves the
        // cursor off the one they stand in. If that read fails, the font is left unmapped and the
        // result is still true.
        int16_t definition[6];
        std::memcpy(definition, named->definition, sizeof(definition));
        char name[kFontNameBufferSize];
        std::memcpy(name, named->name, sizeof(name));
        if (ReadNextLibPacket(file.cursor) != 0)
            return true;
        bool cancelled = false;
        const int16_t mapped = MapLibraryFont(file, definition, name, &cancelled);
        if (cancelled) {
            file.status = kLibErrorFontCancelled;
            return false;
        }
        // The font is mapped in either case; keep decides only whether the caller gets to see the
        // new number.
        if (keep)
            *font = mapped;
    }
    return true;
}

// A new lyric text starts with the insert commands of its kind's default
// font: the font (the document's default font when the kind names none),
// its size and its effects.
std::string DefaultFontCommands(uint16_t textTag)
{
    FONTSPEC font = GetDefaultTextFont(textTag);
    if (font.fontId == 0)
        font.fontId = GetDefaultTextFont(0).fontId;
    char buffer[kFontCommandBuffer] = {};
    std::string commands;
    // A command that formats to nothing is left out of the text.
    if (FormatFontCommand(font.fontId, buffer, int32_t(sizeof(buffer)), 0) > 0)
        commands += buffer;
    if (FormatSizeCommand(font.size, buffer, int32_t(sizeof(buffer))) > 0)
        commands += buffer;
    if (FormatNfxCommand(font.effects, buffer, int32_t(sizeof(buffer))) > 0)
        commands += buffer;
    return commands;
}

// The payload type is named at the call and sets how much is copied, so an ACCIALTER gets just its
// AcciAlterPayload part filled. The source array must be at least that long; the callers pass 15
// words.
template <typename Payload>
void CopyWordsInto(Payload* payload, const int16_t* words)
{
    std::memcpy(static_cast<void*>(payload), words, sizeof(Payload));
}

// Like the other handlers, returns true when the packet was dealt with, even if nothing was
// stored, so that the caller's loop tries for another. False means that the packet was not this
// entry's, a read failed or the font was cancelled.
bool PasteClipAcciAlter(ClipEntryDetailWalk& walk)
{
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const AcciAlterLib*>(file.cursor.packet);
    if (!packet || !NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), false))
        return false;
    int16_t words[15];
    std::memcpy(words, packet->words, sizeof(words));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    const bool keep = Selected(walk, kAcciAlterLibType) && !walk.skip;
    // The sixth word holds the font number, which counts in the clip's numbering until the
    // companion packet has been mapped.
    int16_t font = words[5];
    if (!PasteAlterationFont(file, keep, &font))
        return false;
    if (keep && walk.target && walk.target->entryNumber != 0) {
        words[5] = font;
        ACCIALTER alter;
        CopyWordsInto<AcciAlterPayload>(&alter, words);
        alter.SaveForNote(walk.target->entryNumber);
    }
    return true;
}

// Bit 0x04 (the enharmonic spelling) belongs with the notes, the rest with
// the alteration; the entries flag and the kind's selection choose which
// half the clip supplies.
bool PasteClipNoteAlter(ClipEntryDetailWalk& walk, bool* stored)
{
    // The note flag in the alteration is put together from two choices: keepAll takes the clip's
    // alteration, keepBit its spelling bit. With both, the clip's record is stored whole and the
    // existing one is not consulted.
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const NoteAlterLib*>(file.cursor.packet);
    if (!packet || !NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), false))
        return false;
    int16_t words[15];
    std::memcpy(words, packet->words, sizeof(words));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    const bool keepAll = Selected(walk, kNoteAlterLibType) && !walk.skip;
    const bool keepBit = walk.options->notes.entriesFlag != 0 && !walk.skip;
    int16_t font = words[5];
    if (!PasteAlterationFont(file, keepAll, &font))
        return false;
    // Nothing to store, yet the packets have been read, so the result is true and the walk goes
    // on.
    if ((!keepAll && !keepBit) || !walk.target || walk.target->entryNumber == 0)
        return true;
    words[5] = font;
    const int32_t entry = walk.target->entryNumber;
    NOTEALTER clip;
    CopyWordsInto<NoteAlterPayload>(&clip, words);
    if (keepAll && keepBit) {
        clip.SaveForNote(entry, true);
        *stored = true;
        return true;
    }
    NOTEALTER existing;
    existing.FindForNote(entry, clip.noteID);
    NOTEALTER result = keepAll ? clip : existing;
    const uint16_t bitFrom = keepAll ? existing.flag : clip.flag;
    // With clip flags 0x0005 and existing flags 0x0002, taking the alteration alone gives 0x0001,
    // the clip's flags without its spelling bit. Taking the notes alone gives 0x0006, the existing
    // flags with the bit added.
    result.flag = uint16_t((result.flag & ~kNoteAlterEnharmonicBit) | (bitFrom & kNoteAlterEnharmonicBit));
    result.noteID = clip.noteID;
    // A result that says nothing any more is deleted instead of stored, and does not count as
    // stored. The caller uses that to decide whether the entry's flag may stay.
    if (result.IsDefault()) {
        NOTEALTER::DeleteForNote(entry, clip.noteID);
    } else {
        result.SaveForNote(entry, true);
        *stored = true;
    }
    return true;
}

// Keyed-word packets whose records are stored as they stand: beams,
// tuplets, lyric entry data, performance data and lyric assignments.
bool PasteClipKeyedDetail(ClipEntryDetailWalk& walk, uint16_t tag)
{
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const KeyedWordsLibPacket*>(file.cursor.packet);
    if (!packet || !NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), false))
        return false;
    int16_t words[15];
    std::memcpy(words, packet->words, sizeof(words));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    bool keep = Selected(walk, tag) && !walk.skip;
    if (tag >= kLyricAssignLibFirstType && tag <= kLyricAssignLibLastType) {
        bool success = true;
        // Called even when the assignment is not kept, because the text packet behind it has to be
        // read past.
        const uint16_t number = PasteClipLyricText(file, tag, keep, &success);
        // A text that is too long costs this one assignment but does not end the walk; its packet
        // has been read.
        if (!success)
            return true;
        // Only the bits of the text number are replaced; the other bits of the word stay as the
        // clip had them. With a number of 0 the word is left alone.
        if (number != 0)
            words[0] = int16_t((words[0] & ~kLyricTextNumberMask) | (number & kLyricTextNumberMask));
    }
    const int32_t entry = walk.target ? walk.target->entryNumber : 0;
    if (!keep || entry == 0)
        return true;
    if (tag >= kBeamAltLibFirstType && tag <= kBeamAltLibLastType) {
        DetailRecord20 record;
        std::memcpy(record.words, words, sizeof(record.words));
        SaveEntryDetailPair(record, tag, entry, -1);
    } else if (tag == kTupletDefLibType) {
        TupletDef tuplet;
        CopyWordsInto<TupletDef>(&tuplet, words);
        tuplet.CreateForEntry(entry);
    } else if (tag == kLyricEntryInfoLibType) {
        LyricEntryInfo info;
        CopyWordsInto<LyricEntryInfo>(&info, words);
        SaveLyricEntryInfo(info, entry, true);
    } else if (tag == kPerfDataLibType) {
        PerformanceData data;
        CopyWordsInto<PerformanceData>(&data, words);
        SavePerformanceData(&data, entry, kPerformanceDataNewIncident);
    } else {
        // Only lyric assignments get this far, as PasteClipEntryDetailRecord sends no other tags
        // here beyond those handled above.
        LyricAssign assign;
        CopyWordsInto<LyricAssign>(&assign, words);
        SaveLyricAssign(assign, tag, entry, int16_t(0x8000), false);
    }
    return true;
}

bool PasteClipArticAssign(ClipEntryDetailWalk& walk)
{
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const ArticAssignLib*>(file.cursor.packet);
    if (!packet || !NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), false))
        return false;
    uint16_t words[10];
    std::memcpy(words, packet->words, sizeof(words));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    const bool keep = Selected(walk, kArticAssignLibType) && !walk.skip;
    // A free id is offered first. If the clip's definition was met before, the lookup replaces it
    // with the id used then; otherwise the clip's id is entered under the free one.
    uint16_t id = FindFreeArticDefId();
    const bool mapped = file.usedRecords && file.usedRecords->LookupOrAdd(kArticDefLibType, words[0], &id);
    if (CurrentType(file) == kArticDefLibType) {
        // The definition packet is gone through on every meeting, but a definition is only created
        // on the first.
        const int32_t imported = ImportArticDef(file, !mapped && (keep || walk.skip));
        if (!mapped && imported > 0 && file.usedRecords) {
            id = uint16_t(imported & 0xFFFF);
            // The new id is entered before matching, which may point the clip's id to an equal
            // definition and hand that back. A clip definition 3 imported as 12 that equals the
            // document's 5 ends with id 5, and the assignment below uses it.
            file.usedRecords->SetNewId(kArticDefLibType, words[0], id);
            MatchPastedArticDef(file, &id, words[0]);
        }
    }
    if (keep && walk.target && walk.target->entryNumber != 0) {
        ArticAssign assign;
        std::memcpy(static_cast<void*>(&assign), words, sizeof(assign));
        assign.imrkdef = int16_t(id);
        assign.Create(walk.target->entryNumber);
    }
    return true;
}

// A plain detail packet: tablature alterations only between staves of one
// fretted instrument, cross-staff notes moved by the clip staves' distance.
bool PasteClipPlainDetail(ClipEntryDetailWalk& walk, uint16_t tag)
{
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const DTLIB*>(file.cursor.packet);
    if (!packet)
        return false;
    // Tablature alterations may also be filed under the entry's second number; other plain details
    // must name its first.
    if (!NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), tag == kTabNoteAlterTag))
        return false;
    uint8_t payload[kDtLibPayloadSize];
    std::memcpy(payload, packet->payload, sizeof(payload));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    bool keep = Selected(walk, tag) && !walk.skip;
    // These details begin with a shape number in the clip's numbering, which has to be exchanged
    // for the document's before the payload is stored.
    if (tag == kShapeDetailFirstTag || tag == kShapeDetailSecondTag) {
        uint16_t shape = 0;
        std::memcpy(&shape, payload, sizeof(shape));
        if (CurrentType(file) == kShapeHeaderType) {
            uint16_t number = 0;
            const bool mapped = file.usedRecords && file.usedRecords->Find(kShapeHeaderType, shape);
            // A shape met before is read past without being created, and its number is looked up
            // again afterwards, since ImportShape is given the variable to write to.
            if (mapped) {
                number = file.usedRecords->Find(kShapeHeaderType, shape)->newId;
                uint16_t ignored = shape;
                ImportShape(file, &ignored, &number, false);
                number = file.usedRecords->Find(kShapeHeaderType, shape)->newId;
            } else {
                uint16_t library = shape;
                ImportShape(file, &library, &number, true);
                // Matching is done only when the lookup did not already know the clip's shape; it
                // may replace the number with that of an equal shape.
                if (file.usedRecords && !file.usedRecords->LookupOrAdd(kShapeHeaderType, shape, &number))
                    MatchPastedShape(file, &number, shape);
            }
            // With no shape packet behind the detail, the number found for an earlier use of the
            // same shape is taken, if there is one.
            shape = number;
        } else if (file.usedRecords && file.usedRecords->Find(kShapeHeaderType, shape)) {
            shape = file.usedRecords->Find(kShapeHeaderType, shape)->newId;
        }
        std::memcpy(payload, &shape, sizeof(shape));
    }
    if (tag == kTabNoteAlterTag && keep) {
        const SRCSTAFFINFO* source = GetSourceStaffInfo(GetSlotFromInst(kClipStaffListId, walk.clipStaff));
        StaffSpec spec;
        // Starts again from no: the alteration is kept only if the source staff was a tablature
        // staff, the destination's spec loads and both have an equal instrument.
        keep = false;
        if (source && source->notationStyle == kNotationStyleTablature &&
            spec.LoadAt(walk.destinationStaff, walk.destinationMeasure, 0, kStaffVersionWord)) {
            FretInstrument destination;
            destination.Load(spec.record.fretInstId);
            keep = destination == source->fretInstrument;
        }
    }
    if (tag == kCrossStaffNoteTag && keep) {
        int16_t staff = 0;
        std::memcpy(&staff, payload + 2, sizeof(staff));
        const int16_t clipSlot = GetSlotFromInst(kClipStaffListId, walk.clipStaff);
        const int16_t targetSlot = GetSlotFromInst(kClipStaffListId, staff);
        const int16_t destinationSlot = GetSlotFromInst(walk.destinationList, walk.destinationStaff);
        int16_t moved = 0;
        // The distance between the clip's slots is carried over. With the clip staff in slot 2,
        // its target in slot 3 and the destination in slot 5, the note goes to the staff in slot
        // 6. If one of the three slots is not found, the detail is dropped.
        if (clipSlot > 0 && targetSlot > 0 && destinationSlot > 0)
            moved = GetInstFromSlot(walk.destinationList, destinationSlot + (targetSlot - clipSlot));
        // No staff at that distance, or just the placeholder, leaves the note without a place to
        // cross to.
        if (moved <= 0 || moved == int16_t(kPlaceholderStaff))
            keep = false;
        else
            std::memcpy(payload + 2, &moved, sizeof(moved));
    }
    if (keep && walk.target && walk.target->entryNumber != 0)
        CreateEntryDetailRecord(tag, walk.target->entryNumber, payload);
    return true;
}

// The shapes whose marks follow the clip entry; a destination entry that
// had marks of its own keeps its bit.
void PasteClipEntryShapeMarks(ClipEntryDetailWalk& walk)
{
    // The flags saved before the merge have to be asked, because PasteClipFrame has by now added
    // the clip's own mark bit to the target.
    const bool hadMarks = !walk.entriesMode && (walk.savedFlags2 & kEntryFlags2HasEntryMarks) != 0;
    PasteClipEntrySmartShapes(*walk.file, walk.clipStaff, walk.destinationStaff, walk.destinationMeasure, walk.frame,
                              walk.clipEntry, walk.target, Selected(walk, kSmartShapeEntryMarkTag), walk.skip,
                              hadMarks);
}

}  // namespace paste_frame_detail

using namespace paste_frame_detail;

// Percussion codes do not depend on the selection of detail kinds: they are stored whenever there
// is an entry to hold them and the walk is not skipping.
bool PasteClipPercNoteCode(ClipEntryDetailWalk& walk)
{
    LIBFILE& file = *walk.file;
    const auto* packet = dynamic_cast<const PercussionNoteCodeLib*>(file.cursor.packet);
    if (!packet || !NamesClipEntry(walk, KeyedEntry(packet->cmp1, packet->cmp2), true))
        return false;
    PercNoteCode code;
    code.noteID = uint16_t(packet->words[0]);
    code.noteType = uint16_t(packet->words[1]);
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    if (!walk.skip && walk.target && walk.target->entryNumber != 0) {
        SavePercNoteCode(code, walk.target->entryNumber);
        walk.target->flags |= kEntryHasNoteDetails;
        // The bit also goes into the saved flags, or PasteClipEntryDetails would clear it from the
        // target again when this kind is not selected.
        walk.savedFlags |= kEntryHasNoteDetails;
    }
    return true;
}

// Returns the number of the text, or 0 when no fitting text packet follows or saving fails. The
// first lyric tag stands for choruses, the next one for sections, any other for verses.
uint16_t PasteClipLyricText(LIBFILE& file, uint16_t tag, bool keep, bool* success)
{
    *success = true;
    uint16_t type = kLyricVerseType;
    uint16_t textTag = kClipVerseTextKind;
    if (tag == kLyricAssignLibFirstType) {
        type = kLyricChorusType;
        textTag = kClipChorusTextKind;
    } else if (tag == kLyricAssignLibFirstType + 1) {
        type = kLyricSectionType;
        textTag = kClipSectionTextKind;
    }
    const auto* lyric = dynamic_cast<const LYRCLIP*>(file.cursor.packet);
    // The cursor is not moved here, since the packet belongs to something else.
    if (!lyric || lyric->packetType != type)
        return 0;
    const uint16_t number = lyric->number;
    const uint16_t length = lyric->length;
    uint16_t result = number;
    // The user is told and nothing is saved, but the packet is still read past below.
    if (length > kClipLyricTextLimit) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION | MB_OK, kClipLyricTooLongMessageId);
        *success = false;
    } else if (keep) {
        if (!TextExists(textTag, number))
            SaveText(textTag, number, DefaultFontCommands(textTag).c_str());
        // Has to come before the cursor moves on, as the text is read straight from the packet.
        if (!SaveTextBytes(textTag, number, lyric->text, int32_t(length) + 1))
            result = 0;
    }
    ReadNextLibPacket(file.cursor);
    return result;
}

bool PasteClipEntryDetailRecord(ClipEntryDetailWalk& walk, uint16_t tag, bool* noteAlterStored)
{
    LIBFILE& file = *walk.file;
    // A packet of another type ends the caller's loop for this tag without being touched.
    if (CurrentType(file) != tag)
        return false;
    switch (tag) {
    case kAcciAlterLibType:
        return PasteClipAcciAlter(walk);
    case kArticAssignLibType:
        return PasteClipArticAssign(walk);
    case kNoteAlterLibType:
        return PasteClipNoteAlter(walk, noteAlterStored);
    case kLyricEntryInfoLibType:
    case kPerfDataLibType:
    case kTupletDefLibType:
        return PasteClipKeyedDetail(walk, tag);
    default:
        break;
    }
    if ((tag >= kBeamAltLibFirstType && tag <= kBeamAltLibLastType) ||
        (tag >= kLyricAssignLibFirstType && tag <= kLyricAssignLibLastType))
        return PasteClipKeyedDetail(walk, tag);
    return PasteClipPlainDetail(walk, tag);
}

bool PasteClipEntryDetails(ClipEntryDetailWalk& walk)
{
    if (!walk.file || !walk.options)
        return true;
    const EntryDetailKind* kinds = GetEntryDetailKinds();
    // The table is gone through once, and a tag takes packets only while they stand at the cursor.
    // The order of rows and tags therefore has to agree with the order of the packets in the clip,
    // or a packet would stay where it is and hold up those behind it.
    for (int32_t row = 0; row < kEntryDetailKindCount; ++row) {
        const EntryDetailKind& kind = kinds[row];
        // A kind the clip entry's flags do not announce is passed over without looking at the
        // cursor.
        if ((walk.clipFlags & kind.entryFlagMask) == 0 && (walk.clipFlags2 & kind.flags2Mask) == 0)
            continue;
        bool anySelected = false;
        for (int32_t t = 0; t < kEntryDetailKindTagSlots && kind.tags[t] != 0; ++t) {
            const uint16_t tag = kind.tags[t];
            if (tag == kSmartShapeEntryMarkTag) {
                PasteClipEntryShapeMarks(walk);
                anySelected = anySelected || Selected(walk, tag);
                continue;
            }
            if (tag == kPercussionNoteCodeLibType) {
                // All the work is done in the condition; the loop ends at the first packet of
                // another type or another entry.
                while (CurrentType(*walk.file) == kPercussionNoteCodeLibType && PasteClipPercNoteCode(walk)) {
                }
                anySelected = anySelected || Selected(walk, tag);
                continue;
            }
            bool noteAlterStored = false;
            while (PasteClipEntryDetailRecord(walk, tag, &noteAlterStored)) {
                // Looked at after every packet; the false result makes PasteClipFrame stop without
                // saving its frame.
                if (walk.cancelled && *walk.cancelled)
                    return false;
            }
            // For note alterations the selection alone does not tell, because the notes setting
            // can store the spelling bit without it and a default result is deleted.
            anySelected = anySelected || (tag == kNoteAlterLibType ? noteAlterStored : Selected(walk, tag));
        }
        // The target already carries the clip's flags, so those of a kind of which nothing was
        // kept are taken off again. Bits in the saved flags survive: with mask 0x10, saved flags
        // containing 0x10 change nothing, while without it the bit is cleared.
        if (kind.tags[0] != 0 && !anySelected && (kind.entryFlagMask & kEntryHasDotOrTieAlters) == 0 && walk.target) {
            walk.target->flags &= ~(kind.entryFlagMask & ~walk.savedFlags);
            walk.target->flags2 = uint16_t(walk.target->flags2 & ~(kind.flags2Mask & ~walk.savedFlags2));
        }
    }
    // These two flags are settled by what is really stored, since a cross-staff note can be
    // dropped although its kind was selected. An entry numbered 0 has no records and loses both.
    if (walk.target) {
        const int32_t entry = walk.target->entryNumber;
        if (entry == 0 || !EntryDetailRecordExists(kCrossStaffNoteTag, entry, 0))
            walk.target->flags &= ~kEntryHasCrossStaffNotes;
        if (entry == 0 || (!EntryDetailRecordExists(kDotOffsetTag, entry, 0) &&
                           !EntryDetailRecordExists(kTieAlterStartTag, entry, 0) &&
                           !EntryDetailRecordExists(kTieAlterEndTag, entry, 0)))
            walk.target->flags &= ~kEntryHasDotOrTieAlters;
    }
    return true;
}

// Returns the status of the last read, 0 when the reads went well. A break by the user is told
// through cancelled and not through the status. With noSave the frame is built but nothing is
// stored, and destination staff 0 likewise saves no frame.
int32_t PasteClipFrame(LIBFILE& file, uint16_t destinationList, int16_t clipStaff, int16_t destinationStaff,
                       int16_t destinationMeasure, int16_t layer, const GFHOLD& clipHolder, bool keepClef,
                       bool noSave, bool* cancelled, const ItemSelectionFlags& options, TGRAF* reused)
{
    const bool entriesMode = options.notes.entriesFlag != 0 || noSave;
    const bool clefHandling =
        options.notes.clefMode != 0 && destinationStaff != int16_t(kPlaceholderStaff) && !noSave;
    // The entries a clip entry is laid onto, or that it becomes: only an
    // entries-mode frame that is stored takes stored entries, so merging and
    // collecting leave nothing behind in the document.
    const bool storesEntries = entriesMode && !noSave && destinationStaff != 0;
    LentOrOwnFrame lentClipFrame(reused);
    TGRAF& clipFrame = lentClipFrame.Frame();
    // Only merging lays the clip onto the destination's frame: the entries
    // modes never build one, and merging never builds the clip's frame, so
    // the one frame serves either (a fresh frame, as a frame of its own
    // would be).
    TGRAF* const merged = entriesMode ? nullptr : &clipFrame;
    if (!entriesMode && destinationStaff != 0)
        merged->LoadLayerFrame(uint16_t(destinationStaff), uint16_t(destinationMeasure), layer, false, nullptr, false,
                               true, nullptr);
    int32_t status = 0;
    while (CurrentType(file) == kFrameDuraType) {
        status = ReadNextLibPacket(file.cursor);
        if (status != 0)
            return status;
    }
    // Where the next clip entry stands, and the run of entries at one
    // position that a chord and its grace notes make.
    int32_t mergePosition = 0;
    // No entry stands at -1, so the first one, at position 0, does not pass for part of an earlier
    // run.
    int32_t countPosition = -1;
    bool countGrace = false;
    bool countVoice2 = false;
    int16_t count = 0;
    while (CurrentType(file) == kEntryDataType) {
        if (IsUserBreak(kBreakKeyFlags)) {
            if (cancelled)
                *cancelled = true;
            return status;
        }
        const auto* data = static_cast<const ENTRYDATA*>(file.cursor.packet);
        TENTRY entry;
        // The number 0 marks an entry that is not stored; the detail handlers test for it before
        // they save anything.
        entry.entryNumber = storesEntries ? CreateEntry() : 0;
        entry.notatedDuration = data->notated;
        entry.actualDuration = data->actualLow;
        entry.posOffset = int16_t(data->recordWord);
        entry.flags = data->flags;
        entry.flags2 = data->flags2;
        // A count beyond the packet's note slots is taken as no notes at all, not cut down to what
        // fits.
        entry.SetNoteCount(int16_t(data->noteCount <= kEntryDataNoteSlots ? data->noteCount : 0));
        for (int32_t n = 0; n < kEntryDataNoteSlots; ++n) {
            entry.notes[n].pitchWord = data->notes[n].pitch;
            entry.notes[n].noteWord = data->notes[n].note;
            if (entry.entryNumber != 0 && n < entry.noteCount) {
                const int16_t id = GetNoteId(entry.notes[n]);
                // The same five words as a SourcePitchRecord: note id, source key, position, mark
                // and a reserved 0. ChangeNotesForNotationStyles reads them once the notes are in
                // place.
                int16_t record[5] = {id, data->notes[n].hints[0], data->notes[n].hints[1], data->notes[n].hints[2], 0};
                SaveNoteDetail(kPasteNoteWordsTag, entry.entryNumber, id, record);
            }
        }
        // Taken out of the packet now, because the read below moves the cursor on and the details
        // are matched against these values.
        const int32_t clipEntry = data->entry;
        const int32_t clipEntry2 = data->splitFrom;
        const uint32_t clipFlags = data->flags;
        const uint16_t clipFlags2 = data->flags2;
        // Merging needs only where the clip entry stands, so its frame is
        // not built up.
        const int32_t index = entriesMode ? clipFrame.AppendEntryCopy(entry) : -1;
        const int32_t mergedAt = mergePosition;
        const int32_t duration = data->actualLow;
        status = ReadNextLibPacket(file.cursor);
        if (status != 0)
            return status;
        ClipEntryDetailWalk walk;
        walk.file = &file;
        walk.options = &options;
        walk.destinationList = destinationList;
        walk.clipStaff = clipStaff;
        walk.destinationStaff = destinationStaff;
        walk.destinationMeasure = destinationMeasure;
        walk.entriesMode = entriesMode;
        walk.skip = noSave;
        walk.clipEntry = clipEntry;
        walk.clipEntry2 = clipEntry2;
        walk.clipFlags = clipFlags;
        walk.clipFlags2 = clipFlags2;
        walk.cancelled = cancelled;
        if (entriesMode) {
            // Details have to go to the frame's copy of the entry, which is the one that gets
            // saved, not to the local one.
            walk.target = index >= 0 ? clipFrame.GetEntry(index) : nullptr;
            walk.frame = &clipFrame;
        } else {
            walk.frame = merged;
            // The local entry is given its place so that it can be counted within a run at one
            // position; the count then picks the matching entry among several there.
            entry.elapsed = mergedAt;
            entry.CountIfSamePosition(&countPosition, &countGrace, &countVoice2, &count);
            walk.target = destinationStaff != 0
                              ? merged->FindEntryAt(mergedAt, (clipFlags & kEntryInVoice2) != 0,
                                                    (clipFlags & kEntryGraceNote) != 0, count)
                              : nullptr;
            // Second-voice entries and grace notes do not move the position on: plain entries of
            // 1024 and 512 put the next one at 1536, however many grace notes stand between them.
            if ((clipFlags & (kEntryInVoice2 | kEntryGraceNote)) == 0)
                mergePosition += duration;
            if (walk.target) {
                // Saved before the clip's bits are added, so that PasteClipEntryDetails can tell
                // the entry's own flags from those that came with the clip.
                walk.savedFlags = walk.target->flags;
                walk.savedFlags2 = walk.target->flags2;
                walk.target->flags |= clipFlags & kEntryAllDetailKinds;
                walk.target->flags2 = uint16_t(walk.target->flags2 | (clipFlags2 & kEntryFlags2HasEntryMarks));
            }
        }
        if (walk.target) {
            if (!PasteClipEntryDetails(walk))
                return status;
        } else {
            // With no entry to take them, the details are passed over up to the next entry, layer
            // or measure packet; left at the cursor they would end the entry loop early.
            status = SkipClipPacketsUntil(file, kEntryDataType, kLayerClipType, kMspecLibType);
            if (status != 0)
                return status;
        }
    }
    if (noSave || destinationStaff == 0)
        return status;

    GFHOLD holder{uint16_t(destinationStaff), uint16_t(destinationMeasure)};
    // The clip's clef is taken when the clip measure has a list of clefs or the clef is to be
    // kept, but in either case only if clefs are handled at all.
    const bool useClipClef = clefHandling && ((clipHolder.flag & kFrameHolderHasClefList) != 0 || keepClef);
    if (useClipClef) {
        holder.clef = clipHolder.clef;
        holder.clefPercent = clipHolder.clefPercent;
        holder.flag = clipHolder.flag;
    }
    holder.frames[layer] = int16_t(GetLayerFrameId(uint16_t(destinationStaff), uint16_t(destinationMeasure), layer,
                                                   false));
    // Without a clef list the single clef is worked out anew for the start of the measure, and the
    // clip's holder is consulted only when its clef is to be kept.
    if ((holder.flag & kFrameHolderHasClefList) == 0) {
        const GFHOLD* consulted = clefHandling && keepClef ? &clipHolder : nullptr;
        holder.clef = GetClefAtPosition(destinationStaff, destinationMeasure, 0, nullptr, -1, nullptr, nullptr,
                                        nullptr, nullptr, consulted);
    }
    if (entriesMode) {
        if (clipFrame.GetEntryCount() > 0) {
            const KeySpec key(destinationStaff, destinationMeasure);
            // Accidentals, note order and times are worked out for the destination's key before
            // saving, since the entries arrive as the clip's packets gave them.
            clipFrame.CalcAccidentals(&key);
            clipFrame.SortAllNotesForKey(&key);
            clipFrame.CalcElapsedAndDurations(0);
            SaveTGF(&clipFrame, destinationStaff, destinationMeasure, layer, &holder, 3, false, false, 1);
        } else {
            // A clip layer without entries has no frame to save, but the holder is still written
            // with the clef settled above.
            holder.SaveReplacing(uint16_t(destinationStaff), uint16_t(destinationMeasure));
        }
    } else {
        SaveTGF(merged, destinationStaff, destinationMeasure, layer, &holder, 3, false, false, 1);
    }
    // A clip measure with clef changes inside it hands the staff back its
    // own clef where the measure ends.
    if (clefHandling && !keepClef && (clipHolder.flag & kFrameHolderHasClefList) != 0) {
        int16_t before = -1;
        // The first measure has none before it, so the staff's starting clef is used, held in the
        // low byte: a clef word of 0x0103 gives clef 3. Later measures take the clef at the end of
        // the one before.
        if (destinationMeasure <= 1) {
            StaffSpec spec;
            if (spec.LoadAt(destinationStaff, 1, 0, kStaffVersionWord))
                before = int16_t(spec.record.clefWord & 0xFF);
        } else {
            before = GetClefAtPosition(destinationStaff, int16_t(destinationMeasure - 1), kEndOfMeasure);
        }
        // Still -1 when the staff's spec did not load; clef 0 is then used.
        if (before < 0)
            before = 0;
        // The region covers just the pasted measure, from its start to its end, and the change is
        // made after the frame and holder have been saved.
        EREGION measure(destinationList, destinationStaff, destinationMeasure, 0, destinationStaff, destinationMeasure,
                        kEndOfMeasure);
        ApplyClefChange(measure, 0, before, holder.GetClefShowMode(), holder.clefPercent,
                          (holder.flag & kFrameHolderClefShown) != 0, kClefDefaultOffsetMarker, 0);
    }
    return status;
}
