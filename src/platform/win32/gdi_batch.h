// Batched drawing on vector targets: see gdi_batch.cpp. Internal to the
// platform layer.
#pragma once

#include <cairo.h>

namespace stvgdi {

// Strokes the current path of `cr` (its context set up completely), or, on a
// page of a print job, keeps it to be stroked in one path with the strokes of
// the same look that follow. The path of `cr` is used up either way.
void StrokeBatched(cairo_t* cr);
// Fills the current path of `cr`, or keeps it, as above, to land below the
// strokes and glyphs kept with it (where it meets none of them).
void FillBatched(cairo_t* cr);
// Shows the glyphs in the current font of `cr`, or keeps them, as above.
void ShowGlyphsBatched(cairo_t* cr, const cairo_glyph_t* glyphs, int count);
// Paints the drawing kept for `surface` (for any surface when null). Every
// use of a surface other than adding to the batch calls it first: drawing,
// reading it, finishing a page or document, changing a target.
void FlushBatch(cairo_surface_t* surface = nullptr);

}  // namespace stvgdi
