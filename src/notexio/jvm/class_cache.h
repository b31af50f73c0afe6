// Every Java class, field and method the plug-in touches, looked up once
// right after the Java VM starts and kept until the plug-in ends: natives and
// converters then only get and set fields. All or nothing: one missing class
// or member fails the whole cache, and with it the Java start-up.
#pragma once

#include <jni.h>

#include <cstdint>
#include <string_view>

namespace notexio {

// The converter's package, as class names carry it.
constexpr std::string_view kConverterPackage = "com/brevanti/staviotools/";

// The methods of java/lang/String the text conversion uses.
struct JavaStringClass {
    jclass type = nullptr;
    jmethodID fromBytes = nullptr;              // <init> ([B)V
    jmethodID fromBytesWithEncoding = nullptr;  // <init> ([BLjava/lang/String;)V
    jmethodID getBytes = nullptr;               // getBytes ()[B
    jmethodID getBytesWithEncoding = nullptr;   // getBytes (Ljava/lang/String;)[B
};

const JavaStringClass& JavaString();

// FindClass, then a global reference in place of the local one; null when
// the class is missing (its Java error left pending).
jclass FindClassGlobalRef(const char* name, JNIEnv* env);
// Fills the cache; false at the first class or member that is missing.
bool CacheJavaClassesAndMethods(JNIEnv* env);
// Deletes the global reference of every class obtained so far and empties
// the cache; nothing is done when it holds none.
void ReleaseJavaClasses(JNIEnv* env);

// A cached class by its name below the package ("Other",
// "Header$FileVersionInfo"; "java/lang/String" as it stands); null when the
// cache does not hold it.
jclass CachedClass(std::string_view name);
// A cached field ID, looked up on the class that declares the field; null
// when the cache does not hold it.
jfieldID CachedField(std::string_view className, std::string_view field);
// The no-argument constructor of PathInst, PathData or Attachment.
jmethodID CachedConstructor(std::string_view className);

int32_t CachedClassCount();
int32_t CachedFieldCount();
int32_t CachedMethodCount();

}  // namespace notexio
