// The two modeless windows beside the page-layout tool: the margins of a
// range of staff systems and the margins of a set of pages. OK and Apply
// apply and keep the window open, Cancel only hides it; each window keeps
// its place on the screen in the application profile and its check boxes
// for as long as the program runs.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"

constexpr UINT kSystemMarginsWindowId = 371;
constexpr UINT kPageMarginsWindowId = 375;
constexpr int32_t kUndoEditMargins = 5334;
constexpr int32_t kUndoMarginScope = 5339;
constexpr const char* kDialogLocationSection = "Dialog Location";
constexpr const char* kSystemMarginsLocationKey = "EditSysMargins";
constexpr const char* kPageMarginsLocationKey = "EditPageMargins";

enum : int {
    kMarginTopField = 10,
    kMarginLeftField = 20,
    kMarginRightField = 30,
    kMarginBottomField = 40,
    kMarginApplyButton = 1047,
    // The system window.
    kSystemDistanceField = 1004,
    kSystemFirstField = 1050,
    kSystemLastField = 1051,
    kSystemTopCheck = 1128,
    kSystemLeftCheck = 1129,
    kSystemRightCheck = 1130,
    kSystemBottomCheck = 1131,
    kSystemDistanceCheck = 1132,
    kSystemShownText = 63528,
    kSystemAllButton = 63529,
    // The page window.
    kPageEveryOtherCheck = 63505,
    kPageAllRadio = 63506,
    kPageBottomCheck = 63507,
    kPageCurrentRadio = 63508,
    kPageLeftCheck = 63509,
    kPageEvenRadio = 63510,
    kPageCurrentField = 63511,
    kPageOddRadio = 63512,
    kPageRangeRadio = 63513,
    kPageRangeFirstField = 63514,
    kPageRangeLastField = 63515,
    kPageRightCheck = 63516,
    kPageTopCheck = 63517,
};

// What both windows share: made once with Create, then shown and hidden;
// the place and the check boxes saved on Cancel, close and destruction.
class SCLayoutMarginWindow : public SCStavioDialog {
public:
    SCLayoutMarginWindow(UINT templateId, const char* locationKey);
    // The window, hidden, over the parent; false when it could not be made.
    bool CreateHidden(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    virtual void Apply() = 0;
    // Shown again, with the values of the document as they are now.
    void ShowAgain();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SaveState();
    virtual void SaveChecks() = 0;
    virtual void RestoreChecks() = 0;
    virtual void Load() = 0;
    // The layout laid out again from the first page, the views told.
    static void RelayOut();

private:
    const char* m_locationKey;
};

class SCPageLayoutEditSysMargins : public SCLayoutMarginWindow {
public:
    SCPageLayoutEditSysMargins();
    // The window goes while the object is whole, so its state is saved.
    ~SCPageLayoutEditSysMargins() override;
    void Apply() override;
    // Shows a system's values; -1: the first of the range (1 when none).
    void LoadSystem(int16_t system, bool force);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SaveChecks() override;
    void RestoreChecks() override;
    void Load() override { LoadSystem(-1, false); }

private:
    void ShowMargins(int16_t top, int16_t left, int16_t right, int16_t bottom);
    // The fields and the shown system's number from a system's values (none
    // for a system that is not there).
    void ShowSystemValues(int16_t system);
    bool m_quietFirst = false;
    bool m_quietLast = false;
    bool m_quietMargins = false;
};

class SCPgLayoutEditPageMargins : public SCLayoutMarginWindow {
public:
    SCPgLayoutEditPageMargins();
    ~SCPgLayoutEditPageMargins() override;
    void Apply() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SaveChecks() override;
    void RestoreChecks() override;
    void Load() override;

private:
    void ScopeChanged(int radio);
    void ShowMargins(int16_t top, int16_t left, int16_t right, int16_t bottom);
    int CheckedScopeRadio();
    bool m_quietCurrent = false;
    bool m_quietFirst = false;
    bool m_quietLast = false;
    bool m_quietMargins = false;
};

// A system moved down (up for a negative distance) by VVPU on its page, as
// a drag of the page layout tool moves it: its top margin changes by that
// much as one undoable step, and the layout is made again. False (nothing
// changed) for no system or no distance.
bool MoveSystemDown(int16_t system, int32_t distance);

// The check boxes both windows keep while the program runs (all checked at
// start): the system window's top, left, right, bottom and distance, the
// page window's top, left, bottom and right.
void ResetLayoutMarginChecks();

// The page-layout tool's two windows: each made once over the main window
// the first time it is asked for, then shown again (with the values of the
// moment) and hidden by Cancel. False when the window could not be made.
bool ShowSystemMarginsWindow();
bool ShowPageMarginsWindow();
// The windows made so far; null before the first showing.
SCPageLayoutEditSysMargins* GetSystemMarginsWindow();
SCPgLayoutEditPageMargins* GetPageMarginsWindow();
// Both windows go (their state saved) before the main window does.
void DestroyLayoutMarginWindows();
