// GFHOLD_pre2K4v14: a frame holder (detail record 1044) in the intermediate
// older layout of documents written before the current one. The same record,
// key and 14 bytes over incidences 0 and 1, with the clef size after the
// frames instead of before them.
//
// Least form: its load and save, for the document upgrade.
#pragma once

#include <cstdint>

#include "velmar/layout/gfhold.h"

class GFHOLD_pre2K4v14 : public GFHOLD {
public:
    GFHOLD_pre2K4v14() = default;
    // Constructed empty, then loaded in this layout.
    GFHOLD_pre2K4v14(uint16_t staff, uint16_t measure);

    // False, with the holder cleared, when the record does not hold the 14
    // bytes of this layout.
    bool Load(uint16_t staff, uint16_t measure) override;
    // Writes the 14 bytes and deletes any later incidence.
    bool Save(uint16_t staff, uint16_t measure) const override;
};
