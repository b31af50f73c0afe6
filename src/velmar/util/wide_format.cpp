#include "velmar/util/wide_format.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win32/winbase.h"

namespace {

std::u16string AnsiToWide(const char* text, int length)
{
    if (!text)
        text = "(null)";
    if (length < 0)
        length = int(std::strlen(text));
    if (length == 0)
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::u16string wide(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), n);
    return wide;
}

size_t WideLength(const WCHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Pads a converted piece to the field width; '-' pads on the right.
void AppendPadded(std::u16string& out, const std::u16string& piece, int width, bool left)
{
    const size_t pad = width > 0 && size_t(width) > piece.size() ? size_t(width) - piece.size() : 0;
    if (!left)
        out.append(pad, u' ');
    out += piece;
    if (left)
        out.append(pad, u' ');
}

}  // namespace

std::u16string FormatWideV(const WCHAR* format, va_list args)
{
    std::u16string out;
    if (!format)
        return out;
    va_list ap;
    va_copy(ap, args);
    for (const WCHAR* p = format; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        const WCHAR* start = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        // Flags, width, precision and length of one conversion, kept as a
        // narrow format for the runtime.
        std::string spec = "%";
        bool left = false;
        while (*p && std::strchr("-+ #0", char(*p))) {
            left |= *p == u'-';
            spec += char(*p++);
        }
        int width = 0;
        if (*p == u'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                left = true;
                width = -width;
            }
            spec += std::to_string(width);
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                width = width * 10 + (*p - u'0');
                spec += char(*p++);
            }
        }
        int precision = -1;
        if (*p == u'.') {
            spec += '.';
            ++p;
            precision = 0;
            if (*p == u'*') {
                precision = va_arg(ap, int);
                spec += std::to_string(precision < 0 ? 0 : precision);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision * 10 + (*p - u'0');
                    spec += char(*p++);
                }
            }
        }
        std::string length;
        if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            length = "ll";
            p += 3;
        } else {
            while (*p && std::strchr("hlLzjt", char(*p)))
                length += char(*p++);
        }
        const WCHAR conversion = *p;
        if (!conversion)
            break;
        ++p;
        char piece[512];
        switch (conversion) {
        case u's':
        case u'S': {
            const bool narrow = conversion == u'S' || length == "h";
            std::u16string text;
            if (narrow) {
                text = AnsiToWide(va_arg(ap, const char*), -1);
            } else {
                const WCHAR* wide = va_arg(ap, const WCHAR*);
                text = wide ? std::u16string(wide, WideLength(wide)) : u"(null)";
            }
            if (precision >= 0 && size_t(precision) < text.size())
                text.resize(size_t(precision));
            AppendPadded(out, text, width, left);
            break;
        }
        case u'c':
        case u'C': {
            const int value = va_arg(ap, int);
            const bool narrow = conversion == u'C' || length == "h";
            std::u16string text;
            if (narrow) {
                const char c = char(value);
                text = AnsiToWide(&c, 1);
            } else {
                text = std::u16string(1, char16_t(value));
            }
            AppendPadded(out, text, width, left);
            break;
        }
        case u'd':
        case u'i':
        case u'o':
        case u'u':
        case u'x':
        case u'X': {
            spec += length;
            spec += char(conversion);
            if (length == "ll" || length == "j")
                std::snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, long long));
            else if (length == "l" || length == "z" || length == "t")
                std::snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, long));
            else
                std::snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, int));
            out += AnsiToWide(piece, -1);
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            if (length == "L")
                spec += 'L';
            spec += char(conversion);
            if (length == "L")
                std::snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, long double));
            else
                std::snprintf(piece, sizeof piece, spec.c_str(), va_arg(ap, double));
            out += AnsiToWide(piece, -1);
            break;
        }
        case u'p':
            std::snprintf(piece, sizeof piece, "%p", va_arg(ap, void*));
            out += AnsiToWide(piece, -1);
            break;
        default:
            // An unknown conversion is shown as written.
            out.append(start, size_t(p - start));
            break;
        }
    }
    va_end(ap);
    return out;
}

std::u16string FormatWide(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWideV(format, args);
    va_end(args);
    return text;
}
