// The kernel's processor information: see cpu_info.h.
#include "win32/cpu_info.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace {

constexpr const char* kCpuInfoFile = "/proc/cpuinfo";
// The kernel's text is a few kilobytes per processor.
constexpr size_t kMostCpuInfoBytes = 4 * 1024 * 1024;
// Speeds beyond this are no speed (a damaged or hostile number).
constexpr double kMostMHz = 1'000'000.0;

// The result is a view into the caller's text and lives no longer than it. Dropping "\r" lets
// lines ended by "\r\n" read alike.
std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A whole decimal number (or, with base 0, "0x.." too) that fits a DWORD.
std::optional<DWORD> Whole(std::string_view text, int base)
{
    const std::string digits(text);
    // strtoull takes a sign and negates in the unsigned type: "-18446744073709551615" would come
    // out as 1 and pass the range check below.
    if (digits.empty() || digits[0] == '-' || digits[0] == '+')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, base);
    // The whole text must be the number, so "6 MB" is refused rather than read as 6. errno tells a
    // 64-bit overflow, hence its reset before the call.
    if (errno != 0 || end == digits.c_str() || *end != '\0' || value > 0xFFFFFFFFull)
        return std::nullopt;
    return DWORD(value);
}

std::optional<DWORD> Megahertz(std::string_view text)
{
    const std::string digits(text);
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // Written as negations so that NaN, which strtod reads from "nan", fails too. A value that
    // passes is rounded: "2399.998" gives 2400.
    if (end == digits.c_str() || *end != '\0' || !(value > 0.0) || !(value < kMostMHz))
        return std::nullopt;
    return DWORD(std::llround(value));
}

// The mutex guards the other members. While read is false, info is stale and must be filled before
// use.
struct CpuInfoCache {
    std::mutex mutex;
    bool read = false;
    StvCpuInfo info;
    std::optional<std::string> testText;
};

CpuInfoCache& Cache()
{
    // Never deleted, so calls made while static objects are destroyed at exit still find a live
    // mutex.
    static auto* cache = new CpuInfoCache;
    return *cache;
}

std::string KernelText()
{
    std::ifstream in(kCpuInfoFile, std::ios::binary);
    if (!in)
        return {};
    std::string text;
    char block[16 * 1024];
    while (in && text.size() < kMostCpuInfoBytes) {
        in.read(block, sizeof block);
        // The last read comes up short and fails the stream, but gcount still tells its bytes, so
        // the tail is kept before the loop ends.
        text.append(block, size_t(in.gcount()));
    }
    return text;
}

}  // namespace

StvCpuInfo StvParseCpuInfo(std::string_view text)
{
    StvCpuInfo info;
    DWORD blocks = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (key == "processor") {
            // Lines ahead of the first "processor" entry are read as well, since blocks is still 0
            // there.
            ++blocks;
            continue;
        }
        // Only the first processor's block describes the processor.
        if (blocks > 1)
            continue;
        if ((key == "model name" || key == "Processor" || key == "cpu model") && info.name.empty()) {
            info.name = std::string(value);
        } else if ((key == "vendor_id" || key == "CPU implementer") && info.vendor.empty()) {
            info.vendor = std::string(value);
        } else if (key == "cpu MHz" && info.mhz == 0) {
            info.mhz = Megahertz(value).value_or(0);
        } else if (key == "cpu family") {
            // A number that does not read keeps the field's present value.
            info.family = Whole(value, 10).value_or(info.family);
        } else if (key == "model") {
            info.model = Whole(value, 10).value_or(info.model);
        } else if (key == "stepping") {
            info.stepping = Whole(value, 10).value_or(info.stepping);
        }
    }
    info.count = blocks > 0 ? blocks : 1;
    return info;
}

StvCpuInfo StvGetCpuInfo()
{
    CpuInfoCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.read) {
        // An unreadable file gives empty text, which parses to a count of 1 and so leads to the
        // sysconf question below.
        cache.info = StvParseCpuInfo(cache.testText ? *cache.testText : KernelText());
        // Where the kernel lists no processors, the count of those online.
        if (!cache.testText && cache.info.count <= 1) {
            // sysconf gives -1 on failure; the count of 1 then stays.
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            if (online > 1)
                cache.info.count = DWORD(online);
        }
        cache.read = true;
    }
    return cache.info;
}

void StvSetCpuInfoText(const char* text)
{
    CpuInfoCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (text)
        cache.testText = std::string(text);
    else
        cache.testText.reset();
    // Needed on setting and clearing alike: the next StvGetCpuInfo parses anew, while copies
    // already returned stay as they were.
    cache.read = false;
}
