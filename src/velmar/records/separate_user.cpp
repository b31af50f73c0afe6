/*
 * Holds the flag, word and mask handling shared by the repeat records, and their storage with
 * links between score and parts. A record is one run of words spread over two incidences, and its
 * SeparateUserKind tells which words are positions and which bit hides it. The setters change the
 * record in memory and notify playback when a value really changes; nothing is stored until
 * SaveSeparateUserIncidences runs. In a part that save also records which groups of values have
 * left the score's, in unlink masks that the placement query reads back. A set mask bit means
 * unlinked, so an all-zero mask means fully linked.
 */
#include "velmar/records/separate_user.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/document_hooks.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int16_t kSeparateRecordIncidences = 2;

// Null both when the tag has no manager and when its manager is of another type, so every caller
// tests the result first.
OtherCmperMapPartialSharedMgr* PartialManager(uint16_t tag)
{
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(tag));
}

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool IsPositionWord(const SeparateUserKind& kind, int32_t w)
{
    return w >= 0 && w < 32 && ((kind.positionWords >> w) & 1u) != 0;
}

}  // namespace

// ---- Accessors ------------------------------------------------------------------

void NotifyRepeatPlaybackChanged()
{
    NotifyPlaybackDataChanged(1, 0);
}

bool IsSeparateUserFlag3(const SEPARATE_USER& record)
{
    return (record.GetFlag() & kSeparateUserPassList) != 0;
}

// Playback is told only if the flag changes, and before the new value is written; setting a bit
// that is already on stays silent.
void SEPARATE_USER::SetBits(uint16_t bits, bool on)
{
    const uint16_t flag = on ? uint16_t(GetFlag() | bits) : uint16_t(GetFlag() & ~bits);
    if (flag != GetFlag())
        NotifyRepeatPlaybackChanged();
    SetFlag(flag);
}

void SEPARATE_USER::SetBitsNoNotify(uint16_t bits, bool on)
{
    SetFlag(on ? uint16_t(GetFlag() | bits) : uint16_t(GetFlag() & ~bits));
}

void SEPARATE_USER::SetFlagField4to6(int32_t kind)
{
    // The old field is cleared before the new one is put in, and the mask cuts off whatever a too
    // large kind would spill into neighbouring bits. Kind 2 is shifted to 0x20.
    const uint16_t flag = uint16_t((GetFlag() & ~kSeparateUserActionMask) | ((uint32_t(kind) << 4) & kSeparateUserActionMask));
    if (flag != GetFlag())
        NotifyRepeatPlaybackChanged();
    SetFlag(flag);
}

void SEPARATE_USER::SetFlagField10to11(int32_t mode)
{
    const uint16_t flag =
        uint16_t((GetFlag() & ~kSeparateUserTriggerMask) | ((uint32_t(mode) << 10) & kSeparateUserTriggerMask));
    if (flag != GetFlag())
        NotifyRepeatPlaybackChanged();
    SetFlag(flag);
}

// The index is not checked, so w must lie within the record's words. Passing notify as false
// changes the word silently.
void SEPARATE_USER::SetWord(int32_t w, int16_t value, bool notify)
{
    if (notify && words[w] != value)
        NotifyRepeatPlaybackChanged();
    words[w] = value;
}

// A relative target is an offset from the measure given: -2 in measure 10 resolves to 8. Under any
// other action word 2 is returned as it is. The sum is made in 32 bits, so it cannot overflow.
int32_t SEPARATE_USER::GetResolvedTarget(uint16_t measure) const
{
    if (GetFlagField4to6() == kRepeatActionRelative)
        return int32_t(words[2]) + int32_t(measure);
    return words[2];
}

void SEPARATE_USER::SwapBytes()
{
    for (int16_t& w : words) {
        // The unsigned copy keeps the right shift from dragging the sign along: 0x8001 becomes
        // 0x0180, where a signed shift would fill the high byte with ones. Swapping twice restores
        // the record.
        const uint16_t u = uint16_t(w);
        w = int16_t(uint16_t((u >> 8) | (u << 8)));
    }
}

// ---- Masks ----------------------------------------------------------------------

void MakeSeparateUserUnlinkMask(int16_t* mask, const SeparateUserKind& kind, bool empty, int32_t linkGroup)
{
    if (!mask)
        return;
    std::memset(mask, 0, kSeparateUserBytes);
    if (empty)
        return;
    uint16_t flag = 0;
    // Each test excludes the other group, so a group that is neither of the two, such as
    // kLinkGroupAll, gets both the position words and the hidden bit.
    if (linkGroup != kLinkGroupVisibility) {
        for (int32_t w = 0; w < kSeparateUserWords; ++w)
            if (IsPositionWord(kind, w))
                mask[w] = -1;
        // The individual placement bit belongs to the positions, in line with the save, which
        // unlinks them together.
        flag = uint16_t(flag | kSeparateUserIndividual);
    }
    if (linkGroup != kLinkGroupPosition)
        flag = uint16_t(flag | kind.hiddenBit);
    mask[kSeparateUserFlagWord] = int16_t(uint16_t(mask[kSeparateUserFlagWord]) | flag);
}

void MakeSeparateUserCompareMask(int16_t* mask, const SeparateUserKind& kind, int32_t linkGroup)
{
    if (!mask)
        return;
    // The exact complement of the unlink mask: bits a part can unlink within the group are 0, all
    // others 1.
    int16_t unlink[kSeparateUserWords];
    MakeSeparateUserUnlinkMask(unlink, kind, false, linkGroup);
    for (int32_t w = 0; w < kSeparateUserWords; ++w)
        mask[w] = int16_t(~uint16_t(unlink[w]));
}

// ---- Storage --------------------------------------------------------------------

bool IsSeparateUserPlacementLinked(uint16_t tag, uint16_t measure, int16_t firstIncident)
{
    OtherCmperMapPartialSharedMgr* mgr = PartialManager(tag);
    if (!mgr || firstIncident < 0)
        return true;
    // Both incidences are fetched, but the answer rests on the flag word in the first. Where no
    // masks are found they are cleared, which reads as linked.
    OTHERBLOCK masks[kSeparateRecordIncidences] = {};
    if (mgr->LoadUnlinkMasks(measure, GetCurrentRecordPartID(), firstIncident, kSeparateRecordIncidences, masks,
                             nullptr) <= 0)
        std::memset(masks, 0, sizeof(masks));
    return (uint16_t(masks[0].words[kSeparateUserFlagWord]) & kSeparateUserIndividual) == 0;
}

bool SaveSeparateUserIncidences(const SeparateUserKind& kind, uint16_t measure, int16_t firstIncident,
                                const int16_t* record, bool keepLinks, bool onlyOverExisting)
{
    OtherCmperMapPartialSharedMgr* mgr = PartialManager(kind.tag);
    if (!mgr || !record || firstIncident < 0)
        return false;
    const int16_t part = GetCurrentRecordPartID();
    const OtherRecKey key(kind.tag, measure, part, firstIncident);
    // Only a part keeps unlink masks, and keepLinks stores the values without unlinking anything.
    if (part != 0 && !keepLinks) {
        OTHERBLOCK seen[kSeparateRecordIncidences] = {};
        const int16_t found = mgr->LoadMultiple(measure, part, firstIncident, kSeparateRecordIncidences, seen, nullptr);
        // With onlyOverExisting a record stored for the first time stays linked. Without it, a
        // missing record is compared as all zeros. The old values have to be read here, before
        // SaveMultiple replaces them.
        if (!onlyOverExisting || found == kSeparateRecordIncidences) {
            OTHERBLOCK masks[kSeparateRecordIncidences] = {};
            // Starts from the masks already stored, so what this part unlinked earlier is not
            // forgotten when another group changes.
            if (mgr->LoadUnlinkMasks(measure, part, firstIncident, kSeparateRecordIncidences, masks, nullptr) <= 0)
                std::memset(masks, 0, sizeof(masks));
            int16_t* mask = masks[0].words;
            const int16_t* before = seen[0].words;
            UnlinkGroups groups;
            groups.itemWords = kSeparateUserWords;
            groups.positionWords = kind.positionWords;
            groups.flagsWord = kSeparateUserFlagWord;
            groups.visibilityBits = kind.hiddenBit;
            MarkChangedLinkGroups(reinterpret_cast<uint16_t*>(mask), before, record, groups);
            // Individual placement moves with the positions: switching it in a
            // part unlinks every offset word with it.
            if ((uint16_t(before[kSeparateUserFlagWord]) ^ uint16_t(record[kSeparateUserFlagWord])) &
                kSeparateUserIndividual) {
                mask[kSeparateUserFlagWord] =
                    int16_t(uint16_t(mask[kSeparateUserFlagWord]) | kSeparateUserIndividual);
                for (int32_t w = 0; w < kSeparateUserWords; ++w)
                    if (IsPositionWord(kind, w))
                        mask[w] = -1;
            }
            mgr->SaveUnlinkMasks(key, kSeparateRecordIncidences, masks, mgr->GetUndoList());
        }
    }
    mgr->SaveMultiple(key, kSeparateRecordIncidences, reinterpret_cast<const OTHERBLOCK*>(record), mgr->GetUndoList());
    return true;
}

// Checks one or both incidences against an all-zero reference, with a mask that leaves out the
// bits a part may unlink. If the two incidences give different states, the record as a whole is
// mixed.
int32_t CompareSeparateUserIncidences(const SeparateUserKind& kind, uint16_t measure, int16_t firstIncident,
                                      int16_t incidences)
{
    OtherCmperMapPartialSharedMgr* mgr = PartialManager(kind.tag);
    if (!mgr || firstIncident < 0 || incidences < 1 || incidences > kSeparateRecordIncidences)
        return kLinkStateNothingToCompare;
    int16_t reference[kSeparateUserWords];
    int16_t ignore[kSeparateUserWords];
    MakeSeparateUserUnlinkMask(reference, kind, true, kLinkGroupAll);
    MakeSeparateUserCompareMask(ignore, kind, kLinkGroupAll);
    // The word arrays are viewed as two blocks, so refs[1] and ignores[1] are the halves that
    // belong to the second incidence.
    const auto* refs = reinterpret_cast<const OTHERBLOCK*>(reference);
    const auto* ignores = reinterpret_cast<const OTHERBLOCK*>(ignore);
    const int16_t part = GetCurrentRecordPartID();
    const int32_t first = mgr->CompareWithParts(measure, part, firstIncident, &refs[0], &ignores[0]);
    if (incidences == 1)
        return first;
    const int32_t second = mgr->CompareWithParts(measure, part, int16_t(firstIncident + 1), &refs[1], &ignores[1]);
    return first == second ? first : kLinkStateMixed;
}

// Folds the link state of one placement into a running state. Linked meeting unlinked, either way
// round, gives mixed; a placement with none of the three states, such as one with nothing to
// compare, leaves the running state alone.
int32_t FoldPlacementState(int32_t state, int32_t placement)
{
    switch (placement) {
    case kLinkStateMixed:
        return kLinkStateMixed;
    case kLinkStateLinked:
        return state == kLinkStateUnlinked ? kLinkStateMixed : kLinkStateLinked;
    case kLinkStateUnlinked:
        return state == kLinkStateLinked ? kLinkStateMixed : kLinkStateUnlinked;
    default:
        return state;
    }
}
