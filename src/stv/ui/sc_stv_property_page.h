// The program's property sheet and page bases: a page records its template
// as the help context when it becomes active, and offers the item operations
// of the program's dialogs on its own window.
#pragma once

#include <cstdint>

#include "mfc/afxdlgs.h"

// The template id of the page shown last (the help context of the sheet).
int32_t GetPropertyPageHelpContext();

class SCStvPropertyPage : public CPropertyPage {
public:
    explicit SCStvPropertyPage(UINT templateId);

    BOOL OnSetActive() override;

    bool IsItemChecked(int item) const;
    void CheckItem(int item, bool on);
    void EnableItem(int item, bool enable);
    void ShowItem(int item, bool shown);
};

class SCStvPropertySheet : public CPropertySheet {
public:
    SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage);
};
