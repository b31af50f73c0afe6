/*
 * Keeps the measures of a document in one array and answers for them as the current part sees
 * them. Reading goes through LoadMeasure, which lays the part's entry over the score's record, and
 * StoreMeasure does the reverse by splitting an incoming record between the two. Saving, inserting
 * and deleting write their undo images from the list while it is still unchanged; appending
 * records what it has just added. The NoUndo methods later replay such images by key.
 * LoadStoredRecord rebuilds the array from file records, and NextRecord walks it again as a series
 * of byte images.
 */
#include "velmar/db/meas_spec_list_mgr.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/util/byte_swap.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

namespace {

constexpr int32_t kPartEntrySize = int32_t(sizeof(MeasSpecPartData));
constexpr int32_t kOlderPartEntrySize = 4;  // width and flags only
constexpr int32_t kChunkSize = kOtherRecordSize;
constexpr int32_t kChunksPerRecord = 3;  // bytes 0-11, 12-23, 24-25
constexpr int32_t kOldMeasureWordsSize = 12;

// Replaces the image's content with a copy of the bytes and clears its masks, so an image reused
// from one NextRecord call to the next carries nothing over from the record before.
void SetImageBytes(OtherCmperImage& image, const void* bytes, int32_t length)
{
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    image.records.assign(from, from + length);
    image.byteCount = length;
    image.masks.clear();
}

// The record that a store for part `part` leaves as the score's: every field
// of `given`, but a part keeps the score's own five part fields.
MeasSpecData MergeForPart(const MeasSpecData& scoreRecord, const MeasSpecData& given, int32_t part)
{
    // Part ids below 1 mean the score, which owns the whole record, so nothing is held back. For a
    // part, if the score's width is 600 and the given record says 450, the result says 600 and
    // takes its remaining fields from the given record; StoreMeasure puts the 450 into the part's
    // entry.
    if (part < 1)
        return given;
    MeasSpecData merged = given;
    MeasSpecPartData scoreFields;
    scoreFields.TakeFrom(scoreRecord);
    scoreFields.ApplyTo(&merged);
    return merged;
}

// Reads the time signature of `target` and deletes its composite lists,
// except a list that `keep` refers to as well: a measure appended as a copy of
// another shares its lists until this copy gives it its own.
void DeleteOwnComposites(const TIMESIG& target, const TIMESIG& keep)
{
    // Works on a local copy, so clearing a flag below only takes that half out of the deletion and
    // leaves the measure's own signature as it is. The top and bottom are judged apart: a target
    // that shares just its top list still loses its own bottom list.
    TIMESIG doomed = target;
    // Equal beats mean the same list only when both tops are composite; otherwise the value is a
    // plain number of beats that may match by chance.
    if (doomed.IsCompositeTop() && keep.IsCompositeTop() && doomed.beats == keep.beats)
        doomed.flags = uint16_t(doomed.flags & ~kTimeSigCompositeTop);
    if (doomed.IsCompositeBottom() && keep.IsCompositeBottom() && doomed.beatDuration == keep.beatDuration)
        doomed.flags = uint16_t(doomed.flags & ~kTimeSigCompositeBottom);
    doomed.DeleteComposites();
}

}  // namespace

void MeasSpecPartData::TakeFrom(const MeasSpecData& record)
{
    width = record.measpace;
    // Clears just the bits that are about to be set again, so the skip-in-file bit survives. With
    // flags 0x2004 and a record in mode 2 that starts a new page, the result is 0x2000, then
    // 0x2002, then 0x6002.
    uint16_t kept = uint16_t(flags & ~(kMeasPartModeMask | kMeasPartNewPage));
    kept |= uint16_t(record.auxflag & kAuxflagModeMask);
    if ((record.newflag & kNewflagNewPage) != 0)
        kept |= kMeasPartNewPage;
    flags = kept;
    frontSpace = record.frontSpaceExtra;
    backSpace = record.backSpaceExtra;
}

void MeasSpecPartData::ApplyTo(MeasSpecData* record) const
{
    if (!record)
        return;
    record->measpace = width;
    record->auxflag = uint16_t((record->auxflag & ~kAuxflagModeMask) | (flags & kMeasPartModeMask));
    // The bit is cleared before it is set, so a new page that the score has does not show through
    // in a part that has none.
    record->newflag = uint16_t(record->newflag & ~kNewflagNewPage);
    if ((flags & kMeasPartNewPage) != 0)
        record->newflag |= kNewflagNewPage;
    record->frontSpaceExtra = frontSpace;
    record->backSpaceExtra = backSpace;
}

int32_t MeasSpecListMgr::MeasureCount() const
{
    // Element 0 takes a place but is no measure: five elements mean four measures, and an empty
    // list means none rather than -1.
    return measures.GetCount() > 0 ? measures.GetCount() - 1 : 0;
}

bool MeasSpecListMgr::EnsureMeasure(int32_t measure)
{
    // Zero passes here and merely makes room for element 0, so callers for whom 0 is no measure
    // must reject it themselves.
    if (measure < 0 || measure > kMaxMeasures)
        return false;
    // Grows the list and never shrinks it. Growing may move the elements, so references and
    // pointers into the list have to be taken after this call, as AppendMeasure and CreateNoUndo
    // do.
    if (measures.GetCount() <= measure && !measures.SetCount(measure + 1))
        return false;
    return true;
}

int16_t MeasSpecListMgr::CountMeasureSpecs() const
{
    // The cast loses nothing as long as the list grows through EnsureMeasure or InsertMeasure,
    // which stop at kMaxMeasures, the largest signed 16-bit value.
    return int16_t(MeasureCount());
}

bool MeasSpecListMgr::IsValidMeasure(int32_t measure) const
{
    return measure >= 1 && measure <= MeasureCount();
}

bool MeasSpecListMgr::LoadMeasure(int32_t measure, MeasSpecData* out) const
{
    if (!out || !IsValidMeasure(measure))
        return false;
    const MeasureInfo& info = measures.GetItems()[measure];
    MeasSpecData view = info.record;
    const int32_t part = int32_t(GetCurrentRecordPartID());
    if (part >= 1) {
        // A part without values of its own sees the defaults, not the score's.
        MeasSpecPartData entry;
        if (part < info.partData.GetCount())
            entry = info.partData.GetItems()[part];
        entry.ApplyTo(&view);
    }
    *out = view;
    return true;
}

// Takes the old and the new state for a change, but for a creation or deletion only the one state,
// with the second pointer null. The list pointer is used unchecked, so callers test undoList
// first.
void MeasSpecListMgr::RecordRecord(int32_t kind, int32_t measure, const MeasSpecData* first,
                                   const MeasSpecData* second)
{
    undoList->RecordOtherChangeAt(kind, kMeasureSpecTag, uint16_t(measure), 0, 0, 0, kMeasSpecDataSize, first,
                                  second);
}

void MeasSpecListMgr::RecordPart(int32_t kind, int32_t measure, int32_t part, const MeasSpecPartData* first,
                                 const MeasSpecPartData* second)
{
    undoList->RecordOtherChangeAt(kind, kMeasureSpecTag, uint16_t(measure), 0, int16_t(part), 0, kPartEntrySize,
                                  first, second);
}

MeasSpecData MeasSpecListMgr::ScoreRecordAfterStore(int32_t measure, const MeasSpecData& record) const
{
    return MergeForPart(measures.GetItems()[measure].record, record, int32_t(GetCurrentRecordPartID()));
}

// Does no range check and records no undo; callers have to do both beforehand. The score's record
// gets the shared fields, and in a part the five layout fields go to the part's entry instead.
void MeasSpecListMgr::StoreMeasure(int32_t measure, const MeasSpecData& record)
{
    MeasureInfo& info = measures.GetItems()[measure];
    const int32_t part = int32_t(GetCurrentRecordPartID());
    info.record = MergeForPart(info.record, record, part);
    if (part >= 1) {
        if (info.partData.GetCount() <= part)
            info.partData.SetCount(part + 1);
        // The count is tested again because SetCount can fail, and indexing the entry would then
        // run past the end.
        if (info.partData.GetCount() > part)
            info.partData.GetItems()[part].TakeFrom(record);
    }
    SetCurrentDocumentDirty(kDocumentChanged);
}

bool MeasSpecListMgr::SaveMeasure(int32_t measure, const MeasSpecData& record, bool recordUndo)
{
    if (!IsValidMeasure(measure))
        return false;
    const bool recording = recordUndo && undoList;
    const int32_t part = int32_t(GetCurrentRecordPartID());
    STVLIST<MeasSpecPartData>& parts = measures.GetItems()[measure].partData;
    if (part >= 1) {
        // Entries the part gains here start from the score's values, so that
        // the parts in between keep seeing what they saw.
        while (parts.GetCount() <= part) {
            MeasSpecPartData entry;
            entry.TakeFrom(measures.GetItems()[measure].record);
            const int32_t index = parts.Add(entry);
            if (index < 0)
                return false;
            // Entry 0 is added just to fill the unused slot, so it gets no undo record. For part 2
            // of a measure without entries, three are added and the creation of 1 and 2 is
            // recorded. These records come before the change below, since SaveNoUndo ignores an
            // entry that does not exist.
            if (recording && index >= 1)
                RecordPart(kUndoChangeCreated, measure, index, &entry, nullptr);
        }
    }
    if (recording) {
        if (part >= 1) {
            const MeasSpecPartData old = parts.GetItems()[part];
            // Starts from the old entry because TakeFrom keeps some flag bits; the recorded image
            // then matches what StoreMeasure leaves in the entry.
            MeasSpecPartData changed = old;
            changed.TakeFrom(record);
            RecordPart(kUndoChangeChanged, measure, part, &old, &changed);
        }
        // The new image is the score's record as it will be stored, so that a
        // redo in the score gives back exactly this state.
        const MeasSpecData after = ScoreRecordAfterStore(measure, record);
        RecordRecord(kUndoChangeChanged, measure, &measures.GetItems()[measure].record, &after);
    }
    // Has to follow the recording, which reads the old states straight from the list.
    StoreMeasure(measure, record);
    return true;
}

int32_t MeasSpecListMgr::AppendMeasure(const MeasSpecData& record, bool recordUndo)
{
    const int32_t measure = MeasureCount() + 1;
    if (!EnsureMeasure(measure))
        return 0;
    MeasureInfo& info = measures.GetItems()[measure];
    // The score takes the whole record here, layout fields included, even when a part is current:
    // a new measure has no score values yet that would need to be kept.
    info.record = record;
    SetCurrentDocumentDirty(kDocumentChanged);
    const bool recording = recordUndo && undoList;
    if (recording)
        RecordRecord(kUndoChangeCreated, measure, &record, nullptr);
    const int32_t part = int32_t(GetCurrentRecordPartID());
    if (part >= 1 && info.partData.SetCount(part + 1)) {
        info.partData.GetItems()[part].TakeFrom(record);
        if (recording) {
            // SetCount also created the entries below the current part, so each one is recorded.
            // Appending in part 3 records entries 1, 2 and 3, where 1 and 2 are as SetCount made
            // them.
            for (int32_t i = 1; i <= part; ++i)
                RecordPart(kUndoChangeCreated, measure, i, &info.partData.GetItems()[i], nullptr);
        }
    }
    return measure;
}

// Compares the entry lists of both measures to choose each undo kind. If the target has entries 1
// and 2 and the source has only 1, entry 1 is recorded as changed and entry 2 as deleted. It must
// run before the list moves, because it reads both measures at their old places.
void MeasSpecListMgr::RecordShift(int32_t to, int32_t from)
{
    const MeasureInfo& target = measures.GetItems()[to];
    const MeasureInfo& source = measures.GetItems()[from];
    RecordRecord(kUndoChangeChanged, to, &target.record, &source.record);
    const int32_t targetCount = target.partData.GetCount();
    const int32_t sourceCount = source.partData.GetCount();
    for (int32_t i = 1; i < std::max(targetCount, sourceCount); ++i) {
        const MeasSpecPartData* old = i < targetCount ? target.partData.GetItems() + i : nullptr;
        const MeasSpecPartData* now = i < sourceCount ? source.partData.GetItems() + i : nullptr;
        if (old && now)
            RecordPart(kUndoChangeChanged, to, i, old, now);
        else if (now)
            RecordPart(kUndoChangeCreated, to, i, now, nullptr);
        else
            RecordPart(kUndoChangeDeleted, to, i, old, nullptr);
    }
}

bool MeasSpecListMgr::InsertMeasure(int32_t measure, const MeasSpecData* record, bool recordUndo)
{
    if (measure < 1)
        return false;
    // Copied first because the pointer may lead into this very list, as one from GetMeasureRecord
    // does, and the list's elements move when it grows or takes an insertion.
    const MeasSpecData given = record ? *record : MeasSpecData();
    const int32_t count = MeasureCount();
    if (measure > count) {
        // Past the end there is nothing to shift, so the gap is filled with the same record:
        // inserting at 7 into four measures appends 5, 6 and 7 alike.
        while (MeasureCount() < measure) {
            if (AppendMeasure(given, recordUndo) == 0)
                return false;
        }
        return true;
    }
    if (count + 1 > kMaxMeasures)
        return false;
    if (recordUndo && undoList) {
        // An insertion is recorded as a run of changes plus one creation at the end. For measure 2
        // of 4, measure 3 takes over 2, measure 4 takes over 3, measure 5 is created from 4, and 2
        // changes to the new record.
        for (int32_t k = measure + 1; k <= count; ++k)
            RecordShift(k, k - 1);
        const MeasureInfo& last = measures.GetItems()[count];
        RecordRecord(kUndoChangeCreated, count + 1, &last.record, nullptr);
        for (int32_t i = 1; i < last.partData.GetCount(); ++i)
            RecordPart(kUndoChangeCreated, count + 1, i, last.partData.GetItems() + i, nullptr);
        const MeasureInfo& at = measures.GetItems()[measure];
        // The inserted element starts from defaults, so in a part the score's layout fields come
        // from a default record and not from the measure that stood here before.
        const MeasSpecData stored = record ? MergeForPart(MeasSpecData(), given, int32_t(GetCurrentRecordPartID())) : MeasSpecData();
        RecordRecord(kUndoChangeChanged, measure, &at.record, &stored);
        for (int32_t i = 1; i < at.partData.GetCount(); ++i)
            RecordPart(kUndoChangeDeleted, measure, i, at.partData.GetItems() + i, nullptr);
    }
    if (!measures.InsertAt(measure, 1, nullptr))
        return false;
    if (record)
        StoreMeasure(measure, given);
    SetCurrentDocumentDirty(kDocumentChanged);
    return true;
}

bool MeasSpecListMgr::DeleteMeasure(int32_t measure, bool recordUndo)
{
    if (!IsValidMeasure(measure))
        return false;
    const int32_t count = MeasureCount();
    if (recordUndo && undoList) {
        // Deleting 2 of 4 is recorded as 2 taking over 3, 3 taking over 4, and 4 being deleted.
        // The deletion must name the last measure, because DeleteNoUndo cuts the list off at the
        // measure it is given.
        for (int32_t k = measure + 1; k <= count; ++k)
            RecordShift(k - 1, k);
        const MeasureInfo& last = measures.GetItems()[count];
        for (int32_t i = 1; i < last.partData.GetCount(); ++i)
            RecordPart(kUndoChangeDeleted, count, i, last.partData.GetItems() + i, nullptr);
        RecordRecord(kUndoChangeDeleted, count, &last.record, nullptr);
    }
    measures.RemoveAt(measure);
    SetCurrentDocumentDirty(kDocumentChanged);
    return true;
}

bool MeasSpecListMgr::CopyMeasure(int32_t from, int32_t to, bool recordUndo)
{
    if (from < 1 || to < 1 || from == to || !IsValidMeasure(from))
        return false;
    // The current part's view, so that a copy in a part carries the part's
    // own width and spacing.
    MSPEC work;
    LoadMeasure(from, &work.record);
    while (MeasureCount() < to) {
        if (AppendMeasure(work.record, recordUndo) == 0)
            return false;
    }
    // The target is read after the appending, when it surely exists. If it was just appended, it
    // holds the same composite lists as the source, which is the case DeleteOwnComposites spares.
    const MSPEC target(measures.GetItems()[to].record, uint16_t(to));

    TIMESIG source;
    TIMESIG replaced;
    work.GetTimeSig(&source);
    target.GetTimeSig(&replaced);
    DeleteOwnComposites(replaced, source);
    TIMESIG copy;
    // Gives the copy composite lists of its own, so that a later deletion of one measure's lists
    // does not take away the other's.
    copy.CopyWithComposites(source);
    work.SetTimeSig(copy);

    work.GetDisplayTimeSig(&source);
    target.GetDisplayTimeSig(&replaced);
    DeleteOwnComposites(replaced, source);
    copy.CopyWithComposites(source);
    work.SetDisplayTimeSig(copy);

    return SaveMeasure(to, work.record, recordUndo);
}

// The pointer shows the score's values and not the current part's view. It goes stale once the
// list grows, inserts or deletes, and writing through it neither records undo nor marks the
// document as changed.
MeasSpecData* MeasSpecListMgr::GetMeasureRecord(int32_t measure)
{
    return IsValidMeasure(measure) ? &measures.GetItems()[measure].record : nullptr;
}

MeasureInfo* MeasSpecListMgr::GetMeasureInfoArray()
{
    return measures.GetItems();
}

bool MeasSpecListMgr::GetOldMeasureWords(int32_t measure, int16_t words[6]) const
{
    if (!words || !IsValidMeasure(measure))
        return false;
    std::memcpy(words, &measures.GetItems()[measure].record, kOldMeasureWordsSize);
    return true;
}

bool MeasSpecListMgr::SetOldMeasureWords(int32_t measure, const int16_t words[6])
{
    if (!words || !IsValidMeasure(measure))
        return false;
    // Overwrites the first 12 bytes of the record in place and leaves the rest alone. It records
    // no undo and does not mark the document as changed.
    std::memcpy(static_cast<void*>(&measures.GetItems()[measure].record), words, kOldMeasureWordsSize);
    return true;
}

int16_t MeasSpecListMgr::LoadStoredRecord(const OtherRecKey& key, const void* data, int32_t byteCount,
                                          uint32_t fileVersion)
{
    recordLayoutVersion = fileVersion;
    const int32_t measure = key.cmp1;
    if (measure == 0 || !data || byteCount < 0)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const int32_t part = key.partId > 0 ? key.partId : 0;

    if (fileVersion < kOldestLayoutVersion) {
        if (EnsureMeasure(measure))
            std::memcpy(static_cast<void*>(&measures.GetItems()[measure].record), bytes, std::min(byteCount, kOldMeasureWordsSize));
        return 0;
    }
    if (part >= 1) {
        if (measure >= measures.GetCount())
            return 0;  // part entries follow their measure's record
        MeasureInfo& info = measures.GetItems()[measure];
        while (info.partData.GetCount() <= part) {
            MeasSpecPartData entry;
            entry.TakeFrom(info.record);
            if (info.partData.Add(entry) < 0)
                return 0;
        }
        MeasSpecPartData& entry = info.partData.GetItems()[part];
        // A file carries the entry padded to a whole 12-byte record.
        if (byteCount >= kPartEntrySize) {
            std::memcpy(static_cast<void*>(&entry), bytes, kPartEntrySize);
        } else if (byteCount == kOlderPartEntrySize) {
            uint16_t words[2];
            std::memcpy(words, bytes, sizeof(words));
            entry.width = int16_t(words[0]);
            entry.flags = uint16_t((entry.flags & ~(kMeasPartModeMask | kMeasPartNewPage)) |
                                   (words[1] & (kMeasPartModeMask | kMeasPartNewPage)));
            // The short form has no extra spaces, and without these zeros an entry created above
            // would keep the score's.
            entry.frontSpace = 0;
            entry.backSpace = 0;
        }
        return 0;
    }
    if (byteCount == kChunkSize) {
        // The first chunk of a measure is known by its number lying beyond the list; later chunks
        // find the measure there and only advance the counter.
        if (measure >= measures.GetCount()) {
            if (!EnsureMeasure(measure))
                return 0;
            MeasureInfo& info = measures.GetItems()[measure];
            info.chunkCounter = 0;
            std::memcpy(static_cast<void*>(&info.record), bytes, kChunkSize);
            return 0;
        }
        MeasureInfo& info = measures.GetItems()[measure];
        ++info.chunkCounter;
        // Counter 1 writes bytes 12 to 23. Counter 2 starts at 24, where only 2 of the 12 bytes
        // still belong to the 26-byte record. Further chunks are counted but not copied.
        if (info.chunkCounter > 0 && info.chunkCounter < kChunksPerRecord) {
            const int32_t offset = kChunkSize * info.chunkCounter;
            std::memcpy(reinterpret_cast<uint8_t*>(&info.record) + offset, bytes,
                        std::min(kChunkSize, kMeasSpecDataSize - offset));
        }
        return info.chunkCounter;
    }
    // A record in one piece goes to the end of the list whatever number its key has, so such
    // records must arrive in measure order. A short one leaves the remaining fields at their
    // defaults.
    MeasSpecData record;
    std::memcpy(static_cast<void*>(&record), bytes, std::min(byteCount, kMeasSpecDataSize));
    AppendMeasure(record, false);
    return 0;
}

int32_t MeasSpecListMgr::GetMemorySize() const
{
    return 0;
}

int32_t MeasSpecListMgr::CountObjects() const
{
    return 0;
}

int32_t MeasSpecListMgr::CountRecords() const
{
    return measures.GetCount();
}

int32_t MeasSpecListMgr::GetUnusedMemory() const
{
    return 0;
}

int16_t MeasSpecListMgr::FindRecordFrom(OtherSearchRecord& search, int16_t incident)
{
    int32_t measure = search.cmper == 0 ? 1 : search.cmper;
    int32_t next = incident < kIncidentBeforeFirst ? 0 : incident + 1;
    // After the third chunk the search moves on: incident 2 of measure 4 leads to incident 0 of
    // measure 5.
    if (next >= kChunksPerRecord) {
        ++measure;
        next = 0;
    }
    if (!IsValidMeasure(measure))
        return -1;
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&measures.GetItems()[measure].record);
    const int32_t offset = next * kChunkSize;
    // The third chunk fills just 2 bytes of the search record, so the other 10 must be zeroed
    // first.
    std::memset(&search.record, 0, sizeof(search.record));
    std::memcpy(&search.record, record + offset, std::min(kChunkSize, kMeasSpecDataSize - offset));
    search.cmper = uint16_t(measure);
    return int16_t(next);
}

// The key of the last image is the position. A measure with entries 1 and 2 gives part ids 0, 1
// and 2, then the next measure's record; a measure number of 0 starts from the beginning.
// Internally, part -1 means that the score's record is still due.
bool MeasSpecListMgr::NextRecord(OtherCmperImage& image)
{
    int32_t measure = image.key.cmp1;
    int32_t part = image.key.partId;
    if (measure == 0) {
        measure = 1;
        part = -1;
    }
    for (; IsValidMeasure(measure); ++measure, part = -1) {
        const MeasureInfo& info = measures.GetItems()[measure];
        image.key.cmp1 = uint16_t(measure);
        image.key.incident = 0;
        if (part < 0) {
            image.key.partId = 0;
            SetImageBytes(image, &info.record, kMeasSpecDataSize);
            return true;
        }
        for (int32_t i = std::max(part + 1, 1); i < info.partData.GetCount(); ++i) {
            const MeasSpecPartData& entry = info.partData.GetItems()[i];
            if ((entry.flags & kMeasPartSkipInFile) != 0)
                continue;
            image.key.partId = int16_t(i);
            SetImageBytes(image, &entry, kPartEntrySize);
            return true;
        }
    }
    return false;
}

// The image holds the view of the current part; the part id in the key is not looked at.
bool MeasSpecListMgr::LoadByKey(OtherCmperImage& image)
{
    MeasSpecData view;
    if (!LoadMeasure(image.key.cmp1, &view))
        return false;
    SetImageBytes(image, &view, kMeasSpecDataSize);
    return true;
}

void MeasSpecListMgr::SaveByKey(const OtherCmperImage& image)
{
    // Insists on exactly one full record, so the 8-byte part images that NextRecord gives are
    // ignored here.
    if (image.byteCount != kMeasSpecDataSize || image.records.size() < size_t(kMeasSpecDataSize))
        return;
    MeasSpecData record;
    std::memcpy(static_cast<void*>(&record), image.records.data(), kMeasSpecDataSize);
    if (IsValidMeasure(image.key.cmp1))
        SaveMeasure(image.key.cmp1, record, false);
    else
        AppendMeasure(record, false);
}

bool MeasSpecListMgr::HasRecords() const
{
    return MeasureCount() >= 1;
}

void MeasSpecListMgr::SwapRecordBytes(OtherCmperImage& image, int32_t, int32_t, int32_t)
{
    // The key is swapped before the length is checked, so it is converted even when the bytes of
    // the record are left as they are.
    SwapBytes16(&image.key.tag);
    SwapBytes16(&image.key.cmp1);
    SwapBytes16(&image.key.partId);
    const int32_t length = image.byteCount;
    if (length != kMeasSpecDataSize && length != kPartEntrySize && length != kOlderPartEntrySize)
        return;
    if (image.records.size() < size_t(length))
        return;
    for (int32_t at = 0; at + 1 < length; at += 2)
        std::swap(image.records[at], image.records[at + 1]);
}

bool MeasSpecListMgr::NextFor(uint16_t cmperFilter, int16_t, OtherRecKey& key)
{
    const int32_t next = int32_t(key.cmp1) + 1;
    // A filter lets through a single step: with filter 5, only a key at 4 moves on, to 5.
    if (int32_t(key.cmp1) >= MeasureCount() || (cmperFilter != 0 && next != cmperFilter))
        return false;
    key.cmp1 = uint16_t(next);
    key.incident = 0;
    return true;
}

bool MeasSpecListMgr::PreviousFor(uint16_t cmperFilter, int16_t, OtherRecKey& key)
{
    const int32_t previous = int32_t(key.cmp1) - 1;
    if (key.cmp1 < 2 || (cmperFilter != 0 && previous != cmperFilter))
        return false;
    key.cmp1 = uint16_t(previous);
    key.incident = 0;
    return true;
}

void MeasSpecListMgr::CreateNoUndo(const OtherRecKey& key, uint8_t, const UndoBuffer& buffer)
{
    const int32_t measure = key.cmp1;
    const int32_t part = key.partId > 0 ? key.partId : 0;
    const int32_t needed = part == 0 ? kMeasSpecDataSize : kPartEntrySize;
    // Measure 0 is stopped here because EnsureMeasure would accept it. A buffer that is too short
    // is dropped whole, so a record is never half written.
    if (measure < 1 || buffer.GetCount() < needed || !buffer.Bytes())
        return;
    if (!EnsureMeasure(measure))
        return;
    MeasureInfo& info = measures.GetItems()[measure];
    if (part == 0) {
        std::memcpy(static_cast<void*>(&info.record), buffer.Bytes(), kMeasSpecDataSize);
    } else {
        if (info.partData.GetCount() <= part && !info.partData.SetCount(part + 1))
            return;
        std::memcpy(static_cast<void*>(info.partData.GetItems() + part), buffer.Bytes(), kPartEntrySize);
    }
    SetCurrentDocumentDirty(kDocumentChanged);
}

// Writes through CreateNoUndo but first makes sure that the measure and the entry exist, since
// CreateNoUndo would otherwise make them.
void MeasSpecListMgr::SaveNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer)
{
    if (!IsValidMeasure(key.cmp1))
        return;
    const int32_t part = key.partId > 0 ? key.partId : 0;
    if (part >= 1 && part >= measures.GetItems()[key.cmp1].partData.GetCount())
        return;
    CreateNoUndo(key, maskFlag, buffer);
}

void MeasSpecListMgr::DeleteNoUndo(const OtherRecKey& key, uint8_t)
{
    const int32_t measure = key.cmp1;
    if (!IsValidMeasure(measure))
        return;
    const int32_t part = key.partId > 0 ? key.partId : 0;
    if (part == 0) {
        // Drops the measure and everything after it: with measures 1 to 5, deleting 5 leaves
        // elements 0 to 4. That is why InsertMeasure and DeleteMeasure record creations and
        // deletions of measures only at the end of the list.
        measures.SetCount(measure);
    } else {
        STVLIST<MeasSpecPartData>& parts = measures.GetItems()[measure].partData;
        if (part >= parts.GetCount())
            return;
        // Cuts the same way, so deleting entry 2 removes any higher entries too and keeps 0 and 1.
        parts.SetCount(part);
    }
    SetCurrentDocumentDirty(kDocumentChanged);
}

void* MeasSpecListMgr::GetRecordPointer(uint16_t cmper, int16_t, int16_t)
{
    return GetMeasureRecord(cmper);
}

// Orders by measure, then by part, which puts the score's record, with part id 0, ahead of the
// entries of its parts.
int MeasSpecListMgr::CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const
{
    if (a.key.cmp1 != b.key.cmp1)
        return a.key.cmp1 < b.key.cmp1 ? -1 : 1;
    if (a.key.partId != b.key.partId)
        return a.key.partId < b.key.partId ? -1 : 1;
    return 0;
}

int32_t MeasSpecListMgr::CountCmpers() const
{
    // Element 0 is counted as well, so four measures give 5, the same as CountRecords.
    return measures.GetCount();
}
