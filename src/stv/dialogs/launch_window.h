// The launch window: picture buttons from which a person picks how to begin
// (a new document, the setup wizard, opening files, a recent file, a
// Notexio import), a tip of the day, help buttons and the recent-file combo.
// A choice button records the choice and closes the window; the dispatcher
// then carries the recorded choice out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stv/dialogs/sc_stv_tip_dlg.h"
#include "stv/ui/dlg_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "mfc/afxdoc.h"
#include "resources/resource_ids.h"

constexpr UINT kLaunchWindowTemplate = IDD_LAUNCH_WINDOW;

// Items of template 1630.
enum : int {
    kLaunchCloseButton = 2,
    kLaunchNewButton = 1165,
    kLaunchChoice3Button = 1166,
    kLaunchWizardButton = 1167,
    kLaunchChoice5Button = 1168,
    kLaunchChoice6Button = 1169,
    kLaunchOpenButton = 1171,
    kLaunchNotexioButton = 1173,
    kLaunchNothingButton = 1175,
    kLaunchQuickStartButton = 1176,
    kLaunchHelpTopicsButton = 1177,
    kLaunchStartButton = 1178,
    kLaunchSpareButton = 1179,
    kLaunchLayoutCombo = 1180,
    kLaunchRecentCombo = 1445,
    kLaunchTipText = 1447,
    kLaunchPreviousTipButton = 1448,
    kLaunchNextTipButton = 1449,
    kLaunchGettingStartedButton = 1468,
    kLaunchHelpButton = 32000,
    kLaunchWebHelpButton = 50389,
};

// Recorded choices.
enum : int {
    kLaunchChoiceClose = 1,
    kLaunchChoiceTemplates = 2,
    kLaunchChoiceNew = 3,
    kLaunchChoiceWizard = 4,
    kLaunchChoiceExercises = 5,
    kLaunchChoiceOpenFiles = 7,
    kLaunchChoiceRecentFile = 8,
    kLaunchChoiceNotexio = 9,
};

constexpr int kLaunchRecentHeading = 62551;
constexpr int kLaunchRecentSeparator = 8989;
constexpr int kLaunchRecentEntryFormat = 62559;
constexpr int kLaunchRecentSection = 62560;
constexpr int kLaunchNoRecentFiles = 62561;
constexpr int kLaunchRecentDisplayLength = 30;

// The choice the window recorded (1 from its opening on) and the
// recent-file choice: the list entry to open is (choice - 2).
int GetLaunchChoice();
int GetLaunchRecentFileChoice();
// The window's recent-file list (none before the window first filled it).
CRecentFileList* GetLaunchRecentFileList();

class StavioLaunchDialog : public SCStavioDialog {
public:
    explicit StavioLaunchDialog(CWnd* parent = nullptr);
    ~StavioLaunchDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const std::string& GetTipText() const { return m_tipText; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FillRecentFiles();
    void RecentFileChosen();
    void ShowTip();
    void SetButtonBitmaps();
    void Choose(int choice);

    std::string m_tipText;
    SCStvTipDlg m_tips;
    DlgCombo m_recent;
    bool m_noRecentFiles = false;
    std::vector<HBITMAP> m_bitmaps;
};

// Carries a recorded choice out: 3 a new document, 7 the files chosen in
// the open dialog, 8 the recent file picked (else as 7), 9 the Notexio
// import, 4 a template opened as a new document. The choices 2, 5 and 6 do
// nothing yet.
void DispatchLaunchChoice(int choice);
// Shows the launch window over the main window and carries its choice out.
void RunLaunchWindow();
