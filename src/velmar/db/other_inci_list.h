// The records of one cmper of an other tag: 12-byte payloads, incident n at
// bytes 12n to 12n + 11.
#pragma once

#include "velmar/db/incident_list.h"
#include "velmar/db/record_keys.h"

class OtherCmperImage;
struct OtherSearchRecord;

// Tags whose records are working data: files do not keep them, and
// inserting or deleting them never marks the document changed.
bool IsPersistentOtherTag(uint16_t tag);

struct OtherIncidentTraits {
    static constexpr int32_t kRecordSize = kOtherRecordSize;
    using Key = OtherRecKey;
    static bool Report(UndoTransactionList& undo, int32_t kind, const OtherRecKey& key, int16_t incident,
                       uint8_t maskFlag, const void* first, const void* second)
    {
        return undo.RecordOtherChangeAt(kind, key.tag, key.cmp1, incident, key.partId, maskFlag, kOtherRecordSize,
                                        first, second);
    }
    // Report of the creation of each incident from `from` up to `to` (not
    // included) as an empty record.
    static void ReportCreatedRun(UndoTransactionList& undo, const OtherRecKey& key, int32_t from, int32_t to,
                                 uint8_t maskFlag)
    {
        undo.RecordOtherGapCreations(key.tag, key.cmp1, key.partId, maskFlag, kOtherRecordSize, from, to);
    }
    static bool IsPersistent(uint16_t tag) { return IsPersistentOtherTag(tag); }
    // Whether a report can file anything: recording is on and the history
    // keeps the tag (otherwise each report answers at once that it accepts).
    static bool IsRecorded(uint16_t tag)
    {
        return UndoRecordingState == kUndoRecordingOn && IsUndoRecordedOtherTag(tag);
    }
    static constexpr bool kStopInsertsAtRefusal = false;
};

class OtherInciList : public IncidentList<OtherIncidentTraits> {
public:
    OtherInciList() = default;
    OtherInciList(const OtherInciList&) = default;
    OtherInciList& operator=(const OtherInciList&) = default;
    ~OtherInciList() override = default;

    bool Load(int32_t incident, OTHERBLOCK* out, int16_t* incidentCount) const
    {
        return IncidentList::Load(incident, out, incidentCount);
    }
    int16_t LoadMultiple(int32_t first, int32_t wanted, OTHERBLOCK* out, int16_t* total) const
    {
        return IncidentList::LoadMultiple(first, wanted, out, total);
    }
    void LoadAll(STVLIST<OTHERBLOCK>& list) const { LoadAllTo(list); }
    // When incident + 1 exists, copies it into the search record; else -1.
    int16_t LoadNextIncident(OtherSearchRecord& search, int32_t incident) const;
    // The image receives every record and no masks; true when there is one.
    bool LoadAllInto(OtherCmperImage& image) const;
    // The records become exactly the image's; no undo, no dirty marking.
    void AssignFromImage(const OtherCmperImage& image);

    void Save(const OtherRecKey& key, uint8_t maskFlag, const OTHERBLOCK* record, UndoTransactionList* undo)
    {
        SaveRecord(key, maskFlag, record, undo);
    }
    void SaveMultiple(const OtherRecKey& key, uint8_t maskFlag, int32_t n, const OTHERBLOCK* records,
                      UndoTransactionList* undo)
    {
        SaveRecords(key, maskFlag, n, records, undo);
    }
    int16_t Insert(const OtherRecKey& key, uint8_t maskFlag, const OTHERBLOCK* record, UndoTransactionList* undo)
    {
        return InsertRecord(key, maskFlag, record, undo);
    }
    int16_t InsertMultiple(const OtherRecKey& key, uint8_t maskFlag, int32_t n, const OTHERBLOCK* records,
                           UndoTransactionList* undo)
    {
        return InsertRecords(key, maskFlag, n, records, undo);
    }
    bool Delete(const OtherRecKey& key, uint8_t maskFlag, UndoTransactionList* undo)
    {
        return DeleteRecord(key, maskFlag, undo);
    }
    bool DeleteMultiple(const OtherRecKey& key, uint8_t maskFlag, int32_t n, UndoTransactionList* undo)
    {
        return DeleteRecords(key, maskFlag, n, undo);
    }
};
