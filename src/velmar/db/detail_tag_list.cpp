#include "velmar/db/detail_tag_list.h"

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/empty_mgr_figures.h"
#include "velmar/db/noted_undo_lists.h"
#include "velmar/db/recycled_storage.h"
#include "velmar/db/database_class_mgr.h"

namespace {

// The kind of the tags whose class manager has no preference.
int32_t TableKind(uint16_t tag)
{
    if ((tag >= 1009 && tag <= 1018) || tag == 1031 || tag == 1048 || tag == 1049 || tag == 1050 || tag == 1052 ||
        tag == 1053 || tag == 1055 || tag == 1056 || tag == 1058 || tag == 1059 || tag == 1072 || tag == 1104 ||
        (tag >= 1106 && tag <= 1108))
        return kClassMgrKindPartiallyShared;
    if (tag == 1030 || tag == 1040 || tag == 1057 || (tag >= 1091 && tag <= 1099))
        return kClassMgrKindUnshared;
    return kClassMgrKindShared;
}

// Row index of a tag; 0 for tag 0 and, as no detail tag lies below the
// table, for any tag below it.
int32_t RowOf(uint16_t tag)
{
    return tag > kDetailTagListBase ? int32_t(tag) - kDetailTagListBase : 0;
}

}  // namespace

int32_t GetDetailTagMgrKind(uint16_t tag)
{
    int32_t kind = kClassMgrKindNoPreference;
    if (const DetailsMgr* details = GetDatabaseClassMgr(tag)->AsDetailsMgr())
        kind = details->GetDetailMgrKind();
    switch (kind) {
    case kClassMgrKindShared:
    case kClassMgrKindPartiallyShared:
    case kClassMgrKindUnshared:
        return kind;
    default:
        return TableKind(tag);
    }
}

std::unique_ptr<DetailRecMgr> CreateDetailRecMgr(uint16_t tag, UndoTransactionList* undoList)
{
    switch (GetDetailTagMgrKind(tag)) {
    case kClassMgrKindPartiallyShared:
        return std::make_unique<DetailCmperMapPartialSharedMgr>(undoList);
    case kClassMgrKindUnshared:
        return std::make_unique<DetailCmperMapUnsharedMgr>(undoList);
    default:
        return std::make_unique<DetailCmperMapSharedMgr>(undoList);
    }
}

// ---- DetailTagRecord ----

namespace {

// A row's manager, as CreateDetailRecMgr makes it, in a block kept from a
// destroyed manager of its type when there is one. Throws std::bad_alloc when
// the heap refuses, as the plain allocation does.
template <typename Mgr>
DetailRecMgr* MakeKept(UndoTransactionList* undoList)
{
    DetailRecMgr* made = RecycledStorage<Mgr>::Make(undoList);
    if (!made)
        throw std::bad_alloc();
    return made;
}


// The figures of the manager MakeMgr makes for the tag.
const EmptyMgrFigures& EmptyDetailFigures(uint16_t tag)
{
    static const EmptyMgrFigures shared = FiguresOf<DetailCmperMapSharedMgr>();
    static const EmptyMgrFigures partial = FiguresOf<DetailCmperMapPartialSharedMgr>();
    static const EmptyMgrFigures unshared = FiguresOf<DetailCmperMapUnsharedMgr>();
    switch (GetDetailTagMgrKind(tag)) {
    case kClassMgrKindPartiallyShared:
        return partial;
    case kClassMgrKindUnshared:
        return unshared;
    default:
        return shared;
    }
}

}  // namespace

DetailRecMgr* DetailTagRecord::MakeMgr(uint16_t forTag, UndoTransactionList* undoList, int8_t& kind)
{
    const int32_t made = GetDetailTagMgrKind(forTag);
    DetailRecMgr* result = nullptr;
    switch (made) {
    case kClassMgrKindPartiallyShared:
        result = MakeKept<DetailCmperMapPartialSharedMgr>(undoList);
        break;
    case kClassMgrKindUnshared:
        result = MakeKept<DetailCmperMapUnsharedMgr>(undoList);
        break;
    default:
        result = MakeKept<DetailCmperMapSharedMgr>(undoList);
        break;
    }
    kind = int8_t(made);
    return result;
}

void DetailTagRecord::DestroyMgr(DetailRecMgr* mgr, int8_t kind)
{
    switch (kind) {
    case kClassMgrKindPartiallyShared:
        RecycledStorage<DetailCmperMapPartialSharedMgr>::Destroy(mgr);
        break;
    case kClassMgrKindUnshared:
        RecycledStorage<DetailCmperMapUnsharedMgr>::Destroy(mgr);
        break;
    default:
        RecycledStorage<DetailCmperMapSharedMgr>::Destroy(mgr);
        break;
    }
}

UndoTransactionList* DetailTagRecord::RowUndoList() const
{
    if (manager)
        return manager->GetUndoList();
    return standingUndo != 0 ? NotedUndoLists::Find(standingUndo) : nullptr;
}

void DetailTagRecord::MakeStandingMgr()
{
    if (standingUndo == 0)
        return;
    UndoTransactionList* const undoList = NotedUndoLists::Find(standingUndo);
    manager = MakeMgr(uint16_t(tag), undoList, madeKind);
    // Stands no longer once made; a refusal throws with the row still standing.
    standingUndo = 0;
}

DetailTagRecord::DetailTagRecord(const DetailTagRecord& other) : eDatabaseObject(), tag(other.tag)
{
    if (other.manager || other.standingUndo != 0)
        manager = MakeMgr(uint16_t(tag), other.RowUndoList(), madeKind);
}

DetailTagRecord& DetailTagRecord::operator=(const DetailTagRecord& other)
{
    if (this != &other) {
        tag = other.tag;
        // The new manager is made before the old one goes, as a pointer's
        // reset does: a refusal leaves the row as it was.
        int8_t kind = 0;
        DetailRecMgr* made = other.manager || other.standingUndo != 0
                                 ? MakeMgr(uint16_t(tag), other.RowUndoList(), kind)
                                 : nullptr;
        DetailRecMgr* old = manager;
        const int8_t oldKind = madeKind;
        manager = made;
        madeKind = kind;
        standingUndo = 0;
        if (old)
            DestroyMgr(old, oldKind);
    }
    return *this;
}

DetailTagRecord::~DetailTagRecord()
{
    if (manager)
        DestroyMgr(manager, madeKind);
}

void DetailTagRecord::CreateRecMgr(uint16_t newTag, UndoTransactionList* undoList)
{
    if (standingUndo != 0) {
        MakeStandingMgr();
        return;
    }
    if (manager || newTag == 0)
        return;
    tag = int16_t(newTag);
    manager = MakeMgr(newTag, undoList, madeKind);
}

void* DetailTagRecord::GetRecordPointer(uint16_t cmp1, uint16_t cmp2, int16_t incident) const
{
    return manager ? manager->GetRecordPointer(cmp1, cmp2, int16_t(CurrentPartID), incident) : nullptr;
}

int32_t DetailTagRecord::GetMemorySize() const
{
    if (standingUndo != 0)
        return int32_t(sizeof(*this)) + EmptyDetailFigures(uint16_t(tag)).memory;
    return int32_t(sizeof(*this)) + (manager ? manager->GetMemorySize() : 0);
}

int32_t DetailTagRecord::CountObjects() const
{
    if (standingUndo != 0)
        return 1 + EmptyDetailFigures(uint16_t(tag)).objects;
    return 1 + (manager ? manager->CountObjects() : 0);
}

int32_t DetailTagRecord::CountRecords() const
{
    if (standingUndo != 0)
        return EmptyDetailFigures(uint16_t(tag)).records;
    return manager ? manager->CountRecords() : 0;
}

int32_t DetailTagRecord::GetUnusedMemory() const
{
    if (standingUndo != 0)
        return EmptyDetailFigures(uint16_t(tag)).unused;
    return manager ? manager->GetUnusedMemory() : 0;
}

// ---- DetailTagList ----

DetailTagList::~DetailTagList()
{
    DestroyRows(0);
    // The rows are ended: the plain list's destructor only frees the block.
    count = 0;
}

bool DetailTagList::SetCount(int32_t n, bool exact)
{
    if (n < 0 || n >= count)
        return STVLIST<DetailTagRecord>::SetCount(n, exact);
    DestroyRows(n);
    ShrinkStorageBytes(n, exact, int32_t(sizeof(DetailTagRecord)));
    return true;
}

void DetailTagList::DestroyRows(int32_t from)
{
    // A row's destructor only destroys its made manager, and what it leaves
    // in the row is never read again: a closed document's rows, most of them
    // standing, cost a test each. The bounds are read once, as a manager's
    // destruction never touches the list.
    if (from >= count)
        return;
    const DetailTagRecord* row = GetItems() + from;
    const DetailTagRecord* const end = GetItems() + count;
    for (; row != end; ++row) {
        if (DetailRecMgr* made = row->manager)
            DetailTagRecord::DestroyMgr(made, row->madeKind);
    }
}

DetailRecMgr* DetailTagList::ReachRecMgr(uint16_t tag, UndoTransactionList* undoList)
{
    // A tag far beyond the detail tags would grow the table by a row and a
    // manager per number in between: refuse it.
    if (tag < kDetailTagListBase || tag > kLastDetailTag)
        return nullptr;
    const int32_t row = int32_t(tag) - kDetailTagListBase;
    if (row >= count) {
        const int32_t old = count;
        const uint16_t noted = NotedUndoLists::Note(undoList);
        if (noted == 0) {
            if (!SetCount(row + 1))
                return nullptr;
            for (int32_t r = old; r <= row; ++r)
                GetItems()[r].CreateRecMgr(uint16_t(kDetailTagListBase + r), undoList);
        } else {
            // A document reaches most detail tags while it is made and uses
            // few: the rows below the tag are built standing for their empty
            // managers. The block grows as SetCount grows it.
            if (!SetCountForBuilding(row + 1))
                return nullptr;
            // Built walking a row pointer and its tag side by side.
            DetailTagRecord* built = GetItems() + old;
            DetailTagRecord* const reached = GetItems() + row;
            int16_t standing = int16_t(kDetailTagListBase + old);
            for (; built != reached; ++built, ++standing)
                new (built) DetailTagRecord(standing, noted);
            new (reached) DetailTagRecord;
            reached->CreateRecMgr(uint16_t(tag), undoList);
        }
    }
    return GetItems()[row].GetRecMgr();
}

DetailRecMgr* DetailTagList::FindRecMgr(uint16_t tag) const
{
    if (tag <= kDetailTagListBase)
        return nullptr;
    const int32_t row = int32_t(tag) - kDetailTagListBase;
    return row < count ? GetItems()[row].GetRecMgr() : nullptr;
}

int16_t DetailTagList::LoadNextRecordAcrossTags(DetailRecPre2007& record, int16_t incident) const
{
    const bool start = record.tag == 0;
    if (!start && record.tag < kDetailTagListBase)
        return -1;
    const int32_t first = RowOf(record.tag);
    if (first >= count)
        return -1;
    if (start) {
        record.cmp1 = 0;
        record.cmp2 = 0;
        incident = -1;
    }
    for (int32_t row = first > 0 ? first : 1; row < count; ++row) {
        record.tag = uint16_t(kDetailTagListBase + row);
        if (DetailRecMgr* manager = RowMgr(row)) {
            const int16_t found = manager->LoadNextRecord(record, incident);
            if (found >= 0)
                return found;
        }
        record.cmp1 = 0;
        record.cmp2 = 0;
        incident = -1;
    }
    return -1;
}

bool DetailTagList::ExportNextPairAcrossTags(DetailIncidentBlock& block) const
{
    const bool start = block.key.tag == 0;
    if (!start && block.key.tag < kDetailTagListBase)
        return false;
    const int32_t first = RowOf(block.key.tag);
    if (first >= count)
        return false;
    if (start) {
        block.key.cmp1 = 0;
        block.key.cmp2 = 0;
        block.key.partId = -1;
    }
    for (int32_t row = first > 0 ? first : 1; row < count; ++row) {
        block.key.tag = uint16_t(kDetailTagListBase + row);
        if (DetailRecMgr* manager = RowMgr(row)) {
            if (manager->ExportNextPair(block))
                return true;
        }
        block.key.cmp1 = 0;
        block.key.cmp2 = 0;
        block.key.partId = -1;
    }
    return false;
}

uint16_t DetailTagList::NextUsedTag(uint16_t tag) const
{
    const int32_t from = RowOf(tag);
    if (from >= count)
        return 0;
    for (int32_t row = from + 1; row < count; ++row) {
        const DetailRecMgr* manager = RowMgr(row);
        if (manager && manager->HasRecords())
            return uint16_t(kDetailTagListBase + row);
    }
    return 0;
}

uint16_t DetailTagList::PreviousUsedTag(uint16_t tag) const
{
    int32_t from = RowOf(tag);
    if (from > count)
        from = count;
    for (int32_t row = from - 1; row > 0; --row) {
        const DetailRecMgr* manager = RowMgr(row);
        if (manager && manager->HasRecords())
            return uint16_t(kDetailTagListBase + row);
    }
    return 0;
}

int32_t DetailTagList::GetMemorySize() const
{
    int32_t size = int32_t(sizeof(*this));
    for (int32_t row = 1; row < count; ++row)
        size += GetItems()[row].GetMemorySize();
    return size;
}

int32_t DetailTagList::CountObjects() const
{
    int32_t objects = 1;
    for (int32_t row = 1; row < count; ++row)
        objects += GetItems()[row].CountObjects();
    return objects;
}

int32_t DetailTagList::CountRecords() const
{
    int32_t records = 0;
    for (int32_t row = 1; row < count; ++row)
        records += GetItems()[row].CountRecords();
    return records;
}

int32_t DetailTagList::GetUnusedMemory() const
{
    int32_t unused = allocated - count * int32_t(sizeof(DetailTagRecord));
    for (int32_t row = 1; row < count; ++row)
        unused += GetItems()[row].GetUnusedMemory();
    return unused;
}
