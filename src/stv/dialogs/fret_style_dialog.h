// The fretboard style dialogs: SCFretStyleDlg lists the document's
// fretboard styles, creates, duplicates and deletes them, makes one the
// default and edits every distance, the default fret count, the fret-number
// text and the last-fret flag with a live preview; SCFretItemsDialog edits a
// style's item shapes, the white fingering numbers and the two fonts.
//
// The style dialog stores the style the user leaves (switching, new,
// duplicate, default, OK), each as its own undo step; a new or duplicated
// style has id 0 until stored. Cancel stores nothing more.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"

// Fills the combo with every stored fretboard style (its name, its id as
// the value) in ascending id order, sorts them by name and selects the
// style of the id; the position selected (0 when none).
int FillFretStyleCombo(DlgValueCombo& combo, uint16_t styleId);
