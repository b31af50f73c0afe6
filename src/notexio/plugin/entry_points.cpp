// The six entry points the host finds by name and the two conversions the
// host's own open command calls: the only symbols the library exports.
#include "notexio/jvm/conversion.h"
#include "notexio/plugin/menu_commands.h"

#define NX_EXPORT extern "C" __attribute__((visibility("default")))

struct EREGION;

NX_EXPORT uint32_t StavioExtensionVersion(uint32_t hostVersion)
{
    return notexio::ExtensionVersion(hostVersion);
}

NX_EXPORT int16_t StavioExtensionInit(HWND window, int32_t* flags)
{
    return notexio::ExtensionInit(window, flags);
}

NX_EXPORT int16_t StavioExtensionEnumerate(HWND window, int16_t index, stvabi::MenuItemRecord* item)
{
    return notexio::ExtensionEnumerate(window, index, item);
}

NX_EXPORT int16_t StavioExtensionInvoke(HWND window, int16_t command, EREGION*, EREGION*)
{
    return notexio::ExtensionInvoke(window, command);
}

NX_EXPORT int16_t StavioExtensionGetMenuStatus(int16_t command)
{
    return notexio::ExtensionGetMenuStatus(command);
}

NX_EXPORT void StavioExtensionTerminate(HWND window)
{
    notexio::ExtensionTerminate(window);
}

NX_EXPORT int32_t ImportXml(HWND window, const char* path, int32_t flag)
{
    return notexio::ImportXml(window, path, flag);
}

NX_EXPORT int32_t ExportXml(HWND window, const char* path, int32_t flag)
{
    return notexio::ExportXml(window, path, flag);
}
