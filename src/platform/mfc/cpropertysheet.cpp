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

// Where a child page goes inside the tab control: below the tab strip.
constexpr int kPageInsetX = 4;
constexpr int kPageInsetY = 26;

// The sheets running modally on this thread, innermost last, and the
// message-filter hook that offers them their messages.
thread_local std::vector<CPropertySheet*> t_runningSheets;
thread_local HHOOK t_sheetHook = nullptr;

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

const CRuntimeClass CPropertyPage::classCPropertyPage = {"CPropertyPage", nullptr, nullptr};

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), m_captionId(captionId)
{
}

CPropertyPage::~CPropertyPage() = default;

const CRuntimeClass* CPropertyPage::GetRuntimeClass() const
{
    return &classCPropertyPage;
}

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

const CRuntimeClass CPropertySheet::classCPropertySheet = {"CPropertySheet", nullptr, nullptr};

CPropertySheet::CPropertySheet() : CDialog(STV_PROPERTY_SHEET_TEMPLATE, nullptr) {}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CDialog(STV_PROPERTY_SHEET_TEMPLATE, parent), m_caption(caption ? caption : ""), m_startPage(selectPage)
{
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CDialog(STV_PROPERTY_SHEET_TEMPLATE, parent), m_startPage(selectPage)
{
    char caption[256] = "";
    ::LoadStringA(AfxGetResourceHandle(), captionId, caption, int(sizeof caption));
    m_caption = caption;
}

CPropertySheet::~CPropertySheet() = default;

const CRuntimeClass* CPropertySheet::GetRuntimeClass() const
{
    return &classCPropertySheet;
}

void CPropertySheet::SetTitle(const char* caption)
{
    m_caption = caption ? caption : "";
    if (m_hWnd)
        SetWindowText(m_caption.c_str());
}

BOOL CPropertySheet::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CPropertySheet::PreTranslateInput(MSG* msg)
{
    if (!m_hWnd || !msg || m_inDialogManager)
        return FALSE;
    m_inDialogManager = true;
    const BOOL taken = ::IsDialogMessageA(m_hWnd, msg);
    m_inDialogManager = false;
    return taken;
}

LRESULT CALLBACK CPropertySheet::FilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg && !t_runningSheets.empty()) {
        CPropertySheet* sheet = t_runningSheets.back();
        const HWND window = sheet->m_hWnd;
        if (window && !sheet->m_inDialogManager && (msg->hwnd == window || ::IsChild(window, msg->hwnd)) &&
            sheet->PreTranslateMessage(msg))
            return 1;
    }
    return ::CallNextHookEx(t_sheetHook, code, wParam, lParam);
}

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
    if (t_runningSheets.empty())
        t_sheetHook = ::SetWindowsHookExA(WH_MSGFILTER, FilterHook, nullptr, ::GetCurrentThreadId());
    t_runningSheets.push_back(this);
    const INT_PTR result = CDialog::DoModal();
    t_runningSheets.pop_back();
    if (t_runningSheets.empty() && t_sheetHook) {
        ::UnhookWindowsHookEx(t_sheetHook);
        t_sheetHook = nullptr;
    }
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
    if (!page->m_hWnd) {
        if (!page->Create(page->GetTemplateId(), this))
            return false;
        HWND tabs = GetTabControl();
        if (tabs && (page->GetStyle() & WS_CHILD)) {
            RECT area{};
            ::GetWindowRect(tabs, &area);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
            ::SetWindowPos(page->m_hWnd, nullptr, area.left + kPageInsetX, area.top + kPageInsetY, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    m_activating = index;
    const BOOL accepted = page->OnSetActive();
    m_activating = -1;
    if (!accepted)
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
