// The virtual-instrument presets kept with a document: a flag word and the
// preset data of eight instrument slots and eight insert slots. The object
// lives inside a row of the document table, which moves rows as raw bytes,
// so it holds only plain fields and heap pointers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kDocumentVISlotCount = 8;

// A plug-in's state as the host hands it out and takes it back: an owned
// byte blob. The documents keep it in the kind VirtualInstrumentPresetGlob.
class PresetGlob {
public:
    PresetGlob() = default;
    PresetGlob(const void* bytes, int32_t byteCount) { SetData(bytes, byteCount); }
    // A deep copy.
    PresetGlob(const PresetGlob& other) { SetData(other.data, other.size); }
    PresetGlob& operator=(const PresetGlob& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~PresetGlob() { Release(); }

    // Replaces the content by a copy of the bytes (null or 0 bytes: empty);
    // answers whether the blob holds data.
    virtual bool SetData(const void* bytes, int32_t byteCount);
    void Release();
    // Room for byteCount bytes (their content undefined); whether it holds data.
    bool Alloc(int32_t byteCount);
    // Nothing for itself; otherwise a copy of the other's bytes.
    void Assign(const PresetGlob& other);

    const uint8_t* GetData() const { return data; }
    uint8_t* GetData() { return data; }
    int32_t GetSize() const { return size; }

private:
    int32_t size = 0;
    uint8_t* data = nullptr;
};

class VirtualInstrumentPresetGlob : public PresetGlob {
public:
    using PresetGlob::PresetGlob;
};

// The preset blob the host makes of a slot: a length byte n, the plug-in's
// name in n bytes (no terminator), then the plug-in's bank image.
constexpr size_t kPresetBlobNameLimit = 256;

struct PresetBlobParts {
    char name[kPresetBlobNameLimit] = {};  // terminated
    const uint8_t* image = nullptr;        // inside the blob; null when it has none
    int32_t imageSize = 0;
};

// Splits a blob; false for no bytes or a blob shorter than its name.
bool ParsePresetBlob(const uint8_t* blob, int32_t size, PresetBlobParts* parts);
// Byte count of the blob of that name and image; 0 for a name of 256 bytes
// or more or a size that does not fit.
int32_t PresetBlobSize(size_t nameLength, int32_t imageSize);
// Writes the blob into `out` of PresetBlobSize bytes; false when it cannot.
bool WritePresetBlob(uint8_t* out, int32_t outSize, const char* name, size_t nameLength, const uint8_t* image,
                     int32_t imageSize);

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
