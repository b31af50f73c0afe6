// Two twin dialogs over a 20-byte record of a marking drawn with one
// character (templates 1516 and 63553): the character or the default one,
// its own font or the document's, a count from 1 to 1000, two offsets and
// the switch of the second offset. They differ in where the record keeps
// each field and in the default font. The launchers work on a copy and
// write it back on OK. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"

constexpr int kCharacterMarkingDialog = 1516;
constexpr int kCharacterMarkingAltDialog = 63553;
constexpr int32_t kCharacterMarkingRecordBytes = 20;
constexpr int16_t kCharacterMarkingMaxCount = 1000;

enum : int {
    kMarkingFirstOffsetField = 6,
    kMarkingSecondOffsetLabel = 7,
    kMarkingSecondOffsetField = 8,
    kMarkingSecondOffsetCheck = 9,
    kMarkingCountField = 12,
    kMarkingDefaultFontCheck = 15,
    kMarkingOwnFontButton = 16,
    kMarkingFontDescription = 17,
    kMarkingCharacterButton = 19,
    kMarkingCharacterField = 20,
    kMarkingDefaultCharCheck = 21,
};

// Bits of the record's flag word.
constexpr uint16_t kMarkingOwnFont = 0x0001;
constexpr uint16_t kMarkingSecondOffset = 0x0002;

// Where one template keeps each field (byte offsets); the font is always
// at 10 (font id, size, effects).
struct CharacterMarkingLayout {
    int32_t count;
    int32_t firstOffset;   // field 6
    int32_t secondOffset;  // field 8
    int32_t character;
    int32_t flags;
};
constexpr CharacterMarkingLayout kCharacterMarkingLayout = {2, 6, 4, 8, 16};
constexpr CharacterMarkingLayout kCharacterMarkingAltLayout = {2, 4, 16, 6, 8};
constexpr int32_t kCharacterMarkingFontOffset = 10;

bool EditCharacterMarking(HWND parent, uint8_t* record, uint16_t defaultCharacter);
bool EditCharacterMarkingAlt(HWND parent, uint8_t* record, uint16_t defaultCharacter, const FONTSPEC& defaultFont);
