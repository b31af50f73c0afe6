// A bookmark of the current document: a named view position (other record
// 123, cmper = bookmark number, 72 bytes from incidence 0). A page-view
// bookmark names a page and the view's offsets on it; a scroll-view one a
// measure, a staff and a staff set. Plug-ins see the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include "resources/resource_ids.h"

constexpr uint16_t kBookmarkRecordTag = 123;
constexpr int16_t kBookmarkPageView = 0;
constexpr int16_t kBookmarkScrollView = 1;
// A third kind, compared on five words.
constexpr int16_t kBookmarkThirdKind = 2;
constexpr int32_t kBookmarkNameSize = 48;

// Undo texts of the bookmark edits.
constexpr int32_t kCreateBookmarkUndo = IDS_BOOKMARK_UNDO_TEXT;
constexpr int32_t kSaveBookmarkUndo = IDS_SAVE_BOOKMARK_UNDO;
constexpr int32_t kDeleteBookmarkUndo = IDS_DELETE_BOOKMARK_UNDO;
// New bookmarks take free numbers from here.
constexpr uint16_t kFirstBookmarkNumber = 0x8000;

// Bits of the option flags.
enum : int16_t {
    kBookmarkOptionBit0 = 0x0001,
    kBookmarkOptionBit1 = 0x0002,
};

#pragma pack(push, 2)
struct Bookmark {
    char name[kBookmarkNameSize] = {};  // zero-terminated
    int16_t kind = 0;
    int16_t zoom = 0;      // view percentage
    int16_t zoomFlag = 0;  // bit 0: the zoom is taken along
    int16_t reserved1[3] = {};
    int16_t position1 = 0;  // page (page view) or measure (scroll view)
    int16_t position2 = 0;  // horizontal offset, VVPU (page view), or staff (scroll view)
    int16_t position3 = 0;  // vertical offset, VVPU (page view), or staff-list id (scroll view)
    int16_t optionFlags = 0;
    int16_t position4 = 0;  // the third kind's
    int16_t reserved2 = 0;

    // False (and the bookmark zeroed) when the current document has none of
    // this number. A stored name without its terminator is cut to 47
    // characters.
    bool Load(uint16_t id);
    // The 72 bytes as they are, without an undoable edit of its own.
    bool Save(uint16_t id) const;
};
#pragma pack(pop)
static_assert(sizeof(Bookmark) == 72);
static_assert(offsetof(Bookmark, zoomFlag) == 52);
static_assert(offsetof(Bookmark, position1) == 60);
static_assert(offsetof(Bookmark, optionFlags) == 66);
static_assert(offsetof(Bookmark, position4) == 68);

// Kind, zoom, zoom flag and the 48 name bytes equal, then by kind: page
// view positions 1-3 and the option flags; scroll view positions 1-3; the
// third kind positions 1-3, the option flags and position 4.
bool BookmarksEqual(const Bookmark& a, const Bookmark& b);
// A new bookmark under the number after the highest in use, at least 0x8000
// (undo text 5906);
// its number, 0 when it could not be stored.
uint16_t CreateBookmark(const Bookmark& bookmark);
// Stores the bookmark under its number (undo text 5907).
bool SaveBookmark(const Bookmark& bookmark, uint16_t number);
// Deletes every incidence of the bookmark (undo text 5908).
bool DeleteBookmark(uint16_t number);
