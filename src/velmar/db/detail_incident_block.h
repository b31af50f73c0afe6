// The transfer form of every incident of one cmper pair: what the document
// loaders and writers move in and out of the detail managers, with the unlink
// masks of a part when the partially shared manager supplies them.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/db/record_keys.h"

class DetailIncidentBlock {
public:
    // At most 32,767 payloads of 10 bytes.
    static constexpr int32_t kMaxBytes = 32767 * kDetailRecordSize;

    DetailIncidentBlock() = default;
    DetailIncidentBlock(const DetailIncidentBlock& other);
    DetailIncidentBlock& operator=(const DetailIncidentBlock& other);
    ~DetailIncidentBlock() = default;

    // Copies `bytes` bytes of payloads (and as many of masks, when given), cut
    // to whole payloads and to kMaxBytes. Without masks the mask buffer is
    // freed; a byte count of 0 (or no payloads) frees both buffers. Answers
    // the byte count stored.
    int32_t SetContents(const void* payloads, const void* masks, int32_t bytes);

    // Reverses the block for a file of the other byte order: the key's tag,
    // pair and part words, then every payload (and its mask) by the layout of
    // the tag and incident.
    void SwapBytes(int32_t versionA, int32_t versionB);
    // Stores a block read from a file of record-layout version A: masks go to
    // a partially shared manager only (false for any other kind), with the
    // part's own payloads; without masks the payloads are saved from the
    // key's incident on. False without a manager.
    bool StoreLoaded(int32_t versionA);
    // The tag's manager fills the block by its key, or takes it without
    // recording undo; false (or nothing) without a manager.
    bool Export();
    void Import();

    int32_t CountIncidents() const { return byteCount / kDetailRecordSize; }
    bool HasMasks() const { return masks != nullptr; }
    const uint8_t* GetPayloads() const { return payloads.get(); }
    uint8_t* GetPayloads() { return payloads.get(); }
    const uint8_t* GetMasks() const { return masks.get(); }
    uint8_t* GetMasks() { return masks.get(); }

    // Its partId word is also the walk position of ExportNextPair: -1 before
    // the first element of a pair.
    DetailRecKey key;
    int32_t byteCount = 0;
    int32_t capacity = 0;

private:
    void FreeBuffers();

    std::unique_ptr<uint8_t[]> payloads;
    std::unique_ptr<uint8_t[]> masks;
};
