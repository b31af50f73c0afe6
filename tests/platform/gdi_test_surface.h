// A white test surface in a memory device context, shared by the drawing
// tests of the graphics stand-in.
#pragma once

#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

inline constexpr int kSize = 40;
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A white kSize x kSize bitmap in a memory device context.
class GdiDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, kSize, kSize);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    }
    void TearDown() override
    {
        SelectObject(dc_, oldBitmap_);
        EXPECT_TRUE(DeleteObject(bitmap_));
        EXPECT_TRUE(DeleteDC(dc_));
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    int Count(COLORREF color) const
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                count += At(x, y) == color;
        return count;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

// The smallest rectangle holding every pixel of `color` on a device
// context's kSize x kSize surface; all zero when there is none.
inline RECT BoxOfColor(HDC dc, COLORREF color)
{
    RECT box{kSize, kSize, 0, 0};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (GetPixel(dc, x, y) == color) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right == 0 ? RECT{0, 0, 0, 0} : box;
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}
