// Rebuilding the instrument list after edits that change the staves or
// their play settings (undo and redo among them).
#pragma once

#include <cstdint>

// When a document is open, rebuilds the program's instrument-list model.
void RefreshInstrumentListModel();

// The instrument a new staff plays: the application installs the chooser
// (the instrument list's child dialog for the staff's row, counted from 0),
// which answers the chosen instrument's route or a negative number when
// nothing was chosen. Without a chooser the answer is -1.
using InstrumentListChooser = int32_t (*)(int32_t index);
void SetInstrumentListChooser(InstrumentListChooser chooser);
int32_t RunInstrumentListChildDialog(int32_t index);
