// The explorer-style file dialog with a hook and a template, as a real
// window of the window model (see commdlg.h). Internal to the platform layer.
#pragma once

#include <string>
#include <vector>

#include "win32/commdlg.h"

namespace stvfiledlg {

// What the script plays: clicks on the template's controls, then either a
// cancel, or a confirm with the typed text (or the box kept as it is).
struct HookedAnswer {
    std::vector<int> clicks;
    bool confirm = false;
    bool keepName = false;
    std::string typed;
};

struct HookedOutcome {
    bool confirmed = false;
    std::string path;    // the chosen path, when confirmed
    std::string defExt;  // the default extension when the dialog closed
    RECT rect{};         // the dialog's rectangle on the screen when it closed
};

HookedOutcome RunHookedFileDialog(LPOPENFILENAMEA info, const HookedAnswer& answer);

}  // namespace stvfiledlg
