/*
 * Runs a modal box whose message comes from a string ID and turns the way it closed into a retry
 * or continue answer.
 */
#include "velmar/util/continue_retry_box.h"

#include "stv/shell/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

StvContinueRetryMessageBox::StvContinueRetryMessageBox(int stringId)
    : SCStavioDialog(kTemplateId), m_stringId(stringId)
{
}

BOOL StvContinueRetryMessageBox::OnInitDialog()
{
    SetItemStringID(kMessageItem, m_stringId);
    return SCStavioDialog::OnInitDialog();
}

int ShowContinueRetryBox(int stringId)
{
    StvContinueRetryMessageBox box(stringId);
    // Any result other than IDOK counts as continue.
    return box.DoModal() == IDOK ? IDRETRY : IDCONTINUE;
}
