// Drawing on a printed page reaches Cairo in as few operations as the page
// allows. Cairo's vector surfaces do work for every operation that grows
// with the operations already on the page, so a dense page drawn one line
// and one character at a time costs far more than its size. Here strokes of
// one look (target, transformation, clip, colour, pen) collect into one
// path, and glyphs of one font and colour into one run; what is kept is
// painted as soon as anything else could see or change the result: another
// operation on the same target, a stroke or run of another look (a run and
// a path of the same colour may wait together: one colour laid over another
// of itself looks the same in either order), the end of a page or
// document, a change of target. Image surfaces are drawn at once, as
// before, so their pixels never depend on what came before.
#include "win32/gdi_batch.h"
#include "win32/gdi_internal.h"

#include <cairo.h>

#include <cstring>
#include <utility>
#include <vector>

namespace stvgdi {

namespace {

// Everything of a Cairo context that decides how a stroke or a glyph run
// lands on the target, besides the path or the glyphs themselves.
struct Look {
    cairo_surface_t* target = nullptr;
    cairo_matrix_t matrix{};
    std::vector<cairo_rectangle_t> clip;  // a context without a clip has the whole target
    double rgba[4] = {0, 0, 0, 0};
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    double tolerance = 0;
    // Strokes.
    double lineWidth = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    double miterLimit = 0;
    std::vector<double> dashes;
    double dashOffset = 0;
    // Glyphs.
    cairo_font_face_t* face = nullptr;
    cairo_matrix_t fontMatrix{};
    cairo_font_options_t* fontOptions = nullptr;

    Look() = default;
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
    ~Look() { Reset(); }

    void Swap(Look& other)
    {
        std::swap(target, other.target);
        std::swap(matrix, other.matrix);
        clip.swap(other.clip);
        std::swap(rgba, other.rgba);
        std::swap(op, other.op);
        std::swap(antialias, other.antialias);
        std::swap(tolerance, other.tolerance);
        std::swap(lineWidth, other.lineWidth);
        std::swap(cap, other.cap);
        std::swap(join, other.join);
        std::swap(miterLimit, other.miterLimit);
        dashes.swap(other.dashes);
        std::swap(dashOffset, other.dashOffset);
        std::swap(face, other.face);
        std::swap(fontMatrix, other.fontMatrix);
        std::swap(fontOptions, other.fontOptions);
    }
    void Reset()
    {
        if (fontOptions)
            cairo_font_options_destroy(fontOptions);
        fontOptions = nullptr;
        clip.clear();
        dashes.clear();
        face = nullptr;
        target = nullptr;
    }
};

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// Reads the look of `cr`; false when it cannot be kept: a clip that is not
// a list of rectangles or a source that is not one plain colour.
bool ReadLook(cairo_t* cr, bool glyphs, Look& look)
{
    look.Reset();
    look.target = cairo_get_target(cr);
    cairo_get_matrix(cr, &look.matrix);
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr);
    const bool clipKnown = rects->status == CAIRO_STATUS_SUCCESS;
    if (clipKnown)
        look.clip.assign(rects->rectangles, rects->rectangles + rects->num_rectangles);
    cairo_rectangle_list_destroy(rects);
    if (!clipKnown)
        return false;
    cairo_pattern_t* source = cairo_get_source(cr);
    if (cairo_pattern_get_rgba(source, &look.rgba[0], &look.rgba[1], &look.rgba[2], &look.rgba[3]) !=
        CAIRO_STATUS_SUCCESS)
        return false;
    look.op = cairo_get_operator(cr);
    look.antialias = cairo_get_antialias(cr);
    look.tolerance = cairo_get_tolerance(cr);
    if (glyphs) {
        look.face = cairo_get_font_face(cr);
        cairo_get_font_matrix(cr, &look.fontMatrix);
        look.fontOptions = cairo_font_options_create();
        cairo_get_font_options(cr, look.fontOptions);
    } else {
        look.lineWidth = cairo_get_line_width(cr);
        look.cap = cairo_get_line_cap(cr);
        look.join = cairo_get_line_join(cr);
        look.miterLimit = cairo_get_miter_limit(cr);
        const int count = cairo_get_dash_count(cr);
        look.dashes.resize(static_cast<size_t>(count));
        if (count > 0)
            cairo_get_dash(cr, look.dashes.data(), &look.dashOffset);
    }
    return true;
}

bool SameLook(const Look& a, const Look& b)
{
    if (a.target != b.target || !SameMatrix(a.matrix, b.matrix) || a.clip.size() != b.clip.size() ||
        std::memcmp(a.rgba, b.rgba, sizeof a.rgba) != 0 || a.op != b.op || a.antialias != b.antialias ||
        a.tolerance != b.tolerance)
        return false;
    for (size_t i = 0; i < a.clip.size(); ++i)
        if (a.clip[i].x != b.clip[i].x || a.clip[i].y != b.clip[i].y || a.clip[i].width != b.clip[i].width ||
            a.clip[i].height != b.clip[i].height)
            return false;
    if (a.face || b.face)
        return a.face == b.face && SameMatrix(a.fontMatrix, b.fontMatrix) && a.fontOptions && b.fontOptions &&
               cairo_font_options_equal(a.fontOptions, b.fontOptions);
    return a.lineWidth == b.lineWidth && a.cap == b.cap && a.join == b.join && a.miterLimit == b.miterLimit &&
           a.dashes == b.dashes && a.dashOffset == b.dashOffset;
}

// A fresh context on the look's target set up as the look says.
cairo_t* ContextOf(const Look& look)
{
    cairo_t* cr = cairo_create(look.target);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return nullptr;
    }
    cairo_set_matrix(cr, &look.matrix);
    for (const cairo_rectangle_t& r : look.clip)
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    if (look.clip.empty())
        cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, look.rgba[0], look.rgba[1], look.rgba[2], look.rgba[3]);
    cairo_set_operator(cr, look.op);
    cairo_set_antialias(cr, look.antialias);
    cairo_set_tolerance(cr, look.tolerance);
    if (look.face) {
        cairo_set_font_face(cr, look.face);
        cairo_set_font_matrix(cr, &look.fontMatrix);
        if (look.fontOptions)
            cairo_set_font_options(cr, look.fontOptions);
    } else {
        cairo_set_line_width(cr, look.lineWidth);
        cairo_set_line_cap(cr, look.cap);
        cairo_set_line_join(cr, look.join);
        cairo_set_miter_limit(cr, look.miterLimit);
        cairo_set_dash(cr, look.dashes.data(), static_cast<int>(look.dashes.size()), look.dashOffset);
    }
    return cr;
}

// What is kept to be painted: one stroke path and one glyph run at most.
// Both wait together only while they paint the same colour over what is
// there: then the order in which they land does not show.
struct Batch {
    bool active = false;
    Look look;
    cairo_t* cr = nullptr;  // strokes: the path collects here
    std::vector<cairo_glyph_t> glyphs;
    cairo_font_face_t* heldFace = nullptr;  // kept alive while glyphs wait
};

Batch& Strokes()
{
    static Batch batch;
    return batch;
}

Batch& Glyphs()
{
    static Batch batch;
    return batch;
}

void Paint(Batch& batch)
{
    if (!batch.active)
        return;
    if (batch.cr) {
        cairo_stroke(batch.cr);
        cairo_destroy(batch.cr);
        batch.cr = nullptr;
    } else if (!batch.glyphs.empty()) {
        if (cairo_t* cr = ContextOf(batch.look)) {
            cairo_show_glyphs(cr, batch.glyphs.data(), static_cast<int>(batch.glyphs.size()));
            cairo_destroy(cr);
        }
    }
    batch.glyphs.clear();
    if (batch.heldFace)
        cairo_font_face_destroy(batch.heldFace);
    batch.heldFace = nullptr;
    if (batch.look.target)
        cairo_surface_destroy(batch.look.target);
    batch.look.Reset();
    batch.active = false;
}

// Whether drawing of `look` may land before what `kept` holds.
bool Commutes(const Batch& kept, const Look& look)
{
    return kept.look.op == CAIRO_OPERATOR_OVER && look.op == CAIRO_OPERATOR_OVER &&
           std::memcmp(kept.look.rgba, look.rgba, sizeof look.rgba) == 0;
}

bool Batchable(cairo_t* cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    return cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE && cairo_get_group_target(cr) == target;
}

// Makes `look` (read from a context) the batch's look, holding its target
// and font face.
void Begin(Batch& batch, Look& look)
{
    batch.active = true;
    batch.look.Swap(look);
    cairo_surface_reference(batch.look.target);
    if (batch.look.face)
        batch.heldFace = cairo_font_face_reference(batch.look.face);
}

// Readies `mine` to take drawing of `look`: the other batch is painted
// unless the two commute, `mine` when its look is another.
void MakeRoom(Batch& mine, Batch& other, Look& look)
{
    if (other.active && !Commutes(other, look))
        Paint(other);
    if (mine.active && !SameLook(mine.look, look))
        Paint(mine);
    if (!mine.active)
        Begin(mine, look);
}

}  // namespace

void FlushBatch(cairo_surface_t* surface)
{
    for (Batch* batch : {&Strokes(), &Glyphs()})
        if (batch->active && (!surface || surface == batch->look.target))
            Paint(*batch);
}

void StrokeBatched(cairo_t* cr)
{
    Look look;
    if (!Batchable(cr) || !ReadLook(cr, false, look)) {
        FlushBatch(cairo_get_target(cr));
        cairo_stroke(cr);
        return;
    }
    Batch& strokes = Strokes();
    MakeRoom(strokes, Glyphs(), look);
    if (!strokes.cr)
        strokes.cr = ContextOf(strokes.look);
    if (!strokes.cr) {
        Paint(strokes);
        cairo_stroke(cr);
        return;
    }
    cairo_path_t* path = cairo_copy_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(strokes.cr, path);
    cairo_path_destroy(path);
    cairo_new_path(cr);
}

void ShowGlyphsBatched(cairo_t* cr, const cairo_glyph_t* glyphs, int count)
{
    if (count <= 0)
        return;
    Look look;
    if (!Batchable(cr) || !ReadLook(cr, true, look)) {
        FlushBatch(cairo_get_target(cr));
        cairo_show_glyphs(cr, glyphs, count);
        return;
    }
    Batch& run = Glyphs();
    MakeRoom(run, Strokes(), look);
    run.glyphs.insert(run.glyphs.end(), glyphs, glyphs + count);
}

}  // namespace stvgdi
