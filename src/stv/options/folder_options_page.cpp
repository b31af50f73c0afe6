/*
 * Lets the user edit the program's folder paths and the online help switch. One slot number ties
 * together a path in m_paths, its row of controls and setting key, and the global that the running
 * program uses. LoadFromOptions takes each path from its setting or from a fallback, ReadControls
 * collects what the fields hold, and OnOK writes first the settings and then the globals. Browse
 * changes only the text of a field, so its result reaches the settings by way of ReadControls.
 */
#include "stv/options/folder_options_page.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "stv/options/program_options.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/char_text.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

IMPLEMENT_DYNCREATE(SCFolderOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int kDocumentationFolderName = IDS_DOCUMENTATION_FOLDER_NAME;

// These numbers index both kFolderRows and m_paths, so their order has to match the rows:
// kTempSlot is 8, and the row at index 8 holds kSettingTempFileDir.
enum : int {
    kMusicSlot = 0,
    kBackupSlot,
    kAutoSaveSlot,
    kTemplateSlot,
    kLibrarySlot,
    kPluginSlot,
    kDocumentationSlot,
    kFontAnnotationSlot,
    kTempSlot,
    kConfigSlot,
    kDefaultFilesSlot,
    kDocStylesSlot,
};

const FolderOptionRow kFolderRows[kFolderOptionsSlotCount] = {
    {63122, 63121, 7860, kSettingMusicDir},
    {63114, 63113, 7862, kSettingBackupDir},
    {63112, 63111, 7863, kSettingAutoSaveDir},
    {63128, 63127, 7866, kSettingTemplateDir},
    {63120, 63119, 7861, kSettingLibDir},
    {63124, 63123, 7864, kSettingExtensionDir},
    {63130, 63129, 7865, kSettingDocuDir},
    {63118, 63117, 7868, kSettingFontAnnotationDir},
    {63126, 63125, 7867, kSettingTempFileDir},
    {57078, 57095, 60660, kSettingConfigFilesDir},
    {57079, 57096, 60661, kSettingDefaultFilesDir},
    {60007, 57080, 60610, kSettingDocStyles},
};

// The program folder each slot keeps up to date while the program runs
// (documentation and temporary files have none).
char* FolderGlobalOf(int slot)
{
    switch (slot) {
    case kMusicSlot: return MusicFolderPath;
    case kBackupSlot: return BackupFolderPath;
    case kAutoSaveSlot: return AutoSaveFolderPath;
    case kTemplateSlot: return TemplateFolderPath;
    case kLibrarySlot: return LibraryFolderPath;
    case kPluginSlot: return ExtensionFolderPath;
    case kFontAnnotationSlot: return FontAnnotationFolderPath;
    case kConfigSlot: return ConfigFilesFolderPath;
    case kDefaultFilesSlot: return DefaultFilesFolderPath;
    case kDocStylesSlot: return DocStylesFolderPath;
    // A null tells LoadFromOptions that there is no global to fall back on, and OnOK that there is
    // none to update.
    default: return nullptr;
    }
}

// The whole text into the slot, or an empty slot and a report when it does
// not fit.
void CopyPath(char* slot, const char* text)
{
    slot[0] = '\0';
    CopyStringBounded(slot, kFolderOptionsPathSize, text, std::strlen(text));
}

void SystemTempFolder(char* out)
{
    out[0] = '\0';
    char buffer[kFolderOptionsPathSize] = {};
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small. Only a
    // length between those cases means a complete path; otherwise the result stays empty.
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length > 0 && length < sizeof buffer)
        CopyPath(out, buffer);
    // The system's path ends in a backslash. It is cut off because OnOK compares this text with a
    // path that was trimmed in the same way.
    TrimPathEnd(out);
}

// The program folder joined with the documentation folder's name.
void DefaultDocumentationFolder(char* out)
{
    char name[kFolderOptionsPathSize] = {};
    LoadResString(kDocumentationFolderName, name, sizeof name);
    MakeProgramFolderPath(out, kFolderOptionsPathSize, name);
    TrimPathEnd(out);
}

}  // namespace

const FolderOptionRow& GetFolderOptionRow(int slot)
{
    // A slot outside the table gets row 0 instead of a read past the end: both -1 and 12 give the
    // music row.
    return kFolderRows[slot >= 0 && slot < kFolderOptionsSlotCount ? slot : 0];
}

int TrimPathEnd(char* path)
{
    if (!path)
        return 0;
    int length = int(std::strlen(path));
    while (length > 0 && (path[length - 1] == '\\' || path[length - 1] == ' '))
        path[--length] = '\0';
    return length;
}

bool GetUseOnlineHelp()
{
    return GetProgramOptionValue(kOptionOnlineHelp) != 0;
}

void SetUseOnlineHelp(bool on)
{
    SetProgramOptionValue(kOptionOnlineHelp, on ? 1 : 0);
}

SCFolderOptionsPage::SCFolderOptionsPage() : SCStvOptionPropertyPage(kFolderOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

void SCFolderOptionsPage::LoadFromOptions()
{
    for (int slot = 0; slot < kFolderOptionsSlotCount; ++slot) {
        char* path = m_paths[slot];
        path[0] = '\0';
        const SettingID setting = kFolderRows[slot].setting;
        const char* global = FolderGlobalOf(slot);
        // These three slots go through GetFolderSetting, with the global handed over as well, and
        // OnOK stores the same three with SetFolderSetting. A slot moved to the other kind of call
        // has to be moved in both places.
        if (slot == kMusicSlot || slot == kBackupSlot || slot == kAutoSaveSlot) {
            GetFolderSetting(setting, path, global);
            TrimPathEnd(path);
        } else if (GetSettingString(setting, nullptr, path, kFolderOptionsPathSize) > 0) {
            // The key's text as it stands.
        } else if (slot == kDocumentationSlot) {
            // The branches from here on are reached only when the setting gave no text.
            // Documentation and temporary files have no global, so their defaults are worked out
            // afresh; the remaining slots copy the folder now in use.
            DefaultDocumentationFolder(path);
        } else if (slot == kTempSlot) {
            SystemTempFolder(path);
        } else if (global) {
            CopyPath(path, global);
            TrimPathEnd(path);
        }
    }
    m_onlineHelp = GetUseOnlineHelp() ? 1 : 0;
}

void SCFolderOptionsPage::FillControls()
{
    for (int slot = 0; slot < kFolderOptionsSlotCount; ++slot)
        SetItemText(kFolderRows[slot].edit, m_paths[slot]);
    SetItemCheck(kFolderOnlineHelpCheck, m_onlineHelp != 0);
}

void SCFolderOptionsPage::ReadControls()
{
    for (int slot = 0; slot < kFolderOptionsSlotCount; ++slot) {
        GetItemText(kFolderRows[slot].edit, m_paths[slot], kFolderOptionsPathSize);
        // Trimming gives the typed path the same form as the trimmed defaults, so that a closing
        // backslash does not make OnOK take a default folder for a chosen one.
        TrimPathEnd(m_paths[slot]);
    }
    m_onlineHelp = IsItemChecked(kFolderOnlineHelpCheck) ? 1 : 0;
}

void SCFolderOptionsPage::OnOK()
{
    if (m_changed) {
        SetFolderSetting(kSettingMusicDir, m_paths[kMusicSlot]);
        SetFolderSetting(kSettingAutoSaveDir, m_paths[kAutoSaveSlot]);
        SetSettingString(kSettingTemplateDir, m_paths[kTemplateSlot]);
        // The default documentation folder, by its name or as the page
        // showed it, needs no key.
        char documentation[kFolderOptionsPathSize] = {};
        LoadResString(kDocumentationFolderName, documentation, sizeof documentation);
        char defaultPath[kFolderOptionsPathSize] = {};
        DefaultDocumentationFolder(defaultPath);
        const char* docs = m_paths[kDocumentationSlot];
        // The bare folder name and the full default path both count as the default, in upper or
        // lower case. A null then goes to the setting in place of the text; with no text stored,
        // LoadFromOptions builds the default again from the program folder.
        const bool isDefault = strcasecmp(docs, documentation) == 0 || strcasecmp(docs, defaultPath) == 0;
        SetSettingString(kSettingDocuDir, isDefault ? nullptr : docs);
        SetFolderSetting(kSettingBackupDir, m_paths[kBackupSlot]);
        SetSettingString(kSettingLibDir, m_paths[kLibrarySlot]);
        SetSettingString(kSettingFontAnnotationDir, m_paths[kFontAnnotationSlot]);
        SetSettingString(kSettingExtensionDir, m_paths[kPluginSlot]);
        SetSettingString(kSettingConfigFilesDir, m_paths[kConfigSlot]);
        SetSettingString(kSettingDefaultFilesDir, m_paths[kDefaultFilesSlot]);
        SetSettingString(kSettingDocStyles, m_paths[kDocStylesSlot]);
        // The system's own temporary folder needs no key.
        char systemTemp[kFolderOptionsPathSize] = {};
        SystemTempFolder(systemTemp);
        // Handled like the documentation folder: while no path of the user's own is stored, each
        // load asks the system for its current temporary folder.
        SetSettingString(kSettingTempFileDir,
                         strcasecmp(m_paths[kTempSlot], systemTemp) == 0 ? nullptr : m_paths[kTempSlot]);
        // Brings the running program into line with what was just stored. Slots without a global
        // are skipped.
        for (int slot = 0; slot < kFolderOptionsSlotCount; ++slot)
            if (char* global = FolderGlobalOf(slot)) {
                // The globals have a size of their own, so the length is tested against that and
                // not against the page's path size. The strict comparison leaves room for the
                // closing zero. A path that does not fit is reported and leaves the global as it
                // was, instead of being cut short.
                if (std::strlen(m_paths[slot]) < size_t(kFolderPathSize))
                    std::snprintf(global, kFolderPathSize, "%s", m_paths[slot]);
                else
                    ReportStringOverflow();
            }
        SetUseOnlineHelp(m_onlineHelp != 0);
        // With the mark cleared, a second OK without new edits writes nothing.
        m_changed = 0;
        SetModified(FALSE);
    }
    // Named so as to pass over the OnOK of the direct base class, since this page has done its own
    // storing above.
    SCStvPropertyPage::OnOK();
}

// Starts the folder dialog from the text now in the field and not from m_paths, so a path just
// typed counts even before the page has been read.
void SCFolderOptionsPage::Browse(int slot)
{
    const FolderOptionRow& row = kFolderRows[slot];
    char title[128] = {};
    LoadResString(row.titleId, title, sizeof title);
    char current[kFolderOptionsPathSize] = {};
    GetItemText(row.edit, current, sizeof current);
    const Tutorix::CharString chosen = BrowseForFolder(current, kFolderOptionsPathSize, title, m_hWnd);
    // A null or empty result leaves the field as it is, so closing the dialog without a folder
    // does not wipe the path.
    if (chosen.GetText() && chosen.GetText()[0])
        SetItemText(row.edit, chosen.GetText());
}

LRESULT SCFolderOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, so the notification code alone does not single out a button; the comparison
    // with the browse ids of the table does. Commands that match no row go on to the base class.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        for (int slot = 0; slot < kFolderOptionsSlotCount; ++slot)
            if (int(LOWORD(wParam)) == kFolderRows[slot].browse) {
                Browse(slot);
                return 0;
            }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
