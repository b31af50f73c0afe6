/*
 * Loads, saves, deletes and steps through the tuplet definitions of entries, and keeps the
 * document's default definition in memory. A tuplet index is turned into its first incidence, and
 * the 30-byte value travels to and from the record calls as three blocks. Save joins most of the
 * paths: it appends a missing tuplet, writes plainly when there is no partially shared manager,
 * and otherwise settles the masks between score and parts before it stores the value. Those masks
 * are TupletDef values too, with each word read as a set of bits instead of a measure. Loads,
 * saves and key steps work in the current part, so that must be set beforehand.
 */
#include "velmar/layout/tuplet_def.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/options/document_options.h"

TupletDef DefaultTupletDef;

namespace {

// Raised by SetDefaultTupletDef and lowered by a save or a load. Writing to DefaultTupletDef
// directly leaves it down, and SaveDefaultTupletDef then skips the change.
bool DefaultTupletDefChanged = false;

}  // namespace

void SetDefaultTupletDef(const TupletDef& def)
{
    DefaultTupletDef = def;
    DefaultTupletDefChanged = true;
}

void SaveDefaultTupletDef()
{
    if (!DefaultTupletDefChanged)
        return;
    SaveOptionBlock(kDefaultTupletDefTag, kOptionRecordCmper, &DefaultTupletDef, int32_t(sizeof(TupletDef)));
    DefaultTupletDefChanged = false;
}

void LoadDefaultTupletDef()
{
    TupletDef loaded;
    LoadOptionBlock(kDefaultTupletDefTag, kOptionRecordCmper, &loaded, int32_t(sizeof(TupletDef)));
    DefaultTupletDef = loaded;
    DefaultTupletDefChanged = false;
}

namespace {

constexpr uint16_t kTupletMaskAll = 0xFFFF;
constexpr int32_t kTupletUnlinkNothing = 1;  // the mode whose unlink mask is empty
constexpr int32_t kTupletKindPositions = 1;
constexpr int32_t kTupletKindFlagBit = 2;
// What the partially shared manager's comparison answers.
constexpr int32_t kTupletPartsEqual = 2;
constexpr int32_t kTupletNoPartData = 3;
constexpr int32_t kTupletPartsDiffer = 1;

// The lowest set bit of a span among 1 ... 2048; 2048 when none of those is
// set, 64 for a zero span.
int32_t TupletSpanUnit(int32_t span)
{
    if (span == 0)
        return 64;
    // The lowest set bit is the largest power of two that divides the span: 1536 is 1024 + 512, so
    // its unit is 512 and the count comes out as 3.
    for (int32_t unit = 1; unit < 2048; unit <<= 1) {
        if (span & unit)
            return unit;
    }
    return 2048;
}

int16_t FirstTupletIncidence(int16_t index)
{
    // The product must fit 16 bits, which holds for indexes up to 10922 (incidence 32766).
    return int16_t(index * kTupletDefIncidences);
}

struct TupletBlocks {
    DETAILBLOCK blocks[kTupletDefIncidences];
};
// The conversions below copy raw bytes between the two types, so three blocks must fill exactly
// the size of one definition.
static_assert(sizeof(TupletBlocks) == sizeof(TupletDef));

TupletBlocks ToTupletBlocks(const TupletDef& value)
{
    TupletBlocks out;
    std::memcpy(static_cast<void*>(out.blocks), &value, sizeof value);
    return out;
}

TupletDef FromTupletBlocks(const TupletBlocks& in)
{
    TupletDef value;
    std::memcpy(static_cast<void*>(&value), in.blocks, sizeof value);
    return value;
}

DetailCmperMapPartialSharedMgr* TupletPartialMgr()
{
    // Null when the manager registered for the tag is not of the partially shared kind. Callers
    // must test for it: Save then writes plainly, CompareWithParts reports no part data and
    // ApplyMasksToParts does nothing.
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kTupletDefTag));
}

DetailRecKey TupletKey(int32_t entryNumber, int16_t part, int16_t incident)
{
    return DetailRecKey(kTupletDefTag, EntryNumberHigh(entryNumber), EntryNumberLow(entryNumber), part, incident);
}

// Sets the position words of a mask: the number's and the bracket's offsets
// and the slope, which a part unlinks together.
void SetTupletPositionMask(TupletDef& mask, uint16_t value)
{
    // The fields are signed, so 0xFFFF is stored as -1, which has all sixteen bits set.
    mask.tupOffX = int16_t(value);
    mask.tupOffY = int16_t(value);
    mask.brackOffX = int16_t(value);
    mask.brackOffY = int16_t(value);
    mask.slope = int16_t(value);
}

void SetTupletHookMask(TupletDef& mask, uint16_t value)
{
    mask.leftHookLen = int16_t(value);
    mask.leftHookExt = int16_t(value);
    mask.rightHookLen = int16_t(value);
    mask.rightHookExt = int16_t(value);
}

bool TupletPositionsDiffer(const TupletDef& a, const TupletDef& b)
{
    return a.tupOffX != b.tupOffX || a.tupOffY != b.tupOffY || a.brackOffX != b.brackOffX ||
           a.brackOffY != b.brackOffY || a.slope != b.slope;
}

bool TupletHooksDiffer(const TupletDef& a, const TupletDef& b)
{
    return a.leftHookLen != b.leftHookLen || a.leftHookExt != b.leftHookExt || a.rightHookLen != b.rightHookLen ||
           a.rightHookExt != b.rightHookExt;
}

// Unlinks, in the part's stored masks, the groups in which the value to be
// saved differs from what the part sees now. Fields once unlinked stay so.
void UnlinkChangedTupletGroups(DetailCmperMapPartialSharedMgr& mgr, const TupletDef& value, int32_t entryNumber,
                               int16_t index, int16_t part)
{
    // This is the part's view before the save, so the function has to run before the new value is
    // written; afterwards the two would be equal and nothing would be unlinked.
    const TupletDef seen(entryNumber, index);
    TupletBlocks stored;
    // Zero means nothing is unlinked, which is the right start for a part that has no masks stored
    // yet.
    std::memset(static_cast<void*>(stored.blocks), 0, sizeof stored.blocks);
    mgr.LoadUnlinkMasks(EntryNumberHigh(entryNumber), EntryNumberLow(entryNumber), part, FirstTupletIncidence(index),
                        kTupletDefIncidences, stored.blocks, nullptr);
    TupletDef mask = FromTupletBlocks(stored);
    // A group unlinks as a whole: a change of tupOffX alone sets the mask of both offset pairs and
    // the slope.
    if (TupletPositionsDiffer(value, seen))
        SetTupletPositionMask(mask, kTupletMaskAll);
    if (TupletHooksDiffer(value, seen))
        SetTupletHookMask(mask, kTupletMaskAll);
    // The exclusive or finds the changed bits, and the constant keeps those a part may own. If
    // flag goes from 0x6711 to 0x6713, the changed bit 0x0002 lies outside 0x0070, so the mask
    // gains nothing and that bit goes on following the score.
    mask.tuplFlag |= uint16_t((value.tuplFlag ^ seen.tuplFlag) & kTupletPartTuplFlagBits);
    mask.flag |= uint16_t((value.flag ^ seen.flag) & kTupletPartFlagBits);
    const TupletBlocks masks = ToTupletBlocks(mask);
    mgr.SaveUnlinkMasks(TupletKey(entryNumber, part, FirstTupletIncidence(index)), kTupletDefIncidences, masks.blocks,
                        mgr.GetUndoList());
}

}  // namespace

TupletDef TupletDef::ZeroMask()
{
    TupletDef mask;
    // A default-constructed definition will not do as an empty mask, since some of its fields
    // start non-zero, such as tupOffY at 24.
    std::memset(static_cast<void*>(&mask), 0, sizeof mask);
    return mask;
}

TupletDef TupletDef::InitUnlinkMask(int32_t mode, int32_t kind)
{
    TupletDef mask = ZeroMask();
    // Kind 0 passes both tests and gets every part bit. Mode 0 with kind 2 skips this one and
    // yields full offset, slope and hook words, flag 0x0070 and tuplFlag 0.
    if (mode != kTupletUnlinkNothing && kind != kTupletKindFlagBit)
        mask.tuplFlag = kTupletPartTuplFlagBits;
    if (mode != kTupletUnlinkNothing && kind != kTupletKindPositions) {
        SetTupletPositionMask(mask, kTupletMaskAll);
        SetTupletHookMask(mask, kTupletMaskAll);
        mask.flag = kTupletPartFlagBits;
    }
    return mask;
}

// For any mode but 1, this is the exact complement of InitUnlinkMask for the same kind, so each
// bit is either unlinked or shared. Kind 0 gives tuplFlag 0xFFDF, flag 0xFF8F and zero position
// and hook words. Keep the two functions in step when a field changes sides.
TupletDef TupletDef::InitSharedMask(int32_t kind)
{
    TupletDef mask = ZeroMask();
    mask.tupNum = int16_t(kTupletMaskAll);
    mask.tupSymDur = int16_t(kTupletMaskAll);
    mask.refNum = int16_t(kTupletMaskAll);
    mask.refDur = int16_t(kTupletMaskAll);
    mask.tuplFlag = kind == kTupletKindFlagBit ? kTupletMaskAll : uint16_t(kTupletMaskAll & ~kTupletPartTuplFlagBits);
    mask.flag = kind == kTupletKindPositions ? kTupletMaskAll : uint16_t(kTupletMaskAll & ~kTupletPartFlagBits);
    const uint16_t positions = kind == kTupletKindPositions ? kTupletMaskAll : 0;
    SetTupletPositionMask(mask, positions);
    SetTupletHookMask(mask, positions);
    return mask;
}

bool TupletDef::Load(int32_t entryNumber, int16_t index, int16_t* count)
{
    int16_t total = 0;
    TupletBlocks read;
    // All three incidences must arrive; a shorter read counts as a missing tuplet. Reading into a
    // local buffer keeps a partial result out of this object.
    if (index >= 0 && entryNumber != 0 &&
        LoadEntryDetailRecords(kTupletDefTag, entryNumber, FirstTupletIncidence(index), kTupletDefIncidences,
                               read.blocks, &total) == kTupletDefIncidences) {
        *this = FromTupletBlocks(read);
        // The total counts incidences, so 6 of them mean 2 tuplets. On failure the caller's count
        // is left alone.
        if (count)
            *count = int16_t(total / kTupletDefIncidences);
        return true;
    }
    *this = TupletDef();
    return false;
}

bool TupletDef::Save(int32_t entryNumber, int16_t index, bool propagate, int16_t kind) const
{
    if (index < 0)
        return false;
    const int16_t first = FirstTupletIncidence(index);
    // A new tuplet takes the index that CreateForEntry gives it, which may not be the one asked
    // for, and no masks are touched on this path.
    if (!EntryDetailRecordExists(kTupletDefTag, entryNumber, first))
        return CreateForEntry(entryNumber) >= 0;
    DetailCmperMapPartialSharedMgr* mgr = TupletPartialMgr();
    if (!mgr)
        return SaveEntryDetailRecords(kTupletDefTag, entryNumber, first, kTupletDefIncidences, this);
    const int16_t part = GetCurrentRecordPartID();
    // The remaining two cases, a part with propagate and the score without it, go straight to the
    // save and leave the masks as they are.
    if (part != 0 && !propagate)
        UnlinkChangedTupletGroups(*mgr, *this, entryNumber, index, part);
    // Mode 0 gives a non-empty unlink mask, so `kind` decides which bits are handed over as
    // shared.
    if (part == 0 && propagate)
        ApplyMasksToParts(0, entryNumber, index, kind);
    const TupletBlocks blocks = ToTupletBlocks(*this);
    mgr->SaveMultiple(TupletKey(entryNumber, part, first), kTupletDefIncidences, blocks.blocks, mgr->GetUndoList());
    return true;
}

int16_t TupletDef::CreateForEntry(int32_t entryNumber) const
{
    const TupletBlocks blocks = ToTupletBlocks(*this);
    const int16_t first = CreateEntryDetailRecords(kTupletDefTag, entryNumber, kTupletDefIncidences, blocks.blocks);
    // The call answers with the first incidence, so 6 becomes tuplet 2. The negative case is
    // handled apart because -1 / 3 would round to 0, a valid index.
    return first < 0 ? int16_t(-1) : int16_t(first / kTupletDefIncidences);
}

void TupletDef::SetFromDurations(int32_t span, int32_t referenceSpan)
{
    const int32_t unit = TupletSpanUnit(span);
    tupNum = int16_t(span / unit);
    tupSymDur = int16_t(unit);
    int32_t refUnit = TupletSpanUnit(referenceSpan);
    // The reference takes the tuplet's unit when that divides its own: 3072 in the time of 2048
    // becomes 3 x 1024 against 2 x 1024. A finer reference keeps its unit: 2560 against 3072 stays
    // 5 x 512. A unit is never 0, so the divisions hold for a zero span too.
    if (refUnit % unit == 0)
        refUnit = unit;
    refDur = int16_t(refUnit);
    refNum = int16_t(referenceSpan / refUnit);
}

int32_t TupletDef::CompareWithParts(int32_t entryNumber, int16_t index) const
{
    DetailCmperMapPartialSharedMgr* mgr = TupletPartialMgr();
    if (!mgr || index < 0)
        return kTupletNoPartData;
    // Nothing unlinked is the pattern; the fields that always follow the
    // score are left out of the comparison.
    const TupletBlocks pattern = ToTupletBlocks(InitUnlinkMask(kTupletUnlinkNothing, 0));
    // With the shared bits ignored, what counts is the hidden bit, the placement bits, the
    // offsets, the hooks and the slope.
    const TupletBlocks ignored = ToTupletBlocks(InitSharedMask(0));
    const int32_t state = mgr->CompareWithPartsMultiple(EntryNumberHigh(entryNumber), EntryNumberLow(entryNumber), 0,
                                                        FirstTupletIncidence(index), kTupletDefIncidences,
                                                        pattern.blocks, ignored.blocks);
    if (state == kTupletPartsEqual || state == kTupletNoPartData)
        return state;
    // Any other answer of the manager is reported as a difference, so callers see only 1, 2 or 3.
    return kTupletPartsDiffer;
}

void TupletDef::ApplyMasksToParts(int32_t mode, int32_t entryNumber, int16_t index, int32_t kind) const
{
    DetailCmperMapPartialSharedMgr* mgr = TupletPartialMgr();
    if (!mgr || index < 0)
        return;
    // Both masks must be built from the same kind, or a bit could end up both unlinked and shared,
    // or neither.
    const TupletBlocks unlink = ToTupletBlocks(InitUnlinkMask(mode, kind));
    const TupletBlocks shared = ToTupletBlocks(InitSharedMask(kind));
    mgr->SaveMaskedMultiple(TupletKey(entryNumber, GetCurrentRecordPartID(), FirstTupletIncidence(index)),
                            kTupletDefIncidences, unlink.blocks, shared.blocks, mgr->GetUndoList());
}

bool TupletExists(int32_t entryNumber, int16_t index)
{
    return index >= 0 && EntryDetailRecordExists(kTupletDefTag, entryNumber, FirstTupletIncidence(index));
}

bool DeleteEntryTuplet(int32_t entryNumber, int16_t index)
{
    if (index < 0)
        return false;
    // The three incidences go together, because Load treats an incomplete set as no tuplet.
    return DeleteEntryDetailRecords(kTupletDefTag, entryNumber, FirstTupletIncidence(index), kTupletDefIncidences);
}

bool DeleteEntryTuplets(int32_t entryNumber)
{
    return DeleteAllEntryDetailRecords(kTupletDefTag, entryNumber);
}

bool NextEntryTuplet(int32_t entryNumber, int16_t* index)
{
    if (!index || *index < 0)
        return false;
    // The search starts at the last incidence of the current tuplet, so the next key belongs to
    // another one: index 1 starts at 5, and a find at 6 gives index 2.
    DetailRecKey key = TupletKey(entryNumber, GetCurrentRecordPartID(),
                                 int16_t(FirstTupletIncidence(*index) + kTupletDefIncidences - 1));
    // A key of another tag or entry means this entry has no further tuplet; *index then keeps its
    // value.
    if (!key.NextForEntry(kTupletDefTag, entryNumber) || key.tag != kTupletDefTag ||
        EntryNumberFromPair(key.cmp1, key.cmp2) != entryNumber)
        return false;
    *index = int16_t(key.incident / kTupletDefIncidences);
    return true;
}

bool NextTupletKey(int32_t* entryNumber, int16_t* index)
{
    if (!entryNumber || !index || *index < 0)
        return false;
    DetailRecKey key = TupletKey(*entryNumber, GetCurrentRecordPartID(),
                                 int16_t(FirstTupletIncidence(*index) + kTupletDefIncidences - 1));
    // The entry is not compared here, so the walk runs on into later entries; both outputs change
    // only when a tuplet is found.
    if (!key.NextEntryDetail(kTupletDefTag) || key.tag != kTupletDefTag)
        return false;
    *entryNumber = EntryNumberFromPair(key.cmp1, key.cmp2);
    *index = int16_t(key.incident / kTupletDefIncidences);
    return true;
}

bool PreviousTupletKey(int32_t* entryNumber, int16_t* index)
{
    if (!entryNumber || !index || *index < 0)
        return false;
    // Going backwards, the search starts at the first incidence instead: index 2 starts at 6, the
    // key before it is 5, and 5 / 3 gives index 1. Starting at the last one would find the same
    // tuplet again.
    DetailRecKey key = TupletKey(*entryNumber, GetCurrentRecordPartID(), FirstTupletIncidence(*index));
    if (!key.PreviousEntryDetail(kTupletDefTag) || key.tag != kTupletDefTag)
        return false;
    *entryNumber = EntryNumberFromPair(key.cmp1, key.cmp2);
    *index = int16_t(key.incident / kTupletDefIncidences);
    return true;
}
