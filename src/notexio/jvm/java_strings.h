// The one crossing between the host's 8-bit texts and Java strings. The
// byte-to-character mapping is always the Java VM's, through String's
// constructors and getBytes; an encoding name, when there is one, comes from
// the Java object being converted (empty or null: the VM's default). Each
// call makes at most one local byte array and deletes it before returning.
#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <memory>

namespace notexio {

// A host path buffer.
using HostPath = std::array<char, 260>;

// A string of the zero-terminated bytes; null for null bytes or a failure.
jstring NewJavaString(JNIEnv* env, const char* text);
// The same in the named encoding; an encoding the VM lacks gives the
// default, and no exception reaches the caller.
jstring NewJavaStringWithEncoding(JNIEnv* env, const char* text, jstring encoding);
// The bytes of a field of `count` bytes, up to its first zero or all of
// them.
jstring NewJavaStringFromBuffer(int32_t count, JNIEnv* env, const char* bytes);
jstring NewJavaStringFromPath(JNIEnv* env, HostPath path);

// A zero-terminated copy of the string's bytes; null for a null string or
// when getBytes raised (that exception stays pending for the Java caller).
std::unique_ptr<char[]> GetJavaStringBytes(jstring text, JNIEnv* env);
std::unique_ptr<char[]> GetJavaStringBytesWithEncoding(jstring text, jstring encoding, JNIEnv* env);
// The bytes of an object's text field in the encoding its other field
// names, zero-terminated, and their count before the zero; null for a null
// text or when getBytes raised.
std::unique_ptr<char[]> GetJavaTextFieldBytes(JNIEnv* env, jobject object, jfieldID text, jfieldID encoding,
                                              size_t* length);

// Writes the string into a field of `count` bytes: a shorter text is padded
// with zeros; a longer one is cut to count - 1 bytes and a zero when
// `terminate` is set, else it fills all count bytes with no zero. When no
// bytes can be had (a null string, a pending exception) the field is
// cleared, so that no earlier bytes reach the host as text.
void CopyJavaStringToBuffer(jstring text, char* buffer, JNIEnv* env, int32_t count, bool terminate);
// The same in the named encoding, always terminated.
void CopyJavaStringToBufferWithEncoding(jstring encoding, jstring text, JNIEnv* env, char* buffer, int32_t count);
// A 260-byte path, terminated; false only on a failure.
bool CopyJavaStringToPath(jstring text, char* buffer, JNIEnv* env);

}  // namespace notexio
