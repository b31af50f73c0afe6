/*
 * Holds all records of one cmper as a flat byte image and moves it between files and the managers
 * that own the live records. For data of the other byte order, SwapBytes must come before
 * StoreLoaded: the first looks the manager up by a reversed tag and has it turn the key round,
 * while the second picks its destination by the tag as it stands. Masks lie beside the records at
 * equal offsets and follow them through copying and swapping. The sort order for undo records of
 * one tag is defined here too.
 */
#include "velmar/db/other_rec_mgr.h"

#include <cstring>

#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/record_byte_order.h"

namespace {

constexpr uint16_t kSpecialSwapTag = 164;

void SwapWordAt(uint8_t* bytes)
{
    const uint8_t b = bytes[0];
    bytes[0] = bytes[1];
    bytes[1] = b;
}

// Swaps the 16-bit words first..last of a block of `length` bytes, as far as
// they lie inside it.
void SwapWordRange(uint8_t* bytes, int32_t length, int32_t first, int32_t last)
{
    // An odd last byte stays untouched: with length 25, word 11 ends at byte 24 and is swapped,
    // but word 12 would need 26 bytes.
    for (int32_t w = first; w <= last && (w + 1) * 2 <= length; ++w)
        SwapWordAt(bytes + w * 2);
}

// One half of a tag-164 block: words 0 to 27 and 29 to 32; word 28 holds two
// bytes and stays.
void SwapTag164Half(uint8_t* bytes, int32_t length)
{
    SwapWordRange(bytes, length, 0, 27);
    SwapWordRange(bytes, length, 29, 32);
}

}  // namespace

int32_t OtherCmperImage::SetContents(const void* source, const void* sourceMasks, int32_t bytes)
{
    if (!source || bytes < 0)
        bytes = 0;
    // The limit is 32767 * 12 = 393204 bytes, so the record count of a stored image fits an
    // int16_t.
    if (bytes > kMaxBytes)
        bytes = kMaxBytes;
    if (bytes == 0) {
        // Swapping with an empty temporary gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(records);
        FreeMasks();
        byteCount = 0;
        return 0;
    }
    // New buffers are filled before they replace the old ones, so a source
    // inside the image's own buffers stays readable while it is copied.
    if (GetCapacity() < bytes) {
        std::vector<uint8_t> grown(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + bytes);
        std::vector<uint8_t> grownMasks;
        if (sourceMasks)
            grownMasks.assign(static_cast<const uint8_t*>(sourceMasks),
                              static_cast<const uint8_t*>(sourceMasks) + bytes);
        records.swap(grown);
        masks.swap(grownMasks);
        byteCount = bytes;
        return bytes;
    }
    // The source may overlap this buffer, so memcpy would not do. The buffer keeps its size:
    // refilling a 36-byte image with 24 bytes leaves a capacity of 36 and stale bytes at the end,
    // and only byteCount marks where the image stops.
    std::memmove(records.data(), source, size_t(bytes));
    if (sourceMasks) {
        // The fresh buffer is as long as the record buffer, with zeros after the copied masks, and
        // is filled before the swap because the source may lie in the old masks.
        if (masks.size() < records.size()) {
            std::vector<uint8_t> fresh(records.size(), 0);
            std::memcpy(fresh.data(), sourceMasks, size_t(bytes));
            masks.swap(fresh);
        } else {
            std::memmove(masks.data(), sourceMasks, size_t(bytes));
        }
    } else {
        FreeMasks();
    }
    byteCount = bytes;
    return bytes;
}

void OtherCmperImage::SwapBytes(int32_t versionA, int32_t versionB, int32_t incident)
{
    // Only a copy is reversed, as the manager reverses the key itself. Tag 164 (0x00A4) arrives as
    // 0xA400 and is looked up as 164.
    uint16_t tag = key.tag;
    SwapBytes16(&tag);
    if (OtherRecMgr* mgr = GetOtherRecMgr(tag))
        mgr->SwapRecordBytes(*this, versionA, versionB, incident);
}

bool OtherCmperImage::StoreLoaded(int32_t versionA)
{
    // The stores below read through raw pointers, so a byte count larger than either buffer is
    // refused before any manager is touched.
    if (records.size() < size_t(byteCount) || (HasMasks() && masks.size() < size_t(byteCount)))
        return false;
    const int16_t n = int16_t(byteCount / kOtherRecordSize);
    const auto* stored = reinterpret_cast<const OTHERBLOCK*>(records.data());
    if (HasMasks()) {
        // The cast gives null both for a missing manager and for one of another kind, so one test
        // covers both.
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(key.tag));
        if (!partial)
            return false;
        partial->recordLayoutVersion = uint32_t(versionA);
        partial->SaveUnlinkMasks(key, n, reinterpret_cast<const OTHERBLOCK*>(masks.data()), partial->GetUndoList());
        return partial->SavePartRecords(key, n, stored, partial->GetUndoList()) > 0;
    }
    if (key.tag == kMeasureSpecTag) {
        MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
        if (!measures)
            return false;
        measures->LoadStoredRecord(key, records.data(), byteCount, uint32_t(versionA));
        return true;
    }
    OtherRecClassicMgr* classic = GetOtherClassicMgr(key.tag);
    if (!classic)
        return false;
    classic->recordLayoutVersion = uint32_t(versionA);
    // SaveMultiple returns nothing, so the true below means only that a manager was there to take
    // the records.
    classic->SaveMultiple(key, n, stored, classic->GetUndoList());
    return true;
}

bool OtherCmperImage::LoadFromDatabase()
{
    OtherRecMgr* mgr = GetOtherRecMgr(key.tag);
    return mgr && mgr->LoadByKey(*this);
}

void OtherCmperImage::SaveToDatabase()
{
    if (OtherRecMgr* mgr = GetOtherRecMgr(key.tag))
        mgr->SaveByKey(*this);
}

void SwapTag164Block(uint8_t* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return;
    SwapTag164Half(bytes, length);
    // The second half starts at word 33, so the word it skips is word 61 of the whole block.
    if (length > 33 * 2)
        SwapTag164Half(bytes + 33 * 2, length - 33 * 2);
    // Words 71 to 94 are left as they are, and a short block simply ends the ranges early.
    SwapWordRange(bytes, length, 66, 70);
    SwapWordRange(bytes, length, 95, 97);
}

void OtherRecClassicMgr::SwapRecordBytes(OtherCmperImage& image, int32_t versionA, int32_t versionB,
                                         int32_t incident)
{
    // The key is reversed first, and even when no record follows, because the layout lookup and
    // the tag test below read it in native order.
    SwapBytes16(&image.key.tag);
    SwapBytes16(&image.key.cmp1);
    SwapBytes16(&image.key.partId);
    // An image whose byte count claims more than its buffer holds is walked
    // only as far as the buffer goes.
    const int32_t held = image.GetCapacity() < image.byteCount ? image.GetCapacity() : image.byteCount;
    const int32_t records = held / kOtherRecordSize;
    const bool withMasks = image.HasMasks() && image.masks.size() >= size_t(held);
    // A negative incident walks every whole record; otherwise only that one is handled, and one
    // past the end changes nothing but the key.
    for (int32_t k = incident < 0 ? 0 : incident; k < records; ++k) {
        const SwapLayout* layout =
            GetOtherSwapLayout(image.key.tag, image.key.cmp1, int16_t(k), versionA, versionB);
        uint8_t* record = image.records.data() + k * kOtherRecordSize;
        uint8_t* mask = withMasks ? image.masks.data() + k * kOtherRecordSize : nullptr;
        if (!SwapOtherPayload(layout, record, mask)) {
            if (image.key.tag == kSpecialSwapTag) {
                // The records of this tag form one block of words, swapped as a
                // whole; never beyond the records the image holds.
                SwapTag164Block(image.records.data(), held);
                if (withMasks)
                    SwapTag164Block(image.masks.data(), held);
                // Going on to the next record could swap the whole block again and so put its
                // words back.
                return;
            }
        }
        if (incident >= 0)
            return;
    }
}

int OtherRecClassicMgr::CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const
{
    return CompareOtherUndoRecords(a, b);
}

int CompareOtherUndoRecords(const OtherUndoRecord& a, const OtherUndoRecord& b)
{
    if (a.key.cmp1 != b.key.cmp1)
        return a.key.cmp1 < b.key.cmp1 ? -1 : 1;
    if (a.key.partId != b.key.partId)
        return a.key.partId < b.key.partId ? -1 : 1;
    if (a.maskFlag != b.maskFlag)
        return a.maskFlag < b.maskFlag ? -1 : 1;
    // Zero means equal cmper, part, mask flag and incident, even when the kinds differ.
    if (a.key.incident == b.key.incident)
        return 0;
    const bool bothDeleted = a.kind == 2 && b.kind == 2;
    // Deletions of incidents 3 and 5 put 5 first; if either record is of another kind, 3 comes
    // first.
    const bool aFirst = bothDeleted ? a.key.incident > b.key.incident : a.key.incident < b.key.incident;
    return aFirst ? -1 : 1;
}
