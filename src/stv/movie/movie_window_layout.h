// Where the movie window's picture and controls go: the picture box of a
// movie at a size, and the control rows below it stretched to its width.
#pragma once

#include <array>
#include <cstdint>

#include "win32/wintypes.h"

// The window's controls, in the order their rectangles are kept.
constexpr std::array<int, 16> kMovieLayoutItems = {50008, 50012, 50013, 50016, 50001, 50003, 50009, 50004,
                                                   50002, 50005, 50007, 50006, 50015, 50014, 50010, 50011};
enum MovieLayoutSlot : int {
    kMoviePlaySlot = 0,
    kMoviePositionSlot = 1,
    kMovieVolumeSlot = 2,
    kMovieVolumeLabelSlot = 3,
    kMovieStepBackSlot = 4,
    kMovieStepForwardSlot = 5,
    kMovieSelectSlot = 6,
    kMovieFileNameSlot = 7,
    kMovieCounterSlot = 11,
};

// The picture box of a movie of `width` x `height` pixels at size index 1
// (half), 2 (as it is) or 3 (double): at least 250 wide and 5 high, with
// the picture itself centred in it. A movie without pictures gets the empty
// window's 300 x 150.
struct MoviePictureBox {
    RECT box{};
    RECT picture{};
};
MoviePictureBox MoviePictureBoxFor(int32_t width, int32_t height, int32_t sizeIndex);

struct MovieWindowLayout {
    RECT window{};
    // Taken from the template, relative to the play button's top-left corner.
    std::array<RECT, 16> captured{};
    // Where the controls go for the current picture.
    std::array<RECT, 16> working{};

    virtual ~MovieWindowLayout() = default;

    // Places the rows below the picture box, lifted onto the transport row
    // when the window's own transport does not show; answers the client
    // height the window needs.
    int32_t Arrange(const RECT& pictureBox, bool ownTransport);
};
