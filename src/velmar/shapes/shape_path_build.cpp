/*
 * A path is built in two parallel arrays: an instruction records the start and number of its
 * words, and the words follow in pathData.
 */
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/util/engine_math.h"

namespace {

PATHINST MakeInstruction(uint16_t tag, int32_t dataOffset, size_t count)
{
    PATHINST inst{};
    inst.tag = tag;
    inst.revNum = kShapeInstructionRevision;
    inst.numData = uint8_t(count);
    inst.dataOff = int16_t(dataOffset);
    inst.flag = 0;
    return inst;
}

}  // namespace

void SHAPEDEF::AppendInstruction(uint16_t tag, std::initializer_list<int32_t> values)
{
    // The instruction is added before its words, while the count still is their start: after six
    // stored words, two values give dataOff 6 and numData 2.
    pathInst.Add(MakeInstruction(tag, pathData.GetCount(), values.size()));
    for (int32_t value : values)
        pathData.Add(PATHDATA{float(value), value, 0});
}

void SHAPEDEF::AppendInstructionF(uint16_t tag, std::initializer_list<float> values)
{
    // Words carry both number forms; the last field is 1 for float input and 0 for integers.
    pathInst.Add(MakeInstruction(tag, pathData.GetCount(), values.size()));
    for (float value : values)
        pathData.Add(PATHDATA{value, RoundHalfAwayToInt32(value), 1});
}

void SHAPEDEF::AppendEnd()
{
    pathInst.Add(MakeInstruction(0, pathData.GetCount(), 0));
}

void SHAPEDEF::SetInstFlag(uint8_t flag)
{
    if (flag == instFlag)
        return;
    instFlag = flag;
    PATHINST* items = pathInst.IsEmpty() ? nullptr : pathInst.GetItems();
    for (int32_t i = 0; items && i < pathInst.GetCount(); ++i)
        if (items[i].tag == kPathStroke || items[i].tag == kPathFill)
            items[i].flag = flag;
}
