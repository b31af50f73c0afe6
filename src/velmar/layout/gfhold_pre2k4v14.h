// GFHOLD_pre2K4v14: a frame holder (detail record 1044) in the intermediate
// older layout of documents written before the current one. The same record,
// key and 14 bytes over incidences 0 and 1, with the clef size after the
// frames instead of before them.
#pragma once

#include <cstdint>

#include "velmar/layout/gfhold.h"

class GFHOLD_pre2K4v14 : public GFHOLD {
public:
    GFHOLD_pre2K4v14() = default;
    // A copy of every field.
    GFHOLD_pre2K4v14(const GFHOLD_pre2K4v14& other) = default;
    GFHOLD_pre2K4v14& operator=(const GFHOLD_pre2K4v14& other) = default;
    // Constructed empty, then loaded in this layout.
    GFHOLD_pre2K4v14(uint16_t staff, uint16_t measure);

    // False, with the holder cleared, when the record does not hold the 14
    // bytes of this layout.
    bool Load(uint16_t staff, uint16_t measure) override;
    // Writes the 14 bytes and deletes any later incidence.
    bool Save(uint16_t staff, uint16_t measure) const override;
    bool SaveReplacing(uint16_t staff, uint16_t measure) const override;
};
