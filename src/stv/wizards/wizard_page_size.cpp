#include "stv/wizards/wizard_page_size.h"

#include <cstring>
#include <string>
#include <vector>

#include "stv/wizards/page_sizes.h"
#include "velmar/options/page_format.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// Texts of custom items are compared on at most this many characters.
constexpr int kCustomItemCompareLength = 260;
constexpr int32_t kPageSizeDecimals = 5;

std::string CustomPageSizeText()
{
    char text[kCustomItemCompareLength + 1] = {};
    LoadResString(kCustomPageSizeString, text, int(sizeof text));
    return text;
}

std::vector<zaLib::IniEntry> PageSizeEntriesOf(const zaLib::IniStore* store)
{
    std::vector<zaLib::IniEntry> entries;
    if (store)
        store->GetSectionEntries(zaLib::CharString(kPageSizesSection), entries);
    return entries;
}

std::string PageSizeLengthText(int32_t length)
{
    std::string text;
    FormatMeasurement(kUnitCurrent, &text, double(length), kPageSizeDecimals, false);
    return text;
}

}  // namespace

int32_t FillPageSizeCombo(const zaLib::IniStore* store, DlgCombo& combo)
{
    HWND window = combo.GetCombo();
    if (window)
        ShowWindow(window, SW_HIDE);
    combo.Clear();
    const std::vector<zaLib::IniEntry> entries = PageSizeEntriesOf(store);
    for (const zaLib::IniEntry& entry : entries) {
        const PageSizeValues values = SplitPageSizeValue(entry.value.GetText(), false);
        const std::string text = std::string(entry.key.GetText()) + " (" + PageSizeLengthText(values.width) +
                                 " x " + PageSizeLengthText(values.height) + ")";
        combo.AddItem(text.c_str());
    }
    if (window)
        ShowWindow(window, SW_SHOW);
    return int32_t(entries.size());
}

bool HasCustomPageSizeItem(const DlgCombo& combo)
{
    HWND window = combo.GetCombo();
    const int count = combo.GetCount();
    if (!window || count <= 0)
        return false;
    const LRESULT length = SendMessageA(window, CB_GETLBTEXTLEN, WPARAM(count - 1), 0);
    if (length < 0)
        return false;
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(window, CB_GETLBTEXT, WPARAM(count - 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    const std::string custom = CustomPageSizeText();
    return text.compare(0, kCustomItemCompareLength, custom, 0, kCustomItemCompareLength) == 0;
}

void RemoveCustomPageSizeItem(DlgCombo& combo)
{
    if (HasCustomPageSizeItem(combo))
        SendMessageA(combo.GetCombo(), CB_DELETESTRING, WPARAM(combo.GetCount() - 1), 0);
}

WizardPageSize::WizardPageSize(const zaLib::IniStore* store) : store(store) {}

WizardPageSize::~WizardPageSize() = default;

void WizardPageSize::Attach(HWND dialog, int scoreComboId, int partsComboId)
{
    scoreCombo.Attach(dialog, scoreComboId);
    partsCombo.Attach(dialog, partsComboId);
    for (DlgCombo* combo : {&scoreCombo, &partsCombo}) {
        FillPageSizeCombo(store, *combo);
        combo->SetSel(1);
    }
}

void WizardPageSize::SelectMatchingSize(int32_t width, int32_t height, DlgCombo& combo, bool& landscape)
{
    const std::vector<zaLib::IniEntry> entries = PageSizeEntriesOf(store);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PageSizeValues values = SplitPageSizeValue(entries[i].value.GetText(), false);
        const bool upright = width == values.width && height == values.height;
        const bool turned = width == values.height && height == values.width;
        if (upright || turned) {
            landscape = !upright;
            combo.SetSel(int(i) + 1);
            return;
        }
    }
    combo.SetSel(combo.AddItem(CustomPageSizeText().c_str()));
}

void WizardPageSize::SyncCombo(int32_t width, int32_t height, DlgCombo& combo, bool& landscape, bool& changed,
                               int32_t storedSelection, bool keepUserChoice)
{
    const bool remembered = landscape;
    SelectMatchingSize(width, height, combo, landscape);
    if (keepUserChoice && (combo.GetSel() != storedSelection || landscape != remembered)) {
        combo.SetSel(storedSelection);
        landscape = remembered;
        RemoveCustomPageSizeItem(combo);
        changed = true;
    } else {
        changed = false;
    }
}

void WizardPageSize::SyncWithDocument(bool keepUserChoice)
{
    RemoveCustomPageSizeItem(scoreCombo);
    RemoveCustomPageSizeItem(partsCombo);
    SyncCombo(ScorePageFormat.PageWidth, ScorePageFormat.PageHeight, scoreCombo, scoreLandscape, scoreChanged,
              scoreSelection, keepUserChoice);
    SyncCombo(PartsPageFormat.format.PageWidth, PartsPageFormat.format.PageHeight, partsCombo, partsLandscape,
              partsChanged, partsSelection, keepUserChoice);
}

void WizardPageSize::StoreSelection(bool scoreIsLandscape, bool partsIsLandscape)
{
    scoreSelection = scoreCombo.GetSel();
    partsSelection = partsCombo.GetSel();
    scoreLandscape = scoreIsLandscape;
    partsLandscape = partsIsLandscape;
}

bool WizardPageSize::ScoreSizeListed(bool flag) const
{
    return HasCustomPageSizeItem(scoreCombo) ? false : flag;
}

bool WizardPageSize::PartsSizeListed(bool flag) const
{
    return HasCustomPageSizeItem(partsCombo) ? false : flag;
}

void WizardPageSize::OnScoreSizeChanged()
{
    RemoveCustomPageSizeItem(scoreCombo);
    scoreChanged = true;
}

void WizardPageSize::OnPartsSizeChanged()
{
    RemoveCustomPageSizeItem(partsCombo);
    partsChanged = true;
}

bool HandlePageSizeCommand(WizardPageSize& chooser, HWND page, int item, int code)
{
    switch (item) {
    case kWizardScoreSizeCombo:
        if (code == CBN_SELCHANGE) {
            chooser.OnScoreSizeChanged();
            const bool listed = chooser.ScoreSizeListed(true);
            EnableWindow(GetDlgItem(page, kWizardScorePortrait), listed);
            EnableWindow(GetDlgItem(page, kWizardScoreLandscape), listed);
        }
        return true;
    case kWizardPartsSizeCombo:
        if (code == CBN_SELCHANGE) {
            chooser.OnPartsSizeChanged();
            const bool listed = chooser.PartsSizeListed(true);
            EnableWindow(GetDlgItem(page, kWizardPartsPortrait), listed);
            EnableWindow(GetDlgItem(page, kWizardPartsLandscape), listed);
        }
        return true;
    case kWizardScorePortrait:
    case kWizardScoreLandscape:
        if (code == BN_CLICKED)
            chooser.scoreChanged = true;
        return true;
    case kWizardPartsPortrait:
    case kWizardPartsLandscape:
        if (code == BN_CLICKED)
            chooser.partsChanged = true;
        return true;
    default:
        return false;
    }
}
