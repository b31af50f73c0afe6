#include "velmar/db/other_tag_list.h"

#include <algorithm>
#include <array>
#include <new>

#include "velmar/db/current_state.h"
#include "velmar/db/empty_mgr_figures.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/noted_undo_lists.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/recycled_storage.h"
#include "velmar/db/database_class_mgr.h"

namespace {

// Tags whose records each part keeps apart from the score.
constexpr uint16_t kUnsharedTags[] = {122, 147, 152, 159, 175, 187, 223, 233, 288, 289};
// Tags whose score records parts may override bit by bit.
constexpr uint16_t kPartiallySharedTags[] = {177, 179, 180, 181, 182, 188, 189, 194, 203,
                                             204, 207, 209, 210, 211, 212, 217, 243};

template <size_t N>
bool InTable(const uint16_t (&table)[N], uint16_t tag)
{
    return std::find(std::begin(table), std::end(table), tag) != std::end(table);
}

int32_t OtherTableKind(uint16_t tag)
{
    if (tag == kMeasureSpecTag)
        return kOtherMgrKindMeasureSpec;
    if (InTable(kUnsharedTags, tag))
        return kOtherMgrKindUnshared;
    if (InTable(kPartiallySharedTags, tag))
        return kOtherMgrKindPartiallyShared;
    return kOtherMgrKindShared;
}

int32_t WorkOutOtherTagMgrKind(uint16_t tag)
{
    if (const OthersMgr* others = GetDatabaseClassMgr(tag)->AsOthersMgr()) {
        const int32_t kind = others->GetOtherMgrKind();
        if (kind >= kClassMgrKindShared && kind < kClassMgrKindNoPreference)
            return kind;
    }
    return OtherTableKind(tag);
}


const EmptyMgrFigures& EmptyFigures(int32_t kind)
{
    static const EmptyMgrFigures figures[] = {
        FiguresOf<OtherCmperMapSharedMgr>(),
        FiguresOf<OtherCmperMapPartialSharedMgr>(),
        FiguresOf<OtherCmperMapUnsharedMgr>(),
        FiguresOf<MeasSpecListMgr>(),
    };
    static_assert(kOtherMgrKindShared == 0 && kOtherMgrKindPartiallyShared == 1 && kOtherMgrKindUnshared == 2 &&
                  kOtherMgrKindMeasureSpec == 3);
    // MakeMgr makes a shared manager for any kind outside the four.
    return figures[kind >= 0 && kind <= kOtherMgrKindMeasureSpec ? kind : kOtherMgrKindShared];
}

}  // namespace

int32_t GetOtherTagMgrKind(uint16_t tag)
{
    // The class managers and the tables are fixed, so each tag's kind is
    // worked out once: every new or opened document asks it of every tag.
    static const auto kinds = [] {
        std::array<int8_t, kLastOtherTag + 1> table{};
        for (uint16_t t = 0; t <= kLastOtherTag; ++t)
            table[t] = int8_t(WorkOutOtherTagMgrKind(t));
        return table;
    }();
    return tag <= kLastOtherTag ? kinds[tag] : WorkOutOtherTagMgrKind(tag);
}

uint64_t OtherTagMgrsDestroyed = 0;

// ---- OtherTagRecord ----

OtherTagRecord::OtherTagRecord(const OtherTagRecord& other) : eDatabaseObject(), OtherTagRecordFields()
{
    MakeMgr(other.tag, other.RowUndoList());
}

OtherTagRecord& OtherTagRecord::operator=(const OtherTagRecord& other)
{
    if (this != &other) {
        DestroyMgr();
        MakeMgr(other.tag, other.RowUndoList());
    }
    return *this;
}

OtherTagRecord::~OtherTagRecord()
{
    DestroyMgr();
}

UndoTransactionList* OtherTagRecordFields::RowUndoList() const
{
    if (mgr)
        return mgr->undoList;
    return IsStanding() ? NotedUndoLists::Find(standingUndo) : nullptr;
}

void OtherTagRecordFields::MakeStandingMgr()
{
    if (!IsStanding())
        return;
    UndoTransactionList* const undoList = NotedUndoLists::Find(standingUndo);
    standingUndo = 0;
    MakeMgr(tag, undoList);
}

void OtherTagRecordFields::DestroyMgr()
{
    if (IsStanding()) {
        // Its empty manager is destroyed with the row, as if it had been made.
        ++OtherTagMgrsDestroyed;
        standingUndo = 0;
    } else if (mgr) {
        ++OtherTagMgrsDestroyed;
        DestroyMadeMgr();
    }
    mgr = nullptr;
    classicMgr = nullptr;
    measSpecMgr = nullptr;
    tag = 0;
}

void OtherTagRecordFields::DestroyMadeMgr()
{
    // Destroyed as the type it was made with; its block is kept for the
    // next manager of that type.
    switch (madeKind) {
    case kOtherMgrKindMeasureSpec:
        RecycledStorage<MeasSpecListMgr>::Destroy(measSpecMgr);
        break;
    case kOtherMgrKindUnshared:
        RecycledStorage<OtherCmperMapUnsharedMgr>::Destroy(classicMgr);
        break;
    case kOtherMgrKindPartiallyShared:
        RecycledStorage<OtherCmperMapPartialSharedMgr>::Destroy(classicMgr);
        break;
    default:
        RecycledStorage<OtherCmperMapSharedMgr>::Destroy(classicMgr);
        break;
    }
}

void OtherTagRecordFields::MakeMgr(uint16_t newTag, UndoTransactionList* undoList)
{
    if (mgr || newTag == 0 || newTag > kLastOtherTag)
        return;
    tag = newTag;
    const int32_t kind = GetOtherTagMgrKind(newTag);
    madeKind = int8_t(kind);
    switch (kind) {
    case kOtherMgrKindMeasureSpec:
        measSpecMgr = RecycledStorage<MeasSpecListMgr>::Make(undoList);
        mgr = measSpecMgr;
        return;
    case kOtherMgrKindUnshared:
        classicMgr = RecycledStorage<OtherCmperMapUnsharedMgr>::Make(undoList);
        break;
    case kOtherMgrKindPartiallyShared:
        classicMgr = RecycledStorage<OtherCmperMapPartialSharedMgr>::Make(undoList);
        break;
    default:
        classicMgr = RecycledStorage<OtherCmperMapSharedMgr>::Make(undoList);
        break;
    }
    mgr = classicMgr;
}

int32_t OtherTagRecord::GetMemorySize() const
{
    if (IsStanding())
        return int32_t(sizeof(*this)) + EmptyFigures(GetOtherTagMgrKind(tag)).memory;
    return int32_t(sizeof(*this)) + (mgr ? mgr->GetMemorySize() : 0);
}

int32_t OtherTagRecord::CountObjects() const
{
    if (IsStanding())
        return 1 + EmptyFigures(GetOtherTagMgrKind(tag)).objects;
    return 1 + (mgr ? mgr->CountObjects() : 0);
}

int32_t OtherTagRecord::CountRecords() const
{
    if (IsStanding())
        return EmptyFigures(GetOtherTagMgrKind(tag)).records;
    return mgr ? mgr->CountRecords() : 0;
}

int32_t OtherTagRecord::GetUnusedMemory() const
{
    if (IsStanding())
        return EmptyFigures(GetOtherTagMgrKind(tag)).unused;
    return mgr ? mgr->GetUnusedMemory() : 0;
}

void* OtherTagRecord::GetRecordPointer(uint16_t cmper, int16_t incident)
{
    // A standing row's empty manager holds no record.
    return mgr ? mgr->GetRecordPointer(cmper, int16_t(CurrentPartID), incident) : nullptr;
}

// ---- OtherTagList ----

OtherTagList::~OtherTagList()
{
    DestroyRows(0);
    // The rows are ended: the plain list's destructor only frees the block.
    count = 0;
}

bool OtherTagList::SetCount(int32_t n, bool exact)
{
    if (n < 0 || n >= GetCount())
        return STVLIST<OtherTagRecord>::SetCount(n, exact);
    DestroyRows(n);
    ShrinkStorageBytes(n, exact, int32_t(sizeof(OtherTagRecord)));
    return true;
}

void OtherTagList::DestroyRows(int32_t from)
{
    // A closed document ends all 322 rows at once, most of them standing for
    // a manager never made: their count is added up here, and only the rows
    // that hold a manager do any work. What a row's destructor leaves behind
    // is never read again, so nothing is written into the ending rows. The
    // count is brought up to date before each manager goes, so it reads at
    // every destruction what row-by-row destructors would have left. The
    // bounds are read once, as a manager's destruction never touches the list.
    if (from >= count)
        return;
    OtherTagRecord* row = GetItems() + from;
    OtherTagRecord* const end = GetItems() + count;
    uint64_t ended = 0;
    for (; row != end; ++row) {
        if (row->standingUndo != 0) {
            ++ended;
        } else if (row->mgr) {
            OtherTagMgrsDestroyed += ended + 1;
            ended = 0;
            row->DestroyMadeMgr();
        }
    }
    OtherTagMgrsDestroyed += ended;
}

OtherTagRecord* OtherTagList::ReachRow(int16_t tag, UndoTransactionList* undoList)
{
    // A tag beyond the last other tag never grows the list.
    if (tag <= 0 || tag > int16_t(kLastOtherTag))
        return nullptr;
    const int32_t old = GetCount();
    if (old <= tag) {
        // A new document reaches a hundred tags and more at once, most of
        // which it never uses: the rows below the tag are built standing for
        // their empty managers. The block grows as SetCount grows it.
        const uint16_t noted = NotedUndoLists::Note(undoList);
        if (noted == 0) {
            if (!SetCount(tag + 1))
                return nullptr;
            for (int32_t i = old; i < tag; ++i)
                GetItems()[i].CreateMgr(uint16_t(i), undoList);
        } else {
            if (!SetCountForBuilding(tag + 1))
                return nullptr;
            // Built walking a row pointer and its tag side by side.
            OtherTagRecord* row = GetItems() + old;
            OtherTagRecord* const reached = GetItems() + tag;
            uint16_t standing = uint16_t(old);
            if (standing == 0) {
                new (row++) OtherTagRecord;  // row 0 never has a manager
                ++standing;
            }
            for (; row != reached; ++row, ++standing)
                new (row) OtherTagRecord(standing, noted);
            new (reached) OtherTagRecord;
        }
    }
    OtherTagRecord& row = GetItems()[tag];
    // Made on the undo list it stood for when it was reached before; made
    // again with this one if memory failed before.
    row.CreateMgr(uint16_t(tag), undoList);
    return &row;
}

OtherTagRecord* OtherTagList::MadeRow(int16_t tag)
{
    // Rows only ever exist for other tags (ReachRow never grows past the
    // last one), so a row in the list with its manager is what ReachRow
    // would answer, without growing or making anything.
    if (tag > 0 && tag < GetCount()) {
        OtherTagRecord& row = GetItems()[tag];
        if (row.mgr)
            return &row;
    }
    return nullptr;
}

OtherTagRecord* OtherTagList::Row(int16_t tag) const
{
    if (tag <= 0 || tag >= GetCount())
        return nullptr;
    // The rows lie in the list's block, not in the list object: making a
    // standing row's manager changes what the row holds, not what the list
    // answers.
    OtherTagRecord* row = const_cast<OtherTagRecord*>(GetItems()) + tag;
    row->MakeStandingMgr();
    return row;
}

OtherRecMgr* OtherTagList::ReachMgr(int16_t tag, UndoTransactionList* undoList)
{
    OtherTagRecord* row = ReachRow(tag, undoList);
    return row ? row->mgr : nullptr;
}

OtherRecClassicMgr* OtherTagList::ReachClassicMgr(int16_t tag, UndoTransactionList* undoList)
{
    OtherTagRecord* row = ReachRow(tag, undoList);
    return row ? row->classicMgr : nullptr;
}

MeasSpecListMgr* OtherTagList::GetMeasSpecListMgr(UndoTransactionList* undoList)
{
    if (OtherTagRecord* row = MadeRow(int16_t(kMeasureSpecTag)))
        return row->measSpecMgr;
    OtherTagRecord* row = ReachRow(int16_t(kMeasureSpecTag), undoList);
    return row ? row->measSpecMgr : nullptr;
}

OtherRecMgr* OtherTagList::FindMgr(int16_t tag) const
{
    const OtherTagRecord* row = Row(tag);
    return row ? row->mgr : nullptr;
}

OtherRecClassicMgr* OtherTagList::FindClassicMgr(int16_t tag) const
{
    const OtherTagRecord* row = Row(tag);
    return row ? row->classicMgr : nullptr;
}

MeasSpecListMgr* OtherTagList::FindMeasSpecListMgr() const
{
    const OtherTagRecord* row = Row(int16_t(kMeasureSpecTag));
    return row ? row->measSpecMgr : nullptr;
}

int16_t OtherTagList::FindRecordFrom(OtherSearchRecord& search, int16_t incident)
{
    if (search.tag >= GetCount())
        return -1;
    int32_t tag = search.tag;
    int16_t from = incident;
    if (tag == 0) {
        tag = 1;
        from = kIncidentBeforeFirst;
    }
    int16_t found = -1;
    for (; tag < GetCount(); ++tag) {
        search.tag = uint16_t(tag);
        OtherRecMgr* mgr = GetItems()[tag].mgr;
        found = mgr ? mgr->FindRecordFrom(search, from) : int16_t(-1);
        if (found >= 0)
            return found;
        search.cmper = 0;
        from = found;
    }
    return found;
}

bool OtherTagList::NextRecord(OtherCmperImage& image)
{
    if (image.key.tag >= GetCount())
        return false;
    int32_t tag = image.key.tag;
    if (tag == 0) {
        tag = 1;
        image.key.partId = -1;
    }
    for (; tag < GetCount(); ++tag) {
        image.key.tag = uint16_t(tag);
        OtherRecMgr* mgr = GetItems()[tag].mgr;
        if (mgr && mgr->NextRecord(image))
            return true;
        // Every tag's walk starts before its first cmper, whatever position
        // the previous tag's manager left behind.
        image.key.cmp1 = 0;
        image.key.partId = -1;
    }
    return false;
}

int16_t OtherTagList::NextUsedTag(int16_t tag) const
{
    for (int32_t t = std::max<int32_t>(tag + 1, 1); t < GetCount(); ++t) {
        const OtherRecMgr* mgr = GetItems()[t].mgr;
        if (mgr && mgr->HasRecords())
            return int16_t(t);
    }
    return 0;
}

int16_t OtherTagList::PreviousUsedTag(int16_t tag) const
{
    for (int32_t t = std::min<int32_t>(tag, GetCount()) - 1; t > 0; --t) {
        const OtherRecMgr* mgr = GetItems()[t].mgr;
        if (mgr && mgr->HasRecords())
            return int16_t(t);
    }
    return 0;
}

int32_t OtherTagList::GetMemorySize() const
{
    int32_t total = int32_t(sizeof(*this));
    for (int32_t t = 1; t < GetCount(); ++t)
        total += GetItems()[t].GetMemorySize();
    return total;
}

int32_t OtherTagList::CountObjects() const
{
    int32_t total = 1;
    for (int32_t t = 1; t < GetCount(); ++t)
        total += GetItems()[t].CountObjects();
    return total;
}

int32_t OtherTagList::CountRecords() const
{
    int32_t total = 0;
    for (int32_t t = 1; t < GetCount(); ++t)
        total += GetItems()[t].CountRecords();
    return total;
}

int32_t OtherTagList::GetUnusedMemory() const
{
    int32_t total = GetAllocated() - GetCount() * int32_t(sizeof(OtherTagRecord));
    for (int32_t t = 1; t < GetCount(); ++t)
        total += GetItems()[t].GetUnusedMemory();
    return total;
}
