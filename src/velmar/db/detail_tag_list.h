// The detail records of one document: one row per detail tag, row i for tag
// 1000 + i, each owning the manager of its tag. A manager comes into being on
// the first request for its tag, and the kind it gets then (shared, unshared,
// partially shared) stays for the document's life.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/db/database_object.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/util/stvlist.h"

class DetailIncidentBlock;
class UndoTransactionList;
struct DetailRecPre2007;

// Row 0 of the table belongs to this tag; it is made with the first growth
// and no walk, search or count looks at it.
constexpr uint16_t kDetailTagListBase = 1000;

// How a detail tag's records are shared between the score and its linked
// parts (kClassMgrKindShared, ...PartiallyShared or ...Unshared): the tag's
// class manager decides when it has a preference, the built-in table
// otherwise.
int32_t GetDetailTagMgrKind(uint16_t tag);

// A new, empty manager of the kind the tag asks for.
std::unique_ptr<DetailRecMgr> CreateDetailRecMgr(uint16_t tag, UndoTransactionList* undoList);

class DetailTagRecord : public eDatabaseObject {
public:
    DetailTagRecord() = default;
    // A copy gets the tag and, when the source has a manager, a new empty
    // manager of the same kind on the same undo list: records are not copied.
    DetailTagRecord(const DetailTagRecord& other);
    DetailTagRecord& operator=(const DetailTagRecord& other);
    ~DetailTagRecord() override;

    // On a row without a manager and for a tag other than 0: stores the tag
    // and a new manager of the tag's kind.
    void CreateRecMgr(uint16_t tag, UndoTransactionList* undoList);

    DetailRecMgr* GetRecMgr() const { return manager; }
    int16_t GetTag() const { return tag; }

    // The manager's stored payload for the current part, or null.
    void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t incident) const;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    // A manager of the tag's kind (its kind stored in `kind`), in a block kept
    // from a destroyed manager of that type when there is one; destroyed by
    // DestroyMgr as the kind it was made as.
    static DetailRecMgr* MakeMgr(uint16_t tag, UndoTransactionList* undoList, int8_t& kind);
    static void DestroyMgr(DetailRecMgr* mgr, int8_t kind);

    DetailRecMgr* manager = nullptr;  // owned
    int16_t tag = 0;
    // The kind the manager was made as (in the row's padding: the row's size,
    // which the statistics count, is that of the pointer and the tag).
    int8_t madeKind = 0;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(DetailTagRecord);
static_assert(sizeof(DetailTagRecord) == 24, "a row keeps its size: the memory statistics count it");

class DetailTagList : public STVLIST<DetailTagRecord>, public eDatabaseObject {
public:
    DetailTagList() = default;
    DetailTagList(const DetailTagList& other) : STVLIST<DetailTagRecord>(other), eDatabaseObject() {}
    DetailTagList& operator=(const DetailTagList& other)
    {
        Assign(other);
        return *this;
    }
    ~DetailTagList() override = default;

    // The manager of a tag, creating the rows up to it (each with its manager).
    // Null below 1000 and above the last detail tag: the table never grows
    // past the detail tags.
    DetailRecMgr* GetRecMgr(uint16_t tag, UndoTransactionList* undoList);
    // The manager of a tag whose row exists; creates nothing.
    DetailRecMgr* FindRecMgr(uint16_t tag) const;

    // The next detail record in tag, pair and incident order from the
    // record's position; a tag of 0 starts at the first record. Its incident
    // (the record then holds its tag, pair and payload), or -1.
    int16_t LoadNextRecordAcrossTags(DetailRecPre2007& record, int16_t incident) const;
    // The next pair (and part) with incidents in tag and pair order, copied
    // into the block; a tag of 0 starts the walk.
    bool ExportNextPairAcrossTags(DetailIncidentBlock& block) const;

    // The next (previous) tag whose manager holds records; 0 when none.
    uint16_t NextUsedTag(uint16_t tag) const;
    uint16_t PreviousUsedTag(uint16_t tag) const;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    DetailRecMgr* RowMgr(int32_t row) const { return GetItems()[row].GetRecMgr(); }
};
