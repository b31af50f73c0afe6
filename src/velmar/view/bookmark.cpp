#include "velmar/view/bookmark.h"

#include <cstring>

#include "velmar/db/record_access_other.h"

namespace {
constexpr int16_t kBookmarkBlocks = int16_t(sizeof(Bookmark) / sizeof(OTHERBLOCK));
static_assert(sizeof(Bookmark) % sizeof(OTHERBLOCK) == 0);
}  // namespace

bool Bookmark::Load(uint16_t id)
{
    OTHERBLOCK blocks[kBookmarkBlocks] = {};
    const bool found = LoadOtherRecords(kBookmarkRecordTag, id, 0, kBookmarkBlocks, blocks, nullptr) ==
                       kBookmarkBlocks;
    *this = Bookmark();
    if (!found)
        return false;
    std::memcpy(this, blocks, sizeof *this);
    name[sizeof name - 1] = '\0';
    return true;
}

bool Bookmark::Save(uint16_t id) const
{
    OTHERBLOCK blocks[kBookmarkBlocks];
    std::memcpy(blocks, this, sizeof *this);
    if (CountOtherIncidents(kBookmarkRecordTag, id) >= kBookmarkBlocks)
        return SaveOtherRecords(kBookmarkRecordTag, id, 0, kBookmarkBlocks, blocks);
    DeleteOtherRecords(kBookmarkRecordTag, id, 0, 0x7FFF);
    return CreateOtherRecords(kBookmarkRecordTag, id, kBookmarkBlocks, blocks) >= 0;
}
