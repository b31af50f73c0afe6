// The document's playback interpretation settings: a 36-byte block that the
// interpretation plug-in owns, kept as other-record array data (tag 158,
// cmper 1, from incidence 0). The program reads only the style word.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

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
constexpr int32_t kInterpretationSettingsUndoId = IDS_INTERPRETATION_SETTINGS_UNDO;

// The document's interpretation settings record.
struct InterpretationOptions {
    // Reads the 36 bytes into `record`; nonzero when exactly 36 were read.
    // Otherwise the block is made (all zero but the style: 1 while program
    // option 371 is off, else 18, or 5 when the document's swing option is
    // above 0) and saved in a forced undo edit of its own kept even when
    // empty; the answer is then that edit's close.
    static int32_t LoadOrCreate(uint8_t* record);
    // The block as LoadOrCreate would answer it, without making it: the
    // stored 36 bytes, or the block it would make. True when stored.
    static bool LoadOrDefault(uint8_t* record);
};

// LoadOrCreate for callers that want a yes or no: true when the block was
// read or made.
bool LoadInterpretationSettings(uint8_t* buffer);
// The style word of a loaded block.
int16_t GetInterpretationStyle(const uint8_t* buffer);

// Where a style stands in the interpretation style list; 18 when it is not
// in the list.
int16_t FindInterpretationStyleIndex(int16_t style);
// Runs item 1 of the playback-interpretation plug-in without data; its
// answer, or the plug-in invocation's when the plug-in is not loaded.
bool RunPlaybackInterpretationItem();
