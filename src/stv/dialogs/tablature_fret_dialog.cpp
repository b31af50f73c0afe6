/*
 * Asks for a lowest fret with a pair of radio buttons and a number field, where a negative value
 * means automatic. The dialog starts from a value held for the whole program run, and a confirmed
 * answer replaces it. Cancelling leaves both that value and the caller's untouched.
 */
#include "stv/dialogs/tablature_fret_dialog.h"

#include "stv/ui/sc_stavio_dialog.h"
#include "win32/winuser.h"

namespace {

int16_t RememberedFret = 0;

class TablatureFretDialog : public SCStavioDialog {
public:
    TablatureFretDialog(CWnd* parent, int16_t start) : SCStavioDialog(kTablatureFretDialogId, parent, true), value(start) {}

    BOOL OnInitDialog() override
    {
        SCStavioDialog::OnInitDialog();
        const bool automatic = value < 0;
        ::CheckRadioButton(GetSafeHwnd(), kTablatureFretAutomatic, kTablatureFretLowest,
                           automatic ? kTablatureFretAutomatic : kTablatureFretLowest);
        // An automatic start has no number to show, so the field reads 0 and stays disabled until
        // the other radio is clicked.
        SetItemShort(kTablatureFretEdit, automatic ? 0 : value);
        EnableItem(kTablatureFretEdit, !automatic);
        return TRUE;
    }
    void OnOK() override
    {
        // Taken before the base class handles OK, because AskTablatureFret reads value once
        // DoModal returns.
        value = IsItemChecked(kTablatureFretAutomatic) ? int16_t(-1) : Typed();
        SCStavioDialog::OnOK();
    }
    int16_t value;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if ((item == kTablatureFretAutomatic || item == kTablatureFretLowest) && code == BN_CLICKED) {
            const bool typed = item == kTablatureFretLowest;
            EnableItem(kTablatureFretEdit, typed);
            if (typed)
                FocusItem(kTablatureFretEdit);
            return TRUE;
        }
        if (item == kTablatureFretEdit && code == EN_KILLFOCUS) {
            // Leaving the field rewrites it with the number that would be stored, so a typed -3
            // turns into 0 in view.
            SetItemShort(kTablatureFretEdit, Typed());
            return TRUE;
        }
        return SCStavioDialog::OnCommand(wParam, lParam);
    }

private:
    // A fret is never negative.
    int16_t Typed()
    {
        const int16_t typed = GetItemShort(kTablatureFretEdit);
        return typed < 0 ? int16_t(0) : typed;
    }
};

}  // namespace

bool AskTablatureFret(CWnd* parent, int16_t* value)
{
    TablatureFretDialog dialog(parent, RememberedFret);
    if (dialog.DoModal() != IDOK)
        return false;
    // Remembered even when the caller passes no place for the answer.
    RememberedFret = dialog.value;
    if (value)
        *value = dialog.value;
    return true;
}

int16_t GetRememberedTablatureFret()
{
    return RememberedFret;
}

void SetRememberedTablatureFret(int16_t value)
{
    RememberedFret = value;
}
