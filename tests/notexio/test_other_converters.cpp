// The table-driven converters of the other records through Pdk on the JDK's
// VM and the fake host: every kind in every layout crosses both ways with
// its words where its layout puts them, zero words written as 0 and fields
// a layout lacks zeroed or left; layouts follow the object's layout word;
// the ending record's size follows its passes; and bad objects never reach
// the host.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"
#include "notexio/plugin/plugin_state.h"

namespace notexio_other_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::OtherKey;

// Objects whose layout word lies below 0x0A000000 use this word in the kinds that have one older
// layout. An object marked 0x09FFFFFF therefore reaches the host as 0x09000000, as the threshold
// cases below expect.
constexpr uint32_t kOlder = 0x09000000;
// The second piece of this tag is the number 2, not the character '2'. Writing '2' would build
// another tag and the record would not be found.
constexpr uint32_t kBackwardRepeat = RecordTag('O', 2, 'B', 'R');
constexpr uint32_t kEndingRepeat = RecordTag('S', 'O', 'E', 'S');
constexpr uint32_t kMeasureSpec = RecordTag('S', 'O', 'M', 'S');
constexpr uint32_t kStaffSpec = RecordTag('S', 'O', 'I', 'S');
// A staff style changes its tag with its layout: 96 bytes under kStaffStyle8, 132 under
// kStaffStyle11 and 144 under kStaffStyleNewest. The tag in the Java object only names the kind,
// and its layout word picks the tag that the host sees.
constexpr uint32_t kStaffStyle8 = RecordTag('O', 8, 'S', 'Y');
constexpr uint32_t kStaffStyle11 = RecordTag('O', 11, 'S', 'Y');
constexpr uint32_t kStaffStyleNewest = RecordTag('S', 'O', 'S', 'Y');
// The newest 28-byte layout and the oldest 22-byte one share this tag. Only the 24-byte layout
// between them goes under kStaffSystem2009.
constexpr uint32_t kStaffSystem = RecordTag('S', 'O', 'S', 'S');
constexpr uint32_t kStaffSystem2009 = RecordTag('O', 2, 'S', 'S');
constexpr uint32_t kBeatChart = RecordTag('o', 't', 'B', 'C');
constexpr uint32_t kKeyMap = RecordTag('o', 't', 'K', 'M');
constexpr uint32_t kStaffList = RecordTag('o', 't', 'D', 'C');
constexpr uint32_t kRegion = RecordTag('S', 'O', 'M', 'N');
// Regions with a layout word below 0x06000000 are stored under this tag as eight records of 12
// bytes, where newer layouts keep one record under kRegion.
constexpr uint32_t kSplitRegion = RecordTag('o', 't', 'M', 'N');
constexpr uint32_t kInstDefinition = RecordTag('o', 't', 'O', 'C');
constexpr uint32_t kPageGraphic = RecordTag('O', 3, 'p', 'g');
constexpr uint32_t kFretStyle = RecordTag('O', 13, 'f', 't');
// The 24-byte layout lives under this tag, while loads and saves of the newest 48-byte layout use
// the tag built with 4. A delete still passes this one for both, so the expected tags differ
// between the threshold test and the delete test.
constexpr uint32_t kPlayInst = RecordTag('O', 2, 'P', 'L');

// Gives the JNI signature of the Java field, not the shape of the bytes in the record. IntAsWord
// is an "I" although it takes a single word there, and the two Zero carries have real Java fields
// too. A wrong signature makes the field lookup fail even when the name is right.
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
    case FieldCarry::Enclosure:
        return "Lcom/brevanti/staviotools/Enclosure;";
    case FieldCarry::Name:
        break;
    }
    return "Ljava/lang/String;";
}

// Zero rows name a Java field that the layout has no bytes for, so a load sets the field to 0 and
// a save writes nothing from it. Their offset means nothing, which is why the tests ask this
// before using offset or Width.
bool Carried(FieldCarry carry)
{
    return carry != FieldCarry::ZeroShort && carry != FieldCarry::ZeroInt;
}

// Counts the bytes a row takes in the record, so a ShortRun of 6 takes 12 and an Enclosure takes
// six words, also 12. The default of 2 serves Short, Boolean and IntAsWord. It would also answer 2
// for the Zero carries, which take no bytes, so callers filter with Carried first.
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
    case FieldCarry::Enclosure:
        return 12;
    default:
        return 2;
    }
}

// The order is the record's order: word n of an enclosure lies at the row's offset plus 2 * n,
// which puts flag at +10. Set numbers the words by their index here and the checks read them back
// by the same index, so reordering the list breaks the layout checks.
constexpr const char* kEnclosureWords[] = {"xAdd", "yAdd", "xMargin", "yMargin", "lineWidth", "flag"};

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The result is
// signed, and a stored 0xFFFF reads as -1. Nothing checks the range: at + 2 must not pass the
// record's end, so tests assert the size first where it is in question.
int16_t WordIn(const std::vector<uint8_t>& record, size_t at)
{
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// Like WordIn for four bytes. The copy matters here because 32-bit fields need not lie on
// multiples of four, such as the staff's last range value at offset 110.
int32_t LongIn(const std::vector<uint8_t>& record, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// Overwrites two bytes in place and never grows the record. The vector must already reach at + 2.
void PutWordIn(std::vector<uint8_t>& record, size_t at, int16_t value)
{
    std::memcpy(record.data() + at, &value, sizeof value);
}

// A value of its own for each row, negative for every other one, beyond
// 16 bits for the 32-bit fields.
int32_t ValueOf(size_t index, FieldCarry carry)
{
    // Index 0 gives 256, index 1 gives -3 and index 2 gives 262, so neighbouring rows never share
    // a value and none is 0, the value a lost field would show. An Int is multiplied by 0x10001 to
    // fill both halves: 256 becomes 0x01000100, and a converter that carried only 16 bits would be
    // noticed.
    const int32_t small = index % 2 ? -int32_t(index + 2) : int32_t(0x100 + 3 * index);
    return carry == FieldCarry::Int ? small * 0x10001 : small;
}

// Drives the natives through the Java class as Java code would. A test makes an object with Make,
// fills it with Set, sends it with Create or Save, looks at the bytes with Stored, and reads an
// object back through Load and Get. Fields are found by name and signature on the object's own
// class, so one set of helpers serves all kinds.
class OtherConverters : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because it provides env_, which the class lookup below needs.
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
        // Without a VM env_ is null and the lookup is skipped, so set-up itself does not crash.
        // Each test then stops at its check of started_ before it touches pdk_.
        pdk_ = env_ ? env_->FindClass(kPdkClassName) : nullptr;
    }
    // Looks the field up on the object's runtime class, so the caller needs no class reference.
    // The class reference is deleted at once, because the helpers call this for nearly each field
    // access and would otherwise fill the local frame. A name or signature the class lacks returns
    // null and leaves a Java exception pending.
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
        // AllocObject runs no constructor, so numbers start at 0 and arrays, strings and nested
        // objects at null. That is why the arrays and enclosures that Set and the converters
        // expect are made by hand below.
        jobject object = env_->AllocObject(type);
        // These two fields steer the converters: the tag picks the kind, and the layout word picks
        // the layout within it. Both are unsigned here and keep their bits in a signed Java int,
        // so 0x80000000 arrives there as a negative number.
        env_->SetIntField(object, Id(object, "tagValue", "I"), jint(tag));
        env_->SetIntField(object, Id(object, "versionValue", "I"), jint(version));
        if (const OtherKindSpec* kind = FindOtherKindSpec(tag)) {
            // Goes through all layouts of the kind, not just the one the version selects, because
            // the tests also fill fields that only other layouts carry. A field found in several
            // layouts simply gets a new array in place of the last one. A tag without a kind skips
            // this, and its arrays stay null until the test sets them.
            for (const OtherLayout& layout : kind->layouts) {
                for (const FieldRow& row : layout.rows) {
                    // The array has at least 8 elements and is thus often longer than the run. A
                    // converter has to go by the row's count and not by the length of the array.
                    if (row.carry == FieldCarry::ShortRun)
                        env_->SetObjectField(object, Id(object, row.name, "[S"),
                                             env_->NewShortArray(std::max<jsize>(8, row.count)));
                    if (row.carry == FieldCarry::IntRun)
                        env_->SetObjectField(object, Id(object, row.name, "[I"), env_->NewIntArray(8));
                    if (row.carry == FieldCarry::Enclosure)
                        env_->SetObjectField(object, Id(object, row.name, Signature(row.carry)),
                                             env_->AllocObject(env_->FindClass("com/brevanti/staviotools/Enclosure")));
                }
            }
        }
        // The passes are not among the layout's rows, so the loop above does not make their array.
        // With 300 elements it is longer than the 256 passes a record may hold, which lets a test
        // ask for more than the limit with real elements behind each pass.
        if (std::string(javaClass) == "EndingRepeat")
            env_->SetObjectField(object, Id(object, "multiTotalPasses", "[S"), env_->NewShortArray(300));
        return object;
    }
    // Spreads one number over whatever the row holds, in the form that the checks later compute
    // again. Arrays and enclosures must already be in the object, as Make leaves them, since they
    // are filled in place. Only a Name gets a new Java object.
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
            // Fills the whole array, beyond the row's count, with rising values: 41 gives 41, 42,
            // 43 and so on. A run that is shifted or cut short then shows in its last element.
            for (jsize i = 0; i < env_->GetArrayLength(array); ++i) {
                const jshort element = jshort(value + i);
                env_->SetShortArrayRegion(array, i, 1, &element);
            }
            return;
        }
        case FieldCarry::IntRun: {
            auto array = static_cast<jintArray>(env_->GetObjectField(object, field));
            for (jsize i = 0; i < 8; ++i) {
                // ValueOf widens only plain Int fields, so a run is widened here instead. The
                // value 262 gives 17170694 in element 0 and one more in each element after it,
                // beyond 16 bits and still distinct.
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
            // The number in the text makes each row's name its own, such as "Cambrel 262". The
            // number also fixes the length, which is all that Get reports for a name.
            env_->SetObjectField(object, field, env_->NewStringUTF(("Cambrel " + std::to_string(value)).c_str()));
            return;
        case FieldCarry::Enclosure: {
            jobject enclosure = env_->GetObjectField(object, field);
            // The six words get consecutive values, so two words that changed places inside the
            // enclosure are noticed.
            for (size_t i = 0; i < std::size(kEnclosureWords); ++i)
                SetShort(enclosure, kEnclosureWords[i], jshort(value + int32_t(i)));
            return;
        }
        }
    }
    // A row's field as one number (a run: its first element; a name: its
    // length) for comparisons.
    int64_t Get(jobject object, const FieldRow& row)
    {
        // Folds each kind of field into one number so that one comparison serves all rows. It
        // samples only the start of runs and enclosures. The tail of a run is checked on the
        // stored bytes instead.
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
        case FieldCarry::Enclosure:
            return Short(env_->GetObjectField(object, field), "xAdd");
        case FieldCarry::Name:
            break;
        }
        auto text = static_cast<jstring>(env_->GetObjectField(object, field));
        // A null string gives -1 and an empty one 0, so a field that was never set can be told
        // from one set to no text.
        return text ? env_->GetStringUTFLength(text) : -1;
    }
    std::string Text(jobject object, const char* name)
    {
        auto text = static_cast<jstring>(env_->GetObjectField(object, Id(object, name, "Ljava/lang/String;")));
        // The marker lets a test tell a null text from an empty one, which matters for text
        // strings: a failed load leaves null, while an empty record loads as "".
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        // The characters belong to the VM until they are released, so they are copied first. The
        // pointer must not be used after the release.
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    }
    void SetText(jobject object, const char* name, const std::string& text)
    {
        jstring value = env_->NewStringUTF(text.c_str());
        env_->SetObjectField(object, Id(object, name, "Ljava/lang/String;"), value);
        env_->DeleteLocalRef(value);
    }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Id(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Id(object, name, "S"), value);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Id(object, name, "I")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Id(object, name, "I"), value); }

    // Calls a static native of Pdk and expects no Java exception from it; one left pending fails
    // the test. Cases that expect an exception call CallStaticBooleanMethod themselves. The
    // arguments go through a C variable argument list, where JNI takes a jshort as a promoted int,
    // so the signature string and the argument types must agree.
    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        return answer;
    }
    // The key given here is only a proposal. Afterwards the object's cmper and inci hold the key
    // the host answered with, even when the create is refused.
    bool Create(jobject object, jshort cmper, jshort inci)
    {
        return Call("createOther", "(Lcom/brevanti/staviotools/Other;SS)Z", object, cmper, inci);
    }
    // The key is the place to start from and the direction chooses that record or the one before
    // or after it. The object takes over the key of the record found, and only if the load
    // succeeds.
    bool Load(jobject object, jshort cmper, jshort inci, jint direction)
    {
        return Call("loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z", object, cmper, inci, direction);
    }
    // Takes no key: the record is addressed by the object's own cmper and inci. Tests therefore
    // set these, or create or load the object, before saving. A save replaces a record that exists
    // and answers false where none is stored.
    bool Save(jobject object) { return Call("saveOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }
    bool Delete(jobject object) { return Call("deleteOther", "(Lcom/brevanti/staviotools/Other;)Z", object); }

    // Indexing creates an empty record when the key is missing, so this also plants records. To
    // check that a record is absent, use records.count, since asking through here would make it.
    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t cmper, uint16_t inci)
    {
        return notexio_fake_host::Get().records[{tag, OtherKey(cmper, inci)}];
    }
    // A live view of the host's log in the order of arrival. Tests clear the log just before the
    // step they count, because creates and earlier loads are in it as well.
    const std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }

    jclass pdk_ = nullptr;
};

// Checks the tables themselves, without converting anything. A row whose field name is missing
// from the cache, or whose bytes overlap another row's, is named here directly instead of turning
// up as a wrong value in the crossing tests.
TEST_F(OtherConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const OtherKindSpec* kind : OtherKindSpecs()) {
        ASSERT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            std::set<uint16_t> words;
            // In a layout with passes the fixed rows must end before the count word, since the
            // words from there on belong to the passes. In other layouts they must end within the
            // record.
            const uint16_t end = layout.passCountAt ? layout.passCountAt : layout.size;
            for (const FieldRow& row : layout.rows) {
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << "." << row.name;
                // A Zero row still needs its cached field, which a load sets to 0, but it claims
                // no bytes and so skips the range and overlap checks.
                if (!Carried(row.carry))
                    continue;
                EXPECT_LE(row.offset + Width(row), end) << kind->javaClass << "." << row.name;
                EXPECT_EQ(row.offset % 2, 0) << kind->javaClass << "." << row.name;
                // Steps through the row word by word. insert answers false when an earlier row of
                // the same layout already claimed the word. The set is made anew for each layout,
                // so different layouts may use the same words.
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
    {kRegion, kCurrentLayout},
    {kRegion, 0x0E000000},
    {kRegion, 0x0B000000},
    {RecordTag('O', 2, 'X', 'I'), kCurrentLayout},
    {RecordTag('S', 'O', 'P', 'S'), kCurrentLayout},
    {RecordTag('O', 2, 'p', 'T'), kCurrentLayout},
    {RecordTag('o', 't', 'N', 'Y'), kCurrentLayout},
    {RecordTag('o', 't', 'E', 'I'), kCurrentLayout},
    {RecordTag('o', 't', 'R', 'x'), kCurrentLayout},
    {RecordTag('o', 't', 'D', 'i'), kCurrentLayout},
    {RecordTag('o', 't', 'P', 'd'), kCurrentLayout},
    {kInstDefinition, kCurrentLayout},
    {kInstDefinition, 0x0E000000},
    {kInstDefinition, 0x0A000000},
    {RecordTag('S', 'O', 'I', 'u'), kCurrentLayout},
    {RecordTag('o', 't', 'F', 'Y'), kCurrentLayout},
    {RecordTag('O', 2, 'F', 'Y'), kCurrentLayout},
    {RecordTag('O', 6, 'B', 'K'), kCurrentLayout},
    {RecordTag('O', 4, 'I', 'X'), kCurrentLayout},
    {RecordTag('O', 6, 'l', 's'), kCurrentLayout},
    {kPageGraphic, kCurrentLayout},
    {RecordTag('O', 5, 'f', 'g'), kCurrentLayout},
    {kFretStyle, kCurrentLayout},
    {RecordTag('o', 't', 'A', 'B'), kCurrentLayout},
    {RecordTag('o', 't', 'A', 'H'), kCurrentLayout},
    {RecordTag('o', 't', 'A', 'M'), kCurrentLayout},
    {RecordTag('o', 't', 'P', 'M'), kCurrentLayout},
    {RecordTag('o', 't', 'C', 'P'), kCurrentLayout},
    {RecordTag('o', 't', 'M', 'P'), kCurrentLayout},
    {RecordTag('o', 't', 'p', 'd'), kCurrentLayout},
    {RecordTag('O', 3, 'k', 'n'), kCurrentLayout},
    {kPlayInst, kCurrentLayout},
    {kPlayInst, 0x0A000000},
};

// Runs one round per layout: create, save over a dirty record, check the bytes, load into a second
// object, then try refused directions and a refused create. The expected bytes are worked out from
// the table rows, so a new layout only needs a line in kLayoutCases.
TEST_F(OtherConverters, EveryKindCrossesBothWaysInEveryLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const LayoutCase& test : kLayoutCases) {
        const OtherKindSpec* kind = FindOtherKindSpec(test.tag);
        ASSERT_NE(kind, nullptr);
        const OtherLayout& layout = SelectOtherLayout(*kind, test.version);
        // A layout tag of 0 means the layout has no tag of its own and the object's tag goes to
        // the host unchanged.
        const uint32_t tag = layout.tag ? layout.tag : test.tag;
        // A record with passes has room for at least one pass, so its smallest size is the count's
        // offset plus two words: 20 + 4 = 24 for the newest ending and 24 + 4 = 28 for the older
        // one.
        const uint32_t size = layout.passCountAt ? uint32_t(layout.passCountAt + 4) : layout.size;
        SCOPED_TRACE(std::string(kind->javaClass) + " layout " + std::to_string(layout.size));
        // A round makes many local references, and the loop runs for dozens of layouts. The frame
        // releases them together at the end of the round. No object made inside may be used after
        // that.
        ASSERT_EQ(env_->PushLocalFrame(64), 0);
        host.records.clear();
        host.recordCalls.clear();
        host.createAnswer = 1;
        // The host answers with key 5, 1 while the create below passes 0, 0. The object can only
        // show 5 and 1 if the converter copied the host's key back.
        host.createdKey = OtherKey(5, 1);

        jobject sent = Make(kind->javaClass, test.tag, test.version);
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            // Zero rows keep the 0 they got from AllocObject. They have no bytes, so a value set
            // here could not be looked for in the record.
            if (Carried(layout.rows[i].carry))
                Set(sent, layout.rows[i], ValueOf(i, layout.rows[i].carry));
        }
        if (layout.passCountAt) {
            // One pass is announced although the array holds 300 elements from 41 upwards. Only
            // the first may be stored, and the record then has exactly the size computed above.
            SetShort(sent, "numTotalPasses", 1);
            Set(sent, {"multiTotalPasses", FieldCarry::ShortRun, 0}, 41);
        }
        ASSERT_TRUE(Create(sent, 0, 0));
        EXPECT_EQ(Short(sent, "cmper"), 5);
        EXPECT_EQ(Short(sent, "inci"), 1);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, tag);
        EXPECT_EQ(Calls()[0].size, size);
        // Some kinds are created without sending the object's bytes, and the host fills the new
        // record itself. For these the object's values reach the store only with the save below.
        EXPECT_EQ(Calls()[0].withBuffer, !kind->createsWithoutBuffer);

        // A save replaces the whole record: words no row carries become 0.
        Stored(tag, 5, 1).assign(size, 0xEE);
        ASSERT_TRUE(Save(sent));
        // A copy, so the checks below do not depend on what later calls do to the store.
        const std::vector<uint8_t> record = Stored(tag, 5, 1);
        ASSERT_EQ(record.size(), size);
        std::vector<bool> carried(size, false);
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            const FieldRow& row = layout.rows[i];
            if (!Carried(row.carry))
                continue;
            // Marks the bytes that some row accounts for. The bytes left unmarked at the end are
            // the ones that must have been cleared.
            for (uint16_t at = row.offset; at < row.offset + Width(row); ++at)
                carried[at] = true;
            const int32_t value = ValueOf(i, row.carry);
            switch (row.carry) {
            case FieldCarry::Int:
                EXPECT_EQ(LongIn(record, row.offset), value) << row.name;
                break;
            case FieldCarry::IntRun:
                // Looks at the last element of the run, which is right only if the offset, the
                // element width and the count are all right. For value 262 and a count of 3 that
                // is 17170694 + 2.
                EXPECT_EQ(LongIn(record, row.offset + 4u * (row.count - 1u)), value * 0x10001 + row.count - 1)
                    << row.name;
                break;
            case FieldCarry::Boolean:
                // The Boolean was set from a value such as -3 or 256, yet the record must hold
                // exactly the word 1.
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
            case FieldCarry::Enclosure:
                for (size_t word = 0; word < std::size(kEnclosureWords); ++word) {
                    EXPECT_EQ(WordIn(record, row.offset + 2 * word), int16_t(value + int32_t(word))) << row.name;
                }
                break;
            default:
                // The cast covers IntAsWord, whose 32-bit Java value leaves only its low 16 bits
                // in the record.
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
                // The record was filled with 0xEE before the save, so a 0 here proves that the
                // save wrote the byte and did not merely leave it alone.
                EXPECT_EQ(record[at], 0) << "zero word at " << at;
            }
        }

        // A load sets every row: carried ones from the record, lacking ones
        // to 0; fields only other layouts carry keep what they held.
        jobject loaded = Make(kind->javaClass, test.tag, test.version);
        for (const OtherLayout& any : kind->layouts) {
            // Fills all fields of all layouts with 77, so that a load that forgets a field, or
            // touches one it should leave, can be seen in the result.
            for (const FieldRow& row : any.rows)
                Set(loaded, row, 77);
        }
        host.recordCalls.clear();
        ASSERT_TRUE(Load(loaded, 5, 1, kLoadByKey));
        ASSERT_FALSE(Calls().empty());
        // The last call is the one that fetched the bytes. An ending asks for the record's size
        // first, so the number of calls differs between kinds.
        EXPECT_EQ(Calls().back().tag, tag);
        EXPECT_EQ(Calls().back().version, layout.version);
        EXPECT_EQ(Short(loaded, "cmper"), 5);
        EXPECT_EQ(Short(loaded, "inci"), 1);
        std::set<std::string> inLayout;
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            const FieldRow& row = layout.rows[i];
            // Fields are remembered by name because the same Java field can sit at other offsets
            // in other layouts. Only names that the selected layout lacks altogether must keep
            // their old value.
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
                    // A name left alone still reads "Cambrel 77", which is 10 characters long, and
                    // Get reports the length of a name.
                    EXPECT_EQ(Get(loaded, row), row.carry == FieldCarry::Name ? 10 : 77) << row.name << " left";
                }
            }
        }

        // Other directions ask nothing and change nothing.
        host.recordCalls.clear();
        // The key is moved away from 5 first. A refused load that still wrote the key back would
        // then show 5 instead of 8.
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

// The first two members go into the Java object. The last three are what the host must be asked
// for: tag, record size and layout word.
struct ThresholdCase {
    uint32_t objectTag;
    uint32_t version;
    uint32_t tag;
    uint32_t size;
    uint32_t word;
};

// Tries words at and next to each limit. A staff with 0x0EFFFFFF gets 102 bytes and one with
// 0x0F000000 gets 114. The word 0x80000000 is negative as a Java int, yet it must select the
// newest layout, which holds only while the comparison is unsigned.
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
        {kRegion, 0x0F000000, kRegion, 196, kCurrentLayout},
        {kRegion, 0x0EFFFFFF, kRegion, 94, 0x0E000000},
        {kRegion, 0x0C000000, kRegion, 94, 0x0E000000},
        {kRegion, 0x0BFFFFFF, kRegion, 88, 0x0B000000},
        {kRegion, 0x06000000, kRegion, 88, 0x0B000000},
        {kRegion, 0x05FFFFFF, kSplitRegion, 12, 0x05000005},
        {kInstDefinition, 0x0F000000, kInstDefinition, 12, kCurrentLayout},
        {kInstDefinition, 0x0EFFFFFF, kInstDefinition, 12, 0x0E000000},
        {kInstDefinition, 0x0B000000, kInstDefinition, 12, 0x0E000000},
        {kInstDefinition, 0x0AFFFFFF, kInstDefinition, 12, 0x0A000000},
        {kInstDefinition, 0x09000000, kInstDefinition, 12, 0x0A000000},
        {kPlayInst, 0x0AFFFFFF, kPlayInst, 24, 0x0A000000},
        {kPlayInst, 0x0B000000, RecordTag('O', 4, 'P', 'L'), 48, kCurrentLayout},
    };
    for (const ThresholdCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.version));
        const OtherKindSpec* kind = FindOtherKindSpec(test.objectTag);
        notexio_fake_host::Get().recordCalls.clear();
        ASSERT_EQ(env_->PushLocalFrame(16), 0);
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        // Nothing is stored, so both the load and the save fail, but each has by then passed its
        // selected layout to the host, and that is what is checked. Two calls in all also means
        // that a save of the eight-record region stops at its first refusal.
        EXPECT_FALSE(Load(object, 1, 0, kLoadPrevious)) << "nothing stored";
        EXPECT_FALSE(Save(object));
        env_->PopLocalFrame(nullptr);
        ASSERT_EQ(Calls().size(), 2u);
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag);
            EXPECT_EQ(call.size, test.size);
            EXPECT_EQ(call.version, test.word);
        }
    }
}

// Some kinds pass the word of the object's layout on a delete, others pass kCurrentLayout whatever
// the object says. The two rows with 0x07000000 that expect kCurrentLayout are of the second sort.
// The size column is 0 because this test does not look at it.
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
        {kRegion, 0x0C000000, kRegion, 0, 0x0E000000},
        {kPlayInst, kCurrentLayout, kPlayInst, 0, kCurrentLayout},
        {RecordTag('o', 'n', 'F', 'N'), kCurrentLayout, RecordTag('o', 'n', 'F', 'N'), 0, kCurrentLayout},
    };
    for (const ThresholdCase& test : cases) {
        const OtherKindSpec* kind = FindOtherKindSpec(test.objectTag);
        SCOPED_TRACE(kind->javaClass);
        notexio_fake_host::Get().recordCalls.clear();
        // The record is planted under the expected tag, so the delete can only answer true if the
        // converter asks for that tag and takes the key from the object.
        notexio_fake_host::PutOther(test.tag, 3, 1);
        ASSERT_EQ(env_->PushLocalFrame(16), 0);
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        SetShort(object, "cmper", 3);
        SetShort(object, "inci", 1);
        EXPECT_TRUE(Delete(object));
        env_->PopLocalFrame(nullptr);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].operation, 'D');
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].version, test.word);
    }
}

TEST_F(OtherConverters, RepeatsAndMeasuresZeroWhatTheirLayoutLacks)
{
    ASSERT_TRUE(started_);
    // The older layout keeps pos2 at offset 18, the newer at 12. The 99 at offset 12 would turn up
    // in pos2 if the load used the newer layout.
    std::vector<uint8_t> older(24, 0);
    PutWordIn(older, 0, 11);   // current
    PutWordIn(older, 12, 99);  // a zero word
    PutWordIn(older, 18, 21);  // pos2
    notexio_fake_host::PutOther(kBackwardRepeat, 4, 0, older);
    jobject repeat = Make("BackwardRepeat", kBackwardRepeat, kOlder);
    // The older layout has no staffList. The 7 is there to be cleared, which shows that the load
    // writes a 0 and does not just skip the field.
    SetShort(repeat, "staffList", 7);
    ASSERT_TRUE(Load(repeat, 4, 0, kLoadByKey));
    EXPECT_EQ(Short(repeat, "current"), 11);
    EXPECT_EQ(Short(repeat, "pos2"), 21);
    EXPECT_EQ(Short(repeat, "staffList"), 0);

    std::vector<uint8_t> newer(16, 0);
    PutWordIn(newer, 10, 3);  // staffList
    PutWordIn(newer, 12, 31);
    notexio_fake_host::PutOther(kBackwardRepeat, 4, 0, newer);
    // The same object is switched to the newer layout between two loads. The word must be read
    // from the object on each call. Then current, which only the older layout carries, turns 0 and
    // pos2 comes from offset 12.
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
    // The stored byte pairs were 0x1111 throughout. No row of the older layout carries word 22, so
    // loading and saving the measure clears it.
    EXPECT_EQ(WordIn(Stored(kMeasureSpec, 2, 0), 22), 0);
}

struct PassCase {
    int16_t passes;
    uint32_t version;
    uint32_t size;
    int16_t count;
};

// An ending is sized by its passes: the count word, then one word per pass, with room for at least
// one. Three passes in the newest layout give 20 + 2 + 6 = 28 bytes. A request for 300 is cut to
// 256, giving 20 + 2 + 512 = 534, and a negative count is stored as 0.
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
        // Pass n holds the value n, so the last stored pass must equal the count. That is checked
        // below for the short counts.
        Set(ending, {"multiTotalPasses", FieldCarry::ShortRun, 0}, 1);
        ASSERT_TRUE(Create(ending, 6, 0));
        const std::vector<uint8_t>& record = Stored(kEndingRepeat, 6, 0);
        ASSERT_EQ(record.size(), test.size);
        const size_t countAt = test.version == kOlder ? 24 : 20;
        EXPECT_EQ(WordIn(record, countAt), test.count);
        // With no passes the record still has one pass word, and it must be 0, not the 1 waiting
        // in the array.
        EXPECT_EQ(WordIn(record, countAt + 2), test.count > 0 ? 1 : 0);
        if (test.count > 1 && test.count <= 8) {
            EXPECT_EQ(WordIn(record, countAt + 2 * size_t(test.count)), test.count);
        }
        // Saving must arrive at the same size as creating, although the object's own
        // numTotalPasses may still be 300 or -5.
        ASSERT_TRUE(Save(ending));
        EXPECT_EQ(Stored(kEndingRepeat, 6, 0).size(), test.size);
    }
}

struct StoredPassCase {
    uint32_t size;
    int16_t count;
    int16_t loaded;
};

// The stored count is not taken at its word. A 26-byte record has 26 - 22 = 4 bytes of passes, so
// a count of 200 loads as 2. A 20-byte record has no count word at all and loads as 0 passes,
// while its fixed fields are still read.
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
        // A 20-byte record ends just before the count word, so writing it would go past the
        // vector.
        if (test.size >= 22)
            PutWordIn(record, 20, test.count);
        // Each pass word is 50 plus its own offset, so the first two passes are 72 and 74. The
        // check below computes the same numbers again.
        for (size_t at = 22; at + 1 < test.size; at += 2)
            PutWordIn(record, at, int16_t(50 + at));
        notexio_fake_host::PutOther(kEndingRepeat, 8, 0, record);
        jobject ending = Make("EndingRepeat", kEndingRepeat);
        // The array starts as -9, -8, -7 and so on. Elements beyond the loaded passes must still
        // hold these, since the load may not clear or fill the rest of the array.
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

// A step to the next ending cannot know the size of the record it will land on. It goes in three
// calls: the step finds the key without a buffer, a load of size 0 asks for the length, and a last
// load fetches the 26 bytes.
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
    // There is no record after 9, so the load fails and the object must keep the key it had.
    EXPECT_FALSE(Load(ending, 9, 0, kLoadNext)) << "nothing after it";
    EXPECT_EQ(Short(ending, "cmper"), 9);
}

// For these kinds a create only makes the record, and the values set in the object are neither
// sent nor replaced. Code that wants its own values stored has to save after the create, and code
// that wants the host's values has to load.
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
        // The host's default for the first word is 360 while the object holds 5. The two numbers
        // show at each step whose value is being read.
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
    // The word at offset 10 holds inciZero. Loading 5 gives true, and saving that writes 1, so a
    // word other than 0 or 1 does not survive a load and save.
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
    // Three 32-bit numbers, low byte first, so 65536 ends as 0, 0, 1, 0. The Java array has 8
    // elements, but the record takes only the first three.
    const std::vector<uint8_t> expected{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0};
    EXPECT_EQ(Stored(kKeyMap, 1, 0), expected);

    // A 32-bit percentage in the one word of the 24-byte system layout.
    notexio_fake_host::PutOther(kStaffSystem2009, 1, 0, std::vector<uint8_t>(24, 0));
    jobject system = Make("StaffSystemSpec", kStaffSystem, kOlder);
    SetShort(system, "cmper", 1);
    // This layout has one word for a 32-bit field, so 70000 keeps only its low 16 bits: 70000 -
    // 65536 = 4464. The word is read back signed, which is why -1 returns as -1 and not as 65535.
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
    // Offset 110 plus four bytes is exactly 114, the record's size. A field placed two bytes too
    // far would run past the end.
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
    // The field has 48 bytes and keeps the last one for the zero: 47 characters fit whole and 60
    // are cut to 47. The short name comes last, so it also shows that the rest of a longer name is
    // cleared.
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

// The four tags share one Java class and differ partly just in upper and lower case. The tag must
// go to the host as the object gives it, since folding or mapping it would reach another list.
TEST_F(OtherConverters, StaffListTagsReachTheHostUnchanged)
{
    ASSERT_TRUE(started_);
    for (const uint32_t tag : {RecordTag('o', 't', 'D', 'C'), RecordTag('o', 't', 'I', 'O'),
                               RecordTag('o', 't', 'd', 'c'), RecordTag('o', 't', 'i', 'o')}) {
        notexio_fake_host::Get().recordCalls.clear();
        notexio_fake_host::PutOther(tag, 2, 0, std::vector<uint8_t>(12, 0));
        jobject list = Make("StaffList", tag);
        auto staves = static_cast<jshortArray>(env_->NewShortArray(6));
        // The negative number sits in the last of six places, at offset 10, and so checks both the
        // sign and the length of the run.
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
    // An object of the wrong class answers false without an exception, which Call would report.
    // The missing and short arrays below raise one instead.
    EXPECT_FALSE(Save(stranger));
    EXPECT_FALSE(Load(stranger, 1, 0, kLoadByKey));
    EXPECT_FALSE(Create(stranger, 1, 0));
    // A missing or short array: the Java caller gets the exception.
    jobject list = Make("StaffList", kStaffList);
    jmethodID save = env_->GetStaticMethodID(pdk_, "saveOther", "(Lcom/brevanti/staviotools/Other;)Z");
    // A staff list needs 6 elements, so 5 is the longest array that is still too short. The native
    // is called directly here, because Call treats a pending exception as a failure.
    for (jobject array : {jobject(nullptr), jobject(env_->NewShortArray(5))}) {
        env_->SetObjectField(list, Id(list, "staves", "[S"), array);
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, save, list));
        EXPECT_TRUE(env_->ExceptionCheck());
        // The exception must be cleared before the loop goes on, as JNI forbids most calls while
        // one is pending.
        env_->ExceptionClear();
    }
    EXPECT_TRUE(Calls().empty());
}

// Reads a staff as it stands at a given measure and position, under a tag of its own and with a
// key made from all three numbers. On success the object's key becomes the staff's number with
// inci 0, not the key of the point.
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
    // Nothing is stored for this point yet. The load must fail and leave the key 7, 3 in the
    // object.
    EXPECT_FALSE(LoadAt(staff, 2, 4, 512));
    EXPECT_EQ(Short(staff, "cmper"), 7);
    EXPECT_EQ(Short(staff, "inci"), 3);

    // The host's answer for staff 2 at measure 4, beat 2: a style's clef.
    std::vector<uint8_t> record(114, 0);
    PutWordIn(record, 12, 3);
    // Staff 2 and measure 4 are two bytes each and the position four, all low byte first, so 512 =
    // 0x200 becomes 0, 2, 0, 0.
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

namespace notexio_other_converters_test {
namespace {

// The kinds with steps of their own: regions of the oldest hosts, text
// strings, instruments, fonts, files and placed graphics.
class OtherRecordSteps : public OtherConverters {
protected:
    void SetUp() override
    {
        OtherConverters::SetUp();
        // The cases make their objects and arrays in the test's own frame.
        if (env_) {
            // JNI promises room for only 16 local references in a native frame. These tests open
            // no frames of their own and make far more.
            env_->EnsureLocalCapacity(256);
        }
    }
    void TearDown() override
    {
        // The year is set through State() by the placed graphic test. It is put back here so that
        // a later test does not run with a host year left over from this one.
        State().hostReleaseYear = 0;
        OtherConverters::TearDown();
    }
    // Builds a record of zeros with single words set, given as pairs of byte offset and value.
    // Each offset must leave room for two bytes.
    std::vector<uint8_t> Record(size_t size, std::initializer_list<std::pair<size_t, int16_t>> words)
    {
        std::vector<uint8_t> record(size, 0);
        for (const auto& [at, value] : words)
            PutWordIn(record, at, value);
        return record;
    }
    std::string Bytes(const std::vector<uint8_t>& record, size_t at, size_t count)
    {
        // Takes an exact number of bytes, zeros included, so comparisons also see the terminator
        // and the padding after a text.
        return std::string(reinterpret_cast<const char*>(record.data() + at), count);
    }
    jobject Nested(jobject object, const char* name)
    {
        return env_->GetObjectField(object, Id(object, name, "Lcom/brevanti/staviotools/Enclosure;"));
    }
    jshortArray Shorts(jobject object, const char* name)
    {
        return static_cast<jshortArray>(env_->GetObjectField(object, Id(object, name, "[S")));
    }
    std::vector<jshort> Elements(jobject object, const char* name)
    {
        jshortArray array = Shorts(object, name);
        std::vector<jshort> values(size_t(env_->GetArrayLength(array)));
        env_->GetShortArrayRegion(array, 0, jsize(values.size()), values.data());
        return values;
    }
    void SetElements(jobject object, const char* name, std::vector<jshort> values)
    {
        // Replaces the array object, so the new length is exactly the number of values. Tests use
        // that to hand over arrays that are longer or shorter than the record needs.
        jshortArray array = env_->NewShortArray(jsize(values.size()));
        env_->SetShortArrayRegion(array, 0, jsize(values.size()), values.data());
        env_->SetObjectField(object, Id(object, name, "[S"), array);
    }
};

TEST_F(OtherRecordSteps, TheNewestRegionKeepsItsFourEnclosuresApart)
{
    ASSERT_TRUE(started_);
    // With this the record is stored under the key the create asks for, so it can be looked up at
    // 2, 0 below.
    notexio_fake_host::Get().createKeepsKey = true;
    jobject region = Make("MeasNumberRegion", kRegion);
    const char* const enclosures[] = {"scoreStartEnclosure", "scoreMultipleEnclosure", "partStartEnclosure",
                                      "partMultipleEnclosure"};
    for (int i = 0; i < 4; ++i) {
        jobject enclosure = env_->AllocObject(env_->FindClass("com/brevanti/staviotools/Enclosure"));
        env_->SetObjectField(region, Id(region, enclosures[i], "Lcom/brevanti/staviotools/Enclosure;"), enclosure);
        // The enclosures get 10, 20, 30 and 40 in their first word and -1 to -4 in their last.
        // Checking both ends of each shows that none overlaps or replaces another.
        SetShort(enclosure, "xAdd", jshort(10 * (i + 1)));
        SetShort(enclosure, "flag", jshort(-(i + 1)));
    }
    ASSERT_TRUE(Create(region, 2, 0));
    const std::vector<uint8_t> record = Stored(kRegion, 2, 0);
    ASSERT_EQ(record.size(), 196u);
    // An enclosure takes 12 bytes, so each pair lies back to back: 18 + 12 = 30 and 84 + 12 = 96.
    const size_t offsets[] = {18, 30, 84, 96};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(WordIn(record, offsets[i]), 10 * (i + 1)) << offsets[i];
        EXPECT_EQ(WordIn(record, offsets[i] + 10), -(i + 1)) << offsets[i];
    }
    jobject loaded = Make("MeasNumberRegion", kRegion);
    for (const char* name : enclosures)
        env_->SetObjectField(loaded, Id(loaded, name, "Lcom/brevanti/staviotools/Enclosure;"),
                             env_->AllocObject(env_->FindClass("com/brevanti/staviotools/Enclosure")));
    ASSERT_TRUE(Load(loaded, 2, 0, kLoadByKey));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Short(Nested(loaded, enclosures[i]), "xAdd"), 10 * (i + 1));
        EXPECT_EQ(Short(Nested(loaded, enclosures[i]), "flag"), -(i + 1));
    }
    // Without the Java side's enclosure object nothing is stored.
    env_->SetObjectField(loaded, Id(loaded, "partStartEnclosure", "Lcom/brevanti/staviotools/Enclosure;"), nullptr);
    notexio_fake_host::Get().recordCalls.clear();
    EXPECT_FALSE(Save(loaded));
    EXPECT_TRUE(Calls().empty());
}

// Saving and loading treat the 24-byte field differently. A save keeps the last byte for the zero
// and so stores at most 23 characters. A load accepts a field filled to its end and stops there,
// so it does not run on into the suffix at offset 46.
TEST_F(OtherRecordSteps, ARegionPrefixKeepsAtMost23BytesAndLoadsAllOf24)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::Get().createKeepsKey = true;
    jobject region = Make("MeasNumberRegion", kRegion, 0x0E000000);
    SetText(region, "prefix", std::string(24, 'p'));
    SetText(region, "suffix", "s");
    ASSERT_TRUE(Create(region, 1, 0));
    std::vector<uint8_t>& record = Stored(kRegion, 1, 0);
    ASSERT_EQ(record.size(), 94u);
    EXPECT_EQ(Bytes(record, 22, 24), std::string(23, 'p') + '\0');
    EXPECT_EQ(Bytes(record, 46, 2), std::string("s\0", 2));
    // A stored prefix without a zero: all 24 bytes, nothing of the suffix.
    std::fill(record.begin() + 22, record.begin() + 46, uint8_t('q'));
    ASSERT_TRUE(Load(region, 1, 0, kLoadByKey));
    EXPECT_EQ(Text(region, "prefix"), std::string(24, 'q'));
    EXPECT_EQ(Text(region, "suffix"), "s");
}

// A region of the oldest layout with recognisable words in each of its
// eight records.
void PutSplitRegion(uint16_t cmper, int16_t font)
{
    for (uint16_t inci = 0; inci < 8; ++inci) {
        std::vector<uint8_t> record(12, 0);
        for (size_t word = 0; word < 6; ++word)
            PutWordIn(record, 2 * word, int16_t(font + 10 * inci + int16_t(word)));
        notexio_fake_host::PutOther(kSplitRegion, cmper, inci, record);
    }
}

// One Java object stands for eight 12-byte records that share a cmper and are numbered by inci 0
// to 7. The test follows a region through create, save, load, stepping and delete, and checks that
// the object never names a part of a region by a key of its own.
TEST_F(OtherRecordSteps, TheOldestRegionSpreadsOverEightRecords)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(4, 0);
    constexpr uint32_t kOldest = 0x05000000;
    jobject region = Make("MeasNumberRegion", kRegion, kOldest);
    const char* const words[] = {"font", "size", "efx", "startMeas", "endMeas", "incidence",
                                 "startChar", "base", "offset", "xdisp", "ydisp", "flag", "startWith", "region"};
    for (size_t i = 0; i < std::size(words); ++i)
        SetShort(region, words[i], jshort(100 + i));
    jobject enclosure = Nested(region, "enclosure");
    for (size_t i = 0; i < std::size(kEnclosureWords); ++i)
        SetShort(enclosure, kEnclosureWords[i], jshort(200 + i));
    // The oldest layout has no place for flag2, so the value must come through the loads below
    // unchanged.
    SetShort(region, "flag2", 77);

    // Only a region's first record is named by a key.
    EXPECT_FALSE(Create(region, 4, 1));
    EXPECT_FALSE(Load(region, 4, 1, kLoadByKey));
    SetShort(region, "inci", 1);
    EXPECT_FALSE(Save(region));
    EXPECT_TRUE(Calls().empty());

    // The first record goes out under the proposed -1, which is 0xFFFF in the key. The host
    // answers with 4, and the other seven must use that number or the region would be torn apart.
    ASSERT_TRUE(Create(region, -1, 0));
    EXPECT_EQ(Short(region, "cmper"), 4);
    ASSERT_EQ(Calls().size(), 8u);
    EXPECT_EQ(Calls()[0].key, OtherKey(0xFFFF, 0)) << "as given";
    for (uint16_t inci = 0; inci < 8; ++inci) {
        if (inci > 0) {
            EXPECT_EQ(Calls()[inci].key, OtherKey(4, inci)) << "under the host's number";
        }
        EXPECT_EQ(Calls()[inci].size, 12u);
        EXPECT_EQ(Calls()[inci].version, 0x05000005u);
    }
    // The fake host keys every create alike: look at what each was sent by
    // saving under the number it gave.
    for (uint16_t inci = 0; inci < 8; ++inci)
        notexio_fake_host::PutOther(kSplitRegion, 4, inci, std::vector<uint8_t>(12, 0xEE));
    ASSERT_TRUE(Save(region));
    // The enclosure crosses a record border: its first word is the last of record 5, and its other
    // five open record 6, followed by flag. Records 2 to 4 hold only zeros but are written all the
    // same.
    const std::vector<int16_t> expected[] = {
        {100, 101, 102, 103, 104, 105}, {106, 107, 108, 109, 110, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},             {0, 0, 0, 0, 0, 200},         {201, 202, 203, 204, 205, 111},
        {112, 113, 0, 0, 0, 0}};
    for (uint16_t inci = 0; inci < 8; ++inci) {
        const std::vector<uint8_t>& record = Stored(kSplitRegion, 4, inci);
        ASSERT_EQ(record.size(), 12u);
        for (size_t word = 0; word < 6; ++word) {
            EXPECT_EQ(WordIn(record, 2 * word), expected[inci][word]) << "record " << inci << " word " << word;
        }
    }

    // Loads read records 0, 1, 5, 6 and 7; prefix and suffix become empty
    // and what the layout lacks keeps its value.
    host.records.clear();
    PutSplitRegion(1, 1000);
    PutSplitRegion(2, 2000);
    PutSplitRegion(3, 3000);
    SetText(region, "prefix", "old");
    host.recordCalls.clear();
    // Stepping back from 3 must land on region 2 as a whole, not on one of the eight records that
    // belong to region 3.
    ASSERT_TRUE(Load(region, 3, 0, kLoadPrevious));
    EXPECT_EQ(Short(region, "cmper"), 2);
    EXPECT_EQ(Short(region, "inci"), 0);
    EXPECT_EQ(Short(region, "font"), 2000);
    EXPECT_EQ(Short(region, "incidence"), 2005);
    EXPECT_EQ(Short(region, "startChar"), 2010);
    // The value 2055 comes from record 5 and the 2060 below from record 6, so the load has put the
    // enclosure together from both.
    EXPECT_EQ(Short(Nested(region, "enclosure"), "xAdd"), 2055);
    EXPECT_EQ(Short(Nested(region, "enclosure"), "yAdd"), 2060);
    EXPECT_EQ(Short(region, "flag"), 2065);
    EXPECT_EQ(Short(region, "region"), 2071);
    EXPECT_EQ(Text(region, "prefix"), "");
    EXPECT_EQ(Text(region, "suffix"), "");
    EXPECT_EQ(Short(region, "flag2"), 77);
    std::vector<uint16_t> read;
    for (const auto& call : Calls()) {
        // Bytes 2 and 3 of the key are the inci, low byte first. Only the loads are collected,
        // since the steps that look for the region are in the log too.
        if (call.operation == 'L')
            read.push_back(uint16_t(call.key[2] | call.key[3] << 8));
    }
    EXPECT_EQ(read, (std::vector<uint16_t>{0, 1, 5, 6, 7}));

    ASSERT_TRUE(Load(region, 2, 0, kLoadNext));
    EXPECT_EQ(Short(region, "font"), 3000);
    EXPECT_FALSE(Load(region, 3, 0, kLoadNext)) << "after the last region";
    EXPECT_FALSE(Load(region, 1, 0, kLoadPrevious)) << "before the first region";
    EXPECT_EQ(Short(region, "cmper"), 3);

    // Delete removes all eight, last first, whatever the object's incident.
    SetShort(region, "cmper", 2);
    SetShort(region, "inci", 5);
    host.recordCalls.clear();
    ASSERT_TRUE(Delete(region));
    ASSERT_EQ(Calls().size(), 8u);
    for (uint16_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Calls()[i].key, OtherKey(2, uint16_t(7 - i)));
    }
    EXPECT_EQ(host.records.count({kSplitRegion, OtherKey(2, 0)}), 0u);
    // A second delete finds no record and must say so, although the object itself is unchanged.
    EXPECT_FALSE(Delete(region)) << "nothing left to delete";
}

// A text string has no fixed size: the record is the encoded text plus one zero byte, and an empty
// text is the zero alone. The object's text is filled before the loads so that a field left
// untouched would show.
TEST_F(OtherRecordSteps, TextStringsAreTheirTextAndOneZero)
{
    ASSERT_TRUE(started_);
    constexpr uint32_t kText = RecordTag('o', 's', 'E', 'T');
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(6, 0);
    jobject text = Make("OtherString", kText);
    SetText(text, "text", "");
    ASSERT_TRUE(Create(text, 0, 0));
    EXPECT_EQ(Stored(kText, 6, 0), std::vector<uint8_t>{0});
    SetText(text, "text", "x");
    ASSERT_TRUE(Load(text, 6, 0, kLoadByKey));
    EXPECT_EQ(Text(text, "text"), "");

    // An encoding the VM lacks stores and loads in the default one.
    SetText(text, "encoding", "no-such-encoding");
    // The unknown encoding must not make the save fail. Plain letters are used because their bytes
    // are the same in the common default encodings.
    SetText(text, "text", "Cambrel");
    ASSERT_TRUE(Save(text));
    EXPECT_EQ(Stored(kText, 6, 0), (std::vector<uint8_t>{'C', 'a', 'm', 'b', 'r', 'e', 'l', 0}));
    ASSERT_TRUE(Load(text, 6, 0, kLoadByKey));
    EXPECT_EQ(Text(text, "text"), "Cambrel");

    // A record without a zero ends at its end; next and previous move first.
    notexio_fake_host::PutOther(kText, 9, 0, {'e', 'n', 'd'});
    ASSERT_TRUE(Load(text, 6, 0, kLoadNext));
    EXPECT_EQ(Text(text, "text"), "end");
    EXPECT_EQ(Short(text, "cmper"), 9);
    ASSERT_TRUE(Load(text, 9, 0, kLoadPrevious));
    EXPECT_EQ(Short(text, "cmper"), 6);

    // A missing record, or one claiming more than any text holds, leaves
    // the text null and the key as it was.
    EXPECT_FALSE(Load(text, 30, 0, kLoadByKey));
    EXPECT_EQ(Text(text, "text"), "<null>");
    // One byte more than 1 MiB (1048577 bytes) is refused for its size alone. The load then clears
    // the text to null, just as for a missing record, and leaves the key at 6.
    notexio_fake_host::PutOther(kText, 31, 0, std::vector<uint8_t>((1u << 20) + 1, 'a'));
    SetText(text, "text", "kept?");
    EXPECT_FALSE(Load(text, 31, 0, kLoadByKey));
    EXPECT_EQ(Text(text, "text"), "<null>");
    EXPECT_EQ(Short(text, "cmper"), 6);
    // A null text stores nothing.
    host.recordCalls.clear();
    // The failed load above has left the text null, and that is the state this save and create are
    // tried with.
    EXPECT_FALSE(Save(text));
    EXPECT_FALSE(Create(text, 1, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(OtherRecordSteps, FixedKindsStoreOnlyTheirOwnWords)
{
    ASSERT_TRUE(started_);
    // Five elements of a longer array; fewer than five store nothing.
    constexpr uint32_t kDump = RecordTag('o', 't', 'P', 'D');
    notexio_fake_host::PutOther(kDump, 1, 0, Record(12, {{2, 21}, {4, 22}, {6, 23}, {8, 24}, {10, 25}}));
    jobject dump = Make("PlayDump", kDump);
    SetElements(dump, "data", {1, 2, 3, 4, 5, 6, 7});
    SetShort(dump, "cmper", 1);
    ASSERT_TRUE(Load(dump, 1, 0, kLoadByKey));
    // Only the five stored elements are replaced, and the 6 and 7 beyond them stay. They come from
    // offsets 2 to 10 of the record, so its first word is not part of the data.
    EXPECT_EQ(Elements(dump, "data"), (std::vector<jshort>{21, 22, 23, 24, 25, 6, 7}));
    ASSERT_TRUE(Save(dump));
    EXPECT_EQ(Stored(kDump, 1, 0).size(), 12u);
    jmethodID save = env_->GetStaticMethodID(pdk_, "saveOther", "(Lcom/brevanti/staviotools/Other;)Z");
    SetElements(dump, "data", {1, 2, 3, 4});
    notexio_fake_host::Get().recordCalls.clear();
    // Four elements are one too few for this record. The native is called directly because it may
    // leave an exception pending, which Call would count as a failure.
    EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, save, dump));
    env_->ExceptionClear();
    EXPECT_TRUE(Calls().empty());

    // Reserved words and the words between entries are written as 0.
    constexpr uint32_t kRest = RecordTag('O', 2, 'X', 'I');
    notexio_fake_host::PutOther(kRest, 2, 0, std::vector<uint8_t>(24, 0x44));
    jobject rest = Make("MultimeasureRest", kRest);
    SetShort(rest, "cmper", 2);
    ASSERT_TRUE(Load(rest, 2, 0, kLoadByKey));
    EXPECT_EQ(Short(rest, "flag"), 0x4444);
    ASSERT_TRUE(Save(rest));
    // The record was filled with 0x4444, and the object does not carry word 20. The save clears
    // it, while word 22 beside it is carried and comes back unchanged.
    EXPECT_EQ(WordIn(Stored(kRest, 2, 0), 20), 0);
    EXPECT_EQ(WordIn(Stored(kRest, 2, 0), 22), 0x4444);

    // Booleans are the words 1 and 0; any other word loads as true.
    notexio_fake_host::PutOther(kFretStyle, 3, 0, std::vector<uint8_t>(156, 0));
    jobject style = Make("FretStyle", kFretStyle);
    SetShort(style, "cmper", 3);
    env_->SetBooleanField(style, Id(style, "rotate", "Z"), JNI_TRUE);
    SetText(style, "name", "");
    SetText(style, "fretNumText", std::string(30, 'f'));
    ASSERT_TRUE(Save(style));
    const std::vector<uint8_t> stored = Stored(kFretStyle, 3, 0);
    EXPECT_EQ(WordIn(stored, 0), 0);
    EXPECT_EQ(WordIn(stored, 2), 1);
    EXPECT_EQ(Bytes(stored, 84, 48), std::string(48, '\0'));
    EXPECT_EQ(Bytes(stored, 132, 24), std::string(23, 'f') + '\0');
    // The stored word becomes 9 and the object's flag is reset to false, so the true after the
    // load can only come from reading 9 as true.
    PutWordIn(Stored(kFretStyle, 3, 0), 2, 9);
    env_->SetBooleanField(style, Id(style, "rotate", "Z"), JNI_FALSE);
    ASSERT_TRUE(Load(style, 3, 0, kLoadByKey));
    EXPECT_TRUE(env_->GetBooleanField(style, Id(style, "rotate", "Z")));
    EXPECT_EQ(Text(style, "fretNumText"), std::string(23, 'f'));

    // 32-bit words whole and signed.
    constexpr uint32_t kBounds = RecordTag('o', 't', 'A', 'B');
    notexio_fake_host::PutOther(kBounds, 4, 0, std::vector<uint8_t>(12, 0x55));
    jobject bounds = Make("OssiaBounds", kBounds);
    SetShort(bounds, "cmper", 4);
    SetInt(bounds, "topAdd", -100000);
    SetShort(bounds, "rightAdd", 7);
    ASSERT_TRUE(Save(bounds));
    // The number -100000 is 0xFFFE7960 in 32 bits. Cutting it to one word or losing the sign would
    // change the upper half.
    EXPECT_EQ(uint32_t(LongIn(Stored(kBounds, 4, 0), 0)), 0xFFFE7960u);
    EXPECT_EQ(Stored(kBounds, 4, 0)[8], 7);
    EXPECT_EQ(Stored(kBounds, 4, 0)[9], 0);
}

TEST_F(OtherRecordSteps, NamedRecordsKeepTheirFieldsTerminated)
{
    ASSERT_TRUE(started_);
    struct NameCase {
        const char* javaClass;
        uint32_t tag;
        uint32_t size;
        size_t at;
        size_t count;
    };
    const NameCase cases[] = {
        {"Bookmark", RecordTag('O', 6, 'B', 'K'), 72, 0, 48},
        {"MarkingCategory", RecordTag('S', 'O', 'M', 'C'), 104, 2, 64},
        {"FretGroup", RecordTag('O', 5, 'f', 'g'), 60, 12, 48},
        {"FretInstrument", RecordTag('O', 6, 'f', 'I'), 108, 12, 48},
    };
    for (const NameCase& test : cases) {
        SCOPED_TRACE(test.javaClass);
        jobject object = Make(test.javaClass, test.tag);
        // Its 24 tuning words are part of the record, so the array must be there for the load and
        // save to succeed, although this test looks only at the name.
        if (std::string(test.javaClass) == "FretInstrument") {
            SetElements(object, "stringTuning", std::vector<jshort>(24, 0));
        }
        SetShort(object, "cmper", 5);
        std::vector<uint8_t> four(test.size, 0);
        std::memcpy(four.data() + test.at, "Fret", 4);
        notexio_fake_host::PutOther(test.tag, 5, 0, four);
        ASSERT_TRUE(Load(object, 5, 0, kLoadByKey));
        EXPECT_EQ(Text(object, "name"), "Fret");
        ASSERT_TRUE(Save(object));
        // After a load and save the whole field must be as before, including the zeros after
        // "Fret". The check covers the padding and not just the text.
        EXPECT_EQ(Bytes(Stored(test.tag, 5, 0), test.at, test.count), Bytes(four, test.at, test.count));
        // The lengths are one that just fits, one that leaves no room for the zero, and one well
        // beyond the field. For the bookmark these are 47, 48 and 58, and all three end as 47
        // characters and a zero.
        for (const size_t length : {test.count - 1, test.count, test.count + 10}) {
            SetText(object, "name", std::string(length, 'n'));
            ASSERT_TRUE(Save(object));
            EXPECT_EQ(Bytes(Stored(test.tag, 5, 0), test.at, test.count), std::string(test.count - 1, 'n') + '\0');
        }
    }
    // Marking categories are never created here.
    jobject category = Make("MarkingCategory", RecordTag('S', 'O', 'M', 'C'));
    SetShort(category, "cmper", 8);
    SetShort(category, "inci", 2);
    notexio_fake_host::Get().recordCalls.clear();
    // The create is turned down before the host is asked, so the object keeps its key 8, 2. This
    // differs from a create that the host itself refuses, which does change the key.
    EXPECT_FALSE(Create(category, 1, 0));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Short(category, "cmper"), 8);
    EXPECT_EQ(Short(category, "inci"), 2);
}

// The number of strings chooses the tag: up to 6, negative counts included, then up to 12, up to
// 18, and the last tag beyond that. The tag in the object does not matter, and neither does its
// layout word, since the host gets 0x09000000 in each case.
TEST_F(OtherRecordSteps, AFrettedInstrumentIsStoredUnderTheTagOfItsStrings)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.createKeepsKey = true;
    const std::pair<jshort, uint32_t> tags[] = {
        {4, RecordTag('O', 6, 'f', 'I')},  {6, RecordTag('O', 6, 'f', 'I')},  {7, RecordTag('O', 7, 'f', 'I')},
        {12, RecordTag('O', 7, 'f', 'I')}, {13, RecordTag('O', 8, 'f', 'I')}, {18, RecordTag('O', 8, 'f', 'I')},
        {19, RecordTag('O', 9, 'f', 'I')}, {-1, RecordTag('O', 6, 'f', 'I')}};
    for (const auto& [strings, tag] : tags) {
        jobject instrument = Make("FretInstrument", RecordTag('O', 9, 'f', 'I'));
        SetElements(instrument, "stringTuning", std::vector<jshort>(24, 3));
        SetShort(instrument, "noOfStrings", strings);
        host.recordCalls.clear();
        ASSERT_TRUE(Create(instrument, 1, 0));
        ASSERT_TRUE(Save(instrument));
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, tag) << strings;
            EXPECT_EQ(call.size, 108u);
            EXPECT_EQ(call.version, 0x09000000u);
        }
    }

    // A load reads the first tag, then the tag of a larger count; the
    // tuning beyond the strings is 0.
    const auto Put = [](uint32_t tag, int16_t strings) {
        // The string count lies at offset 6 and the tuning starts at 60. Its 24 words reach 60 +
        // 48 = 108, the end of the record. String i is tuned to 40 + i, so the last is 63.
        std::vector<uint8_t> record(108, 0);
        PutWordIn(record, 6, strings);
        for (size_t i = 0; i < 24; ++i)
            PutWordIn(record, 60 + 2 * i, int16_t(40 + i));
        notexio_fake_host::PutOther(tag, 2, 0, record);
    };
    host.records.clear();
    Put(RecordTag('O', 6, 'f', 'I'), 4);
    jobject instrument = Make("FretInstrument", RecordTag('O', 6, 'f', 'I'));
    SetElements(instrument, "stringTuning", std::vector<jshort>(24, -1));
    host.recordCalls.clear();
    ASSERT_TRUE(Load(instrument, 2, 0, kLoadByKey));
    // Four strings belong to the first tag, so one read is enough. The record has values for all
    // 24 places, but the 20 beyond the strings must come out as 0.
    EXPECT_EQ(Calls().size(), 1u);
    std::vector<jshort> tuning(24, 0);
    for (jshort i = 0; i < 4; ++i)
        tuning[size_t(i)] = jshort(40 + i);
    EXPECT_EQ(Elements(instrument, "stringTuning"), tuning);

    Put(RecordTag('O', 6, 'f', 'I'), 10);
    Put(RecordTag('O', 7, 'f', 'I'), 30);
    host.recordCalls.clear();
    ASSERT_TRUE(Load(instrument, 2, 0, kLoadByKey));
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].tag, RecordTag('O', 7, 'f', 'I'));
    // The first record says 10 and the second 30. The object keeps the count of the first, while
    // the tuning is taken from the second and filled up to the 24 words it has.
    EXPECT_EQ(Short(instrument, "noOfStrings"), 10);
    EXPECT_EQ(Elements(instrument, "stringTuning")[23], 63) << "a count beyond 24 is 24";

    // A missing second record fails after the first's words are set.
    host.records.erase({RecordTag('O', 7, 'f', 'I'), OtherKey(2, 0)});
    Put(RecordTag('O', 6, 'f', 'I'), 8);
    SetShort(instrument, "cmper", 11);
    EXPECT_FALSE(Load(instrument, 2, 0, kLoadByKey));
    EXPECT_EQ(Short(instrument, "noOfStrings"), 8);
    EXPECT_EQ(Short(instrument, "cmper"), 11);
    // The tuning still holds the 63 of the load before, so the failed load did not get as far as
    // the array. A caller must not rely on the object's fields after a load answers false, since
    // the string count has already changed.
    EXPECT_EQ(Elements(instrument, "stringTuning")[23], 63);
}

// The two text fields are not in the record. The newest layout reads the map's number from word 6
// and asks the host for the file and the name that go with it, so one load makes an extra request
// besides reading the record.
TEST_F(OtherRecordSteps, AnInstrumentDefinitionNamesItsPercussionMap)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    notexio_fake_host::PutOther(kInstDefinition, 1, 0, Record(12, {{0, 11}, {2, 12}, {4, 13}, {6, 3}}));
    jobject definition = Make("InstDefinition", kInstDefinition);
    ASSERT_TRUE(Load(definition, 1, 0, kLoadByKey));
    EXPECT_EQ(Short(definition, "percMapRefID"), 3);
    EXPECT_EQ(Text(definition, "percMapRefXmlFile"), "/maps/cambrel_kit.xml");
    EXPECT_EQ(Text(definition, "percMapRefMapName"), "Cambrel kit");
    ASSERT_EQ(host.percMapQueries.size(), 1u);
    EXPECT_EQ(host.percMapQueries[0], (std::pair<uint16_t, int16_t>{3, 1024}));

    // The name's bytes are the host's 8-bit text, converted like the path.
    host.percMapName = "Kit \xE9\xFF";
    ASSERT_TRUE(Load(definition, 1, 0, kLoadByKey));
    // The expected text is made by the same conversion that serves the path, so the test does not
    // depend on which characters the VM's encoding gives for these bytes.
    jstring expected = NewJavaString(env_, "Kit \xE9\xFF");
    const char* chars = env_->GetStringUTFChars(expected, nullptr);
    EXPECT_EQ(Text(definition, "percMapRefMapName"), chars);
    env_->ReleaseStringUTFChars(expected, chars);

    // Older layouts, map 0 and an unknown map give empty texts.
    notexio_fake_host::PutOther(kInstDefinition, 2, 0, Record(12, {{0, 11}, {6, 0}}));
    notexio_fake_host::PutOther(kInstDefinition, 4, 0, Record(12, {{0, 11}, {6, 9}}));
    // Each pair is a layout word and a record. Record 2 has map 0 and record 4 a map the host does
    // not know. Only the latter causes a query, because a map of 0 and the older layouts have
    // nothing to ask for.
    const std::pair<uint32_t, jshort> quiet[] = {{0x0E000000, 1}, {0x0A000000, 1}, {0x09000000, 1},
                                                 {kCurrentLayout, 2}, {kCurrentLayout, 4}};
    for (const auto& [version, cmper] : quiet) {
        jobject older = Make("InstDefinition", kInstDefinition, version);
        SetShort(older, "percMapRefID", 5);
        SetShort(older, "virtualChanInfo", 5);
        SetText(older, "percMapRefXmlFile", "stale");
        host.percMapQueries.clear();
        host.recordCalls.clear();
        ASSERT_TRUE(Load(older, cmper, 0, kLoadByKey));
        EXPECT_EQ(Text(older, "percMapRefXmlFile"), "");
        EXPECT_EQ(Text(older, "percMapRefMapName"), "");
        EXPECT_EQ(host.percMapQueries.size(), cmper == 4 ? 1u : 0u) << std::hex << version;
        EXPECT_EQ(Calls().back().version, version == 0x09000000 ? 0x0A000000u : version);
        if (version == 0x0E000000) {
            EXPECT_EQ(Short(older, "percMapRefID"), 0);
            EXPECT_EQ(Short(older, "virtualChanInfo"), 0);
        }
        if (version < 0x0B000000) {
            // In the oldest layout the first word of the record is virtualChanInfo, so the 11
            // stored there replaces the stale 5. The layout at 0x0E000000 has neither field and
            // sets both to 0.
            EXPECT_EQ(Short(older, "virtualChanInfo"), 11);
        }
    }
}

// Reading and writing use different tags. A write spreads the font over four 12-byte records: the
// two numbers in the first, and up to 36 bytes of name in the other three. The 15 characters here
// split into 12 and 3, and the last record is all zeros.
TEST_F(OtherRecordSteps, AFontIsReadFromOneRecordAndWrittenAsFour)
{
    ASSERT_TRUE(started_);
    constexpr uint32_t kFontRead = RecordTag('o', 'n', 'F', 'N');
    constexpr uint32_t kFontWritten = RecordTag('o', 't', 'F', 'N');
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(21, 0);
    jobject font = Make("FontInfo", kFontRead);
    SetShort(font, "charsetAndOS", 7);
    SetShort(font, "pitchAndFamily", 8);
    SetText(font, "fontName", "Cambrel Text 15");
    // The inci of 5 is not used: the first record goes out under 20, 0. The host answers 21, and
    // the three name records follow under that number.
    ASSERT_TRUE(Create(font, 20, 5));
    EXPECT_EQ(Short(font, "cmper"), 21);
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].key, OtherKey(20, 0));
    for (uint16_t inci = 1; inci < 4; ++inci) {
        EXPECT_EQ(Calls()[inci].key, OtherKey(21, inci));
    }
    // Each create took the host's key: save under it to see the bytes.
    for (uint16_t inci = 0; inci < 4; ++inci)
        notexio_fake_host::PutOther(kFontWritten, 21, inci, {});
    ASSERT_TRUE(Save(font));
    EXPECT_EQ(WordIn(Stored(kFontWritten, 21, 0), 0), 7);
    EXPECT_EQ(WordIn(Stored(kFontWritten, 21, 0), 2), 8);
    EXPECT_EQ(Bytes(Stored(kFontWritten, 21, 1), 0, 12), "Cambrel Text");
    EXPECT_EQ(Bytes(Stored(kFontWritten, 21, 2), 0, 12), std::string(" 15") + std::string(9, '\0'));
    EXPECT_EQ(Bytes(Stored(kFontWritten, 21, 3), 0, 12), std::string(12, '\0'));

    // A refused first record still writes the name and answers false.
    host.records.erase({kFontWritten, OtherKey(21, 0)});
    // With the first record gone the save goes on through all four calls and answers false at the
    // end. A false answer therefore does not mean that nothing was written.
    host.recordCalls.clear();
    EXPECT_FALSE(Save(font));
    EXPECT_EQ(Calls().size(), 4u);

    // A load takes the name from the font list, not from the record.
    notexio_fake_host::PutOther(kFontRead, 1, 0, Record(268, {{0, 3}, {2, 4}}));
    notexio_fake_host::PutOther(kFontRead, 2, 0, Record(268, {{0, 5}}));
    ASSERT_TRUE(Load(font, 1, 0, kLoadByKey));
    EXPECT_EQ(Calls().back().size, 268u);
    EXPECT_EQ(Short(font, "charsetAndOS"), 3);
    // The record holds only the two numbers and zeros, so this name can only come from the host's
    // font list. The second font has no name there and gives an empty text.
    EXPECT_EQ(Text(font, "fontName"), "Cambrel");
    ASSERT_TRUE(Load(font, 1, 0, kLoadNext));
    EXPECT_EQ(Short(font, "cmper"), 2);
    EXPECT_EQ(Text(font, "fontName"), "");
}

TEST_F(OtherRecordSteps, AFileDescriptorKeepsItsPathInARecordOfItsOwn)
{
    ASSERT_TRUE(started_);
    constexpr uint32_t kFile = RecordTag('o', 't', 'F', 'd');
    constexpr uint32_t kPath = RecordTag('o', 's', 'F', 'p');
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(3, 0);
    jobject file = Make("FileDesc", kFile);
    SetShort(file, "pathID", 9);
    SetShort(file, "pathType", 1);
    SetText(file, "path", "");
    // An empty path makes no path string. Only the descriptor is created, and it keeps the
    // object's own path number, 9.
    ASSERT_TRUE(Create(file, 1, 0));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(WordIn(Stored(kFile, 3, 0), 4), 9);

    // Each save of a path makes a new path string that the record names.
    host.createdKey = OtherKey(40, 0);
    SetText(file, "path", "/a/b.png");
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(Stored(kPath, 40, 0), (std::vector<uint8_t>{'/', 'a', '/', 'b', '.', 'p', 'n', 'g', 0}));
    host.createdKey = OtherKey(41, 0);
    ASSERT_TRUE(Save(file));
    // The second save makes a new string under 41 and points the descriptor at it. The string
    // under 40 is neither reused nor removed, so repeated saves add records.
    EXPECT_EQ(host.records.count({kPath, OtherKey(40, 0)}), 1u);
    EXPECT_EQ(host.records.count({kPath, OtherKey(41, 0)}), 1u);
    EXPECT_EQ(WordIn(Stored(kFile, 3, 0), 4), 41);
    EXPECT_EQ(Short(file, "pathID"), 9) << "the object's number is never written";

    // A load reads the path string the record names, for path type 1.
    SetText(file, "path", "stale");
    ASSERT_TRUE(Load(file, 3, 0, kLoadByKey));
    EXPECT_EQ(Short(file, "pathID"), 41);
    EXPECT_EQ(Text(file, "path"), "/a/b.png");
    // With a path type other than 1 the number is not followed, and the path is emptied although
    // string 41 still exists.
    PutWordIn(Stored(kFile, 3, 0), 2, 0);
    ASSERT_TRUE(Load(file, 3, 0, kLoadByKey));
    EXPECT_EQ(Text(file, "path"), "");
    PutWordIn(Stored(kFile, 3, 0), 2, 1);
    PutWordIn(Stored(kFile, 3, 0), 4, 77);
    // A missing path string does not fail the load: the descriptor's own fields are read and the
    // path becomes empty, so the stale text cannot be taken for the file's path.
    ASSERT_TRUE(Load(file, 3, 0, kLoadByKey));
    EXPECT_EQ(Text(file, "path"), "") << "a missing path string";
    notexio_fake_host::PutOther(kPath, 77, 0, std::vector<uint8_t>((1u << 20) + 1, 'p'));
    SetText(file, "path", "stale");
    ASSERT_TRUE(Load(file, 3, 0, kLoadByKey));
    EXPECT_EQ(Text(file, "path"), "") << "a path string larger than any path";

    // A refused path string stores nothing more and leaves the key.
    host.createAnswer = 0;
    host.recordCalls.clear();
    SetShort(file, "cmper", 12);
    SetText(file, "path", "/a/c.png");
    // The path string is created before the descriptor, because the descriptor has to hold its
    // number. When the host refuses the string, the create stops after that one call.
    EXPECT_FALSE(Create(file, 1, 0));
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tag, kPath);
    EXPECT_EQ(Short(file, "cmper"), 12);
}

TEST_F(OtherRecordSteps, APlacedGraphicIsMadeFromItsFileFromTheNinthYearOn)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.createdKey = OtherKey(6, 0);
    jobject graphic = Make("OtherGraphic", kPageGraphic, 0x0E000000);
    SetShort(graphic, "width", 300);
    SetShort(graphic, "fileType", -2);
    // The path is longer than the host is given: 259 characters of the 300 arrive.
    SetText(graphic, "filePath", std::string(300, 'g'));

    // A 2008 host stores the placement alone.
    State().hostReleaseYear = 2008;
    // In 2008 the graphic is an ordinary record create, with the width at offset 6, and the file
    // is not passed to the host.
    ASSERT_TRUE(Create(graphic, 1, 0));
    EXPECT_TRUE(host.graphicCreates.empty());
    EXPECT_EQ(WordIn(Stored(kPageGraphic, 6, 0), 6), 300);

    State().hostReleaseYear = 2009;
    ASSERT_TRUE(Create(graphic, 1, 0));
    ASSERT_EQ(host.graphicCreates.size(), 1u);
    const auto& made = host.graphicCreates[0];
    EXPECT_EQ(made.path, std::string(259, 'g'));
    EXPECT_EQ(uint16_t(made.fileType), 0xFFFEu);
    EXPECT_EQ(made.tag, kPageGraphic);
    EXPECT_EQ(made.size, 36);
    EXPECT_EQ(made.version, 0x0E000000u);
    EXPECT_EQ(WordIn(made.record, 6), 300);
    EXPECT_EQ(Short(graphic, "cmper"), 1);
    // The key 1, 7 comes from the host's graphic call. The createdKey of 6, 0, which ordinary
    // creates answer with, plays no part here.
    EXPECT_EQ(Short(graphic, "inci"), 7) << "the host's new key";

    SetInt(graphic, "versionValue", 0x0F000000);
    ASSERT_TRUE(Create(graphic, 1, 0));
    EXPECT_EQ(host.graphicCreates.back().version, kCurrentLayout);
    SetInt(graphic, "versionValue", 0x0DFFFFFF);
    EXPECT_FALSE(Create(graphic, 1, 0));
    // The last create asked with 0x0DFFFFFF, just below the 0x0E000000 layout. It was refused
    // without reaching the host, so the count stays at the two creates that succeeded.
    EXPECT_EQ(host.graphicCreates.size(), 2u);
}

}  // namespace
}  // namespace notexio_other_converters_test
