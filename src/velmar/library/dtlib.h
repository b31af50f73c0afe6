// DTLIB: the packet of one detail-record incidence: the type code is the
// detail tag, then the two keys and the 10 stored bytes.
#pragma once

#include <cstdint>

#include "velmar/library/libpacket.h"

constexpr int32_t kDtLibPayloadSize = 10;

class DTLIB : public LIBPACKET {
public:
    DTLIB(uint16_t tag, uint16_t cmp1, uint16_t cmp2, const void* payload);
    DTLIB(const DTLIB& other) = default;
    DTLIB& operator=(const DTLIB& other) = default;
    ~DTLIB() override;

    // Keys and payload; a file of the other byte order has the keys and the
    // payload's numbers (by the tag's layout) reversed after the read.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    LIBPACKET* Clone() const override;
    // The numbers are swapped by Read with the record's layout instead.
    void SwapBytes() override {}

    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    uint8_t payload[kDtLibPayloadSize] = {};
};

// Every stored incidence of every diagram of the diagram group as a
// detail-record packet; 0 or the first write error.
int32_t WriteFretGroupDiagrams(VELMARFILE& file, int16_t diagramGroup);
