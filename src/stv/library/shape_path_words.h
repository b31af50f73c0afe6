// Reading and rewriting the numbers that a loaded shape's path instructions
// hold in their data words (fonts of "sf", arrowheads of "sa", graphics of
// "xg"), for the definition references and the library readers and writers.
#pragma once

#include <cstdint>

#include "velmar/shapes/shapedef.h"

constexpr uint16_t kSetFontOpcode = 0x7366;    // "sf"
constexpr uint16_t kArrowheadOpcode = 0x7361;  // "sa"
constexpr uint16_t kGraphicOpcode = 0x7867;    // "xg"

// The instructions up to the terminator, and the data words of each; the
// words belong to the shape, which is saved after a change.
class ShapePathWords {
public:
    explicit ShapePathWords(SHAPEDEF& shape) : shape_(shape) {}
    int32_t Count() const { return shape_.CountInstructions(); }
    const PATHINST& Instruction(int32_t index) const { return shape_.GetInstructions()[index]; }
    // The n-th data word of the instruction; null when it lies outside the
    // instruction or the data list.
    PATHDATA* Word(int32_t index, int32_t n) const
    {
        const PATHINST& inst = Instruction(index);
        if (n < 0 || n >= inst.numData || inst.dataOff < 0 || inst.dataOff + n >= shape_.GetDataCount())
            return nullptr;
        // The shape owns its data list; only the values are rewritten here.
        return const_cast<PATHDATA*>(shape_.GetData()) + inst.dataOff + n;
    }

private:
    SHAPEDEF& shape_;
};

// The integer form of a word as its value: float form the same, flag clear.
inline void SetIntegerWord(PATHDATA& data, int32_t value)
{
    data.l = value;
    data.f = float(value);
    data.floatData = 0;
}
