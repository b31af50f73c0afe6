// The dialogs of the clef and ossia tools answered from a script while a test
// runs: the resource library is loaded for their templates, and each modal
// dialog that opens takes the next step of the queue (which fills its items
// and presses a button). A dialog without a step left is cancelled. The
// templates shown are logged in order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace scripted_dialogs {

using DialogStep = std::function<void(HWND dialog)>;

class ScriptedDialogs {
public:
    ScriptedDialogs()
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        RegisterDisplayControlClass(nullptr);
        StvSetModalDialogDriver(&ScriptedDialogs::Drive, this);
    }
    ~ScriptedDialogs()
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        AfxSetResourceHandle(keptResources);
        if (ResourceLibraryHandle)
            FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    bool Loaded() const { return ResourceLibraryHandle != nullptr; }
    void Then(DialogStep step) { steps.push_back(std::move(step)); }

    // Presses a button of the dialog as a click would.
    static void Press(HWND dialog, int button)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    }
    static void Check(HWND dialog, int item, bool on)
    {
        CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
    }
    // A palette cell clicked: the cell's window hears the button go down and up.
    static void ClickCell(HWND dialog, int item)
    {
        HWND cell = GetDlgItem(dialog, item);
        SendMessageA(cell, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(cell, WM_LBUTTONUP, 0, 0);
    }
    static std::string Text(HWND dialog, int item)
    {
        char text[128] = {};
        GetDlgItemTextA(dialog, item, text, sizeof text);
        return text;
    }

    std::vector<int> shown;

private:
    static void Drive(HWND dialog, int templateId, void* user)
    {
        auto* self = static_cast<ScriptedDialogs*>(user);
        self->shown.push_back(templateId);
        if (self->steps.empty()) {
            Press(dialog, IDCANCEL);
            return;
        }
        const DialogStep step = self->steps.front();
        self->steps.erase(self->steps.begin());
        step(dialog);
    }

    std::vector<DialogStep> steps;
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
};

}  // namespace scripted_dialogs
