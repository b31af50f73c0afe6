/*
 * Writes smart shapes, their line styles and percussion note codes as packets into a clip file.
 * Entry-attached shapes are found through the marks on each entry and may wait on the process-wide
 * pending list until their second end comes by; this works only between a begin and its matching
 * end. Measure-attached shapes go out from their first measure's mark without that list. Both
 * paths finish with the line style, which is sent once per clip when the file has a used-record
 * list. Write errors collect in the file's status instead of stopping a group.
 */
#include "stv/clip/clip_smart_shapes.h"

#include <cstring>

#include "stv/library/definition_writers.h"
#include "velmar/db/record_access_text.h"
#include "velmar/layout/iulist.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

namespace clip_smart_shapes_detail {

constexpr uint16_t kClipShapeKind = 214;

// Counts nested begins. At 0 the entry writer does nothing, so shapes cannot be left pending
// outside a collection.
int16_t gCollectionLevel = 0;

STVLIST<uint16_t>& PendingShapes()
{
    static STVLIST<uint16_t> pending;
    return pending;
}

int32_t FindPendingShape(uint16_t shape)
{
    const STVLIST<uint16_t>& pending = PendingShapes();
    for (int32_t i = 0; i < pending.GetCount(); ++i) {
        if (pending.GetItems()[i] == shape)
            return i;
    }
    return -1;
}

// A write error stays in the file's status; the group goes on, as its
// reader stops at the first packet it does not expect.
void SendShapePacket(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    // Only the first error is kept; a later failure does not replace it.
    if (status != 0 && file.status == 0)
        file.status = status;
}

bool IsNewInClip(LIBRUSEDFILE* list, uint16_t kind, uint16_t id)
{
    // Asking also records the id, so a second question for the same kind and id answers false.
    // Without a list everything counts as new and may be written again.
    return list == nullptr || !list->CheckAndAdd(kind, id);
}

SmartShapeEntryMarkLib EntryMarkPacket(uint16_t shape, int32_t entry)
{
    SmartShapeEntryMarkLib packet(entry);
    SmartShapeEntMark mark;
    FindEntMarkInci(int16_t(shape), entry, &mark);
    // The mark must be exactly the shape number plus the reserved bytes; a field added to one side
    // only would break the copy below, so the build stops here.
    static_assert(sizeof(mark) == sizeof(packet.shapeNum) + sizeof(packet.reserved));
    packet.shapeNum = mark.shapeNum;
    std::memcpy(packet.reserved, mark.reserved, sizeof(packet.reserved));
    return packet;
}

// The measure mark of the shape in the measure (an empty one naming the
// shape when there is none) with its centre shape; a centre shape that
// cannot be loaded is written as number 0.
void SendMeasureMarkAndCentre(LIBFILE& file, uint16_t shape, int16_t measure, SmartShapeMeasMark mark,
                              const SmartShapeLib* shapePacket)
{
    // The mark is the function's own copy, so clearing its centre number changes the packets but
    // not the caller's mark. The centre packet is written even then, with number 0 and the centre
    // as it stands.
    SmartShapeCenterShape centre;
    if (mark.centerShapeNum != 0 && !centre.Load(int16_t(shape), mark.centerShapeNum))
        mark.centerShapeNum = 0;
    SmartShapeMeasMarkLib markPacket;
    markPacket.measure = uint16_t(measure);
    static_assert(sizeof(markPacket.words) == sizeof(mark));
    std::memcpy(markPacket.words, &mark, sizeof(markPacket.words));
    SendShapePacket(file, markPacket);
    // The shape goes between its mark and the centre shape, and only when the caller passes one,
    // which it does for the first measure of a measure-attached shape.
    if (shapePacket)
        SendShapePacket(file, *shapePacket);
    CenterShapeLib centrePacket;
    centrePacket.cmp1 = shape;
    centrePacket.cmp2 = uint16_t(mark.centerShapeNum);
    centrePacket.centre = centre;
    SendShapePacket(file, centrePacket);
}

SmartShapeLib ShapePacket(uint16_t number, const SMARTSHAPE& shape)
{
    SmartShapeLib packet;
    packet.shapeNumber = number;
    packet.shape = shape;
    const uint16_t loadedId = shape.GetLoadedId();
    packet.tail[0] = shape.IsLoaded() ? 1 : 0;
    // The loaded id is copied byte for byte right behind the loaded flag.
    std::memcpy(packet.tail + 1, &loadedId, sizeof(loadedId));
    return packet;
}

}  // namespace clip_smart_shapes_detail

using namespace clip_smart_shapes_detail;

void BeginClipShapeCollection()
{
    // An inner begin must leave the list alone, or shapes still waiting for their second end would
    // be lost.
    if (gCollectionLevel == 0)
        PendingShapes().SetCount(0);
    ++gCollectionLevel;
}

void EndClipShapeCollection()
{
    // An end without a begin is ignored, so the level does not drop below 0 and the next begin
    // still counts as the outermost.
    if (gCollectionLevel == 0)
        return;
    // Shapes whose second end did not turn up, for instance because it lies outside the copied
    // region, are dropped here unwritten.
    if (--gCollectionLevel == 0)
        PendingShapes().SetCount(0);
}

int16_t ClipShapeCollectionLevel()
{
    return gCollectionLevel;
}

void WriteEntrySmartShapePackets(LIBFILE& file, int16_t staff, int16_t measure, int32_t entry)
{
    if (gCollectionLevel <= 0 || entry == 0)
        return;
    // A shape whose both ends sit here has a mark for each end: it goes out once.
    STVLIST<uint16_t> written;
    // Marks are read by index until one fails to load; the test on i also ends the loop if the
    // counter wraps past 32767.
    for (int16_t i = 0; i >= 0; ++i) {
        SmartShapeEntMark mark;
        if (!mark.Load(entry, i))
            break;
        const uint16_t number = uint16_t(mark.shapeNum);
        bool seen = false;
        for (int32_t k = 0; k < written.GetCount() && !seen; ++k)
            seen = written.GetItems()[k] == number;
        if (seen)
            continue;
        // A number already pending means this is the second end: the group is written and the
        // number removed, so it cannot go out again from this list.
        const int32_t pending = FindPendingShape(number);
        if (pending >= 0) {
            WriteSmartShapeGroup(file, number);
            PendingShapes().RemoveAt(pending);
            continue;
        }
        SMARTSHAPE shape;
        if (!shape.Load(number))
            continue;
        const SsEndPt& left = shape.GetLeftEnd();
        const SsEndPt& right = shape.GetRightEnd();
        const auto matches = [&](const SsEndPt& end) {
            return end.inst == staff && end.meas == measure && end.davOrEntry == entry;
        };
        // A mark alone is not enough: one of the shape's ends must name this very staff, measure
        // and entry.
        if (!matches(left) && !matches(right))
            continue;
        // With both ends on entry 40 the group goes out now. With ends on 40 and 55 the number is
        // parked at 40 and written when entry 55 is reached.
        if (left.davOrEntry == right.davOrEntry) {
            WriteSmartShapeGroup(file, number);
            written.Add(number);
        } else
            PendingShapes().Add(number);
    }
}

void WriteSmartShapeGroup(LIBFILE& file, uint16_t number)
{
    SMARTSHAPE shape;
    if (!shape.Load(number))
        return;
    const SsEndPt left = shape.GetLeftEnd();
    const SsEndPt right = shape.GetRightEnd();
    SendShapePacket(file, EntryMarkPacket(number, left.davOrEntry));
    SendShapePacket(file, EntryMarkPacket(number, right.davOrEntry));
    SendShapePacket(file, ShapePacket(number, shape));
    // If the right end is in measure 32767, the counter wraps to a negative value after it; the
    // comparison with the left measure then ends the loop.
    for (int16_t m = left.meas; m >= left.meas && m <= right.meas; ++m) {
        SmartShapeMeasMark mark;
        mark.Create(int16_t(number), m);
        SendMeasureMarkAndCentre(file, number, m, mark, nullptr);
    }
    WriteLineStylePackets(file, uint16_t(shape.ssLineStyleID));
}

bool WriteLineStyleTextPacket(LIBFILE& file, uint16_t textId)
{
    if (textId == 0)
        return false;
    const char* text = GetTextData(kCustomLineRawTextKind, textId);
    if (text == nullptr)
        return false;
    SSLINESTYLE_TEXT_LIB packet;
    packet.number = textId;
    // The text travels with its terminating zero.
    packet.SetText(text, uint16_t(std::strlen(text) + 1));
    SendShapePacket(file, packet);
    // This is the file's running status, so an earlier failed write also makes the answer false.
    return file.status == 0;
}

void WriteLineStylePackets(LIBFILE& file, uint16_t lineStyle)
{
    CustomLine line;
    // The line is loaded before it is marked as used, so a missing line style is not remembered as
    // written.
    if (lineStyle == 0 || !line.Load(lineStyle) || !IsNewInClip(file.usedRecords, kCustomLineTag, lineStyle))
        return;
    SSLINESTYLELIB packet;
    packet.lineId = lineStyle;
    packet.line = line;
    SendShapePacket(file, packet);
    // Text references of 0 are passed over by the text writer.
    for (int32_t kind = 0; kind < kCustomLineTextKinds; ++kind)
        WriteLineStyleTextPacket(file, line.GetTextRef(kind));
    // When both ends use the same arrowhead shape, the used-record list lets only the first of
    // them write it.
    for (const bool start : {true, false}) {
        const uint16_t shape = line.GetArrowheadShape(start);
        if (shape != 0 && IsNewInClip(file.usedRecords, kClipShapeKind, shape))
            WriteShape(file, shape);
    }
    // Only a character line sends a font, and for that line type fontIDLength holds the font's id.
    if (line.lineType == kCustomLineCharacter) {
        FONTNAMELIB font(uint16_t(line.fontIDLength));
        font.Fill();
        SendShapePacket(file, font);
    }
}

void WriteMeasureSmartShapePackets(LIBFILE& file, const EREGION& region, const SmartShapeMeasMarkLib& markPacket)
{
    const uint16_t number = uint16_t(markPacket.words[0]);
    SMARTSHAPE shape;
    if (!shape.Load(number) || !shape.CheckAttachFlags())
        return;
    const SsEndPt left = shape.GetLeftEnd();
    const SsEndPt right = shape.GetRightEnd();
    // A shape over measures 4 to 6 goes out once, when the mark of measure 4 arrives; marks of 5
    // and 6 stop here, as the loop below writes those measures itself.
    if (left.meas != int16_t(markPacket.measure))
        return;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    // The staff is turned into a slot of the region's own staff list, since the region's top and
    // bottom are slots, not staff numbers.
    const int16_t slot = GetSlotFromInst(region.GetIUList(), left.inst);
    if (slot < top || slot > bottom)
        return;
    const SmartShapeLib shapePacket = ShapePacket(number, shape);
    for (int16_t m = left.meas; m >= left.meas && m <= right.meas; ++m) {
        SmartShapeMeasMark mark;
        // The first measure keeps the mark as the caller handed it over; the further ones get
        // theirs from Create.
        if (m == left.meas)
            std::memcpy(static_cast<void*>(&mark), markPacket.words, sizeof(mark));
        else
            mark.Create(int16_t(number), m);
        SendMeasureMarkAndCentre(file, number, m, mark, m == left.meas ? &shapePacket : nullptr);
    }
    WriteLineStylePackets(file, uint16_t(shape.ssLineStyleID));
}

void WriteNoteCodePackets(LIBFILE& file, int32_t entry, int32_t source)
{
    // An edge piece's packets carry the number of the entry it was split from, not 0.
    const int32_t keyed = entry != 0 ? entry : source;
    if (keyed == 0)
        return;
    for (int16_t i = 0; i >= 0; ++i) {
        PercNoteCode code;
        if (!code.LoadByIncident(keyed, i))
            break;
        PercussionNoteCodeLib packet;
        packet.SetEntry(keyed);
        packet.words[0] = int16_t(code.noteID);
        packet.words[1] = int16_t(code.noteType);
        const int32_t status = packet.Write(file);
        if (status != 0) {
            if (file.status == 0)
                file.status = status;
            // A failed write ends the run for this entry; codes already written stay in the file.
            break;
        }
    }
}
