/*
 * The box is read and its inverse stored before the base class handles OK, so a ticked box saves
 * false; Cancel goes to the base class with nothing written.
 */
#include "stv/wizards/accomp_splash_dialog.h"

TutorixAccompSplashDialog::TutorixAccompSplashDialog(CWnd* parent)
    : SCStavioDialog(kAccompSplashTemplate, parent, true)
{
}

TutorixAccompSplashDialog::~TutorixAccompSplashDialog() = default;

BOOL TutorixAccompSplashDialog::OnInitDialog()
{
    SCWinDialog::OnInitDialog();
    return TRUE;
}

void TutorixAccompSplashDialog::OnOK()
{
    SetSettingBool(kSettingTXSAccompSplash, !IsItemChecked(kAccompSplashDontShowBox));
    SCWinDialog::OnOK();
}

void TutorixAccompSplashDialog::OnCancel()
{
    SCWinDialog::OnCancel();
}
