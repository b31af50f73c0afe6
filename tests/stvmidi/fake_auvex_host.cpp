// The test program's side of the fake Auvex library: the one script it
// answers from, and the module hooks of the string classes the pitch engine
// is built with here.
#include "stvmidi/fake_auvex/fake_auvex_script.h"
#include "stvmidi/fake_auvex_support.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"

extern "C" __attribute__((visibility("default"))) fake_auvex::Script* FakeAuvexHostScript()
{
    static fake_auvex::Script script;
    return &script;
}

// No string of the test program is asked for by the engine.
char* LoadResString(int, char* buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    return buffer;
}

void ReportStringOverflow() {}

namespace fake_auvex {

Script& TestScript()
{
    return *FakeAuvexHostScript();
}

void ResetScript()
{
    TestScript() = Script();
}

std::string FakeLibraryFolder()
{
    char exe[4096] = "";
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? size_t(n) : 0);
    // The test program runs from a folder below the build's program folder,
    // which holds the fake library's folder.
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    slash = path.rfind('/');
    return (slash == std::string::npos ? std::string("..") : path.substr(0, slash)) + "/fake_auvex";
}

void FindFakeLibraryByName(bool found)
{
    // The real library is reachable by plain name from the platform's own
    // folder: a library that must not be found is hidden instead.
    StvHideModule("Auvex.dll", found ? FALSE : TRUE);
    if (found)
        setenv("STV_MODULE_PATH", FakeLibraryFolder().c_str(), 1);
    else
        unsetenv("STV_MODULE_PATH");
}

int CountScriptCalls(const std::string& call)
{
    int n = 0;
    for (const std::string& c : TestScript().calls)
        n += c == call ? 1 : 0;
    return n;
}

int IndexOfCall(const std::string& call, int from)
{
    const std::vector<std::string>& calls = TestScript().calls;
    for (size_t k = size_t(from < 0 ? 0 : from); k < calls.size(); ++k)
        if (calls[k] == call)
            return int(k);
    return -1;
}

}  // namespace fake_auvex
