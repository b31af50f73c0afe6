/*
 * Loads, edits, compares and stores 12-byte name positions, which live as typed other records
 * keyed by kind and id. A NAMEPOS is filled by a load or by the setters, which change only its
 * payload in memory; nothing reaches the document until Save. The two default kinds take a short
 * path through both Load and Save, and DefaultFor uses them to fill a position of another kind.
 * The current part, a global, decides which copy a load sees and whether a save may unlink fields.
 * The mask builders describe fields in the payload's own shape, so that the part comparison can
 * work on raw blocks.
 */
#include "velmar/layout/name_pos.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/typed_record.h"

namespace {

// A part keeps both offset words together and bits 3 and 6 on their own.
const UnlinkGroups kNamePosGroups{6, 0x3u, 5, kNamePosInUse | kNamePosHidden};

bool IsDefaultKind(int16_t kind)
{
    return kind == kNamePosDefaultFull || kind == kNamePosDefaultAbbr;
}

// Switches the current part for a scope and back.
class StCurrentPart {
public:
    // The part in force is remembered before the global changes, so nested scopes unwind correctly
    // and an early return inside one still restores it.
    explicit StCurrentPart(uint16_t part) : saved(CurrentPartID) { CurrentPartID = part; }
    ~StCurrentPart() { CurrentPartID = saved; }
    StCurrentPart(const StCurrentPart&) = delete;
    StCurrentPart& operator=(const StCurrentPart&) = delete;

private:
    uint16_t saved;
};

}  // namespace

NAMEPOS::NAMEPOS(int16_t loadKind, int16_t loadId)
{
    Load(loadKind, loadId);
}

bool NAMEPOS::Load(int16_t loadKind, int16_t loadId)
{
    // DefaultFor loads an option record into a position that already names its staff, so the
    // default kinds must leave the key words alone.
    if (!IsDefaultKind(loadKind)) {
        kind = loadKind;
        id = loadId;
    }
    return LoadTypedOther(uint16_t(loadKind), uint16_t(loadId), 0, 1, &payload, nullptr);
}

bool NAMEPOS::Save(int16_t saveKind, int16_t saveId, bool allParts, int32_t type)
{
    const uint16_t tag = uint16_t(saveKind);
    const uint16_t cmper = uint16_t(saveId);
    // Default positions are stored without unlink groups, so a part never gets its own copy of
    // them through this path.
    if (IsDefaultKind(saveKind))
        return SaveTypedOther(tag, cmper, 0, 1, &payload, nullptr, true) >= 0;

    NamePosPayload seen;
    const bool exists = LoadTypedOther(tag, cmper, 0, 1, &seen, nullptr);
    if (CurrentPartID != 0 && !exists) {
        // The part's copy rests on the score's record: give the score the
        // document default first, so the score keeps showing the default.
        NAMEPOS score;
        score.DefaultFor(saveKind);
        {
            // The guard covers this one save. It must end before the load below, which has to see
            // the record as the part does.
            StCurrentPart inScore(0);
            if (SaveTypedOther(tag, cmper, 0, 1, &score.payload, nullptr, true) < 0)
                return false;
        }
        if (!LoadTypedOther(tag, cmper, 0, 1, &seen, nullptr))
            return false;
    }
    if (CurrentPartID == 0 && allParts && exists)
        RelinkNamePosInParts(0, saveKind, saveId, type);
    // Only a plain save from within a part may unlink fields. For example, part 2 with allParts
    // false passes false here, while the score (part 0) passes true whatever allParts says.
    const bool keepLinks = CurrentPartID == 0 || allParts;
    return SaveTypedOther(tag, cmper, 0, 1, &payload, &kNamePosGroups, keepLinks) >= 0;
}

void NAMEPOS::Init(int16_t h, int16_t v, bool flag3, int32_t justify, int32_t align, bool flag15)
{
    // Clear also zeroes kind and id; InitWith alone leaves them as they are.
    Clear();
    InitWith(h, v, flag3, justify, align, flag15);
}

void NAMEPOS::InitWith(int16_t h, int16_t v, bool flag3, int32_t justify, int32_t align, bool flag15)
{
    std::memset(payload.carried, 0, sizeof payload.carried);
    // Each setter below touches only its own bits, so without this the hidden bit and any unnamed
    // bits would survive.
    payload.flag = 0;
    SetOffsets(h, v);
    SetFlag3(flag3);
    SetJustifyBits(justify);
    SetAlignBits(align);
    SetFlag15(flag15);
}

void NAMEPOS::GetOffsets(int16_t* h, int16_t* v) const
{
    if (h)
        *h = payload.horizAdjust;
    if (v)
        *v = payload.vertAdjust;
}

void NAMEPOS::ClearOffsets()
{
    // The flag and the last two carried words stay as they are.
    payload.horizAdjust = 0;
    payload.vertAdjust = 0;
    payload.carried[0] = 0;
}

namespace {

void SetBits(uint16_t& word, uint16_t mask, bool on)
{
    word = on ? uint16_t(word | mask) : uint16_t(word & ~mask);
}

}  // namespace

void NAMEPOS::SetFlag3(bool on)
{
    SetBits(payload.flag, kNamePosInUse, on);
}

void NAMEPOS::SetJustifyBits(int32_t value)
{
    // Values are cut to three bits: 9 is stored as 1. The other flag bits are kept.
    payload.flag = uint16_t((payload.flag & ~kNamePosJustifyMask) | (value & kNamePosJustifyMask));
}

void NAMEPOS::SetAlignBits(int32_t value)
{
    // Two bits are kept and moved to bits 4 and 5: 1 becomes 0x0010, and 5 gives the same because
    // only its low two bits count.
    payload.flag = uint16_t((payload.flag & ~kNamePosAlignMask) | ((value & 0x3) << kNamePosAlignShift));
}

void NAMEPOS::SetHidden(bool on)
{
    SetBits(payload.flag, kNamePosHidden, on);
}

void NAMEPOS::SetFlag15(bool on)
{
    SetBits(payload.flag, kNamePosFlag15, on);
}

bool NAMEPOS::IsEqual(const NAMEPOS& other) const
{
    return payload.horizAdjust == other.payload.horizAdjust && payload.vertAdjust == other.payload.vertAdjust &&
           payload.flag == other.payload.flag;
}

void NAMEPOS::DefaultFor(int16_t ofKind)
{
    int16_t optionKind = 0;
    if (ofKind == kNamePosAbbr || ofKind == kNamePosAbbrAlt)
        optionKind = kNamePosDefaultAbbr;
    else if (ofKind == kNamePosFull || ofKind == kNamePosFullAlt)
        optionKind = kNamePosDefaultFull;
    else
        return;
    // A document without the option record has the defaults of a new one.
    if (!Load(optionKind, kNamePosOptionId))
        InitWith(kDefaultNamePosH, kDefaultNamePosV, false, 1, 1, true);
}

NamePosPayload NAMEPOS::MakeUnlinkMask(int32_t mode, int32_t type)
{
    // Mode 1 gives an all-zero mask whatever the type. Otherwise type 1 leaves out the offsets and
    // type 2 leaves out the flag bits; mode 0 with type 0 gives both offsets as 0xFFFF and the
    // flag as 0x0048.
    NamePosPayload mask;
    const bool offsets = !(mode == 1 || type == 1);
    const bool bits = !(mode == 1 || type == 2);
    mask.horizAdjust = offsets ? int16_t(-1) : int16_t(0);
    mask.vertAdjust = mask.horizAdjust;
    mask.flag = bits ? uint16_t(kNamePosInUse | kNamePosHidden) : uint16_t(0);
    return mask;
}

NamePosPayload NAMEPOS::MakeFieldMask(int32_t type)
{
    NamePosPayload mask;
    mask.horizAdjust = type == 1 ? int16_t(-1) : int16_t(0);
    mask.vertAdjust = mask.horizAdjust;
    for (uint16_t& word : mask.carried)
        word = 0xFFFF;
    // Starts at 0xFFB7, everything but bits 3 and 6. Type 1 then gives 0xFFBF and type 2 gives
    // 0xFFF7; other types leave it.
    mask.flag = uint16_t(0xFFFF & ~(kNamePosInUse | kNamePosHidden));
    if (type == 2)
        mask.flag |= kNamePosHidden;
    if (type == 1)
        mask.flag |= kNamePosInUse;
    return mask;
}

bool DeleteNamePos(int16_t kind, int16_t id)
{
    return DeleteOtherRecord(uint16_t(kind), uint16_t(id), 0);
}

bool NextNamePosId(int16_t kind, int16_t* id)
{
    if (!id)
        return false;
    // Ids are walked as unsigned values, so one above 32767 comes back negative. When there is no
    // next id, the caller's value is left untouched.
    uint16_t next = uint16_t(*id);
    if (!NextTypedOtherId(uint16_t(kind), next))
        return false;
    *id = int16_t(next);
    return true;
}

int32_t CompareNamePosWithParts(int16_t kind, int16_t id)
{
    if (kind == 0 || id == 0)
        return 3;
    // A kind whose manager is not of the partially shared type has no part copies to compare,
    // hence the answer 3.
    auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(uint16_t(kind)));
    if (!partial)
        return 3;
    const NamePosPayload pattern = NAMEPOS::MakeUnlinkMask(1, 0);
    // Type 0 sets the carried words and every flag bit but 3 and 6, leaving clear just the fields
    // a part can own: the two offsets and those two bits.
    const NamePosPayload ignore = NAMEPOS::MakeFieldMask(0);
    OTHERBLOCK patternBlock;
    OTHERBLOCK ignoreBlock;
    // The length is that of OTHERBLOCK, so it must not exceed the 12 bytes of the payload.
    std::memcpy(&patternBlock, &pattern, sizeof patternBlock);
    std::memcpy(&ignoreBlock, &ignore, sizeof ignoreBlock);
    const int32_t answer =
        partial->CompareWithParts(uint16_t(id), int16_t(CurrentPartID), 0, &patternBlock, &ignoreBlock);
    // Any unlinked field counts as a difference.
    if (answer == kMasksAllDiffer || answer == kMasksMixed)
        return 1;
    return answer == kMasksAllAgree ? 2 : 3;
}

void RelinkNamePosInParts(int32_t mode, int16_t, int16_t, int32_t type)
{
    // The manager's relinking does nothing in this system; the masks are
    // built so the call reads as it will once it does.
    (void)NAMEPOS::MakeUnlinkMask(mode, type);
    (void)NAMEPOS::MakeFieldMask(type);
}
