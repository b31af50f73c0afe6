// One 16-bit value per layer and one for all layers, with a bit per slot that
// says whether it is set: other record 5, incidence 0. Cmper 0 holds the
// document's own record; other cmpers are the callers' (the instrument list
// passes the key of a row's staff or instrument). Every save goes through the
// record database, so it is undoable like any record change.
#pragma once

#include <cstdint>

// What the entry accessors hand out: a value and a flag word whose bit 0
// tells whether the slot is set (the getter leaves the other bits alone).
struct LayerSettingEntry {
    int16_t value = 0;
    uint32_t flags = 0;
};

struct LayerSettingRecord {
    static constexpr uint16_t kTag = 5;
    // Slot 0 is all layers, slots 1 to 4 are layers 0 to 3.
    static constexpr int32_t kSlots = 5;

    // word 0: slot bits; word 1: the all-layers value; words 2 to 5: layers 0 to 3.
    int16_t words[6] = {};

    // The record of a cmper, cleared first: a missing record reads as zeros.
    bool Load(uint16_t cmper);
    bool Save(uint16_t cmper) const;

    // Sets the slot's bit from bit 0 of the entry's flags and stores its value:
    // slots 1 to 4 in word slot + 1, any other slot in word 1.
    void SetEntry(const LayerSettingEntry& entry, int32_t slot);
    // Slots 1 to 4 answer word slot + 1; slot 0 answers the current editing
    // layer's word (not word 1); any other slot answers 0 with a clear bit.
    void GetEntry(LayerSettingEntry* entry, int32_t slot) const;
    // One value for one layer: words 0 and 1 cleared, the layer's bit set
    // (layer -1 and layers outside 0 to 3 stand for all layers), the value in
    // word 1. Words 2 to 5 stay.
    void SetSingle(int16_t value, int16_t layer);
};
static_assert(sizeof(LayerSettingRecord) == 12);

// The document's record (cmper 0).
bool LoadDocumentLayerSetting(LayerSettingRecord* record);
bool SaveDocumentLayerSetting(const LayerSettingRecord& record);
int16_t GetDocumentFirstLayerValue();
void SetDocumentFirstLayerValue(int16_t value);
// SetSingle on the document's record, saved.
void SetDocumentLayerSetting(int16_t value, int16_t layer);
// Word 1, and -1 when the all-layers bit is set, else the first layer whose
// bit is set, else -1.
void GetDocumentLayerSetting(int16_t* value, int16_t* layer);
// Entry 0 from slot 0, entries[c] from slot c + 1 for c below count (at most 4).
void LoadLayerEntries(uint16_t cmper, LayerSettingEntry* entry0, LayerSettingEntry* entries, int32_t count);
