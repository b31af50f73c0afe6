/*
 * Writes a region of the score into a clip file as a stream of packets. WriteRegionPackets drives
 * it: a header, one group per staff slot, then for each measure its record, the items hanging on
 * it and, when asked for, the entries of each staff, closed by an end packet. Every packet goes
 * through Send, which keeps the first error in the file's status word. Many writers answer false
 * both for "nothing there" and for a failure, so their callers look at that word to tell the two
 * apart. The file's two used-record lists keep shared definitions from being written repeatedly,
 * and must be in place before the writers run.
 */
#include "stv/clip/write_region.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "stv/clip/clip_smart_shapes.h"
#include "stv/clip/srcstaffinfo.h"
#include "stv/library/definition_writers.h"
#include "stv/library/expression_groups.h"
#include "stv/library/staff_style_groups.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/typed_record.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/libpacket.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/records/tempo_records.h"
#include "velmar/records/repeat_records.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/db/record_access_files.h"
#include "velmar/util/velmarfile.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/key_format.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/services/progress_services.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"
#include "velmar/records/entry_flags.h"

namespace region_write {

constexpr uint16_t kClipShapeTag = 214;
constexpr uint16_t kChordSuffixTag = 125;
constexpr uint16_t kFretboardPlaceholderTag = 148;
constexpr uint16_t kFretboardStyleTag = 151;
constexpr uint16_t kCompositeBeatsTag = 238;
constexpr uint16_t kCompositeDurationTag = 237;
constexpr uint16_t kMidMeasureClefListTag = 127;
constexpr uint16_t kBeatChartTag = 122;
constexpr uint16_t kMeasureMarkTag = 221;
constexpr uint16_t kRepeatEndingTextsTag = 205;
constexpr uint16_t kRepeatEndingNumbersTag = 206;
constexpr uint16_t kFrameHolderShared = 0x0040;
constexpr uint16_t kFrameHolderClefList = 0x0400;
// The largest 32-bit position, used as "to the end of the measure". Nothing may be added to it,
// since the sum would overflow.
constexpr int32_t kWholeMeasureEnd = 0x7FFFFFFF;
constexpr int16_t kWrittenLayers = 4;
constexpr uint16_t kChordNoSuffixHigh = 0x8000;
constexpr int16_t kChordPlaceholder = -4;
constexpr int16_t kChordPlaceholderHigh = -5;
constexpr uint16_t kShapeBarline = 0xE;

// The running state of one stream: the last duration written, the offsets
// of the measures written so far, and the working region.
struct RegionWrite {
    // Both pointers are borrowed from the caller of WriteRegionPackets and live only as long as
    // that call.
    LIBFILE* file = nullptr;
    const EREGION* region = nullptr;
    int16_t topSlot = 0;
    int16_t bottomSlot = 0;
    // Shared by the measure loop and the staff writer, so a duration packet goes out only when the
    // value differs from the last one in the stream. Starting at 0 makes the first measure with a
    // real duration write one.
    int32_t lastDuration = 0;
    uint32_t entryMask = 0xFFFFFFFF;
    uint16_t entryMask2 = 0xFFFF;
};

// A packet write; a failure stays in the file's error word.
bool Send(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    if (status != 0) {
        // Only the first error is kept; a later failure does not replace it. The word is not
        // tested before writing, so a caller that must stop has to look at the answer or at the
        // word itself.
        if (file.status == 0)
            file.status = status;
        return false;
    }
    return true;
}

bool IsNewUsed(LIBRUSEDFILE* list, uint16_t kind, uint16_t id)
{
    // The question also records the id, so it is to be asked last in a condition, when the
    // definition will be written if the answer is yes. Without a list every id counts as new and
    // its definition is written each time.
    return list == nullptr || !list->CheckAndAdd(kind, id);
}

// The measure's duration as the clip counts it: its pickup when it has one,
// else its time signature's.
int32_t MeasureDuration(int16_t measure)
{
    const int16_t pickup = GetPickupValue(measure);
    if (pickup > 0)
        return pickup;
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    return spec.record.TimeSig().GetMeasureDuration();
}

// Where an item of measure M stands in the clip: the measures of the region
// before M, plus its own position, less the region's start position.
int32_t ClipPosition(const EREGION& region, int16_t measure, int32_t position)
{
    // With 4096 per measure and a region from measure 3, position 1024, an item at 512 in measure
    // 5 gets 4096 + 4096 + 512 - 1024 = 7680. An item left of the start in the first measure comes
    // out negative: position 0 in measure 3 gives -1024.
    int32_t before = 0;
    for (int16_t m = region.GetStartMeas(); m < measure; ++m)
        before += MeasureDuration(m);
    return before + position - region.GetStartVDU();
}

bool WriteStaffHeader(LIBFILE& file, const EREGION& region, int16_t slot)
{
    INSTUSEDLIB packet(region.GetIUList());
    // The lookup also fills the packet's slot record. An empty slot answers false, which the
    // caller takes as a failure, so it tests for the empty slot itself before calling.
    const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &packet.slot);
    if (staff == 0)
        return false;
    StaffSpec spec;
    // The staff is read as it stands at the region's start, so the notation style in force there
    // decides which companions travel. A slot whose number is negative has no staff record to load
    // and is written as standard notation.
    const bool loaded =
        staff > 0 && spec.LoadAt(staff, region.GetStartMeas(), region.GetStartVDU(), kStaffVersionWord);
    packet.notationStyle = uint16_t(loaded ? NotationStyleOf(spec) : int16_t(kNotationStyleStandard));
    if (!Send(file, packet))
        return false;
    // The staff's companions; their answers are not looked at, a failure
    // shows in the file's error word.
    if (packet.notationStyle == kNotationStyleTablature) {
        FretInstrument instrument;
        instrument.Load(spec.record.fretInstId);
        Send(file, FRETINSTLIB(instrument));
    } else if (packet.notationStyle == kNotationStylePercussion) {
        DRUMSTAFFLIB drums(spec.percussionKey.tag);
        drums.id = spec.percussionKey.id;
        // The first word of the percussion staff record names the map. The record packet goes out
        // even when no map packet can be filled from it.
        LoadOtherRecord(spec.percussionKey.tag, spec.percussionKey.id, 0, drums.setting, nullptr);
        Send(file, drums);
        DRUMMAPLIB mapPacket;
        if (FillDrumMapPacket(uint16_t(drums.setting[0]), mapPacket))
            Send(file, mapPacket);
    }
    // The staff styles assigned within the region's measures, each style's
    // group once per clip.
    MeasRange measures;
    // The range is widened to whole measures, so a style assigned before the region's start
    // position in its first measure travels too.
    measures.Init(MeasPos(region.GetStartMeas(), 0), MeasPos(region.GetEndMeas(), kWholeMeasureEnd));
    StaffStyleAssignList assignments;
    if (staff > 0)
        assignments.LoadInRange(staff, measures, false, false);
    for (int32_t i = 0; i < assignments.GetCount(); ++i) {
        SSASSIGNLIB assignPacket;
        assignPacket.staff = uint16_t(staff);
        assignPacket.assignment = assignments.GetItems()[i];
        if (!Send(file, assignPacket))
            return false;
        const uint16_t style = uint16_t(assignPacket.assignment.styleId);
        // The assignment is written every time, the style's group behind it only at its first use
        // in this stream.
        if (IsNewUsed(file.usedRecords, kStaffStyleLibType, style))
            WriteStaffStyleGroup(file, style);
    }
    FIRSTCLEFCLIP first;
    first.staff = uint16_t(staff);
    int16_t showMode = 0;
    int16_t percent = 100;
    bool atStart = false;
    first.clef = uint16_t(GetClefAtPosition(staff, region.GetStartMeas(), region.GetStartVDU(), nullptr, -1,
                                            nullptr, &showMode, &percent, &atStart));
    first.showMode = uint16_t(showMode);
    first.clefSize = uint16_t(percent);
    first.hidden = atStart ? 1 : 0;
    // The clef in force just before the region: a start of (5, 1024) asks at (5, 1023), a start of
    // (5, 0) at the end of measure 4. A region that starts in measure 1 gets -1, whatever its
    // start position.
    if (region.GetStartMeas() <= 1)
        first.clefBefore = -1;
    else if (region.GetStartVDU() != 0)
        first.clefBefore = GetClefAtPosition(staff, region.GetStartMeas(), region.GetStartVDU() - 1);
    else
        first.clefBefore = GetClefAtPosition(staff, int16_t(region.GetStartMeas() - 1), kWholeMeasureEnd);
    return Send(file, first);
}

constexpr uint16_t kClipTabNoteAlterTag = 1069;
constexpr int32_t kClipKeyedItemBytes = 30;
constexpr int32_t kClipAlterationFontWord = 5;
constexpr uint16_t kClipLyricNumberBits = 0x0FFF;

// Incidences of one item of the detail kinds written as keyed word
// packets; 0 for the kinds written as plain detail packets.
int16_t KeyedItemIncidences(uint16_t tag)
{
    // The count says how many stored incidents make up one item. WriteEntryDetailPackets
    // multiplies its item number by it to find where an item begins, so a wrong count would join
    // pieces of different items.
    if (tag == kAcciAlterLibType || tag == kNoteAlterLibType)
        return 2;
    if (tag >= kBeamAltLibFirstType && tag <= kBeamAltLibLastType)
        return 2;
    if (tag >= kLyricAssignLibFirstType && tag <= kLyricAssignLibLastType)
        return 2;
    if (tag == kTupletDefLibType)
        return 3;
    if (tag == kPerfDataLibType || tag == kLyricEntryInfoLibType)
        return 1;
    return 0;
}

// The text a lyric assignment names, under the packet code of its kind;
// written again for every assignment that names it.
bool WriteLyricText(LIBFILE& file, uint16_t tag, uint16_t firstWord)
{
    // Verse is the default; the first assignment type switches to chorus and the one after it to
    // section. Text kind and packet type have to change together, or the text would be read from
    // one kind and filed under another.
    uint16_t type = kLyricVerseType;
    uint16_t textKind = 2001;
    if (tag == kLyricAssignLibFirstType) {
        type = kLyricChorusType;
        textKind = 2002;
    } else if (tag == kLyricAssignLibFirstType + 1) {
        type = kLyricSectionType;
        textKind = 2003;
    }
    // Only the low 12 bits are the text number: a first word of 0x1003 names text 3. A number
    // without a text is no failure, and the assignment then travels alone.
    const uint16_t number = uint16_t(firstWord & kClipLyricNumberBits);
    const char* text = GetTextData(textKind, number);
    if (text == nullptr)
        return true;
    LYRCLIP packet(type);
    packet.number = number;
    packet.SetText(text, uint16_t(std::strlen(text)));
    return Send(file, packet);
}

// The entry-detail walk for one entry: every tag of every applying row.
bool WriteEntryDetails(LIBFILE& file, int16_t staff, int16_t measure, const TENTRY& entry)
{
    const EntryDetailKind* kinds = GetEntryDetailKinds();
    for (int32_t row = 0; row < kEntryDetailKindCount; ++row) {
        const EntryDetailKind& kind = kinds[row];
        // A row with both masks 0 closes the table, and a tag of 0 closes a row. The entry's own
        // flags choose the rows, so no record is looked up for a kind the entry does not claim to
        // have.
        if (kind.entryFlagMask == 0 && kind.flags2Mask == 0)
            break;
        if ((entry.flags & kind.entryFlagMask) == 0 && (entry.flags2 & kind.flags2Mask) == 0)
            continue;
        for (int32_t t = 0; t < kEntryDetailKindTagSlots && kind.tags[t] != 0; ++t) {
            if (!WriteEntryDetailPackets(file, staff, measure, kind.tags[t], entry.entryNumber, entry.splitSource))
                return false;
        }
    }
    return true;
}

// The step a note's cached staff position is written with, above it.
constexpr int16_t kNoteStepHintOffset = 10;

// The note's MIDI key in its key and in the entry's pitch context.
int16_t NoteMidiKey(const TENTRY& entry, int16_t note, const KeySpec* key)
{
    int16_t alteration = 0;
    // The displacement and the alteration come out of the same call and are used together; the key
    // turns them into a MIDI key.
    const int16_t displacement = PitchWordToDisplacement(entry.notes[note].pitchWord, &alteration);
    return DisplacementToMidiKey(displacement, alteration, key);
}

// The layer frames of staff S in measure M, cut at the region's edges.
bool WriteStaffMeasurePackets(RegionWrite& state, int16_t staff, int16_t measure)
{
    LIBFILE& file = *state.file;
    const EREGION& region = *state.region;
    const int16_t pickup = GetPickupValue(measure);
    int32_t duration = pickup;
    TIMESIG timeSig;
    // The time signature is loaded even when a pickup supplies the duration, because the frame
    // options further down need it.
    timeSig.SetForStaffMeasure(staff, measure);
    if (pickup <= 0)
        duration = timeSig.GetMeasureDuration();
    GFHOLD holder;
    const bool hasHolder = holder.Load(uint16_t(staff), uint16_t(measure));
    if (hasHolder) {
        GFHOLDCLIP packet;
        packet.staff = uint16_t(staff);
        packet.measure = uint16_t(measure);
        packet.clefWord = uint16_t(holder.clef);
        packet.clefWord2 = uint16_t(holder.clefPercent);
        // The shared bit is taken out of the written copy only; the stored holder keeps it.
        packet.flags = uint16_t(holder.flag & ~kFrameHolderShared);
        packet.layerFrame = uint16_t(holder.frames[0]);
        if (!Send(file, packet))
            return false;
        // With this flag the holder's clef word is not a clef but the id of a clef list, whose
        // records must travel with it.
        if ((holder.flag & kFrameHolderClefList) != 0 &&
            !WriteOtherRecordIncidents(uint16_t(holder.clef), kMidMeasureClefListTag, file))
            return false;
    }
    // Durations of 4096, 4096 and 3072 in a row write two packets, for the first and the third. A
    // staff with its own time signature writes one here when it differs from what the stream last
    // stated.
    if (duration != state.lastDuration) {
        FRAMEDURA packet;
        packet.measure = uint16_t(measure);
        packet.staff = uint16_t(staff);
        packet.duration = duration;
        if (!Send(file, packet))
            return false;
        state.lastDuration = duration;
    }
    // A staff measure without a holder has no frames; its duration has still been stated above.
    if (!hasHolder)
        return true;
    StaffSpec spec;
    spec.LoadAt(staff, measure, 0, kStaffVersionWord);
    const bool percussion = NotationStyleOf(spec) == kNotationStylePercussion;
    // Region positions count from the measure's start, frame positions from the start of the
    // pickup. With a pickup that starts at 3072, a region start of 3584 splits the frame at 512.
    const int32_t pickupStart = pickup > 0 ? GetPickupStartPos(measure) : 0;
    for (int16_t layer = 0; layer < kWrittenLayers; ++layer) {
        const uint16_t frameId = uint16_t(holder.frames[layer]);
        // Layer 0 needs no packet, since the holder packet has its frame. The other layers write
        // theirs before the test below, so a hidden or empty layer is still named in the stream.
        if (layer > 0) {
            LAYERCLIP packet;
            packet.staff = uint16_t(staff);
            packet.measure = uint16_t(measure);
            packet.layer = uint16_t(layer);
            packet.frame = frameId;
            if (!Send(file, packet))
                return false;
        }
        if (!IsLayerShown(layer, nullptr) || frameId == 0)
            continue;
        KeySpec key(staff, measure, &spec);
        TGRAF frame;
        if (!frame.LoadFrameById(uint16_t(staff), uint16_t(measure), layer, frameId, percussion, true, &key))
            continue;
        int32_t first = 0;
        if (measure == region.GetStartMeas()) {
            // The start is split before the end, because a split can add an entry and move the
            // indexes behind it; the end index is then counted in the frame as it finally stands.
            // A negative answer leaves the layer without entries to write.
            first = frame.SplitEntriesAt(region.GetStartVDU() - pickupStart, false, false, 0, false, false);
            if (first < 0)
                continue;
        }
        int32_t end = -1;
        if (measure == region.GetEndMeas()) {
            // The region's end position is inclusive, so the cut falls one behind it: an end of
            // 1023 splits at 1024. The whole-measure end is passed on untouched, since adding 1 to
            // it would overflow.
            const int32_t endAt =
                region.GetEndVDU() == kWholeMeasureEnd ? kWholeMeasureEnd : region.GetEndVDU() - pickupStart + 1;
            end = frame.SplitEntriesAt(endAt, false, false, 0, false, false);
        }
        // The frame's count leaves out its closing entry: every real entry.
        if (end < 0)
            end = frame.GetEntryCount();
        // These steps work on the loaded frame: options, then the caller's flag masks, then the
        // clefs. They come before the layout, which has to be worked out from the entries as they
        // will be written.
        frame.ApplyFrameOptions(frameId, uint16_t(staff), uint16_t(measure), &timeSig, &key, false);
        frame.MaskEntryFlags(state.entryMask, state.entryMask2);
        frame.ApplyClef(spec, holder, 0, kWholeMeasureEnd);
        // The staff's layout is cached with the staff's percussion map in
        // force; the mode of whoever called is put back afterwards.
        const bool keptMode = IsPercussionStaffMode();
        UpdatePercussionMode(spec);
        PreparePercussionMap(spec);
        // On a percussion staff the whole frame is marked for a new layout, so that the staff
        // positions are worked out with the map just prepared.
        if (percussion)
            frame.InvalidateEntriesInRange(0, kWholeMeasureEnd);
        frame.CalcEntryStaffLayout(int16_t(region.GetIUList()), 0, staff, measure, &key, spec, 0, 0,
                                   kWholeMeasureEnd);
        SetPercussionStaffMode(keptMode);
        // The note hints in the packets use the layout just calculated, so the entries can be
        // written only now.
        if (!WriteEntryPackets(file, staff, measure, frame, first, end, &key))
            return false;
    }
    return true;
}

// Record packets of other record (tag, id), all incidents; a name of
// 12-byte pieces, the last one padded with zeros.
bool WriteNamePieces(LIBFILE& file, uint16_t tag, uint16_t id, const char* name)
{
    // The terminating zero counts as part of the name. "Staff List 7" has 12 characters, so it
    // takes two pieces, the second holding only zeros.
    const size_t length = std::strlen(name) + 1;
    for (size_t at = 0; at < length; at += kOtLibPayloadSize) {
        uint8_t payload[kOtLibPayloadSize] = {};
        std::memcpy(payload, name + at, length - at < size_t(kOtLibPayloadSize) ? length - at : kOtLibPayloadSize);
        if (!Send(file, OTLIB(tag, id, payload)))
            return false;
    }
    return true;
}

bool WriteExpressionAssignments(LIBFILE& file, const EREGION& region, int16_t measure, int16_t top, int16_t bottom)
{
    bool wrote = false;
    for (int16_t i = 0;; ++i) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, i))
            break;
        // The mask holds the layer number plus 1, so 0 becomes -1: an expression tied to no layer,
        // which is written whatever layers are shown.
        const int16_t layer = int16_t((assign.flag & kExprAssignLayerMask) - 1);
        if (layer >= 0 && layer < kWrittenLayers && !IsLayerShown(layer, nullptr))
            continue;
        const int16_t staff = assign.GetStaff(region.GetIUList(), false);
        const int16_t slot = GetSlotFromInst(region.GetIUList(), staff);
        // Outside the slots a grouped expression still travels once, as
        // the group's member on its highest staff.
        if ((slot < top || slot > bottom) &&
            (assign.staffGroup == 0 || FindGroupLeader(measure, assign.staffGroup, -1, true) != i))
            continue;
        MEASEXPRASSIGNLIB packet;
        packet.measure = uint16_t(measure);
        // The record is copied as it stands, with its own measure position; the position within
        // the clip travels beside it.
        std::memcpy(packet.record, &assign, sizeof(packet.record));
        packet.clipPosition = ClipPosition(region, measure, assign.GetMeasurePos());
        if (!Send(file, packet))
            break;
        wrote = true;
        const uint16_t id = uint16_t(assign.dynumber);
        // The same number field names a shape expression or a text expression, depending on this
        // flag. The kinds have separate id ranges, so each is noted under its own type. A group
        // writer answers 0 for success, and any other answer ends the walk.
        if ((assign.flag & kExprAssignShape) != 0) {
            if (IsNewUsed(file.usedRecords2, kShapeExprLibType, id) && WriteShapeExprGroup(file, id) != 0)
                break;
        } else if (IsNewUsed(file.usedRecords2, kTextExprLibType, id) && WriteTextExprGroup(file, id) != 0) {
            break;
        }
    }
    // False for a measure without expressions as well as for a failure; the file's status tells
    // which.
    return wrote && file.status == 0;
}

// Each text block of the staff measure, its block and text behind it.
bool WriteMeasureTexts(LIBFILE& file, int16_t staff, int16_t measure)
{
    bool wrote = false;
    for (int16_t i = 0;; ++i) {
        MeasTextAssign assign;
        if (!assign.Load(uint16_t(staff), uint16_t(measure), i))
            break;
        MEASTEXTASSIGNLIB packet;
        packet.cmp1 = uint16_t(staff);
        packet.cmp2 = uint16_t(measure);
        static_assert(sizeof(MeasTextAssign) <= sizeof(packet.words));
        std::memcpy(packet.words, &assign, sizeof(assign));
        // The text block follows its assignment directly and is not checked against a used list,
        // so a block named by two assignments travels twice.
        if (!Send(file, packet) || !Send(file, TEXTBLOCKLIB(assign.block)))
            break;
        wrote = true;
    }
    return wrote && file.status == 0;
}

// Each graphic of the staff measure, with the whole file it names.
bool WriteMeasureGraphics(LIBFILE& file, int16_t staff, int16_t measure)
{
    bool wrote = false;
    // The 16-bit counter turns negative after 32767, which ends the walk even if no lookup fails.
    for (int16_t i = 0; i >= 0; ++i) {
        GraphicRecord graphic;
        if (!MeasureGraphicExists(&graphic, staff, measure, i))
            break;
        MEASGRAPHICASSIGNLIB packet;
        packet.cmp1 = uint16_t(staff);
        packet.cmp2 = uint16_t(measure);
        static_assert(sizeof(packet.record) == sizeof(graphic));
        std::memcpy(packet.record, &graphic, sizeof(packet.record));
        const uint16_t id = uint16_t(packet.record[MEASGRAPHICASSIGNLIB::kGraphicIdWord]);
        VELMARFILE graphicFile;
        // The file's contents are put into the packet only when the graphic names a file and that
        // file can be loaded; otherwise the packet goes out with the record alone.
        if (id != 0 && LoadGraphicFile(id, &graphicFile))
            packet.LoadGraphicFile(graphicFile);
        if (!Send(file, packet))
            break;
        wrote = true;
    }
    return wrote && file.status == 0;
}

// The individually placed measure numbers of the staff measure, one packet
// per number.
bool WriteMeasureNumberPositions(LIBFILE& file, int16_t staff, int16_t measure)
{
    bool wrote = false;
    for (int16_t group = 0; group >= 0; ++group) {
        MeasNumbIndivPos number;
        if (!number.LoadGroup(uint16_t(staff), uint16_t(measure), group, nullptr))
            break;
        MeasNumbIndivPosLib packet;
        packet.cmp1 = uint16_t(staff);
        packet.cmp2 = uint16_t(measure);
        static_assert(sizeof(packet.words) == sizeof(MeasNumbIndivPos));
        std::memcpy(packet.words, &number, sizeof(packet.words));
        if (!Send(file, packet))
            break;
        wrote = true;
    }
    return wrote && file.status == 0;
}

// Each ossia of the staff measure with its three records; a missing record
// ends the walk and answers false.
bool WriteOssias(LIBFILE& file, int16_t staff, int16_t measure)
{
    constexpr uint16_t kOssiaFrame = 120;
    constexpr uint16_t kOssiaLayout = 119;
    constexpr uint16_t kOssiaPlacement = 118;
    bool wrote = false;
    for (int16_t i = 0;; ++i) {
        MeasOssiaAssign assign;
        if (!assign.Load(uint16_t(staff), uint16_t(measure), i))
            break;
        MEASOSSIALIB packet;
        packet.cmp1 = uint16_t(staff);
        packet.cmp2 = uint16_t(measure);
        static_assert(sizeof(MeasOssiaAssign) <= sizeof(packet.assignment));
        std::memcpy(packet.assignment, &assign, sizeof(assign));
        const uint16_t id = uint16_t(assign.arbnum);
        uint8_t placement[kOtLibPayloadSize] = {};
        // All three records are fetched before anything is sent, so an ossia is written complete
        // or not at all. Ossias sent earlier in the walk stay in the stream.
        if (!LoadOtherRecord(kOssiaFrame, id, 0, packet.record120, nullptr) ||
            !LoadOtherRecord(kOssiaLayout, id, 0, packet.record119, nullptr) ||
            !LoadOtherRecord(kOssiaPlacement, id, 0, placement, nullptr))
            return false;
        // One stored record is spread over two packet fields, long words first and the remaining
        // words behind them; together they must cover it exactly.
        static_assert(sizeof(packet.record118Longs) + sizeof(packet.record118Words) == kOtLibPayloadSize);
        std::memcpy(packet.record118Longs, placement, sizeof(packet.record118Longs));
        std::memcpy(packet.record118Words, placement + sizeof(packet.record118Longs), sizeof(packet.record118Words));
        if (!Send(file, packet))
            break;
        wrote = true;
    }
    return wrote && file.status == 0;
}

// The staff's continuous MIDI data in the measure, event by event.
bool WriteMidiExpressions(LIBFILE& file, int16_t staff, int16_t measure)
{
    bool wrote = false;
    for (int16_t i = 0; i >= 0; ++i) {
        MidiEventRecord record;
        if (!LoadMidiExpression(&record, staff, measure, i))
            break;
        MidiExprsLib packet;
        // Here the measure is the first key and the staff the second, the reverse of the text,
        // graphic and ossia packets. The independent signature packet uses this order too.
        packet.cmp1 = uint16_t(measure);
        packet.cmp2 = uint16_t(staff);
        static_assert(sizeof(MidiEventRecord) <= sizeof(packet.words));
        std::memcpy(packet.words, &record, sizeof(record));
        if (!Send(file, packet))
            break;
        wrote = true;
    }
    return wrote && file.status == 0;
}

// The staff's own key and time signature in the measure, when it has them.
bool WriteIndependentSignature(LIBFILE& file, int16_t staff, int16_t measure)
{
    IndepSigRec record;
    if (!record.Load(staff, measure))
        return false;
    FLOATSLib packet;
    packet.cmp1 = uint16_t(measure);
    packet.cmp2 = uint16_t(staff);
    static_assert(sizeof(IndepSigRec) <= sizeof(packet.words));
    std::memcpy(packet.words, &record, sizeof(record));
    return Send(file, packet) && file.status == 0;
}

bool WriteChordAssignments(LIBFILE& file, const EREGION& region, int16_t staff, int16_t measure)
{
    bool wrote = false;
    for (int16_t i = 0;; ++i) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, i))
            break;
        ChordAssignLib packet;
        packet.cmp1 = uint16_t(staff);
        packet.cmp2 = uint16_t(measure);
        const bool placeholder = chord.suffix == 0;
        if (placeholder)
            chord.suffix = (chord.showPlay & kChordNoSuffixHigh) != 0 ? kChordPlaceholderHigh : kChordPlaceholder;
        static_assert(sizeof(packet.record) <= sizeof(ChordAssign));
        std::memcpy(packet.record, &chord, sizeof(packet.record));
        packet.clipPosition = ClipPosition(region, measure, chord.horzDav);
        if (!Send(file, packet))
            break;
        wrote = true;
        if (!placeholder) {
            if (IsNewUsed(file.usedRecords2, kChordSuffixTag, uint16_t(chord.suffix)))
                WriteChordSuffix(file, chord.suffix);
        } else {
            // A chord without a suffix has no suffix definition to send, so the fretboard record
            // of its group goes instead, once per group in this stream.
            const int16_t group = chord.suffix == kChordPlaceholderHigh ? kChordGroupLowerNoSuffix
                                                                         : kChordGroupUpperNoSuffix;
            if (IsNewUsed(file.usedRecords2, kFretboardPlaceholderTag, uint16_t(group)))
                WriteRecordWithReferences(file, kFretboardPlaceholderTag, uint16_t(group), false);
        }
        if (chord.fbStyleID != 0 && IsNewUsed(file.usedRecords2, kFretboardStyleTag, chord.fbStyleID))
            WriteRecordWithReferences(file, kFretboardStyleTag, chord.fbStyleID, false);
    }
    return wrote && file.status == 0;
}

}  // namespace region_write

using namespace region_write;

bool WriteOtherRecordIncidents(uint16_t id, uint16_t tag, LIBFILE& file)
{
    for (int16_t j = 0; j >= 0; ++j) {
        uint8_t payload[kOtLibPayloadSize] = {};
        // The first missing incident ends the list normally, so an id with no records at all is
        // also a success; false means that a packet could not be written.
        if (!LoadOtherRecord(tag, id, j, payload, nullptr))
            return true;
        if (!Send(file, OTLIB(tag, id, payload)))
            return false;
    }
    return true;
}

bool WriteStaffListPackets(uint16_t list, LIBFILE& file)
{
    constexpr uint16_t kStaffListNameTag = 225;
    char name[128] = {};
    size_t length = 0;
    // At most ten pieces of 12 bytes fit the condition: 108 + 12 is below 128, 120 + 12 is not.
    // The last 8 bytes of the buffer therefore stay zero and end the name even when the stored
    // pieces do not.
    for (int16_t j = 0; j >= 0 && length + kOtLibPayloadSize < sizeof(name); ++j) {
        uint8_t payload[kOtLibPayloadSize] = {};
        if (!LoadOtherRecord(kStaffListNameTag, list, j, payload, nullptr))
            break;
        std::memcpy(name + length, payload, kOtLibPayloadSize);
        length += kOtLibPayloadSize;
    }
    // A list without a name still gets one, built from its number: list 7 travels as "Staff List
    // 7".
    if (name[0] == 0)
        std::snprintf(name, sizeof(name), "Staff List %u", unsigned(list));
    if (!WriteNamePieces(file, kStaffListNameTag, list, name))
        return false;
    for (const uint16_t tag : {uint16_t(228), uint16_t(229), uint16_t(226), uint16_t(227)}) {
        if (!WriteOtherRecordIncidents(list, tag, file))
            return false;
    }
    return true;
}

bool WriteEntryDetailPackets(LIBFILE& file, int16_t staff, int16_t measure, uint16_t tag, int32_t entry,
                             int32_t source)
{
    (void)staff;
    (void)measure;
    // These two kinds have their own writers, whose result is read from the file's error word.
    if (tag == kSmartShapeEntryMarkLibType) {
        WriteEntrySmartShapePackets(file, staff, measure, entry);
        return file.status == 0;
    }
    if (tag == kPercussionNoteCodeLibType) {
        WriteNoteCodePackets(file, entry, source);
        return file.status == 0;
    }
    // Only the tablature note alterations of an edge piece travel keyed by
    // its source; every other kind belongs to a stored entry.
    const int32_t keyed = entry != 0 ? entry : (tag == kClipTabNoteAlterTag ? source : 0);
    if (keyed == 0)
        return file.status == 0;
    // The 32-bit number is split into the two 16-bit keys of a detail record, high half first:
    // 0x00012345 gives 1 and 0x2345.
    const uint16_t cmp1 = uint16_t(uint32_t(keyed) >> 16);
    const uint16_t cmp2 = uint16_t(keyed);
    if (tag == kArticAssignLibType) {
        for (int16_t j = 0;; ++j) {
            ArticAssign assign;
            if (!assign.LoadForEntry(keyed, j))
                break;
            ArticAssignLib packet{uint32_t(keyed)};
            static_assert(sizeof(packet.words) <= sizeof(ArticAssign));
            std::memcpy(packet.words, &assign, sizeof(packet.words));
            if (!Send(file, packet))
                break;
            // The definition is looked at only after its assignment has been sent, and goes once
            // per stream however many entries name it.
            if (IsNewUsed(file.usedRecords2, kArticDefLibType, uint16_t(assign.imrkdef)) &&
                !WriteArticDef(file, uint16_t(assign.imrkdef)))
                break;
        }
        return file.status == 0;
    }
    const int16_t incidences = KeyedItemIncidences(tag);
    if (incidences > 0) {
        for (int16_t j = 0;; ++j) {
            uint8_t record[kClipKeyedItemBytes] = {};
            // Items stand one behind another in the stored incidents: with three incidents each,
            // items 0, 1 and 2 begin at incidents 0, 3 and 6. The first item that cannot be loaded
            // ends the walk.
            if (!LoadTypedDetail(tag, cmp1, cmp2, int16_t(j * incidences), incidences, record, nullptr))
                break;
            // The packet object is made from the tag and owned here. A tag whose packet is not a
            // keyed word packet ends the walk without an error.
            std::unique_ptr<LIBPACKET> made(CreateLibPacketForType(tag));
            auto* packet = dynamic_cast<KeyedWordsLibPacket*>(made.get());
            if (!packet)
                break;
            packet->cmp1 = cmp1;
            packet->cmp2 = cmp2;
            std::memcpy(packet->words, record, sizeof(packet->words));
            if (!Send(file, *packet))
                break;
            // Alterations name a font, which travels behind each of them, repeated or not.
            const bool alteration = tag == kAcciAlterLibType || tag == kNoteAlterLibType;
            if (alteration && !WriteFontPacket(file, uint16_t(packet->words[kClipAlterationFontWord])))
                break;
            if (tag >= kLyricAssignLibFirstType && tag <= kLyricAssignLibLastType &&
                !WriteLyricText(file, tag, uint16_t(packet->words[0])))
                break;
        }
        return file.status == 0;
    }
    WriteDetailRecordPackets(file, tag, cmp1, cmp2);
    return file.status == 0;
}

bool WriteEntryPackets(LIBFILE& file, int16_t staff, int16_t measure, const LTGRAF& entries, int32_t first,
                       int32_t end, const KeySpec* key)
{
    const int32_t duration = MeasureDuration(measure);
    for (int32_t i = first; i < end && i < entries.GetEntryCount(); ++i) {
        const TENTRY* entry = entries.GetEntry(i);
        // The first missing or invalid entry ends the list, so entries behind it are not written
        // even when `end` lies further on.
        if (entry == nullptr || (entry->flags & kEntryValid) == 0)
            break;
        ENTRYDATA data;
        data.entry = entry->entryNumber;
        // Exactly one of the two can name a stored entry: entry 57 itself is written as 57 and 0,
        // a piece cut from it at the region's edge as 0 and 57.
        data.splitFrom = entry->entryNumber == 0 ? entry->splitSource : 0;
        data.notated = entry->notatedDuration;
        data.actualLow = int16_t(entry->actualDuration);
        data.recordWord = uint16_t(entry->posOffset);
        data.flags = entry->flags;
        data.flags2 = entry->flags2;
        // Marks a grace note that stands at or behind the measure's full duration, such as one at
        // 4096 in a measure of 4096. For other entries the bit is cleared, so a value left in the
        // stored flags cannot pass for this mark.
        if (entry->elapsed >= duration && (entry->flags & kEntryGraceNote) != 0)
            data.flags2 = uint16_t(data.flags2 | kEntryFlags2GraceKept);
        else
            data.flags2 = uint16_t(data.flags2 & ~kEntryFlags2GraceKept);
        // An entry with more notes than the packet has slots is written with none, not with the
        // first few.
        const int16_t count = entry->noteCount <= kEntryDataNoteSlots ? entry->noteCount : 0;
        data.noteCount = uint16_t(count);
        for (int16_t n = 0; n < count; ++n) {
            data.notes[n].pitch = entry->notes[n].pitchWord;
            data.notes[n].note = entry->notes[n].noteWord;
            data.notes[n].hints[0] = NoteMidiKey(*entry, n, key);
            // The staff position is written 10 higher than it is cached: a cached -3 becomes 7.
            data.notes[n].hints[1] = int16_t(entry->noteStep[n] + kNoteStepHintOffset);
            data.notes[n].hints[2] = int16_t(entry->layoutState & 0xFFFF);
        }
        if (!Send(file, data))
            return false;
        // The details follow their entry directly, before the next entry is written.
        if (!WriteEntryDetails(file, staff, measure, *entry))
            return false;
    }
    return true;
}

bool WriteMeasureItemPackets(LIBFILE& file, const EREGION& region, uint16_t tag, int16_t measure)
{
    switch (tag) {
    case kBeatChartTag:
    case kMeasureMarkTag:
        return WriteOtherRecordPackets(file, tag, uint16_t(measure));
    case kSmartShapeMeasMarkTag: {
        bool wrote = false;
        for (int16_t i = 0; i >= 0; ++i) {
            SmartShapeMeasMark mark;
            if (!mark.Load(measure, i))
                break;
            SmartShapeMeasMarkLib packet;
            packet.measure = uint16_t(measure);
            static_assert(sizeof(packet.words) == sizeof(mark));
            std::memcpy(packet.words, &mark, sizeof(packet.words));
            // The status before the call is kept so that only an error newly raised by this mark
            // ends the walk.
            const int32_t before = file.status;
            WriteMeasureSmartShapePackets(file, region, packet);
            if (file.status != 0 && before == 0)
                break;
            wrote = true;
        }
        return wrote && file.status == 0;
    }
    case kRepeatBackLibType: {
        RepeatBack back;
        if (!back.Load(uint16_t(measure)))
            return false;
        RepeatBackLib packet;
        packet.recordNumber = uint16_t(measure);
        std::memcpy(packet.words, back.words, sizeof(packet.words));
        if (!Send(file, packet))
            return false;
        // The number in the repeat may name a list that does not exist; such a list is passed over
        // without an error.
        const uint16_t list = uint16_t(back.GetStaffList());
        if (list != 0 && InstListExists(list) && !WriteStaffListPackets(list, file))
            return false;
        return file.status == 0;
    }
    case kRepeatEndingStartLibType: {
        RepeatEndingStart start;
        if (!start.Load(uint16_t(measure)))
            return false;
        RepeatEndingStartLib packet;
        packet.recordNumber = uint16_t(measure);
        std::memcpy(packet.words, start.words, sizeof(packet.words));
        if (!Send(file, packet))
            return false;
        // The ending's texts and numbers are separate records under the same measure number. Their
        // answers are not needed here, as a write error shows in the file's status below.
        WriteOtherRecordPackets(file, kRepeatEndingTextsTag, uint16_t(measure));
        WriteOtherRecordPackets(file, kRepeatEndingNumbersTag, uint16_t(measure));
        const uint16_t list = uint16_t(start.GetStaffList());
        if (list != 0 && InstListExists(list) && !WriteStaffListPackets(list, file))
            return false;
        return file.status == 0;
    }
    case kTextRepAssignLibType: {
        bool wrote = false;
        for (int16_t i = 0;; ++i) {
            TextRepeatAssign assign;
            if (!assign.Load(uint16_t(measure), i))
                break;
            TEXTREPASSIGNLIB packet;
            packet.recordNumber = uint16_t(measure);
            std::memcpy(packet.words, assign.words, sizeof(packet.words));
            if (!Send(file, packet))
                break;
            wrote = true;
            const uint16_t definition = uint16_t(assign.GetRepnum());
            // The definition goes once per stream, while the staff list further down is written
            // again for each assignment that names it.
            if (IsNewUsed(file.usedRecords, kTextRepeatDefLibType, definition) &&
                !WriteTextRepeatDef(file, definition))
                break;
            const uint16_t list = uint16_t(assign.GetStaffList());
            if (list != 0 && InstListExists(list) && !WriteStaffListPackets(list, file))
                break;
        }
        return wrote && file.status == 0;
    }
    case kTempoDefLibType: {
        bool wrote = false;
        // The number of tempo changes is asked for in advance, so a measure without any answers
        // false with no error set.
        const int16_t count = TempoDef::Count(measure);
        for (int16_t i = 0; i < count; ++i) {
            const TempoDef tempo(measure, i);
            TempoDefLib packet;
            packet.recordNumber = uint16_t(measure);
            packet.values[0] = tempo.eldur;
            packet.values[1] = tempo.ratio;
            packet.words[0] = tempo.tickRate;
            packet.words[1] = int16_t(tempo.flags);
            if (!Send(file, packet))
                break;
            wrote = true;
        }
        return wrote && file.status == 0;
    }
    case kMeasExprAssignLibType: {
        int16_t top = 0;
        int16_t bottom = 0;
        region.GetSlotRange(&top, &bottom);
        return WriteExpressionAssignments(file, region, measure, top, bottom);
    }
    default:
        return false;
    }
}

bool WriteStaffMeasureItemPackets(LIBFILE& file, const EREGION& region, int16_t measure)
{
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    bool wrote = false;
    for (int32_t slot = top; slot <= bottom; ++slot) {
        INSTUSED used;
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &used);
        if (staff == 0 || used.IsNonStaffSlot())
            continue;
        // The writer stands left of the ||, so it runs even when `wrote` is already true; the
        // other way round, the first success would skip all later kinds.
        wrote = WriteMeasureTexts(file, staff, measure) || wrote;
        wrote = WriteMeasureGraphics(file, staff, measure) || wrote;
        wrote = WriteOssias(file, staff, measure) || wrote;
        wrote = WriteMidiExpressions(file, staff, measure) || wrote;
        wrote = WriteIndependentSignature(file, staff, measure) || wrote;
        wrote = WriteMeasureNumberPositions(file, staff, measure) || wrote;
        wrote = WriteChordAssignments(file, region, staff, measure) || wrote;
    }
    return wrote && file.status == 0;
}

bool WriteMeasurePackets(LIBFILE& file, const EREGION& region, int16_t measure)
{
    MSPEC spec;
    // A measure that cannot be loaded answers false with no error set. WriteRegionPackets then
    // stops at that measure but keeps what it has written.
    if (!spec.Load(measure))
        return false;
    MSPECLIB packet;
    packet.measure = uint16_t(measure);
    packet.objectMeasure = uint16_t(measure);
    packet.record = spec.record;
    if (!Send(file, packet))
        return false;
    const MeasSpecData& record = spec.record;
    const uint16_t keyWord = uint16_t(record.key);
    // With the top two bits clear, the high byte is the key format: 0x0203 gives format 2.
    // Otherwise the whole word is the format's id, so 0x4005 stays 0x4005. Formats 0 and 1 are not
    // written.
    const uint16_t key = (keyWord & 0xC000) == 0 ? uint16_t(keyWord >> 8) : keyWord;
    if (key != 0 && key != 1 && IsNewUsed(file.usedRecords, kKeyFormatTag, key))
        WriteKeyFormat(file, key);
    // Composite time signature parts: the beats of the actual, then of the
    // displayed signature, then their beat durations.
    const struct {
        bool composite;
        uint16_t tag;
        int16_t id;
    } parts[] = {
        {(record.auxflag & kAuxflagCompositeTop) != 0, kCompositeBeatsTag, record.beats},
        {(record.newflag & kNewflagDisplayTop) != 0, kCompositeBeatsTag, record.dispBeats},
        {(record.auxflag & kAuxflagCompositeBottom) != 0, kCompositeDurationTag, record.divBeat},
        {(record.newflag & kNewflagDisplayBottom) != 0, kCompositeDurationTag, record.dispDivBeat},
    };
    for (const auto& part : parts) {
        // The flag is tested first, so a plain beat count is not taken for a record id and noted
        // as used.
        if (part.composite && IsNewUsed(file.usedRecords, part.tag, uint16_t(part.id)))
            WriteOtherRecordPackets(file, part.tag, uint16_t(part.id));
    }
    // The measure's flag bits decide which item kinds are looked for, so items whose bit is not
    // set do not travel. This is why code that moves such items has to keep the bits right.
    if ((record.auxflag & kAuxflagSplitAllowed) != 0)
        WriteMeasureItemPackets(file, region, kMeasureMarkTag, measure);
    if ((record.auxflag & kAuxflagSmartShapes) != 0)
        WriteMeasureItemPackets(file, region, kSmartShapeMeasMarkTag, measure);
    if ((record.meflag & kMeflagExpressions) != 0)
        WriteMeasureItemPackets(file, region, kMeasExprAssignLibType, measure);
    // A failed repeat or its staff list ends the measure.
    if ((record.meflag & kMeflagBackwardRepeat) != 0 &&
        !WriteMeasureItemPackets(file, region, kRepeatBackLibType, measure) && file.status != 0)
        return false;
    if ((record.meflag & kMeflagRepeatEnding) != 0 &&
        !WriteMeasureItemPackets(file, region, kRepeatEndingStartLibType, measure) && file.status != 0)
        return false;
    if ((record.meflag & kMeflagTextRepeats) != 0)
        WriteMeasureItemPackets(file, region, kTextRepAssignLibType, measure);
    // Tempo changes, the beat chart and the items of the staves have no flag tested here, so they
    // are looked up for every measure.
    WriteMeasureItemPackets(file, region, kTempoDefLibType, measure);
    WriteMeasureItemPackets(file, region, kBeatChartTag, measure);
    WriteStaffMeasureItemPackets(file, region, measure);
    if (((record.meflag & kMeflagBarlineMask) >> kBarlineKindShift) == kShapeBarline && record.customBarShape != 0 &&
        IsNewUsed(file.usedRecords, kClipShapeTag, uint16_t(record.customBarShape)))
        WriteShape(file, uint16_t(record.customBarShape));
    // A shape used on both sides of the measure, or in several measures, is written at its first
    // use only.
    if (((record.newflag & kNewflagLeftBarlineMask) >> kBarlineKindShift) == kShapeBarline && record.customLeftBarShape != 0 &&
        IsNewUsed(file.usedRecords, kClipShapeTag, uint16_t(record.customLeftBarShape)))
        WriteShape(file, uint16_t(record.customLeftBarShape));
    return file.status == 0;
}

// The answer is true on failure, the opposite of the other writers. A region without measures or
// slots answers false and writes nothing, not even the end packet.
bool WriteRegionPackets(LIBFILE& file, int32_t streamStart, const EREGION& region, bool writeStaffData,
                        uint32_t entryFlagMask, uint16_t entryFlagMask2)
{
    int16_t top = 0;
    int16_t bottom = 0;
    if (region.GetStartMeas() == 0 || region.GetEndMeas() == 0 || region.GetStartSlot() == 0 ||
        region.GetEndSlot() == 0 || !region.GetSlotRange(&top, &bottom))
        return false;
    LIBRUSEDFILE used;
    LIBRUSEDFILE used2;
    LIBRUSEDFILE* const keptUsed = file.usedRecords;
    LIBRUSEDFILE* const keptUsed2 = file.usedRecords2;
    // The lists live on this function's stack, so the caller's pointers must be put back before
    // returning. The early return above comes before they are installed.
    file.usedRecords = &used;
    file.usedRecords2 = &used2;
    HCURSOR previous = SetCursor(WaitCursor);
    // Has to be matched by the end call at the bottom. From here on the function leaves its loops
    // by break and sets `failed`, so that the clean-up runs on every path.
    BeginClipShapeCollection();
    RegionWrite state;
    state.file = &file;
    state.region = &region;
    state.topSlot = top;
    state.bottomSlot = bottom;
    state.entryMask = entryFlagMask;
    state.entryMask2 = entryFlagMask2;

    bool failed = false;
    CCPIHEADER header;
    header.region = region;
    header.duration = region.CalcDuration();
    header.wholeMeasures = region.IsWholeMeasuresAllSlots() ? 1 : 0;
    failed = !Send(file, header);
    for (int32_t slot = top; !failed && slot <= bottom; ++slot) {
        // A slot range that reaches beyond the list ends at the first empty slot without counting
        // as a failure.
        if (GetInstFromSlot(region.GetIUList(), slot) == 0)
            break;
        failed = !WriteStaffHeader(file, region, slot);
    }
    int16_t phase = 0;
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = region.GetStartMeas(); !failed && at <= region.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        phase = StepBusyCursor(phase);
        if (!WriteMeasurePackets(file, region, measure)) {
            // A false answer without an error means only that the measure could not be loaded; the
            // clip then ends here, complete with its end packet.
            failed = file.status != 0;
            break;
        }
        if (file.status != 0) {
            failed = true;
            break;
        }
        if (!writeStaffData)
            continue;
        const int32_t duration = MeasureDuration(measure);
        // Staff 0 stands for the measure as a whole. Suppose measures of 4096 and a last staff
        // with its own 3072: the stream states 4096, then 3072 for that staff, then 4096 again at
        // the next measure.
        if (duration != state.lastDuration) {
            FRAMEDURA packet;
            packet.measure = uint16_t(measure);
            packet.staff = 0;
            packet.duration = duration;
            if (!Send(file, packet)) {
                failed = true;
                break;
            }
            state.lastDuration = duration;
        }
        for (int32_t slot = top; !failed && slot <= bottom; ++slot) {
            INSTUSED slotRecord;
            const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &slotRecord);
            if (staff == 0)
                break;
            if (slotRecord.IsNonStaffSlot())
                continue;
            failed = !WriteStaffMeasurePackets(state, staff, measure);
        }
    }
    if (failed) {
        // What was written after the stream start goes, so that the clip
        // reads as the end packet alone.
        file.Seek(streamStart);
        file.SetEndOfFile();
        // The error is cleared so that the stream can be used again for the end packet. The caller
        // therefore learns of the failure from the returned value, not from the status word.
        file.status = 0;
    }
    // Sent after success and failure alike, so that a reader finds an end in both cases.
    if (!Send(file, NULLPACKET()))
        failed = true;
    SetCursor(previous);
    EndClipShapeCollection();
    file.usedRecords = keptUsed;
    file.usedRecords2 = keptUsed2;
    return failed;
}
