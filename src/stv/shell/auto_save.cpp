#include "stv/shell/auto_save.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "stv/shell/document_commands.h"
#include "stv/options/program_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"

#include "win32/winbase.h"
#include "win32/winuser.h"

uint32_t AutoSaveDueTick = 0;
bool AutoSaveBusy = false;

namespace {

uint32_t TickAfterInterval()
{
    return uint32_t(GetTickCount()) + uint32_t(AutoSaveIntervalSeconds) * 1000u;
}

}  // namespace

void shell_view::StopAutoSaveTimer()
{
    if (AutoSaveTimerRunning && MainWindowHandle)
        KillTimer(MainWindowHandle, kAutoSaveTimerId);
    AutoSaveTimerRunning = false;
}

void shell_view::StartAutoSaveTimer()
{
    if (MainWindowHandle && !SetTimer(MainWindowHandle, kAutoSaveTimerId, 1000, AutoSaveTimerProc)) {
        AutoSaveOn = false;
        AutoSaveTimerRunning = false;
        ReportVelmarError(kAutoSaveTimerNotSetError, nullptr);
        return;
    }
    AutoSaveTimerRunning = true;
    AutoSaveDueTick = TickAfterInterval();
}

void CALLBACK AutoSaveTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (AutoSaveBusy)
        return;
    if (uint32_t(GetTickCount()) < AutoSaveDueTick)
        return;
    // An edit half made or a play run would be caught in the middle; the due
    // tick stays, so the next tick tries again.
    if (GetCurrentUndoTransaction() != 0 || IsPlaybackRunningNotified())
        return;
    AutoSaveBusy = true;
    RunAutoSavePass();
    AutoSaveDueTick = TickAfterInterval();
    AutoSaveBusy = false;
}

void MakeAutoSaveFile(const VELMARFILE& documentFile, int16_t untitledNumber, VELMARFILE& out)
{
    VELMARFILE named = documentFile;
    if (untitledNumber != 0) {
        char name[kVelmarPathSize] = {};
        std::snprintf(name, sizeof name, "untl%d", int(untitledNumber));
        named.SetPathFrom(name);
    }
    char folder[kFolderPathSize] = {};
    GetFolderSetting(kSettingAutoSaveDir, folder, AutoSaveFolderPath);
    // Without an auto-save folder a copy lies beside its document; one
    // that has no folder of its own (an untitled document's) goes to the
    // user's data folder, not wherever the program was started.
    if (!folder[0] && untitledNumber != 0)
        GetUserDataFolder(folder, false);
    MakeDerivedFileName(named, out, folder, GetFileKindExtension(kExtensionKindAutoSave));
    // A document that is itself an auto-save copy (opened to get its music
    // back) keeps its file as the user has it: its copy goes beside it under
    // a name of its own.
    if (untitledNumber == 0 && strcasecmp(out.GetPath(), documentFile.GetPath()) == 0) {
        std::string path = out.GetPath();
        const size_t dot = path.find_last_of('.');
        const size_t separator = path.find_last_of("\\/:");
        if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
            path.insert(dot, "~");
        else
            path += '~';
        out.SetPathFrom(path.c_str());
    }
}

std::vector<AutoSaveCopy> CopyChangedDocuments()
{
    std::vector<AutoSaveCopy> copies;
    EDOCREC row;
    for (int16_t document = 1; document > 0 && GetDocumentRecord(row, document); ++document) {
        if (!row.inUse || row.dirtyState != kDocumentChanged)
            continue;
        VELMARFILE copy;
        MakeAutoSaveFile(row.file, row.untitledNumber, copy);
        AutoSaveCopy made;
        made.document = document;
        made.untitledNumber = row.untitledNumber;
        made.ownFile = row.untitledNumber != 0 ? std::string() : std::string(row.file.GetPath());
        made.copyFile = copy.GetPath();
        // A copy that cannot be written is tried again at the next pass.
        made.written = SaveDocumentFile(document, copy, false, false, true, kAutoSaveFileKind);
        copies.push_back(std::move(made));
    }
    return copies;
}

int32_t RunAutoSavePass()
{
    int32_t written = 0;
    for (const AutoSaveCopy& copy : CopyChangedDocuments())
        written += copy.written ? 1 : 0;
    return written;
}

bool SaveDocumentFile(int16_t document, VELMARFILE& file, bool /*flag*/, bool /*backup*/, bool autoSave,
                      int32_t /*fileKind*/)
{
    EDOCREC row;
    if (document <= 0 || !file.GetPath()[0] || !GetDocumentRecord(row, document) || !row.inUse)
        return false;
    const int16_t previous = CurrentDocumentNumber;
    if (document != previous && SetCurrentDocument(document) < 0)
        return false;
    bool saved = false;
    if (autoSave) {
        const int32_t dirty = GetDocumentDirty(document);
        saved = WriteBinaryDocumentToPath(file.GetPath(), nullptr) == 0;
        // A copy leaves the document as changed as it was.
        SetDocumentDirty(document, dirty);
    } else {
        saved = SaveCurrentDocumentToPath(file.GetPath()) == 0;
    }
    if (document != previous && previous > 0)
        SetCurrentDocument(previous);
    return saved;
}
