/*
 * Holds a pair's payloads and, when present, masks of the same length in two buffers that share
 * one capacity. Copying, assignment and filling go through SetContents, which keeps both buffers
 * and the byte count in step. A block read in the other byte order must go through SwapBytes
 * before StoreLoaded, Export or Import, because those find the manager by the key's tag.
 */
#include "velmar/db/detail_incident_block.h"

#include <cstring>
#include <new>

#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_byte_order.h"

DetailIncidentBlock::DetailIncidentBlock(const DetailIncidentBlock& other) : key(other.key)
{
    // Relies on the member initializers having set capacity and byteCount to 0. The copy is sized
    // to the bytes in use, not to the other block's capacity.
    SetContents(other.payloads.get(), other.masks.get(), other.byteCount);
}

DetailIncidentBlock& DetailIncidentBlock::operator=(const DetailIncidentBlock& other)
{
    if (this != &other) {
        key = other.key;
        SetContents(other.payloads.get(), other.masks.get(), other.byteCount);
    }
    return *this;
}

void DetailIncidentBlock::FreeBuffers()
{
    // The byte count is left alone here, so callers must set it themselves.
    payloads.reset();
    masks.reset();
    capacity = 0;
}

int32_t DetailIncidentBlock::SetContents(const void* source, const void* sourceMasks, int32_t bytes)
{
    if (!source || bytes < 0)
        bytes = 0;
    // A trailing partial payload is dropped: 25 bytes become 20.
    bytes -= bytes % kDetailRecordSize;
    if (bytes > kMaxBytes)
        bytes = kMaxBytes;
    if (bytes == 0) {
        FreeBuffers();
        byteCount = 0;
        return 0;
    }
    // A source inside our own buffers would be freed under us: copy it first.
    std::unique_ptr<uint8_t[]> heldPayloads;
    std::unique_ptr<uint8_t[]> heldMasks;
    auto inside = [this](const void* p) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return p && ((payloads && b >= payloads.get() && b < payloads.get() + capacity) ||
                     (masks && b >= masks.get() && b < masks.get() + capacity));
    };
    if (inside(source) || inside(sourceMasks)) {
        heldPayloads.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
        // When this copy cannot be allocated, the block keeps its old contents and answers their
        // size.
        if (!heldPayloads)
            return byteCount;
        std::memcpy(heldPayloads.get(), source, size_t(bytes));
        source = heldPayloads.get();
        if (sourceMasks) {
            heldMasks.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
            if (!heldMasks)
                return byteCount;
            std::memcpy(heldMasks.get(), sourceMasks, size_t(bytes));
            sourceMasks = heldMasks.get();
        }
    }
    // Buffers are reused while they are large enough. Growing frees the masks too, because
    // capacity describes both buffers.
    if (capacity < bytes) {
        FreeBuffers();
        payloads.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
        if (!payloads) {
            byteCount = 0;
            return 0;
        }
        capacity = bytes;
    }
    std::memcpy(payloads.get(), source, size_t(bytes));
    if (sourceMasks) {
        if (!masks) {
            // Sized to capacity, not to bytes: with a capacity of 50 and 30 bytes stored, a later
            // 40 bytes of masks must still fit this buffer.
            masks.reset(new (std::nothrow) uint8_t[size_t(capacity)]);
            if (!masks) {
                byteCount = bytes;
                return bytes;
            }
        }
        std::memcpy(masks.get(), sourceMasks, size_t(bytes));
    } else {
        // Masks left from earlier contents would make HasMasks true and send StoreLoaded down the
        // partially shared path.
        masks.reset();
    }
    byteCount = bytes;
    return bytes;
}

void DetailIncidentBlock::SwapBytes(int32_t versionA, int32_t versionB)
{
    // The tag is reversed before the payload loop because the layout lookup below reads it.
    SwapBytes16(&key.tag);
    SwapBytes16(&key.cmp1);
    SwapBytes16(&key.cmp2);
    SwapBytes16(&key.partId);
    if (!payloads)
        return;
    const int32_t incidents = CountIncidents();
    for (int32_t i = 0; i < incidents; ++i) {
        const SwapLayout* layout = GetDetailSwapLayout(key.tag, int16_t(i), versionA, versionB);
        SwapDetailPayload(layout, payloads.get() + i * kDetailRecordSize,
                          masks ? masks.get() + i * kDetailRecordSize : nullptr);
    }
}

bool DetailIncidentBlock::StoreLoaded(int32_t versionA)
{
    // SetContents stores at most 32,767 payloads, so the count fits an int16_t.
    const int16_t n = int16_t(CountIncidents());
    const auto* stored = reinterpret_cast<const DETAILBLOCK*>(payloads.get());
    if (HasMasks()) {
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(key.tag));
        // The cast gives null both for a missing manager and for one of another kind, so masks are
        // never stored without a manager that keeps them.
        if (!partial)
            return false;
        partial->recordLayoutVersion = uint32_t(versionA);
        if (n > 0) {
            partial->SaveUnlinkMasks(key, n, reinterpret_cast<const DETAILBLOCK*>(masks.get()),
                                     partial->GetUndoList());
            partial->SavePartDataMultiple(key, n, stored, partial->GetUndoList());
        }
        return true;
    }
    DetailRecMgr* mgr = GetDetailRecMgr(key.tag);
    if (!mgr)
        return false;
    // The layout version is set even when the block has no incidents, and that case still answers
    // true.
    mgr->recordLayoutVersion = uint32_t(versionA);
    if (n > 0)
        mgr->SaveMultiple(key, n, stored, mgr->GetUndoList());
    return true;
}

bool DetailIncidentBlock::Export()
{
    DetailRecMgr* mgr = GetDetailRecMgr(key.tag);
    return mgr && mgr->ExportIncidents(*this);
}

void DetailIncidentBlock::Import()
{
    if (DetailRecMgr* mgr = GetDetailRecMgr(key.tag))
        mgr->ImportIncidents(*this);
}
