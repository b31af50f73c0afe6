// A conversion on the JDK's VM: the file dialogs' choices reach the reader's
// and writer's option fields, also for a later call without a dialog; a
// class lacking a required member answers 0 with no alert; a converter that
// raises is a failed conversion with its alert.
#include <cstring>
#include <string>

#include "java_vm_fixture.h"
#include "notexio/jvm/conversion.h"
#include "win32/commdlg.h"
#include "win32/float_control.h"

namespace notexio_conversion_test {
namespace {

using namespace notexio;

// Drives ImportXml, ExportXml and the two file choosers on a running VM and reads the outcome back
// from static fields of the reader and writer classes. A test queues dialog answers with the Stv
// calls, runs a chooser, then converts and checks which option fields arrived. The picks are kept
// in Choices(), outside the fixture, so a chooser call also shapes later conversions; SetUp
// therefore resets them together with the dialog script and its log. The tests assert started_
// first, because the helpers use env_ without a check.
class Conversion : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        Choices() = DialogChoices();
        StvClearOpenFileScript();
        StvClearOpenFileLog();
    }
    jclass Type(const char* name) { return env_->FindClass(name); }
    bool StaticBool(const char* className, const char* field)
    {
        jclass type = Type(className);
        return env_->GetStaticBooleanField(type, env_->GetStaticFieldID(type, field, "Z")) != JNI_FALSE;
    }
    int StaticInt(const char* className, const char* field)
    {
        jclass type = Type(className);
        return env_->GetStaticIntField(type, env_->GetStaticFieldID(type, field, "I"));
    }
    std::string StaticString(const char* className, const char* field)
    {
        jclass type = Type(className);
        auto text = static_cast<jstring>(
            env_->GetStaticObjectField(type, env_->GetStaticFieldID(type, field, "Ljava/lang/String;")));
        // A null field comes back as the text <null>, so a comparison fails with a readable
        // message and GetStringUTFChars is not handed a null.
        if (!text)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        // The characters belong to the VM and are gone after the release, so they are copied
        // first.
        std::string copy = chars;
        env_->ReleaseStringUTFChars(text, chars);
        return copy;
    }
    void SetStaticBool(const char* className, const char* field, bool value)
    {
        jclass type = Type(className);
        env_->SetStaticBooleanField(type, env_->GetStaticFieldID(type, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    }
};

TEST_F(Conversion, ImportHandsOverPathWindowAndOptionsAndAnswersTheReader)
{
    ASSERT_TRUE(started_);
    // Puts the control word in a fixed state, so the check after the import does not depend on
    // what ran before.
    _control87(0x037F, 0xFFFF);
    SetStaticBool(kReaderClassName, "answer", true);
    const HWND window = reinterpret_cast<HWND>(uintptr_t(0x1234));
    EXPECT_EQ(ImportXml(window, "/tmp/score.xml", 0x101), 1);
    EXPECT_EQ(StaticInt(kReaderClassName, "lastHwnd"), 0x1234);
    EXPECT_EQ(StaticString(kReaderClassName, "lastPath"), "/tmp/score.xml");
    EXPECT_TRUE(StaticBool(kReaderClassName, "lastMismatchWarned"));
    EXPECT_FALSE(StaticBool(kReaderClassName, "lastOpenCompressed")) << "uncompressed before any dialog";
    EXPECT_EQ(State().hostWindow, window);
    // A mask of 0 makes this call read the control word without changing it.
    EXPECT_EQ(_control87(0, 0), kJavaFloatControlWord) << "53-bit precision, nearest, all masked";

    SetStaticBool(kReaderClassName, "answer", false);
    // 0x100 has a low byte of 0 and arrives as false, where 0x101 above has a low byte of 1 and
    // arrived as true.
    EXPECT_EQ(ImportXml(nullptr, "/tmp/score.xml", 0x100), 0) << "only the flag's low byte counts";
    EXPECT_EQ(StaticInt(kReaderClassName, "lastHwnd"), 0);
    EXPECT_FALSE(StaticBool(kReaderClassName, "lastMismatchWarned"));
    // A reader that answers false gives 0 silently; the alert is kept for one that raises.
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

TEST_F(Conversion, OpenFilterTwoMakesLaterImportsReadCompressed)
{
    ASSERT_TRUE(started_);
    char path[kXmlPathSize] = {};
    StvPushFileDialogFilter(2);
    StvPushOpenFileAnswer("/tmp/packed.mxl");
    ASSERT_TRUE(ChooseXmlFileToOpen(path));
    EXPECT_STREQ(path, "/tmp/packed.mxl");
    EXPECT_TRUE(Choices().openCompressed);
    EXPECT_EQ(notexio_fake_host::Get().redraws, 1);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    // The log holds the index the dialog opened with, 1, not the 2 that was picked. The pick shows
    // up as the preselection of the next dialog.
    EXPECT_EQ(record.filterIndex, 1u);
    EXPECT_STREQ(record.filter, "Alle Notexio-Dateien (*.mxl, *.xml)|*.mxl;*.xml|Notexio-2.0-Dateien (*.mxl)|*.mxl|"
                                "Notexio-Dateien (*.xml)|*.xml|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(record.flags, DWORD(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_STREQ(record.title, "Notexio Import");
    EXPECT_STREQ(record.defExt, "xml");

    // The host's own open command, with no dialog.
    EXPECT_EQ(ImportXml(nullptr, "/tmp/packed.mxl", 1), 0);
    EXPECT_TRUE(StaticBool(kReaderClassName, "lastOpenCompressed"));

    // The next dialog preselects filter 2; a cancel keeps every choice.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(ChooseXmlFileToOpen(path));
    ASSERT_TRUE(StvGetOpenFileLog(1, &record));
    EXPECT_EQ(record.filterIndex, 2u);
    // The default extension follows the remembered filter: xml for 1, mxl for 2.
    EXPECT_STREQ(record.defExt, "mxl");
    EXPECT_TRUE(Choices().openCompressed);
    EXPECT_EQ(notexio_fake_host::Get().redraws, 1);
}

TEST_F(Conversion, SaveFiltersChooseTheWritersFormat)
{
    ASSERT_TRUE(started_);
    const struct {
        int filter;
        // At most one flag is set per filter. All four run in one test, so filter 3 after filter 2
        // also proves that the earlier flag is cleared again.
        bool compressed, version11, version10;
    } cases[] = {{1, false, false, false}, {2, true, false, false}, {3, false, true, false}, {4, false, false, true}};
    for (const auto& c : cases) {
        // The buffer works both ways: the dialog gets "Etude" as its start name, and the chosen
        // path replaces it.
        char path[kXmlPathSize] = "Etude";
        StvPushFileDialogFilter(c.filter);
        StvPushOpenFileAnswer("/tmp/out.xml");
        ASSERT_TRUE(ChooseXmlFileToSave(path)) << c.filter;
        EXPECT_EQ(ExportXml(nullptr, path, 1), 0) << c.filter;
        EXPECT_EQ(StaticBool(kWriterClassName, "lastCompressed"), c.compressed) << c.filter;
        EXPECT_EQ(StaticBool(kWriterClassName, "lastVersion11"), c.version11) << c.filter;
        EXPECT_EQ(StaticBool(kWriterClassName, "lastVersion10"), c.version10) << c.filter;
        EXPECT_TRUE(StaticBool(kWriterClassName, "lastNumberingWarned")) << c.filter;
        EXPECT_EQ(StaticString(kWriterClassName, "lastPath"), "/tmp/out.xml") << c.filter;
    }
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.save);
    EXPECT_STREQ(record.startFile, "Etude");
    EXPECT_STREQ(record.title, "Notexio Export");
    EXPECT_EQ(record.flags, DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN));
    EXPECT_EQ(std::string(record.filter).substr(0, 28), "Notexio-2.0-Dateien (*.xml)|");
}

TEST_F(Conversion, AConverterThatRaisesFailsWithTheImportAlert)
{
    ASSERT_TRUE(started_);
    SetStaticBool(kReaderClassName, "answer", true);
    // Raising wins over the answer of true set above, so the result is 0.
    SetStaticBool(kReaderClassName, "raise", true);
    EXPECT_EQ(ImportXml(nullptr, "/tmp/x.xml", 1), 0);
    EXPECT_EQ(notexio_fake_host::AlertIds(), std::vector<int16_t>{29});
    EXPECT_FALSE(env_->ExceptionCheck()) << "nothing is left pending";
}

// Starts the VM with a jar whose reader has no read method and whose writer has no compressed
// field. The override does not call Conversion::SetUp, so its resets do not run and a test here
// sets the choices it relies on.
class PlainWriterConversion : public Conversion {
protected:
    void SetUp() override { StartWith(NOTEXIO_PLAIN_WRITER_JAR); }
};

TEST_F(PlainWriterConversion, AReaderWithoutReadAnswersNothingDoneWithNoAlert)
{
    ASSERT_TRUE(started_);
    EXPECT_EQ(ImportXml(nullptr, "/tmp/x.xml", 1), 0);
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
    // A failed JNI method lookup leaves a NoSuchMethodError pending, so the import has to clear it
    // before it returns.
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(PlainWriterConversion, AWriterWithoutTheCompressedFieldStillExports)
{
    ASSERT_TRUE(started_);
    SetStaticBool(kWriterClassName, "answer", true);
    // Asks for the very option this writer lacks; version 1.1, set beside it, shows that the
    // remaining options are still written.
    Choices().saveCompressed = true;
    Choices().saveAsVersion11 = true;
    EXPECT_EQ(ExportXml(nullptr, "/tmp/plain.xml", 0), 1);
    EXPECT_TRUE(StaticBool(kWriterClassName, "lastVersion11"));
    EXPECT_FALSE(StaticBool(kWriterClassName, "lastNumberingWarned"));
    EXPECT_TRUE(notexio_fake_host::Get().alerts.empty());
}

}  // namespace
}  // namespace notexio_conversion_test
