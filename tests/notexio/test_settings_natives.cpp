// Settings, raw-text and header natives on the JDK's VM against the fake
// host's record store: which record a settings call reads, texts that are
// missing or past the last, and the header's fixed fields and version
// blocks.
#include <string>

#include "java_vm_fixture.h"
#include "notexio/natives/settings_natives.h"

namespace notexio_settings_natives_test {
namespace {

using namespace notexio;
using notexio_fake_host::KeyBytes;

constexpr uint32_t kPartsPage = 0x6F743737;
constexpr uint32_t kTextBlockText = 0x6F735458;  // a raw-text tag
constexpr uint32_t kHeaderTag = 0x4F204845;

class SettingsNatives : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        notexio_fake_host::Get().useRecordStore = true;
    }
    jobject Make(const char* name)
    {
        return env_->AllocObject(env_->FindClass((std::string("com/brevanti/staviotools/") + name).c_str()));
    }
    jfieldID Field(jobject object, const char* name, const char* type)
    {
        return env_->GetFieldID(env_->GetObjectClass(object), name, type);
    }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Field(object, name, "I"), value); }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Field(object, name, "I")); }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Field(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Field(object, name, "S"), value);
    }
    void SetString(jobject object, const char* name, const std::string& value)
    {
        env_->SetObjectField(object, Field(object, name, "Ljava/lang/String;"), env_->NewStringUTF(value.c_str()));
    }
    std::string String(jobject object, const char* name)
    {
        auto text = static_cast<jstring>(env_->GetObjectField(object, Field(object, name, "Ljava/lang/String;")));
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    }
    jobject RawText(int16_t number)
    {
        jobject text = Make("RawText");
        SetInt(text, "tagValue", jint(kTextBlockText));
        SetShort(text, "rawTextNumber", number);
        return text;
    }
    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t cmper, uint16_t inci)
    {
        return notexio_fake_host::Get().records[{tag, notexio_fake_host::OtherKey(cmper, inci)}];
    }
};

TEST_F(SettingsNatives, PartsPageFormatIsRecordZeroOfItsTagOnly)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::PutOther(kPartsPage, 0xFFFE, 0, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 0});
    notexio_fake_host::PutOther(kPartsPage, 0xFFFE, 1, {9, 0, 8, 0, 7, 0, 6, 0, 5, 0, 4, 0});
    jobject page = Make("Settings77");
    SetInt(page, "tagValue", jint(kPartsPage));
    ASSERT_TRUE(LoadSettingsNative(env_, nullptr, page, 0));
    EXPECT_EQ(Int(page, "partsPageHeight"), 1);
    EXPECT_EQ(Int(page, "partsPageWidth"), 2);
    EXPECT_EQ(Short(page, "partsPageScaling"), 3);
    EXPECT_EQ(Short(page, "partsLeftTop"), 4);

    jobject settings = Make("Settings");
    SetInt(settings, "tagValue", jint(kPartsPage));
    jshortArray values = env_->NewShortArray(6);
    env_->SetObjectField(settings, Field(settings, "values", "[S"), values);
    ASSERT_TRUE(LoadSettingsNative(env_, nullptr, settings, 1));
    jshort words[6] = {};
    env_->GetShortArrayRegion(values, 0, 6, words);
    EXPECT_EQ(words[0], 9);
    EXPECT_EQ(words[5], 4);
    words[5] = 44;
    env_->SetShortArrayRegion(values, 0, 6, words);
    ASSERT_TRUE(SaveSettingsNative(env_, nullptr, settings, 1));
    EXPECT_EQ(Stored(kPartsPage, 0xFFFE, 1)[10], 44);
    EXPECT_FALSE(LoadSettingsNative(env_, nullptr, settings, 2)) << "no such record";
}

TEST_F(SettingsNatives, RawTextsMissingPastTheLastAndEmpty)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::PutOther(kTextBlockText, 3, 0, {'h', 'i'});  // no zero of its own
    jobject text = RawText(2);
    SetString(text, "text", "old");
    EXPECT_TRUE(LoadRawTextNative(env_, nullptr, text, 2, 0)) << "a missing text is an empty one";
    EXPECT_EQ(String(text, "text"), "");
    EXPECT_EQ(Short(text, "rawTextNumber"), 2);

    ASSERT_TRUE(LoadRawTextNative(env_, nullptr, text, 1, 1));
    EXPECT_EQ(Short(text, "rawTextNumber"), 3);
    EXPECT_EQ(String(text, "text"), "hi") << "ended by the extra zero";
    EXPECT_FALSE(LoadRawTextNative(env_, nullptr, text, 3, 1)) << "past the last";
    EXPECT_FALSE(LoadRawTextNative(env_, nullptr, text, 3, 2));

    EXPECT_FALSE(AnyRawTextNative(env_, nullptr, text)) << "no text 1";
    auto& host = notexio_fake_host::Get();
    host.createdKey = notexio_fake_host::OtherKey(1, 0);
    jobject fresh = RawText(0);
    SetString(fresh, "text", "");
    ASSERT_TRUE(CreateRawTextNative(env_, nullptr, fresh, 0));
    EXPECT_EQ(host.recordCalls.back().size, 1u) << "the zero alone";
    EXPECT_EQ(Short(fresh, "rawTextNumber"), 1);
    EXPECT_TRUE(AnyRawTextNative(env_, nullptr, RawText(9)));
    EXPECT_TRUE(DeleteRawTextNative(env_, nullptr, fresh));
    EXPECT_FALSE(AnyRawTextNative(env_, nullptr, fresh));
}

TEST_F(SettingsNatives, TheHeaderKeepsItsFieldWidthsAndYears)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::PutOther(kHeaderTag, 1, 0, std::vector<uint8_t>(384, 0xEE));
    jobject header = Make("Header");
    const char* blocks[] = {"created", "modified", "printed"};
    for (const char* name : blocks)
        env_->SetObjectField(header, Field(header, name, "Lcom/brevanti/staviotools/Header$FileVersionInfo;"),
                             Make("Header$FileVersionInfo"));
    env_->SetObjectField(header, Field(header, "status", "[B"), env_->NewByteArray(4));
    SetString(header, "title", std::string(70, 'T'));
    SetString(header, "type", "score");
    jobject created = env_->GetObjectField(header, Field(header, "created", "Lcom/brevanti/staviotools/Header$FileVersionInfo;"));
    SetShort(created, "year", 2011);
    SetString(created, "modifiedBy", "ABC");
    ASSERT_TRUE(SaveHeaderNative(env_, nullptr, header));
    const std::vector<uint8_t>& stored = Stored(kHeaderTag, 1, 0);
    ASSERT_EQ(stored.size(), 384u);
    EXPECT_EQ(std::string(stored.begin() + 214, stored.begin() + 214 + 63), std::string(63, 'T'));
    EXPECT_EQ(stored[214 + 63], 0);
    EXPECT_EQ(stored[100], 111);
    EXPECT_EQ(std::string(stored.begin() + 103, stored.begin() + 106), "ABC");
    for (size_t at = 374; at < 384; ++at) {
        EXPECT_EQ(stored[at], 0) << at;
    }
    for (const size_t block : {100u, 138u, 176u}) {
        for (size_t at = block + 26; at < block + 38; ++at) {
            EXPECT_EQ(stored[at], 0) << at;
        }
    }

    Stored(kHeaderTag, 1, 0)[138] = 255;
    jobject loaded = Make("Header");
    for (const char* name : blocks)
        env_->SetObjectField(loaded, Field(loaded, name, "Lcom/brevanti/staviotools/Header$FileVersionInfo;"),
                             Make("Header$FileVersionInfo"));
    ASSERT_TRUE(LoadHeaderNative(env_, nullptr, loaded));
    EXPECT_EQ(String(loaded, "type"), "score");
    EXPECT_EQ(String(loaded, "title"), std::string(63, 'T'));
    jobject back = env_->GetObjectField(loaded, Field(loaded, "created", "Lcom/brevanti/staviotools/Header$FileVersionInfo;"));
    EXPECT_EQ(Short(back, "year"), 2011);
    EXPECT_EQ(String(back, "modifiedBy"), "ABC");
    jobject modified = env_->GetObjectField(loaded, Field(loaded, "modified", "Lcom/brevanti/staviotools/Header$FileVersionInfo;"));
    EXPECT_EQ(Short(modified, "year"), 2155);

    jobject incomplete = Make("Header");
    EXPECT_FALSE(LoadHeaderNative(env_, nullptr, incomplete)) << "its version blocks are missing";
}

}  // namespace
}  // namespace notexio_settings_natives_test
