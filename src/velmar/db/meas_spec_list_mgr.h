// The store of measure records (other tag 176): one dense array
// indexed by measure number instead of a cmper map. The score owns every
// field of a measure's record except five layout fields (width, positioning
// mode, the new-page bit and the two extra spaces), which each linked part
// keeps for itself.
#pragma once

#include <cstdint>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/util/stvlist.h"

// Flags of a part's entry.
enum : uint16_t {
    kMeasPartModeMask = 0x0007,      // the part's positioning mode (auxflag bits 0-2)
    kMeasPartSkipInFile = 0x2000,    // the file iteration passes the entry by
    kMeasPartNewPage = 0x4000,       // the part's newflag bit 11
};

constexpr int16_t kDefaultPartMeasureWidth = 600;
constexpr uint16_t kDefaultPartMeasureFlags = 4;  // positioning mode 4

// One linked part's values for one measure.
struct MeasSpecPartData {
    int16_t width = kDefaultPartMeasureWidth;
    uint16_t flags = kDefaultPartMeasureFlags;
    int16_t frontSpace = 0;
    int16_t backSpace = 0;

    // Takes the five part fields of a record; flag bits 3-13 and 15 stay.
    void TakeFrom(const MeasSpecData& record);
    // Writes the five part fields into a record; its other bits stay.
    void ApplyTo(MeasSpecData* record) const;
};
static_assert(sizeof(MeasSpecPartData) == 8);

// One measure: the score's record and the parts' own values.
struct MeasureInfo {
    MeasSpecData record;
    STVLIST<MeasSpecPartData> partData;  // indexed by part id; entry 0 unused
    int16_t chunkCounter = 0;            // only while a 12-byte-chunk file is read
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(MeasureInfo);

class MeasSpecListMgr : public OtherRecMgr {
public:
    // A file older than this keeps only the first six words of each record.
    static constexpr uint32_t kOldestLayoutVersion = 0x05000005;
    // Measures are counted in 16 bits.
    static constexpr int32_t kMaxMeasures = 0x7FFF;

    explicit MeasSpecListMgr(UndoTransactionList* undoList) : OtherRecMgr(undoList) {}
    MeasSpecListMgr(const MeasSpecListMgr&) = default;
    MeasSpecListMgr& operator=(const MeasSpecListMgr&) = default;
    ~MeasSpecListMgr() override = default;

    int16_t CountMeasureSpecs() const;
    bool IsValidMeasure(int32_t measure) const;
    // The measure as the current part sees it; false (out untouched) outside 1..n.
    bool LoadMeasure(int32_t measure, MeasSpecData* out) const;
    bool SaveMeasure(int32_t measure, const MeasSpecData& record, bool recordUndo);
    // The new measure number; 0 when the list cannot grow.
    int32_t AppendMeasure(const MeasSpecData& record, bool recordUndo);
    // A null record inserts the default record.
    bool InsertMeasure(int32_t measure, const MeasSpecData* record, bool recordUndo);
    bool DeleteMeasure(int32_t measure, bool recordUndo);
    bool CopyMeasure(int32_t from, int32_t to, bool recordUndo);
    // The score's stored record; null outside 1..n.
    MeasSpecData* GetMeasureRecord(int32_t measure);
    // Element 0 of the measure list; null when it is empty.
    MeasureInfo* GetMeasureInfoArray();
    // The first six words of the score's record, for the conversion of old documents.
    bool GetOldMeasureWords(int32_t measure, int16_t words[6]) const;
    bool SetOldMeasureWords(int32_t measure, const int16_t words[6]);
    // Takes one record read from a document file of the given version.
    int16_t LoadStoredRecord(const OtherRecKey& key, const void* data, int32_t byteCount, uint32_t fileVersion);

    // eDatabaseObject
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

    // OtherRecMgr. Each measure reads as three 12-byte incidents in the
    // search, and as one 26-byte image per measure and one 8-byte image per
    // part entry in the file iteration.
    int16_t FindRecordFrom(OtherSearchRecord& search, int16_t incident) override;
    bool NextRecord(OtherCmperImage& image) override;
    bool LoadByKey(OtherCmperImage& image) override;
    void SaveByKey(const OtherCmperImage& image) override;
    bool HasRecords() const override;
    void SwapRecordBytes(OtherCmperImage& image, int32_t versionA, int32_t versionB, int32_t incident) override;
    bool NextFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) override;
    bool PreviousFor(uint16_t cmperFilter, int16_t partId, OtherRecKey& key) override;
    void CreateNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) override;
    void SaveNoUndo(const OtherRecKey& key, uint8_t maskFlag, const UndoBuffer& buffer) override;
    void DeleteNoUndo(const OtherRecKey& key, uint8_t maskFlag) override;
    void* GetRecordPointer(uint16_t cmper, int16_t partId, int16_t incident) override;
    int CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const override;
    int32_t CountCmpers() const override;

private:
    int32_t MeasureCount() const;
    // Sizes the list to at least n + 1 elements; false when it cannot grow.
    bool EnsureMeasure(int32_t measure);
    // The store of SaveMeasure and InsertMeasure, for the current part.
    void StoreMeasure(int32_t measure, const MeasSpecData& record);
    // What the score's record becomes when the current part stores `record`.
    MeasSpecData ScoreRecordAfterStore(int32_t measure, const MeasSpecData& record) const;
    // Records that measure `to` takes over measure `from`'s record and part
    // entries (both exist).
    void RecordShift(int32_t to, int32_t from);
    void RecordRecord(int32_t kind, int32_t measure, const MeasSpecData* first, const MeasSpecData* second);
    void RecordPart(int32_t kind, int32_t measure, int32_t part, const MeasSpecPartData* first,
                    const MeasSpecPartData* second);

    STVLIST<MeasureInfo> measures;  // element m holds measure m; element 0 is never a measure
};
