// One plug-in library known to the host: its path, the six entry points it
// exports, the flags its Init wrote and the menu items it enumerated. The
// folder plug-ins and the internal plug-ins are held in this one record and
// run through the same operations. Every call into the library runs inside
// a call scope (plugin_call_guard.h). UI thread only.
//
// Invoke is virtual: a test's fake plug-in stands in for a library by
// overriding it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct EREGION;

namespace Tutorix {
class CharString;
}

constexpr uint32_t kHostInterfaceVersion = 0x10000000;
constexpr uint32_t kOldestPlugInInterfaceVersion = 0x08000000;
constexpr int32_t kPlugInPathSize = 260;
constexpr int32_t kPlugInEntryTableSize = 32;
// Invoke's item -1: the MusicXML plug-in's import of a file.
constexpr int16_t kPlugInImportItem = -1;
// Messages of a MusicXML file the plug-in could not import: with the path,
// and with the path and what the plug-in said.
constexpr int kXmlImportFailedString = IDS_XML_IMPORT_FAILED;
constexpr int kXmlImportFailedWithDetailString = IDS_XML_IMPORT_FAILED_WITH_DETAIL;
// Message shown when an item that needs a selection runs without one.
constexpr int kPlugInNeedsSelectionString = IDS_PLUG_IN_NEEDS_SELECTION;
// The undo step of a plug-in item without an undo text of its own.
constexpr int32_t kPlugInUndoName = IDS_PLUG_IN_UNDO_NAME;
// Flag bit 0 (of StvPlugIn::flags): usable while a linked part is current.
// Item flag bit 0 (itemFlags): usable, and dialogs may stay open, without a
// document.
constexpr int32_t kPlugInFlagLinkedParts = 0x1;
constexpr int32_t kPlugInItemWithoutDocument = 0x1;
// Views refreshed after an item answered above 0.
constexpr uint32_t kPlugInRefreshHint = 4096;

// The entry points, as the plug-in library exports them.
using StavioExtensionVersionProc = uint32_t (*)(uint32_t hostVersion);
using StavioExtensionInitProc = int16_t (*)(HWND window, int32_t* flags);
struct StvPlugInMenuItemRecord;
using StavioExtensionEnumerateProc = int16_t (*)(HWND window, int16_t index, StvPlugInMenuItemRecord* record);
using StavioExtensionInvokeProc = int16_t (*)(HWND window, int16_t item, EREGION* selection, EREGION* wholeDocument);
using StavioExtensionTerminateProc = void (*)(HWND window);
using StavioExtensionGetMenuStatusProc = int16_t (*)(int16_t item);

#pragma pack(push, 1)
// The record a plug-in fills in Enumerate (wire layout).
struct StvPlugInMenuItemRecord {
    char name[64];
    char menuText[64];
    char undoText[64];
    int16_t needsSelection;
    int16_t askMenuStatus;
    int16_t runWord1;
    int16_t runWord2;
    int16_t reserved;
    int32_t itemFlags;
};
static_assert(sizeof(StvPlugInMenuItemRecord) == 206);

// The host's item: its menu command id, the Enumerate index and the record.
struct StvPlugInMenuItem {
    int32_t commandId;
    int16_t itemIndex;
    StvPlugInMenuItemRecord record;
};
static_assert(sizeof(StvPlugInMenuItem) == 212);

// An item with the tag of the menu it goes to.
struct StvPlugInTaggedMenuItem {
    StvPlugInMenuItem item;
    int16_t tag;
};
static_assert(sizeof(StvPlugInTaggedMenuItem) == 214);
#pragma pack(pop)

struct StvPlugInEntryTable {
    int32_t size = kPlugInEntryTableSize;
    uint32_t version = 0;
    StavioExtensionVersionProc Version = nullptr;
    StavioExtensionInitProc Init = nullptr;
    StavioExtensionEnumerateProc Enumerate = nullptr;
    StavioExtensionInvokeProc Invoke = nullptr;
    StavioExtensionTerminateProc Terminate = nullptr;
    StavioExtensionGetMenuStatusProc GetMenuStatus = nullptr;

    void Reset() { *this = StvPlugInEntryTable{}; }
};

// The MusicXML plug-in's import export "ImportXml": (owner window or null,
// the file's path, flag of which the low byte counts) -> nonzero when the
// file was read into the current document. The program's open command
// reads only the answer's low byte.
using ImportXmlProc = int32_t (*)(void* window, const char* path, int32_t flag);

class StvPlugIn {
public:
    StvPlugIn();
    explicit StvPlugIn(const char* path);
    StvPlugIn(const StvPlugIn& other);
    StvPlugIn& operator=(const StvPlugIn& other);
    // Neither terminates nor frees the library; clears the current plug-in
    // when this is it.
    virtual ~StvPlugIn();

    bool EnsureLoaded();
    bool Initialize(HWND window);
    bool EnumerateMenuItems(HWND window);
    bool GetMenuStatus(int16_t itemIndex);
    // 0 enabled, 1 disabled, 2 not one of this plug-in's commands.
    int GetCommandState(int32_t commandId, bool hasDocument);
    // The item index of the command, -1 when none.
    int16_t FindCommand(int32_t commandId, StvPlugInMenuItem* item, HMODULE* module) const;
    bool GetMenuItem(int16_t itemIndex, StvPlugInMenuItem* item) const;
    // Runs an item (or a command code of an internal plug-in); true when the
    // plug-in answered 0 or above, or when the host handled the call.
    virtual bool Invoke(int16_t itemIndex, void* data);
    bool ImportXmlFile(void* file);
    void Terminate(HWND window);
    void Unload(HWND window);
    HMODULE GetModule() const { return module; }
    bool InvokeIfFlagged(int16_t itemIndex);
    bool HasOpenDialog() const;
    void AppendMenuItemsTo(int16_t tag, STVLIST<StvPlugInTaggedMenuItem>& out) const;

    // The call scope's entry: the caller's state is saved, this plug-in and
    // the item become current (plugin_call_guard.cpp).
    void EnterCall(struct PlugInCallState* state, int16_t item);

    const char* GetPath() const { return path; }
    const StvPlugInEntryTable& GetEntryTable() const { return entries; }
    const STVLIST<StvPlugInMenuItem>& GetItems() const { return items; }
    bool IsLoaded() const { return loaded != 0; }

    char path[kPlugInPathSize] = {};
    int32_t flags = 0;
    uint8_t hosted = 0;
    uint8_t loaded = 0;
    uint8_t reserved = 1;
    HMODULE module = nullptr;
    StvPlugInEntryTable entries;
    STVLIST<StvPlugInMenuItem> items;

private:
    int16_t CallInvokeEntry(HWND window, int16_t itemIndex, bool hasSelection, EREGION* region,
                            EREGION* wholeDocument);
    void RefreshAfterRun();
};
// Moved as raw bytes by STVLIST: its item list is a list, its other fields
// plain values, and nothing points into it but the current-plug-in global,
// which a list of copies never holds.
STV_LIST_RELOCATABLE(StvPlugIn);

// The menu side's hook that gives an enumerated item its command id: true
// keeps the item as it then stands. With nothing installed every item is
// refused, so no plug-in item reaches a menu. Null restores that.
using PlugInCommandIdAssigner = bool (*)(StvPlugInMenuItem& item);
void SetPlugInCommandIdAssigner(PlugInCommandIdAssigner assigner);
bool AssignPlugInCommandId(StvPlugInMenuItem& item);

// Loads the library and resolves all six entry points; a library lacking
// any one is freed. The floating-point environment is the same after the
// load as before it.
bool LoadPlugInEntryPoints(const char* path, HMODULE* module, StvPlugInEntryTable* table);
void FreePlugInLibrary(HMODULE* module);

// Whether a document is current.
bool HasCurrentDocument();

// ---- Lists of plug-ins -----------------------------------------------------

// The folder plug-ins, filled by the start-up scan.
STVLIST<StvPlugIn>& GetPlugInList();

bool FindPlugInCommand(int32_t commandId, StvPlugInMenuItem* item, HMODULE* module);
int GetPlugInCommandState(int32_t commandId, bool hasDocument);
bool GetPlugInCommandText(const STVLIST<StvPlugIn>& list, int32_t commandId, Tutorix::CharString& out);
bool GetPlugInCommandTextGlobal(int32_t commandId, Tutorix::CharString& out);
bool RunPlugInCommandInList(STVLIST<StvPlugIn>& list, int32_t commandId);
bool InvokePlugInCommand(int32_t commandId);
bool IsPlugInCommandInList(const STVLIST<StvPlugIn>& list, int32_t commandId);
bool IsPlugInCommand(int32_t commandId);
bool AddPlugInWithMenuItems(STVLIST<StvPlugIn>& list, StvPlugIn& plugIn, HWND window);
void UnloadPlugInList(STVLIST<StvPlugIn>& list, HWND window);

// ---- The plug-in folder ----------------------------------------------------

// Adds the plug-in of that file when it starts; one that does not is
// remembered, with why, for TakePlugInLoadFailures.
bool TryAddPlugInFile(HWND window, const char* path, STVLIST<StvPlugIn>& list);
// Why the last plug-in that did not load or start failed, in the program's
// words ("the file is not a library (the system said: ...)").
const std::string& LastPlugInLoadFailure();
// The plug-ins TryAddPlugInFile could not add since the last call (their
// paths and why), emptying the list.
std::vector<std::pair<std::string, std::string>> TakePlugInLoadFailures();
// The search pattern of a folder: folder + "\" (when missing) + "*.sxt";
// false (pattern empty) when it does not fit.
bool MakePlugInSearchPattern(const char* folder, char* pattern, int32_t size);
int32_t FindPlugInFiles(HWND window, const char* folder, STVLIST<StvPlugIn>& list);
int32_t ScanPlugInFolder(HWND window, const char* folder);
// Loads the plug-ins of a folder given as a full path. A folder that is no
// full path is refused, its plug-ins left unloaded. What went wrong (that,
// or the plug-ins that did not load, each with why) waits for
// TellPlugInFolderProblems, so that it is said once the program shows.
bool LoadPlugInFolder(HWND window, const char* folder);
// Says in one message box what the last LoadPlugInFolder found wrong; false
// when there was nothing to say.
bool TellPlugInFolderProblems(HWND owner);
int32_t BuildPlugInSubfolderMenus(HWND window, const char* folder, HMENU menu);
// Closes the plug-ins' dialogs, then (with alsoInternal) the internal
// plug-ins, then terminates and frees every folder plug-in.
void UnloadAllPlugIns(HWND window, bool alsoInternal);
