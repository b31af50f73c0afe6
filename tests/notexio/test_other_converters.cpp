// The table-driven converters of the other records through Pdk on the JDK's
// VM and the fake host: every kind in every layout crosses both ways with
// its words where its layout puts them, zero words written as 0 and fields
// a layout lacks zeroed or left; layouts follow the object's layout word;
// the ending record's size follows its passes; and bad objects never reach
// the host.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_other_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::OtherKey;

constexpr uint32_t kOlder = 0x09000000;
constexpr uint32_t kBackwardRepeat = RecordTag('O', 2, 'B', 'R');
constexpr uint32_t kEndingRepeat = RecordTag('S', 'O', 'E', 'S');
constexpr uint32_t kMeasureSpec = RecordTag('S', 'O', 'M', 'S');
constexpr uint32_t kStaffSpec = RecordTag('S', 'O', 'I', 'S');
constexpr uint32_t kStaffStyle8 = RecordTag('O', 8, 'S', 'Y');
constexpr uint32_t kStaffStyle11 = RecordTag('O', 11, 'S', 'Y');
constexpr uint32_t kStaffStyleNewest = RecordTag('S', 'O', 'S', 'Y');
constexpr uint32_t kStaffSystem = RecordTag('S', 'O', 'S', 'S');
constexpr uint32_t kStaffSystem2009 = RecordTag('O', 2, 'S', 'S');
constexpr uint32_t kBeatChart = RecordTag('o', 't', 'B', 'C');
constexpr uint32_t kKeyMap = RecordTag('o', 't', 'K', 'M');
constexpr uint32_t kStaffList = RecordTag('o', 't', 'D', 'C');

const char* Signature(FieldCarry carry)
{
    switch (carry) {
    case FieldCarry::Short:
    case FieldCarry::ZeroShort:
        return "S";
    case FieldCarry::Int:
    case FieldCarry::IntAsWord:
    case FieldCarry::ZeroInt:
        return "I";
    case FieldCarry::Boolean:
        return "Z";
    case FieldCarry::ShortRun:
        return "[S";
    case FieldCarry::IntRun:
        return "[I";
    case FieldCarry::ByteFlags:
        return "[Z";
    case FieldCarry::Name:
        break;
    }
    return "Ljava/lang/String;";
}

bool Carried(FieldCarry carry)
{
    return carry != FieldCarry::ZeroShort && carry != FieldCarry::ZeroInt;
}

uint16_t Width(const FieldRow& row)
{
    switch (row.carry) {
    case FieldCarry::Int:
        return 4;
    case FieldCarry::ShortRun:
        return uint16_t(2 * row.count);
    case FieldCarry::IntRun:
        return uint16_t(4 * row.count);
    case FieldCarry::ByteFlags:
        return row.count;
    case FieldCarry::Name:
        return row.count;
    default:
        return 2;
    }
}

int16_t WordIn(const std::vector<uint8_t>& record, size_t at)
{
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

int32_t LongIn(const std::vector<uint8_t>& record, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

void PutWordIn(std::vector<uint8_t>& record, size_t at, int16_t value)
{
    std::memcpy(record.data() + at, &value, sizeof value);
}

// A value of its own for each row, negative for every other one, beyond
// 16 bits for the 32-bit fields.
int32_t ValueOf(size_t index, FieldCarry carry)
{
    const int32_t small = index % 2 ? -int32_t(index + 2) : int32_t(0x100 + 3 * index);
    return carry == FieldCarry::Int ? small * 0x10001 : small;
}

class OtherConverters : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
        pdk_ = env_ ? env_->FindClass(kPdkClassName) : nullptr;
    }
    jfieldID Id(jobject object, const char* name, const char* signature)
    {
        jclass type = env_->GetObjectClass(object);
        jfieldID field = env_->GetFieldID(type, name, signature);
        env_->DeleteLocalRef(type);
        return field;
    }
    // An object of the kind's class with its arrays made.
    jobject Make(const char* javaClass, uint32_t tag, uint32_t version = kCurrentLayout)
    {
        const std::string name = std::string(kConverterPackage) + javaClass;
        jclass type = env_->FindClass(name.c_str());
        jobject object = env_->AllocObject(type);
        env_->SetIntField(object, Id(object, "tagValue", "I"), jint(tag));
        env_->SetIntField(object, Id(object, "versionValue", "I"), jint(version));
        if (const OtherKindSpec* kind = FindOtherKindSpec(tag)) {
            for (const OtherLayout& layout : kind->layouts) {
                for (const FieldRow& row : layout.rows) {
                    if (row.carry == FieldCarry::ShortRun)
                        env_->SetObjectField(object, Id(object, row.name, "[S"), env_->NewShortArray(8));
                    if (row.carry == FieldCarry::IntRun)
                        env_->SetObjectField(object, Id(object, row.name, "[I"), env_->NewIntArray(8));
                }
            }
        }
        if (std::string(javaClass) == "EndingRepeat")
            env_->SetObjectField(object, Id(object, "multiTotalPasses", "[S"), env_->NewShortArray(300));
        return object;
    }
    void Set(jobject object, const FieldRow& row, int32_t value)
    {
        jfieldID field = Id(object, row.name, Signature(row.carry));
        switch (row.carry) {
        case FieldCarry::Short:
        case FieldCarry::ZeroShort:
            env_->SetShortField(object, field, jshort(value));
            return;
        case FieldCarry::Int:
        case FieldCarry::IntAsWord:
        case FieldCarry::ZeroInt:
            env_->SetIntField(object, field, value);
            return;
        case FieldCarry::Boolean:
            env_->SetBooleanField(object, field, value != 0);
            return;
        case FieldCarry::ShortRun: {
            auto array = static_cast<jshortArray>(env_->GetObjectField(object, field));
            for (jsize i = 0; i < 8; ++i) {
                const jshort element = jshort(value + i);
                env_->SetShortArrayRegion(array, i, 1, &element);
            }
            return;
        }
        case FieldCarry::IntRun: {
            auto array = static_cast<jintArray>(env_->GetObjectField(object, field));
            for (jsize i = 0; i < 8; ++i) {
                const jint element = value * 0x10001 + i;
                env_->SetIntArrayRegion(array, i, 1, &element);
            }
            return;
        }
        case FieldCarry::ByteFlags: {
            auto array = static_cast<jbooleanArray>(env_->GetObjectField(object, field));
            for (jsize i = 0; i < 8; ++i) {
                const jboolean element = (value + i) % 2 ? JNI_TRUE : JNI_FALSE;
                env_->SetBooleanArrayRegion(array, i, 1, &element);
            }
            return;
        }
        case FieldCarry::Name:
            env_->SetObjectField(object, field, env_->NewStringUTF(("Cambrel " + std::to_string(value)).c_str()));
            return;
        }
    }
    // A row's field as one number (a run: its first element; a name: its
    // length) for comparisons.
    int64_t Get(jobject object, const FieldRow& row)
    {
        jfieldID field = Id(object, row.name, Signature(row.carry));
        switch (row.carry) {
        case FieldCarry::Short:
        case FieldCarry::ZeroShort:
            return env_->GetShortField(object, field);
        case FieldCarry::Int:
        case FieldCarry::IntAsWord:
        case FieldCarry::ZeroInt:
            return env_->GetIntField(object, field);
        case FieldCarry::Boolean:
            return env_->GetBooleanField(object, field) ? 1 : 0;
        case FieldCarry::ShortRun: {
            jshort element = 0;
            env_->GetShortArrayRegion(static_cast<jshortArray>(env_->GetObjectField(object, field)), 0, 1, &element);
            return element;
        }
        case FieldCarry::IntRun: {
            jint element = 0;
            env_->GetIntArrayRegion(static_cast<jintArray>(env_->GetObjectField(object, field)), 0, 1, &element);
            return element;
        }
        case FieldCarry::ByteFlags: {
            jboolean element = JNI_FALSE;
            env_->GetBooleanArrayRegion(static_cast<jbooleanArray>(env_->GetObjectField(object, field)), 0, 1,
                                        &element);
            return element;
        }
        case FieldCarry::Name:
            break;
        }
        auto text = static_cast<jstring>(env_->GetObjectField(object, field));
        return text ? env_->GetStringUTFLength(text) : -1;
    }
    std::string Text(jobject object, const char* name)
    {
        auto text = static_cast<jstring>(env_->GetObjectField(object, Id(object, name, "Ljava/lang/String;")));
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Id(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Id(object, name, "S"), value);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Id(object, name, "I")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Id(object, name, "I"), value); }

    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        return answer;
    }
    bool Create(jobject object, jshort cmper, jshort inci)
    {
        return Call("createOther", "(Lcom/brevanti/staviotools/Other;SS)Z", object, cmper, inci);
    }
    bool Load(jobject object, jshort cmper, jshort inci, jint direction)
    {
        return Call("loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z", object, cmper, inci, direction);
    }
    bool Save(jobject object) { return Call("saveOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }
    bool Delete(jobject object) { return Call("deleteOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }

    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t cmper, uint16_t inci)
    {
        return notexio_fake_host::Get().records[{tag, OtherKey(cmper, inci)}];
    }
    const std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }

    jclass pdk_ = nullptr;
};

TEST_F(OtherConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const OtherKindSpec* kind : OtherKindSpecs()) {
        ASSERT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            std::set<uint16_t> words;
            const uint16_t end = layout.passCountAt ? layout.passCountAt : layout.size;
            for (const FieldRow& row : layout.rows) {
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << "." << row.name;
                if (!Carried(row.carry))
                    continue;
                EXPECT_LE(row.offset + Width(row), end) << kind->javaClass << "." << row.name;
                EXPECT_EQ(row.offset % 2, 0) << kind->javaClass << "." << row.name;
                for (uint16_t at = row.offset; at < row.offset + Width(row); at += 2)
                    EXPECT_TRUE(words.insert(at).second) << kind->javaClass << " word " << at << " twice";
            }
        }
    }
}

struct LayoutCase {
    uint32_t tag;
    uint32_t version;
};

// Every kind in every layout, under one of its dispatch tags.
const LayoutCase kLayoutCases[] = {
    {RecordTag('o', 't', 'F', 'I'), kCurrentLayout},
    {RecordTag('o', 't', 'I', 'K'), kCurrentLayout},
    {RecordTag('o', 't', 'D', 'A'), kCurrentLayout},
    {kBeatChart, kCurrentLayout},
    {RecordTag('S', 'O', 'I', 'V'), kCurrentLayout},
    {RecordTag('o', 't', 'T', 'L'), kCurrentLayout},
    {RecordTag('o', 't', 'T', 'U'), kCurrentLayout},
    {RecordTag('o', 't', 'X', 'S'), kCurrentLayout},
    {RecordTag('o', 't', 'X', 'L'), kCurrentLayout},
    {RecordTag('o', 't', 'F', 'M'), kCurrentLayout},
    {RecordTag('o', 't', 'K', 'F'), kCurrentLayout},
    {kKeyMap, kCurrentLayout},
    {RecordTag('o', 't', 'A', 'p'), kCurrentLayout},
    {RecordTag('o', 't', 'O', 'p'), kCurrentLayout},
    {RecordTag('o', 't', 'T', 'p'), kCurrentLayout},
    {RecordTag('o', 't', 'C', 'E'), kCurrentLayout},
    {RecordTag('o', 't', 'F', 's'), kCurrentLayout},
    {RecordTag('o', 't', 'p', 'D'), kCurrentLayout},
    {RecordTag('o', 't', 'A', 'C'), kCurrentLayout},
    {RecordTag('o', 't', 'i', 'o'), kCurrentLayout},
    {RecordTag('O', 2, 'S', 'y'), kCurrentLayout},
    {kBackwardRepeat, kCurrentLayout},
    {kBackwardRepeat, kOlder},
    {kEndingRepeat, kCurrentLayout},
    {kEndingRepeat, kOlder},
    {kMeasureSpec, kCurrentLayout},
    {kMeasureSpec, kOlder},
    {kStaffSpec, kCurrentLayout},
    {kStaffSpec, 0x0E000000},
    {kStaffSpec, 0x07000000},
    {kStaffStyle8, kCurrentLayout},
    {kStaffStyle8, 0x0E000000},
    {kStaffStyle11, 0x07000000},
    {kStaffSystem, kCurrentLayout},
    {kStaffSystem, kOlder},
    {kStaffSystem2009, 0x05000000},
};

TEST_F(OtherConverters, EveryKindCrossesBothWaysInEveryLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const LayoutCase& test : kLayoutCases) {
        const OtherKindSpec* kind = FindOtherKindSpec(test.tag);
        ASSERT_NE(kind, nullptr);
        const OtherLayout& layout = SelectOtherLayout(*kind, test.version);
        const uint32_t tag = layout.tag ? layout.tag : test.tag;
        const uint32_t size = layout.passCountAt ? uint32_t(layout.passCountAt + 4) : layout.size;
        SCOPED_TRACE(std::string(kind->javaClass) + " layout " + std::to_string(layout.size));
        ASSERT_EQ(env_->PushLocalFrame(64), 0);
        host.records.clear();
        host.recordCalls.clear();
        host.createAnswer = 1;
        host.createdKey = OtherKey(5, 1);

        jobject sent = Make(kind->javaClass, test.tag, test.version);
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            if (Carried(layout.rows[i].carry))
                Set(sent, layout.rows[i], ValueOf(i, layout.rows[i].carry));
        }
        if (layout.passCountAt) {
            SetShort(sent, "numTotalPasses", 1);
            Set(sent, {"multiTotalPasses", FieldCarry::ShortRun, 0}, 41);
        }
        ASSERT_TRUE(Create(sent, 0, 0));
        EXPECT_EQ(Short(sent, "cmper"), 5);
        EXPECT_EQ(Short(sent, "inci"), 1);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, tag);
        EXPECT_EQ(Calls()[0].size, size);
        EXPECT_EQ(Calls()[0].withBuffer, !kind->createsWithoutBuffer);

        // A save replaces the whole record: words no row carries become 0.
        Stored(tag, 5, 1).assign(size, 0xEE);
        ASSERT_TRUE(Save(sent));
        const std::vector<uint8_t> record = Stored(tag, 5, 1);
        ASSERT_EQ(record.size(), size);
        std::vector<bool> carried(size, false);
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            const FieldRow& row = layout.rows[i];
            if (!Carried(row.carry))
                continue;
            for (uint16_t at = row.offset; at < row.offset + Width(row); ++at)
                carried[at] = true;
            const int32_t value = ValueOf(i, row.carry);
            switch (row.carry) {
            case FieldCarry::Int:
                EXPECT_EQ(LongIn(record, row.offset), value) << row.name;
                break;
            case FieldCarry::IntRun:
                EXPECT_EQ(LongIn(record, row.offset + 4u * (row.count - 1u)), value * 0x10001 + row.count - 1)
                    << row.name;
                break;
            case FieldCarry::Boolean:
                EXPECT_EQ(WordIn(record, row.offset), 1) << row.name;
                break;
            case FieldCarry::ShortRun:
                EXPECT_EQ(WordIn(record, row.offset + 2u * (row.count - 1u)), int16_t(value + row.count - 1))
                    << row.name;
                break;
            case FieldCarry::Name:
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + row.offset)),
                          "Cambrel " + std::to_string(value));
                break;
            default:
                EXPECT_EQ(WordIn(record, row.offset), int16_t(value)) << row.name;
                break;
            }
        }
        if (layout.passCountAt) {
            for (uint16_t at = layout.passCountAt; at < size; ++at)
                carried[at] = true;
            EXPECT_EQ(WordIn(record, layout.passCountAt), 1);
            EXPECT_EQ(WordIn(record, layout.passCountAt + 2u), 41);
        }
        for (uint32_t at = 0; at < size; ++at) {
            if (!carried[at]) {
                EXPECT_EQ(record[at], 0) << "zero word at " << at;
            }
        }

        // A load sets every row: carried ones from the record, lacking ones
        // to 0; fields only other layouts carry keep what they held.
        jobject loaded = Make(kind->javaClass, test.tag, test.version);
        for (const OtherLayout& any : kind->layouts) {
            for (const FieldRow& row : any.rows)
                Set(loaded, row, 77);
        }
        host.recordCalls.clear();
        ASSERT_TRUE(Load(loaded, 5, 1, kLoadByKey));
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ(Calls().back().tag, tag);
        EXPECT_EQ(Calls().back().version, layout.version);
        EXPECT_EQ(Short(loaded, "cmper"), 5);
        EXPECT_EQ(Short(loaded, "inci"), 1);
        std::set<std::string> inLayout;
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            const FieldRow& row = layout.rows[i];
            inLayout.insert(row.name);
            const int32_t value = ValueOf(i, row.carry);
            switch (row.carry) {
            case FieldCarry::ZeroShort:
            case FieldCarry::ZeroInt:
                EXPECT_EQ(Get(loaded, row), 0) << row.name;
                break;
            case FieldCarry::Boolean:
                EXPECT_EQ(Get(loaded, row), 1) << row.name;
                break;
            case FieldCarry::Name:
                EXPECT_EQ(Get(loaded, row), int64_t(("Cambrel " + std::to_string(value)).size()));
                break;
            case FieldCarry::ShortRun:
                EXPECT_EQ(Get(loaded, row), int16_t(value)) << row.name;
                break;
            case FieldCarry::IntRun:
                EXPECT_EQ(Get(loaded, row), value * 0x10001) << row.name;
                break;
            default:
                EXPECT_EQ(Get(loaded, row), value) << row.name;
                break;
            }
        }
        for (const OtherLayout& any : kind->layouts) {
            for (const FieldRow& row : any.rows) {
                if (!inLayout.count(row.name)) {
                    EXPECT_EQ(Get(loaded, row), row.carry == FieldCarry::Name ? 10 : 77) << row.name << " left";
                }
            }
        }

        // Other directions ask nothing and change nothing.
        host.recordCalls.clear();
        SetShort(loaded, "cmper", 8);
        EXPECT_FALSE(Load(loaded, 5, 1, 2));
        EXPECT_FALSE(Load(loaded, 5, 1, -2));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Short(loaded, "cmper"), 8);

        // A refused create still leaves the host's key in the object.
        host.createAnswer = 0;
        host.createdKey = OtherKey(9, 4);
        jobject refused = Make(kind->javaClass, test.tag, test.version);
        EXPECT_FALSE(Create(refused, 1, 2));
        EXPECT_EQ(Short(refused, "cmper"), 9);
        EXPECT_EQ(Short(refused, "inci"), 4);
        env_->PopLocalFrame(nullptr);
    }
}

struct ThresholdCase {
    uint32_t objectTag;
    uint32_t version;
    uint32_t tag;
    uint32_t size;
    uint32_t word;
};

TEST_F(OtherConverters, LayoutWordsSelectTagSizeAndWordUnsigned)
{
    ASSERT_TRUE(started_);
    const ThresholdCase cases[] = {
        {kBackwardRepeat, 0x09FFFFFF, kBackwardRepeat, 24, kOlder},
        {kBackwardRepeat, 0x0A000000, kBackwardRepeat, 16, kCurrentLayout},
        {kMeasureSpec, 0x09FFFFFF, kMeasureSpec, 24, kOlder},
        {kMeasureSpec, 0x0A000000, kMeasureSpec, 26, kCurrentLayout},
        {kStaffSpec, 0x0EFFFFFF, kStaffSpec, 102, 0x0E000000},
        {kStaffSpec, 0x0F000000, kStaffSpec, 114, kCurrentLayout},
        {kStaffSpec, 0x08000000, kStaffSpec, 102, 0x0E000000},
        {kStaffSpec, 0x07FFFFFF, kStaffSpec, 66, 0x07000000},
        {kStaffSpec, 0x80000000, kStaffSpec, 114, kCurrentLayout},
        {kStaffStyle8, kCurrentLayout, kStaffStyleNewest, 144, kCurrentLayout},
        {kStaffStyle8, 0x0EFFFFFF, kStaffStyle11, 132, 0x0E000000},
        {kStaffStyle11, 0x07FFFFFF, kStaffStyle8, 96, 0x07000000},
        {kStaffSystem, 0x09FFFFFF, kStaffSystem2009, 24, kOlder},
        {kStaffSystem2009, 0x0A000000, kStaffSystem, 28, kCurrentLayout},
        {kStaffSystem, 0x05FFFFFF, kStaffSystem, 22, 0x05000005},
    };
    for (const ThresholdCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.version));
        const OtherKindSpec* kind = FindOtherKindSpec(test.objectTag);
        notexio_fake_host::Get().recordCalls.clear();
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        EXPECT_FALSE(Load(object, 1, 0, kLoadPrevious)) << "nothing stored";
        EXPECT_FALSE(Save(object));
        ASSERT_EQ(Calls().size(), 2u);
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag);
            EXPECT_EQ(call.size, test.size);
            EXPECT_EQ(call.version, test.word);
        }
    }
}

TEST_F(OtherConverters, DeletesPassTheSelectedLayoutOrTheGenericWord)
{
    ASSERT_TRUE(started_);
    const ThresholdCase cases[] = {
        {kBackwardRepeat, 0x09FFFFFF, kBackwardRepeat, 0, kOlder},
        {kBackwardRepeat, 0x0A000000, kBackwardRepeat, 0, kCurrentLayout},
        {kEndingRepeat, 0x09FFFFFF, kEndingRepeat, 0, kOlder},
        {kEndingRepeat, 0x0A000000, kEndingRepeat, 0, kCurrentLayout},
        {kMeasureSpec, 0x09FFFFFF, kMeasureSpec, 0, kOlder},
        {kMeasureSpec, 0x0A000000, kMeasureSpec, 0, kCurrentLayout},
        {kStaffSpec, 0x07000000, kStaffSpec, 0, 0x07000000},
        {kStaffStyle8, kCurrentLayout, kStaffStyleNewest, 0, kCurrentLayout},
        {kStaffSystem, 0x09000000, kStaffSystem2009, 0, kOlder},
        {RecordTag('O', 2, 'S', 'y'), 0x07000000, RecordTag('O', 2, 'S', 'y'), 0, kCurrentLayout},
        {kStaffList, 0x07000000, kStaffList, 0, kCurrentLayout},
    };
    for (const ThresholdCase& test : cases) {
        const OtherKindSpec* kind = FindOtherKindSpec(test.objectTag);
        SCOPED_TRACE(kind->javaClass);
        notexio_fake_host::Get().recordCalls.clear();
        notexio_fake_host::PutOther(test.tag, 3, 1);
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        SetShort(object, "cmper", 3);
        SetShort(object, "inci", 1);
        EXPECT_TRUE(Delete(object));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].operation, 'D');
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].version, test.word);
    }
}

TEST_F(OtherConverters, RepeatsAndMeasuresZeroWhatTheirLayoutLacks)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> older(24, 0);
    PutWordIn(older, 0, 11);   // current
    PutWordIn(older, 12, 99);  // a zero word
    PutWordIn(older, 18, 21);  // pos2
    notexio_fake_host::PutOther(kBackwardRepeat, 4, 0, older);
    jobject repeat = Make("BackwardRepeat", kBackwardRepeat, kOlder);
    SetShort(repeat, "staffList", 7);
    ASSERT_TRUE(Load(repeat, 4, 0, kLoadByKey));
    EXPECT_EQ(Short(repeat, "current"), 11);
    EXPECT_EQ(Short(repeat, "pos2"), 21);
    EXPECT_EQ(Short(repeat, "staffList"), 0);

    std::vector<uint8_t> newer(16, 0);
    PutWordIn(newer, 10, 3);  // staffList
    PutWordIn(newer, 12, 31);
    notexio_fake_host::PutOther(kBackwardRepeat, 4, 0, newer);
    env_->SetIntField(repeat, Id(repeat, "versionValue", "I"), 0x0A000000);
    ASSERT_TRUE(Load(repeat, 4, 0, kLoadByKey));
    EXPECT_EQ(Short(repeat, "current"), 0);
    EXPECT_EQ(Short(repeat, "staffList"), 3);
    EXPECT_EQ(Short(repeat, "pos2"), 31);

    notexio_fake_host::PutOther(kMeasureSpec, 2, 0, std::vector<uint8_t>(24, 0x11));
    jobject measure = Make("MeasureSpec", kMeasureSpec, kOlder);
    SetShort(measure, "frontSpaceExtra", 5);
    SetShort(measure, "backSpaceExtra", 6);
    ASSERT_TRUE(Load(measure, 2, 0, kLoadByKey));
    EXPECT_EQ(Short(measure, "frontSpaceExtra"), 0);
    EXPECT_EQ(Short(measure, "backSpaceExtra"), 0);
    EXPECT_EQ(Short(measure, "beats"), 0x1111);
    ASSERT_TRUE(Save(measure));
    EXPECT_EQ(WordIn(Stored(kMeasureSpec, 2, 0), 22), 0);
}

struct PassCase {
    int16_t passes;
    uint32_t version;
    uint32_t size;
    int16_t count;
};

TEST_F(OtherConverters, AnEndingRecordHoldsItsLimitedPasses)
{
    ASSERT_TRUE(started_);
    const PassCase cases[] = {
        {0, kCurrentLayout, 24, 0}, {1, kCurrentLayout, 24, 1}, {3, kCurrentLayout, 28, 3},
        {300, kCurrentLayout, 534, 256}, {-5, kCurrentLayout, 24, 0}, {0, kOlder, 28, 0}, {2, kOlder, 30, 2},
    };
    auto& host = notexio_fake_host::Get();
    for (const PassCase& test : cases) {
        SCOPED_TRACE(test.passes);
        host.records.clear();
        host.createdKey = OtherKey(6, 0);
        jobject ending = Make("EndingRepeat", kEndingRepeat, test.version);
        SetShort(ending, "numTotalPasses", test.passes);
        Set(ending, {"multiTotalPasses", FieldCarry::ShortRun, 0}, 1);
        ASSERT_TRUE(Create(ending, 6, 0));
        const std::vector<uint8_t>& record = Stored(kEndingRepeat, 6, 0);
        ASSERT_EQ(record.size(), test.size);
        const size_t countAt = test.version == kOlder ? 24 : 20;
        EXPECT_EQ(WordIn(record, countAt), test.count);
        EXPECT_EQ(WordIn(record, countAt + 2), test.count > 0 ? 1 : 0);
        if (test.count > 1 && test.count <= 8) {
            EXPECT_EQ(WordIn(record, countAt + 2 * size_t(test.count)), test.count);
        }
        ASSERT_TRUE(Save(ending));
        EXPECT_EQ(Stored(kEndingRepeat, 6, 0).size(), test.size);
    }
}

struct StoredPassCase {
    uint32_t size;
    int16_t count;
    int16_t loaded;
};

TEST_F(OtherConverters, AnEndingLoadReadsNoMorePassesThanTheRecordHolds)
{
    ASSERT_TRUE(started_);
    const StoredPassCase cases[] = {
        {28, 3, 3},    // the count as stored
        {26, 200, 2},  // a count past the record's end: the passes it holds
        {24, -1, 0},   // a negative count: none
        {20, 4, 0},    // a record shorter than its header
    };
    for (const StoredPassCase& test : cases) {
        SCOPED_TRACE(test.count);
        std::vector<uint8_t> record(test.size, 0);
        PutWordIn(record, 2, 12);  // nextEnd
        if (test.size >= 22)
            PutWordIn(record, 20, test.count);
        for (size_t at = 22; at + 1 < test.size; at += 2)
            PutWordIn(record, at, int16_t(50 + at));
        notexio_fake_host::PutOther(kEndingRepeat, 8, 0, record);
        jobject ending = Make("EndingRepeat", kEndingRepeat);
        Set(ending, {"multiTotalPasses", FieldCarry::ShortRun, 0}, -9);
        ASSERT_TRUE(Load(ending, 8, 0, kLoadByKey));
        EXPECT_EQ(Short(ending, "numTotalPasses"), test.loaded);
        EXPECT_EQ(Short(ending, "nextEnd"), 12);
        auto passes = static_cast<jshortArray>(env_->GetObjectField(ending, Id(ending, "multiTotalPasses", "[S")));
        std::vector<jshort> elements(8);
        env_->GetShortArrayRegion(passes, 0, 8, elements.data());
        for (int16_t i = 0; i < 8; ++i) {
            EXPECT_EQ(elements[size_t(i)], i < test.loaded ? 50 + 22 + 2 * i : -9 + i) << "pass " << i;
        }
    }
}

TEST_F(OtherConverters, AnEndingSteppedToByNextIsSizedThenLoaded)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> record(26, 0);
    PutWordIn(record, 20, 2);
    PutWordIn(record, 22, 1);
    PutWordIn(record, 24, 2);
    notexio_fake_host::PutOther(kEndingRepeat, 9, 0, record);
    jobject ending = Make("EndingRepeat", kEndingRepeat);
    ASSERT_TRUE(Load(ending, 3, 0, kLoadNext));
    EXPECT_EQ(Short(ending, "cmper"), 9);
    EXPECT_EQ(Short(ending, "numTotalPasses"), 2);
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].operation, 'N');
    EXPECT_FALSE(Calls()[0].withBuffer);
    EXPECT_EQ(Calls()[0].size, 24u);
    EXPECT_EQ(Calls()[1].operation, 'L');
    EXPECT_FALSE(Calls()[1].withBuffer);
    EXPECT_EQ(Calls()[1].size, 0u) << "the size query";
    EXPECT_TRUE(Calls()[2].withBuffer);
    EXPECT_EQ(Calls()[2].size, 26u);
    EXPECT_FALSE(Load(ending, 9, 0, kLoadNext)) << "nothing after it";
    EXPECT_EQ(Short(ending, "cmper"), 9);
}

TEST_F(OtherConverters, MeasureStaffAndSystemCreatesLeaveTheNewRecordToTheHost)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const uint32_t tag : {kMeasureSpec, kStaffSpec, kStaffSystem}) {
        const OtherKindSpec* kind = FindOtherKindSpec(tag);
        SCOPED_TRACE(kind->javaClass);
        host.recordCalls.clear();
        host.createdKey = OtherKey(2, 0);
        host.createdDefaults.assign(SelectOtherLayout(*kind, kCurrentLayout).size, 0);
        PutWordIn(host.createdDefaults, 0, 360);
        jobject object = Make(kind->javaClass, tag);
        const FieldRow& first = kind->layouts[0].rows[0];
        Set(object, first, 5);
        ASSERT_TRUE(Create(object, 2, 0));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_FALSE(Calls()[0].withBuffer);
        EXPECT_EQ(Get(object, first), 5) << "the object is not read back";
        ASSERT_TRUE(Load(object, 2, 0, kLoadByKey));
        EXPECT_EQ(Get(object, first), 360) << "the host's value";
    }
}

TEST_F(OtherConverters, ValuesCrossWholeAndSigned)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(1, 0);

    // 32-bit durations, word booleans.
    jobject chart = Make("BeatChart", kBeatChart);
    SetInt(chart, "dura", 70000);
    ASSERT_TRUE(Create(chart, 1, 0));
    EXPECT_EQ(LongIn(Stored(kBeatChart, 1, 0), 0), 70000);
    PutWordIn(Stored(kBeatChart, 1, 0), 10, 5);
    jobject chartBack = Make("BeatChart", kBeatChart);
    ASSERT_TRUE(Load(chartBack, 1, 0, kLoadByKey));
    EXPECT_EQ(Int(chartBack, "dura"), 70000);
    EXPECT_TRUE(env_->GetBooleanField(chartBack, Id(chartBack, "inciZero", "Z")));
    ASSERT_TRUE(Save(chartBack));
    EXPECT_EQ(WordIn(Stored(kBeatChart, 1, 0), 10), 1);

    // Signed 32-bit runs.
    jobject map = Make("KeyMap", kKeyMap);
    auto keych = static_cast<jintArray>(env_->GetObjectField(map, Id(map, "keych", "[I")));
    const jint keys[3] = {1, -1, 65536};
    env_->SetIntArrayRegion(keych, 0, 3, keys);
    ASSERT_TRUE(Create(map, 1, 0));
    const std::vector<uint8_t> expected{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0};
    EXPECT_EQ(Stored(kKeyMap, 1, 0), expected);

    // A 32-bit percentage in the one word of the 24-byte system layout.
    notexio_fake_host::PutOther(kStaffSystem2009, 1, 0, std::vector<uint8_t>(24, 0));
    jobject system = Make("StaffSystemSpec", kStaffSystem, kOlder);
    SetShort(system, "cmper", 1);
    for (const auto& [sent, back] : {std::pair{70000, 4464}, std::pair{-1, -1}}) {
        SetInt(system, "horzPercent", sent);
        ASSERT_TRUE(Save(system));
        ASSERT_TRUE(Load(system, 1, 0, kLoadByKey));
        EXPECT_EQ(Int(system, "horzPercent"), back);
    }

    // The last range value of the newest staff layout ends the record.
    notexio_fake_host::PutOther(kStaffSpec, 3, 0, std::vector<uint8_t>(114, 0));
    jobject staff = Make("StaffSpec", kStaffSpec);
    SetShort(staff, "cmper", 3);
    SetInt(staff, "rangeEndVdu", 0x7FFFFFFF);
    SetShort(staff, "clefs", -1);
    ASSERT_TRUE(Save(staff));
    EXPECT_EQ(LongIn(Stored(kStaffSpec, 3, 0), 110), 0x7FFFFFFF);
    EXPECT_EQ(uint16_t(WordIn(Stored(kStaffSpec, 3, 0), 12)), 0xFFFF);
}

TEST_F(OtherConverters, AStyleNameKeepsAtMost47Bytes)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::PutOther(kStaffStyleNewest, 1, 0, std::vector<uint8_t>(144, 0x33));
    jobject style = Make("StaffStyle", kStaffStyle8);
    SetShort(style, "cmper", 1);
    jfieldID name = Id(style, "styleName", "Ljava/lang/String;");
    for (const auto& [sent, stored] : {std::pair{std::string(47, 'c'), std::string(47, 'c')},
                                       std::pair{std::string(60, 'd'), std::string(47, 'd')},
                                       std::pair{std::string("Cambrel"), std::string("Cambrel")}}) {
        env_->SetObjectField(style, name, env_->NewStringUTF(sent.c_str()));
        ASSERT_TRUE(Save(style));
        const std::vector<uint8_t>& record = Stored(kStaffStyleNewest, 1, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 96), stored.size()), stored);
        EXPECT_EQ(record[96 + stored.size()], 0);
        EXPECT_EQ(record[143], 0);
        ASSERT_TRUE(Load(style, 1, 0, kLoadByKey));
        EXPECT_EQ(Text(style, "styleName"), stored);
    }
}

TEST_F(OtherConverters, StaffListTagsReachTheHostUnchanged)
{
    ASSERT_TRUE(started_);
    for (const uint32_t tag : {RecordTag('o', 't', 'D', 'C'), RecordTag('o', 't', 'I', 'O'),
                               RecordTag('o', 't', 'd', 'c'), RecordTag('o', 't', 'i', 'o')}) {
        notexio_fake_host::Get().recordCalls.clear();
        notexio_fake_host::PutOther(tag, 2, 0, std::vector<uint8_t>(12, 0));
        jobject list = Make("StaffList", tag);
        auto staves = static_cast<jshortArray>(env_->NewShortArray(6));
        const jshort numbers[6] = {1, 2, 3, 4, 5, -6};
        env_->SetShortArrayRegion(staves, 0, 6, numbers);
        env_->SetObjectField(list, Id(list, "staves", "[S"), staves);
        SetShort(list, "cmper", 2);
        ASSERT_TRUE(Save(list));
        ASSERT_TRUE(Load(list, 2, 0, kLoadByKey));
        EXPECT_EQ(WordIn(Stored(tag, 2, 0), 10), -6);
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, tag);
        }
    }
}

TEST_F(OtherConverters, ObjectsThatCannotBeCopiedNeverReachTheHost)
{
    ASSERT_TRUE(started_);
    // An object of another class under a converted tag.
    jobject stranger = Make("Other", kStaffSpec);
    EXPECT_FALSE(Save(stranger));
    EXPECT_FALSE(Load(stranger, 1, 0, kLoadByKey));
    EXPECT_FALSE(Create(stranger, 1, 0));
    // A missing or short array: the Java caller gets the exception.
    jobject list = Make("StaffList", kStaffList);
    jmethodID save = env_->GetStaticMethodID(pdk_, "saveOther", "(Lcom/brevanti/staviotools/Other;)Z");
    for (jobject array : {jobject(nullptr), jobject(env_->NewShortArray(5))}) {
        env_->SetObjectField(list, Id(list, "staves", "[S"), array);
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, save, list));
        EXPECT_TRUE(env_->ExceptionCheck());
        env_->ExceptionClear();
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(OtherConverters, TheCurrentStaffSpecIsReadAtAPoint)
{
    ASSERT_TRUE(started_);
    constexpr uint32_t kCurrentStaffSpec = RecordTag('S', 'O', 'S', 'C');
    const auto LoadAt = [this](jobject object, jshort staff, jshort measure, jint position) {
        return Call("loadCurrentStaffSpec", "(Lcom/brevanti/staviotools/Other;SSI)Z", object, staff, measure,
                    position);
    };
    jobject staff = Make("StaffSpec", kStaffSpec);
    SetShort(staff, "cmper", 7);
    SetShort(staff, "inci", 3);
    EXPECT_FALSE(LoadAt(staff, 2, 4, 512));
    EXPECT_EQ(Short(staff, "cmper"), 7);
    EXPECT_EQ(Short(staff, "inci"), 3);

    // The host's answer for staff 2 at measure 4, beat 2: a style's clef.
    std::vector<uint8_t> record(114, 0);
    PutWordIn(record, 12, 3);
    const notexio_fake_host::KeyBytes point{2, 0, 4, 0, 0, 2, 0, 0};
    notexio_fake_host::Get().records[{kCurrentStaffSpec, point}] = record;
    ASSERT_TRUE(LoadAt(staff, 2, 4, 512));
    EXPECT_EQ(Short(staff, "clefs"), 3);
    EXPECT_EQ(Short(staff, "cmper"), 2);
    EXPECT_EQ(Short(staff, "inci"), 0);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].operation, 'L');
    EXPECT_EQ(Calls()[1].size, 114u);
    EXPECT_EQ(Calls()[1].key, point);
}

}  // namespace
}  // namespace notexio_other_converters_test
