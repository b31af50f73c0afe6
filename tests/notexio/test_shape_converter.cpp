// Shapes through Pdk on the JDK's VM and the fake host: a shape with
// instructions is one record of header and tables, written with its tables
// right after the header; an empty one is the all-zero twelve-byte record;
// a stored record whose tables do not fit its size, or that holds no more
// than a header, is refused; objects the Java side left incomplete store
// nothing.
#include <cstring>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/converters/shape_converter.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"

namespace notexio_shape_converter_test {
namespace {

using namespace notexio;
using notexio_fake_host::KeyBytes;
using notexio_fake_host::OtherKey;

int32_t LongIn(const std::vector<uint8_t>& record, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

void PutLong(std::vector<uint8_t>& record, size_t at, int32_t value)
{
    std::memcpy(record.data() + at, &value, sizeof value);
}

class ShapeConverter : public notexio_test::JavaVmTest {
public:
    JNIEnv* Env() { return env_; }

protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
        notexio_fake_host::Get().createdKey = OtherKey(12, 0);
        pdk_ = env_ ? env_->FindClass(kPdkClassName) : nullptr;
    }

public:
    jclass Class(const char* name)
    {
        const std::string full = std::string(kConverterPackage) + name;
        return env_->FindClass(full.c_str());
    }
    jfieldID Id(jobject object, const char* name, const char* signature)
    {
        jclass type = env_->GetObjectClass(object);
        jfieldID field = env_->GetFieldID(type, name, signature);
        env_->DeleteLocalRef(type);
        return field;
    }
    jobject New(const char* name) { return env_->AllocObject(Class(name)); }
    void SetShort(jobject o, const char* name, jshort v) { env_->SetShortField(o, Id(o, name, "S"), v); }
    jshort Short(jobject o, const char* name) { return env_->GetShortField(o, Id(o, name, "S")); }
    void SetInt(jobject o, const char* name, jint v) { env_->SetIntField(o, Id(o, name, "I"), v); }
    jint Int(jobject o, const char* name) { return env_->GetIntField(o, Id(o, name, "I")); }
    void SetFloat(jobject o, const char* name, jfloat v) { env_->SetFloatField(o, Id(o, name, "F"), v); }
    jfloat Float(jobject o, const char* name) { return env_->GetFloatField(o, Id(o, name, "F")); }
    jobjectArray Array(jobject o, const char* name, const char* element)
    {
        const std::string signature = "[L" + std::string(kConverterPackage) + element + ";";
        return static_cast<jobjectArray>(env_->GetObjectField(o, Id(o, name, signature.c_str())));
    }
    void SetArray(jobject o, const char* name, const char* element, jobjectArray array)
    {
        const std::string signature = "[L" + std::string(kConverterPackage) + element + ";";
        env_->SetObjectField(o, Id(o, name, signature.c_str()), array);
    }
    // A shape of `instructions` instructions and `items` data items, each
    // numbered from its index.
    jobject MakeShape(jint instructions, jint items)
    {
        jobject shape = New("Shape");
        SetInt(shape, "tagValue", jint(kShapeTag));
        SetShort(shape, "floatData", 1);
        SetFloat(shape, "curpntX", 1.5f);
        SetFloat(shape, "curpntY", -2.25f);
        SetFloat(shape, "startObjectY", 9.0f);
        SetInt(shape, "boundRectLeft", -40);
        SetInt(shape, "boundRectBottom", 700);
        SetInt(shape, "vertPerc", 100);
        SetInt(shape, "instrucOff", 5);
        SetInt(shape, "dataOff", 7);
        SetInt(shape, "instrucLen", instructions);
        SetInt(shape, "dataLen", items);
        jobjectArray inst = env_->NewObjectArray(std::max(instructions, 0), Class("PathInst"), nullptr);
        for (jint i = 0; i < instructions; ++i) {
            jobject item = New("PathInst");
            SetShort(item, "tag", jshort(10 + i));
            SetShort(item, "revNum", jshort(i == 0 ? 300 : i));
            SetShort(item, "numData", jshort(200 + i));
            SetShort(item, "dataOff", jshort(-i));
            SetShort(item, "flag", jshort(0x40 + i));
            env_->SetObjectArrayElement(inst, i, item);
        }
        SetArray(shape, "pathInst", "PathInst", inst);
        jobjectArray data = env_->NewObjectArray(std::max(items, 0), Class("PathData"), nullptr);
        for (jint j = 0; j < items; ++j) {
            jobject item = New("PathData");
            env_->SetFloatField(item, Id(item, "f", "F"), 0.5f * float(j));
            SetInt(item, "l", 1000 * j - 1);
            env_->SetBooleanField(item, Id(item, "floatData", "Z"), j % 2 ? JNI_TRUE : JNI_FALSE);
            env_->SetObjectArrayElement(data, j, item);
        }
        SetArray(shape, "pathData", "PathData", data);
        return shape;
    }
    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        env_->ExceptionClear();
        return answer;
    }
    bool Create(jobject o, jshort cmper, jshort inci)
    {
        return Call("createOther", "(Lcom/brevanti/staviotools/Other;SS)Z", o, cmper, inci);
    }
    bool Load(jobject o, jshort cmper, jshort inci, jint direction)
    {
        return Call("loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z", o, cmper, inci, direction);
    }
    bool Save(jobject o) { return Call("saveOther", "(Lcom/brevanti/staviotools/Other;)Z", o); }
    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t cmper)
    {
        return notexio_fake_host::Get().records[{tag, OtherKey(cmper, 0)}];
    }
    bool Has(uint32_t tag, uint16_t cmper)
    {
        return notexio_fake_host::Get().records.count({tag, OtherKey(cmper, 0)}) != 0;
    }
    std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }
    void Clear()
    {
        notexio_fake_host::Get().records.clear();
        Calls().clear();
    }
    jobject Element(jobject shape, const char* field, const char* element, jsize index)
    {
        return env_->GetObjectArrayElement(Array(shape, field, element), index);
    }

    jclass pdk_ = nullptr;
};

TEST_F(ShapeConverter, AShapeIsOneRecordWithItsTablesAfterTheHeader)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject shape = MakeShape(3, 5);
    ASSERT_TRUE(Create(shape, 0, 0));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tag, kShapeTag);
    EXPECT_EQ(Calls()[0].size, 135u);
    EXPECT_EQ(Short(shape, "cmper"), 12);
    const std::vector<uint8_t>& stored = Stored(kShapeTag, 12);
    ASSERT_EQ(stored.size(), 135u);
    EXPECT_EQ(LongIn(stored, 50), 66);
    EXPECT_EQ(LongIn(stored, 54), 90);
    EXPECT_EQ(LongIn(stored, 58), 3);
    EXPECT_EQ(LongIn(stored, 62), 5);
    EXPECT_EQ(stored[66 + 2], 44);   // revNum 300, its low byte
    EXPECT_EQ(stored[66 + 3], 200);  // numData
    EXPECT_EQ(stored[90 + 9 * 1 + 8], 1);
    EXPECT_EQ(stored[90 + 9 * 2 + 8], 0);
    EXPECT_FALSE(Has(kEmptyShapeTag, 12));
}

TEST_F(ShapeConverter, AStoredShapeLoadsBackWhole)
{
    ASSERT_TRUE(started_);
    Clear();
    ASSERT_TRUE(Create(MakeShape(3, 5), 0, 0));
    // The host's view of the shape names the records it is built from.
    std::vector<uint8_t> view(12, 0);
    view[0] = 4;
    view[2] = 1;
    Stored(kEmptyShapeTag, 12) = view;
    // A stored byte of 7 reads as true.
    Stored(kShapeTag, 12)[90 + 8] = 7;
    jobject loaded = New("Shape");
    SetInt(loaded, "tagValue", jint(kShapeTag));
    ASSERT_TRUE(Load(loaded, 12, 0, 0));
    EXPECT_EQ(Short(loaded, "floatData"), 1);
    EXPECT_EQ(Float(loaded, "curpntX"), 1.5f);
    EXPECT_EQ(Float(loaded, "curpntY"), -2.25f);
    EXPECT_EQ(Float(loaded, "startObjectY"), 9.0f);
    EXPECT_EQ(Int(loaded, "boundRectLeft"), -40);
    EXPECT_EQ(Int(loaded, "boundRectBottom"), 700);
    EXPECT_EQ(Int(loaded, "vertPerc"), 100);
    EXPECT_EQ(Int(loaded, "instrucOff"), 66);
    EXPECT_EQ(Int(loaded, "dataOff"), 90);
    EXPECT_EQ(Int(loaded, "instrucLen"), 3);
    EXPECT_EQ(Int(loaded, "dataLen"), 5);
    EXPECT_EQ(Short(loaded, "shapeCmper1"), 4);
    EXPECT_EQ(Short(loaded, "shapeCmper2"), 1);
    EXPECT_EQ(Short(loaded, "cmper"), 12);
    ASSERT_EQ(env_->GetArrayLength(Array(loaded, "pathInst", "PathInst")), 3);
    ASSERT_EQ(env_->GetArrayLength(Array(loaded, "pathData", "PathData")), 5);
    jobject first = Element(loaded, "pathInst", "PathInst", 0);
    EXPECT_EQ(Short(first, "tag"), 10);
    EXPECT_EQ(Short(first, "revNum"), 44);
    EXPECT_EQ(Short(first, "numData"), 200);
    EXPECT_EQ(Short(first, "flag"), 0x40);
    jobject third = Element(loaded, "pathInst", "PathInst", 2);
    EXPECT_EQ(Short(third, "dataOff"), -2);
    jobject item0 = Element(loaded, "pathData", "PathData", 0);
    EXPECT_TRUE(env_->GetBooleanField(item0, Id(item0, "floatData", "Z")));
    jobject item4 = Element(loaded, "pathData", "PathData", 4);
    EXPECT_EQ(Int(item4, "l"), 3999);
    EXPECT_EQ(env_->GetFloatField(item4, Id(item4, "f", "F")), 2.0f);

    // A save writes the same bytes under the object's key.
    const std::vector<uint8_t> before = Stored(kShapeTag, 12);
    ASSERT_TRUE(Save(loaded));
    std::vector<uint8_t> expected = before;
    expected[90 + 8] = 1;
    EXPECT_EQ(Stored(kShapeTag, 12), expected);
}

TEST_F(ShapeConverter, AShapeWithoutInstructionsIsTheEmptyRecord)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject shape = MakeShape(0, 2);
    ASSERT_TRUE(Create(shape, 0, 0));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tag, kEmptyShapeTag);
    EXPECT_EQ(Stored(kEmptyShapeTag, 12), std::vector<uint8_t>(12, 0));
    EXPECT_FALSE(Has(kShapeTag, 12));
    ASSERT_TRUE(Save(shape));
    EXPECT_EQ(Calls().back().tag, kEmptyShapeTag);

    jobject loaded = MakeShape(3, 5);
    ASSERT_TRUE(Load(loaded, 12, 0, 0));
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Short(loaded, "floatData"), 0);
    EXPECT_EQ(Float(loaded, "curpntX"), 0.0f);
    EXPECT_EQ(Int(loaded, "boundRectBottom"), 0);
    EXPECT_EQ(Int(loaded, "instrucOff"), 0);
    EXPECT_EQ(Int(loaded, "instrucLen"), 0);
    EXPECT_EQ(Int(loaded, "dataLen"), 0);
    EXPECT_EQ(env_->GetArrayLength(Array(loaded, "pathInst", "PathInst")), 0);
    EXPECT_EQ(env_->GetArrayLength(Array(loaded, "pathData", "PathData")), 0);
}

// Stored records that cannot hold what their header says.
TEST_F(ShapeConverter, AStoredShapeWhoseTablesDoNotFitIsRefused)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> whole(135, 0);
    PutLong(whole, 50, 66);
    PutLong(whole, 54, 90);
    PutLong(whole, 58, 3);
    PutLong(whole, 62, 5);
    const struct {
        const char* what;
        size_t at;
        int32_t value;
        size_t size;
    } cases[] = {
        {"only a header", 58, 0, 66},
        {"instructions past the end", 58, 9, 135},
        {"data past the end", 62, 6, 135},
        {"data table moved out", 54, 91, 135},
        {"negative count", 62, -1, 135},
        {"negative offset", 50, -8, 135},
        {"counts whose bytes wrap", 58, 0x20000001, 135},
        {"record cut short", 58, 3, 134},
    };
    for (const auto& c : cases) {
        Clear();
        std::vector<uint8_t> record = whole;
        PutLong(record, c.at, c.value);
        record.resize(c.size);
        Stored(kShapeTag, 12) = record;
        std::vector<uint8_t> view(12, 0);
        view[0] = 1;
        Stored(kEmptyShapeTag, 12) = view;
        jobject loaded = MakeShape(1, 1);
        EXPECT_FALSE(Load(loaded, 12, 0, 0)) << c.what;
        EXPECT_EQ(Int(loaded, "instrucLen"), 1) << c.what;
        EXPECT_EQ(Short(loaded, "cmper"), 0) << c.what;
    }
    // The whole record passes.
    Stored(kShapeTag, 12) = whole;
    EXPECT_TRUE(Load(MakeShape(1, 1), 12, 0, 0));
}

TEST_F(ShapeConverter, AnIncompleteObjectStoresNothing)
{
    ASSERT_TRUE(started_);
    const struct {
        const char* what;
        void (*spoil)(ShapeConverter& test, jobject shape);
    } cases[] = {
        {"negative instruction count", [](ShapeConverter& t, jobject s) { t.SetInt(s, "instrucLen", -1); }},
        {"negative data count", [](ShapeConverter& t, jobject s) { t.SetInt(s, "dataLen", -3); }},
        {"more instructions than elements", [](ShapeConverter& t, jobject s) { t.SetInt(s, "instrucLen", 4); }},
        {"more data than elements", [](ShapeConverter& t, jobject s) { t.SetInt(s, "dataLen", 0x7FFFFFFF); }},
        {"no instruction array", [](ShapeConverter& t, jobject s) { t.SetArray(s, "pathInst", "PathInst", nullptr); }},
        {"no data array", [](ShapeConverter& t, jobject s) { t.SetArray(s, "pathData", "PathData", nullptr); }},
        {"a null element",
         [](ShapeConverter& t, jobject s) {
             t.Env()->SetObjectArrayElement(t.Array(s, "pathData", "PathData"), 1, nullptr);
         }},
    };
    for (const auto& c : cases) {
        Clear();
        jobject shape = MakeShape(3, 5);
        c.spoil(*this, shape);
        EXPECT_FALSE(Create(shape, 0, 0)) << c.what;
        EXPECT_FALSE(Save(shape)) << c.what;
        EXPECT_TRUE(Calls().empty()) << c.what;
    }
}

TEST_F(ShapeConverter, ARefusedCreateStillHandsBackTheKeyAndOtherDirectionsAreRefused)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createAnswer = 0;
    jobject shape = MakeShape(2, 1);
    EXPECT_FALSE(Create(shape, 0, 0));
    EXPECT_EQ(Short(shape, "cmper"), 12);
    notexio_fake_host::Get().createAnswer = 1;
    Calls().clear();
    EXPECT_FALSE(Load(shape, 12, 0, 1));
    EXPECT_FALSE(Load(shape, 12, 0, -1));
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace notexio_shape_converter_test
