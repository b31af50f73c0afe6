// The document's default multimeasure-rest settings (document-option record
// 39, the 24 bytes of a multimeasure rest): what every rest made by the
// automatic creation starts from.
//
// Least form: the value starts at the defaults of a new rest and the load
// reads it from the option record; the option pages take it over when they
// arrive. UI thread only.
#pragma once

#include "velmar/layout/multi_meas_rest.h"

constexpr uint16_t kMultiMeasRestOptionTag = 39;

extern MultiMeasRest DefaultMultiMeasRest;

// Back to the defaults of a new rest.
void ResetMultiMeasRestOptions();
// Reads the 24 bytes from the current document's option record; a missing or
// short record keeps the value.
void LoadMultiMeasRestOptions();
