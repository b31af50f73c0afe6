// Rebuilding the instrument list after edits that change the staves or
// their play settings (undo and redo among them).
#pragma once

// When a document is open, rebuilds the program's instrument-list model.
void RefreshInstrumentListModel();
