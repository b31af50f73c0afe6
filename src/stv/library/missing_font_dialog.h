// The question asked when a library or clip names a font that is not
// installed: keep the font by its name, choose a font to stand in for it, or
// cancel the import.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

constexpr int32_t kMissingFontDialog = IDD_MISSING_FONT;
enum : int32_t {
    kMissingFontCancel = 0,
    kMissingFontAddByName = 10,  // also the check box's item
    kMissingFontChoose = 20,
    kMissingFontNameItem = 30,
};

// Shows the dialog for the font name; its answer (one of the three above).
int32_t AskMissingFont(const char* name);
// The font chooser starting at the document's font 1, size 12: the chosen
// face, or false when the user cancelled.
bool ChooseSubstituteFont(char* face, int32_t size);
