// The Document Options sheet: the option pages of the current document in
// one list sheet. OK (or Apply) applies each changed page as an undoable
// edit of its own, and the document's views are redrawn afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "resources/resource_ids.h"

class SCStvOptionPropertyPage;

constexpr int32_t kDocumentOptionsTitle = IDS_DOCUMENT_OPTIONS_TITLE;

// The pages of the sheet in their list order, each made fresh from the
// current document's options.
std::vector<std::unique_ptr<SCStvOptionPropertyPage>> MakeDocumentOptionPages();

// Runs the sheet modally (over the main window) over the current document, starting on the page
// with template `startPage` (0 the first). True when it closed with OK.
bool RunDocumentOptionsSheet(uint32_t startPage = 0);
