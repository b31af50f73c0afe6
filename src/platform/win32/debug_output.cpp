// Debug output: what the original platform shows in an attached debugger goes
// to standard error here, when asked for, and always to a test's sink.
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// -1 until the environment has been read or a caller has decided.
std::atomic<int> g_toStandardError{-1};
std::atomic<StvDebugSink> g_sink{nullptr};

bool ToStandardError()
{
    int on = g_toStandardError.load();
    if (on < 0) {
        const char* setting = std::getenv("STV_DEBUG_OUTPUT");
        const int fromEnvironment = (setting && std::strcmp(setting, "1") == 0) ? 1 : 0;
        // A caller that decided meanwhile keeps its decision.
        g_toStandardError.compare_exchange_strong(on, fromEnvironment);
        on = g_toStandardError.load();
    }
    return on > 0;
}

void Emit(const std::string& utf8)
{
    if (StvDebugSink sink = g_sink.load())
        sink(utf8.c_str());
    if (ToStandardError())
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

}  // namespace

extern "C" {

void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (text)
        Emit(StvAnsiToUtf8(text));
}

void WINAPI OutputDebugStringW(LPCWSTR text)
{
    if (text)
        Emit(StvUtf16ToUtf8(std::u16string_view(text, StvWideLength(text))));
}

void StvSetDebugOutput(BOOL on)
{
    g_toStandardError.store(on ? 1 : 0);
}

void StvSetDebugSink(StvDebugSink sink)
{
    g_sink.store(sink);
}

}  // extern "C"
