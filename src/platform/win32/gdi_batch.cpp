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
//
// Horizontal lines of a stroke batch are kept aside until it is painted:
// where a set of lines of one length, one under another about evenly spaced
// (the five lines of a staff), comes back in the batch in one shape, the set
// is drawn once, into a form the PDF holds once, and placed at each of its
// places, a few numbers instead of four for every line.
//
// Fills of one look (the backgrounds of opaque text, boxes) collect into a
// third path that lands below the kept strokes and glyphs. A fill may join
// it only where it touches none of them: each kept stroke and glyph run
// leaves its box on the target, and a fill that meets one paints what is
// kept first, so that it covers what was drawn before it.
#include "win32/gdi_batch.h"
#include "win32/gdi_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <unordered_map>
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
    bool fill = false;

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
        std::swap(fill, other.fill);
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
        fill = false;
    }
};

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

enum class Drawing { Stroke, Glyphs, Fill };

// Reads the look of `cr`; false when it cannot be kept: a clip that is not
// a list of rectangles or a source that is not one plain colour.
bool ReadLook(cairo_t* cr, Drawing kind, Look& look)
{
    const bool glyphs = kind == Drawing::Glyphs;
    look.fill = kind == Drawing::Fill;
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
    } else if (kind == Drawing::Stroke) {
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
        a.tolerance != b.tolerance || a.fill != b.fill)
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
    } else if (!look.fill) {
        cairo_set_line_width(cr, look.lineWidth);
        cairo_set_line_cap(cr, look.cap);
        cairo_set_line_join(cr, look.join);
        cairo_set_miter_limit(cr, look.miterLimit);
        cairo_set_dash(cr, look.dashes.data(), static_cast<int>(look.dashes.size()), look.dashOffset);
    }
    return cr;
}

// A box on the target, in its device units.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The box of a user-space rectangle of `cr` on its target.
Box DeviceBox(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}}) {
        double dx = x, dy = y;
        cairo_user_to_device(cr, &dx, &dy);
        box = {std::min(box.x0, dx), std::min(box.y0, dy), std::max(box.x1, dx), std::max(box.y1, dy)};
    }
    return box;
}

// Where the kept drawing of a batch lies, found by the cells of a grid so
// that a new fill looks only at what is near it.
class Footprint {
public:
    void Clear()
    {
        cells.clear();
        wide.clear();
    }
    void Add(const Box& box)
    {
        if (!Visit(box, [&](std::vector<Box>& cell) {
                cell.push_back(box);
                return false;
            }))
            wide.push_back(box);
    }
    bool Meets(const Box& box)
    {
        for (const Box& b : wide)
            if (b.Meets(box))
                return true;
        bool met = false;
        if (!Visit(box, [&](std::vector<Box>& cell) {
                for (const Box& b : cell)
                    if (b.Meets(box))
                        return met = true;
                return false;
            }))
            return true;  // too wide to look at cell by cell: taken as met
        return met;
    }

private:
    static constexpr double kCell = 256;
    static constexpr int64_t kMostCells = 256;
    static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); }
    // Calls `f` on each cell the box covers until it answers true; false
    // when the box covers too many cells (or is not a box at all).
    template <class F>
    bool Visit(const Box& box, F f)
    {
        if (!(box.x0 <= box.x1 && box.y0 <= box.y1) || !std::isfinite(box.x0) || !std::isfinite(box.y0) ||
            !std::isfinite(box.x1) || !std::isfinite(box.y1) || std::fabs(box.x0) > 1e9 || std::fabs(box.y0) > 1e9 ||
            std::fabs(box.x1) > 1e9 || std::fabs(box.y1) > 1e9)
            return false;
        const auto cx0 = int64_t(std::floor(box.x0 / kCell)), cx1 = int64_t(std::floor(box.x1 / kCell));
        const auto cy0 = int64_t(std::floor(box.y0 / kCell)), cy1 = int64_t(std::floor(box.y1 / kCell));
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCells)
            return false;
        for (int64_t y = cy0; y <= cy1; ++y)
            for (int64_t x = cx0; x <= cx1; ++x)
                if (f(cells[Key(x, y)]))
                    return true;
        return true;
    }
    std::unordered_map<int64_t, std::vector<Box>> cells;
    std::vector<Box> wide;
};

// What is kept to be painted: one stroke path, one glyph run and one fill
// path at most. Strokes and glyphs wait together only while they paint the
// same colour over what is there: then the order in which they land does
// not show. The fills lie below both.
struct Batch {
    bool active = false;
    Look look;
    cairo_t* cr = nullptr;  // strokes and fills: the path collects here
    std::vector<cairo_glyph_t> glyphs;
    cairo_font_face_t* heldFace = nullptr;  // kept alive while glyphs wait
    Footprint footprint;  // strokes and glyphs: where they lie
    bool fill = false;
    // Strokes: the horizontal lines, in the look's user space, not yet in
    // the path.
    struct Rule {
        double x0, x1, y;
    };
    std::vector<Rule> rules;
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

Batch& Fills()
{
    static Batch batch{.fill = true};
    return batch;
}

// The one horizontal line a path is, left to right; false for any other path.
bool HorizontalLineOf(const cairo_path_t* path, Batch::Rule& rule)
{
    if (path->status != CAIRO_STATUS_SUCCESS || path->num_data != 4 ||
        path->data[0].header.type != CAIRO_PATH_MOVE_TO || path->data[2].header.type != CAIRO_PATH_LINE_TO)
        return false;
    const auto& from = path->data[1].point;
    const auto& to = path->data[3].point;
    if (from.y != to.y || from.x == to.x)
        return false;
    rule = {std::min(from.x, to.x), std::max(from.x, to.x), from.y};
    return true;
}

// A set of lines of one length one under another, about evenly spaced (the
// lines of a staff), as a form: drawn once with the pen of the look, the
// first line from (0, 0).
struct Comb {
    double length;
    std::vector<double> offsets;  // of each line below the first
    double x0, y0;  // where the first line starts
    const Batch::Rule* lines;  // the lines it stands for, as they were kept
};

// Whether two sets have one shape: as many lines, their lengths and
// offsets no further apart than `slack`.
bool SameShape(const Comb& a, const Comb& b, double slackX, double slackY)
{
    if (a.offsets.size() != b.offsets.size() || std::fabs(a.length - b.length) > slackX)
        return false;
    for (size_t i = 0; i < a.offsets.size(); ++i)
        if (std::fabs(a.offsets[i] - b.offsets[i]) > slackY)
            return false;
    return true;
}

struct Form {
    Comb shape;
    double lineWidth, miterLimit, tolerance;
    int cap, join, antialias;
    double rgba[4];
    cairo_surface_t* surface;
};

// The form of a set's shape in the pen of the look; one not yet made is
// made only when `make` is set.
cairo_surface_t* FormOf(const Look& look, const Comb& comb, double slackX, double slackY, bool make)
{
    // The forms live for the process: a PDF holds a form once however often
    // it is placed, on every page of every job.
    static std::vector<Form> forms;
    for (const Form& form : forms)
        if (form.lineWidth == look.lineWidth && form.miterLimit == look.miterLimit &&
            form.tolerance == look.tolerance && form.cap == int(look.cap) && form.join == int(look.join) &&
            form.antialias == int(look.antialias) && std::memcmp(form.rgba, look.rgba, sizeof look.rgba) == 0 &&
            SameShape(form.shape, comb, slackX, slackY))
            return form.surface;
    if (!make)
        return nullptr;
    if (forms.size() >= 256) {
        for (Form& form : forms)
            cairo_surface_destroy(form.surface);
        forms.clear();
    }
    const double reach = look.lineWidth * std::max(1.0, look.miterLimit / 2) + 1;
    const cairo_rectangle_t extents{-reach, -reach, comb.length + 2 * reach, comb.offsets.back() + 2 * reach};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, look.rgba[0], look.rgba[1], look.rgba[2], look.rgba[3]);
    cairo_set_antialias(cr, look.antialias);
    cairo_set_tolerance(cr, look.tolerance);
    cairo_set_line_width(cr, look.lineWidth);
    cairo_set_line_cap(cr, look.cap);
    cairo_set_line_join(cr, look.join);
    cairo_set_miter_limit(cr, look.miterLimit);
    for (const double offset : comb.offsets) {
        cairo_move_to(cr, 0, offset);
        cairo_line_to(cr, comb.length, offset);
    }
    cairo_stroke(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    Form form{comb, look.lineWidth, look.miterLimit, look.tolerance, int(look.cap), int(look.join),
              int(look.antialias), {look.rgba[0], look.rgba[1], look.rgba[2], look.rgba[3]}, surface};
    form.shape.lines = nullptr;
    forms.push_back(std::move(form));
    return surface;
}

// Draws the kept horizontal lines of a stroke batch: each set of three or
// more lines of one length, one under another about evenly spaced, whose
// shape comes back in the batch (or has a form already) as a placed form,
// the others into the batch's path. All are of one colour laid over what is
// there, so the order in which they land does not show.
void PlaceRules(Batch& batch)
{
    std::vector<Batch::Rule>& rules = batch.rules;
    if (rules.empty())
        return;
    std::sort(rules.begin(), rules.end(), [](const Batch::Rule& a, const Batch::Rule& b) {
        return std::tie(a.x0, a.x1, a.y) < std::tie(b.x0, b.x1, b.y);
    });
    const auto sameColumn = [&](size_t a, size_t b) { return rules[a].x0 == rules[b].x0 && rules[a].x1 == rules[b].x1; };
    std::vector<Comb> combs;
    std::vector<const Batch::Rule*> single;
    for (size_t at = 0; at < rules.size();) {
        size_t end = at + 1;
        if (end < rules.size() && sameColumn(at, end)) {
            // A set ends where a gap differs from its first by a quarter or more.
            const double spacing = rules[end].y - rules[at].y;
            while (spacing > 0 && end < rules.size() && sameColumn(at, end) &&
                   std::fabs(rules[end].y - rules[end - 1].y - spacing) < spacing / 4)
                ++end;
            if (end - at >= 3) {
                Comb comb{rules[at].x1 - rules[at].x0, {}, rules[at].x0, rules[at].y, &rules[at]};
                for (size_t i = at; i < end; ++i)
                    comb.offsets.push_back(rules[i].y - rules[at].y);
                combs.push_back(std::move(comb));
                at = end;
                continue;
            }
            end = at + 1;
        }
        single.push_back(&rules[at]);
        at = end;
    }
    // Cairo keeps a path's points to 1/256 of a device unit, so that two
    // staves of one spacing may differ by that much: sets within 1/32 of a
    // unit of each other, which no page shows, have one shape.
    double slackX = 1.0 / 32, slackY = 1.0 / 32;
    cairo_device_to_user_distance(batch.cr, &slackX, &slackY);
    slackX = std::fabs(slackX);
    slackY = std::fabs(slackY);
    // The forms are placed through a context of their own: the batch's
    // holds the path of the other lines.
    // How often each shape comes: the first sets of a few shapes are looked
    // at, so that a page of many sets of all shapes costs no more than a
    // look at each set.
    constexpr size_t kMostShapes = 64;
    std::vector<std::pair<const Comb*, int>> shapes;
    std::vector<int> shapeOf(combs.size(), -1);
    for (size_t i = 0; i < combs.size(); ++i) {
        for (size_t k = 0; k < shapes.size() && shapeOf[i] < 0; ++k)
            if (SameShape(*shapes[k].first, combs[i], slackX, slackY))
                shapeOf[i] = int(k);
        if (shapeOf[i] < 0 && shapes.size() < kMostShapes) {
            shapeOf[i] = int(shapes.size());
            shapes.emplace_back(&combs[i], 0);
        }
        if (shapeOf[i] >= 0)
            ++shapes[size_t(shapeOf[i])].second;
    }
    cairo_t* placer = nullptr;
    for (size_t i = 0; i < combs.size(); ++i) {
        const Comb& comb = combs[i];
        const bool comesBack = shapeOf[i] >= 0 && shapes[size_t(shapeOf[i])].second >= 2;
        cairo_surface_t* form = FormOf(batch.look, comb, slackX, slackY, comesBack);
        if (form && !placer)
            placer = ContextOf(batch.look);
        if (!form || !placer) {
            for (size_t i = 0; i < comb.offsets.size(); ++i)
                single.push_back(comb.lines + i);
            continue;
        }
        cairo_save(placer);
        cairo_translate(placer, comb.x0, comb.y0);
        cairo_set_source_surface(placer, form, 0, 0);
        cairo_paint(placer);
        cairo_restore(placer);
    }
    if (placer)
        cairo_destroy(placer);
    for (const Batch::Rule* rule : single) {
        cairo_move_to(batch.cr, rule->x0, rule->y);
        cairo_line_to(batch.cr, rule->x1, rule->y);
    }
    rules.clear();
}

void Paint(Batch& batch)
{
    if (!batch.active)
        return;
    // What is kept above the fills lands after them.
    if (!batch.fill)
        Paint(Fills());
    if (batch.cr) {
        if (batch.fill) {
            cairo_fill(batch.cr);
        } else {
            PlaceRules(batch);
            cairo_stroke(batch.cr);
        }
        cairo_destroy(batch.cr);
        batch.cr = nullptr;
    } else if (!batch.glyphs.empty()) {
        if (cairo_t* cr = ContextOf(batch.look)) {
            cairo_show_glyphs(cr, batch.glyphs.data(), static_cast<int>(batch.glyphs.size()));
            cairo_destroy(cr);
        }
    }
    batch.glyphs.clear();
    batch.rules.clear();
    if (batch.heldFace)
        cairo_font_face_destroy(batch.heldFace);
    batch.heldFace = nullptr;
    if (batch.look.target)
        cairo_surface_destroy(batch.look.target);
    batch.look.Reset();
    batch.footprint.Clear();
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
    for (Batch* batch : {&Fills(), &Strokes(), &Glyphs()})
        if (batch->active && (!surface || surface == batch->look.target))
            Paint(*batch);
}

void StrokeBatched(cairo_t* cr)
{
    Look look;
    if (!Batchable(cr) || !ReadLook(cr, Drawing::Stroke, look)) {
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
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // The pen reaches past the path by half its width, a mitred corner
    // further.
    const double reach = cairo_get_line_width(cr) * std::max(1.0, cairo_get_miter_limit(cr) / 2) + 1;
    strokes.footprint.Add(DeviceBox(cr, x0 - reach, y0 - reach, x1 + reach, y1 + reach));
    cairo_path_t* path = cairo_copy_path(cr);
    Batch::Rule rule{};
    if (strokes.look.dashes.empty() && HorizontalLineOf(path, rule))
        strokes.rules.push_back(rule);
    else if (path->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(strokes.cr, path);
    cairo_path_destroy(path);
    cairo_new_path(cr);
}

void FillBatched(cairo_t* cr)
{
    Look look;
    if (!Batchable(cr) || !ReadLook(cr, Drawing::Fill, look)) {
        FlushBatch(cairo_get_target(cr));
        cairo_fill(cr);
        return;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    const Box box = DeviceBox(cr, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    // A fill lands below what is kept: where it meets kept drawing, that
    // drawing is painted first so that the fill covers it.
    for (Batch* above : {&Strokes(), &Glyphs()})
        if (above->active && above->look.target == look.target && above->footprint.Meets(box))
            FlushBatch(look.target);
    Batch& fills = Fills();
    if (fills.active && !SameLook(fills.look, look))
        Paint(fills);
    if (!fills.active)
        Begin(fills, look);
    if (!fills.cr)
        fills.cr = ContextOf(fills.look);
    if (!fills.cr) {
        Paint(fills);
        cairo_fill(cr);
        return;
    }
    cairo_path_t* path = cairo_copy_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(fills.cr, path);
    cairo_path_destroy(path);
    cairo_new_path(cr);
}

void ShowGlyphsBatched(cairo_t* cr, const cairo_glyph_t* glyphs, int count)
{
    if (count <= 0)
        return;
    Look look;
    if (!Batchable(cr) || !ReadLook(cr, Drawing::Glyphs, look)) {
        FlushBatch(cairo_get_target(cr));
        cairo_show_glyphs(cr, glyphs, count);
        return;
    }
    Batch& run = Glyphs();
    MakeRoom(run, Strokes(), look);
    // The ink's box, which Cairo gives from the first glyph's origin.
    cairo_text_extents_t ink{};
    cairo_glyph_extents(cr, glyphs, count, &ink);
    const double left = glyphs[0].x + ink.x_bearing, top = glyphs[0].y + ink.y_bearing;
    run.footprint.Add(DeviceBox(cr, left - 1, top - 1, left + ink.width + 1, top + ink.height + 1));
    run.glyphs.insert(run.glyphs.end(), glyphs, glyphs + count);
}

}  // namespace stvgdi
