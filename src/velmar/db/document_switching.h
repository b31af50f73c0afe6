// How documents come and go in the engine and how the current document and
// the current part are switched: leaving a document stores its live dirty
// state, its selection (and, for a titled document, its options) in its row;
// entering it brings them back. UI thread only.
#pragma once

#include <cstdint>

// Error of SetCurrentDocument when the target row cannot be read.
constexpr int32_t kDocumentRowUnreadable = -101;

// Leaves the current document and makes a new row current; answers its
// number, 0 when no row can be appended (the previous document is then
// current again), or a negative answer of leaving.
int32_t NewDocument();
// Empties the document's records and frees its row; the previous document
// stays current unless it was the closed one. Answers 0.
int32_t CloseDocument(int16_t document);
// Answers the document current before, or a negative code.
int32_t SetCurrentDocument(int16_t document);
// Answers the document that was current (0 when none), or -1 when its row
// cannot be read (nothing then changes).
int32_t LeaveCurrentDocument();
// Switches the part every record operation sees and reloads its view
// settings; with `updateView` the current music window shows the part at the
// staff and measure where the selection started.
void SetCurrentPartID(int16_t partId, bool updateView);
