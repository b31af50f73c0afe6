#include "stv/shell/document_commands.h"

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
#include "velmar/parts/measure_pickup.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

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
