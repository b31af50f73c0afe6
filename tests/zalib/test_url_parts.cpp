// The URL helpers: the owned buffers of UrlParts and the fields ParsedUrl
// fills from a URL, with unsafe bytes escaped.
#include <string>

#include <gtest/gtest.h>

#include "zalib/url_parts.h"

namespace url_parts_test {

using zaLib::ParsedUrl;
using zaLib::UrlParts;

TEST(UrlParts, OffersEveryBufferWholeAndEmpty)
{
    UrlParts parts;
    const URL_COMPONENTSA& p = parts.Parts();
    EXPECT_EQ(p.dwSchemeLength, 32u);
    EXPECT_EQ(p.dwHostNameLength, 256u);
    EXPECT_EQ(p.dwUserNameLength, 128u);
    EXPECT_EQ(p.dwPasswordLength, 128u);
    EXPECT_EQ(p.dwUrlPathLength, 2084u);
    EXPECT_EQ(p.dwExtraInfoLength, 2048u);
    EXPECT_EQ(p.nScheme, INTERNET_SCHEME_DEFAULT);
    EXPECT_EQ(p.nPort, 0);
    EXPECT_STREQ(p.lpszHostName, "");
    EXPECT_TRUE(InternetCrackUrlA("https://a.example/x", 0, 0, parts.Get()));
    EXPECT_STREQ(parts.Parts().lpszHostName, "a.example");
}

TEST(ParsedUrl, FillsEveryFieldFromTheUrl)
{
    struct Case {
        const char* url;
        const char* schemeText;
        int32_t scheme;
        const char* host;
        int32_t port;
        const char* user;
        const char* password;
        const char* path;
        const char* extra;
    } cases[] = {
        {"http://www.example.com/scores/a.stv?rev=3#top", "http", INTERNET_SCHEME_HTTP, "www.example.com", 80, "", "",
         "/scores/a.stv", "?rev=3#top"},
        {"https://ann:secret@host.example:8443/p", "https", INTERNET_SCHEME_HTTPS, "host.example", 8443, "ann",
         "secret", "/p", ""},
        {"ftp://files.example/pub/", "ftp", INTERNET_SCHEME_FTP, "files.example", 21, "", "", "/pub/", ""},
        // Blanks and bytes past 127 in the path and extra information are escaped.
        {"http://h.example/My Score\xE9.stv?a b", "http", INTERNET_SCHEME_HTTP, "h.example", 80, "", "",
         "/My%20Score%E9.stv", "?a%20b"},
    };
    for (const Case& c : cases) {
        const ParsedUrl url(c.url);
        EXPECT_STREQ(url.schemeText.GetText(), c.schemeText) << c.url;
        EXPECT_EQ(url.scheme, c.scheme) << c.url;
        EXPECT_STREQ(url.host.GetText(), c.host) << c.url;
        EXPECT_EQ(url.port, c.port) << c.url;
        EXPECT_STREQ(url.userName.GetText(), c.user) << c.url;
        EXPECT_STREQ(url.password.GetText(), c.password) << c.url;
        EXPECT_STREQ(url.path.GetText(), c.path) << c.url;
        EXPECT_STREQ(url.extra.GetText(), c.extra) << c.url;
    }
}

TEST(ParsedUrl, AUrlThatCannotBeSplitLeavesEveryFieldEmpty)
{
    const std::string longPath = "http://h.example/" + std::string(3000, 'p');  // past the path buffer
    for (const char* text : {static_cast<const char*>(nullptr), "", "no scheme", "http:nohost", "http://h:99999/",
                             longPath.c_str()}) {
        const ParsedUrl url(text);
        EXPECT_TRUE(url.schemeText.IsEmpty()) << (text ? text : "null");
        EXPECT_TRUE(url.host.IsEmpty());
        EXPECT_TRUE(url.path.IsEmpty());
        EXPECT_TRUE(url.extra.IsEmpty());
        EXPECT_EQ(url.scheme, 0);
        EXPECT_EQ(url.port, 0);
    }
}

}  // namespace url_parts_test
