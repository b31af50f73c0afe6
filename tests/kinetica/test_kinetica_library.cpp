/*
 * Loads the built plug-in as a shared library and drives it through its exported entry points, as
 * a host program would. Symbols are looked up by name, cast to the function types below and called
 * directly. The fake host linked into this test answers the library's calls and logs them, so the
 * last checks read that log to show that the two are bound to each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "kinetica/fake_sx_host.h"
#include "win32/winbase.h"

namespace test_kinetica_library {

struct EREGION;
using EnumerateProc = int16_t (*)(HWND, int16_t, stvabi::MenuItemRecord*);
using InvokeProc = int16_t (*)(HWND, int16_t, EREGION*, EREGION*);
using VersionProc = uint32_t (*)(uint32_t);

std::string LibraryPath()
{
    // Starts from the running test's own path, so the working directory does not matter. With
    // /opt/t/run the result is /opt/t/Internal Plug-ins/KN.so; the path must contain a slash.
    char exe[4096] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string folder(exe);
    folder.resize(folder.rfind('/'));
    return folder + "/Internal Plug-ins/KN.so";
}

TEST(KineticaLibrary, TheBuiltLibraryBindsTheHostAndExportsOnlyItsEntryPoints)
{
    HMODULE library = LoadLibraryA(LibraryPath().c_str());
    ASSERT_NE(library, nullptr) << LibraryPath();
    static const char* const kEntryPoints[] = {"StavioExtensionVersion", "StavioExtensionInit",
                                               "StavioExtensionEnumerate", "StavioExtensionInvoke",
                                               "StavioExtensionGetMenuStatus", "StavioExtensionTerminate"};
    for (const char* name : kEntryPoints)
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    // The plug-in's own names stay inside: the host's BeginEdit or
    // NextRecord can never bind to them.
    EXPECT_EQ(GetProcAddress(library, "_ZN8kinetica9BeginEditEPKcj"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_ZN8kinetica5ModelEv"), nullptr);

    auto version = reinterpret_cast<VersionProc>(reinterpret_cast<void*>(GetProcAddress(library, "StavioExtensionVersion")));
    auto enumerate = reinterpret_cast<EnumerateProc>(reinterpret_cast<void*>(GetProcAddress(library, "StavioExtensionEnumerate")));
    auto invoke = reinterpret_cast<InvokeProc>(reinterpret_cast<void*>(GetProcAddress(library, "StavioExtensionInvoke")));
    // Fatal on failure, because the calls below would otherwise go through a null pointer.
    ASSERT_TRUE(version && enumerate && invoke);
    EXPECT_EQ(version(0x10000000), 0x10000000u);
    stvabi::MenuItemRecord record{};
    EXPECT_EQ(enumerate(nullptr, 0, &record), 1);
    EXPECT_STREQ(record.menuText, "Apply Kinetica...");
    EXPECT_STREQ(record.undoText, "Kinetica Settings") << "its own string table";

    fake_sx_host::Reset(1, 2);
    EXPECT_EQ(invoke(nullptr, 3, nullptr, nullptr), 0);
    // The log belongs to the test program, so an entry here proves the library's call reached it.
    EXPECT_EQ(fake_sx_host::CountLog("start:Kinetica Settings"), 1);
    EXPECT_EQ(fake_sx_host::CountLog("create"), 1) << "the style record, through the program's exports";
    FreeLibrary(library);
}

}  // namespace test_kinetica_library
