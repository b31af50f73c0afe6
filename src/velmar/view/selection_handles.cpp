#include "velmar/view/selection_handles.h"

namespace {
bool selectionHandlesShown = true;
}  // namespace

void ShowSelectionHandles(bool show)
{
    selectionHandlesShown = show;
}

bool AreSelectionHandlesShown()
{
    return selectionHandlesShown;
}
