#include "stv/wizards/wizard_page.h"

SCWizardPage::SCWizardPage(UINT templateId) : SCStvPropertyPage(templateId, 0) {}

SCWizardPage::~SCWizardPage() = default;

DWORD SCWizardPage::WizardButtonsFor(int activeIndex, int pageCount)
{
    if (activeIndex == 0)
        return pageCount <= 1 ? PSWIZB_FINISH : PSWIZB_NEXT;
    if (activeIndex == pageCount - 1)
        return PSWIZB_BACK | PSWIZB_FINISH;
    return PSWIZB_BACK | PSWIZB_NEXT;
}

BOOL SCWizardPage::OnSetActive()
{
    const BOOL result = SCStvPropertyPage::OnSetActive();
    // A page is only ever shown inside one of the program's sheets.
    auto* sheet = dynamic_cast<SCStvPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!sheet)
        sheet = dynamic_cast<SCStvPropertySheet*>(GetSheet());
    if (sheet && sheet->m_hWnd) {
        const DWORD buttons = WizardButtonsFor(sheet->GetActiveIndex(), sheet->GetPageCount());
        // Posted, not sent: the sheet is still in the middle of the page
        // change and applies them from its queue.
        ::PostMessageA(sheet->m_hWnd, PSM_SETWIZBUTTONS, 0, LPARAM(buttons));
    }
    return result;
}
