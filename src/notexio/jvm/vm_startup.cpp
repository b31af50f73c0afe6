#include "notexio/jvm/vm_startup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"
#include "win32/winbase.h"
#include "win32/winreg.h"

namespace notexio {

namespace {

// The host's path kind of the folder it loads its internal plug-ins from.
constexpr int16_t kPluginFolderKind = 11;
constexpr jint kJniOutOfMemory = -4;
constexpr int32_t kRuntimeLibSize = 1024;

// This platform's separators, for the paths the VM itself opens.
constexpr char kPathSeparator = '/';
constexpr char kListSeparator = ':';

constexpr const char* kPrivateRuntime = "java\\jre\\bin\\client\\jvm.dll";
constexpr const char* kVmLibraryName = "jvm.dll";
constexpr std::array<const char*, 3> kRegisteredRuntimes = {
    "Software\\JavaSoft\\Java Runtime Environment\\1.6",
    "Software\\JavaSoft\\Java Runtime Environment\\1.5",
    "Software\\JavaSoft\\Java Runtime Environment\\1.4",
};
// The heap limits tried in turn while the VM cannot get the memory.
constexpr std::array<const char*, 3> kHeapLimits = {"-Xmx256m", "-Xmx192m", "-Xmx128m"};

template <typename Proc>
Proc ExportOf(HMODULE library, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool EndsWithSeparator(const char* path)
{
    const size_t length = std::strlen(path);
    return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

void CopyCut(char* target, size_t size, const std::string& text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// The four definition paths, from the folder with forward slashes.
void PrepareDefinitionPaths(JavaRuntime& runtime)
{
    std::string folder = runtime.pluginFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    CopyCut(runtime.partwiseDtdPath, sizeof runtime.partwiseDtdPath, folder + "DTD/partwise.dtd");
    CopyCut(runtime.timewiseDtdPath, sizeof runtime.timewiseDtdPath, folder + "DTD/timewise.dtd");
    CopyCut(runtime.timepartXslPath, sizeof runtime.timepartXslPath, folder + "DTD/timepart.xsl");
    CopyCut(runtime.to10XslPath, sizeof runtime.to10XslPath, folder + "DTD/to10.xsl");
}

// JNI_CreateJavaVM of the first registered runtime, in the order of the
// registry keys; the first key that opens decides.
CreateJavaVMProc RegisteredRuntimeEntry()
{
    for (const char* keyName : kRegisteredRuntimes) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        std::array<char, kRuntimeLibSize> library{};
        DWORD size = DWORD(library.size() - 1);
        DWORD type = 0;
        const LSTATUS read =
            RegQueryValueExA(key, "RuntimeLib", nullptr, &type, reinterpret_cast<BYTE*>(library.data()), &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS || library[0] == '\0')
            return nullptr;
        return LoadCreateJavaVMEntry(library.data());
    }
    return nullptr;
}

bool Fail(int16_t textId)
{
    State().javaFailed = true;
    ShowAlert(kAlertError, textId);
    return false;
}

bool StartJavaVMSteps()
{
    JavaRuntime& runtime = Runtime();
    if (State().javaFailed) {
        ShowAlert(kAlertError, 31);
        return false;
    }

    std::array<char, kPathSize> answer{};
    if (SX_GetStavioPath(kPluginFolderKind, answer.data(), kInterfaceVersion) == 0 || answer[0] == '\0') {
        runtime.pluginFolder[0] = '\0';
        return Fail(2);
    }
    answer.back() = '\0';
    std::string folder = answer.data();
    if (!EndsWithSeparator(folder.c_str()))
        folder += folder.find('\\') != std::string::npos ? '\\' : kPathSeparator;
    CopyCut(runtime.pluginFolder, sizeof runtime.pluginFolder, folder);
    const std::string privateRuntime = std::string(runtime.pluginFolder) + kPrivateRuntime;

    if (GetCreatedJavaVMsProc created = GetCreatedJavaVMs()) {
        JavaVM* existing = nullptr;
        jsize count = 0;
        if (created(&existing, 1, &count) == 0 && count == 1) {
            // Another part of the process made the one VM a process can have.
            ShowAlert(kAlertError, 61);
            return false;
        }
    }

    PrepareDefinitionPaths(runtime);
    std::vector<std::string> texts = {
        BuildJavaClassPathOption(runtime.pluginFolder, kPathSeparator, kListSeparator),
        "-Xms32m",
        kHeapLimits[0],
        "-Djava.awt.headless=true",
        // The VM's default encoding is the platform's ANSI code page, which
        // the host's texts are in, whatever the process's locale says.
        "-Dfile.encoding=Cp1252",
    };

    CreateJavaVMProc create = LoadCreateJavaVMEntry(privateRuntime.c_str());
    if (!create)
        create = RegisteredRuntimeEntry();
    if (!create)
        return Fail(2);

    jint result = -1;
    for (const char* heapLimit : kHeapLimits) {
        texts[2] = heapLimit;
        std::vector<JavaVMOption> options(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            options[i].optionString = texts[i].data();
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_4;
        arguments.nOptions = jint(options.size());
        arguments.options = options.data();
        arguments.ignoreUnrecognized = JNI_TRUE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        result = create(&vm, &env, &arguments);
        if (result >= 0) {
            runtime.vm = vm;
            runtime.env = static_cast<JNIEnv*>(env);
        }
        if (result != kJniOutOfMemory)
            break;
    }
    if (result < 0)
        return Fail(31);

    if (CacheJavaClassesAndMethods(runtime.env) && RegisterPdkNatives(runtime.env))
        return true;

    State().javaFailed = true;
    ReleaseJavaClasses(runtime.env);
    runtime.vm->DestroyJavaVM();
    runtime.vm = nullptr;
    runtime.env = nullptr;
    ShowAlert(kAlertError, 32);
    return false;
}

}  // namespace

JavaRuntime& Runtime()
{
    static JavaRuntime runtime;
    return runtime;
}

bool StartJavaVM()
{
    try {
        return StartJavaVMSteps();
    } catch (...) {
        return Fail(2);
    }
}

bool EnsureJavaVM()
{
    return Runtime().env != nullptr || StartJavaVM();
}

void ReleaseJavaClassCache()
{
    if (Runtime().env)
        ReleaseJavaClasses(Runtime().env);
}

CreateJavaVMProc LoadCreateJavaVMEntry(const char* path)
{
    JavaRuntime& runtime = Runtime();
    if (!runtime.library) {
        runtime.library = LoadLibraryA(path);
        if (!runtime.library)
            return nullptr;
    }
    return ExportOf<CreateJavaVMProc>(runtime.library, "JNI_CreateJavaVM");
}

GetCreatedJavaVMsProc GetCreatedJavaVMs()
{
    JavaRuntime& runtime = Runtime();
    if (!runtime.library)
        runtime.library = GetModuleHandleA(kVmLibraryName);
    if (!runtime.library)
        return nullptr;
    return ExportOf<GetCreatedJavaVMsProc>(runtime.library, "JNI_GetCreatedJavaVMs");
}

std::string BuildJavaClassPathOption(const char* pluginFolder, char pathSeparator, char listSeparator)
{
    static constexpr std::array<const char*, 4> kJars = {"Parlex5.jar", "xercesImpl.jar", "xml-apis.jar",
                                                         "jai_imageio.jar"};
    std::string option = "-Djava.class.path=";
    for (const char* jar : kJars) {
        option += pluginFolder;
        option += "java";
        option += pathSeparator;
        option += jar;
        option += listSeparator;
    }
    option += '.';
    return option;
}

}  // namespace notexio
