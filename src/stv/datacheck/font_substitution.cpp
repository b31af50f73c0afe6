/*
 * Walks the font numbers from 0 up, asks for a substitute for each named font that is not
 * installed, and moves all references to it before deleting the old definition. The command wraps
 * the walk in an undo edit, the walk runs under a modeless dialog, and AskSubstituteFont handles
 * one font at a time. A cancelled choice leaves that font alone and the walk goes on.
 */
#include "stv/datacheck/font_substitution.h"

#include "stv/ui/font_dialog_fields.h"
#include "stv/ui/font_installed.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kFontNameLimit = 128;

}  // namespace

bool AskSubstituteFont(HWND dialog, int16_t font, const char* name, int16_t* substitute)
{
    FONTSPEC spec;
    spec.fontId = font;
    spec.size = 12;
    spec.effects = 0;
    // The progress dialog behind it names the missing font.
    (void)name;
    if (!RunFontDialogFontSpec(dialog, &spec, 0, 0))
        return false;
    // Taking the missing font for itself would delete the font every
    // reference still names.
    if (spec.fontId == font)
        return false;
    // The references move first, so that none still names the definition when it is deleted.
    ReplaceFontNumber(font, spec.fontId);
    DeleteFontDefinition(font);
    if (substitute)
        *substitute = spec.fontId;
    return true;
}

bool SubstituteMissingFonts(HWND parent)
{
    int32_t command = 0;
    HWND dialog = CreateModelessDialog(parent, kFontSubstitutionDialog, StoreCommandCallback, &command, nullptr);
    if (!dialog)
        return false;
    // The progress dialog is modeless, so the parent is disabled by hand to keep the user out of
    // the document during the walk.
    if (parent)
        EnableWindow(parent, FALSE);
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    bool substituted = false;
    const int16_t last = GetHighestFontNum();
    for (int16_t font = 0; font <= last; ++font) {
        // The walk holds the thread, so a click on the dialog reaches the callback, and through it
        // `command`, only while messages are pumped here.
        PumpPendingMessages();
        if (command != 0)
            break;
        char name[kFontNameLimit + 1] = "";
        if (!FontNumToName(font, name, int32_t(sizeof name), nullptr) || name[0] == '\0')
            continue;
        SetDlgItemTextA(dialog, kFontSubstitutionNameItem, name);
        if (IsFontInstalled(font))
            continue;
        int16_t substitute = 0;
        if (!AskSubstituteFont(dialog, font, name, &substitute))
            continue;
        substituted = true;
        // Every later number of the same name takes the same substitute
        // without asking again.
        for (int16_t other = FontNameToNumIfPresent(name, int16_t(font + 1)); other > font;
             other = FontNameToNumIfPresent(name, int16_t(other + 1))) {
            // The substitute may itself be a later number of the same name; it must keep its
            // definition.
            if (other == substitute)
                continue;
            ReplaceFontNumber(other, substitute);
            DeleteFontDefinition(other);
        }
    }
    SetCursor(previousCursor);
    if (parent)
        EnableWindow(parent, TRUE);
    DestroyModelessDialog(dialog);
    return substituted;
}

bool DoSubstituteMissingFontsCommand(HWND parent)
{
    SaveDocumentOptions();
    const bool openBefore = UndoNestingStack.GetCount() > 0;
    StartUndoEdit(kSubstituteFontsUndoId, 0, 0, nullptr, 0, nullptr);
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    const bool substituted = SubstituteMissingFonts(parent);
    SaveDocumentOptions();
    SetCursor(previousCursor);
    // Inside a transaction that was already open the edit is ended even when nothing changed,
    // since cancelling is kept for an edit that this command opened itself.
    if (!substituted && !openBefore) {
        CancelUndoEdit();
        return false;
    }
    if (EndUndoEdit(1, 0))
        UpdateDocumentViews(0);
    return substituted;
}
