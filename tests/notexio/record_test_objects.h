// The converter tests' side of the record natives: Java objects of the
// converter's classes made and read field by field, the record natives of
// Pdk called as the converter calls them, and the fake host's record store
// and calls. Each test file adds the family and kinds it tests.
#pragma once

#include <jni.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"

namespace notexio_test {

// Reads a 16-bit field of a stored record at any byte offset, aligned or not; the record must
// reach at least to at + 2.
inline int16_t WordIn(const std::vector<uint8_t>& record, size_t at)
{
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

inline int32_t LongIn(const std::vector<uint8_t>& record, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// Runs the record natives against the fake store. A test makes a Java object, sets its fields by
// name, passes it to a native through Call, and then checks the stored bytes, the call log or the
// object's fields.
class RecordObjectTest : public JavaVmTest {
protected:
    void SetUp() override
    {
        // Must come first: the base set-up resets the fake host, which would switch the store off
        // again, and provides env_.
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
        pdk_ = env_ ? env_->FindClass(notexio::kPdkClassName) : nullptr;
    }

    // Looks the field up through the object's own class, which also finds fields of its
    // superclasses. The signature must match the declared type exactly: "S" for a short, "I" for
    // an int, "Z" for a boolean.
    jfieldID Id(jobject object, const char* name, const char* signature)
    {
        jclass type = env_->GetObjectClass(object);
        jfieldID field = env_->GetFieldID(type, name, signature);
        // Only the local reference goes; the field ID stays valid because the object keeps its
        // class loaded.
        env_->DeleteLocalRef(type);
        return field;
    }
    // A new object of a class of the converter's package, no constructor run.
    jobject New(const char* javaClass)
    {
        // Java field initialisers do not run either, so the object starts with zeros and nulls,
        // and a test has to set whatever the native reads.
        jclass type = env_->FindClass((std::string(notexio::kConverterPackage) + javaClass).c_str());
        jobject object = env_->AllocObject(type);
        env_->DeleteLocalRef(type);
        return object;
    }
    // A record object with its tag and layout word.
    jobject Make(const char* javaClass, uint32_t tag, uint32_t version = notexio::kCurrentLayout)
    {
        jobject object = New(javaClass);
        // The cast keeps all 32 bits; a tag or layout word with the top bit set shows as a
        // negative int in Java.
        SetInt(object, "tagValue", jint(tag));
        SetInt(object, "versionValue", jint(version));
        return object;
    }

    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Id(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Id(object, name, "S"), value);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Id(object, name, "I")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Id(object, name, "I"), value); }
    bool Bool(jobject object, const char* name)
    {
        return env_->GetBooleanField(object, Id(object, name, "Z")) != JNI_FALSE;
    }
    void SetBool(jobject object, const char* name, bool value)
    {
        env_->SetBooleanField(object, Id(object, name, "Z"), value ? JNI_TRUE : JNI_FALSE);
    }
    // A string field as UTF-8; "<null>" for a null string.
    std::string Text(jobject object, const char* name)
    {
        auto text = static_cast<jstring>(env_->GetObjectField(object, Id(object, name, "Ljava/lang/String;")));
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string copy = chars ? chars : "";
        env_->ReleaseStringUTFChars(text, chars);
        env_->DeleteLocalRef(text);
        return copy;
    }
    void SetText(jobject object, const char* name, const std::u16string& value)
    {
        // Passes UTF-16 units with an explicit length, so zero characters and lone surrogates
        // reach Java unchanged.
        jstring text = env_->NewString(reinterpret_cast<const jchar*>(value.data()), jsize(value.size()));
        env_->SetObjectField(object, Id(object, name, "Ljava/lang/String;"), text);
        env_->DeleteLocalRef(text);
    }
    void SetText(jobject object, const char* name, const char* utf8)
    {
        // Takes JNI's modified UTF-8 and stops at the first zero byte; text beyond that needs the
        // UTF-16 overload.
        jstring text = env_->NewStringUTF(utf8);
        env_->SetObjectField(object, Id(object, name, "Ljava/lang/String;"), text);
        env_->DeleteLocalRef(text);
    }

    // A record native of Pdk; no Java exception may be left.
    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        return answer;
    }
    bool CreateOther(jobject object, jshort cmper, jshort inci)
    {
        return Call("createOther", "(Lcom/brevanti/staviotools/Other;SS)Z", object, cmper, inci);
    }
    bool LoadOther(jobject object, jshort cmper, jshort inci, jint direction)
    {
        return Call("loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z", object, cmper, inci, direction);
    }
    bool SaveOther(jobject object) { return Call("saveOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }
    bool DeleteOther(jobject object) { return Call("deleteOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }
    bool CreateEntryDetail(jobject object, jint entry, jshort inci)
    {
        return Call("createEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;IS)Z", object, entry, inci);
    }
    bool LoadEntryDetail(jobject object, jint entry, jshort inci, jint direction)
    {
        return Call("loadEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;ISI)Z", object, entry, inci,
                    direction);
    }
    bool SaveEntryDetail(jobject object)
    {
        return Call("saveEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", object);
    }
    bool DeleteEntryDetail(jobject object)
    {
        return Call("deleteEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", object);
    }

    // A reference to the live log, not a copy: it grows with later calls, and Clear empties it.
    const std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }
    // An empty store, no calls seen, creates that succeed.
    void Clear()
    {
        // Leaves the store switched on and keeps createdKey, createKeepsKey, createdDefaults, the
        // stored frames and the load count, so a test that changed those must set them back
        // itself.
        auto& host = notexio_fake_host::Get();
        host.records.clear();
        host.recordCalls.clear();
        host.createAnswer = 1;
        host.syllables.clear();
        host.syllableCalls.clear();
    }

    jclass pdk_ = nullptr;
};

// The tests of one record family: its four natives under short names and
// the stored record of a key.
class OtherRecordTest : public RecordObjectTest {
protected:
    bool Create(jobject object, jshort cmper, jshort inci) { return CreateOther(object, cmper, inci); }
    bool Load(jobject object, jshort cmper, jshort inci, jint direction)
    {
        return LoadOther(object, cmper, inci, direction);
    }
    bool Save(jobject object) { return SaveOther(object); }
    bool Delete(jobject object) { return DeleteOther(object); }
    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t cmper, uint16_t inci)
    {
        // Asking for a key that is not there adds an empty record, which a later load would find.
        // To check that a record is absent, search the map instead.
        return notexio_fake_host::Get().records[{tag, notexio_fake_host::OtherKey(cmper, inci)}];
    }
};

class EntryDetailRecordTest : public RecordObjectTest {
protected:
    static notexio_fake_host::KeyBytes EntryKey(int32_t entry, int16_t inci)
    {
        // The entry number fills four bytes and the incident two, with the last two zero. The
        // host's search compares 16-bit words from the first, so on a little-endian machine the
        // low half of the entry number counts first: entry 65536 comes before entry 1.
        notexio_fake_host::KeyBytes key{};
        std::memcpy(key.data(), &entry, 4);
        std::memcpy(key.data() + 4, &inci, 2);
        return key;
    }
    bool Create(jobject object, jint entry, jshort inci) { return CreateEntryDetail(object, entry, inci); }
    bool Load(jobject object, jint entry, jshort inci, jint direction)
    {
        return LoadEntryDetail(object, entry, inci, direction);
    }
    bool Save(jobject object) { return SaveEntryDetail(object); }
    bool Delete(jobject object) { return DeleteEntryDetail(object); }
    std::vector<uint8_t>& Stored(uint32_t tag, int32_t entry, int16_t inci)
    {
        // Adds an empty record for an unknown key, as the same accessor of OtherRecordTest does;
        // the reference holds until that record is erased.
        return notexio_fake_host::Get().records[{tag, EntryKey(entry, inci)}];
    }
};

}  // namespace notexio_test
