#include "velmar/db/document_hooks.h"

DocumentHooks& GetDocumentHooks()
{
    // Built on first use: the layers above install from their own static
    // initialisers, in whatever order the program starts them.
    static DocumentHooks hooks;
    return hooks;
}

bool NotifyPlaybackDataChanged(char reason, char force)
{
    const DocumentHooks& hooks = GetDocumentHooks();
    return hooks.playbackDataChanged ? hooks.playbackDataChanged(reason, force) : false;
}
