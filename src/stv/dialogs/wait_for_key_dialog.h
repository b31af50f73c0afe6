// A dialog that waits for one key: the prompt is a resource string, the key
// pressed (also while a button has the focus) is recorded with the state of
// the modifier and lock keys; Escape cancels, any other key ends the dialog
// with OK. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/util/tool_key_messages.h"
#include "resources/resource_ids.h"

constexpr UINT kWaitForKeyTemplate = IDD_WAIT_FOR_KEY;
constexpr int kWaitForKeyPrompt = 1371;

// A button of the dialog whose only handler passes a pressed key on to the
// dialog, so that a key is heard whichever control has the focus.
class SCWaitDlgButton {
public:
    bool Subclass(HWND dialog, int item);
    void Release();

private:
    static LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND button = nullptr;
    WNDPROC previous = nullptr;
};

class SCSimpleWaitforKeyDlg : public SCStavioDialog {
public:
    SCSimpleWaitforKeyDlg(int32_t promptString, CWnd* parent = nullptr);
    ~SCSimpleWaitforKeyDlg() override;

    BOOL OnInitDialog() override;
    // Records the key and ends the dialog: Escape cancels, others are OK.
    void OnKey(UINT virtualKey);

    TM_KEYDOWN_DATA key;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SCWaitDlgButton okButton;
    SCWaitDlgButton cancelButton;
    int32_t prompt;
};
