// The program's modal dialog base: the dialog-item operations on its own
// window, so dialog code passes item ids alone.
#pragma once

#include <cstdint>

#include "stv/ui/sc_win_dialog.h"

#include <unicode/uversion.h>

namespace Tutorix {
class CharString;
}
U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

class SCStavioDialog : public SCWinDialog {
public:
    explicit SCStavioDialog(UINT templateId, CWnd* parent = nullptr, bool notifyParent = true);
    ~SCStavioDialog() override;

    void OnOK() override;
    void OnCancel() override;

    // The item operations on the dialog's own window (none while it has no
    // window).
    virtual HWND GetItem(int item);
    virtual void ClearItemText(int item);
    virtual bool IsItemTextEmpty(int item);
    virtual int GetCheckedRadio(int first, int last);
    virtual void FocusItem(int item);
    virtual void UncheckItem(int item);
    virtual void CheckItem(int item);
    virtual int16_t GetItemShort(int item);
    // The field's number when it fits the 16-bit record field it is stored
    // in; a number beyond that is refused rather than stored wrapped: the
    // message "Enter a whole number from `low` to `high`." is shown, the
    // field takes the focus with its text selected, and false is answered.
    // Text that is no number reads as 0, as GetItemShort reads it.
    bool GetItemShortChecked(int item, int32_t low, int32_t high, int16_t* value);
    // A number field the dialog filled (SetItemShort, SetItemUShort,
    // SetItemMeasurementShort) holds a number of that range: OK refuses a
    // typed number beyond it with a message naming the range, keeps the
    // dialog open with the field focused, and stores nothing
    // (velmar/util/dialog_number_fields.h). A dialog narrows a whole-number
    // field's range here, or leaves a field to its own OK when it checks or
    // raises it there.
    void SetItemWholeNumberRange(int item, int32_t low, int32_t high);
    void LeaveItemRangeToOK(int item);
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
    virtual void SetItemTextW(int item, const icu::UnicodeString& text);
    virtual void SetItemStringID(int item, int stringId);
    virtual void SetItemCharString(int item, const Tutorix::CharString& text);
    virtual void SetItemTextN(int item, const char* text, int16_t length);
    virtual void SetItemText(int item, const char* text);
    virtual int GetItemText(int item, char* buffer, int16_t size);
    // The whole text for maximum 0, else at most `maximum` characters;
    // answers how many were read.
    virtual int GetItemTextW(int item, icu::UnicodeString& out, int16_t maximum);
    virtual void GetItemCharString(int item, Tutorix::CharString& out);
    virtual int GetItemTextLength(int item);
    virtual void LimitItemText(int item, int16_t maximum);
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
    virtual uint8_t GetItemCharByte(int item);
    virtual uint16_t GetItemCharWord(int item);
    virtual uint8_t GetItemChar(int item, uint8_t out[2]);
    virtual void SetItemCharByte(int item, uint8_t byte);
    virtual void SetItemCharWord(int item, uint16_t word);
    virtual void SetItemChar(int item, const uint8_t* byte);
    virtual bool ShowItem(int item);
    virtual bool HideItem(int item);
    virtual bool ShowItemIf(int item, bool show);
    virtual bool InvalidateItem(int item, bool erase, bool now);
    virtual bool DisableItem(int item);
    virtual bool EnableItemOn(int item);
    virtual void DestroyItem(int item);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// For code outside the dialog classes.
void SetDlgItemShortAlias(HWND dialog, int item, int16_t value);
int16_t GetDlgItemShortAlias(HWND dialog, int item);
int32_t GetDlgItemLongAlias(HWND dialog, int item);
void SetDlgItemLongAlias(HWND dialog, int item, int32_t value);
