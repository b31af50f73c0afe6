// Reading a drawn or printed page for its staves: the rows of the staff
// lines, the staves those rows make, and the ink between a staff's lines
// (clefs, signatures, notes and rests). Page tests read memory surfaces and
// PNG files (a reference drawing, an exported page, a printed page rendered
// by pdftoppm) with it. The readings take the page's size and a test of
// whether a pixel is dark, so that every kind of image is read alike.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The grey level of a 0xRRGGBB pixel, 0 black to 255 white.
inline uint32_t PageGrey(uint32_t rgb)
{
    return (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
}

// A PNG file's pixels as 0xRRGGBB; width and height 0 when it cannot be read.
struct PageImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t Pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Dark(int x, int y) const { return PageGrey(Pixel(x, y)) < 128; }
};

inline PageImage ReadPngPage(const std::string& path)
{
    PageImage image;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        image.width = cairo_image_surface_get_width(png);
        image.height = cairo_image_surface_get_height(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        image.pixels.reserve(size_t(image.width) * size_t(image.height));
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(png);
    return image;
}

// The dark pixels of the whole page.
template <class IsDark>
int PageInk(int width, int height, IsDark dark)
{
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += dark(x, y) ? 1 : 0;
    return count;
}

// The box of the dark pixels, edges included; left > right when there are
// none.
struct PageBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};
template <class IsDark>
PageBox PageDarkBox(int width, int height, IsDark dark)
{
    PageBox box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The rows whose dark pixels cover more than half the page's width: the
// staff lines.
template <class IsDark>
std::vector<int> PageStaffLineRows(int width, int height, IsDark dark)
{
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
        int count = 0;
        for (int x = 0; x < width; ++x)
            count += dark(x, y) ? 1 : 0;
        if (count * 2 > width)
            rows.push_back(y);
    }
    return rows;
}

// The staves as [top line row, bottom line row]: runs of staff-line rows no
// further apart than `gap` rows (a few line spaces).
inline std::vector<std::pair<int, int>> PageStaves(const std::vector<int>& lineRows, int gap = 20)
{
    std::vector<std::pair<int, int>> staves;
    for (const int row : lineRows) {
        if (staves.empty() || row - staves.back().second > gap)
            staves.emplace_back(row, row);
        else
            staves.back().second = row;
    }
    return staves;
}

// Dark pixels between a staff's top and bottom lines that are not on a
// staff line: clefs, signatures, notes and rests.
template <class IsDark>
int PageInkBetweenLines(int width, const std::pair<int, int>& staff, const std::vector<int>& lineRows, IsDark dark)
{
    int count = 0;
    for (int y = staff.first; y <= staff.second; ++y) {
        if (std::find(lineRows.begin(), lineRows.end(), y) != lineRows.end())
            continue;
        for (int x = 0; x < width; ++x)
            count += dark(x, y) ? 1 : 0;
    }
    return count;
}

// Dark pixels between a staff's lines that lie inside a solid blob: through
// the pixel runs a dark stretch across of `minAcross` to `maxAcross` pixels
// and one down of `minDown` to `maxDown`. Filled noteheads and the strokes of
// clefs and signatures qualify; stems, barlines, beams, ties and staff lines
// are too thin one way or too long.
template <class IsDark>
int PageSolidInkBetweenLines(int width, int height, const std::pair<int, int>& staff, const std::vector<int>& lineRows,
                             IsDark dark, int minAcross, int maxAcross, int minDown, int maxDown)
{
    int count = 0;
    for (int y = staff.first; y <= staff.second; ++y) {
        if (std::find(lineRows.begin(), lineRows.end(), y) != lineRows.end())
            continue;
        for (int x = 0; x < width; ++x) {
            if (!dark(x, y))
                continue;
            int left = x, right = x, top = y, bottom = y;
            while (left > 0 && dark(left - 1, y))
                --left;
            while (right + 1 < width && dark(right + 1, y))
                ++right;
            while (top > 0 && dark(x, top - 1))
                --top;
            while (bottom + 1 < height && dark(x, bottom + 1))
                ++bottom;
            const int across = right - left + 1;
            const int down = bottom - top + 1;
            count += across >= minAcross && across <= maxAcross && down >= minDown && down <= maxDown ? 1 : 0;
        }
    }
    return count;
}
