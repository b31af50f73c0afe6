// The document options that page and staff layout read, moved between the
// option set and the option records (cmper -2): the score's and the parts'
// page formats, the measure spacing amounts, the staff distances and the
// common and cut time abbreviations. Each option record also holds words of
// other option groups; saving rewrites only the words named here.
#pragma once

#include <cstdint>

// Every layout option back to the defaults of a new document.
void ResetLayoutOptions();
// Resets, then takes what the current document's option records hold; a
// missing record keeps its defaults.
void LoadLayoutOptions();
// Stores the layout options into the current document's option records.
void SaveLayoutOptions();

// The page layout options record (option record 108) of the current
// document in its 45-byte in-memory form: p to t as 32-bit values, u, the
// flag byte, a, b, the scale as a float, c, d, and e widened. False, the form
// all zero, when the document holds no such record.
bool LoadPageLayoutOptionsForm(uint8_t out[45]);
