// Property sheets: a modal dialog that shows one of its pages (child dialogs
// of their own templates) at a time, chosen by a tab control, with OK,
// Cancel, Apply and Help buttons. A page is created when it is first shown
// and kept hidden while another page is active. Leaving a page asks its
// OnKillActive first; FALSE keeps it active (for a tab switch and for OK).
// OK then tells every created page OnOK; Cancel tells them OnCancel.
//
// The sheet runs headless like every modal dialog: the modal driver receives
// it under template id STV_PROPERTY_SHEET_TEMPLATE and may switch pages with
// PSM_SETCURSEL and find the shown page with PSM_GETCURRENTPAGEHWND. A page
// made as a child window is placed in the tab control's display area.
// While the sheet runs, every message for it or its items is offered to its
// PreTranslateMessage before the dialog manager sees it.
//
// In wizard mode (PSH_WIZARD in m_psh.dwFlags before DoModal) the sheet shows
// no tabs but Back, Next, Finish and Cancel; the pages decide those buttons
// through PSM_SETWIZBUTTONS. Back and Next ask the active page's
// OnWizardBack or OnWizardNext (0 moves to the neighbour, -1 stays, another
// value is the template id of the page to go to); Finish asks OnWizardFinish
// and, when it agrees, ends the run with ID_WIZFINISH. The modal driver
// receives a wizard under STV_WIZARD_SHEET_TEMPLATE.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "mfc/cruntimeclass.h"
#include "win32/commdlg.h"

// The template the sheet window is made from (registered on first use).
#define STV_PROPERTY_SHEET_TEMPLATE 32750
// Items of the sheet window.
#define AFX_IDC_TAB_CONTROL 12320
#define ID_APPLY_NOW 12321
#ifndef IDHELP
#define IDHELP 9
#endif

// Messages a sheet answers. PSM_SETCURSEL: wParam the page index; TRUE when
// that page is now active. PSM_GETCURRENTPAGEHWND: the active page's window.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

// Wizard mode.
#define PSH_WIZARD 0x00000020
#define STV_WIZARD_SHEET_TEMPLATE 32751
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325
// lParam: the buttons to offer. Back and Next are enabled by their bits;
// Finish (or a disabled Finish) takes the place of Next.
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

class CPropertySheet;

// The version-3 size of a page record, which pages of this program give.
#define PROPSHEETPAGE_V3_SIZE 52
// The page's window is made together with the sheet's.
#define PSP_PREMATURE 0x00000400

class STVPLATFORM_API CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    ~CPropertyPage() override;

    static const CRuntimeClass classCPropertyPage;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    UINT GetCaptionId() const { return m_captionId; }

    // The page record as far as it is kept: its size and flags.
    struct PageRecord {
        DWORD dwSize;
        DWORD dwFlags;
    } m_psp{PROPSHEETPAGE_V3_SIZE, 0};

    // The page becomes the shown one; FALSE refuses (the sheet stays).
    virtual BOOL OnSetActive();
    // The page is about to be left (another tab, OK); FALSE keeps it.
    virtual BOOL OnKillActive();
    // Wizard buttons: 0 goes to the neighbouring page, -1 stays, any other
    // value is the template id of the page to show.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // TRUE lets the wizard end with ID_WIZFINISH.
    virtual BOOL OnWizardFinish();
    // The sheet closed with OK or Cancel; nothing closes the page itself.
    void OnOK() override;
    void OnCancel() override;

    // The sheet's modified state, as this page reports it.
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }
    CPropertySheet* GetSheet() const { return m_sheet; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    BOOL m_modified = FALSE;
    UINT m_captionId = 0;
};

class STVPLATFORM_API CPropertySheet : public CDialog {
public:
    CPropertySheet();
    CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    // The caption is the string of that id.
    CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    static const CRuntimeClass classCPropertySheet;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // The caption; the window's text too while it runs.
    void SetTitle(const char* caption);
    // TRUE when the sheet took the message (it is not dispatched). The base
    // takes nothing.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // The dialog manager's keyboard interface for the sheet; TRUE when it
    // took the message.
    BOOL PreTranslateInput(MSG* msg);

    void AddPage(CPropertyPage* page);
    // Takes the page out of the sheet (its window, when made, is destroyed);
    // the page object stays its owner's.
    void RemovePage(int index);
    void RemovePage(CPropertyPage* page);
    // Before the run: wizard mode instead of tabs.
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // Sends PSM_SETWIZBUTTONS to the running sheet.
    void SetWizardButtons(DWORD flags);
    // The buttons the sheet applied last (PSWIZB_ bits).
    DWORD GetAppliedWizardButtons() const { return m_wizardButtons; }
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // -1 before the first run; after a run, the page that was shown last.
    // While a page is asked OnSetActive, that page's index.
    int GetActiveIndex() const { return m_activating >= 0 ? m_activating : m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Before the run: the page to start on. While running: leaves the active
    // page (when it lets go) for `index`; FALSE when the page stayed.
    BOOL SetActivePage(int index);
    HWND GetTabControl() const;
    // Set by a page: TRUE once any page reported a change.
    BOOL IsSheetModified() const { return m_sheetModified; }

    INT_PTR DoModal() override;
    // Creates and shows the start page; TRUE.
    BOOL OnInitDialog() override;

    // The header as far as it is kept: its flags.
    struct SheetHeader {
        DWORD dwFlags;
    } m_psh{0};

protected:
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertyPage;
    bool ShowPage(int index);
    void ApplyWizardButtons(DWORD flags);
    // A wizard button was clicked; `step` -1 Back, +1 Next.
    void StepWizard(int step);
    void FinishWizard();
    int FindPageByTemplate(UINT templateId) const;

    static LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam);

    std::vector<CPropertyPage*> m_pages;
    std::string m_caption;
    // Set while PreTranslateInput hands a message to the dialog manager,
    // which offers it to the hook again.
    bool m_inDialogManager = false;
    int m_active = -1;
    int m_activating = -1;
    UINT m_startPage = 0;
    BOOL m_sheetModified = FALSE;
    DWORD m_wizardButtons = 0;
};

// ---- The print dialog -------------------------------------------------------
// The printer dialog with the caller's template (PD_ENABLEPRINTTEMPLATE and
// lpPrintTemplateName from hInstance in m_pd): the template holds the
// standard From and To page boxes (1152, 1153) and the Copies box (1154). It
// runs modally like every dialog; OK reads the three boxes back and, with
// PD_RETURNDC, makes a device context of the printer that m_pd's blocks name
// (the default printer when they are null). Without a template the choice
// is PrintDlgA's.

#define IDC_PRINT_FROM_PAGE 1152
#define IDC_PRINT_TO_PAGE 1153
#define IDC_PRINT_COPIES 1154

class STVPLATFORM_API CPrintDialog : public CDialog {
public:
    CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                   PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                 CWnd* parent = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    int GetCopies() const { return m_pd.nCopies; }
    // The device context made on OK; the caller deletes it.
    HDC GetPrinterDC() const { return m_pd.hDC; }

    PRINTDLGA m_pd;
};
