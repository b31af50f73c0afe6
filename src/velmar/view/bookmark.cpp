/*
 * Copies bookmarks as raw bytes to and from record blocks, compares them, and wraps their edits in
 * undo steps. Load and Save only move the data; the free functions open and close the undo edit
 * around it.
 */
#include "velmar/view/bookmark.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"

namespace {
constexpr int16_t kBookmarkBlocks = int16_t(sizeof(Bookmark) / sizeof(OTHERBLOCK));
// A remainder would mean that the block count cuts off the end of the struct.
static_assert(sizeof(Bookmark) % sizeof(OTHERBLOCK) == 0);
}  // namespace

bool Bookmark::Load(uint16_t id)
{
    OTHERBLOCK blocks[kBookmarkBlocks] = {};
    // Fewer blocks than a whole bookmark count as not found, so a partial record never reaches the
    // fields.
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
    // With enough blocks stored they are overwritten in place. Otherwise any partial set is
    // deleted first, so that the new blocks do not join old ones.
    if (CountOtherIncidents(kBookmarkRecordTag, id) >= kBookmarkBlocks)
        return SaveOtherRecords(kBookmarkRecordTag, id, 0, kBookmarkBlocks, blocks);
    DeleteOtherRecords(kBookmarkRecordTag, id, 0, 0x7FFF);
    return CreateOtherRecords(kBookmarkRecordTag, id, kBookmarkBlocks, blocks) >= 0;
}

bool BookmarksEqual(const Bookmark& a, const Bookmark& b)
{
    // All name bytes count, even those after the terminator, so names that read the same can still
    // differ.
    if (a.kind != b.kind || a.zoom != b.zoom || a.zoomFlag != b.zoomFlag ||
        std::memcmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    const bool positions = a.position1 == b.position1 && a.position2 == b.position2 && a.position3 == b.position3;
    switch (a.kind) {
    case kBookmarkPageView:
        return positions && a.optionFlags == b.optionFlags;
    case kBookmarkScrollView:
        return positions;
    case kBookmarkThirdKind:
        return positions && a.optionFlags == b.optionFlags && a.position4 == b.position4;
    default:
        // For any other kind the positions and option flags are not compared.
        return true;
    }
}

uint16_t CreateBookmark(const Bookmark& bookmark)
{
    StartUndoEdit(kCreateBookmarkUndo, 0, 0, nullptr, 0, nullptr);
    // Past the highest number in use: a bookmark deleted and made again (a
    // rename) takes another number than the one it had.
    const uint16_t number = FindFreeOtherCmper(kBookmarkRecordTag, kFirstBookmarkNumber, 0xFFFF, false);
    // Number 0 means none was free, and nothing is saved then. SaveBookmark opens its own undo
    // edit inside this one, and the outer one is closed on failure too.
    const bool saved = number != 0 && SaveBookmark(bookmark, number);
    EndUndoEdit(0, 0);
    return saved ? number : 0;
}

bool SaveBookmark(const Bookmark& bookmark, uint16_t number)
{
    StartUndoEdit(kSaveBookmarkUndo, 0, 0, nullptr, 0, nullptr);
    const bool saved = bookmark.Save(number);
    EndUndoEdit(0, 0);
    return saved;
}

bool DeleteBookmark(uint16_t number)
{
    StartUndoEdit(kDeleteBookmarkUndo, 0, 0, nullptr, 0, nullptr);
    const bool deleted = DeleteOtherRecords(kBookmarkRecordTag, number, 0, 0x7FFF);
    EndUndoEdit(0, 0);
    return deleted;
}
