// Redrawing the views of the current document after an edit.
//
// Least form: the document's views are the current music view; the hint's
// redraw level and window selection are not told apart yet, so every hint
// invalidates the whole view.
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"

// Every open document with this bit (all views of the current one without).
constexpr uint32_t kUpdateAllDocumentsHint = 0x8000;

void UpdateAllDocumentViews(uint32_t hint);
