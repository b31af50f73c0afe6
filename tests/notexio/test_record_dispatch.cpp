// The record natives through Pdk on the JDK's VM: tags outside a family's
// table or of kinds not converted here answer false without a host call,
// deletes fall back to the generic delete of the object's key, and the
// shared create and load steps write the key the host left into the object.
#include <string>

#include "java_vm_fixture.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_record_dispatch_test {
namespace {

using namespace notexio;
using notexio_fake_host::OtherKey;

constexpr uint32_t kFieldInfo = RecordTag('o', 't', 'F', 'I');
constexpr uint32_t kMarkingCategory = RecordTag('S', 'O', 'M', 'C');
constexpr uint32_t kShape = RecordTag('S', 'O', 'S', 'D');

// Tests reach the code by two routes: Call goes through the static Java methods of Pdk, while the
// shared LoadRecord and CreateRecord steps are called straight from C++. Either way the host's
// call log tells whether a request got through, and with which key and layout.
class RecordDispatch : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
        // The table test never checks started_, so set-up must get by without a VM, when env_ is
        // null.
        pdk_ = env_ ? env_->FindClass(kPdkClassName) : nullptr;
    }
    // No constructor runs, so key fields such as cmper and inci are 0 until a test sets them. The
    // tag and the version are what the natives go by to find the record kind and layout.
    jobject Make(const char* base, uint32_t tag, uint32_t version = kCurrentLayout)
    {
        const std::string name = std::string("com/brevanti/staviotools/") + base;
        jclass type = env_->FindClass(name.c_str());
        jobject object = env_->AllocObject(type);
        env_->SetIntField(object, env_->GetFieldID(type, "tagValue", "I"), jint(tag));
        env_->SetIntField(object, env_->GetFieldID(type, "versionValue", "I"), jint(version));
        return object;
    }
    jshort Short(jobject object, const char* field)
    {
        return env_->GetShortField(object, env_->GetFieldID(env_->GetObjectClass(object), field, "S"));
    }
    void SetShort(jobject object, const char* field, jshort value)
    {
        env_->SetShortField(object, env_->GetFieldID(env_->GetObjectClass(object), field, "S"), value);
    }
    // Calls a static Pdk method by name and signature. The arguments pass through C varargs, where
    // nothing checks them against the signature, so callers wrap literals in jshort or jint to
    // match its S and I. A refusal has to be a plain false: a pending Java exception fails the
    // test too.
    template <typename... Args>
    bool Call(const char* native, const char* signature, Args... args)
    {
        jmethodID method = env_->GetStaticMethodID(pdk_, native, signature);
        EXPECT_NE(method, nullptr) << native;
        const bool answer = env_->CallStaticBooleanMethod(pdk_, method, args...) != JNI_FALSE;
        EXPECT_FALSE(env_->ExceptionCheck()) << native;
        return answer;
    }
    // The log grows through a test and is not cleared between calls, so indexes such as Calls()[2]
    // count from the start of the test.
    const std::vector<notexio_fake_host::RecordCall>& Calls() { return notexio_fake_host::Get().recordCalls; }

    jclass pdk_ = nullptr;
};

TEST_F(RecordDispatch, TheTablesHoldEveryKindOnce)
{
    EXPECT_EQ(RecordKindCount(RecordFamily::Other), 97);
    EXPECT_EQ(RecordKindCount(RecordFamily::Detail), 33);
    EXPECT_EQ(RecordKindCount(RecordFamily::EntryDetail), 36);
    // An assert rather than an expect, because the next line dereferences the result and a missing
    // kind gives null.
    ASSERT_NE(FindRecordKind(RecordFamily::Other, 0x4F024252), nullptr);
    EXPECT_STREQ(FindRecordKind(RecordFamily::Other, 0x4F024252)->javaClass, "BackwardRepeat");
    EXPECT_STREQ(FindRecordKind(RecordFamily::Other, 0x4F0B5359)->javaClass, "StaffStyle");
    EXPECT_STREQ(FindRecordKind(RecordFamily::Detail, 0x6474A000)->javaClass, "LyricBaseline");
    EXPECT_STREQ(FindRecordKind(RecordFamily::EntryDetail, 0x45035450)->javaClass, "Tuplet");
    // These two flags drive refusals: a shape can't be loaded by direction, and a marking category
    // can't be created. The next test checks both through Pdk.
    EXPECT_TRUE(FindRecordKind(RecordFamily::Other, kShape)->loadsByKeyOnly);
    EXPECT_TRUE(FindRecordKind(RecordFamily::Other, kMarkingCategory)->refusesCreate);
    EXPECT_EQ(FindRecordKind(RecordFamily::EntryDetail, kFieldInfo), nullptr) << "an other tag is no entry detail";
}

TEST_F(RecordDispatch, RefusedCallsNeverReachTheHost)
{
    ASSERT_TRUE(started_);
    // A shape at key 1 means that a load-next from 0 would have something to find, so the false
    // below can't come from an empty store.
    notexio_fake_host::PutOther(kShape, 1, 0, std::vector<uint8_t>(16, 1));
    jobject category = Make("Other", kMarkingCategory);
    EXPECT_FALSE(Call("createOther", "(Lcom/brevanti/staviotools/Other;SS)Z", category, jshort(1), jshort(0)));
    jobject shape = Make("Other", kShape);
    EXPECT_FALSE(Call("loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z", shape, jshort(0), jshort(0), jint(1)));
    jobject detail = Make("Detail", RecordTag('d', 't', 'm', 't'));
    EXPECT_FALSE(Call("loadDetail", "(Lcom/brevanti/staviotools/Detail;SSSI)Z", detail, jshort(1), jshort(1),
                      jshort(0), jint(2)));
    // The tag is valid, but in the table of another family. Lookup goes by family and tag
    // together, so it fails here just as the unknown tag does below.
    jobject wrongFamily = Make("EntryDetail", kFieldInfo);
    EXPECT_FALSE(Call("saveEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", wrongFamily));
    jobject unknown = Make("Other", RecordTag('z', 'z', 'z', 'z'));
    EXPECT_FALSE(Call("saveOther", "(Lcom/brevanti/staviotools/Other;)Z", unknown));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RecordDispatch, DeletesFallBackToTheGenericDeleteOfTheObjectsKey)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::PutOther(kFieldInfo, 3, 2);
    // An old layout version, to show that a delete does not pass the object's version on: the host
    // is asked with kCurrentLayout.
    jobject field = Make("Other", kFieldInfo, 0x09000000);
    SetShort(field, "cmper", 3);
    SetShort(field, "inci", 2);
    EXPECT_TRUE(Call("deleteOther", "(Lcom/brevanti/staviotools/Other;)Z", field));
    EXPECT_FALSE(Call("deleteOther", "(Lcom/brevanti/staviotools/Other;)Z", field)) << "gone";
    // The second delete found nothing, yet it did go to the host and is logged. This differs from
    // a refusal, which leaves no trace in the log.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].operation, 'D');
    EXPECT_EQ(Calls()[0].tag, kFieldInfo);
    EXPECT_EQ(Calls()[0].key, OtherKey(3, 2));
    EXPECT_EQ(Calls()[0].version, kCurrentLayout);

    jobject entryDetail = Make("EntryDetail", RecordTag('e', 'd', 'E', 'D'));
    jclass type = env_->GetObjectClass(entryDetail);
    env_->SetIntField(entryDetail, env_->GetFieldID(type, "entryNumber", "I"), 0x00012345);
    SetShort(entryDetail, "inci", 4);
    EXPECT_FALSE(Call("deleteEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z", entryDetail));
    ASSERT_EQ(Calls().size(), 3u);
    // An entry detail's key is a four-byte entry number followed by a two-byte inci, low bytes
    // first, and two zero bytes. 0x00012345 becomes 45 23 01 00, and inci 4 becomes 04 00.
    const notexio_fake_host::KeyBytes key{0x45, 0x23, 0x01, 0x00, 4, 0, 0, 0};
    EXPECT_EQ(Calls()[2].key, key);
}

TEST_F(RecordDispatch, LoadingNextLeavesTheFoundKeyInTheObject)
{
    ASSERT_TRUE(started_);
    // The only record sits at 7 while the search starts from 5, so the key found differs from the
    // key sent and the write-back can be seen.
    notexio_fake_host::PutOther(kFieldInfo, 7, 0, {9, 8, 7, 6});
    jobject field = Make("Other", kFieldInfo);
    uint8_t buffer[4] = {};
    bool filled = false;
    // The callback runs only when the load succeeded, with the buffer already holding the record's
    // bytes. The object's key fields then take the key that was found, 7, not the 5 that was asked
    // for.
    EXPECT_TRUE(LoadRecord(env_, field, RecordFamily::Other, kFieldInfo, RecordKey::Other(5, 0), kLoadNext, buffer,
                           sizeof buffer, kCurrentLayout, [&] { filled = true; }));
    EXPECT_TRUE(filled);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(Short(field, "cmper"), 7);
    EXPECT_EQ(Short(field, "inci"), 0);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].operation, 'N');
    EXPECT_EQ(Calls()[0].key, OtherKey(5, 0));

    // Nothing after 7: false, the object untouched.
    filled = false;
    EXPECT_FALSE(LoadRecord(env_, field, RecordFamily::Other, kFieldInfo, RecordKey::Other(7, 0), kLoadNext, buffer,
                            sizeof buffer, kCurrentLayout, [&] { filled = true; }));
    EXPECT_FALSE(filled);
    EXPECT_EQ(Short(field, "cmper"), 7);
    // A direction other than -1, 0 and 1 asks nothing.
    EXPECT_FALSE(LoadRecord(env_, field, RecordFamily::Other, kFieldInfo, RecordKey::Other(5, 0), 2, buffer,
                            sizeof buffer, kCurrentLayout, [] {}));
    // The first two loads reached the host, the failed one included. Direction 2 added nothing.
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(RecordDispatch, CreateWritesBackTheHostsKeyEvenWhenRefused)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    // The host's key is raw bytes read back in the shape of the object's family. The words 12 and
    // 3, laid down as cmper and inci of an other key, come back as cmper1 and cmper2 of a detail,
    // and the zero after them as its inci.
    host.createdKey = OtherKey(12, 3);
    // The host refuses the create, yet its key must still end up in the object. Code that calls
    // this can't take an unchanged key as the sign of a failure.
    host.createAnswer = 0;
    jobject detail = Make("Detail", RecordTag('d', 't', 'm', 't'));
    uint8_t buffer[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(CreateRecord(env_, detail, RecordFamily::Detail, RecordTag('d', 't', 'm', 't'),
                              RecordKey::Detail(1, 2, 0), buffer, sizeof buffer, kCurrentLayout));
    EXPECT_EQ(Short(detail, "cmper1"), 12);
    EXPECT_EQ(Short(detail, "cmper2"), 3);
    EXPECT_EQ(Short(detail, "inci"), 0);
    ASSERT_EQ(Calls().size(), 1u);
    // The key as it went out, before the host changed it: cmper1, cmper2 and inci as two-byte
    // words, low byte first, padded to eight bytes.
    const notexio_fake_host::KeyBytes sent{1, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(Calls()[0].key, sent);
    EXPECT_EQ(Calls()[0].size, 6u);
}

TEST_F(RecordDispatch, GraphicPathsNeedAGraphicTagAndA2009Layout)
{
    ASSERT_TRUE(started_);
    const uint32_t pageGraphic = RecordTag('O', 3, 'p', 'g');
    jmethodID path = env_->GetStaticMethodID(pdk_, "getOtherGraphicPath", "(Lcom/brevanti/staviotools/Other;)Z");
    // Gives a null Java string a text of its own, so a path never set can be told from one set to
    // empty. The characters are copied before they are released, since the pointer is not valid
    // afterwards.
    const auto Text = [this](jobject object) {
        auto text = static_cast<jstring>(env_->GetObjectField(object, env_->GetFieldID(env_->GetObjectClass(object), "filePath", "Ljava/lang/String;")));
        if (!text)
            return std::string("<null>");
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    };
    // One layout step below the lowest that is accepted here, 0x0E000000. The tag and key are
    // already right, so the version alone causes the refusal.
    jobject graphic = Make("OtherGraphic", pageGraphic, 0x0D000000);
    SetShort(graphic, "cmper", 1);
    EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, path, graphic));
    for (const uint32_t version : {0x0E000000u, 0x10000000u}) {
        env_->SetIntField(graphic, env_->GetFieldID(env_->GetObjectClass(graphic), "versionValue", "I"), jint(version));
        ASSERT_TRUE(env_->CallStaticBooleanMethod(pdk_, path, graphic));
        EXPECT_EQ(Text(graphic), "/graphics/logo.png");
        EXPECT_EQ(Short(graphic, "fileType"), 13);
    }
    // The object's version reaches the host unchanged, unlike in a delete. 0x0D000000 is absent
    // because that call was refused before the host was asked.
    EXPECT_EQ(notexio_fake_host::Get().graphicVersions, (std::vector<uint32_t>{0x0E000000, 0x10000000}));
    // The object still holds the path from the last success, so an empty string afterwards shows
    // that the old path was replaced. The call still answers true, so callers must look at the
    // path to learn whether a graphic was found.
    SetShort(graphic, "cmper", 2);
    EXPECT_TRUE(env_->CallStaticBooleanMethod(pdk_, path, graphic)) << "a string was made";
    EXPECT_EQ(Text(graphic), "") << "a missing graphic leaves the cleared path";
    jobject notGraphic = Make("OtherGraphic", kFieldInfo, 0x10000000);
    EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, path, notGraphic));
    // Two successes and the missing graphic make three; the object with the wrong tag never got as
    // far as the host.
    EXPECT_EQ(notexio_fake_host::Get().graphicVersions.size(), 3u);
}

}  // namespace
}  // namespace notexio_record_dispatch_test
