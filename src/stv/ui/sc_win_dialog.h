// The base of the program's dialogs: it keeps its template id, which is also
// its help context.
#pragma once

#include <cstdint>

#include "mfc/afxwin.h"

class SCWinDialog : public CDialog {
public:
    SCWinDialog(UINT templateId, CWnd* parent, bool notifyParent);
    ~SCWinDialog() override;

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
    int32_t m_templateId;
    uint8_t m_notifyParent;
};
