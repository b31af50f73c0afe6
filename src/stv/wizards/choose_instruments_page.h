// The wizard page on which the user builds a score's instruments: a group
// list, the instruments of the selected group and the score list of picked
// instruments, kept in score order. The page reads the instrument catalogue,
// the order file and the ensemble store (instrument_files.h) and changes no
// document. SetupWizardInstruments is its form in the set-up wizard, with an
// instrument-set list beside it.
#pragma once

#include <cstdint>

#include "stv/wizards/instrument_files.h"
#include "stv/wizards/wizard_page.h"
#include "resources/resource_ids.h"

enum : int {
    kInstrumentGroupList = 63567,
    kInstrumentList = 63576,
    kInstrumentAdd = 63565,
    kInstrumentScoreList = 63579,
    kInstrumentRemove = 63578,
    kInstrumentMoveUp = 63573,
    kInstrumentMoveDown = 63572,
    kEnsembleFirstControl = 57284,
    kEnsembleCombo = 57285,
    kEnsembleLastControl = 57289,
    kInstrumentSpareButton = 63580,
    // The set-up wizard's own controls.
    kInstrumentSetCheck = 60000,
    kInstrumentSetButton = 60023,
    kInstrumentSetCombo = 60022,
    kInstrumentPropertiesButton = 13,
};
constexpr UINT kSetupInstrumentsTemplate = IDD_SETUP_INSTRUMENTS;
constexpr int kDividerText = IDS_DIVIDER_TEXT;
constexpr int kNoInstrumentsMessage = IDS_NO_INSTRUMENTS_MESSAGE;
// Add, Remove and the moves take at most this many selected items.
constexpr int32_t kMostSelectedItems = 1000;

class WizardChooseInstrumentsPage : public SCWizardPage {
public:
    // `flag` is kept for the callers that pass it; nothing reads it.
    WizardChooseInstrumentsPage(UINT templateId, const zaLib::IniStore& orderFile,
                                const zaLib::IniStore& ensembleStore, const zaLib::IniStore& catalogue,
                                int32_t existingStaves, int flag);
    ~WizardChooseInstrumentsPage() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    virtual void UpdateButtons();

    // The score list; each item owns a heap copy of its part as item data.
    // Text: string 5411 for a divider, else the instrument's shown name. -1
    // appends; any other position inserts before that item. The index used.
    int32_t InsertScoreListItem(int32_t position, const TGroupPart& part, const zaLib::IniStore& catalogue);
    // A copy of the item's part; an empty part when it has none.
    TGroupPart GetScoreListItem(int32_t index) const;
    // The item's own part, null when it has none.
    const TGroupPart* FindScoreListPart(int32_t index) const;
    void DeleteScoreListItem(int32_t index);
    void ClearScoreList();
    int32_t CountScoreListInstruments() const;
    int32_t GetScoreListCount() const;
    // In score order (`byOrder`) or at the position (-1 appends); answers
    // the position used, -1 for the end.
    int32_t InsertGroupPart(const TGroupPart& part, bool byOrder, int32_t position);

    // Fills the lists; with `refill` the score list is made again from the
    // remembered parts.
    void FillPage(bool refill);

    int32_t selectedGroup = 0;
    int32_t existingStaffCount;
    HWND ensembleCombo = nullptr;
    int32_t ensembleIndex = 0;
    zaLib::CharString ensembleName;
    bool dialogReady = false;
    bool ensembleReady = false;
    const zaLib::IniStore& orderFile;
    const zaLib::IniStore& ensembleStore;
    const zaLib::IniStore& catalogue;
    STVLIST<TGroupPart> rememberedParts;
    int32_t orderingMode = -1;
    uint8_t ensembleChanged = 0;
    HWND scoreList = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SelectGroup();
    void EnableAddForSelection();
    void AddSelectedInstruments();
    void RemoveSelectedItems();
    void MoveSelectedItems(int step);
    // The selected positions of a list, ascending, at most the limit.
    static std::vector<int> SelectedPositions(HWND list);
    void FreeScoreListParts();
};

class SetupWizardInstruments : public WizardChooseInstrumentsPage {
public:
    SetupWizardInstruments(const zaLib::IniStore& orderFile, const zaLib::IniStore& ensembleStore,
                           const zaLib::IniStore& catalogue, int32_t existingStaves);
    ~SetupWizardInstruments() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    void UpdateButtons() override;

    // Lists the instrument set of an order file (when it has a name): its
    // name into the set list, its path into the set files. False when the
    // file is no instrument set or the page has no window yet.
    bool AddInstrumentSetFile(const zaLib::IniStore& orderFile);
    // The file of a set-list position; false outside the list.
    bool GetInstrumentSetFile(int32_t position, zaLib::zaFile& out) const;

    HWND instrumentSetCombo = nullptr;
    int16_t instrumentSetIndex = 0;
    // 0 at construction, 1 once the dialog exists, 2 once the leading set
    // was placed first.
    int32_t setPlacement = 0;
    STVLIST<zaLib::CharString> instrumentSetFiles;
    uint8_t spareFlag = 0;
    uint8_t setCheckState = 1;
    uint8_t warningFlag = 0;
    uint8_t setChanged = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
