/*
 * Loads plug-in libraries, starts them, collects their menu items and runs those items by command
 * id. A folder scan builds a StvPlugIn for each file, checks its interface version, calls its
 * Init, and copies the record into the list that the command functions search. Calls through the
 * entry table are made inside a PlugInCallScope, so that exports called back by the plug-in know
 * who is running. Failing steps leave their reason in TheLastPlugInFailure, which the scan gathers
 * per file for one message at the end. Libraries are freed by an explicit Unload, not by the
 * destructor.
 */
#include "velmar/plugins/stv_plugin.h"

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/library_load_text.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/assertion_report.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/velmarfile.h"
#include "win32/module_load_failure.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kSettingFullMeasWarning = MakeSettingID(kSettingsSectionSettings, 325);
constexpr char kMidMeasureRepeatsText[] = "Mid Measure Repeats";

PlugInCommandIdAssigner TheCommandIdAssigner = nullptr;

// Why the last plug-in that did not start failed, in the program's words.
std::string TheLastPlugInFailure;

// The plug-ins of the folder scan that did not start: path and why.
std::vector<std::pair<std::string, std::string>>& PlugInFailures()
{
    static std::vector<std::pair<std::string, std::string>> failures;
    return failures;
}

// Copies a path into the record; a path that does not fit is reported and
// leaves the record's path empty.
void CopyPlugInPath(char* to, const char* from)
{
    to[0] = 0;
    if (!from)
        return;
    const size_t length = std::strlen(from);
    // The terminator needs a place too, so a length equal to kPlugInPathSize is already too long.
    if (length >= size_t(kPlugInPathSize)) {
        ReportStringOverflow();
        return;
    }
    std::memcpy(to, from, length + 1);
}

// The entry point of that name, as its own function type.
template <typename Proc>
Proc EntryPoint(HMODULE library, const char* name)
{
    // Nothing checks the signature: Proc has to match what the library exports. A missing name
    // gives null.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

// ---- The record --------------------------------------------------------------

StvPlugIn::StvPlugIn() = default;

StvPlugIn::StvPlugIn(const char* pathText)
{
    CopyPlugInPath(path, pathText);
}

// The copy shares the library handle without adding a reference to it. Unloading one copy
// therefore leaves the others with a dead handle and dead entry points, so just one of them may go
// on being used as the owner.
StvPlugIn::StvPlugIn(const StvPlugIn& other)
    : flags(other.flags), hosted(other.hosted), loaded(other.loaded), reserved(other.reserved),
      module(other.module), entries(other.entries), items(other.items)
{
    std::memcpy(path, other.path, sizeof(path));
}

StvPlugIn& StvPlugIn::operator=(const StvPlugIn& other)
{
    if (this == &other)
        return *this;
    std::memcpy(path, other.path, sizeof(path));
    flags = other.flags;
    hosted = other.hosted;
    loaded = other.loaded;
    reserved = other.reserved;
    module = other.module;
    entries = other.entries;
    items = other.items;
    return *this;
}

StvPlugIn::~StvPlugIn()
{
    // Compares addresses, so the end of a temporary copy does not disturb a call made through
    // another one. The library is not freed here, which lets a scan's local record die after it
    // was copied into a list.
    if (GetCurrentPlugIn() == this)
        SetCurrentPlugIn(nullptr, 0);
}

bool StvPlugIn::EnsureLoaded()
{
    if (path[0] == 0) {
        TheLastPlugInFailure = DescribeLibraryLoadFailure(StvModuleLoadFailure{});
        return false;
    }
    if (loaded)
        return true;
    // A failed load leaves loaded at 0, so the next call tries again.
    loaded = LoadPlugInEntryPoints(path, &module, &entries) ? 1 : 0;
    return loaded != 0;
}

bool StvPlugIn::Initialize(HWND window)
{
    if (!EnsureLoaded())
        return false;
    {
        // This scope ends before the version is judged; Init gets a scope of its own below.
        PlugInCallScope scope(this, 0);
        entries.version = entries.Version(kHostInterfaceVersion);
    }
    // Both ends of the range are accepted. A version outside it is refused before Init, so a
    // plug-in built for another interface is asked nothing further.
    if (entries.version < kOldestPlugInInterfaceVersion || entries.version > kHostInterfaceVersion) {
        char version[16];
        std::snprintf(version, sizeof version, "%08X", unsigned(entries.version));
        TheLastPlugInFailure = FormatResText(IDS_PLUGIN_OTHER_INTERFACE, version);
        return false;
    }
    PlugInCallScope scope(this, 0);
    // The plug-in writes its flags here; GetCommandState reads them later. A return of 0 means
    // that it declined to start.
    if (entries.Init(window, &flags) != 0)
        return true;
    TheLastPlugInFailure = FormatResText(IDS_PLUGIN_DECLINED_START, std::string());
    return false;
}

bool StvPlugIn::EnumerateMenuItems(HWND window)
{
    if (!entries.Enumerate)
        return false;
    for (int16_t index = 0;; ++index) {
        StvPlugInMenuItemRecord record;
        // Fields that the plug-in does not fill in read as zero.
        std::memset(&record, 0, sizeof(record));
        int16_t answer = 0;
        {
            // The index is made the current item for this call, so a callback sees which item is
            // being asked about.
            PlugInCallScope scope(this, index);
            answer = entries.Enumerate(window, index, &record);
        }
        if (answer == 0)
            break;
        StvPlugInMenuItem item;
        item.commandId = 0;
        item.itemIndex = index;
        item.record = record;
        // An item refused an id is dropped, but the index still moves on. If item 1 of 0, 1 and 2
        // is refused, the list holds items 0 and 2, so a position in the list is not an item
        // index.
        if (AssignPlugInCommandId(item))
            items.Add(item);
        // Stops before the 16-bit index would go past 32767.
        if (index == INT16_MAX)
            break;
    }
    items.ResizeStorage(items.GetCount(), true);
    return true;
}

bool StvPlugIn::GetMenuStatus(int16_t itemIndex)
{
    // A plug-in without this entry has its items enabled.
    if (!entries.GetMenuStatus)
        return true;
    PlugInCallScope scope(this, itemIndex);
    return entries.GetMenuStatus(itemIndex) != 0;
}

// Answers 0 for enabled, 1 for disabled and 2 when the command is not one of this plug-in's.
// GetPlugInCommandState relies on the 2 to go on to the next plug-in.
int StvPlugIn::GetCommandState(int32_t commandId, bool hasDocument)
{
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const StvPlugInMenuItem& item = items.ElementAt(i);
        if (item.commandId != commandId)
            continue;
        bool enabled;
        // Tested before anything else: while CurrentPartID is not 0, a plug-in without the flag
        // stays disabled whatever its items say.
        if ((flags & kPlugInFlagLinkedParts) == 0 && CurrentPartID != 0)
            enabled = false;
        else if (hasDocument || (item.record.itemFlags & kPlugInItemWithoutDocument) != 0)
            enabled = item.record.askMenuStatus == 0 || GetMenuStatus(item.itemIndex);
        else
            enabled = false;
        return enabled ? 0 : 1;
    }
    return 2;
}

// Returns the plug-in's own item index, or -1 when the command is not found. Either output may be
// null, and neither is written on failure.
int16_t StvPlugIn::FindCommand(int32_t commandId, StvPlugInMenuItem* item, HMODULE* moduleOut) const
{
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const StvPlugInMenuItem& found = items.GetItems()[i];
        if (found.commandId != commandId)
            continue;
        if (item)
            *item = found;
        if (moduleOut)
            *moduleOut = module;
        return found.itemIndex;
    }
    return -1;
}

bool StvPlugIn::GetMenuItem(int16_t itemIndex, StvPlugInMenuItem* item) const
{
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // Matches the stored index and not the position, since the list can have gaps.
        if (items.GetItems()[i].itemIndex == itemIndex) {
            if (item)
                *item = items.GetItems()[i];
            return true;
        }
    }
    return false;
}

int16_t StvPlugIn::CallInvokeEntry(HWND window, int16_t itemIndex, bool hasSelection, EREGION* region,
                                   EREGION* wholeDocument)
{
    // -1 says that nothing was run, and Invoke reports it as failure.
    if (!entries.Invoke)
        return -1;
    // The plug-in learns that nothing is selected from a null region; the region of the whole
    // document is passed regardless.
    return entries.Invoke(window, itemIndex, hasSelection ? region : nullptr, wholeDocument);
}

void StvPlugIn::RefreshAfterRun()
{
    UpdateDocumentViews(kPlugInRefreshHint);
    InvalidateBeatChartCache();
    RefreshInstrumentListModel();
}

// Runs an item in one of three ways: a negative index is the XML import or a failure, an
// enumerated item is checked and then run, and another code goes straight to the entry point. From
// the plug-in's answer, a negative value is failure, 0 is success with nothing to redraw, and a
// positive value is success that refreshes the views.
bool StvPlugIn::Invoke(int16_t itemIndex, void* data)
{
    if (itemIndex < 0) {
        // Only the plug-in registered under kXmlPluginKey takes this item, and the data must be
        // the VELMARFILE to import.
        if (itemIndex == kPlugInImportItem && data && GetInternalPlugin(kXmlPluginKey) == this)
            return ImportXmlFile(data);
        return false;
    }
    StvPlugInMenuItem item;
    if (GetMenuItem(itemIndex, &item)) {
        const bool document = HasCurrentDocument();
        if (!document && (item.record.itemFlags & kPlugInItemWithoutDocument) == 0)
            return false;
        HWND window = nullptr;
        bool hasSelection = false;
        EREGION region;
        EREGION wholeDocument;
        if (document) {
            hasSelection = GetSelectionForPlugIn(&window, &region, &wholeDocument);
            // Returns true although nothing ran: the user has been told, so the command counts as
            // handled.
            if (!hasSelection && item.record.needsSelection != 0) {
                StvMessageBox(nullptr, MB_ICONEXCLAMATION, kPlugInNeedsSelectionString);
                return true;
            }
        }
        bool ready = true;
        // The entry table is empty after Unload, so an unloaded plug-in is loaded and started
        // again when its command is chosen.
        if (!entries.Invoke)
            ready = Initialize(window);
        int16_t result = -1;
        if (ready) {
            {
                PlugInCallScope scope(this, itemIndex);
                const bool warning = GetSettingBool(kSettingFullMeasWarning, true);
                // Bounded by the size of the array, because the menu text may fill it without a
                // terminator.
                if (std::strncmp(item.record.menuText, kMidMeasureRepeatsText, sizeof(item.record.menuText)) == 0)
                    SetSettingBool(kSettingFullMeasWarning, false);
                result = CallInvokeEntry(window, itemIndex, hasSelection, &region, &wholeDocument);
                // Put back for every item, so a change the plug-in made to this setting during the
                // call is undone as well.
                SetSettingBool(kSettingFullMeasWarning, warning);
            }
            if (result > 0)
                RefreshAfterRun();
        } else {
            // Releases a library that loaded but did not start, and clears the table so that the
            // next attempt begins afresh.
            Unload(window);
        }
        return result >= 0;
    }
    // A command code of an internal plug-in, whose items are never
    // enumerated.
    const bool tool = IsPlugInToolActive();
    // Set before the call, so that an edit session begun inside it passes kind 1 when it leaves
    // the tool. It goes back to 0 afterwards.
    if (tool)
        SetPlugInToolActivationKind(1);
    HWND window = nullptr;
    EREGION region;
    EREGION wholeDocument;
    const bool hasSelection = GetSelectionForPlugIn(&window, &region, &wholeDocument);
    int16_t result;
    {
        PlugInCallScope scope(this, itemIndex);
        result = CallInvokeEntry(window, itemIndex, hasSelection, &region, &wholeDocument);
    }
    if (result > 0)
        RefreshAfterRun();
    if (tool)
        SetPlugInToolActivationKind(0);
    return result >= 0;
}

namespace {

// The program's own services, found among its exports as the plug-ins
// find them.
template <typename Proc>
Proc ProgramService(const char* name)
{
    // A null name gives the handle of the program's own executable.
    return EntryPoint<Proc>(GetModuleHandleA(nullptr), name);
}

}  // namespace

// Opens a new document through the program's own exported service, then has the library's
// "ImportXml" fill it. The import runs only if that document could be opened. On failure the user
// gets one message, with whatever alerts the plug-in raised as its detail, and the new document is
// closed again.
bool StvPlugIn::ImportXmlFile(void* data)
{
    constexpr int32_t kPathSize = 1024;
    constexpr int32_t kNewDocumentCommand = 32771;
    constexpr uint32_t kInterfaceVersion = 0x10000000;
    const VELMARFILE* file = static_cast<const VELMARFILE*>(data);
    // Stands from before the first call, so alerts raised while the document is being opened are
    // collected too.
    PlugInAlertHold hold;
    const auto importXml = module ? EntryPoint<ImportXmlProc>(module, "ImportXml") : nullptr;
    bool imported = false;
    bool opened = false;
    if (importXml) {
        char path[kPathSize] = {};
        file->CopyPath(path, kPathSize);
        using ExecuteMenuItemProc = int16_t (*)(int32_t, uint32_t);
        const auto execute = ProgramService<ExecuteMenuItemProc>("SX_ExecuteMenuItem");
        opened = execute && execute(kNewDocumentCommand, kInterfaceVersion) != 0;
        if (opened) {
            PlugInCallScope scope(this, 0);
            // Only the low byte of the answer counts: 0x0100 is a failure, 0x0101 a success.
            imported = (importXml(nullptr, path, 1) & 0xFF) != 0;
        }
    }
    if (!imported) {
        char filePath[kPathSize] = {};
        file->CopyPath(filePath, kPathSize);
        // Converted for display only; the importer was given the path in its original form.
        const std::string shownPath = StvPosixPathFromAnsi(filePath);
        if (hold.Text().empty())
            StvMessageBox(nullptr, MB_ICONEXCLAMATION, kXmlImportFailedString, shownPath.c_str());
        else
            StvMessageBox(nullptr, MB_ICONEXCLAMATION, kXmlImportFailedWithDetailString, shownPath.c_str(),
                          hold.Text().c_str());
        using CloseWindowProc = int16_t (*)(uint32_t);
        // Closes only a document opened above; otherwise the user's current one would be closed.
        if (opened) {
            if (const auto close = ProgramService<CloseWindowProc>("SX_CloseCurrentDocumentWindow"))
                close(kInterfaceVersion);
        }
    }
    return imported;
}

void StvPlugIn::Terminate(HWND window)
{
    if (!loaded || !entries.Terminate)
        return;
    {
        PlugInCallScope scope(this, 0);
        entries.Terminate(window);
    }
    // Cleared so that the entry is called at most once per load, even when Unload follows an
    // explicit Terminate.
    entries.Terminate = nullptr;
}

void StvPlugIn::Unload(HWND window)
{
    // Has to come first: the entry lies in the library that the next line frees. It also runs for
    // a plug-in that loaded but declined to start. The table is then reset, because its pointers
    // lead into freed code.
    Terminate(window);
    FreePlugInLibrary(&module);
    entries.Reset();
    loaded = 0;
}

bool StvPlugIn::InvokeIfFlagged(int16_t itemIndex)
{
    StvPlugInMenuItem item;
    // Both words must be nonzero for the item to run; otherwise nothing happens and the answer is
    // false.
    if (!GetMenuItem(itemIndex, &item) || item.record.runWord1 == 0 || item.record.runWord2 == 0)
        return false;
    return Invoke(itemIndex, nullptr);
}

bool StvPlugIn::HasOpenDialog() const
{
    for (PlugInDialogRecord* record = GetOpenPlugInDialogs(); record; record = record->next) {
        // Compares addresses, so a dialog opened through another copy of this record is not
        // counted.
        if (record->plugIn == this)
            return true;
    }
    return false;
}

void StvPlugIn::AppendMenuItemsTo(int16_t tag, STVLIST<StvPlugInTaggedMenuItem>& out) const
{
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        StvPlugInTaggedMenuItem pair;
        pair.item = items.GetItems()[i];
        pair.tag = tag;
        out.Add(pair);
    }
}

// ---- Command ids ---------------------------------------------------------------

void SetPlugInCommandIdAssigner(PlugInCommandIdAssigner assigner)
{
    TheCommandIdAssigner = assigner;
}

bool AssignPlugInCommandId(StvPlugInMenuItem& item)
{
    // With no assigner installed every item is refused, and EnumerateMenuItems then keeps none
    // while still returning true.
    return TheCommandIdAssigner ? TheCommandIdAssigner(item) : false;
}

// ---- Libraries -------------------------------------------------------------------

bool LoadPlugInEntryPoints(const char* pathText, HMODULE* module, StvPlugInEntryTable* table)
{
    // A library's start-up code may change the floating-point mode; the
    // program's mode is the same after the load as before it.
    std::fenv_t environment;
    const bool saved = std::fegetenv(&environment) == 0;
    HMODULE library = LoadLibraryA(pathText);
    // Drops exception flags that the start-up code raised, which matters when the environment
    // could not be saved and so is not put back.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (saved)
        std::fesetenv(&environment);
    *module = library;
    if (library) {
        table->Version = EntryPoint<StavioExtensionVersionProc>(library, "StavioExtensionVersion");
        table->Init = EntryPoint<StavioExtensionInitProc>(library, "StavioExtensionInit");
        table->Enumerate =
            EntryPoint<StavioExtensionEnumerateProc>(library, "StavioExtensionEnumerate");
        table->Invoke = EntryPoint<StavioExtensionInvokeProc>(library, "StavioExtensionInvoke");
        table->Terminate =
            EntryPoint<StavioExtensionTerminateProc>(library, "StavioExtensionTerminate");
        table->GetMenuStatus =
            EntryPoint<StavioExtensionGetMenuStatusProc>(library, "StavioExtensionGetMenuStatus");
        // All six entries are required; a library that lacks one is freed again.
        if (table->Version && table->Init && table->Enumerate && table->Invoke && table->Terminate &&
            table->GetMenuStatus)
            return true;
        // The order decides which name is reported: the first missing entry is named and the rest
        // are not mentioned.
        const std::pair<const void*, const char*> named[] = {
            {reinterpret_cast<const void*>(table->Version), "StavioExtensionVersion"},
            {reinterpret_cast<const void*>(table->Init), "StavioExtensionInit"},
            {reinterpret_cast<const void*>(table->Enumerate), "StavioExtensionEnumerate"},
            {reinterpret_cast<const void*>(table->Invoke), "StavioExtensionInvoke"},
            {reinterpret_cast<const void*>(table->Terminate), "StavioExtensionTerminate"},
            {reinterpret_cast<const void*>(table->GetMenuStatus), "StavioExtensionGetMenuStatus"},
        };
        for (const auto& [entry, name] : named) {
            if (!entry) {
                TheLastPlugInFailure = FormatResText(IDS_PLUGIN_MISSING_ENTRY, name);
                break;
            }
        }
    } else {
        // Asked for right after the failed load, because the answer describes this thread's last
        // failure.
        TheLastPlugInFailure = DescribeLastLibraryLoadFailure();
    }
    FreePlugInLibrary(module);
    // Reset would wipe the version too, so it is carried over; only the entry pointers are to go.
    const uint32_t version = table->version;
    table->Reset();
    table->version = version;
    return false;
}

void FreePlugInLibrary(HMODULE* module)
{
    // Accepts a null handle and leaves null behind, so a second call does nothing.
    if (*module)
        FreeLibrary(*module);
    *module = nullptr;
}

bool HasCurrentDocument()
{
    return CurrentDocumentNumber != 0;
}

// ---- Lists -------------------------------------------------------------------------

STVLIST<StvPlugIn>& GetPlugInList()
{
    static STVLIST<StvPlugIn> list;
    return list;
}

namespace {

StvPlugIn* FindCommandOwner(const STVLIST<StvPlugIn>& list, int32_t commandId)
{
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // The result points at the element inside the list, not at a copy. The const is cast away
        // because callers run the plug-in, which changes its record.
        StvPlugIn& plugIn = const_cast<StvPlugIn&>(list.GetItems()[i]);
        if (plugIn.FindCommand(commandId, nullptr, nullptr) >= 0)
            return &plugIn;
    }
    return nullptr;
}

}  // namespace

bool FindPlugInCommand(int32_t commandId, StvPlugInMenuItem* item, HMODULE* module)
{
    StvPlugIn* owner = FindCommandOwner(GetPlugInList(), commandId);
    return owner && owner->FindCommand(commandId, item, module) >= 0;
}

int GetPlugInCommandState(int32_t commandId, bool hasDocument)
{
    STVLIST<StvPlugIn>& list = GetPlugInList();
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // The first plug-in that knows the command decides, even when its answer is "disabled".
        const int state = list.ElementAt(i).GetCommandState(commandId, hasDocument);
        if (state != 2)
            return state;
    }
    return 2;
}

bool GetPlugInCommandText(const STVLIST<StvPlugIn>& list, int32_t commandId, Tutorix::CharString& out)
{
    // Changes the assertion threshold for the length of the search. There is no return before the
    // old value is put back, and a new early exit would have to keep it that way.
    const int previous = SetAssertMinSeverity(2);
    bool found = false;
    if (StvPlugIn* owner = FindCommandOwner(list, commandId)) {
        StvPlugInMenuItem item;
        if (owner->FindCommand(commandId, &item, nullptr) >= 0) {
            // One byte longer than the record's text and zeroed, so a text that fills its array
            // still ends.
            char text[sizeof(item.record.menuText) + 1] = {};
            std::memcpy(text, item.record.menuText, sizeof(item.record.menuText));
            out = text;
            found = true;
        }
    }
    SetAssertMinSeverity(previous);
    return found;
}

bool GetPlugInCommandTextGlobal(int32_t commandId, Tutorix::CharString& out)
{
    return GetPlugInCommandText(GetPlugInList(), commandId, out);
}

bool RunPlugInCommandInList(STVLIST<StvPlugIn>& list, int32_t commandId)
{
    StvPlugIn* owner = FindCommandOwner(list, commandId);
    if (!owner)
        return false;
    // The owner was found by this same id, so the index passed on is never negative and Invoke
    // does not take its import branch.
    return owner->Invoke(owner->FindCommand(commandId, nullptr, nullptr), nullptr);
}

bool InvokePlugInCommand(int32_t commandId)
{
    return RunPlugInCommandInList(GetPlugInList(), commandId);
}

bool IsPlugInCommandInList(const STVLIST<StvPlugIn>& list, int32_t commandId)
{
    return FindCommandOwner(list, commandId) != nullptr;
}

bool IsPlugInCommand(int32_t commandId)
{
    return IsPlugInCommandInList(GetPlugInList(), commandId);
}

bool AddPlugInWithMenuItems(STVLIST<StvPlugIn>& list, StvPlugIn& plugIn, HWND window)
{
    // Items are collected before Add, because the list stores a copy and would miss any that came
    // later.
    if (!plugIn.EnumerateMenuItems(window))
        return false;
    return list.Add(plugIn) >= 0;
}

void UnloadPlugInList(STVLIST<StvPlugIn>& list, HWND window)
{
    // The records and their items stay in the list. Their commands are still found, and Invoke
    // loads the library again if one is run.
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i)
        list.ElementAt(i).Unload(window);
}

// ---- The plug-in folder --------------------------------------------------------------

bool TryAddPlugInFile(HWND window, const char* pathText, STVLIST<StvPlugIn>& list)
{
    StvPlugIn local(pathText);
    // Emptied first, so that the text gathered below belongs to this file and not to an earlier
    // one.
    TheLastPlugInFailure.clear();
    if (local.Initialize(window) && local.GetEntryTable().version <= kHostInterfaceVersion) {
        // The list's copy takes over the library handle, which is why local is not unloaded on
        // this path.
        AddPlugInWithMenuItems(list, local, window);
        return true;
    }
    local.Unload(window);
    // Unload comes before this line but does not touch the failure text, so the reason is still
    // that of Initialize.
    PlugInFailures().emplace_back(StvPosixPathFromAnsi(pathText ? pathText : ""), TheLastPlugInFailure);
    return false;
}

const std::string& LastPlugInLoadFailure()
{
    return TheLastPlugInFailure;
}

std::vector<std::pair<std::string, std::string>> TakePlugInLoadFailures()
{
    // Hands the list over and leaves an empty one, so each failure is reported once.
    return std::exchange(PlugInFailures(), {});
}

bool MakePlugInSearchPattern(const char* folder, char* pattern, int32_t size)
{
    pattern[0] = 0;
    const size_t folderLength = folder ? std::strlen(folder) : 0;
    const bool separator = folderLength > 0 && folder[folderLength - 1] != '\\';
    // For "C:\Plug" this is 7 + 1 + 5 = 13, so the buffer needs at least 14 bytes. A folder that
    // ends in a backslash gets no second one, and an empty folder gives the bare pattern.
    const size_t total = folderLength + (separator ? 1 : 0) + std::strlen("*.sxt");
    if (total >= size_t(size)) {
        ReportStringOverflow();
        return false;
    }
    if (folderLength)
        std::memcpy(pattern, folder, folderLength);
    size_t at = folderLength;
    if (separator)
        pattern[at++] = '\\';
    // Six bytes: the five characters and the terminator.
    std::memcpy(pattern + at, "*.sxt", 6);
    return true;
}

int32_t FindPlugInFiles(HWND window, const char* folder, STVLIST<StvPlugIn>& list)
{
    char pattern[kPlugInPathSize];
    if (!MakePlugInSearchPattern(folder, pattern, kPlugInPathSize))
        return 0;
    char drive[kPlugInPathSize] = {};
    char directory[kPlugInPathSize] = {};
    // Splitting the finished pattern gives a base that already ends in its separator:
    // "C:\Plug\*.sxt" becomes "C:" and "\Plug\", to which the file names can be added directly.
    SplitPath(pattern, drive, sizeof(drive), directory, sizeof(directory), nullptr, 0, nullptr, 0);
    char base[kPlugInPathSize];
    if (SafeSprintf(base, sizeof(base), "%s%s", drive, directory) < 0) {
        ReportStringOverflow();
        return 0;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t count = 0;
    do {
        // In a do-while loop, continue goes to the FindNextFileA test, so a skipped entry still
        // moves the search on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        char fullPath[kPlugInPathSize];
        if (SafeSprintf(fullPath, sizeof(fullPath), "%s%s", base, found.cFileName) < 0) {
            ReportStringOverflow();
            continue;
        }
        if (TryAddPlugInFile(window, fullPath, list))
            ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

int32_t ScanPlugInFolder(HWND window, const char* folder)
{
    STVLIST<StvPlugIn> found;
    const int32_t count = FindPlugInFiles(window, folder, found);
    if (count > 0) {
        STVLIST<StvPlugIn>& list = GetPlugInList();
        // Plug-ins are gathered in a local list and appended in one go. The local records die at
        // the end, but the libraries stay loaded for the copies.
        list.AppendList(found);
        list.ResizeStorage(list.GetCount(), true);
    }
    return count;
}

namespace {

// A folder named from the root (or a drive): the only kind the plug-ins are
// taken from, so that none comes from whatever folder the program was
// started in.
bool IsFullFolderPath(const char* folder)
{
    if (!folder || !folder[0])
        return false;
    if (folder[0] == '/' || folder[0] == '\\')
        return true;
    const unsigned char drive = static_cast<unsigned char>(folder[0]);
    // Setting bit 0x20 folds the letter to lower case, so 'C' (0x43) tests as 'c' (0x63).
    // "C:\Plug" passes; "C:Plug" does not, since it depends on the drive's current folder. The
    // third character is read only after the colon matched, so a short string is not overrun.
    return ((drive | 0x20) >= 'a' && (drive | 0x20) <= 'z') && folder[1] == ':' &&
           (folder[2] == '\\' || folder[2] == '/');
}

// What the last folder load has to tell, until it is told.
std::string& PlugInFolderWordsToTell()
{
    static std::string words;
    return words;
}

}  // namespace

bool LoadPlugInFolder(HWND window, const char* folder)
{
    // Cleared even when the folder is then refused, so words from an earlier load are not told
    // again. An empty folder name fails silently, while a relative one leaves a message.
    PlugInFolderWordsToTell().clear();
    if (!IsFullFolderPath(folder)) {
        if (folder && folder[0])
            PlugInFolderWordsToTell() = FormatResText(IDS_PLUGIN_FOLDER_NOT_FULL_PATH, folder);
        return false;
    }
    // Throws away failures left by earlier scans, so the message covers this folder alone.
    TakePlugInLoadFailures();
    const int32_t count = ScanPlugInFolder(window, folder);
    const auto failures = TakePlugInLoadFailures();
    if (!failures.empty()) {
        std::string lines;
        for (const auto& [path, why] : failures) {
            char line[1024] = {};
            char format[256] = {};
            LoadResString(IDS_PLUGIN_NOT_LOADED_LINE, format, sizeof format);
            // The format takes the path and then the reason. A line is cut at 1023 characters, but
            // the number of lines is not limited.
            std::snprintf(line, sizeof line, format, path.c_str(), why.c_str());
            if (!lines.empty())
                lines += "\n";
            lines += line;
        }
        PlugInFolderWordsToTell() = FormatResText(IDS_PLUGINS_NOT_LOADED, lines);
    }
    // True when at least one plug-in started, even if others failed; the failures are told
    // separately by TellPlugInFolderProblems.
    return count != 0;
}

bool TellPlugInFolderProblems(HWND owner)
{
    // Taken out before the box is shown, so the same words are not told twice.
    const std::string words = std::exchange(PlugInFolderWordsToTell(), std::string());
    if (words.empty())
        return false;
    // Passed as an argument and not as the format, because a path in the text may contain percent
    // signs.
    StvMessageBox(owner, MB_ICONEXCLAMATION, 0, "%s", words.c_str());
    return true;
}

int32_t BuildPlugInSubfolderMenus(HWND window, const char* folder, HMENU menu)
{
    char pattern[kPlugInPathSize];
    const size_t length = folder ? std::strlen(folder) : 0;
    const bool separator = length > 0 && folder[length - 1] != '\\';
    if (SafeSprintf(pattern, sizeof(pattern), "%s%s*.*", folder ? folder : "", separator ? "\\" : "") < 0) {
        ReportStringOverflow();
        return 0;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t total = 0;
    do {
        // FindFirstFileA lists "." and ".." as well; following them would scan this folder again
        // and its parent.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || std::strcmp(found.cFileName, ".") == 0 ||
            std::strcmp(found.cFileName, "..") == 0)
            continue;
        char subfolder[kPlugInPathSize];
        if (SafeSprintf(subfolder, sizeof(subfolder), "%s%s%s", folder ? folder : "", separator ? "\\" : "",
                        found.cFileName) < 0) {
            ReportStringOverflow();
            continue;
        }
        HMENU popup = CreatePopupMenu();
        // The popup gets the folder's name but no items here. Once attached it belongs to the menu
        // and is destroyed with it.
        AppendMenuA(menu, MF_POPUP, UINT_PTR(popup), found.cFileName);
        // Goes one level down only, since the scan itself passes over directories.
        total += ScanPlugInFolder(window, subfolder);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return total;
}

void UnloadAllPlugIns(HWND window, bool alsoInternal)
{
    // Dialogs go first because their procedures lie in the libraries that are freed next; a later
    // message would call into code that is gone.
    CloseAllPlugInDialogs();
    if (alsoInternal)
        UnloadInternalPlugins(window);
    UnloadPlugInList(GetPlugInList(), window);
}
