// The table-driven converters of the entry details through Pdk on the JDK's
// VM and the fake host: every kind in every layout crosses both ways with
// its words where its layout puts them and the words it does not carry
// written as 0; the notehead's layout (and with it its tag) follows the
// object's layout word; tie, beam and stem tags pass unchanged; the staff
// expression keeps its older word; beam breaks
// are single bytes in the object's own array; a field a layout lacks keeps
// its Java value; refused and misdirected calls leave the object.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_entry_detail_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::KeyBytes;

constexpr uint32_t kAccidental = RecordTag('E', 2, 'A', 'h');
constexpr uint32_t kAlter = RecordTag('e', 'd', 'A', 'S');
constexpr uint32_t kDots = RecordTag('e', 'd', 'd', 'o');
constexpr uint32_t kNotehead = RecordTag('E', 2, 'c', 'n');
constexpr uint32_t kOlderNotehead = RecordTag('e', 'd', 'C', 'N');
constexpr uint32_t kTieEnd = RecordTag('E', 3, 'T', 'e');
constexpr uint32_t kTieStart = RecordTag('E', 3, 'T', 's');
constexpr uint32_t kOlderNoteheadWord = 0x06000200;
constexpr uint32_t kStem = RecordTag('e', 'd', 'S', 'T');
constexpr uint32_t kCustomStem = RecordTag('e', 'd', 'S', 'U');
constexpr uint32_t kBeamBreaks = RecordTag('e', 'd', 's', 'B');
constexpr uint32_t kStaffExpression = RecordTag('e', 'd', 'E', 'D');
constexpr uint32_t kStaffExpressionWord = 0x0D000000;
constexpr uint32_t kEntryShapeMark = RecordTag('e', 'd', 'E', 'x');
constexpr uint32_t kLyricShapeMark = RecordTag('e', 'd', 'L', 'x');

KeyBytes EntryKey(int32_t entry, int16_t inci)
{
    KeyBytes key{};
    std::memcpy(key.data(), &entry, 4);
    std::memcpy(key.data() + 4, &inci, 2);
    return key;
}

int16_t WordIn(const std::vector<uint8_t>& record, size_t at)
{
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// A value of its own for each row, negative for every other one.
jshort ValueOf(size_t index)
{
    return index % 2 ? jshort(-int32_t(index + 2)) : jshort(0x100 + 3 * index);
}

class EntryDetailConverters : public notexio_test::JavaVmTest {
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
    jobject Make(const char* javaClass, uint32_t tag, uint32_t version = kCurrentLayout)
    {
        const std::string name = std::string(kConverterPackage) + javaClass;
        jclass type = env_->FindClass(name.c_str());
        jobject object = env_->AllocObject(type);
        env_->DeleteLocalRef(type);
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

    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        return answer;
    }
    bool Create(jobject object, jint entry, jshort inci)
    {
        return Call("createEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;IS)Z", object, entry, inci);
    }
    bool Load(jobject object, jint entry, jshort inci, jint direction)
    {
        return Call("loadEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;ISI)Z", object, entry, inci,
                    direction);
    }
    bool Save(jobject object)
    {
        return Call("saveEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", object);
    }
    bool Delete(jobject object)
    {
        return Call("deleteEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", object);
    }
    std::vector<uint8_t>& Stored(uint32_t tag, int32_t entry, int16_t inci)
    {
        return notexio_fake_host::Get().records[{tag, EntryKey(entry, inci)}];
    }
    const std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }
    void Clear()
    {
        auto& host = notexio_fake_host::Get();
        host.records.clear();
        host.recordCalls.clear();
        host.createAnswer = 1;
    }

    jclass pdk_ = nullptr;
};

TEST_F(EntryDetailConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const OtherKindSpec* kind : EntryDetailKindSpecs()) {
        ASSERT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            EXPECT_LE(layout.size, kLargestEntryDetailRecord) << kind->javaClass;
            std::set<uint16_t> bytes;
            for (const FieldRow& row : layout.rows) {
                const bool flags = row.carry == FieldCarry::ByteFlags;
                EXPECT_TRUE(flags || row.carry == FieldCarry::Short) << kind->javaClass << "." << row.name;
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << "." << row.name;
                const uint16_t width = flags ? row.count : 2;
                EXPECT_LE(row.offset + width, layout.size) << kind->javaClass << "." << row.name;
                EXPECT_EQ(row.offset % 2, 0) << kind->javaClass << "." << row.name;
                for (uint16_t at = row.offset; at < row.offset + width; ++at) {
                    EXPECT_TRUE(bytes.insert(at).second) << kind->javaClass << " byte " << at << " twice";
                }
            }
        }
    }
}

struct LayoutCase {
    uint32_t objectTag;
    uint32_t version;
    uint32_t tag;   // what reaches the host
    uint16_t size;
    uint32_t word;
    std::vector<uint16_t> zeroWords;
};

const LayoutCase kLayoutCases[] = {
    {kAccidental, kCurrentLayout, kAccidental, 20, kCurrentLayout, {18}},
    {kAlter, kCurrentLayout, kAlter, 10, kCurrentLayout, {0, 4, 6, 8}},
    {kDots, kCurrentLayout, kDots, 10, kCurrentLayout, {8}},
    {kNotehead, kCurrentLayout, kNotehead, 20, kCurrentLayout, {18}},
    {kNotehead, 0x07000000, kNotehead, 20, kCurrentLayout, {18}},
    {kOlderNotehead, kCurrentLayout, kNotehead, 20, kCurrentLayout, {18}},
    {kNotehead, 0x06FFFFFF, kOlderNotehead, 10, kOlderNoteheadWord, {}},
    {kNotehead, 0x80000000, kNotehead, 20, kCurrentLayout, {18}},
    {kTieEnd, kCurrentLayout, kTieEnd, 30, kCurrentLayout, {10}},
    {kTieStart, kCurrentLayout, kTieStart, 30, kCurrentLayout, {10}},
    {RecordTag('E', 2, 'B', 'H'), kCurrentLayout, RecordTag('E', 2, 'B', 'H'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'B', 'L'), kCurrentLayout, RecordTag('E', 2, 'B', 'L'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'b', 'H'), kCurrentLayout, RecordTag('E', 2, 'b', 'H'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'b', 'L'), kCurrentLayout, RecordTag('E', 2, 'b', 'L'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('e', 'd', 'U', 'E'), kCurrentLayout, RecordTag('e', 'd', 'U', 'E'), 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'D', 'E'), kCurrentLayout, RecordTag('e', 'd', 'D', 'E'), 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'u', 'b'), kCurrentLayout, RecordTag('e', 'd', 'u', 'b'), 10, kCurrentLayout, {0, 2, 4, 6}},
    {kStem, kCurrentLayout, kStem, 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'S', 't'), kCurrentLayout, RecordTag('e', 'd', 'S', 't'), 10, kCurrentLayout, {4, 6}},
    {kCustomStem, kCurrentLayout, kCustomStem, 10, kCurrentLayout, {2, 8}},
    {RecordTag('e', 'd', 's', 'l'), kCurrentLayout, RecordTag('e', 'd', 's', 'l'), 10, kCurrentLayout, {2, 8}},
    {RecordTag('e', 'd', 'I', 'M'), kCurrentLayout, RecordTag('e', 'd', 'I', 'M'), 10, kCurrentLayout, {}},
    {kStaffExpression, kCurrentLayout, kStaffExpression, 10, kStaffExpressionWord, {}},
    {RecordTag('e', 'd', 'a', 'c'), kCurrentLayout, RecordTag('e', 'd', 'a', 'c'), 10, kCurrentLayout, {}},
    {kEntryShapeMark, kCurrentLayout, kEntryShapeMark, 10, kCurrentLayout, {2, 4, 6, 8}},
    {kLyricShapeMark, kCurrentLayout, kLyricShapeMark, 10, kCurrentLayout, {2, 4, 6, 8}},
};

TEST_F(EntryDetailConverters, EveryKindCrossesBothWaysUnderTheTagSizeAndWordOfItsLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const LayoutCase& test : kLayoutCases) {
        const OtherKindSpec* kind = FindEntryDetailKindSpec(test.objectTag);
        ASSERT_NE(kind, nullptr);
        const OtherLayout& layout = SelectOtherLayout(*kind, test.version);
        SCOPED_TRACE(std::string(kind->javaClass) + " " + std::to_string(test.version));
        ASSERT_EQ(env_->PushLocalFrame(32), 0);
        Clear();
        host.createdKey = EntryKey(70001, 2);

        jobject sent = Make(kind->javaClass, test.objectTag, test.version);
        for (size_t i = 0; i < layout.rows.size(); ++i)
            SetShort(sent, layout.rows[i].name, ValueOf(i));
        ASSERT_TRUE(Create(sent, 0, 0));
        EXPECT_EQ(Int(sent, "entryNumber"), 70001);
        EXPECT_EQ(Short(sent, "inci"), 2);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].size, test.size);
        EXPECT_EQ(Calls()[0].version, test.word);

        // A save replaces the whole record: the words no row carries become 0.
        Stored(test.tag, 70001, 2).assign(test.size, 0xEE);
        ASSERT_TRUE(Save(sent));
        const std::vector<uint8_t> record = Stored(test.tag, 70001, 2);
        ASSERT_EQ(record.size(), test.size);
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            EXPECT_EQ(WordIn(record, layout.rows[i].offset), ValueOf(i)) << layout.rows[i].name;
        }
        for (uint16_t at : test.zeroWords) {
            EXPECT_EQ(WordIn(record, at), 0) << "word " << at;
        }
        EXPECT_EQ(record.size(), 2 * (layout.rows.size() + test.zeroWords.size()));

        jobject taken = Make(kind->javaClass, test.objectTag, test.version);
        ASSERT_TRUE(Load(taken, 70001, 2, kLoadByKey));
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            EXPECT_EQ(Short(taken, layout.rows[i].name), ValueOf(i)) << layout.rows[i].name;
        }
        EXPECT_EQ(Int(taken, "entryNumber"), 70001);
        EXPECT_EQ(Short(taken, "inci"), 2);
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag);
            EXPECT_EQ(call.size, test.size);
            EXPECT_EQ(call.version, test.word);
        }
        env_->PopLocalFrame(nullptr);
    }
}

TEST_F(EntryDetailConverters, StemAdjustmentsSitWhereTheirKindPutsThem)
{
    ASSERT_TRUE(started_);
    Clear();
    std::vector<uint8_t> record(10, 0);
    record[8] = 0x34;
    record[4] = 0x12;
    Stored(kStem, 3, 0) = record;
    Stored(kCustomStem, 3, 0) = record;
    jobject stem = Make("StemModsBase", kStem);
    jobject custom = Make("CustomStemMods", kCustomStem);
    ASSERT_TRUE(Load(stem, 3, 0, kLoadByKey));
    ASSERT_TRUE(Load(custom, 3, 0, kLoadByKey));
    EXPECT_EQ(Short(stem, "horizAdjust"), 0x34);
    EXPECT_EQ(Short(custom, "horizAdjust"), 0x12);
}

TEST_F(EntryDetailConverters, SecondaryBeamBreaksAreOneByteEachInTheArrayTheObjectHolds)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = EntryKey(40, 0);
    jobject object = Make("SecondaryBeamBreakMods", kBeamBreaks);
    jbooleanArray breaks = env_->NewBooleanArray(9);
    const jboolean sent[9] = {JNI_TRUE, JNI_FALSE, JNI_TRUE};
    env_->SetBooleanArrayRegion(breaks, 0, 9, sent);
    env_->SetObjectField(object, Id(object, "breaks", "[Z"), breaks);
    ASSERT_TRUE(Create(object, 40, 0));
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // A stored byte counts when it is not 0; the tenth byte is not read.
    Stored(kBeamBreaks, 40, 0) = {0, 0, 5, 0, 0, 0, 0, 0, 1, 7};
    ASSERT_TRUE(Load(object, 40, 0, kLoadByKey));
    jobject held = env_->GetObjectField(object, Id(object, "breaks", "[Z"));
    EXPECT_TRUE(env_->IsSameObject(held, breaks));
    jboolean taken[9] = {};
    env_->GetBooleanArrayRegion(breaks, 0, 9, taken);
    EXPECT_EQ(taken[0], JNI_FALSE);
    EXPECT_EQ(taken[2], JNI_TRUE);
    EXPECT_EQ(taken[8], JNI_TRUE);
    ASSERT_TRUE(Save(object));
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(EntryDetailConverters, MissingOrShortBeamBreaksAnswerFalseWithoutTheHost)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kBeamBreaks, 40, 0) = std::vector<uint8_t>(10, 1);
    jobject object = Make("SecondaryBeamBreakMods", kBeamBreaks);
    jmethodID save = env_->GetStaticMethodID(pdk_, "saveEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z");
    jmethodID load =
        env_->GetStaticMethodID(pdk_, "loadEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;ISI)Z");
    for (jobject array : {jobject(nullptr), jobject(env_->NewBooleanArray(4))}) {
        notexio_fake_host::Get().recordCalls.clear();
        env_->SetObjectField(object, Id(object, "breaks", "[Z"), array);
        // The Java caller gets the exception; the VM goes on.
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, save, object));
        EXPECT_TRUE(env_->ExceptionCheck());
        env_->ExceptionClear();
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, load, object, jint(40), jshort(0), kLoadByKey));
        EXPECT_TRUE(env_->ExceptionCheck());
        env_->ExceptionClear();
        EXPECT_EQ(Int(object, "entryNumber"), 0);
    }
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), std::vector<uint8_t>(10, 1));
}

TEST_F(EntryDetailConverters, AStaffExpressionCrossesWithItsOwnWordButIsDeletedWithTheCurrentOne)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(21, 0);
    jobject object = Make("StaffExpression", kStaffExpression);
    ASSERT_TRUE(Create(object, 21, 0));
    ASSERT_TRUE(Load(object, 21, 0, kLoadByKey));
    ASSERT_TRUE(Save(object));
    ASSERT_TRUE(Delete(object));
    ASSERT_EQ(Calls().size(), 4u);
    const uint32_t words[] = {kStaffExpressionWord, kStaffExpressionWord, kStaffExpressionWord, kCurrentLayout};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Calls()[i].tag, kStaffExpression);
        EXPECT_EQ(Calls()[i].version, words[i]) << Calls()[i].operation;
    }
}

TEST_F(EntryDetailConverters, TheTwoSmartShapeMarksOfOneShapeDifferOnlyInTheirTag)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(30, 1);
    jobject entryMark = Make("SmartShapeEntMark", kEntryShapeMark);
    jobject lyricMark = Make("SmartShapeLyrMark", kLyricShapeMark);
    SetShort(entryMark, "shapeNum", 7);
    SetShort(lyricMark, "shapeNum", 7);
    ASSERT_TRUE(Create(entryMark, 30, 1));
    ASSERT_TRUE(Create(lyricMark, 30, 1));
    EXPECT_EQ(Stored(kLyricShapeMark, 30, 1), (std::vector<uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(kEntryShapeMark, 30, 1), Stored(kLyricShapeMark, 30, 1));
}

TEST_F(EntryDetailConverters, ANoteheadLoadLeavesTheFieldsItsLayoutLacks)
{
    ASSERT_TRUE(started_);
    const char* const newerLacks[] = {"axdisp"};
    const char* const olderLacks[] = {"vertPos", "flag", "fontID", "fontSize", "efx"};
    struct Case {
        uint32_t version;
        uint32_t tag;
        uint16_t size;
        std::vector<const char*> lacking;
    };
    const Case cases[] = {
        {kCurrentLayout, kNotehead, 20, {std::begin(newerLacks), std::end(newerLacks)}},
        {0x06000000, kOlderNotehead, 10, {std::begin(olderLacks), std::end(olderLacks)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        Clear();
        Stored(test.tag, 12, 0).assign(test.size, 0x11);
        jobject object = Make("NoteheadMods", kNotehead, test.version);
        for (const char* name : test.lacking)
            SetShort(object, name, -7);
        ASSERT_TRUE(Load(object, 12, 0, kLoadByKey));
        EXPECT_EQ(Short(object, "noteID"), 0x1111);
        for (const char* name : test.lacking) {
            EXPECT_EQ(Short(object, name), -7) << name;
        }
        // Nor does a save read them: the record holds only its own words.
        ASSERT_TRUE(Save(object));
        EXPECT_EQ(Stored(test.tag, 12, 0).size(), test.size);
    }
}

TEST_F(EntryDetailConverters, ANoteheadDeletesInItsOwnLayoutOthersWithTheCurrentWord)
{
    ASSERT_TRUE(started_);
    struct Case {
        uint32_t objectTag;
        uint32_t version;
        uint32_t tag;
        uint32_t word;
    };
    const Case cases[] = {
        {kNotehead, 0x06FFFFFF, kOlderNotehead, kOlderNoteheadWord},
        {kOlderNotehead, 0x07000000, kNotehead, kCurrentLayout},
        {kTieStart, 0x06000000, kTieStart, kCurrentLayout},
        {kAlter, 0x06000000, kAlter, kCurrentLayout},
    };
    for (const Case& test : cases) {
        const OtherKindSpec* kind = FindEntryDetailKindSpec(test.objectTag);
        SCOPED_TRACE(kind->javaClass);
        Clear();
        Stored(test.tag, 9, 1).assign(10, 0);
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        SetInt(object, "entryNumber", 9);
        SetShort(object, "inci", 1);
        EXPECT_TRUE(Delete(object));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].operation, 'D');
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].key, EntryKey(9, 1));
        EXPECT_EQ(Calls()[0].version, test.word);
    }
}

TEST_F(EntryDetailConverters, RefusedAndMisdirectedCallsLeaveTheObject)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    // A refused create still tells the object the key the host left.
    host.createAnswer = 0;
    host.createdKey = EntryKey(-3, 4);
    jobject dots = Make("DotMods", kDots);
    EXPECT_FALSE(Create(dots, 100, 0));
    EXPECT_EQ(Int(dots, "entryNumber"), -3);
    EXPECT_EQ(Short(dots, "inci"), 4);

    Clear();
    Stored(kDots, 100, 0) = std::vector<uint8_t>(10, 0x22);
    for (jint direction : {2, -2}) {
        SCOPED_TRACE(direction);
        host.recordCalls.clear();
        SetShort(dots, "horizPos", 5);
        EXPECT_FALSE(Load(dots, 100, 0, direction));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Short(dots, "horizPos"), 5);
    }
    // Past the last record nothing of the object moves, key included.
    SetInt(dots, "entryNumber", 55);
    SetShort(dots, "inci", 6);
    EXPECT_FALSE(Load(dots, 100, 0, kLoadNext));
    EXPECT_EQ(Short(dots, "horizPos"), 5);
    EXPECT_EQ(Int(dots, "entryNumber"), 55);
    EXPECT_EQ(Short(dots, "inci"), 6);
    // Previous steps to the record before and takes its key.
    EXPECT_TRUE(Load(dots, 101, 0, kLoadPrevious));
    EXPECT_EQ(Short(dots, "horizPos"), 0x2222);
    EXPECT_EQ(Int(dots, "entryNumber"), 100);
    EXPECT_EQ(Short(dots, "inci"), 0);
}

TEST_F(EntryDetailConverters, MinusOneCrossesAsAllBitsAndBack)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(8, 0);
    jobject tie = Make("TieMods", kTieStart);
    SetShort(tie, "cpFlag", -1);
    ASSERT_TRUE(Create(tie, 8, 0));
    const std::vector<uint8_t> record = Stored(kTieStart, 8, 0);
    ASSERT_EQ(record.size(), 30u);
    EXPECT_EQ(record[28], 0xFF);
    EXPECT_EQ(record[29], 0xFF);
    jobject back = Make("TieMods", kTieStart);
    ASSERT_TRUE(Load(back, 8, 0, kLoadByKey));
    EXPECT_EQ(Short(back, "cpFlag"), -1);
}

TEST_F(EntryDetailConverters, AnObjectOfAnotherClassNeverReachesTheHost)
{
    ASSERT_TRUE(started_);
    Clear();
    // A tie object tagged as an accidental: the accidental's fields are not
    // the tie's, so nothing is read or sent.
    jobject tie = Make("TieMods", kAccidental);
    EXPECT_FALSE(Create(tie, 1, 0));
    EXPECT_FALSE(Save(tie));
    EXPECT_FALSE(Load(tie, 1, 0, kLoadByKey));
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace notexio_entry_detail_converters_test
