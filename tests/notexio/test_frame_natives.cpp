// The entry-frame natives on the JDK's VM against the fake host's frames:
// the layout a Tgf asks for picks the words of every frame call, entries
// and notes cross by their records' addresses, and bad addresses, indices
// and note counts are refused.
#include <string>

#include "java_vm_fixture.h"
#include "notexio/natives/frame_natives.h"
#include "stv/plugins/plugin_frames.h"
#include "win32/low_heap.h"

namespace notexio_frame_natives_test {
namespace {

using namespace notexio;

class FrameNatives : public notexio_test::JavaVmTest {
protected:
    jobject Make(const char* name)
    {
        jclass type = env_->FindClass((std::string("com/brevanti/staviotools/") + name).c_str());
        return env_->AllocObject(type);
    }
    jfieldID Field(jobject object, const char* name, const char* type)
    {
        return env_->GetFieldID(env_->GetObjectClass(object), name, type);
    }
    jint Int(jobject object, const char* name) { return env_->GetIntField(object, Field(object, name, "I")); }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Field(object, name, "S")); }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Field(object, name, "I"), value); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Field(object, name, "S"), value);
    }
    // A Tgf of the layout `version`, loaded from the fake host.
    jobject Loaded(uint32_t version)
    {
        jobject tgf = Make("Tgf");
        SetInt(tgf, "versionValue", jint(version));
        const jint handle = LoadTgfNative(env_, nullptr, tgf, 0, 2, 7, 1, JNI_FALSE);
        EXPECT_NE(handle, 0);
        SetInt(tgf, "ptr", handle);
        return tgf;
    }
    std::vector<std::pair<char, uint32_t>>& Calls() { return notexio_fake_host::Get().frameCalls; }
};

TEST_F(FrameNatives, AnOlderLayoutLoadsWithItsWordAndSavesAndFreesWithTheOldestOne)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::Get().frameNoteCounts = {1, 2};
    jobject tgf = Loaded(0x0A000000);
    EXPECT_EQ(Short(tgf, "numEntries"), 2);
    EXPECT_EQ(Short(tgf, "meas"), 7);
    EXPECT_EQ(Short(tgf, "inst"), 102);
    EXPECT_EQ(Int(tgf, "ptp"), 0);
    EXPECT_EQ(Short(tgf, "numTuplets"), 0);
    EXPECT_TRUE(SaveTgfNative(env_, nullptr, tgf));
    EXPECT_EQ(GetTgfDurationNative(env_, nullptr, tgf), 4096);
    EXPECT_EQ(FreeTgfNative(env_, nullptr, tgf), 0);
    const std::vector<std::pair<char, uint32_t>> expected = {
        {'L', 0x0A000000}, {'S', 0x09000000}, {'U', 0x0A000000}, {'F', 0x09000000}};
    EXPECT_EQ(Calls(), expected);
    // The freed handle is no frame any more.
    EXPECT_FALSE(SaveTgfNative(env_, nullptr, tgf));
    EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(FrameNatives, EntriesAndNotesCrossByTheirRecordsAddresses)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::Get().frameNoteCounts = {13, 2, 0};
    jobject tgf = Loaded(0x10000000);
    EXPECT_EQ(Int(tgf, "ptp"), 0x10);
    jobject entry = Make("Entry");
    EXPECT_FALSE(GetEntryNative(env_, nullptr, entry, tgf, 3));
    EXPECT_FALSE(GetEntryNative(env_, nullptr, entry, tgf, -1));
    ASSERT_TRUE(GetEntryNative(env_, nullptr, entry, tgf, 1));
    EXPECT_EQ(Int(entry, "exentry"), GetExentryNative(env_, nullptr, tgf, 1));
    EXPECT_EQ(Int(entry, "entnum"), 1001);
    EXPECT_EQ(Int(entry, "elldur"), 1024);

    // setEntry writes what the converter may change and keeps the rest.
    SetInt(entry, "entnum", 77);
    SetShort(entry, "numNotes", 1);
    SetInt(entry, "elldur", 5);
    SetInt(entry, "actdur", 6);
    SetShort(entry, "clef", 9);
    ASSERT_TRUE(SetEntryNative(env_, nullptr, entry));
    const auto* record = static_cast<const EXENTRY*>(LowHeapPointer(uint32_t(Int(entry, "exentry"))));
    EXPECT_EQ(record->entnum, 77);
    EXPECT_EQ(record->numNotes, 1);
    EXPECT_EQ(record->elldur, 1024);
    EXPECT_EQ(record->actdur, 1024);
    EXPECT_EQ(record->clef, 3);
    for (const jshort bad : {jshort(13), jshort(-1)}) {
        SetShort(entry, "numNotes", bad);
        EXPECT_FALSE(SetEntryNative(env_, nullptr, entry)) << bad;
    }
    EXPECT_EQ(record->numNotes, 1);
    SetInt(entry, "exentry", 0x5000);
    SetShort(entry, "numNotes", 1);
    EXPECT_FALSE(SetEntryNative(env_, nullptr, entry)) << "no live record there";

    // Notes: index 12 is refused even with a count of 13.
    const jint first = GetExentryNative(env_, nullptr, tgf, 0);
    jobject note = Make("Note");
    ASSERT_TRUE(GetNoteNative(env_, nullptr, note, first, 11));
    EXPECT_EQ(Short(note, "noteID"), 12);
    EXPECT_FALSE(GetNoteNative(env_, nullptr, note, first, 12));
    EXPECT_FALSE(GetNoteNative(env_, nullptr, note, first, -1));
    EXPECT_FALSE(GetNoteNative(env_, nullptr, note, 0, 0));
    EXPECT_FALSE(GetNoteNative(env_, nullptr, note, first + 4, 0)) << "inside a record, not at one";
    SetShort(note, "alteration", -1);
    ASSERT_TRUE(SetNoteNative(env_, nullptr, note, first, 11));
    const auto* firstRecord = static_cast<const EXENTRY*>(LowHeapPointer(uint32_t(first)));
    EXPECT_EQ(firstRecord->notes[11].alteration, -1);

    // Frame notes for MIDI count from 1.
    EXPECT_EQ(TgfNoteToMidiNative(env_, nullptr, tgf, 1, 1, 0), 60);
    EXPECT_EQ(TgfNoteToMidiNative(env_, nullptr, tgf, 0, 1, 0), -1);
    EXPECT_EQ(TgfNoteToMidiNative(env_, nullptr, tgf, 1, 13, 0), -1);
    EXPECT_EQ(TgfNoteToMidiNative(env_, nullptr, tgf, 4, 1, 0), -1);
    FreeTgfNative(env_, nullptr, tgf);
}

TEST_F(FrameNatives, InsertingRefreshesTheHeaderWithBlankEntries)
{
    ASSERT_TRUE(started_);
    notexio_fake_host::Get().frameNoteCounts = {1, 1, 1};
    jobject tgf = Loaded(0x10000000);
    const jint before = Int(tgf, "pent");
    ASSERT_TRUE(InsertExentryNative(env_, nullptr, tgf, 0, 2));
    EXPECT_EQ(Short(tgf, "numEntries"), 5);
    EXPECT_NE(Int(tgf, "pent"), before);
    jobject entry = Make("Entry");
    ASSERT_TRUE(GetEntryNative(env_, nullptr, entry, tgf, 1));
    EXPECT_EQ(Int(entry, "entnum"), 0);
    ASSERT_TRUE(GetEntryNative(env_, nullptr, entry, tgf, 2));
    EXPECT_EQ(Int(entry, "entnum"), 1000);
    EXPECT_FALSE(InsertExentryNative(env_, nullptr, tgf, 9, 1));
    EXPECT_EQ(Short(tgf, "numEntries"), 5);
    FreeTgfNative(env_, nullptr, tgf);
}

TEST_F(FrameNatives, AnEmptyLayerHasNoFirstEntryAndABadHandleNoFrame)
{
    ASSERT_TRUE(started_);
    jobject tgf = Loaded(0x10000000);
    EXPECT_EQ(Short(tgf, "numEntries"), 0);
    jobject entry = Make("Entry");
    EXPECT_FALSE(GetEntryNative(env_, nullptr, entry, tgf, 0));
    EXPECT_EQ(GetExentryNative(env_, nullptr, tgf, 0), 0);
    FreeTgfNative(env_, nullptr, tgf);
    SetInt(tgf, "ptr", 0x7000);
    EXPECT_EQ(GetTgfDurationNative(env_, nullptr, tgf), 0);
    EXPECT_FALSE(InsertExentryNative(env_, nullptr, tgf, 0, 1));
    EXPECT_EQ(TgfNoteToMidiNative(env_, nullptr, tgf, 1, 1, 0), -1);
}

TEST_F(FrameNatives, TupletsComeOnlyFromTheCurrentLayoutsLiveList)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    jobject info = Make("TupletInfo");
    jobject definition = Make("Tuplet");
    env_->SetObjectField(info, Field(info, "tpDef", "Lcom/brevanti/staviotools/Tuplet;"), definition);
    SetShort(definition, "endEnt", 7);

    jobject old = Loaded(0x0A000000);
    EXPECT_FALSE(GetTupletInfoNative(env_, nullptr, info, old, 0)) << "the older layout has none";
    FreeTgfNative(env_, nullptr, old);
    jobject unlisted = Loaded(0x10000000);
    EXPECT_FALSE(GetTupletInfoNative(env_, nullptr, info, unlisted, 0)) << "a tuplet address that is no live list";
    FreeTgfNative(env_, nullptr, unlisted);

    host.frameTuplets = 2;
    jobject tgf = Loaded(0x10000000);
    EXPECT_EQ(Short(tgf, "numTuplets"), 2);
    ASSERT_TRUE(GetTupletInfoNative(env_, nullptr, info, tgf, 1));
    EXPECT_EQ(Short(info, "stoff"), 1);
    EXPECT_EQ(Short(info, "enoff"), 3);
    EXPECT_EQ(Int(info, "tupPeriod"), 2048);
    EXPECT_EQ(Short(definition, "tupNum"), 3);
    EXPECT_EQ(Short(definition, "slope"), 9);
    EXPECT_EQ(Short(definition, "endEnt"), 0);
    EXPECT_FALSE(GetTupletInfoNative(env_, nullptr, info, tgf, 2));
    EXPECT_FALSE(GetTupletInfoNative(env_, nullptr, info, tgf, -1));
}

TEST_F(FrameNatives, ACaretCommandChangesTheFontFieldsAndAnswersTheRest)
{
    ASSERT_TRUE(started_);
    jobject raw = Make("RawText");
    SetShort(raw, "size", 12);
    SetInt(raw, "red", 200);
    const auto Parse = [&](const char* text) -> std::string {
        auto rest = static_cast<jstring>(ParseCaretCommandNative(env_, nullptr, raw, env_->NewStringUTF(text)));
        if (!rest)
            return "<null>";
        const char* chars = env_->GetStringUTFChars(rest, nullptr);
        std::string copy = chars;
        env_->ReleaseStringUTFChars(rest, chars);
        return copy;
    };
    const auto Literal = [&] { return env_->GetBooleanField(raw, Field(raw, "singleCaret", "Z")) != JNI_FALSE; };
    EXPECT_EQ(Parse("^^after"), "after");
    EXPECT_TRUE(Literal());
    EXPECT_EQ(Short(raw, "size"), 12) << "the font fields stay";
    EXPECT_EQ(Int(raw, "red"), 200);
    EXPECT_EQ(Parse("^size(36)rest"), "rest");
    EXPECT_FALSE(Literal());
    EXPECT_EQ(Short(raw, "size"), 36);
    EXPECT_EQ(Parse("^font(1)x"), "<null>") << "a place outside the text is not read";
}

}  // namespace
}  // namespace notexio_frame_natives_test
