// Graphic shapes between the host and their Java objects: one record of a
// geometry header, a table of path instructions and a table of path data
// items ('SOSD'), beside a twelve-byte record whose all-zero form stands for
// an empty shape ('otSD'). The tables of a stored record are read only where
// its header puts them and only when they lie inside the loaded bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "notexio/natives/record_dispatch.h"

namespace notexio {

constexpr uint32_t kShapeTag = RecordTag('S', 'O', 'S', 'D');
constexpr uint32_t kEmptyShapeTag = RecordTag('o', 't', 'S', 'D');
constexpr uint32_t kShapeHeaderSize = 66;
constexpr uint32_t kShapeInstructionSize = 8;
constexpr uint32_t kShapeDataSize = 9;
// A shape record larger than this is refused as damaged.
constexpr uint32_t kLargestShapeRecord = 1u << 24;

struct ShapeInstruction {
    int16_t tag = 0;
    uint8_t revNum = 0;
    uint8_t numData = 0;
    int16_t dataOff = 0;
    int16_t flag = 0;
};

struct ShapeDataItem {
    float f = 0;
    int32_t l = 0;
    bool floatData = false;
};

struct ShapeRecord {
    int16_t floatData = 0;
    float curpntX = 0, curpntY = 0, startPointX = 0, startPointY = 0, startObjectX = 0, startObjectY = 0;
    int32_t boundRectLeft = 0, boundRectTop = 0, boundRectRight = 0, boundRectBottom = 0;
    int32_t horzPerc = 0, vertPerc = 0;
    int32_t instrucOff = 0, dataOff = 0;
    std::vector<ShapeInstruction> instructions;
    std::vector<ShapeDataItem> data;
};

// The stored record's header and tables; false when its counts are
// negative or a table does not lie inside the `size` bytes.
bool DecodeShapeRecord(const uint8_t* record, uint32_t size, ShapeRecord& shape);
// The record of a shape with its tables right after the header; its size
// is counted in 64 bits, and a shape too large for a record gives none.
bool EncodeShapeRecord(const ShapeRecord& shape, std::vector<uint8_t>& record);

// The converter of 'SOSD'.
const RecordConverter* ShapeConverter();

}  // namespace notexio
