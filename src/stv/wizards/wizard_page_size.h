// The pair of page-size combos (score and parts) that the wizard pages
// embed: each lists the named sizes of the page-size file and is matched
// against the document's page formats, with an item for any other size
// appended while the document's size is not listed.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "velmar/options/page_format.h"
#include "zalib/ini_store.h"

// The controls of the chooser on the wizard pages: the score's combo and
// its portrait and landscape boxes, then the parts'.
enum : int {
    kWizardScoreSizeCombo = 63575,
    kWizardScorePortrait = 63577,
    kWizardScoreLandscape = 63571,
    kWizardPartsSizeCombo = 50061,
    kWizardPartsPortrait = 50062,
    kWizardPartsLandscape = 50063,
};

// The item appended when the document's size is not listed.
constexpr int kCustomPageSizeString = 7903;

// Hides the combo, empties it, adds one item per entry, "name (width x
// height)" in the program's measurement unit with up to 5 decimals, and
// shows it again; the number of entries (0 without the section).
int32_t FillPageSizeCombo(const zaLib::IniStore* store, DlgCombo& combo);

class WizardPageSize {
public:
    // The store is not owned; null lists nothing.
    explicit WizardPageSize(const zaLib::IniStore* store);
    virtual ~WizardPageSize();

    // Binds the combos to the dialog's items, fills each and selects item 1.
    void Attach(HWND dialog, int scoreComboId, int partsComboId);
    // Selects the first entry holding the size either way round (landscape
    // when it is the entry turned); without one, the custom item is
    // appended and selected.
    void SelectMatchingSize(int32_t width, int32_t height, DlgCombo& combo, bool& landscape);
    // Both combos matched against the score's and the parts' page formats;
    // with `keepUserChoice` a size the user picked stays (and counts as
    // changed) when the document's differs.
    void SyncWithDocument(bool keepUserChoice);
    // The current selections of both combos and the two orientations.
    void StoreSelection(bool scoreIsLandscape, bool partsIsLandscape);
    // False while the combo's last item is the custom item, else `flag`.
    bool ScoreSizeListed(bool flag) const;
    bool PartsSizeListed(bool flag) const;
    // The user chose in a combo: its custom item goes, and the choice counts.
    void OnScoreSizeChanged();
    void OnPartsSizeChanged();

    DlgCombo& ScoreCombo() { return scoreCombo; }
    DlgCombo& PartsCombo() { return partsCombo; }

    bool scoreLandscape = false;
    bool partsLandscape = false;
    bool scoreChanged = false;
    bool partsChanged = false;
    int32_t scoreSelection = 1;
    int32_t partsSelection = 1;

private:
    void SyncCombo(int32_t width, int32_t height, DlgCombo& combo, bool& landscape, bool& changed,
                   int32_t storedSelection, bool keepUserChoice);

    const zaLib::IniStore* store;
    DlgCombo scoreCombo;
    DlgCombo partsCombo;
};

// Whether the combo's last item is the custom item (compared on at most 260
// characters), and its removal.
bool HasCustomPageSizeItem(const DlgCombo& combo);
void RemoveCustomPageSizeItem(DlgCombo& combo);

// A command from one of the chooser's controls on a wizard page: a choice in
// a combo drops its custom item and enables the orientation boxes only for
// a listed size; a click on an orientation box marks that size as chosen by
// the user. False for any other control.
bool HandlePageSizeCommand(WizardPageSize& chooser, HWND page, int item, int code);

// A chosen paper size (and, unless `keepMargins`, its margins: the low 16
// bits of each of the four values, the second place taking `overrideMargin`
// when `useOverride` is set) written into the score's page format, whose
// system scaling then shrinks until the staves of the current view fit the
// page; the pages take the format again (with `redefinePages` their systems
// are laid out anew), and with `applyToParts` the parts' page format takes
// the size and margins too. The document options are saved.
void ApplyPageSizeToFormats(int32_t width, int32_t height, const int32_t margins[4], int32_t overrideMargin,
                            bool useOverride, bool keepMargins, bool applyToParts, bool redefinePages);
// The system scaling fitted to the page: the smaller of the format's own and
// the one at which the staves of the current view fill the available
// height. Staves in tablature push the ones below them down by the room
// their lines need.
void FitSystemScalingToPage(PAGEFORMAT& format);
