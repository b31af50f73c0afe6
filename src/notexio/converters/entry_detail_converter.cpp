// The table-driven converter of the entry details: the kind's descriptor
// from the record tag, the layout from the object's layout word where the
// kind has several, then the rows moved between the record and the object.
#include <array>

#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"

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
    jclass type = CachedClass(kind->javaClass);
    if (!type || !env->IsInstanceOf(object, type))
        return chosen;
    const uint32_t version = kind->layouts.size() > 1 ? ObjectVersion(env, object, kFamily) : 0;
    chosen.kind = kind;
    chosen.layout = &SelectOtherLayout(*kind, version);
    chosen.tag = chosen.layout->tag ? chosen.layout->tag : objectTag;
    return chosen;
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
