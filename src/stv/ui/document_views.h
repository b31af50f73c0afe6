// Redrawing the views of every open document after an edit that may show
// anywhere (a definition that assignments use, an edited shape).
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"

// Every open document with this bit (all views of the current one without).
constexpr uint32_t kUpdateAllDocumentsHint = 0x8000;

// UpdateDocumentViews with the every-document bit added.
void UpdateAllDocumentViews(uint32_t hint);
