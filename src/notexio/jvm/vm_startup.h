// The Java VM inside the host process: started on the first conversion on
// the host's UI thread (which stays attached), with the converter's jars on
// the class path, the class cache filled and Pdk's natives registered. It is
// never destroyed after a good start; a failed start disables the
// conversions for the rest of the process. The VM library is loaded at run
// time: a runtime already loaded in the process, the private one below the
// plug-in folder, or a runtime the registry names.
#pragma once

#include <jni.h>

#include <string>

#include "win32/wintypes.h"

namespace notexio {

using CreateJavaVMProc = jint(JNICALL*)(JavaVM** vm, void** env, void* arguments);
using GetCreatedJavaVMsProc = jint(JNICALL*)(JavaVM** vms, jsize room, jsize* count);

constexpr int32_t kPathSize = 260;
constexpr int32_t kDefinitionPathSize = 1024;

struct JavaRuntime {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    HMODULE library = nullptr;
    char pluginFolder[kPathSize] = {};
    char partwiseDtdPath[kDefinitionPathSize] = {};
    char timewiseDtdPath[kDefinitionPathSize] = {};
    char timepartXslPath[kDefinitionPathSize] = {};
    char to10XslPath[kDefinitionPathSize] = {};
};

JavaRuntime& Runtime();

// Starts the VM; true when it runs with the cache filled and the natives
// registered. Every failure shows its alert; see the start-up steps.
bool StartJavaVM();
// True when the VM runs, starting it when it does not yet.
bool EnsureJavaVM();
// At the plug-in's end: the class references go back to a VM this module
// started; nothing is done without one.
void ReleaseJavaClassCache();

// JNI_CreateJavaVM of the library at `path`, loaded unless a VM library is
// already known; null when it cannot be had.
CreateJavaVMProc LoadCreateJavaVMEntry(const char* path);
// JNI_GetCreatedJavaVMs of a VM library already loaded in the process (which
// then becomes the known one); null when none is loaded.
GetCreatedJavaVMsProc GetCreatedJavaVMs();

// The class-path option for the plug-in folder (ending with its separator):
// the four jars below its "java" folder and the current folder, joined with
// `pathSeparator` inside a path and `listSeparator` between entries.
std::string BuildJavaClassPathOption(const char* pluginFolder, char pathSeparator, char listSeparator);

}  // namespace notexio
