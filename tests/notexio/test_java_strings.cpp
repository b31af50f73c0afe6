// Host bytes and Java strings through the started VM: field widths, cutting
// and termination, the default encoding, unknown encoding names and null
// objects.
#include <array>
#include <cstring>
#include <string>

#include "java_vm_fixture.h"
#include "notexio/jvm/java_strings.h"

namespace notexio_java_strings_test {
namespace {

using namespace notexio;

// Checks the conversions between host bytes and Java strings in both directions on a real VM. Utf
// builds inputs and CharsOf reads results through plain JNI calls, so a mistake in one conversion
// can't be hidden by its reverse. Fields prefilled with a marker show which bytes a copy wrote.
// Each test asserts started_ first, because env_ needs a running VM.
class JavaStrings : public notexio_test::JavaVmTest {
protected:
    jstring Utf(const char* text) { return env_->NewStringUTF(text); }
    std::u16string CharsOf(jstring text)
    {
        // GetStringLength counts UTF-16 units, the same 16-bit size as char16_t, so the region
        // fits exactly and needs no terminator.
        std::u16string chars(size_t(env_->GetStringLength(text)), u'\0');
        env_->GetStringRegion(text, 0, jsize(chars.size()), reinterpret_cast<jchar*>(chars.data()));
        return chars;
    }
};

TEST_F(JavaStrings, FieldsAreCutPaddedAndTerminatedByTheirFlag)
{
    ASSERT_TRUE(started_);
    const std::string sixty(60, 'x');
    // With terminate the last byte is kept for the zero: sixty characters in a field of 48 give 47
    // and a zero. Without it "abc" fills all 3 bytes and no zero follows. Shorter texts are padded
    // with zeros either way.
    const struct {
        std::string text;
        int32_t count;
        bool terminate;
        std::string expected;  // all `count` bytes
    } cases[] = {
        {sixty, 48, true, std::string(47, 'x') + std::string(1, '\0')},
        {"abc", 3, false, "abc"},
        {"ab", 3, false, std::string("ab\0", 3)},
        {"Cambrel", 12, true, std::string("Cambrel\0\0\0\0\0", 12)},
        {"", 5, true, std::string(5, '\0')},
    };
    for (const auto& c : cases) {
        std::array<char, 64> buffer;
        buffer.fill('#');
        CopyJavaStringToBuffer(Utf(c.text.c_str()), buffer.data(), env_, c.count, c.terminate);
        EXPECT_EQ(std::string(buffer.data(), size_t(c.count)), c.expected) << c.text;
        // The byte just past the field must keep its marker, or the copy wrote beyond count.
        EXPECT_EQ(buffer[size_t(c.count)], '#') << c.text;
    }
}

TEST_F(JavaStrings, TheDefaultEncodingIsThePlatformCodePage)
{
    ASSERT_TRUE(started_);
    jstring text = NewJavaString(env_, "caf\xE9");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CharsOf(text), u"caf\u00E9");
    // The input is UTF-8 with two bytes for each accented letter; the code page needs one, so
    // three bytes come out.
    auto bytes = GetJavaStringBytes(Utf("\xC3\xA9t\xC3\xA9"), env_);
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes.get(), "\xE9t\xE9");
}

TEST_F(JavaStrings, ANamedEncodingIsUsedAndAnUnknownOneFallsBackWithoutAnException)
{
    ASSERT_TRUE(started_);
    jstring utf8 = Utf("UTF-8");
    // The default code page would read these two bytes as two characters, so a single one proves
    // the named encoding was used.
    EXPECT_EQ(CharsOf(NewJavaStringWithEncoding(env_, "\xC3\xA9", utf8)), u"\u00E9");
    auto bytes = GetJavaStringBytesWithEncoding(Utf("\xC3\xA9"), utf8, env_);
    EXPECT_STREQ(bytes.get(), "\xC3\xA9");

    jstring unknown = Utf("No-Such-Encoding-Here");
    // Java throws for an unknown encoding name. That exception has to be cleared before the
    // fallback, since most JNI calls are not allowed while one is pending.
    jstring text = NewJavaStringWithEncoding(env_, "caf\xE9", unknown);
    EXPECT_FALSE(env_->ExceptionCheck());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CharsOf(text), u"caf\u00E9");
    bytes = GetJavaStringBytesWithEncoding(Utf("\xC3\xA9"), unknown, env_);
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_STREQ(bytes.get(), "\xE9");
    std::array<char, 4> field{};
    CopyJavaStringToBufferWithEncoding(unknown, Utf("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), env_, field.data(), 4);
    EXPECT_FALSE(env_->ExceptionCheck());
    // The fallback gives one byte per letter, so four letters would fill the field; the fourth
    // gives way to the terminator.
    EXPECT_EQ(std::string(field.data(), 4), std::string("\xE9\xE9\xE9\0", 4));
}

TEST_F(JavaStrings, AFieldWithoutZeroGivesAllItsBytes)
{
    ASSERT_TRUE(started_);
    std::array<char, 48> field;
    field.fill('n');
    // No zero in the field, so the length must stop at the given 48 and not run on.
    EXPECT_EQ(env_->GetStringLength(NewJavaStringFromBuffer(48, env_, field.data())), 48);
    field[5] = '\0';
    EXPECT_EQ(env_->GetStringLength(NewJavaStringFromBuffer(48, env_, field.data())), 5);
    HostPath path{};
    std::strcpy(path.data(), "/tmp/score.xml");
    EXPECT_EQ(CharsOf(NewJavaStringFromPath(env_, path)), u"/tmp/score.xml");
}

TEST_F(JavaStrings, NullObjectsGiveNullOrTheDefaultInsteadOfACrash)
{
    ASSERT_TRUE(started_);
    EXPECT_EQ(NewJavaString(env_, nullptr), nullptr);
    EXPECT_EQ(GetJavaStringBytes(nullptr, env_), nullptr);
    EXPECT_EQ(CharsOf(NewJavaStringWithEncoding(env_, "\xE9", nullptr)), u"\u00E9");
    EXPECT_STREQ(GetJavaStringBytesWithEncoding(Utf("\xC3\xA9"), nullptr, env_).get(), "\xE9");
    std::array<char, 8> field;
    field.fill('#');
    CopyJavaStringToBuffer(nullptr, field.data(), env_, 8, true);
    EXPECT_EQ(std::string(field.data(), 8), std::string(8, '\0'));
    field.fill('#');
    // The temporary array lives until the end of the statement, so its pointer is valid throughout
    // the call.
    EXPECT_TRUE(CopyJavaStringToPath(nullptr, std::array<char, 260>{}.data(), env_));
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JavaStrings, APendingExceptionLeavesAClearedFieldAndStaysPending)
{
    ASSERT_TRUE(started_);
    // Made before the throw, because NewStringUTF must not be called with an exception pending.
    jstring text = Utf("secret");
    env_->ThrowNew(env_->FindClass("java/lang/IllegalStateException"), "pending");
    std::array<char, 8> field;
    field.fill('#');
    CopyJavaStringToBuffer(text, field.data(), env_, 8, true);
    EXPECT_EQ(std::string(field.data(), 8), std::string(8, '\0'));
    EXPECT_EQ(GetJavaStringBytes(text, env_), nullptr);
    EXPECT_EQ(NewJavaString(env_, "abc"), nullptr);
    EXPECT_TRUE(env_->ExceptionCheck());
    // Cleared only after the checks, so nothing stays pending for the JNI calls that follow.
    env_->ExceptionClear();
}

}  // namespace
}  // namespace notexio_java_strings_test
