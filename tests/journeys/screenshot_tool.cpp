// stv_screenshot DISPLAY OUT.png: the whole screen of an X display as a PNG
// file, for looking at what a journey or a person on Xvfb sees.
#include <cstdio>

#include "screen/screen.h"
#include "support/screen_picture_png.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stv_screenshot DISPLAY OUT.png\n");
        return 2;
    }
    StvScreenImage picture;
    if (!StvCaptureXWindow(argv[1], 0, &picture)) {
        std::fprintf(stderr, "stv_screenshot: the display %s cannot be read\n", argv[1]);
        return 1;
    }
    StvScreenImage back;
    if (!stvtest::WritePngAndReadBack(picture, argv[2], &back)) {
        std::fprintf(stderr, "stv_screenshot: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
