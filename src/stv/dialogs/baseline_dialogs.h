// The baseline dialogs: the three stored values of a baseline (the document
// default, the staff's own value and the staff's value in one system) typed
// for one staff and system, with stepping through staves and systems, the
// total, and the document default restored. Every change is written to the
// records at once; a whole run of a dialog is one undoable edit.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/winuser.h"
#include "resources/resource_ids.h"

constexpr int kChordBaselineTemplate = IDD_CHORD_BASELINE;
constexpr int kExprBaselineTemplate = IDD_EXPR_BASELINE;
constexpr int32_t kBaselineDialogUndoId = IDS_BASELINE_DIALOG_UNDO;
constexpr int16_t kChordBaselineKind = 1010;
// The default a reset writes when the document has none.
constexpr int32_t kBaselineResetDefault = -144;

// Items of the baseline dialogs.
enum : int {
    kBaselineResetButton = 3,
    kBaselineRadio6 = 6,
    kBaselineRadio7 = 7,
    kBaselineRadio8 = 8,
    kBaselineVerseField = 10,
    kBaselineDefaultField = 14,
    kBaselineStaffField = 15,
    kBaselineSystemField = 16,
    kBaselineTotalField = 18,
    kBaselineStaffName = 20,
    kBaselineSystemLabel = 21,
    kBaselinePreviousStaff = 22,
    kBaselineNextStaff = 23,
    kBaselinePreviousSystem = 24,
    kBaselineNextSystem = 25,
};

// System label strings.
constexpr int kBaselineAllSystemsString = IDS_BASELINE_ALL_SYSTEMS;
constexpr int kBaselineSystemMinus8String = IDS_BASELINE_SYSTEM_MINUS8;
constexpr int kBaselineStaffSetString = IDS_BASELINE_STAFF_SET;
constexpr int kBaselineSystemString = IDS_BASELINE_SYSTEM;
constexpr int kBaselineSystemMinus136String = IDS_BASELINE_SYSTEM_MINUS136;

class BaselineDlgData {
public:
    BaselineDlgData(int16_t kind, int16_t system, int16_t staff, int16_t lookupSystem);
    virtual ~BaselineDlgData();

    virtual void UpdateDisplay();
    virtual void ShowField(int item, int16_t system, int16_t staff);
    virtual void StoreField(int item, int16_t system, int16_t staff);
    virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void StoreAllFields();
    void UpdateTotal();
    void Refresh();

    HWND dialog = nullptr;
    int16_t kind = 0;
    int16_t system = 0;
    int16_t staff = 0;
    int16_t lookupSystem = 0;  // the caller's position, used once to find the staff's tracker
    int16_t radioId = 0;
    uint8_t changed = 0;

protected:
    // The plain record form of showing and storing a field.
    void ShowRecordField(int item, int16_t atSystem, int16_t atStaff);
    void StoreRecordField(int item, int16_t atSystem, int16_t atStaff);
    // Stores all fields and writes the document default (its own value, or
    // kBaselineResetDefault when it has none); refreshes.
    void ResetDefault();
};

class ChordBaselineDlgData : public BaselineDlgData {
public:
    ChordBaselineDlgData(int16_t staff, int16_t lookupSystem);
    ~ChordBaselineDlgData() override;
    void ShowField(int item, int16_t system, int16_t staff) override;
    void StoreField(int item, int16_t system, int16_t staff) override;
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ExprBaselineDlgData : public BaselineDlgData {
public:
    ExprBaselineDlgData(bool above, int16_t staff, int16_t lookupSystem);
    ~ExprBaselineDlgData() override;
    void UpdateDisplay() override;
    void ShowField(int item, int16_t system, int16_t staff) override;
    void StoreField(int item, int16_t system, int16_t staff) override;
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Lyric baselines, one per verse number of a lyric kind (1106, 1107, 1108).
class LyricBaselineDlgData : public BaselineDlgData {
public:
    LyricBaselineDlgData(int16_t kind, int16_t verse, int16_t staff, int16_t lookupSystem);
    ~LyricBaselineDlgData() override;
    void UpdateDisplay() override;
    void ShowField(int item, int16_t system, int16_t staff) override;
    void StoreField(int item, int16_t system, int16_t staff) override;
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    int16_t verse = 1;
};

// The system value after (forward) or before `value` in the stepping cycle
// 1, 2 ... 32767, -136, -36 ... -29, -9, -8, 0, 1; a value outside the
// cycle stays.
int16_t StepBaselineSystem(int16_t value, bool forward);

// The dialog procedure of every variant: keeps the dialog window in the data
// object and hands it the message.
INT_PTR BaselineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Runs the chord baseline dialog in one undoable edit; OK answers true,
// Cancel whether anything was written.
bool RunChordBaselineDialog(HWND parent, int16_t staff, int16_t system);
// The same for the expression baselines above (1011) or below (1012).
bool RunExprBaselineDialog(HWND parent, bool above, int16_t staff, int16_t system);
// Runs any variant on a template in one undoable edit.
bool RunBaselineDialog(HWND parent, int templateId, BaselineDlgData& data);
