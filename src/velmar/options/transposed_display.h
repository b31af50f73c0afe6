// Whether the document view shows the score transposed (each staff at its
// written pitch, with its transposition clef where the staff asks for one)
// rather than at concert pitch. A view setting of the current document,
// set by the view's command; off until then. UI thread only.
#pragma once

extern bool TransposedDisplay;
