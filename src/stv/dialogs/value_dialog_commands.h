// The menu commands of the small value dialogs (ten items, ten flag bits,
// a dot adjustment, a size) and of the two character marking dialogs. What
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
};
KeptDialogValues& GetKeptDialogValues();
// Back to the starting values (tests).
void ResetKeptDialogValues();
