#include "velmar/util/version_names.h"

#include <cstdio>
#include <cstring>

namespace {

struct YearBound {
    uint32_t from;     // the lowest word of the year
    const char* year;  // null: no year
};

// A product kind: the words it names by year (lowest..highest), its years
// from the newest down (a last row with bound 0 covers everything lower), and
// whether words below kShortFormBelow get the short form of one-digit
// major and minor numbers.
struct ProductKind {
    int kind;
    uint32_t lowest;
    uint32_t highest;
    const YearBound* years;
    int yearCount;
    bool shortFormBelowYears;
};

constexpr uint32_t kShortFormBelow = 0x7000000;

constexpr YearBound kKind1Years[] = {
    {0x10000000, "2011"}, {0xF000000, "2010"}, {0xE000000, "2009"}, {0xD000000, "2008"}, {0xC000000, "2007"},
    {0xB000000, "2006"},  {0xA000000, "2005"}, {0x9000000, "2004"}, {0x8000000, "2003"}, {0x7000000, "2002"},
    {0x6000000, "2001"},  {0x5000000, "2000"}, {0x4000000, "98"},   {0, "97"}};
constexpr YearBound kKind4Years[] = {{0xC000000, "2007"}, {0xA000000, "2005"}, {0x9000000, "2004"},
                                     {0x8000000, "2003"}, {0x7000000, "2002"}, {0x6000000, "2001"},
                                     {0x5000000, "2000"}, {0, "98"}};
constexpr YearBound kKind6Years[] = {
    {0xC000000, "2007"}, {0xB000000, "2006"}, {0x8000000, "2003"}, {kShortFormBelow, "2002"}};
constexpr YearBound kKind7Years[] = {
    {0x10000000, "2011"}, {0xF000000, "2010"}, {0xE000000, "2009"}, {0xD000000, "2008"},
    {0xC000000, "2007"},  {0xB000000, "2006"}, {0x9000000, "2004"}, {0x8000000, "2003"},
    {0x7000000, "2002"},  {0x6000000, "2001"}, {0x5000000, "2000"}, {0, "1.0"}};
constexpr YearBound kKind8Years[] = {
    {0x10000000, "2011"}, {0xF000000, "2010"}, {0xE000000, "2009"}, {0xD000000, "2008"},
    {0xC000000, "2007"},  {0xB000000, "2006"}, {0xA000000, "2005"}, {0x9000000, "2004"},
    {0x8000000, "2003"},  {0x7000000, "2002"}, {0, "2001"}};
constexpr YearBound kKind11Years[] = {{0x7000000, "2003"}, {0, nullptr}};
constexpr YearBound kKind14Years[] = {{0xF000000, "2010"}, {0xC000000, "2007"}, {0xA000000, "2005"}, {0, "1.0"}};
constexpr YearBound kKind16Years[] = {{0x10000000, "2011"}, {0xF000000, "2010"}, {0xE000000, "2009"}, {0, nullptr}};

template <int N>
constexpr ProductKind Kind(int kind, uint32_t lowest, uint32_t highest, const YearBound (&years)[N],
                           bool shortForm = false)
{
    return ProductKind{kind, lowest, highest, years, N, shortForm};
}

constexpr ProductKind kProductKinds[] = {
    Kind(1, 0x3800000, 0x10FFFFFF, kKind1Years),
    Kind(4, 0x2000000, 0xCFFFFFF, kKind4Years),
    Kind(6, 0, 0xCFFFFFF, kKind6Years, true),
    Kind(7, 0, 0x10FFFFFF, kKind7Years),
    Kind(8, 0, 0x10FFFFFF, kKind8Years),
    Kind(11, 0, 0xFFFFFFFF, kKind11Years),
    Kind(14, 0, 0xFFFFFFF, kKind14Years),
    Kind(16, 0, 0x10FFFFFF, kKind16Years),
};

const ProductKind* FindKind(int kind)
{
    for (const ProductKind& k : kProductKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

enum Stage : int { kStageDevelopment = 0, kStageAlpha = 1, kStageBeta = 2, kStageCandidate = 3, kStageRelease = 4 };

struct VersionFields {
    int major;
    int minor;
    int maintenance;
    bool debugMark;
    int stage;
    int build;
};

VersionFields Split(uint32_t version)
{
    return VersionFields{static_cast<int>(version >> 24),         static_cast<int>((version >> 20) & 0xF),
                         static_cast<int>((version >> 16) & 0xF), (version & 0x8000) != 0,
                         static_cast<int>((version >> 8) & 0x7F), static_cast<int>(version & 0xFF)};
}

bool CountsAsRelease(uint32_t version, const VersionFields& f, int family)
{
    if (f.stage == kStageRelease)
        return true;
    return family == kVersionFamilyOld && f.stage == kStageCandidate && version < 0x4000000 && f.minor < 2;
}

// Appends within the buffer's size, always leaving it terminated.
class TextOut {
public:
    TextOut(char* buffer, int size) : m_buffer(buffer), m_size(size) { m_buffer[0] = 0; }
    void Put(const char* text)
    {
        const int used = Length();
        std::snprintf(m_buffer + used, static_cast<size_t>(m_size - used), "%s", text);
    }
    void Put(char c)
    {
        const char text[2] = {c, 0};
        Put(static_cast<const char*>(text));
    }
    void PutNumber(int value)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", value);
        Put(static_cast<const char*>(digits));
    }
    int Length() const { return static_cast<int>(std::strlen(m_buffer)); }

private:
    char* m_buffer;
    int m_size;
};

char MaintenanceLetter(int maintenance)
{
    return static_cast<char>('a' + maintenance - 1);
}

}  // namespace

int FormatVersionNumber(int major, int minor, int maintenance, bool release, bool showBuild, char* buffer,
                        int size)
{
    if (!buffer || size <= 0)
        return 0;
    TextOut out(buffer, size);
    out.PutNumber(major);
    out.Put(".");
    out.PutNumber(minor);
    if (showBuild || !release || maintenance != 0) {
        out.Put(".");
        out.PutNumber(maintenance);
    }
    return out.Length();
}

char* FormatVersionName(uint32_t version, int family, int kind, char* buffer, int size, bool showBuild)
{
    if (!buffer || size < kVersionNameMinSize)
        return nullptr;
    TextOut out(buffer, size);
    const VersionFields f = Split(version);
    const bool release = CountsAsRelease(version, f, family);
    const bool quietRelease = release && !showBuild;

    if (const ProductKind* k = FindKind(kind)) {
        if (version < k->lowest || version > k->highest) {
            FormatVersionNumber(f.major, f.minor, f.maintenance, release, showBuild, buffer, size);
        } else if (k->shortFormBelowYears && version < kShortFormBelow) {
            out.Put(static_cast<char>('0' + f.major));
            out.Put(".");
            out.Put(static_cast<char>('0' + f.minor));
            if (!(quietRelease && f.maintenance == 0)) {
                out.Put(f.maintenance != 0 ? MaintenanceLetter(f.maintenance) : '0');
                out.Put(".");
            }
        } else {
            for (int i = 0; i < k->yearCount; ++i) {
                if (version >= k->years[i].from) {
                    if (k->years[i].year)
                        out.Put(k->years[i].year);
                    break;
                }
            }
            if (f.maintenance != 0)
                out.Put(MaintenanceLetter(f.maintenance));
            if (!quietRelease)
                out.Put(".");
        }
    }

    switch (f.stage) {
    case kStageDevelopment:
        out.Put("v");
        break;
    case kStageAlpha:
        out.Put("a");
        break;
    case kStageBeta:
        out.Put("b");
        break;
    case kStageCandidate:
        if (!release) {
            out.Put("rc");
            break;
        }
        [[fallthrough]];
    case kStageRelease:
        if (showBuild)
            out.Put("r");
        break;
    default:
        out.Put("?");
        break;
    }
    if (!quietRelease)
        out.PutNumber(f.build);
    if (f.debugMark)
        out.Put("d");
    return buffer;
}

char* FormatVersionNameWithBuild(uint32_t version, int family, int kind, char* buffer, int size)
{
    return FormatVersionName(version, family, kind, buffer, size, true);
}

char* FormatVersionNamePlain(uint32_t version, int family, int kind, char* buffer, int size)
{
    return FormatVersionName(version, family, kind, buffer, size, false);
}
