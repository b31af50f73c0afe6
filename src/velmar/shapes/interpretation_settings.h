// The document's playback interpretation settings: a 36-byte block that the
// interpretation plug-in owns, kept as other-record array data (tag 158,
// cmper 1, from incidence 0). The program reads only the style word.
#pragma once

#include <cstdint>

constexpr uint16_t kInterpretationSettingsTag = 158;
constexpr uint16_t kInterpretationSettingsCmper = 1;
constexpr int32_t kInterpretationSettingsBytes = 36;
constexpr int32_t kInterpretationStyleOffset = 12;
// Style 1: no interpretation.
constexpr int16_t kInterpretationStyleOff = 1;
// The styles new settings start with when the program option asks for one.
constexpr int16_t kInterpretationStyleDefault = 18;
constexpr int16_t kInterpretationStyleSwing = 5;
// The undo name of creating the settings.
constexpr int32_t kInterpretationSettingsUndoId = 5234;

// Loads the block into the 36-byte buffer. A document without one gets a new
// block (all zero but the style: 1 while program option 371 is off, else 18,
// or 5 when the document's swing option is above 0), saved in an undo edit
// of its own. False only when the new block could not be saved.
bool LoadInterpretationSettings(uint8_t* buffer);
// The style word of a loaded block.
int16_t GetInterpretationStyle(const uint8_t* buffer);
