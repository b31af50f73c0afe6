/*
 * Translates the oldest 10-byte frame holder to and from the fields of GFHOLD. Loading gathers the
 * frames of layers 2 to 4 from separate records, while saving writes only the holder's own record
 * and keeps the reference to the others.
 */
#include "velmar/layout/gfhold_pre98b5.h"

#include "velmar/db/record_access_detail.h"

namespace {

#pragma pack(push, 2)
struct StoredOldestHolder {
    int16_t layer1Frame;
    int16_t clef;
    int16_t unused;
    int16_t layerRecordId;
    uint16_t flag;
};
#pragma pack(pop)
static_assert(sizeof(StoredOldestHolder) == 10);

}  // namespace

GFHOLD_pre98b5::GFHOLD_pre98b5(uint16_t staff, uint16_t measure)
{
    GFHOLD_pre98b5::Load(staff, measure);
}

bool GFHOLD_pre98b5::Load(uint16_t staff, uint16_t measure)
{
    // Clearing first also supplies the clef size, which this layout does not store.
    Clear();
    furtherLayers = 0;
    layerRecordId = 0;
    StoredOldestHolder stored{};
    if (!LoadDetailRecord(kFrameHolderTag, staff, measure, 0, &stored, nullptr))
        return false;
    clef = stored.clef;
    frames[0] = stored.layer1Frame;
    furtherLayers = (stored.flag & kOldHolderFurtherLayers) ? 1 : 0;
    layerRecordId = stored.layerRecordId;
    if (furtherLayers) {
        for (uint16_t layer = 1; layer < uint16_t(kFrameHolderLayers); ++layer) {
            // Zeroed for each layer, so a missing record gives frame 0 and not the previous
            // layer's frame.
            int16_t words[5] = {};
            LoadDetailRecord(kOldLayerFramesTag, uint16_t(layerRecordId), layer, 0, words, nullptr);
            frames[layer] = words[0];
        }
    }
    // Bit 5 means a clef that always shows in the current flags, so it must not carry over. A
    // stored 0x0611 becomes 0x0411.
    flag = uint16_t(stored.flag & ~(kOldHolderFurtherLayers | kOldHolderIgnoredBit));
    return true;
}

bool GFHOLD_pre98b5::Save(uint16_t staff, uint16_t measure) const
{
    uint16_t stored = uint16_t(flag & ~kOldHolderFurtherLayers);
    if (furtherLayers)
        stored |= kOldHolderFurtherLayers;
    const StoredOldestHolder record{frames[0], clef, 0, layerRecordId, stored};
    return SaveDetailRecord(kFrameHolderTag, staff, measure, 0, &record);
}

bool GFHOLD_pre98b5::SaveReplacing(uint16_t staff, uint16_t measure) const
{
    return SaveReplacingInLayout(*this, staff, measure);
}
