/*
 * Writes a staff style as a run of packets and rebuilds it in the current document under that
 * document's ids. The writer sends the style first, then the parts that its mask bits and notation
 * style call for. The reader takes the parts in the same order and looks at the packet under
 * file.cursor to see whether an optional one is there, so the order on both sides must change
 * together. Each part read is stored first and its new id put into the style, which is saved last.
 * The import of a whole kind repeats this while style packets follow, then joins duplicates.
 */
#include "stv/library/staff_style_groups.h"

#include <array>
#include <cstring>

#include "stv/library/definition_readers.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/records/text_block.h"
#include "velmar/records/staff_flags.h"
#include "velmar/records/staff_style_masks.h"

namespace staff_style_groups_detail {

// The extra percussion-map record that files before this version lack.
constexpr uint32_t kPercussionExtraRecordVersion = 0x0F000000;
constexpr uint16_t kPercussionExtraTag = 321;
// The percussion setting's record kind of a style.
constexpr bool kStylePercussionKind = true;

// Gives 0 when the cursor holds no packet, so callers can compare types without testing the
// pointer first.
uint16_t GroupPacketType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// A failed write stays in the file's status and ends the group.
bool SendGroupPacket(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    if (status != 0) {
        // An error already in the status is kept, so the file reports its first failure and not a
        // later one.
        if (file.status == 0)
            file.status = status;
        return false;
    }
    return true;
}

int16_t GroupStyleNotation(const StaffStyleRecord& style)
{
    return style.AsSpec().GetNotationStyle();
}

// 2 when the style leaves the music font alone, 1 when it sets its own, else 0.
int16_t GroupStyleFontMode(const StaffStyleRecord& style)
{
    // The mask bit says whether the style touches the music font at all; the record's own flag
    // counts only when that bit is set.
    if ((style.maskA & kStyleAMusicFont) == 0)
        return 2;
    return (style.record.flagsA & kStaffAOwnMusicFont) != 0 ? 1 : 0;
}

// A name block packet into the style: its text under a fresh number of its
// kind, the block under a fresh id. Block id 0 in the style takes nothing
// and clears the name's flag.
void ImportNameBlock(const TEXTBLOCKLIB& packet, uint16_t flag, uint16_t* blockId, StaffStyleRecord& style)
{
    if (*blockId == 0) {
        style.maskB = uint16_t(style.maskB & ~flag);
        return;
    }
    TEXTBLOCK block;
    static_assert(sizeof(block) == sizeof(packet.block));
    std::memcpy(static_cast<void*>(&block), packet.block, sizeof(block));
    // The number in the packet belongs to the writing document. It stays 0 unless the text is
    // stored here under a new number.
    block.textID = 0;
    // A text of size 1 or less counts as empty and uses up no text number.
    if (packet.text != nullptr && packet.textSize > 1) {
        const uint16_t kind = block.GetRawTextKind();
        const uint16_t number = GetFreeTextNumber(kind);
        if (SaveText(kind, number, packet.text))
            block.textID = number;
    }
    // The block is stored even when no text was, so the name still has a block, with textID 0.
    const uint16_t id = NewTextBlockID();
    block.Save(id);
    style.maskB = uint16_t(style.maskB | flag);
    *blockId = id;
}

}  // namespace staff_style_groups_detail

using namespace staff_style_groups_detail;

bool FillDrumMapPacket(uint16_t mapId, DRUMMAPLIB& packet)
{
    PercussionMap map;
    if (!map.Load(mapId))
        return false;
    packet.mapId = mapId;
    static_assert(sizeof(packet.name) >= sizeof(map.name));
    // The packet's name field may be longer than the map's, so it is cleared first and no bytes of
    // an earlier name stay behind the copy.
    std::memset(packet.name, 0, sizeof(packet.name));
    std::memcpy(packet.name, map.name, sizeof(map.name));
    packet.notes.clear();
    for (int32_t i = 0; i < map.CountNotes(); ++i) {
        // A note type travels as a raw image of six 16-bit words. The assert stops the build if
        // PercussionNoteInfo changes size, which would also change the packet.
        std::array<int16_t, 6> words{};
        static_assert(sizeof(words) == sizeof(PercussionNoteInfo));
        std::memcpy(words.data(), &map.notes.GetItems()[i], sizeof(words));
        packet.notes.push_back(words);
    }
    return true;
}

void WriteStaffStyleGroup(LIBFILE& file, uint16_t style)
{
    STAFFSTYLELIB packet;
    packet.styleId = style;
    // A style that cannot be loaded is still sent, as a reset record, so the group keeps its head
    // packet.
    if (!packet.record.Load(style))
        packet.record.Reset();
    // A reference into the packet: the adjustments below go into what is sent, while the stored
    // style stays as it is.
    StaffStyleRecord& record = packet.record;
    // Without its mask bit the notation style in the record has no meaning. Setting it to standard
    // keeps a leftover value from pulling in a notehead list or percussion setting below. The spec
    // is a local copy, so its record has to be copied back.
    if ((record.maskA & kStyleANotationStyle) == 0) {
        StaffSpec spec = record.AsSpec();
        spec.SetNotationStyleFlags(kNotationStyleStandard);
        record.record = spec.record;
    }
    const int16_t notation = GroupStyleNotation(record);
    // Tablature keeps its font id in every font mode; other notations keep it only when the style
    // sets its own music font.
    if (notation != kNotationStyleTablature && GroupStyleFontMode(record) != 1)
        record.record.fontId = 0;
    // An id whose mask bit is clear is zeroed, since no packet follows from which the reader could
    // replace it.
    if ((record.maskB & kStyleBFullName) == 0)
        record.record.fullNameId = 0;
    if ((record.maskB & kStyleBAbbreviatedName) == 0)
        record.record.abbrevNameId = 0;
    if (!SendGroupPacket(file, packet))
        return;
    if (record.record.fontId != 0) {
        FONTNAMELIB font(uint16_t(record.record.fontId));
        font.Fill();
        if (!SendGroupPacket(file, font))
            return;
    }
    // The mask bit alone decides here. A set bit with id 0 still sends a text block packet, which
    // the reader passes over after clearing the bit.
    if ((record.maskB & kStyleBFullName) != 0 && !SendGroupPacket(file, TEXTBLOCKLIB(record.record.fullNameId)))
        return;
    if ((record.maskB & kStyleBAbbreviatedName) != 0 && !SendGroupPacket(file, TEXTBLOCKLIB(record.record.abbrevNameId)))
        return;
    if (notation == kNotationStyleNoteShapes) {
        NOTESHAPES_LIST list;
        list.Load(kStyleNoteShapeTag, style);
        // One packet per entry and no count: the reader collects them until a packet of another
        // type comes.
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            NOTESHAPELIB entry;
            entry.id = style;
            static_assert(sizeof(entry.entry) == sizeof(NOTESHAPES_ENTRY));
            std::memcpy(entry.entry, &list.GetItems()[i], sizeof(entry.entry));
            if (!SendGroupPacket(file, entry))
                return;
        }
    } else if (notation == kNotationStylePercussion && DrumStaffRecExists(kStylePercussionKind, style)) {
        DRUMSTAFFLIB drums(kDrumStaffLibType);
        drums.id = style;
        const DrumStaffRec setting(kStylePercussionKind, style);
        static_assert(sizeof(drums.setting) == sizeof(setting));
        std::memcpy(drums.setting, &setting, sizeof(drums.setting));
        if (!SendGroupPacket(file, drums))
            return;
        DRUMMAPLIB map;
        // The map packet is sent even when the map cannot be loaded, because the reader gives up
        // the group if no map follows a percussion setting. The packet is left untouched in that
        // case, so the id is set separately.
        FillDrumMapPacket(setting.whichDrumLib, map);
        map.mapId = setting.whichDrumLib;
        if (!SendGroupPacket(file, map))
            return;
    }
    if ((record.maskB & kStyleBFullNamePosition) != 0 && !SendGroupPacket(file, NAMEPOSLIB(kNamePosFullAlt, style)))
        return;
    if ((record.maskB & kStyleBAbbrNamePosition) != 0 && !SendGroupPacket(file, NAMEPOSLIB(kNamePosAbbrAlt, style)))
        return;
    // This is the last part, so the result needs no test here; a failure is already in the file's
    // status.
    if (GroupStyleNotation(record) == kNotationStyleTablature && (record.maskA & kStyleANotationStyle) != 0)
        SendGroupPacket(file, FRETINSTLIB(FretInstrument(record.record.fretInstId)));
}

uint16_t ImportStaffStyleGroup(LIBFILE& file)
{
    const auto* head = dynamic_cast<const STAFFSTYLELIB*>(file.cursor.packet);
    if (head == nullptr)
        return 0;
    // Copied before the next read, because the cursor's packet changes with it and head must not
    // be used afterwards.
    StaffStyleRecord style = head->record;
    const uint16_t id = NewStaffStyleId();
    if (id == 0 || ReadNextLibPacket(file.cursor) != 0)
        return 0;

    if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.cursor.packet)) {
        const FONTNAMELIB copy = *font;
        // The cursor moves past the font before the font is mapped, so a cancelled question leaves
        // it on the following packet.
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
        bool cancelled = false;
        const int16_t number = MapLibraryFont(file, copy.definition, copy.name, &cancelled);
        if (cancelled) {
            // ImportStaffStyles looks for this status to stop the whole import.
            file.status = kLibErrorFontCancelled;
            return 0;
        }
        style.record.fontId = number;
    }

    // The two names, each only where its flag says one follows and the
    // packet there is a text block.
    const struct {
        uint16_t flag;
        // Points into the local style, so a new block id lands directly in the record that is
        // saved at the end.
        uint16_t* blockId;
    } names[] = {{kStyleBFullName, &style.record.fullNameId}, {kStyleBAbbreviatedName, &style.record.abbrevNameId}};
    for (const auto& name : names) {
        // A skipped name reads nothing. With only the abbreviated name's bit set, the first pass
        // leaves the cursor alone and the second takes the text block.
        if ((style.maskB & name.flag) == 0 || GroupPacketType(file) != kTextBlockLibType)
            continue;
        const auto* block = dynamic_cast<const TEXTBLOCKLIB*>(file.cursor.packet);
        if (block == nullptr)
            return 0;
        ImportNameBlock(*block, name.flag, name.blockId, style);
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
    }

    if (GroupPacketType(file) == kNoteShapeLibType) {
        NOTESHAPES_LIST list;
        list.SetFlag(false);
        // The cast fails on the first packet of another type, or when there is none, and that ends
        // the list.
        while (const auto* entry = dynamic_cast<const NOTESHAPELIB*>(file.cursor.packet)) {
            NOTESHAPES_ENTRY item;
            std::memcpy(&item, entry->entry, sizeof(item));
            list.Add(item);
            // A damaged list ends here; what was read is kept.
            if (ReadNextLibPacket(file.cursor) != 0)
                break;
        }
        // The list is filed under the new style's id; the id inside the packets is not used.
        list.Save(kStyleNoteShapeTag, id);
    }

    if (GroupPacketType(file) == kDrumStaffLibType) {
        DrumStaffRec setting;
        std::memcpy(&setting, static_cast<const DRUMSTAFFLIB*>(file.cursor.packet)->setting, sizeof(setting));
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
        const auto* mapPacket = dynamic_cast<const DRUMMAPLIB*>(file.cursor.packet);
        if (mapPacket == nullptr)
            return 0;
        PercussionMap map;
        map.SetName(mapPacket->name);
        for (const auto& words : mapPacket->notes) {
            PercussionNoteInfo note;
            std::memcpy(static_cast<void*>(&note), words.data(), sizeof(note));
            map.notes.Add(note);
        }
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
        // A map without note types is dropped together with its setting. Otherwise both are saved
        // with the new map id: if the setting named map 3 and the free id is 7, it is saved naming
        // 7.
        if (map.CountNotes() > 0) {
            const uint16_t mapId = FindFreePercussionMapId();
            setting.whichDrumLib = mapId;
            map.mapId = mapId;
            setting.Save(kStylePercussionKind, id);
            map.Save(mapId);
            // Older files carry no such record, so the new map gets one filled with zeros.
            if (file.version < kPercussionExtraRecordVersion) {
                const uint8_t zeros[12] = {};
                SaveOtherRecord(kPercussionExtraTag, mapId, 0, zeros);
            }
        }
    }

    const struct {
        uint16_t type;
        bool full;
    } positions[] = {{kNamePosFullAlt, true}, {kNamePosAbbrAlt, false}};
    for (const auto& kind : positions) {
        if (GroupPacketType(file) != kind.type)
            continue;
        const auto* packet = dynamic_cast<const NAMEPOSLIB*>(file.cursor.packet);
        if (packet == nullptr)
            return 0;
        NAMEPOS position;
        static_assert(sizeof(position.payload) == sizeof(packet->position));
        std::memcpy(&position.payload, packet->position, sizeof(position.payload));
        // Positions are filed under the style's id, so the style record itself needs no change for
        // them.
        if (kind.full)
            position.SaveFullAlt(int16_t(id));
        else
            position.SaveAbbrAlt(int16_t(id));
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
    }

    if (const auto* fret = dynamic_cast<const FRETINSTLIB*>(file.cursor.packet)) {
        FretInstrument copy = fret->instrument;
        uint16_t found = 0;
        // The loop has no step of its own; it relies on FindFretInstrument to move walk on to the
        // next stored id.
        for (uint16_t walk = 0; FindFretInstrument(walk);) {
            const FretInstrument stored(walk);
            // Compared by content, since ids differ between documents. An equal instrument is
            // shared instead of being stored twice.
            if (stored == copy) {
                found = walk;
                break;
            }
        }
        if (found == 0) {
            found = NewFretInstrumentID();
            copy.SaveAs(found, true);
        }
        style.record.fretInstId = found;
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
    }

    // Saved only here, so a group that ends early stores no style record.
    style.Save(id);
    return id;
}

void ImportStaffStyles(LIBFILE& file)
{
    while (dynamic_cast<const STAFFSTYLELIB*>(file.cursor.packet) != nullptr) {
        ImportStaffStyleGroup(file);
        // Other failures do not end the loop by themselves; it goes on while a style packet is at
        // the cursor.
        if (file.status == kLibErrorFontCancelled)
            break;
    }
    // Reached after a cancelled font question too, so the groups imported before it are also
    // checked for duplicates.
    MergeDuplicateStaffStyles();
    MergeDuplicatePercussionMaps(1);
}
