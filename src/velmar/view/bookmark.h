// A bookmark of the current document: other record 123 (one cmper a
// bookmark, six 12-byte incidents from 0, 72 bytes in all). A bookmark saved
// in scroll view names a measure in `position`; one saved in page view names
// a page.
#pragma once

#include <cstdint>

constexpr uint16_t kBookmarkRecordTag = 123;
constexpr int16_t kBookmarkScrollView = 1;

struct Bookmark {
    char name[48] = {};
    int16_t kind = 0;  // the view mode it was saved in
    int16_t zoom = 0;
    int32_t options = 0;
    int32_t position = 0;  // a measure (scroll view) or a page
    int32_t x = 0;
    int32_t y = 0;
    int32_t flags = 0;

    // False (and the bookmark zeroed) when the current document has none of
    // this id.
    bool Load(uint16_t id);
    bool Save(uint16_t id) const;
};
static_assert(sizeof(Bookmark) == 72);
