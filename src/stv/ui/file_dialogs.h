// The program's Open and Save dialogs, each named by a dialog id. The id is a
// data resource of the resource library: 16-bit words giving the kind (128
// Open, 129 Save; anything else shows nothing), the title's string id, the
// number of formats and the resource id of each format. A format resource
// holds three words: its description's string id, its pattern id (400-460)
// and the type code a file of that format has (0: none). The filters, the
// default extension and the type of every chosen file come from the formats;
// the folder the dialog starts in and the one it remembers depend on the id;
// a file chosen for opening must fit one of the formats before the dialog
// may close. The chosen files come back as typed file objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

enum : int32_t {
    kFileDialogKindOpen = 128,
    kFileDialogKindSave = 129,
};

// The options panel of Open dialogs that offer one (box 50208: do not keep
// graphics open; item 50209 stays disabled).
constexpr int kFileDialogOptionsTemplate = 50210;
constexpr int kFileDialogOptionsKeepBox = 50208;
constexpr int kFileDialogOptionsOtherItem = 50209;
// Dialog id 101 names its OK button with this string.
constexpr int kFileDialogOpenButtonTextId = IDS_FILE_DIALOG_OPEN_BUTTON;
constexpr int32_t kFileDialogHelpId = 63629;
// A chosen file that fits none of the offered formats.
constexpr int32_t kFileDialogErrorNoFormat = -12;

// One offered format.
struct FileDialogFormat {
    int32_t resourceId = 0;
    int32_t descriptionId = 0;
    int32_t patternId = 0;
    int32_t typeCode = 0;
    char defaultExtension[5] = {};  // the dot and up to three letters
};

// The pattern of a pattern id ("*.mus" for 400, "*.htm;*.HTML" for 417,
// "*.*" for 415 and ids outside 400-460), at most `size` - 1 characters.
void MakeFileDialogPattern(int32_t patternId, char* out, int size);
// The default extension of a pattern: from the dot after its asterisk up to
// the first semicolon or the end, at most four characters ("" without a dot).
void DefaultExtensionOfPattern(const char* pattern, char* out);
// The filter text of the formats: per format with a description, the
// description, " (", the pattern, ")", a NUL, the pattern and a NUL; one more
// NUL at the end. Each format's default extension is set from its pattern.
// `filterFormats` receives, for each filter in order, the index of its format.
std::string BuildFileDialogFilter(FileDialogFormat* formats, int32_t count, std::vector<int32_t>* filterFormats);

// A path lies in the program's root folder when the root folder is not
// empty and the path starts with it (ignoring case), followed by a
// separator or the path's end.
bool IsInRootFolder(const char* path);
// A path in the root folder becomes the music folder, a backslash and the
// path's file name.
void RedirectFromRootFolder(char* path, int size);
// The music folder: the in-memory one, else the setting "LastMusicDir".
void GetFileDialogMusicFolder(char* out, int size);

// The type a chosen file gets from the formats (see the .cpp): 0 with the
// type, or the error (-12 when no format fits) with type 9.
int32_t CheckFileDialogFileType(const FileDialogFormat* formats, int32_t count, VELMARFILE& file, int32_t* type);

// The dialog of the id. True when the user accepted; the chosen files are
// then in `files` (appended to what it held), and for a Save dialog the
// file object is the first of them. A missing descriptor answers false with
// nothing shown. The process's current directory is the same afterwards.
bool RunFileDialog(HWND parent, VELMARFILE* file, STVLIST<VELMARFILE>* files, int32_t dialogId, bool multiSelect,
                   bool optionsPanel, bool keepName);
// One file through an Open (options panel on request) or Save descriptor;
// when accepted the file object becomes the chosen file.
bool OpenFileDialogById(HWND parent, VELMARFILE* file, int32_t dialogId, bool optionsPanel);
bool SaveFileDialogById(HWND parent, VELMARFILE* file, int32_t dialogId, bool keepName);
// Several files; they are appended to the caller's list.
bool RunMultiFileDialog(HWND parent, VELMARFILE* file, STVLIST<VELMARFILE>* files, int32_t dialogId);

// Makes the engine's DoOpenFileDialog and DoSaveFileDialog (a dialog id and
// the options-panel or keep-name flag) run these dialogs; the other file
// services stay as they are.
void InstallFileDialogServices();

// Whether graphics files chosen through the options panel are kept open.
bool GetKeepGraphicsOpen();
void SetKeepGraphicsOpen(bool keep);
