#include "stv/dialogs/print_settings.h"

#include <cctype>
#include <cstddef>
#include <vector>

PrintSettings CurrentPrintSettings;

namespace {

constexpr int32_t kHighestPage = 32767;

// The pages a page list names, in the order written: numbers and ranges
// ("3-5", a reversed "5-3" counts down) between commas or blanks. Anything
// else is skipped; a range longer than the page numbers is cut.
std::vector<int16_t> ParsePageList(const char* text)
{
    std::vector<int16_t> pages;
    const char* p = text;
    auto number = [&](int32_t* value) {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        int32_t n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            if (n <= kHighestPage)
                n = n * 10 + (*p - '0');
            ++p;
        }
        *value = n;
        return true;
    };
    for (std::size_t guard = 0; *p && guard < 256; ++guard) {
        int32_t from = 0;
        if (!number(&from)) {
            ++p;
            continue;
        }
        int32_t to = from;
        while (*p == ' ')
            ++p;
        if (*p == '-') {
            ++p;
            while (*p == ' ')
                ++p;
            if (!number(&to))
                to = from;
        }
        if (from < 1 || to < 1 || from > kHighestPage || to > kHighestPage)
            continue;
        const int32_t step = to >= from ? 1 : -1;
        for (int32_t page = from;; page += step) {
            pages.push_back(int16_t(page));
            if (page == to || pages.size() >= std::size_t(kHighestPage))
                break;
        }
    }
    return pages;
}

bool ParityAllows(int32_t parity, int16_t page)
{
    if (parity == 1)
        return page % 2 == 1;
    if (parity == 2)
        return page % 2 == 0;
    return true;
}

}  // namespace

bool IsPrintSettingsValid(const PrintSettings& settings)
{
    return settings.copies > 0 && settings.firstPage != 0 && settings.lastPage != 0;
}

int16_t GetNextPrintPage(const PrintSettings& settings, const char* pageList, int16_t page, bool* isLast)
{
    std::vector<int16_t> order;
    if (pageList && *pageList) {
        order = ParsePageList(pageList);
    } else {
        for (int32_t p = settings.firstPage; p >= 1 && p <= settings.lastPage; ++p)
            order.push_back(int16_t(p));
    }
    std::vector<int16_t> pages;
    pages.reserve(order.size());
    for (int16_t p : order)
        if (ParityAllows(settings.parity, p))
            pages.push_back(p);
    if (settings.reverseOrder)
        pages = std::vector<int16_t>(pages.rbegin(), pages.rend());
    std::size_t next = 0;
    if (page != 0) {
        next = pages.size();
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == page) {
                next = i + 1;
                break;
            }
    }
    if (isLast)
        *isLast = next + 1 >= pages.size();
    return next < pages.size() ? pages[next] : 0;
}

PrintPlacement PlacePrintPage(int16_t, const PrintSheetMetrics&, const PrintSettings&)
{
    return PrintPlacement{};
}

void DrawPrintPageExtras(int16_t, const PrintSettings&) {}
