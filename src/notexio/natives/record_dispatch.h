// The twelve record natives of Pdk: each reads the object's record tag and
// hands the call to the converter of that kind in its family's table. A tag
// outside the table, or a kind whose converter is not in this library yet,
// answers false for create, load and save; a delete without a converter of
// its own is the generic delete of the object's key.
#pragma once

#include <jni.h>

#include <cstdint>

#include "notexio/natives/record_contract.h"

namespace notexio {

constexpr uint32_t RecordTag(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// One kind's operations; a null one is not offered.
struct RecordConverter {
    bool (*create)(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key) = nullptr;
    bool (*load)(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key, int32_t direction) = nullptr;
    bool (*save)(JNIEnv* env, jobject object, uint32_t tag) = nullptr;
    bool (*remove)(JNIEnv* env, jobject object, uint32_t tag) = nullptr;
};

struct RecordKind {
    uint32_t tag = 0;
    const char* javaClass = "";
    const RecordConverter* converter = nullptr;
    bool loadsByKeyOnly = false;  // previous and next are refused
    bool refusesCreate = false;
};

// The kind of a tag in the family's table; null for a tag outside it.
const RecordKind* FindRecordKind(RecordFamily family, uint32_t tag);
int32_t RecordKindCount(RecordFamily family);

jboolean JNICALL CreateOtherNative(JNIEnv* env, jclass, jobject object, jshort cmper, jshort inci);
jboolean JNICALL LoadOtherNative(JNIEnv* env, jclass, jobject object, jshort cmper, jshort inci, jint direction);
jboolean JNICALL SaveOtherNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL DeleteOtherNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL CreateDetailNative(JNIEnv* env, jclass, jobject object, jshort cmper1, jshort cmper2, jshort inci);
jboolean JNICALL LoadDetailNative(JNIEnv* env, jclass, jobject object, jshort cmper1, jshort cmper2, jshort inci,
                                  jint direction);
jboolean JNICALL SaveDetailNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL DeleteDetailNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL CreateEntryDetailNative(JNIEnv* env, jclass, jobject object, jint entry, jshort inci);
jboolean JNICALL LoadEntryDetailNative(JNIEnv* env, jclass, jobject object, jint entry, jshort inci,
                                       jint direction);
jboolean JNICALL SaveEntryDetailNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL DeleteEntryDetailNative(JNIEnv* env, jclass, jobject object);
// The file of a placed graphic: page graphics of OtherGraphic, measure
// graphics of MeasGraphic.
jboolean JNICALL GetOtherGraphicPathNative(JNIEnv* env, jclass, jobject object);
jboolean JNICALL GetDetailGraphicPathNative(JNIEnv* env, jclass, jobject object);

}  // namespace notexio
