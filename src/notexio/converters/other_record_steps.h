// The other-record kinds that the field tables alone cannot carry: the
// measure-number region of the oldest hosts spread over eight records,
// text strings sized by their text, the instrument definition with its
// percussion map, the fretted instrument stored under the tag of its
// string count, the font read from one record and written as four, the
// file descriptor with its own path string, and the placed graphic made
// from its file.
#pragma once

#include <array>
#include <cstdint>

#include "notexio/natives/record_dispatch.h"

namespace notexio {

constexpr uint32_t kMeasNumberRegionTag = RecordTag('S', 'O', 'M', 'N');
// The oldest region layout: eight records of six words under one number.
constexpr uint32_t kSplitRegionTag = RecordTag('o', 't', 'M', 'N');
constexpr uint16_t kSplitRegionRecord = 12;
constexpr uint32_t kSplitRegionLayout = 0x05000005;
constexpr uint32_t kFretInstrumentTag = RecordTag('O', 6, 'f', 'I');
constexpr uint32_t kFontInfoTag = RecordTag('o', 'n', 'F', 'N');
constexpr uint16_t kFontInfoRecord = 268;
constexpr uint32_t kFontNameTag = RecordTag('o', 't', 'F', 'N');
constexpr uint32_t kPathStringTag = RecordTag('o', 's', 'F', 'p');
// The most bytes a text or path string record may claim; a host that
// reports more is refused rather than trusted.
constexpr uint32_t kLargestOtherText = 1u << 20;

// The record tag of a fretted instrument with that many strings.
uint32_t FretInstrumentTag(int16_t strings);
// A fretted instrument's record and its tuning: as many words from offset
// 60 as the record's string count, at most 24; the others 0.
constexpr uint16_t kFretInstrumentRecord = 108;
constexpr uint16_t kTuningWords = 24;
std::array<int16_t, kTuningWords> FretTuningOfRecord(const std::array<uint8_t, kFretInstrumentRecord>& record);

// Each kind's own operations; a null one is the table's.
extern const RecordConverter kMeasNumberRegionSteps;
extern const RecordConverter kOtherStringSteps;
extern const RecordConverter kInstDefinitionSteps;
extern const RecordConverter kFretInstrumentSteps;
extern const RecordConverter kFontInfoSteps;
extern const RecordConverter kFileDescSteps;
extern const RecordConverter kOtherGraphicSteps;

}  // namespace notexio
