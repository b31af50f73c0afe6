#include "stv/shell/document_commands.h"

#include <cstdio>
#include <cstring>

#include "stv/dialogs/category_designer.h"
#include "stv/dialogs/page_format_dialog.h"
#include "stv/dialogs/playback_sync_dialog.h"
#include "stv/dialogs/quantize_settings_dialog.h"
#include "stv/dialogs/smart_shape_option_dialogs.h"
#include "stv/dialogs/soft_synth_path.h"
#include "stv/parts/manage_parts_dialog.h"
#include "stv/parts/part_spacing_dialog.h"
#include "stv/pagetools/graphic_check_dialog.h"
#include "stv/texttools/text_item_session.h"
#include "stv/parts/pickup_dialog.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kSaveCancelled = 1;

// The file-name part of a path: after the last slash or backslash.
const char* SavedFileNamePart(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':')
            name = c + 1;
    }
    return name;
}

bool CurrentDocumentIsOpen()
{
    EDOCREC row;
    return CurrentDocumentNumber > 0 && GetDocumentRecord(row, CurrentDocumentNumber) && row.inUse;
}

// A text still being typed is part of what the person saves: its session
// writes it into the document first (as leaving the text tool does).
void SaveDocumentCommand()
{
    EndTextEditSession(true);
    SaveCurrentDocument(false);
}

void SaveDocumentAsCommand()
{
    EndTextEditSession(true);
    SaveCurrentDocument(true);
}

void PlaybackSyncCommand()
{
    DoPlaybackSettingsDialog(MainWindowHandle);
}

void QuantizeSettingsCommand()
{
    DoSettingsRecordDialog(MainWindowHandle);
}

void SoundFontCommand()
{
    ChooseSoundFontFile();
}

void MarkingOptionsCommand()
{
    EditMarkingOptions(MainWindowHandle);
}

void CurveOptionsCommand()
{
    EditCurveOptions(MainWindowHandle);
}

void FlagFontOptionsCommand()
{
    EditFlagFontOptions(MainWindowHandle);
}

void CheckGraphicsCommand()
{
    RunCheckGraphicsDialog(MainWindowHandle);
}

bool DocumentCommandAlwaysEnabled()
{
    return true;
}

constexpr DocumentCommand kDocumentCommands[] = {
    // The category designer: modal, without parent; always available.
    {kCategoryDesignerCommand, RunCategoryDesigner, DocumentCommandAlwaysEnabled},
    {kSaveDocumentCommand, SaveDocumentCommand, CurrentDocumentIsOpen},
    {kSaveDocumentAsCommand, SaveDocumentAsCommand, CurrentDocumentIsOpen},
    // The page formats of the score and of the linked parts.
    {kPageFormatForScoreCommand, RunPageFormatForScoreCommand, CurrentDocumentIsOpen},
    {kPageFormatForPartsCommand, RunPageFormatForPartsCommand, CurrentDocumentIsOpen},
    // The pickup of measure 1; its item is checked while there is one.
    {kPickupCommand, RunPickupCommand, CurrentDocumentIsOpen},
    // Every placed graphic of the document with the state of its file.
    {kCheckGraphicsCommand, CheckGraphicsCommand, CurrentDocumentIsOpen},
    // The document's playback synchronisation and the program's
    // quantization settings.
    {kPlaybackSyncCommand, PlaybackSyncCommand, CurrentDocumentIsOpen},
    {kQuantizeSettingsCommand, QuantizeSettingsCommand, DocumentCommandAlwaysEnabled},
    // The synthesiser's sound bank, kept in the MIDI driver's INI file.
    {kSoundFontCommand, SoundFontCommand, DocumentCommandAlwaysEnabled},
    // The current document's smart-shape options.
    {kMarkingOptionsCommand, MarkingOptionsCommand, CurrentDocumentIsOpen},
    {kCurveOptionsCommand, CurveOptionsCommand, CurrentDocumentIsOpen},
    {kFlagFontOptionsCommand, FlagFontOptionsCommand, CurrentDocumentIsOpen},
    // Respacing the ticked parts, as one undoable edit.
    {kMusicSpacingPartsCommand, RunMusicSpacingPartsCommand, CurrentDocumentIsOpen},
    // Creating, naming, ordering and filling the linked parts.
    {kManagePartsCommand, RunManagePartsCommand, CurrentDocumentIsOpen},
};

}  // namespace

const DocumentCommand* FindDocumentCommand(UINT id)
{
    for (const DocumentCommand& command : kDocumentCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

bool DispatchDocumentCommand(UINT id)
{
    const DocumentCommand* command = FindDocumentCommand(id);
    if (!command || !command->run)
        return false;
    if (command->enabled && !command->enabled())
        return true;  // a greyed command is taken but does nothing
    command->run();
    return true;
}

bool IsDocumentCommandEnabled(UINT id)
{
    const DocumentCommand* command = FindDocumentCommand(id);
    return command && (!command->enabled || command->enabled());
}

bool HandleDocumentWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && lParam == 0) {
        if (!DispatchDocumentCommand(LOWORD(wParam)))
            return false;
        if (result)
            *result = 0;
        return true;
    }
    if (message == WM_INITMENUPOPUP) {
        HMENU menu = reinterpret_cast<HMENU>(wParam);
        bool any = false;
        for (const DocumentCommand& command : kDocumentCommands) {
            const UINT state = ::GetMenuState(menu, command.id, MF_BYCOMMAND);
            if (state == UINT(-1))
                continue;
            ::EnableMenuItem(menu, command.id,
                             MF_BYCOMMAND | (IsDocumentCommandEnabled(command.id) ? MF_ENABLED : MF_GRAYED));
            if (command.id == kPickupCommand)
                ::CheckMenuItem(menu, command.id,
                                MF_BYCOMMAND | (CurrentDocumentIsOpen() && GetPickupValue(1) != 0 ? MF_CHECKED
                                                                                                  : MF_UNCHECKED));
            any = true;
        }
        if (any && result)
            *result = 0;
        return any;
    }
    return false;
}

int32_t SaveCurrentDocument(bool askName)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    char path[kVelmarPathSize] = {};
    const bool ownFile = row.untitledNumber == 0 && row.file.GetPath()[0] != '\0';
    if (ownFile)
        std::snprintf(path, sizeof path, "%s", row.file.GetPath());
    if (askName || !ownFile) {
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = MainWindowHandle;
        if (!ownFile)
            std::snprintf(path, sizeof path, "%s", row.title);
        dialog.lpstrFile = path;
        dialog.nMaxFile = sizeof path;
        dialog.lpstrFilter = "Stavio documents (*.stv)\0*.stv\0All files\0*\0";
        dialog.lpstrDefExt = "stv";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetSaveFileNameA(&dialog))
            return kSaveCancelled;
    }
    const int32_t status = SaveCurrentDocumentToPath(path);
    if (status != 0) {
        char text[kVelmarPathSize + 64];
        std::snprintf(text, sizeof text, "The document could not be saved as %s (error %d).", path, int(status));
        MessageBoxA(MainWindowHandle, text, nullptr, MB_OK | MB_ICONERROR);
    }
    return status;
}

int32_t SaveCurrentDocumentToPath(const char* path)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (!path || !path[0] || document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    const int32_t status = WriteBinaryDocumentToPath(path, nullptr);
    if (status != 0)
        return status;
    // The write may have stored a fresh header record: read the row again.
    GetDocumentRecord(row, document);
    row.file.SetPathFrom(path);
    row.untitledNumber = 0;
    std::snprintf(row.title, sizeof row.title, "%s", SavedFileNamePart(path));
    row.dirtyState = 0;
    row.savedUndoLevel = row.undoLevel;
    SetDocumentRecord(row, document);
    SetDocumentDirty(document, 0);
    return 0;
}
