/*
 * Rebuilds a clip's smart shapes in the document from packets read one after another at the
 * library file's cursor. Shapes that hang on entries are resolved through a log from clip entry
 * numbers to pasted entries, so their entries must be logged between BeginSmartShapePasteLog and
 * EndSmartShapePasteLog before the shape is read. Shapes that hang on measures are moved by the
 * distance between the clip region and the destination region instead. Both paths give the shape
 * and its centre shapes fresh numbers and paste the custom line last, then save the shape again
 * with the line's new number. A shape that is not stored still has its packets read, which brings
 * the cursor to the next item.
 */
#include "stv/clip/paste_smart_shapes.h"

#include <cstring>
#include <vector>

#include "stv/clip/match_definitions.h"
#include "stv/clip/paste_measure_items.h"
#include "stv/library/definition_readers.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/mspec.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

namespace paste_smart_shapes_detail {

constexpr uint16_t kPastedShapeKind = 214;
// The font a library line draws its character with when it names none.
constexpr int16_t kLibraryLineFont = 1;

// Nesting depth of the paste log; at 0 nothing is logged and lookups find nothing.
int16_t gLogLevel = 0;
// Optional callback, run after a measure shape is stored; null means no call.
PastedShapePlacement gPlacementUpdate = nullptr;

// One log serves all nested pastes; the depth counter decides when it is emptied.
std::vector<SSPASTELOGELEM>& PasteLog()
{
    static std::vector<SSPASTELOGELEM> log;
    return log;
}

// Gives 0 when no packet stands at the cursor, which ends walks that wait for a certain type.
uint16_t ShapePacketType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

bool NextShapePacket(LIBFILE& file)
{
    return ReadNextLibPacket(file.cursor) == 0;
}

bool IsHeldBack(const SmartShapeEntryMarkLib& mark)
{
    const STVLIST<SmartShapeEntryMarkLib>& held = GetHeldBackShapeMarks();
    for (int32_t i = 0; i < held.GetCount(); ++i) {
        if (held.GetItems()[i].Equals(mark))
            return true;
    }
    return false;
}

int32_t MarkEntry(const SmartShapeEntryMarkLib& mark)
{
    return int32_t((uint32_t(mark.cmp1) << 16) | mark.cmp2);
}

// An entry without notes gives note ID 0.
int16_t LastNoteId(const TENTRY& entry)
{
    return entry.noteCount > 0 ? GetNoteId(entry.notes[entry.noteCount - 1]) : int16_t(0);
}

// A bend drawn for one kind of staff turned into the other's: a curved
// bend from tablature becomes an angled one on a standard staff; an angled
// bend onto tablature becomes a curved one on its last notes, with the
// document's line for curved bends. True when it became curved.
bool AdaptBendToNotation(SMARTSHAPE& shape, bool clipTablature, bool destinationTablature, const TENTRY& left,
                         const TENTRY& right)
{
    const int16_t kind = shape.GetShapeType();
    if (kind == kSmartShapeBendCurved && clipTablature && !destinationTablature) {
        shape.shapeType = kSmartShapeBendAngled;
        // False although the shape changed: the result tells whether the document's curved bend
        // line was set, and an angled bend still takes the clip's line later.
        return false;
    }
    if (kind == kSmartShapeBendAngled && destinationTablature && !clipTablature) {
        shape.shapeType = kSmartShapeBendCurved;
        shape.ssLineStyleID = BendCurveLineStyle;
        shape.startNoteID = LastNoteId(left);
        shape.endNoteID = LastNoteId(right);
        return true;
    }
    return false;
}

// A centre shape of the clip under a fresh number of the new shape; the
// mark takes the number.
void RenewCentreShape(int16_t shape, SmartShapeMeasMark& mark, const SmartShapeCenterShape& centre)
{
    // A mark without a centre shape keeps its 0 and uses up no number.
    if (mark.centerShapeNum == 0)
        return;
    const int16_t number = NewCenterShapeNumber(shape);
    centre.Save(shape, number);
    mark.centerShapeNum = number;
}

void SetFrameEntryBit(LTGRAF* frame, int32_t entry)
{
    // The bit goes to entries that this frame holds; a null frame, entry 0 or an entry found
    // nowhere in the frame is passed over.
    if (frame == nullptr || entry == 0)
        return;
    if (TENTRY* found = frame->FindEntryByNumber(entry))
        found->flags2 = uint16_t(found->flags2 | kEntryFlags2HasEntryMarks);
}

}  // namespace paste_smart_shapes_detail

using namespace paste_smart_shapes_detail;

void SetPastedShapePlacement(PastedShapePlacement update)
{
    gPlacementUpdate = update;
}

void BeginSmartShapePasteLog()
{
    // The outermost call empties the log; a nested one keeps what the outer paste has logged, so
    // its shapes can still find those entries.
    if (gLogLevel == 0)
        PasteLog().clear();
    ++gLogLevel;
}

void EndSmartShapePasteLog()
{
    // An end without a matching begin is ignored, so the depth does not fall below 0.
    if (gLogLevel == 0)
        return;
    if (--gLogLevel == 0)
        PasteLog().clear();
}

void LogPastedEntry(int32_t clipEntry, const TENTRY& entry, int16_t staff, int16_t measure)
{
    // The first log of a clip entry wins; a later one with the same number is dropped.
    if (gLogLevel <= 0 || FindPastedEntry(clipEntry, nullptr) >= 0)
        return;
    SSPASTELOGELEM element;
    element.clipEntry = clipEntry;
    element.entry = entry;
    element.staff = staff;
    element.measure = measure;
    PasteLog().push_back(element);
}

int16_t FindPastedEntry(int32_t clipEntry, SSPASTELOGELEM* out)
{
    // The caller gets -1 both for a closed log and for an unknown entry, and `out` is then left as
    // it was.
    if (gLogLevel <= 0)
        return -1;
    const std::vector<SSPASTELOGELEM>& log = PasteLog();
    // The index is returned as int16_t, so the search stops after index 32766.
    for (size_t i = 0; i < log.size() && i < 0x7FFF; ++i) {
        if (log[i].clipEntry == clipEntry) {
            if (out)
                *out = log[i];
            return int16_t(i);
        }
    }
    return -1;
}

STVLIST<SmartShapeEntryMarkLib>& GetHeldBackShapeMarks()
{
    static STVLIST<SmartShapeEntryMarkLib> held;
    return held;
}

void PasteClipEntrySmartShapes(LIBFILE& file, int16_t clipStaff, int16_t destinationStaff, int16_t destinationMeasure,
                               LTGRAF* frame, int32_t clipEntry, TENTRY* destinationEntry, bool keep, bool noSave,
                               bool hadMarks)
{
    (void)clipStaff;
    // The entry is logged before its marks are read, so a shape that ends on this very entry can
    // already be resolved below.
    if (keep && !noSave && destinationEntry)
        LogPastedEntry(clipEntry, *destinationEntry, destinationStaff, destinationMeasure);
    // The bit came along with the clip's entry and says nothing about marks in the document. It is
    // cleared first and set again by SetFrameEntryBit for a shape that is really stored; an entry
    // that had marks before keeps it.
    if (!noSave && !hadMarks && destinationEntry)
        destinationEntry->flags2 = uint16_t(destinationEntry->flags2 & ~kEntryFlags2HasEntryMarks);
    while (ShapePacketType(file) == kSmartShapeEntryMarkLibType) {
        const uint64_t before = file.cursor.changes;
        PasteClipSmartShapes(file, frame, keep, noSave, false);
        // A shape that took nothing would hold the walk on its packet.
        if (!file.cursor.ChangedSince(before) && ShapePacketType(file) == kSmartShapeEntryMarkLibType) {
            if (!NextShapePacket(file))
                break;
        }
    }
}

// Expects the packets in a fixed order: left entry mark, right entry mark, shape, then pairs of
// measure mark and centre shape, then the custom line. A packet of another type in the first three
// places, or a missing centre shape, ends the work at that point.
void PasteClipSmartShapes(LIBFILE& file, LTGRAF* frame, bool keep, bool noSave, bool clipStaffIsTablature)
{
    const auto* first = dynamic_cast<const SmartShapeEntryMarkLib*>(file.cursor.packet);
    if (first == nullptr)
        return;
    // Copied, because the shape number and the reserved bytes are needed after the cursor has
    // moved on.
    const SmartShapeEntryMarkLib leftMark = *first;
    if (!NextShapePacket(file))
        return;
    const auto* second = dynamic_cast<const SmartShapeEntryMarkLib*>(file.cursor.packet);
    if (second == nullptr)
        return;
    const SmartShapeEntryMarkLib rightMark = *second;
    if (!NextShapePacket(file))
        return;
    const auto* shapePacket = dynamic_cast<const SmartShapeLib*>(file.cursor.packet);
    if (shapePacket == nullptr)
        return;
    SMARTSHAPE shape;
    static_cast<SmartShapeData&>(shape) = shapePacket->shape;
    const int16_t clipNumber = leftMark.shapeNum;
    const uint16_t clipLine = uint16_t(shape.ssLineStyleID);
    const uint16_t newId = NewSmartShapeID();

    SSPASTELOGELEM left;
    SSPASTELOGELEM right;
    // For these shapes davOrEntry holds a clip entry number. Both ends must be in the log: with
    // entry 12 pasted and 15 not yet, a shape from 12 to 15 is not stored now and its marks are
    // held back.
    const bool store = keep && !noSave && newId != 0 && FindPastedEntry(shape.GetLeftEnd().davOrEntry, &left) >= 0 &&
                       FindPastedEntry(shape.GetRightEnd().davOrEntry, &right) >= 0;
    bool curved = false;
    if (store) {
        shape.SetLeftEnd(SsEndPt{left.staff, left.measure, left.entry.entryNumber});
        shape.SetRightEnd(SsEndPt{right.staff, right.measure, right.entry.entryNumber});
        // Both end entries get a mark under the new shape number, with the reserved bytes taken
        // over from the clip's mark of the same end.
        for (const auto& [packet, end] : {std::pair{&leftMark, &left}, std::pair{&rightMark, &right}}) {
            SmartShapeEntMark mark;
            mark.shapeNum = int16_t(newId);
            std::memcpy(mark.reserved, packet->reserved, sizeof(mark.reserved));
            mark.Add(end->entry.entryNumber);
            SetFrameEntryBit(frame, end->entry.entryNumber);
        }
        // The staff of the left end decides the notation for the whole shape.
        const bool destinationTablature =
            NotationStyleAt(left.staff, left.measure, 0) == kNotationStyleTablature;
        curved = AdaptBendToNotation(shape, clipStaffIsTablature, destinationTablature, left.entry, right.entry);
        shape.Save(newId, false, 0);
    } else if (!IsHeldBack(leftMark) && !IsHeldBack(rightMark)) {
        GetHeldBackShapeMarks().Add(leftMark);
        GetHeldBackShapeMarks().Add(rightMark);
    }
    if (!NextShapePacket(file))
        return;

    // Counts the measures for the marks from the pasted left end: three pairs for a shape that
    // starts in measure 10 go to 10, 11 and 12.
    int16_t running = left.measure;
    while (const auto* markPacket = dynamic_cast<const SmartShapeMeasMarkLib*>(file.cursor.packet)) {
        // The first word is the shape number. A mark of another shape stays at the cursor for the
        // next reader.
        if (markPacket->words[0] != clipNumber)
            break;
        SmartShapeMeasMark mark;
        // The packet's words are copied over the mark as raw memory, so both must have the same
        // size.
        static_assert(sizeof(mark) == sizeof(markPacket->words));
        std::memcpy(static_cast<void*>(&mark), markPacket->words, sizeof(mark));
        mark.shapeNum = int16_t(newId);
        if (!NextShapePacket(file))
            return;
        const auto* centrePacket = dynamic_cast<const CenterShapeLib*>(file.cursor.packet);
        if (centrePacket == nullptr)
            return;
        if (store) {
            RenewCentreShape(int16_t(newId), mark, centrePacket->centre);
            mark.Add(int16_t(newId), running);
        }
        ++running;
        if (!NextShapePacket(file))
            return;
    }

    // A bend that became curved already has the document's line, so the clip's line is then read
    // past without being stored.
    const uint16_t line = PasteClipCustomLine(file, clipLine, keep && !curved);
    if (store && !curved && line != 0) {
        shape.ssLineStyleID = int16_t(line);
        shape.Save(newId, false, 0);
    }
}

// Expects measure mark, shape and centre shape, then further pairs of mark and centre shape for
// the following measures, then the custom line.
bool PasteClipMeasureSmartShape(LIBFILE& file, int16_t destinationMeasure, const EREGION& clipRegion, bool keep,
                                const EREGION& destination, MSPEC* destinationSpec)
{
    const auto* firstPacket = dynamic_cast<const SmartShapeMeasMarkLib*>(file.cursor.packet);
    if (firstPacket == nullptr)
        return false;
    const int16_t clipMeasure = int16_t(firstPacket->measure);
    SmartShapeMeasMark mark;
    std::memcpy(static_cast<void*>(&mark), firstPacket->words, sizeof(mark));
    const int16_t clipNumber = mark.shapeNum;
    // A clip measure 3 pasted to measure 10 gives 7, so a shape over measures 3 to 5 comes to lie
    // over 10 to 12.
    const int16_t offset = int16_t(destinationMeasure - clipMeasure);
    if (!NextShapePacket(file))
        return false;
    const auto* shapePacket = dynamic_cast<const SmartShapeLib*>(file.cursor.packet);
    if (shapePacket == nullptr)
        return false;
    SMARTSHAPE shape;
    static_cast<SmartShapeData&>(shape) = shapePacket->shape;
    if (!NextShapePacket(file))
        return false;
    const auto* centrePacket = dynamic_cast<const CenterShapeLib*>(file.cursor.packet);
    if (centrePacket == nullptr)
        return false;
    const SmartShapeCenterShape centre = centrePacket->centre;
    const uint16_t newId = NewSmartShapeID();
    const uint16_t clipLine = uint16_t(shape.ssLineStyleID);

    SsEndPt left = shape.GetLeftEnd();
    SsEndPt right = shape.GetRightEnd();
    // Positions count in the region's first and last measure alone, and a point exactly on a limit
    // is inside. One end outside drops the whole shape; it is not cut to the region.
    const bool beforeStart = left.meas < clipRegion.GetStartMeas() ||
                             (left.meas == clipRegion.GetStartMeas() && left.davOrEntry < clipRegion.GetStartVDU());
    const bool afterEnd = right.meas > clipRegion.GetEndMeas() ||
                          (right.meas == clipRegion.GetEndMeas() && right.davOrEntry > clipRegion.GetEndVDU());
    // Mapped from the left end and used for both ends; 0 means the destination has no staff for
    // it, and the shape is not stored.
    const int16_t staff = FindClipDestinationStaff(destination, left.inst);
    bool store = keep && newId != 0 && !beforeStart && !afterEnd && staff != 0;
    int16_t firstMeasure = int16_t(left.meas + offset);
    MeasPos start(int16_t(left.meas + offset), left.davOrEntry);
    MeasPos end(int16_t(right.meas + offset), right.davOrEntry);
    if (store) {
        // Within a measure the regions may start at different positions: a clip region from 1024
        // pasted at 2048 moves both ends by 1024. The measures are read back from `start` and
        // `end` afterwards, since the move can carry a point into another one.
        const int32_t shift = destination.GetStartVDU() - clipRegion.GetStartVDU();
        if (shift != 0) {
            start.Advance(shift, false);
            end.Advance(shift, false);
        }
        // A shape of the clip ends within the music pasted, or where the
        // measure after it starts. One that lands further on, however far
        // its position was written, is not the clip's: measures made for it
        // one by one, each laid out, would be music that is not there.
        if (end.measure > destination.GetEndMeas() + 1)
            store = false;
    }
    if (store) {
        // The check above limits this to the measure after the destination's end. A failed append
        // leaves the loop, which would otherwise never finish.
        while (GetMeasureCount() < end.measure) {
            if (AppendMeasures(1, true, 0) <= 0)
                break;
        }
        left = SsEndPt{staff, start.measure, start.position};
        right = SsEndPt{staff, end.measure, end.position};
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        shape.Save(newId, false, 0);
        mark.shapeNum = int16_t(newId);
        RenewCentreShape(int16_t(newId), mark, centre);
        mark.Add(int16_t(newId), start.measure);
        firstMeasure = start.measure;
        // The caller's record describes the destination measure, so it is flagged only when the
        // shape starts there after the shift.
        if (destinationSpec && start.measure == destinationMeasure)
            destinationSpec->record.auxflag = uint16_t(destinationSpec->record.auxflag | kAuxflagSmartShapes);
        if (gPlacementUpdate)
            gPlacementUpdate(int16_t(newId), mark.centerShapeNum, staff, start.measure);
    }
    if (!NextShapePacket(file))
        return store;

    // The first mark is already stored at the start measure, so the count goes up before each
    // further mark: a start in 10 puts the next ones in 11 and 12.
    int16_t running = firstMeasure;
    while (const auto* markPacket = dynamic_cast<const SmartShapeMeasMarkLib*>(file.cursor.packet)) {
        // A mark with another number, or one that stands at the clip measure again, begins a
        // different item and is left at the cursor.
        if (markPacket->words[0] != clipNumber || int16_t(markPacket->measure) == clipMeasure)
            break;
        ++running;
        SmartShapeMeasMark further;
        std::memcpy(static_cast<void*>(&further), markPacket->words, sizeof(further));
        further.shapeNum = int16_t(newId);
        if (!NextShapePacket(file))
            return store;
        const auto* further1030 = dynamic_cast<const CenterShapeLib*>(file.cursor.packet);
        if (further1030 == nullptr)
            return store;
        if (store) {
            RenewCentreShape(int16_t(newId), further, further1030->centre);
            further.Add(int16_t(newId), running);
        }
        if (!NextShapePacket(file))
            return store;
    }
    // Passes `keep` and not `store`: the line comes once in the clip, so even a shape that was
    // dropped must leave it recorded for later shapes that use it.
    const uint16_t line = PasteClipCustomLine(file, clipLine, keep);
    if (store && line != 0) {
        shape.ssLineStyleID = int16_t(line);
        shape.Save(newId, false, 0);
    }
    // A shape that the shift carried into a later measure is stored but does not count for this
    // one.
    return store && firstMeasure == destinationMeasure;
}

// Leaves the cursor on the text packet; the caller moves past it. True means that a text packet
// was there, whether or not it was stored.
bool PasteClipCustomLineText(LIBFILE& file, CustomLine& line, int32_t index, bool keep)
{
    const auto* packet = dynamic_cast<const SSLINESTYLE_TEXT_LIB*>(file.cursor.packet);
    if (packet == nullptr)
        return false;
    const uint16_t number = GetFreeTextNumber(kCustomLineRawTextKind);
    if (keep) {
        SaveText(kCustomLineRawTextKind, number, packet->text ? packet->text : "");
        line.SetTextRef(index, number);
    }
    return true;
}

// Reads the line, its texts, its arrowhead shapes and its font in that order, and saves the line
// last, when its references carry document numbers. The result is 0 when there is no line, when a
// packet is missing, when the font is cancelled or when nothing is to be kept.
uint16_t PasteClipCustomLine(LIBFILE& file, uint16_t clipLineStyle, bool keep, bool fromLibrary)
{
    if (clipLineStyle == 0)
        return 0;
    const uint16_t newId = NewCustomLineID();
    // A line met before in this paste is not in the clip again.
    if (file.usedRecords) {
        // Returns without touching the cursor, which already stands on the packet after the shape.
        if (const LIBRUSED* used = file.usedRecords->Find(kCustomLineTag, clipLineStyle))
            return used->newId;
    }
    const auto* packet = dynamic_cast<const SSLINESTYLELIB*>(file.cursor.packet);
    if (packet == nullptr)
        return 0;
    CustomLine line;
    static_cast<CustomLineData&>(line) = packet->line;
    if (!NextShapePacket(file))
        return 0;
    for (int32_t kind = 0; kind < kCustomLineTextKinds; ++kind) {
        // A text packet follows only for a reference that is not 0, so the line itself tells how
        // many to read.
        if (line.GetTextRef(kind) == 0)
            continue;
        if (!PasteClipCustomLineText(file, line, kind, keep) || !NextShapePacket(file))
            return 0;
    }
    // The start comes before the end, as the packets do. When both use shape 7, the start imports
    // and records it, and the end takes the number from the used records without reading a packet.
    for (const bool start : {true, false}) {
        const uint16_t clipShape = line.GetArrowheadShape(start);
        if (clipShape == 0)
            continue;
        uint16_t number = 0;
        const LIBRUSED* used = file.usedRecords ? file.usedRecords->Find(kPastedShapeKind, clipShape) : nullptr;
        if (used != nullptr) {
            number = used->newId;
        } else {
            uint16_t library = clipShape;
            ImportShape(file, &library, &number, keep);
            // Only a shape that was stored is remembered, so that a later
            // reference never names one that is not there.
            if (keep && number != 0 && file.usedRecords) {
                uint16_t recorded = number;
                file.usedRecords->LookupOrAdd(kPastedShapeKind, clipShape, &recorded);
                MatchPastedShape(file, &number, clipShape);
            }
        }
        line.SetEndPointData(start, int32_t(number));
    }
    // Only a character line is followed by a font, given either by name or as a font packet.
    if (line.lineType == kCustomLineCharacter) {
        int16_t font = fromLibrary ? kLibraryLineFont : line.fontIDLength;
        if (const auto* name = dynamic_cast<const FONTNAMELIB*>(file.cursor.packet)) {
            // Copied before the cursor moves on, as the mapping needs the name and the definition
            // afterwards.
            const FONTNAMELIB copy = *name;
            if (!NextShapePacket(file))
                return 0;
            bool cancelled = false;
            font = MapLibraryFont(file, copy.definition, copy.name, &cancelled);
            if (cancelled) {
                // The status lets the caller tell a cancelled font from a clip shape that simply
                // has no line.
                file.status = kLibErrorFontCancelled;
                return 0;
            }
        } else if (ImportFontPacket(file, &font, keep, nullptr)) {
            file.status = kLibErrorFontCancelled;
            return 0;
        }
        if (keep)
            line.fontIDLength = font;
    }
    // Checked this late so that the line's packets are read past even when nothing is kept.
    if (!keep || newId == 0)
        return 0;
    line.Save(newId);
    // Later shapes with the same clip line find the new number here, since the clip does not
    // repeat the line.
    if (file.usedRecords) {
        uint16_t recorded = newId;
        file.usedRecords->LookupOrAdd(kCustomLineTag, clipLineStyle, &recorded);
    }
    return newId;
}
