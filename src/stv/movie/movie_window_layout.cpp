/*
 * Computes rectangles and moves no windows itself. MoviePictureBoxFor sizes a box and centres the
 * picture in it. Arrange takes such a box, copies the captured control rectangles and shifts and
 * stretches the copy, so it can run again for another size without adding up earlier shifts.
 */
#include "stv/movie/movie_window_layout.h"

#include <algorithm>

namespace {

constexpr int32_t kEmptyWidth = 300;
constexpr int32_t kEmptyHeight = 150;
constexpr int32_t kLeastWidth = 250;
constexpr int32_t kLeastHeight = 5;
// The gap between the picture and the first row, and below the last row.
constexpr int32_t kRowGap = 10;

void Shift(RECT& r, int32_t dx, int32_t dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

}  // namespace

MoviePictureBox MoviePictureBoxFor(int32_t width, int32_t height, int32_t sizeIndex)
{
    // One missing dimension replaces both, and the size index is then ignored.
    if (width <= 0 || height <= 0) {
        width = kEmptyWidth;
        height = kEmptyHeight;
    } else if (sizeIndex == 1) {
        width /= 2;
        height /= 2;
    } else if (sizeIndex == 3) {
        width *= 2;
        height *= 2;
    }
    MoviePictureBox out;
    const int32_t boxWidth = std::max(width, kLeastWidth);
    const int32_t boxHeight = std::max(height, kLeastHeight);
    out.box = RECT{0, 0, boxWidth, boxHeight};
    // A 320 x 240 movie at index 1 becomes 160 x 120 in a box 250 x 120: left is 45 and the
    // picture spans 45 to 205.
    const int32_t left = (boxWidth - width) / 2;
    const int32_t top = (boxHeight - height) / 2;
    out.picture = RECT{left, top, left + width, top + height};
    return out;
}

int32_t MovieWindowLayout::Arrange(const RECT& pictureBox, bool ownTransport)
{
    working = captured;
    const int32_t pictureHeight = pictureBox.bottom - pictureBox.top;
    for (RECT& r : working)
        Shift(r, 0, pictureBox.top + pictureHeight + kRowGap);
    if (!ownTransport) {
        // Both rows have moved down alike, so this is their captured distance: tops 0 and 30 give
        // -30, which moves everything up.
        const int32_t lift = working[kMoviePlaySlot].top - working[kMovieSelectSlot].top;
        for (RECT& r : working)
            Shift(r, 0, lift);
    }
    const int32_t w = pictureBox.right;
    // Negative when the box ends left of the step-forward button; the row then shrinks.
    const int32_t stretch = w - working[kMovieStepForwardSlot].right;
    Shift(working[kMovieStepForwardSlot], stretch, 0);
    Shift(working[kMovieStepBackSlot], stretch, 0);
    working[kMoviePositionSlot].right += stretch;
    working[kMovieFileNameSlot].right = w;
    // Kept before the shift, which sets the button's left to 0; the position control widens by the
    // same amount.
    const int32_t toEdge = working[kMoviePlaySlot].left;
    Shift(working[kMoviePlaySlot], -toEdge, 0);
    working[kMoviePositionSlot].left -= toEdge;
    return working[kMovieCounterSlot].bottom + kRowGap;
}
