// Dynamic libraries on dlopen. A module name of the original platform
// ("VISTELRES.DLL") is mapped onto a shared object ("VISTELRES.so") and
// searched where the program's own modules lie; each loaded file is one
// module object with a load count, and its handle is that object.
#include "win32/module_load_failure.h"
#include "win32/module_ordinals.h"
#include "win32/module_table.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::mutex g_modulesMutex;
// Held through a whole load or unload, the library's attach or detach hook
// included, so that no thread finds a module that another is still
// attaching or already unloading. Re-entrant: a hook may load modules itself.
std::recursive_mutex g_loaderMutex;

// Left to the end of the process on purpose: modules may still be asked for
// texts from static destructors.
std::vector<std::unique_ptr<StvModule>>& Modules()
{
    static auto* modules = new std::vector<std::unique_ptr<StvModule>>;
    return *modules;
}

// Why this thread's last load failed; cleared by a load that succeeds.
thread_local StvModuleLoadFailure t_lastFailure;

std::string ExecutablePath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (size_t(n) < buffer.size())
            return std::string(buffer.data(), size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

void* LinkMapOf(void* dl)
{
    struct link_map* map = nullptr;
    if (dl && dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0)
        return map;
    return nullptr;
}

// The full path of a loaded file, from the loader's own record.
std::string LoadedPath(void* dl, const std::string& fallback)
{
    auto* map = static_cast<struct link_map*>(LinkMapOf(dl));
    std::string path = (map && map->l_name && map->l_name[0]) ? map->l_name : fallback;
    if (char* full = realpath(path.c_str(), nullptr)) {
        path = full;
        std::free(full);
    }
    return path;
}

std::vector<const StvBuiltinModule*>& BuiltinModules()
{
    static auto* modules = new std::vector<const StvBuiltinModule*>;
    return *modules;
}

// Module names (their shared-object form) that tests have hidden.
std::vector<std::string>& HiddenModules()
{
    static auto* hidden = new std::vector<std::string>;
    return *hidden;
}

bool IsHiddenLocked(const std::string& soName)
{
    for (const std::string& name : HiddenModules()) {
        if (strcasecmp(name.c_str(), soName.c_str()) == 0)
            return true;
    }
    return false;
}

StvModule* ProgramModuleLocked()
{
    static StvModule* program = nullptr;
    if (!program) {
        auto module = std::make_unique<StvModule>();
        module->dl = dlopen(nullptr, RTLD_NOW);
        module->linkMap = LinkMapOf(module->dl);
        module->path = ExecutablePath();
        module->isProgram = true;
        module->loadCount = 1;
        program = module.get();
        Modules().push_back(std::move(module));
    }
    return program;
}

StvModule* FindLocked(HMODULE handle)
{
    for (const auto& module : Modules()) {
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module.get();
    }
    return nullptr;
}

// The file name a module name stands for on this platform: separators made
// '/', a Windows extension replaced by ".so". A file named with its folder
// that is there as named (a plug-in ".sxt") is taken as it stands.
std::string SharedObjectName(const char* name)
{
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    struct stat info;
    if (slash != std::string::npos && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return path;
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (EndsWithNoCase(base, ".dll") || EndsWithNoCase(base, ".exe"))
        base.resize(base.size() - 4);
    while (!base.empty() && base.back() == '.')
        base.pop_back();  // "NAME." is the Windows way to say "no extension"
    if (base.empty())
        return {};
    if (!EndsWithNoCase(base, ".so") && base.find(".so.") == std::string::npos)
        base += ".so";
    return folder + base;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The file `name` in `folder`; on the original platform file names ignore
// case, so a name that differs only in case is taken when the exact one is missing.
std::string FindInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return {};
    const std::string exact = JoinPath(folder, name);
    if (access(exact.c_str(), F_OK) == 0)
        return exact;
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = JoinPath(folder, entry->d_name);
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// The folders of STV_MODULE_PATH, in order, without trailing slashes.
std::vector<std::string> ModulePathFolders()
{
    std::vector<std::string> result;
    const char* searchPath = std::getenv("STV_MODULE_PATH");
    if (!searchPath)
        return result;
    std::string folders(searchPath);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!folder.empty())
            result.push_back(folder);
        start = end + 1;
    }
    return result;
}

// The places a module name is looked for, in order. Code is loaded only
// from the program's own folders and from full paths, never from the
// folder the program was started in: a full path is looked for there only;
// a name with a relative folder below the program's folder, then below each
// STV_MODULE_PATH folder (when found nowhere, the one below the program's
// folder is the one named missing); a plain name beside the program, in
// STV_MODULE_PATH and by the system loader.
std::vector<std::string> Candidates(const std::string& soName)
{
    std::vector<std::string> candidates;
    auto add = [&](const std::string& path) {
        if (!path.empty() &&
            std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(path);
    };
    if (soName.find('/') != std::string::npos) {
        if (soName[0] == '/') {
            const std::string found = FindInFolder(FolderOf(soName), BaseOf(soName));
            candidates.push_back(found.empty() ? soName : found);
            return candidates;
        }
        const std::string besideProgram = JoinPath(FolderOf(ExecutablePath()), soName);
        add(FindInFolder(FolderOf(besideProgram), BaseOf(soName)));
        for (const std::string& folder : ModulePathFolders()) {
            const std::string below = JoinPath(folder, soName);
            add(FindInFolder(FolderOf(below), BaseOf(soName)));
        }
        if (candidates.empty())
            candidates.push_back(besideProgram);
        return candidates;
    }
    add(FindInFolder(FolderOf(ExecutablePath()), soName));
    for (const std::string& folder : ModulePathFolders())
        add(FindInFolder(folder, soName));
    add(soName);
    if (soName.compare(0, 3, "lib") != 0)
        add("lib" + soName);
    return candidates;
}

// The program asked for by its own name ("StavioVistel.exe").
bool NamesProgram(const std::string& soName)
{
    const std::string exe = BaseOf(ExecutablePath());
    return !exe.empty() && strcasecmp(BaseOf(soName).c_str(), (exe + ".so").c_str()) == 0;
}

// The first four bytes, class, byte order and machine of an ELF file's
// header, as they stand in the file.
struct ElfIdentity {
    bool elf = false;
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    unsigned char machine[2] = {};
};

bool ReadElfIdentity(const std::string& path, ElfIdentity& identity)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char header[EI_NIDENT + 4] = {};
    const size_t n = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    identity.elf = n == sizeof header && std::memcmp(header, ELFMAG, SELFMAG) == 0;
    if (identity.elf) {
        identity.elfClass = header[EI_CLASS];
        identity.byteOrder = header[EI_DATA];
        // e_machine follows e_type, right after the identification bytes.
        identity.machine[0] = header[EI_NIDENT + 2];
        identity.machine[1] = header[EI_NIDENT + 3];
    }
    return true;
}

// The name the system loader's message begins with ("NAME: what").
std::string LoaderSubject(const std::string& text, size_t colon)
{
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

// Records a failure of this thread's load of `soName`.
void NoteNotFound(const std::string& soName)
{
    t_lastFailure = StvModuleLoadFailure{};
    t_lastFailure.kind = StvModuleFailure::kNotFound;
    t_lastFailure.path = soName;
}

// Loads (or, with `onlyLoaded`, finds) a module under the table's lock;
// counts a load unless onlyLoaded. `note` receives why a file that is there
// did not load.
HMODULE OpenModuleLocked(const std::string& soName, bool onlyLoaded, std::string& note, bool& fresh)
{
    fresh = false;
    StvModule* program = ProgramModuleLocked();
    if (soName.empty()) {
        if (!onlyLoaded)
            NoteNotFound(soName);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (NamesProgram(soName))
        return reinterpret_cast<HMODULE>(program);
    if (IsHiddenLocked(BaseOf(soName))) {
        if (!onlyLoaded)
            NoteNotFound(soName);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (const StvBuiltinModule* builtin : BuiltinModules()) {
        if (strcasecmp(SharedObjectName(builtin->fileName).c_str(), BaseOf(soName).c_str()) != 0)
            continue;
        for (const auto& module : Modules()) {
            if (module->builtin == builtin) {
                if (!onlyLoaded)
                    ++module->loadCount;
                return reinterpret_cast<HMODULE>(module.get());
            }
        }
        if (onlyLoaded) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        auto module = std::make_unique<StvModule>();
        module->builtin = builtin;
        module->path = JoinPath(FolderOf(ExecutablePath()), builtin->fileName);
        module->loadCount = 1;
        HMODULE handle = reinterpret_cast<HMODULE>(module.get());
        Modules().push_back(std::move(module));
        return handle;
    }

    const int mode = RTLD_NOW | RTLD_LOCAL | (onlyLoaded ? RTLD_NOLOAD : 0);
    void* dl = nullptr;
    std::string openedAs;
    // The first file that was there and did not load is what the failure
    // is about; a name found nowhere is one not found.
    StvModuleLoadFailure failure;
    const std::vector<std::string> candidates = Candidates(soName);
    for (const std::string& candidate : candidates) {
        dl = dlopen(candidate.c_str(), mode);
        if (dl) {
            openedAs = candidate;
            break;
        }
        const char* why = dlerror();
        if (onlyLoaded)
            continue;
        const bool named = candidate.find('/') != std::string::npos;
        if (named && access(candidate.c_str(), F_OK) == 0) {
            if (why)
                note += std::string("LoadLibrary: ") + why + "\n";
            if (failure.kind == StvModuleFailure::kNone)
                failure = StvClassifyModuleFailure(candidate, why ? why : "");
            // The file found first is the module: another copy further on
            // (the system loader's, through the run path) never stands in
            // for one that is there and broken.
            break;
        } else if (!named && why && failure.kind == StvModuleFailure::kNone) {
            // The system loader found a file of that name that did not load,
            // or only a library it needs is missing.
            const std::string text(why);
            const std::string subject = LoaderSubject(text, text.find(": "));
            if (subject != candidate || text.find("cannot open shared object file") == std::string::npos)
                failure = StvClassifyModuleFailure(subject.compare(0, 1, "/") == 0 ? subject : std::string(), text);
        }
    }
    if (!dl) {
        if (!onlyLoaded) {
            // A name with a folder found nowhere is missing where it was
            // looked for first.
            if (failure.kind == StvModuleFailure::kNone)
                NoteNotFound(soName.find('/') != std::string::npos ? candidates[0] : soName);
            else
                t_lastFailure = failure;
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (const auto& module : Modules()) {
        if (module->dl == dl) {
            dlclose(dl);  // the module already holds its own reference
            if (!onlyLoaded && !module->isProgram)
                ++module->loadCount;
            return reinterpret_cast<HMODULE>(module.get());
        }
    }
    auto module = std::make_unique<StvModule>();
    module->dl = dl;
    module->linkMap = LinkMapOf(dl);
    module->path = LoadedPath(dl, openedAs);
    module->loadCount = 1;
    module->pinned = onlyLoaded;
    fresh = !onlyLoaded;
    HMODULE handle = reinterpret_cast<HMODULE>(module.get());
    Modules().push_back(std::move(module));
    return handle;
}

constexpr const char* kAttachHookName = "DllMain";
constexpr const char* kOrdinalTableName = "StvModuleOrdinals";

StvModule* FindModule(HMODULE handle)
{
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    return FindLocked(handle);
}

// Calls the library's own DllMain, when it has one; TRUE without one.
BOOL CallAttachHook(HMODULE handle, DWORD reason)
{
    StvModule* module = FindModule(handle);
    if (!module || module->isProgram)
        return TRUE;
    void* hook = StvFindOwnSymbol(module, kAttachHookName);
    if (!hook)
        return TRUE;
    return reinterpret_cast<StvDllMainProc>(hook)(handle, reason, nullptr);
}

// Closes the file of a module whose count reached zero and drops its object.
// The detach hook, when asked for, runs first and outside the lock.
void UnloadModule(HMODULE handle, bool detach)
{
    if (detach)
        CallAttachHook(handle, DLL_PROCESS_DETACH);
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    StvModule* module = FindLocked(handle);
    if (!module)
        return;
    if (module->dl)
        dlclose(module->dl);
    auto& modules = Modules();
    modules.erase(std::find_if(modules.begin(), modules.end(),
                               [&](const auto& entry) { return entry.get() == module; }));
}

FARPROC FindOrdinal(const StvModule* module, uint16_t ordinal)
{
    void* symbol = StvFindOwnSymbol(module, kOrdinalTableName);
    if (!symbol || ordinal == 0)
        return nullptr;
    const StvModuleOrdinalEntry* table = reinterpret_cast<StvModuleOrdinalsFunction>(symbol)();
    for (const StvModuleOrdinalEntry* entry = table; entry && entry->ordinal != 0; ++entry) {
        if (entry->ordinal == ordinal)
            return reinterpret_cast<FARPROC>(entry->function);
    }
    return nullptr;
}

HMODULE OpenModule(const char* name, bool onlyLoaded)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string soName = SharedObjectName(name);
    std::string note;
    HMODULE handle;
    bool fresh = false;
    std::lock_guard<std::recursive_mutex> loader(g_loaderMutex);
    {
        std::lock_guard<std::mutex> lock(g_modulesMutex);
        handle = OpenModuleLocked(soName, onlyLoaded, note, fresh);
    }
    // The library's attach hook runs outside the table's lock: it may well
    // ask for its own strings or load further modules.
    if (handle && fresh && !CallAttachHook(handle, DLL_PROCESS_ATTACH)) {
        std::string path;
        if (StvModule* module = FindModule(handle))
            path = module->path;
        UnloadModule(handle, false);
        t_lastFailure = StvModuleLoadFailure{};
        t_lastFailure.kind = StvModuleFailure::kStartFailed;
        t_lastFailure.path = path;
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    if (handle && !onlyLoaded)
        t_lastFailure = StvModuleLoadFailure{};
    // A file that is there but does not load is worth a word to whoever
    // debugs; said outside the lock, since a debug sink may call back.
    if (!note.empty()) {
        const DWORD error = GetLastError();
        OutputDebugStringA(note.c_str());
        SetLastError(error);
    }
    return handle;
}

std::string Utf8Name(LPCWSTR name)
{
    return StvUtf16ToUtf8(std::u16string_view(name, StvWideLength(name)));
}

// Copies the path with the cut rule of GetModuleFileName.
template <typename Char>
DWORD CopyPath(const std::basic_string<Char>& path, Char* buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const size_t copied = StvCopyCut(path.data(), path.size(), buffer, size_t(size));
    if (path.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return DWORD(copied);
}

// The path of a module, empty (with the last error set) for a bad handle.
bool ModulePath(HMODULE handle, std::string& path)
{
    StvModule* module = StvModuleFromHandle(handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    path = module->path;
    return true;
}

}  // namespace

void* StvFindOwnSymbol(const StvModule* module, const char* name)
{
    if (!module || !module->dl || !module->linkMap || !name)
        return nullptr;
    dlerror();
    void* symbol = dlsym(module->dl, name);
    if (!symbol)
        return nullptr;
    Dl_info info;
    struct link_map* owner = nullptr;
    if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != module->linkMap)
        return nullptr;
    return symbol;
}

bool StvRegisterBuiltinModule(const StvBuiltinModule* module)
{
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    BuiltinModules().push_back(module);
    return true;
}

StvModule* StvModuleFromHandle(HMODULE handle)
{
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    StvModule* program = ProgramModuleLocked();
    return handle ? FindLocked(handle) : program;
}

StvModule* StvModuleFromPath(const std::string& posixPath)
{
    std::string path = posixPath;
    if (char* full = realpath(posixPath.c_str(), nullptr)) {
        path = full;
        std::free(full);
    }
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    ProgramModuleLocked();
    for (const auto& module : Modules())
        if (module->path == path)
            return module.get();
    return nullptr;
}

StvModuleLoadFailure StvLastModuleLoadFailure()
{
    return t_lastFailure;
}

StvModuleLoadFailure StvClassifyModuleFailure(const std::string& path, const std::string& loaderText)
{
    StvModuleLoadFailure failure;
    failure.path = path;
    failure.detail = loaderText;
    ElfIdentity identity;
    if (!path.empty() && ReadElfIdentity(path, identity)) {
        if (!identity.elf) {
            failure.kind = StvModuleFailure::kNotALibrary;
            return failure;
        }
        static const ElfIdentity program = [] {
            ElfIdentity own;
            ReadElfIdentity(ExecutablePath(), own);
            return own;
        }();
        if (program.elf && (identity.elfClass != program.elfClass || identity.byteOrder != program.byteOrder ||
                            std::memcmp(identity.machine, program.machine, 2) != 0)) {
            failure.kind = StvModuleFailure::kOtherMachine;
            // The system loader may call such a file missing, which it is not.
            if (loaderText.find("cannot open shared object file") != std::string::npos)
                failure.detail.clear();
            return failure;
        }
    }
    constexpr std::string_view kUndefined = "undefined symbol: ";
    constexpr std::string_view kCannotOpen = ": cannot open shared object file";
    if (const size_t at = loaderText.find(kUndefined); at != std::string::npos) {
        failure.kind = StvModuleFailure::kMissingSymbol;
        std::string symbol = loaderText.substr(at + kUndefined.size());
        symbol.resize(std::min(symbol.find(','), symbol.size()));
        failure.missing = symbol;
    } else if (const size_t at = loaderText.find(kCannotOpen); at != std::string::npos) {
        const std::string subject = loaderText.substr(0, at);
        failure.kind = path.empty() || BaseOf(subject) != BaseOf(path) ? StvModuleFailure::kMissingDependency
                                                                       : StvModuleFailure::kNotFound;
        if (failure.kind == StvModuleFailure::kMissingDependency)
            failure.missing = subject;
    } else {
        failure.kind = StvModuleFailure::kOther;
    }
    return failure;
}

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    return OpenModule(name, false);
}

HMODULE WINAPI LoadLibraryW(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return OpenModule(Utf8Name(name).c_str(), false);
}

BOOL WINAPI FreeLibrary(HMODULE handle)
{
    std::lock_guard<std::recursive_mutex> loader(g_loaderMutex);
    {
        std::lock_guard<std::mutex> lock(g_modulesMutex);
        StvModule* module = handle ? FindLocked(handle) : nullptr;
        if (!module) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (module->isProgram)
            return TRUE;
        if (module->loadCount > 1) {
            --module->loadCount;
            return TRUE;
        }
        if (module->pinned)
            return TRUE;  // loaded by someone else; that one unloads it
        module->loadCount = 0;
    }
    UnloadModule(handle, true);
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (!name) {
        std::lock_guard<std::mutex> lock(g_modulesMutex);
        return reinterpret_cast<HMODULE>(ProgramModuleLocked());
    }
    return OpenModule(name, true);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name)
{
    if (!name)
        return GetModuleHandleA(nullptr);
    return OpenModule(Utf8Name(name).c_str(), true);
}

BOOL WINAPI GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module)
{
    constexpr DWORD kOffered = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!module || flags != kOffered) {
        if (module)
            *module = nullptr;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    Dl_info info{};
    struct link_map* owner = nullptr;
    if (!name || !dladdr1(name, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    StvModule* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_modulesMutex);
        ProgramModuleLocked();
        for (const auto& entry : Modules()) {
            if (entry->linkMap == owner) {
                found = entry.get();
                break;
            }
        }
    }
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = reinterpret_cast<HMODULE>(found);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name)
{
    StvModule* module = StvModuleFromHandle(handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (name && IS_INTRESOURCE(name)) {
        FARPROC function = FindOrdinal(module, uint16_t(reinterpret_cast<uintptr_t>(name)));
        if (!function)
            SetLastError(ERROR_PROC_NOT_FOUND);
        return function;
    }
    if (name && module->builtin) {
        for (const StvBuiltinExport* entry = module->builtin->exports; entry->name; ++entry) {
            if (std::strcmp(entry->name, name) == 0)
                return entry->function;
        }
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (!name || !module->dl) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module->dl, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

void StvHideModule(LPCSTR name, BOOL hidden)
{
    if (!name)
        return;
    const std::string soName = BaseOf(SharedObjectName(name));
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    auto& list = HiddenModules();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& entry) { return strcasecmp(entry.c_str(), soName.c_str()) == 0; }),
               list.end());
    if (hidden)
        list.push_back(soName);
}

DWORD WINAPI GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size)
{
    std::string path;
    if (!ModulePath(handle, path))
        return 0;
    return CopyPath(path, buffer, size);
}

DWORD WINAPI GetModuleFileNameW(HMODULE handle, LPWSTR buffer, DWORD size)
{
    std::string path;
    if (!ModulePath(handle, path))
        return 0;
    return CopyPath(StvUtf8ToUtf16(path), reinterpret_cast<char16_t*>(buffer), size);
}

}  // extern "C"
