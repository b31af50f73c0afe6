// The base of the program's dialogs: it keeps its template id, which is also
// its help context; it places itself over the main window when it opens, its
// Help button (32000) opens the topic of that id, and OK or Cancel pressed
// with Control held closes the enclosing dialogs the same way.
#pragma once

#include <cstdint>

#include "mfc/afxwin.h"

// The Help button of every dialog and page.
constexpr int kDialogHelpButton = 32000;
// Sent to the parent by Control+OK and Control+Cancel.
constexpr UINT kDialogChainOK = 32015;
constexpr UINT kDialogChainCancel = 32016;

class SCWinDialog : public CDialog {
public:
    SCWinDialog(UINT templateId, CWnd* parent, bool notifyParent);
    ~SCWinDialog() override;

    // Centred over the main window, x on an 8-pixel grid and neither
    // coordinate negative; the template id goes to the DWLP_USER word.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    virtual bool IsItemChecked(int item);
    virtual bool IsButtonChecked(int item);
    // 1 checked, 2 indeterminate, 0 otherwise.
    virtual int GetItemCheckState(int item);
    virtual void EnableItem(int item, bool enable);

    int32_t GetTemplateId() const { return m_templateId; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int32_t m_templateId;
    uint8_t m_notifyParent;
};

// Where a dialog of the given size lands over a window rectangle.
POINT DialogPlacementOver(const RECT& main, int width, int height);
