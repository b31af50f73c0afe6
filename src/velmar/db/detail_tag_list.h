// The detail records of one document: one row per detail tag, row i for tag
// 1000 + i, each owning the manager of its tag. A manager comes into being on
// the first request for its tag, and the kind it gets then (shared, unshared,
// partially shared) stays for the document's life. A request grows the table
// to its tag; the rows it passes on the way stand for empty managers of their
// tags, on the undo list of that request, until their manager is first asked
// for: walks, searches and statistics answer for them what an empty manager
// answers.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/db/database_object.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_keys.h"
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
    // and a new manager of the tag's kind. A standing row gets the manager it
    // stands for, on the undo list it was reached with.
    void CreateRecMgr(uint16_t tag, UndoTransactionList* undoList);

    // The manager; a standing row's is made here.
    DetailRecMgr* GetRecMgr() const
    {
        if (standingUndo != 0)
            const_cast<DetailTagRecord*>(this)->MakeStandingMgr();
        return manager;
    }
    int16_t GetTag() const { return tag; }
    // Whether the row stands for an empty manager not made yet.
    bool IsStanding() const { return standingUndo != 0; }

    // The manager's stored payload for the current part, or null.
    void* GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t incident) const;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    friend class DetailTagList;
    // A row of `standingTag` standing for its empty manager, on the undo list
    // noted under `undoNumber` (1 or more).
    DetailTagRecord(int16_t standingTag, uint16_t undoNumber) : tag(standingTag), standingUndo(undoNumber) {}

    // A manager of the tag's kind (its kind stored in `kind`), in a block kept
    // from a destroyed manager of that type when there is one; destroyed by
    // DestroyMgr as the kind it was made as.
    static DetailRecMgr* MakeMgr(uint16_t tag, UndoTransactionList* undoList, int8_t& kind);
    static void DestroyMgr(DetailRecMgr* mgr, int8_t kind);
    // Makes the manager a standing row stands for; nothing for any other row.
    void MakeStandingMgr();
    // The undo list of the manager, made or stood for; null without one.
    UndoTransactionList* RowUndoList() const;
    // The manager as it is, null while the row stands: what walks, searches
    // and counts read, which pass an empty manager by.
    DetailRecMgr* MadeMgr() const { return manager; }

    DetailRecMgr* manager = nullptr;  // owned
    int16_t tag = 0;
    // The kind the manager was made as (in the row's padding, with the
    // standing mark: the row's size, which the statistics count, is that of
    // the pointer and the tag).
    int8_t madeKind = 0;
    // 0, or for a standing row the number under which the undo list it was
    // reached with is noted (1 or more).
    uint16_t standingUndo = 0;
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
    ~DetailTagList() override;

    // Growing as the plain list grows; shrinking (and emptying, as a close
    // does) destroys the rows past n in one pass: see DestroyRows.
    bool SetCount(int32_t n, bool exact = false) override;

    // The manager of a tag, creating the rows up to it (those below the tag
    // standing for their managers). Null below 1000 and above the last detail
    // tag: the table never grows past the detail tags.
    // A row that exists is answered here, built into the caller: every
    // detail record access asks this.
    DetailRecMgr* GetRecMgr(uint16_t tag, UndoTransactionList* undoList)
    {
        const int32_t row = int32_t(tag) - kDetailTagListBase;
        if (tag >= kDetailTagListBase && tag <= kLastDetailTag && row < count)
            return GetItems()[row].GetRecMgr();
        return ReachRecMgr(tag, undoList);
    }
    // The manager of a tag whose row exists (made here when the row stood);
    // adds no row.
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
    // GetRecMgr for a tag whose row does not exist yet (or any other tag).
    DetailRecMgr* ReachRecMgr(uint16_t tag, UndoTransactionList* undoList);
    // The row's manager as it is: null while the row stands.
    DetailRecMgr* RowMgr(int32_t row) const { return GetItems()[row].MadeMgr(); }
    // Ends the rows from `from` to the count, in ascending order, as their
    // destructors would: only a row holding a made manager does any work.
    // Leaves the count as it is.
    void DestroyRows(int32_t from);
};
