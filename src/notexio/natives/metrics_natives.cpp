#include "notexio/natives/metrics_natives.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "notexio/jvm/class_cache.h"
#include "notexio/plugin/host_forwarders.h"
#include "win32/low_heap.h"

namespace notexio {

namespace {

constexpr size_t kEntryRecordSize = 200;
constexpr size_t kEntryRecord2009aSize = 304;
constexpr size_t kMeasureRecordSize = 68;
constexpr size_t kMeasureRecord2009aSize = 80;
constexpr size_t kAttachmentSize = 28;
constexpr int32_t kNoteReports = 12;
constexpr size_t kNoteReportsAt = 56;
constexpr size_t kEntryAttachAt = 296;
constexpr size_t kMeasureAttachAt = 72;
constexpr uint32_t kEntry2009aVersion = 0x0E010000;
constexpr uint32_t kEntryMeasureOnFailureVersion = 0x0E000000;
constexpr uint32_t kTupletFrameVersion = 0x0A010000;
constexpr size_t kShortFrameHeader = 20;
constexpr size_t kFrameEntryCountAt = 18;

// Little-endian fields of a host record.
struct Bytes {
    const uint8_t* at;
    int16_t Short(size_t offset) const
    {
        int16_t value;
        std::memcpy(&value, at + offset, sizeof value);
        return value;
    }
    int32_t Int(size_t offset) const
    {
        int32_t value;
        std::memcpy(&value, at + offset, sizeof value);
        return value;
    }
};

struct Fault {};

jfieldID Field(const char* className, const char* name)
{
    jfieldID field = CachedField(className, name);
    if (!field)
        throw Fault();
    return field;
}

void SetInt(JNIEnv* env, jobject object, const char* className, const char* name, int32_t value)
{
    env->SetIntField(object, Field(className, name), value);
}

void SetShort(JNIEnv* env, jobject object, const char* className, const char* name, int16_t value)
{
    env->SetShortField(object, Field(className, name), value);
}

bool CopyAttachment(JNIEnv* env, jobject attachment, Bytes record)
{
    static const char* const kFields[] = {"tagValue", "id", "flags", "x", "y", "cpx", "cpy"};
    for (size_t i = 0; i < std::size(kFields); ++i) {
        jfieldID field = CachedField("Attachment", kFields[i]);
        if (!field)
            return false;
        env->SetIntField(attachment, field, record.Int(4 * i));
    }
    return !env->ExceptionCheck();
}

// `attachCount` and a new `attach` array of the host's list at the record's
// address and count. A list that is no live low block with room for its
// records is taken as empty, so that nothing is read from a wrong address.
void CopyAttachments(JNIEnv* env, jobject object, const char* className, Bytes record, size_t at)
{
    const auto address = uint32_t(record.Int(at));
    int32_t count = record.Int(at + 4);
    const void* list = LowHeapPointer(address);
    if (count < 0 || (count > 0 && LowHeapRoomAt(list) < size_t(count) * kAttachmentSize))
        count = 0;
    SetInt(env, object, className, "attachCount", count);
    jclass type = CachedClass("Attachment");
    jmethodID constructor = CachedConstructor("Attachment");
    if (!type || !constructor)
        throw Fault();
    jobjectArray array = env->NewObjectArray(count, type, nullptr);
    if (!array)
        throw Fault();
    for (int32_t i = 0; i < count; ++i) {
        jobject attachment = env->NewObject(type, constructor);
        if (!attachment) {
            env->ExceptionClear();
            continue;
        }
        if (CopyAttachment(env, attachment, Bytes{static_cast<const uint8_t*>(list) + kAttachmentSize * size_t(i)}))
            env->SetObjectArrayElement(array, i, attachment);
        env->DeleteLocalRef(attachment);
    }
    env->SetObjectField(object, Field(className, "attach"), array);
    env->DeleteLocalRef(array);
}

void CopyRect(JNIEnv* env, jobject metrics, const char* name, Bytes record, size_t at)
{
    jobject rect = env->GetObjectField(metrics, Field("EntryMetrics", name));
    if (!rect)
        throw Fault();
    const char* const kSides[] = {"left", "top", "right", "bottom"};
    for (size_t i = 0; i < 4; ++i)
        SetInt(env, rect, "EntryMetrics$ERect", kSides[i], record.Int(at + 4 * i));
    env->DeleteLocalRef(rect);
}

bool CopyEntryRecord(JNIEnv* env, jobject metrics, const uint8_t* bytes, bool generation2009a)
{
    try {
        if (!metrics)
            return false;
        const Bytes record{bytes};
        const char* const kClass = "EntryMetrics";
        SetShort(env, metrics, kClass, "layer", record.Short(0));
        SetInt(env, metrics, kClass, "vdu", record.Int(2));
        SetShort(env, metrics, kClass, "symDur", record.Short(6));
        const int16_t notes = record.Short(8);
        SetShort(env, metrics, kClass, "numNotes", notes);
        SetInt(env, metrics, kClass, "entryFlags", record.Int(10));
        CopyRect(env, metrics, "headRect", record, 14);
        CopyRect(env, metrics, "stemRect", record, 30);
        SetShort(env, metrics, kClass, "secondsDivider", record.Short(46));
        SetInt(env, metrics, kClass, "lastDot", record.Int(48));
        SetInt(env, metrics, kClass, "firstAcci", record.Int(52));
        if (generation2009a)
            CopyAttachments(env, metrics, kClass, record, kEntryAttachAt);
        auto reports = static_cast<jobjectArray>(env->GetObjectField(metrics, Field(kClass, "noteReports")));
        if (!reports)
            throw Fault();
        const size_t reportSize = generation2009a ? 20 : 12;
        const int32_t count = std::min<int32_t>({notes, kNoteReports, env->GetArrayLength(reports)});
        for (int32_t j = 0; j < count; ++j) {
            jobject report = env->GetObjectArrayElement(reports, j);
            if (!report)
                throw Fault();
            const Bytes note{bytes + kNoteReportsAt + reportSize * size_t(j)};
            const char* const kNote = "EntryMetrics$NoteMetrics";
            SetInt(env, report, kNote, "hval", note.Int(0));
            SetInt(env, report, kNote, "noteStart", note.Int(4));
            SetShort(env, report, kNote, "noteWidth", note.Short(8));
            SetShort(env, report, kNote, "noteID", note.Short(10));
            if (generation2009a)
                CopyAttachments(env, report, kNote, note, 12);
            env->DeleteLocalRef(report);
        }
        env->DeleteLocalRef(reports);
        return !env->ExceptionCheck();
    } catch (...) {
        return false;
    }
}

bool CopyMeasureRecord(JNIEnv* env, jobject metrics, const uint8_t* bytes, bool generation2009a)
{
    try {
        if (!metrics)
            return false;
        const Bytes record{bytes};
        const char* const kClass = "MeasureMetrics";
        const struct {
            const char* name;
            size_t at;
            bool wide;
        } kFields[] = {
            {"ssys", 0, false},          {"iu", 2, false},           {"slot", 4, false},
            {"horzPercent", 6, true},    {"meWidth", 10, false},     {"scaleWidth", 12, false},
            {"percent", 14, true},       {"lperc", 18, true},        {"ssysTop", 22, true},
            {"fipTop", 26, true},        {"fipBottom", 30, true},    {"fipTopStaffLine", 34, true},
            {"mePosAdj", 38, true},      {"frontRepWidth", 42, false}, {"backRepWidth", 44, false},
            {"barWidth", 46, false},     {"top", 48, true},          {"left", 52, true},
            {"bottom", 56, true},        {"right", 60, true},        {"topStaffLine", 64, true},
        };
        for (const auto& field : kFields) {
            if (field.wide)
                SetInt(env, metrics, kClass, field.name, record.Int(field.at));
            else
                SetShort(env, metrics, kClass, field.name, record.Short(field.at));
        }
        if (generation2009a) {
            SetInt(env, metrics, kClass, "leftEdge", record.Int(68));
            CopyAttachments(env, metrics, kClass, record, kMeasureAttachAt);
        }
        return !env->ExceptionCheck();
    } catch (...) {
        return false;
    }
}

uint32_t VersionOf(JNIEnv* env, jobject object, const char* className)
{
    jfieldID field = CachedField(className, "versionValue");
    return field ? uint32_t(env->GetIntField(object, field)) : 0;
}

}  // namespace

jboolean JNICALL GetEntryMetricsNative(JNIEnv* env, jclass, jshort staff, jshort measure, jint entry,
                                       jobject metrics, jobject measureMetrics, jboolean refresh)
{
    try {
        if (!metrics)
            return JNI_FALSE;
        const uint32_t version = VersionOf(env, metrics, "EntryMetrics");
        uint8_t record[kEntryRecord2009aSize] = {};
        uint8_t measureRecord[kMeasureRecord2009aSize] = {};
        void* measureOut = measureMetrics ? measureRecord : nullptr;
        const int16_t flag = refresh ? 1 : 0;
        if (version < kEntry2009aVersion) {
            if (SX_GetEntryMetrics(staff, measure, entry, record, measureOut, flag) == 0) {
                if (measureMetrics && version >= kEntryMeasureOnFailureVersion)
                    CopyMeasureRecord(env, measureMetrics, measureRecord, false);
                return JNI_FALSE;
            }
            if (!CopyEntryRecord(env, metrics, record, false))
                return JNI_FALSE;
            return measureMetrics ? (CopyMeasureRecord(env, measureMetrics, measureRecord, false) ? JNI_TRUE : JNI_FALSE)
                                  : JNI_TRUE;
        }
        if (SX_GetEntryMetrics2009a(staff, measure, entry, record, measureOut, flag) == 0) {
            if (measureMetrics) {
                CopyMeasureRecord(env, measureMetrics, measureRecord, true);
                SX_FreeMeasureMetrics(measureRecord);
            }
            return JNI_FALSE;
        }
        const bool copied = CopyEntryRecord(env, metrics, record, true);
        SX_FreeEntryMetrics(record);
        if (!copied) {
            if (measureMetrics)
                SX_FreeMeasureMetrics(measureRecord);
            return JNI_FALSE;
        }
        if (!measureMetrics)
            return JNI_TRUE;
        const bool measureCopied = CopyMeasureRecord(env, measureMetrics, measureRecord, true);
        SX_FreeMeasureMetrics(measureRecord);
        return measureCopied ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

// The host writes one record per entry of the frame: the array has room
// for the frame's entries even when the Java array is shorter, and only
// the entries both have are copied.
jboolean JNICALL GetTgfEntryMetricsNative(JNIEnv* env, jclass, jobject tgf, jobjectArray metrics,
                                          jobject measureMetrics, jboolean refresh)
{
    if (!tgf || !metrics)
        return JNI_FALSE;
    const uint32_t version = VersionOf(env, tgf, "Tgf");
    jfieldID ptr = CachedField("Tgf", "ptr");
    if (!ptr)
        return JNI_FALSE;
    void* frame = LowHeapPointer(uint32_t(env->GetIntField(tgf, ptr)));
    if (LowHeapRoomAt(frame) < kShortFrameHeader)
        return JNI_FALSE;
    int16_t entries = 0;
    std::memcpy(&entries, static_cast<const uint8_t*>(frame) + kFrameEntryCountAt, sizeof entries);
    const bool generation2009a = version >= kEntry2009aVersion;
    const size_t recordSize = generation2009a ? kEntryRecord2009aSize : kEntryRecordSize;
    const int32_t javaCount = env->GetArrayLength(metrics);
    const int32_t k = std::max<int32_t>(entries, 0);
    std::vector<uint8_t> records(recordSize * size_t(std::max({javaCount, k, 1})), 0);
    uint8_t measureRecord[kMeasureRecord2009aSize] = {};
    void* measureOut = measureMetrics ? measureRecord : nullptr;
    const int16_t flag = refresh ? 1 : 0;
    const int16_t answer =
        generation2009a
            ? SX_GetTGFEntryMetrics2009a(frame, records.data(), measureOut, flag, 0x10000000)
            : SX_GetTGFEntryMetrics(frame, records.data(), measureOut, flag,
                                    version < kTupletFrameVersion ? 0x0A000000 : 0x0E000000);
    if (answer == 0)
        return JNI_FALSE;
    const int32_t copies = std::min(javaCount, k);
    int32_t released = 0;
    bool failed = false;
    try {
        for (int32_t i = 0; i < copies && !failed; ++i) {
            jobject element = env->GetObjectArrayElement(metrics, i);
            failed = !CopyEntryRecord(env, element, records.data() + recordSize * size_t(i), generation2009a);
            if (element)
                env->DeleteLocalRef(element);
            if (generation2009a && !failed) {
                SX_FreeEntryMetrics(records.data() + recordSize * size_t(i));
                released = i + 1;
            }
        }
    } catch (...) {
        failed = true;
    }
    if (generation2009a) {
        for (int32_t i = released; i < k; ++i)
            SX_FreeEntryMetrics(records.data() + recordSize * size_t(i));
    }
    if (failed) {
        if (generation2009a && measureMetrics)
            SX_FreeMeasureMetrics(measureRecord);
        return JNI_FALSE;
    }
    if (!measureMetrics)
        return JNI_TRUE;
    const bool measureCopied = CopyMeasureRecord(env, measureMetrics, measureRecord, generation2009a);
    if (generation2009a)
        SX_FreeMeasureMetrics(measureRecord);
    return measureCopied ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL GetMeasureMetricsNative(JNIEnv* env, jclass, jshort staff, jshort measure, jobject measureMetrics,
                                         jboolean refresh)
{
    try {
        if (!measureMetrics)
            return JNI_FALSE;
        uint8_t record[kMeasureRecord2009aSize] = {};
        if (SX_GetMeasureMetrics(staff, measure, record, refresh ? 1 : 0) == 0)
            return JNI_FALSE;
        const bool copied = CopyMeasureRecord(env, measureMetrics, record, true);
        SX_FreeMeasureMetrics(record);
        return copied ? JNI_TRUE : JNI_FALSE;
    } catch (...) {
        return JNI_FALSE;
    }
}

}  // namespace notexio
