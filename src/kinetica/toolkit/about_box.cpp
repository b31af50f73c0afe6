#include "kinetica/toolkit/about_box.h"

#include "kinetica/run/plugin_state.h"

namespace kinetica {

namespace {

PluginDialog g_about;

INT_PTR HandleEvent(DialogEvent& event)
{
    if (event.eventClass == kClassWindow) {
        if (event.kind == kEventOpened) {
            SetDialogWindow(g_about, event.message.hwnd);
            ShowPluginDialog(g_about);
            return TRUE;
        }
        if (event.kind == kEventDestroyed)
            ResetPluginDialog(g_about);
        return 0;
    }
    if (event.eventClass == kClassControl && event.kind == kEventHit) {
        const int32_t id = EventControlId(event);
        if (id == IDOK || id == IDCANCEL) {
            ClosePluginDialog(g_about);
            return TRUE;
        }
    }
    return 0;
}

}  // namespace

void ShowAboutBox(HWND parent)
{
    if (g_about.window)
        return;
    RunPluginDialog(g_about, kAboutTemplate, HandleEvent, OwnModule(), parent);
    EnableAndFocusWindow(parent, true);
}

PluginDialog& AboutBoxDialog()
{
    return g_about;
}

}  // namespace kinetica
