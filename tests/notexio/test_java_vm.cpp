// The JDK's VM started by the plug-in on the hand-written converter jar:
// every class and member of the contract cached, Pdk's natives registered
// and answering the converter; a jar lacking one field fails the start and
// destroys the VM.
#include <string>
#include <vector>

#include "java_vm_fixture.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/plugin/menu_commands.h"
#include "win32/winbase.h"

namespace notexio_java_vm_test {
namespace {

using namespace notexio;

class JavaVm : public notexio_test::JavaVmTest {
protected:
    jclass Pdk() { return env_->FindClass(kPdkClassName); }
};

TEST_F(JavaVm, StartsWithEveryClassAndMemberCached)
{
    ASSERT_TRUE(started_);
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
    EXPECT_EQ(CachedClassCount(), 148);
    EXPECT_EQ(CachedMethodCount(), 7);
    // The last terms: the accidental, alteration, dot, notehead and tie
    // fields, those of beams and stems, and those of articulations,
    // expressions, smart-shape marks and playback values, then those of
    // lyrics, chord symbols, cross-staff, tablature and percussion notes,
    // those of smart shapes and their measure marks, and those of texts,
    // expressions and text repeats; then those of the regions, pages,
    // instruments, fonts, files, fretboards, ossias and playback records.
    // 83 of the core classes and 1,129 of the groups: each inherited field
    // counted once, on the class that declares it, and the file descriptor
    // with the six fields its class declares.
    EXPECT_EQ(CachedFieldCount(), 83 + 1129);
    EXPECT_NE(CachedField("Other", "cmper"), nullptr);
    EXPECT_NE(CachedField("MeasureMetrics", "versionValue"), nullptr);
    EXPECT_NE(CachedField("Header$FileVersionInfo", "fileVersion"), nullptr);
    EXPECT_NE(CachedConstructor("Attachment"), nullptr);
    EXPECT_NE(CachedClass("Kinetica"), nullptr);
    EXPECT_EQ(CachedField("Other", "noSuchField"), nullptr);
    EXPECT_FALSE(State().javaFailed);
}

TEST_F(JavaVm, InheritedFieldsAnswerWithTheIdOfTheDeclaringClass)
{
    ASSERT_TRUE(started_);
    const struct {
        const char* derived;
        const char* base;
        const char* field;
    } cases[] = {
        {"TextExpression", "Expression", "value"},
        {"TextExpression", "Expression", "noteYadjustEntry"},
        {"ShapeExpression", "Expression", "category"},
        {"LyricBaseline", "Baseline", "offset"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(CachedField(c.base, c.field), nullptr) << c.base << "." << c.field;
        EXPECT_EQ(CachedField(c.derived, c.field), CachedField(c.base, c.field)) << c.derived << "." << c.field;
    }
    // The classes' own fields stay their own, and a base has none of them.
    EXPECT_NE(CachedField("TextExpression", "descText"), nullptr);
    EXPECT_NE(CachedField("ShapeExpression", "shapedef"), nullptr);
    EXPECT_EQ(CachedField("Expression", "shapedef"), nullptr);
    EXPECT_EQ(CachedField("Baseline", "lyricNumber"), nullptr);
}

TEST_F(JavaVm, TheConverterReachesTheRegisteredNatives)
{
    ASSERT_TRUE(started_);
    ExtensionVersion(0x0E000000);
    jclass pdk = Pdk();
    ASSERT_NE(pdk, nullptr);
    const struct {
        const char* name;
        jint value;
    } ints[] = {{"getMajorVersion", 4}, {"getMinorVersion", 0}, {"stavioVersion", 0x0E000000}, {"sxtVersion", 1}};
    for (const auto& c : ints) {
        jmethodID method = env_->GetStaticMethodID(pdk, c.name, "()I");
        ASSERT_NE(method, nullptr) << c.name;
        EXPECT_EQ(env_->CallStaticIntMethod(pdk, method), c.value) << c.name;
        ASSERT_FALSE(env_->ExceptionCheck()) << c.name;
    }
    jmethodID dtd = env_->GetStaticMethodID(pdk, "getPartwiseDtdPath", "()Ljava/lang/String;");
    auto path = static_cast<jstring>(env_->CallStaticObjectMethod(pdk, dtd));
    ASSERT_FALSE(env_->ExceptionCheck());
    ASSERT_NE(path, nullptr);
    const char* text = env_->GetStringUTFChars(path, nullptr);
    EXPECT_EQ(std::string(text), folder_->Path().string() + "/DTD/partwise.dtd");
    env_->ReleaseStringUTFChars(path, text);
    // A record native refuses a null object.
    jmethodID load = env_->GetStaticMethodID(pdk, "loadOther", "(Lcom/brevanti/staviotools/Other;SSI)Z");
    EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk, load, nullptr, jshort(1), jshort(0), jint(0)));
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JavaVm, ASecondStartIsNotNeededAndTerminateReleasesTheClasses)
{
    ASSERT_TRUE(started_);
    EXPECT_TRUE(EnsureJavaVM());
    ExtensionTerminate(nullptr);
    EXPECT_EQ(CachedClassCount(), 0);
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

class JavaVmLackingField : public notexio_test::JavaVmTest {
protected:
    void SetUp() override { StartWith(NOTEXIO_LACKING_JAR); }
};

TEST_F(JavaVmLackingField, OneMissingFieldFailsTheStartAndDestroysTheVm)
{
    EXPECT_FALSE(started_);
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{32});
    EXPECT_TRUE(State().javaFailed);
    EXPECT_EQ(Runtime().vm, nullptr);
    EXPECT_EQ(Runtime().env, nullptr);
    EXPECT_EQ(CachedClassCount(), 0);
    // The VM library reports no VM any more.
    GetCreatedJavaVMsProc created = GetCreatedJavaVMs();
    ASSERT_NE(created, nullptr);
    JavaVM* vm = nullptr;
    jsize count = -1;
    EXPECT_EQ(created(&vm, 1, &count), 0);
    EXPECT_EQ(count, 0);
    // Later attempts fail at once; the end of the plug-in calls no JNI.
    EXPECT_FALSE(StartJavaVM());
    EXPECT_EQ(notexio_fake_host::AlertIds(), (std::vector<int16_t>{32, 31}));
    ExtensionTerminate(nullptr);
    EXPECT_EQ(notexio_fake_host::Get().alerts.size(), 2u);
}

}  // namespace
}  // namespace notexio_java_vm_test
