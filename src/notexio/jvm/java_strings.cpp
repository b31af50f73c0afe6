#include "notexio/jvm/java_strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "notexio/jvm/class_cache.h"

namespace notexio {

namespace {

// Deletes the pending exception's local object and answers whether there
// was one; the exception itself stays pending.
bool ExceptionPending(JNIEnv* env)
{
    jthrowable pending = env->ExceptionOccurred();
    if (!pending)
        return false;
    env->DeleteLocalRef(pending);
    return true;
}

bool NamesEncoding(JNIEnv* env, jstring encoding)
{
    return encoding && env->GetStringLength(encoding) > 0;
}

jbyteArray NewByteArrayOf(JNIEnv* env, const char* bytes, jsize length)
{
    jbyteArray array = env->NewByteArray(length);
    if (!array)
        return nullptr;
    env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes));
    return array;
}

jstring StringOfBytes(JNIEnv* env, const char* bytes, jsize length, jstring encoding)
{
    const JavaStringClass& strings = JavaString();
    if (env->ExceptionCheck())
        return nullptr;  // no JNI call may run while an exception is pending
    jbyteArray array = nullptr;
    try {
        array = NewByteArrayOf(env, bytes, length);
        if (!array)
            return nullptr;
        jobject made = nullptr;
        if (NamesEncoding(env, encoding)) {
            made = env->NewObject(strings.type, strings.fromBytesWithEncoding, array, encoding);
            if (ExceptionPending(env)) {
                // An encoding the VM does not know: the default one instead.
                env->ExceptionClear();
                made = env->NewObject(strings.type, strings.fromBytes, array);
            }
        } else {
            made = env->NewObject(strings.type, strings.fromBytes, array);
        }
        env->DeleteLocalRef(array);
        return static_cast<jstring>(made);
    } catch (...) {
        if (array)
            env->DeleteLocalRef(array);
        return nullptr;
    }
}

// getBytes of the string, in the named encoding when one is given and known;
// null with the exception left pending when the default one raised.
jbyteArray BytesOf(JNIEnv* env, jstring text, jstring encoding)
{
    const JavaStringClass& strings = JavaString();
    if (env->ExceptionCheck())
        return nullptr;
    jobject array = nullptr;
    if (NamesEncoding(env, encoding)) {
        array = env->CallObjectMethod(text, strings.getBytesWithEncoding, encoding);
        if (ExceptionPending(env)) {
            env->ExceptionClear();
            if (array)
                env->DeleteLocalRef(array);
            array = env->CallObjectMethod(text, strings.getBytes);
        }
    } else {
        array = env->CallObjectMethod(text, strings.getBytes);
    }
    if (ExceptionPending(env)) {
        if (array)
            env->DeleteLocalRef(array);
        return nullptr;
    }
    return static_cast<jbyteArray>(array);
}

std::unique_ptr<char[]> CopyOfBytes(JNIEnv* env, jstring text, jstring encoding)
{
    if (!text)
        return nullptr;
    jbyteArray array = BytesOf(env, text, encoding);
    if (!array)
        return nullptr;
    const jsize length = env->GetArrayLength(array);
    std::unique_ptr<char[]> copy;
    try {
        copy = std::make_unique<char[]>(size_t(length) + 1);
    } catch (...) {
        env->DeleteLocalRef(array);
        return nullptr;
    }
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(copy.get()));
    copy[size_t(length)] = '\0';
    env->DeleteLocalRef(array);
    return copy;
}

void CopyIntoField(JNIEnv* env, jstring text, jstring encoding, char* buffer, int32_t count, bool terminate)
{
    if (!buffer || count <= 0)
        return;
    jbyteArray array = text ? BytesOf(env, text, encoding) : nullptr;
    if (!array) {
        std::memset(buffer, 0, size_t(count));
        return;
    }
    const jsize length = env->GetArrayLength(array);
    if (length < count) {
        env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(buffer));
        std::memset(buffer + length, 0, size_t(count - length));
    } else {
        env->GetByteArrayRegion(array, 0, count, reinterpret_cast<jbyte*>(buffer));
        if (terminate)
            buffer[count - 1] = '\0';
    }
    env->DeleteLocalRef(array);
}

}  // namespace

jstring NewJavaString(JNIEnv* env, const char* text)
{
    if (!text)
        return nullptr;
    return StringOfBytes(env, text, jsize(std::strlen(text)), nullptr);
}

jstring NewJavaStringWithEncoding(JNIEnv* env, const char* text, jstring encoding)
{
    if (!text)
        return nullptr;
    return StringOfBytes(env, text, jsize(std::strlen(text)), encoding);
}

jstring NewJavaStringFromBuffer(int32_t count, JNIEnv* env, const char* bytes)
{
    if (!bytes || count < 0)
        return nullptr;
    const char* end = std::find(bytes, bytes + count, '\0');
    return StringOfBytes(env, bytes, jsize(end - bytes), nullptr);
}

jstring NewJavaStringFromPath(JNIEnv* env, HostPath path)
{
    path.back() = '\0';
    return NewJavaString(env, path.data());
}

std::unique_ptr<char[]> GetJavaStringBytes(jstring text, JNIEnv* env)
{
    return CopyOfBytes(env, text, nullptr);
}

std::unique_ptr<char[]> GetJavaStringBytesWithEncoding(jstring text, jstring encoding, JNIEnv* env)
{
    return CopyOfBytes(env, text, encoding);
}

void CopyJavaStringToBuffer(jstring text, char* buffer, JNIEnv* env, int32_t count, bool terminate)
{
    CopyIntoField(env, text, nullptr, buffer, count, terminate);
}

void CopyJavaStringToBufferWithEncoding(jstring encoding, jstring text, JNIEnv* env, char* buffer, int32_t count)
{
    CopyIntoField(env, text, encoding, buffer, count, true);
}

bool CopyJavaStringToPath(jstring text, char* buffer, JNIEnv* env)
{
    try {
        CopyIntoField(env, text, nullptr, buffer, int32_t(HostPath().size()), true);
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<char[]> GetJavaTextFieldBytes(JNIEnv* env, jobject object, jfieldID text, jfieldID encoding,
                                              size_t* length)
{
    auto value = static_cast<jstring>(env->GetObjectField(object, text));
    auto named = static_cast<jstring>(env->GetObjectField(object, encoding));
    std::unique_ptr<char[]> bytes = value ? GetJavaStringBytesWithEncoding(value, named, env) : nullptr;
    if (value)
        env->DeleteLocalRef(value);
    if (named)
        env->DeleteLocalRef(named);
    if (bytes)
        *length = std::strlen(bytes.get());
    return bytes;
}

}  // namespace notexio
