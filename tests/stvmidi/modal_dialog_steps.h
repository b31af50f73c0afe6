// What a modal-dialog driver does with a dialog of the driver library: the
// test's steps run on the dialog once it is shown, and the template id the
// dialog came from is kept for the test to check.
#pragma once

#include <functional>

#include "win32/winuser.h"

namespace modal_dialog_steps {

struct DialogSteps {
    std::function<void(HWND)> run;
    int templateId = 0;
};

// A driver for StvSetModalDialogDriver with a DialogSteps as its user data.
inline void RunDialogSteps(HWND dialog, int templateId, void* user)
{
    auto* steps = static_cast<DialogSteps*>(user);
    steps->templateId = templateId;
    if (steps->run)
        steps->run(dialog);
}

}  // namespace modal_dialog_steps
