// The two small dialogs of the manage-parts dialog: the preferences of how a
// new part is laid out, and the voicing of one staff in the current part.
#pragma once

#include <cstdint>
#include <string>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/parts/part_voicing.h"
#include "resources/resource_ids.h"

constexpr UINT kNewPartPrefsTemplate = IDD_NEW_PART_PREFS;
constexpr UINT kPartVoicingTemplate = IDD_PART_VOICING;

// Items of template 50109.
enum : int {
    kNewPartFitMeasuresCheck = 50025,
    kNewPartMeasuresField = 50110,
    kNewPartUnusedButton1 = 50111,
    kNewPartUnusedButton2 = 50112,
    kNewPartPageFormatButton = 50113,
    kNewPartMultiMeasureRestsCheck = 50114,
    kNewPartCountRestAsOneCheck = 50116,
    kNewPartScoreSpacingRadio = 50117,
    kNewPartNoteSpacingRadio = 50118,
    kNewPartBeatSpacingRadio = 50119,
    kNewPartFixedWidthsRadio = 50120,
    kNewPartSpaceSystemsCheck = 50121,
};

// Items of template 50092.
enum : int {
    kVoicingModeOneRadio = 50093,
    kVoicingModeZeroRadio = 50094,
    kVoicingSelection0Radio = 50095,
    kVoicingSelection1Radio = 50096,
    kVoicingSelection2Radio = 50097,
    kVoicingSelection3Radio = 50098,
    kVoicingValue1Combo = 50099,
    kVoicingValue2Combo = 50100,
    kVoicingOption1Check = 50101,
    kVoicingOption5Check = 50105,
    kVoicingFlag13ClearRadio = 50106,
    kVoicingFlag13SetRadio = 50107,
    kVoicingFlag12Check = 50108,
};

// The list resources that hold the items of the two voicing lists.
constexpr int kVoicingValue1List = 50099;
constexpr int kVoicingValue2List = 50100;

class SCNewPartPrefsDlg : public SCStavioDialog {
public:
    explicit SCNewPartPrefsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void MatchCountRestAsOne();
};

class SCPartVoicingDlg : public SCStavioDialog {
public:
    explicit SCPartVoicingDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set by the opener before the dialog runs.
    int16_t staff = 0;
    PartVoicing voicing;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void LoadVoicingControls();
    void StoreVoicingControls();
    void UpdateVoicingEnables();
};

// The caption of the voicing dialog: the two "%s" places of the format
// filled with the staff's and the part's names, in that order, at most 255
// characters; a format without exactly two places gives "name (part)".
std::string FormatVoicingCaption(const char* format, const char* staffName, const char* partName);
