// The document option that sets how finely curves are flattened into
// points: a value between 1 and 128 (128 / value is the step through the
// 128 sample positions of a curve).
#pragma once

#include <cstdint>

constexpr int16_t kDefaultCurveResolution = 16;
// What a new document (and one without the record) has.
constexpr int16_t kNewDocumentCurveResolution = 32;

// The current document's curve resolution.
int16_t GetCurveResolution();
// Stores a value as loaded: 0 or less becomes the default 16, above 128 becomes 128.
void SetCurveResolution(int16_t value);
