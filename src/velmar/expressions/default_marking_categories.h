// The seven built-in marking categories every document has (dynamics, tempo
// marks, tempo alterations, expressive text, technique text, rehearsal marks,
// miscellaneous), created or repaired after a document is set up or read.
//
// Least form: the default fonts and placement of each category are not
// chosen yet, so the pass creates and repairs nothing and returns at once.
// It keeps its place in the document set-up and the readers.
#pragma once

// Creates the default categories of the current document with fonts chosen
// by its music font family, or normalises those it already has.
void CreateDefaultMarkingCategories();
