#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/util/version_names.h"

namespace version_names_test {

namespace {

std::string Name(uint32_t version, int kind, bool showBuild, int family = kVersionFamilyCurrent)
{
    char buffer[kVersionNameMinSize];
    const char* text = FormatVersionName(version, family, kind, buffer, sizeof buffer, showBuild);
    EXPECT_EQ(text, buffer);
    return text ? text : "(null)";
}

struct Case {
    uint32_t version;
    int kind;
    const char* plain;
    const char* withBuild;
};

void Check(const Case& c, int family = kVersionFamilyCurrent)
{
    SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.version << std::dec << " kind " << c.kind);
    EXPECT_EQ(Name(c.version, c.kind, false, family), c.plain);
    EXPECT_EQ(Name(c.version, c.kind, true, family), c.withBuild);
}

TEST(VersionNames, YearsOfTheWidestKind)
{
    const Case cases[] = {
        {0x3800000, 1, "97.v0", "97.v0"},
        {0xE000000, 1, "2009.v0", "2009.v0"},
        {0xE000217, 1, "2009.b23", "2009.b23"},
        {0xE000417, 1, "2009", "2009.r23"},
        {0xC030109, 1, "2007c.a9", "2007c.a9"},
        {0x4000400, 1, "98", "98.r0"},
        {0x5020300, 1, "2000b.rc0", "2000b.rc0"},
        {0x10FF0404, 1, "2011o", "2011o.r4"},  // near the top of the range: minor and maintenance 15
        {0x10F00400, 1, "2011", "2011.r0"},
        {0xF0F0405, 1, "2010o", "2010o.r5"},  // letter "o" on a release
        {0x6008112, 1, "2001.a18d", "2001.a18d"},
        {0x6008412, 1, "2001d", "2001.r18d"},  // the debug mark survives a quiet release
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, WordsOutsideTheKindsRangeAreNumbers)
{
    const Case cases[] = {
        {0x19750013, 1, "25.7.5v19", "25.7.5v19"},
        {0x11000400, 1, "17.0", "17.0.0r0"},  // a release without maintenance drops it
        {0x11010400, 1, "17.0.1", "17.0.1r0"},
        {0x3700000, 1, "3.7.0v0", "3.7.0v0"},  // below 0x3800000
        {0x1000300, 4, "1.0.0rc0", "1.0.0rc0"},
        {0xD000000, 4, "13.0.0v0", "13.0.0v0"},
        {0xD000400, 6, "13.0", "13.0.0r0"},
        {0x11000000, 7, "17.0.0v0", "17.0.0v0"},
        {0x10000402, 14, "16.0", "16.0.0r2"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, EveryProductKindHasItsOwnYears)
{
    const Case cases[] = {
        {0x2000000, 4, "98.v0", "98.v0"},
        {0xB000400, 4, "2005", "2005.r0"},
        {0xC000400, 4, "2007", "2007.r0"},
        {0xC000400, 6, "2007", "2007.r0"},
        {0xA000400, 6, "2003", "2003.r0"},
        {0x7000400, 6, "2002", "2002.r0"},
        {0xA000400, 7, "2004", "2004.r0"},  // kind 7 has no 2005
        {0x4000400, 7, "1.0", "1.0.r0"},
        {0x6000400, 8, "2001", "2001.r0"},
        {0x10000400, 8, "2011", "2011.r0"},
        {0x7000417, 11, "2003", "2003.r23"},
        {0x6000417, 11, "", ".r23"},  // no year, but the point and the stage
        {0x6020217, 11, "b.b23", "b.b23"},
        {0x20000417, 11, "2003", "2003.r23"},  // kind 11 covers every word
        {0xF000400, 14, "2010", "2010.r0"},
        {0xB000400, 14, "2005", "2005.r0"},
        {0x9000400, 14, "1.0", "1.0.r0"},
        {0xD000400, 16, "", ".r0"},
        {0xE000400, 16, "2009", "2009.r0"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, ThisProgramsOwnWord)
{
    Check({kProgramVersionWord, kProgramProductKind, "2011", "2011.r2"});
    char buffer[40];
    EXPECT_STREQ(FormatVersionNamePlain(kProgramVersionWord, 2, kProgramProductKind, buffer, 40), "2011");
    EXPECT_STREQ(FormatVersionNameWithBuild(kProgramVersionWord, 2, kProgramProductKind, buffer, 40), "2011.r2");
}

TEST(VersionNames, ShortFormOfOldWordsOfKindSix)
{
    // Major and minor as one digit each; the letter, or "0", before the point.
    const Case cases[] = {
        {0x6300400, 6, "6.3", "6.30.r0"},
        {0x6320400, 6, "6.3b.", "6.3b.r0"},
        {0x6300105, 6, "6.30.a5", "6.30.a5"},
        {0x1000000, 6, "1.00.v0", "1.00.v0"},
        {0x6FF0400, 6, "6.?o.", "6.?o.r0"},  // minor 15 is one character past "9"
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, StagesAndTheirMarks)
{
    const Case cases[] = {
        {0xE000000, 1, "2009.v0", "2009.v0"},
        {0xE000101, 1, "2009.a1", "2009.a1"},
        {0xE000202, 1, "2009.b2", "2009.b2"},
        {0xE000303, 1, "2009.rc3", "2009.rc3"},
        {0xE000404, 1, "2009", "2009.r4"},
        {0xE000505, 1, "2009.?5", "2009.?5"},
        {0xE007F06, 1, "2009.?6", "2009.?6"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, OldFamilyTakesEarlyCandidatesAsReleases)
{
    // Family 1: an "rc" word below 0x4000000 with minor 0 or 1 is a release.
    const Case family1[] = {
        {0x3800300, 1, "97.rc0", "97.rc0"},  // minor 8: still a candidate
        {0x3000307, 1, "3.0", "3.0.0r7"},
        {0x3100307, 1, "3.1", "3.1.0r7"},
        {0x3900307, 7, "1.0.rc7", "1.0.rc7"},
        {0x3100307, 7, "1.0", "1.0.r7"},
        {0x4000307, 1, "98.rc7", "98.rc7"},  // not below 0x4000000
    };
    for (const Case& c : family1)
        Check(c, kVersionFamilyOld);
    Check({0x3100307, 7, "1.0.rc7", "1.0.rc7"}, kVersionFamilyCurrent);
}

TEST(VersionNames, UnknownKindsWriteOnlyStageAndBuild)
{
    const Case cases[] = {
        {0xE000417, 0, "", "r23"},
        {0xE000217, 2, "b23", "b23"},
        {0xE008117, 99, "a23d", "a23d"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VersionNames, SmallBufferGivesNullAndStaysUntouched)
{
    char buffer[64];
    for (int size : {5, 31, 0, -1}) {
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(FormatVersionName(0x3800000, 2, 1, buffer, size, false), nullptr);
        EXPECT_EQ(buffer[0], '#');
    }
    EXPECT_EQ(FormatVersionNamePlain(0x3800000, 2, 1, nullptr, 64), nullptr);
    EXPECT_STREQ(FormatVersionNamePlain(0x3800000, 2, 1, buffer, 32), "97.v0");
}

TEST(VersionNames, NumberForm)
{
    struct NumberCase {
        int major, minor, maintenance;
        bool release, showBuild;
        const char* text;
    };
    const NumberCase cases[] = {
        {25, 7, 5, false, false, "25.7.5"}, {17, 0, 0, true, false, "17.0"},  {17, 0, 0, true, true, "17.0.0"},
        {17, 0, 0, false, false, "17.0.0"}, {17, 2, 3, true, false, "17.2.3"}, {255, 15, 15, false, true, "255.15.15"},
    };
    for (const NumberCase& c : cases) {
        char buffer[32];
        EXPECT_EQ(FormatVersionNumber(c.major, c.minor, c.maintenance, c.release, c.showBuild, buffer, 32),
                  static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
    char small[5];
    EXPECT_EQ(FormatVersionNumber(25, 7, 5, false, false, small, sizeof small), 4);
    EXPECT_STREQ(small, "25.7");
    EXPECT_EQ(FormatVersionNumber(25, 7, 5, false, false, nullptr, 10), 0);
}

}  // namespace

}  // namespace version_names_test
