// The steps of the detail kinds that do more than the common form, shared
// by the detail converter and nothing else.
#pragma once

#include <jni.h>

#include <cstdint>

#include "notexio/converters/detail_converters.h"
#include "notexio/natives/record_contract.h"

namespace notexio {

constexpr uint32_t kFrameHolderTag = RecordTag('S', 'D', 'G', 'F');
constexpr uint32_t kGraphicTag = RecordTag('D', 4, 'm', 'g');
constexpr uint16_t kFretboardRecord = 10;
constexpr uint16_t kGraphicRecord = 36;

// The kind and layout of an object; no kind for an object of another class.
struct ChosenDetail {
    const DetailKindSpec* kind = nullptr;
    const OtherLayout* layout = nullptr;
    uint32_t tag = 0;
    uint32_t version = 0;  // the object's layout word, where the kind has several layouts
};
ChosenDetail ChooseDetail(JNIEnv* env, jobject object, uint32_t objectTag);

// The layout's rows and the kind's nested groups, into a zero-filled record
// and back; false when a field could not be copied.
bool FillDetailRecord(JNIEnv* env, jobject object, const DetailKindSpec& kind, const OtherLayout& layout,
                      uint8_t* record);
bool TakeDetailRecord(JNIEnv* env, jobject object, const DetailKindSpec& kind, const OtherLayout& layout,
                      const uint8_t* record);

bool CreateDetailText(JNIEnv* env, jobject object, const RecordKey& key);
bool LoadDetailText(JNIEnv* env, jobject object, RecordKey key, int32_t direction);
bool SaveDetailText(JNIEnv* env, jobject object);

// Create (`create` set) or save the head and continuation records.
bool WriteFretboard(JNIEnv* env, jobject object, RecordKey key, bool create);
bool LoadFretboard(JNIEnv* env, jobject object, RecordKey key, int32_t direction);

bool WriteFrameHolder(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key, bool create);
bool LoadFrameHolder(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key, int32_t direction);

bool CreateOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key);
bool LoadOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key,
                             int32_t direction);
bool SaveOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen);
bool DeleteOldestLyricBaseline(JNIEnv* env, jobject object, uint32_t objectTag);

// Whether the host makes a measure graphic from its file (from 2009 on).
bool LaterGraphicHost();
bool CreateGraphicFromFile(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key);

}  // namespace notexio
