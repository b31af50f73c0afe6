// The internal plug-ins: the plug-ins the program itself relies on, kept in
// fifteen keyed slots and run only through InvokeInternalPlugin (they add no
// menu items of their own). Key 2 is the MusicXML plug-in, key 10 the
// playback-interpretation plug-in; the other slots name no file.
//
// Start-up loads each slot's library from the internal plug-in folder; a
// slot can also hold a plug-in object a test installs. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/plugins/stv_plugin.h"
#include "resources/resource_ids.h"

constexpr int32_t kInternalPluginSlotCount = 15;
constexpr int32_t kXmlPluginKey = 2;
constexpr int32_t kKineticaPluginKey = 10;

// Not-found messages (formats with the file name).
constexpr int kKineticaPluginNotFoundString = IDS_KINETICA_PLUGIN_NOT_FOUND;
constexpr int kXmlPluginNotFoundString = IDS_XML_PLUGIN_NOT_FOUND;
constexpr int kKineticaPluginNotLoadedString = IDS_KINETICA_PLUGIN_NOT_LOADED;
// The undo step InvokeInternalPlugin8 records.
constexpr int32_t kInternalPlugin8UndoId = IDS_INTERNAL_PLUGIN8_UNDO;
constexpr int32_t kInternalPlugin8Key = 8;

// What the Plug-ins menu says of a loaded internal plug-in (it runs no
// command of its own there).
constexpr int kXmlPluginBuiltInString = IDS_XML_PLUGIN_BUILT_IN;
constexpr int kKineticaPluginBuiltInString = IDS_KINETICA_PLUGIN_BUILT_IN;

// One slot: the library's file name, its not-found message, whether a
// failed load is reported at start-up, the plug-in once loaded, and the
// text the Plug-ins menu shows for it while it is loaded (0: none).
struct InternalPlugin {
    const char* name = "";
    int notFoundId = 0;
    bool warnOnInitialize = false;
    StvPlugIn* plugIn = nullptr;
    int builtInTextId = 0;
    // Said when the file is there but did not load (file name, why); 0: the
    // not-found message stands for both.
    int notLoadedId = 0;
};

// The slot of a key, null outside 0..14.
const InternalPlugin* GetInternalPluginSlot(int32_t key);
// The slot's loaded plug-in; null when the key is outside 0..14 or nothing
// is loaded.
StvPlugIn* GetInternalPlugin(int32_t key);
// Places a loaded plug-in in its slot (null: none); the caller keeps
// ownership. False for a key outside 0..14.
bool InstallInternalPlugin(int32_t key, StvPlugIn* plugIn);
// Loads the library of every slot that names one from `folder` (the
// internal plug-in folder when null) and initialises it with the window; a
// slot whose library is missing, lacks an entry point, answers a version
// outside the host's window or fails Init holds no plug-in, and when the
// slot warns at start-up its not-found message is shown with the file name.
void InitializeInternalPlugins(HWND window, const char* folder = nullptr);
// Runs the item of the key's plug-in: true when its answer is 0 or above.
// Without a loaded plug-in: true for a slot that names no file (and for keys
// outside 0..14); otherwise the not-found message with the file name, false.
bool InvokeInternalPlugin(int32_t key, int16_t code, void* data);
// Runs slot 8 inside an undo step of its own, kept even when nothing
// changed.
void InvokeInternalPlugin8();
// Terminates and frees the library of every slot's plug-in; the plug-ins
// start-up loaded are released, the slots hold none afterwards.
void UnloadInternalPlugins(HWND window);
