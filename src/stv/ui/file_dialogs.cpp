/*
 * Runs the system's open and save dialogs from descriptors in the resource library and answers the
 * chosen files. RunFileDialog is the core: it loads the descriptor and its formats, builds the
 * filter, picks the starting folder, shows the dialog and remembers the folder it ended in. While
 * the dialog is up, its hooks work on the FileDialogState that g_current points to: on confirm the
 * open hooks check the type of the chosen files, and the save hook takes the path. The single-file
 * and multi-file functions wrap that core, and InstallFileDialogServices hands the single-file
 * ones to the engine.
 */
#include "stv/ui/file_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "stv/ui/help_topics.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/owner_windows.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Written when a dialog ends in a new music folder, and read back while MusicFolderPath is still
// empty.
constexpr SettingID kFileDlgSettingLastMusicDir = MakeSettingID(kSettingsSectionDirectories, 347);
constexpr int kFileDlgDescriptionSize = 60;
constexpr int kFileDlgPatternSize = 20;  // 19 characters and the NUL
constexpr int kFileDlgTitleSize = 48;
constexpr int kFileDlgFileBufferChars = 4096;
constexpr int kFileDlgCustomFilterSize = 260;
constexpr int kFileDlgDefaultExtensionSize = 256;
constexpr int kFileDlgNameBoxSpecSize = 260;
constexpr int kFileDlgOpenButtonTextSize = 36;
constexpr int kFileDlgFileNameBox = 1152;
constexpr int kFileDlgOwnerFlags = 17;
constexpr int32_t kFileDlgUnrecognisedType = 9;
constexpr int32_t kFileDlgOldDocumentType = 11;
constexpr int32_t kFileDlgOtherOldType = 12;

// The extension of pattern 400 + k.
constexpr const char* kFileDlgPatternExtensions[61] = {
    "mus", "vtf", "mid", "ply", "not", "ps ", "lib", "clp", "bak", "eps", "trk", "asv", "stm", "tif", "wmf", "*",
    "fan", "htm", "lsn", "txp", "swm", "bmp", "qpa", "xml", "wav", "mov", "wmv", "wma", "avi", "mpg", "m4v", "qt",
    "aif", "mpeg", "mp3", "aifc", "aiff", "asf", "wax", "wm", "wmd", "wmp", "wmx", "wpl", "wvx", "m1v", "mp2", "mpa",
    "mpe", "mpv2", "au", "snd", "m3u", "swf", "exe", "bmp", "gif", "jpg", "png", "txt", "xml"};

// One running dialog; the hooks reach it through g_current.
struct FileDialogState {
    // The working file: it takes the path of a single choice and is the starting copy for each
    // file of a multiple one.
    VELMARFILE file;
    // Starts as the caller's list and is copied back over it when the dialog closes.
    STVLIST<VELMARFILE> chosen;
    int32_t dialogId = 0;
    int32_t kind = 0;
    int32_t titleId = 0;
    int32_t formatCount = 0;
    std::vector<FileDialogFormat> formats;
    bool multiSelect = false;
    // The format of each filter, in filter order: a format without a
    // description has no filter.
    std::vector<int32_t> filterFormats;
};
// Set just before the dialog is built and put back to its previous value afterwards, so a dialog
// run while another is up leaves the outer one its state. Null when none runs; the hooks then do
// nothing.
FileDialogState* g_current = nullptr;
bool g_keepGraphicsOpen = false;

uint16_t FileDlgWord(const uint8_t* data, DWORD at)
{
    // Low byte first: the bytes 0x2C 0x01 read as 300. The caller must know that at + 1 lies
    // inside the data.
    return uint16_t(data[at] | (data[at + 1] << 8));
}

bool FileDlgIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The index just past the last separator (backslash, slash or colon).
size_t FileDlgNameStart(const char* path)
{
    // "C:\a\b.mus" gives 5, the index of the b. A path without a separator gives 0, and one ending
    // in a separator gives its length, an empty name.
    size_t start = 0;
    for (size_t i = 0; path[i]; ++i) {
        if (FileDlgIsSeparator(path[i]) || path[i] == ':')
            start = i + 1;
    }
    return start;
}

// Reads the descriptor and its formats; false when the descriptor is missing.
bool FileDlgLoadDescriptor(int32_t dialogId, FileDialogState& state)
{
    DWORD size = 0;
    const auto* data = static_cast<const uint8_t*>(LoadResLibraryData(dialogId, &size));
    if (!data || size < 6)
        return false;
    // The descriptor is a row of 16-bit words: the kind, the title's string id, the number of
    // formats, then one resource id per format.
    state.kind = FileDlgWord(data, 0);
    state.titleId = FileDlgWord(data, 2);
    // Taken as signed, so a count with the top bit set is negative and yields no formats.
    const int32_t count = int16_t(FileDlgWord(data, 4));
    state.formatCount = 0;
    // The second condition stops at the end of the data when the count promises more than is
    // there: 10 bytes hold two format ids, whatever the count says.
    for (int32_t i = 0; i < count && 6 + 2 * DWORD(i) + 2 <= size; ++i) {
        FileDialogFormat format;
        format.resourceId = FileDlgWord(data, 6 + 2 * DWORD(i));
        DWORD formatSize = 0;
        const auto* words = static_cast<const uint8_t*>(LoadResLibraryData(format.resourceId, &formatSize));
        if (words && formatSize >= 6) {
            format.descriptionId = FileDlgWord(words, 0);
            format.patternId = FileDlgWord(words, 2);
            format.typeCode = FileDlgWord(words, 4);
        }
        // Added even when its own resource is missing or short, so formatCount stays equal to
        // formats.size() and the order stays that of the descriptor.
        state.formats.push_back(format);
        ++state.formatCount;
    }
    return true;
}

// Whether the type code is one of the kinds taken as they stand.
bool FileDlgIsStandingType(int32_t type)
{
    // 42 is not among them.
    return (type >= 33 && type <= 41) || (type >= 43 && type <= 62) || type == 63;
}

bool FileDlgSameFolder(const char* a, size_t aLength, const char* b)
{
    // Trailing separators are dropped on both sides and case is ignored, so "C:\Scores\" and
    // "c:\scores" are the same folder. `a` comes with a length because the caller passes the front
    // part of a longer path.
    size_t bLength = std::strlen(b);
    while (bLength > 0 && FileDlgIsSeparator(b[bLength - 1]))
        --bLength;
    while (aLength > 0 && FileDlgIsSeparator(a[aLength - 1]))
        --aLength;
    return aLength == bLength && strncasecmp(a, b, aLength) == 0;
}

// The folder a dialog id starts in.
void FileDlgInitialFolderFor(int32_t dialogId, char* out, int size)
{
    out[0] = 0;
    const char* folder = nullptr;
    switch (dialogId) {
    // No folder of its own: the empty answer makes RunFileDialog use the folder of the file it was
    // given.
    case 101: return;
    case 103:
    case 118:
    case 125: folder = FontAnnotationFolderPath; break;
    case 104:
    case 127: folder = LibraryFolderPath; break;
    case 114: folder = TemplateFolderPath; break;
    case 139: folder = BackgroundFolderPath; break;
    case 146: folder = PaperFolderPath; break;
    case 161: folder = UserSubfolderPath; break;
    default: GetFileDialogMusicFolder(out, size); return;
    }
    CopyStringBounded(out, size_t(size), folder, std::strlen(folder));
}

void FileDlgSetFolder(char* target, const char* folder)
{
    CopyStringBounded(target, kFolderPathSize, folder, std::strlen(folder));
}

// Remembers the folder the dialog ended in for the dialog id.
void FileDlgRememberFolderFor(int32_t dialogId, const char* folder)
{
    switch (dialogId) {
    // These ids leave the stored folders as they are, so where the user went in them does not
    // change where a later dialog starts.
    case 101:
    case 139:
    case 146: return;
    case 103:
    case 118:
    case 125: FileDlgSetFolder(FontAnnotationFolderPath, folder); return;
    case 104:
    case 127: FileDlgSetFolder(LibraryFolderPath, folder); return;
    case 114: FileDlgSetFolder(TemplateFolderPath, folder); return;
    default:
        // The variable serves the running program, and the setting is what
        // GetFileDialogMusicFolder falls back on when the variable is empty.
        FileDlgSetFolder(MusicFolderPath, folder);
        SetSettingString(kFileDlgSettingLastMusicDir, folder);
        return;
    }
}

void FileDlgStoreHelpId(HWND part)
{
    // The help id is kept in the hook window itself, where FileDlgShowDialogHelp finds it when
    // Help is pressed.
    SetWindowLongPtrA(part, DWLP_USER, kFileDialogHelpId);
}

void FileDlgShowDialogHelp(HWND part)
{
    ShowHelpTopic(1, int32_t(GetWindowLongPtrA(part, DWLP_USER)));
}

// The chosen files of a confirm, each checked; false (the dialog stays open)
// for the first that fails, which is reported and dropped.
bool FileDlgTakeChosenFiles(FileDialogState& state, const OPENFILENAMEA* info)
{
    // A refused confirm leaves the list as it was before it: the files of
    // the next confirm are not added to the ones already turned down.
    const int32_t before = state.chosen.GetCount();
    const char* buffer = info->lpstrFile;
    // With several files the buffer holds the folder, a NUL, then each name with its NUL and an
    // empty name at the end. The first string is then the folder alone, and the name offset lies
    // past it: "C:\Scores" has length 9 and the first name starts at 10. For the single file
    // "C:\Scores\a.mus" the length is 15 and the offset 10, so the test below fails.
    const size_t firstLength = strnlen(buffer, info->nMaxFile);
    if (info->nFileOffset > firstLength) {
        for (const char* name = buffer + firstLength + 1; *name; name += std::strlen(name) + 1) {
            char path[kVelmarPathSize];
            const int written = std::snprintf(path, sizeof path, "%s\\%s", buffer, name);
            // A path that does not fit is reported and left out; the other names are still taken.
            if (written < 0 || written >= int(sizeof path)) {
                ReportStringOverflow();
                continue;
            }
            // Copied from the working file and then given its own path, so settings made there
            // before, such as the `copied` flag of the options panel, reach each chosen file.
            VELMARFILE copy(state.file);
            copy.SetPath(path);
            state.chosen.Add(copy);
        }
    } else {
        state.file.SetPath(buffer);
        state.chosen.Add(state.file);
    }
    // Starts at the files of this confirm; those in the list before were not chosen now and are
    // not checked again.
    for (int32_t i = before; i < state.chosen.GetCount(); ++i) {
        VELMARFILE& file = state.chosen[i];
        int32_t type = kFileDlgUnrecognisedType;
        const int32_t error = CheckFileDialogFileType(state.formats.data(), state.formatCount, file, &type);
        file.fileKind = type;
        if (error != 0) {
            // `file` refers to an element of the list, so the report has to come before the range
            // is removed.
            ReportVelmarError(error, file);
            state.chosen.RemoveRange(before, state.chosen.GetCount() - before);
            return false;
        }
    }
    return true;
}

void FileDlgRefuseClose(HWND part)
{
    // The common dialog stays open when a hook sets a nonzero message result for CDN_FILEOK and
    // also returns nonzero; callers do the second part.
    SetWindowLongPtrA(part, DWLP_MSGRESULT, 1);
}

// Shared by both open hooks. `part` is the child window the hook belongs to; the dialog with the
// buttons is its parent, which is why the CDM messages go to GetParent(part).
UINT_PTR FileDlgOpenHookBody(HWND part, UINT message, LPARAM lParam)
{
    FileDialogState* state = g_current;
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        if (state->dialogId == 101) {
            char text[kFileDlgOpenButtonTextSize];
            LoadResString(kFileDialogOpenButtonTextId, text, sizeof text);
            SendMessageA(GetParent(part), CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(text));
        }
        FileDlgStoreHelpId(part);
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (note->hdr.code == CDN_FILEOK) {
        if (!FileDlgTakeChosenFiles(*state, note->lpOFN)) {
            FileDlgRefuseClose(part);
            return 1;
        }
    } else if (note->hdr.code == CDN_HELP) {
        FileDlgShowDialogHelp(part);
    }
    return 0;
}

UINT_PTR CALLBACK FileDlgOpenHook(HWND part, UINT message, WPARAM, LPARAM lParam)
{
    return FileDlgOpenHookBody(part, message, lParam);
}

UINT_PTR CALLBACK FileDlgOptionsHook(HWND part, UINT message, WPARAM, LPARAM lParam)
{
    FileDialogState* state = g_current;
    if (state && message == WM_INITDIALOG) {
        // The box means the opposite of the flag: checked is "do not keep open". It is turned
        // round here and again when read on confirm.
        CheckDlgButton(part, kFileDialogOptionsKeepBox, GetKeepGraphicsOpen() ? BST_UNCHECKED : BST_CHECKED);
        DisableDlgItem(part, kFileDialogOptionsOtherItem);
    } else if (state && message == WM_NOTIFY &&
               reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_FILEOK) {
        // Must run before FileDlgOpenHookBody below, which builds the chosen files from
        // state->file and so passes on the flag set here. The choice is remembered even if that
        // body then refuses the files.
        const bool keep = !IsDlgItemChecked(part, kFileDialogOptionsKeepBox);
        state->file.copied = keep ? 1 : 0;
        SetKeepGraphicsOpen(keep);
    }
    return FileDlgOpenHookBody(part, message, lParam);
}

// Splits the name into folder, name and extension and puts the format's
// extension in place of the old one.
void FileDlgReplaceExtension(char* spec, int size, const char* extension)
{
    // The dot is looked for in the name part alone, so a dot in a folder name is not taken for an
    // extension: "C:\v1.2\song" with ".mid" becomes "C:\v1.2\song.mid". Of several dots in the
    // name the last one counts. The extension brings its own dot.
    const size_t nameAt = FileDlgNameStart(spec);
    char* dot = std::strrchr(spec + nameAt, '.');
    if (dot)
        *dot = 0;
    AppendTextBounded(spec, size_t(size), extension);
}

UINT_PTR CALLBACK FileDlgSaveHook(HWND part, UINT message, WPARAM, LPARAM lParam)
{
    FileDialogState* state = g_current;
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        FileDlgStoreHelpId(part);
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (note->hdr.code == CDN_TYPECHANGE) {
        // The filter index counts filters, and a format without a
        // description has none: the filter's own format is the one meant.
        const int32_t filter = int32_t(note->lpOFN->nFilterIndex) - 1;
        // nFilterIndex counts from 1. If the first format has no description, filter 1 maps to
        // format index 1. An index outside the table falls back to format 0.
        int32_t index = filter >= 0 && size_t(filter) < state->filterFormats.size() ? state->filterFormats[size_t(filter)]
                                                                                      : 0;
        bool renamed = false;
        // Checked before formats is indexed, since the fallback index 0 is not valid in an empty
        // list.
        if (state->formatCount == 0)
            return 0;
        // A format with type code 0 leaves the typed name alone, and the first format supplies the
        // kind and the default extension instead.
        if (state->formats[size_t(index)].typeCode != 0) {
            char spec[kFileDlgNameBoxSpecSize] = {};
            SendMessageA(GetParent(part), CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec));
            FileDlgReplaceExtension(spec, sizeof spec, state->formats[size_t(index)].defaultExtension);
            SendMessageA(GetParent(part), CDM_SETCONTROLTEXT, kFileDlgFileNameBox, reinterpret_cast<LPARAM>(spec));
            renamed = true;
        } else {
            index = 0;
        }
        const FileDialogFormat& format = state->formats[size_t(index)];
        state->file.fileKind = format.typeCode;
        // CDM_SETDEFEXT wants the extension without its dot, while the formats store it with one.
        const char* bare = format.defaultExtension[0] == '.' ? format.defaultExtension + 1 : format.defaultExtension;
        SendMessageA(GetParent(part), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(bare));
        return renamed ? 1 : 0;
    }
    if (note->hdr.code == CDN_FILEOK) {
        // RunFileDialog adds this file to the chosen list once the dialog has been accepted, so
        // the path has to be in place here.
        state->file.SetPath(note->lpOFN->lpstrFile);
    } else if (note->hdr.code == CDN_HELP) {
        FileDlgShowDialogHelp(part);
    }
    return 0;
}

}  // namespace

void MakeFileDialogPattern(int32_t patternId, char* out, int size)
{
    // Id 402 gives "*.mid", and 417 gives "*.htm;*.HTML", the one pattern with two parts. An id
    // outside 400 to 460 gives "*.*".
    const int k = patternId - 400;
    const char* extension = k >= 0 && k <= 60 ? kFileDlgPatternExtensions[k] : "*";
    std::snprintf(out, size_t(size), "*.%s%s", extension, patternId == 417 ? ";*.HTML" : "");
}

void DefaultExtensionOfPattern(const char* pattern, char* out)
{
    // Copies from the first dot after the star up to a semicolon, at most four characters with the
    // dot, so `out` needs room for five. "*.htm;*.HTML" gives ".htm" and "*.aiff" gives ".aif". A
    // pattern without a star or a dot gives an empty string.
    out[0] = 0;
    const char* star = std::strchr(pattern, '*');
    const char* dot = star ? std::strchr(star, '.') : nullptr;
    if (!dot)
        return;
    int n = 0;
    while (n < 4 && dot[n] && dot[n] != ';') {
        out[n] = dot[n];
        ++n;
    }
    out[n] = 0;
}

std::string BuildFileDialogFilter(FileDialogFormat* formats, int32_t count, std::vector<int32_t>* filterFormats)
{
    // Each filter is two strings, what the user reads and the pattern, each closed by a NUL:
    // "Scores (*.mus)", NUL, "*.mus", NUL. One more NUL ends the whole list. The NULs are part of
    // the string, so its size must not be taken with strlen.
    std::string filter;
    if (filterFormats)
        filterFormats->clear();
    for (int32_t i = 0; i < count; ++i) {
        char description[kFileDlgDescriptionSize];
        LoadResString(formats[i].descriptionId, description, sizeof description);
        char pattern[kFileDlgPatternSize];
        MakeFileDialogPattern(formats[i].patternId, pattern, sizeof pattern);
        // Done before formats without a description are passed over: the dialog uses the default
        // extension of a format even when it has no filter.
        DefaultExtensionOfPattern(pattern, formats[i].defaultExtension);
        if (!description[0])
            continue;
        filter += description;
        filter += " (";
        filter += pattern;
        filter += ')';
        filter.push_back(0);
        filter += pattern;
        filter.push_back(0);
        if (filterFormats)
            filterFormats->push_back(i);
    }
    filter.push_back(0);
    return filter;
}

bool IsInRootFolder(const char* path)
{
    // A matching prefix is not enough. With the root "C:\App", the path "C:\App\x" is inside but
    // "C:\Apple\x" is not, because the character after the prefix must be a separator or the end.
    const size_t rootLength = std::strlen(ProgramRootFolder);
    if (!path || rootLength == 0 || strncasecmp(path, ProgramRootFolder, rootLength) != 0)
        return false;
    // A root given with its trailing separator already ends at one.
    return FileDlgIsSeparator(ProgramRootFolder[rootLength - 1]) || path[rootLength] == 0 || FileDlgIsSeparator(path[rootLength]);
}

void GetFileDialogMusicFolder(char* out, int size)
{
    if (MusicFolderPath[0]) {
        CopyStringBounded(out, size_t(size), MusicFolderPath, std::strlen(MusicFolderPath));
        return;
    }
    GetSettingString(kFileDlgSettingLastMusicDir, "", out, size);
}

void RedirectFromRootFolder(char* path, int size)
{
    if (!path || !IsInRootFolder(path))
        return;
    // Keeps the file name and swaps the folder, so a file under the program's root is offered in
    // the music folder instead. The new path is built apart from `path`, since the name is read
    // from it, and then copied back cut to `size`. Paths elsewhere are not changed.
    char folder[kFolderPathSize];
    GetFileDialogMusicFolder(folder, sizeof folder);
    char result[kVelmarPathSize * 2];
    std::snprintf(result, sizeof result, "%s\\%s", folder, path + FileDlgNameStart(path));
    CopyStringBounded(path, size_t(size), result, std::strlen(result));
}

bool GetKeepGraphicsOpen()
{
    return g_keepGraphicsOpen;
}

void SetKeepGraphicsOpen(bool keep)
{
    g_keepGraphicsOpen = keep;
}

int32_t CheckFileDialogFileType(const FileDialogFormat* formats, int32_t count, VELMARFILE& file, int32_t* type)
{
    *type = kFileDlgUnrecognisedType;
    // The kind the file came with decides the check. The kinds 33 to 41 and 43 to 62 are handed to
    // the detector, which may replace them; 63 needs no more than that the file opens; for others
    // the kind is detected from scratch and matched against the dialog's formats.
    int32_t t = file.fileKind;
    const int32_t opened = file.Open(kFileOpenRead);
    if (opened != 0)
        return opened;
    int32_t detected = 0;
    int32_t error = 0;
    if ((t >= 33 && t <= 41) || (t >= 43 && t <= 62)) {
        error = DetectDocumentFileType(file, &t);
    } else if (t != 63) {
        detected = kFileDlgUnrecognisedType;
        error = DetectDocumentFileType(file, &detected);
        // Not recognised is an answer here, not a failure.
        if (detected == kFileDlgUnrecognisedType)
            error = 0;
    }
    // Closed before the result is judged, so none of the returns below leaves the file open.
    file.Close();
    if (error != 0)
        return error;
    // `t` may have been changed by the detector. If it is no longer a standing kind, `detected` is
    // still 0, neither loop below matches, and the file is refused.
    if (FileDlgIsStandingType(t)) {
        *type = t;
        return 0;
    }
    // An exact match with one of the formats goes first, ahead of the looser matches of the next
    // loop.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = formats[i].typeCode;
        if (detected != 0 && code == detected) {
            *type = detected;
            return 0;
        }
    }
    // Type 11 is taken by a format with code 1 and type 12 by one with code 5. An unrecognised
    // file takes the code of the first format with 2, 4, 6 or 7: with the formats 1, 4, 6 it
    // becomes 4.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = formats[i].typeCode;
        if ((detected == kFileDlgUnrecognisedType && (code == 2 || code == 4 || code == 6 || code == 7)) ||
            (detected == kFileDlgOldDocumentType && code == 1) || (detected == kFileDlgOtherOldType && code == 5)) {
            *type = detected == kFileDlgUnrecognisedType ? code : (detected == kFileDlgOldDocumentType ? 1 : 5);
            return 0;
        }
    }
    *type = kFileDlgUnrecognisedType;
    return kFileDialogErrorNoFormat;
}

bool RunFileDialog(HWND parent, VELMARFILE* file, STVLIST<VELMARFILE>* files, int32_t dialogId, bool multiSelect,
                   bool optionsPanel, bool keepName)
{
    if (!file || !files)
        return false;
    // The common dialogs may change the process's current directory. It is saved here, read after
    // the dialog to learn where the user ended, and then put back.
    char savedDirectory[MAX_PATH] = {};
    const bool haveSaved = GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory) > 0;

    FileDialogState state;
    // The dialog works on a copy; `file` itself is not written here, and the wrappers copy the
    // result into it after an accepted dialog.
    state.file.CopyFrom(*file);
    state.chosen = *files;
    state.multiSelect = multiSelect;
    state.dialogId = dialogId;
    if (!keepName)
        state.file.ClearPath();
    // The early returns end here. From g_current on, the code runs through to the end, so the
    // global, the disabled windows and the directory are all put back.
    if (!FileDlgLoadDescriptor(dialogId, state))
        return false;
    if (state.kind != kFileDialogKindOpen && state.kind != kFileDialogKindSave)
        return false;
    FileDialogState* previous = g_current;
    g_current = &state;

    const std::string filter = BuildFileDialogFilter(state.formats.data(), state.formatCount, &state.filterFormats);

    std::vector<char> customFilter(kFileDlgCustomFilterSize, 0);
    std::vector<char> buffer(kFileDlgFileBufferChars + 1, 0);
    char title[kFileDlgTitleSize];
    LoadResString(state.titleId, title, sizeof title);
    char defaultExtension[kFileDlgDefaultExtensionSize] = {};
    // The dialog opens on the first filter, and until the user picks another type a name typed
    // without an extension gets that of the first format.
    if (state.formatCount > 0) {
        const char* first = state.formats[0].defaultExtension;
        std::snprintf(defaultExtension, sizeof defaultExtension, "%s", first[0] == '.' ? first + 1 : first);
    }

    char initialFolder[kFolderPathSize];
    FileDlgInitialFolderFor(dialogId, initialFolder, sizeof initialFolder);
    // For a file "C:\Scores\a.mus" the cut is 10, which gives "C:\Scores\", and the closing
    // separator is then removed. A bare name leaves the folder empty.
    if (!initialFolder[0] && dialogId == 101) {
        const char* path = state.file.GetPath();
        size_t cut = FileDlgNameStart(path);
        std::snprintf(initialFolder, sizeof initialFolder, "%.*s", int(cut), path);
        size_t length = std::strlen(initialFolder);
        if (length > 0 && FileDlgIsSeparator(initialFolder[length - 1]))
            initialFolder[length - 1] = 0;
    }
    if (initialFolder[0]) {
        char path[kVelmarPathSize];
        state.file.CopyPathTo(path);
        RedirectFromRootFolder(path, sizeof path);
        // When the file already lies in the starting folder the name alone is shown; nameAt - 1
        // leaves out the separator before the name. Otherwise the full path stays, and the dialog
        // opens at that path's folder.
        const size_t nameAt = FileDlgNameStart(path);
        if (nameAt > 0 && FileDlgSameFolder(path, nameAt - 1, initialFolder))
            state.file.SetPath(path + nameAt);
        else
            state.file.SetPath(path);
    }
    std::snprintf(buffer.data(), kFileDlgFileBufferChars, "%s", state.file.GetPath());
    // Also covers the case where there is no starting folder and the block above did not run.
    RedirectFromRootFolder(buffer.data(), kFileDlgFileBufferChars);

    OPENFILENAMEA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = parent ? parent : MainWindowHandle;
    // The options panel's template is loaded from this module. The strings and buffers the
    // structure points to are locals and have to live until the dialog returns.
    info.hInstance = ResourceLibraryHandle;
    info.lpstrFilter = filter.c_str();
    info.lpstrCustomFilter = customFilter.data();
    info.nMaxCustFilter = kFileDlgCustomFilterSize;
    info.nFilterIndex = 1;
    info.lpstrFile = buffer.data();
    info.nMaxFile = kFileDlgFileBufferChars;
    info.lpstrTitle = title;
    info.lpstrDefExt = defaultExtension;
    info.lpstrInitialDir = initialFolder[0] ? initialFolder : nullptr;
    info.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;

    // The windows disabled here are the ones enabled again after the dialog, by the value
    // returned. Both pairs of calls must enclose the dialog.
    const UINT disabled = DisableOwnerWindows(parent, kFileDlgOwnerFlags);
    EnterModalDialog();
    bool accepted = false;
    if (state.kind == kFileDialogKindSave) {
        info.Flags |= OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_ENABLESIZING;
        info.lpfnHook = reinterpret_cast<void*>(&FileDlgSaveHook);
        accepted = GetSaveFileNameA(&info) != FALSE;
        // The save hook has already put the confirmed path into state.file. For an open dialog the
        // hook fills the list itself.
        if (accepted)
            state.chosen.Add(state.file);
    } else {
        info.Flags |= OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
        if (multiSelect)
            info.Flags |= OFN_ALLOWMULTISELECT;
        if (optionsPanel) {
            info.Flags |= OFN_ENABLETEMPLATE;
            info.lpTemplateName = MAKEINTRESOURCEA(kFileDialogOptionsTemplate);
            info.lpfnHook = reinterpret_cast<void*>(&FileDlgOptionsHook);
        } else {
            info.lpfnHook = reinterpret_cast<void*>(&FileDlgOpenHook);
        }
        accepted = GetOpenFileNameA(&info) != FALSE;
    }
    LeaveModalDialog();
    ReenableOwnerWindows(disabled);

    if (accepted) {
        // A folder under the program's root is not remembered, so later dialogs do not start
        // there.
        char ended[MAX_PATH] = {};
        if (GetCurrentDirectoryA(sizeof ended, ended) > 0 && !IsInRootFolder(ended))
            FileDlgRememberFolderFor(dialogId, ended);
    }
    if (haveSaved)
        SetCurrentDirectoryA(savedDirectory);
    *files = state.chosen;
    g_current = previous;
    return accepted;
}

// On cancel `file` keeps what it had. The file's present name is offered in the dialog.
bool OpenFileDialogById(HWND parent, VELMARFILE* file, int32_t dialogId, bool optionsPanel)
{
    STVLIST<VELMARFILE> files;
    if (!file || !RunFileDialog(parent, file, &files, dialogId, false, optionsPanel, true))
        return false;
    if (files.GetCount() > 0)
        *file = files[0];
    return true;
}

bool SaveFileDialogById(HWND parent, VELMARFILE* file, int32_t dialogId, bool keepName)
{
    STVLIST<VELMARFILE> files;
    if (!file || !RunFileDialog(parent, file, &files, dialogId, false, false, keepName))
        return false;
    if (files.GetCount() > 0)
        *file = files[0];
    return true;
}

bool RunMultiFileDialog(HWND parent, VELMARFILE* file, STVLIST<VELMARFILE>* files, int32_t dialogId)
{
    if (!file || !files)
        return false;
    // Collected in a list of its own, so the caller's list grows by the new files on acceptance
    // and stays as it was on cancel.
    STVLIST<VELMARFILE> chosen;
    const bool accepted = RunFileDialog(parent, file, &chosen, dialogId, true, false, true);
    if (accepted)
        files->AppendList(chosen);
    return accepted;
}

void InstallFileDialogServices()
{
    // Starts from the services already set and replaces two of them, so the others stay in force.
    // The same `flags` argument means the options panel when opening and keeping the present name
    // when saving.
    VelmarFileServices services = GetVelmarFileServices();
    services.openFileDialog = [](HWND parent, VELMARFILE* file, int32_t dialogId, int32_t flags) {
        return OpenFileDialogById(parent, file, dialogId, flags != 0);
    };
    services.saveFileDialog = [](HWND parent, VELMARFILE* file, int32_t dialogId, int32_t flags) {
        return SaveFileDialogById(parent, file, dialogId, flags != 0);
    };
    SetVelmarFileServices(services);
}
