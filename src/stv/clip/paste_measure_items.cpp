/*
 * Takes the items attached to a clip measure from the packets at the file's cursor and stores them
 * in the destination, moved by the distance between the two regions' starts. The readers share
 * that cursor: they work while the packet there has their type and then leave it for the next
 * reader, so they must be called in the order the clip holds its packets. Clip staves are mapped
 * to destination staves by slot, and items that are not wanted are still read past. The
 * destination measure's flags go into the caller's MSPEC, while other measures that items land in
 * are loaded, flagged and saved on their own.
 */
#include "stv/clip/paste_measure_items.h"

#include "stv/clip/match_definitions.h"
#include "stv/clip/paste_smart_shapes.h"

#include <cstring>
#include <string>

#include "stv/clip/clip_positions.h"
#include "stv/clip/srcstaffinfo.h"
#include "stv/library/definition_readers.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/timesig.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"

namespace paste_measure_items_detail {

// Byte offsets of the options in the selection block.
constexpr int32_t kOptionIndepKeys = 50;
constexpr int32_t kOptionIndepTimes = 51;
constexpr int32_t kOptionMeasureNumbers = 56;
constexpr int32_t kOptionTextBlocks = 75;
constexpr int32_t kOptionMidiExpressions = 76;
constexpr int32_t kOptionChords = 81;
constexpr int32_t kOptionOssias = 74;
constexpr int32_t kOptionGraphics = 80;
// Base of three tags: an ossia's frame is stored under 120, 119 and 118, all with the same id.
constexpr uint16_t kOssiaFrameTag = 120;
constexpr uint16_t kMeflagOssiaBit = 0x0200;
constexpr uint16_t kStaffFlagIndepKey = 0x8000;
constexpr uint16_t kStaffFlagIndepTime = 0x4000;
constexpr uint16_t kTextBlockType = 183;
constexpr uint16_t kStaffListNameType = 225;
// The order matters: PasteClipStaffList reads the member packets type by type in this sequence, so
// a type met out of turn is left unread at the cursor.
constexpr uint16_t kStaffListMemberTypes[4] = {228, 229, 226, 227};
constexpr uint16_t kMeasureMarkType = 218;
constexpr uint16_t kMeflagTextBlocks = 0x0100;
constexpr uint16_t kAuxflagMeasureNumbers = 0x0400;
// Two placed items closer than this are the same item.
constexpr int32_t kSamePlaceDistance = 2;
// These two suffix values are not suffix ids. A chord that has one is followed by fretboard
// records instead of a suffix definition.
constexpr int16_t kChordSuffixSpecialLower = -5;
constexpr int16_t kChordSuffixSpecialUpper = -4;
constexpr uint16_t kChordFretboardTag = 148;
constexpr uint16_t kChordSuffixTag = 125;
constexpr uint16_t kFretboardStyleTag = 151;

// Reads an option by its byte offset in ItemSelectionFlags, so the offsets above hold only while
// that struct keeps its layout. Callers take any nonzero byte as on.
uint8_t Option(const ItemSelectionFlags& options, int32_t offset)
{
    return reinterpret_cast<const uint8_t*>(&options)[offset];
}

// Gives 0 when there is no packet, which ends the readers' loops at the end of the clip without a
// null check in each of them.
uint16_t TypeAtCursor(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// Sets bit `bit` of word `word` (meflag or auxflag) of a measure other than
// the one being filled: loaded, flagged and stored at once.
void FlagOtherMeasure(int16_t measure, uint16_t bit, bool meflag)
{
    // Meant only for a measure the caller holds no MSPEC of. Used on the destination measure it
    // would save a second copy, which the caller's next save of its own spec would overwrite.
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    if (meflag)
        spec.record.meflag |= bit;
    else
        spec.record.auxflag |= bit;
    spec.Save();
}

// A destination block of the staff measure with the same text placed
// within two units of the clip's assignment.
bool HasEqualTextBlock(int16_t staff, int16_t measure, const MeasTextAssign& clip, const char* text)
{
    MeasTextAssign existing;
    // Incidents are tried upward from 0 and the first one that fails to load ends the search.
    for (int16_t incident = 0; LoadMeasTextAssign(&existing, uint16_t(staff), uint16_t(measure), incident, nullptr);
         ++incident) {
        // Both axes must be less than 2 units apart: a block at x 100 matches one at 101 but not
        // one at 102. The texts are fetched only for blocks that pass this.
        if (std::abs(existing.xdisp - clip.xdisp) >= kSamePlaceDistance ||
            std::abs(existing.ydisp - clip.ydisp) >= kSamePlaceDistance)
            continue;
        if (GetTextBlockPlainText(existing.block) == std::string(text ? text : ""))
            return true;
    }
    return false;
}

}  // namespace paste_measure_items_detail

using namespace paste_measure_items_detail;

// Only the first and last measures of the region are tested against its bounds; a position in a
// measure between them passes. With a start at 1024 in measure 5, position 512 is refused in
// measure 5 but accepted in measure 6. Both bounds are inclusive, so an item exactly at the end is
// kept.
bool IsClipPosInRegion(const EREGION& clipRegion, int16_t measure, int32_t position)
{
    // A negative position lies in the pickup before the measure, so in the region's first measure
    // the place where the pickup starts is compared instead of the position itself.
    if (position < 0)
        return measure != clipRegion.GetStartMeas() || GetPickupStartPos(measure) >= clipRegion.GetStartVDU();
    if (measure == clipRegion.GetStartMeas() && position < clipRegion.GetStartVDU())
        return false;
    if (measure == clipRegion.GetEndMeas() && position > clipRegion.GetEndVDU())
        return false;
    return true;
}

// For items whose position is a distance across the measure's width instead of a time. It is
// converted to a time with the width and staff of the destination measure before it can be
// compared with the region's bounds.
bool IsClipMeasPosInRegion(const EREGION& clipRegion, int32_t measureWidth, int16_t measure, int16_t staff,
                           int16_t destinationMeasure, int32_t position)
{
    const int32_t vdu = MeasPosToVdu(measureWidth, position, staff, destinationMeasure, 0, 0);
    if (vdu < 0)
        return GetPickupStartPos(clipRegion.GetStartMeas()) >= clipRegion.GetStartVDU();
    return IsClipPosInRegion(clipRegion, measure, vdu);
}

// Maps a clip staff by its place in the clip's staff list, not by its number. Slots count from 1:
// with a destination of slots 3 to 5, the clip's second staff goes to slot 2 + 3 - 1 = 4, while
// its fourth would go to 6 and has no place. 0 means no destination staff, and callers drop the
// item.
int16_t FindClipDestinationStaff(const EREGION& destination, int16_t clipStaff)
{
    const int16_t slot = GetSlotFromInst(kClipStaffListId, clipStaff);
    if (slot <= 0)
        return 0;
    const int16_t destinationSlot = int16_t(slot + destination.GetStartSlot() - 1);
    if (destinationSlot > destination.GetEndSlot())
        return 0;
    const int16_t staff = GetInstFromSlot(destination.GetIUList(), destinationSlot);
    return staff > 0 ? staff : 0;
}

// Expects each assignment packet to be followed by the packet of its text block. Both are read
// past even when the item is not pasted, so that the cursor reaches the next assignment.
bool PasteClipMeasureTextBlocks(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                                const EREGION& clipRegion, const EREGION& destination,
                                const ItemSelectionFlags& options, MSPEC& destinationSpec)
{
    bool flagDestination = false;
    // A clip that starts at 1024 pasted at 3072 gives a shift of 2048; the shift is negative when
    // the destination starts earlier in its measure than the clip did.
    const int32_t shift = destination.GetStartVDU() - clipRegion.GetStartVDU();
    while (TypeAtCursor(file) == kMeasTextAssignLibType) {
        const auto* packet = dynamic_cast<const MEASTEXTASSIGNLIB*>(file.cursor.packet);
        if (!packet)
            return false;
        MeasTextAssign assign;
        // The assignment and its staff are taken out before the next read, which replaces the
        // packet they come from.
        std::memcpy(static_cast<void*>(&assign), packet->words, sizeof(assign));
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp1));
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        const bool keep =
            Option(options, kOptionTextBlocks) != 0 && staff != 0 && IsClipPosInRegion(clipRegion, clipMeasure, assign.xdisp);
        const auto* blockPacket = dynamic_cast<const TEXTBLOCKLIB*>(file.cursor.packet);
        if (TypeAtCursor(file) == kTextBlockType && blockPacket) {
            TEXTBLOCK block;
            std::memcpy(static_cast<void*>(&block), blockPacket->block, sizeof(block));
            const std::string text = blockPacket->text ? blockPacket->text : "";
            // A text size of 1 or less counts as no text; the block is then stored with textID 0.
            const bool hasText = blockPacket->text && blockPacket->textSize > 1;
            // The clip's own text is what a duplicate is judged by, and only
            // a block that is pasted gets its text stored.
            int16_t measure = destinationMeasure;
            int32_t position = assign.xdisp;
            // The shift may carry the item into another measure, so from here on the local
            // measure, and not destinationMeasure, says where it lands.
            if (keep)
                ShiftClipPosition(shift, staff, destinationSpec.record.measpace, &measure, &position);
            MeasTextAssign landing = assign;
            landing.xdisp = int16_t(position);
            // The search runs at the shifted place and in the measure reached, since that is where
            // an earlier paste of the same clip would have left its block.
            const bool duplicate = keep && HasEqualTextBlock(staff, measure, landing, text.c_str());
            if (keep && !duplicate) {
                // The clip's text number means nothing in this document. It is cleared first, so
                // the block keeps 0 when no free number is found or the text can't be saved.
                block.textID = 0;
                if (hasText) {
                    const uint16_t kind = block.GetRawTextKind();
                    const uint16_t number = GetFreeTextNumber(kind);
                    if (number != 0 && SaveText(kind, number, text.c_str()))
                        block.textID = number;
                }
                // The block is stored under its new id before the assignment that refers to that
                // id.
                const uint16_t id = NewTextBlockID();
                block.Save(id);
                assign.xdisp = int16_t(position);
                assign.block = id;
                if (assign.Save(uint16_t(staff), uint16_t(measure), -1) >= 0) {
                    if (measure == destinationMeasure)
                        flagDestination = true;
                    else
                        FlagOtherMeasure(measure, kMeflagTextBlocks, true);
                }
            }
            if (ReadNextLibPacket(file.cursor) != 0)
                return false;
        }
    }
    // The caller's spec is saved once, after the loop, however many blocks landed in the
    // destination measure.
    if (flagDestination) {
        destinationSpec.record.meflag |= kMeflagTextBlocks;
        destinationSpec.Save();
    }
    return true;
}

bool PasteClipMeasureGraphics(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                              const EREGION& clipRegion, const EREGION& destination,
                              const ItemSelectionFlags& options, MSPEC& destinationSpec)
{
    const int32_t shift = destination.GetStartVDU() - clipRegion.GetStartVDU();
    const int32_t width = destinationSpec.record.measpace;
    while (TypeAtCursor(file) == kMeasGraphicAssignLibType) {
        auto* packet = dynamic_cast<MEASGRAPHICASSIGNLIB*>(file.cursor.packet);
        if (!packet)
            return false;
        // The staff and the region test are worked out here because both need the packet, which
        // the read below replaces.
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp1));
        bool keep = false;
        if (staff != 0)
            keep = Option(options, kOptionGraphics) != 0 &&
                   IsClipMeasPosInRegion(clipRegion, width, clipMeasure, staff, destinationMeasure, packet->record[1]);
        // The graphic's file travels with the assignment and is added to the
        // document whatever is kept of it.
        if (packet->length1 > 0)
            packet->StoreGraphicFile();
        GraphicRecord graphic;
        std::memcpy(static_cast<void*>(&graphic), packet->record, sizeof(graphic));
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        if (!keep)
            continue;
        int16_t measure = destinationMeasure;
        int32_t position = graphic.x;
        // Graphics are moved across the measure's width, so this shift takes the width that the
        // region test used, and the measure may change with the position.
        ShiftClipMeasPosition(shift, staff, width, &measure, &position);
        graphic.x = int16_t(position);
        SaveMeasureGraphic(graphic, staff, measure, kGraphicAppend, 0, 0);
    }
    return true;
}

bool PasteClipMeasureOssias(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                            const EREGION& clipRegion, const EREGION& destination, const ItemSelectionFlags& options,
                            MSPEC& destinationSpec)
{
    const int32_t shift = destination.GetStartVDU() - clipRegion.GetStartVDU();
    const int32_t width = destinationSpec.record.measpace;
    bool flagDestination = false;
    while (TypeAtCursor(file) == kMeasOssiaLibType) {
        const auto* packet = dynamic_cast<const MEASOSSIALIB*>(file.cursor.packet);
        if (!packet)
            return false;
        // The whole packet is copied because its three frame records are still needed after the
        // next read, once the assignment has been stored.
        const MEASOSSIALIB copy = *packet;
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(copy.cmp1));
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        MeasOssiaAssign assign;
        std::memcpy(static_cast<void*>(&assign), copy.assignment, sizeof(assign));
        // The staff named in word 3 of record 120 must also exist in the document, looked up by
        // its own number and not through the clip's staff list.
        const bool keep = staff != 0 && Option(options, kOptionOssias) != 0 &&
                          IsClipMeasPosInRegion(clipRegion, width, clipMeasure, staff, destinationMeasure,
                                                assign.leftadd) &&
                          StaffExists(copy.record120[3]);
        if (!keep)
            continue;
        int16_t measure = destinationMeasure;
        int32_t position = assign.leftadd;
        ShiftClipMeasPosition(shift, staff, width, &measure, &position);
        assign.leftadd = int16_t(position);
        // The id has to fit the signed 16-bit arbnum, hence the upper limit of 0x7FFF. It is
        // looked for anew for each ossia, because the records created below take up the previous
        // one. With none free the ossia is left out.
        const uint16_t id = FindFreeOtherCmper(kOssiaFrameTag, 1, 0x7FFF, false);
        if (id == 0)
            continue;
        assign.arbnum = int16_t(id);
        // The assignment goes first: if it can't be saved, no frame records are created that
        // nothing would refer to.
        if (assign.Save(uint16_t(staff), uint16_t(measure), -1) < 0)
            continue;
        uint8_t third[kOtLibPayloadSize];
        // The packet keeps record 118 as separate long and word arrays; they are joined again
        // here, longs first, into one payload.
        std::memcpy(third, copy.record118Longs, sizeof(copy.record118Longs));
        std::memcpy(third + sizeof(copy.record118Longs), copy.record118Words, sizeof(copy.record118Words));
        CreateOtherRecord(kOssiaFrameTag, id, copy.record120);
        CreateOtherRecord(kOssiaFrameTag - 1, id, copy.record119);
        CreateOtherRecord(kOssiaFrameTag - 2, id, third);
        if (measure == destinationMeasure)
            flagDestination = true;
        else
            FlagOtherMeasure(measure, kMeflagOssiaBit, true);
    }
    if (flagDestination) {
        destinationSpec.record.meflag |= kMeflagOssiaBit;
        destinationSpec.Save();
    }
    return true;
}

bool PasteClipMidiExpressions(LIBFILE& file, int16_t destinationMeasure, const EREGION& clipRegion,
                              const EREGION& destination, const ItemSelectionFlags& options, MSPEC& destinationSpec)
{
    const int32_t shift = destination.GetStartVDU() - clipRegion.GetStartVDU();
    while (TypeAtCursor(file) == kMidiExprsLibType) {
        const auto* packet = dynamic_cast<const MidiExprsLib*>(file.cursor.packet);
        if (!packet)
            return false;
        MidiEventRecord record;
        std::memcpy(static_cast<void*>(&record), packet->words, sizeof(record));
        // These packets carry the staff in cmp2, as those of PasteClipIndepSignature do; the text,
        // graphic, ossia and chord packets have it in cmp1.
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp2));
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        if (staff == 0 || Option(options, kOptionMidiExpressions) == 0 ||
            !IsClipPosInRegion(clipRegion, destinationMeasure, int16_t(record.time & 0xFFFF)))
            continue;
        int16_t measure = destinationMeasure;
        int32_t position = record.time;
        ShiftClipPosition(shift, 0, destinationSpec.record.measpace, &measure, &position);
        record.time = position;
        InsertMidiExpression(record, staff, measure);
    }
    return true;
}

// Handles at most one packet per call, and having none at the cursor is a success. The packet is
// read past before any test on staff or options, so a signature that isn't wanted doesn't block
// the readers after it.
bool PasteClipIndepSignature(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination,
                             const ItemSelectionFlags& options, bool signaturesWanted)
{
    if (TypeAtCursor(file) != kFloatsLibType)
        return true;
    const auto* packet = dynamic_cast<const FLOATSLib*>(file.cursor.packet);
    if (!packet)
        return false;
    IndepSigRec record;
    std::memcpy(static_cast<void*>(&record), packet->words, sizeof(record));
    const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp2));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    if (staff == 0 || !signaturesWanted)
        return true;
    StaffSpec spec;
    if (!spec.LoadAt(staff, destinationMeasure, 0, kStaffVersionWord))
        return true;
    const bool key = Option(options, kOptionIndepKeys) != 0;
    const bool time = Option(options, kOptionIndepTimes) != 0;
    const bool staffKeys = (spec.record.flagsA & kStaffFlagIndepKey) != 0;
    const bool staffTimes = (spec.record.flagsA & kStaffFlagIndepTime) != 0;
    // The staff must have its own key or its own time signature switched on for an option that is
    // selected; otherwise the record is not stored.
    if (!((key && staffKeys) || (time && staffTimes)))
        return true;
    // With only one of the two options selected, the clip's record must hold that part. For
    // example, with times selected and keys not, a record without a time signature is dropped.
    if (!key && (record.flags & kIndepSigHasTime) == 0)
        return true;
    if (!time && (record.flags & kIndepSigHasKey) == 0)
        return true;
    // The record is saved whole, so the part that isn't selected is first filled from the
    // destination's own record. Pasting only keys this way keeps both the time signature and the
    // display time signature already there.
    IndepSigRec existing;
    existing.Load(staff, destinationMeasure);
    if (!key)
        record.key = existing.key;
    if (!time) {
        TIMESIG sig;
        existing.GetTimeSig(&sig);
        record.SetTimeSig(sig);
        existing.GetDisplayTimeSig(&sig);
        record.SetDisplayTimeSig(sig);
    }
    record.Save(staff, destinationMeasure);
    return true;
}

bool PasteClipMeasNumberPositions(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination,
                                  const ItemSelectionFlags& options, MSPEC& destinationSpec)
{
    while (TypeAtCursor(file) == kMeasNumbIndivPosLibType) {
        const auto* packet = dynamic_cast<const MeasNumbIndivPosLib*>(file.cursor.packet);
        if (!packet)
            return false;
        MeasNumbIndivPos record;
        std::memcpy(static_cast<void*>(&record), packet->words, sizeof(record));
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp1));
        // Reading the next packet replaces this one: take what is still
        // wanted of it first.
        const bool marked = (packet->words[10] & 0x08) != 0;
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        if (staff == 0 || Option(options, kOptionMeasureNumbers) == 0)
            continue;
        record.SavePartAware(uint16_t(staff), uint16_t(destinationMeasure), record.region, record.x1add, marked, 0);
        // The flag is set only in memory here; it lasts only if the caller saves the spec.
        destinationSpec.record.auxflag |= kAuxflagMeasureNumbers;
    }
    return true;
}

// Imports every record of (tag, clip id) at the cursor under one new id,
// stored only with `create`; the id recorded for the pair when it was met
// earlier in this paste. False when a font choice was cancelled.
bool ImportChordDefinition(LIBFILE& file, uint16_t tag, uint16_t clipId, uint16_t firstFree, bool create,
                           uint16_t* id)
{
    // The caller's free id is a proposal. If the pair was met before, LookupOrAdd replaces it with
    // the id recorded then; otherwise the proposal is recorded for the pair.
    uint16_t newId = firstFree;
    const bool mapped = file.usedRecords && file.usedRecords->LookupOrAdd(tag, clipId, &newId);
    uint16_t importId = newId;
    int16_t count = 0;
    bool abort = false;
    // A definition may take several records, so the loop runs until the import finds no more for
    // this clip id. Records of a definition already mapped are still read past, but not created
    // again.
    while (ImportRecordWithReferences(file, tag, clipId, true, !mapped && count == 0, &importId, &count, false,
                                      create && !mapped, &abort, nullptr)) {
        if (abort || file.status == kLibErrorFontCancelled)
            return false;
    }
    // The import may settle on another id than the proposed one. If 12 was recorded and the import
    // ends at 9, the pair is changed to 9, so that later chords with the same clip id refer to 9
    // as well.
    if (!mapped && count > 0 && file.usedRecords && importId != newId) {
        file.usedRecords->SetNewId(tag, clipId, importId);
        newId = importId;
    }
    *id = newId;
    return true;
}

bool PasteClipChordAssigns(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                           const EREGION& clipRegion, const EREGION& destination, const ItemSelectionFlags& options,
                           MSPEC& destinationSpec)
{
    const bool wanted = Option(options, kOptionChords) != 0;
    while (TypeAtCursor(file) == kChordAssignLibType) {
        const auto* packet = dynamic_cast<const ChordAssignLib*>(file.cursor.packet);
        if (!packet)
            return false;
        ChordAssign chord;
        std::memcpy(static_cast<void*>(&chord), packet->record, sizeof(chord));
        const int32_t offset = packet->clipPosition;
        const int16_t staff = FindClipDestinationStaff(destination, int16_t(packet->cmp1));
        const bool inRegion = IsClipPosInRegion(clipRegion, clipMeasure, chord.horzDav);
        if (ReadNextLibPacket(file.cursor) != 0)
            return false;
        if (staff == 0)
            return true;
        if (chord.suffix == kChordSuffixSpecialLower || chord.suffix == kChordSuffixSpecialUpper) {
            // In usedRecords2 the fretboards are noted under 65533 or 65534 (-3 or -2 as unsigned
            // words), chosen by the sign of showPlay, so each of the two groups is imported once.
            const uint16_t special = uint16_t(int16_t(chord.showPlay) < 0 ? -3 : -2);
            uint16_t ignored = 0;
            const bool seen = file.usedRecords2 && file.usedRecords2->LookupOrAdd(kChordFretboardTag, special, &ignored);
            while (!seen && TypeAtCursor(file) == kChordFretboardTag) {
                uint16_t id = uint16_t(chord.suffix);
                int16_t count = 0;
                bool abort = false;
                const uint16_t clipId = static_cast<const OTLIB*>(file.cursor.packet)->recordNumber;
                if (!ImportRecordWithReferences(file, kChordFretboardTag, clipId, true, false, &id, &count, false,
                                                wanted, &abort, nullptr) ||
                    abort)
                    break;
            }
            chord.suffix = 0;
        } else if (chord.suffix != 0) {
            uint16_t id = 0;
            const uint16_t firstFree = NewChordSuffixID();
            // This has to be asked before the import, which adds the pair and would make every
            // suffix look known. Only a suffix met for the first time is then matched.
            const bool known = file.usedRecords && file.usedRecords->Find(kChordSuffixTag, uint16_t(chord.suffix));
            if (!ImportChordDefinition(file, kChordSuffixTag, uint16_t(chord.suffix), firstFree, wanted, &id))
                return false;
            if (!known && wanted && id != 0)
                MatchPastedChordSuffix(file, &id, uint16_t(chord.suffix));
            // Taken after the matching, which gets the id by address and can change it.
            chord.suffix = int16_t(id);
        }
        if (chord.fbStyleID != 0) {
            uint16_t id = 0;
            if (!ImportChordDefinition(file, kFretboardStyleTag, chord.fbStyleID,
                                       FindFreeOtherCmper(kFretboardStyleTag, 1, 0x7FFF, false), wanted, &id))
                return false;
            chord.fbStyleID = id;
        }
        // Tested only now because the definitions follow the chord in the clip and must be read
        // past either way. They are created even for a chord outside the region, so a later chord
        // inside it that shares the clip id finds its definition stored.
        if (!wanted || !inRegion)
            continue;
        // From the destination's start, whole measures off the chord's
        // offset; a chord at its measure's very end stays at the end of the
        // measure it reaches.
        // Added in 64 bits (the offset is the file's); a chord it would put
        // past every measure is left out.
        int32_t position = 0;
        int16_t measure = destination.GetStartMeas();
        // Tells a chord at the very end of its measure from one at the start of the next: in a
        // measure of 4096 units, 4096 stays at the end instead of becoming 0 one measure later.
        const bool atClipEnd = chord.horzDav == ClipMeasureDuration(clipMeasure);
        // With a destination start of 2048 and an offset of 5120 the sum is 7168, which in
        // measures of 4096 units is 3072 in the second measure. A negative offset in the packet is
        // not used; the chord's own position takes its place.
        if (!LandClipOffset(int64_t(destination.GetStartVDU()) + (offset >= 0 ? offset : chord.horzDav), atClipEnd,
                            &measure, &position))
            continue;
        chord.horzDav = position;
        if (chord.Create(staff, measure) < 0)
            continue;
        if (measure == destinationMeasure) {
            // For the destination measure the flag is only set in the caller's spec, which the
            // caller must save; another measure is loaded, flagged and saved at once.
            destinationSpec.record.newflag |= kNewflagChords;
        } else {
            MSPEC other;
            if (other.Load(measure)) {
                other.record.newflag |= kNewflagChords;
                other.Save();
            }
        }
    }
    return true;
}

// True means the cursor moved on, so a caller can repeat the call until it gives false: at another
// tag, at a record of another measure or on a failed read.
bool PasteClipMeasureRecord(LIBFILE& file, uint16_t tag, int16_t clipMeasure, int16_t destinationMeasure,
                            int16_t* count, const EREGION& clipRegion, bool keep, const EREGION& destination,
                            const ItemSelectionFlags& options)
{
    if (TypeAtCursor(file) != tag)
        return false;
    if (tag == kMeasureMarkType) {
        // A measure-attached shape with everything that travels with it.
        const uint64_t before = file.cursor.changes;
        const bool stored = PasteClipMeasureSmartShape(file, destinationMeasure, clipRegion,
                                                       keep, destination,
                                                       nullptr);
        // For shapes the count goes up only when one was stored; for the other records below it
        // goes up for each one read, kept or not.
        if (stored && count)
            ++*count;
        // When the cursor has not moved and still stands on this tag the result is false, which
        // keeps a caller that repeats the call from looping forever.
        return file.cursor.ChangedSince(before) || TypeAtCursor(file) != tag;
    }
    const auto* packet = dynamic_cast<const OTLIB*>(file.cursor.packet);
    if (!packet || packet->recordNumber != uint16_t(clipMeasure))
        return false;
    uint8_t payload[kOtLibPayloadSize];
    std::memcpy(payload, packet->payload, sizeof(payload));
    if (ReadNextLibPacket(file.cursor) != 0)
        return false;
    // Besides `keep`, the kind of detail this tag belongs to must be among the selected ones. The
    // record is stored under the destination measure's number.
    if (keep && DetailKindFlagForTag(options.entryDetailFlags, tag) != 0)
        CreateOtherRecord(tag, uint16_t(destinationMeasure), payload);
    if (count)
        ++*count;
    return true;
}

// Reads the name packets, then the members, and moves the staves to the destination before the
// list is looked up or stored. Returns 0 on a failed read or when no staff remains after the
// mapping.
int16_t PasteClipStaffList(LIBFILE& file, const EREGION& destination, int16_t listType, bool* created)
{
    if (created)
        *created = false;
    ShowStaffList list(listType);
    std::string name;
    while (TypeAtCursor(file) == kStaffListNameType) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.cursor.packet);
        // A long name is spread over several packets, and a piece that fills its payload has no
        // terminator, hence strnlen. Appending stops at 128 characters but reading goes on; a last
        // piece may overshoot, say from 126 to 132, and is cut when the name is set.
        if (packet && name.size() < 128)
            name.append(reinterpret_cast<const char*>(packet->payload),
                        strnlen(reinterpret_cast<const char*>(packet->payload), kOtLibPayloadSize));
        if (ReadNextLibPacket(file.cursor) != 0)
            return 0;
    }
    for (const uint16_t type : kStaffListMemberTypes) {
        while (TypeAtCursor(file) == type) {
            const auto* packet = dynamic_cast<const OTLIB*>(file.cursor.packet);
            if (packet) {
                int16_t members[kOtLibPayloadSize / 2];
                std::memcpy(members, packet->payload, sizeof(members));
                for (const int16_t member : members) {
                    // Zero words are unused places in the payload, not staves.
                    if (member != 0)
                        list.AddStaffToSubList(type, member);
                }
            }
            if (ReadNextLibPacket(file.cursor) != 0)
                return 0;
        }
    }
    list.SetName(name.substr(0, 128).c_str());
    // Must come before the empty test and the lookup: until then the list holds the clip's staff
    // numbers, and the mapping can leave it without any staff.
    list.RemapStaves(kClipStaffListId, destination.GetIUList(), destination.GetStartSlot());
    if (list.IsEmpty())
        return 0;
    return list.FindOrStore(true, created);
}
