/*
 * Measures the font selected in a device context and keeps its text metrics, em height, 256
 * single-byte widths and kerning pairs. KERNPAIRS holds its pairs sorted, with two bit sets of the
 * characters that occur in them; every way of filling it sorts first and then builds the sets, and
 * GetKernAmount depends on both. FONTMETRICS::Measure fills the metrics and, on request, the
 * widths and the kerning. Both classes own their arrays and copy them in full; when memory runs
 * out, the copy simply lacks that array.
 */
#include "velmar/graphics/font_metrics.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kSingleByteCodes = 256;
constexpr double kHundredthPointsPerInch = 7200.0;

// Sorting, the check for duplicates and the binary search all use this one order, so they must
// change together. The kerning amount takes no part in it.
bool KernPairLess(const KERNINGPAIR& a, const KERNINGPAIR& b)
{
    if (a.wFirst != b.wFirst)
        return a.wFirst < b.wFirst;
    return a.wSecond < b.wSecond;
}

// Pairs in the order std::sort with KernPairLess gives them. When every pair
// is of two 8-bit codes and no two pairs are of the same two, that order is
// the only one there is, and two counting passes (by second character, then
// stably by first) find it in linear time; pairs of one key stay in the
// order std::sort leaves them in, so a list with such pairs is sorted by it.
void SortPairs(KERNINGPAIR* pairs, int32_t count)
{
    constexpr int32_t kFewPairs = 32;
    bool byteCodes = count > kFewPairs;
    // Stops at the first code of 256 or more, which would fall outside the counting table; such a
    // list goes to std::sort.
    for (int32_t i = 0; byteCodes && i < count; ++i)
        byteCodes = pairs[i].wFirst < kSingleByteCodes && pairs[i].wSecond < kSingleByteCodes;
    if (byteCodes) {
        // One allocation serves both passes, half each. If it fails, the pairs are still untouched
        // and std::sort takes over.
        std::unique_ptr<KERNINGPAIR[]> work(new (std::nothrow) KERNINGPAIR[size_t(count) * 2]);
        if (work) {
            KERNINGPAIR* bySecond = work.get();
            KERNINGPAIR* sorted = work.get() + count;
            int32_t start[kSingleByteCodes + 1];
            const auto pass = [&start, count](const KERNINGPAIR* from, KERNINGPAIR* to, auto codeOf) {
                std::fill(std::begin(start), std::end(start), 0);
                // Counts are stored one slot higher, so that after the summing start[code] is the
                // first output position of that code. For codes 65, 66, 65 the sums give start[65]
                // = 0 and start[66] = 2: the two 65s go to places 0 and 1, the 66 to place 2.
                for (int32_t i = 0; i < count; ++i)
                    ++start[codeOf(from[i]) + 1];
                for (int32_t code = 0; code < kSingleByteCodes; ++code)
                    start[code + 1] += start[code];
                for (int32_t i = 0; i < count; ++i)
                    to[start[codeOf(from[i])]++] = from[i];
            };
            // The second character must come first: the later pass keeps the order of equal codes,
            // so pairs with the same first character stay sorted by their second.
            pass(pairs, bySecond, [](const KERNINGPAIR& pair) { return int32_t(pair.wSecond); });
            pass(bySecond, sorted, [](const KERNINGPAIR& pair) { return int32_t(pair.wFirst); });
            bool distinct = true;
            // Equal keys are neighbours after the passes, and a strict comparison fails on them.
            // The original array is overwritten only when none were found.
            for (int32_t i = 1; distinct && i < count; ++i)
                distinct = KernPairLess(sorted[i - 1], sorted[i]);
            if (distinct) {
                std::memcpy(pairs, sorted, sizeof(KERNINGPAIR) * size_t(count));
                return;
            }
        }
    }
    std::sort(pairs, pairs + count, KernPairLess);
}

bool InCharSet(const uint16_t* set, uint16_t character)
{
    // Each word holds 16 characters: 65 is bit 1 of word 4. Callers pass only codes below 256.
    return (set[character >> 4] >> (character & 15)) & 1u;
}

// The widths could not be read at all: the user learns why from the system.
void WarnWidthsUnreadable()
{
    char text[256] = {};
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                       sizeof text, nullptr) == 0)
        text[0] = 0;
    // The system text is passed as an argument, not as the format, so a percent sign in it is
    // printed as it stands.
    StvMessageBox(nullptr, MB_ICONWARNING, 0, "%s", text);
}

}  // namespace

// ---- KERNPAIRS ----------------------------------------------------------------

KERNPAIRS::KERNPAIRS(const KERNPAIRS& other)
{
    *this = other;
}

KERNPAIRS& KERNPAIRS::operator=(const KERNPAIRS& other)
{
    // Without this test, Clear would delete the very pairs that are to be copied.
    if (&other == this)
        return *this;
    Clear();
    if (other.count > 0 && other.pairs) {
        pairs = new (std::nothrow) KERNINGPAIR[size_t(other.count)];
        if (!pairs)
            return *this;
        std::memcpy(pairs, other.pairs, sizeof(KERNINGPAIR) * size_t(other.count));
        count = other.count;
        std::memcpy(firstSet, other.firstSet, sizeof firstSet);
        std::memcpy(secondSet, other.secondSet, sizeof secondSet);
    }
    return *this;
}

KERNPAIRS::~KERNPAIRS()
{
    delete[] pairs;
}

void KERNPAIRS::Clear()
{
    delete[] pairs;
    pairs = nullptr;
    count = 0;
    std::memset(firstSet, 0, sizeof firstSet);
    std::memset(secondSet, 0, sizeof secondSet);
}

namespace {

// The pairs are first read into this buffer, one longer than the longest
// list read so far (up to a bound): a call copies what fits and answers how
// many it copied, so an answer below the buffer's length is the whole list,
// from one call where asking for the count first builds the list twice.
struct KernPairScratch {
    std::unique_ptr<KERNINGPAIR[]> pairs;
    DWORD size = 0;
};

constexpr DWORD kLongestScratch = 0x8000;

KernPairScratch& ScratchPairs()
{
    // Each thread has its own buffer, so reading needs no lock; the buffer is kept until the
    // thread ends.
    thread_local KernPairScratch scratch;
    return scratch;
}

// Lets the next reads take a list of `wanted` pairs whole in one call.
void MakeRoomFor(KernPairScratch& scratch, DWORD wanted)
{
    // A list is left alone when it is too long to keep a buffer for, or when it already fits with
    // a place to spare.
    if (wanted >= kLongestScratch || wanted < scratch.size)
        return;
    // The spare place tells a whole list from a cut one. After a list of 500 the size is 501: an
    // answer of 500 is complete, while 501 might have been cut.
    const DWORD size = wanted + 1;
    std::unique_ptr<KERNINGPAIR[]> grown(new (std::nothrow) KERNINGPAIR[size]);
    if (!grown)
        return;
    scratch.pairs = std::move(grown);
    scratch.size = size;
}

}  // namespace

// Replaces the pairs with those of the font selected in the device context. A font without pairs
// is a success with an empty list; false means that memory ran out or the count was too large.
bool KERNPAIRS::Read(HDC dc)
{
    Clear();
    KernPairScratch& scratch = ScratchPairs();
    if (scratch.size > 0) {
        const DWORD got = GetKerningPairsA(dc, scratch.size, scratch.pairs.get());
        if (got < scratch.size) {
            if (got == 0)
                return true;
            // The kept array has the exact length; the scratch buffer stays behind for the next
            // font.
            pairs = new (std::nothrow) KERNINGPAIR[got];
            if (!pairs)
                return false;
            std::memcpy(pairs, scratch.pairs.get(), sizeof(KERNINGPAIR) * got);
            count = int32_t(got);
            SortPairs(pairs, count);
            FillSets();
            return true;
        }
    }
    const DWORD wanted = GetKerningPairsA(dc, 0, nullptr);
    // The limit keeps the size in bytes within 32 bits signed. Zero pairs ends here as well, but
    // as a success.
    if (wanted == 0 || wanted > DWORD(INT32_MAX / int32_t(sizeof(KERNINGPAIR))))
        return wanted == 0;
    MakeRoomFor(scratch, wanted);
    pairs = new (std::nothrow) KERNINGPAIR[wanted];
    if (!pairs)
        return false;
    const DWORD got = GetKerningPairsA(dc, wanted, pairs);
    // The second call may deliver fewer pairs than the first announced; only those delivered are
    // counted, sorted and searched.
    count = int32_t(std::min(got, wanted));
    SortPairs(pairs, count);
    FillSets();
    return true;
}

// Takes a copy, so the source stays with the caller and need not be sorted. A null source or a
// count of 0 or less gives an empty list and true.
bool KERNPAIRS::Assign(const KERNINGPAIR* source, int32_t pairCount)
{
    Clear();
    if (!source || pairCount <= 0)
        return true;
    pairs = new (std::nothrow) KERNINGPAIR[size_t(pairCount)];
    if (!pairs)
        return false;
    std::memcpy(pairs, source, sizeof(KERNINGPAIR) * size_t(pairCount));
    count = pairCount;
    SortPairs(pairs, count);
    FillSets();
    return true;
}

// Only sets bits and never clears any, so it relies on the Clear at the start of Read and Assign.
void KERNPAIRS::FillSets()
{
    for (int32_t i = 0; i < count; ++i) {
        if (pairs[i].wFirst < kSingleByteCodes)
            firstSet[pairs[i].wFirst >> 4] |= uint16_t(1u << (pairs[i].wFirst & 15));
        if (pairs[i].wSecond < kSingleByteCodes)
            secondSet[pairs[i].wSecond >> 4] |= uint16_t(1u << (pairs[i].wSecond & 15));
    }
}

int32_t KERNPAIRS::GetKernAmount(uint16_t first, uint16_t second) const
{
    if (count <= 0 || !pairs)
        return 0;
    // The sets only know characters below 256; others go to the search.
    if (first < kSingleByteCodes && !InCharSet(firstSet, first))
        return 0;
    // The sets rule out most pairs cheaply, but passing both proves little: each character may
    // occur only in pairs with others, so the search still decides.
    if (second < kSingleByteCodes && !InCharSet(secondSet, second))
        return 0;
    const KERNINGPAIR key{first, second, 0};
    const KERNINGPAIR* begin = pairs;
    const KERNINGPAIR* end = pairs + count;
    const KERNINGPAIR* found = std::lower_bound(begin, end, key, KernPairLess);
    if (found != end && found->wFirst == first && found->wSecond == second)
        return found->iKernAmount;
    return 0;
}

// ---- FONTMETRICS --------------------------------------------------------------

FONTMETRICS::FONTMETRICS()
    : text{}, ntmFlags(0), ntmSizeEM(0), ntmCellHeight(0), ntmAvgWidth(0), emHundredths(0), widths(nullptr),
      font(nullptr)
{
}

// The default constructor runs first so that widths is null when the assignment deletes it.
FONTMETRICS::FONTMETRICS(const FONTMETRICS& other) : FONTMETRICS()
{
    *this = other;
}

FONTMETRICS& FONTMETRICS::operator=(const FONTMETRICS& other)
{
    if (&other == this)
        return *this;
    TakeMetricsOf(other);
    emHundredths = other.emHundredths;
    kerning = other.kerning;
    delete[] widths;
    widths = nullptr;
    if (other.widths) {
        widths = new (std::nothrow) int32_t[kSingleByteCodes];
        if (widths)
            std::memcpy(widths, other.widths, sizeof(int32_t) * kSingleByteCodes);
    }
    // Only the handle is copied. Neither the destructor nor Clear deletes the font, so its
    // lifetime is managed elsewhere.
    font = other.font;
    return *this;
}

FONTMETRICS::~FONTMETRICS()
{
    delete[] widths;
}

void FONTMETRICS::Clear()
{
    delete[] widths;
    widths = nullptr;
    kerning.Clear();
    text = TEXTMETRICA{};
    ntmFlags = 0;
    ntmSizeEM = 0;
    ntmCellHeight = 0;
    ntmAvgWidth = 0;
    emHundredths = 0;
    font = nullptr;
}

// Leaves the em height, widths, kerning and font handle alone; the assignment operator copies
// those itself.
void FONTMETRICS::TakeMetricsOf(const FONTMETRICS& other)
{
    text = other.text;
    ntmFlags = other.ntmFlags;
    ntmSizeEM = other.ntmSizeEM;
    ntmCellHeight = other.ntmCellHeight;
    ntmAvgWidth = other.ntmAvgWidth;
}

void FONTMETRICS::TakeEnumeratedMetrics(const NEWTEXTMETRICA& metrics)
{
    static_assert(sizeof(TEXTMETRICA) == 56 && sizeof(NEWTEXTMETRICA) == 72);
    // The enumerated structure begins with the same 56 bytes as TEXTMETRICA, and four fields of 4
    // bytes make up its 72. The assertion stops the build if that layout ever changes.
    std::memcpy(&text, &metrics, sizeof(TEXTMETRICA));
    ntmFlags = metrics.ntmFlags;
    ntmSizeEM = metrics.ntmSizeEM;
    ntmCellHeight = metrics.ntmCellHeight;
    ntmAvgWidth = metrics.ntmAvgWidth;
}

// The old widths are dropped in every case, while the kerning pairs are replaced only when widths
// are requested. False means that neither width call succeeded.
bool FONTMETRICS::Measure(HDC dc, bool withWidths, bool trueType)
{
    delete[] widths;
    widths = nullptr;
    GetTextMetricsA(dc, &text);
    bool measured = true;
    if (withWidths) {
        // Starts at zero, so widths that cannot be read are 0 and not random values.
        widths = new (std::nothrow) int32_t[kSingleByteCodes]();
        if (widths) {
            bool read = false;
            if (trueType) {
                ABC abc[kSingleByteCodes] = {};
                if (GetCharABCWidthsA(dc, 0, kSingleByteCodes - 1, abc)) {
                    // The advance is the sum of the three parts, and A and C may be negative: -1 +
                    // 8 + 1 gives 8.
                    for (int32_t i = 0; i < kSingleByteCodes; ++i)
                        widths[i] = abc[i].abcA + int32_t(abc[i].abcB) + abc[i].abcC;
                    read = true;
                }
            }
            // Serves fonts that are not TrueType as well as a TrueType font whose ABC widths could
            // not be read.
            if (!read)
                read = GetCharWidth32A(dc, 0, kSingleByteCodes - 1, widths) != FALSE;
            if (!read) {
                WarnWidthsUnreadable();
                measured = false;
            }
        }
        kerning.Read(dc);
    }
    emHundredths = EmHeightHundredths(text, ScreenPixelsPerInch());
    return measured;
}

// The em is the cell height without the internal leading. A height of 20 with a leading of 4 at 96
// pixels per inch gives 16 * 7200 / 96 = 1200, which is 12 points.
int32_t EmHeightHundredths(const TEXTMETRICA& text, int32_t screenResolution)
{
    const int32_t em = text.tmHeight - text.tmInternalLeading;
    // A resolution of 0 would divide by zero, so the em is returned in the units of the metrics,
    // unconverted.
    if (screenResolution == 0)
        return em;
    return RoundHalfAwayToInt32(double(em) * kHundredthPointsPerInch / double(screenResolution));
}
