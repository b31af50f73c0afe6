// The native methods of the converter's interface class Pdk, registered in
// one call once the class cache is filled.
#pragma once

#include <jni.h>

#include <cstdint>

namespace notexio {

// The Java class whose natives these are.
constexpr const char* kPdkClassName = "com/brevanti/staviotools/Pdk";

// Registers every native; false when Pdk is missing, lacks one of them or
// an exception was raised.
bool RegisterPdkNatives(JNIEnv* env);
// How many natives the table holds.
int32_t PdkNativeCount();

}  // namespace notexio
