// GetOpenFileNameA and GetSaveFileNameA: see commdlg.h.
#include "win32/commdlg.h"
#include "win32/file_dialog_hooked.h"

#include "screen/screen.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

std::mutex g_fileDialogMutex;
DWORD g_fileDialogError = 0;

// A path, a cancel (no value), or "keep the name the hook left" (kKeepName).
const std::string kKeepName("\x01keep");

std::deque<std::optional<std::string>>& FileAnswers()
{
    static auto* answers = new std::deque<std::optional<std::string>>;
    return *answers;
}

std::vector<stvfiledlg::HookedStep>& FileDialogClicks()
{
    static auto* clicks = new std::vector<stvfiledlg::HookedStep>;
    return *clicks;
}

// The next scripted answer as a hooked dialog plays it; none for a cancel
// or an empty script. The caller holds the lock.
std::optional<stvfiledlg::HookedAnswer> NextHookedAnswerLocked()
{
    if (FileAnswers().empty())
        return std::nullopt;
    std::optional<std::string> answer = FileAnswers().front();
    FileAnswers().pop_front();
    stvfiledlg::HookedAnswer script;
    script.confirm = answer.has_value();
    script.keepName = answer && *answer == kKeepName;
    if (answer && !script.keepName)
        script.typed = *answer;
    script.clicks.swap(FileDialogClicks());
    return script;
}

std::vector<StvOpenFileRecord>& FileLog()
{
    static auto* log = new std::vector<StvOpenFileRecord>;
    return *log;
}

void CopyFileDialogText(char* out, const char* text)
{
    std::snprintf(out, STV_FILE_DIALOG_TEXT_SIZE, "%s", text ? text : "");
}

// The filter pairs joined with '|', as far as they fit the record.
void CopyFilter(char* out, const char* filter)
{
    out[0] = 0;
    if (!filter)
        return;
    size_t at = 0;
    while (*filter && at + 1 < STV_FILE_DIALOG_TEXT_SIZE) {
        const size_t length = std::strlen(filter);
        if (at)
            out[at++] = '|';
        const size_t room = STV_FILE_DIALOG_TEXT_SIZE - 1 - at;
        const size_t n = length < room ? length : room;
        std::memcpy(out + at, filter, n);
        at += n;
        out[at] = 0;
        filter += length + 1;
    }
}

// What a dialog window ended with goes into the record and the extended
// error. The caller holds the lock.
bool RecordWindowOutcome(LPOPENFILENAMEA info, const stvfiledlg::HookedOutcome& outcome, bool hooked, bool save,
                         StvOpenFileRecord& record)
{
    record.hooked = hooked ? TRUE : FALSE;
    record.dialogRect = outcome.rect;
    record.refusals = outcome.refusals;
    record.finalFilterIndex = info->nFilterIndex;
    CopyFileDialogText(record.title, info->lpstrTitle);
    CopyFileDialogText(record.defExt, outcome.defExt.c_str());
    if (outcome.tooSmall)
        g_fileDialogError = FNERR_BUFFERTOOSMALL;
    const bool chosen = outcome.confirmed && outcome.fileFilled;
    record.chosen = chosen ? TRUE : FALSE;
    record.save = save ? TRUE : FALSE;
    FileLog().push_back(record);
    return chosen;
}

// Both dialogs take their answers from the one script and write one log.
// With nothing scripted, a person on a screen (or a test's driver) uses the
// dialog window. The script's lock is not held while a dialog window runs:
// its hook may call anything.
BOOL AnswerFileDialog(LPOPENFILENAMEA info, bool save)
{
    std::unique_lock<std::mutex> lock(g_fileDialogMutex);
    if (!info || info->lStructSize != sizeof(OPENFILENAMEA) || !info->lpstrFile || info->nMaxFile == 0) {
        g_fileDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    StvOpenFileRecord record{};
    record.owner = info->hwndOwner;
    CopyFileDialogText(record.initialDir, info->lpstrInitialDir);
    record.startFile[0] = 0;
    std::snprintf(record.startFile, sizeof record.startFile, "%.*s", static_cast<int>(info->nMaxFile),
                  info->lpstrFile);
    CopyFilter(record.filter, info->lpstrFilter);
    record.filterIndex = info->nFilterIndex;
    record.flags = info->Flags;
    record.maxFile = info->nMaxFile;
    g_fileDialogError = 0;
    const bool hooked = (info->Flags & OFN_EXPLORER) && (info->Flags & OFN_ENABLEHOOK) && info->lpfnHook;
    const bool scripted = !FileAnswers().empty() || !FileDialogClicks().empty();
    if (!scripted && (StvScreenIsReal() || stvfiledlg::FileDialogHasDriver())) {
        lock.unlock();
        const stvfiledlg::HookedOutcome outcome = stvfiledlg::RunFileDialogWindow(info, save);
        lock.lock();
        return RecordWindowOutcome(info, outcome, hooked, save, record) ? TRUE : FALSE;
    }
    std::optional<std::string> answer;
    if (!FileAnswers().empty()) {
        answer = FileAnswers().front();
        FileAnswers().pop_front();
    }
    if (hooked) {
        std::vector<stvfiledlg::HookedStep> clicks;
        clicks.swap(FileDialogClicks());
        lock.unlock();
        stvfiledlg::HookedAnswer script;
        script.confirm = answer.has_value();
        script.keepName = answer && *answer == kKeepName;
        if (answer && !script.keepName)
            script.typed = *answer;
        script.clicks = std::move(clicks);
        script.next = [] {
            std::lock_guard<std::mutex> relock(g_fileDialogMutex);
            return NextHookedAnswerLocked();
        };
        const stvfiledlg::HookedOutcome outcome = stvfiledlg::RunHookedFileDialog(info, script);
        lock.lock();
        return RecordWindowOutcome(info, outcome, true, save, record) ? TRUE : FALSE;
    } else if (answer && *answer == kKeepName) {
        // Without a hook nothing changes the name: the one it started with.
        answer = std::string(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile));
    }
    // Without a hook only the filter choices of the script mean anything:
    // the last one is the filter the dialog closes with.
    std::vector<stvfiledlg::HookedStep>& steps = FileDialogClicks();
    for (const stvfiledlg::HookedStep& step : steps) {
        if (step.kind == stvfiledlg::HookedStep::Filter && answer)
            info->nFilterIndex = DWORD(step.value);
    }
    std::erase_if(steps, [](const stvfiledlg::HookedStep& step) { return step.kind == stvfiledlg::HookedStep::Filter; });
    CopyFileDialogText(record.title, info->lpstrTitle);
    CopyFileDialogText(record.defExt, info->lpstrDefExt);
    bool chosen = false;
    if (answer) {
        if (stvfiledlg::FillChosenFile(info, std::string(), {}, *answer))
            chosen = true;
        else
            g_fileDialogError = FNERR_BUFFERTOOSMALL;
    }
    record.chosen = chosen ? TRUE : FALSE;
    record.save = save ? TRUE : FALSE;
    record.finalFilterIndex = info->nFilterIndex;
    FileLog().push_back(record);
    return chosen ? TRUE : FALSE;
}

}  // namespace

void stvfiledlg::SetExtendedError(DWORD error)
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    g_fileDialogError = error;
}

extern "C" {

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA info)
{
    return AnswerFileDialog(info, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA info)
{
    return AnswerFileDialog(info, true);
}

DWORD WINAPI CommDlgExtendedError()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    return g_fileDialogError;
}

void StvPushOpenFileAnswer(const char* path)
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    if (path)
        FileAnswers().emplace_back(std::string(path));
    else
        FileAnswers().emplace_back(std::nullopt);
}

void StvClearOpenFileScript()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileAnswers().clear();
    FileDialogClicks().clear();
}

void StvPushFileDialogClick(int controlId)
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileDialogClicks().push_back({stvfiledlg::HookedStep::Click, controlId});
}

void StvPushFileDialogFilter(int index)
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileDialogClicks().push_back({stvfiledlg::HookedStep::Filter, index});
}

void StvPushFileDialogHelp()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileDialogClicks().push_back({stvfiledlg::HookedStep::Help, 0});
}

void StvPushFileDialogKeepName()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileAnswers().emplace_back(kKeepName);
}

int StvOpenFileLogCount()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    return static_cast<int>(FileLog().size());
}

BOOL StvGetOpenFileLog(int index, StvOpenFileRecord* out)
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= FileLog().size())
        return FALSE;
    *out = FileLog()[static_cast<size_t>(index)];
    return TRUE;
}

void StvClearOpenFileLog()
{
    std::lock_guard<std::mutex> lock(g_fileDialogMutex);
    FileLog().clear();
}

}  // extern "C"
