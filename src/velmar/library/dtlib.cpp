/*
 * Reads and writes one detail record as a packet of two keys and ten payload bytes, and exports
 * the diagrams of a fret group as a series of such packets. The payload is opaque until Read finds
 * the swap layout for its tag, so byte order is settled there and not in SwapBytes.
 */
#include "velmar/library/dtlib.h"

#include <cstring>
#include <new>

#include "velmar/chords/fret_group.h"
#include "velmar/chords/fretboard.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/util/velmarfile.h"

DTLIB::DTLIB(uint16_t tag, uint16_t firstKey, uint16_t secondKey, const void* data)
    : LIBPACKET(tag, kPacketFamilyDetail), cmp1(firstKey), cmp2(secondKey)
{
    // Null data leaves the payload at its zero initialiser; otherwise ten bytes must be readable.
    if (data)
        std::memcpy(payload, data, sizeof payload);
}

DTLIB::~DTLIB() = default;

int32_t DTLIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&cmp1, int32_t(sizeof cmp1));
    if (status == 0)
        status = file.Read(&cmp2, int32_t(sizeof cmp2));
    if (status == 0)
        status = file.Read(payload, int32_t(sizeof payload));
    if (status == 0 && file.swapBytes) {
        SwapBytes16(&cmp1);
        SwapBytes16(&cmp2);
        // The layout depends on the tag and the file's version. When none is found, only the keys
        // are reversed.
        if (const SwapLayout* layout = GetDetailSwapLayout(packetType, 0, int32_t(file.version), 0))
            SwapDetailPayload(layout, payload, nullptr);
    }
    return status;
}

int32_t DTLIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&cmp1, int32_t(sizeof cmp1));
    if (status == 0)
        status = file.Write(&cmp2, int32_t(sizeof cmp2));
    if (status == 0)
        status = file.Write(payload, int32_t(sizeof payload));
    return status;
}

LIBPACKET* DTLIB::Clone() const
{
    return new (std::nothrow) DTLIB(*this);
}

int32_t WriteFretGroupDiagrams(VELMARFILE& file, int16_t diagramGroup)
{
    int32_t firstError = 0;
    const int16_t count = CountFretGroups(diagramGroup);
    for (int16_t g = 0; g < count; ++g) {
        for (int32_t s = 0; s < kFretGroupSlots; ++s) {
            const int16_t key = FretGroupSlotKey(s, g);
            // Incidences are numbered from 0 without gaps here: the first one that fails to load
            // ends the slot.
            for (int16_t k = 0;; ++k) {
                uint8_t payload[kDtLibPayloadSize];
                if (!LoadDetailRecord(kFretboardTag, uint16_t(diagramGroup), uint16_t(key), k, payload, nullptr))
                    break;
                const DTLIB packet(kFretboardTag, uint16_t(diagramGroup), uint16_t(key), payload);
                const int32_t status = packet.Write(file);
                if (status != 0) {
                    // A write error ends only this slot. Later slots are still tried, and the
                    // first error is the one returned.
                    if (firstError == 0)
                        firstError = status;
                    break;
                }
            }
        }
    }
    return firstError;
}
