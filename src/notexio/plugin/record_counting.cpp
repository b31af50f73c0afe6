/*
 * Counts the records of a kind by asking the host for single ones, and works out the path of the
 * host's INI file. Counting strides ahead until a number is missing, then goes one by one from the
 * last hit, so it relies on numbers that run without gaps. Counts of the kinds marked cached are
 * kept in g_counts and checked against the host before reuse. The INI name comes from the command
 * line's -i switch or a default and is put in the program's folder unless it is absolute.
 */
#include "notexio/plugin/record_counting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "notexio/plugin/host_forwarders.h"
#include "win32/winbase.h"

namespace notexio {

namespace {

constexpr uint32_t kProbeLayout = 0x10000000;
constexpr int32_t kHighestRecordNumber = 0x7FFF;
constexpr uint32_t kInstrumentsUsedTag = 0x534F4975;  // 'SOIu'
constexpr uint32_t kStaffSpecTag = 0x534F4953;        // 'SOIS'
constexpr uint32_t kInstrumentsUsedSize = 24;
constexpr uint32_t kStaffSpecSize = 114;
constexpr int32_t kStaffFlagByte = 22;
constexpr uint8_t kHiddenFromCounts = 4;
constexpr const char* kDefaultIniName = "STAVIO.INI";

struct CountedKind {
    uint32_t tag;
    uint32_t size;
    int16_t step;
    bool cached;
};

// A row's position, counted from 1, is the kind number CountRecordsOfKind takes, so moving a row
// changes what callers get; kind 5 there means the text expressions.
constexpr CountedKind kCountedKinds[] = {
    {0x534F4D53, 24, 10, true},  // 'SOMS' measures
    {kInstrumentsUsedTag, 24, 3, false},
    {0x534F5353, 22, 4, true},   // 'SOSS' staff systems
    {0x534F5053, 22, 2, true},   // 'SOPS' pages
    {0x534F4454, 14, 10, true},  // 'SODT' text expressions
    {0x6F74444F, 12, 10, true},  // 'otDO' shape expressions
    {0x4F044958, 48, 10, true},  // articulation definitions
};

// The text expressions' probe is answered only into a buffer of this size.
constexpr size_t kTextExpressionProbeSize = 2000;

std::array<int16_t, std::size(kCountedKinds)> g_counts{};

// The number goes into bytes 0 and 1 of the key and the incident into bytes 2 and 3, both cut to
// 16 bits; the rest stays zero. A buffer that is not null must hold at least size bytes.
bool RecordExists(uint32_t tag, uint32_t size, int32_t number, int32_t incident, void* buffer)
{
    std::array<uint8_t, 8> key{};
    const uint16_t cmper = uint16_t(number);
    const uint16_t inci = uint16_t(incident);
    std::memcpy(key.data(), &cmper, 2);
    std::memcpy(key.data() + 2, &inci, 2);
    uint32_t inOut = size;
    return SX_LoadEData(tag, key.data(), buffer, &inOut, kProbeLayout) != 0;
}

// The coarse pass: from `from` by `step` while the records exist; answers
// the first number probed that is missing (or past the highest number) and
// leaves the last that exists in *lastFound.
int32_t FirstMissing(uint32_t tag, uint32_t size, int32_t from, int32_t step, bool byIncident, void* buffer,
                     int32_t* lastFound)
{
    int32_t at = from;
    while (at <= kHighestRecordNumber &&
           (byIncident ? RecordExists(tag, size, 0, at, buffer) : RecordExists(tag, size, at, 0, buffer))) {
        *lastFound = at;
        at += step;
    }
    return at;
}

// The first missing number from `first` on: the coarse pass, then one by
// one after the last number it found.
int32_t CountByProbing(uint32_t tag, uint32_t size, int32_t first, int32_t step, bool byIncident, void* buffer)
{
    int32_t last = first - 1;
    // With records 1 to 23 and step 10 this probes 1, 11, 21 and 31 and leaves 21 in last; the
    // loop below then tries 22, 23 and 24, and 24 is returned.
    const int32_t missing = FirstMissing(tag, size, first, step, byIncident, buffer, &last);
    if (last < first)
        return first;  // the first probed number is missing
    int32_t fineLast = last;
    // The coarse pass can end beyond the range: from 1 by 10 it goes from 32761 to 32771, and this
    // limit makes 32767 the last number tried.
    const int32_t fineEnd = std::min(missing, kHighestRecordNumber + 1);
    for (int32_t at = last + 1; at < fineEnd; ++at) {
        if (!(byIncident ? RecordExists(tag, size, 0, at, buffer) : RecordExists(tag, size, at, 0, buffer)))
            return at;
        fineLast = at;
    }
    return fineLast + 1;
}

}  // namespace

int16_t FindRecordCountByProbing(uint32_t tag, uint32_t size, int16_t step, void* buffer)
{
    if (!RecordExists(tag, size, 1, 0, buffer))
        return 0;
    // A step of 0 would probe the same number for ever, so anything below 1 becomes 1.
    const int32_t missing = CountByProbing(tag, size, 1, step > 0 ? step : 1, false, buffer);
    return int16_t(std::min(missing - 1, kHighestRecordNumber));
}

// At 32767 there is no higher number to try, so existing is enough.
bool IsLastRecordNumber(uint32_t tag, uint32_t size, int16_t number, void* buffer)
{
    return RecordExists(tag, size, number, 0, buffer) &&
           (number >= kHighestRecordNumber || !RecordExists(tag, size, number + 1, 0, buffer));
}

// Slots are the incidents of record 0 and start at 0, so the first missing number is itself the
// count: with 0 to 7 present the answer is 8.
int16_t CountStaffListSlots()
{
    const int32_t missing = CountByProbing(kInstrumentsUsedTag, kInstrumentsUsedSize, 0, 3, true, nullptr);
    return int16_t(std::min(missing, kHighestRecordNumber));
}

int16_t CountRecordsOfKind(int16_t kind)
{
    if (kind < 1 || kind > int16_t(std::size(kCountedKinds)))
        return -1;
    const CountedKind& counted = kCountedKinds[kind - 1];
    if (!counted.cached)
        return CountStaffListSlots();
    std::string probeBuffer;
    void* buffer = nullptr;
    if (kind == 5) {
        probeBuffer.assign(kTextExpressionProbeSize, '\0');
        buffer = probeBuffer.data();
    }
    int16_t& cached = g_counts[size_t(kind - 1)];
    // Two probes confirm a kept count: 23 stands while record 23 exists and 24 does not. Otherwise
    // it is counted afresh, which matters because g_counts is not kept per document.
    if (IsLastRecordNumber(counted.tag, counted.size, cached, buffer))
        return cached;
    cached = FindRecordCountByProbing(counted.tag, counted.size, counted.step, buffer);
    return cached;
}

// Answers -1 when the list has no slot 0 or, unless countAll is set, when a slot names a staff
// that has no record, rather than a partial count.
int16_t CountStaffListStaves(int16_t list, bool countAll)
{
    std::array<uint8_t, kInstrumentsUsedSize> slot{};
    std::array<uint8_t, kStaffSpecSize> staff{};
    if (!RecordExists(kInstrumentsUsedTag, kInstrumentsUsedSize, list, 0, slot.data()))
        return -1;
    int16_t count = 0;
    for (int32_t incident = 0; incident <= kHighestRecordNumber; ++incident) {
        if (incident > 0 && !RecordExists(kInstrumentsUsedTag, kInstrumentsUsedSize, list, incident, slot.data()))
            break;
        if (countAll) {
            ++count;
            continue;
        }
        uint16_t staffNumber = 0;
        std::memcpy(&staffNumber, slot.data(), sizeof staffNumber);
        if (!RecordExists(kStaffSpecTag, kStaffSpecSize, staffNumber, 0, staff.data()))
            return -1;
        if ((staff[kStaffFlagByte] & kHiddenFromCounts) == 0)
            ++count;
    }
    return count;
}

// A leading slash counts too: the absolute paths of this system.
bool IsAbsolutePath(const char* text)
{
    return text && (text[0] == '\\' || text[0] == '/' || (text[0] != '\0' && text[1] == ':'));
}

// The value must follow the switch directly: -iMY.INI gives MY.INI and -i"My Set.ini" gives My
// Set.ini, while a blank after -i or an unclosed quote gives STAVIO.INI. The name buffer must hold
// kIniNameSize bytes; the result tells whether the name is absolute.
bool ParseIniSwitch(const char* arguments, char* name)
{
    const std::string line = arguments ? arguments : "";
    size_t at = line.find(" -i");
    if (at == std::string::npos)
        at = line.find(" -I");
    std::string found;
    if (at != std::string::npos && at + 3 < line.size() && line[at + 3] != ' ') {
        const size_t start = at + 3;
        if (line[start] == '"') {
            const size_t close = line.find('"', start + 1);
            if (close != std::string::npos)
                found = line.substr(start + 1, close - start - 1);
        } else {
            const size_t end = line.find(' ', start);
            found = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    if (found.empty())
        found = kDefaultIniName;
    if (found.size() > size_t(kIniNameSize - 1))
        found.resize(kIniNameSize - 1);
    std::memcpy(name, found.c_str(), found.size() + 1);
    return IsAbsolutePath(found.c_str());
}

void HostIniFileNameFrom(const char* commandLine, const char* programPath, char* name)
{
    std::string line = commandLine ? commandLine : "";
    if (line.size() > size_t(kIniNameSize - 1))
        line.resize(kIniNameSize - 1);
    // The program's own name is skipped first, or a blank and -i inside its quoted path would pass
    // for the switch. The rest keeps its leading blank, which the search for the switch needs.
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos)
        at = line.size();
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        at = close == std::string::npos ? line.size() : close + 1;
    } else {
        const size_t blank = line.find(' ', at);
        at = blank == std::string::npos ? line.size() : blank;
    }
    char found[kIniNameSize] = {};
    if (ParseIniSwitch(line.c_str() + at, found)) {
        std::memcpy(name, found, kIniNameSize);
        return;
    }
    // C:\Host\App.exe with STAVIO.INI gives C:\Host\STAVIO.INI; a program path without a slash
    // leaves the bare name.
    std::string folder = programPath ? programPath : "";
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    std::string full = folder + found;
    if (full.size() > size_t(kIniNameSize - 1))
        full.resize(kIniNameSize - 1);
    std::memcpy(name, full.c_str(), full.size() + 1);
}

int32_t GetHostIniFileName(char* name)
{
    if (!name)
        return 2;
    // Zeroed so that a failed path lookup leaves an empty string, and so the bare INI name. For a
    // null module the system gives the running program's path.
    char program[kIniNameSize] = {};
    GetModuleFileNameA(GetHostModule(), program, kIniNameSize);
    HostIniFileNameFrom(GetCommandLineA(), program, name);
    return 0;
}

}  // namespace notexio
