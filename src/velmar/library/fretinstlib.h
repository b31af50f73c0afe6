// FRETINSTLIB: the library and clip packet of one fretted instrument. After
// the type code come the instrument's 60 header bytes exactly as the document
// stores them, then two bytes per string; no length is written, it follows
// from the string count.
#pragma once

#include <cstdint>

#include "velmar/library/libpacket.h"
#include "velmar/layout/fret_instrument.h"

constexpr uint16_t kFretInstLibType = 150;

class FRETINSTLIB : public LIBPACKET {
public:
    // Type 150, family 3, the default instrument.
    FRETINSTLIB();
    explicit FRETINSTLIB(const FretInstrument& from);
    FRETINSTLIB(const FRETINSTLIB& other) = default;
    FRETINSTLIB& operator=(const FRETINSTLIB& other) = default;
    ~FRETINSTLIB() override;

    // The instrument body; a file of the other byte order has its header
    // words swapped after a successful read. A damaged string count answers
    // an error and leaves the instrument as it was.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    LIBPACKET* Clone() const override;
    void SwapBytes() override;

    FretInstrument instrument;
};
