#include "stv/plugins/plugin_records.h"

#include <cstring>

#include "velmar/docfile/old_detail_tags.h"
#include "velmar/shapes/smart_shape.h"

namespace {

int32_t PlugInSmartShapeBytes(uint32_t interfaceVersion)
{
    return interfaceVersion < kPlugInLyricShapesVersion ? kSmartShapeForm84Bytes : kSmartShapeBytes;
}

}  // namespace

STVHOST_API int16_t SX_LoadEData(const EXRECKEY* key, void* buffer, int32_t* size, uint32_t interfaceVersion)
{
    if (!key || !buffer || !size || key->tag != kSmartShapeTag)
        return 0;
    const int32_t bytes = PlugInSmartShapeBytes(interfaceVersion);
    if (*size < bytes)
        return 0;
    SMARTSHAPE shape;
    if (!shape.Load(key->cmper1))
        return 0;
    SmartShapeData out = shape;
    out.startLyricTag = uint16_t(NewDetailTagToOld(shape.startLyricTag));
    out.endLyricTag = uint16_t(NewDetailTagToOld(shape.endLyricTag));
    std::memcpy(buffer, &out, size_t(bytes));
    *size = bytes;
    return 1;
}

STVHOST_API int16_t SX_SaveEData(const EXRECKEY* key, const void* buffer, int32_t* size, uint32_t interfaceVersion)
{
    if (!key || !buffer || !size || key->tag != kSmartShapeTag || key->cmper1 == 0)
        return 0;
    const int32_t bytes = PlugInSmartShapeBytes(interfaceVersion);
    if (*size < bytes)
        return 0;
    // A plug-in that knows only the shorter form leaves the lyric ends of
    // the stored shape as they are.
    SMARTSHAPE shape;
    shape.Load(key->cmper1);
    SmartShapeData in = shape;
    std::memcpy(&in, buffer, size_t(bytes));
    if (bytes == kSmartShapeBytes) {
        in.startLyricTag = OldDetailTagToNew(int16_t(in.startLyricTag));
        in.endLyricTag = OldDetailTagToNew(int16_t(in.endLyricTag));
    }
    static_cast<SmartShapeData&>(shape) = in;
    if (!shape.Save(key->cmper1, false, 0))
        return 0;
    *size = bytes;
    return 1;
}
