// The record tags that the definition readers and writers name.
#pragma once

#include <cstdint>

constexpr uint16_t kLibFontTag = 144;
constexpr uint16_t kLibGraphicTag = 216;
constexpr uint16_t kLibChordSuffixTag = 125;
constexpr uint16_t kLibChordSuffixNotesTag = 126;
constexpr uint16_t kLibSuffixFretboardTag = 148;
constexpr uint16_t kLibFretInstrumentTag = 149;
constexpr uint16_t kLibFretboardDetailTag = 1043;
