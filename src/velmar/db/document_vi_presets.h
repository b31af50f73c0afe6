// The virtual-instrument state kept with a document: the plug-in states,
// gains, bypasses, slot flags and plug-in descriptions of all 19 slots (8
// instrument, 8 insert, 3 master). The document table's row holds it on the
// heap (EDOCREC::viPresets), so the row itself moves as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/db/virtual_instrument_plugin_info.h"

constexpr int32_t kDocumentVISlotCount = 8;
constexpr int32_t kDocumentVIMasterSlotCount = 3;

// The 528-byte description of the plug-in in a slot, as the host fills it
// and the document stores it.
using PluginSlotInfo = VirtualInstrumentPluginInfo;
static_assert(sizeof(PluginSlotInfo) == 528);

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

// Where a document's state came from.
enum : int32_t {
    kVIPresetsSourceNone = 0,
    kVIPresetsSourceHost = 1,
    kVIPresetsSourceRecords = 2,
};

class DocumentVIPresets {
public:
    // The default state: isDefault set, every blob empty, every gain 1.0, no
    // bypass or flag, every description cleared, source 0.
    DocumentVIPresets();
    // Every field; the blobs as deep copies.
    DocumentVIPresets(const DocumentVIPresets& other) = default;
    DocumentVIPresets& operator=(const DocumentVIPresets& other) = default;
    ~DocumentVIPresets() = default;

    uint8_t isDefault = 1;
    uint8_t sendBackMode = 0;
    VirtualInstrumentPresetGlob instrumentPresets[kDocumentVISlotCount];
    VirtualInstrumentPresetGlob insertPresets[kDocumentVISlotCount];
    VirtualInstrumentPresetGlob masterPresets[kDocumentVIMasterSlotCount];
    float slotGains[kDocumentVISlotCount];
    float masterGain = 1.0f;
    uint8_t slotBypass[kDocumentVISlotCount] = {};
    uint8_t masterBypass[kDocumentVIMasterSlotCount] = {};
    uint8_t instrumentFlags[kDocumentVISlotCount] = {};
    uint8_t insertFlags[kDocumentVISlotCount] = {};
    uint8_t masterFlags[kDocumentVIMasterSlotCount] = {};
    PluginSlotInfo instrumentInfo[kDocumentVISlotCount];
    PluginSlotInfo insertInfo[kDocumentVISlotCount];
    PluginSlotInfo masterInfo[kDocumentVIMasterSlotCount];
    int32_t source = kVIPresetsSourceNone;
};
