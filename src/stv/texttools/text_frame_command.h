// The frame of a text the text tool has marked, edited in the text frame
// dialog (its shape, offsets, inset and whether it is drawn): from the text
// context menu and from Edit > Text Frame. UI thread only.
#pragma once

struct SELECTIONS;

// The text's block edited in the dialog as one undo step; false when the
// handle names no stored text, on Cancel, or when the block could not be
// stored again (nothing is changed then).
bool EditFrameOfTextHandle(const SELECTIONS* handle);

// The first marked handle of the text tool when it is current, no text is
// being typed into and the handle's text is stored; null otherwise.
SELECTIONS* MarkedTextHandle();
