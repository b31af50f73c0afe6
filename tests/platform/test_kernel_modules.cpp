// Modules: Windows module names found as shared objects, load counts, entry
// points and file names.
#include "win32/module_load_failure.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kernel_modules_test {

namespace fs = std::filesystem;

namespace {

// Checks how Windows module names are turned into shared object files, and how the resulting
// handles are counted, searched and refused. Small helpers give the program's own path and folder,
// the expected values for much of the path checking. Tests that need special files build them in a
// temporary folder and reach them by full path or through STV_MODULE_PATH. Load counts, that
// variable, the working folder and the debug sink belong to the whole process, so a test has to
// put them back for the next one.
std::string ProgramPath()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and gives an empty string.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string ProgramFolder()
{
    return fs::path(ProgramPath()).parent_path().string();
}

std::string ModulePath(HMODULE module)
{
    char buffer[4096];
    // A failed call returns 0 and so gives an empty string. A null handle is no failure: it names
    // the running program.
    const DWORD n = GetModuleFileNameA(module, buffer, sizeof(buffer));
    return std::string(buffer, n);
}

std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

TEST(KernelModules, ResourceLibraryIsFoundBesideTheProgramUnderItsWindowsName)
{
    HMODULE module = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePath(module), ProgramFolder() + "/VISTELRES.so");
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(KernelModules, EverySpellingOfTheNameGivesTheSameModule)
{
    HMODULE first = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(first, nullptr);
    // The spellings differ in case, extension, a trailing dot and the kind of slash. Each has to
    // lead to the module already loaded, not to a second one.
    const std::string spellings[] = {
        "VISTELRES",
        "vistelres.dll",
        "VISTELRES.so",
        "VISTELRES.",
        Backslashed(ProgramFolder()) + "\\VISTELRES.DLL",
        ProgramFolder() + "/vistelres.DLL",
    };
    for (const std::string& name : spellings) {
        SCOPED_TRACE(name);
        HMODULE again = LoadLibraryA(name.c_str());
        EXPECT_EQ(again, first);
        // Each load that succeeds adds one to the count, so it is paired with a free here. The
        // module then stays loaded through the whole loop on the first load alone.
        if (again) {
            EXPECT_TRUE(FreeLibrary(again));
        }
    }
    EXPECT_TRUE(FreeLibrary(first));
}

TEST(KernelModules, LoadCountKeepsTheModuleUntilTheLastFree)
{
    HMODULE first = LoadLibraryA("VISTELRES.DLL");
    HMODULE second = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleA("VISTELRES.DLL"), first);  // one load left
    WCHAR text[32];
    // The string is read after one of two frees to show that the resources are still usable, not
    // just the handle. The result 3 counts characters without the terminating zero.
    EXPECT_EQ(LoadStringW(first, 7937, text, 32), 3);

    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(GetModuleHandleA("VISTELRES.DLL"), nullptr);
    SetLastError(0);
    // The handle value is still at hand, but its count has reached zero, so one more free is
    // refused as an invalid handle.
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(KernelModules, AnAddressNamesTheModuleWhoseFileHoldsIt)
{
    // The second flag makes the lookup leave the load count alone. Without it a found handle would
    // have to be freed too, and the single free at the end would not unload the library.
    constexpr DWORD kFromAddress =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE library = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(library, nullptr);
    FARPROC inLibrary = GetProcAddress(library, "StvModuleResources");
    ASSERT_NE(inLibrary, nullptr);
    HMODULE found = nullptr;
    EXPECT_TRUE(GetModuleHandleExA(kFromAddress, reinterpret_cast<LPCSTR>(inLibrary), &found));
    EXPECT_EQ(found, library);
    // The helper function is compiled into the test program, so its address lies in the executable
    // and the program's own handle is the answer.
    EXPECT_TRUE(GetModuleHandleExA(kFromAddress, reinterpret_cast<LPCSTR>(&ProgramFolder), &found));
    EXPECT_EQ(found, GetModuleHandleA(nullptr));
    // A local variable lives on the stack, which belongs to no module file. The lookup fails and
    // also resets the handle left over from the lookup before.
    const char local = 0;
    SetLastError(0);
    EXPECT_FALSE(GetModuleHandleExA(kFromAddress, &local, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    SetLastError(0);
    // Looking up by address without the unchanged-count flag is refused, even though the address
    // itself is good.
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(inLibrary),
                                    &found));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The load count stayed as it was: one free unloads the library.
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleA("VISTELRES.DLL"), nullptr);
}

TEST(KernelModules, MissingModuleAnswersNullWithModuleNotFound)
{
    // An empty name and a bare extension leave no file to look for, and they report the same error
    // as a name that is simply absent. Only a null pointer counts as a bad parameter.
    const char* names[] = {"NoSuchModule.dll", "uxtheme.dll", "/no/such/folder/Thing.DLL", "",
                           ".dll"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    }
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetModuleHandleA("NoSuchModule.dll"), nullptr);
}

namespace {
std::string g_debugText;
void KeepDebugText(const char* text)
{
    // Text is appended, not assigned, so a message that arrives in several calls is still found
    // whole.
    g_debugText += text;
}
}  // namespace

TEST(KernelModules, FileThatIsNoLibraryFailsAndSaysWhy)
{
    // The process id in the folder name keeps test programs that run at the same time out of each
    // other's files.
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_broken_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the load tries to read it.
    std::ofstream(folder / "Broken.so", std::ios::binary) << "not an ELF file";
    g_debugText.clear();
    StvSetDebugSink(KeepDebugText);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA((folder / "Broken.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // The sink is taken away before the folder is removed, so output from later tests no longer
    // ends up in the global text.
    StvSetDebugSink(nullptr);
    EXPECT_NE(g_debugText.find("LoadLibrary: "), std::string::npos) << g_debugText;
    fs::remove_all(folder);
}

// Each way a library fails to load is told apart, with the file it
// concerned and the system loader's words as detail.
TEST(KernelModules, AFailedLoadSaysWhichFileAndWhy)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_failures_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "Text.so", std::ios::binary) << "not an ELF file";
    fs::copy_file(fs::path(ProgramFolder()) / "VISTELRES.so", folder / "Foreign.so",
                  fs::copy_options::overwrite_existing);
    {
        // Opening for both input and output keeps the copied library's content; output alone would
        // empty the file. The enclosing block closes the stream, so the change is written before
        // the load.
        std::fstream file(folder / "Foreign.so", std::ios::binary | std::ios::in | std::ios::out);
        // An ELF header starts with 16 identification bytes and a 2-byte type, so the machine
        // field begins at offset 18. The two bytes written, low byte first, make 0x0028, and the
        // rest of the file stays a proper library.
        file.seekp(18);  // e_machine: another processor's
        file.put(char(0x28));
        file.put(char(0));
    }

    EXPECT_EQ(LoadLibraryA((folder / "Text.dll").c_str()), nullptr);
    // The record describes the latest load only, so it is fetched after each attempt and before
    // the next one replaces it.
    StvModuleLoadFailure failure = StvLastModuleLoadFailure();
    EXPECT_EQ(failure.kind, StvModuleFailure::kNotALibrary);
    EXPECT_EQ(failure.path, (folder / "Text.so").string());
    EXPECT_FALSE(failure.detail.empty());

    EXPECT_EQ(LoadLibraryA((folder / "Foreign.dll").c_str()), nullptr);
    failure = StvLastModuleLoadFailure();
    EXPECT_EQ(failure.kind, StvModuleFailure::kOtherMachine);
    EXPECT_EQ(failure.path, (folder / "Foreign.so").string());

    EXPECT_EQ(LoadLibraryA("NoSuchModuleAnywhere.dll"), nullptr);
    failure = StvLastModuleLoadFailure();
    EXPECT_EQ(failure.kind, StvModuleFailure::kNotFound);
    // No folder was given and no file was found, so the path is just the name with its extension
    // changed from .dll to .so.
    EXPECT_EQ(failure.path, "NoSuchModuleAnywhere.so");

    // A load that succeeds leaves nothing to report.
    HMODULE module = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(StvLastModuleLoadFailure().kind, StvModuleFailure::kNone);
    FreeLibrary(module);
    fs::remove_all(folder);
}

// The loader's words for a missing symbol and a missing library it needs
// name what is missing.
TEST(KernelModules, TheLoadersWordsNameTheMissingSymbolOrLibrary)
{
    const std::string library = (fs::path(ProgramFolder()) / "VISTELRES.so").string();
    // The classifier gets the message as plain text, so no broken library has to be built. For a
    // missing symbol the name is what follows the last colon.
    StvModuleLoadFailure failure =
        StvClassifyModuleFailure(library, library + ": undefined symbol: SX_NotThere");
    EXPECT_EQ(failure.kind, StvModuleFailure::kMissingSymbol);
    EXPECT_EQ(failure.missing, "SX_NotThere");
    // Here the message starts with a file other than the library being loaded. That marks a
    // dependency as missing, and its name is the part before the first colon.
    failure = StvClassifyModuleFailure(library, "libgone.so.3: cannot open shared object file: No such file or directory");
    EXPECT_EQ(failure.kind, StvModuleFailure::kMissingDependency);
    EXPECT_EQ(failure.missing, "libgone.so.3");
    EXPECT_EQ(failure.detail, "libgone.so.3: cannot open shared object file: No such file or directory");
}

TEST(KernelModules, ModulePathFoldersAreSearchedAfterTheProgramFolder)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_modules_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(ProgramFolder()) / "VISTELRES.so", folder / "OtherRes.so",
                  fs::copy_options::overwrite_existing);
    // The list holds a folder that does not exist, an empty entry between two colons and a folder
    // with a trailing slash. None of them may stop the search or show up in the reported path.
    const std::string searchPath = "/no/such/folder::" + folder.string() + "/";
    setenv("STV_MODULE_PATH", searchPath.c_str(), 1);

    HMODULE module = LoadLibraryA("OTHERRES.DLL");
    // The variable is removed before the first ASSERT, because a failed ASSERT leaves the test at
    // once and would pass the setting on to later tests.
    unsetenv("STV_MODULE_PATH");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePath(module), fs::canonical(folder / "OtherRes.so").string());
    // The copy is a module of its own, with its own table.
    HMODULE original = LoadLibraryA("VISTELRES.DLL");
    EXPECT_NE(original, nullptr);
    // The two files have the same bytes, yet they are separate modules with separate handles,
    // because a module goes by its file and not by its content.
    EXPECT_NE(module, original);
    char text[32];
    EXPECT_EQ(LoadStringA(module, 7936, text, 32), 13);
    EXPECT_STREQ(text, "Stavio Vistel");
    EXPECT_TRUE(FreeLibrary(original));
    EXPECT_TRUE(FreeLibrary(module));
    fs::remove_all(folder);
}

// Code never comes from the folder the program was started in: a name with
// a relative folder is looked for below the program's folder and the
// module path's folders only.
TEST(KernelModules, ANameWithARelativeFolderIsNeverLoadedFromTheWorkingFolder)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_relative_" + std::to_string(getpid()));
    fs::create_directories(folder / "Support");
    fs::copy_file(fs::path(ProgramFolder()) / "VISTELRES.so", folder / "Support" / "WorkRes.so",
                  fs::copy_options::overwrite_existing);
    // The working folder belongs to the whole process. It is changed for the one load only and
    // restored before anything is checked.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    HMODULE module = LoadLibraryA("Support\\WorkRes.dll");
    const StvModuleLoadFailure failure = StvLastModuleLoadFailure();
    fs::current_path(previous);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(failure.kind, StvModuleFailure::kNotFound);
    // The failure names the place below the program's folder, with the backslash turned into a
    // slash. The copy in the working folder was there but was not considered.
    EXPECT_EQ(failure.path, ProgramFolder() + "/Support/WorkRes.so");
    if (module)
        FreeLibrary(module);

    // The module path is one of the program's folders.
    setenv("STV_MODULE_PATH", folder.c_str(), 1);
    // The same name now loads because its folder is on the module path, which shows that the file
    // was good and only its place kept it out before.
    module = LoadLibraryA("Support\\WorkRes.dll");
    unsetenv("STV_MODULE_PATH");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePath(module), fs::canonical(folder / "Support" / "WorkRes.so").string());
    EXPECT_TRUE(FreeLibrary(module));
    fs::remove_all(folder);
}

// The first file of the name that is there is the module: when it is broken
// the load fails and says why, and no copy found later stands in for it.
TEST(KernelModules, ABrokenLibraryFoundFirstIsNotReplacedByALaterCopy)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("stv_first_" + std::to_string(getpid()));
    fs::create_directories(folder / "first");
    fs::create_directories(folder / "later");
    std::ofstream(folder / "first" / "FirstRes.so", std::ios::binary) << "not an ELF file";
    fs::copy_file(fs::path(ProgramFolder()) / "VISTELRES.so", folder / "later" / "FirstRes.so",
                  fs::copy_options::overwrite_existing);
    // Order matters here: the broken file's folder comes first and the good copy's second, so a
    // search that went on after the failure would load the copy.
    const std::string searchPath = (folder / "first").string() + ":" + (folder / "later").string();
    setenv("STV_MODULE_PATH", searchPath.c_str(), 1);
    HMODULE module = LoadLibraryA("FIRSTRES.DLL");
    const StvModuleLoadFailure failure = StvLastModuleLoadFailure();
    unsetenv("STV_MODULE_PATH");
    // The path is worked out only when the check fails, and the handle is then not null, so the
    // message names the file that was wrongly loaded.
    EXPECT_EQ(module, nullptr) << ModulePath(module);
    EXPECT_EQ(failure.kind, StvModuleFailure::kNotALibrary);
    EXPECT_EQ(failure.path, (folder / "first" / "FirstRes.so").string());
    if (module)
        FreeLibrary(module);
    fs::remove_all(folder);
}

TEST(KernelModules, SystemLoaderFindsLibrariesUnderTheirLibName)
{
    HMODULE module = LoadLibraryA("stvplatform.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fs::path(ModulePath(module)).filename(), "libstvplatform.so");
    // Equal addresses show that the handle stands for the library this program already uses, not
    // for a second copy of it.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "GetACP")),
              reinterpret_cast<void*>(&GetACP));
    // The platform library has no resources of its own, and the tables of the
    // libraries it depends on are not taken for its own.
    SIZE_T size = 1;
    // The size starts at 1, so the zero checked next must have been written by the call.
    EXPECT_EQ(StvFindModuleResource(module, "strings", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(KernelModules, GetProcAddressFindsExportsAndReportsMissingOnes)
{
    HMODULE module = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(module, nullptr);
    // Through void (*)(), the one function type that any other is cast to without a warning.
    auto version = reinterpret_cast<int (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "StvResourceLibraryVersion")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 1);

    // A null name and an ordinal in a library without that ordinal are answered like an unknown
    // name. The casts give the list a single element type.
    for (LPCSTR name : {"NoSuchEntry", static_cast<LPCSTR>(nullptr), LPCSTR(MAKEINTRESOURCEA(1))}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(KernelModules, ProgramModuleIsTheRunningExecutable)
{
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), program);
    EXPECT_EQ(ModulePath(program), ProgramPath());
    EXPECT_EQ(ModulePath(nullptr), ProgramPath());
    // The program is never unloaded.
    EXPECT_TRUE(FreeLibrary(program));
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    // Its exported functions are found through it.
    EXPECT_NE(GetProcAddress(program, "StvModuleResources"), nullptr);
}

TEST(KernelModules, ModuleFileNameIsCutToTheBuffer)
{
    const std::string path = ProgramPath();
    // Five bytes hold four characters and the terminating zero. The result is then the buffer size
    // 5, not the 4 characters copied, and the x filling would show if the zero were not written.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(buffer), path.substr(0, 4));

    WCHAR wide[4096];
    const DWORD n = GetModuleFileNameW(nullptr, wide, 4096);
    // This has to be an ASSERT: the comparison below reads as many wide characters as the path has
    // bytes, which is right only when both lengths agree.
    ASSERT_EQ(n, path.size());  // the test folders are plain ASCII
    EXPECT_TRUE(std::equal(path.begin(), path.end(), wide));
    EXPECT_EQ(wide[n], 0);
}

TEST(KernelModules, WideNamesLoadLikeNarrowOnes)
{
    HMODULE narrow = LoadLibraryA("VISTELRES.DLL");
    HMODULE wide = LoadLibraryW(u"VistelRes.dll");
    EXPECT_NE(narrow, nullptr);
    EXPECT_EQ(wide, narrow);
    EXPECT_EQ(GetModuleHandleW(u"VISTELRES.DLL"), narrow);
    // Both loads gave the same handle, but each added to the count, so two frees are needed.
    FreeLibrary(wide);
    FreeLibrary(narrow);
}

TEST(KernelModules, HandlesThatAreNoModulesAreRefused)
{
    // The address is readable memory but was never handed out as a module, so the calls have to
    // recognise their own handles instead of relying on the pointer.
    int notAModule = 0;
    HMODULE bogus = reinterpret_cast<HMODULE>(&notAModule);
    char buffer[16] = "unchanged";
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Null stands for the program when a file name is asked for, but it cannot be freed.
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetModuleFileNameA(bogus, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(GetProcAddress(bogus, "GetACP"), nullptr);
    EXPECT_EQ(LoadStringA(bogus, 2132, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(KernelModules, ThreadsLoadAndFreeTheSameModuleSafely)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    // Each thread writes only its own element and the vector is never resized, so no lock is
    // needed. The counters are read after all threads have been joined.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                HMODULE module = LoadLibraryA("VISTELRES.DLL");
                WCHAR text[16];
                // The tests run from left to right: a null handle is not used further, and a wrong
                // string skips the free. Such a skipped free leaves a load behind, which would
                // also show in the final check.
                if (!module || LoadStringW(module, 7937, text, 16) != 3 || !FreeLibrary(module))
                    ++failures[size_t(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
    // After 4 times 50 balanced rounds the count must be back at zero; a lost or doubled update
    // would leave the module loaded or make a round fail.
    EXPECT_EQ(GetModuleHandleA("VISTELRES.DLL"), nullptr);
}

}  // namespace kernel_modules_test
