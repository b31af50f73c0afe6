// CPropertyPage and CPropertySheet: see afxdlgs.h.
#include "mfc/afxdlgs.h"

#include "win32/commctrl.h"

namespace {

// The sheet window: the tab strip over the pages' place and the four buttons.
// A sheet opens centred over its owner, before its pages arrange it.
constexpr char kPropertySheetTemplateText[] =
    "DIALOG 0 0 660 560 Properties\n"
    "STYLE 0x80C80880\n"
    "12320 SysTabControl32 0x50000000 6 6 648 490 \"\"\n"
    "1 BUTTON 0x50010001 300 520 80 28 \"OK\"\n"
    "2 BUTTON 0x50010000 388 520 80 28 \"Cancel\"\n"
    "12321 BUTTON 0x50010000 476 520 80 28 \"Apply\"\n"
    "9 BUTTON 0x50010000 564 520 80 28 \"Help\"\n";

// The wizard window: the pages' place and the four wizard buttons; Finish
// starts hidden behind Next.
constexpr char kWizardSheetTemplateText[] =
    "DIALOG 0 0 660 560 Wizard\n"
    "STYLE 0x80C80880\n"
    "12323 BUTTON 0x50010000 212 520 80 28 \"< Back\"\n"
    "12324 BUTTON 0x50010001 300 520 80 28 \"Next >\"\n"
    "12325 BUTTON 0x40010000 300 520 80 28 \"Finish\"\n"
    "2 BUTTON 0x50010000 388 520 80 28 \"Cancel\"\n"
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
        StvRegisterDialogTemplate(nullptr, STV_WIZARD_SHEET_TEMPLATE, kWizardSheetTemplateText);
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

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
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

void CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (HWND tabs = GetTabControl())
        ::SendMessageA(tabs, TCM_DELETEITEM, WPARAM(index), 0);
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    if (!m_hWnd && m_startPage > UINT(index))
        --m_startPage;
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page) {
            RemovePage(int(i));
            return;
        }
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, LPARAM(flags));
}

void CPropertySheet::ApplyWizardButtons(DWORD flags)
{
    m_wizardButtons = flags;
    if (!m_hWnd)
        return;
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK))
        ::EnableWindow(back, (flags & PSWIZB_BACK) ? TRUE : FALSE);
    if (HWND next = ::GetDlgItem(m_hWnd, ID_WIZNEXT)) {
        ::EnableWindow(next, (flags & PSWIZB_NEXT) ? TRUE : FALSE);
        ::ShowWindow(next, finish ? SW_HIDE : SW_SHOW);
    }
    if (HWND done = ::GetDlgItem(m_hWnd, ID_WIZFINISH)) {
        ::EnableWindow(done, (flags & PSWIZB_FINISH) ? TRUE : FALSE);
        ::ShowWindow(done, finish ? SW_SHOW : SW_HIDE);
    }
}

int CPropertySheet::FindPageByTemplate(UINT templateId) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->GetTemplateId() == templateId)
            return int(i);
    return -1;
}

void CPropertySheet::StepWizard(int step)
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    const LRESULT answer = step < 0 ? page->OnWizardBack() : page->OnWizardNext();
    if (answer == -1)
        return;
    const int target = answer == 0 ? m_active + step : FindPageByTemplate(UINT(answer));
    if (target < 0 || target >= GetPageCount())
        return;
    // The page already agreed to be left through its wizard handler.
    if (page->OnKillActive() && !ShowPage(target))
        page->OnSetActive();
}

void CPropertySheet::FinishWizard()
{
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnWizardFinish())
        return;
    for (CPropertyPage* each : m_pages)
        if (each->m_hWnd)
            each->OnOK();
    CDialog::EndDialog(ID_WIZFINISH);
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
    if (IsWizard())
        SetTemplate(STV_WIZARD_SHEET_TEMPLATE, nullptr);
    m_wizardButtons = 0;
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
        // The page's controls take their turn in the sheet's tab order.
        ::SetWindowLongA(page->m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(page->m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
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
    case PSM_SETWIZBUTTONS:
        ApplyWizardButtons(DWORD(lParam));
        return 0;
    case WM_COMMAND:
        if (IsWizard() && HIWORD(wParam) == BN_CLICKED) {
            const WORD button = LOWORD(wParam);
            if (button == ID_WIZBACK || button == ID_WIZNEXT) {
                StepWizard(button == ID_WIZBACK ? -1 : 1);
                return 0;
            }
            if (button == ID_WIZFINISH) {
                FinishWizard();
                return 0;
            }
        }
        break;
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
