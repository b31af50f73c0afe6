// Chord symbols following a key change of the measure they stand in.
#pragma once

#include <cstdint>

class KeySpec;

constexpr uint16_t kChordAssignTag = 1104;
constexpr int16_t kChordAssignIncidents = 3;

// Every chord symbol of the staff measure (detail 1104, three incidences
// each, by index from 0 until one is missing or the index reaches 0x7FFF)
// brought to the new key for the key-change mode and saved; the number of
// chord symbols visited.
int16_t ChangeKeyOfChords(int16_t staff, int16_t measure, int32_t mode, const KeySpec& newKey,
                          const KeySpec& oldKey);
