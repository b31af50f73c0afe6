// The explorer-style file dialog as a real window of the window model, played
// by a script or used by a person (see commdlg.h). Internal to the platform
// layer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/commdlg.h"

namespace stvfiledlg {

// A step of the script before the answer.
struct HookedStep {
    enum Kind { Click, Filter, Help } kind = Click;
    int value = 0;  // the control id, or the filter index
};

// What the script plays: the steps, then either a cancel, or a confirm with
// the typed text (or the box kept as it is). A confirm the hook refuses asks
// `next` for the following answer (none: a cancel).
struct HookedAnswer {
    std::vector<HookedStep> clicks;
    bool confirm = false;
    bool keepName = false;
    std::string typed;
    std::function<std::optional<HookedAnswer>()> next;
};

struct HookedOutcome {
    bool confirmed = false;
    bool fileFilled = false;  // lpstrFile holds the answer already
    bool tooSmall = false;    // the answer did not fit lpstrFile
    std::string path;         // the chosen path (the folder of a multi-selection), when confirmed
    std::string defExt;       // the default extension when the dialog closed
    RECT rect{};              // the dialog's rectangle on the screen when it closed
    int refusals = 0;
};

HookedOutcome RunHookedFileDialog(LPOPENFILENAMEA info, const HookedAnswer& answer);

// The dialog as a person uses it, in a modal loop until OK or Cancel (see
// commdlg.h); with a hook the hook's dialog is its child as above.
HookedOutcome RunFileDialogWindow(LPOPENFILENAMEA info, bool save);
// Whether a test drives the person's dialog (StvSetFileDialogDriver).
bool FileDialogHasDriver();

// lpstrFile, nFileOffset, nFileExtension and lpstrFileTitle from the chosen
// path, or with `names` the folder and the names of a multi-selection (the
// title then stays). False, nothing written, when it does not fit nMaxFile.
bool FillChosenFile(LPOPENFILENAMEA info, const std::string& folder, const std::vector<std::string>& names,
                    const std::string& path);

// The answer of CommDlgExtendedError, for the other common dialogs too.
void SetExtendedError(DWORD error);

}  // namespace stvfiledlg
