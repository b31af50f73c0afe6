// A stored shape record as the host hands it to the Notexio plug-in: its
// header and its instruction and data tables read at the offsets and counts
// the header gives. Tables that do not lie inside the bytes are refused; a
// record that reads is written again with its tables right after the header
// and reads back to the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "notexio/converters/shape_converter.h"

namespace {

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const notexio::ShapeRecord& a, const notexio::ShapeRecord& b)
{
    if (a.instructions.size() != b.instructions.size() || a.data.size() != b.data.size())
        return false;
    if (a.floatData != b.floatData || !SameBits(a.curpntX, b.curpntX) || !SameBits(a.startObjectY, b.startObjectY) ||
        a.boundRectLeft != b.boundRectLeft || a.vertPerc != b.vertPerc)
        return false;
    for (size_t i = 0; i < a.instructions.size(); ++i) {
        const auto& x = a.instructions[i];
        const auto& y = b.instructions[i];
        if (x.tag != y.tag || x.revNum != y.revNum || x.numData != y.numData || x.dataOff != y.dataOff ||
            x.flag != y.flag)
            return false;
    }
    for (size_t j = 0; j < a.data.size(); ++j) {
        if (!SameBits(a.data[j].f, b.data[j].f) || a.data[j].l != b.data[j].l ||
            a.data[j].floatData != b.data[j].floatData)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > notexio::kLargestShapeRecord)
        return 0;
    // The record in a buffer of its own size, so that a read past it is seen.
    std::vector<uint8_t> record(data, data + size);
    notexio::ShapeRecord shape;
    if (!notexio::DecodeShapeRecord(record.data(), uint32_t(record.size()), shape))
        return 0;
    std::vector<uint8_t> written;
    if (!notexio::EncodeShapeRecord(shape, written))
        return 0;
    notexio::ShapeRecord again;
    if (!notexio::DecodeShapeRecord(written.data(), uint32_t(written.size()), again) || !Same(shape, again) ||
        again.instrucOff != int32_t(notexio::kShapeHeaderSize))
        std::abort();
    return 0;
}
