// GFHOLD_pre98b5: a frame holder in the oldest layout. Detail record 1044,
// one 10-byte incidence: layer-1 frame, clef, an unused word, the id of the
// detail 1076 records that hold the frames of layers 2 to 4 (cmp2 = 1, 2, 3,
// first word the frame) and the flags, bit 9 saying whether those records
// exist. The layout stores no clef size.
#pragma once

#include <cstdint>

#include "velmar/layout/gfhold.h"

constexpr uint16_t kOldLayerFramesTag = 1076;
// Bits of the stored flag word that only this layout has.
constexpr uint16_t kOldHolderFurtherLayers = 0x0200;
constexpr uint16_t kOldHolderIgnoredBit = 0x0020;

class GFHOLD_pre98b5 : public GFHOLD {
public:
    GFHOLD_pre98b5() = default;
    // Constructed empty, then loaded in this layout.
    GFHOLD_pre98b5(uint16_t staff, uint16_t measure);

    // False, with the holder cleared, when incidence 0 is missing. Layers 2
    // to 4 come from detail 1076 only when bit 9 is set (a missing record
    // gives 0); bits 9 and 5 are dropped from the flags.
    bool Load(uint16_t staff, uint16_t measure) override;
    // Writes incidence 0 only, bit 9 set exactly with the further-layers flag;
    // detail 1076 is left alone.
    bool Save(uint16_t staff, uint16_t measure) const override;
    bool SaveReplacing(uint16_t staff, uint16_t measure) const override;

    uint8_t furtherLayers = 0;
    int16_t layerRecordId = 0;
};
