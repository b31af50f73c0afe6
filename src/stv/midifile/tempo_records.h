// The tempo changes of a measure (other record 240, keyed by measure).
#pragma once

#include <cstdint>

constexpr uint16_t kTempoRecordTag = 240;

// Deletes every tempo record of the measure and tells playback when
// something went; true then.
bool DeleteTempoRecords(int16_t measure);
