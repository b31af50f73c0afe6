/*
 * Edits one articulation definition in a working copy, `def`, held with the dialog's other state
 * in an ArticDialogContext. LoadDefinitionIntoDialog fills the copy and the controls, and
 * SaveDefinitionFromDialog reads the controls back, adjusts the assignments that use the
 * definition and stores it. Some check boxes change the copy at the click, while the others count
 * only when saving. Both OK and a step of the spin control save, so Cancel drops only the work
 * done since the last step. The two previews paint from the same context, and a smaller dialog
 * edits the four offsets directly in the copy.
 */
#include "stv/dialogs/articulation_definition_dialog.h"

#include <cmath>

#include "stv/dialogs/draw_shape_in_rect.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/document_views.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

// The number of entries of each combo.
constexpr int kFlipChoiceCount = 2;
// Position 1 is placement without the automatic flag; positions 2 to 6 are the automatic rules
// listed in kPositioningRules.
constexpr int kPositioningCount = 6;
constexpr int kStackingCount = 2;
// The kinds equal the combo positions: 1 changes nothing, 2 is the start pair, 3 the duration pair
// and 4 the amount pair.
constexpr int kPlaybackKindCount = 4;
// The stacking rewrite: the third field of an assignment in mode 2, and how
// far mode 1 moves its fifth field below its fourth.
constexpr int16_t kStackedMode2Offset = 24;
constexpr int16_t kStackedMode1Step = 24;
// Horizontal centring centres the symbol on this width.
constexpr int32_t kCentringWidth = 24;
// The playback value that means "unchanged" for a percentage.
constexpr int16_t kPercentNeutral = 100;
// Positioning combo positions 2 to 6 and the low three bits they stand for.
constexpr uint16_t kPositioningRules[5] = {4, 0, 1, 2, 3};

void SetChecked(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// The click handlers flip such a box themselves, and must do so before they read its new state.
void ToggleChecked(HWND dialog, int item)
{
    SetChecked(dialog, item, !IsDlgItemChecked(dialog, item));
}

void FillComboFromStrings(HWND dialog, int combo, int firstString, int count)
{
    for (int i = 0; i < count; ++i) {
        // String firstString + i lands at combo position i + 1. The code compares those positions
        // with fixed numbers, so the order of the strings must match.
        const Tutorix::CharString text(firstString + i);
        SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, LPARAM(text.GetText()));
    }
}

void SetSymbolWords(uint16_t& efxSymbol, uint16_t& sizeFont, uint8_t character, const FONTSPEC& font)
{
    // Each word packs two bytes, and each part keeps only its low 8 bits. Character 62 with
    // effects 1 gives 0x013E, and size 24 with font 3 gives 0x1803.
    efxSymbol = uint16_t((uint16_t(font.effects & 0xFFu) << 8) | character);
    sizeFont = uint16_t((uint16_t(uint8_t(font.size)) << 8) | uint8_t(font.fontId));
}

void SetSymbolFont(uint16_t& efxSymbol, uint16_t& sizeFont, const FONTSPEC& font)
{
    // Passing the old low byte back in changes the font and effects but keeps the character.
    SetSymbolWords(efxSymbol, sizeFont, uint8_t(efxSymbol & 0xFFu), font);
}

void SetSymbolCharacter(uint16_t& efxSymbol, uint8_t character)
{
    efxSymbol = uint16_t((efxSymbol & 0xFF00u) | character);
}

// The playback pair and percent bit of kinds 2, 3 and 4.
struct PlaybackPair {
    int16_t* first;
    int16_t* second;
    uint16_t percentBit;
};

// The pointers lead into `def`, so writing through them changes the definition itself. Every kind
// other than 2 and 3 gets the amount pair; callers must deal with kind 1 before they come here.
PlaybackPair PairOf(ArticDef& def, int16_t kind)
{
    switch (kind) {
    case 2:
        return {&def.startTopNote, &def.startBotNote, kArticDefStartPercent};
    case 3:
        return {&def.durTopNote, &def.durBotNote, kArticDefDurationPercent};
    default:
        return {&def.ampTopNote, &def.ampBotNote, kArticDefAmountPercent};
    }
}

int16_t NeutralValue(const ArticDef& def, uint16_t percentBit)
{
    // A pair that changes nothing holds 100 when it is a percentage and 0 when it is a plain
    // amount, so a value can be judged only together with its percent bit.
    return (def.flag2 & percentBit) ? kPercentNeutral : 0;
}

void RedrawPreview(HWND dialog, int item)
{
    if (HWND control = GetDlgItem(dialog, item))
        RedrawWindowNow(control, true);
}

void RedrawPreviews(HWND dialog)
{
    RedrawPreview(dialog, kArticMainPreviewItem);
    RedrawPreview(dialog, kArticFlippedPreviewItem);
}

// The width of the main symbol in its font at 100 percent on the screen
// context, whole VVPU rounded half away from zero.
int32_t MeasureMainSymbolWidth(HWND dialog, const ArticDef& def)
{
    HDC dc = GetDC(dialog);
    int32_t width = 0;
    // Without a device context, or when output cannot begin, the width stays 0. EndOutput belongs
    // only to a begin that succeeded, while the device context is released in both cases.
    if (dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
            SetDrawFont(def.GetMainFont());
            width = int32_t(std::lround(context->GetCharWidth(def.GetMainSymbol())));
        }
        GlobalGState.EndOutput();
    }
    if (dc)
        ReleaseDC(dialog, dc);
    return width;
}

// Every assignment of the definition, in entry order, changed by `edit`
// and saved for the current part; true when any was.
template <class Edit>
bool EditAssignmentsOf(int16_t defId, Edit edit)
{
    bool any = false;
    int32_t entry = 0;
    int16_t index = -1;
    // The walk starts before the first assignment, at entry 0 and index -1, and each call moves
    // both on. An entry of 0 coming back also ends it.
    while (NextArticAssign(entry, index) && entry != 0) {
        ArticAssign assign;
        if (!assign.Load(entry, index) || assign.imrkdef != defId)
            continue;
        edit(assign);
        assign.SaveForPart(entry, index, false);
        // This records that an assignment was visited and saved, not that its values differ from
        // before.
        any = true;
    }
    return any;
}

// Stops at the first assignment that names the definition; only an unused definition costs a walk
// through all of them.
bool DefinitionIsUsed(int16_t defId)
{
    int32_t entry = 0;
    int16_t index = -1;
    while (NextArticAssign(entry, index) && entry != 0) {
        ArticAssign assign;
        if (assign.Load(entry, index) && assign.imrkdef == defId)
            return true;
    }
    return false;
}

void SetSpinRange(HWND dialog, int32_t maximum, int32_t position)
{
    HWND spin = GetDlgItem(dialog, kArticSpinItem);
    // The lower end is always 1 and the upper end is never below it. A negative position changes
    // the range alone and leaves the current position as it is.
    SendMessageA(spin, UDM_SETRANGE32, 1, LPARAM(std::max<int32_t>(1, maximum)));
    if (position >= 0)
        SendMessageA(spin, UDM_SETPOS32, 0, LPARAM(position));
}

// A symbol choice for the main (flipped false) or the flipped symbol.
void ChooseSymbol(ArticDialogContext& context, bool flipped)
{
    HWND dialog = context.dialog;
    ArticDef& def = context.def;
    const int shapeRadio = flipped ? kArticFlippedShapeRadio : kArticMainShapeRadio;
    const int preview = flipped ? kArticFlippedPreviewItem : kArticMainPreviewItem;
    // The radio button decides, not the flag in `def`, because the flag follows the radio only
    // when the definition is saved.
    if (IsDlgItemChecked(dialog, shapeRadio)) {
        // The shape dialog takes its starting shape from the first element and returns the choice
        // there. Comparing with `before` avoids a redraw when the same shape was chosen again.
        uint16_t pair[2] = {flipped ? def.flipShape : def.mainShape, 0};
        const uint16_t before = pair[0];
        bool shapesEdited = false;
        if (DoShapeSelectDialog(dialog, kArticShapeSelectKind, 0, pair, &shapesEdited) && pair[0] != before) {
            (flipped ? def.flipShape : def.mainShape) = pair[0];
            RedrawPreview(dialog, preview);
        }
        // Edited shapes may stand anywhere in the score, this preview's too.
        if (shapesEdited) {
            RedrawPreview(dialog, preview);
            UpdateAllDocumentViews(0);
        }
        return;
    }
    const FONTSPEC font = def.GetMainFont();
    uint32_t character = flipped ? def.GetFlippedSymbol() : def.GetMainSymbol();
    const uint32_t before = character;
    if (DoSymbolSelectDialogFont(dialog, &character, font.fontId, font.size, font.effects) && character != before) {
        // Only the low byte of the word is replaced, so the effects in the high byte stay.
        SetSymbolCharacter(flipped ? def.efxSymbolFlipped : def.efxSymbolMain, uint8_t(character & 0xFFu));
        RedrawPreview(dialog, preview);
    }
}

void PaintPreview(HWND control, HDC dc, const ArticPreviewData& data)
{
    const ArticDialogContext& context = *data.context;
    const bool flipped = data.item == kArticFlippedPreviewItem;
    const int shapeRadio = flipped ? kArticFlippedShapeRadio : kArticMainShapeRadio;
    RECT client{};
    GetClientRect(control, &client);
    // The displacement and the base belong to the global graphics state shared with other drawing.
    // They are kept here, set to zero so that the preview draws from the control's own corner, and
    // put back at the end. When output cannot begin nothing has been changed yet, so the early
    // return has nothing to restore.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    const int32_t keptBase = GlobalGState.GetDeviceYBase();
    if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);
    if (IsDlgItemChecked(context.dialog, shapeRadio)) {
        DrawShapeInCell(flipped ? context.def.flipShape : context.def.mainShape, client);
    } else if (EGraphicsContext* graphics = GlobalGState.GetCurrentContext()) {
        SetDrawFont(flipped ? context.def.GetFlippedFont() : context.def.GetMainFont());
        // The character starts a quarter of the way across and at half the height. In a client
        // area of 40 by 40 pixels that is device x 10 and y 20, with y negated after conversion.
        const int32_t x = GlobalGState.DevToVvpuX(client.left + (client.right - client.left) / 4);
        // Page y runs up from the device base at the top edge.
        const int32_t y = -GlobalGState.DevToVvpuY((client.top + client.bottom) / 2);
        graphics->DrawCharColoredInt(flipped ? context.def.GetFlippedSymbol() : context.def.GetMainSymbol(), x, y,
                                     false);
    }
    GlobalGState.EndOutput();
    GlobalGState.SetHardDisplacement(keptX, keptY);
    GlobalGState.SetDeviceYBase(keptBase);
}

}  // namespace

uint16_t GetStackingMode(const ArticDef& def)
{
    return uint16_t(def.flag & kArticDefCopyMask);
}

int GetPositioningMode(const ArticDef& def)
{
    // Without the automatic flag the rule bits are ignored. With it, rule 1 stands at index 2 of
    // the table and gives position 4; a rule of 5 to 7 is not in the table and falls back to 1.
    if (!(def.flag & kArticDefAutoPlace))
        return 1;
    const uint16_t rule = uint16_t(def.flag & kArticDefAutoRuleMask);
    for (int i = 0; i < 5; ++i)
        if (kPositioningRules[i] == rule)
            return i + 2;
    return 1;
}

void SetPositioningMode(ArticDef& def, int mode)
{
    // Position 1 and any position out of range only drop the automatic flag and leave the rule
    // bits as they were. For the others the old rule is cleared before the new one is merged in:
    // position 4 stores rule 1, which GetPositioningMode turns back into 4.
    if (mode < 2 || mode > kPositioningCount) {
        def.flag = uint16_t(def.flag & ~kArticDefAutoPlace);
        return;
    }
    def.flag = uint16_t((def.flag & ~(kArticDefAutoPlace | kArticDefAutoRuleMask)) | kArticDefAutoPlace |
                        kPositioningRules[mode - 2]);
}

// The combo can show one kind, so the first pair that differs from its neutral value wins, in the
// order start, duration, amount. With a start pair of 0 and 0 and a duration pair of 50 and 100
// percent, the answer is 3. When all three pairs are neutral it is 1.
int16_t GuessPlaybackKind(const ArticDef& def)
{
    const int16_t d2 = NeutralValue(def, kArticDefStartPercent);
    if (def.startTopNote != d2 || def.startBotNote != d2)
        return 2;
    const int16_t d3 = NeutralValue(def, kArticDefDurationPercent);
    if (def.durTopNote != d3 || def.durBotNote != d3)
        return 3;
    const int16_t d4 = NeutralValue(def, kArticDefAmountPercent);
    if (def.ampTopNote == d4 && def.ampBotNote == d4)
        return 1;
    return 4;
}

void ShowPercentMarks(HWND dialog)
{
    const char* mark = IsDlgItemChecked(dialog, kArticPlaybackPercentCheck) ? "%" : "";
    SetDlgItemTextA(dialog, kArticPlaybackFirstPercent, mark);
    SetDlgItemTextA(dialog, kArticPlaybackSecondPercent, mark);
}

void ShowPlaybackControls(ArticDialogContext& context)
{
    HWND dialog = context.dialog;
    // Kind 1 has no pair of its own, so the fields show zeros without touching the definition.
    if (context.playbackKind <= 1) {
        SetDlgItemShort(dialog, kArticPlaybackFirstValue, 0);
        SetDlgItemShort(dialog, kArticPlaybackSecondValue, 0);
        SetChecked(dialog, kArticPlaybackPercentCheck, false);
    } else {
        const PlaybackPair pair = PairOf(context.def, context.playbackKind);
        SetDlgItemShort(dialog, kArticPlaybackFirstValue, *pair.first);
        SetDlgItemShort(dialog, kArticPlaybackSecondValue, *pair.second);
        SetChecked(dialog, kArticPlaybackPercentCheck, (context.def.flag2 & pair.percentBit) != 0);
    }
    ShowPercentMarks(dialog);
}

void ReadPlaybackControls(ArticDialogContext& context)
{
    HWND dialog = context.dialog;
    ArticDef& def = context.def;
    // Kind 1 wipes all three pairs and their percent bits. The other kinds write only their own
    // pair, so values entered under another kind survive a change of the combo unless it passes
    // through kind 1.
    if (context.playbackKind <= 1) {
        def.startTopNote = def.startBotNote = 0;
        def.durTopNote = def.durBotNote = 0;
        def.ampTopNote = def.ampBotNote = 0;
        def.flag2 = uint16_t(def.flag2 & ~(kArticDefStartPercent | kArticDefDurationPercent | kArticDefAmountPercent));
        return;
    }
    const PlaybackPair pair = PairOf(def, context.playbackKind);
    *pair.first = GetDlgItemShort(dialog, kArticPlaybackFirstValue);
    *pair.second = GetDlgItemShort(dialog, kArticPlaybackSecondValue);
    if (IsDlgItemChecked(dialog, kArticPlaybackPercentCheck))
        def.flag2 = uint16_t(def.flag2 | pair.percentBit);
    else
        def.flag2 = uint16_t(def.flag2 & ~pair.percentBit);
}

void UpdateArticulationEnables(ArticDialogContext& context)
{
    HWND dialog = context.dialog;
    const int mode = GetComboSel(dialog, kArticPositioningCombo);
    EnableDlgItemIf(dialog, kArticFromTopNoteCheck, mode == 1);
    // Stacking needs position 1 and characters, not shapes, for both symbols. The box may stay
    // checked while it is disabled, which is why saving tests the same conditions again.
    const bool stacking = mode == 1 && !IsDlgItemChecked(dialog, kArticMainShapeRadio) &&
                          !IsDlgItemChecked(dialog, kArticFlippedShapeRadio);
    EnableDlgItemIf(dialog, kArticStackingCheck, stacking);
    const bool stackingChoice = stacking && IsDlgItemChecked(dialog, kArticStackingCheck);
    EnableDlgItemIf(dialog, kArticStackingCombo, stackingChoice);
    // Stacking excludes flipping, so both flip combos go back to their first choice.
    if (stackingChoice) {
        SetComboSel(dialog, kArticFlipAboveCombo, 1);
        SetComboSel(dialog, kArticFlipBelowCombo, 1);
    }
}

void LoadDefinitionIntoDialog(ArticDialogContext& context)
{
    HWND dialog = context.dialog;
    ArticDef& def = context.def;
    def = ArticDef();
    if (context.defId <= 0 || !def.Load(uint16_t(context.defId))) {
        // A failed load may have left something in the copy, so it is emptied again before the
        // default symbol and distance go in. Both symbols start as the same character in the same
        // font.
        def = ArticDef();
        const FONTSPEC font = DefaultFonts[kArticDefaultFontEntry];
        SetSymbolWords(def.efxSymbolMain, def.sizeFontMain, kArticDefaultCharacter, font);
        SetSymbolWords(def.efxSymbolFlipped, def.sizeFontFlipped, kArticDefaultCharacter, font);
        def.defVertPos = kArticDefaultDistance;
    }
    // 0 asks for a new definition; a negative id names none and is taken
    // the same way rather than stored under a wrapped id.
    if (context.defId <= 0)
        context.defId = int16_t(FindFreeArticDefId());
    // This is the state that saving compares the stacking mode with, so it must be taken before a
    // control can change the copy.
    context.loaded = def;

    SetDlgItemShort(dialog, kArticIdItem, context.defId);
    for (int item : {kArticStackingCheck, kArticCentreInSpaceCheck, kArticOutsideStaffCheck, kArticFromTopNoteCheck,
                     kArticCentreHorizontallyCheck, kArticPlaybackPercentCheck, kArticReportedCheck})
        SetChecked(dialog, item, false);

    // The kind must be known before ShowPlaybackControls, which picks the pair to show by it.
    context.playbackKind = GuessPlaybackKind(def);
    SetComboSel(dialog, kArticPlaybackCombo, context.playbackKind);
    ShowPlaybackControls(context);

    const uint16_t stacking = GetStackingMode(def);
    SetComboSel(dialog, kArticFlipAboveCombo, (def.flag & kArticDefFlipAtOrAbove) ? 2 : 1);
    SetComboSel(dialog, kArticFlipBelowCombo, (def.flag & kArticDefFlipBelow) ? 2 : 1);
    SetComboSel(dialog, kArticStackingCombo, stacking == kArticStackingMode2 ? 2 : 1);
    // The combo shows its first choice for every mode but 2, so the check box is what tells mode 1
    // from no stacking.
    SetChecked(dialog, kArticStackingCheck, stacking == kArticStackingMode1 || stacking == kArticStackingMode2);
    SetChecked(dialog, kArticFromTopNoteCheck, (def.flag & kArticDefFromTopNote) != 0);
    SetChecked(dialog, kArticCentreHorizontallyCheck, (def.flag & kArticDefCentredHorizontally) != 0);
    SetChecked(dialog, kArticOutsideStaffCheck, (def.flag & kArticDefOutsideStaff) != 0);
    SetChecked(dialog, kArticCentreInSpaceCheck, (def.flag2 & kArticDefCentreInSpace) != 0);
    SetChecked(dialog, kArticReportedCheck, (def.flag & kArticDefReported) != 0);
    SetComboSel(dialog, kArticPositioningCombo, GetPositioningMode(def));
    SetDlgItemMeasurementShort(dialog, kArticDistanceItem, def.defVertPos, GetMeasurementUnit());
    SelectRadioOfPair(dialog, def.MainIsShape() ? kArticMainShapeRadio : kArticMainCharRadio,
                      def.MainIsShape() ? kArticMainCharRadio : kArticMainShapeRadio);
    SelectRadioOfPair(dialog, def.FlippedIsShape() ? kArticFlippedShapeRadio : kArticFlippedCharRadio,
                      def.FlippedIsShape() ? kArticFlippedCharRadio : kArticFlippedShapeRadio);
    SetChecked(dialog, kArticScreenOnlyCheck, (def.flag & kArticDefScreenOnly) != 0);

    RedrawPreviews(dialog);
    // This comes last because it reads the positioning combo, the shape radios and the stacking
    // box set above.
    UpdateArticulationEnables(context);
}

void SaveDefinitionFromDialog(ArticDialogContext& context)
{
    HWND dialog = context.dialog;
    ArticDef& def = context.def;
    const int16_t defId = context.defId;

    // 1. The stacking mode, from the check box and its combo.
    def.flag = uint16_t(def.flag & ~kArticDefCopyMask);
    if (IsDlgItemChecked(dialog, kArticStackingCheck) && GetComboSel(dialog, kArticPositioningCombo) == 1 &&
        !IsDlgItemChecked(dialog, kArticMainShapeRadio) && !IsDlgItemChecked(dialog, kArticFlippedShapeRadio))
        def.flag = uint16_t(def.flag | (GetComboSel(dialog, kArticStackingCombo) == 2 ? kArticStackingMode2
                                                                                        : kArticStackingMode1));
    const uint16_t stacking = GetStackingMode(def);

    // 2. A changed stacking mode rewrites every assignment of the definition.
    bool assignmentsChanged = false;
    // The comparison is with `loaded`, not with the earlier flag of `def`, because a click on the
    // stacking box has already changed that flag.
    if (stacking != GetStackingMode(context.loaded)) {
        assignmentsChanged = EditAssignmentsOf(defId, [stacking](ArticAssign& assign) {
            // Mode 2 sets posadder to 24 and lonoadd to 0. Mode 1 sets posadder to 0 and lonoadd
            // to 24 below noteadd, so a noteadd of 10 gives -14. Turning stacking off sets both to
            // 0, whatever they held.
            assign.posadder = stacking == kArticStackingMode2 ? kStackedMode2Offset : 0;
            assign.lonoadd = stacking == kArticStackingMode1 ? int16_t(assign.noteadd - kStackedMode1Step) : 0;
        }) || assignmentsChanged;
    }

    // 3. The flip choices count only without stacking.
    def.flag = uint16_t(def.flag & ~(kArticDefFlipAtOrAbove | kArticDefFlipBelow));
    if (stacking == kArticStackingOff) {
        if (GetComboSel(dialog, kArticFlipAboveCombo) == 2)
            def.flag = uint16_t(def.flag | kArticDefFlipAtOrAbove);
        if (GetComboSel(dialog, kArticFlipBelowCombo) == 2)
            def.flag = uint16_t(def.flag | kArticDefFlipBelow);
    }

    // 4. Positioning, distance, playback, symbol kinds, screen only.
    SetPositioningMode(def, GetComboSel(dialog, kArticPositioningCombo));
    def.defVertPos = GetDlgItemMeasurementShort(dialog, kArticDistanceItem, GetMeasurementUnit());
    ReadPlaybackControls(context);
    def.flag2 = uint16_t(def.flag2 & ~(kArticDefMainIsShape | kArticDefFlippedIsShape));
    if (IsDlgItemChecked(dialog, kArticMainShapeRadio))
        def.flag2 = uint16_t(def.flag2 | kArticDefMainIsShape);
    if (IsDlgItemChecked(dialog, kArticFlippedShapeRadio))
        def.flag2 = uint16_t(def.flag2 | kArticDefFlippedIsShape);
    def.flag = uint16_t(IsDlgItemChecked(dialog, kArticScreenOnlyCheck) ? def.flag | kArticDefScreenOnly
                                                                  : def.flag & ~kArticDefScreenOnly);

    // 5. Horizontal centring moves every assignment once, when turned on.
    if (IsDlgItemChecked(dialog, kArticCentreHorizontallyCheck)) {
        // The click on this box leaves the flag alone, so here it still tells whether centring was
        // on before. Assignments are therefore moved only when it goes from off to on, and
        // positions changed by hand later are not overwritten by the next save.
        if (!(def.flag & kArticDefCentredHorizontally)) {
            const int32_t width = MeasureMainSymbolWidth(dialog, def);
            // A symbol 10 wide gets an offset of 7; one 30 wide, wider than the centring width,
            // gets -3.
            const int16_t offset = int16_t((kCentringWidth - width) / 2);
            // The call stands to the left of the || so that it runs even when the stacking step
            // has already set the result to true.
            assignmentsChanged =
                EditAssignmentsOf(defId, [offset](ArticAssign& assign) { assign.posadd = offset; }) ||
                assignmentsChanged;
            def.flag = uint16_t(def.flag | kArticDefCentredHorizontally);
        }
    } else {
        // Turning centring off clears the flag only; the assignments keep the offsets they have.
        def.flag = uint16_t(def.flag & ~kArticDefCentredHorizontally);
    }

    // 6. Whether the definition changes playback at all.
    def.flag2 = uint16_t(def.flag2 | kArticDefChangesPlayback);
    constexpr uint16_t kAllPercent = kArticDefStartPercent | kArticDefDurationPercent | kArticDefAmountPercent;
    const int16_t values[6] = {def.startTopNote, def.startBotNote, def.durTopNote,
                               def.durBotNote,   def.ampTopNote,   def.ampBotNote};
    bool allNeutral = true;
    bool allZero = true;
    for (int16_t value : values) {
        allNeutral = allNeutral && value == kPercentNeutral;
        allZero = allZero && value == 0;
    }
    // The flag set above is taken back in two cases: all three pairs are percentages at 100, or
    // none is a percentage and all values are 0. A mixture keeps it, as with a duration pair at
    // 100 percent beside plain zeros.
    if (((def.flag2 & kAllPercent) == kAllPercent && allNeutral) || ((def.flag2 & kAllPercent) == 0 && allZero))
        def.flag2 = uint16_t(def.flag2 & ~kArticDefChangesPlayback);

    // 7. Stored only when something changed.
    ArticDef stored;
    const bool exists = stored.Load(uint16_t(defId));
    // A definition that is not stored yet is written even if the user changed nothing, and so is
    // one whose assignments were rewritten.
    if (!assignmentsChanged && exists && ArticDefsEqual(stored, def))
        return;
    def.Save(uint16_t(defId));
    // The saved state becomes the new baseline, so that another save does not rewrite the
    // assignments for the same stacking change.
    context.loaded = def;
    // Views need redrawing only when an entry carries the articulation.
    if (DefinitionIsUsed(defId))
        UpdateAllDocumentViews(0);
}

INT_PTR ArticPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    if (message != WM_PAINT)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    const auto* preview = static_cast<const ArticPreviewData*>(data);
    // Drawing is skipped without a context, but BeginPaint and EndPaint still run as a pair;
    // otherwise the area would stay invalid and WM_PAINT would keep coming.
    if (dc && preview && preview->context)
        PaintPreview(control, dc, *preview);
    EndPaint(control, &paint);
    ValidateRect(control, nullptr);
    return 0;
}

bool RunArticulationDefinitionDialog(HWND parent, int16_t* defId)
{
    if (!defId)
        return false;
    // The context lives on this stack frame while the modal dialog runs, and its two previews
    // point back to it, so it must stay in place until the dialog ends.
    ArticDialogContext context;
    context.defId = *defId;
    context.previews[0] = ArticPreviewData{&context, kArticMainPreviewItem};
    context.previews[1] = ArticPreviewData{&context, kArticFlippedPreviewItem};
    const bool ok = RunDialogBoxBool(kArticDefinitionDialog, ArticulationDialogProc, parent, &context, nullptr);
    // After OK the caller gets the id shown last, which may be a newly assigned one or one reached
    // with the spin control. After Cancel the caller's id is unchanged.
    if (ok)
        *defId = context.defId;
    return ok;
}

INT_PTR ArticulationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* context = static_cast<ArticDialogContext*>(userData);
    if (!context)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        // The helpers find their controls through this handle, so it is stored first. The combos
        // must be filled and the previews created before the definition is loaded, because loading
        // selects combo positions and redraws the previews.
        context->dialog = dialog;
        FillComboFromStrings(dialog, kArticFlipAboveCombo, kArticFlipChoiceStrings, kFlipChoiceCount);
        FillComboFromStrings(dialog, kArticFlipBelowCombo, kArticFlipChoiceStrings, kFlipChoiceCount);
        FillComboFromStrings(dialog, kArticPositioningCombo, kArticPositioningStrings, kPositioningCount);
        FillComboFromStrings(dialog, kArticStackingCombo, kArticStackingStrings, kStackingCount);
        FillComboFromStrings(dialog, kArticPlaybackCombo, kArticPlaybackStrings, kPlaybackKindCount);
        CreateDispControl(dialog, kArticMainPreviewItem, ArticPreviewProc, &context->previews[0]);
        CreateDispControl(dialog, kArticFlippedPreviewItem, ArticPreviewProc, &context->previews[1]);
        LoadDefinitionIntoDialog(*context);
        // The range reaches at least to the id being edited, which may be a new one that is not
        // stored yet.
        SetSpinRange(dialog, std::max<int32_t>(FindFreeArticDefId(), context->defId), context->defId);
        return TRUE;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!notice || notice->hdr.code != UDN_DELTAPOS || int(notice->hdr.idFrom) != kArticSpinItem)
            return FALSE;
        // Only a stored definition can be stepped to.
        const int32_t target = notice->iPos + notice->iDelta;
        const bool refused = target <= 0 || target > kLastArticDefId || !ArticDefExists(uint16_t(target));
        // A dialog procedure hands the answer to a notification back through DWLP_MSGRESULT, and a
        // nonzero answer refuses the step. From position 1 with a change of -1 the target is 0,
        // which is refused.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, refused ? TRUE : FALSE);
        return TRUE;
    }
    case WM_VSCROLL:
        // The spin control also sends a closing scroll message for each change; testing for
        // SB_THUMBPOSITION handles the step once. The high word carries the new position.
        if (HWND(lParam) == GetDlgItem(dialog, kArticSpinItem) && LOWORD(wParam) == SB_THUMBPOSITION) {
            // The definition on show is saved under its own id before that id is replaced. A later
            // Cancel does not take this save back.
            SaveDefinitionFromDialog(*context);
            context->defId = int16_t(HIWORD(wParam));
            LoadDefinitionIntoDialog(*context);
            SetSpinRange(dialog, int32_t(FindFreeArticDefId()) - 1, -1);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    ArticDef& def = context->def;
    switch (LOWORD(wParam)) {
    case IDOK:
        SaveDefinitionFromDialog(*context);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kArticMainSelectItem:
        ChooseSymbol(*context, false);
        return TRUE;
    case kArticFlippedSelectItem:
        ChooseSymbol(*context, true);
        return TRUE;
    case kArticMainShapeRadio:
    case kArticMainCharRadio:
        // The preview reads the radio buttons when it paints, so a redraw is enough to switch it
        // between character and shape.
        RedrawPreview(dialog, kArticMainPreviewItem);
        UpdateArticulationEnables(*context);
        return TRUE;
    case kArticFlippedShapeRadio:
    case kArticFlippedCharRadio:
        RedrawPreview(dialog, kArticFlippedPreviewItem);
        UpdateArticulationEnables(*context);
        return TRUE;
    case kArticFontItem: {
        FONTSPEC font = def.GetMainFont();
        if (RunFontDialogFontSpec(dialog, &font, 0, 0)) {
            // One font choice serves both symbols, and each keeps its own character.
            SetSymbolFont(def.efxSymbolMain, def.sizeFontMain, font);
            SetSymbolFont(def.efxSymbolFlipped, def.sizeFontFlipped, font);
            RedrawPreviews(dialog);
        }
        return TRUE;
    }
    case kArticStackingCheck:
        ToggleChecked(dialog, kArticStackingCheck);
        def.flag = uint16_t((def.flag & ~kArticDefCopyMask) |
                            (IsDlgItemChecked(dialog, kArticStackingCheck) ? kArticStackingMode1 : kArticStackingOff));
        // A click always starts again from the first stacking choice, matching the mode 1 just put
        // in the flag. Saving takes the final mode from the combo.
        SetComboSel(dialog, kArticStackingCombo, 1);
        UpdateArticulationEnables(*context);
        return TRUE;
    case kArticPositioningCombo:
        UpdateArticulationEnables(*context);
        return TRUE;
    case kArticPlaybackCombo:
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        // The order matters: the fields still hold the values of the old kind and must be read
        // before playbackKind changes. Only then can the new kind's pair be shown in them.
        ReadPlaybackControls(*context);
        context->playbackKind = int16_t(GetComboSel(dialog, kArticPlaybackCombo));
        ShowPlaybackControls(*context);
        return TRUE;
    case kArticPlaybackPercentCheck:
        ToggleChecked(dialog, kArticPlaybackPercentCheck);
        // Only the marks change here; the percent bit follows when ReadPlaybackControls next runs.
        ShowPercentMarks(dialog);
        return TRUE;
    case kArticCentreInSpaceCheck:
        ToggleChecked(dialog, kArticCentreInSpaceCheck);
        // The box and the bit are flipped together, which keeps them equal because loading set the
        // box from the bit. Saving does not read this box or the next three, so the change to the
        // copy must happen here.
        def.flag2 = uint16_t(def.flag2 ^ kArticDefCentreInSpace);
        return TRUE;
    case kArticOutsideStaffCheck:
        ToggleChecked(dialog, kArticOutsideStaffCheck);
        def.flag = uint16_t(def.flag ^ kArticDefOutsideStaff);
        return TRUE;
    case kArticFromTopNoteCheck:
        ToggleChecked(dialog, kArticFromTopNoteCheck);
        def.flag = uint16_t(def.flag ^ kArticDefFromTopNote);
        return TRUE;
    case kArticReportedCheck:
        ToggleChecked(dialog, kArticReportedCheck);
        def.flag = uint16_t(def.flag ^ kArticDefReported);
        return TRUE;
    case kArticCentreHorizontallyCheck:
        // Only the box is flipped. Saving compares it with the unchanged flag to see whether
        // centring has just been turned on.
        ToggleChecked(dialog, kArticCentreHorizontallyCheck);
        return TRUE;
    case kArticOffsetsButton:
        // The offsets go straight into the working copy when that dialog is confirmed, and are
        // stored with the rest of the definition.
        RunArticulationOffsetsDialog(dialog, &def.xoffset, &def.yoffset, &def.x2offset, &def.y2offset);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

struct OffsetsContext {
    // Pointers to the caller's values, in the order of the edit items: item 3 shows the first
    // offset and item 6 the last.
    int16_t* offsets[4];
};

constexpr int kFirstOffsetItem = 3;

INT_PTR ArticOffsetsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* context = static_cast<OffsetsContext*>(userData);
    if (!context)
        return FALSE;
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < 4; ++i)
            SetDlgItemMeasurementShort(dialog, kFirstOffsetItem + i, *context->offsets[i], GetMeasurementUnit());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // The caller's values are written only here, so Cancel needs nothing undone.
        for (int i = 0; i < 4; ++i)
            *context->offsets[i] = GetDlgItemMeasurementShort(dialog, kFirstOffsetItem + i, GetMeasurementUnit());
        EndDialogBool(dialog, true);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, false);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool RunArticulationOffsetsDialog(HWND parent, int16_t* offsetA, int16_t* offsetB, int16_t* offsetC, int16_t* offsetD)
{
    // All four pointers are required, since the procedure reads and writes through each of them
    // without a further test.
    if (!offsetA || !offsetB || !offsetC || !offsetD)
        return false;
    OffsetsContext context{{offsetA, offsetB, offsetC, offsetD}};
    return RunDialogBoxBool(kArticOffsetsDialog, ArticOffsetsProc, parent, &context, nullptr);
}
