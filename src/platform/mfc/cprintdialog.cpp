// CPrintDialog: see afxdlgs.h.
#include "mfc/afxdlgs.h"

#include <cstdlib>
#include <cstring>

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CDialog(0, parent), m_pd{}
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 1;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = GetSafeOwner(m_pParentWnd);
    const UINT templateId = UINT(reinterpret_cast<UINT_PTR>(m_pd.lpPrintTemplateName));
    if (!(m_pd.Flags & PD_ENABLEPRINTTEMPLATE) || templateId == 0 || templateId > 0xFFFF)
        return PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
    SetTemplate(templateId, m_pd.hInstance);
    return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemInt(m_hWnd, IDC_PRINT_FROM_PAGE, m_pd.nFromPage, FALSE);
    ::SetDlgItemInt(m_hWnd, IDC_PRINT_TO_PAGE, m_pd.nToPage, FALSE);
    ::SetDlgItemInt(m_hWnd, IDC_PRINT_COPIES, m_pd.nCopies, FALSE);
    return TRUE;
}

void CPrintDialog::OnOK()
{
    // A box left empty or out of range keeps what the dialog started with.
    auto read = [&](int item, WORD low, WORD high, WORD* value) {
        BOOL ok = FALSE;
        const UINT number = ::GetDlgItemInt(m_hWnd, item, &ok, FALSE);
        if (ok && number >= low && number <= high)
            *value = WORD(number);
    };
    read(IDC_PRINT_FROM_PAGE, m_pd.nMinPage, m_pd.nMaxPage, &m_pd.nFromPage);
    read(IDC_PRINT_TO_PAGE, m_pd.nMinPage, m_pd.nMaxPage, &m_pd.nToPage);
    read(IDC_PRINT_COPIES, 1, 9999, &m_pd.nCopies);
    if (m_pd.nToPage < m_pd.nFromPage)
        m_pd.nToPage = m_pd.nFromPage;
    if (!m_pd.hDevNames) {
        if (m_pd.hDevMode)
            GlobalFree(m_pd.hDevMode);
        m_pd.hDevMode = nullptr;
        StvMakePrinterBlocks("PDF", &m_pd.hDevMode, &m_pd.hDevNames);
    }
    if (m_pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
        m_pd.hDC = StvCreateDCFromPrinterBlocks(m_pd.hDevMode, m_pd.hDevNames, (m_pd.Flags & PD_RETURNDC) ? FALSE : TRUE);
        if (!m_pd.hDC) {
            EndDialog(IDCANCEL);
            return;
        }
    }
    CDialog::OnOK();
}
