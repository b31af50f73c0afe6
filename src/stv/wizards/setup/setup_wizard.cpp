/*
 * Runs the set-up wizard and writes its answers into the current document. The dialog owns its
 * pages as members, and after Finish their fields are read directly: first the number of measures
 * is adjusted, then file information, time signature, key and expression marks follow.
 * RunSetupWizard wraps these changes in one undo edit, while SetMeasureCount and ApplySetupWizard
 * open none themselves.
 */
#include "stv/wizards/setup/setup_wizard.h"

#include "stv/wizards/page_sizes.h"

#include "velmar/db/undo_edit.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/services/view_services.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/records/eregion.h"

namespace {

// The marking categories whose marks the tempo box replaces.
constexpr uint16_t kTempoMarksCategory = 1;
constexpr uint16_t kTempoAlterationsCategory = 10;
constexpr int32_t kPlaybackInterpretationSlot = 10;
constexpr int16_t kPlaybackInterpretationItem = 5;

uint16_t CategoryOfAssignment(int16_t measure, int16_t index)
{
    MEASEXPRASSIGN assign;
    // Category 0 is neither of the two tempo categories, so an assignment that does not load is
    // treated as one of the other expressions.
    if (!assign.Load(measure, index))
        return 0;
    // The same number field points to a shape or a text definition; this flag decides which, so it
    // must be tested before either is loaded.
    if (assign.flag & kExprAssignShape) {
        ShapeExpression shape;
        shape.Load(uint16_t(assign.dynumber));
        return uint16_t(shape.category & kExprCategoryIdMask);
    }
    TextExpression text;
    text.Load(uint16_t(assign.dynumber));
    return uint16_t(text.category & kExprCategoryIdMask);
}

// A store of no sections, for a wizard given no instrument files.
const zaLib::IniStore& EmptyInstrumentStore()
{
    // Static because a reference is returned: the store has to outlive this call.
    static const zaLib::IniStore empty("", 0);
    return empty;
}

}  // namespace

SetupWizardFileInfo::SetupWizardFileInfo() : WizardFileInfoPage(kSetupFileInfoTemplate, 1) {}

SetupWizardFileInfo::~SetupWizardFileInfo() = default;

BOOL SetupWizardFileInfo::OnInitDialog()
{
    CheckItem(kSetupScorePortrait);
    pageSize.Attach(GetSafeHwnd(), kWizardScoreSizeCombo, kWizardPartsSizeCombo);
    return WizardFileInfoPage::OnInitDialog();
}

BOOL SetupWizardFileInfo::OnKillActive()
{
    // Read here while the page's buttons still exist, so the choice survives the dialog.
    pageSize.StoreSelection(IsItemChecked(kSetupScoreLandscape), IsItemChecked(kWizardPartsLandscape));
    return WizardFileInfoPage::OnKillActive();
}

BOOL SetupWizardFileInfo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (!HandlePageSizeCommand(pageSize, GetSafeHwnd(), item, code))
        return WizardFileInfoPage::OnCommand(wParam, lParam);
    return TRUE;
}

SetupWizardDialog::SetupWizardDialog(int32_t existingStaves)
    : SetupWizardDialog(EmptyInstrumentStore(), EmptyInstrumentStore(), EmptyInstrumentStore(), existingStaves)
{
}

SetupWizardDialog::SetupWizardDialog(const zaLib::IniStore& orderFile, const zaLib::IniStore& ensembleStore,
                                     const zaLib::IniStore& catalogue, int32_t existingStaves)
    : instruments(orderFile, ensembleStore, catalogue, existingStaves), existingStaffCount(existingStaves)
{
    // RunSetupWizard removes pages from the front until the score settings come first, so that
    // page has to stay behind the ones it drops.
    AddPage(&fileInfo);
    AddPage(&instruments);
    AddPage(&scoreSettings);
    SetWizardMode();
}

SetupWizardDialog::~SetupWizardDialog() = default;

void SetMeasureCount(int16_t count)
{
    const int16_t current = GetMeasureCount();
    if (current == count)
        return;
    if (current < count) {
        // Only the difference is added: from 31 measures to 40 it inserts 9.
        InsertMeasureRecords(int16_t(count - current), 0);
        return;
    }
    // Takes in everything, then moves the start past the last measure to keep: for a count of 32
    // the region begins at measure 33.
    EREGION region;
    region.SelectAll(false);
    region.SetStartMeas(int16_t(count + 1));
    DeleteMeasuresWithProgress(region);
    // Fewer measures can mean fewer pages, so the view returns to one that still exists.
    GoToPage(1, false);
}

void ApplySetupWizard(SetupWizardDialog& wizard, bool deleteOtherExpressions)
{
    const SetupWizardFileInfo& info = wizard.fileInfo;
    SaveFileInfoStrings(info.title.GetText(), info.composer.GetText(), info.copyright.GetText(),
                        info.subtitle.GetText(), info.lyricist.GetText(), info.arranger.GetText(), "");
    SetupWizardScoreSettings& settings = wizard.scoreSettings;
    settings.timeSig.ApplyToDocument();
    settings.key.ApplyToRegion();

    const bool replaceTempoMarks = settings.tempo.on != 0;
    if (replaceTempoMarks || deleteOtherExpressions) {
        // The search moves both values on through the document; together they name the assignment
        // being looked at.
        int16_t measure = 0, index = 0;
        bool found = FindMeasExprAssign(measure, index);
        while (found) {
            const uint16_t category = CategoryOfAssignment(measure, index);
            const bool tempoMark = category == kTempoMarksCategory || category == kTempoAlterationsCategory;
            // Tempo marks go only when the wizard sets a tempo, the rest only on the caller's
            // wish. With three assignments, deleting index 1 leaves two, so index 1 is looked at
            // again and holds the former third. A deletion that fails falls through to the search,
            // so the loop does not try the same mark forever.
            if ((tempoMark ? replaceTempoMarks : deleteOtherExpressions) &&
                DeleteMeasExprAssignAndUpdate(measure, index)) {
                // The later assignments moved down: the same place holds
                // the next one, unless the measure has no more.
                if (index < CountMeasExprAssigns(measure))
                    continue;
                index = -1;
            }
            found = FindMeasExprAssign(measure, index);
        }
    }
    // Runs after the marks are settled, whether or not any were deleted.
    InvokeInternalPlugin(kPlaybackInterpretationSlot, kPlaybackInterpretationItem, nullptr);
}

void RunSetupWizard()
{
    // The file-information page is given a pointer to this store, so it is declared before the
    // wizard and outlives it.
    const PageSizeFile pageSizes;
    SetupWizardDialog wizard(CountInstSlots(kScoreIUList, kAnySlotKind));
    wizard.fileInfo.SetPageSizeStore(&pageSizes.Store());
    // Only the score settings are shown: the pages before them go.
    while (wizard.GetPageCount() > 1 && wizard.GetPage(0) != &wizard.scoreSettings)
        wizard.RemovePage(0);
    // Leaving here on Cancel comes before the undo edit opens, so the document and its undo list
    // stay untouched.
    if (wizard.DoModal() != ID_WIZFINISH)
        return;
    StartUndoEdit(kUndoSetupWizard, 0, 0, nullptr, 0, nullptr);
    // The count is settled first, so the time signature and key are applied to the final set of
    // measures.
    SetMeasureCount(wizard.scoreSettings.measureCount);
    ApplySetupWizard(wizard, false);
    EndUndoEdit(1, 0);
    // One refresh after the edit is closed covers all the changes.
    UpdateDocumentViews(0);
}
