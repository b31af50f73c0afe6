/*
 * Shows and stores the default placement of the expression being designed, and asks before
 * changing one the score already uses. Activating the page loads the controls from the definition
 * the kind byte selects; leaving it reads them back and writes the result to both the text and the
 * shape definition. In between, edits live only in the controls, except that ticking the category
 * check box writes to the shown definition at once. The loaded byte separates the page's own
 * filling of its fields from the user's typing, so it must be 0 while controls are being set.
 */
#include "stv/dialogs/expression_positioning_page.h"

#include <algorithm>

#include "stv/dialogs/category_designer.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace {

// The last selections of the page's three combos; they outlive the page, so
// an alignment the combo cannot show opens on the one chosen last.
int g_positionJustifyItem = 1;
// Read only to pick the picture that matches the combo. Unlike the alignment item above, neither
// this nor the vertical item is used to restore a selection, since those combos are set from the
// definition's mode values.
int g_positionHorzItem = 1;
int g_positionVertItem = 1;

// Everything that is disabled while the category's placement is followed. The category check box
// itself is left out, because the user must still be able to clear it.
constexpr int kPositionPlacementControls[] = {
    kPositionJustifyCombo,        kPositionHorzCombo,     kPositionHorzOffsetField, kPositionVertCombo,
    kPositionStaffOffsetLabel,    kPositionBaselineOffsetField, kPositionBaselineLabel, kPositionEntryOffsetField,
    kPositionBreakRestCheck,      kPositionLabelC,        kPositionLabelA,          kPositionLabelB,
    kPositionLabelD,              kPositionEntryOffsetLabel,
};

// Limits a field's 32-bit measurement to what a 16-bit offset holds: 40000 becomes 32767, where a
// plain cast would wrap to -25536.
int16_t PositionClampShort(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// A difference in any one of the six values counts as a changed placement and can lead
// StorePlacement to ask.
bool PositionPlacementsEqual(const ExprPlacement& a, const ExprPlacement& b)
{
    return a.horizontalMode == b.horizontalMode && a.textAlignment == b.textAlignment &&
           a.horizontalOffset == b.horizontalOffset && a.verticalMode == b.verticalMode &&
           a.verticalOffset == b.verticalOffset && a.entryOffset == b.entryOffset;
}

}  // namespace

// ---- SCExpressionAlignmentWarning ------------------------------------------------

SCExpressionAlignmentWarning::SCExpressionAlignmentWarning()
    : SCStavioDialog(kExpressionAlignmentWarningTemplate, nullptr)
{
}

// The check box is phrased the other way round from the setting: ticked writes 0, and
// StorePlacement then no longer shows the warning.
void SCExpressionAlignmentWarning::StoreShowSetting()
{
    SetSettingInt(kSettingShowExpressionWarning, IsItemChecked(kAlignmentWarningDontShowCheck) ? 0 : 1);
}

void SCExpressionAlignmentWarning::OnOK()
{
    // The check box has to be read before the base class closes the dialog. OnCancel does the
    // same, so the choice to hide the warning counts even when the placement change is declined.
    StoreShowSetting();
    SCStavioDialog::OnOK();
}

void SCExpressionAlignmentWarning::OnCancel()
{
    StoreShowSetting();
    SCStavioDialog::OnCancel();
}

// ---- SCMeasureExpressionPositioningPage ------------------------------------------

SCMeasureExpressionPositioningPage::SCMeasureExpressionPositioningPage()
    : SCStvPropertyPage(kExpressionPositioningTemplate)
{
}

// Keeps the pointers without copying, so both definitions and the kind byte must outlive the
// page's use of them. Either definition may be null. The byte is read again at each use, so a
// change of kind made elsewhere shows the next time the page is activated.
void SCMeasureExpressionPositioningPage::SetExpression(TextExpression* text, ShapeExpression* shape,
                                                       uint8_t* kindByte)
{
    textDefinition = text;
    shapeDefinition = shape;
    kind = kindByte;
}

// A missing kind byte counts as text. The result is null when the selected definition is not set,
// so callers check it before use.
ExprDefWords* SCMeasureExpressionPositioningPage::ShownDefinition() const
{
    const bool text = !kind || *kind != 0;
    if (text)
        return textDefinition;
    return shapeDefinition;
}

void SCMeasureExpressionPositioningPage::MarkModified()
{
    // Setting a field's text sends EN_CHANGE just as typing does; without this test, merely
    // opening the page would mark it as changed.
    if (!loaded)
        return;
    modified = 1;
    SetModified(TRUE);
}

// Text and shape definitions have separate masks for this bit, so each is changed with its own.
// The other flag bits stay as they are.
void SCMeasureExpressionPositioningPage::SetBreakBits(bool on)
{
    if (textDefinition)
        textDefinition->flag =
            on ? uint16_t(textDefinition->flag | kTextExprBreaksMultiRest) : uint16_t(textDefinition->flag & ~kTextExprBreaksMultiRest);
    if (shapeDefinition)
        shapeDefinition->flag = on ? uint16_t(shapeDefinition->flag | kShapeExprBreaksMultiRest)
                                   : uint16_t(shapeDefinition->flag & ~kShapeExprBreaksMultiRest);
}

BOOL SCMeasureExpressionPositioningPage::OnInitDialog()
{
    SCStvPropertyPage::OnInitDialog();
    HWND page = GetSafeHwnd();
    justifyCombo.Attach(page, kPositionJustifyCombo, kJustificationList);
    justifyCombo.SetSel(1);
    horzCombo.Attach(page, kPositionHorzCombo, kHorzPlacementList);
    SetHorzPlacementValues(horzCombo);
    vertCombo.Attach(page, kPositionVertCombo, kVertPlacementList);
    SetVertPlacementValues(vertCombo);
    // One loop hides both picture sets, which relies on the vertical ids following the horizontal
    // ones. UpdatePlacementControls later shows the one that fits each combo.
    for (int picture = kFirstHorzPositionPicture; picture <= kLastVertPositionPicture; ++picture)
        ShowItemIf(picture, false);
    if (const ExprDefWords* shown = ShownDefinition()) {
        const bool text = !kind || *kind != 0;
        SetItemCheck(kPositionBreakRestCheck,
                  (shown->flag & (text ? kTextExprBreaksMultiRest : kShapeExprBreaksMultiRest)) != 0);
    }
    return TRUE;
}

BOOL SCMeasureExpressionPositioningPage::OnSetActive()
{
    // Filling the controls sends change notices, so loaded stays 0 until ShowPlacement is done.
    loaded = 0;
    ShowPlacement();
    loaded = 1;
    return SCStvPropertyPage::OnSetActive();
}

void SCMeasureExpressionPositioningPage::ShowPlacement()
{
    const ExprDefWords* shown = ShownDefinition();
    if (!shown)
        return;
    HWND page = GetSafeHwnd();
    const bool text = !kind || *kind != 0;
    MarkingCategory category;
    category.Load(GetExprCategoryID(*shown));
    const ExprPlacement placement = GetPlacement(*shown);
    SetDlgItemMeasurementLong(page, kPositionHorzOffsetField, placement.horizontalOffset, kUnitCurrent);
    SetDlgItemMeasurementLong(page, kPositionBaselineOffsetField, placement.verticalOffset, kUnitCurrent);
    SetDlgItemMeasurementLong(page, kPositionEntryOffsetField, placement.entryOffset, kUnitCurrent);
    // Alignments 0 to 2 are items 1 to 3, so alignment 2 selects item 3. Any other stored value
    // falls back to the item remembered from the last update.
    if (placement.textAlignment >= 0 && placement.textAlignment <= 2)
        justifyCombo.SetSel(placement.textAlignment + 1);
    else
        justifyCombo.SetSel(g_positionJustifyItem);
    horzCombo.SelectValue(placement.horizontalMode);
    vertCombo.SelectValue(placement.verticalMode);
    // Needs all three combos set first, because it takes the pictures and the visible offset
    // fields from their selections.
    UpdatePlacementControls();
    // A miscellaneous category offers no placement to follow. The box is cleared as well as
    // hidden, because StorePlacement reads it even when it can't be seen and would otherwise keep
    // the category bit.
    if (category.GetCategoryType() == kMarkingCategoryMiscellaneous) {
        SetItemCheck(kPositionUseCategoryCheck, false);
        ShowItemIf(kPositionUseCategoryCheck, false);
    } else {
        SetItemCheck(kPositionUseCategoryCheck, (shown->category & kExprCategoryPlacement) != 0);
        Tutorix::CharString caption(kUseCategoryPlacementText);
        // The category's name takes the place of the two characters "%1". A caption without that
        // mark is shown unchanged.
        const int at = caption.Find("%1");
        if (at >= 0) {
            caption.Delete(at, 2);
            caption.Insert(category.GetName(), at);
        }
        ::SetDlgItemTextA(page, kPositionUseCategoryCheck, caption.GetText());
    }
    // Comes after the check box is set, since the enabling is read from it.
    EnablePlacementControls();
    SetItemCheck(kPositionBreakRestCheck,
              (shown->flag & (text ? kTextExprBreaksMultiRest : kShapeExprBreaksMultiRest)) != 0);
}

void SCMeasureExpressionPositioningPage::UpdatePlacementControls()
{
    // Held at 1 or more, so that with nothing selected the remembered value is still a valid item
    // for ShowPlacement to fall back on.
    g_positionJustifyItem = std::max(justifyCombo.GetSel(), 1);
    g_positionHorzItem = horzCombo.GetSel();
    g_positionVertItem = vertCombo.GetSel();
    const int horzPicture = CategoryHorzPictureId(g_positionJustifyItem, g_positionHorzItem);
    for (int picture = kFirstHorzPositionPicture; picture <= kLastHorzPositionPicture; ++picture)
        ShowItemIf(picture, picture == horzPicture);
    const int vertPicture = CategoryVertPictureId(g_positionVertItem);
    for (int picture = kFirstVertPositionPicture; picture <= kLastVertPositionPicture; ++picture)
        ShowItemIf(picture, picture == vertPicture);
    // The vertical mode decides which offsets apply. Modes 0 to 3 use the baseline field alone,
    // labelled as a staff offset for 2 and 3; modes 4 to 7 use the entry offset alone; 8 and 9 use
    // both. Mode 5, for instance, hides the baseline field, while mode 8 shows it beside the entry
    // field. A value outside 0 to 9 leaves the visibility as it was.
    const int32_t value = vertCombo.GetSelValue();
    if (value >= 0 && value <= 3) {
        ShowItemIf(kPositionEntryOffsetField, false);
        ShowItemIf(kPositionEntryOffsetLabel, false);
        ShowItemIf(kPositionBaselineOffsetField, true);
        const bool staffLabel = value == 2 || value == 3;
        ShowItemIf(kPositionStaffOffsetLabel, staffLabel);
        ShowItemIf(kPositionBaselineLabel, !staffLabel);
    } else if (value >= 4 && value <= 9) {
        ShowItemIf(kPositionEntryOffsetField, true);
        ShowItemIf(kPositionEntryOffsetLabel, true);
        ShowItemIf(kPositionStaffOffsetLabel, false);
        const bool baseline = value == 8 || value == 9;
        ShowItemIf(kPositionBaselineOffsetField, baseline);
        ShowItemIf(kPositionBaselineLabel, baseline);
    }
}

void SCMeasureExpressionPositioningPage::EnablePlacementControls()
{
    const bool own = !IsItemChecked(kPositionUseCategoryCheck);
    for (int item : kPositionPlacementControls)
        EnableItem(item, own);
}

// Ticking the box takes over the category's placement in the shown definition immediately and
// reloads the controls from it. Clearing it only enables the controls again; the category bit
// itself is removed when StorePlacement runs.
void SCMeasureExpressionPositioningPage::OnUseCategoryPositionClicked()
{
    ExprDefWords* shown = ShownDefinition();
    if (shown && IsItemChecked(kPositionUseCategoryCheck)) {
        shown->category = uint16_t(shown->category | kExprCategoryPlacement);
        MarkingCategory category;
        category.Load(GetExprCategoryID(*shown));
        if (shown == textDefinition)
            category.UpdateTextExpression(*textDefinition);
        else if (shapeDefinition)
            category.UpdateShapeExpression(*shapeDefinition);
        // The earlier state is put back instead of a fixed 1, so a call made during loading would
        // not end the loading early.
        const uint8_t wasLoaded = loaded;
        loaded = 0;
        ShowPlacement();
        loaded = wasLoaded;
    }
    EnablePlacementControls();
}

ExprPlacement SCMeasureExpressionPositioningPage::ReadPlacement() const
{
    HWND page = GetSafeHwnd();
    ExprPlacement placement;
    // These modes stand only when the combo has no selection; otherwise the selected value
    // replaces them.
    placement.horizontalMode = 3;
    placement.verticalMode = 2;
    if (horzCombo.GetSel() > 0)
        placement.horizontalMode = horzCombo.GetSelValue();
    const int item = justifyCombo.GetSel();
    placement.textAlignment = item >= 1 && item <= 3 ? item - 1 : 0;
    // Offsets are read from hidden fields too, so an offset the current vertical mode doesn't use
    // keeps its value when the page is stored.
    placement.horizontalOffset = PositionClampShort(GetDlgItemMeasurementLong(page, kPositionHorzOffsetField, kUnitCurrent));
    if (vertCombo.GetSel() > 0)
        placement.verticalMode = vertCombo.GetSelValue();
    placement.verticalOffset = PositionClampShort(GetDlgItemMeasurementLong(page, kPositionBaselineOffsetField, kUnitCurrent));
    placement.entryOffset = PositionClampShort(GetDlgItemMeasurementLong(page, kPositionEntryOffsetField, kUnitCurrent));
    return placement;
}

// Walks the score's measure expression assignments, with measure and index as the cursor, and
// stops at the first that carries the shown definition's id. An assignment that fails to load is
// passed over.
bool SCMeasureExpressionPositioningPage::IsDefinitionUsed() const
{
    const bool text = !kind || *kind != 0;
    const int16_t id = text ? (textDefinition ? int16_t(textDefinition->id) : int16_t(0))
                            : (shapeDefinition ? int16_t(shapeDefinition->id) : int16_t(0));
    int16_t measure = 0;
    int16_t index = 0;
    while (FindMeasExprAssign(measure, index)) {
        MEASEXPRASSIGN assign;
        if (assign.Load(measure, index) && assign.dynumber == id)
            return true;
    }
    return false;
}

bool SCMeasureExpressionPositioningPage::StorePlacement()
{
    const ExprDefWords* shown = ShownDefinition();
    if (!shown)
        return true;
    const ExprPlacement current = GetPlacement(*shown);
    const ExprPlacement edited = ReadPlacement();
    bool accepted = true;
    // The score is searched last, only when the placement differs, the warning is enabled and it
    // has not yet been accepted. One acceptance covers every later change on this page object,
    // while declining leaves warned at 0, so the next attempt asks again.
    if (!PositionPlacementsEqual(current, edited) && !warned &&
        GetSettingBool(kSettingShowExpressionWarning, true) && IsDefinitionUsed()) {
        SCExpressionAlignmentWarning warning;
        accepted = warning.DoModal() == IDOK;
        warned = accepted ? 1 : 0;
    }
    if (accepted) {
        const bool useCategory = IsItemChecked(kPositionUseCategoryCheck);
        // The edited placement and the category bit go to both definitions, though only the shown
        // one was compared. After a decline neither is written.
        for (ExprDefWords* definition :
             {static_cast<ExprDefWords*>(textDefinition), static_cast<ExprDefWords*>(shapeDefinition)}) {
            if (!definition)
                continue;
            SetPlacement(*definition, edited);
            definition->category = useCategory ? uint16_t(definition->category | kExprCategoryPlacement)
                                               : uint16_t(definition->category & ~kExprCategoryPlacement);
        }
    }
    SetBreakBits(IsItemChecked(kPositionBreakRestCheck));
    return accepted;
}

BOOL SCMeasureExpressionPositioningPage::OnKillActive()
{
    // Returning FALSE makes the property sheet stay on this page, with the user's edits still in
    // the controls.
    if (!StorePlacement())
        return FALSE;
    return SCStvPropertyPage::OnKillActive();
}

BOOL SCMeasureExpressionPositioningPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kPositionJustifyCombo:
    case kPositionHorzCombo:
    case kPositionVertCombo:
        // A combo change can alter the pictures and which offset fields are visible, so the
        // controls are refreshed as well; typing in an offset field only marks the page.
        if (code == CBN_SELCHANGE) {
            UpdatePlacementControls();
            MarkModified();
        }
        return TRUE;
    case kPositionHorzOffsetField:
    case kPositionBaselineOffsetField:
    case kPositionEntryOffsetField:
        if (code == EN_CHANGE)
            MarkModified();
        return TRUE;
    case kPositionBreakRestCheck:
        if (code == BN_CLICKED)
            MarkModified();
        return TRUE;
    case kPositionUseCategoryCheck:
        if (code == BN_CLICKED)
            OnUseCategoryPositionClicked();
        return TRUE;
    default:
        return SCStvPropertyPage::OnCommand(wParam, lParam);
    }
}
