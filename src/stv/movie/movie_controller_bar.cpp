/*
 * Lays out, hit-tests and draws a movie's controller bar: a play button on the left, a time track
 * in the middle and a volume wedge on the right. Below computes the rectangles that both ActionAt
 * and DrawMovieControllerBar work from, so clicks and picture agree. ActionAt turns a click into
 * an action and its value but carries nothing out; that is left to the caller. Two further
 * functions convert between the bar's linear volume and hundredths of a decibel.
 */
#include "stv/movie/movie_controller_bar.h"

#include <algorithm>
#include <cmath>

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace movie_controller_bar {

constexpr int32_t kPlayWidth = 26;
constexpr int32_t kVolumeWidth = 44;
constexpr int32_t kInset = 3;
constexpr int32_t kThumbHalf = 3;
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kInk = RGB(32, 32, 32);
constexpr COLORREF kTrack = RGB(160, 160, 160);

// The right and bottom edges lie outside, so areas that touch do not both claim a point.
bool Inside(const RECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    // The pen has the fill's colour; with the device context's own pen the outline would show in
    // another one.
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, count);
    // A brush or pen still selected into a device context cannot be deleted, so the old ones go
    // back first.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace movie_controller_bar

// An area 320 wide from 0 gives play 0 to 26, track 29 to 273 and volume 276 to 320. In an area 76
// wide or less the track has no width left, and TimeAt then answers 0.
MovieControllerBar MovieControllerBar::Below(const RECT& area)
{
    using namespace movie_controller_bar;
    MovieControllerBar out;
    out.bar = RECT{area.left, area.bottom - kMovieControllerBarHeight, area.right, area.bottom};
    out.play = RECT{out.bar.left, out.bar.top, out.bar.left + kPlayWidth, out.bar.bottom};
    out.volume = RECT{out.bar.right - kVolumeWidth, out.bar.top, out.bar.right, out.bar.bottom};
    out.track = RECT{out.play.right + kInset, out.bar.top, out.volume.left - kInset, out.bar.bottom};
    return out;
}

int64_t MovieControllerBar::TimeAt(int32_t x, int64_t durationMs) const
{
    const int32_t width = track.right - track.left;
    if (width <= 0 || durationMs <= 0)
        return 0;
    // Points beyond the ends count as the ends, so the result stays between 0 and the duration.
    const int32_t along = std::clamp(x - int32_t(track.left), 0, width);
    // Multiplying first, in 64 bits, keeps the precision: 122 pixels along a track of 244 in a
    // 60000 ms movie gives 30000.
    return durationMs * along / width;
}

// On false, as in the gaps beside the track, `action` and `value` are left untouched.
bool MovieControllerBar::ActionAt(int32_t x, int32_t y, bool running, int64_t durationMs,
                                  MovieControllerAction* action, int64_t* value) const
{
    using namespace movie_controller_bar;
    if (Inside(play, x, y)) {
        *action = kMovieActionPlay;
        *value = running ? 0 : kMovieNormalRate;
        return true;
    }
    if (Inside(track, x, y)) {
        *action = kMovieActionGoToTime;
        *value = TimeAt(x, durationMs);
        return true;
    }
    if (Inside(volume, x, y)) {
        // The insets at both sides act as end stops. Of 44 pixels 38 count: a click 22 from the
        // left is 19 along, half the full volume, and the outer 3 pixels give silence or full
        // volume.
        const int32_t width = volume.right - volume.left - 2 * kInset;
        const int32_t along = std::clamp(x - int32_t(volume.left) - kInset, 0, std::max(width, 0));
        *action = kMovieActionSetVolume;
        *value = width > 0 ? int64_t(kMovieControllerFullVolume) * along / width : kMovieControllerFullVolume;
        return true;
    }
    return false;
}

int32_t MovieDecibelsForControllerVolume(int32_t volume)
{
    // Silence is handled apart, since the logarithm of 0 is not finite.
    if (volume <= 0)
        return -10000;
    if (volume >= kMovieControllerFullVolume)
        return 0;
    // 20 times the logarithm gives decibels, 2000 times hundredths of them: half the full volume
    // becomes -602.
    const double db = 2000.0 * std::log10(double(volume) / kMovieControllerFullVolume);
    return std::max(-10000, int32_t(std::lround(db)));
}

int32_t MovieControllerVolumeForDecibels(int32_t hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0;
    if (hundredthsDb >= 0)
        return kMovieControllerFullVolume;
    // The inverse of the formula above: -602 gives a factor of about 0.5. Both ends were dealt
    // with before, so they convert back exactly.
    return int32_t(std::lround(kMovieControllerFullVolume * std::pow(10.0, hundredthsDb / 2000.0)));
}

void DrawMovieControllerBar(HDC dc, const MovieControllerBar& bar, HBITMAP face, int64_t positionMs,
                            int64_t durationMs, int32_t volume)
{
    using namespace movie_controller_bar;
    Fill(dc, bar.bar, kFace);
    // The play or pause face, centred on its button.
    BITMAP size{};
    // Without a usable bitmap the button stays plain and the rest is still drawn. A face larger
    // than the button is cut at its right and bottom.
    if (face && GetObjectA(face, sizeof size, &size)) {
        const int32_t w = std::min<int32_t>(size.bmWidth, bar.play.right - bar.play.left);
        const int32_t h = std::min<int32_t>(size.bmHeight, bar.play.bottom - bar.play.top);
        HDC from = CreateCompatibleDC(dc);
        HGDIOBJ kept = SelectObject(from, face);
        BitBlt(dc, bar.play.left + (bar.play.right - bar.play.left - w) / 2,
               bar.play.top + (bar.play.bottom - bar.play.top - h) / 2, w, h, from, 0, 0, SRCCOPY);
        SelectObject(from, kept);
        DeleteDC(from);
    }
    // The track, and its thumb where the movie stands.
    const int32_t middle = (bar.track.top + bar.track.bottom) / 2;
    Fill(dc, RECT{bar.track.left, middle - 1, bar.track.right, middle + 1}, kTrack);
    const int32_t width = bar.track.right - bar.track.left;
    // The upper bound is raised to at least 0 because std::clamp must not get bounds in the wrong
    // order.
    const int64_t clamped = std::clamp<int64_t>(positionMs, 0, std::max<int64_t>(durationMs, 0));
    const int32_t thumb = bar.track.left + (durationMs > 0 ? int32_t(int64_t(width) * clamped / durationMs) : 0);
    Fill(dc, RECT{thumb - kThumbHalf, bar.track.top + kInset, thumb + kThumbHalf + 1, bar.track.bottom - kInset}, kInk);
    // The volume wedge, filled as far as the volume goes.
    const int32_t left = bar.volume.left + kInset, right = bar.volume.right - kInset;
    const int32_t bottom = bar.volume.bottom - kInset, top = bar.volume.top + kInset;
    const POINT wedge[3] = {{left, bottom}, {right, bottom}, {right, top}};
    FillPolygon(dc, wedge, 3, kTrack);
    const int32_t level = std::clamp(volume, 0, kMovieControllerFullVolume);
    // The dark part is a smaller triangle of the same slope: at half volume it reaches half the
    // width and half the height.
    const int32_t reach = left + (right - left) * level / kMovieControllerFullVolume;
    // At zero volume the triangle would have no width, and its outline would still leave a mark.
    if (reach > left) {
        const int32_t reachTop = bottom - (bottom - top) * (reach - left) / std::max(right - left, 1);
        const POINT filled[3] = {{left, bottom}, {reach, bottom}, {reach, reachTop}};
        FillPolygon(dc, filled, 3, kInk);
    }
}
