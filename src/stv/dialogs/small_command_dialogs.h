// Small command dialogs: naming a section of a configuration file, the
// prompt that offers the worksheets menu, the notice before an export for
// the practice product, the choice of a lyric kind, and the resource
// library's tag routine. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

namespace zaLib {
class IniStore;
}

// "WorksheetsMenu" of "Program Options": the worksheets menu was offered.
constexpr SettingID kSettingWorksheetsMenu = MakeSettingID(kSettingsSectionProgramOptions, 234);
// "TXSExportMessage" of "Settings" (default on): the notice before an export
// for the practice product is shown.
constexpr SettingID kSettingTxsExportMessage = MakeSettingID(kSettingsSectionSettings, 330);

// ---- The section-name dialog ----------------------------------------------
// A template for the dialog (a creator may give another with item 1019).
constexpr UINT kSectionNameTemplate = IDD_SECTION_NAME;
constexpr int kSectionNameField = 1019;
constexpr int kSectionNameMaxLength = 255;

class SaveConfigFileSectionAs : public SCStavioDialog {
public:
    // The store is opened over `configFile` here and written back (when
    // changed) as the dialog goes.
    SaveConfigFileSectionAs(const zaLib::CharString& proposedName, const zaLib::CharString& prefix,
                            int32_t questionId, const zaLib::CharString& reservedName, int32_t refusalId,
                            UINT templateId, const char* configFile, CWnd* parent = nullptr);
    ~SaveConfigFileSectionAs() override;

    BOOL OnInitDialog() override;
    // Refuses an empty or the reserved name, asks before taking the name of
    // a section that exists (alone or after the prefix); stays open then.
    void OnOK() override;

    // The name as typed (after OK) or proposed.
    const zaLib::CharString& GetName() const { return name; }
    zaLib::IniStore* GetStore() const { return store.get(); }
    // The name, or prefix + name, is a section of the file.
    bool NameExists(const zaLib::CharString& candidate) const;

private:
    void CollectSections();

    zaLib::CharString name;
    zaLib::CharString prefix;
    int32_t question;
    zaLib::CharString reserved;
    int32_t refusal;
    std::vector<zaLib::CharString> sections;
    std::unique_ptr<zaLib::IniStore> store;
};

// ---- The worksheets-menu prompt -------------------------------------------
constexpr UINT kWorksheetsMenuTemplate = IDD_WORKSHEETS_MENU;
constexpr int kWorksheetsMenuDontShow = 50323;

class ShowWorksheetsMenuDlg : public SCStavioDialog {
public:
    explicit ShowWorksheetsMenuDlg(CWnd* parent = nullptr);

    // OK and Cancel both keep "do not show again"; OK also marks the menu
    // as offered.
    void OnOK() override;
    void OnCancel() override;

    // Not when the menu was offered already or the prompt was turned off.
    static bool IsWanted();

private:
    void StoreDontShow();
};
// The prompt when it is wanted: IDOK or IDCANCEL, 0 when not shown.
INT_PTR RunShowWorksheetsMenuDlg(CWnd* parent);

// ---- The practice export notice -------------------------------------------
constexpr UINT kTxsExportTemplate = IDD_TXS_EXPORT;
constexpr int kTxsExportDontShow = 63625;

class TutorixExportDocs : public SCStavioDialog {
public:
    explicit TutorixExportDocs(CWnd* parent = nullptr);
    // Keeps "do not show again" (the setting is its opposite) and closes.
    void OnOK() override;
};

// ---- The lyric-choice dialog ----------------------------------------------
constexpr int32_t kLyricChoiceTemplate = IDD_LYRIC_CHOICE;
enum : int {
    kLyricChoiceNone = 6,
    kLyricChoiceKinds = 7,
    kLyricChoiceNumbered = 8,
    kLyricChoiceNumberedKinds = 9,
    kLyricChoiceNumber = 10,
    kLyricChoiceFlag = 11,
};
constexpr int kLyricChoiceKindList = 4170;
constexpr int kLyricChoiceNumberedKindList = 4175;

// What the dialog edits: a lyric kind (0 or the assignment tag 1106, 1107 or
// 1108), a number and a flag.
struct LyricChoice {
    int16_t kind = 0;
    int16_t number = 0;
    uint8_t flag = 0;
};

// The kind of a 1-based item of either combo, and the item of a kind.
int16_t LyricKindOfItem(int combo, int item);
int LyricItemOfKind(int combo, int16_t kind);

INT_PTR LyricChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// True on OK, the choice then updated.
bool RunLyricChoiceDialog(HWND parent, LyricChoice* choice);

// ---- The resource library's tag -------------------------------------------
constexpr int kResourceTagString = IDS_RESOURCE_TAG;
// Resource string 9873, read as a number, is 102.
bool IsResourceTag102();
