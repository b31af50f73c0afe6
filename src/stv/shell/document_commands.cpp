#include "stv/shell/document_commands.h"

#include "stv/dialogs/category_designer.h"
#include "win32/winuser.h"

namespace {

bool DocumentCommandAlwaysEnabled()
{
    return true;
}

constexpr DocumentCommand kDocumentCommands[] = {
    // The category designer: modal, without parent; always available.
    {kCategoryDesignerCommand, RunCategoryDesigner, DocumentCommandAlwaysEnabled},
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
            any = true;
        }
        if (any && result)
            *result = 0;
        return any;
    }
    return false;
}
