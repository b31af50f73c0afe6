// The program's modal dialog base: dialog-item operations on its own window.
#pragma once

#include "stv/ui/sc_win_dialog.h"

class SCStavioDialog : public SCWinDialog {
public:
    explicit SCStavioDialog(UINT templateId, CWnd* parent = nullptr);
    ~SCStavioDialog() override;

    void OnOK() override;
    void OnCancel() override;

    virtual HWND GetItem(int item);
    virtual void SetItemStringID(int item, int stringId);
    virtual void SetItemText(int item, const char* text);
    virtual int GetItemText(int item, char* buffer, int16_t size);
};
