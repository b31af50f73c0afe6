// A plain combo box of a dialog addressed by 1-based item positions, with the
// two standard fillings the font controls use: the font families (the
// installed ones together with those the document already names) and the
// standard point sizes, whose last entry asks for another size.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The list resource of standard sizes; its last entry opens the size dialog.
constexpr int kStandardFontSizeList = 61500;

class DlgCombo {
public:
    DlgCombo() = default;

    // Binds the combo box `item`; a resource id (not 0) fills it.
    void Attach(HWND dialog, int item, int resourceId = 0);
    // Binds and fills with the font family names, sorted.
    void AttachFontFamilies(HWND dialog, int item);
    // Binds and fills with the standard sizes (the last entry: other sizes).
    void AttachFontSizes(HWND dialog, int item);
    HWND GetDialog() const { return m_dialog; }
    int GetItemId() const { return m_item; }
    HWND GetCombo() const;
    bool HoldsFontFamilies() const { return m_fontFamilies; }

    void Clear();
    int GetCount() const;
    // The new item's 1-based position; 0 when it could not be added.
    int AddItem(const char* text);
    // 1-based, 0 none.
    int GetSel() const;
    void SetSel(int position);
    // The document's number of the selected family (defined when the document
    // has none of that name); -1 when nothing is selected.
    int16_t GetSelFontNumber() const;
    // Selects the family of the document font; false when it is not listed.
    bool SelectFontNumber(int16_t font);
    // Selects the entry that reads as the number; false when none does.
    bool SelectNumberText(int32_t number);
    // Among the items before the last, the last one that reads as the size is
    // selected; else the last (other sizes). True when the size was listed.
    bool SelectSizeNumber(int16_t size);
    // The size of a size combo: the selected entry's number, or, for the
    // last entry, what the size dialog answers from `current` (it may change
    // `fixedSize` too). 0 when nothing was chosen.
    int16_t GetSelSize(bool& fixedSize, int16_t current);

private:
    HWND m_dialog = nullptr;
    int m_item = 0;
    bool m_fontFamilies = false;
};
