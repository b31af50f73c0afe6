// A push button that drops down a menu instead of a list: bound to a dialog
// item and to a menu the dialog fills. Choosing an item makes it the
// button's selection, shows its text as the caption, marks it in the menu
// and tells the dialog as a combo box would (notification code 1). With
// mark-only-while-open the menu stays unmarked except while it is shown.
// UI thread only.
#pragma once

#include <cstdint>

#include "mfc/oxbitmapbutton.h"

class SCMenu;

class USCMenuPopupMenu : public COXBitmapButton {
public:
    explicit USCMenuPopupMenu(bool markOnlyWhileOpen);
    ~USCMenuPopupMenu() override;

    // Stores the dialog, the item and the menu; unless already bound, takes
    // the dialog item over and gives it the drop-down style.
    void Attach(HWND dialog, int32_t controlId, SCMenu* menu, CWnd* parent, bool alreadyBound);
    void DetachMenu() { menu = nullptr; }
    int32_t GetSelection() const { return hasSelection ? selectedId : noneId; }
    void SetItalic(bool on) { italic = on; }
    bool IsItalic() const { return italic; }
    virtual void SetSelection(int32_t id);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    BOOL OnDropDown() override;

private:
    HWND dialog = nullptr;
    int32_t controlId = 0;
    SCMenu* menu = nullptr;
    bool hasSelection = false;
    int32_t selectedId = 0;
    int32_t noneId = 0;
    int32_t noneTextId = 0;
    bool markOnlyWhileOpen;
    bool italic = false;
};
