// The three zoom percentages a person defines among the view preferences;
// the score views' custom zoom commands go to them. They live in the
// program options (entries 437 to 439), so they are kept between runs.
#pragma once

#include <cstdint>

// Entries of the program options array.
constexpr int32_t kOptionDefinedZoom1 = 437;
constexpr int32_t kOptionDefinedZoom2 = 438;
constexpr int32_t kOptionDefinedZoom3 = 439;

// 2 gives zoom 2, 3 zoom 3, any other index zoom 1.
int16_t GetDefinedZoom(int32_t index);
// Index 1, 2 or 3 stores the value; other indexes do nothing.
void SetDefinedZoom(int32_t index, int16_t value);
