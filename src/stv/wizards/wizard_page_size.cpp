/*
 * Offers the page sizes of an ini section in a score combo and a parts combo, and applies a size
 * to the document's page formats. The combos list the entries in file order, so entry i is
 * selection i + 1. A document size that matches no entry is shown as a custom item, which may
 * exist only as the last one; the matching and removal code depends on that. StoreSelection
 * records the user's choice, which SyncWithDocument can restore when the document disagrees.
 * Applying a size can also shrink the system scaling so that the staves fit the page.
 */
#include "stv/wizards/wizard_page_size.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "stv/wizards/page_sizes.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/format_measurement.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// Texts of custom items are compared on at most this many characters.
constexpr int kCustomItemCompareLength = 260;
constexpr int32_t kPageSizeDecimals = 5;
constexpr int16_t kLastPageOfFormat = 32767;
constexpr int32_t kLeastSystemPercent = 1;
// The room below a tablature staff's bottom line, VVPU.
constexpr int32_t kTablatureRoomBelow = 96;
// The staff height value of a format at 100 %, 1/16 VVPU.
constexpr double kStandardFormatStaffHeight = 6144.0;

// The format's margins from a size entry's four values, the second place
// taking the override when asked; the facing pages take the same.
void SetPageSizeMargins(PAGEFORMAT& format, const int32_t margins[4], int32_t overrideMargin, bool useOverride)
{
    // The entry's values come in the order left, top, right, bottom. They are narrowed to 16 bits,
    // so they must fit that range.
    const int16_t top = int16_t(margins[1]);
    const int16_t second = int16_t(useOverride ? overrideMargin : margins[0]);
    const int16_t bottom = int16_t(margins[3]);
    const int16_t fourth = int16_t(margins[2]);
    format.TopMargin = format.FacingTopMargin = top;
    format.LeftMargin = format.FacingLeftMargin = second;
    format.BottomMargin = format.FacingBottomMargin = bottom;
    format.RightMargin = format.FacingRightMargin = fourth;
    // The facing margins are filled with the same values but switched off, so both page sides look
    // alike.
    format.UseFacingMargins = 0;
}

std::string CustomPageSizeText()
{
    char text[kCustomItemCompareLength + 1] = {};
    LoadResString(kCustomPageSizeString, text, int(sizeof text));
    return text;
}

std::vector<zaLib::IniEntry> PageSizeEntriesOf(const zaLib::IniStore* store)
{
    std::vector<zaLib::IniEntry> entries;
    // Without a store the list stays empty, and the callers then treat any size as custom.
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
    // The combo is hidden while it is refilled, to avoid drawing it item by item. The window may
    // be null, and then only the show and hide calls are skipped.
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
    // Also covers a combo that is not attached yet.
    if (!window || count <= 0)
        return false;
    const LRESULT length = SendMessageA(window, CB_GETLBTEXTLEN, WPARAM(count - 1), 0);
    if (length < 0)
        return false;
    // CB_GETLBTEXTLEN leaves out the terminating null that CB_GETLBTEXT writes, hence the extra
    // character; the resize below cuts it off again.
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(window, CB_GETLBTEXT, WPARAM(count - 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    const std::string custom = CustomPageSizeText();
    // Only the last item is compared, so a listed size with the same text elsewhere is not
    // mistaken for the custom one.
    return text.compare(0, kCustomItemCompareLength, custom, 0, kCustomItemCompareLength) == 0;
}

void RemoveCustomPageSizeItem(DlgCombo& combo)
{
    // CB_DELETESTRING counts from 0, unlike the selection numbers used with SetSel.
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
        // Upright is tested first, so a square size counts as portrait. With an entry of 2448 by
        // 3168, a document of 3168 by 2448 matches turned and sets landscape. The first matching
        // entry wins.
        const bool upright = width == values.width && height == values.height;
        const bool turned = width == values.height && height == values.width;
        if (upright || turned) {
            landscape = !upright;
            combo.SetSel(int(i) + 1);
            return;
        }
    }
    // No entry matches: the custom item is appended and selected, and landscape keeps its value.
    // The caller must have removed an earlier custom item, or there would be two.
    combo.SetSel(combo.AddItem(CustomPageSizeText().c_str()));
}

void WizardPageSize::SyncCombo(int32_t width, int32_t height, DlgCombo& combo, bool& landscape, bool& changed,
                               int32_t storedSelection, bool keepUserChoice)
{
    // Taken before the matching, which writes the document's orientation into the same variable.
    const bool remembered = landscape;
    SelectMatchingSize(width, height, combo, landscape);
    // If the user stored selection 2 and the document now matches selection 4, the combo goes back
    // to 2 and is marked changed, so the choice still counts as one to apply. Without
    // keepUserChoice the document's size simply stands.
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
    // Both removals come before matching, so that a new custom item lands last and stands alone.
    RemoveCustomPageSizeItem(scoreCombo);
    RemoveCustomPageSizeItem(partsCombo);
    SyncCombo(ScorePageFormat.PageWidth, ScorePageFormat.PageHeight, scoreCombo, scoreLandscape, scoreChanged,
              scoreSelection, keepUserChoice);
    SyncCombo(PartsPageFormat.format.PageWidth, PartsPageFormat.format.PageHeight, partsCombo, partsLandscape,
              partsChanged, partsSelection, keepUserChoice);
}

void WizardPageSize::StoreSelection(bool scoreIsLandscape, bool partsIsLandscape)
{
    // Records what SyncWithDocument(true) later compares with. The orientation is passed in
    // because the chooser does not read the portrait and landscape boxes.
    scoreSelection = scoreCombo.GetSel();
    partsSelection = partsCombo.GetSel();
    scoreLandscape = scoreIsLandscape;
    partsLandscape = partsIsLandscape;
}

bool WizardPageSize::ScoreSizeListed(bool flag) const
{
    // A custom size has no entry to turn, so its answer is false whatever the caller passes.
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
            // Asked after OnScoreSizeChanged has dropped the custom item, so the orientation boxes
            // become usable again once the user picks a size.
            const bool listed = chooser.ScoreSizeListed(true);
            EnableWindow(GetDlgItem(page, kWizardScorePortrait), listed);
            EnableWindow(GetDlgItem(page, kWizardScoreLandscape), listed);
        }
        // The combo's other notifications are claimed too, though nothing is done for them.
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

// Lowers the format's system scaling until the staves fit the page height, and never raises it. On
// the way it moves the staves below tablature staves and saves the list, so the margins and page
// height must already be set.
void FitSystemScalingToPage(PAGEFORMAT& format)
{
    // The first page's own margin and the first system's own values win where the format has them.
    const int32_t top = format.FirstPageOwnTopMargin ? format.FirstPageTopMargin : format.TopMargin;
    const int32_t systemTop = format.FirstSystemOwnValues ? format.FirstSystemValueA : format.SystemValueA;
    const int32_t available = top + format.PageHeight + systemTop - format.BottomMargin;

    // The list of the current view is the one measured and changed.
    const uint16_t listId = uint16_t(GetCurrentViewMode() != 0 ? GetScrollViewIUListID() : GetPageViewIUListID());
    IULIST list(listId);
    int32_t pushed = 0;
    int32_t lastRoom = 0;
    bool lastWasTablature = false;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        INSTUSED& slot = list.GetItems()[i];
        // An empty slot ends the list.
        if (slot.inst == 0)
            break;
        // Uses the total of the tablature staves above, before this slot adds its own. If two such
        // staves have a bottom line at -480, each adds -384: the second moves by -384 and the next
        // slot by -768.
        if (pushed != 0)
            slot.separ += pushed;
        if (slot.slotKind != kInstSlotStaff)
            continue;
        StaffSpec staff;
        if (staff.LoadStaff(slot.inst) && (staff.record.flagsA & kStaffFlagTablature) != 0) {
            lastRoom = staff.BottomLinePos(0) + kTablatureRoomBelow;
            pushed += lastRoom;
            lastWasTablature = true;
        } else {
            lastWasTablature = false;
        }
    }
    list.Save();
    // A tablature staff at the end has no slot below it to move, so its room goes into the
    // format's reserved height instead.
    if (lastWasTablature)
        format.reserved = int16_t(format.reserved + lastRoom);

    int32_t stavesHeight = -list.GetBottomOfStaves(1, true) - format.reserved;
    // The scale is in ten-thousandths: a StaffHeight of 1536 gives 10000, and a SystemPercent of
    // 85 then makes it 8500, turning a height of 2000 into 1700.
    int32_t scale = RoundHalfAwayToInt32(double(format.StaffHeight) * 4.0 * 10000.0 / kStandardFormatStaffHeight);
    scale = RoundHalfAwayToInt32(double(scale) * double(format.SystemPercent) / 100.0);
    stavesHeight = RoundHalfAwayToInt32(double(stavesHeight) * double(scale) / 10000.0);
    const double product = double(format.PagePercent) * double(stavesHeight);
    // Guards the division. With SystemPercent 85, PagePercent 100, a scaled height of 1700 and
    // 1360 available, the candidate is 68 and replaces 85; with 2000 available it would be 100 and
    // be ignored.
    if (product != 0.0) {
        // A page with no room below the first system's top would ask for a
        // scaling of 0 or less: the least scaling stands in.
        const int32_t candidate = std::max<int32_t>(
            kLeastSystemPercent,
            RoundHalfAwayToInt32(double(format.SystemPercent) * double(available) * 100.0 / product));
        if (candidate < format.SystemPercent)
            format.SystemPercent = int16_t(candidate);
    }
}

void ApplyPageSizeToFormats(int32_t width, int32_t height, const int32_t margins[4], int32_t overrideMargin,
                            bool useOverride, bool keepMargins, bool applyToParts, bool redefinePages)
{
    ScorePageFormat.PageHeight = height;
    ScorePageFormat.PageWidth = width;
    if (!keepMargins) {
        SetPageSizeMargins(ScorePageFormat, margins, overrideMargin, useOverride);
        // Runs after the height and margins are set, because it works out the available room from
        // them. Keeping the margins therefore keeps the scaling as well.
        FitSystemScalingToPage(ScorePageFormat);
    }
    SaveDocumentOptions();
    RedefinePages(kRedefineAllPages, 1, kLastPageOfFormat, false);
    // The layout is updated from measure 1 only on request; the pages are redefined either way.
    if (redefinePages)
        UpdateLayoutFromMeasure(true, 1, -1, false, true);
    // The parts take the size and, unless kept, the margins, but their system scaling is not
    // refitted.
    if (applyToParts) {
        PartsPageFormat.format.PageHeight = height;
        PartsPageFormat.format.PageWidth = width;
        if (!keepMargins)
            SetPageSizeMargins(PartsPageFormat.format, margins, overrideMargin, useOverride);
        // Saved too, so that the parts' size is not lost with the next load.
        SaveDocumentOptions();
    }
}
