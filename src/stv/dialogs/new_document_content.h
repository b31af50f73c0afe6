// The records every new document starts with: its options, one staff with a
// five-line staff spec in the score's staff list, one measure, one system on
// one page, the layer setting, the default fonts and the two default custom
// lines. The document ends clean.
#pragma once

// Fills the current, empty document.
void InitNewDocumentContent();
// Custom lines 1 (the wavy character line) and 2 (a solid line of width
// 224), unless line 1 exists already. The upgrade of older documents calls
// it too.
void CreateDefaultCustomLines();
