// The metrics natives on the JDK's VM: the generation a Java object asks
// for picks the host's call and word, note reports stop at twelve, the
// newer records' attachment lists become Java arrays (empty, not null, for
// none or for an address that is no live list) and go back to the host.
#include <string>

#include "java_vm_fixture.h"
#include "notexio/natives/frame_natives.h"
#include "notexio/natives/metrics_natives.h"

namespace notexio_metrics_natives_test {
namespace {

using namespace notexio;

// Builds Java metrics objects through JNI, hands them to the natives and reads the fields back,
// while the fake host supplies known numbers and counts the records returned to it. The
// versionValue in an object picks the generation: with 0x10000000 the records carry attachments
// and must go back to the host, with 0x0D000000 nothing is freed. Settings such as metricsNotes,
// metricsFail and frameNoteCounts are made on the fake host before the call they affect, and
// metricsVersions keeps the version words it was asked with.
class MetricsNatives : public notexio_test::JavaVmTest {
protected:
    jclass Type(const char* name)
    {
        return env_->FindClass((std::string("com/brevanti/staviotools/") + name).c_str());
    }
    // AllocObject runs no constructor: numbers start at 0 and references at null, which later
    // checks use as the sign of an untouched field.
    jobject Make(const char* name) { return env_->AllocObject(Type(name)); }
    jfieldID Field(jobject object, const char* name, const char* type)
    {
        // Name and type signature must both match the Java class; otherwise the result is null and
        // a NoSuchFieldError is pending.
        return env_->GetFieldID(env_->GetObjectClass(object), name, type);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Field(object, name, "I")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Field(object, name, "I"), value); }
    jobject Object(jobject object, const char* name, const char* type)
    {
        return env_->GetObjectField(object, Field(object, name, type));
    }
    // An EntryMetrics the way the converter makes one: rectangles and
    // twelve note reports in place.
    jobject EntryMetrics(uint32_t version)
    {
        jobject metrics = Make("EntryMetrics");
        SetInt(metrics, "versionValue", jint(version));
        // Both rectangles are null after AllocObject, so each gets an object of its own here.
        for (const char* rect : {"headRect", "stemRect"})
            env_->SetObjectField(metrics, Field(metrics, rect, "Lcom/brevanti/staviotools/EntryMetrics$ERect;"),
                                 Make("EntryMetrics$ERect"));
        jclass noteType = Type("EntryMetrics$NoteMetrics");
        jobjectArray reports = env_->NewObjectArray(12, noteType, nullptr);
        // Each slot needs its own object; a single one given to NewObjectArray as the initial
        // element would be shared by all twelve.
        for (int j = 0; j < 12; ++j)
            env_->SetObjectArrayElement(reports, j, env_->AllocObject(noteType));
        env_->SetObjectField(metrics, Field(metrics, "noteReports", "[Lcom/brevanti/staviotools/EntryMetrics$NoteMetrics;"),
                             reports);
        return metrics;
    }
    jint ReportHval(jobject metrics, int j)
    {
        auto reports = static_cast<jobjectArray>(
            Object(metrics, "noteReports", "[Lcom/brevanti/staviotools/EntryMetrics$NoteMetrics;"));
        return Int(env_->GetObjectArrayElement(reports, j), "hval");
    }
    // Gives -1 for a null array, so that it can't pass for the empty array of length 0 which the
    // natives must deliver.
    jsize AttachLength(jobject object)
    {
        jobject array = Object(object, "attach", "[Lcom/brevanti/staviotools/Attachment;");
        return array ? env_->GetArrayLength(static_cast<jarray>(array)) : -1;
    }
};

TEST_F(MetricsNatives, TheNewerGenerationCopiesTwelveReportsAndItsAttachmentsAndGivesThemBack)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    // More notes than the twelve report slots, so the copy has to stop at index 11, whose hval is
    // 1000 + 11.
    host.metricsNotes = 14;
    jobject metrics = EntryMetrics(0x10000000);
    jobject measure = Make("MeasureMetrics");
    ASSERT_TRUE(GetEntryMetricsNative(env_, nullptr, 1, 2, 3, metrics, measure, JNI_FALSE));
    EXPECT_EQ(Int(metrics, "vdu"), 30);
    EXPECT_EQ(Int(Object(metrics, "headRect", "Lcom/brevanti/staviotools/EntryMetrics$ERect;"), "left"), 5);
    EXPECT_EQ(ReportHval(metrics, 11), 1011);
    ASSERT_EQ(AttachLength(metrics), 2);
    auto attach = static_cast<jobjectArray>(Object(metrics, "attach", "[Lcom/brevanti/staviotools/Attachment;"));
    jobject second = env_->GetObjectArrayElement(attach, 1);
    EXPECT_EQ(Int(second, "tagValue"), 107);
    EXPECT_EQ(Int(second, "cpy"), 113);
    EXPECT_EQ(Int(measure, "leftEdge"), 77);
    EXPECT_EQ(AttachLength(measure), 2);
    // The values were copied into Java first; each host record then goes back exactly once.
    EXPECT_EQ(host.entryMetricsFreed, 1);
    EXPECT_EQ(host.measureMetricsFreed, 1);
}

TEST_F(MetricsNatives, TheOlderGenerationLeavesReportsPastTheNoteCountAndFillsTheMeasureOnFailureFromItsWord)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    jobject metrics = EntryMetrics(0x0D000000);
    ASSERT_TRUE(GetEntryMetricsNative(env_, nullptr, 1, 2, 3, metrics, nullptr, JNI_FALSE));
    EXPECT_EQ(ReportHval(metrics, 2), 1002);
    // The 0 is what AllocObject left there, so slot 3 was not written. Slot 2, the third note, has
    // 1002.
    EXPECT_EQ(ReportHval(metrics, 3), 0) << "past the entry's three notes";
    EXPECT_EQ(host.entryMetricsFreed, 0);

    host.metricsFail = true;
    // When the host's call fails, the measure is still filled at 0x0E000000 (left is 1200) but
    // stays at 0 at 0x0D000000. New objects in each pass keep the first result from showing up in
    // the second.
    for (const auto& [version, filled] : {std::pair<uint32_t, bool>{0x0E000000, true}, {0x0D000000, false}}) {
        jobject entry = EntryMetrics(version);
        jobject measure = Make("MeasureMetrics");
        EXPECT_FALSE(GetEntryMetricsNative(env_, nullptr, 1, 2, 3, entry, measure, JNI_FALSE));
        EXPECT_EQ(Int(measure, "left"), filled ? 1200 : 0) << std::hex << version;
    }
}

TEST_F(MetricsNatives, AFramesMetricsUseItsLayoutsWordAndTheMeasureAlwaysItsAttachments)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    host.frameNoteCounts = {1, 1};
    // The layout's word becomes the host's word: 0x0A000000 stays, 0x0A010000 asks with
    // 0x0E000000, and 0x10000000 stays.
    for (const uint32_t version : {0x0A000000u, 0x0A010000u, 0x10000000u}) {
        jobject tgf = Make("Tgf");
        SetInt(tgf, "versionValue", jint(version));
        // The later natives receive only the tgf object, so the address of the loaded frame must
        // be stored in ptr before they are called, and it is needed until FreeTgfNative.
        SetInt(tgf, "ptr", LoadTgfNative(env_, nullptr, tgf, 0, 1, 1, 0, JNI_FALSE));
        jobjectArray all = env_->NewObjectArray(2, Type("EntryMetrics"), nullptr);
        for (int i = 0; i < 2; ++i)
            env_->SetObjectArrayElement(all, i, EntryMetrics(version));
        ASSERT_TRUE(GetTgfEntryMetricsNative(env_, nullptr, tgf, all, nullptr, JNI_FALSE)) << std::hex << version;
        EXPECT_EQ(Int(env_->GetObjectArrayElement(all, 1), "vdu"), 20);
        // A shorter Java array: the host still has room for both records.
        jobjectArray none = env_->NewObjectArray(0, Type("EntryMetrics"), nullptr);
        EXPECT_TRUE(GetTgfEntryMetricsNative(env_, nullptr, tgf, none, nullptr, JNI_FALSE));
        FreeTgfNative(env_, nullptr, tgf);
    }
    // Every word appears twice because each pass asks two times, once with the full array and once
    // with the empty one.
    EXPECT_EQ(host.metricsVersions,
              (std::vector<uint32_t>{0x0A000000, 0x0A000000, 0x0E000000, 0x0E000000, 0x10000000, 0x10000000}));
    // Two entries in each of the two calls at 0x10000000 make 4, so records are returned even when
    // the Java array had no room for them. The two older words add none.
    EXPECT_EQ(host.entryMetricsFreed, 4) << "each newer record goes back once";

    jobject measure = Make("MeasureMetrics");
    // An address that names no live block; the count must drop to 0 along with the array, so that
    // the two agree.
    host.attachmentAddress = 0x6000;
    ASSERT_TRUE(GetMeasureMetricsNative(env_, nullptr, 1, 1, measure, JNI_FALSE));
    EXPECT_EQ(Int(measure, "leftEdge"), 77);
    EXPECT_EQ(Int(measure, "attachCount"), 0);
    EXPECT_EQ(AttachLength(measure), 0) << "a list that is no live block is empty, not read";
}

}  // namespace
}  // namespace notexio_metrics_natives_test
