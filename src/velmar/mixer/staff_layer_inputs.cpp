/*
 * Keeps recording inputs in a six-word record per staff, with armed bits in words[0] and channels
 * in the words after it. The free functions load a record into a local StaffLayerInputs, read or
 * change it there and, when writing, save it whole. Cmper 0 reuses the layout for the record
 * target, where words[0] marks the layer and words[1] names the staff.
 */
#include "velmar/mixer/staff_layer_inputs.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/records/layers.h"

bool StaffLayerInputs::Load(int16_t staff)
{
    std::memset(words, 0, sizeof words);
    int16_t count = 0;
    if (LoadOtherRecord(kStaffLayerInputsTag, uint16_t(staff), 0, words, &count))
        return true;
    // Cleared again so that a failed load leaves nothing behind in the words.
    std::memset(words, 0, sizeof words);
    return false;
}

bool StaffLayerInputs::Save(int16_t staff) const
{
    return SaveOtherRecord(kStaffLayerInputsTag, uint16_t(staff), 0, words);
}

INPUTCHANNELINFO StaffLayerInputs::Get(int16_t index) const
{
    if (index == 0) {
        int16_t layer = GetCurrentLayer();
        // A current layer outside 0 to 3 would index past the layer channels, so layer 0 stands
        // in.
        if (layer < 0 || layer > 3)
            layer = 0;
        return INPUTCHANNELINFO(words[2 + layer], (words[0] & 1) != 0);
    }
    if (index < 1 || index > 4)
        return INPUTCHANNELINFO();
    return INPUTCHANNELINFO(words[1 + index], (words[0] & (1 << index)) != 0);
}

void StaffLayerInputs::Set(int16_t index, const INPUTCHANNELINFO& input)
{
    if (index < 0 || index > 4)
        return;
    const int16_t bit = int16_t(1 << index);
    words[1 + index] = input.channel;
    words[0] = int16_t(input.IsArmed() ? (words[0] | bit) : (words[0] & ~bit));
}

INPUTCHANNELINFO ReadStaffLayerInput(int16_t staff, int16_t index)
{
    StaffLayerInputs record;
    record.Load(staff);
    return record.Get(index);
}

void WriteStaffLayerInput(int16_t staff, int16_t index, const INPUTCHANNELINFO& input)
{
    StaffLayerInputs record;
    // Loaded first so that the items not being set keep their values through the save.
    record.Load(staff);
    record.Set(index, input);
    record.Save(staff);
}

namespace {

constexpr int16_t kRecordTargetCmper = 0;

}  // namespace

RecordTarget ReadRecordTarget()
{
    StaffLayerInputs record;
    record.Load(kRecordTargetCmper);
    RecordTarget target;
    target.staff = record.words[1];
    // The lowest set bit wins: 0x0C gives bit 2, so layer 1. Bit 0 gives -1, as does a word with
    // no target bit.
    for (int16_t bit = 0; bit <= 4; ++bit)
        if (record.words[0] & (1 << bit)) {
            target.layer = int16_t(bit - 1);
            break;
        }
    return target;
}

void WriteRecordTarget(int16_t staff, int16_t layer)
{
    StaffLayerInputs record;
    record.Load(kRecordTargetCmper);
    // Layer 2 is stored as 8, which reads back as bit 3 and so layer 2.
    record.words[0] = int16_t(layer < 0 || layer > 3 ? 1 : 1 << (layer + 1));
    record.words[1] = staff;
    record.Save(kRecordTargetCmper);
}
