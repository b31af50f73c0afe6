/*
 * Manages plug-in states as owned heap buffers, and packs and splits blobs of length byte, name
 * and image. SetData and Alloc free the old buffer before allocating, so a failure leaves the blob
 * empty, not unchanged.
 */
#include "velmar/db/document_vi_presets.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool PresetGlob::SetData(const void* bytes, int32_t byteCount)
{
    // The bytes must not lie in this blob's own buffer, which is freed before they are read;
    // Assign makes its copy first for that reason.
    Release();
    if (bytes && byteCount > 0 && Alloc(byteCount))
        memcpy(data, bytes, size_t(byteCount));
    return data != nullptr;
}

void PresetGlob::Release()
{
    free(data);
    data = nullptr;
    size = 0;
}

bool PresetGlob::Alloc(int32_t byteCount)
{
    Release();
    if (byteCount <= 0)
        return false;
    data = static_cast<uint8_t*>(malloc(size_t(byteCount)));
    if (data)
        size = byteCount;
    return data != nullptr;
}

void PresetGlob::Assign(const PresetGlob& other)
{
    if (&other == this)
        return;
    // The other's bytes are copied before this blob's own go, so that a blob
    // made from part of this one survives.
    PresetGlob copy(other.data, other.size);
    Release();
    SetData(copy.data, copy.size);
}

bool ParsePresetBlob(const uint8_t* blob, int32_t size, PresetBlobParts* parts)
{
    if (!blob || size <= 0 || !parts)
        return false;
    const int32_t n = blob[0];
    if (size < 1 + n)
        return false;
    *parts = PresetBlobParts();
    // The length byte is at most 255, so the zeroed 256-byte name keeps its terminator. With n = 4
    // and size 10, the image gets 10 - 4 - 1 = 5 bytes.
    memcpy(parts->name, blob + 1, size_t(n));
    parts->imageSize = size - n - 1;
    parts->image = parts->imageSize > 0 ? blob + 1 + n : nullptr;
    return true;
}

int32_t PresetBlobSize(size_t nameLength, int32_t imageSize)
{
    // Subtracting from INT32_MAX tests the sum without overflowing; the name limit comes first, so
    // the cast loses nothing.
    if (nameLength >= kPresetBlobNameLimit || imageSize < 0 || imageSize > INT32_MAX - 1 - int32_t(nameLength))
        return 0;
    return int32_t(nameLength) + imageSize + 1;
}

bool WritePresetBlob(uint8_t* out, int32_t outSize, const char* name, size_t nameLength, const uint8_t* image,
                     int32_t imageSize)
{
    const int32_t size = PresetBlobSize(nameLength, imageSize);
    if (!out || size == 0 || outSize < size || (imageSize > 0 && !image) || (nameLength > 0 && !name))
        return false;
    memset(out, 0, size_t(size));
    out[0] = uint8_t(nameLength);
    memcpy(out + 1, name, nameLength);
    if (imageSize > 0)
        memcpy(out + 1 + nameLength, image, size_t(imageSize));
    return true;
}

DocumentVIPresets::DocumentVIPresets()
{
    for (float& gain : slotGains)
        gain = 1.0f;
}
