/*
 * Turns the command line's switches and file names into start-up settings and a list of documents,
 * then opens these and, when asked, prints them. The framework hands ParseParam one item at a
 * time, and names are split into a list of files found and a list of names that matched nothing.
 * InitFolderPaths builds the INI paths from the parsed name, so it has to run after the parse.
 * OpenCommandLineFiles takes each found file through the function given to SetOpenDocumentRoad,
 * which must be set by then, and passes opened documents on to PrintAndCloseActiveDocument for a
 * print run. Print failures and missing names add up in two counters that are never reset here.
 */
#include "stv/shell/command_line_info.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mfc/afxdoc.h"
#include "stv/shell/current_music_view.h"
#include "stv/shell/debug_menu.h"
#include "stv/shell/main_frame_commands.h"
#include "stv/shell/printing.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/shell/view_refresh.h"
#include "stv/ui/debug_settings_file.h"
#include "velmar/db/document_switching.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

bool QuitAfterUnitTests = false;

namespace {

constexpr int kIniFileNameStringId = 2141;
constexpr int kPathSize = 260;
constexpr int kStartupActionOption = 268;
constexpr int kOpenDialogFileKind = 110;

// Null until SetOpenDocumentRoad is called; until then OpenDocumentByRoad answers false for every
// path.
OpenDocumentRoad g_openRoad = nullptr;

std::string CommandLineString(int id)
{
    // The buffer starts zeroed, so an id without a string gives an empty text.
    char text[kPathSize] = {};
    LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return text;
}

int StartupAction()
{
    return GetProgramOption(kStartupActionOption);
}

}  // namespace

SCCommandLineInfo::SCCommandLineInfo()
{
    // The default is a bare file name; InitFolderPaths puts the user's data folder before it
    // unless switch i was given.
    std::snprintf(m_iniFileName, sizeof m_iniFileName, "%s", CommandLineString(kIniFileNameStringId).c_str());
}

SCCommandLineInfo::~SCCommandLineInfo() = default;

// The framework has already taken the dash or slash off a switch, so `param` is its letters alone.
// Letters may be run together and in either case: "-XZ" sets m_skipFiles and clears
// m_loadPluginFolder. Letters without a case are passed over.
void SCCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL)
{
    if (!param)
        return;
    if (!isFlag) {
        if (AddCommandLineFiles(param) == 0 && *param) {
            CommandLineFileName missing{};
            std::snprintf(missing.path, sizeof missing.path, "%s", param);
            m_missing.Add(missing);
        }
        return;
    }
    for (const char* c = param; *c; ++c) {
        switch (std::tolower(static_cast<unsigned char>(*c))) {
        case 'f':
            RunUnitTestsAtLaunch = false;
            SetAutoTimingFlag(true);
            break;
        // Takes everything after the letter, so it has to come last in a combined item: "-xia.ini"
        // sets m_skipFiles and then the path "a.ini".
        case 'i': {
            const char* path = c + 1;
            if (std::strlen(path) >= sizeof m_iniFileName)
                ReportStringOverflow();
            else
                std::memcpy(m_iniFileName, path, std::strlen(path) + 1);
            m_iniPathGiven = 1;
            return;  // the rest of the item is the path
        }
        case 'n': m_startMidiDriver = 0; break;
        case 'p': {
            m_print = 1;
            m_quietStart = 1;
            m_startMidiDriver = 0;
            m_loadPluginFolder = 0;
            // Digits right after the switch choose the part; a number too
            // large for any list of parts names none.
            int64_t place = 0;
            // Looks one character ahead, so that c stops on the last digit and the outer loop
            // steps on to the next switch: "-p12x" gives 1, then 12, and x is then read as a
            // switch. The 64-bit sum is capped after each digit and so cannot overflow, however
            // many digits there are. No digits leave 0, the score.
            while (std::isdigit(static_cast<unsigned char>(c[1]))) {
                place = std::min<int64_t>(place * 10 + (c[1] - '0'), INT32_MAX);
                ++c;
            }
            m_printPart = int32_t(place);
            break;
        }
        // Each q asks for one more Open dialog: "-qq" shows two, one after the other.
        case 'q': ++m_openDialogCount; break;
        case 's':
            m_switchSSeen = 1;
            m_printOption = 1;
            m_quietStart = 1;
            break;
        case 't': RunUnitTestsAtLaunch = false; break;
        case 'u':
            RunUnitTestsAtLaunch = true;
            QuitAfterUnitTests = true;
            break;
        case 'x': m_skipFiles = 1; break;
        case 'z': m_loadPluginFolder = 0; break;
        default: break;
        }
    }
}

// The search reports bare names without their folder, so the pattern's folder is cut off first and
// put before each match: "C:\music\*.stv" gives the prefix "C:\music\" and an entry such as
// "C:\music\a.stv". Quotes are dropped beforehand, as they are not part of the name. Answers 0
// when nothing matches, which ParseParam takes as a missing file.
int32_t SCCommandLineInfo::AddCommandLineFiles(const char* pattern)
{
    if (!pattern)
        return 0;
    std::string clean;
    for (const char* c = pattern; *c; ++c)
        if (*c != '"')
            clean += *c;
    // The folder prefix: drive and folder, up to the last separator.
    size_t cut = 0;
    // A colon ends the prefix only as the second character, after a drive letter: "C:a.stv" gives
    // "C:".
    for (size_t i = 0; i < clean.size(); ++i)
        if (clean[i] == '\\' || clean[i] == '/' || (i == 1 && clean[i] == ':'))
            cut = i + 1;
    std::string prefix = clean.substr(0, cut);
    if (prefix.size() > 259) {
        ReportStringOverflow();
        prefix.clear();
    }
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(clean.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t added = 0;
    do {
        // A wildcard also matches the folder's entries for itself and its parent, which are no
        // documents.
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        CommandLineFileName entry{};
        std::snprintf(entry.path, sizeof entry.path, "%s%s", prefix.c_str(), found.cFileName);
        if (m_files.Add(entry) >= 0)
            ++added;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return added;
}

bool SCCommandLineInfo::GetFileName(int32_t index, char* buffer) const
{
    // `buffer` must hold 260 bytes, since the whole path array is copied whatever the name's
    // length. It is left as it was when the answer is false.
    if (!buffer || index < 0 || index >= m_files.GetCount())
        return false;
    std::memcpy(buffer, m_files.GetItems()[index].path, sizeof(CommandLineFileName::path));
    return true;
}

bool SCCommandLineInfo::GetMissingFileName(int32_t index, char* buffer) const
{
    if (!buffer || index < 0 || index >= m_missing.GetCount())
        return false;
    std::memcpy(buffer, m_missing.GetItems()[index].path, sizeof(CommandLineFileName::path));
    return true;
}

void InitFolderPaths(const SCCommandLineInfo& info)
{
    // Clearing the first character is enough to make each buffer an empty string.
    for (char* folder : {MusicFolderPath, ExtensionFolderPath, LibraryFolderPath, TempFileFolderPath,
                         FontAnnotationFolderPath, BackupFolderPath, AutoSaveFolderPath, DocStylesFolderPath,
                         DefaultFilesFolderPath, ConfigFilesFolderPath, UserDataFolderPath, UserSubfolderPath,
                         ResourceSubfolderPath, InternalPluginFolderPath, TemplateFolderPath, ToolbarFolderPath,
                         BackgroundFolderPath, PaperFolderPath, HandlesFolderPath, PluginCacheFolderPath,
                         ProgramRootFolder, ProgramSubfolder})
        folder[0] = 0;
    ProgramIniPath[0] = 0;
    DebugSettingsPath[0] = 0;
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", CommandLineString(kDefaultFileNameStringId).c_str());
    std::string iniPath;
    std::string debugPath;
    // A path given by switch i is used as it stands, with no folder put before it, for the INI and
    // the debug file alike.
    if (!info.m_iniPathGiven) {
        char userData[kFolderPathSize] = {};
        GetUserDataFolder(userData, false);
        iniPath = std::string(userData) + "\\";
        debugPath = iniPath;
    }
    const std::string name = info.m_iniFileName;
    iniPath += name;
    // The extension is what follows the last dot of the file's own name.
    size_t nameStart = 0;
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':')
            nameStart = i + 1;
    // A dot in a folder name is no extension: for "C:\a.b\ini" the dot lies before the name's
    // start, so the debug file is "C:\a.b\iniDebug", while "C:\cfg\my.ini" gives
    // "C:\cfg\myDebug.ini".
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    debugPath += (hasExtension ? name.substr(0, dot) : name) + "Debug" + (hasExtension ? name.substr(dot) : "");
    // A path too long for its buffer is reported and not cut short; the global then stays empty,
    // as cleared above.
    if (iniPath.size() < sizeof ProgramIniPath)
        std::memcpy(ProgramIniPath, iniPath.c_str(), iniPath.size() + 1);
    else
        ReportStringOverflow();
    if (debugPath.size() < sizeof DebugSettingsPath)
        std::memcpy(DebugSettingsPath, debugPath.c_str(), debugPath.size() + 1);
    else
        ReportStringOverflow();
}

void SetOpenDocumentRoad(OpenDocumentRoad road)
{
    g_openRoad = road;
}

bool OpenDocumentByRoad(const char* path)
{
    return g_openRoad ? g_openRoad(path) : false;
}

void AskForCommandLineFiles(SCCommandLineInfo& info)
{
    char chosen[4096] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = MainWindowHandle;
    // Pairs of label and patterns, each ended by a NUL; the literal's own terminator supplies the
    // second NUL that ends the list.
    dialog.lpstrFilter = "Documents\0*.stv;*.stm;*.vtf;*.mid\0All Files\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = sizeof chosen;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | 0x200 /* several files */;
    dialog.lCustData = kOpenDialogFileKind;
    if (!GetOpenFileNameA(&dialog))
        return;
    // Several files: the folder, then each name, NUL-separated.
    const char* first = chosen;
    const char* next = first + std::strlen(first) + 1;
    // With one file chosen the buffer holds its full path alone, and the zeroed byte after it
    // marks the end. With several, "C:\music", "a.stv" and "b.stv" follow each other and become
    // two calls, for "C:\music\a.stv" and "C:\music\b.stv".
    if (*next == 0 || next >= chosen + sizeof chosen) {
        info.AddCommandLineFiles(first);
        return;
    }
    for (; next < chosen + sizeof chosen && *next; next += std::strlen(next) + 1)
        info.AddCommandLineFiles((std::string(first) + "\\" + next).c_str());
}

namespace {
int32_t g_printFailures = 0;
int32_t g_missingFiles = 0;
}  // namespace

void ReportMissingCommandLineFiles(const SCCommandLineInfo& info, bool own)
{
    char name[260] = {};
    for (int32_t i = 0; i < info.CountMissingFiles(); ++i) {
        if (!info.GetMissingFileName(i, name))
            continue;
        // Only the count depends on `own`; the message is shown either way.
        if (own)
            ++g_missingFiles;
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONEXCLAMATION, kCommandLineFileMissingString, name);
    }
}

int32_t CountCommandLinePrintFailures()
{
    return g_printFailures;
}

int32_t CountCommandLineMissingFiles()
{
    return g_missingFiles;
}

int16_t FindPartAtPlace(int32_t place)
{
    if (place <= 0)
        return 0;
    // The walk starts from 0, the score's id, which is why 0 can also stand for no part. The place
    // is compared with the part's stored position, not with the number of steps walked.
    for (int16_t part = 0; GetNextPartID(part);) {
        if (int32_t(SCPartDefinition(part).position) == place)
            return part;
    }
    return 0;
}

// Where -p writes a file's print: the file's name with ".pdf" in place of its
// extension (a part's job adds the part's name, as its title does), in the
// print folder ($STV_PRINT_DIR) or else beside the file. A MIDI file or
// any other import is named after the file, not after its untitled score.
std::string CommandLinePrintFile(const char* path)
{
    std::string file = path ? path : "";
    const size_t slash = file.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    std::string name = WithPdfExtension(slash == std::string::npos ? file : file.substr(slash + 1));
    const std::string title = GetPrintJobTitle();
    // The job title of a part carries its name after " - ": with "/m/Trio.stv" and the title "Trio
    // - Violin", the suffix " - Violin" goes in before the four characters of ".pdf" and gives
    // "/m/Trio - Violin.pdf".
    if (const size_t part = title.find(" - "); part != std::string::npos) {
        std::string suffix = title.substr(part);
        // A slash in a part's name would otherwise be read as a folder separator.
        std::replace(suffix.begin(), suffix.end(), '/', '_');
        name.insert(name.size() - 4, suffix);
    }
    if (const char* prints = std::getenv("STV_PRINT_DIR"); prints && *prints)
        folder = std::string(prints) + "/";
    return folder + name;
}

// Works on whichever document window is active, so it must be called right after the document was
// opened. `path` serves only for messages and for naming the print file.
void PrintAndCloseActiveDocument(const char* path, bool withoutDialog, int32_t partPlace)
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    auto* child = dynamic_cast<CStavioChildFrame*>(frame ? frame->MDIGetActive() : nullptr);
    CStavioView* view = child ? child->GetStavioView() : nullptr;
    if (!view) {
        ++g_printFailures;
        return;
    }
    if (partPlace > 0) {
        const int16_t part = FindPartAtPlace(partPlace);
        if (part == 0) {
            ++g_printFailures;
            std::fprintf(stderr, "StavioVistel: %s: no part %d to print (the document has %d)\n", path,
                         int(partPlace), int(CountPartDefinitions()));
            if (CDocument* document = view->GetDocument())
                document->OnCloseDocument();
            return;
        }
        // The part is chosen before the print file is named, because CommandLinePrintFile reads
        // the job title.
        SetViewPart(view, part, 1, 1);
        SetCurrentPartID(part, true);
        // The window names the part, and so does the print job after it.
        child->RefreshTitle();
    }
    // The current tool is put down while the print runs. It is looked up again afterwards, so the
    // tool that is current by then gets the activation.
    StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
    if (tool)
        tool->SendDeactivate(0);
    SetNextUnaskedPrintFile(CommandLinePrintFile(path));
    const int32_t copies = view->PrintView(nullptr, withoutDialog ? 1 : 0);
    // Taken back whether or not the print used it, so that the name serves this job alone.
    TakeNextUnaskedPrintFile();
    if (StavioTool* current = ToolTable::FindTool(GetCurrentToolID()))
        current->SendActivate(0);
    if (copies > 0) {
        // Where the job went, as the printer wrote it: the full path.
        char printed[4096] = {};
        StvGetLastPrintedFile(printed, sizeof printed);
        std::printf("%s: printed to %s\n", path, printed[0] ? printed : (GetPrintJobTitle() + ".pdf").c_str());
        // Output to a pipe or file is buffered; flushing lets a reader see each document's line as
        // soon as it is printed.
        std::fflush(stdout);
    } else {
        ++g_printFailures;
        std::fprintf(stderr, "StavioVistel: %s: not printed\n", path);
    }
    // Has to be the last step: closing the document also destroys its view and window, so `view`
    // and `child` are invalid afterwards.
    if (CDocument* document = view->GetDocument())
        document->OnCloseDocument();
}

void OpenCommandLineFiles(SCCommandLineInfo& info)
{
    // Switch x also leaves out the Open dialogs and the start-up action.
    if (info.m_skipFiles)
        return;
    // Chosen files join the same list, after the names from the command line. If there are no
    // names and each dialog is cancelled, the list stays empty and the start-up action below runs.
    for (int32_t i = 0; i < info.m_openDialogCount; ++i)
        AskForCommandLineFiles(info);
    if (info.CountFileNames() > 0) {
        char path[260] = {};
        // The order of the tests matters: a file that did not open must not reach the print, which
        // would act on some other active window.
        for (int32_t i = 0; i < info.CountFileNames(); ++i)
            if (info.GetFileName(i, path) && OpenDocumentByRoad(path) && info.m_print)
                PrintAndCloseActiveDocument(path, info.m_printOption != 0, info.m_printPart);
        return;
    }
    switch (StartupAction()) {
    case 3: {
        // A list of its own keeps these choices out of `info`; the files are opened only, never
        // printed.
        SCCommandLineInfo chosen;
        AskForCommandLineFiles(chosen);
        char path[260] = {};
        for (int32_t i = 0; i < chosen.CountFileNames(); ++i)
            if (chosen.GetFileName(i, path))
                OpenDocumentByRoad(path);
        break;
    }
    case 0:
        // The launch window opens once the start-up is done, from the
        // message loop.
        if (MainWindowHandle)
            PostMessageA(MainWindowHandle, WM_COMMAND, MAKEWPARAM(kCommandNewFromTemplate, 0), 0);
        break;
    default:
        // 1 and 2 make new documents from the default file or a template,
        // which arrive with the document template.
        break;
    }
}
