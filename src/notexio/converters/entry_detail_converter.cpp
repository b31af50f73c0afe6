// The table-driven converter of the entry details: the kind's descriptor
// from the record tag, the layout from the object's layout word where the
// kind has several, then the rows moved between the record and the object.
#include <array>

#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

constexpr RecordFamily kFamily = RecordFamily::EntryDetail;

struct Chosen {
    const OtherKindSpec* kind = nullptr;
    const OtherLayout* layout = nullptr;
    uint32_t tag = 0;
};

// The kind and layout of the object; no kind for an object of another
// class, whose fields must not be touched.
Chosen Choose(JNIEnv* env, jobject object, uint32_t objectTag)
{
    Chosen chosen;
    const OtherKindSpec* kind = FindEntryDetailKindSpec(objectTag);
    if (!kind)
        return chosen;
    if (!IsObjectOfClass(env, object, kind->javaClass))
        return chosen;
    const uint32_t version = kind->layouts.size() > 1 ? ObjectVersion(env, object, kFamily) : 0;
    chosen.kind = kind;
    chosen.layout = &SelectOtherLayout(*kind, version);
    chosen.tag = chosen.layout->tag ? chosen.layout->tag : objectTag;
    return chosen;
}

// The syllable a loaded lyric record names, from the host: its text (the
// object's encoding, or the VM's default) and style, or an empty text and
// zeros when the host has no such syllable. Everything the host may leave
// unfilled starts as zero, so that no stale bytes reach Java.
void TakeSyllable(JNIEnv* env, jobject object, uint32_t tag, const OtherLayout& layout, const uint8_t* record)
{
    constexpr const char* kLyric = "Lyric";
    std::array<char, 256> text{};
    std::array<uint8_t, 22> style{};
    int32_t length = 0;
    int32_t hyphen = 0;
    int32_t width = 0;
    const bool found = int16_t(SX_SyllableInfo(tag, RecordWordAt(record, 0), RecordWordAt(record, 2), text.data(),
                                               &length, style.data(), &hyphen, &width, layout.version)) != 0;
    text.back() = '\0';
    if (!found)
        style.fill(0);
    jstring syllable = nullptr;
    if (found) {
        auto encoding = static_cast<jstring>(env->GetObjectField(object, CachedField(kLyric, "encoding")));
        syllable = NewJavaStringWithEncoding(env, text.data(), encoding);
        if (encoding)
            env->DeleteLocalRef(encoding);
    } else {
        syllable = NewJavaString(env, "");
    }
    env->SetObjectField(object, CachedField(kLyric, "syllStr"), syllable);
    if (syllable)
        env->DeleteLocalRef(syllable);
    const auto setShort = [&](const char* name, int16_t value) {
        env->SetShortField(object, CachedField(kLyric, name), value);
    };
    const auto setInt = [&](const char* name, int32_t value) {
        env->SetIntField(object, CachedField(kLyric, name), value);
    };
    setShort("syllLen", found ? int16_t(uint16_t(uint32_t(length))) : 0);
    setShort("font", RecordWordAt(style.data(), 0));
    setShort("size", RecordWordAt(style.data(), 2));
    setShort("efx", RecordWordAt(style.data(), 4));
    setInt("red", style[6]);
    setInt("green", style[7]);
    setInt("blue", style[8]);
    setInt("tracking", RecordLongAt(style.data(), 10));
    setInt("baselineShift", RecordLongAt(style.data(), 14));
    setInt("superscript", RecordLongAt(style.data(), 18));
    env->SetBooleanField(object, CachedField(kLyric, "hyphen"),
                         found && uint16_t(uint32_t(hyphen)) != 0 ? JNI_TRUE : JNI_FALSE);
    setInt("width", found ? width : 0);
}

bool Create(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key)
{
    const Chosen chosen = Choose(env, object, objectTag);
    if (!chosen.kind)
        return false;
    std::array<uint8_t, kLargestEntryDetailRecord> record{};
    if (!FillRecordFromObject(env, object, chosen.kind->javaClass, chosen.layout->rows, record.data()))
        return false;
    return CreateRecord(env, object, kFamily, chosen.tag, key, record.data(), chosen.layout->size,
                        chosen.layout->version);
}

bool Load(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key, int32_t direction)
{
    const Chosen chosen = Choose(env, object, objectTag);
    if (!chosen.kind)
        return false;
    std::array<uint8_t, kLargestEntryDetailRecord> record{};
    RecordKey found = key;
    if (!LoadRecordBuffer(chosen.tag, found, direction, record.data(), chosen.layout->size, chosen.layout->version))
        return false;
    if (!FillObjectFromRecord(env, object, chosen.kind->javaClass, chosen.layout->rows, record.data()))
        return false;
    if (chosen.kind == LyricKindSpec())
        TakeSyllable(env, object, chosen.tag, *chosen.layout, record.data());
    WriteKeyToObject(env, object, kFamily, found);
    return true;
}

bool Save(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const Chosen chosen = Choose(env, object, objectTag);
    if (!chosen.kind)
        return false;
    std::array<uint8_t, kLargestEntryDetailRecord> record{};
    if (!FillRecordFromObject(env, object, chosen.kind->javaClass, chosen.layout->rows, record.data()))
        return false;
    return SaveRecord(env, object, kFamily, chosen.tag, record.data(), chosen.layout->size, chosen.layout->version);
}

bool Remove(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const OtherKindSpec* kind = FindEntryDetailKindSpec(objectTag);
    if (!kind || !kind->deletesOwnLayout)
        return DeleteRecord(env, object, kFamily, objectTag, kCurrentLayout);
    const OtherLayout& layout = SelectOtherLayout(*kind, ObjectVersion(env, object, kFamily));
    return DeleteRecord(env, object, kFamily, layout.tag ? layout.tag : objectTag, layout.version);
}

const RecordConverter kTableConverter{Create, Load, Save, Remove};

}  // namespace

const RecordConverter* EntryDetailTableConverter()
{
    return &kTableConverter;
}

}  // namespace notexio
