// A picture read from a screen, kept as a PNG file beside the test and read
// back through cairo's own PNG reader: what a person opening the file sees.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>

#include "screen/screen.h"

namespace stvtest {

// Copies the picture into a cairo RGB24 surface, writes that surface to `path` as a PNG, then
// decodes the file into `back`. The result therefore comes from the stored file and not from
// memory. False when writing or reading fails, and `back` then keeps what it held; the file is not
// removed here.
inline bool WritePngAndReadBack(const StvScreenImage& picture, const std::filesystem::path& path,
                                StvScreenImage* back)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] = picture.At(x, y);
    // Pixels were written behind cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        return false;
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status decides and
    // the destroy below fits both cases.
    const bool ok = cairo_surface_status(read) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(read);
        back->width = cairo_image_surface_get_width(read);
        back->height = cairo_image_surface_get_height(read);
        back->pixels.assign(size_t(back->width) * size_t(back->height), 0);
        const unsigned char* pixels = cairo_image_surface_get_data(read);
        const int readStride = cairo_image_surface_get_stride(read);
        // The top byte of an RGB24 pixel is undefined, so it is masked off.
        for (int y = 0; y < back->height; ++y)
            for (int x = 0; x < back->width; ++x)
                back->pixels[size_t(y) * size_t(back->width) + size_t(x)] =
                    reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(readStride))[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(read);
    return ok;
}

}  // namespace stvtest
