#include "stv/ui/sc_stv_property_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "velmar/services/dialog_host_services.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/resource_text.h"
#include "win32/winuser.h"

namespace {
int32_t g_propertyPageHelpContext = 0;
}  // namespace

int32_t GetPropertyPageHelpContext()
{
    return g_propertyPageHelpContext;
}

SCStvPropertyPage::SCStvPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

LRESULT SCStvPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPageHelpButton && HIWORD(wParam) == BN_CLICKED) {
        if (auto show = GetDialogHostServices().showHelpTopic)
            show(1, int32_t(GetTemplateId()));
        return 0;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL SCStvPropertyPage::OnSetActive()
{
    g_propertyPageHelpContext = int32_t(GetTemplateId());
    return CPropertyPage::OnSetActive();
}

HWND SCStvPropertyPage::GetItem(int item)
{
    return m_hWnd ? ::GetDlgItem(m_hWnd, item) : nullptr;
}

void SCStvPropertyPage::ClearItemText(int item)
{
    ClearDlgItemText(m_hWnd, item);
}

bool SCStvPropertyPage::IsItemTextEmpty(int item)
{
    return IsDlgItemTextEmpty(m_hWnd, item);
}

int SCStvPropertyPage::GetCheckedRadio(int first, int last)
{
    return m_hWnd ? GetCheckedRadioButton(m_hWnd, first, last) : 0;
}

void SCStvPropertyPage::FocusItem(int item)
{
    FocusDlgItem(m_hWnd, item);
}

void SCStvPropertyPage::UncheckItem(int item)
{
    UncheckDlgItem(m_hWnd, item);
}

void SCStvPropertyPage::CheckItem(int item)
{
    CheckDlgItem(m_hWnd, item);
}

int16_t SCStvPropertyPage::GetItemShort(int item)
{
    return GetDlgItemShort(m_hWnd, item);
}

void SCStvPropertyPage::SetItemShort(int item, int16_t value)
{
    SetDlgItemShort(m_hWnd, item, value);
}

uint16_t SCStvPropertyPage::GetItemUShort(int item)
{
    return GetDlgItemUShort(m_hWnd, item);
}

void SCStvPropertyPage::SetItemUShort(int item, uint16_t value)
{
    SetDlgItemUShort(m_hWnd, item, value);
}

int32_t SCStvPropertyPage::GetItemLong(int item)
{
    return GetDlgItemLong(m_hWnd, item);
}

void SCStvPropertyPage::SetItemLong(int item, int32_t value)
{
    SetDlgItemLong(m_hWnd, item, value);
}

uint32_t SCStvPropertyPage::GetItemULong(int item)
{
    return GetDlgItemULong(m_hWnd, item);
}

void SCStvPropertyPage::SetItemULong(int item, uint32_t value)
{
    SetDlgItemULong(m_hWnd, item, value);
}

float SCStvPropertyPage::GetItemFloat(int item)
{
    return GetDlgItemFloat(m_hWnd, item);
}

void SCStvPropertyPage::SetItemFloat(int item, float value, int16_t decimals)
{
    SetDlgItemFloat(m_hWnd, item, value, decimals);
}

double SCStvPropertyPage::GetItemDouble(int item)
{
    return GetDlgItemDouble(m_hWnd, item);
}

void SCStvPropertyPage::SetItemDouble(int item, double value, int decimals)
{
    SetDlgItemDouble(m_hWnd, item, value, decimals);
}

int SCStvPropertyPage::GetItemTextLength(int item)
{
    HWND window = GetItem(item);
    return window ? ::GetWindowTextLengthA(window) : 0;
}

void SCStvPropertyPage::SetItemTextW(int item, const icu::UnicodeString& text)
{
    if (!m_hWnd)
        return;
    std::u16string wide(text.getBuffer(), size_t(text.length()));
    ::SetDlgItemTextW(m_hWnd, item, reinterpret_cast<LPCWSTR>(wide.c_str()));
}

void SCStvPropertyPage::SetItemStringID(int item, int stringId)
{
    if (m_hWnd)
        SetDlgItemStringID(m_hWnd, item, stringId);
}

void SCStvPropertyPage::SetItemCharString(int item, const Tutorix::CharString& text)
{
    SetItemText(item, text.GetText());
}

void SCStvPropertyPage::SetItemTextN(int item, const char* text, int count)
{
    if (!text)
        return;
    const std::string part(text, std::min(std::char_traits<char>::length(text), size_t(std::max(count, 0))));
    SetItemText(item, part.c_str());
}

void SCStvPropertyPage::SetItemText(int item, const char* text)
{
    if (m_hWnd)
        ::SetDlgItemTextA(m_hWnd, item, text);
}

uint8_t SCStvPropertyPage::GetItemCharByte(int item)
{
    return GetDlgItemCharByte(m_hWnd, item);
}

uint16_t SCStvPropertyPage::GetItemCharWord(int item)
{
    return GetDlgItemCharWord(m_hWnd, item);
}

uint8_t SCStvPropertyPage::GetItemChar(int item, uint8_t out[2])
{
    return GetDlgItemChar(m_hWnd, item, out);
}

void SCStvPropertyPage::SetItemCharByte(int item, uint8_t byte)
{
    SetDlgItemCharByte(m_hWnd, item, byte);
}

void SCStvPropertyPage::SetItemCharWord(int item, uint16_t word)
{
    SetDlgItemCharWord(m_hWnd, item, word);
}

void SCStvPropertyPage::SetItemChar(int item, const uint8_t* byte)
{
    SetDlgItemChar(m_hWnd, item, byte);
}

void SCStvPropertyPage::LimitItemText(int item, int maximum)
{
    if (HWND window = GetItem(item))
        ::SendMessageA(window, EM_LIMITTEXT, WPARAM(maximum), 0);
}

bool SCStvPropertyPage::IsItemChecked(int item) const
{
    return m_hWnd && ::IsDlgButtonChecked(m_hWnd, item) != BST_UNCHECKED;
}

int SCStvPropertyPage::GetItemTriState(int item)
{
    return GetDlgItemTriState(m_hWnd, item);
}

void SCStvPropertyPage::CheckRadio(int first, int last, int checked)
{
    if (m_hWnd)
        ::CheckRadioButton(m_hWnd, first, last, checked);
}

void SCStvPropertyPage::SetItemCheck(int item, bool on)
{
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, item, on ? BST_CHECKED : BST_UNCHECKED);
}

void SCStvPropertyPage::GetItemCharString(int item, Tutorix::CharString& out)
{
    char text[256] = "";
    GetItemText(item, text, int(sizeof text));
    out = text;
}

void SCStvPropertyPage::GetItemTextW(int item, icu::UnicodeString& out, int maximum)
{
    out.remove();
    HWND window = GetItem(item);
    if (!window)
        return;
    const int length = ::GetWindowTextLengthA(window);
    const int room = (maximum > 0 ? std::min(maximum, length) : length) + 1;
    std::vector<WCHAR> text(size_t(room) + 1, 0);
    ::GetDlgItemTextW(m_hWnd, item, text.data(), room);
    out.setTo(reinterpret_cast<const UChar*>(text.data()));
}

int SCStvPropertyPage::GetItemText(int item, char* buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    return m_hWnd && buffer ? int(::GetDlgItemTextA(m_hWnd, item, buffer, size)) : 0;
}

double SCStvPropertyPage::GetItemMeasurement(int item, int32_t unit)
{
    return GetDlgItemMeasurement(m_hWnd, item, unit);
}

int32_t SCStvPropertyPage::GetItemMeasurementLong(int item, int32_t unit)
{
    return GetDlgItemMeasurementLong(m_hWnd, item, unit);
}

int16_t SCStvPropertyPage::GetItemMeasurementShort(int item, int32_t unit)
{
    return GetDlgItemMeasurementShort(m_hWnd, item, unit);
}

int32_t SCStvPropertyPage::GetItemMeasurementFixed(int item, int32_t unit)
{
    return GetDlgItemMeasurementFixed(m_hWnd, item, unit);
}

int16_t SCStvPropertyPage::GetItemMeasurementFixedShort(int item, int32_t unit)
{
    return GetDlgItemMeasurementFixedShort(m_hWnd, item, unit);
}

void SCStvPropertyPage::SetItemMeasurement(int item, double value, int32_t unit)
{
    SetDlgItemMeasurement(m_hWnd, item, value, unit);
}

void SCStvPropertyPage::SetItemMeasurementLong(int item, int32_t value, int32_t unit)
{
    SetDlgItemMeasurementLong(m_hWnd, item, value, unit);
}

void SCStvPropertyPage::SetItemMeasurementShort(int item, int16_t value, int32_t unit)
{
    SetDlgItemMeasurementShort(m_hWnd, item, value, unit);
}

void SCStvPropertyPage::SetItemMeasurementFixed(int item, int32_t value, int32_t unit)
{
    SetDlgItemMeasurementFixed(m_hWnd, item, value, unit);
}

void SCStvPropertyPage::SetItemMeasurementFixedShort(int item, int16_t value, int32_t unit)
{
    SetDlgItemMeasurementFixedShort(m_hWnd, item, value, unit);
}

void SCStvPropertyPage::ShowItem(int item)
{
    ShowItemIf(item, true);
}

void SCStvPropertyPage::HideItem(int item)
{
    ShowItemIf(item, false);
}

void SCStvPropertyPage::ShowItemIf(int item, bool shown)
{
    if (HWND window = GetItem(item))
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

void SCStvPropertyPage::InvalidateItem(int item)
{
    if (HWND window = GetItem(item))
        ::InvalidateRect(window, nullptr, TRUE);
}

void SCStvPropertyPage::DisableItem(int item)
{
    DisableDlgItem(m_hWnd, item);
}

void SCStvPropertyPage::EnableItemOn(int item)
{
    EnableDlgItem(m_hWnd, item);
}

void SCStvPropertyPage::DestroyItem(int item)
{
    if (m_hWnd)
        DestroyDlgItem(m_hWnd, item);
}

void SCStvPropertyPage::EnableItem(int item, bool enable)
{
    EnableDlgItemIf(m_hWnd, item, enable);
}

SCStvPropertySheet::SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}

SCStvPropertySheet::~SCStvPropertySheet()
{
    // No page of a closed sheet is the help context any more.
    g_propertyPageHelpContext = 0;
}
