// The managers of other records: one per tag and document, holding every
// record of the tag and deciding how the score and its linked parts share
// them. OtherRecMgr is what every manager answers; OtherRecClassicMgr adds
// the cmper-and-incident interface of the shared, unshared and partially
// shared managers.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/db/database_object.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/stvlist.h"

class OtherUndoRecord;
class UndoBuffer;
class UndoTransactionList;

// The record layout a manager is made with.
constexpr uint32_t kCurrentRecordLayoutVersion = 0x1000021E;

// Position and result of a record search.
struct OtherSearchRecord {
    uint16_t cmper;
    uint16_t tag;
    OTHERBLOCK record;
};

// One cmper of one tag and part with all its records: the unit in which
// documents are written, read and byte-swapped. The key's part id names the
// part whose records the image holds; its incident is the first incident a
// store writes to. The record buffer is `capacity` bytes long (records.size())
// and the mask buffer, when the image carries masks, as long; only the first
// byteCount bytes of each are the image.
class OtherCmperImage {
public:
    // At most 32,767 records.
    static constexpr int32_t kMaxBytes = 32767 * kOtherRecordSize;

    OtherCmperImage() = default;

    // Copies `bytes` bytes of records, and as many of masks when masks are
    // given; a count above kMaxBytes is cut to it. Buffers grow only when the
    // capacity is too small; without masks the mask buffer is freed, and a
    // count of 0 (or no records) frees both. Answers the byte count stored.
    // The records of the measure-spec store are not 12-byte records, so the
    // count is not rounded to whole records.
    int32_t SetContents(const void* records, const void* masks, int32_t bytes);
    void FreeMasks() { std::vector<uint8_t>().swap(masks); }
    bool HasMasks() const { return !masks.empty(); }
    int32_t CountRecords() const { return byteCount / kOtherRecordSize; }
    int32_t GetCapacity() const { return int32_t(records.size()); }

    // Reverses the image for a file of the other byte order: the key's tag
    // word is still reversed, so a reversed copy of it finds the manager
    // (made on first use), whose swap reverses the key and the records. A
    // negative incident means every incident. Nothing without a manager.
    void SwapBytes(int32_t versionA, int32_t versionB, int32_t incident);
    // Stores an image read from a file of record-layout version A: masks go
    // to a partially shared manager only (false for any other kind), with the
    // part's own records; the measure-spec store takes its records as stored
    // records; any other tag's records are saved from the key's incident on.
    bool StoreLoaded(int32_t versionA);
    // The tag's manager loads or saves the image by its key; false (or
    // nothing) without a manager.
    bool LoadFromDatabase();
    void SaveToDatabase();

    OtherRecKey key;
    int32_t byteCount = 0;  // a multiple of 12 except for the measure-spec store
    std::vector<uint8_t> records;
    std::vector<uint8_t> masks;  // empty when the image carries none
};

class OtherRecMgr : public eDatabaseObject {
public:
    explicit OtherRecMgr(UndoTransactionList* undoList) : undoList(undoList) {}
    OtherRecMgr(const OtherRecMgr&) = default;
    OtherRecMgr& operator=(const OtherRecMgr& other)
    {
        recordLayoutVersion = other.recordLayoutVersion;  // the undo list stays the target's own
        return *this;
    }
    ~OtherRecMgr() override = default;

    // From the search record's cmper on, the incident after `incident` (-1:
    // the first), loaded into the search record; -1 at the end.
    virtual int16_t FindRecordFrom(OtherSearchRecord& search, int16_t incident) = 0;
    // Moves the image to the next cmper (and part) with records and loads them.
    virtual bool NextRecord(OtherCmperImage& image) = 0;
    virtual bool LoadByKey(OtherCmperImage& image) = 0;
    // Stores the image without recording undo.
    virtual void SaveByKey(const OtherCmperImage& image) = 0;
    virtual bool HasRecords() const = 0;
    // Reverses the byte order of the image's key and records for files of the
    // other byte order; a negative incident means every incident.
    virtual void SwapRecordBytes(OtherCmperImage& image, int32_t versionA, int32_t versionB, int32_t incident) = 0;
    virtual bool NextFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) = 0;
    virtual bool PreviousFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) = 0;
    // Replays of undo and redo: change the key's record without recording.
    virtual void CreateNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) = 0;
    virtual void SaveNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) = 0;
    virtual void DeleteNoUndo(const OtherRecKey& key, uint8_t maskFlag) = 0;
    virtual void* GetRecordPointer(uint16_t cmper, int16_t partId, int16_t incident) = 0;
    virtual int CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const = 0;
    virtual int32_t CountCmpers() const = 0;

    UndoTransactionList* GetUndoList() const { return undoList; }

    UndoTransactionList* undoList;  // the document's undo history; may be null
    uint32_t recordLayoutVersion = kCurrentRecordLayoutVersion;
};

class OtherRecClassicMgr : public OtherRecMgr {
public:
    using OtherRecMgr::OtherRecMgr;
    using OtherRecMgr::CountCmpers;

    void SwapRecordBytes(OtherCmperImage& image, int32_t versionA, int32_t versionB, int32_t incident) override;
    // Cmper, part id, mask flag ascending; incident ascending, but descending
    // for two deletions.
    int CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const override;

    // On failure the record is zero-filled.
    virtual bool Load(uint16_t cmper, int16_t partId, int16_t incident, OTHERBLOCK* out, int16_t* incidentCount) = 0;
    virtual int16_t LoadMultiple(uint16_t cmper, int16_t partId, int16_t first, int16_t count, OTHERBLOCK* out,
                                 int16_t* total) = 0;
    // Empties the list first.
    virtual void LoadAll(uint16_t cmper, int16_t partId, STVLIST<OTHERBLOCK>& out) = 0;
    // A key incident of -1 appends; a null record stores zeros.
    virtual int16_t Insert(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) = 0;
    virtual int16_t InsertMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                                   UndoTransactionList* undo) = 0;
    virtual void Save(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo) = 0;
    virtual void SaveMultiple(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                              UndoTransactionList* undo) = 0;
    virtual bool Delete(const OtherRecKey& key, UndoTransactionList* undo) = 0;
    // A count of 0x7FFF deletes to the end.
    virtual bool DeleteMultiple(const OtherRecKey& key, int16_t count, UndoTransactionList* undo) = 0;
    // SaveMultiple of the run, then DeleteMultiple of every incident after it.
    virtual void SaveMultipleDeletingRest(const OtherRecKey& key, int16_t count, const OTHERBLOCK* records,
                                          UndoTransactionList* undo)
    {
        SaveMultiple(key, count, records, undo);
        OtherRecKey rest = key;
        rest.incident = int16_t(key.incident + count);
        DeleteMultiple(rest, kIncidentAfterLast, undo);
    }
    virtual bool Exists(uint16_t cmper, int16_t partId, int16_t incident) = 0;
    virtual int16_t CountIncidents(uint16_t cmper, int16_t partId) = 0;
    virtual int32_t CountCmpers(uint16_t first, bool consecutiveOnly) = 0;
    virtual bool GetLastCmper(uint16_t* cmper) = 0;
    virtual bool CollectCmpers(uint16_t first, uint16_t last, STVLIST<uint16_t>& out) = 0;
    virtual uint16_t FindFreeCmper(uint16_t from, uint16_t limit, bool afterRun) = 0;
    virtual bool CopyCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t partId, UndoTransactionList* undo) = 0;
    virtual bool MoveCmper(uint16_t tag, uint16_t from, uint16_t to, int16_t partId, UndoTransactionList* undo) = 0;
    virtual int16_t CopyIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to, int16_t partId,
                                 UndoTransactionList* undo) = 0;
    virtual int16_t MoveIncident(uint16_t tag, uint16_t from, int16_t incident, uint16_t to, int16_t partId,
                                 UndoTransactionList* undo) = 0;
};

// The order of two other-record undo records of one tag: cmper (unsigned),
// part id, mask flag ascending; incident ascending, but descending for two
// deletions.
int CompareOtherUndoRecords(const OtherUndoRecord& a, const OtherUndoRecord& b);

// The special byte swap of the records of tag 164, bounded by the bytes given.
void SwapTag164Block(uint8_t* bytes, int32_t length);
