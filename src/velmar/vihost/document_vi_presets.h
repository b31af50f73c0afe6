// The virtual-instrument presets kept with a document: a flag word and the
// preset data of eight instrument slots and eight insert slots. The object
// lives inside a row of the document table, which moves rows as raw bytes,
// so it holds only plain fields and heap pointers.
#pragma once

#include <cstdint>

constexpr int32_t kDocumentVISlotCount = 8;

// One slot's preset data; null data with size 0 for an empty slot.
struct VIPresetBlock {
    uint8_t* data;
    int32_t size;
};

class DocumentVIPresets {
public:
    // The default set: no flags, every slot empty.
    DocumentVIPresets();
    DocumentVIPresets(const DocumentVIPresets& other);
    DocumentVIPresets& operator=(const DocumentVIPresets& other);
    ~DocumentVIPresets();

    // Frees both slot arrays; the set is then empty (no slot arrays at all).
    void Destroy();

    int32_t GetFlags() const { return flags; }
    void SetFlags(int32_t value) { flags = value; }
    // Slot data; null for an empty slot, a bad index or a destroyed set.
    const VIPresetBlock* GetInstrumentSlot(int32_t slot) const;
    const VIPresetBlock* GetInsertSlot(int32_t slot) const;
    // Copies the bytes into the slot (null or size 0 empties it); false for a
    // bad index or without memory.
    bool SetInstrumentSlot(int32_t slot, const void* data, int32_t size);
    bool SetInsertSlot(int32_t slot, const void* data, int32_t size);

private:
    static VIPresetBlock* MakeSlots();
    static VIPresetBlock* CopySlots(const VIPresetBlock* source);
    static void FreeSlots(VIPresetBlock* slots);
    static bool SetSlot(VIPresetBlock*& slots, int32_t slot, const void* data, int32_t size);

    int32_t flags = 0;
    VIPresetBlock* instrumentSlots = nullptr;
    VIPresetBlock* insertSlots = nullptr;
};
