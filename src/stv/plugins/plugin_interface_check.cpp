// The program's own records of the layouts a plug-in sees must be the
// plug-in's byte for byte: a region and the menu-item record.
#include "stv/plugins/plugin_interface.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/music_point.h"

static_assert(sizeof(STVREGION) == sizeof(stvabi::STVREGION));
static_assert(offsetof(STVREGION, end) == offsetof(stvabi::STVREGION, end));
static_assert(offsetof(STVMUSICPOINT, measure) == offsetof(stvabi::MusicPoint, measure));
static_assert(offsetof(STVMUSICPOINT, position) == offsetof(stvabi::MusicPoint, position));
static_assert(sizeof(StvPlugInMenuItemRecord) == sizeof(stvabi::MenuItemRecord));
static_assert(offsetof(StvPlugInMenuItemRecord, undoText) == offsetof(stvabi::MenuItemRecord, undoText));
static_assert(offsetof(StvPlugInMenuItemRecord, askMenuStatus) == offsetof(stvabi::MenuItemRecord, askMenuStatus));
static_assert(offsetof(StvPlugInMenuItemRecord, itemFlags) == offsetof(stvabi::MenuItemRecord, itemFlags));
