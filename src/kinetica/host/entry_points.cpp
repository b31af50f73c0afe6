// The six entry points the host finds by name: the only symbols the
// library exports.
#include <cstring>

#include "kinetica/host/host_binding.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/toolkit/about_box.h"
#include "kinetica/toolkit/custom_style_dialog.h"
#include "kinetica/toolkit/preferences_dialog.h"
#include "stv/plugins/plugin_interface.h"

#define KN_EXPORT extern "C" __attribute__((visibility("default")))

struct EREGION;

KN_EXPORT uint32_t StavioExtensionVersion(uint32_t hostVersion)
{
    return kinetica::ExtensionVersion(hostVersion);
}

KN_EXPORT int16_t StavioExtensionInit(HWND window, int32_t* flags)
{
    return kinetica::ExtensionInit(window, flags);
}

KN_EXPORT int16_t StavioExtensionEnumerate(HWND window, int16_t index, stvabi::MenuItemRecord* record)
{
    return kinetica::ExtensionEnumerate(window, index, record);
}

KN_EXPORT int16_t StavioExtensionInvoke(HWND window, int16_t type, EREGION*, EREGION*)
{
    return kinetica::ExtensionInvoke(window, type);
}

KN_EXPORT int16_t StavioExtensionGetMenuStatus(int16_t)
{
    return 0;
}

// An open dialog goes and the window hooks come off before the library's
// code does.
KN_EXPORT void StavioExtensionTerminate(HWND)
{
    kinetica::ReleasePluginDialog(kinetica::CustomStyleDialog());
    kinetica::ReleasePluginDialog(kinetica::AboutBoxDialog());
    kinetica::ReleasePluginDialog(kinetica::PreferencesDialog());
}
