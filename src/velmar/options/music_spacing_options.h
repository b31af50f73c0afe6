// The music spacing options of a document: option record 108 (or the older
// 103) at cmper -2 fills the global music spacer.
#pragma once

// Fills the global music spacer from the current document's option records;
// without either record it keeps the defaults of a new document.
void LoadMusicSpacingOptions();
// Stores the global music spacer as record 108.
void SaveMusicSpacingOptions();
