// The document options the smart-shape editing tools read: whether slurs
// that follow the document default use the slur adjustment, and whether
// word extensions are drawn, with their pair of offsets.
#pragma once

#include <cstdint>

uint8_t GetSlurAdjustmentDefault();
void SetSlurAdjustmentDefault(uint8_t value);
uint8_t GetWordExtensionOption();
void SetWordExtensionOption(uint8_t value);
// The two offsets of word extensions (VVPU); the tools read the second.
void GetWordExtensionOffsets(int16_t* first, int16_t* second);
void SetWordExtensionOffsets(int16_t first, int16_t second);
// The defaults of a new document: adjustment off, word extensions on, no
// offsets.
void ResetSmartShapeEditOptions();

// Clears the slur-adjustment option for its lifetime (a drag step draws
// shapes without it) and puts the value back at its end.
class SlurAdjustmentSuspension {
public:
    SlurAdjustmentSuspension() : kept(GetSlurAdjustmentDefault()) { SetSlurAdjustmentDefault(0); }
    ~SlurAdjustmentSuspension() { SetSlurAdjustmentDefault(kept); }
    SlurAdjustmentSuspension(const SlurAdjustmentSuspension&) = delete;
    SlurAdjustmentSuspension& operator=(const SlurAdjustmentSuspension&) = delete;

private:
    uint8_t kept;
};
