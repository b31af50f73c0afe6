/*
 * Builds the texts of two message dialogs from resource strings and runs them. The fix dialog
 * lists the conflicts whose flags are set; the avoid dialog puts the name of one conflict kind
 * into the text its template already holds. Both take the names from WorksheetConflictNameId and
 * treat their extra button as OK. InstallWorksheetConflictsDialog registers the function through
 * which the worksheet check opens the fix dialog.
 */
#include "stv/dialogs/worksheet_conflicts_dialog.h"

#include <cstdio>

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int kConflictStringSize = 512;
constexpr int kConflictFormatSize = 1024;

// The buffer starts zeroed, so a load that writes nothing gives an empty text.
Tutorix::CharString ConflictString(int id)
{
    char text[kConflictStringSize] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

// Both dialogs close like OK from their extra button.
bool ConflictButtonClosesLikeOk(WPARAM wParam)
{
    return LOWORD(wParam) == kWorksheetConflictsContinueButton && HIWORD(wParam) == BN_CLICKED;
}

// The worksheet check's dialog: with the key there, the intro that asks for
// it is left out.
void ShowFixDialogOverMainWindow(const WorksheetConflicts& conflicts, bool hasAnswerKey)
{
    RunWorksheetsFixConflictsDialog(conflicts, hasAnswerKey, false);
}

}  // namespace

int32_t WorksheetConflictNameId(int32_t kind)
{
    switch (kind) {
    case 1: return kWorksheetConflictLayerOneName;
    case 2: return kWorksheetConflictVoiceTwoName;
    case 3: return kWorksheetConflictTupletName;
    default: return 0;
    }
}

Tutorix::CharString WorksheetFixConflictsText(const WorksheetConflicts& conflicts, bool noIntro)
{
    Tutorix::CharString text;
    if (!noIntro) {
        text += ConflictString(kWorksheetConflictsIntro);
        text += "\n";
    }
    // Kinds count from 1 and the array from 0, and its order must match WorksheetConflictNameId.
    // With only voiceTwo and tuplet set, the loop adds two lines, for kinds 2 and 3.
    const bool flags[3] = {conflicts.layerOne, conflicts.voiceTwo, conflicts.tuplet};
    for (int32_t kind = 1; kind <= 3; ++kind) {
        if (!flags[kind - 1])
            continue;
        text += ConflictString(kWorksheetConflictLinePrefix);
        text += " ";
        text += ConflictString(WorksheetConflictNameId(kind));
        text += "\n";
    }
    return text;
}

WorksheetsFixConflictsDlg::WorksheetsFixConflictsDlg(const bool* flags, bool withoutIntro, bool withoutButton,
                                                     CWnd* parent)
    : SCStavioDialog(kWorksheetsFixConflictsTemplate, parent, true),
      noIntro(withoutIntro ? 1 : 0),
      hideButton(withoutButton ? 1 : 0)
{
    // A null pointer is allowed and leaves the conflicts as they were constructed.
    if (flags) {
        conflicts.layerOne = flags[0];
        conflicts.voiceTwo = flags[1];
        conflicts.tuplet = flags[2];
    }
}

BOOL WorksheetsFixConflictsDlg::OnInitDialog()
{
    SetItemText(kWorksheetConflictsText, WorksheetFixConflictsText(conflicts, noIntro != 0).GetText());
    if (hideButton)
        HideItem(kWorksheetConflictsContinueButton);
    return SCStavioDialog::OnInitDialog();
}

BOOL WorksheetsFixConflictsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (ConflictButtonClosesLikeOk(wParam)) {
        OnOK();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

WorksheetsAvoidConflictsDlg::WorksheetsAvoidConflictsDlg(int32_t conflictKind, CWnd* parent)
    : SCStavioDialog(kWorksheetsAvoidConflictsTemplate, parent, true), kind(conflictKind)
{
}

BOOL WorksheetsAvoidConflictsDlg::OnInitDialog()
{
    char format[kConflictFormatSize] = {};
    GetItemText(kWorksheetConflictsText, format, int16_t(sizeof format));
    char shown[kConflictFormatSize] = {};
    const int32_t nameId = WorksheetConflictNameId(kind);
    // For an unknown kind `shown` stays empty, and the text item is blanked instead of showing a
    // raw %s.
    if (nameId != 0) {
        const Tutorix::CharString name = ConflictString(nameId);
        // The template's own text is the format: only %s is taken from it.
        int used = 0;
        int names = 0;
        // Copies the format by hand, so any other percent sign, and a third %s, comes out as plain
        // text. The limit keeps one byte free for the closing zero.
        for (const char* at = format; *at && used < kConflictFormatSize - 1; ++at) {
            if (at[0] == '%' && at[1] == 's' && names < 2) {
                // snprintf answers the length it wanted to write, not what fitted, so `used` can
                // overshoot. With 1000 bytes used and a 40-character name it becomes 1040,
                // although only 23 characters fitted; the clamp brings it back to 1023, the place
                // of the closing zero.
                used += std::snprintf(shown + used, size_t(kConflictFormatSize - used), "%s", name.GetText());
                if (used >= kConflictFormatSize)
                    used = kConflictFormatSize - 1;
                ++names;
                ++at;
                continue;
            }
            shown[used++] = *at;
        }
        shown[used] = 0;
    }
    SetItemText(kWorksheetConflictsText, shown);
    return SCStavioDialog::OnInitDialog();
}

BOOL WorksheetsAvoidConflictsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (ConflictButtonClosesLikeOk(wParam)) {
        OnOK();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void RunWorksheetsFixConflictsDialog(const WorksheetConflicts& conflicts, bool noIntro, bool hideButton)
{
    // The order is that of the kinds, which the constructor relies on when it unpacks the array.
    const bool flags[3] = {conflicts.layerOne, conflicts.voiceTwo, conflicts.tuplet};
    WorksheetsFixConflictsDlg dialog(flags, noIntro, hideButton, AfxGetMainWnd());
    dialog.DoModal();
}

// Until this has been called, the worksheet check does not know this dialog.
void InstallWorksheetConflictsDialog()
{
    SetWorksheetConflictsDialog(ShowFixDialogOverMainWindow);
}
