// The attach hook of a library and its export ordinals.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <vector>

namespace kernel_module_hooks_test {

// Loads and frees a test library and checks when it calls back into this program, and what it
// exports by number. The exported report function appends each call to one static list and answers
// from one static flag. The tests read that list and set that flag. Both outlive a single test, so
// tests that count calls clear the list first, and the refusal must be switched off again.
struct HookCall {
    HINSTANCE module;
    DWORD reason;
};

std::vector<HookCall>& HookCalls()
{
    static std::vector<HookCall> calls;
    return calls;
}

bool& RefuseAttach()
{
    static bool refuse = false;
    return refuse;
}

}  // namespace kernel_module_hooks_test

// C linkage and default visibility let a library loaded into this process find the function by its
// plain name.
extern "C" __attribute__((visibility("default"))) BOOL KernelModulesTestHookReport(HINSTANCE module, DWORD reason)
{
    kernel_module_hooks_test::HookCalls().push_back({module, reason});
    // Only an attach can be refused; a detach is answered TRUE even while the flag is set.
    return reason == DLL_PROCESS_ATTACH && kernel_module_hooks_test::RefuseAttach() ? FALSE : TRUE;
}

namespace kernel_module_hooks_test {

TEST(KernelModuleHooks, AttachOnFirstLoadDetachOnLastFree)
{
    HookCalls().clear();
    HMODULE module = LoadLibraryA("HOOKEDMOD.DLL");
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(HookCalls().size(), 1u);
    EXPECT_EQ(HookCalls()[0].module, module);
    EXPECT_EQ(HookCalls()[0].reason, DWORD(DLL_PROCESS_ATTACH));
    // The second load only raises the count, so the hook calls go 1, 1, 1 and reach 2 at the last
    // free.
    EXPECT_EQ(LoadLibraryA("HOOKEDMOD.DLL"), module);
    EXPECT_EQ(HookCalls().size(), 1u);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(HookCalls().size(), 1u);
    EXPECT_TRUE(FreeLibrary(module));
    ASSERT_EQ(HookCalls().size(), 2u);
    EXPECT_EQ(HookCalls()[1].reason, DWORD(DLL_PROCESS_DETACH));
}

TEST(KernelModuleHooks, RefusedAttachUndoesTheLoad)
{
    HookCalls().clear();
    RefuseAttach() = true;
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("HOOKEDMOD.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(GetModuleHandleA("HOOKEDMOD.DLL"), nullptr);
    RefuseAttach() = false;
    HMODULE module = LoadLibraryA("HOOKEDMOD.DLL");
    ASSERT_NE(module, nullptr);
    // The refused load and the accepted one report one attach each, which makes 2.
    EXPECT_EQ(HookCalls().size(), 2u);  // a refused attach is not followed by a detach
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(KernelModuleHooks, OrdinalsComeFromTheModulesOwnTable)
{
    HMODULE module = LoadLibraryA("HOOKEDMOD.DLL");
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<int (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(7))));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(8)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    // The program's own handle has no ordinal table.
    EXPECT_EQ(GetProcAddress(nullptr, MAKEINTRESOURCEA(7)), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace kernel_module_hooks_test
