// The internal plug-ins: the plug-ins the program itself relies on, kept in
// fifteen keyed slots and run only through InvokeInternalPlugin (they add no
// menu items of their own). Key 2 is the MusicXML plug-in, key 10 the
// playback-interpretation plug-in; the other slots name no file.
//
// The slots and the invocation; a slot holds the plug-in object the host
// (or a test) installs. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/plugins/stv_plugin.h"

constexpr int32_t kInternalPluginSlotCount = 15;
constexpr int32_t kXmlPluginKey = 2;
constexpr int32_t kKineticaPluginKey = 10;

// Not-found messages (formats with the file name).
constexpr int kKineticaPluginNotFoundString = 8222;
constexpr int kXmlPluginNotFoundString = 8236;

// One slot: the library's file name, its not-found message, whether a
// failed load is reported at start-up, and the plug-in once loaded.
struct InternalPlugin {
    const char* name = "";
    int notFoundId = 0;
    bool warnOnInitialize = false;
    StvPlugIn* plugIn = nullptr;
};

// The slot of a key, null outside 0..14.
const InternalPlugin* GetInternalPluginSlot(int32_t key);
// The slot's loaded plug-in; null when the key is outside 0..14 or nothing
// is loaded.
StvPlugIn* GetInternalPlugin(int32_t key);
// Places a loaded plug-in in its slot (null: none); the caller keeps
// ownership. False for a key outside 0..14.
bool InstallInternalPlugin(int32_t key, StvPlugIn* plugIn);
// Runs the item of the key's plug-in: true when its answer is 0 or above.
// Without a loaded plug-in: true for a slot that names no file (and for keys
// outside 0..14); otherwise the not-found message with the file name, false.
bool InvokeInternalPlugin(int32_t key, int16_t code, void* data);
// Terminates and frees the library of every installed slot's plug-in.
void UnloadInternalPlugins(HWND window);
