// The practice-file wizard: prepares what a practice file of the score
// needs and stores it in the document's practice settings (record 219):
// the kind of practice file (assessed parts, a solo, accompaniment only),
// the practised parts or the solo staff with their practice instruments,
// the staves that sound as accompaniment, and the texts the file shows.
// Every page loads the settings, changes them and saves them before it is
// left, so the document holds the latest answers even when the wizard is
// cancelled; practice marks and instruments of parts are saved at once.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/parts/parts_tables.h"
#include "stv/ui/sc_stv_property_page.h"
#include "stv/wizards/accompaniment_table.h"
#include "stv/wizards/practice_instruments.h"
#include "stv/wizards/wizard_file_info_page.h"
#include "stv/wizards/wizard_page.h"

enum : UINT {
    kPracticeAccompTemplate = 50391,
    kPracticePartsTemplate = 50392,
    kPracticeFileInfoTemplate = 50393,
    kPracticeTypeTemplate = 50394,
    kPracticeSoloTemplate = 50395,
};

enum : int {
    kPracticeAccompTable = 50373,
    kPracticePartsTable = 50374,
    kPracticePartsLabel = 50375,
    kPracticeSoloOptionBox = 50376,
    kPracticeAccompAssessNote = 50377,
    kPracticeNoPartsText = 50378,
    kPracticeManagePartsButton = 50379,
    kPracticePartsInstrumentPopup = 50380,
    kPracticeSoloManageButton = 50381,
    kPracticeSoloInstrumentPopup = 50382,
    kPracticeSoloNoPartsText = 50383,
    kPracticeSoloPartsPopup = 50384,
    kPracticeSoloPartsLabel = 50385,
    kPracticeTypeAssessRadio = 50386,
    kPracticeTypeAccompRadio = 50387,
    kPracticeTypeSoloRadio = 50388,
};

enum : int {
    kPracticeSpecialInstrumentMessage = 55087,
    kPracticeNoAccompanimentMessage = 55088,
    kPracticePartWithoutInstrumentMessage = 55089,
    kPracticeNoSoloInstrumentMessage = 55090,
    kPracticeNoStaffInstrumentMessage = 55091,
    kPracticeNoPartMessage = 55092,
    kPracticeSoloPartsLabelText = 55093,
    kPracticeSoloStaffLabelText = 55094,
};

// The wizard's types.
enum : int32_t {
    kPracticeTypeAssess = 0,
    kPracticeTypeSolo = 1,
    kPracticeTypeAccompaniment = 2,
};

// The part that was current when the accompaniment page became active.
extern int16_t AccompSavedPartID;

// The parts that can be practised, or (in staff mode) the score's one staff
// or grand staff as a single item.
class TXPLinkedPartsPopup : public LinkedPartsPopup {
public:
    bool Fill(HWND dialog, int item, int16_t partId) override;
    void FilterParts(std::vector<SCPartDefinition>& list) override;
    int16_t GetSelectedPartID() override;

    bool IncludeGrandStaff = false;
    bool StaffMode = false;

private:
    HWND staffCombo = nullptr;
};

class TXPWizardDialog;

class TXPWizardType : public SCWizardPage {
public:
    TXPWizardType();
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    int32_t Type = kPracticeTypeAssess;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateTypeControls();
};

class TXPWizardParts : public SCWizardPage {
public:
    TXPWizardParts();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

    SCAssessPartsTable table;
    TXPInstrumentPopup instruments{kAssessInstrumentKey};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdatePartsControls();
    void ShowSelectedInstrument();
};

class TXPWizardSolo : public SCWizardPage {
public:
    TXPWizardSolo();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

    TXPLinkedPartsPopup parts;
    TXPInstrumentPopup instruments{kAssessInstrumentKey};
    bool CanManageParts = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateSoloControls();
    void ShowPartInstrument();
};

class TXPWizardAccomp : public SCWizardPage {
public:
    TXPWizardAccomp();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

    TXPAccompTable table;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TXPWizardFileInfo : public WizardFileInfoPage {
public:
    TXPWizardFileInfo();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // Finishing stores the texts as leaving the page does.
    BOOL OnWizardFinish() override;
};

class TXPWizardDialog : public SCStvPropertySheet {
public:
    TXPWizardDialog();
    ~TXPWizardDialog() override;

    // The pages after the type page for the chosen type and the score.
    void BuildPages();
    // The sheet of a page, or null.
    static TXPWizardDialog* Of(CWnd* page);

    TXPWizardAccomp accompaniment;
    TXPWizardFileInfo fileInfo;
    TXPWizardParts partsPage;
    TXPWizardSolo solo;
    TXPWizardType type;
    bool SingleOrGrandStaffScore = false;
    bool SingleStaffScore = false;
};

// Runs the wizard on the current document; its answers are in the practice
// settings whether it is finished or cancelled.
void RunPracticeFileWizard();
