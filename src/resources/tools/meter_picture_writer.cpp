// Draws the pictures of the set-up wizard's ten meter buttons (bitmaps 64501
// to 64510) as PNG images, with the program's music font "Cambrel": a short
// staff in grey with the meter in black on white, white being the colour the
// buttons let their face show through. The build runs it:
//   meter_picture_writer <Cambrel.ttf> <output folder>
// and writes <output folder>/<bitmap id>.png for each meter.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 36;
// The staff: five lines a space of 7 pixels apart, so that the music
// font's em (four spaces) is 28 pixels.
constexpr int kFirstLine = 4;
constexpr int kSpace = 7;
constexpr double kEm = 4.0 * kSpace;

// The font's character codes.
constexpr unsigned kFirstDigit = '0';
constexpr unsigned kCommonTime = 'c';
constexpr unsigned kCutTime = 'C';

struct Meter {
    int bitmap;
    const char* upper;  // digits; empty for a symbol
    const char* lower;
    unsigned symbol;    // the symbol's code, 0 for digits
};

// Bitmap id = button id + 919, in the order of the buttons 63582..63591.
const Meter kMeters[] = {
    {64501, "12", "8", 0}, {64502, "2", "2", 0}, {64503, "2", "4", 0},        {64504, "3", "4", 0},
    {64505, "3", "8", 0},  {64506, "4", "4", 0}, {64507, "6", "8", 0},        {64508, "9", "8", 0},
    {64509, "", "", kCommonTime}, {64510, "", "", kCutTime},
};

// The glyphs of a run of font codes, side by side from x 0 on the baseline.
std::vector<cairo_glyph_t> GlyphsOf(FT_Face face, cairo_scaled_font_t* font, const std::vector<unsigned>& codes)
{
    std::vector<cairo_glyph_t> glyphs;
    double x = 0;
    for (unsigned code : codes) {
        cairo_glyph_t glyph{FT_Get_Char_Index(face, 0xF000 + code), x, 0};
        if (glyph.index == 0)
            glyph.index = FT_Get_Char_Index(face, code);
        cairo_text_extents_t advance{};
        cairo_scaled_font_glyph_extents(font, &glyph, 1, &advance);
        glyphs.push_back(glyph);
        x += advance.x_advance;
    }
    return glyphs;
}

// Draws the glyphs with the middle of their ink at (cx, cy). False when the
// font has none of them.
bool DrawCentred(cairo_t* cr, FT_Face face, const std::vector<unsigned>& codes, double cx, double cy)
{
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    std::vector<cairo_glyph_t> glyphs = GlyphsOf(face, font, codes);
    for (const cairo_glyph_t& glyph : glyphs)
        if (glyph.index == 0)
            return false;
    cairo_text_extents_t ink{};
    cairo_scaled_font_glyph_extents(font, glyphs.data(), int(glyphs.size()), &ink);
    const double dx = cx - (ink.x_bearing + ink.width / 2);
    const double dy = cy - (ink.y_bearing + ink.height / 2);
    for (cairo_glyph_t& glyph : glyphs) {
        glyph.x += dx;
        glyph.y += dy;
    }
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    return true;
}

std::vector<unsigned> DigitCodes(const char* digits)
{
    std::vector<unsigned> codes;
    for (const char* p = digits; *p; ++p)
        codes.push_back(kFirstDigit + unsigned(*p - '0'));
    return codes;
}

bool WriteMeter(FT_Face face, cairo_font_face_t* fontFace, const Meter& meter, const std::string& folder)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Whole-pixel staff lines in grey, so that the meter stands out on them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    for (int line = 0; line < 5; ++line) {
        cairo_rectangle(cr, 2, kFirstLine + line * kSpace, kWidth - 4, 1);
        cairo_fill(cr);
    }
    // The meter without smoothing: every pixel either ink or the colour
    // that lets the face through.
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, kEm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double middle = kFirstLine + 2 * kSpace + 0.5;
    bool drawn;
    if (meter.symbol != 0) {
        drawn = DrawCentred(cr, face, {meter.symbol}, kWidth / 2.0, middle);
    } else {
        drawn = DrawCentred(cr, face, DigitCodes(meter.upper), kWidth / 2.0, middle - kSpace) &&
                DrawCentred(cr, face, DigitCodes(meter.lower), kWidth / 2.0, middle + kSpace);
    }
    cairo_destroy(cr);
    const std::string path = folder + "/" + std::to_string(meter.bitmap) + ".png";
    const bool written = drawn && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn)
        std::fprintf(stderr, "bitmap %d: the font lacks a character of the meter\n", meter.bitmap);
    else if (!written)
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <music font file> <output folder>\n", argv[0]);
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "the font library does not start\n");
        return 1;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: not a font file that can be read\n", argv[1]);
        FT_Done_FreeType(library);
        return 1;
    }
    FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    bool ok = cairo_font_face_status(fontFace) == CAIRO_STATUS_SUCCESS;
    for (const Meter& meter : kMeters)
        ok = ok && WriteMeter(face, fontFace, meter, argv[2]);
    cairo_font_face_destroy(fontFace);
    // Cairo keeps the face in its caches; let it go before the face itself.
    cairo_debug_reset_static_data();
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
