/*
 * Finds, stores and compares the six-word placements of score items on single staves, and keeps
 * for each part a mask of the bits in which it departs from the score. A caller loads a placement
 * with FindOrInitForStaff or LoadIncidence, changes its words and hands the incidence to
 * UpdateSeparates, where a negative one means a new placement. SetDefaults, ResetToMain and
 * IsEqual build masks in objects of the same class, so a mask has the layout of the record it
 * covers. Which words may differ comes from the kind's GetSeparateFields.
 */
#include "velmar/entry/separates.h"

#include <cstring>
#include <memory>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/separate_user.h"

namespace {

// Null when the tag has no manager or one of another class; callers must test it before use.
OtherCmperMapPartialSharedMgr* SeparatesManager(uint16_t tag)
{
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(tag));
}

// The manager gets the address of the words, not of the object, which begins with data of its own
// because the class has virtual methods.
OTHERBLOCK* Block(SEPARATES& s)
{
    return reinterpret_cast<OTHERBLOCK*>(s.words);
}

}  // namespace

void SEPARATES::SetDefaults(int32_t linkAll, int32_t scope)
{
    // All bits zero means everything linked, so with linkAll 1 the cleared words are already the
    // answer. For a kind with both pairs and flag word 1, linkAll 0 and scope 0 give 0, 1, -1, -1,
    // -1, -1.
    std::memset(words, 0, sizeof(words));
    if (linkAll == 1)
        return;
    const SeparateFields fields = GetSeparateFields();
    if (scope != 1) {
        if (fields.pair23)
            words[2] = words[3] = -1;
        if (fields.pair45)
            words[4] = words[5] = -1;
        if (fields.word5)
            words[5] = -1;
    }
    if (scope != 2 && fields.flagWord >= 0 && fields.flagWord < 6)
        words[fields.flagWord] = int16_t(uint16_t(words[fields.flagWord]) | 1u);
}

void SEPARATES::ResetToMain(int32_t scope)
{
    SetDefaults(0, scope);
    // Flipping every bit turns 0, 1, -1, -1, -1, -1 into -1, -2, 0, 0, 0, 0: a word left at -1 has
    // no separate bit at all, which UpdateSeparates relies on for word 1.
    for (int16_t& w : words)
        w = int16_t(~uint16_t(w));
}

void SEPARATES::IsEqual(const SEPARATES& first, const SEPARATES& second)
{
    if (first.GetRecordTag() != GetRecordTag() || second.GetRecordTag() != GetRecordTag())
        return;
    const SeparateFields fields = GetSeparateFields();
    // Fields are only ever added to the mask here, never cleared, so what a part unlinked earlier
    // stays unlinked even if the two records now agree in it. A pair is unlinked whole: a change
    // in word 2 alone also sets word 3.
    auto differs = [&](int w) { return first.words[w] != second.words[w]; };
    if (fields.pair23 && (differs(2) || differs(3)))
        words[2] = words[3] = -1;
    if (fields.pair45 && (differs(4) || differs(5)))
        words[4] = words[5] = -1;
    if (fields.word5 && differs(5))
        words[5] = -1;
    // Only bit 0 of the flag word is compared; a difference in its other bits unlinks nothing.
    if (fields.flagWord >= 0 && fields.flagWord < 6 &&
        ((uint16_t(first.words[fields.flagWord]) ^ uint16_t(second.words[fields.flagWord])) & 1u))
        words[fields.flagWord] = int16_t(uint16_t(words[fields.flagWord]) | 1u);
}

bool SEPARATES::LoadIncidence(uint16_t cmper, int16_t incidence, int16_t* count)
{
    if (incidence < 0) {
        std::memset(words, 0, sizeof(words));
        if (count)
            *count = 0;
        return false;
    }
    return LoadOtherRecord(GetRecordTag(), cmper, incidence, words, count);
}

int16_t SEPARATES::FindOrInitForStaff(uint16_t cmper, int16_t staff, int16_t subKey)
{
    int16_t count = 0;
    // The count is known only after the first load, so the load must come before the comparison
    // with it. The test for i >= 0 ends the loop should the 16-bit index wrap.
    for (int16_t i = 0; i >= 0 && LoadIncidence(cmper, i, &count) && i < count; ++i)
        if (words[0] == staff && (subKey == -1 || words[1] == subKey))
            return i;
    // The words still hold the last placement that was read, which belongs to another staff or
    // sub-key, so they are cleared before the new one is set up. The -1 answered can go straight
    // to UpdateSeparates as the incidence to create.
    std::memset(words, 0, sizeof(words));
    words[0] = staff;
    words[1] = subKey == -1 ? int16_t(0) : subKey;
    return -1;
}

int32_t SEPARATES::CompareWithParts(uint16_t cmper, int16_t incidence) const
{
    OtherCmperMapPartialSharedMgr* mgr = SeparatesManager(GetRecordTag());
    if (!mgr || incidence < 0)
        return kMasksNothingCompared;
    std::unique_ptr<SEPARATES> linked(Create());
    std::unique_ptr<SEPARATES> ignore(Create());
    linked->SetDefaults(1, 0);
    ignore->ResetToMain(0);
    return mgr->CompareWithParts(cmper, GetCurrentRecordPartID(), incidence, Block(*linked), Block(*ignore));
}

void SEPARATES::PassToPartManager(int32_t value, uint16_t cmper, int16_t incidence, int16_t hookValue) const
{
    // The manager's notification of these masks changes nothing; the masks
    // are built for the record of what would be handed over.
    std::unique_ptr<SEPARATES> defaults(Create());
    std::unique_ptr<SEPARATES> main(Create());
    defaults->SetDefaults(value, hookValue);
    main->ResetToMain(hookValue);
    (void)cmper;
    (void)incidence;
}

int16_t SEPARATES::UpdateSeparates(uint16_t cmper, int16_t incidence, const SEPARATE_USER* owner, uint16_t ownerKey,
                                   int16_t ownerSecond, bool keepLinked, int16_t hookValue)
{
    const uint16_t tag = GetRecordTag();
    OtherCmperMapPartialSharedMgr* mgr = SeparatesManager(tag);
    if (!mgr)
        return -1;
    const int16_t part = GetCurrentRecordPartID();
    UndoTransactionList* undo = mgr->GetUndoList();

    // A new placement is stored first as a neutral record with zero offsets, then given to the
    // parts with their masks, and last written with its real words for the current part alone.
    if (incidence < 0) {
        std::unique_ptr<SEPARATES> record(Create());
        std::unique_ptr<SEPARATES> main(Create());
        main->ResetToMain(0);
        record->words[0] = words[0];
        // Word 1 is copied only for kinds that keep no separate bit in it, where it can carry a
        // sub-key such as the measure. Where its bit 0 is the flag, the mask word is -2 and the
        // neutral record keeps 0.
        if (main->words[1] == -1)
            record->words[1] = words[1];
        const int16_t created = mgr->Insert(OtherRecKey(tag, cmper, 0, incidence), Block(*record), undo);
        if (created < 0)
            return created;

        std::unique_ptr<SEPARATES> allLinked(Create());
        std::unique_ptr<SEPARATES> allSeparate(Create());
        allLinked->SetDefaults(1, 0);
        allSeparate->SetDefaults(0, 0);
        const bool unlinked = (part != 0 && !keepLinked) ||
                              (owner && !owner->IsPlacementLinked(ownerKey, ownerSecond)) || IsSpecial();
        const OTHERBLOCK* mask = unlinked ? Block(*allSeparate) : Block(*allLinked);
        // The walk starts after part 0, so the score counts as done from the outset.
        bool currentPartDone = part == 0;
        int16_t p = 0;
        while (GetNextPartID(p)) {
            const OtherRecKey key(tag, cmper, p, created);
            mgr->SaveUnlinkMask(key, mask, undo);
            mgr->Save(key, Block(*record), undo);
            if (p == part)
                currentPartDone = true;
        }
        // A part made current without a stored definition still keeps its
        // own copy of what it creates.
        if (!currentPartDone) {
            const OtherRecKey key(tag, cmper, part, created);
            mgr->SaveUnlinkMask(key, mask, undo);
            mgr->Save(key, Block(*record), undo);
        }
        mgr->Save(OtherRecKey(tag, cmper, part, created), Block(*this), undo);
        return created;
    }

    const OtherRecKey key(tag, cmper, part, incidence);
    if (IsSpecial())
        PassToPartManager(0, cmper, incidence, 0);
    if (part != 0 && !keepLinked) {
        // The part's stored words must be read before the save below replaces them, since the mask
        // grows by the difference between old and new. If word 2 goes from 10 to 14 in a kind with
        // both pairs, words 2 and 3 become separate while 4, 5 and the flag keep their state.
        std::unique_ptr<SEPARATES> seen(Create());
        std::unique_ptr<SEPARATES> mask(Create());
        mgr->Load(cmper, part, incidence, Block(*seen), nullptr);
        if (!mgr->LoadUnlinkMask(cmper, part, incidence, Block(*mask), nullptr))
            mask->SetDefaults(1, 0);
        mask->IsEqual(*seen, *this);
        mgr->SaveUnlinkMask(key, Block(*mask), undo);
    } else if (part == 0 && keepLinked) {
        PassToPartManager(0, cmper, incidence, hookValue);
    }
    mgr->Save(key, Block(*this), undo);
    return incidence;
}

bool SEPARATES::DeleteAllFor(uint16_t cmper) const
{
    return DeleteOtherRecords(GetRecordTag(), cmper, 0, kIncidentAfterLast);
}

bool SEPARATES::DeleteIncidence(uint16_t cmper, int16_t incidence) const
{
    return DeleteOtherRecord(GetRecordTag(), cmper, incidence);
}

bool SEPARATES::CopyAllTo(uint16_t from, uint16_t to) const
{
    return CopyOtherCmper(GetRecordTag(), from, to);
}

bool SEPARATES::MoveAllTo(uint16_t from, uint16_t to) const
{
    return MoveOtherCmper(GetRecordTag(), from, to);
}

bool NextSeparatesKey(uint16_t tag, uint16_t& cmper, int16_t& incidence)
{
    // The caller's key is changed only on success; at the end, or once the walk has run into
    // another tag, both values stay as they were.
    OtherRecKey key(tag, cmper, GetCurrentRecordPartID(), incidence);
    if (!key.Next(tag) || key.tag != tag)
        return false;
    cmper = key.cmp1;
    incidence = key.incident;
    return true;
}
