/*
 * Widens a redraw request to all open documents by setting one more hint bit.
 */
#include "stv/ui/document_views.h"

void UpdateAllDocumentViews(uint32_t hint)
{
    UpdateDocumentViews(hint | kUpdateAllDocumentsHint);
}
