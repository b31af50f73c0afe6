// The program's property sheet and page bases. The window-level pair: a
// page switches visual styles off for itself when it becomes active (when the
// theme library is there) and a sheet can number its active tab. Over them
// the program's pair: a page records its template as the help context when it
// becomes active and offers the item operations of the program's dialogs on
// its own window (nothing, or 0, while the page has no window). The list
// sheet shows the page titles in a list box left of the pages instead of
// tabs.
#pragma once

#include <cstdint>
#include <string>

#include <unicode/unistr.h>

#include "mfc/afxdlgs.h"
#include "mfc/clistbox.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

// The template id of the page shown last (the help context of the sheet);
// 0 once a sheet of the program is destroyed.
int32_t GetPropertyPageHelpContext();
void SetPropertyPageHelpContext(int32_t templateId);

constexpr int kPageHelpButton = 32000;
// The format of the active tab's numbering (two integers).
constexpr int kTabNumberFormatString = IDS_TAB_NUMBER_FORMAT;

class SCWinPropertySheet : public CPropertySheet {
    DECLARE_DYNCREATE(SCWinPropertySheet)
public:
    SCWinPropertySheet();
    SCWinPropertySheet(const char* caption, CWnd* parent, UINT selectPage);
    SCWinPropertySheet(UINT captionId, CWnd* parent, UINT selectPage);
    ~SCWinPropertySheet() override;

    // The active tab reads the sheet's text followed by its place among the
    // pages (string 9763).
    void NumberActiveTab();

    // Pages number the tab when they become active; off unless set.
    uint8_t m_numberTabs = 0;
};

class SCWinPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(SCWinPropertyPage)
public:
    SCWinPropertyPage();
    SCWinPropertyPage(UINT templateId, UINT captionId);
    // A template named "#<id>" (or an integer resource) is that id; any other
    // name finds no template of this resource library.
    SCWinPropertyPage(const char* templateName, UINT captionId);
    ~SCWinPropertyPage() override;

    BOOL OnSetActive() override;

    using SetWindowThemeProc = LONG(WINAPI*)(HWND window, LPCWSTR appName, LPCWSTR idList);
    // Null when the theme library is not there.
    HMODULE m_themeLibrary = nullptr;
    SetWindowThemeProc m_setWindowTheme = nullptr;

private:
    void FindThemeLibrary();
};

class SCStvPropertyPage : public SCWinPropertyPage {
    DECLARE_DYNCREATE(SCStvPropertyPage)
public:
    // Dynamic creation: template id 0.
    SCStvPropertyPage();
    explicit SCStvPropertyPage(UINT templateId, UINT captionId = 0);

    BOOL OnSetActive() override;
    // A whole-number field holding a number beyond its range keeps the page
    // (and the sheet, on its OK) open, as a dialog's OK does.
    BOOL OnKillActive() override;
    void SetItemWholeNumberRange(int item, int32_t low, int32_t high);
    // The page reads the field with limits of its own.
    void LeaveItemRangeToOK(int item);

protected:
    // The Help button (32000) opens the topic of the page's template id.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

public:

    virtual HWND GetItem(int item);
    virtual void ClearItemText(int item);
    virtual bool IsItemTextEmpty(int item);
    // The checked button from `first` to `last`; 0 when none.
    virtual int GetCheckedRadio(int first, int last);
    virtual void FocusItem(int item);
    virtual void UncheckItem(int item);
    virtual void CheckItem(int item);
    virtual int16_t GetItemShort(int item);
    virtual void SetItemShort(int item, int16_t value);
    virtual uint16_t GetItemUShort(int item);
    virtual void SetItemUShort(int item, uint16_t value);
    virtual int32_t GetItemLong(int item);
    virtual void SetItemLong(int item, int32_t value);
    virtual uint32_t GetItemULong(int item);
    virtual void SetItemULong(int item, uint32_t value);
    virtual float GetItemFloat(int item);
    virtual void SetItemFloat(int item, float value, int16_t decimals);
    virtual double GetItemDouble(int item);
    virtual void SetItemDouble(int item, double value, int decimals);
    virtual int GetItemTextLength(int item);
    virtual void SetItemTextW(int item, const icu::UnicodeString& text);
    virtual void SetItemStringID(int item, int stringId);
    virtual void SetItemCharString(int item, const Tutorix::CharString& text);
    // The first `count` characters of the text.
    virtual void SetItemTextN(int item, const char* text, int count);
    virtual void SetItemText(int item, const char* text);
    virtual uint8_t GetItemCharByte(int item);
    virtual uint16_t GetItemCharWord(int item);
    virtual uint8_t GetItemChar(int item, uint8_t out[2]);
    virtual void SetItemCharByte(int item, uint8_t byte);
    virtual void SetItemCharWord(int item, uint16_t word);
    virtual void SetItemChar(int item, const uint8_t* byte);
    virtual void LimitItemText(int item, int maximum);
    // Any nonzero button state counts as checked.
    virtual bool IsItemChecked(int item) const;
    // 1 checked, 2 indeterminate, 0 otherwise.
    virtual int GetItemTriState(int item);
    // Checks `checked` among `first` to `last` and unchecks the others.
    virtual void CheckRadio(int first, int last, int checked);
    virtual void SetItemCheck(int item, bool on);
    virtual void GetItemCharString(int item, Tutorix::CharString& out);
    // At most `maximum` characters; 0 reads the whole text.
    virtual void GetItemTextW(int item, icu::UnicodeString& out, int maximum);
    virtual int GetItemText(int item, char* buffer, int size);
    virtual double GetItemMeasurement(int item, int32_t unit);
    virtual int32_t GetItemMeasurementLong(int item, int32_t unit);
    virtual int16_t GetItemMeasurementShort(int item, int32_t unit);
    virtual int32_t GetItemMeasurementFixed(int item, int32_t unit);
    virtual int16_t GetItemMeasurementFixedShort(int item, int32_t unit);
    virtual void SetItemMeasurement(int item, double value, int32_t unit);
    virtual void SetItemMeasurementLong(int item, int32_t value, int32_t unit);
    virtual void SetItemMeasurementShort(int item, int16_t value, int32_t unit);
    virtual void SetItemMeasurementFixed(int item, int32_t value, int32_t unit);
    virtual void SetItemMeasurementFixedShort(int item, int16_t value, int32_t unit);
    virtual void ShowItem(int item);
    virtual void HideItem(int item);
    virtual void ShowItemIf(int item, bool shown);
    virtual void InvalidateItem(int item);
    // Moves the focus on first when the item has it.
    virtual void DisableItem(int item);
    virtual void EnableItemOn(int item);
    virtual void DestroyItem(int item);
    virtual void EnableItem(int item, bool enable);
};

class SCStvPropertySheet : public SCWinPropertySheet {
    DECLARE_DYNCREATE(SCStvPropertySheet)
public:
    SCStvPropertySheet();
    SCStvPropertySheet(const char* caption, CWnd* parent, UINT selectPage);
    SCStvPropertySheet(UINT captionId, CWnd* parent, UINT selectPage);
    // Clears the help context of the pages.
    ~SCStvPropertySheet() override;

    // The title is string `stringId`.
    void SetTitleId(int stringId);
    void AddPage(CPropertyPage* page) { CPropertySheet::AddPage(page); }
    // The help of the page shown last; a sheet maps its own Help command here.
    void OnHelp();
    // Nothing here; the list sheet shows the chosen page in its caption.
    virtual void UpdateCaption();
};

// The list of page titles.
constexpr int kPageListItem = 8189;

class SCStvListPropertySheet : public SCStvPropertySheet {
    DECLARE_DYNCREATE(SCStvListPropertySheet)
public:
    // `initialPage`: the template id of the page the list would start on
    // (0 none).
    explicit SCStvListPropertySheet(UINT initialPage = 0);
    ~SCStvListPropertySheet() override;

    // Hides the tabs, makes the page list and fills it with the pages'
    // titles (each page an SCStvOptionPropertyPage).
    BOOL OnInitDialog() override;
    // Control+Tab and Control+Page Down step to the next page in the list,
    // Control+Shift+Tab and Control+Page Up to the previous, wrapping.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The caption: the prefix, " - " and the chosen page's text, or the
    // page's text alone without a prefix.
    void UpdateCaption() override;
    // The list's selection changed: its page is shown, or the selection goes
    // back when the shown page refuses to be left.
    virtual void OnSelectPage();

    void SetCaptionPrefix(const char* prefix) { m_captionPrefix = prefix ? prefix : ""; }
    CListBox& GetPageList() { return m_pageList; }
    int32_t GetCurrentListIndex() const { return m_currentListIndex; }
    // The list index of the initial page once the list is filled (the
    // template id until then); nothing reads it further.
    int32_t GetInitialPage() const { return m_initialPage; }

    int32_t m_pageTopMargin = 10;
    int32_t m_listLeft = 10;
    int32_t m_rightMargin = 10;
    int32_t m_pageLeftMargin = 10;
    std::string m_captionPrefix;
    int32_t m_listRight = 180;
    CListBox m_pageList;
    int32_t m_initialPage;
    int32_t m_currentListIndex = 0;
    uint8_t m_sortList = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void HideTabs();
    void CreatePageList();
    HWND FirstPageWindow() const;
};
