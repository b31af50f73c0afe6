/*
 * Reads one measure's packets from a clip stream, in stream order, and writes what the options
 * select into the destination score. PasteClipMeasureData handles a measure as a whole, and
 * PasteClipMeasureItems handles a region that may start or end inside one, shifting positions and
 * also placing clefs. Both first take the measure's spec packet, then hand the shared cursor from
 * helper to helper; a helper consumes its packets even when nothing is to be stored, so that the
 * next one finds its own. Definitions carried by the clip get new numbers through
 * file.usedRecords, which later references consult. PasteClipStaffEntries works differently: it
 * walks the clip from the current place for one staff and layer, then puts the cursor back.
 * ClipEntryWalk records such a walk once, so that staff and layer pairs without entries need not
 * read the clip again.
 */
#include "stv/clip/paste_measure_data.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "stv/clip/clip_positions.h"
#include "stv/clip/clip_stream.h"
#include "stv/clip/match_definitions.h"
#include "stv/clip/paste_frame.h"
#include "stv/clip/paste_measure_items.h"
#include "stv/clip/paste_region.h"
#include "stv/clip/srcstaffinfo.h"
#include "stv/library/definition_readers.h"
#include "stv/library/expression_groups.h"
#include "velmar/layout/clef_change.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/entry/lent_frame.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/records/tempo_records.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/key_format.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/user_break.h"
#include "velmar/records/entry_flags.h"

namespace paste_measure_data_detail {

constexpr uint16_t kRecord221 = 221;
constexpr uint16_t kRecordMeasureMark = 218;
constexpr uint16_t kRecordBeatChart = 122;
constexpr uint16_t kRecordEnding205 = 205;
constexpr uint16_t kRecordEnding206 = 206;
constexpr uint16_t kExprStaffListFirstType = 225;
constexpr uint16_t kShapeTag = 214;
constexpr uint16_t kAuxflagRecords221 = 0x0100;
constexpr uint16_t kAuxflagMeasureMarks = 0x2000;
constexpr uint16_t kMeflagExpressionsBit = 0x4000;
// This bit lives in newflag but is copied together with the time signature, not under an option of
// its own.
constexpr uint16_t kNewflagTravelsWithTime = 0x0004;
constexpr uint32_t kFillerRestFlags = kEntryValid | kEntryRestAtLayerPosition;
constexpr uint16_t kFillerRestFlags2 = 16;
constexpr int32_t kBreakFlags = 4;
// The live walk and the replay of a recorded walk in PasteClipStaffEntries both use this interval,
// so a key press is looked for at the same packet indexes in either.
constexpr int32_t kPacketsPerBreakCheck = 64;

// The measure option indexes.
enum : int32_t {
    // These values index options.measureFlags; changing one makes a different user choice control
    // the paste.
    kMeasureOptionKey = 0,
    kMeasureOptionTime = 1,
    kMeasureOptionWidth = 2,
    kMeasureOptionPositioning = 3,
    kMeasureOptionRepeats = 4,
    kMeasureOptionTempo = 5,
    kMeasureOptionNumbers = 6,
    kMeasureOptionRecords221 = 7,
    kMeasureOptionNewflag11 = 8,
    kMeasureOptionMeflag15 = 9,
    kMeasureOptionSpacing = 10,
    kMeasureOptionBarlines = 11,
};
// This and the next value index options.measureItemFlags, a separate array from measureFlags, so
// equal numbers in the two groups do not clash.
constexpr int32_t kItemOptionMeasureMarks = 3;
constexpr int32_t kItemOptionStaffExpressions = 4;

// Gives 0 when the cursor holds no packet, so a loop of the form "while the type is X" also ends
// at the end of the stream.
uint16_t PacketTypeNow(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// Moves the shared cursor on. Callers copy what they need out of the current packet first, because
// file.cursor.packet is another packet afterwards.
bool Advance(LIBFILE& file)
{
    return ReadNextLibPacket(file.cursor) == 0;
}

// Bits outside the mask keep the destination's value, and bits inside it are cleared as well as
// set. With to 0x0013, from 0x0104 and mask 0x0110 the result is 0x0103: bit 0x0010 goes away
// because the source lacks it.
void CopyBits(uint16_t* to, uint16_t from, uint16_t mask)
{
    *to = uint16_t((*to & ~mask) | (from & mask));
}

// The measure's duration, or the last one found for a measure past the end.
int32_t DurationOf(int16_t measure)
{
    return ClipMeasureDuration(measure);
}

// Filler rests (kind 2, or kind 16 for an unpasted clip entry) of `span` VDU.
void AppendFillerRest(LTGRAF& frame, int32_t span, uint16_t kind)
{
    // Callers may pass a computed gap without testing it: zero or less adds no entry.
    if (span <= 0)
        return;
    TENTRY rest;
    // The notated duration has 16 bits, so it is capped while the actual duration keeps the full
    // span. A span of 40000 gives notated 32767 and actual 40000.
    rest.notatedDuration = int16_t(span > 0x7FFF ? 0x7FFF : span);
    rest.actualDuration = span;
    rest.flags = kFillerRestFlags;
    rest.flags2 = kind;
    frame.AppendEntryCopy(rest);
}

// A custom barline shape of the source, imported once per paste.
int16_t PasteBarlineShape(LIBFILE& file, int16_t sourceShape)
{
    // Shape 0 means there is nothing to import. Without a used-record list there is nowhere to
    // look up or note a new number, so the source's number is returned as it is.
    if (sourceShape == 0 || !file.usedRecords)
        return sourceShape;
    // A shape met earlier in the paste answers from the list, and the stream is not touched in
    // that case.
    if (LIBRUSED* used = file.usedRecords->Find(kShapeTag, uint16_t(sourceShape)))
        return int16_t(used->newId);
    uint16_t library = uint16_t(sourceShape);
    uint16_t number = 0;
    if (PacketTypeNow(file) == kShapeTag)
        ImportShape(file, &library, &number, true);
    // The number stays 0 unless a shape packet is current, and only a nonzero number goes on to be
    // matched. Matching gets the recorded number by pointer, so the value returned is the one left
    // after it.
    uint16_t recorded = number;
    if (!file.usedRecords->LookupOrAdd(kShapeTag, uint16_t(sourceShape), &recorded) && number != 0)
        MatchPastedShape(file, &recorded, uint16_t(sourceShape));
    return int16_t(recorded);
}

// The tempo change a tempo packet carries.
TempoDef TempoOf(const LIBFILE& file)
{
    // The cast is unchecked: the caller must have seen kTempoDefLibType as the current packet
    // type. The result is a copy, so it outlives the next Advance.
    const auto* packet = static_cast<const TempoDefLib*>(file.cursor.packet);
    return TempoDef(packet->values[0], packet->values[1], packet->words[0], uint16_t(packet->words[1]));
}

}  // namespace paste_measure_data_detail

using namespace paste_measure_data_detail;

// A key word below the limit needs no key format record of its own; PasteClipKeySignature copies
// such a word unchanged.
bool IsStandardKeyWord(uint16_t keyWord)
{
    return keyWord < kStandardKeyWordLimit;
}

// Takes the key format packet if one is current, whether or not the key is pasted, and then builds
// the destination's key word. With paste false only the cursor moves and destinationSpec stays as
// it was.
bool PasteClipKeySignature(LIBFILE& file, const MSPEC& sourceSpec, MSPEC& destinationSpec, bool paste,
                           bool* cancelled)
{
    const uint16_t sourceKey = uint16_t(sourceSpec.record.key);
    // The word has two layouts. With either of the top two bits set the whole word is the format's
    // id; otherwise the id is the high byte and the low byte is kept apart. 0x0502 gives id 5 with
    // low byte 0x02.
    const uint16_t oldId = (sourceKey & 0xC000) != 0 ? sourceKey : uint16_t(sourceKey >> 8);
    const bool standard = IsStandardKeyWord(sourceKey);
    uint16_t newId = 0;
    bool haveId = false;
    if (PacketTypeNow(file) == kKeyFormatTag) {
        // A record is created only for a nonstandard key that is really pasted; in the other cases
        // the import just moves past the packet.
        const bool create = !standard && paste;
        if (!ImportKeyFormat(file, &newId, create)) {
            if (cancelled)
                *cancelled = true;
            // A failed import is reported to the caller as a cancelled paste.
            return false;
        }
        // Noting the pair lets later measures that use the same format find the new id, since for
        // them no format packet need be in the stream.
        if (create && file.usedRecords) {
            file.usedRecords->LookupOrAdd(kKeyFormatTag, oldId, &newId);
            haveId = true;
        }
    } else if (paste && !standard && file.usedRecords) {
        if (const LIBRUSED* used = file.usedRecords->Find(kKeyFormatTag, oldId)) {
            newId = used->newId;
            haveId = true;
        }
    }
    if (!paste)
        return true;
    // Without a translated id the source word is taken unchanged, which is the normal case for
    // standard keys.
    if (!haveId) {
        destinationSpec.record.key = int16_t(sourceKey);
        return true;
    }
    // The new id is put back in the layout that line of tests above can read. Old word 0x0502 with
    // new id 7 becomes 0x0702. An id up to 63 shifted by eight stays at or below 0x3FFF and so
    // leaves the top two bits clear; a larger id becomes the whole word.
    destinationSpec.record.key =
        int16_t(newId <= 63 ? uint16_t((newId << 8) | (sourceKey & 0xFF)) : newId);
    return true;
}

// Imports the composite records of the real and the displayed signature, renumbers the words that
// refer to them, and stores both signatures together. All composite packets are consumed before it
// is decided whether anything is stored.
bool PasteClipTimeSignature(LIBFILE& file, const MSPEC& sourceSpec, MSPEC& destinationSpec, bool paste,
                            bool* cancelled)
{
    TIMESIG time;
    TIMESIG shown;
    sourceSpec.GetTimeSig(&time);
    sourceSpec.GetDisplayTimeSig(&shown);
    // These four flags tell which words already hold a new id. The reuse step below must leave
    // those alone, as a second translation could mistake a new id for a clip id.
    bool timeUpperTaken = false;
    bool shownUpperTaken = false;
    bool timeLowerTaken = false;
    bool shownLowerTaken = false;
    // The composite records of the two signatures, imported under new ids.
    for (const uint16_t tag : {kCompositeTimeUpperTag, kCompositeTimeLowerTag}) {
        const uint16_t flag = tag == kCompositeTimeUpperTag ? kTimeSigCompositeTop : kTimeSigCompositeBottom;
        bool first = true;
        while (PacketTypeNow(file) == tag) {
            // The stream does not say which signature a record belongs to, so order decides: the
            // first goes to the real signature if that is composite on this side, and later ones
            // go to the displayed one. If only the displayed signature is composite, it takes the
            // first.
            TIMESIG& target = first && (time.flags & flag) != 0 ? time : shown;
            bool& taken = &target == &time ? (tag == kCompositeTimeUpperTag ? timeUpperTaken : timeLowerTaken)
                                            : (tag == kCompositeTimeUpperTag ? shownUpperTaken : shownLowerTaken);
            // The same word serves as input and output: it holds the clip's record id here and is
            // overwritten with the new id after the import.
            int16_t& word = tag == kCompositeTimeUpperTag ? target.beats : target.beatDuration;
            const uint16_t oldId = uint16_t(word);
            uint16_t newId = 1;
            int16_t count = 0;
            bool any = false;
            // One composite may span several records; this loop takes them all under one new id.
            while (ImportOtherRecordPlain(file, tag, oldId, true, true, &newId, &count, paste))
                any = true;
            // A cancelled font question also ends the import loop, so the status has to be looked
            // at before the result is used.
            if (file.status == kLibErrorFontCancelled) {
                if (cancelled)
                    *cancelled = true;
                return false;
            }
            // Nothing was taken although the tag fits, so the packet belongs to another id.
            // Leaving the loop here keeps it from spinning on that packet forever.
            if (!any)
                break;
            if (paste && file.usedRecords)
                file.usedRecords->LookupOrAdd(tag, oldId, &newId);
            word = int16_t(newId);
            taken = true;
            first = false;
        }
    }
    if (paste && file.usedRecords) {
        // Handles a composite whose records came with an earlier measure: the word still holds the
        // clip's id and is translated through the list. If clip id 3 was stored as 8, beats 3
        // becomes 8; an id not in the list is left unchanged.
        auto reuse = [&](TIMESIG& sig, bool upperTaken, bool lowerTaken) {
            if ((sig.flags & kTimeSigCompositeTop) != 0 && !upperTaken) {
                if (const LIBRUSED* used = file.usedRecords->Find(kCompositeTimeUpperTag, uint16_t(sig.beats)))
                    sig.beats = int16_t(used->newId);
            }
            if ((sig.flags & kTimeSigCompositeBottom) != 0 && !lowerTaken) {
                if (const LIBRUSED* used = file.usedRecords->Find(kCompositeTimeLowerTag, uint16_t(sig.beatDuration)))
                    sig.beatDuration = int16_t(used->newId);
            }
        };
        reuse(time, timeUpperTaken, timeLowerTaken);
        reuse(shown, shownUpperTaken, shownLowerTaken);
    }
    // A clip whose measure is longer than any score needs is damaged: the
    // measure there keeps its own signature rather than taking one that
    // would fill it with tens of thousands of rests.
    if (!time.HasSaneLength())
        return true;
    if (paste) {
        destinationSpec.SetTimeSig(time);
        destinationSpec.SetDisplayTimeSig(shown);
        // The assignment covers one bit; the other newflag bits of the destination keep their
        // values here.
        CopyBits(&destinationSpec.record.newflag, sourceSpec.record.newflag, kNewflagTravelsWithTime);
    }
    return true;
}

// Reads backward repeat, endings and text repeats in that fixed order. A staff list packet comes
// after the record it belongs to, so records are saved first and completed once their list has
// been read. With paste false the packets are still consumed.
bool PasteClipRepeats(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination, const MSPEC&,
                      MSPEC& destinationSpec, bool paste)
{
    const uint16_t measure = uint16_t(destinationMeasure);
    if (PacketTypeNow(file) == kRepeatBackLibType) {
        RepeatBack back;
        std::memcpy(back.words, static_cast<const RepeatBackLib*>(file.cursor.packet)->words, sizeof(back.words));
        if (paste) {
            // Saved at once, before it is known whether a staff list follows.
            back.Save(measure);
            destinationSpec.SetBackwardRepeat(true);
        }
        if (!Advance(file))
            return false;
        if (PacketTypeNow(file) == kExprStaffListFirstType) {
            // The list packet has to be taken even if nothing is pasted, or the loops below would
            // stop at it. The saved repeat is loaded again before its list is set.
            const int16_t list = PasteClipStaffList(file, destination, 0, nullptr);
            if (paste && back.Load(measure)) {
                back.SetStaffList(list);
                back.Save(measure);
            }
        }
    }
    bool ending = false;
    while (PacketTypeNow(file) == kRepeatEndingStartLibType) {
        RepeatEndingStart start;
        std::memcpy(start.words, static_cast<const RepeatEndingStartLib*>(file.cursor.packet)->words,
                    sizeof(start.words));
        if (!Advance(file))
            return false;
        if (paste) {
            start.Save(measure);
            destinationSpec.record.meflag |= kMeflagRepeatEnding;
            // Remembers that this call stored an ending, so that the staff list further down is
            // not hung on an ending the measure already had.
            ending = true;
        }
    }
    for (const uint16_t tag : {kRecordEnding205, kRecordEnding206}) {
        // The cast gives null both at the end of the stream and for a packet of another class, so
        // this loop needs no separate end test.
        while (const auto* record = dynamic_cast<const OTLIB*>(file.cursor.packet)) {
            if (record->packetType != tag)
                break;
            if (paste)
                CreateOtherRecord(tag, measure, record->payload);
            if (!Advance(file))
                return false;
        }
    }
    if (PacketTypeNow(file) == kExprStaffListFirstType) {
        const int16_t list = PasteClipStaffList(file, destination, 0, nullptr);
        RepeatEndingStart start;
        if (paste && ending && start.Load(measure)) {
            start.SetStaffList(list);
            start.Save(measure);
        }
    }
    while (PacketTypeNow(file) == kTextRepAssignLibType) {
        // A free id is fetched up front because LookupOrAdd needs a value to enter when the clip's
        // definition has not been seen before.
        uint16_t fresh = FindFreeTextRepeatDefId();
        TextRepeatAssign assign;
        std::memcpy(assign.words, static_cast<const TEXTREPASSIGNLIB*>(file.cursor.packet)->words,
                    sizeof(assign.words));
        if (!Advance(file))
            return false;
        const uint16_t clipDefinition = uint16_t(assign.GetRepnum());
        uint16_t id = fresh;
        // If the definition was seen before, id becomes its existing number and mapped is true.
        // Otherwise fresh is entered as a provisional number, which the import below replaces.
        const bool mapped = file.usedRecords && file.usedRecords->LookupOrAdd(kTextRepeatDefLibType, clipDefinition, &id);
        if (PacketTypeNow(file) == kTextRepeatDefLibType) {
            uint16_t library = 0;
            uint16_t stored = 0;
            // A definition packet for an already mapped id is read past without creating a second
            // copy.
            if (!ImportTextRepeatDef(file, &library, &stored, paste && !mapped))
                return false;
            if (!mapped && file.usedRecords) {
                // The provisional number gives way to the one the import really stored. This must
                // precede the match, which works on the id by pointer.
                file.usedRecords->SetNewId(kTextRepeatDefLibType, clipDefinition, stored);
                id = stored;
                if (paste)
                    MatchPastedTextRepeatDef(file, &id, clipDefinition);
            }
        }
        if (paste)
            assign.SetRepnum(int16_t(id));
        bool keep = paste;
        if (PacketTypeNow(file) == kExprStaffListFirstType) {
            const int16_t list = PasteClipStaffList(file, destination, 0, nullptr);
            // A staff list that resolves to 0 drops the text repeat altogether, as it would have
            // no list to be shown by.
            if (list == 0)
                keep = false;
            else
                assign.SetStaffList(list);
        }
        // The measure's flag is set only after a successful save, so it does not announce an
        // assignment that is not there.
        if (keep && assign.Save(measure, -1) >= 0)
            destinationSpec.record.meflag |= kMeflagTextRepeats;
    }
    return true;
}

// Works through the expression assignments one at a time: find the staff, translate the
// definition, test and shift the position, take the staff list, then store. An assignment that is
// not wanted runs through the reading steps all the same, because its definition and list packets
// lie before the next assignment. Without wholeMeasures it also has to lie inside the source
// region.
bool PasteClipMeasureExprAssigns(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure,
                                 const EREGION& source, const EREGION& destination, const ItemSelectionFlags& options,
                                 MSPEC& destinationSpec, bool wholeMeasures)
{
    // The distance positions move by. A region copied from 1024 and pasted at 3072 gives 2048;
    // pasting further left gives a negative shift.
    const int32_t shift = destination.GetStartVDU() - source.GetStartVDU();
    // The measures that took an assignment to a staff list get the copies
    // of its staves rebuilt once every assignment is in.
    std::vector<int16_t> listMeasures;
    const auto rebuildListCopies = [&listMeasures] {
        for (const int16_t measure : listMeasures)
            UpdateMeasureExprAssigns(measure);
    };
    while (PacketTypeNow(file) == kMeasExprAssignLibType) {
        const auto* packet = dynamic_cast<const MEASEXPRASSIGNLIB*>(file.cursor.packet);
        if (!packet) {
            // Assignments stored before the unexpected packet still get their list copies rebuilt.
            rebuildListCopies();
            return false;
        }
        MEASEXPRASSIGN assign;
        std::memcpy(static_cast<void*>(&assign), packet->record, sizeof(assign));
        const int32_t clipPosition = packet->clipPosition;
        if (!Advance(file))
            return false;
        // Taken now because staffList is overwritten with the destination's number further down.
        const bool toList = assign.staffList != 0;
        bool keep = toList ? options.staffListExpressionFlag != 0
                           : options.measureItemFlags[kItemOptionStaffExpressions] != 0;
        // The staff: found again by slot in the destination.
        if (assign.staffAssign < 0) {
            // A negative staff stands for no single staff, so there is no slot to look up. Such an
            // assignment is kept only when whole measures are pasted.
            if (!wholeMeasures)
                keep = false;
        } else {
            const int16_t slot = GetSlotFromInst(kClipStaffListId, assign.staffAssign);
            int16_t staff = 0;
            if (slot > 0) {
                // An ungrouped assignment moves with the pasted block: clip slot 2 with a
                // destination starting at slot 5 lands on slot 6. A grouped one uses the clip slot
                // as it is.
                const int16_t destinationSlot = assign.staffGroup == 0
                                                    ? int16_t(slot + destination.GetStartSlot() - 1)
                                                    : slot;
                if (!wholeMeasures && assign.staffGroup != 0 && toList)
                    keep = false;
                staff = GetInstFromSlot(destination.GetIUList(), destinationSlot);
            } else if (!wholeMeasures) {
                keep = false;
            }
            if (staff <= 0) {
                // If no destination staff answers, an ordinary assignment is dropped. One on a
                // staff list survives and is anchored to the first staff of the destination's
                // list, since the list decides where it shows.
                if (!toList)
                    keep = false;
                else
                    staff = GetInstFromSlot(destination.GetIUList(), 1);
            }
            assign.staffAssign = staff;
        }
        // The definition: imported once, reused by the used-record list.
        const bool shape = (assign.flag & kExprAssignShape) != 0;
        const uint16_t defTag = shape ? kShapeExprDefTag : kTextExprDefTag;
        const uint16_t oldId = uint16_t(assign.dynumber);
        uint16_t newId = oldId;
        // True means a definition was in the stream and newId is its number here. Otherwise the
        // definition may have come with an earlier assignment, and the used-record list supplies
        // the number.
        if (PasteClipExprDefinition(file, !shape, &newId, true)) {
            assign.dynumber = int16_t(newId);
        } else if (file.usedRecords) {
            if (const LIBRUSED* used = file.usedRecords->Find(defTag, oldId))
                assign.dynumber = int16_t(used->newId);
        }
        const bool defined = assign.dynumber != 0 && assign.LoadDefinition();
        // The region test needs the definition to read a measure position. Without one, the
        // horizontal offset is tested instead, with the destination's measure width as scale.
        if (keep) {
            keep = defined ? IsClipPosInRegion(source, sourceMeasure, assign.GetMeasurePos())
                           : IsClipMeasPosInRegion(source, destinationSpec.record.measpace, sourceMeasure,
                                                   assign.staffAssign, destinationMeasure, assign.horzVvpuOff);
        }
        int16_t measure = destinationMeasure;
        if (defined) {
            int32_t position = assign.GetMeasurePos();
            // The shift can carry the position over a barline, so the measure may change along
            // with it; the checks and the save below use that measure and not destinationMeasure.
            ShiftClipPosition(shift, assign.staffAssign, destinationSpec.record.measpace, &measure, &position);
            assign.SetMeasurePos(position);
        }
        // A staff list that follows belongs to the assignment: the list
        // found or stored in the destination is the one it names.
        if (PacketTypeNow(file) == kExprStaffListFirstType) {
            const int16_t list = PasteClipStaffList(file, destination, 0, nullptr);
            if (toList)
                assign.staffList = list;
        }
        // The first place where an unwanted assignment may be left: all packets belonging to it
        // have been taken by now.
        if (!keep)
            continue;
        // Not twice at one place on one staff.
        bool duplicate = false;
        MEASEXPRASSIGN existing;
        // Goes through the measure's stored assignments until a load fails. Same definition, same
        // staff and less than 2 units apart in all three distances counts as a duplicate:
        // positions 1024 and 1025 match, 1024 and 1026 do not.
        for (int16_t index = 0; existing.Load(measure, index); ++index) {
            if (((existing.flag ^ assign.flag) & kExprAssignShape) != 0 || existing.dynumber != assign.dynumber)
                continue;
            // Positions come from the clip and may lie anywhere in 32 bits:
            // their distance is taken in 64.
            if (std::abs(int64_t(existing.GetMeasurePos()) - assign.GetMeasurePos()) < 2 &&
                std::abs(existing.horzVvpuOff - assign.horzVvpuOff) < 2 &&
                std::abs(existing.vertOff - assign.vertOff) < 2 && existing.staffAssign == assign.staffAssign) {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue;
        const int16_t layer = int16_t(assign.flag & kExprAssignLayerMask);
        if (!toList && layer != 0 && assign.staffAssign > 0) {
            // Bit 0 stands for layer 1, up to bit 3 for layer 4, limited to four layers by the
            // mask 0x0F.
            const uint16_t used = uint16_t(GetUsedLayerMask(uint16_t(assign.staffAssign), uint16_t(measure), 0) & 0x0F);
            if ((used & (1u << (layer - 1))) == 0) {
                int16_t only = 0;
                int32_t count = 0;
                for (int16_t l = 0; l < 4; ++l) {
                    if ((used & (1u << l)) != 0) {
                        only = int16_t(l + 1);
                        ++count;
                    }
                }
                // The assignment names a layer that is empty here. If exactly one layer is in use
                // it moves there, otherwise the layer number becomes 0. Layer 3 with mask 0x01
                // becomes layer 1; with mask 0x03 it becomes 0.
                assign.flag = uint16_t((assign.flag & ~kExprAssignLayerMask) | (count == 1 ? only : 0));
            }
        }
        // A clip position of -1 means none was recorded. Any other value is an offset from the
        // start of the region and replaces the shifted measure and position computed above.
        if (!wholeMeasures && clipPosition != -1) {
            int32_t position = 0;
            measure = destination.GetStartMeas();
            // The clip's offset is outside bytes: added in 64 bits, and an
            // assignment it would put past every measure is left out.
            if (!LandClipOffset(int64_t(destination.GetStartVDU()) + clipPosition,
                                assign.GetMeasurePos() == DurationOf(sourceMeasure), &measure, &position))
                continue;
            if (assign.IsBeatPositioned())
                assign.SetMeasurePos(position);
        }
        if (assign.SaveNew(measure) >= 0) {
            // Only a grouped assignment on a list of its category has copies
            // that the list's staves define.
            if (toList && assign.staffGroup != 0 &&
                !ShowStaffList(SL_TYPE_CATEGORY, assign.staffList, false).IsEmpty() &&
                std::find(listMeasures.begin(), listMeasures.end(), measure) == listMeasures.end())
                listMeasures.push_back(measure);
            // The flag for the current measure goes into the caller's copy, which is saved later.
            // Setting it on a freshly loaded copy would be undone by that save. Other measures
            // have no such copy and are loaded, changed and saved here.
            if (measure == destinationMeasure) {
                destinationSpec.record.meflag |= kMeflagExpressionsBit;
            } else {
                MSPEC other;
                if (other.Load(measure)) {
                    other.record.meflag |= kMeflagExpressionsBit;
                    other.Save();
                }
            }
        }
    }
    rebuildListCopies();
    return true;
}

// Makes one pass over the measure's remaining assignment kinds in a fixed order; a kind that is
// not current is passed over. A kind that turns up again after a later one is left at the cursor,
// which is why PasteClipMeasureData calls this in a loop. False means one of the helpers failed.
bool PasteClipMeasureAssigns(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                             const EREGION& destination, const ItemSelectionFlags& options, MSPEC& destinationSpec,
                             bool wholeMeasures)
{
    if (PacketTypeNow(file) == kMeasTextAssignLibType &&
        !PasteClipMeasureTextBlocks(file, sourceMeasure, destinationMeasure, source, destination, options,
                                    destinationSpec))
        return false;
    if (PacketTypeNow(file) == kMeasGraphicAssignLibType &&
        !PasteClipMeasureGraphics(file, sourceMeasure, destinationMeasure, source, destination, options,
                                  destinationSpec))
        return false;
    if (PacketTypeNow(file) == kMeasOssiaLibType &&
        !PasteClipMeasureOssias(file, sourceMeasure, destinationMeasure, source, destination, options,
                                destinationSpec))
        return false;
    if (PacketTypeNow(file) == kMidiExprsLibType &&
        !PasteClipMidiExpressions(file, destinationMeasure, source, destination, options, destinationSpec))
        return false;
    if (PacketTypeNow(file) == kFloatsLibType &&
        !PasteClipIndepSignature(file, destinationMeasure, destination, options, wholeMeasures))
        return false;
    if (PacketTypeNow(file) == kMeasNumbIndivPosLibType &&
        !PasteClipMeasNumberPositions(file, destinationMeasure, destination, options, destinationSpec))
        return false;
    if (PacketTypeNow(file) == kChordAssignLibType &&
        !PasteClipChordAssigns(file, sourceMeasure, destinationMeasure, source, destination, options,
                               destinationSpec))
        return false;
    return true;
}

bool PasteClipMeasureData(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                          const EREGION& destination, bool* cancelled, const ItemSelectionFlags& options,
                          bool wholeMeasures)
{
    const auto* packet = dynamic_cast<const MSPECLIB*>(file.cursor.packet);
    // The cursor must be on the spec of exactly this measure; otherwise nothing has been consumed
    // or changed when false is returned.
    if (!packet || packet->measure != uint16_t(sourceMeasure))
        return false;
    // Copied out of the packet before the cursor moves, because the flags at the end of this
    // method still read it.
    const MSPEC sourceSpec(packet->record, uint16_t(sourceMeasure));
    // A destination with a pickup loses it unless the clip's own first measure is pasted there.
    if (GetPickupValue(destinationMeasure) != 0 && sourceMeasure != 1)
        SetPickupValue(0);
    if (!Advance(file))
        return false;
    // The destination measures must exist before a spec can be loaded or saved. With 10 measures
    // and a region ending in 12, two are appended.
    if (GetMeasureCount() < destination.GetEndMeas())
        AppendMeasures(int16_t(destination.GetEndMeas() - GetMeasureCount()), true, 0);
    MSPEC destinationSpec;
    // All changes below collect in this copy and reach the document in the single Save near the
    // end.
    destinationSpec.Load(destinationMeasure);
    const uint8_t* measureOptions = options.measureFlags;
    if (!PasteClipKeySignature(file, sourceSpec, destinationSpec, measureOptions[kMeasureOptionKey] != 0, cancelled))
        return false;
    if (!PasteClipTimeSignature(file, sourceSpec, destinationSpec, measureOptions[kMeasureOptionTime] != 0,
                                cancelled))
        return false;
    int16_t count = 0;
    while (PasteClipMeasureRecord(file, kRecord221, sourceMeasure, destinationMeasure, &count, source,
                                  measureOptions[kMeasureOptionRecords221] != 0, destination, options)) {
    }
    if (count > 0)
        destinationSpec.record.auxflag |= kAuxflagRecords221;
    // The helper reports through a running count, so it starts over for the next record kind.
    count = 0;
    while (PasteClipMeasureRecord(file, kRecordMeasureMark, sourceMeasure, destinationMeasure, &count, source,
                                  options.measureItemFlags[kItemOptionMeasureMarks] != 0, destination, options)) {
    }
    if (PacketTypeNow(file) == kMeasExprAssignLibType &&
        !PasteClipMeasureExprAssigns(file, sourceMeasure, destinationMeasure, source, destination, options,
                                     destinationSpec, wholeMeasures)) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    PasteClipRepeats(file, destinationMeasure, destination, sourceSpec, destinationSpec,
                     measureOptions[kMeasureOptionRepeats] != 0);
    while (PacketTypeNow(file) == kTempoDefLibType) {
        const TempoDef tempo = TempoOf(file);
        if (!Advance(file))
            return false;
        // The tempo is read past whether or not it is inserted. With whole measures its position
        // needs no shift.
        if (measureOptions[kMeasureOptionTempo])
            InsertTempoRecord(tempo, destinationMeasure);
    }
    while (PasteClipMeasureRecord(file, kRecordBeatChart, sourceMeasure, destinationMeasure, &count, source,
                                  measureOptions[kMeasureOptionPositioning] != 0, destination, options)) {
    }
    // Assignment kinds may follow one another in another order than the helper tests them, so
    // passes are repeated until one leaves the cursor where it was. The change counter also makes
    // sure the loop ends.
    for (;;) {
        const uint64_t before = file.cursor.changes;
        if (!PasteClipMeasureAssigns(file, sourceMeasure, destinationMeasure, source, destination, options,
                                     destinationSpec, true)) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
        if (!file.cursor.ChangedSince(before))
            break;
    }
    // From here on values are copied field by field from the source spec, each group under its own
    // option; an option that is off leaves the destination's values in place.
    const MeasSpecData& from = sourceSpec.record;
    MeasSpecData& to = destinationSpec.record;
    if (measureOptions[kMeasureOptionWidth])
        to.measpace = from.measpace;
    if (measureOptions[kMeasureOptionPositioning])
        CopyBits(&to.auxflag, from.auxflag, kAuxflagPositioningMask);
    if (measureOptions[kMeasureOptionNumbers])
        CopyBits(&to.auxflag, from.auxflag, kAuxflagHasIndivMeasNumbers);
    if (measureOptions[kMeasureOptionNewflag11])
        CopyBits(&to.newflag, from.newflag, kNewflagNewPage);
    if (measureOptions[kMeasureOptionMeflag15])
        CopyBits(&to.meflag, from.meflag, kMeflagNewSystem);
    if (measureOptions[kMeasureOptionSpacing]) {
        to.frontSpaceExtra = from.frontSpaceExtra;
        to.backSpaceExtra = from.backSpaceExtra;
    }
    if (measureOptions[kMeasureOptionRepeats]) {
        destinationSpec.SetForwardRepeat(sourceSpec.HasForwardRepeat());
        // Joined with the destination's own state, because PasteClipRepeats may just have set a
        // backward repeat that a plain copy would clear.
        destinationSpec.SetBackwardRepeat(sourceSpec.HasBackwardRepeat() || destinationSpec.HasBackwardRepeat());
        CopyBits(&to.meflag, from.meflag, kMeflagRepeatEnding);
    }
    if (measureOptions[kMeasureOptionBarlines]) {
        CopyBits(&to.meflag, from.meflag, kMeflagClosingBarlineBits);
        CopyBits(&to.newflag, from.newflag, kNewflagLeftBarlineMask);
        CopyBits(&to.auxflag, from.auxflag, kAuxflagClosingBarlineBits);
        // Shape packets are read from the stream here, so the closing barline must be handled
        // before the left one, and both after the assignments. The used-record list serves shapes
        // imported before.
        if (sourceSpec.GetBarlineKind() == kBarlineCustom && from.customBarShape != 0)
            to.customBarShape = PasteBarlineShape(file, from.customBarShape);
        if (sourceSpec.GetLeftBarlineKind() == kBarlineCustom && from.customLeftBarShape != 0)
            to.customLeftBarShape = PasteBarlineShape(file, from.customLeftBarShape);
    }
    // The stored spec is loaded again for its old time signature; after the Save below it could no
    // longer be told.
    MSPEC stored;
    stored.Load(destinationMeasure);
    TIMESIG before;
    TIMESIG after;
    stored.GetTimeSig(&before);
    destinationSpec.GetTimeSig(&after);
    destinationSpec.Save();
    // Rebuilding is limited to a real change of the signature. It comes after the Save so that it
    // works from the new one.
    if (before.beats != after.beats || before.beatDuration != after.beatDuration || before.flags != after.flags)
        RebuildScratchStaffFrames(destinationMeasure, destinationMeasure);
    return true;
}

// Handles a measure of a region that need not cover it fully. Key, time, repeats and the other
// properties of the measure are read past, while marks, expressions, tempo changes and assignments
// go in as selected. The second half goes through the staves of the measure for their clefs.
bool PasteClipMeasureItems(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                           const EREGION& destination, bool* cancelled, const ItemSelectionFlags& options,
                           STVLIST<FIRSTCLEFCLIP>& firstClefs, bool)
{
    // Looked at before anything is consumed, so a break leaves this measure untouched.
    if (IsUserBreak(kBreakFlags)) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    const auto* packet = dynamic_cast<const MSPECLIB*>(file.cursor.packet);
    if (!packet || packet->measure != uint16_t(sourceMeasure))
        return false;
    const MSPEC sourceSpec(packet->record, uint16_t(sourceMeasure));
    MSPEC destinationSpec;
    destinationSpec.Load(destinationMeasure);
    if (!Advance(file))
        return false;
    // Paste is false: the packets are consumed, but a partial paste does not change the signatures
    // of the destination.
    if (!PasteClipKeySignature(file, sourceSpec, destinationSpec, false, cancelled) ||
        !PasteClipTimeSignature(file, sourceSpec, destinationSpec, false, cancelled))
        return false;
    int16_t count = 0;
    while (PasteClipMeasureRecord(file, kRecord221, sourceMeasure, destinationMeasure, &count, source, false,
                                  destination, options)) {
    }
    count = 0;
    while (PasteClipMeasureRecord(file, kRecordMeasureMark, sourceMeasure, destinationMeasure, &count, source,
                                  options.measureItemFlags[kItemOptionMeasureMarks] != 0, destination, options)) {
    }
    if (count > 0)
        destinationSpec.record.auxflag |= kAuxflagMeasureMarks;
    if (PacketTypeNow(file) == kMeasExprAssignLibType &&
        !PasteClipMeasureExprAssigns(file, sourceMeasure, destinationMeasure, source, destination, options,
                                     destinationSpec, false)) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    PasteClipRepeats(file, destinationMeasure, destination, sourceSpec, destinationSpec, false);
    const int32_t tempoShift = destination.GetStartVDU() - source.GetStartVDU();
    while (PacketTypeNow(file) == kTempoDefLibType) {
        TempoDef tempo = TempoOf(file);
        if (!Advance(file))
            return false;
        // The region test uses the clip's own position, so it must come before the shift.
        if (options.measureFlags[kMeasureOptionTempo] && IsClipPosInRegion(source, sourceMeasure, tempo.eldur)) {
            int16_t measure = destinationMeasure;
            int32_t position = tempo.eldur;
            ShiftClipPosition(tempoShift, 0, destinationSpec.record.measpace, &measure, &position);
            // The shift may have moved the tempo into a neighbouring measure, so both the position
            // and the measure come from it.
            tempo.eldur = position;
            InsertTempoRecord(tempo, measure);
        }
    }
    while (PasteClipMeasureRecord(file, kRecordBeatChart, sourceMeasure, destinationMeasure, &count, source, false,
                                  destination, options)) {
    }
    if (!PasteClipMeasureAssigns(file, sourceMeasure, destinationMeasure, source, destination, options,
                                 destinationSpec, false)) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    // Saved before the clefs are handled; from here on this copy is only read, for its measure
    // width.
    destinationSpec.Save();

    // The clip's clefs.
    const int32_t clefMode = options.notes.clefMode;
    const int32_t shift = destination.GetStartVDU() - source.GetStartVDU();
    const bool firstMeasure = sourceMeasure == source.GetStartMeas();
    for (;;) {
        // Moves to the next staff's holder but stops at the next measure spec, which belongs to
        // the caller's next round.
        if (SkipClipPacketsUntil(file, kGfHoldClipType, kMspecLibType, 0) != 0 ||
            PacketTypeNow(file) != kGfHoldClipType)
            break;
        const auto* holder = static_cast<const GFHOLDCLIP*>(file.cursor.packet);
        const int16_t clipStaff = int16_t(holder->staff);
        const uint16_t holderFlags = holder->flags;
        const int16_t holderClef = int16_t(holder->clefWord);
        const int16_t holderSize = int16_t(holder->clefWord2);
        const int16_t slot = GetSlotFromInst(kClipStaffListId, clipStaff);
        // The clip's staves are counted from the first destination staff: clip slot 1 with start
        // slot 4 gives slot 4. A staff missing from the clip's list, or without a counterpart
        // here, is skipped.
        const int16_t destinationSlot = slot > 0 ? int16_t(slot + destination.GetStartSlot() - 1) : 0;
        const int16_t staff = destinationSlot > 0 ? GetInstFromSlot(destination.GetIUList(), destinationSlot) : 0;
        if (!Advance(file))
            return false;
        if (staff <= 0)
            continue;
        const EREGION toEnd(destination.GetIUList(), staff, destination.GetStartMeas(),
                            destination.GetStartVDU(), staff, destination.GetEndMeas(),
                            destination.GetEndVDU());
        const int16_t index = FindFirstClefIndex(firstClefs, clipStaff);
        FIRSTCLEFCLIP* first = index >= 0 ? &firstClefs.GetItems()[index] : nullptr;
        if (firstMeasure && first && int16_t(first->clef) >= 0) {
            // A negative clefBefore means no earlier clef is known, so that alone does not count
            // as a change.
            const bool startsWithChange = first->clefBefore >= 0 && first->clefBefore != int16_t(first->clef);
            if ((clefMode == 1 && startsWithChange) || clefMode == 2) {
                const int16_t there =
                    GetClefAtPosition(staff, destination.GetStartMeas(), destination.GetStartVDU());
                // A clef already in force is not set again unless it must always be shown.
                if (there != int16_t(first->clef) || first->showMode == kClefAlwaysShown)
                    ApplyClefChange(toEnd, 0, int16_t(first->clef), int16_t(first->showMode),
                                      int16_t(first->clefSize), first->hidden != 0, kClefDefaultOffsetMarker, 0);
                // Marks the first clef as spent. Later holders of the same clip staff test for a
                // nonnegative clef and so do not apply it again.
                first->clef = uint16_t(-1);
            }
        }
        if ((holderFlags & kFrameHolderHasClefList) != 0) {
            while (const auto* record = dynamic_cast<const OTLIB*>(file.cursor.packet)) {
                if (record->packetType != kClefListTag)
                    break;
                CLEFENUM entry;
                std::memcpy(static_cast<void*>(&entry), record->payload, sizeof(entry));
                if (!Advance(file))
                    return false;
                // A clef exactly at the region's start was already dealt with as the first clef
                // above. The entry has been read past by now, so it can be left without stalling
                // the loop.
                if ((firstMeasure && entry.clefVdu == source.GetStartVDU()) ||
                    !IsClipPosInRegion(source, sourceMeasure, entry.clefVdu))
                    continue;
                int16_t measure = destinationMeasure;
                int32_t position = entry.clefVdu;
                ShiftClipPosition(shift, staff, destinationSpec.record.measpace, &measure, &position);
                const bool differs = GetClefAtPosition(staff, measure, position) != entry.clef;
                // An always shown clef goes in whatever the mode; otherwise the mode must allow
                // it, the staff must be a real one, and the clef must differ from the one in force
                // at that place.
                if ((clefMode != 0 && staff != int16_t(kPlaceholderStaff) && differs) ||
                    entry.GetShowMode() == kClefAlwaysShown) {
                    // The change reaches from the clef's new place to the end of the destination,
                    // not to the end of the measure.
                    const EREGION from(destination.GetIUList(), staff, measure, position, staff,
                                       destination.GetEndMeas(), destination.GetEndVDU());
                    ApplyClefChange(from, 0, entry.clef, entry.GetShowMode(), entry.percent, entry.IsHidden(), kClefDefaultOffsetMarker, 0);
                }
            }
        } else if (!(firstMeasure && source.GetStartVDU() == 0) &&
                   IsClipPosInRegion(source, sourceMeasure, 0)) {
            // Here the holder has a single clef for the whole measure, so position 0 is what gets
            // shifted.
            int16_t measure = destinationMeasure;
            int32_t position = 0;
            ShiftClipPosition(shift, staff, destinationSpec.record.measpace, &measure, &position);
            // 0x20 wins over 0x10 if both are set. Mode 2 makes the condition below pass even when
            // the clef in force is the same.
            const int16_t showMode = (holderFlags & 0x20) != 0 ? 2 : ((holderFlags & 0x10) != 0 ? 1 : 0);
            const bool differs = GetClefAtPosition(staff, measure, position) != holderClef;
            // In mode 1 an unspent first clef equal to this one is not a change within the region,
            // so it is left out.
            const bool sameAsFirst = clefMode == 1 && first && int16_t(first->clef) == holderClef;
            if (((clefMode != 0 && staff != int16_t(kPlaceholderStaff) && differs) || showMode == 2) &&
                !sameAsFirst) {
                const EREGION from(destination.GetIUList(), staff, measure, position, staff,
                                   destination.GetEndMeas(), destination.GetEndVDU());
                ApplyClefChange(from, 0, holderClef, showMode, holderSize, (holderFlags & 0x01) != 0, kClefDefaultOffsetMarker, 0);
                if (first)
                    first->clef = uint16_t(-1);
            }
        }
    }
    return true;
}

// Staff and layer are packed into one word, staff 3 with layer 1 giving 0x00030001. The 16-bit
// casts keep a negative layer from spreading into the staff half; Look builds its keys in the same
// way.
bool ClipEntryWalk::HasEntries(int16_t staff, int16_t layer) const
{
    const uint32_t key = uint32_t(uint16_t(staff)) << 16 | uint16_t(layer);
    return std::find(staffLayers.begin(), staffLayers.end(), key) != staffLayers.end();
}

namespace {

// A status no read leaves, so that every error a read leaves is seen, also
// one equal to the status the file had.
constexpr int32_t kNoReadFailure = INT32_MIN;

}  // namespace

// Starts a recording: the walk is emptied, the starting place noted, and the file's status
// replaced by a marker so that each failed read can be told apart. The walk and the file must
// outlive the recorder, which holds references to both.
ClipEntryWalkRecorder::ClipEntryWalkRecorder(LIBFILE& walkedFile, ClipEntryWalk* filled)
    : file(walkedFile), walk(*filled), savedStatus(walkedFile.status)
{
    walk = ClipEntryWalk();
    int32_t position = 0;
    // On failure start keeps its default, and ScanClipEntryWalk reads nothing when that is
    // negative.
    if (file.GetPosition(&position) == 0)
        walk.start = position;
    // A place that cannot be told is never followed; its error stays.
    savedStatus = file.status;
    file.status = kNoReadFailure;
}

// Leaves the file with the status a plain walk would have left: the last error recorded, or the
// earlier status if there was none. The marker must not remain in the file.
ClipEntryWalkRecorder::~ClipEntryWalkRecorder()
{
    file.status = walk.failures.empty() ? savedStatus : walk.failures.back().status;
}

// To be called on the current packet before it is read past, as walk.packets is then that packet's
// index. It keeps the staff and layer in force and records measures and durations as steps.
void ClipEntryWalkRecorder::Look(const LIBPACKET& packet)
{
    const uint16_t type = packet.packetType;
    if (type == kGfHoldClipType) {
        staff = int16_t(static_cast<const GFHOLDCLIP&>(packet).staff);
        // A new staff starts in layer 0 until a layer packet says otherwise; PasteClipStaffEntries
        // applies the same rule, and the two must agree.
        layer = 0;
    } else if (type == kLayerClipType) {
        layer = int16_t(static_cast<const LAYERCLIP&>(packet).layer);
    } else if (type == kFrameDuraType) {
        walk.steps.push_back({walk.packets, type, static_cast<const FRAMEDURA&>(packet).duration});
    } else if (type == kMspecLibType) {
        walk.steps.push_back({walk.packets, type, int16_t(static_cast<const MSPECLIB&>(packet).measure)});
    } else if (type == kEntryDataType && !walk.HasEntries(staff, layer)) {
        // A pair is entered once, at its first entry; further entries of it add nothing.
        walk.staffLayers.push_back(uint32_t(uint16_t(staff)) << 16 | uint16_t(layer));
    }
}

// To be called once after each read, also a failed one. The error is filed under the index of the
// packet just left, so the count goes up only afterwards.
void ClipEntryWalkRecorder::ReadPast()
{
    if (file.status != kNoReadFailure) {
        walk.failures.push_back({walk.packets, file.status});
        file.status = kNoReadFailure;
    }
    ++walk.packets;
}

// Walks the clip from the current packet to its end and fills the record, then restores place,
// cursor and status so that the caller notices no movement.
void ScanClipEntryWalk(LIBFILE& file, ClipEntryWalk* walk)
{
    const int32_t savedStatus = file.status;
    const LibPacketCursor savedCursor = file.cursor;
    {
        // The inner block ends the recorder first. Its destructor sets the file's status, which
        // the restore at the end then overrides.
        ClipEntryWalkRecorder recorder(file, walk);
        while (walk->start >= 0 && file.cursor.packet && file.cursor.packet->packetType != 0) {
            recorder.Look(*file.cursor.packet);
            const bool read = Advance(file);
            // Comes before the test of the read, so that the last packet and its error are still
            // recorded.
            recorder.ReadPast();
            if (!read)
                break;
        }
    }
    if (walk->start >= 0)
        file.Seek(walk->start);
    file.cursor = savedCursor;
    // Restored last, because the seek may itself change the status.
    file.status = savedStatus;
}

// Pastes one clip staff and layer into one destination staff and layer. With the entries flag the
// clip's entries are inserted. Without it, replace true lays their details onto entries already
// there, and replace false inserts filler rests of the same lengths that carry the details. Stream
// position and cursor are restored, also after a break. False means a break or a failed read.
bool PasteClipStaffEntries(LIBFILE& file, const EREGION& source, const EREGION& destination,
                           int32_t measureDuration, bool replace, int16_t clipStaff, int16_t clipLayer,
                           int16_t destinationLayer, int16_t destinationStaff, bool* cancelled,
                           const ItemSelectionFlags& options, const ClipEntryWalk* known, TGRAF* reusedFrame,
                           TGRAF* reusedStream)
{
    // In stream mode entries are gathered in a separate frame and inserted at the end; otherwise
    // the destination's frames are changed in place and saved as the walk passes them.
    const bool streamMode = options.notes.entriesFlag != 0 || !replace;
    const int16_t startMeasure = destination.GetStartMeas();
    int32_t insertAt = destination.GetStartVDU();
    // In a measure with a pickup the layer's entries are counted from the pickup's start, so the
    // insertion point is moved back by that much.
    if (GetPickupValue(startMeasure) != 0)
        insertAt -= GetPickupStartPos(startMeasure);
    // The two frames are lent as a pair; with just one given, the method uses its own for both.
    const bool lent = reusedFrame && reusedStream;
    LentOrOwnFrame lentFrame(lent ? reusedFrame : nullptr);
    TGRAF& frame = lentFrame.Frame();
    LentOrOwnFrame lentStream(lent ? reusedStream : nullptr);
    TGRAF& stream = lentStream.Frame();
    int16_t frameMeasure = startMeasure;
    frame.LoadLayerFrame(uint16_t(destinationStaff), uint16_t(startMeasure), destinationLayer, false, nullptr, false,
                         true, nullptr);
    int32_t insertIndex = 0;
    // Must be asked before the filler below is added, or the layer would no longer count as empty.
    const bool layerWasEmpty = frame.GetEntryCount() == 0;
    bool anyClipEntry = false;
    if (streamMode) {
        if (frame.GetEntryCount() == 0 && (!replace || insertAt > 0)) {
            // An empty layer gets a rest up to the insertion point, so that pasting at 2048 does
            // not slide the entries to 0. Without replace the rest covers the whole measure.
            AppendFillerRest(frame, replace ? insertAt : measureDuration, 2);
            frame.CalcElapsedAndDurations(0);
        }
        // The first entry at or after the insertion point marks the place. With entries at 0,
        // 1024, 2048 and 3072, both 1500 and 2048 give index 2; if none is that late the new ones
        // go to the end.
        insertIndex = frame.GetEntryCount();
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            if (frame.GetEntry(i)->elapsed >= insertAt) {
                insertIndex = i;
                break;
            }
        }
    }
    // Position of the next clip entry in the destination measure; merge mode uses it to find its
    // counterpart.
    int32_t running = destination.GetStartVDU();
    frame.CalcElapsedAndDurations(0);
    // The run of clip entries at one position (a chord and its grace notes).
    int32_t countPosition = -1;
    bool countGrace = false;
    bool countVoice2 = false;
    int16_t sameCount = 0;

    // The walk goes to the end of the clip for this one staff and layer, and the caller goes on
    // from here afterwards.
    int32_t savedPosition = 0;
    file.GetPosition(&savedPosition);
    const LibPacketCursor savedCursor = file.cursor;

    int16_t currentStaff = 0;
    int16_t currentLayer = 0;
    // -1 means no duration was read since the last measure spec; closeGap then adds nothing.
    int32_t frameDuration = -1;
    int16_t currentMeasure = 0;
    int32_t inMeasure = 0;
    bool measureOpen = false;
    // The clip's durations and positions are outside values: positions move
    // in 64 bits and stay inside the 32-bit range.
    const auto moved = [](int32_t at, int64_t by) {
        return int32_t(std::clamp<int64_t>(int64_t(at) + by, INT32_MIN, INT32_MAX));
    };
    auto closeGap = [&](bool last) {
        if (!measureOpen || frameDuration < 0)
            return;
        // What the clip's entries leave open in the measure. The first measure counts from the
        // region's start and the last one to its end, inclusive. For a region 1024 to 2047 in a
        // measure of 4096 without entries: 4096 - 1024 + 2047 - 4096 + 1 = 1024.
        int64_t gap = int64_t(frameDuration) - inMeasure;
        if (currentMeasure == source.GetStartMeas())
            gap -= source.GetStartVDU();
        if (last && currentMeasure == source.GetEndMeas() && source.GetEndVDU() != kEndOfMeasure)
            gap += int64_t(source.GetEndVDU()) - frameDuration + 1;
        // A gap longer than any measure is damage; nothing fills it.
        if (gap > 0 && gap <= kLongestMeasureDuration && currentMeasure != 0) {
            AppendFillerRest(stream, int32_t(gap), 2);
            running = moved(running, gap);
        }
    };
    bool ok = true;
    // The record stands in only if it was taken from this very place and holds no entry for this
    // staff and layer.
    const bool followKnown =
        known && known->start == savedPosition && !known->HasEntries(clipStaff, clipLayer);
    if (followKnown) {
        // Nothing of this staff and layer is in the clip: the walk would only
        // follow the measures and check the queue, so the scan's record of
        // them stands in for the clip.
        size_t step = 0;
        size_t failure = 0;
        // Applies the recorded steps and errors of packets below end, doing for each what the live
        // walk does at that packet. Step and failure carry on from call to call, so nothing is
        // played twice.
        const auto playUpTo = [&](int32_t end) {
            for (; step < known->steps.size() && known->steps[step].index < end; ++step) {
                const ClipEntryWalk::Step& at = known->steps[step];
                if (at.type == kFrameDuraType) {
                    frameDuration = at.value;
                } else {
                    if (streamMode)
                        closeGap(false);
                    currentMeasure = int16_t(at.value);
                    inMeasure = 0;
                    measureOpen = true;
                    frameDuration = -1;
                }
            }
            for (; failure < known->failures.size() && known->failures[failure].index < end; ++failure)
                file.status = known->failures[failure].status;
        };
        // Checks at packets 0, 64, 128 and so on, as the live walk does, with the steps before
        // that packet already played.
        for (int32_t check = 0; check < known->packets; check += kPacketsPerBreakCheck) {
            playUpTo(check);
            if (IsUserBreak(kBreakFlags)) {
                if (cancelled)
                    *cancelled = true;
                ok = false;
                break;
            }
        }
        // Plays what lies after the last check, so that closeGap below sees the final measure.
        if (ok)
            playUpTo(INT32_MAX);
    }
    // The walk goes over the whole clip for every staff and layer: the queue
    // is looked at every so many packets, often enough for a key press to
    // stop it at once, not at every packet.
    int32_t walked = 0;
    while (!followKnown && file.cursor.packet && file.cursor.packet->packetType != 0) {
        // The count is raised after the test, so the very first packet is already checked.
        if (walked++ % kPacketsPerBreakCheck == 0 && IsUserBreak(kBreakFlags)) {
            if (cancelled)
                *cancelled = true;
            ok = false;
            break;
        }
        const LIBPACKET* packet = file.cursor.packet;
        const uint16_t type = packet->packetType;
        if (type == kGfHoldClipType) {
            currentStaff = int16_t(static_cast<const GFHOLDCLIP*>(packet)->staff);
            currentLayer = 0;
        } else if (type == kLayerClipType) {
            currentLayer = int16_t(static_cast<const LAYERCLIP*>(packet)->layer);
        } else if (type == kFrameDuraType) {
            frameDuration = static_cast<const FRAMEDURA*>(packet)->duration;
        } else if (type == kMspecLibType) {
            if (streamMode)
                closeGap(false);
            // The measure number may change only after closeGap, which compares the old one with
            // the region's ends.
            currentMeasure = int16_t(static_cast<const MSPECLIB*>(packet)->measure);
            inMeasure = 0;
            measureOpen = true;
            frameDuration = -1;
        } else if (type == kEntryDataType && currentStaff == clipStaff && currentLayer == clipLayer) {
            const auto* data = static_cast<const ENTRYDATA*>(packet);
            anyClipEntry = true;
            TENTRY entry;
            entry.notatedDuration = data->notated;
            entry.actualDuration = data->actualLow;
            entry.posOffset = int16_t(data->recordWord);
            const bool full = options.notes.entriesFlag != 0 || replace;
            if (full) {
                // Merging lays the clip entry's details onto the destination's
                // entry: only an entry the stream stores takes a stored entry,
                // or every merged clip entry would be left in the document as
                // an entry of no frame.
                entry.entryNumber = streamMode ? CreateEntry() : 0;
                entry.flags = data->flags;
                entry.flags2 = data->flags2;
                // A count beyond the slots in the packet is taken as no notes, so later loops over
                // the notes stay inside the array.
                entry.SetNoteCount(int16_t(data->noteCount <= kEntryDataNoteSlots ? data->noteCount : 0));
                for (int32_t n = 0; n < kEntryDataNoteSlots; ++n) {
                    entry.notes[n].pitchWord = data->notes[n].pitch;
                    entry.notes[n].noteWord = data->notes[n].note;
                    // Only stored entries get these words, because they are saved under the
                    // entry's number.
                    if (n < entry.noteCount && entry.entryNumber != 0) {
                        const int16_t id = GetNoteId(entry.notes[n]);
                        // The first word repeats the note id, the next three are the clip's words,
                        // and the last is left 0.
                        int16_t record[5] = {id, data->notes[n].hints[0], data->notes[n].hints[1],
                                             data->notes[n].hints[2], 0};
                        SaveNoteDetail(kPasteNoteWordsTag, entry.entryNumber, id, record);
                    }
                }
            } else {
                // The entry keeps the clip's durations but not its notes, so the filler takes up
                // the same time and later positions still fit.
                entry.flags = kFillerRestFlags;
                entry.flags2 = kFillerRestFlags2;
            }
            entry.elapsed = inMeasure;
            ClipEntryDetailWalk walk;
            walk.file = &file;
            walk.options = &options;
            walk.destinationList = destination.GetIUList();
            walk.clipStaff = clipStaff;
            walk.destinationStaff = destinationStaff;
            walk.destinationMeasure = frameMeasure;
            walk.entriesMode = streamMode;
            // Either number may be the one the details in the stream refer to, so both are handed
            // on.
            walk.clipEntry = data->entry;
            walk.clipEntry2 = data->splitFrom;
            walk.clipFlags = data->flags;
            walk.clipFlags2 = data->flags2;
            walk.cancelled = cancelled;
            const uint32_t clipFlags = data->flags;
            const int32_t duration = data->actualLow;
            // The details follow the entry packet, so the cursor has to be on them before the
            // detail walk starts. What is still needed of the entry was copied above.
            if (!Advance(file)) {
                ok = false;
                break;
            }
            if (streamMode) {
                // If the append fails there is no target; the entry's details are then passed over
                // by the ordinary walk.
                const int32_t index = stream.AppendEntryCopy(entry);
                walk.target = index >= 0 ? stream.GetEntry(index) : nullptr;
                walk.frame = &stream;
            } else {
                walk.frame = &frame;
                entry.elapsed = running;
                // Several entries can share a position, so the count tells which of them this is.
                // The same count, voice and grace kind then pick its counterpart in the
                // destination.
                entry.CountIfSamePosition(&countPosition, &countGrace, &countVoice2, &sameCount);
                walk.target = frame.FindEntryAt(running, (clipFlags & kEntryInVoice2) != 0,
                                                (clipFlags & kEntryGraceNote) != 0, sameCount);
                if (walk.target) {
                    // The flags from before the clip's bits are kept, so the detail walk can tell
                    // what the target had of its own.
                    walk.savedFlags = walk.target->flags;
                    walk.savedFlags2 = walk.target->flags2;
                    walk.target->flags |= clipFlags & kEntryAllDetailKinds;
                    walk.target->flags2 =
                        uint16_t(walk.target->flags2 | (walk.clipFlags2 & kEntryFlags2HasEntryMarks));
                }
            }
            if (walk.target && !PasteClipEntryDetails(walk)) {
                ok = false;
                break;
            }
            // Entries of the second voice sound together with the first, so they do not move the
            // position on.
            if ((clipFlags & kEntryInVoice2) == 0) {
                running = moved(running, duration);
                inMeasure = moved(inMeasure, duration);
            }
            // Merging moves on to the next destination measure once the
            // running position passes the end of this one.
            if (!streamMode && running >= DurationOf(frameMeasure) && frameMeasure <= GetMeasureCount()) {
                // Saved before the frame is emptied for the next measure. In a measure of 4096, an
                // entry that takes the position from 3072 to 4096 triggers this, and the walk goes
                // on at 0 in the next one.
                SaveTGF(&frame, destinationStaff, frameMeasure, destinationLayer, nullptr, 0, false, false, 0);
                // The length is that of the measure just finished, so it is read before the number
                // goes up.
                const int32_t length = DurationOf(frameMeasure);
                ++frameMeasure;
                frame.Empty();
                // Past the last measure the frame stays empty, and later clip entries find no
                // target in it.
                if (frameMeasure <= GetMeasureCount()) {
                    frame.LoadLayerFrame(uint16_t(destinationStaff), uint16_t(frameMeasure), destinationLayer, false,
                                         nullptr, false, true, nullptr);
                    frame.CalcElapsedAndDurations(0);
                    running = moved(running, -int64_t(length));
                }
            }
            // The detail walk left the cursor on the first packet it did not take; advancing again
            // would lose that packet.
            continue;
        }
        if (!Advance(file))
            break;
    }
    // The last measure has no following spec to close it, so its gap is closed here, cut at the
    // region's end.
    if (ok && streamMode)
        closeGap(true);
    // Status -17 alone is cleared at the end of the walk; other errors stay for the caller to see.
    if (file.status == -17)
        file.status = 0;
    // Done before the result is looked at, so the caller finds its place again after a break too.
    file.Seek(savedPosition);
    file.cursor = savedCursor;
    if (!ok)
        return false;
    if (!streamMode) {
        // Saves the measure the walk stopped in; once it has run past the last measure there is
        // nothing left to save.
        if (frameMeasure <= GetMeasureCount())
            SaveTGF(&frame, destinationStaff, frameMeasure, destinationLayer, nullptr, 0, false, false, 0);
        return true;
    }
    // A clip layer without entries adds nothing, not even filler, to a
    // destination layer that had none.
    if (!anyClipEntry && layerWasEmpty)
        return true;
    // The place moves on with each insertion, so the order is kept: from index 2, three entries
    // take 2, 3 and 4. Destination entries from there on move behind them and are not overwritten.
    int32_t at = insertIndex;
    for (int32_t i = 0; i < stream.GetEntryCount(); ++i) {
        const TENTRY* entry = stream.GetEntry(i);
        if ((entry->flags & kEntryValid) == 0)
            break;
        frame.InsertEntryCopyAt(at++, *entry);
    }
    // Inserting leaves the positions of the entries out of date, so they are computed again before
    // the frame is saved.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, destinationStaff, startMeasure, destinationLayer, nullptr, 0, false, false, 2);
    return true;
}
