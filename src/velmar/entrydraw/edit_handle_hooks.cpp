/*
 * Holds the one table of editing callbacks, which is replaced whole at each installation.
 */
#include "velmar/entrydraw/edit_handle_hooks.h"

namespace {

EditHandleHooks InstalledEditHandleHooks;

}  // namespace

void SetEditHandleHooks(const EditHandleHooks& hooks)
{
    InstalledEditHandleHooks = hooks;
}

const EditHandleHooks& GetEditHandleHooks()
{
    return InstalledEditHandleHooks;
}
