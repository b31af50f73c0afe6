// The toolbox's cool toolbar: a dockable toolbar whose buttons the user may
// customise, with three image lists (normal, hot, disabled), drop-down
// buttons and a button layout kept in the registry as binary data (the
// command ids in order). The common controls' notifications of
// customisation reach the virtual handlers below, as MFC reflects them to
// the bar. Customize runs the customise dialog without a user: it asks for
// the offered buttons one by one (get-button-info until it answers FALSE)
// and then ends the adjustment.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxext.h"
#include "win32/commctrl.h"
#include "win32/winreg.h"

#define TBSTYLE_DROPDOWN 0x0008

// The get-button-info request: the index asked for, the button to fill and
// a text buffer of cchText characters.
typedef struct tagNMTOOLBARA {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
} NMTOOLBARA, *LPNMTOOLBARA;

class STVPLATFORM_API COXCoolToolBar : public CToolBar {
public:
    COXCoolToolBar();
    ~COXCoolToolBar() override;

    void EnableCustomizing(BOOL enable = TRUE) { m_customizable = enable; }
    BOOL IsCustomizable() const { return m_customizable; }
    // Runs the customise dialog (FALSE when customising is off).
    BOOL Customize();
    // The buttons customisation may offer.
    void SetCustomizeButtons(const TBBUTTON* buttons, int count);
    const std::vector<TBBUTTON>& GetCustomizeButtons() const { return m_offered; }

    // The button records of the bar (the command ids become its buttons).
    BOOL SetButtonRecords(const TBBUTTON* buttons, int count);
    const TBBUTTON* GetButtonRecord(int index) const;
    void SetButtonStyle(int index, BYTE style);
    void SetDropDownArrows(BOOL show) { m_dropDownArrows = show; }
    BOOL HasDropDownArrows() const { return m_dropDownArrows; }

    // The classic strip: a bitmap resource cut into images of the image
    // size into the normal list the bar then owns.
    BOOL LoadBitmapStrip(HINSTANCE module, UINT bitmapId);
    void SetImageLists(HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled);
    HIMAGELIST GetHotImageList() const { return m_hot; }
    HIMAGELIST GetDisabledImageList() const { return m_disabled; }
    // The bar's size follows its buttons.
    void AutoSize();

    // The layout under root\\subKey as the binary value `name`: the command
    // ids. Restore keeps the layout when there is none or it is damaged.
    BOOL SaveState(HKEY root, const char* subKey, const char* name) const;
    BOOL RestoreState(HKEY root, const char* subKey, const char* name);
    // A stored layout: 32-bit little-endian command ids, each one of the
    // known buttons (others are left out). FALSE, `out` untouched, when the
    // bytes are no whole number of ids.
    static BOOL ReadLayout(const BYTE* data, DWORD size, const std::vector<TBBUTTON>& known,
                           std::vector<TBBUTTON>* out);

protected:
    // The reflected notifications of customisation.
    virtual void OnBeginAdjust() {}
    virtual void OnEndAdjust() {}
    virtual BOOL OnQueryInsert(int) { return TRUE; }
    virtual BOOL OnQueryDelete(int) { return TRUE; }
    virtual BOOL OnGetButtonInfo(NMTOOLBARA*) { return FALSE; }
    virtual void OnToolbarChange() {}
    virtual void OnCustomizeHelp() {}
    virtual BOOL OnReset() { return TRUE; }

private:
    void ApplyRecords();

    BOOL m_customizable = FALSE;
    BOOL m_dropDownArrows = FALSE;
    std::vector<TBBUTTON> m_records;
    std::vector<TBBUTTON> m_offered;
    HIMAGELIST m_normal = nullptr;
    HIMAGELIST m_hot = nullptr;
    HIMAGELIST m_disabled = nullptr;
    HIMAGELIST m_ownedStrip = nullptr;
};
