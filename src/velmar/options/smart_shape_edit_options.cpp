/*
 * Keeps the slur-adjustment and word-extension options in one file-local struct, reached only
 * through the functions here. Values are stored as given, without a range check.
 */
#include "velmar/options/smart_shape_edit_options.h"

namespace {

struct SmartShapeEditOptions {
    uint8_t slurAdjustmentDefault = 0;
    uint8_t wordExtension = 1;
    int16_t wordExtensionOffsets[2] = {0, 0};
};
SmartShapeEditOptions Options;

}  // namespace

uint8_t GetSlurAdjustmentDefault()
{
    return Options.slurAdjustmentDefault;
}

void SetSlurAdjustmentDefault(uint8_t value)
{
    Options.slurAdjustmentDefault = value;
}

uint8_t GetWordExtensionOption()
{
    return Options.wordExtension;
}

void SetWordExtensionOption(uint8_t value)
{
    Options.wordExtension = value;
}

// Either pointer may be null when the caller wants only one offset.
void GetWordExtensionOffsets(int16_t* first, int16_t* second)
{
    if (first)
        *first = Options.wordExtensionOffsets[0];
    if (second)
        *second = Options.wordExtensionOffsets[1];
}

void SetWordExtensionOffsets(int16_t first, int16_t second)
{
    Options.wordExtensionOffsets[0] = first;
    Options.wordExtensionOffsets[1] = second;
}

void ResetSmartShapeEditOptions()
{
    // A fresh struct takes its member initializers, so new-document defaults are changed there
    // alone.
    Options = SmartShapeEditOptions();
}
