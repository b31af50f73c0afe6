/*
 * Reads and writes the layer-setting record and converts between its slot numbers, bits and words.
 * The document functions load a fresh copy for each call and save it whole, so nothing is kept in
 * memory between calls. SetEntry and GetEntry handle one slot's bit and value, while SetSingle and
 * GetDocumentLayerSetting use word 1 together with the bit of the layer it applies to.
 */
#include "stv/dialogs/layer_setting_record.h"

#include "velmar/db/record_access_other.h"
#include "velmar/records/layers.h"

namespace {

constexpr uint16_t kDocumentCmper = 0;
constexpr int32_t kLayerSlots = 4;

uint16_t SlotBit(int32_t slot)
{
    return uint16_t(1u << slot);
}

}  // namespace

bool LayerSettingRecord::Load(uint16_t cmper)
{
    *this = LayerSettingRecord{};
    return LoadOtherRecord(kTag, cmper, 0, words, nullptr);
}

bool LayerSettingRecord::Save(uint16_t cmper) const
{
    return SaveOtherRecord(kTag, cmper, 0, words);
}

void LayerSettingRecord::SetEntry(const LayerSettingEntry& entry, int32_t slot)
{
    // Slot 3 with its flag set turns on the bit worth 8 in word 0, and its value goes to word 4. A
    // slot outside 0 to 4 changes no bit.
    if (slot >= 0 && slot < kSlots) {
        uint16_t bits = uint16_t(words[0]);
        bits = (entry.flags & 1u) != 0 ? uint16_t(bits | SlotBit(slot)) : uint16_t(bits & ~SlotBit(slot));
        words[0] = int16_t(bits);
    }
    if (slot >= 1 && slot <= kLayerSlots)
        words[slot + 1] = entry.value;
    else
        words[1] = entry.value;
}

void LayerSettingRecord::GetEntry(LayerSettingEntry* entry, int32_t slot) const
{
    if (!entry)
        return;
    bool set = false;
    if (slot >= 1 && slot <= kLayerSlots) {
        entry->value = words[slot + 1];
        set = (uint16_t(words[0]) & SlotBit(slot)) != 0;
    } else if (slot == 0) {
        // The value follows the layer being edited while the flag stays that of slot 0. With layer
        // 2 current the value is word 4; a layer out of range falls back to word 2.
        const int16_t layer = GetCurrentLayer();
        entry->value = layer >= 0 && layer < kLayerSlots ? words[layer + 2] : words[2];
        set = (uint16_t(words[0]) & SlotBit(0)) != 0;
    } else {
        entry->value = 0;
    }
    entry->flags = set ? (entry->flags | 1u) : (entry->flags & ~1u);
}

void LayerSettingRecord::SetSingle(int16_t value, int16_t layer)
{
    // Layer 2 becomes slot 3, so word 0 is 8, which GetDocumentLayerSetting turns back into layer
    // 2.
    const int32_t slot = layer >= 0 && layer < kLayerSlots ? layer + 1 : 0;
    words[0] = int16_t(SlotBit(slot));
    words[1] = value;
}

bool LoadDocumentLayerSetting(LayerSettingRecord* record)
{
    return record && record->Load(kDocumentCmper);
}

bool SaveDocumentLayerSetting(const LayerSettingRecord& record)
{
    return record.Save(kDocumentCmper);
}

int16_t GetDocumentFirstLayerValue()
{
    LayerSettingRecord record;
    record.Load(kDocumentCmper);
    return record.words[2];
}

void SetDocumentFirstLayerValue(int16_t value)
{
    LayerSettingRecord record;
    // Loaded first so that the other words are saved back unchanged.
    record.Load(kDocumentCmper);
    record.words[2] = value;
    record.Save(kDocumentCmper);
}

void SetDocumentLayerSetting(int16_t value, int16_t layer)
{
    LayerSettingRecord record;
    record.Load(kDocumentCmper);
    record.SetSingle(value, layer);
    record.Save(kDocumentCmper);
}

void GetDocumentLayerSetting(int16_t* value, int16_t* layer)
{
    LayerSettingRecord record;
    record.Load(kDocumentCmper);
    if (value)
        *value = record.words[1];
    if (!layer)
        return;
    const uint16_t bits = uint16_t(record.words[0]);
    *layer = -1;
    if ((bits & SlotBit(0)) != 0)
        return;
    for (int16_t l = 0; l < kLayerSlots; ++l) {
        if ((bits & SlotBit(l + 1)) != 0) {
            *layer = l;
            return;
        }
    }
}

void LoadLayerEntries(uint16_t cmper, LayerSettingEntry* entry0, LayerSettingEntry* entries, int32_t count)
{
    LayerSettingRecord record;
    record.Load(cmper);
    record.GetEntry(entry0, 0);
    if (!entries)
        return;
    for (int32_t c = 0; c < kLayerSlots && c < count; ++c)
        record.GetEntry(&entries[c], c + 1);
}
