// The document option that draws every staff with the document's own
// notehead shapes (document-option record 15, word 1; off in a new document).
//
// So far: the value starts off and the load reads it from the option
// record; the option pages take it over when they arrive. UI thread only.
#pragma once

extern bool UseNoteShapes;

// Back to off.
void ResetNoteShapeOptions();
// Reads the value from the current document's option record; a missing
// record keeps it.
void LoadNoteShapeOptions();
