// The menu commands of the small value dialogs (ten items, ten flag bits,
// a dot adjustment, a size, a number, a list of numbers, a lyric choice,
// two percentages, a layer's flags), the line option dialogs (dashes, line
// width, arrowheads, shade, a value with its unit) and the two character
// marking dialogs. What
// these values belong to is not settled in the program: each command opens
// its dialog on the values the last confirmed run left (the dialog's own
// starting values before the first one) and keeps what OK gives back for
// the rest of the run; nothing else reads them yet. UI thread only.
#pragma once

#include <cstdint>

void RunChooseItemsCommand();
void RunFlagBitsCommand();
void RunDotAdjustmentCommand();
void RunSizeChoiceCommand();
void RunCharacterMarkingCommand();
void RunCharacterMarkingOptionsCommand();
void RunNumberCommand();
void RunNumberListCommand();
void RunLyricChoiceCommand();
void RunResizePercentCommand();
void RunScalePercentCommand();
void RunLayerFlagsCommand();
void RunDashedLineCommand();
void RunLineWidthCommand();
void RunArrowheadsCommand();
void RunShadeCommand();
void RunValueWithUnitCommand();

// The kept values, as the next run opens on them.
struct KeptDialogValues {
    uint8_t items[12] = {};  // ten item flags, then two bytes the dialog clears
    uint8_t noItems = 0;
    uint16_t flagBits = 0x0800;
    int16_t dotAdjustment[6] = {};
    uint8_t sizeMode = 1;  // 1 a percentage, 0 a length
    uint16_t size = 100;
    uint8_t marking[20] = {};
    uint8_t markingOptions[20] = {};
    int32_t number = 1;
    int16_t numbers[8] = {};
    int16_t lyricKind = 0;
    int16_t lyricNumber = 1;
    uint8_t lyricFlag = 0;
    int16_t resizePercent = 100;
    int16_t scalePercent = 100;
    uint16_t layerFlags = 0;
    uint8_t layerOption = 0;
    int32_t dash = 18;
    int32_t dashGap = 18;
    int32_t lineWidth64 = 6 * 64;  // 1/64 VVPU: a quarter of a staff space
    int16_t arrowheads[6] = {};
    int16_t shadePercent = 0;
    uint8_t shadeFlag = 0;
    int32_t value = 72;
    int32_t valueUnit = 1;
};
KeptDialogValues& GetKeptDialogValues();
// Back to the starting values (tests).
void ResetKeptDialogValues();
