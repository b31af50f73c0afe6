/*
 * Stores and edits expression attachments keyed by entry number and incidence, and tells playback
 * about changes that can alter what is heard. The setters work on a record in memory and send that
 * notice themselves, but storing the record is left to a separate save call. Saving in a linked
 * part first records in an unlink mask which words the part now owns, then writes the record under
 * the part's key. The find functions step through the stored keys, and the playback tests go from
 * the attachment to the definition it names.
 */
#include "velmar/expressions/entry_expr_assign.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/typed_record.h"

namespace {

// Text and shape definitions are looked up through different types, so the same id can mean either
// and the caller must pass the right kind. A definition that fails to load counts as not affecting
// playback.
bool EntryExprDefinitionAffectsPlayback(int16_t id, bool text)
{
    if (id == 0)
        return false;
    if (text) {
        TextExprDef definition;
        return definition.Load(uint16_t(id)) && ExprDefAffectsPlayback(definition);
    }
    ShapeExprDef definition;
    return definition.Load(uint16_t(id)) && ExprDefAffectsPlayback(definition);
}

void EntryExprPlaybackChanged()
{
    PlaybackDataChanged(0, 0);
}

}  // namespace

bool ENTRYEXPRASSIGN::AffectsPlayback() const
{
    return EntryExprDefinitionAffectsPlayback(dynumber, (flag & kEntryExprText) != 0);
}

void ENTRYEXPRASSIGN::SetExprID(int16_t id)
{
    // The answer is taken before and after the id changes, since it depends on the definition
    // named. Moving between two definitions that both affect playback sends no notice.
    const bool before = AffectsPlayback();
    dynumber = id;
    if (AffectsPlayback() != before)
        EntryExprPlaybackChanged();
}

void ENTRYEXPRASSIGN::SetPosAdd(int16_t value)
{
    // This is decided before the store, because afterwards the old value is gone and the
    // comparison would find no change. The definition is loaded last, only for a timed attachment
    // whose value really differs.
    const bool tell = (flag & kEntryExprTimed) != 0 && value != posadd && AffectsPlayback();
    posadd = value;
    if (tell)
        EntryExprPlaybackChanged();
}

void ENTRYEXPRASSIGN::SetTimed(bool on)
{
    const uint16_t next = on ? uint16_t(flag | kEntryExprTimed) : uint16_t(flag & ~kEntryExprTimed);
    // The whole flag word can be compared because only the timed bit can differ here. Setting the
    // bit to the state it already has sends nothing.
    const bool tell = next != flag && AffectsPlayback();
    flag = next;
    if (tell)
        EntryExprPlaybackChanged();
}

// The words follow the record's fields: 1 and 2 are posadd and lineadd, 4 is the flag word.
// LinkAll(1, 0) gives all zeros, so everything follows the score, while LinkAll(0, 0) gives 0,
// FFFF, FFFF, 0, 1.
UnlinkMask10 UnlinkMask10::LinkAll(int32_t a, int32_t kind)
{
    UnlinkMask10 mask;
    const uint16_t positions = (a == 1 || kind == 1) ? uint16_t(0) : uint16_t(0xFFFF);
    mask.words[1] = positions;
    mask.words[2] = positions;
    mask.words[4] = (a == 1 || kind == 2) ? uint16_t(0) : uint16_t(1);
    return mask;
}

// For the same kind this is the bitwise complement of LinkAll with a other than 1. Kind 0 gives
// FFFF, 0, 0, FFFF, FFFE, which leaves both adjustments and bit 0 of the flag word clear. A change
// to one function needs the matching change in the other.
UnlinkMask10 UnlinkMask10::UnlinkAll(int32_t kind)
{
    UnlinkMask10 mask;
    mask.words[0] = 0xFFFF;
    const uint16_t positions = kind == 1 ? uint16_t(0xFFFF) : uint16_t(0);
    mask.words[1] = positions;
    mask.words[2] = positions;
    mask.words[3] = 0xFFFF;
    mask.words[4] = kind == 2 ? uint16_t(0xFFFF) : uint16_t(0xFFFE);
    return mask;
}

DetailRecMgr* GetEntryExprAssignMgr()
{
    return GetDetailRecMgr(kEntryExprAssignTag);
}

bool LoadEntryExprAssign(ENTRYEXPRASSIGN* buffer, int32_t entry, int16_t inci)
{
    return LoadEntryDetailRecord(kEntryExprAssignTag, entry, inci, buffer, nullptr);
}

int16_t SaveEntryExprAssign(const ENTRYEXPRASSIGN& record, int32_t entry, int16_t inci, bool keepLinked, bool reset)
{
    if (entry == 0)
        return -1;
    // Appending returns before any part handling, so keepLinked and reset have no effect on a new
    // record.
    if (IsAppendIncident(inci)) {
        const int16_t created = CreateEntryDetailRecord(kEntryExprAssignTag, entry, &record);
        if (created >= 0 && record.AffectsPlayback())
            EntryExprPlaybackChanged();
        return created;
    }
    const int16_t part = GetCurrentRecordPartID();
    // A reset in the score stores nothing, so it must not answer as saved.
    if (part == 0 && reset)
        return -1;
    DetailRecMgr* manager = GetEntryExprAssignMgr();
    if (!manager)
        return -1;
    const uint16_t cmp1 = EntryCmp1(entry);
    const uint16_t cmp2 = EntryCmp2(entry);
    const DetailRecKey key(kEntryExprAssignTag, cmp1, cmp2, part, inci);
    // The cast gives null when the manager does not share records between score and parts. The
    // mask step is then skipped and the record is saved directly.
    auto* shared = dynamic_cast<DetailCmperMapPartialSharedMgr*>(manager);
    if (shared && part != 0 && !keepLinked) {
        // What the part holds now must be read before the save below, as it is the base for
        // finding which words changed.
        ENTRYEXPRASSIGN seen;
        LoadEntryExprAssign(&seen, entry, inci);
        UnlinkMask10 mask;
        // An existing mask is extended, so words the part already owns stay its own. Without one
        // the part starts fully linked.
        if (!shared->LoadUnlinkMask(cmp1, cmp2, part, inci, reinterpret_cast<DETAILBLOCK*>(&mask), nullptr))
            mask = UnlinkMask10::LinkAll(1, 0);
        // Both adjustments are unlinked together: if the part sees posadd 12 and the record has
        // 20, lineadd becomes the part's own too, even when unchanged.
        if (seen.posadd != record.posadd || seen.lineadd != record.lineadd) {
            mask.words[1] = 0xFFFF;
            mask.words[2] = 0xFFFF;
        }
        // Just the one bit is unlinked, so the other flag bits keep whatever link state the mask
        // had.
        if ((seen.flag & kEntryExprPartOwnBit) != (record.flag & kEntryExprPartOwnBit))
            mask.words[4] |= kEntryExprPartOwnBit;
        // The mask goes in before the record, so it is already in place when the manager saves the
        // new values.
        shared->SaveUnlinkMask(key, reinterpret_cast<const DETAILBLOCK*>(&mask), shared->GetUndoList());
    }
    manager->Save(key, reinterpret_cast<const DETAILBLOCK*>(&record), manager->GetUndoList());
    return inci;
}

bool EntryExprAssignExists(int32_t entry, int16_t inci)
{
    return EntryDetailRecordExists(kEntryExprAssignTag, entry, inci);
}

bool DeleteEntryExprAssign(int32_t entry, int16_t inci)
{
    // This has to be asked while the record still exists, because the answer is false once it
    // cannot be loaded.
    const bool affected = EntryExprAssignAffectsPlayback(entry, inci);
    const bool deleted = DeleteEntryDetailRecord(kEntryExprAssignTag, entry, inci);
    if (deleted && affected)
        EntryExprPlaybackChanged();
    return deleted;
}

bool DeleteEntryExprAssigns(int32_t entry)
{
    // Incidence 0 stands for the whole entry, as incidences count up from 0. Unlike the single
    // delete, this one does not check whether the removed attachments affected playback.
    const bool had = EntryExprAssignExists(entry, 0);
    const bool deleted = DeleteAllEntryDetailRecords(kEntryExprAssignTag, entry) && had;
    if (deleted)
        EntryExprPlaybackChanged();
    return deleted;
}

bool FindEntryExprAssign(int32_t& entry, int16_t& inci)
{
    // The search starts from the given key in the current part, and the tag is checked again so
    // that a key of another record type ends the walk.
    DetailRecKey key(kEntryExprAssignTag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), inci);
    if (key.NextEntryDetail(kEntryExprAssignTag) && key.tag == kEntryExprAssignTag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        inci = key.incident;
        return true;
    }
    entry = 0;
    inci = 0;
    return false;
}

bool FindNextEntryExprAssignOfEntry(int32_t entry, int16_t& inci)
{
    // The search runs on copies because it may cross into another entry or zero its arguments at
    // the end. The caller's incidence is set only after the entry is known to match.
    int32_t found = entry;
    int16_t next = inci;
    if (FindEntryExprAssign(found, next) && found == entry) {
        inci = next;
        return true;
    }
    inci = -1;
    return false;
}

const ENTRYEXPRASSIGN* GetEntryExprAssignPointer(int32_t entry, int16_t inci)
{
    DetailRecMgr* manager = entry > 0 ? GetEntryExprAssignMgr() : nullptr;
    if (!manager)
        return nullptr;
    return static_cast<const ENTRYEXPRASSIGN*>(
        manager->GetRecordPointer(EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), inci));
}

bool EntryExprAssignAffectsPlayback(int32_t entry, int16_t inci)
{
    if (entry <= 0)
        return false;
    ENTRYEXPRASSIGN record;
    return LoadEntryExprAssign(&record, entry, inci) && record.AffectsPlayback();
}

bool EntryHasPlaybackExprAssign(int32_t entry)
{
    // The walk stops at the first missing incidence, so it relies on the entry's incidences having
    // no gaps.
    for (int16_t inci = 0; EntryExprAssignExists(entry, inci); ++inci)
        if (EntryExprAssignAffectsPlayback(entry, inci))
            return true;
    return false;
}

int32_t CompareEntryExprAssignWithParts(int32_t entry, int16_t inci)
{
    auto* shared = entry != 0 ? dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetEntryExprAssignMgr()) : nullptr;
    if (!shared)
        return kLinkStateNothingToCompare;
    // The pattern is all zeros, the fully linked state. The ignore mask leaves clear just posadd,
    // lineadd and bit 0 of the flag word, the same places SaveEntryExprAssign can unlink for a
    // part.
    const UnlinkMask10 pattern = UnlinkMask10::LinkAll(1, 0);
    const UnlinkMask10 ignore = UnlinkMask10::UnlinkAll(0);
    return shared->CompareWithParts(EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), inci,
                                    reinterpret_cast<const DETAILBLOCK*>(&pattern),
                                    reinterpret_cast<const DETAILBLOCK*>(&ignore));
}
