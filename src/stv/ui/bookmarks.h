// The bookmarks of the open documents: each document's list sorted by name,
// the bookmark menu built from it (two fixed items, a separator while there
// are bookmarks, then one item a bookmark from command 10640), the jump of
// the current music window to a bookmark, and the default name of a new
// one. UI thread only.
#pragma once

#include <cstdint>
#include <cstddef>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct Bookmark;

// Command of the first bookmark item; the next ones follow.
constexpr UINT kFirstBookmarkCommand = 10640;
// Items of the menu before the separator.
constexpr int kBookmarkMenuFixedItems = 2;
// The text the default name starts with.
constexpr UINT kDefaultBookmarkNameString = IDS_DEFAULT_BOOKMARK_NAME;

// The current document's bookmarks read again and sorted by name without
// regard to case, then its menu rebuilt. False when there is no menu, or
// when the menu ends up with fewer items than there are bookmarks.
bool RebuildBookmarkList();
// Destroys the current document's menu and empties its list.
void ClearBookmarkList();

// Menu edits; each does nothing without a menu.
void EnsureBookmarkSeparator(HMENU menu);
void InsertBookmarkMenuItem(HMENU menu, int32_t index, const char* name);
void RemoveBookmarkMenuItem(HMENU menu, int32_t index);
void RemoveBookmarkSeparator(HMENU menu);
void AppendBookmarkMenuItem(HMENU menu, const char* name);

// Moves the current music window to the bookmark: its view mode, page or
// measure, zoom and positions. False when the kind is neither page nor
// scroll view, or without a window.
bool GoToBookmark(const Bookmark& bookmark);

// String 7480 followed by the number of the next bookmark in three places;
// the number only as far as it fits. The last byte is always 0.
void MakeDefaultBookmarkName(char* buffer, size_t size);
