/*
 * Stores measure number regions as "other" records and finds, lists and edits them, in the current
 * layout and the Pre2010 one. A region has two numbers: its zero-based index, which gives the
 * storage key, and the id in its `region` field, which individually positioned numbers refer to.
 * Shared templates do the list work for both layouts, and the public classes forward to them. An
 * editor loads a list, keeps a copy, changes the list in memory and writes nothing back until
 * Apply, which rewrites the stored set and deletes positions belonging to ids that disappeared.
 */
#include "velmar/records/meas_num_region.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/mspec.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/typed_record.h"
#include "velmar/util/bounded_copy.h"

namespace {

// Region i is stored under cmper i + 1; cmper 0 and anything beyond 16 bits
// address no region.
bool ValidIndex(int32_t index)
{
    // The last usable index is 0xFFFE, stored under cmper 0xFFFF; index 0xFFFF would wrap to cmper
    // 0 in CmperOf.
    return index >= 0 && index < 0xFFFF;
}

uint16_t CmperOf(int32_t index)
{
    return uint16_t(index + 1);
}

// Reads a region of `size` bytes into `out`; the storage clears the object
// first and reads no more than `size` bytes.
bool LoadRegionBytes(int32_t index, void* out, int32_t size)
{
    if (!ValidIndex(index)) {
        // A refused index still leaves the caller with an all-zero record, the same state as after
        // Clear, not with stale contents.
        std::memset(out, 0, size_t(size));
        return false;
    }
    return LoadOtherArrayData(kMeasNumbRegionTag, CmperOf(index), 0, out, size, nullptr) > 0;
}

// False only says the write was not attempted, for a bad index or because the tag has no manager;
// the result of the storage call itself is not checked.
bool SaveRegionBytes(int32_t index, const void* record, int32_t size)
{
    if (!ValidIndex(index) || !GetOtherClassicMgr(kMeasNumbRegionTag))
        return false;
    SaveOtherArrayData(kMeasNumbRegionTag, CmperOf(index), 0, record, size, true);
    return true;
}

// Copies the text with its terminator, so the longest accepted text is one character shorter than
// the field. A null or too long text returns false and leaves the field as it was; nothing is
// truncated, and only the too long text is reported.
bool SetAffix(char* field, const char* text)
{
    if (!text)
        return false;
    const size_t length = strnlen(text, size_t(kMeasNumbAffixSize));
    if (length >= size_t(kMeasNumbAffixSize)) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(field, text, length + 1);
    return true;
}

// Gives each region whose id is 0 the smallest id not used in the list. Ids 3, 0, 1, 0 become 3,
// 2, 1, 4: the second search already sees the 2 given by the first. Ids other than 0 are never
// changed, and a region stays at 0 when every id up to the maximum is taken. True when at least
// one id was given.
template <typename Region>
bool AssignIds(STVLIST<Region>& regions)
{
    const int32_t count = regions.GetCount();
    Region* items = regions.GetItems();
    int32_t inUse = 0;
    // Regions in use are expected to form an unbroken run at the front; whatever follows the first
    // unused slot is ignored.
    while (inUse < count && items[inUse].IsInUse())
        ++inUse;
    bool assigned = false;
    for (int32_t i = 0; i < inUse; ++i) {
        if (items[i].region != 0)
            continue;
        for (int32_t id = 1; id <= kMaxMeasNumbRegionId; ++id) {
            bool taken = false;
            for (int32_t j = 0; j < inUse && !taken; ++j)
                taken = items[j].region == id;
            if (!taken) {
                items[i].region = int16_t(id);
                assigned = true;
                break;
            }
        }
    }
    return assigned;
}

// The list load shared by both layouts: take the matching regions, give the
// ones without an id an id and store those ids back where they came from.
template <typename Region>
int32_t LoadRegionList(STVLIST<Region>& regions, STVLIST<int32_t>& sources, int32_t measure, bool includeAll)
{
    regions.SetCount(0);
    sources.SetCount(0);
    int32_t taken = 0;
    // The walk ends at the first index that fails to load, so stored regions are found only while
    // their indexes run on from 0 without a gap.
    for (int32_t i = 0; ValidIndex(i); ++i) {
        Region region;
        if (!region.Load(i))
            break;
        if (!includeAll && (region.flag & kMeasNumbPassedOver))
            continue;
        // The end measure is exclusive: a region from 5 to 9 covers measures 5 to 8. Measure 0
        // switches this filter off.
        if (measure != 0 && !(region.startMeas <= measure && measure < region.endMeas))
            continue;
        if (regions.Add(region) < 0)
            break;
        // Filtering makes list positions differ from stored indexes, so each one is remembered. If
        // stored region 0 is skipped and 1 and 2 are taken, the list positions 0 and 1 have
        // sources 1 and 2.
        sources.Add(i);
        ++taken;
    }
    // Loading can therefore write to the document: once one id was missing, every listed region is
    // saved again, each at its own source index.
    if (AssignIds(regions)) {
        for (int32_t i = 0; i < regions.GetCount() && regions[i].IsInUse(); ++i)
            regions[i].Save(sources[i]);
    }
    return taken;
}

// An index out of range, an unused slot or a null `out` gives false, and `out` is then left
// untouched.
template <typename Region>
bool CopyRegionOut(const STVLIST<Region>& regions, int32_t index, Region* out)
{
    if (!out || index < 0 || index >= regions.GetCount())
        return false;
    const Region& region = regions.GetItems()[index];
    if (!region.IsInUse())
        return false;
    *out = region;
    return true;
}

// Orders by start measure, then by end measure: (5,9), (1,20), (5,7) becomes (1,20), (5,7), (5,9).
// Unused slots go to the back, which keeps the unbroken front run that the other list helpers stop
// at. Being stable, the sort keeps regions with the same range in their previous order.
template <typename Region>
void SortRegionList(STVLIST<Region>& regions)
{
    Region* items = regions.GetItems();
    if (!items)
        return;
    std::stable_sort(items, items + regions.GetCount(), [](const Region& a, const Region& b) {
        const bool aUsed = a.IsInUse();
        const bool bUsed = b.IsInUse();
        if (aUsed != bUsed)
            return aUsed;
        if (a.startMeas != b.startMeas)
            return a.startMeas < b.startMeas;
        return a.endMeas < b.endMeas;
    });
}

template <typename Region>
bool ListHoldsId(const STVLIST<Region>& regions, int16_t id)
{
    for (int32_t i = 0; i < regions.GetCount(); ++i) {
        const Region& region = regions.GetItems()[i];
        if (!region.IsInUse())
            break;
        if (region.region == id)
            return true;
    }
    return false;
}

// The individually positioned numbers of a removed region go with it; a
// measure left without any loses its marker bit.
void DeleteIndivPosOfRegion(int16_t id, bool regularOnly)
{
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t group = 0;
    int16_t region = 0;
    int16_t kind = 0;
    // Bounds the number of steps, so the walk ends even if the search keeps returning entries.
    int32_t guard = 0x7FFFFF;
    while (guard-- > 0 && NextMeasNumbIndivPos(staff, measure, group, region, kind)) {
        // With `regularOnly` only entries of kind 0 are deleted; other kinds of the same region
        // stay.
        if (region != id || (regularOnly && kind != 0))
            continue;
        DeleteMeasNumbIndivPos(staff, measure, region, kind);
        // The groups after it moved down: look at the same group index again.
        --group;
        // Checked after each deletion, because a measure may still hold numbers of other regions
        // or kinds, and then its bit has to stay set.
        if (!MeasureHasIndivPos(measure)) {
            MSPEC spec;
            MeasSpecListMgr* mgr = GetMeasSpecListMgr();
            if (mgr && spec.Load(measure)) {
                spec.record.auxflag = uint16_t(spec.record.auxflag & ~kAuxflagHasIndivMeasNumbers);
                mgr->SaveMeasure(measure, spec.record, true);
            }
        }
    }
}

// Makes the edited list the entire stored set, numbered from index 0. Old and new regions are
// matched by id, not by index, so moving a region within the list keeps its individual positions.
// With ids 1, 2, 3 loaded and 1, 3 left, region 3 is now stored at index 1 and only the positions
// of id 2 are deleted.
template <typename Region>
void ApplyRegionList(STVLIST<Region>& edited, const STVLIST<Region>& original, bool regularOnly)
{
    // Cleared first because a shorter list would otherwise leave old records behind its last
    // index, and the next load would read them as regions.
    DeleteAllOtherRecordsOfTag(kMeasNumbRegionTag);
    // Ids must be settled before saving, so that the records are stored with them and the
    // comparison below sees them.
    AssignIds(edited);
    for (int32_t i = 0; i < edited.GetCount() && edited[i].IsInUse(); ++i)
        edited[i].Save(i);
    for (int32_t i = 0; i < original.GetCount(); ++i) {
        const Region& old = original.GetItems()[i];
        if (!old.IsInUse())
            break;
        if (old.region != 0 && !ListHoldsId(edited, old.region))
            DeleteIndivPosOfRegion(old.region, regularOnly);
    }
}

template <typename Region>
bool SetListRegion(STVLIST<Region>& regions, int32_t index, const Region& region)
{
    if (index < 0 || index >= regions.GetCount())
        return false;
    regions[index] = region;
    return true;
}

// An index equal to the count appends. The source list is kept in step so that later entries still
// match their regions.
template <typename Region>
bool InsertListRegion(STVLIST<Region>& regions, STVLIST<int32_t>& sources, int32_t index, const Region& region)
{
    if (index < 0 || index > regions.GetCount())
        return false;
    // A new region comes from no stored record; -1 is an index that ValidIndex refuses, so it can
    // never address one.
    const int32_t unknownSource = -1;
    if (!regions.InsertAt(index, 1, &region))
        return false;
    if (index <= sources.GetCount())
        sources.InsertAt(index, 1, &unknownSource);
    return true;
}

template <typename Region>
bool RemoveListRegion(STVLIST<Region>& regions, STVLIST<int32_t>& sources, int32_t index)
{
    if (index < 0 || index >= regions.GetCount())
        return false;
    regions.RemoveAt(index);
    if (index < sources.GetCount())
        sources.RemoveAt(index);
    return true;
}

}  // namespace

// ---- MeasNumbRegion -------------------------------------------------------------

MeasNumbRegion::MeasNumbRegion()
{
    Clear();
}

MeasNumbRegion::MeasNumbRegion(int32_t index)
{
    Clear();
    Load(index);
}

void MeasNumbRegion::Clear()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

bool MeasNumbRegion::Load(int32_t index)
{
    return LoadRegionBytes(index, this, kMeasNumbRegionSize);
}

bool MeasNumbRegion::Save(int32_t index) const
{
    return SaveRegionBytes(index, this, kMeasNumbRegionSize);
}

// The score half applies while the score is current, and also in a part when the region's flag
// makes parts use the score's data. Otherwise the part half is returned. The non-const overload
// below follows the same choice, so edits reach the half that is in effect.
const MeasNumbRegionHalf& MeasNumbRegion::GetActiveData() const
{
    if ((flag & kMeasNumbPartsUseScore) || GetCurrentRecordPartID() == 0)
        return scoreData;
    return partData;
}

MeasNumbRegionHalf& MeasNumbRegion::GetActiveData()
{
    return const_cast<MeasNumbRegionHalf&>(static_cast<const MeasNumbRegion*>(this)->GetActiveData());
}

// Searches by loading each region into this object, so its previous contents are lost. On success
// it holds the region whose index is returned; otherwise it is cleared and -1 comes back. Measure
// -1 accepts the first region that is not passed over.
int32_t MeasNumbRegion::FindForMeasure(int32_t measure, bool includeAll)
{
    for (int32_t i = 0; ValidIndex(i); ++i) {
        if (!Load(i))
            break;
        if (!includeAll && (flag & kMeasNumbPassedOver))
            continue;
        if (measure == -1 || Contains(measure))
            return i;
    }
    Clear();
    return -1;
}

// One region has to contain both measures; the first such region in storage order wins, and the
// order of m1 and m2 does not matter.
int32_t MeasNumbRegion::FindForMeasures(int32_t m1, int32_t m2, bool includeAll)
{
    for (int32_t i = 0; ValidIndex(i); ++i) {
        if (!Load(i))
            break;
        if (!includeAll && (flag & kMeasNumbPassedOver))
            continue;
        if (Contains(m1) && Contains(m2))
            return i;
    }
    Clear();
    return -1;
}

bool MeasNumbRegion::LoadById(int16_t id)
{
    for (int32_t i = 0; ValidIndex(i); ++i) {
        if (!Load(i))
            break;
        if (region == id)
            return true;
    }
    // Unlike the measure searches, a failed id lookup leaves the default region here, not a
    // cleared one.
    SetDefaults();
    return false;
}

void MeasNumbRegion::SetDefaults()
{
    // Clearing first also leaves the id at 0, so AssignIds gives the region an id once it is in a
    // list.
    Clear();
    startMeas = 1;
    endMeas = kMeasNumbRegionOpenEnd;
    base = 10;
    startChar = '0';
    flag = uint16_t(flag | kMeasNumbStyleFromOne);
    for (MeasNumbRegionHalf* half : {&scoreData, &partData}) {
        half->startXdisp = half->multipleXdisp = half->mmRestXdisp = 0;
        half->startYdisp = half->multipleYdisp = half->mmRestYdisp = 44;
        half->startFont.LoadDefault(kMeasNumbDefaultFontEntry);
        half->multipleFont.LoadDefault(kMeasNumbDefaultFontEntry);
        half->mmRestFont.LoadDefault(kMeasNumbDefaultFontEntry);
    }
}

bool MeasNumbRegion::SetPrefix(const char* text)
{
    return SetAffix(prefix, text);
}

bool MeasNumbRegion::SetSuffix(const char* text)
{
    return SetAffix(suffix, text);
}

// Regions flagged as passed over are searched too; -1 when none holds both measures.
int32_t FindRegionIndexForMeasures(int32_t m1, int32_t m2)
{
    MeasNumbRegion region;
    return region.FindForMeasures(m1, m2, true);
}

// Steps to the next stored region; start with -1. The index is turned into its cmper and back: -1
// searches from cmper 0, and finding cmper 1 gives index 0. `index` is unchanged when false is
// returned.
bool NextMeasNumbRegion(int32_t& index)
{
    if (index < -1 || !ValidIndex(index + 1))
        return false;
    uint16_t id = uint16_t(index + 1);
    if (!NextTypedOtherId(kMeasNumbRegionTag, id) || id == 0)
        return false;
    index = int32_t(id) - 1;
    return true;
}

// ---- MeasNumbRegion_Pre2010 ---------------------------------------------------------

MeasNumbRegion_Pre2010::MeasNumbRegion_Pre2010()
{
    Clear();
}

MeasNumbRegion_Pre2010::MeasNumbRegion_Pre2010(int32_t index)
{
    Clear();
    Load(index);
}

void MeasNumbRegion_Pre2010::Clear()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Both layouts use the same tag and the same keys and differ here only in the size read, so the
// caller has to know which layout the document holds.
bool MeasNumbRegion_Pre2010::Load(int32_t index)
{
    return LoadRegionBytes(index, this, kMeasNumbRegionPre2010Size);
}

bool MeasNumbRegion_Pre2010::Save(int32_t index) const
{
    return SaveRegionBytes(index, this, kMeasNumbRegionPre2010Size);
}

// ---- Lists -------------------------------------------------------------------------

bool AssignMissingRegionIds(STVLIST<MeasNumbRegion>& regions)
{
    return AssignIds(regions);
}

bool AssignMissingRegionIds(STVLIST<MeasNumbRegion_Pre2010>& regions)
{
    return AssignIds(regions);
}

MeasNumbRegionList::MeasNumbRegionList(int32_t measure, bool includeAll)
{
    // The constructor's own load, not an override's: the editor keeps its
    // untouched copy only when its own Load runs.
    MeasNumbRegionList::Load(measure, includeAll);
}

int32_t MeasNumbRegionList::Load(int32_t measure, bool includeAll)
{
    return LoadRegionList(regions, sourceIndexes, measure, includeAll);
}

bool MeasNumbRegionList::GetRegion(int32_t index, MeasNumbRegion* out) const
{
    return CopyRegionOut(regions, index, out);
}

// The copy is taken after the base load has filled in missing ids, so Apply can compare by id. It
// is the only record of which regions existed before editing.
int32_t MeasNumbRegionListEditor::Load(int32_t measure, bool includeAll)
{
    const int32_t count = MeasNumbRegionList::Load(measure, includeAll);
    original = regions;
    return count;
}

bool MeasNumbRegionListEditor::SetRegion(int32_t index, const MeasNumbRegion& region)
{
    return SetListRegion(regions, index, region);
}

bool MeasNumbRegionListEditor::AppendRegion(const MeasNumbRegion& region)
{
    return InsertListRegion(regions, sourceIndexes, regions.GetCount(), region);
}

bool MeasNumbRegionListEditor::InsertRegion(int32_t index, const MeasNumbRegion& region)
{
    return InsertListRegion(regions, sourceIndexes, index, region);
}

bool MeasNumbRegionListEditor::RemoveRegion(int32_t index)
{
    return RemoveListRegion(regions, sourceIndexes, index);
}

void MeasNumbRegionListEditor::SortRegions()
{
    SortRegionList(regions);
    // After a sort the copies no longer line up with where they were loaded.
    sourceIndexes.SetCount(0);
}

// Deletes the individual positions of removed regions whatever their kind, while the Pre2010
// editor limits this to kind 0. The loaded copy is not renewed here, so another Apply compares
// with the same starting list until Load runs again.
void MeasNumbRegionListEditor::Apply()
{
    ApplyRegionList(regions, original, false);
}

MeasNumbRegionList_Pre2010::MeasNumbRegionList_Pre2010(int32_t measure, bool includeAll)
{
    MeasNumbRegionList_Pre2010::Load(measure, includeAll);
}

int32_t MeasNumbRegionList_Pre2010::Load(int32_t measure, bool includeAll)
{
    return LoadRegionList(regions, sourceIndexes, measure, includeAll);
}

bool MeasNumbRegionList_Pre2010::GetRegion(int32_t index, MeasNumbRegion_Pre2010* out) const
{
    return CopyRegionOut(regions, index, out);
}

int32_t MeasNumbRegionListEditor_Pre2010::Load(int32_t measure, bool includeAll)
{
    const int32_t count = MeasNumbRegionList_Pre2010::Load(measure, includeAll);
    original = regions;
    return count;
}

bool MeasNumbRegionListEditor_Pre2010::SetRegion(int32_t index, const MeasNumbRegion_Pre2010& region)
{
    return SetListRegion(regions, index, region);
}

bool MeasNumbRegionListEditor_Pre2010::AppendRegion(const MeasNumbRegion_Pre2010& region)
{
    return InsertListRegion(regions, sourceIndexes, regions.GetCount(), region);
}

bool MeasNumbRegionListEditor_Pre2010::InsertRegion(int32_t index, const MeasNumbRegion_Pre2010& region)
{
    return InsertListRegion(regions, sourceIndexes, index, region);
}

bool MeasNumbRegionListEditor_Pre2010::RemoveRegion(int32_t index)
{
    return RemoveListRegion(regions, sourceIndexes, index);
}

void MeasNumbRegionListEditor_Pre2010::SortRegions()
{
    SortRegionList(regions);
    // Dropped for the same reason as in the current layout's editor: the sort moves only the
    // regions, so the source indexes would point at the wrong records.
    sourceIndexes.SetCount(0);
}

void MeasNumbRegionListEditor_Pre2010::Apply()
{
    ApplyRegionList(regions, original, true);
}
