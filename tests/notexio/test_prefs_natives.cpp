// Preference and clef-definition natives on the JDK's VM against the fake
// host's record store: odd offsets, bytes and wide fields in their forms,
// the tuplet layouts by version, the number given as the key.
#include <string>
#include <tuple>

#include "java_vm_fixture.h"
#include "notexio/natives/prefs_natives.h"

namespace notexio_prefs_natives_test {
namespace {

using namespace notexio;

constexpr uint32_t kChordPrefs = 0x70666370;
constexpr uint32_t kGeneralPrefs = 0x70666770;
constexpr uint32_t kTupletPrefs = 0x70665450;
constexpr uint32_t kClefDef = 0x67626366;

// Each test plants raw bytes in the fake host with PutOther, builds a Java object with Make, lets
// a native copy between the two, and looks at the result through the object's fields or through
// Stored.
class PrefsNatives : public notexio_test::JavaVmTest {
protected:
    void SetUp() override
    {
        JavaVmTest::SetUp();
        // Set after the base SetUp, so the flag holds whatever that does to the host. Without it
        // loads and saves would not work against the records the tests plant.
        notexio_fake_host::Get().useRecordStore = true;
    }
    // AllocObject runs no constructor, so fields start at zero, and the tag and version must be
    // set by hand. The natives are handed no tag of their own: they take it from tagValue, which
    // is why a test can pair a class with a foreign tag.
    jobject Make(const char* name, uint32_t tag, uint32_t version = 0x10000000)
    {
        jobject object =
            env_->AllocObject(env_->FindClass((std::string("com/brevanti/staviotools/") + name).c_str()));
        SetInt(object, "tagValue", jint(tag));
        if (jfieldID field = env_->GetFieldID(env_->GetObjectClass(object), "versionValue", "I"))
            env_->SetIntField(object, field, jint(version));
        return object;
    }
    jfieldID Field(jobject object, const char* name, const char* type)
    {
        return env_->GetFieldID(env_->GetObjectClass(object), name, type);
    }
    void SetInt(jobject object, const char* name, jint value) { env_->SetIntField(object, Field(object, name, "I"), value); }
    jshort Short(jobject object, const char* name) { return env_->GetShortField(object, Field(object, name, "S")); }
    void SetShort(jobject object, const char* name, jshort value)
    {
        env_->SetShortField(object, Field(object, name, "S"), value);
    }
    bool Bool(jobject object, const char* name) { return env_->GetBooleanField(object, Field(object, name, "Z")); }
    // Gives a reference to the host's own record rather than a copy, so a look after a save sees
    // the bytes just written. The second half of the key is 0, as in the PutOther calls here.
    std::vector<uint8_t>& Stored(uint32_t tag, uint16_t number)
    {
        return notexio_fake_host::Get().records[{tag, notexio_fake_host::OtherKey(number, 0)}];
    }
};

TEST_F(PrefsNatives, ChordPreferencesKeepTheirByteAndOddWord)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> record(11, 0);
    record[0] = 0xFF;
    // Any value but 0 must read as true. Using 2 instead of 1 shows that the flag is tested
    // against zero, and the save further down turns it into a plain 1.
    record[1] = 2;
    record[3] = 7;
    notexio_fake_host::PutOther(kChordPrefs, 3, 0, record);
    jobject prefs = Make("ChordPrefs", kChordPrefs);
    // A number different from the one asked for, so that finding 3 after the load proves it was
    // overwritten.
    SetShort(prefs, "prefNumber", 1);
    ASSERT_TRUE(LoadPrefsNative(env_, nullptr, prefs, 3));
    // The byte 0xFF widens without sign: 255, not -1.
    EXPECT_EQ(Short(prefs, "chordStyle"), 255);
    EXPECT_TRUE(Bool(prefs, "useSimpleChordSpelling"));
    EXPECT_EQ(Short(prefs, "defChordAlignment"), 7);
    EXPECT_EQ(Short(prefs, "prefNumber"), 3) << "the number given is the key";
    // Too large for the one byte the record has for it. 300 is 256 + 44, so the save keeps 44.
    SetShort(prefs, "chordStyle", 300);
    // No number is passed here. The save takes its key from prefNumber, which the load set to 3.
    ASSERT_TRUE(SavePrefsNative(env_, nullptr, prefs));
    EXPECT_EQ(Stored(kChordPrefs, 3)[0], 44);
    EXPECT_EQ(Stored(kChordPrefs, 3)[1], 1);
    EXPECT_EQ(Stored(kChordPrefs, 3).size(), 11u);
}

// The record holds four bytes at offset 32 where Java has a short. Loading keeps the low half, so
// 0x00010001 becomes 1. Saving widens with the sign, so -1 fills all four bytes with 255; widening
// without it would leave the upper two at 0.
TEST_F(PrefsNatives, TheUndoFlagIsAWideFieldInAShort)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> record(64, 0);
    record[32] = 1;
    record[34] = 1;  // 0x00010001
    notexio_fake_host::PutOther(kGeneralPrefs, 1, 0, record);
    jobject prefs = Make("GeneralPrefs", kGeneralPrefs);
    ASSERT_TRUE(LoadPrefsNative(env_, nullptr, prefs, 1));
    EXPECT_EQ(Short(prefs, "undoEnabled"), 1);
    SetShort(prefs, "undoEnabled", -1);
    ASSERT_TRUE(SavePrefsNative(env_, nullptr, prefs));
    const std::vector<uint8_t>& stored = Stored(kGeneralPrefs, 1);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 32, stored.begin() + 36), (std::vector<uint8_t>{255, 255, 255, 255}));
}

// The same word at offset 8 belongs to a different field in each layout: endEnt for version
// 0x09000000, tuplFlag for 0x0A000000. One record with a single byte set therefore tells the
// layouts apart.
TEST_F(PrefsNatives, TupletPreferencesByLayout)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> record(30, 0);
    record[8] = 5;
    notexio_fake_host::PutOther(kTupletPrefs, 1, 0, record);
    for (const auto& [version, flag, endEnt] :
         {std::tuple<uint32_t, int, int>{0x09000000, 0, 5}, {0x0A000000, 5, 0}}) {
        jobject prefs = Make("TupletPrefs", kTupletPrefs, version);
        // Both fields start at 9, a value the record does not hold, so the expected 0 shows that
        // the load wrote the field and did not just leave it alone.
        SetShort(prefs, "tuplFlag", 9);
        SetShort(prefs, "endEnt", 9);
        ASSERT_TRUE(LoadPrefsNative(env_, nullptr, prefs, 1)) << std::hex << version;
        EXPECT_EQ(Short(prefs, "tuplFlag"), flag) << std::hex << version;
        EXPECT_EQ(Short(prefs, "endEnt"), endEnt) << std::hex << version;
        // The host is asked for one of two layouts, not for the object's exact version: an object
        // at 0x0A000000 leads to a request for 0x10000000.
        EXPECT_EQ(notexio_fake_host::Get().recordCalls.back().version, version < 0x0A000000 ? 0x09000000u : 0x10000000u);
    }
}

TEST_F(PrefsNatives, ClefDefinitionsAreTheOnlyGlobalsAndOtherTagsAskNothing)
{
    ASSERT_TRUE(started_);
    std::vector<uint8_t> record(18, 0);
    record[2] = 'G';
    notexio_fake_host::PutOther(kClefDef, 2, 0, record);
    jobject clef = Make("ClefDef", kClefDef);
    ASSERT_TRUE(LoadGlobalsNative(env_, nullptr, clef, 2));
    EXPECT_EQ(Short(clef, "clefChar"), 'G');
    EXPECT_EQ(Short(clef, "globalsNumber"), 2);
    // The right class with a tag that is no clef definition. The refusal follows from the tag, not
    // from the Java type.
    jobject wrong = Make("ClefDef", kChordPrefs);
    EXPECT_FALSE(LoadGlobalsNative(env_, nullptr, wrong, 2));
    jobject unknown = Make("LayerPrefs", 0x7066585A);
    EXPECT_FALSE(LoadPrefsNative(env_, nullptr, unknown, 1));
    // Only the first load reached the host; both refused ones were turned away before asking. The
    // count is taken before the last load, which has a valid tag and fails because the host holds
    // no record 4.
    EXPECT_EQ(notexio_fake_host::Get().recordCalls.size(), 1u);
    EXPECT_FALSE(LoadGlobalsNative(env_, nullptr, clef, 4)) << "no such record";
}

}  // namespace
}  // namespace notexio_prefs_natives_test
