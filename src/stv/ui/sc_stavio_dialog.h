// The program's modal dialog base: dialog-item operations on its own window.
#pragma once

#include "stv/ui/sc_win_dialog.h"

class SCStavioDialog : public SCWinDialog {
public:
    explicit SCStavioDialog(UINT templateId, CWnd* parent = nullptr);
    ~SCStavioDialog() override;

    void OnOK() override;
    void OnCancel() override;

    // The item operations on the dialog's own window, in the order of the
    // program's dialog classes.
    virtual HWND GetItem(int item);
    virtual void ClearItemText(int item);
    virtual bool IsItemTextEmpty(int item);
    virtual void FocusItem(int item);
    virtual void UncheckItem(int item);
    virtual void CheckItem(int item);
    virtual int16_t GetItemShort(int item);
    virtual void SetItemShort(int item, int16_t value);
    virtual uint16_t GetItemUShort(int item);
    virtual void SetItemUShort(int item, uint16_t value);
    virtual int32_t GetItemLong(int item);
    virtual void SetItemLong(int item, int32_t value);
    virtual float GetItemFloat(int item);
    virtual void SetItemFloat(int item, float value, int16_t decimals);
    virtual double GetItemDouble(int item);
    virtual void SetItemDouble(int item, double value, int decimals);
    virtual void SetItemStringID(int item, int stringId);
    virtual void SetItemText(int item, const char* text);
    virtual int GetItemText(int item, char* buffer, int16_t size);
    virtual int GetItemTextLength(int item);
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
    virtual void SetItemCharByte(int item, uint8_t byte);
    virtual void SetItemCharWord(int item, uint16_t word);
    virtual void ShowItem(int item);
    virtual void HideItem(int item);
    virtual void DisableItem(int item);
};
