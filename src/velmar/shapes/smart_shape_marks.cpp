/*
 * Keeps the marks through which a measure or an entry finds its smart shapes, along with the flag
 * on the measure or entry that says such marks exist, and creates shapes together with their
 * marks. Marks are numbered from 0 under their measure or entry, and walks stop at the first
 * number that does not load. Adding a mark sets the flag first, while deleting by shape works the
 * flag out again from what is left. New shapes are saved before they are marked, over every
 * measure from left to right end and on both end entries. Centre shapes are separate records,
 * keyed by shape and number.
 */
#include "velmar/entry/smart_shape_marks.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_id_remap.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"

namespace {

// The eleven 16-bit words that SwapBytes turns: two break adjustments of three words and a
// control-point adjustment of five, (2 x 3 + 5) x 2 = 22 bytes.
constexpr int32_t kCenterShapeBytes = 22;

// Sets or clears the measure's smart-shape flag, saving only a change;
// false when the measure has no spec.
bool SetMeasureSmartShapeFlag(int16_t measure, bool on)
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return false;
    const bool isOn = (spec.record.auxflag & kAuxflagSmartShapes) != 0;
    if (isOn != on) {
        spec.record.auxflag = on ? uint16_t(spec.record.auxflag | kAuxflagSmartShapes)
                                 : uint16_t(spec.record.auxflag & ~kAuxflagSmartShapes);
        spec.Save();
    }
    // True also when the flag already stood right and nothing was saved; callers use the result to
    // learn whether the measure exists.
    return true;
}

// The same for the entry's flag; false when the entry does not load.
bool SetEntrySmartShapeFlag(int32_t entry, bool on)
{
    ENTRYREC stored;
    if (entry == 0 || !LoadEntry(entry, &stored))
        return false;
    const uint16_t flags2 =
        on ? uint16_t(stored.flags2 | kEntryFlags2HasEntryMarks) : uint16_t(stored.flags2 & ~kEntryFlags2HasEntryMarks);
    if (flags2 != stored.flags2) {
        stored.flags2 = flags2;
        SaveEntry(&stored);
    }
    return true;
}

// An entry number is split over the two 16-bit halves of a detail key: 0x00012345 gives 0x0001
// here and 0x2345 from EntryLow. NextSmartShapeEntMark joins them again.
uint16_t EntryHigh(int32_t entry)
{
    return uint16_t(uint32_t(entry) >> 16);
}

uint16_t EntryLow(int32_t entry)
{
    return uint16_t(uint32_t(entry) & 0xFFFF);
}

// The measure and entry marks of a shape just stored under `id`.
void AddSmartShapeMarks(int16_t id, const SsEndPt& left, const SsEndPt& right)
{
    // Appends without looking for marks already there, so a second call for the same shape would
    // leave a second set.
    SmartShapeMeasMark measMark;
    measMark.shapeNum = id;
    // Ends in measures 3 and 5 give marks in 3, 4 and 5; a left measure of 0 gives none. The wide
    // counter lets a right end at 32767 finish the loop.
    for (int32_t m = left.meas; m > 0 && m <= right.meas; ++m)
        AddMeasMark(measMark, int16_t(m));
    SmartShapeEntMark entMark;
    entMark.shapeNum = id;
    // An end without an entry (0) gets no mark, as Add refuses it. Both ends on one entry give
    // that entry two marks of the shape, which the code walking entry marks has to expect.
    entMark.Add(left.davOrEntry);
    entMark.Add(right.davOrEntry);
}

SsEndPt LyricEndPoint(const SmartShapeLyricPosition& position)
{
    return {position.staff, position.measure, position.entry};
}

int16_t StoreLyricShape(SMARTSHAPE& shape, int16_t id)
{
    // Id 0 asks for a new number; any other id is stored under as given. The marks come after the
    // save, so a failed save leaves no marks that point to a shape never stored.
    if (id == 0)
        id = int16_t(NewSmartShapeID());
    if (id <= 0 || !shape.Save(uint16_t(id), false, 0))
        return 0;
    AddSmartShapeMarks(id, shape.GetLeftEnd(), shape.GetRightEnd());
    return id;
}

}  // namespace

// ---- Measure marks -----------------------------------------------------------------

bool SmartShapeMeasMark::Load(int16_t measure, int16_t incident, int16_t* count)
{
    // A failed load resets the object, so a mark reused in a loop never keeps the values of the
    // record before.
    if (measure > 0 && incident >= 0 &&
        LoadOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), incident, this, count))
        return true;
    *this = SmartShapeMeasMark();
    return false;
}

bool SmartShapeMeasMark::Save(int16_t measure, int16_t incident) const
{
    return measure > 0 && incident >= 0 && SaveOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), incident, this);
}

int16_t SmartShapeMeasMark::Create(int16_t shape, int16_t measure)
{
    // Stores nothing, despite the name: it either loads the shape's existing mark and returns its
    // incident, or leaves a blank mark with the shape number filled in, ready for Add.
    const int16_t at = FindMeasMarkInci(shape, measure, this);
    if (at != int16_t(kNoSmartShapeMark))
        return at;
    *this = SmartShapeMeasMark();
    shapeNum = shape;
    return int16_t(kNoSmartShapeMark);
}

int16_t SmartShapeMeasMark::Add(int16_t shape, int16_t measure)
{
    // The flag goes first, so a measure without a spec is refused before any record is written.
    if (!SetMeasureSmartShapeFlag(measure, true))
        return -1;
    // An existing mark of the shape is overwritten in place, otherwise a new one is appended. The
    // object is written as it stands, so its shapeNum must already equal the shape searched for,
    // as it does after Create.
    const int16_t at = FindMeasMarkInci(shape, measure, nullptr);
    if (at != int16_t(kNoSmartShapeMark))
        return Save(measure, at) ? at : int16_t(-1);
    return CreateOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), this);
}

int16_t AddMeasMark(const SmartShapeMeasMark& mark, int16_t measure)
{
    if (!SetMeasureSmartShapeFlag(measure, true))
        return -1;
    // Appends without a search, unlike SmartShapeMeasMark::Add, so the caller must know that the
    // measure has no mark of this shape yet.
    return CreateOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), &mark);
}

int16_t FindMeasMarkInci(int16_t shape, int16_t measure, SmartShapeMeasMark* out)
{
    SmartShapeMeasMark mark;
    // The test for i >= 0 ends the walk should the 16-bit counter step past 32767 and turn
    // negative.
    for (int16_t i = 0; i >= 0 && mark.Load(measure, i); ++i) {
        if (mark.shapeNum == shape) {
            if (out)
                *out = mark;
            return i;
        }
    }
    if (out)
        *out = SmartShapeMeasMark();
    return int16_t(kNoSmartShapeMark);
}

bool NextSmartShapeMeasMark(int16_t* measure, int16_t* incident)
{
    if (!measure || !incident)
        return false;
    // The caller passes back the measure and incident it last received; measure 0 starts the walk.
    // From measure 5, incident 0, the next result is incident 1 of measure 5 if there is one, else
    // the first mark of a later measure. At the end both values stay as they were.
    OtherRecKey key;
    if (*measure > 0)
        key = OtherRecKey(kSmartShapeMeasMarkTag, uint16_t(*measure), GetCurrentRecordPartID(), *incident);
    if (!key.Next(kSmartShapeMeasMarkTag) || key.tag != kSmartShapeMeasMarkTag)
        return false;
    *measure = int16_t(key.cmp1);
    *incident = key.incident;
    return true;
}

int16_t NextMeasureWithSmartShapeMarks(int16_t from)
{
    // The search starts before the first incident, so the measure asked about counts too. With
    // marks in measures 4 and 9, from 4 gives 4, from 5 gives 9 and from 10 gives 0; pass the
    // result plus one to go on.
    OtherRecKey key(kSmartShapeMeasMarkTag, uint16_t(std::max<int16_t>(from, 1)), GetCurrentRecordPartID(),
                    kIncidentBeforeFirst);
    if (!key.Next(kSmartShapeMeasMarkTag) || key.tag != kSmartShapeMeasMarkTag)
        return 0;
    return int16_t(key.cmp1);
}

bool MeasureHasSmartShapeMarks(int16_t measure)
{
    // Looking at incident 0 is enough because a measure's marks are numbered from 0 without gaps.
    return measure > 0 && OtherRecordExists(kSmartShapeMeasMarkTag, uint16_t(measure), 0);
}

bool DeleteSmartShapeMeasMark(int16_t measure, int16_t incident)
{
    // Leaves the measure's flag alone; call UpdateMeasureMarkFlag once the last deletion is done.
    return measure > 0 && DeleteOtherRecord(kSmartShapeMeasMarkTag, uint16_t(measure), incident);
}

void DeleteSmartShapeMeasMarks(int16_t shape, int16_t measure)
{
    if (measure <= 0)
        return;
    SmartShapeMeasMark mark;
    // After a deletion the following mark moves down into the same incident, so i advances only
    // past marks that are kept. Deleting shape 7 from marks 7, 7, 9 works twice at incident 0 and
    // then steps over 9.
    for (int16_t i = 0; mark.Load(measure, i);) {
        if (mark.shapeNum == shape)
            DeleteSmartShapeMeasMark(measure, i);
        else
            ++i;
    }
    UpdateMeasureMarkFlag(measure);
}

bool UpdateMeasureMarkFlag(int16_t measure)
{
    // The flag follows the records: it is cleared only when no mark of any shape is left in the
    // measure.
    const bool hasMarks = MeasureHasSmartShapeMarks(measure);
    SetMeasureSmartShapeFlag(measure, hasMarks);
    return hasMarks;
}

// ---- Entry marks ------------------------------------------------------------------

bool SmartShapeEntMark::Load(int32_t entry, int16_t incident)
{
    if (entry != 0 && incident >= 0 && LoadEntryDetailRecord(kSmartShapeEntMarkTag, entry, incident, this, nullptr))
        return true;
    *this = SmartShapeEntMark();
    return false;
}

bool SmartShapeEntMark::Save(int32_t entry, int16_t incident) const
{
    if (entry == 0)
        return false;
    // An incident with its top bit set means a new record. Set passes 0x8000 for this, and the -1
    // that Prepare returns for a missing mark has the bit too, so Prepare's result can go straight
    // into Save.
    if (uint16_t(incident) & 0x8000)
        return CreateEntryDetailRecord(kSmartShapeEntMarkTag, entry, this) >= 0;
    return SaveEntryDetailRecord(kSmartShapeEntMarkTag, entry, incident, this);
}

int16_t SmartShapeEntMark::Prepare(int16_t shape, int32_t entry)
{
    // The entry counterpart of SmartShapeMeasMark::Create: it loads or prepares a mark without
    // storing it, but reports a missing one as -1.
    const int16_t at = FindEntMarkInci(shape, entry, this);
    if (at != int16_t(kNoSmartShapeMark))
        return at;
    *this = SmartShapeEntMark();
    shapeNum = shape;
    return -1;
}

int16_t SmartShapeEntMark::Add(int32_t entry) const
{
    if (!SetEntrySmartShapeFlag(entry, true))
        return -1;
    // Always appends, which is how a shape with both ends on one entry comes to have two marks
    // there. Use Set where an existing mark should be replaced.
    return CreateEntryDetailRecord(kSmartShapeEntMarkTag, entry, this);
}

void SmartShapeEntMark::Set(int16_t shape, int32_t entry) const
{
    if (!SetEntrySmartShapeFlag(entry, true))
        return;
    // Replaces the first mark of the shape or appends one. What is written is this object, so its
    // shapeNum should match the shape passed in.
    const int16_t at = FindEntMarkInci(shape, entry, nullptr);
    Save(entry, at == int16_t(kNoSmartShapeMark) ? int16_t(0x8000) : at);
}

int16_t FindEntMarkInci(int16_t shape, int32_t entry, SmartShapeEntMark* out)
{
    SmartShapeEntMark mark;
    for (int16_t i = 0; i >= 0 && mark.Load(entry, i); ++i) {
        if (mark.shapeNum == shape) {
            if (out)
                *out = mark;
            return i;
        }
    }
    if (out)
        *out = SmartShapeEntMark();
    return int16_t(kNoSmartShapeMark);
}

bool EntryHasSmartShapeMarks(int32_t entry)
{
    return entry != 0 && EntryDetailRecordExists(kSmartShapeEntMarkTag, entry, 0);
}

bool DeleteSmartShapeEntMark(int32_t entry, int16_t incident)
{
    // Does not touch the entry's flag; the callers in this code that delete marks one by one call
    // UpdateEntryMarkFlag after their loop.
    return entry != 0 && DeleteEntryDetailRecord(kSmartShapeEntMarkTag, entry, incident);
}

void DeleteSmartShapeEntMarks(int32_t entry)
{
    if (entry == 0)
        return;
    // Removes the marks of all shapes at once, over the whole range of incidents; the shapes
    // themselves are not deleted here.
    DeleteEntryDetailRecords(kSmartShapeEntMarkTag, entry, 0, 0x7FFF);
    UpdateEntryMarkFlag(entry);
}

void DeleteShapeEntMark(int16_t shape, int32_t entry)
{
    if (entry == 0)
        return;
    SmartShapeEntMark mark;
    // Goes on after the first hit, so both marks go when the shape starts and ends on this entry.
    // As with measure marks, i stays where it is after a deletion.
    for (int16_t i = 0; mark.Load(entry, i);) {
        if (mark.shapeNum == shape)
            DeleteSmartShapeEntMark(entry, i);
        else
            ++i;
    }
    UpdateEntryMarkFlag(entry);
}

bool UpdateEntryMarkFlag(int32_t entry)
{
    const bool hasMarks = EntryHasSmartShapeMarks(entry);
    SetEntrySmartShapeFlag(entry, hasMarks);
    return hasMarks;
}

bool NextSmartShapeEntMark(int32_t* entry, int16_t* incident)
{
    if (!entry || !incident)
        return false;
    // Walks like NextSmartShapeMeasMark, with entry 0 as the start. The entry is passed on as two
    // key halves, and the found halves 0x0001 and 0x2345 come back as 0x00012345.
    DetailRecKey key;
    if (*entry != 0)
        key = DetailRecKey(kSmartShapeEntMarkTag, EntryHigh(*entry), EntryLow(*entry), GetCurrentRecordPartID(),
                           *incident);
    if (!key.NextEntryDetail(kSmartShapeEntMarkTag) || key.tag != kSmartShapeEntMarkTag)
        return false;
    *entry = int32_t((uint32_t(key.cmp1) << 16) | key.cmp2);
    *incident = key.incident;
    return true;
}

// ---- Lyric marks of older documents ----------------------------------------------------

bool SmartShapeLyrMark::Load(int32_t entry, int16_t incident)
{
    if (entry != 0 && incident >= 0 && LoadEntryDetailRecord(kSmartShapeLyrMarkTag, entry, incident, this, nullptr))
        return true;
    *this = SmartShapeLyrMark();
    return false;
}

bool DeleteSmartShapeLyrMark(int32_t entry, int16_t incident)
{
    return entry != 0 && DeleteEntryDetailRecord(kSmartShapeLyrMarkTag, entry, incident);
}

// ---- Centre shapes --------------------------------------------------------------------------

bool SmartShapeCenterShape::Load(int16_t shape, int16_t number)
{
    // Cleared first and filled only from a complete 22-byte read through a separate object, so a
    // missing or short record leaves it cleared, never half filled.
    Clear();
    if (shape == 0 || number == 0)
        return false;
    SmartShapeCenterShape read;
    if (LoadDetailArrayData(kSmartShapeCenterShapeTag, uint16_t(shape), uint16_t(number), 0, &read,
                            kCenterShapeBytes) != kCenterShapeBytes)
        return false;
    *this = read;
    return true;
}

bool SmartShapeCenterShape::Save(int16_t shape, int16_t number) const
{
    if (shape == 0 || number == 0)
        return false;
    SaveDetailArrayData(kSmartShapeCenterShapeTag, uint16_t(shape), uint16_t(number), 0, this, kCenterShapeBytes,
                        true);
    return true;
}

void SmartShapeCenterShape::SwapBytes()
{
    // Each word is turned as unsigned so that a sign bit cannot spread into the other byte, then
    // cast back to its own type. 0x1234 becomes 0x3412, and -2 (0xFFFE) in a signed word becomes
    // 0xFEFF, which is -257. A second call restores the values.
    auto swap = [](auto& word) {
        using Word = std::remove_reference_t<decltype(word)>;
        word = Word(uint16_t((uint16_t(word) >> 8) | (uint16_t(word) << 8)));
    };
    for (SmartShapeCenterAdj* adj : {&breakAdj1, &breakAdj2}) {
        swap(adj->xoffset);
        swap(adj->yoffset);
        swap(adj->flag);
    }
    swap(ctlPtAdj.x1offset);
    swap(ctlPtAdj.y1offset);
    swap(ctlPtAdj.x2offset);
    swap(ctlPtAdj.y2offset);
    swap(ctlPtAdj.flag);
}

int16_t NewCenterShapeNumber(int16_t shape)
{
    // The search starts at 1 because number 0 stands for no centre shape, in the marks as well as
    // in Load and Save.
    return int16_t(FindFreeDetailCmp2(kSmartShapeCenterShapeTag, uint16_t(shape), 1));
}

void DeleteCenterShape(int16_t shape, int16_t number)
{
    // Only the centre-shape records go; measure marks that still name this number are not changed
    // here.
    if (shape != 0 && number != 0)
        DeleteDetailRecords(kSmartShapeCenterShapeTag, uint16_t(shape), uint16_t(number), 0, 0x7FFF);
}

bool ReplaceCenterShapePair(int16_t fromShape, int16_t fromNumber, int16_t toShape, int16_t toNumber)
{
    return ReplaceDetailCmperPair(kSmartShapeCenterShapeTag, uint16_t(fromShape), uint16_t(fromNumber),
                                  uint16_t(toShape), uint16_t(toNumber));
}

bool FindNextCenterShape(int16_t shape, int16_t* number)
{
    if (!number || shape == 0)
        return false;
    // Incident 0x7FFF puts the key behind all records of the current number, so the next hit has a
    // higher one. With numbers 1 and 3 stored, 0 gives 1, 1 gives 3, and 3 gives false with
    // *number still 3.
    DetailRecKey key;
    if (*number != 0)
        key = DetailRecKey(kSmartShapeCenterShapeTag, uint16_t(shape), uint16_t(*number), GetCurrentRecordPartID(),
                           0x7FFF);
    // The shape is compared as well, so the walk cannot run on into the centre shapes of the next
    // shape.
    if (!key.NextFor(kSmartShapeCenterShapeTag, uint16_t(shape), 0) || key.tag != kSmartShapeCenterShapeTag ||
        key.cmp1 != uint16_t(shape))
        return false;
    *number = int16_t(key.cmp2);
    return true;
}

// ---- Creation with marks -------------------------------------------------------------------------

int16_t CreateEntrySmartShape(const SsEndPt& left, const SsEndPt& right, int16_t shapeType)
{
    // Always takes a fresh id, and returns 0 without adding marks when no id is free or the save
    // fails.
    SMARTSHAPE shape(shapeType, 0);
    shape.flag |= kSmartShapeNotMeasureAttached;
    shape.SetLeftEnd(left);
    shape.SetRightEnd(right);
    const int16_t id = int16_t(NewSmartShapeID());
    if (id <= 0 || !shape.Save(uint16_t(id), false, 0))
        return 0;
    AddSmartShapeMarks(id, left, right);
    return id;
}

int16_t CreateWordExtension(const SmartShapeLyricPosition& start, const SsEndPt& right, int16_t id)
{
    // Only the start belongs to a syllable; the right end is a plain position, hence its lyric
    // number and tag of 0.
    SMARTSHAPE shape(kSmartShapeWordExtension, 0);
    shape.SetLeftEndpointEx(LyricEndPoint(start), start.lyricNum, start.lyricTag);
    shape.SetRightEndpointEx(right, 0, 0);
    return StoreLyricShape(shape, id);
}

int16_t CreateLyricWordExtension(const SmartShapeLyricPosition& start, const SmartShapeLyricPosition& end,
                                 int16_t id)
{
    // Unlike CreateWordExtension, both ends name their lyric, so the right end carries a number
    // and tag too.
    SMARTSHAPE shape(kSmartShapeWordExtension, 0);
    shape.SetLeftEndpointEx(LyricEndPoint(start), start.lyricNum, start.lyricTag);
    shape.SetRightEndpointEx(LyricEndPoint(end), end.lyricNum, end.lyricTag);
    return StoreLyricShape(shape, id);
}

int16_t CreateLyricHyphen(const SmartShapeLyricPosition& start, const SmartShapeLyricPosition& end)
{
    SMARTSHAPE shape(kSmartShapeLyricHyphen, 0);
    shape.SetLeftEndpointEx(LyricEndPoint(start), start.lyricNum, start.lyricTag);
    shape.SetRightEndpointEx(LyricEndPoint(end), end.lyricNum, end.lyricTag);
    // A hyphen cannot be stored under a chosen id: the 0 makes StoreLyricShape take a new one.
    return StoreLyricShape(shape, 0);
}

// ---- Maintenance for entries and notes -------------------------------------------------------------

bool DeleteNoteSmartShapes(int32_t entry, int16_t noteId)
{
    if (entry == 0)
        return false;
    bool deleted = false;
    SmartShapeEntMark mark;
    if (noteId == 0) {
        // Note id 0 clears the whole entry. Incident 0 is read again each time because the rest
        // move down, and the mark goes before its shape so that the loop advances even when the
        // shape cannot be deleted. The loaded mark still holds the shape number afterwards.
        while (mark.Load(entry, 0)) {
            DeleteSmartShapeEntMark(entry, 0);
            // The deletion stands left of the || so that it runs for every mark; the other way
            // round, it would be skipped after the first success.
            deleted = DeleteSmartShape(uint16_t(mark.shapeNum)) || deleted;
        }
        UpdateEntryMarkFlag(entry);
        return deleted;
    }
    for (int16_t i = 0; mark.Load(entry, i);) {
        SMARTSHAPE shape;
        bool matches = false;
        // Shapes that do not load, or for which CheckAttachFlags answers true, keep their marks
        // here. So does a shape whose end on this entry has note id 0, since noteId is not 0 at
        // this point.
        if (shape.Load(uint16_t(mark.shapeNum)) && !shape.CheckAttachFlags()) {
            const ShapeEndPoint left = shape.LeftEndpoint();
            const ShapeEndPoint right = shape.RightEndpoint();
            if (left.entryNumber == entry)
                matches = left.noteId != 0 && left.noteId == noteId;
            else if (right.entryNumber == entry)
                matches = right.noteId != 0 && right.noteId == noteId;
        }
        if (!matches) {
            ++i;
            continue;
        }
        DeleteSmartShapeEntMark(entry, i);
        deleted = DeleteSmartShape(uint16_t(mark.shapeNum)) || deleted;
    }
    // Done once after the loop, since the single deletions leave the flag as it was.
    UpdateEntryMarkFlag(entry);
    return deleted;
}

void RemapSmartShapeNoteIds(const NoteIdPairs& pairs, int32_t entry)
{
    // A shape with both ends on the entry has two marks there; it is
    // remapped once, or a table that exchanges two ids would undo itself.
    std::vector<int16_t> done;
    SmartShapeEntMark mark;
    for (int16_t i = 0; mark.Load(entry, i); ++i) {
        if (std::find(done.begin(), done.end(), mark.shapeNum) != done.end())
            continue;
        done.push_back(mark.shapeNum);
        SMARTSHAPE shape;
        if (!shape.Load(uint16_t(mark.shapeNum)) || shape.CheckAttachFlags())
            continue;
        ShapeEndPoint left = shape.LeftEndpoint();
        ShapeEndPoint right = shape.RightEndpoint();
        // Points at one of the two local copies, so the change below reaches the shape only
        // through the setters. The left end is taken when it names a note of this entry, otherwise
        // the right end if it lies on the entry.
        ShapeEndPoint* end = nullptr;
        if (left.entryNumber == entry && left.noteId != 0)
            end = &left;
        else if (right.entryNumber == entry)
            end = &right;
        // Zero covers three cases alike: no end on the entry, an end without a note id, and a note
        // the table does not list. In each the shape is left unsaved.
        const int16_t to = end && end->noteId != 0 ? pairs.Lookup(end->noteId) : int16_t(0);
        if (to == 0)
            continue;
        end->noteId = to;
        shape.SetLeftEndpoint(left);
        shape.SetRightEndpoint(right);
        // Only a note id has changed, not an entry or a measure, so the marks still fit and need
        // no update.
        shape.Save(uint16_t(mark.shapeNum), false, 0);
    }
}
