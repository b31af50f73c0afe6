// Whether the selection display shows the handles of the selection. Work
// that changes the document behind the user's back (the interpretation run
// before playback) hides them and shows them again afterwards.
//
// Least form: the state only; drawing the handles comes with the selection
// display.
#pragma once

void ShowSelectionHandles(bool show);
bool AreSelectionHandlesShown();
