// DrawText: formatted text in a rectangle. Lines, prefix marks, tabs, word
// wrapping, ellipses and alignment are worked out on laid-out runs, so that
// what is measured is what is drawn.
//
// Ellipses fit each line that is too wide into the rectangle's width:
//   - DT_END_ELLIPSIS cuts the end and appends "...";
//   - DT_PATH_ELLIPSIS keeps the last path component (from the last '\' or
//     '/') and cuts characters before it, putting "..." in their place; when
//     even "..." and the component do not fit, the component's end goes too;
//   - DT_WORD_ELLIPSIS cuts after the last whole word that fits with "...",
//     or inside the first word when none does.
#include "win32/gdi_internal.h"
#include "win32/text_convert.h"

#include <algorithm>

namespace stvgdi {

namespace {

constexpr int kDefaultTabChars = 8;
const std::u16string kEllipsis = u"...";

struct Line {
    std::u16string text;  // as shown: prefix marks removed
    int prefixAt = -1;    // unit to underline, -1 for none
    GlyphRun run;
};

struct Layout {
    RealizedFont* font;
    bool expandTabs;
    int tabWidth;
};

// '&' marks the character after it; "&&" stands for one '&'.
void StripPrefixes(const std::u16string& source, Line& line)
{
    line.text.clear();
    line.prefixAt = -1;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != u'&') {
            line.text.push_back(source[i]);
            continue;
        }
        if (++i >= source.size())
            break;
        if (source[i] != u'&')
            line.prefixAt = static_cast<int>(line.text.size());
        line.text.push_back(source[i]);
    }
}

void Measure(const Layout& layout, Line& line)
{
    GlyphRun& run = line.run;
    Shape(*layout.font, line.text.data(), static_cast<int>(line.text.size()), false, run);
    if (!layout.expandTabs || line.text.find(u'\t') == std::u16string::npos)
        return;
    int x = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (line.text[i] == u'\t')
            run.advances[i] = (x / layout.tabWidth + 1) * layout.tabWidth - x;
        x += run.advances[i];
    }
    run.width = x;
    std::erase_if(run.glyphs, [&](const GlyphRun::Glyph& glyph) {
        return line.text[static_cast<size_t>(glyph.unit)] == u'\t';
    });
}

int WidthOf(const Line& line, size_t from, size_t to)
{
    int width = 0;
    for (size_t i = from; i < to && i < line.run.advances.size(); ++i)
        width += line.run.advances[i];
    return width;
}

void Replace(const Layout& layout, Line& line, std::u16string text, int prefixAt)
{
    line.text = std::move(text);
    line.prefixAt = prefixAt;
    Measure(layout, line);
}

int EllipsisWidth(const Layout& layout)
{
    GlyphRun run;
    Shape(*layout.font, kEllipsis.data(), static_cast<int>(kEllipsis.size()), false, run);
    return run.width;
}

// The number of leading units that fit into `room`, not splitting a pair.
size_t FittingUnits(const Line& line, size_t limit, int room)
{
    size_t count = 0;
    int width = 0;
    while (count < limit && width + line.run.advances[count] <= room)
        width += line.run.advances[count++];
    if (count > 0 && count < line.text.size() && StvIsHighSurrogate(line.text[count - 1]))
        --count;
    return count;
}

void EndEllipsis(const Layout& layout, Line& line, int available)
{
    if (line.run.width <= available)
        return;
    size_t keep = FittingUnits(line, line.text.size(), available - EllipsisWidth(layout));
    Replace(layout, line, line.text.substr(0, keep) + kEllipsis,
            line.prefixAt < static_cast<int>(keep) ? line.prefixAt : -1);
}

void PathEllipsis(const Layout& layout, Line& line, int available)
{
    if (line.run.width <= available)
        return;
    size_t separator = line.text.find_last_of(u"\\/");
    if (separator == std::u16string::npos) {
        EndEllipsis(layout, line, available);
        return;
    }
    int tail = WidthOf(line, separator, line.text.size());
    int room = available - EllipsisWidth(layout) - tail;
    std::u16string last = line.text.substr(separator);
    if (room >= 0) {
        size_t keep = FittingUnits(line, separator, room);
        Replace(layout, line, line.text.substr(0, keep) + kEllipsis + last,
                line.prefixAt < static_cast<int>(keep) ? line.prefixAt : -1);
        return;
    }
    Replace(layout, line, kEllipsis + last, -1);
    EndEllipsis(layout, line, available);
}

void WordEllipsis(const Layout& layout, Line& line, int available)
{
    if (line.run.width <= available)
        return;
    int room = available - EllipsisWidth(layout);
    size_t best = 0;
    int width = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (line.text[i] == u' ' && i > 0 && line.text[i - 1] != u' ' && width <= room)
            best = i;
        width += line.run.advances[i];
    }
    if (best == 0) {
        EndEllipsis(layout, line, available);
        return;
    }
    Replace(layout, line, line.text.substr(0, best) + kEllipsis,
            line.prefixAt < static_cast<int>(best) ? line.prefixAt : -1);
}

// Breaks a line at spaces so that each piece fits `available`; a word wider
// than that stays whole on its own line. Spaces at a break are dropped.
void Wrap(const Layout& layout, const Line& line, int available, std::vector<Line>& out)
{
    const std::u16string& text = line.text;
    size_t count = text.size();
    size_t start = 0;
    do {
        int width = 0;
        size_t lastSpace = std::u16string::npos;
        size_t i = start;
        for (; i < count; ++i) {
            if (text[i] == u' ')
                lastSpace = i;
            else if (width + line.run.advances[i] > available && lastSpace != std::u16string::npos &&
                     lastSpace > start)
                break;
            width += line.run.advances[i];
        }
        size_t cut = i < count ? lastSpace : count;
        size_t end = cut;
        while (end > start && text[end - 1] == u' ')
            --end;
        int prefix = line.prefixAt >= static_cast<int>(start) && line.prefixAt < static_cast<int>(end)
                         ? line.prefixAt - static_cast<int>(start)
                         : -1;
        Line piece;
        Replace(layout, piece, text.substr(start, end - start), prefix);
        out.push_back(std::move(piece));
        start = cut;
        while (start < count && text[start] == u' ')
            ++start;
    } while (start < count);
}

std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(unit);
        }
    }
    return lines;
}

// Lays out, places and (unless only measuring) paints the text; answers the
// height DrawText reports. `shown` receives the single line as shown when an
// ellipsis changed it.
int DrawTextCore(DcObject& dc, const std::u16string& text, RECT& rect, UINT format, std::u16string* shown)
{
    FontObject* object = nullptr;
    RealizedFont* font = DcFont(dc, &object);
    if (!font)
        return 0;
    int tabChars = kDefaultTabChars;
    if (format & DT_TABSTOP) {
        // The tab size shares its byte with other flags, which it then replaces.
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
        if (tabChars == 0)
            tabChars = kDefaultTabChars;
    }
    Layout layout{font, (format & DT_EXPANDTABS) != 0, std::max(1, tabChars * font->aveCharWidth)};
    bool single = (format & DT_SINGLELINE) != 0;
    int available = rect.right - rect.left;
    int lineHeight = font->ascent + font->descent + ((format & DT_EXTERNALLEADING) ? font->externalLeading : 0);

    std::vector<Line> lines;
    if (!text.empty()) {
        std::vector<std::u16string> sources = single ? std::vector<std::u16string>{text} : SplitLines(text);
        for (const std::u16string& source : sources) {
            Line line;
            if (format & DT_NOPREFIX)
                line.text = source;
            else
                StripPrefixes(source, line);
            Measure(layout, line);
            if ((format & DT_WORDBREAK) && !single)
                Wrap(layout, line, available, lines);
            else
                lines.push_back(std::move(line));
        }
    }
    bool changed = false;
    for (Line& line : lines) {
        std::u16string before = line.text;
        if (format & DT_PATH_ELLIPSIS)
            PathEllipsis(layout, line, available);
        else if (format & DT_END_ELLIPSIS)
            EndEllipsis(layout, line, available);
        else if (format & DT_WORD_ELLIPSIS)
            WordEllipsis(layout, line, available);
        changed = changed || line.text != before;
    }
    if (shown && changed && lines.size() == 1)
        *shown = lines.front().text;

    if (lines.empty()) {
        if (format & DT_CALCRECT) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        return 0;
    }
    int width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.run.width);
    int height = lineHeight * static_cast<int>(lines.size());
    int top = rect.top;
    if (single && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - height) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.bottom - height;
    int reported = single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect.top + height : height;

    if (format & DT_CALCRECT) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        return height;
    }
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : &rect;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (available - line.run.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - line.run.width;
        int baseline = top + static_cast<int>(i) * lineHeight + font->ascent;
        if (!(format & DT_PREFIXONLY))
            PaintRun(dc, *object, *font, line.run, x, baseline, limit);
        if (line.prefixAt >= 0 && !(format & DT_HIDEPREFIX)) {
            int left = x + WidthOf(line, 0, static_cast<size_t>(line.prefixAt));
            int right = left + line.run.advances[static_cast<size_t>(line.prefixAt)];
            int lineTop = baseline + font->underlineOffset;
            FillDeviceRect(dc, {left, lineTop, right, lineTop + font->underlineThickness},
                           dc.state.textColor, limit);
        }
    }
    return reported;
}

// DrawTextW and DrawTextA: the text is laid out in UTF-16 either way.
template <class Char>
int DrawTextAny(HDC handle, const Char* text, int count, LPRECT rect, UINT format)
{
    if (!rect || (!text && count != 0) || count < -1)
        return 0;
    const size_t length = count == -1 ? std::char_traits<Char>::length(text) : static_cast<size_t>(count);
    const std::u16string source = StvToUtf16(std::basic_string_view<Char>(text, length));
    std::u16string shown;
    int height;
    {
        std::lock_guard lock(Lock());
        DcObject* dc = FindDc(handle);
        if (!dc)
            return 0;
        height = DrawTextCore(*dc, source, *rect, format, &shown);
    }
    if ((format & DT_MODIFYSTRING) && !shown.empty()) {
        // The caller's buffer holds the text and four more characters.
        const std::basic_string<Char> modified = StvFromUtf16<Char>(shown);
        const size_t written = std::min(modified.size(), length + 3);
        auto* buffer = const_cast<Char*>(text);
        std::copy_n(modified.begin(), written, buffer);
        buffer[written] = 0;
    }
    return height;
}

}  // namespace

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

int WINAPI DrawTextW(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    return DrawTextAny(handle, text, count, rect, format);
}

int WINAPI DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format)
{
    return DrawTextAny(handle, text, count, rect, format);
}

}  // extern "C"
