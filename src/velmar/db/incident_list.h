// The records of one cmper (other records) or one cmper pair (detail
// records): fixed-size payloads packed one after the other, numbered from
// incident 0 without gaps. Every change is first reported to the document's
// undo history and marks the document changed.
//
// One body serves both record families; Traits gives the record size, the key
// type, how a change is reported and which tags are working tags:
//   static constexpr int32_t kRecordSize;
//   using Key;     // has .tag and .incident
//   static bool Report(UndoTransactionList&, int32_t kind, const Key&, int16_t incident,
//                      uint8_t maskFlag, const void* first, const void* second);
//   static bool IsPersistent(uint16_t tag);   // false: working tag, never dirties on insert/delete
//   static bool IsRecorded(uint16_t tag);     // false: every report accepts and files nothing
//   static constexpr bool kStopInsertsAtRefusal;
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/util/stvlist.h"

// Incident counts are 16-bit: a list holds at most 32,767 incidents, and an
// insert is refused once it holds 32,766.
constexpr int32_t kMaxIncidents = 0x7FFF;
constexpr int32_t kInsertLimit = 32766;

// The statistics below have the names of eDatabaseObject's but are not
// virtual: every holder knows its list's type, and a list lives in every key
// of a document, so it carries no second table pointer.
template <typename Traits>
class IncidentList : public STVLIST<unsigned char> {
public:
    using Key = typename Traits::Key;
    using TraitsType = Traits;
    static constexpr int32_t kSize = Traits::kRecordSize;

    IncidentList() = default;
    // The copy is built here, where the block is taken bare.
    IncidentList(const IncidentList& other) : STVLIST<unsigned char>() { Assign(other); }
    IncidentList& operator=(const IncidentList& other)
    {
        Assign(other);
        return *this;
    }
    // The block is freed here, bare, before the base would free it as a
    // process heap block.
    ~IncidentList() override { FreeStorage(); }

    int16_t CountIncidents() const { return int16_t(count / kSize); }
    bool Exists(int32_t incident) const { return incident >= 0 && incident < CountIncidents(); }
    unsigned char* GetRecordPointer(int32_t incident)
    {
        return Exists(incident) ? GetItems() + incident * kSize : nullptr;
    }
    const unsigned char* GetRecordPointer(int32_t incident) const
    {
        return Exists(incident) ? GetItems() + incident * kSize : nullptr;
    }

    // Copies one record; false out of range (out untouched). The count
    // receives the number of incidents.
    // Written out in one body: every record read comes here.
    bool Load(int32_t incident, void* out, int16_t* incidentCount) const
    {
        const int16_t n = int16_t(count / kSize);
        if (incident < 0 || incident >= n || !out)
            return false;
        std::memcpy(out, static_cast<const unsigned char*>(items) + incident * kSize, kSize);
        if (incidentCount)
            *incidentCount = n;
        return true;
    }

    // Copies up to `wanted` records from `first`; answers how many.
    int16_t LoadMultiple(int32_t first, int32_t wanted, void* out, int16_t* total) const
    {
        const int32_t n = int16_t(count / kSize);
        if (first < 0 || first >= n || !out || wanted <= 0)
            return 0;
        const int32_t m = wanted < n - first ? wanted : n - first;
        std::memcpy(out, static_cast<const unsigned char*>(items) + first * kSize, size_t(m) * kSize);
        if (total)
            *total = int16_t(n);
        return int16_t(m);
    }

    // Grows `list` by the incident count and copies every record to its start.
    template <typename Block>
    void LoadAllTo(STVLIST<Block>& list) const
    {
        static_assert(sizeof(Block) == kSize);
        const int32_t n = CountIncidents();
        if (n <= 0)
            return;
        if (list.GrowBy(n, false) < 0)
            return;
        std::memcpy(list.GetItems(), GetItems(), size_t(n) * kSize);
    }

    // Replaces every record by `bytes` (whole records only); no undo, no dirty marking.
    void AssignBytes(const void* bytes, int32_t length)
    {
        SetCount(0, false);
        length -= length % kSize;
        if (length > kMaxIncidents * kSize)
            length = kMaxIncidents * kSize;
        if (bytes && length > 0)
            Append(length, static_cast<const unsigned char*>(bytes), true);
    }

    // Stores a record at the key's incident, creating the incidents up to it.
    void SaveRecord(const Key& key, uint8_t maskFlag, const void* record, UndoTransactionList* undo)
    {
        const int32_t k = key.incident;
        // An incident of 0x7FFF and above cannot be counted in 16 bits.
        if (k < 0 || k >= kMaxIncidents)
            return;
        undo = Recording(key, undo);
        const int32_t n = CountIncidents();
        bool grew = false;
        if (k >= n) {
            ReportCreatedGap(key, maskFlag, n, k, undo);
            if (!GrowTo(k + 1))
                return;
            grew = true;
        }
        StoreAt(key, maskFlag, record, undo, grew);
    }

    void SaveRecords(const Key& key, uint8_t maskFlag, int32_t n, const void* records, UndoTransactionList* undo)
    {
        undo = Recording(key, undo);
        // A run stored into a new list (every key of a file being read) sizes
        // its block from the run: the block grows by doubling only later.
        const int32_t end = int32_t(key.incident) + n;
        if (n > 0 && key.incident >= 0 && end <= kMaxIncidents)
            ReserveExactBytes(end * kSize);
        const unsigned char* bytes = static_cast<const unsigned char*>(records);
        // A run that lies inside the incidents' range grows the list once to
        // its end, not one incident at a time; each record is then reported
        // and stored as SaveRecord would, created where it lies past the old
        // count. The records are read only as each is stored, so a run taken
        // from this list's own block goes the long way, as does a run whose
        // growth the heap refuses.
        if (n > 0 && key.incident >= 0 && end <= kMaxIncidents && !OverlapsBlock(bytes, n)) {
            const int32_t old = CountIncidents();
            if (end <= old || GrowTo(end)) {
                if (!undo && bytes) {
                    StoreRunWithoutHistory(key, n, bytes, old);
                    return;
                }
                ReportCreatedGap(key, maskFlag, old, key.incident, undo);
                Key working = key;
                for (int32_t i = 0; i < n; ++i) {
                    working.incident = int16_t(key.incident + i);
                    StoreAt(working, maskFlag, bytes ? bytes + i * kSize : nullptr, undo, working.incident >= old);
                }
                return;
            }
        }
        Key working = key;
        for (int32_t i = 0; i < n; ++i) {
            working.incident = int16_t(key.incident + i);
            if (int32_t(key.incident) + i >= kMaxIncidents)
                break;
            SaveRecord(working, maskFlag, bytes ? bytes + i * kSize : nullptr, undo);
        }
    }

    // The history a change of the key reports to: none when it would file
    // nothing (recording is off, or the history never keeps the tag). Then
    // every report accepts the change and files nothing, exactly as a change
    // without a history, so a run of records read or stored with recording
    // off (every file read) is not reported record by record.
    static UndoTransactionList* Recording(const Key& key, UndoTransactionList* undo)
    {
        return undo && Traits::IsRecorded(key.tag) ? undo : nullptr;
    }

    // The records between the old count and the key's incident, reported
    // created (as empty records) before the list grows over them: the same
    // reports as one per incident, in incident order, handed over together.
    static void ReportCreatedGap(const Key& key, uint8_t maskFlag, int32_t from, int32_t to, UndoTransactionList* undo)
    {
        if (undo && from < to)
            Traits::ReportCreatedRun(*undo, key, from, to, maskFlag);
    }

    // The n records from the key's incident (which the list holds; those
    // from `old` on were made for them) stored as StoreAt stores them one by
    // one without a history, in one comparison and one copy: a record that
    // differs from what is stored marks the document changed while it reads
    // unchanged and the tag is kept in files; otherwise a record made for
    // the run does.
    void StoreRunWithoutHistory(const Key& key, int32_t n, const unsigned char* bytes, int32_t old)
    {
        unsigned char* stored = GetItems() + key.incident * kSize;
        const size_t length = size_t(n) * kSize;
        bool changed = int32_t(key.incident) + n > old;
        if (CurrentDocumentDirtyState != kDocumentChanged && Traits::IsPersistent(key.tag)) {
            changed = std::memcmp(stored, bytes, length) != 0;
            if (changed)
                std::memcpy(stored, bytes, length);
        } else {
            std::memcpy(stored, bytes, length);
        }
        if (changed)
            SetCurrentDocumentDirty(kDocumentChanged);
    }

    // Reports and stores one record at the key's incident, which the list
    // holds; `grew` when the incident was made for it.
    void StoreAt(const Key& key, uint8_t maskFlag, const void* record, UndoTransactionList* undo, bool grew)
    {
        const int32_t k = key.incident;
        unsigned char* stored = GetItems() + k * kSize;
        if (undo) {
            const bool accepted = grew ? Traits::Report(*undo, kUndoChangeCreated, key, int16_t(k), maskFlag, record, nullptr)
                                       : Traits::Report(*undo, kUndoChangeChanged, key, int16_t(k), maskFlag, stored, record);
            if (!accepted)
                return;
        }
        bool changed = grew;
        if (CurrentDocumentDirtyState != kDocumentChanged && Traits::IsPersistent(key.tag)) {
            if (record) {
                if (std::memcmp(stored, record, kSize) != 0) {
                    std::memcpy(stored, record, kSize);
                    changed = true;
                } else {
                    changed = false;
                }
            } else if (!IsZero(stored)) {
                std::memset(stored, 0, kSize);
                changed = true;
            }
        } else if (record) {
            std::memcpy(stored, record, kSize);
        } else {
            std::memset(stored, 0, kSize);
        }
        if (changed)
            SetCurrentDocumentDirty(kDocumentChanged);
    }

    // Inserts a record at the key's incident (negative: append); later
    // incidents move up. The incident used, or -1.
    int16_t InsertRecord(const Key& key, uint8_t maskFlag, const void* record, UndoTransactionList* undo)
    {
        undo = Recording(key, undo);
        const int32_t n = CountIncidents();
        if (n >= kInsertLimit)
            return -1;
        int32_t k = key.incident;
        if (k >= kMaxIncidents)
            return -1;
        if (k < 0 || k >= n) {
            if (k < 0)
                k = n;
            else
                ReportCreatedGap(key, maskFlag, n, k, undo);
            if (!GrowTo(k + 1))
                return -1;
            if (undo)
                Traits::Report(*undo, kUndoChangeCreated, key, int16_t(k), maskFlag, record, nullptr);
            Write(k, record);
        } else {
            if (!GrowTo(n + 1))
                return -1;
            unsigned char* base = GetItems();
            if (undo) {
                std::memcpy(base + n * kSize, base + (n - 1) * kSize, kSize);
                Traits::Report(*undo, kUndoChangeCreated, key, int16_t(n), maskFlag, base + n * kSize, nullptr);
                for (int32_t i = n - 1; i > k; --i) {
                    Traits::Report(*undo, kUndoChangeChanged, key, int16_t(i), maskFlag, base + i * kSize,
                                   base + (i - 1) * kSize);
                    std::memcpy(base + i * kSize, base + (i - 1) * kSize, kSize);
                }
                Traits::Report(*undo, kUndoChangeChanged, key, int16_t(k), maskFlag, base + k * kSize, record);
            } else {
                std::memmove(base + (k + 1) * kSize, base + k * kSize, size_t(n - k) * kSize);
            }
            Write(k, record);
        }
        if (Traits::IsPersistent(key.tag))
            SetCurrentDocumentDirty(kDocumentChanged);
        return int16_t(k);
    }

    // Inserts n records at consecutive incidents; the first incident, or -1.
    int16_t InsertRecords(const Key& key, uint8_t maskFlag, int32_t n, const void* records, UndoTransactionList* undo)
    {
        if (n <= 0)
            return -1;
        undo = Recording(key, undo);
        // A run appended at the end (a new shape's lists, a new assignment's
        // records) grows the list once to its end, not once per record. Each
        // record is then reported and written as InsertRecord appends it: no
        // insert of the run can be refused, and the reports read only the
        // records given. A run taken from this list's own block goes the long
        // way, as does a run whose growth the heap refuses.
        const int32_t held = CountIncidents();
        const auto* bytes = static_cast<const unsigned char*>(records);
        if ((key.incident < 0 || key.incident == held) && held + n <= kInsertLimit && !OverlapsBlock(bytes, n) &&
            GrowTo(held + n)) {
            if (!undo && bytes) {
                // Each record written as it comes, in one copy.
                std::memcpy(GetItems() + held * kSize, bytes, size_t(n) * kSize);
                if (Traits::IsPersistent(key.tag))
                    SetCurrentDocumentDirty(kDocumentChanged);
                return int16_t(held);
            }
            for (int32_t i = 0; i < n; ++i) {
                const unsigned char* record = bytes ? bytes + i * kSize : nullptr;
                if (undo)
                    Traits::Report(*undo, kUndoChangeCreated, key, int16_t(held + i), maskFlag, record, nullptr);
                Write(held + i, record);
                if (Traits::IsPersistent(key.tag))
                    SetCurrentDocumentDirty(kDocumentChanged);
            }
            return int16_t(held);
        }
        Key working = key;
        int16_t first = -1;
        for (int32_t i = 0; i < n; ++i) {
            const void* record = records ? static_cast<const unsigned char*>(records) + i * kSize : nullptr;
            const int16_t at = InsertRecord(working, maskFlag, record, undo);
            if (i == 0) {
                first = at;
                if (working.incident < 0)
                    working.incident = at;
            }
            if (at < 0 && Traits::kStopInsertsAtRefusal)
                return -1;
            working.incident = int16_t(working.incident + 1);
        }
        return first;
    }

    // Removes the key's incident; later incidents move down.
    bool DeleteRecord(const Key& key, uint8_t maskFlag, UndoTransactionList* undo)
    {
        return DeleteRecords(key, maskFlag, 1, undo);
    }

    // Removes up to n incidents from the key's incident (0x7FFF: to the end).
    bool DeleteRecords(const Key& key, uint8_t maskFlag, int32_t wanted, UndoTransactionList* undo)
    {
        undo = Recording(key, undo);
        const int32_t n = CountIncidents();
        const int32_t k = key.incident;
        if (k < 0 || k >= n || wanted <= 0)
            return false;
        const int32_t d = wanted < n - k ? wanted : n - k;
        if (undo) {
            const unsigned char* base = GetItems();
            for (int32_t i = k; i < n - d; ++i)
                Traits::Report(*undo, kUndoChangeChanged, key, int16_t(i), maskFlag, base + i * kSize,
                               base + (i + d) * kSize);
            // With no edit open each report is filed as a hidden edit of its
            // own, undone and redone by itself, in turn. The deletions then
            // go from the last incident down, so that each one names the
            // last incident the list holds at its turn: filed upward, undo
            // would make the last incident first, past a gap of zeros, and
            // the next would be inserted before it; redo would delete the
            // first one and then miss the incident that moved down. Inside
            // an edit the images are replayed in their own order whatever
            // order they came in; they are filed upward, after the edit's
            // last image.
            if (GetCurrentUndoTransaction() == 0) {
                for (int32_t j = n - 1; j >= n - d; --j)
                    Traits::Report(*undo, kUndoChangeDeleted, key, int16_t(j), maskFlag, base + j * kSize, nullptr);
            } else {
                for (int32_t j = n - d; j < n; ++j)
                    Traits::Report(*undo, kUndoChangeDeleted, key, int16_t(j), maskFlag, base + j * kSize, nullptr);
            }
        }
        const bool removed = RemoveRange(k * kSize, d * kSize, false);
        if (Traits::IsPersistent(key.tag))
            SetCurrentDocumentDirty(kDocumentChanged);
        return removed;
    }

    // Steps the key to the next incident; from 0x7FFF or past the end it
    // answers false with the key at -1.
    bool NextIncident(Key& key) const
    {
        if (key.incident == kIncidentAfterLast) {
            key.incident = kIncidentBeforeFirst;
            return false;
        }
        const int32_t next = key.incident + 1;
        if (next < CountIncidents()) {
            key.incident = int16_t(next);
            return true;
        }
        key.incident = kIncidentBeforeFirst;
        return false;
    }

    // Steps the key back; before the first incident it answers false with the
    // key at 0x7FFF.
    bool PreviousIncident(Key& key) const
    {
        const int32_t n = CountIncidents();
        const int32_t previous = key.incident < n ? key.incident - 1 : n - 1;
        if (previous >= 0) {
            key.incident = int16_t(previous);
            return true;
        }
        key.incident = kIncidentAfterLast;
        return false;
    }

    int32_t GetMemorySize() const { return int32_t(sizeof(*this)) + allocated; }
    int32_t CountObjects() const { return CountIncidents() + 1; }
    int32_t CountRecords() const { return CountIncidents(); }
    int32_t GetUnusedMemory() const { return allocated - count; }

protected:
    // A document holds a list per record key, most of one or two records: a
    // bare block spares each the process heap's 16-byte header.
    bool TakesBareBlocks() const override { return true; }

    // New incidents read as zero, also where the block still holds bytes of
    // incidents removed earlier: the storage routine zero-fills every byte
    // past the old count as it grows the list, so they are written once.
    bool GrowTo(int32_t incidents) { return SetCount(incidents * kSize, false); }
    void Write(int32_t incident, const void* record)
    {
        unsigned char* stored = GetItems() + incident * kSize;
        if (record)
            std::memcpy(stored, record, kSize);
        else
            std::memset(stored, 0, kSize);
    }
    // Whether n records from `bytes` share memory with this list's block.
    bool OverlapsBlock(const unsigned char* bytes, int32_t n) const
    {
        if (!bytes || !items)
            return false;
        const auto from = reinterpret_cast<uintptr_t>(bytes);
        const auto block = reinterpret_cast<uintptr_t>(items);
        return from < block + uintptr_t(allocated) && block < from + uintptr_t(n) * kSize;
    }
    static bool IsZero(const unsigned char* record)
    {
        for (int32_t i = 0; i < kSize; ++i)
            if (record[i])
                return false;
        return true;
    }
};
