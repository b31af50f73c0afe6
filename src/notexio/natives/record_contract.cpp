/*
 * Turns record keys into the 8-byte form the host takes and back into Java fields, and wraps the
 * host's create, load, save and delete calls. Create and load start from a key the caller built,
 * while save and delete read it afresh from the object, so the object's key fields must be right
 * before either runs. The tag and layout word pass through unchanged, and a nonzero host answer
 * becomes true.
 */
#include "notexio/natives/record_contract.h"

#include <cstring>

#include "notexio/jvm/class_cache.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

// The Java class under which the family's key, tag and version fields are looked up. The break
// lets the last return serve entry details and still end each path with a value.
const char* BaseClass(RecordFamily family)
{
    switch (family) {
    case RecordFamily::Other:
        return "Other";
    case RecordFamily::Detail:
        return "Detail";
    case RecordFamily::EntryDetail:
        break;
    }
    return "EntryDetail";
}

jfieldID Field(RecordFamily family, const char* name)
{
    return CachedField(BaseClass(family), name);
}

// The index counts 16-bit words, so 0 to 3 stay inside the 8 bytes; memcpy keeps the store free of
// alignment and aliasing rules.
void PutWord(RecordKey& key, int32_t index, int16_t value)
{
    std::memcpy(key.bytes.data() + 2 * index, &value, sizeof value);
}

bool Succeeded(int16_t answer)
{
    return answer != 0;
}

}  // namespace

RecordKey RecordKey::Other(int16_t cmper, int16_t inci)
{
    RecordKey key;
    PutWord(key, 0, cmper);
    PutWord(key, 1, inci);
    return key;
}

RecordKey RecordKey::Detail(int16_t cmper1, int16_t cmper2, int16_t inci)
{
    RecordKey key;
    PutWord(key, 0, cmper1);
    PutWord(key, 1, cmper2);
    PutWord(key, 2, inci);
    return key;
}

// The entry number fills words 0 and 1, which puts the incident in word 2: entry 70000
// (0x00011170) with incident 2 is stored as 70 11 01 00 02 00 00 00 on a little-endian machine.
RecordKey RecordKey::EntryDetail(int32_t entry, int16_t inci)
{
    RecordKey key;
    std::memcpy(key.bytes.data(), &entry, sizeof entry);
    PutWord(key, 2, inci);
    return key;
}

uint16_t RecordKey::Word(int32_t index) const
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + 2 * index, sizeof value);
    return value;
}

uint32_t RecordKey::Long() const
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

RecordKey KeyFromObject(JNIEnv* env, jobject object, RecordFamily family)
{
    switch (family) {
    case RecordFamily::Other:
        return RecordKey::Other(env->GetShortField(object, Field(family, "cmper")),
                                env->GetShortField(object, Field(family, "inci")));
    case RecordFamily::Detail:
        return RecordKey::Detail(env->GetShortField(object, Field(family, "cmper1")),
                                 env->GetShortField(object, Field(family, "cmper2")),
                                 env->GetShortField(object, Field(family, "inci")));
    case RecordFamily::EntryDetail:
        break;
    }
    return RecordKey::EntryDetail(env->GetIntField(object, Field(family, "entryNumber")),
                                  env->GetShortField(object, Field(family, "inci")));
}

// The casts bring the unsigned words back to Java's signed types, so a stored 0xFFFF becomes -1 in
// the object. The words read here must match the places the RecordKey builders filled.
void WriteKeyToObject(JNIEnv* env, jobject object, RecordFamily family, const RecordKey& key)
{
    switch (family) {
    case RecordFamily::Other:
        env->SetShortField(object, Field(family, "cmper"), jshort(key.Word(0)));
        env->SetShortField(object, Field(family, "inci"), jshort(key.Word(1)));
        return;
    case RecordFamily::Detail:
        env->SetShortField(object, Field(family, "cmper1"), jshort(key.Word(0)));
        env->SetShortField(object, Field(family, "cmper2"), jshort(key.Word(1)));
        env->SetShortField(object, Field(family, "inci"), jshort(key.Word(2)));
        return;
    case RecordFamily::EntryDetail:
        env->SetIntField(object, Field(family, "entryNumber"), jint(key.Long()));
        env->SetShortField(object, Field(family, "inci"), jshort(key.Word(2)));
        return;
    }
}

uint32_t ObjectTag(JNIEnv* env, jobject object, RecordFamily family)
{
    return uint32_t(env->GetIntField(object, Field(family, "tagValue")));
}

uint32_t ObjectVersion(JNIEnv* env, jobject object, RecordFamily family)
{
    return uint32_t(env->GetIntField(object, Field(family, "versionValue")));
}

bool CreateRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, RecordKey key, void* buffer,
                  uint32_t size, uint32_t version)
{
    const bool made = Succeeded(SX_CreateEData(tag, key.data(), buffer, size, version));
    WriteKeyToObject(env, object, family, key);
    return made;
}

bool LoadRecordBuffer(uint32_t tag, RecordKey& key, int32_t direction, void* buffer, uint32_t size,
                      uint32_t version)
{
    switch (direction) {
    case kLoadByKey: {
        // This call takes the size by pointer, unlike the two below; the local copy keeps the
        // caller's size unchanged, and what the host leaves in it is not passed on.
        uint32_t inOut = size;
        return Succeeded(SX_LoadEData(tag, key.data(), buffer, &inOut, version));
    }
    case kLoadPrevious:
        return Succeeded(SX_PreviousEData(tag, key.data(), buffer, size, version));
    case kLoadNext:
        return Succeeded(SX_NextEData(tag, key.data(), buffer, size, version));
    default:
        return false;
    }
}

bool SaveRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, void* buffer, uint32_t size,
                uint32_t version)
{
    // The host works on a local key that is not written back, so the object's key fields stay as
    // they were.
    RecordKey key = KeyFromObject(env, object, family);
    return Succeeded(SX_SaveEData(tag, key.data(), buffer, size, version));
}

bool DeleteRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, uint32_t version)
{
    RecordKey key = KeyFromObject(env, object, family);
    return Succeeded(SX_DeleteEData(tag, key.data(), version));
}

}  // namespace notexio
