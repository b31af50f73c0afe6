// A URL on any bytes: split into the library's owned buffers with and
// without escaping, into the URL's own bytes (the pointer form), and parsed
// into ParsedUrl's fields. Every part handed back lies inside its buffer,
// ends with a NUL there, and a part of the pointer form lies inside the URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/wininet.h"
#include "zalib/url_parts.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckBuffer(const char* text, DWORD length, DWORD size)
{
    Require(length < size);
    Require(std::strlen(text) == length);
}

void CheckPointer(const char* part, DWORD length, const std::string& url)
{
    if (length == 0)
        return;
    Require(part >= url.data() && part + length <= url.data() + url.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A URL is text up to its NUL; the explicit length form reads the bytes
    // given, NULs and all, so both are asked.
    const std::string url(reinterpret_cast<const char*>(data), size);
    for (const DWORD flags : {DWORD(0), DWORD(ICU_ESCAPE)}) {
        zaLib::UrlParts parts;
        if (InternetCrackUrlA(url.c_str(), 0, flags, parts.Get())) {
            const URL_COMPONENTSA& p = parts.Parts();
            CheckBuffer(p.lpszScheme, p.dwSchemeLength, zaLib::UrlParts::kSchemeSize);
            CheckBuffer(p.lpszHostName, p.dwHostNameLength, zaLib::UrlParts::kHostSize);
            CheckBuffer(p.lpszUserName, p.dwUserNameLength, zaLib::UrlParts::kUserNameSize);
            CheckBuffer(p.lpszPassword, p.dwPasswordLength, zaLib::UrlParts::kPasswordSize);
            CheckBuffer(p.lpszUrlPath, p.dwUrlPathLength, zaLib::UrlParts::kPathSize);
            CheckBuffer(p.lpszExtraInfo, p.dwExtraInfoLength, zaLib::UrlParts::kExtraSize);
        }
    }
    if (!url.empty()) {
        URL_COMPONENTSA pointers{};
        pointers.dwStructSize = sizeof pointers;
        pointers.dwSchemeLength = pointers.dwHostNameLength = pointers.dwUserNameLength = 1;
        pointers.dwPasswordLength = pointers.dwUrlPathLength = pointers.dwExtraInfoLength = 1;
        if (InternetCrackUrlA(url.data(), DWORD(url.size()), 0, &pointers)) {
            CheckPointer(pointers.lpszScheme, pointers.dwSchemeLength, url);
            CheckPointer(pointers.lpszHostName, pointers.dwHostNameLength, url);
            CheckPointer(pointers.lpszUserName, pointers.dwUserNameLength, url);
            CheckPointer(pointers.lpszPassword, pointers.dwPasswordLength, url);
            CheckPointer(pointers.lpszUrlPath, pointers.dwUrlPathLength, url);
            CheckPointer(pointers.lpszExtraInfo, pointers.dwExtraInfoLength, url);
        }
    }
    const zaLib::ParsedUrl parsed(url.c_str());
    Require(parsed.host.GetLength() < int(zaLib::UrlParts::kHostSize));
    Require(parsed.path.GetLength() < int(zaLib::UrlParts::kPathSize));
    return 0;
}
