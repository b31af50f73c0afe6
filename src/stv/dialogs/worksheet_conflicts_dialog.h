// The two worksheet conflict dialogs: one lists the kinds of notation found
// in the document that keep a notation worksheet from being graded (and,
// when the answer key is still missing, says to enter it first); the other
// explains one kind. Both are message dialogs assembled from resource
// strings. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "stv/wizards/worksheet_data.h"
#include "resources/resource_ids.h"

constexpr UINT kWorksheetsAvoidConflictsTemplate = IDD_WORKSHEETS_AVOID_CONFLICTS;
constexpr UINT kWorksheetsFixConflictsTemplate = IDD_WORKSHEETS_FIX_CONFLICTS;

// Items of both templates.
enum : int {
    kWorksheetConflictsText = 50301,
    kWorksheetConflictsContinueButton = 50302,
};

// Strings.
enum : int32_t {
    kWorksheetConflictsIntro = 55056,
    kWorksheetConflictLayerOneName = 55057,
    kWorksheetConflictLinePrefix = 55058,
    kWorksheetConflictTupletName = 55059,
    kWorksheetConflictVoiceTwoName = 55060,
};

// The name string of conflict kind 1, 2 or 3; 0 for any other kind.
int32_t WorksheetConflictNameId(int32_t kind);
// The fix dialog's text: the intro line unless `noIntro`, then one line per
// conflict found, in the order of the kinds.
Tutorix::CharString WorksheetFixConflictsText(const WorksheetConflicts& conflicts, bool noIntro);

class WorksheetsFixConflictsDlg : public SCStavioDialog {
public:
    // `flags` points to the three conflict flags, kinds 1 to 3 in order.
    WorksheetsFixConflictsDlg(const bool* flags, bool noIntro, bool hideButton, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    WorksheetConflicts conflicts;
    uint8_t noIntro = 0;
    uint8_t hideButton = 0;
};

class WorksheetsAvoidConflictsDlg : public SCStavioDialog {
public:
    WorksheetsAvoidConflictsDlg(int32_t kind, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int32_t kind = 0;
};

// Shows the fix dialog modally over the main window.
void RunWorksheetsFixConflictsDialog(const WorksheetConflicts& conflicts, bool noIntro, bool hideButton);
// The document's worksheet check shows the fix dialog from now on.
void InstallWorksheetConflictsDialog();
