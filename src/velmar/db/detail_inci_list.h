// The incidents of one cmper pair of a detail tag: 10-byte payloads packed
// one after the other, incident n at bytes 10n to 10n + 9. Numbering on save,
// insert and delete, undo reporting and dirty marking are the generic
// incident list's; this adds the detail names and the transfer forms.
#pragma once

#include <cstdint>

#include "velmar/db/incident_list.h"
#include "velmar/db/record_keys.h"

class DetailIncidentBlock;
struct DetailRecPre2007;

struct DetailIncidentTraits {
    static constexpr int32_t kRecordSize = kDetailRecordSize;
    using Key = DetailRecKey;
    static bool Report(UndoTransactionList& undo, int32_t kind, const DetailRecKey& key, int16_t incident,
                       uint8_t maskFlag, const void* first, const void* second)
    {
        return undo.RecordDetailChangeAt(kind, key.tag, key.cmp1, key.cmp2, incident, key.partId, maskFlag,
                                         static_cast<const DETAILBLOCK*>(first),
                                         static_cast<const DETAILBLOCK*>(second));
    }
    // Report of the creation of each incident from `from` up to `to` (not
    // included) as an empty record.
    static void ReportCreatedRun(UndoTransactionList& undo, const DetailRecKey& key, int32_t from, int32_t to,
                                 uint8_t maskFlag)
    {
        undo.RecordDetailGapCreations(key.tag, key.cmp1, key.cmp2, key.partId, maskFlag, from, to);
    }
    // Working tags 1001-1006: never recorded (the recorder skips them) and
    // never dirty the document on insert or delete.
    static bool IsPersistent(uint16_t tag) { return !IsWorkingDetailTag(tag); }
    // Whether a report can file anything: recording is on and the history
    // keeps the tag (otherwise each report answers at once that it accepts).
    static bool IsRecorded(uint16_t tag)
    {
        return UndoRecordingState == kUndoRecordingOn && IsUndoRecordedDetailTag(tag);
    }
    // A refused insert ends a block insert: the block keeps its order.
    static constexpr bool kStopInsertsAtRefusal = true;
};

class DetailInciList : public IncidentList<DetailIncidentTraits> {
public:
    DetailInciList() = default;
    DetailInciList(const DetailInciList&) = default;
    DetailInciList& operator=(const DetailInciList&) = default;
    ~DetailInciList() override = default;

    bool HasIncident(int32_t incident) const { return Exists(incident); }
    void* GetIncidentPointer(int32_t incident) { return GetRecordPointer(incident); }
    const void* GetIncidentPointer(int32_t incident) const { return GetRecordPointer(incident); }

    // Out of range: false, nothing written.
    bool LoadIncident(int32_t incident, DETAILBLOCK* out, int16_t* incidentCount) const
    {
        return Load(incident, out, incidentCount);
    }
    // Up to `wanted` payloads from `first`; answers how many.
    int16_t LoadIncidents(int32_t first, int32_t wanted, DETAILBLOCK* out, int16_t* total) const
    {
        return LoadMultiple(first, wanted, out, total);
    }
    // Grows the list by the incident count and copies every payload to its start.
    void CopyAllTo(STVLIST<DETAILBLOCK>& list) const { LoadAllTo(list); }

    void SaveIncident(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload,
                      UndoTransactionList* undo)
    {
        SaveRecord(key, maskFlag, payload, undo);
    }
    // Answers the count asked for.
    int16_t SaveIncidents(const DetailRecKey& key, uint8_t maskFlag, int32_t n, const DETAILBLOCK* payloads,
                          UndoTransactionList* undo)
    {
        SaveRecords(key, maskFlag, n, payloads, undo);
        return int16_t(n);
    }
    int16_t InsertIncident(const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* payload,
                           UndoTransactionList* undo)
    {
        return InsertRecord(key, maskFlag, payload, undo);
    }
    int16_t InsertIncidents(const DetailRecKey& key, uint8_t maskFlag, int32_t n, const DETAILBLOCK* payloads,
                            UndoTransactionList* undo)
    {
        return InsertRecords(key, maskFlag, n, payloads, undo);
    }
    bool DeleteIncident(const DetailRecKey& key, uint8_t maskFlag, UndoTransactionList* undo)
    {
        return DeleteRecord(key, maskFlag, undo);
    }
    // A count of 0x7FFF removes every incident from the key's on.
    bool DeleteIncidents(const DetailRecKey& key, uint8_t maskFlag, int32_t n, UndoTransactionList* undo)
    {
        return DeleteRecords(key, maskFlag, n, undo);
    }

    // Copies payload after + 1 into the record; its incident, or -1 past the end.
    int16_t LoadNextIncidentInto(DetailRecPre2007& record, int32_t after) const;
    // The block receives every payload and no masks; true when there is one.
    bool ExportTo(DetailIncidentBlock& block) const;
    // The payloads become exactly the block's; no undo, no dirty marking.
    void ReplaceFrom(const DetailIncidentBlock& block);
};
