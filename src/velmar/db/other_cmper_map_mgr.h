// What the shared, unshared and partially shared other-record managers have
// in common: an ordered map from cmper to the cmper's records (Value), and
// every operation that reads only the map's keys or one incident list per
// cmper and part. Each manager says, through three hooks, which incident list
// an operation of a part reads and writes and when an entry may go; the
// partially shared manager replaces the loads and stores that merge parts.
//
// Value has the statistics of an eDatabaseObject: an OtherInciList (shared), or per-part lists
// (unshared, partially shared).
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>

#include "velmar/db/incident_list.h"
#include "velmar/db/held_run_hint.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/record_tally.h"
#include "velmar/db/stable_sorted_map.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_records.h"

template <typename Value>
class OtherCmperMapMgr : public OtherRecClassicMgr {
public:
    using Map = StableSortedMap<uint16_t, Value>;

    explicit OtherCmperMapMgr(UndoTransactionList* undoList) : OtherRecClassicMgr(undoList) {}
    OtherCmperMapMgr(const OtherCmperMapMgr&) = default;
    // Copies the map and the record-layout version; the undo list stays.
    OtherCmperMapMgr& operator=(const OtherCmperMapMgr&) = default;
    ~OtherCmperMapMgr() override = default;

    // ---- Statistics: the manager and the sums of its cmpers ----
    int32_t GetMemorySize() const override
    {
        int32_t total = int32_t(sizeof(*this));
        for (const auto& [cmper, value] : m_map)
            total += value.GetMemorySize();
        return total;
    }
    int32_t CountObjects() const override
    {
        int32_t total = 1;
        for (const auto& [cmper, value] : m_map)
            total += value.CountObjects();
        return total;
    }
    // Kept current by every change (see record_tally.h).
    int32_t CountRecords() const override { return m_tally.Count(); }
    int32_t GetUnusedMemory() const override
    {
        int32_t total = 0;
        for (const auto& [cmper, value] : m_map)
            total += value.GetUnusedMemory();
        return total;
    }

    // ---- Searching and stepping over the score's (or the part's) incidents ----

    // From the search record's cmper on: the incident after `incident` in that
    // cmper, then incident 0 of each later cmper; the score's records only.
    int16_t FindRecordFrom(OtherSearchRecord& search, int16_t incident) override
    {
        int32_t after = incident;
        for (auto it = m_map.lower_bound(search.cmper); it != m_map.end(); ++it) {
            search.cmper = it->first;
            if (const OtherInciList* list = ReadList(it->second, 0)) {
                const int16_t found = list->LoadNextIncident(search, after);
                if (found >= 0)
                    return found;
            }
            after = -1;
        }
        return -1;
    }

    bool HasRecords() const override { return !m_map.empty(); }

    bool NextFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) override
    {
        for (auto it = m_map.lower_bound(key.cmp1); it != m_map.end(); ++it) {
            const uint16_t cmper = it->first;
            if (key.cmp1 != cmper) {
                key.cmp1 = cmper;
                key.incident = kIncidentBeforeFirst;
            }
            if (cmperFilter == 0 || cmperFilter == cmper) {
                const OtherInciList* list = ReadList(it->second, partId);
                if (list && list->NextIncident(key))
                    return true;
            }
            if (cmperFilter != 0 && cmper > cmperFilter)
                break;
        }
        key.cmp1 = 0;
        key.incident = kIncidentBeforeFirst;
        return false;
    }

    bool PreviousFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) override
    {
        auto it = m_map.lower_bound(key.cmp1);
        if (it == m_map.end()) {
            if (m_map.empty())
                return SetAfterLast(key);
            it = std::prev(m_map.end());
        } else if (it->first > key.cmp1) {
            if (it == m_map.begin())
                return SetAfterLast(key);
            --it;
        }
        for (;;) {
            const uint16_t cmper = it->first;
            if (key.cmp1 != cmper) {
                key.cmp1 = cmper;
                key.incident = kIncidentAfterLast;
            }
            if (cmperFilter == 0 || cmperFilter == cmper) {
                const OtherInciList* list = ReadList(it->second, partId);
                if (list && list->PreviousIncident(key))
                    return true;
            }
            if (it == m_map.begin() || (cmperFilter != 0 && cmper < cmperFilter))
                return SetAfterLast(key);
            --it;
        }
    }

    // ---- Counting and numbering cmpers: the map's keys only ----

    int32_t CountCmpers() const override { return int32_t(m_map.size()); }

    // Consecutive only: the length of the unbroken run of held cmpers from
    // `first` (0 when it is not held); otherwise the held cmpers from `first` on.
    int32_t CountCmpers(uint16_t first, bool consecutiveOnly) override
    {
        if (!consecutiveOnly)
            return int32_t(std::distance(m_map.lower_bound(first), m_map.end()));
        return int32_t(RunFrom(first));
    }

    bool GetLastCmper(uint16_t* cmper) override
    {
        if (m_map.empty() || !cmper)
            return false;
        *cmper = m_map.rbegin()->first;
        return true;
    }

    // Appends the held cmpers first..last in ascending order; the list is not
    // emptied first.
    bool CollectCmpers(uint16_t first, uint16_t last, STVLIST<uint16_t>& out) override
    {
        for (auto it = m_map.lower_bound(first); it != m_map.end() && it->first <= last; ++it)
            if (out.Add(it->first) < 0)
                break;
        return out.GetCount() > 0;
    }

    // After run: `from` when free, else the cmper after the run of held
    // cmpers from it (0 when the run reaches the limit). Otherwise the cmper
    // after the highest (at least `from`), falling back on the search after
    // the run when the highest is at or above the limit. The answer can
    // equal the limit.
    uint16_t FindFreeCmper(uint16_t from, uint16_t limit, bool afterRun) override
    {
        if (afterRun) {
            const uint32_t run = RunFrom(from);
            if (run == 0)
                return from;
            const uint32_t last = uint32_t(from) + run - 1;
            return last < limit ? uint16_t(last + 1) : 0;
        }
        if (m_map.empty())
            return from;
        const uint16_t highest = m_map.rbegin()->first;
        if (highest < limit)
            return uint16_t(highest + 1) > from ? uint16_t(highest + 1) : from;
        return FindFreeCmper(from, limit, true);
    }

    // ---- Reading one part's incident list ----

    bool Exists(uint16_t cmper, int16_t partId, int16_t incident) override
    {
        const OtherInciList* list = Read(cmper, partId);
        return list && list->Exists(incident);
    }

    int16_t CountIncidents(uint16_t cmper, int16_t partId) override
    {
        const OtherInciList* list = Read(cmper, partId);
        return list ? list->CountIncidents() : 0;
    }

    void* GetRecordPointer(uint16_t cmper, int16_t partId, int16_t incident) override
    {
        OtherInciList* list = Read(cmper, partId);
        return list ? list->GetRecordPointer(incident) : nullptr;
    }

    // Zero-fills the record on failure.
    bool Load(uint16_t cmper, int16_t partId, int16_t incident, OTHERBLOCK* out, int16_t* incidentCount) override
    {
        if (!out)
            return false;
        Value* value = m_map.find_value(cmper);
        const OtherInciList* list = value ? ReadList(*value, partId) : nullptr;
        if (list && list->Load(incident, out, incidentCount))
            return true;
        std::memset(out, 0, sizeof(OTHERBLOCK));
        if (incidentCount)
            *incidentCount = list ? list->CountIncidents() : 0;
        return false;
    }

    // Zero-fills the whole buffer when nothing is loaded.
    int16_t LoadMultiple(uint16_t cmper, int16_t partId, int16_t first, int16_t count, OTHERBLOCK* out,
                         int16_t* total) override
    {
        if (!out || count <= 0)
            return 0;
        Value* value = m_map.find_value(cmper);
        const OtherInciList* list = value ? ReadList(*value, partId) : nullptr;
        const int16_t loaded = list ? list->LoadMultiple(first, count, out, total) : 0;
        if (loaded == 0)
            std::memset(out, 0, size_t(count) * sizeof(OTHERBLOCK));
        return loaded;
    }

    void LoadAll(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out) override
    {
        out.SetCount(0, false);
        if (const OtherInciList* list = Read(cmper, partId))
            list->LoadAll(out);
    }

    bool LoadByKey(OtherCmperImage& image) override
    {
        const OtherInciList* list = Read(image.key.cmp1, image.key.partId);
        return list && list->LoadAllInto(image);
    }

    // ---- Storing into one part's incident list ----
    //
    // An incident that 16 bits cannot count (0x7FFF and above), or a negative
    // one where only Insert gives it a meaning, stores nothing; such a call
    // never makes a cmper held.

    int16_t Insert(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) override
    {
        if (key.incident >= kMaxIncidents)
            return -1;
        return ChangeCmper(key.cmp1, key.partId, Find(key.cmp1), [&](OtherInciList* list) {
            return list ? list->Insert(Stored(key, list), kRecordList, record, undo) : int16_t(-1);
        });
    }

    int16_t InsertMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                           UndoTransactionList* undo) override
    {
        if (count <= 0 || key.incident >= kMaxIncidents)
            return -1;
        return ChangeCmper(key.cmp1, key.partId, Find(key.cmp1), [&](OtherInciList* list) {
            return list ? list->InsertMultiple(Stored(key, list), kRecordList, count, records, undo) : int16_t(-1);
        });
    }

    void Save(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) override
    {
        if (!IsStorableIncident(key.incident))
            return;
        Value* value = m_map.find_value(key.cmp1);
        if (HoldsAlready(value, key, 1, record))
            return;
        ChangeCmper(key.cmp1, key.partId, value, [&](OtherInciList* list) {
            if (list)
                list->Save(Stored(key, list), kRecordList, record, undo);
            return true;
        });
    }

    void SaveMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                      UndoTransactionList* undo) override
    {
        if (count <= 0 || !IsStorableIncident(key.incident))
            return;
        Value* value = m_map.find_value(key.cmp1);
        if (HoldsAlready(value, key, count, records))
            return;
        SaveRunInto(value, key, count, records, undo);
    }

    // The run, then the delete of every incident after it, with the cmper
    // searched once. When the list holds the run already and nothing after
    // it, neither the store nor the delete would change anything (every
    // option round stores its arrays this way, and most are unchanged).
    void SaveMultipleDeletingRest(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                                  UndoTransactionList* undo) override
    {
        if (count <= 0 || !IsStorableIncident(key.incident) || int32_t(key.incident) + count >= kMaxIncidents) {
            OtherRecClassicMgr::SaveMultipleDeletingRest(key, count, records, undo);
            return;
        }
        OtherRecKey rest = key;
        rest.incident = int16_t(key.incident + count);
        Value* value = m_map.find_value(key.cmp1);
        if (HoldsAlready(value, key, count, records)) {
            // The store ends here. The delete after it finds the same value
            // (a store that ends early changes nothing).
            DeleteIn(value, rest, kIncidentAfterLast, undo);
            return;
        }
        SaveRunInto(value, key, count, records, undo);
        // The store may have added the cmper or released it.
        DeleteIn(Find(key.cmp1), rest, kIncidentAfterLast, undo);
    }

    bool Delete(const OtherRecKey& key, UndoTransactionList* undo) override
    {
        return DeleteMultiple(key, 1, undo);
    }

    // A count of 0x7FFF (or any count past the end) deletes to the end.
    bool DeleteMultiple(const OtherRecKey& key, int16_t count, UndoTransactionList* undo) override
    {
        return DeleteIn(Find(key.cmp1), key, count, undo);
    }

    // ---- Replays of undo and redo ----
    void CreateNoUndo(const OtherRecKey& key, uint8_t, const UndoBuffer& buffer) override
    {
        const OTHERBLOCK record = RecordOf(buffer);
        Insert(key, &record, nullptr);
    }
    void SaveNoUndo(const OtherRecKey& key, uint8_t, const UndoBuffer& buffer) override
    {
        const OTHERBLOCK record = RecordOf(buffer);
        Save(key, &record, nullptr);
    }
    void DeleteNoUndo(const OtherRecKey& key, uint8_t) override { Delete(key, nullptr); }

    // ---- Copying and moving within one part ----

    // The destination's incidents are replaced by the source's. False for
    // equal cmpers or when neither is held.
    bool CopyCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t partId, UndoTransactionList* undo) override
    {
        if (from == to)
            return false;
        const auto tally = Measure(to);
        const bool sourceHeld = m_map.count(from) != 0;
        const bool destinationHeld = m_map.count(to) != 0;
        if (!sourceHeld && !destinationHeld)
            return false;
        if (sourceHeld && !destinationHeld)
            m_map.try_emplace(to);
        const bool deleted = DeleteMultiple(OtherRecKey(tag, to, partId, 0), kIncidentAfterLast, undo);
        if (!sourceHeld) {
            ReleaseIfEmpty(to);
            return deleted;
        }
        STVLIST<OTHERBLOCK> records;
        LoadAll(from, partId, records);
        bool copied = false;
        if (records.GetCount() > 0) {
            const int32_t n = records.GetCount() < kMaxIncidents ? records.GetCount() : kMaxIncidents;
            SaveMultiple(OtherRecKey(tag, to, partId, 0), int16_t(n), records.GetItems(), undo);
            copied = true;
        }
        ReleaseIfEmpty(to);
        return copied || deleted;
    }

    bool MoveCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t partId, UndoTransactionList* undo) override
    {
        if (!CopyCmper(tag, from, to, partId, undo))
            return false;
        DeleteMultiple(OtherRecKey(tag, from, partId, 0), kIncidentAfterLast, undo);
        return true;
    }

    // Appends the source's incident to the destination; the new incident, or
    // -1. Equal cmpers answer the incident and change nothing.
    int16_t CopyIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to, int16_t partId,
                         UndoTransactionList* undo) override
    {
        if (from == to)
            return incident;
        const OtherInciList* list = Read(from, partId);
        OTHERBLOCK record;
        if (!list || !list->Load(incident, &record, nullptr))
            return -1;
        return Insert(OtherRecKey(tag, to, partId, kIncidentBeforeFirst), &record, undo);
    }

    int16_t MoveIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to, int16_t partId,
                         UndoTransactionList* undo) override
    {
        if (from == to)
            return incident;
        const int16_t copied = CopyIncident(tag, from, incident, to, partId, undo);
        if (copied >= 0)
            Delete(OtherRecKey(tag, from, partId, incident), undo);
        return copied;
    }

    // The cmper's records, or null when it is not held. Runs of a file and
    // most edits work on the last cmper, which the map answers without a
    // search.
    Value* Find(uint16_t cmper)
    {
        return m_map.find_value(cmper);
    }
    const Value* Find(uint16_t cmper) const { return const_cast<OtherCmperMapMgr*>(this)->Find(cmper); }

protected:
    // The incident list that an operation of `partId` reads in a cmper's
    // value: null when that part has none there.
    virtual OtherInciList* ReadList(Value& value, int16_t partId) = 0;
    // The incident list a store of `partId` writes to, adding the cmper's
    // entry (and the part's element) when missing; null, adding nothing, for
    // a part id that cannot store.
    virtual OtherInciList* WriteList(uint16_t cmper, int16_t partId) = 0;
    // What WriteList answers for a cmper that is held, given its value.
    virtual OtherInciList* WriteListIn(Value& value, int16_t partId) = 0;
    // True when an entry may leave the map.
    virtual bool IsReleasable(const Value& value) const = 0;
    // The part id that the changes of a part are stored and recorded under.
    virtual int16_t StoredPartId(int16_t partId) const { return partId; }

    OtherInciList* Read(uint16_t cmper, int16_t partId)
    {
        Value* value = Find(cmper);
        return value ? ReadList(*value, partId) : nullptr;
    }
    // Files bring cmpers in ascending order: the map appends a cmper past
    // the last one without a search. The value stays where it is while the
    // cmper is held.
    Value& FindOrAdd(uint16_t cmper) { return *m_map.try_emplace(cmper).first; }

    // The records of one cmper, for the running count.
    int32_t RecordsAt(uint16_t cmper) const
    {
        const Value* value = Find(cmper);
        return value ? value->CountRecords() : 0;
    }
    // Measures the change of a cmper's records until the scope ends.
    auto Measure(uint16_t cmper)
    {
        return m_tally.Measure(cmper, [this](uint16_t c) { return RecordsAt(c); });
    }
    void ReleaseIfEmpty(uint16_t cmper)
    {
        auto it = m_map.find(cmper);
        if (it != m_map.end() && IsReleasable(it->second)) {
            m_map.erase(it);
            m_heldRun.Released(cmper);
        }
    }

    // The walk by which whole documents are written when each part's records
    // go out as an image of their own: from the image's cmper, the next part
    // after the image's part id with records; part id -1 before each further
    // cmper, so its score comes first.
    bool NextRecordThroughParts(OtherCmperImage& image)
    {
        for (auto it = m_map.lower_bound(image.key.cmp1); it != m_map.end(); ++it) {
            image.key.cmp1 = it->first;
            if (NextPartImage(it->second, image))
                return true;
            image.key.partId = -1;
        }
        image.key.partId = -1;
        return false;
    }
    // From the image's part id + 1 upwards, loads the first part that has
    // records and sets the image's part id to it.
    virtual bool NextPartImage(Value&, OtherCmperImage&) { return false; }

    static bool IsStorableIncident(int32_t incident) { return incident >= 0 && incident < kMaxIncidents; }

    // True when the list a store of the key's part writes to exists and
    // holds these `count` records from the key's incident on, byte for byte.
    // Storing them again would change nothing: the list stores the same
    // bytes, the document stays as clean as it was, and the undo history
    // takes no image of an unchanged record. So the store ends before it
    // reaches the list (the option rounds of an open store dozens of
    // unchanged records each time). The partially shared manager, whose
    // stores merge masks, has stores of its own.
    bool HoldsAlready(Value* value, const OtherRecKey& key, int32_t count, const OTHERBLOCK* records)
    {
        if (!records || count <= 0 || int32_t(key.incident) + count > kMaxIncidents || !value)
            return false;
        const OtherInciList* list = ReadList(*value, key.partId);
        if (!list || int32_t(key.incident) + count > list->CountIncidents())
            return false;
        const void* stored = list->GetRecordPointer(key.incident);
        return stored && std::memcmp(stored, records, size_t(count) * sizeof(OTHERBLOCK)) == 0;
    }
    bool HoldsAlready(const OtherRecKey& key, int32_t count, const OTHERBLOCK* records)
    {
        return HoldsAlready(Find(key.cmp1), key, count, records);
    }

    // One change of a cmper's records of one part, with the cmper searched
    // once: `value` is what Find answers for the cmper (null: not held).
    // The list the change writes to is reached in the value itself, or
    // through WriteList, which may add the cmper. The running count is read
    // from the value before and after the change, and an entry the change
    // leaves releasable leaves the map. Values never move while their cmper
    // is held, and a change of one list adds or removes no cmper, so the
    // value stays right across the change.
    template <typename Change>
    auto ChangeCmper(uint16_t cmper, int16_t partId, Value* value, Change change)
    {
        Value* held = value;
        const auto tally = m_tally.Measure(cmper, [&held](uint16_t) { return held ? held->CountRecords() : 0; });
        OtherInciList* list = nullptr;
        if (value) {
            list = WriteListIn(*value, partId);
        } else {
            list = WriteList(cmper, partId);
            held = Find(cmper);
        }
        const auto result = change(list);
        if (held && IsReleasable(*held)) {
            m_map.erase(cmper);
            m_heldRun.Released(cmper);
            held = nullptr;
        }
        return result;
    }

    void SaveRunInto(Value* value, const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                     UndoTransactionList* undo)
    {
        ChangeCmper(key.cmp1, key.partId, value, [&](OtherInciList* list) {
            if (list)
                list->SaveMultiple(Stored(key, list), kRecordList, count, records, undo);
            return true;
        });
    }

    // DeleteMultiple on the value Find answers for the key's cmper.
    bool DeleteIn(Value* value, const OtherRecKey& key, int16_t count, UndoTransactionList* undo)
    {
        // A cmper that is not held has nothing to delete, no count to change
        // and no entry to release. Many stores clear a cmper before writing
        // it afresh, and most of those find it not held yet.
        if (!value)
            return false;
        // Nothing from the key's incident on to delete in a list that stays
        // held: the delete would remove nothing, record no undo image and
        // release nothing. The option rounds end every array they store
        // with such a delete.
        OtherInciList* list = ReadList(*value, key.partId);
        if (list && (key.incident < 0 || key.incident >= list->CountIncidents()) && !IsReleasable(*value))
            return false;
        Value* held = value;
        const auto tally = m_tally.Measure(key.cmp1, [&held](uint16_t) { return held ? held->CountRecords() : 0; });
        const bool removed = list && list->DeleteMultiple(Stored(key, list), kRecordList, count, undo);
        if (IsReleasable(*held)) {
            m_map.erase(key.cmp1);
            m_heldRun.Released(key.cmp1);
            held = nullptr;
        }
        return removed;
    }

    // The key as the list stores it: its part id is the stored one, and a
    // negative incident (append) becomes the list's incident count.
    OtherRecKey Stored(const OtherRecKey& key, const OtherInciList* list) const
    {
        OtherRecKey stored = key;
        stored.partId = StoredPartId(key.partId);
        if (stored.incident < 0 && list)
            stored.incident = list->CountIncidents();
        return stored;
    }

    // The first 12 bytes of a saved image; missing bytes read as zero.
    static OTHERBLOCK RecordOf(const UndoBuffer& buffer)
    {
        OTHERBLOCK record{};
        const int32_t n = buffer.GetCount() < kOtherRecordSize ? buffer.GetCount() : kOtherRecordSize;
        if (n > 0 && buffer.Bytes())
            std::memcpy(&record, buffer.Bytes(), size_t(n));
        return record;
    }

    // These managers store into record lists only; unlink masks are the
    // partially shared manager's own.
    static constexpr uint8_t kRecordList = 0;

    Map m_map;
    RecordTally<uint16_t> m_tally;

private:
    static bool SetAfterLast(OtherRecKey& key)
    {
        key.cmp1 = kCmperAfterLast;
        key.incident = kIncidentAfterLast;
        return false;
    }
    // The number of held cmpers first, first + 1, ... without a gap. The
    // walk starts where the last one found the run to end when `first` lies
    // in that run, so allocating cmpers one by one stays linear.
    uint32_t RunFrom(uint16_t first) const
    {
        uint32_t expected = m_heldRun.KnownEnd(first);
        if (expected <= 0xFFFF)
            for (auto it = m_map.find(uint16_t(expected)); it != m_map.end() && it->first == expected; ++it)
                ++expected;
        m_heldRun.Learned(first, expected);
        return expected - first;
    }

    mutable HeldRunHint m_heldRun;
};
