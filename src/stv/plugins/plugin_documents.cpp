/*
 * Serves plug-ins through C functions that reach the program's documents, linked parts, paths,
 * menu commands, percussion-map references, printing and score windows. Calls that read, save,
 * close or print a document by number look up its record first and answer 0 when it is not open.
 * Saving, printing and the header refresh need that document to be current, so they switch to it
 * for one scope and then back. Window records carry small numbers from a list kept for the life of
 * the process, and PlugInWindowOfNumber turns such a number back into its window. A path to open
 * or save goes through a bounded copy first when the caller uses an older interface version.
 */
#include "stv/plugins/plugin_documents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "stv/dialogs/print_settings.h"
#include "stv/midifile/capturio_run.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "stv/options/program_options.h"
#include "stv/ui/document_save.h"
#include "stv/ui/music_view_services.h"
#include "velmar/docload/document_loading.h"
#include "velmar/util/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/velmarfile.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kDirtyState = 2;

// Fills the caller's row as a side effect, so the row may be read only after a true answer. The
// number is tested before the lookup, and a record that exists but is not in use counts as closed.
bool IsOpenDocument(int16_t document, EDOCREC* row)
{
    return document > 0 && GetDocumentRecord(*row, document) && row->inUse;
}

// An old caller's path lies in a buffer of 260 bytes that need not end
// with a terminator: it is read only up to there.
const char* BoundedPath(const char* path, uint32_t interfaceVersion, char (&copy)[kPlugInPathSize + 1])
{
    // Null passes through unchanged, because SX_SaveDocument reads it as a request to save under
    // the document's own path. Newer callers get their own pointer back without a length limit.
    if (!path || interfaceVersion >= kPlugInLongPathsVersion)
        return path;
    // The copy has one byte more than strncpy may write. A path that fills its whole buffer
    // without a terminator therefore still ends at the zero left in the last byte. The result
    // points into the caller's array and lasts only as long as that array.
    std::memset(copy, 0, sizeof copy);
    std::strncpy(copy, path, kPlugInPathSize);
    return copy;
}

// Makes the document current until the end of the scope.
class CurrentDocument {
public:
    // The previous number is taken before the switch, and no switch is made when the document is
    // already current.
    explicit CurrentDocument(int16_t document) : previous(CurrentDocumentNumber)
    {
        if (document != previous)
            SetCurrentDocument(document);
    }
    ~CurrentDocument()
    {
        // The test is made against the number current now, not the one set at the start, so a
        // switch made by the work inside the scope is undone too.
        if (CurrentDocumentNumber != previous)
            SetCurrentDocument(previous);
    }
    CurrentDocument(const CurrentDocument&) = delete;
    CurrentDocument& operator=(const CurrentDocument&) = delete;

private:
    int16_t previous;
};

// The undo text of the header refresh after a plug-in opened a document.
constexpr int32_t kHeaderRefreshUndoId = IDS_BROWSER_UNDO;

// An opened document's file header takes the document's own title,
// composer, copyright and description, in one undo level.
void RefreshFileHeader(int16_t document)
{
    // Declared first so that it is destroyed last: the header is loaded and saved, and the undo
    // level closed, while the document is still current. The previous document comes back only
    // after EndUndoEdit.
    const CurrentDocument current{document};
    StartUndoEdit(kHeaderRefreshUndoId, 0, 0, nullptr, 0, nullptr);
    DocumentFileHeader header;
    header.LoadFromDocument();
    SetHeaderTextsFromFileInfo(header);
    header.SaveToDocument();
    EndUndoEdit(0, 0);
}

// The windows given out to plug-ins by number: number n is entry n - 1.
std::vector<HWND>& NumberedWindows()
{
    // Entries are only appended, never removed or moved. That keeps a number valid once a plug-in
    // has stored it; erasing an entry would make the later numbers stand for other windows.
    static std::vector<HWND> windows;
    return windows;
}

// A window seen before gets its earlier number, a new one is added at the end. With two windows
// listed, a third distinct one is stored at index 2 and gets number 3. Zero is kept for no window,
// which is why the numbers start at 1.
uint32_t NumberOfWindow(HWND window)
{
    if (!window)
        return 0;
    std::vector<HWND>& windows = NumberedWindows();
    const auto found = std::find(windows.begin(), windows.end(), window);
    if (found != windows.end())
        return uint32_t(found - windows.begin()) + 1;
    windows.push_back(window);
    return uint32_t(windows.size());
}

// The record of a score view as DescribeMusicView tells it.
EXDocWindow2009 DescribeWindow(HWND view, const MusicViewDescription& shown)
{
    EXDocWindow2009 info{};
    EDOCREC row;
    if (IsOpenDocument(shown.document, &row)) {
        const char* path = row.file.GetPath();
        // At most one byte less than the field is copied, and the record was zeroed above, so the
        // path ends in a zero. A path of 300 characters is cut to its first 259. For a document
        // that is not open the field stays empty.
        std::memcpy(info.path, path, std::min<size_t>(std::strlen(path), sizeof info.path - 1));
    }
    info.window = NumberOfWindow(view);
    info.document = shown.document;
    info.isCurrent = view == GetMusicWindowItem(kMusicViewItem) ? 1 : 0;
    info.isPageView = shown.pageView ? 1 : 0;
    info.zoom = shown.zoom;
    info.pageControl = shown.pageBarPage;
    info.measureBar = shown.measureBarMeasure;
    return info;
}

// The document's first score view; null when it has none.
HWND FirstViewOfDocument(int16_t document)
{
    for (HWND view : GetMusicViewWindows()) {
        MusicViewDescription shown;
        if (DescribeMusicView(view, &shown) && shown.document == document)
            return view;
    }
    return nullptr;
}

// Prints the document's first score window with the record's settings for
// this one print, the current tool stepping aside meanwhile.
int16_t PrintDocumentWithRecord(int16_t document, const PrintSettingsRecord& record)
{
    EDOCREC row;
    if (!IsOpenDocument(document, &row))
        return 0;
    const HWND view = FirstViewOfDocument(document);
    if (!view)
        return 0;
    // The record is applied to a copy, so the program's own settings stay as they were however the
    // print ends.
    PrintSettings settings = CurrentPrintSettings;
    settings.SetFromRecord(record);
    // Settings that ask for nothing to be printed count as success. The answer is given before the
    // document is switched or the tool is disturbed.
    if (!settings.IsPrintable())
        return 1;
    const CurrentDocument current{document};
    // The tool is looked up again after the print rather than kept, so the tool activated is the
    // one current by then. Either lookup may find none. Both messages are sent while the printed
    // document is current, because the scope above ends later.
    if (StavioTool* tool = ToolTable::FindTool(GetCurrentToolID()))
        tool->SendDeactivate(0);
    const int32_t copies = PrintMusicView(view, &settings);
    if (StavioTool* tool = ToolTable::FindTool(GetCurrentToolID()))
        tool->SendActivate(0);
    return copies > 0 ? 1 : 0;
}

// The commands run without an item of the main menu.
constexpr int32_t kCommandsWithoutItem[] = {10515, 12106, 12120, 12122, kPlugInScoreCommand, 32771};

// The submenus of the menu (at any depth) that hold the command, and the
// item's state flags (UINT(-1) when no submenu holds it).
UINT FindMenuCommand(HMENU menu, UINT command, std::vector<std::pair<HMENU, int>>* holders)
{
    // UINT(-1) is also what GetMenuState answers for a missing item, so one value means "not
    // found" at each level. A null menu counts as having no items and gives the same answer.
    UINT found = UINT(-1);
    const int count = menu ? GetMenuItemCount(menu) : 0;
    bool here = false;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            const UINT inner = FindMenuCommand(sub, command, holders);
            if (inner != UINT(-1)) {
                found = inner;
                // Added after the recursive call, so inner submenus come before the ones that hold
                // them. For a command in a submenu Recent of a menu File, the list is Recent with
                // its index in File, then File with its index in the menu bar. The menu passed in
                // by the first caller is never listed itself.
                holders->emplace_back(sub, i);
            }
        } else if (GetMenuItemID(menu, i) == command && !here) {
            // Only the first direct match in a menu is read, since GetMenuState searches by
            // command and would give the same state for a second item. The search still goes on,
            // to list other submenus holding the command.
            here = true;
            found = GetMenuState(menu, command, MF_BYCOMMAND);
        }
    }
    return found;
}

// The program path of the kind; false for an unknown kind or a program
// file that cannot be named.
bool ProgramPath(int16_t kind, std::string* out)
{
    // Zeroed and bounded: each source is cut to the buffer instead of running past it. Whether the
    // result fits a plug-in's buffer is decided later, in SX_GetStavioPath.
    char buffer[kFolderPathSize + 1] = {};
    switch (kind) {
    case 1:
        GetDefaultFilePath(buffer, sizeof buffer);
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%s", ProgramIniPath);
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%s", MusicFolderPath);
        break;
    case 4:
        std::snprintf(buffer, sizeof buffer, "%s", LibraryFolderPath);
        break;
    case 5:
        GetSettingString(kSettingDocuDir, "", buffer, sizeof buffer);
        break;
    case 6:
        std::snprintf(buffer, sizeof buffer, "%s", AutoSaveFolderPath);
        break;
    case 7:
        std::snprintf(buffer, sizeof buffer, "%s", ExtensionFolderPath);
        break;
    case 8:
        std::snprintf(buffer, sizeof buffer, "%s", TemplateFolderPath);
        break;
    case 9:
        // A temporary folder set in the program wins; the system's folder is used only when none
        // is set.
        if (TempFileFolderPath[0])
            std::snprintf(buffer, sizeof buffer, "%s", TempFileFolderPath);
        else
            GetTempPathA(sizeof buffer, buffer);
        break;
    case 10:
        std::snprintf(buffer, sizeof buffer, "%s", FontAnnotationFolderPath);
        break;
    case 11:
        std::snprintf(buffer, sizeof buffer, "%s", ProgramRootFolder);
        break;
    case 12:
        // A null module asks Windows for the running program's own file, and 0 means that the call
        // failed.
        if (GetModuleFileNameA(nullptr, buffer, sizeof buffer) == 0)
            return false;
        break;
    case 13:
        std::snprintf(buffer, sizeof buffer, "%s", UserDataFolderPath);
        break;
    case 14: {
        // Built as a string and returned directly, past the shared buffer. A slash is added only
        // when the folder lacks one, so both "C:/Stv" and "C:/Stv/" give "C:/Stv/Resources".
        std::string folder = ProgramRootFolder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        *out = folder + "Resources";
        return true;
    }
    case 15:
        std::snprintf(buffer, sizeof buffer, "%s", DocStylesFolderPath);
        break;
    default:
        return false;
    }
    *out = buffer;
    return true;
}

// Plug-ins hand names as 8-bit text: each byte is the character of that
// code; a character beyond that range reads as a question mark.
icu::UnicodeString UnicodeOfEightBit(const char* text)
{
    icu::UnicodeString out;
    // Reading through unsigned char matters: byte 0xE9 becomes U+00E9, while a signed char would
    // be extended to U+FFE9. Null text gives an empty string.
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); byte && *byte; ++byte)
        out.append(char16_t(*byte));
    return out;
}

std::string EightBitOfUnicode(const icu::UnicodeString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        // Works on UTF-16 units, so a character stored as a surrogate pair becomes two question
        // marks. Codes up to 0xFF come back as the same byte that UnicodeOfEightBit took in.
        out.push_back(unit <= 0xFF ? char(unit) : '?');
    }
    return out;
}

}  // namespace

extern "C" {

STVHOST_API int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t)
{
    PlugInApiGuard guard(false);
    std::string found;
    if (!path || !ProgramPath(kind, &found) || found.size() >= size_t(kPlugInPathSize))
        return 0;
    // The buffer is touched only after all the checks. A path of 259 characters is the longest
    // accepted, as one byte must remain for the terminator; a longer one is refused, not cut.
    std::memset(path, 0, kPlugInPathSize);
    std::memcpy(path, found.data(), found.size());
    return 1;
}

STVHOST_API int16_t SX_ExecuteMenuItem(int32_t command, uint32_t)
{
    // These refusals come before the edit session is ended, so a refused command leaves the
    // plug-in's edits open.
    if (command == kPlugInRefusedCommand || command == 0)
        return 0;
    if (command == kPlugInOldScoreCommand)
        command = kPlugInScoreCommand;
    // The command runs as the user's would, outside the plug-in's edits.
    EndPlugInEditSession(false);
    HMENU menu = MainWindowHandle ? GetMenu(MainWindowHandle) : nullptr;
    std::vector<std::pair<HMENU, int>> holders;
    // This first search only collects the submenus to refresh; its state is ignored because it may
    // be out of date. Without a main window the menu is null, the list stays empty and no message
    // is sent.
    FindMenuCommand(menu, UINT(command), &holders);
    // The states of the items are brought up to date as opening their
    // menus would, and the tool adjusts the menus it owns.
    for (const auto& [sub, index] : holders)
        SendMessageA(MainWindowHandle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), index);
    AdjustCurrentToolMenus();
    // Save and Save As are carried out here instead of being sent, so neither a greyed item nor a
    // missing main window stops them. An open current document is all they need.
    if (command == int32_t(kSaveDocumentCommand) || command == int32_t(kSaveDocumentAsCommand)) {
        EDOCREC row;
        if (!IsOpenDocument(CurrentDocumentNumber, &row))
            return 0;
        SaveCurrentDocument(command == int32_t(kSaveDocumentAsCommand));
        return 1;
    }
    // Searched again because the messages above may have enabled or greyed the item. The submenus
    // added to the list a second time are not used any more.
    const UINT state = FindMenuCommand(menu, UINT(command), &holders);
    if (state != UINT(-1)) {
        if (state & (MF_GRAYED | MF_DISABLED))
            return 0;
    } else if (std::find(std::begin(kCommandsWithoutItem), std::end(kCommandsWithoutItem), command) ==
               std::end(kCommandsWithoutItem)) {
        return 0;
    }
    if (!MainWindowHandle)
        return 0;
    // SendMessage returns only after the main window has handled the command. The 1 that follows
    // says that it was sent, not that it succeeded.
    SendMessageA(MainWindowHandle, WM_COMMAND, WPARAM(command), 0);
    return 1;
}


STVHOST_API int16_t SX_NewVelmarDocument(uint32_t)
{
    const int32_t document = NewDocument();
    // A negative code from the engine is turned into 0, so plug-ins have one failure value to
    // test.
    return int16_t(document > 0 ? document : 0);
}

STVHOST_API int32_t SX_CloseVelmarDocument(int16_t document, uint32_t)
{
    EDOCREC row;
    if (!IsOpenDocument(document, &row))
        return 0;
    // The engine answers 0 for success, the interface 1. SX_SaveDocument turns its result round in
    // the same way.
    return CloseDocument(document) == 0 ? 1 : 0;
}

STVHOST_API int32_t SX_IsVelmarDocumentDirty(int16_t document, uint32_t)
{
    EDOCREC row;
    if (!IsOpenDocument(document, &row))
        return 0;
    return GetDocumentDirty(document) != 0 ? 1 : 0;
}

STVHOST_API void SX_SetVelmarDocumentDirty(int16_t document, int16_t dirty, uint32_t)
{
    // Any nonzero request is stored as kDirtyState and read back as 1: setting 5 stores 2, and
    // SX_IsVelmarDocumentDirty then answers 1.
    EDOCREC row;
    if (IsOpenDocument(document, &row))
        SetDocumentDirty(document, dirty ? kDirtyState : 0);
}

STVHOST_API int16_t SX_GetCurrentVelmarDocument(uint32_t)
{
    return CurrentDocumentNumber;
}

STVHOST_API int32_t SX_SetCurrentVelmarDocument(int16_t document, uint32_t)
{
    return SetCurrentDocument(document);
}

STVHOST_API int16_t SX_GetNextVelmarDocument(int16_t document, uint32_t)
{
    return GetNextDocument(document);
}

STVHOST_API int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t)
{
    EDOCREC row;
    if (!path || !IsOpenDocument(document, &row))
        return 0;
    std::memset(path, 0, kPlugInPathSize);
    const char* own = row.file.GetPath();
    // Unlike SX_GetStavioPath, this cuts a path that is too long to 259 characters and still
    // answers 1. The buffer was zeroed first, so the text is terminated.
    std::memcpy(path, own, std::min<size_t>(std::strlen(own), kPlugInPathSize - 1));
    return 1;
}

STVHOST_API int16_t SX_OpenDocument(const char* path, int16_t olderAsUntitled, int16_t templatesAsUntitled,
                                    int16_t showNotice, int16_t confirmConversion, int16_t inWindow,
                                    uint32_t interfaceVersion)
{
    char copy[kPlugInPathSize + 1];
    const char* name = BoundedPath(path, interfaceVersion, copy);
    if (!name || !name[0])
        return 0;
    // OpenDocumentInWindow takes only the name, so the choices travel through program-wide options
    // set around the call. They are put back before the result is tested, so a failed open
    // restores them as well. The notice choice has no effect on this route.
    if (inWindow) {
        const bool confirm = SetConfirmConversion(confirmConversion != 0);
        SetOpenOlderDocsAsUntitled(olderAsUntitled != 0);
        const bool templates = SetOpenTemplatesAsUntitled(templatesAsUntitled != 0);
        const bool opened = OpenDocumentInWindow(name);
        SetConfirmConversion(confirm);
        SetOpenTemplatesAsUntitled(templates);
        // Older documents open with their own path again afterwards.
        SetOpenOlderDocsAsUntitled(false);
        if (!opened)
            return 0;
        // The document opened in a window is taken to be the current one, and its number is read
        // from there.
        RefreshFileHeader(CurrentDocumentNumber);
        return CurrentDocumentNumber;
    }
    // This route passes the choices as arguments and leaves the program-wide options alone. The
    // document gets no window, and RefreshFileHeader makes it current only while it works.
    VELMARFILE file;
    file.SetPathFrom(name);
    int16_t document = 0;
    const int32_t status = LoadDocumentFile(nullptr, file, &document, false, showNotice != 0, confirmConversion != 0,
                                            olderAsUntitled != 0, templatesAsUntitled != 0, nullptr, false);
    if (status != 0 || document <= 0)
        return 0;
    RefreshFileHeader(document);
    return document;
}

STVHOST_API int16_t SX_SaveDocument(const char* path, uint16_t document, int16_t secondKind,
                                    uint32_t interfaceVersion)
{
    // Only the program's own document format is written here.
    if (secondKind)
        return 0;
    EDOCREC row;
    if (!IsOpenDocument(int16_t(document), &row))
        return 0;
    char copy[kPlugInPathSize + 1];
    const char* name = BoundedPath(path, interfaceVersion, copy);
    // Holds the document's own path when the caller gives none. A document that has no path yet
    // leaves the name empty, and the save is refused before anything is switched.
    char own[kVelmarPathSize] = {};
    if (!name) {
        std::snprintf(own, sizeof own, "%s", row.file.GetPath());
        name = own;
    }
    if (!name[0])
        return 0;
    const CurrentDocument current{int16_t(document)};
    return SaveCurrentDocumentToPath(name) == 0 ? 1 : 0;
}

STVHOST_API int16_t SX_GetCurrentPartID(uint32_t)
{
    return int16_t(CurrentPartID);
}

STVHOST_API void SX_SetCurrentPartID(int16_t part, uint32_t)
{
    SetCurrentPartID(part, false);
}

STVHOST_API void SX_SetCurrentPartInView(int16_t part, uint32_t)
{
    SetCurrentPartID(part, true);
}

STVHOST_API int32_t SX_GetNextPartID(int16_t part, uint32_t)
{
    // GetNextPartID moves its argument on, so a copy is stepped. The end is -1 and not 0, which
    // keeps 0 free to be a part number.
    int16_t next = part;
    return GetNextPartID(next) ? next : -1;
}

STVHOST_API int32_t SX_CountParts(uint32_t)
{
    return CountPartDefinitions();
}

STVHOST_API const char* SX_GetPartName(uint16_t part, uint32_t)
{
    // Static so that the text outlives the call. The next call overwrites it, so a plug-in that
    // compares two names must copy the first one.
    static std::string held;
    SCPartDefinition definition;
    definition.partID = int16_t(part);
    held = definition.GetPartName();
    return held.c_str();
}

STVHOST_API int16_t SX_GetPercMapRefData(uint16_t reference, char* path, char* name, int16_t nameCapacity,
                                         uint32_t)
{
    PlugInApiGuard guard(false);
    PercMapRefData data;
    if (!data.Load(reference))
        return 0;
    // The map file is opened only to learn its resolved path. The object belongs to this function
    // and is deleted before the caller's buffers are filled.
    XFile* file = OpenPercussionMapFile(int16_t(data.fileRefId));
    if (!file)
        return 0;
    char resolved[kFileRefPathBuffer] = {};
    file->GetPath(resolved, int32_t(sizeof resolved), false, false);
    delete file;
    if (path) {
        std::memset(path, 0, kPlugInPathSize);
        std::memcpy(path, resolved, std::min<size_t>(std::strlen(resolved), kPlugInPathSize - 1));
    }
    const std::string text = EightBitOfUnicode(data.name);
    // A name of 10 characters needs a capacity of 11. A shorter buffer is left untouched and the
    // call still answers 1. Either buffer may be null when the caller wants just the other value.
    if (name && nameCapacity > 0 && text.size() + 1 <= size_t(nameCapacity))
        std::memcpy(name, text.c_str(), text.size() + 1);
    return 1;
}

STVHOST_API int16_t SX_CreatePercMapRefData(const char* path, const char* name, uint32_t)
{
    PlugInApiGuard guard(true);
    // The free id is found first, so nothing is written when none is left. A null name or path is
    // taken as an empty one.
    const uint16_t id = FindFreePercMapRefDataId();
    if (id == 0)
        return 0;
    PercMapRefData data;
    data.name = UnicodeOfEightBit(name);
    data.SetFileFromPath(path ? std::string(path) : std::string());
    data.Save(id);
    return int16_t(id);
}

STVHOST_API int16_t SX_GetWindowCount(uint32_t)
{
    return int16_t(GetMusicViewWindows().size());
}

STVHOST_API HWND SX_GetCurrentWindow(uint32_t)
{
    // The stored handle can outlive its window, so it is used only while Windows still knows it.
    const HWND capture = GetCapturioRun().window;
    if (capture && IsWindow(capture))
        return capture;
    return GetMusicWindowItem(kMusicViewItem);
}

STVHOST_API int16_t SX_SetCurrentWindow(HWND window, uint32_t)
{
    // Accepts both a number from a window record and a window handle.
    return ActivateMusicView(PlugInWindowOfNumber(window)) ? 1 : 0;
}

STVHOST_API int16_t SX_CloseCurrentDocumentWindow(uint32_t interfaceVersion)
{
    return DescribeMusicView(SX_GetCurrentWindow(interfaceVersion), nullptr) ? 1 : 0;
}

STVHOST_API void SX_GetPrintSettings(PrintSettingsRecord* settings, uint32_t)
{
    if (settings)
        CurrentPrintSettings.CopyToRecord(*settings);
}

STVHOST_API int16_t SX_PrintDocument(uint16_t document, const PrintSettingsRecord* settings, uint32_t)
{
    return settings ? PrintDocumentWithRecord(int16_t(document), *settings) : int16_t(0);
}

STVHOST_API int16_t SX_PrintCurrentDocument(const PrintSettingsRecord* settings, uint32_t)
{
    return settings ? PrintDocumentWithRecord(CurrentDocumentNumber, *settings) : int16_t(0);
}

STVHOST_API int16_t SX_PrintDocuments(const int16_t* documents, int16_t count, const PrintSettingsRecord* settings,
                                      uint32_t)
{
    // A null list is accepted when the count is 0 or less; nothing is printed then and the answer
    // is 1.
    if (!settings || (count > 0 && !documents))
        return 0;
    int16_t result = 1;
    // A print that fails does not stop the ones after it, and each answer replaces the one before.
    for (int16_t i = 0; i < count; ++i)
        result = PrintDocumentWithRecord(documents[i], *settings);
    return result;
}

STVHOST_API int16_t SX_GetWindowInfoList(EXDocWindow2009* windows, int16_t capacity, uint32_t)
{
    if (!windows || capacity <= 0)
        return 0;
    int16_t copied = 0;
    for (HWND view : GetMusicViewWindows()) {
        MusicViewDescription shown;
        if (copied >= capacity)
            break;
        // The index moves on only for a view that could be described, so the filled records lie
        // without gaps from the start of the array.
        if (DescribeMusicView(view, &shown))
            windows[copied++] = DescribeWindow(view, shown);
    }
    return 0;
}

STVHOST_API int16_t SX_GetCurrentWindowInfo(EXDocWindow2009* window, uint32_t)
{
    const HWND view = GetActiveMusicView();
    MusicViewDescription shown;
    if (!window || !view || !DescribeMusicView(view, &shown))
        return 0;
    *window = DescribeWindow(view, shown);
    return 1;
}

}  // extern "C"

HWND PlugInWindowOfNumber(HWND windowOrNumber)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(windowOrNumber);
    const std::vector<HWND>& windows = NumberedWindows();
    // Only values from 1 to the count of listed windows are numbers. With three windows listed, 2
    // gives the entry at index 1, while 0 and 70000 come back unchanged.
    if (value >= 1 && value <= windows.size())
        return windows[value - 1];
    return windowOrNumber;
}
