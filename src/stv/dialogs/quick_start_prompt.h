// The quick start prompt, which offers to open the guide that ships with
// the program, and the locator that finds a document beside the program,
// below the install prefix or at the root of the drives and hands it to the
// shell to open.
#pragma once

#include "velmar/settings/settings_access.h"
#include "win32/winreg.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

constexpr int kQuickStartPromptTemplate = IDD_QUICK_START_PROMPT;
constexpr int kQuickStartDontShowCheck = 3;
constexpr int kQuickStartDocumentName = IDS_QUICK_START_DOCUMENT_NAME;
constexpr int kQuickStartDocumentMissing = 8501;
constexpr int kQuickStartDocumentFolder = 7797;
constexpr SettingID kSettingDontShowQuickStart = MakeSettingID(kSettingsSectionSettings, 321);
// How deep the folder walk of FindFileBelow goes.
constexpr int kFindFileBelowDepthLimit = 24;

// Runs the prompt unless the person asked not to see it again; true when it
// ended with OK (the document was opened).
bool ShowQuickStartPrompt(HWND parent);
// The prompt's procedure: OK opens the document and stays when that fails;
// OK and Cancel store "don't show again" when box 3 is checked.
INT_PTR QuickStartPromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Opens the guide named by string 8500; message 8501 when it is nowhere.
bool OpenQuickStartDocument();

bool IsQuickStartPromptWanted();
void SetQuickStartPromptWanted(bool on);

// Looks for the file named by string `nameId` beside the program, then
// below the install prefix (when `searchProgramFiles`) or else at the root
// of every drive, and opens the first one found with the shell. When the
// drives hold none either and `notFoundId` is nonzero, that message is
// shown. True when a file was handed to the shell.
bool OpenNamedDocumentFile(int nameId, int unused, int notFoundId, bool searchProgramFiles);

// Searches `folder` (when `recurse`; otherwise the install prefix) and the
// folders below it for a file of exactly that name (letter case counts).
// Symbolic links are not followed and the walk stops at
// kFindFileBelowDepthLimit levels. `outPath` (260 characters) gets the
// file's path.
bool FindFileBelow(const char* folder, const char* name, char* outPath, bool recurse);

// A registry string value (at most 255 bytes) into `out` (256 characters),
// empty when the key or value cannot be read. Another machine's registry
// cannot be reached here: a machine name answers empty.
void ReadRegistryString(HKEY root, const char* subKey, const char* valueName, const char* machine, char* out);
