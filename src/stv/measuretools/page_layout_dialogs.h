// The small dialogs of the page operations: how many pages to insert and
// where, which blank pages to delete, which pages to redefine, a page range
// (with or without the page-margins choice) and the confirmation before
// pages are redefined.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kInsertPagesDialogId = IDD_INSERT_PAGES;
constexpr int32_t kDeletePagesDialogId = IDD_DELETE_PAGES;
constexpr int32_t kRedefinePagesDialogId = IDD_REDEFINE_PAGES;
constexpr int32_t kPageRangeChoiceDialogId = IDD_PAGE_RANGE_CHOICE;
constexpr int32_t kPageRangeDialogId = IDD_PAGE_RANGE;
constexpr int32_t kConfirmRedefineDialogId = IDD_CONFIRM_REDEFINE;

// What the insert-pages dialog answers.
struct InsertPagesValues {
    int16_t count = 1;
    int16_t position = 1;  // the new pages' first number
    bool atEnd = false;
};

// Dialog 346 with a count of 1 and the page; on OK with at least one page
// the cached page graphics go and the view is refreshed (no page is
// inserted here); the values when asked.
bool AskInsertPages(HWND parent, int16_t page, InsertPagesValues* values = nullptr);
// Dialog 57157 on the page, then the blank pages of the range deleted in
// one edit; whether a page went.
bool DoDeletePagesCommand(HWND parent, int16_t page);
// Dialog 242 unless the user turned it off; true to go on.
bool ConfirmRedefinePages();
// Dialog 359: the pages and the kind (62061 even, 62062 odd, 62063 all).
bool RunRedefinePagesDialog(HWND parent, int16_t* first, int16_t* last, int32_t* kind);
// Dialog 361: a page range (a blank or 0 last page: 0x7FFF).
bool RunPageRangeDialog(HWND parent, int16_t* first, int16_t* last);
// Dialog 360: the same with the page-margins choice (62064 ticked, 62065).
bool RunPageRangeChoiceDialog(HWND parent, int16_t* first, int16_t* last, int32_t* choice);
