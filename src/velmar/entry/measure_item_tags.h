// Record tags of the measure-keyed data that the measure moves and the paste
// of measure items carry between measures.
#pragma once

#include <cstdint>

#include "velmar/records/tempo_records.h"

// Staff-measure items (detail records keyed by staff and measure).
constexpr uint16_t kMeasureGraphicAssignTag = 1053;
constexpr uint16_t kMidiControllerDataTag = 1054;
constexpr uint16_t kMeasureTextAssignTag = 1056;

// Measure-level records (other records keyed by measure).
constexpr uint16_t kMeasureRecord221Tag = 221;
