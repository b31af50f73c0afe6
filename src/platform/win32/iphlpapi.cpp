#include "win32/iphlpapi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win32/winbase.h"

namespace {

// One hexadecimal field of at most eight digits; false for anything else.
bool ParseHex(std::string_view field, DWORD* out)
{
    if (field.empty() || field.size() > 8)
        return false;
    DWORD value = 0;
    for (char c : field) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = (value << 4) | DWORD(digit);
    }
    *out = value;
    return true;
}

bool ParseDecimal(std::string_view field, DWORD* out)
{
    if (field.empty() || field.size() > 9)
        return false;
    DWORD value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + DWORD(c - '0');
    }
    *out = value;
    return true;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == '\t' || line[i] == ' '))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != '\t' && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::vector<MIB_IPFORWARDROW> ReadRoutes(bool* readable)
{
    const char* named = std::getenv("STV_ROUTE_TABLE");
    std::ifstream in(named && *named ? named : "/proc/net/route", std::ios::binary);
    *readable = bool(in);
    std::vector<MIB_IPFORWARDROW> rows;
    if (!in)
        return rows;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    rows.resize(all.size() / 16 + 1);
    rows.resize(StvParseRouteTable(all, rows.data(), rows.size()));
    return rows;
}

}  // namespace

size_t StvParseRouteTable(std::string_view text, MIB_IPFORWARDROW* rows, size_t capacity)
{
    size_t count = 0;
    std::vector<std::string> interfaces;
    bool header = true;
    size_t pos = 0;
    while (pos < text.size() && count < capacity) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        if (f.size() < 8)
            continue;
        MIB_IPFORWARDROW row{};
        DWORD flags = 0;
        if (!ParseHex(f[1], &row.dwForwardDest) || !ParseHex(f[2], &row.dwForwardNextHop) ||
            !ParseHex(f[3], &flags) || !ParseDecimal(f[6], &row.dwForwardMetric1) ||
            !ParseHex(f[7], &row.dwForwardMask))
            continue;
        size_t index = 0;
        while (index < interfaces.size() && interfaces[index] != f[0])
            ++index;
        if (index == interfaces.size())
            interfaces.emplace_back(f[0]);
        row.dwForwardIfIndex = DWORD(index + 1);
        row.dwForwardType = (flags & 0x2) ? 4 : 3;  // through a gateway: indirect
        rows[count++] = row;
    }
    return count;
}

DWORD WINAPI GetIpForwardTable(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL)
{
    if (!size)
        return ERROR_INVALID_PARAMETER;
    bool readable = false;
    const std::vector<MIB_IPFORWARDROW> rows = ReadRoutes(&readable);
    if (!readable)
        return ERROR_NO_DATA;
    const size_t needed = offsetof(MIB_IPFORWARDTABLE, table) + std::max<size_t>(rows.size(), 1) * sizeof(MIB_IPFORWARDROW);
    if (!table || *size < needed) {
        *size = ULONG(needed);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    table->dwNumEntries = DWORD(rows.size());
    if (!rows.empty())
        std::memcpy(table->table, rows.data(), rows.size() * sizeof(MIB_IPFORWARDROW));
    return NO_ERROR;
}
