// What the plug-in interface does with placed graphics: placing a file as a
// new graphic and asking for the path of a graphic's kept file.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"

extern "C" {
// Places the file as a new graphic of the tag (188, 216 or 1053) under the
// key record, with the 36-byte placement record; the file is kept in the
// document. The graphic's number goes back into the key record (word 1, for
// 1053 word 2). Answers 1; 0, creating nothing, for another record size or
// tag, a kind code that is not a graphic kind, or a graphic that could not be
// built.
STVHOST_API int32_t SX_CreateGraphic(const char* path, int32_t kindCode, uint32_t tag, int16_t* keyRecord,
                                     const int16_t* placementRecord, int32_t recordSize, uint32_t version);
// The path (260 bytes) and kind code of an embedded graphic's kept file;
// answers 1, or 0 for a graphic whose file is only linked or that is missing.
STVHOST_API int32_t SX_GetGraphicPath(char* path, int32_t* kindCode, const int16_t* keyRecord, uint32_t tag);
}
