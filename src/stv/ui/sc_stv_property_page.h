// The program's property sheet and page bases: a page records its template
// as the help context when it becomes active, and offers the item operations
// of the program's dialogs on its own window (nothing, or 0, while the page
// has no window).
#pragma once

#include <cstdint>

#include <unicode/unistr.h>

#include "mfc/afxdlgs.h"
#include "velmar/util/tutorix/char_string.h"

// The template id of the page shown last (the help context of the sheet);
// 0 once a sheet of the program is destroyed.
int32_t GetPropertyPageHelpContext();

constexpr int kPageHelpButton = 32000;

class SCStvPropertyPage : public CPropertyPage {
public:
    explicit SCStvPropertyPage(UINT templateId);

    BOOL OnSetActive() override;

protected:
    // The Help button (32000) opens the topic of the page's template id.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

public:

    virtual HWND GetItem(int item);
    virtual void ClearItemText(int item);
    virtual bool IsItemTextEmpty(int item);
    // The checked button from `first` to `last`; 0 when none.
    virtual int GetCheckedRadio(int first, int last);
    virtual void FocusItem(int item);
    virtual void UncheckItem(int item);
    virtual void CheckItem(int item);
    virtual int16_t GetItemShort(int item);
    virtual void SetItemShort(int item, int16_t value);
    virtual uint16_t GetItemUShort(int item);
    virtual void SetItemUShort(int item, uint16_t value);
    virtual int32_t GetItemLong(int item);
    virtual void SetItemLong(int item, int32_t value);
    virtual uint32_t GetItemULong(int item);
    virtual void SetItemULong(int item, uint32_t value);
    virtual float GetItemFloat(int item);
    virtual void SetItemFloat(int item, float value, int16_t decimals);
    virtual double GetItemDouble(int item);
    virtual void SetItemDouble(int item, double value, int decimals);
    virtual int GetItemTextLength(int item);
    virtual void SetItemTextW(int item, const icu::UnicodeString& text);
    virtual void SetItemStringID(int item, int stringId);
    virtual void SetItemCharString(int item, const Tutorix::CharString& text);
    // The first `count` characters of the text.
    virtual void SetItemTextN(int item, const char* text, int count);
    virtual void SetItemText(int item, const char* text);
    virtual uint8_t GetItemCharByte(int item);
    virtual uint16_t GetItemCharWord(int item);
    virtual uint8_t GetItemChar(int item, uint8_t out[2]);
    virtual void SetItemCharByte(int item, uint8_t byte);
    virtual void SetItemCharWord(int item, uint16_t word);
    virtual void SetItemChar(int item, const uint8_t* byte);
    virtual void LimitItemText(int item, int maximum);
    // Any nonzero button state counts as checked.
    virtual bool IsItemChecked(int item) const;
    // 1 checked, 2 indeterminate, 0 otherwise.
    virtual int GetItemTriState(int item);
    // Checks `checked` among `first` to `last` and unchecks the others.
    virtual void CheckRadio(int first, int last, int checked);
    virtual void SetItemCheck(int item, bool on);
    virtual void GetItemCharString(int item, Tutorix::CharString& out);
    // At most `maximum` characters; 0 reads the whole text.
    virtual void GetItemTextW(int item, icu::UnicodeString& out, int maximum);
    virtual int GetItemText(int item, char* buffer, int size);
    virtual double GetItemMeasurement(int item, int32_t unit);
    virtual int32_t GetItemMeasurementLong(int item, int32_t unit);
    virtual int16_t GetItemMeasurementShort(int item, int32_t unit);
    virtual int32_t GetItemMeasurementFixed(int item, int32_t unit);
    virtual int16_t GetItemMeasurementFixedShort(int item, int32_t unit);
    virtual void SetItemMeasurement(int item, double value, int32_t unit);
    virtual void SetItemMeasurementLong(int item, int32_t value, int32_t unit);
    virtual void SetItemMeasurementShort(int item, int16_t value, int32_t unit);
    virtual void SetItemMeasurementFixed(int item, int32_t value, int32_t unit);
    virtual void SetItemMeasurementFixedShort(int item, int16_t value, int32_t unit);
    virtual void ShowItem(int item);
    virtual void HideItem(int item);
    virtual void ShowItemIf(int item, bool shown);
    virtual void InvalidateItem(int item);
    // Moves the focus on first when the item has it.
    virtual void DisableItem(int item);
    virtual void EnableItemOn(int item);
    virtual void DestroyItem(int item);
    virtual void EnableItem(int item, bool enable);
};

class SCStvPropertySheet : public CPropertySheet {
public:
    SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage);
    // Clears the help context of the pages.
    ~SCStvPropertySheet() override;
};
