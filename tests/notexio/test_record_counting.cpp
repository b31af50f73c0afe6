// Counting records by probing the host, the cached counts, the staves of an
// instruments-used list and the INI file the host's command line names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_host.h"
#include "notexio/plugin/record_counting.h"

namespace notexio_record_counting_test {
namespace {

using namespace notexio;

constexpr uint32_t kMeasureSpec = 0x534F4D53;
constexpr uint32_t kInstrumentsUsed = 0x534F4975;
constexpr uint32_t kStaffSpec = 0x534F4953;

// No Java VM is needed here: the counting functions talk to the fake host directly. Reset gives
// each test an empty call log and store, and the log then shows which probes a count cost.
class RecordCounting : public ::testing::Test {
protected:
    void SetUp() override { notexio_fake_host::Reset().useRecordStore = true; }
    // Lists the record number of each logged call in order, hits and misses alike. The number is
    // the first two key bytes, low byte first, so 25 is stored as 25, 0.
    std::vector<uint16_t> ProbedNumbers()
    {
        std::vector<uint16_t> numbers;
        for (const auto& call : notexio_fake_host::Get().recordCalls)
            numbers.push_back(uint16_t(call.key[0] | call.key[1] << 8));
        return numbers;
    }
};

TEST_F(RecordCounting, MeasuresAreFoundByCoarseThenFineProbesAndThenCheckedInTwo)
{
    for (uint16_t m = 1; m <= 25; ++m)
        notexio_fake_host::PutOther(kMeasureSpec, m, 0);
    EXPECT_EQ(FindRecordCountByProbing(kMeasureSpec, 24, 10, nullptr), 25);
    // Record 1 is asked for first, then steps of 10 run from 1 until 31 is missing. From the last
    // hit, 21, single steps go on until 26 is missing, which leaves 25.
    EXPECT_EQ(ProbedNumbers(), (std::vector<uint16_t>{1, 1, 11, 21, 31, 22, 23, 24, 25, 26}));
    const auto& first = notexio_fake_host::Get().recordCalls.front();
    EXPECT_EQ(first.size, 24u);
    // Probes pass the record size but no buffer, since only the presence of a record matters.
    EXPECT_FALSE(first.withBuffer);
    EXPECT_EQ(first.version, 0x10000000u);

    EXPECT_EQ(CountRecordsOfKind(1), 25);
    // Empties the log so that it holds just the probes of the second, cached count.
    notexio_fake_host::Get().recordCalls.clear();
    EXPECT_EQ(CountRecordsOfKind(1), 25);
    EXPECT_EQ(ProbedNumbers(), (std::vector<uint16_t>{25, 26})) << "a right cached count costs two probes";
    // The cached 25 is trusted only while 25 exists and 26 does not. Adding 26 breaks the second
    // condition and forces a new count.
    notexio_fake_host::PutOther(kMeasureSpec, 26, 0);
    EXPECT_EQ(CountRecordsOfKind(1), 26) << "a grown document is counted anew";
}

TEST_F(RecordCounting, EdgeCountsAndUnknownKinds)
{
    EXPECT_EQ(CountRecordsOfKind(4), 0) << "no pages";
    notexio_fake_host::PutOther(kMeasureSpec, 1, 0);
    EXPECT_EQ(CountRecordsOfKind(1), 1);
    // Numbers outside the known kinds give -1, which keeps them apart from a known kind with no
    // records, answered with 0.
    EXPECT_EQ(CountRecordsOfKind(0), -1);
    EXPECT_EQ(CountRecordsOfKind(8), -1);
    // This kind is counted by inci under cmper 0, and inci starts at 0, so slots 0 to 4 make five.
    // Measures start at 1, where the last number is itself the count.
    for (uint16_t inci = 0; inci <= 4; ++inci)
        notexio_fake_host::PutOther(kInstrumentsUsed, 0, inci);
    EXPECT_EQ(CountRecordsOfKind(2), 5);
}

TEST_F(RecordCounting, ProbingStopsAtTheHighestRecordNumber)
{
    // A host that says yes to every record number.
    notexio_fake_host::Get().useRecordStore = false;
    EXPECT_EQ(FindRecordCountByProbing(kMeasureSpec, 24, 10, nullptr), 0x7FFF);
    // The bound is 3276 + 20 loads, room for the steps of 10 and the fine search. Going up by ones
    // would take about 32767.
    EXPECT_LT(notexio_fake_host::Get().recordLoads, 0x7FFF / 10 + 20);
    EXPECT_EQ(CountStaffListSlots(), 0x7FFF);
}

TEST_F(RecordCounting, HiddenStavesCountOnlyWhenAllAreAsked)
{
    const uint16_t staves[] = {3, 4, 5};
    for (uint16_t inci = 0; inci < 3; ++inci) {
        std::vector<uint8_t> slot(24, 0);
        slot[0] = uint8_t(staves[inci]);
        notexio_fake_host::PutOther(kInstrumentsUsed, 1, inci, slot);
        std::vector<uint8_t> staff(114, 0);
        // The value 4 at offset 22 of the staff record marks it hidden. Only the middle staff,
        // number 4, gets it, so 3 staves become 2 when hidden ones are left out.
        staff[22] = inci == 1 ? 4 : 0;
        notexio_fake_host::PutOther(kStaffSpec, staves[inci], 0, staff);
    }
    EXPECT_EQ(CountStaffListStaves(1, true), 3);
    EXPECT_EQ(CountStaffListStaves(1, false), 2);
    EXPECT_EQ(CountStaffListStaves(2, true), -1) << "no such list";
    // Staff 5 is still listed in its slot but has no record, so whether it is hidden can't be
    // told. The whole count fails with -1 instead of returning a partial number.
    notexio_fake_host::Get().records.erase({kStaffSpec, notexio_fake_host::OtherKey(5, 0)});
    EXPECT_EQ(CountStaffListStaves(1, false), -1) << "a staff that cannot be read";
}

TEST(HostIniFileName, TheSwitchNamesTheFileBesideTheProgramUnlessAbsolute)
{
    // The name must follow the switch directly, so a space after -i gives the default file. An
    // unquoted name ends at the next space, a quoted one may contain spaces, and one with no
    // closing quote is ignored. The switch letter may be in either case.
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"\"C:\\Program Files\\Stavio\\StavioVistel.exe\" -i other.ini", "C:\\Program Files\\Stavio\\STAVIO.INI"},
        {"StavioVistel.exe -i\"D:\\Settings\\My Stavio.ini\" -x", "D:\\Settings\\My Stavio.ini"},
        {"StavioVistel.exe -iMy.ini -x", "C:\\Program Files\\Stavio\\My.ini"},
        {"StavioVistel.exe -IUpper.ini", "C:\\Program Files\\Stavio\\Upper.ini"},
        {"StavioVistel.exe -i\"unclosed.ini", "C:\\Program Files\\Stavio\\STAVIO.INI"},
        {"StavioVistel.exe", "C:\\Program Files\\Stavio\\STAVIO.INI"},
    };
    for (const auto& c : cases) {
        char name[kIniNameSize] = {};
        HostIniFileNameFrom(c.line, "C:\\Program Files\\Stavio\\StavioVistel.exe", name);
        EXPECT_STREQ(name, c.name) << c.line;
    }
    EXPECT_EQ(GetHostIniFileName(nullptr), 2);
}

TEST(HostIniFileName, ALongQuotedNameIsCutToTheBuffer)
{
    // The name is 401 characters long, a backslash and 400 letters, more than the buffer takes.
    const std::string line = "x -i\"\\" + std::string(400, 'a') + "\"";
    char name[kIniNameSize + 8];
    // The fill leaves no terminator in the array, so the length check works only if the parser
    // writes one itself. The eight extra bytes act as a guard zone.
    std::memset(name, '#', sizeof name);
    EXPECT_TRUE(ParseIniSwitch(line.c_str() + 1, name));
    EXPECT_EQ(std::strlen(name), size_t(kIniNameSize - 1));
    EXPECT_EQ(name[kIniNameSize], '#') << "nothing written past the buffer";
    EXPECT_TRUE(IsAbsolutePath("\\share"));
    // A drive letter with a colon is enough, even with no backslash after it. A backslash further
    // inside a name, as in the last case, does not count.
    EXPECT_TRUE(IsAbsolutePath("C:x"));
    EXPECT_FALSE(IsAbsolutePath("rel\\x"));
}

}  // namespace
}  // namespace notexio_record_counting_test
