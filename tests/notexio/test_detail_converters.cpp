// The detail converters through Pdk on the JDK's VM and the fake host: every
// fixed kind crosses both ways with its words where its layout puts them
// (nested groups included) and the words it does not carry written as 0;
// the generic text sizes its record from the text and distrusts the size
// the host reports; fretboard diagrams run over continuation records; frame
// holders, staff groups, baselines and measure graphics follow the layout
// word or the host's year; refused and misdirected calls leave the object.
#include <cstring>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/converters/detail_converters.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"
#include "notexio/plugin/plugin_state.h"
#include "win32/low_heap.h"

namespace notexio_detail_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::KeyBytes;

// Calls the create, load, save, delete and graphic path natives on Java objects and checks what
// the fake host was sent and what it stored. An object's tagValue and versionValue pick the record
// layout; a test sets the fields, makes the call, then reads recordCalls for tag, size, version
// word and key, and the records map for the bytes. Unless createKeepsKey is set, the host files a
// created record under the key 3, 5, 0 whatever key was sent, which is why many tests look there.
// This host state is shared, so Clear resets it between cases.
constexpr uint32_t kText = RecordTag('d', 's', 'D', 'N');
constexpr uint32_t kCenterShape = RecordTag('D', 3, 'C', 'x');
constexpr uint32_t kSeparate = RecordTag('D', 3, 'M', 'I');
constexpr uint32_t kMeasureText = RecordTag('d', 't', 'm', 't');
constexpr uint32_t kMidiExpression = RecordTag('d', 't', 'M', 'E');
constexpr uint32_t kEnduction = RecordTag('d', 't', 'L', 'P');
constexpr uint32_t kClefOctave = RecordTag('d', 't', 'C', 'p');
constexpr uint32_t kOssiaAssign = RecordTag('d', 't', 'M', 'M');
constexpr uint32_t kMeasureFloat = RecordTag('D', 2, 'F', 'L');
constexpr uint32_t kChord = RecordTag('S', 'D', 'C', 'h');
constexpr uint32_t kLearnedChord = RecordTag('d', 't', 'h', 'C');
constexpr uint32_t kPercussion = RecordTag('d', 't', 'D', 'F');
constexpr uint32_t kFretboard = RecordTag('d', 't', 'f', 'b');
constexpr uint32_t kFrameHolder = RecordTag('S', 'D', 'G', 'F');
constexpr uint32_t kGroup = RecordTag('S', 'D', 'N', 'G');
constexpr uint32_t kBaseline = RecordTag('d', 't', 'X', 'a');
constexpr uint32_t kLyricBaseline = RecordTag('d', 't', 0x90, 0x00);
constexpr uint32_t kGraphic = RecordTag('D', 4, 'm', 'g');

// Lays the three numbers at bytes 0, 2 and 4. The braces zero whatever follows them, which matters
// because keys are compared and looked up as whole arrays.
KeyBytes DetailKey(int16_t cmper1, int16_t cmper2, int16_t inci)
{
    KeyBytes key{};
    std::memcpy(key.data(), &cmper1, 2);
    std::memcpy(key.data() + 2, &cmper2, 2);
    std::memcpy(key.data() + 4, &inci, 2);
    return key;
}

// Copies the bytes out, since a record gives no promise of alignment. The caller must keep at + 2
// within the record; nothing here checks it.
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

// Builds a record image with the low byte of each word first, so 21 becomes 15 00 and -6 becomes
// FA FF. The cast to unsigned keeps the shift from dragging the sign along.
std::vector<uint8_t> Words(std::initializer_list<int16_t> words)
{
    std::vector<uint8_t> bytes;
    for (int16_t word : words) {
        bytes.push_back(uint8_t(uint16_t(word) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(word) >> 8));
    }
    return bytes;
}

// A value of its own for each row, negative for every other one.
jshort ValueOf(size_t index)
{
    // Index 1 gives -3 and index 2 gives 262, which is 0x0106. Both bytes of such a word are
    // non-zero, so a lost or swapped byte shows.
    return index % 2 ? jshort(-int32_t(index + 2)) : jshort(0x100 + 3 * index);
}

class DetailConverters : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        // Makes the host keep records in its map, so that what one call writes a later call can
        // load.
        notexio_fake_host::Get().useRecordStore = true;
        // Without a VM env_ is null and pdk_ stays null; each test then stops at its assertion on
        // started_.
        pdk_ = env_ ? env_->FindClass(kPdkClassName) : nullptr;
    }
    // The release year is plugin state outside the fixture. The measure graphic test changes it,
    // and without this reset the year would carry over to the tests that follow.
    void TearDown() override { State().hostReleaseYear = 0; }
    // Looks the field up in the object's own class. The id stays usable after the class reference
    // is deleted, because the living object keeps its class loaded.
    jfieldID Id(jobject object, const char* name, const char* signature)
    {
        jclass type = env_->GetObjectClass(object);
        jfieldID field = env_->GetFieldID(type, name, signature);
        env_->DeleteLocalRef(type);
        return field;
    }
    jobject New(const char* javaClass)
    {
        const std::string name = std::string(kConverterPackage) + javaClass;
        jclass type = env_->FindClass(name.c_str());
        // AllocObject runs no constructor, so numbers start at 0 and arrays, strings and nested
        // objects at null. A test has to supply each object the converter needs.
        jobject object = env_->AllocObject(type);
        env_->DeleteLocalRef(type);
        return object;
    }
    // A detail object with every nested group object its kind needs.
    jobject Make(const char* javaClass, uint32_t tag, uint32_t version = kCurrentLayout)
    {
        jobject object = New(javaClass);
        SetInt(object, "tagValue", jint(tag));
        SetInt(object, "versionValue", jint(version));
        // An unserved tag finds no spec and gives a plain object without groups, which is what the
        // test for unserved tags works with.
        if (const DetailKindSpec* kind = FindDetailKindSpec(tag)) {
            for (const NestedRows& group : kind->nested) {
                const std::string signature = "L" + std::string(kConverterPackage) + group.javaClass + ";";
                env_->SetObjectField(object, Id(object, group.field, signature.c_str()), New(group.javaClass));
            }
        }
        return object;
    }
    jobject Nested(jobject object, const NestedRows& group)
    {
        const std::string signature = "L" + std::string(kConverterPackage) + group.javaClass + ";";
        return env_->GetObjectField(object, Id(object, group.field, signature.c_str()));
    }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Id(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Id(object, name, "S"), value);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Id(object, name, "I")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Id(object, name, "I"), value); }
    void SetShorts(jobject object, const char* name, const std::vector<jshort>& values)
    {
        jshortArray array = env_->NewShortArray(jsize(values.size()));
        env_->SetShortArrayRegion(array, 0, jsize(values.size()), values.data());
        env_->SetObjectField(object, Id(object, name, "[S"), array);
    }
    std::vector<jshort> Shorts(jobject object, const char* name)
    {
        auto array = static_cast<jshortArray>(env_->GetObjectField(object, Id(object, name, "[S")));
        // A null array reads as an empty one here. A test that must tell the two apart has to
        // fetch the array itself, as the one for the empty fretboard does.
        if (!array)
            return {};
        std::vector<jshort> values(size_t(env_->GetArrayLength(array)));
        env_->GetShortArrayRegion(array, 0, jsize(values.size()), values.data());
        return values;
    }
    void SetString(jobject object, const char* name, const char* text)
    {
        env_->SetObjectField(object, Id(object, name, "Ljava/lang/String;"), text ? env_->NewStringUTF(text) : nullptr);
    }
    std::string String(jobject object, const char* name)
    {
        auto text = static_cast<jstring>(env_->GetObjectField(object, Id(object, name, "Ljava/lang/String;")));
        // Keeps a cleared text apart from an empty one: a missing text record leaves null, while a
        // graphic that is not found gives an empty path.
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string value(chars);
        env_->ReleaseStringUTFChars(text, chars);
        return value;
    }

    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        // The arguments travel through C varargs, where a jshort is widened to int and the VM goes
        // by the signature alone. Nothing compares the argument types with that string, so both
        // must be changed together.
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        // Clears a pending exception after reporting it, since most JNI calls are not allowed
        // while one is pending and the rest of the test would go astray.
        env_->ExceptionClear();
        return answer;
    }
    bool Create(jobject object, jshort cmper1, jshort cmper2, jshort inci)
    {
        return Call("createDetail", "(Lcom/brevanti/staviotools/Detail;SSS)Z", object, cmper1, cmper2, inci);
    }
    bool Load(jobject object, jshort cmper1, jshort cmper2, jshort inci, jint direction)
    {
        return Call("loadDetail", "(Lcom/brevanti/staviotools/Detail;SSSI)Z", object, cmper1, cmper2, inci,
                    direction);
    }
    bool Save(jobject object) { return Call("saveDetail", "(Lcom/brevanti/staviotools/Detail;)Z", object); }
    bool Delete(jobject object) { return Call("deleteDetail", "(Lcom/brevanti/staviotools/Detail;)Z", object); }
    bool GraphicPath(jobject object)
    {
        return Call("getDetailGraphicPath", "(Lcom/brevanti/staviotools/Detail;)Z", object);
    }
    std::vector<uint8_t>& Stored(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci)
    {
        // The subscript adds an empty record when the key is absent. That suits seeding the host,
        // but a question about presence must go through Has, or the asking itself would create the
        // record.
        return notexio_fake_host::Get().records[{tag, DetailKey(cmper1, cmper2, inci)}];
    }
    bool Has(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci)
    {
        return notexio_fake_host::Get().records.count({tag, DetailKey(cmper1, cmper2, inci)}) != 0;
    }
    std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }
    // Puts the record store back to empty and creation back to succeeding under the key 3, 5, 0.
    // The layer count, the frame arrays and the list of graphic creations are not touched, so a
    // test that changes those midway handles them itself.
    void Clear()
    {
        auto& host = notexio_fake_host::Get();
        host.records.clear();
        host.recordCalls.clear();
        host.createAnswer = 1;
        host.createKeepsKey = false;
        host.createdKey = DetailKey(3, 5, 0);
    }

    // Sets every carried field of the layout to a value of its own; the
    // bytes each row covers are marked in `carried`.
    void FillCarried(jobject object, const DetailKindSpec& kind, const OtherLayout& layout,
                     std::vector<bool>& carried)
    {
        carried.assign(layout.size, false);
        // One counter runs through the outer rows and then the nested groups, so a group's word
        // swapped with an outer one is noticed as well.
        size_t index = 0;
        auto fill = [&](jobject target, std::span<const FieldRow> rows) {
            for (const FieldRow& row : rows) {
                ++index;
                switch (row.carry) {
                case FieldCarry::Short:
                    SetShort(target, row.name, ValueOf(index));
                    carried[row.offset] = carried[row.offset + 1u] = true;
                    break;
                case FieldCarry::Int:
                    // These values need more than 16 bits: index 1 gives -100001 and index 2 gives
                    // 70002. A field cut to one word cannot come back equal.
                    SetInt(target, row.name, index % 2 ? -100000 - jint(index) : 70000 + jint(index));
                    for (int i = 0; i < 4; ++i)
                        carried[row.offset + size_t(i)] = true;
                    break;
                case FieldCarry::ShortRun: {
                    std::vector<jshort> values;
                    // Flipping one bit sets a run apart from single fields with the same index. A
                    // run of two starting at index 1 holds -67 and 326, where single rows 1 and 2
                    // would hold -3 and 262.
                    for (uint16_t i = 0; i < row.count; ++i)
                        values.push_back(jshort(ValueOf(index + i) ^ 0x40));
                    SetShorts(target, row.name, values);
                    for (size_t i = 0; i < 2u * row.count; ++i)
                        carried[row.offset + i] = true;
                    break;
                }
                // Other rows get no value and no mark, so their bytes are later expected to be 0
                // in the record.
                default:
                    break;
                }
            }
        };
        // Nested rows mark the same array as the outer ones, because their offsets also count from
        // the start of the whole record.
        fill(object, layout.rows);
        for (const NestedRows& group : kind.nested)
            fill(Nested(object, group), group.rows);
    }
    // The fields carried in `from` match those of `to`.
    void ExpectSameCarried(jobject from, jobject to, const DetailKindSpec& kind, const OtherLayout& layout,
                           const std::string& what)
    {
        auto compare = [&](jobject a, jobject b, std::span<const FieldRow> rows) {
            for (const FieldRow& row : rows) {
                if (row.carry == FieldCarry::Short) {
                    EXPECT_EQ(Short(a, row.name), Short(b, row.name)) << what << " " << row.name;
                } else if (row.carry == FieldCarry::Int) {
                    EXPECT_EQ(Int(a, row.name), Int(b, row.name)) << what << " " << row.name;
                } else if (row.carry == FieldCarry::ShortRun) {
                    EXPECT_EQ(Shorts(a, row.name), Shorts(b, row.name)) << what << " " << row.name;
                }
            }
        };
        compare(from, to, layout.rows);
        for (const NestedRows& group : kind.nested)
            compare(Nested(from, group), Nested(to, group), group.rows);
    }
    // A fresh object of the kind with its arrays in place, to load into.
    jobject Blank(const char* javaClass, uint32_t tag, const OtherLayout& layout, uint32_t version)
    {
        jobject object = Make(javaClass, tag, version);
        for (const FieldRow& row : layout.rows) {
            if (row.carry == FieldCarry::ShortRun)
                SetShorts(object, row.name, std::vector<jshort>(row.count, 0));
        }
        return object;
    }

    jclass pdk_ = nullptr;
};

TEST_F(DetailConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const DetailKindSpec* kind : DetailKindSpecs()) {
        EXPECT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            for (const FieldRow& row : layout.rows) {
                // The rows name Java fields as plain strings, so a misspelled name still compiles
                // and would only surface as a failed lookup.
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << " " << row.name;
                // An int takes 4 bytes, a run 2 for each element and anything else 2. A short at
                // offset 8 thus just fits a record of 10 bytes. A ZeroShort row must name a real
                // field too, but its offset is not held to the record size.
                const size_t width = row.carry == FieldCarry::Int ? 4 : row.carry == FieldCarry::ShortRun ? 2u * row.count : 2;
                if (row.carry != FieldCarry::ZeroShort) {
                    EXPECT_LE(row.offset + width, layout.size) << kind->javaClass << " " << row.name;
                }
            }
            EXPECT_LE(layout.size, kLargestDetailRecord) << kind->javaClass;
        }
        for (const NestedRows& group : kind->nested) {
            EXPECT_NE(CachedField(kind->javaClass, group.field), nullptr) << kind->javaClass << " " << group.field;
            for (const FieldRow& row : group.rows) {
                EXPECT_NE(CachedField(group.javaClass, row.name), nullptr) << group.javaClass << " " << row.name;
            }
        }
    }
}

// Each kind in each layout: created with its tag, size and word, every
// word it does not carry 0, loaded back into a fresh object whole.
TEST_F(DetailConverters, FixedKindsCrossBothWaysInTheirLayouts)
{
    ASSERT_TRUE(started_);
    const struct {
        const char* javaClass;
        uint32_t tag;
        // What the object says and what the host is told can differ. GroupSpec with 0x10000000
        // sends 40 bytes under kCurrentLayout, while 0x0F000200 sends 32 bytes under its own word;
        // PercussionNoteDef goes out as 0x0E000000 even for the current layout.
        uint32_t versionValue;
        uint32_t recordTag;
        uint32_t size;
        uint32_t word;
    } cases[] = {
        {"CenterShape", kCenterShape, kCurrentLayout, kCenterShape, 30, kCurrentLayout},
        {"MeasNumberSeparate", kSeparate, kCurrentLayout, kSeparate, 30, kCurrentLayout},
        {"MeasureText", kMeasureText, kCurrentLayout, kMeasureText, 10, kCurrentLayout},
        {"MidiExpression", kMidiExpression, kCurrentLayout, kMidiExpression, 10, kCurrentLayout},
        {"StaffEnduction", kEnduction, kCurrentLayout, kEnduction, 10, kCurrentLayout},
        {"ClefOctave", kClefOctave, kCurrentLayout, kClefOctave, 12, kCurrentLayout},
        {"MeasOssiaAssign", kOssiaAssign, kCurrentLayout, kOssiaAssign, 10, kCurrentLayout},
        {"MeasureFloat", kMeasureFloat, kCurrentLayout, kMeasureFloat, 20, kCurrentLayout},
        {"Chord2010", kChord, kCurrentLayout, kChord, 30, kCurrentLayout},
        {"LearnedChord", kLearnedChord, kCurrentLayout, kLearnedChord, 20, kCurrentLayout},
        {"PercussionNoteDef", kPercussion, kCurrentLayout, kPercussion, 10, 0x0E000000},
        {"GroupSpec", kGroup, 0x10000000, kGroup, 40, kCurrentLayout},
        {"GroupSpec", kGroup, 0x0F000200, kGroup, 32, 0x0F000200},
        {"Baseline", kBaseline, 0x05000000, kBaseline, 10, kCurrentLayout},
        {"Baseline", RecordTag('d', 't', 'C', 'L'), kCurrentLayout, RecordTag('d', 't', 'C', 'L'), 10, kCurrentLayout},
        {"LyricBaseline", kLyricBaseline, 0x0C000000, kLyricBaseline, 10, kCurrentLayout},
        {"LyricBaseline", RecordTag('d', 't', 'B', 'v'), 0x0B000000, RecordTag('d', 't', 'B', 'v'), 10, 0x0B000000},
        {"Gfhold", kFrameHolder, 0x08000000, kFrameHolder, 12, 0x08000000},
        {"MeasGraphic", kGraphic, kCurrentLayout, kGraphic, 36, kCurrentLayout},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.javaClass) + " " + std::to_string(c.versionValue);
        Clear();
        const DetailKindSpec* kind = FindDetailKindSpec(c.tag);
        ASSERT_NE(kind, nullptr) << what;
        // The rows to fill and compare come from the layout tables themselves, while tag, size and
        // word are written out by hand above. A table edited by mistake therefore disagrees with
        // the list instead of agreeing with itself.
        const OtherLayout& layout = SelectOtherLayout(OtherKindSpec{kind->javaClass, kind->layouts}, c.versionValue);
        jobject object = Make(c.javaClass, c.tag, c.versionValue);
        std::vector<bool> carried;
        FillCarried(object, *kind, layout, carried);
        ASSERT_TRUE(Create(object, 3, 5, 2)) << what;
        ASSERT_EQ(Calls().size(), 1u) << what;
        EXPECT_EQ(Calls()[0].tag, c.recordTag) << what;
        EXPECT_EQ(Calls()[0].size, c.size) << what;
        EXPECT_EQ(Calls()[0].version, c.word) << what;
        EXPECT_EQ(Calls()[0].key, DetailKey(3, 5, 2)) << what;
        // The call carried incident 2 as given, but the host filed the record under its own key 3,
        // 5, 0, so incident 0 is used from here on.
        std::vector<uint8_t>& stored = Stored(c.recordTag, 3, 5, 0);
        ASSERT_EQ(stored.size(), c.size) << what;
        for (size_t at = 0; at < stored.size(); ++at) {
            if (!carried[at]) {
                EXPECT_EQ(stored[at], 0) << what << " byte " << at;
            }
        }
        jobject loaded = Blank(c.javaClass, c.tag, layout, c.versionValue);
        ASSERT_TRUE(Load(loaded, 3, 5, 0, kLoadByKey)) << what;
        EXPECT_EQ(Calls().back().version, c.word) << what;
        ExpectSameCarried(object, loaded, *kind, layout, what);
        // The fresh object started with 0 here, so the 5 shows that a load also writes the key
        // into the object.
        EXPECT_EQ(Short(loaded, "cmper2"), 5) << what;
        // A save writes the same record back, the words it does not carry
        // cleared.
        std::fill(stored.begin(), stored.end(), uint8_t(0xEE));
        // Each byte held 0xEE just before, so a 0 found afterwards was written by the save and is
        // not left over from the create.
        ASSERT_TRUE(Save(loaded)) << what;
        for (size_t at = 0; at < stored.size(); ++at) {
            if (!carried[at]) {
                EXPECT_EQ(stored[at], 0) << what << " byte " << at;
            }
        }
        EXPECT_EQ(Calls().back().version, c.word) << what;
    }
}

TEST_F(DetailConverters, WideValuesAndNegativeWordsKeepTheirBits)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject midi = Make("MidiExpression", kMidiExpression);
    // 70000 does not fit in a word; cut to 16 bits it would return as 4464. The status of -1
    // beside it must be stored as FFFF and come back with its sign.
    SetInt(midi, "eldur", 70000);
    SetShort(midi, "status", -1);
    ASSERT_TRUE(Create(midi, 1, 1, 0));
    const std::vector<uint8_t>& stored = Stored(kMidiExpression, 3, 5, 0);
    EXPECT_EQ(LongIn(stored, 0), 70000);
    EXPECT_EQ(uint16_t(WordIn(stored, 4)), 0xFFFF);
    jobject loaded = Make("MidiExpression", kMidiExpression);
    ASSERT_TRUE(Load(loaded, 3, 5, 0, kLoadByKey));
    EXPECT_EQ(Int(loaded, "eldur"), 70000);
    EXPECT_EQ(Short(loaded, "status"), -1);

    Clear();
    jobject chord = Make("Chord2010", kChord);
    SetInt(chord, "horzVdu", -100000);
    ASSERT_TRUE(Create(chord, 1, 1, 0));
    EXPECT_EQ(LongIn(Stored(kChord, 3, 5, 0), 20), -100000);

    Clear();
    jobject octave = Make("ClefOctave", kClefOctave);
    // Make leaves array fields null, so an array of six is put in place before the load. The -6 in
    // the last word checks both the length of the run and the sign.
    SetShorts(octave, "ocadds", {0, 0, 0, 0, 0, 0});
    Stored(kClefOctave, 1, 2, 0) = Words({1, 2, 3, 4, 5, -6});
    ASSERT_TRUE(Load(octave, 1, 2, 0, kLoadByKey));
    EXPECT_EQ(Shorts(octave, "ocadds"), (std::vector<jshort>{1, 2, 3, 4, 5, -6}));
}

TEST_F(DetailConverters, AnUnservedTagAnswersFalseEverywhere)
{
    ASSERT_TRUE(started_);
    Clear();
    // The Java class is one that is served and only the tag is not, so the refusal follows from
    // the tag.
    jobject object = Make("MeasureText", RecordTag('d', 't', 'b', 's'));
    EXPECT_FALSE(Create(object, 1, 1, 0));
    EXPECT_FALSE(Load(object, 1, 1, 0, kLoadByKey));
    EXPECT_FALSE(Save(object));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DetailConverters, OtherDirectionsAndRefusalsLeaveTheObject)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kMeasureText, 1, 2, 0) = Words({7, 8, 9, 0, 10});
    jobject object = Make("MeasureText", kMeasureText);
    // 44 and 9 appear neither in the stored record, whose first word is 7, nor in the key asked
    // for. Still finding them later proves that nothing was written.
    SetShort(object, "block", 44);
    SetShort(object, "cmper1", 9);
    for (jint direction : {2, -2}) {
        EXPECT_FALSE(Load(object, 1, 2, 0, direction)) << direction;
    }
    EXPECT_FALSE(Load(object, 1, 2, 4, kLoadByKey));
    EXPECT_EQ(Short(object, "block"), 44);
    EXPECT_EQ(Short(object, "cmper1"), 9);
    // The two unknown directions never reached the host. The one logged call is the load with
    // incident 4, which the host could not find.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].operation, 'L');

    // A refused create still hands back the key the host left.
    Clear();
    notexio_fake_host::Get().createAnswer = 0;
    // The fixed kinds take over the host's key even on refusal, unlike the text kind below, whose
    // key is written only after success.
    EXPECT_FALSE(Create(object, 1, 2, 0));
    EXPECT_EQ(Short(object, "cmper1"), 3);
    EXPECT_EQ(Short(object, "cmper2"), 5);

    // Previous and next move to the neighbouring record and its key.
    Clear();
    Stored(kMeasureText, 1, 2, 0) = Words({7, 8, 9, 0, 10});
    Stored(kMeasureText, 1, 4, 0) = Words({17, 8, 9, 0, 10});
    // The key passed is where the search starts, not the record wanted: next from 1, 2 arrives at
    // 1, 4. The object's cmper2 tells which record was reached.
    ASSERT_TRUE(Load(object, 1, 2, 0, kLoadNext));
    EXPECT_EQ(Short(object, "block"), 17);
    EXPECT_EQ(Short(object, "cmper2"), 4);
    ASSERT_TRUE(Load(object, 1, 4, 0, kLoadPrevious));
    EXPECT_EQ(Short(object, "block"), 7);
}

TEST_F(DetailConverters, AMissingNestedGroupSendsNothing)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject object = Make("MeasNumberSeparate", kSeparate);
    // Takes out the group that Make put in. The converter has to notice this before it calls the
    // host, so that no half-filled record is sent.
    env_->SetObjectField(object, Id(object, "encl", "Lcom/brevanti/staviotools/Enclosure;"), nullptr);
    EXPECT_FALSE(Create(object, 1, 1, 0));
    EXPECT_FALSE(Save(object));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DetailConverters, TheTextIsItsOwnSizeAndARefusedCreateWritesNoKey)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject text = Make("DetailString", kText);
    SetString(text, "text", "");
    ASSERT_TRUE(Create(text, 1, 2, 0));
    // An empty text is still a record of one byte, its closing zero. "Allegro" below needs its 7
    // letters and the zero, hence 8.
    EXPECT_EQ(Stored(kText, 3, 5, 0), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Short(text, "cmper1"), 3);

    SetString(text, "text", "Allegro");
    // The save finds its record through the key the create left in the object, so the same record
    // grows from 1 to 8 bytes.
    ASSERT_TRUE(Save(text));
    EXPECT_EQ(Stored(kText, 3, 5, 0).size(), 8u);
    EXPECT_EQ(Calls().back().size, 8u);

    Clear();
    notexio_fake_host::Get().createAnswer = 0;
    jobject refused = Make("DetailString", kText);
    SetString(refused, "text", "x");
    // 11 is neither the 1 passed to the create nor the host's 3, so either of them being written
    // would show.
    SetShort(refused, "cmper1", 11);
    EXPECT_FALSE(Create(refused, 1, 2, 0));
    EXPECT_EQ(Short(refused, "cmper1"), 11);

    // A text that cannot be had reaches no host.
    Clear();
    // A null text differs from an empty one: "" makes a record of one byte, null is refused before
    // the host is called.
    SetString(refused, "text", nullptr);
    EXPECT_FALSE(Create(refused, 1, 2, 0));
    EXPECT_FALSE(Save(refused));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DetailConverters, TheTextLoadsByKeyOnlyAndEndsAtItsFirstZero)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kText, 1, 2, 0) = {'D', 'o', 'l', 0, 'c', 'e', 0};
    jobject text = Make("DetailString", kText);
    ASSERT_TRUE(Load(text, 1, 2, 0, kLoadByKey));
    EXPECT_EQ(String(text, "text"), "Dol");
    EXPECT_EQ(Short(text, "cmper2"), 2);
    // A text load takes two calls, the first for the size and the second for the bytes, because
    // the length is not known from the kind.
    EXPECT_EQ(Calls().size(), 2u);

    Calls().clear();
    // Walking to a neighbour is not offered for texts and is turned down without a call to the
    // host.
    EXPECT_FALSE(Load(text, 1, 2, 0, kLoadNext));
    EXPECT_TRUE(Calls().empty());

    // A missing record clears the text.
    EXPECT_FALSE(Load(text, 1, 9, 0, kLoadByKey));
    EXPECT_EQ(String(text, "text"), "<null>");

    // A record without its end still loads as a text that ends.
    Stored(kText, 1, 3, 0) = {'f', 'i', 'n', 'e'};
    ASSERT_TRUE(Load(text, 1, 3, 0, kLoadByKey));
    EXPECT_EQ(String(text, "text"), "fine");
}

TEST_F(DetailConverters, AHugeReportedTextSizeIsRefused)
{
    ASSERT_TRUE(started_);
    Clear();
    // One byte beyond the largest size accepted, so this also pins the limit itself.
    Stored(kText, 1, 2, 0) = std::vector<uint8_t>(kLargestDetailText + 1, 'a');
    jobject text = Make("DetailString", kText);
    // The old text is there to show that a refused size clears it, just as a missing record does.
    SetString(text, "text", "kept?");
    EXPECT_FALSE(Load(text, 1, 2, 0, kLoadByKey));
    EXPECT_EQ(String(text, "text"), "<null>");
    // Only the size was asked for; the load stops before it fetches any bytes.
    EXPECT_EQ(Calls().size(), 1u);
}

// A diagram of three cells and one barre: the head and three continuation
// records, two pairs to a record, the slot left over and word 8 zero.
TEST_F(DetailConverters, AFretboardRunsOverContinuationRecords)
{
    ASSERT_TRUE(started_);
    Clear();
    // The parts of a diagram differ only in their incident, 0 to 3 here, so the host must file
    // each under the key it was sent. With its fixed answer they would all land on one key.
    notexio_fake_host::Get().createKeepsKey = true;
    jobject board = Make("Fretboard", kFretboard);
    SetShort(board, "numFrets", 5);
    SetShort(board, "fretNum", 1);
    SetShort(board, "fretFlags", 2);
    // Three cells at two to a record need 2 records and one barre needs 1 more. With the head that
    // makes the 4 calls expected below.
    SetShort(board, "numFretCells", 3);
    SetShort(board, "numFretBarres", 1);
    SetShorts(board, "cellLocation", {11, 12, 13});
    SetShorts(board, "cellFingItems", {21, 22, 23});
    SetShorts(board, "barreFret", {31});
    SetShorts(board, "barreStrings", {41});
    ASSERT_TRUE(Create(board, 4, 6, 0));
    EXPECT_EQ(Calls().size(), 4u);
    // The head holds numFrets, fretNum, fretFlags and then the two counts. A load needs those
    // counts to know how many records follow and where the barres begin.
    EXPECT_EQ(Stored(kFretboard, 4, 6, 0), Words({5, 1, 2, 3, 1}));
    // Each pair keeps a cell's location beside its fingering: 11 with 21, then 12 with 22.
    EXPECT_EQ(Stored(kFretboard, 4, 6, 1), Words({11, 21, 12, 22, 0}));
    EXPECT_EQ(Stored(kFretboard, 4, 6, 2), Words({13, 23, 0, 0, 0}));
    EXPECT_EQ(Stored(kFretboard, 4, 6, 3), Words({31, 41, 0, 0, 0}));

    // Whatever the spare slot of the last cell record holds, the barres
    // start in the record after it.
    Stored(kFretboard, 4, 6, 2) = Words({13, 23, 99, 99, 0});
    jobject loaded = Make("Fretboard", kFretboard);
    // The 9 must give way to incident 0, the head's own, and not to that of the last continuation
    // record read.
    SetShort(loaded, "inci", 9);
    ASSERT_TRUE(Load(loaded, 4, 6, 0, kLoadByKey));
    EXPECT_EQ(Shorts(loaded, "cellLocation"), (std::vector<jshort>{11, 12, 13}));
    EXPECT_EQ(Shorts(loaded, "cellFingItems"), (std::vector<jshort>{21, 22, 23}));
    EXPECT_EQ(Shorts(loaded, "barreFret"), (std::vector<jshort>{31}));
    EXPECT_EQ(Shorts(loaded, "barreStrings"), (std::vector<jshort>{41}));
    EXPECT_EQ(Short(loaded, "numFrets"), 5);
    EXPECT_EQ(Short(loaded, "inci"), 0);

    // A save rewrites the run it finds; deleting leaves the continuation
    // records.
    SetShorts(loaded, "cellLocation", {1, 2, 3});
    ASSERT_TRUE(Save(loaded));
    // The third cell opens the second continuation record, so its new value 3 is found in word 0
    // there.
    EXPECT_EQ(WordIn(Stored(kFretboard, 4, 6, 2), 0), 3);
    ASSERT_TRUE(Delete(loaded));
    EXPECT_FALSE(Has(kFretboard, 4, 6, 0));
    EXPECT_TRUE(Has(kFretboard, 4, 6, 1));
    EXPECT_TRUE(Has(kFretboard, 4, 6, 3));
}

TEST_F(DetailConverters, AnEmptyFretboardIsOneHeadRecord)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createKeepsKey = true;
    jobject board = Make("Fretboard", kFretboard);
    // Both counts are 0 and the four arrays are still null; with nothing to copy, that is
    // accepted.
    ASSERT_TRUE(Create(board, 4, 6, 0));
    EXPECT_EQ(Calls().size(), 1u);
    jobject loaded = Make("Fretboard", kFretboard);
    ASSERT_TRUE(Load(loaded, 4, 6, 0, kLoadByKey));
    for (const char* name : {"cellLocation", "cellFingItems", "barreFret", "barreStrings"}) {
        // Reads the field directly, since Shorts would return an empty vector for null as well. A
        // load of an empty diagram must leave arrays of length 0, not null.
        auto array = static_cast<jshortArray>(env_->GetObjectField(loaded, Id(loaded, name, "[S")));
        ASSERT_NE(array, nullptr) << name;
        EXPECT_EQ(env_->GetArrayLength(array), 0) << name;
    }
    Calls().clear();
    // Fretboards, like texts, load by key only, and another direction makes no call.
    EXPECT_FALSE(Load(loaded, 4, 6, 0, kLoadNext));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DetailConverters, FretboardCountsThatWouldWrapTheIncidentAreRefused)
{
    ASSERT_TRUE(started_);
    // Cells and barres are each rounded up to whole records: (3 + 1) / 2 plus (1 + 1) / 2 gives 3.
    EXPECT_EQ(FretboardContinuationRecords(3, 1, 0), 3);
    // Each count needs 0x4000 records. Together they make 0x8000, one more than a signed 16-bit
    // incident can hold, so the answer is -1.
    EXPECT_EQ(FretboardContinuationRecords(0x7FFF, 0x7FFF, 0), -1);
    EXPECT_EQ(FretboardContinuationRecords(0xFFFF, 0, 0), -1);
    EXPECT_EQ(FretboardContinuationRecords(0x7FFE, 0, 0), 0x3FFF);
    EXPECT_EQ(FretboardContinuationRecords(0xFFFE, 0, 0), 0x7FFF);
    // 0xFFFE cells need 0x7FFF records, which just fits when the head has incident 0. Starting
    // from 1 the last incident would be 0x8000, so it is refused.
    EXPECT_EQ(FretboardContinuationRecords(0xFFFE, 0, 1), -1);

    Clear();
    // The counts are read as unsigned, so -1 means 65535 cells and as many barres. The load gives
    // up after the head, before it writes any field, and numFrets keeps its 77.
    Stored(kFretboard, 4, 6, 0) = Words({5, 1, 2, -1, -1});
    jobject loaded = Make("Fretboard", kFretboard);
    SetShort(loaded, "numFrets", 77);
    EXPECT_FALSE(Load(loaded, 4, 6, 0, kLoadByKey));
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Short(loaded, "numFrets"), 77);

    // A missing continuation record ends the load after the head fields.
    Stored(kFretboard, 4, 6, 0) = Words({5, 1, 2, 3, 0});
    Stored(kFretboard, 4, 6, 1) = Words({11, 21, 12, 22, 0});
    EXPECT_FALSE(Load(loaded, 4, 6, 0, kLoadByKey));
    EXPECT_EQ(Short(loaded, "numFrets"), 5);
}

TEST_F(DetailConverters, ANewerFrameHolderSendsItsFramesThroughALowHeapArray)
{
    ASSERT_TRUE(started_);
    Clear();
    // The layer count decides how many frames are handed over, so it has to match the four values
    // set below.
    notexio_fake_host::Get().maxLayers = 4;
    jobject holder = Make("Gfhold", kFrameHolder, 0x09000000);
    SetShort(holder, "clef", 3);
    SetShort(holder, "clefPercent", 75);
    SetShorts(holder, "frames", {101, 102, 103, 104});
    ASSERT_TRUE(Create(holder, 2, 8, 0));
    ASSERT_EQ(Calls().size(), 1u);
    // The record is 10 bytes here against 12 in the older layout, because the frames are not part
    // of it but travel in the separate array.
    EXPECT_EQ(Calls()[0].size, 10u);
    EXPECT_EQ(Calls()[0].version, kCurrentLayout);
    auto& host = notexio_fake_host::Get();
    EXPECT_EQ(host.frameHolderFrames[DetailKey(3, 5, 0)], (std::vector<int16_t>{101, 102, 103, 104}));
    ASSERT_NE(host.lastFrameArray, 0u);
    // A block size of 0 means the address no longer belongs to a live block: the converter
    // released the array once the host had copied the frames.
    EXPECT_EQ(LowHeapBlockSize(LowHeapPointer(host.lastFrameArray)), 0u);

    jobject loaded = Make("Gfhold", kFrameHolder, 0x10000000);
    SetShorts(loaded, "frames", {0, 0, 0, 0});
    ASSERT_TRUE(Load(loaded, 3, 5, 0, kLoadByKey));
    EXPECT_EQ(Shorts(loaded, "frames"), (std::vector<jshort>{101, 102, 103, 104}));
    EXPECT_EQ(Short(loaded, "clef"), 3);
    EXPECT_EQ(Short(loaded, "clefPercent"), 75);
    EXPECT_EQ(LowHeapBlockSize(LowHeapPointer(host.lastFrameArray)), 0u);

    // The host's layer count sets how many frames cross.
    host.maxLayers = 2;
    SetShorts(loaded, "frames", {0, 0, 0, 0});
    // Only the first two slots are filled from the host; the last two stay at the 0 set just
    // above.
    ASSERT_TRUE(Load(loaded, 3, 5, 0, kLoadByKey));
    EXPECT_EQ(Shorts(loaded, "frames"), (std::vector<jshort>{101, 102, 0, 0}));
    host.maxLayers = 4;

    // A refused load releases the array too.
    host.lastFrameArray = 0;
    EXPECT_FALSE(Load(loaded, 3, 9, 0, kLoadByKey));
    EXPECT_EQ(LowHeapBlockSize(LowHeapPointer(host.lastFrameArray)), 0u);

    ASSERT_TRUE(Delete(loaded));
    EXPECT_EQ(Calls().back().version, kCurrentLayout);
}

TEST_F(DetailConverters, AnOlderFrameHolderCarriesFourFramesAndNoClefPercent)
{
    ASSERT_TRUE(started_);
    Clear();
    // Word 0 is the clef and words 2 to 5 are the frames, so all 12 bytes sit in one record and no
    // separate array is needed.
    Stored(kFrameHolder, 2, 8, 0) = Words({4, 1, 201, 202, 203, 204});
    jobject loaded = Make("Gfhold", kFrameHolder, 0x08000000);
    // The older record has no place for this value, and the load must set it to 0 instead of
    // leaving the stale 90.
    SetShort(loaded, "clefPercent", 90);
    SetShorts(loaded, "frames", {0, 0, 0, 0});
    ASSERT_TRUE(Load(loaded, 2, 8, 0, kLoadByKey));
    EXPECT_EQ(Calls().back().size, 12u);
    EXPECT_EQ(Calls().back().version, 0x08000000u);
    EXPECT_EQ(Short(loaded, "clefPercent"), 0);
    EXPECT_EQ(Shorts(loaded, "frames"), (std::vector<jshort>{201, 202, 203, 204}));
    ASSERT_TRUE(Delete(loaded));
    EXPECT_EQ(Calls().back().version, 0x08000000u);
}

TEST_F(DetailConverters, AnOlderStaffGroupLeavesItsMeasureRange)
{
    ASSERT_TRUE(started_);
    Clear();
    // With every byte 1, any word taken from the record reads as 0x0101. That makes it easy to
    // tell a loaded field from one left alone.
    Stored(kGroup, 1, 2, 0) = std::vector<uint8_t>(32, 1);
    jobject group = Make("GroupSpec", kGroup, 0x0F000200);
    // The 32-byte layout has no measure range. Unlike the clef percent of an older frame holder,
    // which is zeroed, these two keep what the object had.
    SetShort(group, "startMeas", 12);
    SetShort(group, "endMeas", 20);
    ASSERT_TRUE(Load(group, 1, 2, 0, kLoadByKey));
    EXPECT_EQ(Short(group, "startMeas"), 12);
    EXPECT_EQ(Short(group, "endMeas"), 20);
    EXPECT_EQ(Short(group, "customBarShape"), 0x0101);
    ASSERT_TRUE(Delete(group));
    EXPECT_EQ(Calls().back().version, 0x0F000200u);
}

TEST_F(DetailConverters, BaselinesAreDeletedWithTheWordOfTheirHost)
{
    ASSERT_TRUE(started_);
    const struct {
        // The switch lies at 0x0C000000: 0x0BFFFFFF, the last value below it, still deletes with
        // 0x05000005. Creating differs, as a Baseline with 0x05000000 is created under
        // kCurrentLayout in the layout test above.
        uint32_t versionValue;
        uint32_t word;
    } cases[] = {{0x05000000, 0x05000005}, {0x0BFFFFFF, 0x05000005}, {0x0C000000, 0x0C000000}, {0x10000000, 0x0C000000}};
    for (const auto& c : cases) {
        Clear();
        Stored(kBaseline, 1, 2, 0) = Words({0, 0, 0, 0, 0});
        jobject baseline = Make("Baseline", kBaseline, c.versionValue);
        // A delete takes no key argument and uses the one in the object, so it is set by hand when
        // no load came before.
        SetShort(baseline, "cmper1", 1);
        SetShort(baseline, "cmper2", 2);
        ASSERT_TRUE(Delete(baseline)) << c.versionValue;
        EXPECT_EQ(Calls().back().version, c.word) << c.versionValue;
        EXPECT_EQ(Calls().back().tag, kBaseline) << c.versionValue;
    }
}

TEST_F(DetailConverters, TheOldestLyricBaselineTellsItsLyricByTheTag)
{
    ASSERT_TRUE(started_);
    Clear();
    // In this layout the last tag byte stands for the lyric. Incident 1 is sent as tag byte 2, and
    // the incident in the key becomes 0.
    constexpr uint32_t kSecondLyric = RecordTag('d', 't', 0x90, 2);
    notexio_fake_host::Get().createKeepsKey = true;
    jobject baseline = Make("LyricBaseline", kLyricBaseline, 0x0A000000);
    SetInt(baseline, "offset", -240);
    // The 9 must not reach the host: this layout has no word for it, and the record checked below
    // is zero after the offset.
    SetShort(baseline, "lyricNumber", 9);
    SetShort(baseline, "inci", 1);
    ASSERT_TRUE(Create(baseline, 4, 6, 1));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tag, kSecondLyric);
    EXPECT_EQ(Calls()[0].key, DetailKey(4, 6, 0));
    EXPECT_EQ(Calls()[0].version, 0x0A000000u);
    // The offset is a 32-bit value with its low word first, so -240 fills two words, -240 and -1.
    EXPECT_EQ(Stored(kSecondLyric, 4, 6, 0), Words({-240, -1, 0, 0, 0}));
    // The host's key has incident 0, but the object keeps its 1; otherwise a later save would work
    // out a different tag.
    EXPECT_EQ(Short(baseline, "inci"), 1);

    jobject loaded = Make("LyricBaseline", kLyricBaseline, 0x0A000000);
    ASSERT_TRUE(Load(loaded, 4, 6, 1, kLoadByKey));
    EXPECT_EQ(Int(loaded, "offset"), -240);
    // The number comes from the tag byte, not from the record, which holds 0 there.
    EXPECT_EQ(Short(loaded, "lyricNumber"), 2);
    EXPECT_EQ(Short(loaded, "cmper1"), 4);

    // Save and delete work out the tag from the object's own incident, so it is set before both.
    SetShort(loaded, "inci", 1);
    SetInt(loaded, "offset", 12);
    ASSERT_TRUE(Save(loaded));
    EXPECT_EQ(LongIn(Stored(kSecondLyric, 4, 6, 0), 0), 12);
    ASSERT_TRUE(Delete(loaded));
    EXPECT_EQ(Calls().back().tag, kSecondLyric);
    EXPECT_EQ(Calls().back().key, DetailKey(4, 6, 0));
    EXPECT_EQ(Calls().back().version, 0x0A000000u);

    // The middle layout keeps the incident in the key.
    Clear();
    notexio_fake_host::Get().createKeepsKey = true;
    jobject middle = Make("LyricBaseline", kLyricBaseline, 0x0B000000);
    SetShort(middle, "lyricNumber", 3);
    ASSERT_TRUE(Create(middle, 4, 6, 1));
    EXPECT_EQ(Calls()[0].tag, kLyricBaseline);
    EXPECT_EQ(Calls()[0].key, DetailKey(4, 6, 1));
    // In this layout the lyric number does have a place in the record, the word right after the
    // 4-byte offset.
    EXPECT_EQ(WordIn(Stored(kLyricBaseline, 4, 6, 1), 4), 3);
    ASSERT_TRUE(Delete(middle));
    EXPECT_EQ(Calls().back().version, 0x0B000000u);
}

TEST_F(DetailConverters, AMeasureGraphicIsMadeFromItsFileFromTheNinthYearOn)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    // A 2008 host takes the record alone.
    Clear();
    State().hostReleaseYear = 2008;
    jobject graphic = Make("MeasGraphic", kGraphic, 0x0D000000);
    SetShort(graphic, "width", 300);
    SetString(graphic, "filePath", "/pictures/cambrel.png");
    ASSERT_TRUE(Create(graphic, 1, 2, 0));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].size, 36u);
    EXPECT_TRUE(host.graphicCreates.empty());

    // Later hosts make it from the file, never for an older layout word.
    Clear();
    State().hostReleaseYear = 2009;
    // The year now asks for creation from the file, but the object's word 0x0D000000 is too old
    // for it. The create fails outright and does not fall back to the plain record.
    EXPECT_FALSE(Create(graphic, 1, 2, 0));
    EXPECT_TRUE(host.graphicCreates.empty());
    const struct {
        uint32_t versionValue;
        // 0x0E000000 is passed on as it is, while 0x0F000000 and 0x10000000 both go out as
        // kCurrentLayout.
        uint32_t word;
    } cases[] = {{0x0E000000, 0x0E000000}, {0x0F000000, kCurrentLayout}, {0x10000000, kCurrentLayout}};
    for (const auto& c : cases) {
        host.graphicCreates.clear();
        SetInt(graphic, "versionValue", jint(c.versionValue));
        // A negative type checks that the sign survives on the way to the host.
        SetShort(graphic, "fileType", -2);
        ASSERT_TRUE(Create(graphic, 1, 2, 3)) << c.versionValue;
        ASSERT_EQ(host.graphicCreates.size(), 1u);
        const auto& made = host.graphicCreates[0];
        EXPECT_EQ(made.path, "/pictures/cambrel.png");
        EXPECT_EQ(made.size, 36);
        EXPECT_EQ(made.fileType, -2);
        EXPECT_EQ(made.tag, kGraphic);
        EXPECT_EQ(made.key, DetailKey(1, 2, 3));
        EXPECT_EQ(made.version, c.word);
        EXPECT_EQ(WordIn(made.record, 6), 300);
        // The host answers with a key of its own, and the object takes over that 7 in place of the
        // 2 that was sent.
        EXPECT_EQ(Short(graphic, "cmper2"), 7);
    }
    // Creation from a file replaces the ordinary record call and does not come on top of it.
    EXPECT_TRUE(Calls().empty());
    host.graphicCreateAnswer = 0;
    SetShort(graphic, "cmper2", 0);
    EXPECT_FALSE(Create(graphic, 1, 2, 3));
    // Even a refused creation writes the key back. The host left it as sent, so the 0 set just
    // before becomes 2.
    EXPECT_EQ(Short(graphic, "cmper2"), 2);
}

TEST_F(DetailConverters, APathQueryKeepsTheLowHalfOfTheFileType)
{
    ASSERT_TRUE(started_);
    Clear();
    jobject graphic = Make("MeasGraphic", kGraphic, 0x0F000000);
    SetShort(graphic, "cmper1", 1);
    // 99 is a marker that both queries have to replace, with the host's type when the graphic is
    // found and with 0 when it is not.
    SetShort(graphic, "fileType", 99);
    ASSERT_TRUE(GraphicPath(graphic));
    EXPECT_EQ(String(graphic, "filePath"), "/graphics/logo.png");
    // The Java field is a short, so only the lower 16 bits of the type the host reports can be
    // kept.
    EXPECT_EQ(Short(graphic, "fileType"), 13);
    // One the host does not find still answers, with an empty path.
    SetShort(graphic, "cmper1", 2);
    // True means only that the question was put to the host. A caller learns that nothing was
    // found from the empty path and the type 0.
    ASSERT_TRUE(GraphicPath(graphic));
    EXPECT_EQ(String(graphic, "filePath"), "");
    EXPECT_EQ(Short(graphic, "fileType"), 0);
}

}  // namespace
}  // namespace notexio_detail_converters_test
