// The other records of one document: one row per tag (1 to 321), each
// owning the record manager of its tag. A tag's manager is made on first use,
// with the kind that decides how the score and its linked parts share the
// tag's records. Reaching a tag makes the rows of every tag below it too;
// those rows stand for empty managers of their kinds, on the undo list they
// were reached with, until a lookup first asks for their manager: a document
// uses a few dozen of its 321 tags, and an empty manager is all walks,
// searches and statistics would ever have found in the others.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/util/stvlist.h"

class MeasSpecListMgr;
class OtherCmperImage;
class OtherRecClassicMgr;
class OtherRecMgr;
class UndoTransactionList;
struct OtherSearchRecord;

// Manager kinds of other tags.
enum : int32_t {
    kOtherMgrKindShared = 0,
    kOtherMgrKindPartiallyShared = 1,
    kOtherMgrKindUnshared = 2,
    kOtherMgrKindMeasureSpec = 3,
};

// The manager kind of an other tag: the tag's class manager decides when it
// has a preference, the fixed table otherwise.
int32_t GetOtherTagMgrKind(uint16_t tag);

// Counts the other-tag managers ever destroyed, in any document; a row that
// goes while it still stands for its empty manager counts as its manager's
// destruction. A manager is made once for its row (at the row's first
// lookup) and lives until the row goes, so a manager found for (document,
// tag) stays the one found while this count stands: the record accesses keep
// what they found under it.
extern uint64_t OtherTagMgrsDestroyed;

// What a row holds of its manager, apart from the row's statistics
// interface: making and destroying the managers, done for every tag of every
// document opened or closed, then works on plain fields.
struct OtherTagRecordFields {
    // The three are null while the row stands for its empty manager.
    OtherRecMgr* mgr = nullptr;                // owned
    OtherRecClassicMgr* classicMgr = nullptr;  // null for the measure-spec tag
    MeasSpecListMgr* measSpecMgr = nullptr;    // set only for the measure-spec tag
    uint16_t tag = 0;

    // Whether the row stands for an empty manager not made yet.
    bool IsStanding() const { return standingUndo != 0; }

protected:
    OtherTagRecordFields() = default;
    // The fields of a row standing for the empty manager of `standingTag`.
    OtherTagRecordFields(uint16_t standingTag, uint16_t undoNumber) : tag(standingTag), standingUndo(undoNumber) {}

    // Makes the manager of `newTag` unless there is one or the tag is not an
    // other tag; without memory nothing is made.
    void MakeMgr(uint16_t newTag, UndoTransactionList* undoList);
    // Destroys the manager, if any, and empties the fields.
    void DestroyMgr();
    // Destroys the manager a made row holds, as the kind it was made as;
    // counts nothing and leaves the fields as they are.
    void DestroyMadeMgr();
    // Makes the manager a standing row stands for, on the undo list it was
    // reached with; nothing for any other row.
    void MakeStandingMgr();
    // The undo list of the manager, made or stood for; null without one.
    UndoTransactionList* RowUndoList() const;

    // The kind the manager was made as, which decides how it is destroyed
    // (in the padding, with the standing mark: the row's size, which the
    // statistics count, is that of the virtual table pointer, the three
    // pointers and the tag).
    int8_t madeKind = 0;
    // 0, or for a standing row the number under which the undo list it was
    // reached with is noted (1 or more).
    uint16_t standingUndo = 0;
};

// One row: the manager of one tag, seen as a whole and, where it has them,
// through its classic and measure-spec interfaces (all three the same object).
class OtherTagRecord final : public eDatabaseObject, public OtherTagRecordFields {
public:
    OtherTagRecord() = default;
    // A row of the same tag with a new, empty manager of the tag's kind bound
    // to the other manager's undo list (the one it stands for on a standing
    // row); records are never copied.
    OtherTagRecord(const OtherTagRecord& other);
    OtherTagRecord& operator=(const OtherTagRecord& other);
    ~OtherTagRecord() override;

    // Makes the manager of `tag` unless the row has one or the tag is not an
    // other tag; a standing row's manager is made on the undo list it was
    // reached with. Without memory the row stays empty.
    void CreateMgr(uint16_t tag, UndoTransactionList* undoList)
    {
        if (IsStanding())
            MakeStandingMgr();
        else
            MakeMgr(tag, undoList);
    }

    // A standing row answers what its empty manager would.
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;
    // The stored record as the current part sees it; null when absent.
    virtual void* GetRecordPointer(uint16_t cmper, int16_t incident);

private:
    friend class OtherTagList;
    // A row of `standingTag` standing for its empty manager, on the undo list
    // noted under `undoNumber` (1 or more).
    OtherTagRecord(uint16_t standingTag, uint16_t undoNumber)
        : eDatabaseObject(), OtherTagRecordFields(standingTag, undoNumber)
    {
    }
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(OtherTagRecord);
static_assert(sizeof(OtherTagRecord) == 40, "a row keeps its size: the memory statistics count it");

class OtherTagList : public STVLIST<OtherTagRecord>, public eDatabaseObject {
public:
    OtherTagList() = default;
    OtherTagList(const OtherTagList& other) = default;
    OtherTagList& operator=(const OtherTagList& other) = default;
    ~OtherTagList() override;

    // Growing as the plain list grows; shrinking (and emptying, as a close
    // does) destroys the rows past n in one pass: see DestroyRows.
    bool SetCount(int32_t n, bool exact = false) override;

    // The tag's manager, made when needed (the rows of every tag between the
    // old row count and the tag then stand for their empty managers); null
    // for a tag outside 1 to 321.
    // A row that holds its manager is answered here, built into the caller:
    // every record access of a tag asks one of the two.
    OtherRecMgr* GetMgr(int16_t tag, UndoTransactionList* undoList)
    {
        if (tag > 0 && tag < GetCount()) {
            const OtherTagRecord& row = GetItems()[tag];
            if (row.mgr)
                return row.mgr;
        }
        return ReachMgr(tag, undoList);
    }
    // The same; null for the measure-spec tag, which has no classic interface.
    OtherRecClassicMgr* GetClassicMgr(int16_t tag, UndoTransactionList* undoList)
    {
        if (tag > 0 && tag < GetCount()) {
            const OtherTagRecord& row = GetItems()[tag];
            if (row.mgr)
                return row.classicMgr;
        }
        return ReachClassicMgr(tag, undoList);
    }
    MeasSpecListMgr* GetMeasSpecListMgr(UndoTransactionList* undoList);
    // Lookups that never add a row: null when the row does not exist. A
    // standing row's manager is made here, as it would have been when the
    // row was reached.
    OtherRecMgr* FindMgr(int16_t tag) const;
    OtherRecClassicMgr* FindClassicMgr(int16_t tag) const;
    MeasSpecListMgr* FindMeasSpecListMgr() const;

    // The next record from the search record's tag on, across tags; tag 0
    // starts at tag 1. The incident found, or -1.
    int16_t FindRecordFrom(OtherSearchRecord& search, int16_t incident);
    // The next image of any tag, for the document writer; tag 0 starts at
    // tag 1. False at the end.
    bool NextRecord(OtherCmperImage& image);
    // The first tag above `tag` that holds records; 0 when none.
    int16_t NextUsedTag(int16_t tag) const;
    // The first tag below min(tag, row count) that holds records, searching
    // downwards; 0 when none.
    int16_t PreviousUsedTag(int16_t tag) const;

    // Statistics skip row 0, which never has a manager.
    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    // GetMgr and GetClassicMgr for a row that does not hold its manager.
    OtherRecMgr* ReachMgr(int16_t tag, UndoTransactionList* undoList);
    OtherRecClassicMgr* ReachClassicMgr(int16_t tag, UndoTransactionList* undoList);
    // Grows to tag + 1 rows, lets the new rows below the tag stand and makes
    // the tag's manager; the row, or null.
    OtherTagRecord* ReachRow(int16_t tag, UndoTransactionList* undoList);
    // The row of the tag, with its manager made when it stood; null when the
    // row does not exist.
    OtherTagRecord* Row(int16_t tag) const;
    // The row of the tag when it exists and holds its manager; null otherwise.
    OtherTagRecord* MadeRow(int16_t tag);
    // Ends the rows from `from` to the count, in ascending order, as their
    // destructors would: each made manager destroyed as its kind, and every
    // row with a manager, made or stood for, counted in
    // OtherTagMgrsDestroyed. A standing row costs a test and nothing else.
    // Leaves the count as it is.
    void DestroyRows(int32_t from);
};
