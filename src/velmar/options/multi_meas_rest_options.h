// The document's default multimeasure-rest settings (document-option record
// 39, the 24 bytes of a multimeasure rest): what every rest made by the
// automatic creation starts from.
//
// The value starts at the defaults of a new rest; the document options load
// and store it with the other option records. UI thread only.
#pragma once

#include "velmar/layout/multi_meas_rest.h"

constexpr uint16_t kMultiMeasRestOptionTag = 39;

extern MultiMeasRest DefaultMultiMeasRest;

// Back to the defaults of a new rest.
void ResetMultiMeasRestOptions();
// Reads the 24 bytes from the current document's option record; a missing or
// short record keeps the value.
void LoadMultiMeasRestOptions();
// Writes the 24 bytes as the option record; a document without the record
// gets one only when the value differs from the defaults of a new rest, or
// with `create`.
// Afterwards a number threshold below 1 is raised to 1 in memory (the record
// keeps the value written).
void SaveMultiMeasRestOptions(bool create = false);
