#include "zalib/url_parts.h"

namespace zaLib {

UrlParts::UrlParts()
{
    parts.dwStructSize = sizeof parts;
    auto buffer = [](DWORD size) {
        char* text = new char[size];
        text[0] = '\0';
        return text;
    };
    parts.lpszScheme = buffer(kSchemeSize);
    parts.dwSchemeLength = kSchemeSize;
    parts.lpszHostName = buffer(kHostSize);
    parts.dwHostNameLength = kHostSize;
    parts.lpszUserName = buffer(kUserNameSize);
    parts.dwUserNameLength = kUserNameSize;
    parts.lpszPassword = buffer(kPasswordSize);
    parts.dwPasswordLength = kPasswordSize;
    parts.lpszUrlPath = buffer(kPathSize);
    parts.dwUrlPathLength = kPathSize;
    parts.lpszExtraInfo = buffer(kExtraSize);
    parts.dwExtraInfoLength = kExtraSize;
    parts.nScheme = INTERNET_SCHEME_DEFAULT;
    parts.nPort = 0;
}

UrlParts::~UrlParts()
{
    delete[] parts.lpszScheme;
    delete[] parts.lpszHostName;
    delete[] parts.lpszUserName;
    delete[] parts.lpszPassword;
    delete[] parts.lpszUrlPath;
    delete[] parts.lpszExtraInfo;
}

ParsedUrl::ParsedUrl(const char* url)
{
    if (!url)
        return;
    UrlParts parts;
    if (!InternetCrackUrlA(url, 0, ICU_ESCAPE, parts.Get()))
        return;
    const URL_COMPONENTSA& p = parts.Parts();
    schemeText = p.lpszScheme;
    scheme = int32_t(p.nScheme);
    host = p.lpszHostName;
    port = int32_t(p.nPort);
    userName = p.lpszUserName;
    password = p.lpszPassword;
    path = p.lpszUrlPath;
    extra = p.lpszExtraInfo;
}

}  // namespace zaLib
