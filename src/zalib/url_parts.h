// URL helpers of the utility library: UrlParts, a URL_COMPONENTSA whose text
// parts point to buffers it owns, and ParsedUrl, a URL split into its parts
// at construction.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"
#include "win32/wininet.h"

namespace zaLib {

class UrlParts {
public:
    static constexpr DWORD kSchemeSize = 32;
    static constexpr DWORD kHostSize = 256;
    static constexpr DWORD kUserNameSize = 128;
    static constexpr DWORD kPasswordSize = 128;
    static constexpr DWORD kPathSize = 2084;
    static constexpr DWORD kExtraSize = 2048;

    // Every buffer empty and offered whole; scheme number and port 0.
    UrlParts();
    ~UrlParts();
    UrlParts(const UrlParts&) = delete;
    UrlParts& operator=(const UrlParts&) = delete;

    // What InternetCrackUrlA fills in (once: it shortens the lengths).
    URL_COMPONENTSA* Get() { return &parts; }
    const URL_COMPONENTSA& Parts() const { return parts; }

private:
    URL_COMPONENTSA parts{};
};

class ParsedUrl {
public:
    ParsedUrl() = default;
    // Splits the URL with escaping of unsafe bytes in the path and the extra
    // information; a URL that cannot be split (or null) leaves every field
    // empty or 0.
    explicit ParsedUrl(const char* url);

    CharString schemeText;
    CharString host;
    CharString userName;
    CharString password;
    CharString path;
    CharString extra;
    int32_t scheme = 0;  // the Internet scheme number
    int32_t port = 0;
};

}  // namespace zaLib
