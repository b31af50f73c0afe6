// ShellExecuteA: see shellapi.h.
#include "win32/shellapi.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "win32/winbase.h"

namespace {

std::mutex g_shellLogMutex;

std::vector<StvShellExecuteRecord>& ShellLog()
{
    static auto* log = new std::vector<StvShellExecuteRecord>;
    return *log;
}

void CopyShellText(char* out, const char* text)
{
    std::snprintf(out, STV_SHELL_TEXT_SIZE, "%s", text ? text : "");
}

}  // namespace

extern "C" {

HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT showCommand)
{
    StvShellExecuteRecord record{};
    record.owner = owner;
    CopyShellText(record.operation, operation);
    CopyShellText(record.file, file);
    CopyShellText(record.parameters, parameters);
    record.showCommand = showCommand;
    {
        std::lock_guard<std::mutex> lock(g_shellLogMutex);
        ShellLog().push_back(record);
    }
    char line[3 * STV_SHELL_TEXT_SIZE + 64];
    std::snprintf(line, sizeof line, "ShellExecute %s \"%s\" %s: not found\n", record.operation, record.file,
                  record.parameters);
    OutputDebugStringA(line);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
}

int StvShellExecuteLogCount()
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    return static_cast<int>(ShellLog().size());
}

BOOL StvGetShellExecuteLog(int index, StvShellExecuteRecord* out)
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= ShellLog().size())
        return FALSE;
    *out = ShellLog()[static_cast<size_t>(index)];
    return TRUE;
}

void StvClearShellExecuteLog()
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    ShellLog().clear();
}

}  // extern "C"
