/*
 * Keeps an ordered list of cloned drawing records and finds, selects, moves and removes the marker
 * brackets in it. Records arrive through RecordDisplayData, which hands them to the one list that
 * is recording; a marker pushes an open bracket and an end marker pops it into objectInfos. The
 * index lists hold keys with positions in objectInfos, which itself holds positions in records, so
 * an edit of either must shift the positions that refer to it. While recording, index entries are
 * inserted in order; RebuildIndexes instead drops redundant records and derives brackets and
 * indexes afresh.
 */
#include "velmar/graphics/display_list.h"

#include <algorithm>

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"

namespace {

// Orderings of the index lists: by subtraction of the keys, the first key
// deciding.
int CompareKeys(int64_t a, int64_t b)
{
    // The keys are compared rather than subtracted, so object ids at opposite ends of the int32_t
    // range cannot overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareMeasureEntries(const void* a, const void* b)
{
    return CompareKeys(static_cast<const MeasMarkerIdx*>(a)->measure, static_cast<const MeasMarkerIdx*>(b)->measure);
}

// The measure decides before the instrument: inst 5 in measure 2 sorts ahead of inst 1 in measure
// 3. Sorting and searching share this order, so a change here affects both.
int CompareInstMeasEntries(const void* a, const void* b)
{
    const auto* x = static_cast<const InstMeasMarkerIdx*>(a);
    const auto* y = static_cast<const InstMeasMarkerIdx*>(b);
    if (const int c = CompareKeys(x->measure, y->measure))
        return c;
    return CompareKeys(x->inst, y->inst);
}

int CompareLayerEntries(const void* a, const void* b)
{
    const auto* x = static_cast<const InstMeasLayerMarkerIdx*>(a);
    const auto* y = static_cast<const InstMeasLayerMarkerIdx*>(b);
    if (const int c = CompareKeys(x->measure, y->measure))
        return c;
    if (const int c = CompareKeys(x->inst, y->inst))
        return c;
    return CompareKeys(x->layer, y->layer);
}

int CompareObjectEntries(const void* a, const void* b)
{
    return CompareKeys(static_cast<const ObjectIdx*>(a)->objectId, static_cast<const ObjectIdx*>(b)->objectId);
}

// The search adapters reuse the sort comparisons and ignore the context argument; a search with a
// different order would miss entries that are present.
int SearchMeasure(const void* key, const void* item, void*) { return CompareMeasureEntries(key, item); }
int SearchInstMeas(const void* key, const void* item, void*) { return CompareInstMeasEntries(key, item); }
int SearchLayer(const void* key, const void* item, void*) { return CompareLayerEntries(key, item); }
int SearchObject(const void* key, const void* item, void*) { return CompareObjectEntries(key, item); }

// Appends, or inserts at the entry's ordered place.
template <typename Entry>
void PutIndexEntry(STVLIST<Entry>& list, const Entry& entry, StvSearchCompare search, bool ordered)
{
    // Appending leaves the list unsorted, so a caller that passes false must run SortIndexes
    // before the next lookup.
    if (!ordered) {
        list.Add(entry);
        return;
    }
    bool found = false;
    // The found flag is not looked at: an equal key does not stop the insertion, so entries with
    // the same key can stand side by side.
    const int32_t at = list.SearchSorted(search, &entry, nullptr, &found);
    list.InsertAt(at, 1, &entry);
}

// The info position of the entry found by the key; -1 when none.
template <typename Entry>
int32_t FindIndexEntry(const STVLIST<Entry>& list, const Entry& key, StvSearchCompare search)
{
    bool found = false;
    const int32_t at = list.SearchSorted(search, &key, nullptr, &found);
    return found ? list.GetItems()[at].info : -1;
}

// Index entries that point at a removed info are dropped; those above it
// move down by one.
template <typename Entry>
void DropInfoFromIndex(STVLIST<Entry>& list, int32_t position)
{
    // The walk runs backwards because RemoveAt shifts the later entries down. Removing info 3
    // drops the entry that points at 3, turns 5 into 4 and leaves 2 alone; the keys do not change,
    // so the order survives.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        Entry& entry = list.GetItems()[i];
        if (entry.info == position)
            list.RemoveAt(i);
        else if (entry.info > position)
            --entry.info;
    }
}

// Nothing records until a list starts recording.
DISPLIST* g_recordingList = nullptr;

}  // namespace

// A bracket that is still open has last == -1 and passes only with startOnly. With 10 records,
// first 3 and last 9 is valid, while last 3 or last 10 is not.
bool ObjInfo::IsValid(int32_t recordCount, bool startOnly) const
{
    if (objectId == 0 || !IsDisplayListMarkerType(type) || first < 0 || first >= recordCount)
        return false;
    return startOnly || (first < last && last < recordCount);
}

DISPLIST::DISPLIST() = default;

// Fields are listed one by one here and in operator=, so a new field must be added to both or
// copies will lack its value. g_recordingList is not touched: records keep going to the source
// list even when the copied state says recording.
DISPLIST::DISPLIST(const DISPLIST& other)
    : originX(other.originX), originY(other.originY), recordingScale(other.recordingScale), state(other.state),
      records(other.records), objectInfos(other.objectInfos), measureIndex(other.measureIndex),
      instMeasIndex(other.instMeasIndex), layerIndex(other.layerIndex), objectIndex(other.objectIndex),
      openMarkers(other.openMarkers), openTop(other.openTop), objectIdCounter(other.objectIdCounter),
      indexesValid(other.indexesValid), recordsChanged(other.recordsChanged)
{
}

DISPLIST& DISPLIST::operator=(const DISPLIST& other)
{
    if (this == &other)
        return *this;
    originX = other.originX;
    originY = other.originY;
    recordingScale = other.recordingScale;
    state = other.state;
    records = other.records;
    objectInfos = other.objectInfos;
    measureIndex = other.measureIndex;
    instMeasIndex = other.instMeasIndex;
    layerIndex = other.layerIndex;
    objectIndex = other.objectIndex;
    openMarkers = other.openMarkers;
    openTop = other.openTop;
    objectIdCounter = other.objectIdCounter;
    indexesValid = other.indexesValid;
    recordsChanged = other.recordsChanged;
    return *this;
}

DISPLIST::~DISPLIST()
{
    // A list destroyed while it records must not stay the recording one.
    if (g_recordingList == this)
        g_recordingList = nullptr;
}

// Lowering openTop together with the count matters, since openTop alone tells how many brackets
// are open.
void DISPLIST::ClearBrackets()
{
    objectInfos.SetCount(0);
    measureIndex.SetCount(0);
    instMeasIndex.SetCount(0);
    layerIndex.SetCount(0);
    objectIndex.SetCount(0);
    openMarkers.SetCount(0);
    openTop = -1;
}

// Also ends a recording that is under way on this list. The id counter restarts, so the next id
// drawn is 1 and ids handed out earlier can occur again.
void DISPLIST::Clear()
{
    records.SetCount(0);
    ClearBrackets();
    originX = GlobalGState.GetHardDisplacementX();
    originY = GlobalGState.GetHardDisplacementY();
    recordingScale = 0.0f;
    if (g_recordingList == this)
        g_recordingList = nullptr;
    state = kDisplayListIdle;
    objectIdCounter = 0;
    indexesValid = 0;
    recordsChanged = 0;
}

const DLDATA* DISPLIST::GetRecord(int32_t index) const
{
    return At(index);
}

// Gives a mutable record even from a const list, which lets the selection code set marks through
// the same bounds check. The pointer is owned by the list and dies with its record.
DLDATA* DISPLIST::At(int32_t index) const
{
    if (index < 0 || index >= records.GetCount())
        return nullptr;
    return records.GetItems()[index].Get();
}

// Does nothing while any list records, this one included, so recordings do not nest. A list that
// already holds records keeps its scale, because those records were made at it.
void DISPLIST::StartRecording(float scale)
{
    if (g_recordingList)
        return;
    g_recordingList = this;
    state = kDisplayListRecording;
    if (records.GetCount() == 0)
        recordingScale = scale;
    // Records may now be appended, so the next RebuildIndexes after the recording has to run in
    // full.
    indexesValid = 0;
    recordsChanged = 0;
}

// The answer covers the time since the last effective StartRecording or Clear, as the flag is not
// reset here. The indexes are not rebuilt either; that waits for RebuildIndexes.
bool DISPLIST::StopRecording()
{
    if (g_recordingList == this)
        g_recordingList = nullptr;
    state = kDisplayListIdle;
    ShrinkAll();
    return recordsChanged != 0;
}

void DISPLIST::ShrinkAll()
{
    records.ResizeStorage(records.GetCount(), true);
    objectInfos.ResizeStorage(objectInfos.GetCount(), true);
    measureIndex.ResizeStorage(measureIndex.GetCount(), true);
    instMeasIndex.ResizeStorage(instMeasIndex.GetCount(), true);
    layerIndex.ResizeStorage(layerIndex.GetCount(), true);
    objectIndex.ResizeStorage(objectIndex.GetCount(), true);
    openMarkers.ResizeStorage(openMarkers.GetCount(), true);
}

// Counts upwards and wraps past zero: after 0xFFFFFFFF comes 1.
uint32_t DISPLIST::NextObjectID()
{
    const uint32_t previous = objectIdCounter;
    objectIdCounter = previous + 1;
    if (previous == 0xFFFFFFFFu)
        objectIdCounter = 1;  // never 0: 0 means "no object"
    return objectIdCounter;
}

// A marker whose slot already holds an id replaces the object recorded under that id: the old
// bracket is removed, the new one is appended under the same id, and its selected mark carries
// over. A slot holding 0 receives the new id.
int32_t DISPLIST::AddRecord(const DLDATA* record, uint32_t* objectIdSlot)
{
    if (!record || GlobalGState.measureOnly || state != kDisplayListRecording)
        return -1;
    bool wasSelected = false;
    if (objectIdSlot && *objectIdSlot != 0 && IsDisplayListMarkerType(record->type))
        wasSelected = RemoveObject(*objectIdSlot);

    // The index is taken after the removal above, which may have shortened the list.
    const int32_t index = records.AddDefault();
    if (index < 0)
        return -1;
    DLDATA* copy = record->Clone();
    if (!copy) {
        // An empty entry would stop replay: the append is undone.
        records.SetCount(index);
        return -1;
    }
    records.GetItems()[index].Reset(copy);

    // An end marker is handled first and gets no object id; it closes the innermost open bracket.
    if (copy->type == kDLMarkerEnd) {
        CloseBracket(index, true);
    } else if (IsDisplayListMarkerType(copy->type)) {
        // A number is drawn even when the slot supplies the id, so the counter advances by one for
        // each marker recorded.
        uint32_t id = NextObjectID();
        if (objectIdSlot && *objectIdSlot != 0)
            id = *objectIdSlot;
        else if (objectIdSlot)
            *objectIdSlot = id;
        copy->objectId = id;
        if (wasSelected)
            copy->selected = 1;
        OpenBracket(copy->type, id, index);
    }
    recordsChanged = 1;
    return index;
}

// Pushes a bracket on the open stack. CloseBracket lowers openTop without shrinking openMarkers,
// so a slot left above the top is overwritten before the list grows.
void DISPLIST::OpenBracket(int32_t type, uint32_t objectId, int32_t index)
{
    const ObjInfo info{type, objectId, index, -1};
    const int32_t slot = openTop + 1;
    if (slot < openMarkers.GetCount()) {
        openMarkers.GetItems()[slot] = info;
    } else if (openMarkers.Add(info) < 0) {
        return;
    }
    openTop = slot;
}

// Infos are stored in closing order, so a nested bracket comes before the one around it: markers
// at 0 and 2 with ends at 4 and 6 give info 0 as 2..4 and info 1 as 0..6. An end with no open
// bracket adds no info.
void DISPLIST::CloseBracket(int32_t endIndex, bool ordered)
{
    if (openTop < 0)
        return;
    ObjInfo info = openMarkers.GetItems()[openTop];
    --openTop;
    info.last = endIndex;
    const int32_t position = objectInfos.Add(info);
    if (position >= 0)
        AddIndexEntries(info, position, ordered);
}

// ObjInfo carries no instrument, measure or layer, so those keys are read from the marker record
// at info.first; the record must already be in place at that index.
void DISPLIST::AddIndexEntries(const ObjInfo& info, int32_t position, bool ordered)
{
    const DLDATA* marker = At(info.first);
    if (info.type == kDLMarkerInstMeas && marker) {
        const auto* m = static_cast<const DLDATA_MARKER_INST_MEAS*>(marker);
        PutIndexEntry(instMeasIndex, InstMeasMarkerIdx{m->inst, m->measure, position}, SearchInstMeas, ordered);
    } else if (info.type == kDLMarkerInstMeasLayer && marker) {
        const auto* m = static_cast<const DLDATA_MARKER_INST_MEAS_LAYER*>(marker);
        PutIndexEntry(layerIndex, InstMeasLayerMarkerIdx{m->inst, m->measure, m->layer, position}, SearchLayer,
                      ordered);
    } else if (info.type == kDLMarkerMeas && marker) {
        const auto* m = static_cast<const DLDATA_MARKER_MEAS*>(marker);
        PutIndexEntry(measureIndex, MeasMarkerIdx{m->measure, position}, SearchMeasure, ordered);
    }
    // Every closed bracket is indexed by id, whatever its type. The id is cast to int32_t here and
    // in FindObjectInfoPosition alike, so ids from 0x80000000 up sort as negative numbers but are
    // still found.
    PutIndexEntry(objectIndex, ObjectIdx{int32_t(info.objectId), position}, SearchObject, ordered);
}

void DISPLIST::SortIndexes()
{
    measureIndex.SortRangeIfNeeded(CompareMeasureEntries);
    instMeasIndex.SortRangeIfNeeded(CompareInstMeasEntries);
    layerIndex.SortRangeIfNeeded(CompareLayerEntries);
    objectIndex.SortRangeIfNeeded(CompareObjectEntries);
}

// Compacts the records and derives the brackets and indexes again, unless they are valid already.
// Record indexes obtained before the call may be out of date after it.
void DISPLIST::RebuildIndexes()
{
    // A recording list is left alone: a trailing scale or colour that looks redundant now may
    // govern records still to be appended, and ordered insertion keeps its indexes searchable.
    if (indexesValid || state == kDisplayListRecording)
        return;
    const int32_t count = records.GetCount();
    DLDATAPTR* items = records.GetItems();

    // State records made redundant by a later one of the same kind, with no
    // drawing between them, are marked; so is type 0.
    enum { kScale, kFontScaling, kDisplacement, kColour, kKinds };
    // Holds the latest state record of each kind that nothing drawn has followed yet. The
    // subscript t - kDLScaleXY needs the four state types to be consecutive and in the order of
    // the enum.
    DLDATA* remembered[kKinds] = {};
    for (int32_t i = 0; i < count; ++i) {
        DLDATA* r = items[i].Get();
        if (!r)
            continue;
        r->superseded = 0;
        const int32_t t = r->type;
        if (t == 0) {
            r->superseded = 1;
        } else if (t >= kDLScaleXY && t <= kDLColor) {
            DLDATA*& last = remembered[t - kDLScaleXY];
            if (last)
                last->superseded = 1;
            last = r;
        } else if (t >= kDLLine && t <= kDLDrawPaper) {
            // Drawing has used the remembered states, so they must stay. In scale A, scale B,
            // line, scale C, record A is marked when B arrives, B is kept because of the line, and
            // C is marked after the loop as trailing.
            std::fill(remembered, remembered + kKinds, nullptr);
        } else if (t == 16 || t == 17 || t > kDLColor) {
            // A colour ahead of one of these types is kept, while a scale, font scaling or
            // displacement ahead of it can still be superseded.
            remembered[kColour] = nullptr;
        }
    }
    // Trailing scale, font scaling and colour changes affect nothing drawn;
    // a trailing displacement is kept for what the caller draws after.
    for (int kind : {kScale, kFontScaling, kColour})
        if (remembered[kind])
            remembered[kind]->superseded = 1;

    // Compaction changes record positions, so old infos and index entries would point at the wrong
    // records.
    ClearBrackets();

    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        DLDATA* r = items[i].Get();
        if (!r || r->superseded) {
            items[i].Reset(nullptr);
            continue;
        }
        // Slot kept was emptied earlier in this loop, so the record changes hands without a clone.
        // With record 1 of five dropped, records 2, 3 and 4 land at 1, 2 and 3 and the count
        // becomes 4.
        if (kept != i)
            items[kept].Reset(items[i].Release());
        // Brackets are entered at the new position kept, not at i, and their index entries are
        // only appended, which is why SortIndexes follows the loop.
        if (r->type == kDLMarkerEnd)
            CloseBracket(kept, false);
        else if (IsDisplayListMarkerType(r->type))
            OpenBracket(r->type, r->objectId, kept);
        ++kept;
    }
    records.SetCount(kept);
    SortIndexes();
    ShrinkAll();
    indexesValid = 1;
}

// An id whose bracket is still open is not found, because only closed brackets reach the index.
int32_t DISPLIST::FindObjectInfoPosition(uint32_t objectId) const
{
    if (objectInfos.IsEmpty())
        return -1;
    const ObjectIdx key{int32_t(objectId), 0};
    const int32_t position = FindIndexEntry(objectIndex, key, SearchObject);
    return position < objectInfos.GetCount() ? position : -1;
}

int32_t DISPLIST::FindMeasureMarker(int16_t measure) const
{
    ObjInfo info;
    return GetMeasureInfo(measure, &info) ? info.first : -1;
}

int32_t DISPLIST::FindInstMeasMarker(int16_t inst, int16_t measure) const
{
    ObjInfo info;
    return GetInstMeasInfo(inst, measure, &info) ? info.first : -1;
}

int32_t DISPLIST::FindLayerMarker(int16_t inst, int16_t measure, int16_t layer) const
{
    ObjInfo info;
    return GetLayerInfo(inst, measure, layer, &info) ? info.first : -1;
}

namespace {

// Turns a failed lookup, position -1, into false and leaves out untouched; a null out just asks
// whether the entry exists.
bool CopyInfoAt(const STVLIST<ObjInfo>& infos, int32_t position, ObjInfo* out)
{
    if (position < 0 || position >= infos.GetCount())
        return false;
    if (out)
        *out = infos.GetItems()[position];
    return true;
}

}  // namespace

bool DISPLIST::GetMeasureInfo(int16_t measure, ObjInfo* out) const
{
    if (objectInfos.IsEmpty())
        return false;
    return CopyInfoAt(objectInfos, FindIndexEntry(measureIndex, MeasMarkerIdx{measure, 0}, SearchMeasure), out);
}

bool DISPLIST::GetInstMeasInfo(int16_t inst, int16_t measure, ObjInfo* out) const
{
    if (objectInfos.IsEmpty())
        return false;
    return CopyInfoAt(objectInfos, FindIndexEntry(instMeasIndex, InstMeasMarkerIdx{inst, measure, 0}, SearchInstMeas),
                      out);
}

bool DISPLIST::GetLayerInfo(int16_t inst, int16_t measure, int16_t layer, ObjInfo* out) const
{
    if (objectInfos.IsEmpty())
        return false;
    return CopyInfoAt(objectInfos,
                      FindIndexEntry(layerIndex, InstMeasLayerMarkerIdx{inst, measure, layer, 0}, SearchLayer), out);
}

bool DISPLIST::GetObjectInfo(uint32_t objectId, ObjInfo* out) const
{
    return CopyInfoAt(objectInfos, FindObjectInfoPosition(objectId), out);
}

// Chooses the bracket by its arguments: inst 0 means the whole measure, the top bit of flags the
// instrument's measure, and otherwise flags is the layer number. Measure 0, a missing bracket or
// an invalid one gives 0.
uint32_t DISPLIST::FindScopeObject(int16_t inst, int16_t measure, int16_t flags, ObjInfo* out) const
{
    if (measure == 0)
        return 0;
    ObjInfo info;
    bool found;
    if (inst == 0)
        found = GetMeasureInfo(measure, &info);
    else if ((uint16_t(flags) & 0x8000) != 0)
        found = GetInstMeasInfo(inst, measure, &info);
    else
        found = GetLayerInfo(inst, measure, flags, &info);
    if (!found || !info.IsValid(records.GetCount()))
        return 0;
    if (out)
        *out = info;
    return info.objectId;
}

// A bracket counts when its marker lies in first <= index < end, even if it closes later: with
// first 0 and end 10, a marker at 9 is taken and one at 10 is not. An end of 0 or less means the
// end of the list. Ids are appended, so the result includes what ids held before.
int32_t DISPLIST::CollectObjectIds(int32_t first, int32_t end, STVLIST<uint32_t>* ids) const
{
    if (!ids)
        return 0;
    if (end <= 0)
        end = records.GetCount();
    for (int32_t i = 0; i < objectInfos.GetCount(); ++i) {
        const ObjInfo& info = objectInfos.GetItems()[i];
        const DLDATA* marker = At(info.first);
        if (info.first >= first && info.first < end && marker && marker->objectId != 0)
            ids->Add(marker->objectId);
    }
    return ids->GetCount();
}

// Id 0 marks or unmarks every closed bracket. The answer tells whether a marker was reached, not
// whether its flag differed.
bool DISPLIST::SetSelected(uint32_t objectId, bool on)
{
    bool changed = false;
    if (objectId != 0) {
        ObjInfo info;
        if (!GetObjectInfo(objectId, &info))
            return false;
        if (DLDATA* marker = At(info.first)) {
            marker->selected = on ? 1 : 0;
            changed = true;
        }
        return changed;
    }
    for (int32_t i = 0; i < objectInfos.GetCount(); ++i) {
        if (DLDATA* marker = At(objectInfos.GetItems()[i].first)) {
            marker->selected = on ? 1 : 0;
            changed = true;
        }
    }
    return changed;
}

bool DISPLIST::SelectObject(uint32_t objectId)
{
    return SetSelected(objectId, true);
}

bool DISPLIST::DeselectObject(uint32_t objectId)
{
    return SetSelected(objectId, false);
}

bool DISPLIST::SelectMarkerAt(int32_t index)
{
    DLDATA* marker = At(index);
    if (!marker || !IsDisplayListMarkerType(marker->type))
        return false;
    marker->selected = 1;
    return true;
}

// Takes out the bracket's info and repairs the four indexes; its records stay until RemoveRange is
// called.
void DISPLIST::RemoveInfoAt(int32_t position)
{
    if (!objectInfos.RemoveAt(position))
        return;
    DropInfoFromIndex(measureIndex, position);
    DropInfoFromIndex(instMeasIndex, position);
    DropInfoFromIndex(layerIndex, position);
    DropInfoFromIndex(objectIndex, position);
}

// Removes the records of a bracket whose own info is already gone, and shifts the rest. For a
// removed 4..7, a bracket at 5..6 is dropped, 9..12 becomes 5..8, and an enclosing 2..10 becomes
// 2..6. The argument must be a copy, since this loop edits objectInfos.
void DISPLIST::RemoveRange(const ObjInfo& info)
{
    const int32_t f = info.first;
    const int32_t l = info.last;
    if (f < 0 || l < f || l >= records.GetCount())
        return;
    const int32_t n = l - f + 1;
    records.RemoveRange(f, n);
    // Going down keeps i valid when RemoveInfoAt closes the gap behind it.
    for (int32_t i = objectInfos.GetCount() - 1; i >= 0; --i) {
        ObjInfo& other = objectInfos.GetItems()[i];
        if (other.first >= f && other.first < l) {
            RemoveInfoAt(i);  // nested in the removed object
        } else if (other.first >= f) {
            other.first -= n;
            other.last -= n;
        } else if (other.last >= f) {
            other.last -= n;  // encloses the removed object
        }
    }
    int32_t kept = 0;
    // Open brackets have only a start to adjust. Survivors are packed in place, which works
    // because kept never exceeds i.
    for (int32_t i = 0; i <= openTop; ++i) {
        ObjInfo open = openMarkers.GetItems()[i];
        if (open.first >= f && open.first < l)
            continue;
        if (open.first >= f)
            open.first -= n;
        openMarkers.GetItems()[kept++] = open;
    }
    openTop = kept - 1;
    recordsChanged = 1;
}

bool DISPLIST::RemoveObject(uint32_t objectId)
{
    if (objectId == 0) {
        while (!objectInfos.IsEmpty()) {
            // A copy is needed: RemoveInfoAt shifts the array under a reference, and RemoveRange
            // still needs the old bounds.
            const ObjInfo info = objectInfos.GetItems()[0];
            RemoveInfoAt(0);
            RemoveRange(info);
        }
        return false;
    }
    const int32_t position = FindObjectInfoPosition(objectId);
    if (position < 0)
        return false;
    const ObjInfo info = objectInfos.GetItems()[position];
    const DLDATA* marker = At(info.first);
    const bool wasSelected = marker && marker->selected;
    RemoveInfoAt(position);
    RemoveRange(info);
    return wasSelected;
}

// The index must be that of the bracket's marker; a record inside the bracket does not match.
bool DISPLIST::RemoveObjectAt(int32_t first)
{
    for (int32_t i = 0; i < objectInfos.GetCount(); ++i) {
        const ObjInfo info = objectInfos.GetItems()[i];
        if (info.first == first) {
            RemoveInfoAt(i);
            RemoveRange(info);
            return true;
        }
    }
    return false;
}

// Removing a bracket takes its nested ones along, selected or not. That can drop and renumber
// several infos, so the scan starts again from 0 after each removal and ends with a pass that
// finds nothing.
void DISPLIST::PurgeSelected()
{
    bool removed = true;
    while (removed) {
        removed = false;
        for (int32_t i = 0; i < objectInfos.GetCount(); ++i) {
            const ObjInfo info = objectInfos.GetItems()[i];
            const DLDATA* marker = At(info.first);
            if (marker && marker->selected) {
                RemoveInfoAt(i);
                RemoveRange(info);
                removed = true;
                break;
            }
        }
    }
}

// Moves a closed object to just before the end record of the scope's bracket. False means that
// nothing moved, which includes an object that already lies in the scope.
bool DISPLIST::MoveObjectToScope(uint32_t objectId, int16_t inst, int16_t measure, int16_t flags)
{
    RebuildIndexes();
    ObjInfo scope;
    ObjInfo object;
    const int32_t count = records.GetCount();
    if (FindScopeObject(inst, measure, flags, &scope) == 0 || !GetObjectInfo(objectId, &object) ||
        !object.IsValid(count))
        return false;
    if ((scope.first < object.first && object.last < scope.last) || object.first == scope.first ||
        object.last == scope.last)
        return false;
    // A scope inside the object cannot take it.
    if (scope.first > object.first && scope.first < object.last)
        return false;

    const int32_t f = object.first;
    const int32_t l = object.last;
    const int32_t e = l - f + 1;
    const int32_t end = scope.last;
    DLDATAPTR* items = records.GetItems();
    // Where a record at position x lands.
    auto moved = [&](int32_t x) {
        if (x < 0)
            return x;
        if (l < end) {
            if (x >= f && x <= l)
                return x + (end - 1 - l);
            if (x > l && x < end)
                return x - e;
        } else {
            if (x >= f && x <= l)
                return x - (f - end);
            if (x >= end && x < f)
                return x + e;
        }
        return x;
    };
    // The rotation keeps the order within both blocks. Moving 2..4 before an end at 8 puts it at
    // 5..7 and slides 5..7 to 2..4. Moving 8..9 before an end at 5 puts it at 5..6 and slides 5..7
    // to 7..9, scope end included.
    if (l < end)
        std::rotate(items + f, items + l + 1, items + end);
    else
        std::rotate(items + end, items + f, items + l + 1);
    // Only record positions change; the infos keep their places and keys, so the indexes need no
    // repair.
    for (int32_t i = 0; i < objectInfos.GetCount(); ++i) {
        ObjInfo& info = objectInfos.GetItems()[i];
        info.first = moved(info.first);
        info.last = moved(info.last);
    }
    for (int32_t i = 0; i <= openTop; ++i)
        openMarkers.GetItems()[i].first = moved(openMarkers.GetItems()[i].first);
    recordsChanged = 1;
    return true;
}

// With no list recording this returns -1 and leaves the id slot alone.
int32_t RecordDisplayData(const DLDATA* record, uint32_t* objectIdSlot)
{
    if (!g_recordingList)
        return -1;
    return g_recordingList->AddRecord(record, objectIdSlot);
}

DISPLIST* GetRecordingDisplayList()
{
    return g_recordingList;
}
