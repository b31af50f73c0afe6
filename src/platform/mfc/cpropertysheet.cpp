// CPropertyPage and CPropertySheet: see afxdlgs.h.
#include "mfc/afxdlgs.h"

#include "win32/commctrl.h"

namespace {

// The sheet window: the tab strip over the pages' place and the four buttons.
constexpr char kPropertySheetTemplateText[] =
    "DIALOG 0 0 660 560 Properties\n"
    "12320 SysTabControl32 0x50000000 6 6 648 490 \"\"\n"
    "1 BUTTON 0x50010001 300 520 80 28 \"OK\"\n"
    "2 BUTTON 0x50010000 388 520 80 28 \"Cancel\"\n"
    "12321 BUTTON 0x50010000 476 520 80 28 \"Apply\"\n"
    "9 BUTTON 0x50010000 564 520 80 28 \"Help\"\n";

void RegisterPropertySheetTemplate()
{
    static const bool registered = [] {
        StvRegisterDialogTemplate(nullptr, STV_PROPERTY_SHEET_TEMPLATE, kPropertySheetTemplateText);
        return true;
    }();
    (void)registered;
}

}  // namespace

// ---- CPropertyPage -------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId, nullptr) {}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return TRUE;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed;
    if (changed && m_sheet)
        m_sheet->m_sheetModified = TRUE;
}

// ---- CPropertySheet ------------------------------------------------------

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CDialog(STV_PROPERTY_SHEET_TEMPLATE, parent), m_caption(caption ? caption : ""), m_startPage(selectPage)
{
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (HWND tabs = GetTabControl()) {
        TCITEMA tab{};
        tab.mask = TCIF_PARAM;
        tab.lParam = LPARAM(m_pages.size() - 1);
        ::SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(m_pages.size() - 1), LPARAM(&tab));
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

HWND CPropertySheet::GetTabControl() const
{
    return m_hWnd ? ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL) : nullptr;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty())
        return -1;
    RegisterPropertySheetTemplate();
    const INT_PTR result = CDialog::DoModal();
    // Child pages went with the sheet's window; any other is closed here.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->DestroyWindow();
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_caption.empty())
        SetWindowText(m_caption.c_str());
    if (HWND tabs = GetTabControl()) {
        for (size_t i = 0; i < m_pages.size(); ++i) {
            // A page's tab reads the string of its template's id.
            char label[128] = "";
            ::LoadStringA(AfxGetResourceHandle(), m_pages[i]->GetTemplateId(), label, int(sizeof label));
            TCITEMA tab{};
            tab.mask = TCIF_TEXT | TCIF_PARAM;
            tab.pszText = label;
            tab.lParam = LPARAM(i);
            ::SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(i), LPARAM(&tab));
        }
    }
    const int start = m_startPage < m_pages.size() ? int(m_startPage) : 0;
    if (!ShowPage(start) && start != 0)
        ShowPage(0);
    return TRUE;
}

bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!page->m_hWnd && !page->Create(page->GetTemplateId(), this))
        return false;
    if (!page->OnSetActive())
        return false;
    if (CPropertyPage* old = GetActivePage(); old && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    m_active = index;
    if (HWND tabs = GetTabControl())
        ::SendMessageA(tabs, TCM_SETCURSEL, WPARAM(index), 0);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd) {
        if (index >= 0)
            m_startPage = UINT(index);
        return TRUE;
    }
    if (!GetPage(index))
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive())
        return FALSE;
    if (ShowPage(index))
        return TRUE;
    // The new page refused: the old one is shown again.
    if (CPropertyPage* old = GetActivePage())
        old->OnSetActive();
    return FALSE;
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnOK();
    CDialog::OnOK();
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    CDialog::OnCancel();
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_SETCURSEL:
        return SetActivePage(int(wParam));
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* page = GetActivePage();
        return page ? LRESULT(page->m_hWnd) : 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == AFX_IDC_TAB_CONTROL) {
            if (header->code == TCN_SELCHANGING) {
                CPropertyPage* page = GetActivePage();
                return page && !page->OnKillActive() ? TRUE : FALSE;
            }
            if (header->code == TCN_SELCHANGE) {
                const int chosen = int(::SendMessageA(GetTabControl(), TCM_GETCURSEL, 0, 0));
                if (!ShowPage(chosen) && m_active >= 0)
                    ::SendMessageA(GetTabControl(), TCM_SETCURSEL, WPARAM(m_active), 0);
                return 0;
            }
        }
        break;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
