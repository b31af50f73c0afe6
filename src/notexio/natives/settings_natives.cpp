/*
 * Moves option records, numbered texts and the document header between Java objects and the host.
 * A native builds a RecordKey, takes the tag from the Java object (the header has a fixed one),
 * and packs or unpacks bytes at fixed offsets around the SX_ forwarders. Field ids come from
 * Field, which throws Fault when one is missing; the catch in each native turns that into
 * JNI_FALSE, so no C++ exception crosses into the JVM. Save and delete of a raw text take its
 * number from the object, where create and load put it.
 */
#include "notexio/natives/settings_natives.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

constexpr uint32_t kPartsPageFormatTag = 0x6F743737;  // 'ot77'
// First word of the key of an option record; the second word is the caller's inci.
constexpr int16_t kSettingsRecordNumber = -2;
// Twelve bytes are six 16-bit words or, for the parts page format, two longs and two words: 4 + 4
// + 2 + 2. kSettingsWords has to change together with this, or the copies between words and record
// no longer match.
constexpr uint32_t kSettingsSize = 12;
constexpr int32_t kSettingsWords = 6;
constexpr uint32_t kHeaderTag = 0x4F204845;
constexpr uint32_t kHeaderSize = 384;
constexpr int32_t kVersionBlockSize = 38;
// The blocks lie back to back: 100 + 38 = 138, 138 + 38 = 176, and 176 + 38 = 214 is where the
// title starts. One index picks the offset here and the Java field in kVersionBlockNames, so the
// two arrays keep the same order.
constexpr int32_t kVersionBlocksAt[] = {100, 138, 176};
constexpr const char* kVersionBlockNames[] = {"created", "modified", "printed"};

// Carries no data: the natives catch everything and answer false, whatever was thrown.
struct Fault {};

// Turns a null id into a throw, so that the JNI accessors, which do not accept a null field id,
// are never reached with one.
jfieldID Field(const char* className, const char* name)
{
    jfieldID field = CachedField(className, name);
    if (!field)
        throw Fault();
    return field;
}

jboolean Answer(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

// Any answer but 0 counts as success, negative ones too. The 0 a forwarder gives when the host
// function is missing therefore reads as a failure.
bool Succeeded(int16_t answer)
{
    return answer != 0;
}

// A text record's key: its number in the first word of a zeroed area.
RecordKey TextKey(int16_t number)
{
    return RecordKey::Other(number, 0);
}

// The named-field layout holds for inci 0 only; the same tag with another inci goes through the
// plain values array.
bool IsPartsPageFormat(uint32_t tag, jshort inci)
{
    return tag == kPartsPageFormatTag && inci == 0;
}

// The bytes of a Java object's text field in its encoding, with the zero
// that ends the record; null when they cannot be had.
std::unique_ptr<char[]> EncodedText(JNIEnv* env, jobject object, const char* className, size_t* length)
{
    // The length handed back leaves out the closing zero, which is why callers pass length + 1 to
    // the host: a text of 5 bytes becomes a record of 6.
    return GetJavaTextFieldBytes(env, object, Field(className, "text"), Field(className, "encoding"), length);
}

// A field of `width` bytes as a Java string up to its first zero.
jstring FieldString(JNIEnv* env, const uint8_t* field, size_t width, jstring encoding)
{
    // The length is bounded by the width because a full field has no zero: four characters in a
    // 4-byte field would otherwise run on into the next one. The std::string then supplies the
    // ending that c_str needs.
    const std::string text(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), width));
    return encoding ? NewJavaStringWithEncoding(env, text.c_str(), encoding) : NewJavaString(env, text.c_str());
}

// Takes over the local reference in value and releases it after storing, so the caller must not
// use it again. A null value is stored as null.
void SetString(JNIEnv* env, jobject object, const char* className, const char* name, jstring value)
{
    env->SetObjectField(object, Field(className, name), value);
    if (value)
        env->DeleteLocalRef(value);
}

// Hands back a new local reference, or null for an unset field; the caller releases it.
jstring GetString(JNIEnv* env, jobject object, const char* className, const char* name)
{
    return static_cast<jstring>(env->GetObjectField(object, Field(className, name)));
}

// Writes a text field into its `width` bytes: default character set, or the
// header's encoding for the three descriptive texts.
void PutTextField(JNIEnv* env, jobject object, const char* className, const char* name, uint8_t* field,
                  int32_t width, bool terminate, jstring encoding)
{
    // Neither copy touches the rest of the record, so the callers start from a zeroed one. A null
    // encoding selects the default character set, and only that path is given terminate.
    jstring text = GetString(env, object, className, name);
    if (encoding)
        CopyJavaStringToBufferWithEncoding(encoding, text, env, reinterpret_cast<char*>(field), width);
    else
        CopyJavaStringToBuffer(text, reinterpret_cast<char*>(field), env, width, terminate);
    if (text)
        env->DeleteLocalRef(text);
}

}  // namespace

// The object's class decides nothing here: tag and inci alone choose between the named fields of
// Settings77 and the values array.
jboolean JNICALL LoadSettingsNative(JNIEnv* env, jclass, jobject settings, jshort inci)
{
    try {
        if (!settings)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(settings, Field("Settings", "tagValue")));
        RecordKey key = RecordKey::Other(kSettingsRecordNumber, inci);
        // Zeroed first, so bytes the host leaves unwritten arrive in Java as 0.
        std::array<uint8_t, kSettingsSize> record{};
        // Passed by address: it goes in as the room in the buffer, and what the host leaves in it
        // is not looked at.
        uint32_t size = kSettingsSize;
        if (!Succeeded(SX_LoadEData(tag, key.data(), record.data(), &size, kCurrentLayout)))
            return JNI_FALSE;
        if (IsPartsPageFormat(tag, inci)) {
            env->SetIntField(settings, Field("Settings77", "partsPageHeight"), RecordLongAt(record.data(), 0));
            env->SetIntField(settings, Field("Settings77", "partsPageWidth"), RecordLongAt(record.data(), 4));
            env->SetShortField(settings, Field("Settings77", "partsPageScaling"), RecordWordAt(record.data(), 8));
            env->SetShortField(settings, Field("Settings77", "partsLeftTop"), RecordWordAt(record.data(), 10));
            return JNI_TRUE;
        }
        auto values = static_cast<jshortArray>(env->GetObjectField(settings, Field("Settings", "values")));
        if (!values)
            return JNI_FALSE;
        // Copied out instead of read through a cast, since a byte array is not guaranteed to be
        // aligned for 16-bit words.
        jshort words[kSettingsWords];
        std::memcpy(words, record.data(), sizeof words);
        // Needs an array of at least six elements; with a shorter one the JVM copies nothing and
        // raises an index exception, which Java sees on return.
        env->SetShortArrayRegion(values, 0, kSettingsWords, words);
        env->DeleteLocalRef(values);
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// Mirror of LoadSettingsNative with the same key, the same offsets and the same choice by
// IsPartsPageFormat; the two must stay in step for a record to survive a round trip.
jboolean JNICALL SaveSettingsNative(JNIEnv* env, jclass, jobject settings, jshort inci)
{
    try {
        if (!settings)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(settings, Field("Settings", "tagValue")));
        RecordKey key = RecordKey::Other(kSettingsRecordNumber, inci);
        std::array<uint8_t, kSettingsSize> record{};
        if (IsPartsPageFormat(tag, inci)) {
            PutRecordLong(record.data(), 0, env->GetIntField(settings, Field("Settings77", "partsPageHeight")));
            PutRecordLong(record.data(), 4, env->GetIntField(settings, Field("Settings77", "partsPageWidth")));
            PutRecordWord(record.data(), 8, env->GetShortField(settings, Field("Settings77", "partsPageScaling")));
            PutRecordWord(record.data(), 10, env->GetShortField(settings, Field("Settings77", "partsLeftTop")));
        } else {
            auto values = static_cast<jshortArray>(env->GetObjectField(settings, Field("Settings", "values")));
            if (!values)
                return JNI_FALSE;
            jshort words[kSettingsWords] = {};
            env->GetShortArrayRegion(values, 0, kSettingsWords, words);
            env->DeleteLocalRef(values);
            // With fewer than six elements the region copy raises an exception, and the words are
            // set to zero again before they go into the record.
            if (env->ExceptionCheck())
                std::memset(words, 0, sizeof words);
            std::memcpy(record.data(), words, sizeof words);
        }
        return Answer(Succeeded(SX_SaveEData(tag, key.data(), record.data(), kSettingsSize, kCurrentLayout)));
    } catch (...) {
        return JNI_FALSE;
    }
}

// Encodes the text before calling the host, so a text that cannot be encoded creates no record.
jboolean JNICALL CreateRawTextNative(JNIEnv* env, jclass, jobject text, jshort number)
{
    try {
        if (!text)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(text, Field("RawText", "tagValue")));
        size_t length = 0;
        std::unique_ptr<char[]> bytes = EncodedText(env, text, "RawText", &length);
        if (!bytes)
            return JNI_FALSE;
        RecordKey key = TextKey(number);
        if (!Succeeded(SX_CreateEData(tag, key.data(), bytes.get(), uint32_t(length + 1), kCurrentLayout)))
            return JNI_FALSE;
        // The number is read back from the key, not from the argument, so a number the host put
        // there is the one Java keeps for later saves and deletes.
        env->SetShortField(text, Field("RawText", "rawTextNumber"), jshort(key.Word(0)));
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// The text is read into a zeroed buffer one byte longer than the size the
// host reported, so that it always ends even when the second load fails or
// the record holds no zero.
jboolean JNICALL LoadRawTextNative(JNIEnv* env, jclass, jobject text, jshort number, jint direction)
{
    try {
        if (!text)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(text, Field("RawText", "tagValue")));
        RecordKey key = TextKey(number);
        // For previous and next the host gets no buffer, only the key. The loads below use that
        // same key, so they read the record the step arrived at, not the one asked for.
        if (direction == kLoadPrevious) {
            if (!Succeeded(SX_PreviousEData(tag, key.data(), nullptr, 0, kCurrentLayout)))
                return JNI_FALSE;
        } else if (direction == kLoadNext) {
            if (!Succeeded(SX_NextEData(tag, key.data(), nullptr, 0, kCurrentLayout)))
                return JNI_FALSE;
        } else if (direction != kLoadByKey) {
            // A direction other than by key, previous or next is refused before the object is
            // changed.
            return JNI_FALSE;
        }
        uint32_t size = 0;
        jstring encoding = GetString(env, text, "RawText", "encoding");
        // A first call without a buffer only asks for the size. When it fails the answer is still
        // true: Java gets an empty text and its rawTextNumber stays as it was.
        if (!Succeeded(SX_LoadEData(tag, key.data(), nullptr, &size, kCurrentLayout))) {
            SetString(env, text, "RawText", "text", NewJavaString(env, ""));
            if (encoding)
                env->DeleteLocalRef(encoding);
            return JNI_TRUE;
        }
        // A reported size of 10 gives 11 bytes; a size of 0 still gives one byte, so back() is
        // valid and the text is empty.
        std::vector<char> buffer(size_t(size) + 1, '\0');
        // A copy, since the host receives its address and may change it, while the buffer keeps
        // the size it was made with.
        uint32_t room = size;
        SX_LoadEData(tag, key.data(), buffer.data(), &room, kCurrentLayout);
        buffer.back() = '\0';
        SetString(env, text, "RawText", "text", NewJavaStringWithEncoding(env, buffer.data(), encoding));
        if (encoding)
            env->DeleteLocalRef(encoding);
        env->SetShortField(text, Field("RawText", "rawTextNumber"), jshort(key.Word(0)));
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// Writes the whole text under the number stored in the object; tag, encoding and text are read
// afresh, so changes made in Java since the load are what gets saved.
jboolean JNICALL SaveRawTextNative(JNIEnv* env, jclass, jobject text)
{
    try {
        if (!text)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(text, Field("RawText", "tagValue")));
        size_t length = 0;
        std::unique_ptr<char[]> bytes = EncodedText(env, text, "RawText", &length);
        if (!bytes)
            return JNI_FALSE;
        RecordKey key = TextKey(env->GetShortField(text, Field("RawText", "rawTextNumber")));
        return Answer(Succeeded(SX_SaveEData(tag, key.data(), bytes.get(), uint32_t(length + 1), kCurrentLayout)));
    } catch (...) {
        return JNI_FALSE;
    }
}

// Needs only tag and number. The Java object keeps its text and number after the record is gone.
jboolean JNICALL DeleteRawTextNative(JNIEnv* env, jclass, jobject text)
{
    try {
        if (!text)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(text, Field("RawText", "tagValue")));
        RecordKey key = TextKey(env->GetShortField(text, Field("RawText", "rawTextNumber")));
        return Answer(Succeeded(SX_DeleteEData(tag, key.data(), kCurrentLayout)));
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL AnyRawTextNative(JNIEnv* env, jclass, jobject text)
{
    try {
        if (!text)
            return JNI_FALSE;
        const auto tag = uint32_t(env->GetIntField(text, Field("RawText", "tagValue")));
        // Only number 1 is probed, so texts with higher numbers alone do not make the answer true.
        // The text is read in full and dropped; the answer is that of the second load.
        RecordKey key = TextKey(1);
        uint32_t size = 0;
        if (!Succeeded(SX_LoadEData(tag, key.data(), nullptr, &size, kCurrentLayout)))
            return JNI_FALSE;
        std::vector<char> buffer(size_t(size) + 1, '\0');
        uint32_t room = size;
        return Answer(Succeeded(SX_LoadEData(tag, key.data(), buffer.data(), &room, kCurrentLayout)));
    } catch (...) {
        return JNI_FALSE;
    }
}

jboolean JNICALL LoadHeaderNative(JNIEnv* env, jclass, jobject header)
{
    try {
        if (!header)
            return JNI_FALSE;
        std::array<uint8_t, kHeaderSize> record{};
        RecordKey key = RecordKey::Other(1, 0);
        uint32_t size = kHeaderSize;
        if (!Succeeded(SX_LoadEData(kHeaderTag, key.data(), record.data(), &size, kCurrentLayout)))
            return JNI_FALSE;
        const uint8_t* bytes = record.data();
        jobject blocks[3] = {};
        // The three version objects are fetched before anything is set, so a header lacking one is
        // refused with its fields unchanged. They must already exist, as none is created here.
        for (int i = 0; i < 3; ++i) {
            blocks[i] = env->GetObjectField(header, Field("Header", kVersionBlockNames[i]));
            if (!blocks[i])
                return JNI_FALSE;
        }
        jstring encoding = GetString(env, header, "Header", "encoding");
        SetString(env, header, "Header", "type", FieldString(env, bytes, 32, nullptr));
        SetString(env, header, "Header", "copyright", FieldString(env, bytes + 32, 64, nullptr));
        // Optional, unlike the version objects: without a status array its four bytes are skipped.
        auto status = static_cast<jbyteArray>(env->GetObjectField(header, Field("Header", "status")));
        if (status) {
            env->SetByteArrayRegion(status, 0, 4, reinterpret_cast<const jbyte*>(bytes + 96));
            env->DeleteLocalRef(status);
        }
        SetString(env, header, "Header", "title", FieldString(env, bytes + 214, 64, encoding));
        SetString(env, header, "Header", "composer", FieldString(env, bytes + 278, 32, encoding));
        SetString(env, header, "Header", "userCopyright", FieldString(env, bytes + 310, 64, encoding));
        if (encoding)
            env->DeleteLocalRef(encoding);
        // The dollar sign is how the JVM names a nested class.
        const char* const kInfo = "Header$FileVersionInfo";
        for (int i = 0; i < 3; ++i) {
            const uint8_t* block = bytes + kVersionBlocksAt[i];
            jobject info = blocks[i];
            // The year is one byte counted from 1900: 124 reads as 2024, and 255 gives the last
            // year possible, 2155.
            env->SetShortField(info, Field(kInfo, "year"), jshort(block[0] + 1900));
            env->SetShortField(info, Field(kInfo, "month"), jshort(block[1]));
            env->SetShortField(info, Field(kInfo, "day"), jshort(block[2]));
            // A block runs: three date bytes, 3 bytes of modifiedBy, a long at 6, two 4-byte texts
            // at 10 and 14, longs at 18 and 22. The twelve bytes from 26 to 38 are not read.
            SetString(env, info, kInfo, "modifiedBy", FieldString(env, block + 3, 3, nullptr));
            env->SetIntField(info, Field(kInfo, "velmarVersion"), RecordLongAt(block, 6));
            SetString(env, info, kInfo, "application", FieldString(env, block + 10, 4, nullptr));
            SetString(env, info, kInfo, "platform", FieldString(env, block + 14, 4, nullptr));
            env->SetIntField(info, Field(kInfo, "appVersion"), RecordLongAt(block, 18));
            env->SetIntField(info, Field(kInfo, "fileVersion"), RecordLongAt(block, 22));
            env->DeleteLocalRef(info);
        }
        return JNI_TRUE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// Builds the record from zero instead of loading the stored one first, so what the Java object
// does not supply is written as 0.
jboolean JNICALL SaveHeaderNative(JNIEnv* env, jclass, jobject header)
{
    try {
        if (!header)
            return JNI_FALSE;
        std::array<uint8_t, kHeaderSize> record{};
        uint8_t* bytes = record.data();
        jobject blocks[3] = {};
        for (int i = 0; i < 3; ++i) {
            blocks[i] = env->GetObjectField(header, Field("Header", kVersionBlockNames[i]));
            if (!blocks[i])
                return JNI_FALSE;
        }
        jstring encoding = GetString(env, header, "Header", "encoding");
        PutTextField(env, header, "Header", "type", bytes, 32, true, nullptr);
        PutTextField(env, header, "Header", "copyright", bytes + 32, 64, true, nullptr);
        auto status = static_cast<jbyteArray>(env->GetObjectField(header, Field("Header", "status")));
        if (status) {
            jbyte values[4] = {};
            env->GetByteArrayRegion(status, 0, 4, values);
            // A status array shorter than four raises an exception, and the status bytes then stay
            // zero.
            if (!env->ExceptionCheck())
                std::memcpy(bytes + 96, values, sizeof values);
            env->DeleteLocalRef(status);
        }
        PutTextField(env, header, "Header", "title", bytes + 214, 64, true, encoding);
        PutTextField(env, header, "Header", "composer", bytes + 278, 32, true, encoding);
        PutTextField(env, header, "Header", "userCopyright", bytes + 310, 64, true, encoding);
        if (encoding)
            env->DeleteLocalRef(encoding);
        const char* const kInfo = "Header$FileVersionInfo";
        for (int i = 0; i < 3; ++i) {
            uint8_t* block = bytes + kVersionBlocksAt[i];
            jobject info = blocks[i];
            // Undoes the load's offset and keeps the low byte: 2024 gives 124, while 2156 would
            // wrap to 0. Only 1900 to 2155 come back unchanged.
            block[0] = uint8_t((env->GetShortField(info, Field(kInfo, "year")) - 1900) & 0xFF);
            block[1] = uint8_t(env->GetShortField(info, Field(kInfo, "month")));
            block[2] = uint8_t(env->GetShortField(info, Field(kInfo, "day")));
            // These short texts go without a forced terminator, so they may use their full width;
            // FieldString reads them back by width.
            PutTextField(env, info, kInfo, "modifiedBy", block + 3, 3, false, nullptr);
            PutRecordLong(block, 6, env->GetIntField(info, Field(kInfo, "velmarVersion")));
            PutTextField(env, info, kInfo, "application", block + 10, 4, false, nullptr);
            PutTextField(env, info, kInfo, "platform", block + 14, 4, false, nullptr);
            PutRecordLong(block, 18, env->GetIntField(info, Field(kInfo, "appVersion")));
            PutRecordLong(block, 22, env->GetIntField(info, Field(kInfo, "fileVersion")));
            std::memset(block + 26, 0, kVersionBlockSize - 26);
            env->DeleteLocalRef(info);
        }
        // Clears the ten bytes after userCopyright, which ends at 310 + 64 = 374.
        std::memset(bytes + 374, 0, kHeaderSize - 374);
        RecordKey key = RecordKey::Other(1, 0);
        return Answer(Succeeded(SX_SaveEData(kHeaderTag, key.data(), bytes, kHeaderSize, kCurrentLayout)));
    } catch (...) {
        return JNI_FALSE;
    }
}

}  // namespace notexio
