/*
 * Copies and clears a plug-in description, each of the five texts of an assignment going through
 * one bounded copy.
 */
#include "velmar/db/virtual_instrument_plugin_info.h"

#include <cstring>

#include "velmar/util/bounded_copy.h"

namespace {

void CopyDescText(char* destination, size_t room, const char* source)
{
    // The scan stops at room, so an unterminated source is not read beyond it. With room 256, a
    // length of 255 needs 256 bytes and is copied; a length of 256 would need 257 and is reported.
    const size_t length = strnlen(source, room);
    if (length + 1 <= room)
        std::memcpy(destination, source, length + 1);
    else
        ReportStringOverflow();
}

}  // namespace

VirtualInstrumentPluginDesc& VirtualInstrumentPluginDesc::operator=(const VirtualInstrumentPluginDesc& source)
{
    // Without this test, memcpy would get the same text as source and destination, an overlap it
    // does not allow.
    if (&source == this)
        return *this;
    CopyDescText(path, sizeof path, source.path);
    CopyDescText(fileName, sizeof fileName, source.fileName);
    CopyDescText(name, sizeof name, source.name);
    CopyDescText(vendor, sizeof vendor, source.vendor);
    CopyDescText(product, sizeof product, source.product);
    vendorVersion = source.vendorVersion;
    isSynth = source.isSynth;
    code = source.code;
    return *this;
}

void VirtualInstrumentPluginDesc::Clear()
{
    isSynth = 0;
    std::memset(path, 0, sizeof path);
    std::memset(fileName, 0, sizeof fileName);
    std::memset(name, 0, sizeof name);
    std::memset(vendor, 0, sizeof vendor);
    std::memset(product, 0, sizeof product);
    vendorVersion = 0;
    code = 0;
}
