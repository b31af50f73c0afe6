// What the plug-in interface does with placed graphics: placing a file as a
// new graphic of a page, a shape or a staff measure, and asking for the
// path of a placed graphic's kept file. The key record a plug-in hands in
// is i16 words: for page and shape graphics the page (or shape) number and
// the graphic's number under it; for measure graphics the staff and the
// measure, then the graphic's number.
#pragma once

#include <cstdint>

constexpr int32_t kPlugInGraphicPlacementSize = 36;
constexpr int32_t kPlugInGraphicPathSize = 260;

// The record types of placed graphics (188, 216, 1053).
bool IsPlugInGraphicType(int32_t type);
// The file kinds a graphic can be placed from.
bool IsPlugInGraphicFileKind(int32_t kind);

// Places the file as a new graphic of the type under the key record, with
// the 36-byte placement (the caller's words at offsets 0-20 and 24-32; the
// host sets 22 and 34-35). The file is kept in the document; the new
// graphic's number goes back into the key record. False, nothing created,
// for another type or kind, or a graphic that could not be built.
bool CreatePlugInGraphic(const char* path, int16_t kind, int16_t type, int16_t* keyRecord, const int16_t* placement);
// The path (at most 260 bytes with its end) and kind of the kept file of
// the placed graphic; false, the buffer left alone, for another type, a
// graphic that does not exist or whose file is only linked.
bool GetPlugInGraphicPath(char* path, int16_t* kind, const int16_t* keyRecord, int16_t type);
