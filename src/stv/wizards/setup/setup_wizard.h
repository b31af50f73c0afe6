// The set-up wizard: a wizard-mode sheet with the file-information page, the
// instruments page and the score-settings page, and the run that shows the
// score settings alone and writes the result into the current document as
// one undo step.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stv_property_page.h"
#include "stv/wizards/choose_instruments_page.h"
#include "stv/wizards/setup/setup_wizard_score_settings.h"
#include "stv/wizards/wizard_file_info_page.h"
#include "stv/wizards/wizard_page_size.h"
#include "resources/resource_ids.h"

constexpr UINT kSetupFileInfoTemplate = IDD_SETUP_FILE_INFO;
constexpr int32_t kUndoSetupWizard = 62537;
// The score's portrait and landscape boxes.
constexpr int kSetupScorePortrait = 63577;
constexpr int kSetupScoreLandscape = 63571;

class SetupWizardFileInfo : public WizardFileInfoPage {
public:
    SetupWizardFileInfo();
    ~SetupWizardFileInfo() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // The page-size file the chooser lists (not owned; none lists nothing).
    // Given before the page is first shown.
    void SetPageSizeStore(const zaLib::IniStore* store) { pageSize = WizardPageSize(store); }

    WizardPageSize pageSize{nullptr};

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class SetupWizardDialog : public SCStvPropertySheet {
public:
    // `existingStaves`: the staves the document already has. The instruments
    // page offers nothing to pick.
    explicit SetupWizardDialog(int32_t existingStaves);
    // The instruments page reads the three stores, which outlive the wizard.
    SetupWizardDialog(const zaLib::IniStore& orderFile, const zaLib::IniStore& ensembleStore,
                      const zaLib::IniStore& catalogue, int32_t existingStaves);
    ~SetupWizardDialog() override;

    SetupWizardFileInfo fileInfo;
    SetupWizardInstruments instruments;
    SetupWizardScoreSettings scoreSettings;
    int32_t existingStaffCount;
};

// Shows the score settings alone and, on Finish, applies them to the
// current document in one undo step.
void RunSetupWizard();
// The current document holds exactly `count` measures afterwards.
void SetMeasureCount(int16_t count);
// The wizard's texts, meter, key and tempo-mark clean-up into the current
// document.
void ApplySetupWizard(SetupWizardDialog& wizard, bool deleteOtherExpressions);
