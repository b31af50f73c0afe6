// The records every new document starts with: its options, one staff with a
// five-line staff spec and its playback record in the score's staff list, one
// measure, one system on one page, the layer setting and layer preferences,
// the baselines, the multimeasure-rest shape, the default fonts and custom
// lines, the clef metatools, a fretted instrument and fretboard style and the
// score's part definition. The document ends clean and without undo steps.
#pragma once

// Fills the current, empty document, its pages of the system's paper.
void InitNewDocumentContent();
// The score's and the parts' page formats take the system's default paper
// (StvGetSystemPaper: A4 for most of the world), their margins kept.
void UseSystemPaperForPageFormats();
// Custom lines 1 (the wavy character line) and 2 (a solid line of width
// 224), unless line 1 exists already. The upgrade of older documents calls
// it too.
void CreateDefaultCustomLines();
// A solid line with an arrowhead at its end for the custom-line shapes,
// unless the document names one already. The upgrade of older documents
// calls it too.
void CreateDefaultExtraCustomLine();
// The document-wide chord baseline (144 VVPU above the staff) and the
// expression baselines above (144) and below (-144) it.
void SaveDefaultBaselines1010();
void SaveDefaultBaselines1011And1012();
// The bar shape of multimeasure rests under a new shape number, which the
// document's default multimeasure-rest settings then name. False when no
// number is free or the shape was not stored.
bool CreateDefaultMultiMeasRestShape();
