// Word extensions edited in the lyric tool's word-extension mode while the
// document draws them as smart shapes: the clicks and keys go on to the
// smart-shape tool, an automatic end is fixed before it is moved by hand
// (the syllable's assignment then marks its extension as set by hand), and
// a deleted extension becomes an automatic one again, the underscore of its
// syllable going with the fixed end.
#pragma once

#include <cstdint>

#include "velmar/util/tool_key_messages.h"
#include "resources/resource_ids.h"

// The smart-shape tool that edits drawn word extensions.
constexpr int32_t kSmartShapeToolId = STID_SmartShapes;
// Undo steps of the conversions.
constexpr int32_t kUndoFixExtensionEnd = 5497;
constexpr int32_t kUndoMoveExtensionEnd = 5489;

// The current word extension's automatic end made one set by hand (which
// the lyric shape updates keep) and its syllable's extension flag set; with
// `updateShapes` the line's lyric shapes follow. False when the end was set
// by hand already.
bool ConvertExtensionEnd(bool updateShapes);
// ConvertExtensionEnd, or else the shape brought back to its computed form.
bool ConvertOrUpdateExtension();
// The extension (0: the current one) replaced by the automatic one its
// syllable calls for; the syllable loses its underscore and extension flag.
void DeleteCurrentExtension(uint16_t shapeId);
// The first underscore of the syllable becomes a blank; false when it has
// none.
bool RemoveSyllableUnderscore(uint16_t kind, int16_t lyricNumber, int16_t syllable);
// Input passed on to the smart-shape tool; a key first fixes an automatic end.
void ForwardClickToShapeTool(const TM_MOUSECLICK_DATA& click);
void ForwardKeyToShapeTool(const TM_KEYDOWN_DATA& key);
