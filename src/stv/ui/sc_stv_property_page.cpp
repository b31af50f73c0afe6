/*
 * Builds the property sheets and pages of the program on the MFC classes. Activating a page
 * records its template id in one value shared by the whole file, which the sheet's Help reads and
 * a closing sheet resets to 0; leaving a page first checks its number fields. The item operations
 * pass the page's own window to the dialog helpers or to Windows. The list sheet needs its set-up
 * in a fixed order: the base class makes the windows, the tabs are hidden, the list is made and
 * then filled. After that the mouse and the keyboard both change pages through OnSelectPage.
 */
#include "stv/ui/sc_stv_property_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/services/dialog_host_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/dialog_items_wide.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/resource_text.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {
// One value serves all sheets, so the latest activation wins. SCStvPropertyPage::OnSetActive
// writes it, SCStvPropertySheet::OnHelp reads it.
int32_t g_propertyPageHelpContext = 0;

// The template id a page's template name stands for: an integer resource,
// or "#<digits>"; 0 for any other name.
UINT TemplateIdOfName(const char* name)
{
    // The integer test comes before any look at the characters: a resource id packed into the
    // pointer is not an address and reading through it would crash. Null passes this test and is
    // caught by the next one.
    const auto value = reinterpret_cast<ULONG_PTR>(name);
    if (value != 0 && value <= 0xFFFF)
        return UINT(value);
    if (!name || name[0] != '#' || name[1] == 0)
        return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(name + 1, &end, 10);
    // The whole rest of the name must be digits and fit 16 bits: "#1234" gives 1234, while "#12x"
    // stops at the x and "#70000" exceeds 65535, so both give 0.
    return *end == 0 && id <= 0xFFFF ? UINT(id) : 0;
}

// A window's rectangle in the client coordinates of another.
RECT RectIn(HWND window, HWND reference)
{
    // GetWindowRect gives screen coordinates. The null source window in the mapping stands for the
    // screen, and the count of 2 converts the rectangle as its two corner points.
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Takes a position and size in the parent's coordinates, or the screen's for a top-level window
// such as the sheet. Stacking order and activation stay as they are, and nothing is repainted by
// the move.
void MoveWindowRectQuietly(HWND window, const RECT& rect)
{
    ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}
}  // namespace

int32_t GetPropertyPageHelpContext()
{
    return g_propertyPageHelpContext;
}

void SetPropertyPageHelpContext(int32_t templateId)
{
    g_propertyPageHelpContext = templateId;
}

// ---- SCWinPropertySheet --------------------------------------------------

IMPLEMENT_DYNCREATE(SCWinPropertySheet, CPropertySheet)

SCWinPropertySheet::SCWinPropertySheet() = default;

SCWinPropertySheet::SCWinPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}

SCWinPropertySheet::SCWinPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
}

SCWinPropertySheet::~SCWinPropertySheet() = default;

// Relabels only the active tab, and does nothing before the sheet and its tab control exist. It is
// reached from SCWinPropertyPage::OnSetActive when m_numberTabs is set.
void SCWinPropertySheet::NumberActiveTab()
{
    HWND tabs = GetTabControl();
    if (!m_hWnd || !tabs)
        return;
    char text[256] = "";
    GetWindowText(text, int(sizeof text));
    char format[25] = "";
    LoadResString(kTabNumberFormatString, format, int(sizeof format));
    char number[25] = "";
    // The active index counts from 0, so the second of four pages passes 2 and 4. The format comes
    // from the resources and must take exactly these two integers, place first; the result is cut
    // to 24 characters.
    std::snprintf(number, sizeof number, format, GetActiveIndex() + 1, GetPageCount());
    std::string label = text;
    label += number;
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    // The tab structure wants a writable pointer, which the string's own buffer supplies. The
    // label must stay alive until the message below has returned.
    tab.pszText = label.data();
    ::SendMessageA(tabs, TCM_SETITEMA, WPARAM(GetActiveIndex()), LPARAM(&tab));
}

// ---- SCWinPropertyPage ---------------------------------------------------

IMPLEMENT_DYNCREATE(SCWinPropertyPage, CPropertyPage)

SCWinPropertyPage::SCWinPropertyPage() : SCWinPropertyPage("", 0) {}

// Both constructors with a template end in FindThemeLibrary, so the library handle and function
// pointer are settled before the page can be activated.
SCWinPropertyPage::SCWinPropertyPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId)
{
    FindThemeLibrary();
}

// A name that stands for no id reaches the base class as template 0. The default constructor takes
// this way with an empty name.
SCWinPropertyPage::SCWinPropertyPage(const char* templateName, UINT captionId)
    : CPropertyPage(TemplateIdOfName(templateName), captionId)
{
    FindThemeLibrary();
}

// Gives back the reference taken by FindThemeLibrary. m_setWindowTheme points into that library
// and must not be called afterwards.
SCWinPropertyPage::~SCWinPropertyPage()
{
    if (m_themeLibrary)
        ::FreeLibrary(m_themeLibrary);
}

// Looks the theme function up at run time, so a system without the library or without the function
// still gets a working page: the pointer stays null and OnSetActive leaves the theme alone.
void SCWinPropertyPage::FindThemeLibrary()
{
    // The size tells the common controls which layout of the page structure they are given, so it
    // has to be set before the page is handed to a sheet.
    m_psp.dwSize = PROPSHEETPAGE_V3_SIZE;
    m_themeLibrary = ::LoadLibraryA("uxtheme.dll");
    if (m_themeLibrary)
        m_setWindowTheme = reinterpret_cast<SetWindowThemeProc>(
            reinterpret_cast<void (*)()>(::GetProcAddress(m_themeLibrary, "SetWindowTheme")));
}

// The base class decides first. When it refuses, neither the tab nor the theme is touched and the
// refusal is returned unchanged.
BOOL SCWinPropertyPage::OnSetActive()
{
    const BOOL active = CPropertyPage::OnSetActive();
    if (!active)
        return active;
    // The cast gives null for a sheet of another class, so such a page can also sit in a plain
    // CPropertySheet and simply goes unnumbered.
    if (auto* sheet = dynamic_cast<SCWinPropertySheet*>(GetSheet()); sheet && sheet->m_numberTabs)
        sheet->NumberActiveTab();
    // Empty names switch visual styles off for the page.
    if (m_setWindowTheme && m_hWnd)
        m_setWindowTheme(m_hWnd, u"", u"");
    return active;
}

// ---- SCStvPropertyPage ---------------------------------------------------

IMPLEMENT_DYNCREATE(SCStvPropertyPage, SCWinPropertyPage)

SCStvPropertyPage::SCStvPropertyPage() = default;

SCStvPropertyPage::SCStvPropertyPage(UINT templateId, UINT captionId) : SCWinPropertyPage(templateId, captionId) {}

// Handles the Help button itself and looks after the list of number fields; everything else goes
// to the base class.
LRESULT SCStvPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPageHelpButton && HIWORD(wParam) == BN_CLICKED) {
        // The help service is optional. Without one the click is still consumed and does not reach
        // the base class.
        if (auto show = GetDialogHostServices().showHelpTopic)
            show(1, int32_t(GetTemplateId()));
        return 0;
    }
    // The page's number fields are noted afresh each time it is made.
    if (message == WM_INITDIALOG || message == WM_DESTROY)
        ForgetDialogNumberFields(m_hWnd);
    // The base class comes after the forgetting above, so ranges registered while the page
    // initialises belong to the new window and are kept.
    return SCWinPropertyPage::WindowProc(message, wParam, lParam);
}

// The context is stored before the base class runs, so it already names this page during the rest
// of the activation.
BOOL SCStvPropertyPage::OnSetActive()
{
    g_propertyPageHelpContext = int32_t(GetTemplateId());
    return SCWinPropertyPage::OnSetActive();
}

// Returning FALSE keeps the page active. The base class is then not called, so its data exchange
// does not run on a number that failed the check.
BOOL SCStvPropertyPage::OnKillActive()
{
    if (!CheckDialogNumberFields(m_hWnd))
        return FALSE;
    return SCWinPropertyPage::OnKillActive();
}

// The range is registered under the page's current window, so call it once the window exists, and
// again each time the page is made, since WindowProc drops the old entries.
void SCStvPropertyPage::SetItemWholeNumberRange(int item, int32_t low, int32_t high)
{
    SetDialogWholeNumberRange(m_hWnd, item, low, high);
}

// Like a range, this is noted for the current window and has to be repeated when the page is made
// anew.
void SCStvPropertyPage::LeaveItemRangeToOK(int item)
{
    LeaveDialogNumberFieldToOK(m_hWnd, item);
}

// Null both for a page without a window and for an id the page does not hold; the methods built on
// it treat the two alike and do nothing.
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

// The number accessors from here on do not test m_hWnd themselves: a null window goes on to the
// dialog helpers, which have to accept it.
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

// The number of decimals is chosen by the caller on each call; the page remembers none.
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

// Counts the text without its terminator, so a buffer for GetItemText needs one more. A missing
// item gives 0, the same as an empty one.
int SCStvPropertyPage::GetItemTextLength(int item)
{
    HWND window = GetItem(item);
    return window ? ::GetWindowTextLengthA(window) : 0;
}

void SCStvPropertyPage::SetItemTextW(int item, const icu::UnicodeString& text)
{
    SetDlgItemUnicode(m_hWnd, item, text);
}

void SCStvPropertyPage::SetItemStringID(int item, int stringId)
{
    if (m_hWnd)
        SetDlgItemStringID(m_hWnd, item, stringId);
}

// Goes through the virtual SetItemText, as SetItemTextN does, so a class that overrides that one
// method changes all three.
void SCStvPropertyPage::SetItemCharString(int item, const Tutorix::CharString& text)
{
    SetItemText(item, text.GetText());
}

// A null text leaves the item as it was, while a zero or negative count empties it.
void SCStvPropertyPage::SetItemTextN(int item, const char* text, int count)
{
    if (!text)
        return;
    // The length is measured first, so the text must be terminated even when the count is shorter.
    // "abcdef" with 4 sets "abcd"; "abc" with 10 sets "abc".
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

// Limits what the user can type. Text already in the field, or set by the program later, is not
// shortened by it.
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

// The ids from first to last are treated as one group, so the buttons of a group need consecutive
// ids with no other button between them.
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

// The text passes through a fixed buffer, so at most 255 characters arrive. Without a window the
// buffer stays empty and the output is set to empty text.
void SCStvPropertyPage::GetItemCharString(int item, Tutorix::CharString& out)
{
    char text[256] = "";
    GetItemText(item, text, int(sizeof text));
    out = text;
}

// The helper's size includes the terminator, so 10 characters ask for 11. The cap of 32767 keeps
// the size within 16 bits, and a zero or negative maximum is passed as 0.
void SCStvPropertyPage::GetItemTextW(int item, icu::UnicodeString& out, int maximum)
{
    // `maximum` counts characters here, the helper's its buffer.
    GetDlgItemUnicode(m_hWnd, item, out, int16_t(maximum > 0 ? std::min(maximum + 1, 32767) : 0));
}

int SCStvPropertyPage::GetItemText(int item, char* buffer, int size)
{
    // Emptied before the read, so the caller finds a valid empty string even when the page has no
    // window and nothing is copied.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return m_hWnd && buffer ? int(::GetDlgItemTextA(m_hWnd, item, buffer, size)) : 0;
}

// The page stores no unit for its measurement fields, so each read and each write below has to
// name the one it means.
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

// The one place that changes visibility; ShowItem and HideItem both come here, so an override
// covers them too.
void SCStvPropertyPage::ShowItemIf(int item, bool shown)
{
    if (HWND window = GetItem(item))
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

// Marks the whole item for repainting, background included; the painting itself comes later with
// the next paint message.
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

// ---- SCStvPropertySheet --------------------------------------------------

IMPLEMENT_DYNCREATE(SCStvPropertySheet, SCWinPropertySheet)

SCStvPropertySheet::SCStvPropertySheet() = default;

SCStvPropertySheet::SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : SCWinPropertySheet(caption, parent, selectPage)
{
}

SCStvPropertySheet::SCStvPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : SCWinPropertySheet(captionId, parent, selectPage)
{
}

SCStvPropertySheet::~SCStvPropertySheet()
{
    // No page of a closed sheet is the help context any more.
    g_propertyPageHelpContext = 0;
}

// The title passes through a 256-byte buffer, which limits it to 255 characters.
void SCStvPropertySheet::SetTitleId(int stringId)
{
    char title[256] = "";
    LoadResString(stringId, title, int(sizeof title));
    SetTitle(title);
}

// Uses the recorded context rather than asking for the active page, so it shows the topic of the
// page activated last.
void SCStvPropertySheet::OnHelp()
{
    if (auto show = GetDialogHostServices().showHelpTopic)
        show(1, g_propertyPageHelpContext);
}

void SCStvPropertySheet::UpdateCaption() {}

// ---- SCStvListPropertySheet ----------------------------------------------

IMPLEMENT_DYNCREATE(SCStvListPropertySheet, SCStvPropertySheet)

SCStvListPropertySheet::SCStvListPropertySheet(UINT initialPage) : m_initialPage(int32_t(initialPage)) {}

SCStvListPropertySheet::~SCStvListPropertySheet()
{
    g_propertyPageHelpContext = 0;
}

// Windows of pages are made when they are first shown, so page 0 has none if the sheet opens on
// another page; the active page then serves for measuring. Null when neither has a window.
HWND SCStvListPropertySheet::FirstPageWindow() const
{
    if (CPropertyPage* first = GetPage(0); first && first->m_hWnd)
        return first->m_hWnd;
    CPropertyPage* active = GetActivePage();
    return active ? active->m_hWnd : nullptr;
}

// Moves the pages to where the tabs were and shrinks the sheet by the room gained. It must run
// before CreatePageList, which measures the page in its new place.
void SCStvListPropertySheet::HideTabs()
{
    HWND tabs = GetTabControl();
    HWND page = FirstPageWindow();
    if (!tabs || !page)
        return;
    RECT client{};
    GetClientRect(&client);
    // All rectangles are taken before the scroll, since it moves the tab control and the page
    // along with the other children.
    const RECT tab = RectIn(tabs, m_hWnd);
    RECT pageClient{};
    ::GetClientRect(page, &pageClient);
    ::MapWindowPoints(page, m_hWnd, reinterpret_cast<POINT*>(&pageClient), 2);
    // The shift that puts the page's corner at the margins. With the page at (14, 34) and margins
    // of 10, dx is -4 and dy is -24.
    const int dx = m_pageLeftMargin - pageClient.left;
    const int dy = m_pageTopMargin - pageClient.top;
    ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
    RECT window{};
    GetWindowRect(&window);
    // The right edge follows the shift, loses the old gap beside the tab control and gains the new
    // margin. With dx -4, a client width of 400, a tab control ending at 392 and a margin of 10,
    // the change is -4 - 8 + 10 = -2.
    window.right += dx - (client.right - tab.right) + m_rightMargin;
    window.bottom += dy;
    ::ShowWindow(tabs, SW_HIDE);
    MoveWindowRectQuietly(m_hWnd, window);
}

// Widens the sheet, shifts its children right and puts the list box into the free strip. On an
// early return or a failed creation m_pageList has no window, which the other methods test for.
void SCStvListPropertySheet::CreatePageList()
{
    HWND tabs = GetTabControl();
    HWND page = FirstPageWindow();
    if (!tabs || !page)
        return;
    // m_listRight is the list's right edge and not its width. With the defaults 180 + 10 gives
    // 190: the list spans 10 to 180, and a page at 10 moves to 200.
    const int widen = m_listRight + m_listLeft;
    RECT window{};
    GetWindowRect(&window);
    window.left -= widen / 2;
    // The right side takes the remainder, so an odd amount is not lost: 191 splits into 95 and 96.
    window.right += widen - widen / 2;
    // Widened to the left, a sheet at the screen's edge would leave its
    // list off the screen: it moves right as far as it went past the edge.
    if (window.left < 0) {
        // The right edge is moved while left still holds the overshoot, which keeps the width. A
        // sheet at 50 widened by 190 has left at -45, so right gains 45 before left becomes 0.
        window.right -= window.left;
        window.left = 0;
    }
    MoveWindowRectQuietly(m_hWnd, window);
    const RECT pageRect = RectIn(page, m_hWnd);
    const RECT tabRect = RectIn(tabs, m_hWnd);
    ::ScrollWindowEx(m_hWnd, widen, 0, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
    // Without LBS_NOTIFY the list would send no LBN_SELCHANGE, and clicks in it would not reach
    // OnSelectPage.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS |
                  LBS_WANTKEYBOARDINPUT;
    if (m_sortList)
        style |= LBS_SORT;
    // The list reaches down to where the tab control ends.
    const RECT listRect{m_listLeft, pageRect.top, m_listRight, tabRect.bottom};
    if (!m_pageList.Create(style, listRect, this, kPageListItem))
        return;
    // A new control starts with the system font, so the list is given the font of the sheet.
    const LRESULT font = SendMessage(WM_GETFONT);
    m_pageList.SendMessage(WM_SETFONT, WPARAM(font), TRUE);
}

// The base class goes first because it makes the tab control and the page windows that HideTabs
// and CreatePageList measure. Without a list the sheet still opens, only unfilled.
BOOL SCStvListPropertySheet::OnInitDialog()
{
    SCStvPropertySheet::OnInitDialog();
    HideTabs();
    CreatePageList();
    if (!m_pageList.GetSafeHwnd())
        return TRUE;
    // Copied because m_initialPage is overwritten with a list index inside the loop, and later
    // pages must still be compared with the template id.
    const int32_t initialTemplate = m_initialPage;
    bool initialFound = false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        const auto* option = dynamic_cast<const SCStvOptionPropertyPage*>(page);
        char title[256] = "";
        // A page of another class, or one without a list name, is still added, with an empty
        // title.
        if (option && option->GetListNameStringID() != 0)
            LoadResString(option->GetListNameStringID(), title, int(sizeof title));
        const int index = m_pageList.AddString(title);
        // A negative result means the list could not take the entry; the page stays in the sheet
        // but has no line in the list.
        if (index < 0)
            continue;
        // Sorting separates list positions from page numbers, so each entry carries its page
        // number. Pages "View" and "Edit", added in that order, list as "Edit" with 1 and "View"
        // with 0.
        m_pageList.SetItemData(index, DWORD_PTR(i));
        if (initialTemplate != 0 && !initialFound && int32_t(page->GetTemplateId()) == initialTemplate) {
            m_initialPage = index;
            initialFound = true;
        }
    }
    return TRUE;
}

// Turns the list's selection into a page change. List positions and page numbers differ, so the
// page is read from the entry's data.
void SCStvListPropertySheet::OnSelectPage()
{
    const int sel = m_pageList.GetCurSel();
    if (sel < 0)
        return;
    const int page = int(m_pageList.GetItemData(sel));
    if (!SetActivePage(page)) {
        // Setting the selection from code sends no LBN_SELCHANGE, so going back to the old entry
        // does not start another page change.
        m_pageList.SetCurSel(m_currentListIndex);
        return;
    }
    // Stored only after the page has really changed, so it remains the entry to return to on the
    // next refusal.
    m_currentListIndex = sel;
    UpdateCaption();
}

// Called after a successful change, when the chosen page has its window to read the text from.
// With the prefix "Options" and a page "General" the caption is "Options - General".
void SCStvListPropertySheet::UpdateCaption()
{
    if (!m_pageList.GetSafeHwnd())
        return;
    const int sel = m_pageList.GetCurSel();
    if (sel < 0)
        return;
    char text[256] = "";
    if (CPropertyPage* page = GetPage(int(m_pageList.GetItemData(sel))); page && page->m_hWnd)
        page->GetWindowText(text, int(sizeof text));
    std::string caption = m_captionPrefix.empty() ? std::string(text) : m_captionPrefix + " - " + text;
    SetWindowText(caption.c_str());
}

// The base class sees the message first; the list keys are handled only when it did not take them,
// and the remaining messages go to the usual dialog input handling.
BOOL SCStvListPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (SCStvPropertySheet::PreTranslateMessage(msg))
        return TRUE;
    if (msg && msg->message == WM_KEYDOWN && ::GetAsyncKeyState(VK_CONTROL) < 0 &&
        (msg->wParam == VK_TAB || msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT) && m_pageList.GetSafeHwnd()) {
        const int count = m_pageList.GetCount();
        if (count > 0) {
            // Shift turns the direction of Tab only.
            const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && ::GetAsyncKeyState(VK_SHIFT) < 0);
            // Steps from the entry of the shown page. With five entries, forward from 4 gives 0
            // and back from 0 gives 4.
            int next = m_currentListIndex;
            if (back)
                next = next <= 0 ? count - 1 : next - 1;
            else
                next = next >= count - 1 ? 0 : next + 1;
            m_pageList.SetCurSel(next);
            // Called directly because SetCurSel sends no notification; if the page refuses to be
            // left, OnSelectPage also puts the selection back.
            OnSelectPage();
        }
        return TRUE;
    }
    return PreTranslateInput(msg);
}

// Catches the user's own changes of selection in the list, by mouse or arrow keys; the Control
// keys take the path through PreTranslateMessage.
LRESULT SCStvListPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPageListItem && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelectPage();
        return 0;
    }
    return SCStvPropertySheet::WindowProc(message, wParam, lParam);
}
