#include "stv/ui/sc_stv_property_page.h"

#include "win32/winuser.h"

namespace {
int32_t g_propertyPageHelpContext = 0;
}  // namespace

int32_t GetPropertyPageHelpContext()
{
    return g_propertyPageHelpContext;
}

SCStvPropertyPage::SCStvPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

BOOL SCStvPropertyPage::OnSetActive()
{
    g_propertyPageHelpContext = int32_t(GetTemplateId());
    return CPropertyPage::OnSetActive();
}

bool SCStvPropertyPage::IsItemChecked(int item) const
{
    return m_hWnd && ::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED;
}

void SCStvPropertyPage::CheckItem(int item, bool on)
{
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, item, on ? BST_CHECKED : BST_UNCHECKED);
}

void SCStvPropertyPage::EnableItem(int item, bool enable)
{
    if (HWND window = m_hWnd ? ::GetDlgItem(m_hWnd, item) : nullptr)
        ::EnableWindow(window, enable ? TRUE : FALSE);
}

void SCStvPropertyPage::ShowItem(int item, bool shown)
{
    if (HWND window = m_hWnd ? ::GetDlgItem(m_hWnd, item) : nullptr)
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

SCStvPropertySheet::SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}
