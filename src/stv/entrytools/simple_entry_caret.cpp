/*
 * Runs the simple-entry caret and the ghost note that follows the mouse, both painted straight
 * onto the music window. Each is drawn over a saved copy of the pixels below it: SaveScreenArea
 * takes the copy, a Draw method paints, and an Erase method puts the copy back. The crosshair lies
 * on top of the caret, so it is erased first. Mouse moves pass through TrackMousePoint, caret
 * moves through MoveCaretToPosition and PlaceCaret to Redraw. Page coordinates are in 1/64 units
 * with y growing upward; device y grows downward.
 */
#include "stv/entrytools/simple_entry_caret.h"
#include "stv/ui/music_view_services.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/tools/music_window_input.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

namespace {

// Made on first use and replaced by ResetSimpleEntryCaret, so a reference obtained earlier must
// not be used after a reset.
SimpleEntryCaret* SeTheCaret = nullptr;
// The two drawn flags describe the window, not the object, and therefore have to be reset apart
// from it.
bool SeCaretDrawn = false;
bool SeCrosshairDrawn = false;
// Zero means no override; any other value replaces the real zoom in GetSimpleEntryZoom.
int16_t SeTestZoom = 0;

constexpr int32_t kSeMoveCaretUndoId = IDS_SE_MOVE_CARET_UNDO;
// The crosshair is redrawn only when its head moves more than this (1/64 VVPU).
constexpr int32_t kSeCrosshairSlack = 500;

// Halves go away from zero: 95 gives 1, 96 gives 2, -96 gives -2.
int32_t SeRoundVvpu(int32_t v64)
{
    return v64 >= 0 ? (v64 + 32) / 64 : (v64 - 32) / 64;
}

// The staff space of a tracker (1/64 VVPU).
int32_t SeTrackerSpace(const IMTRACKER& t)
{
    if (t.lineSpacing > 0)
        return t.lineSpacing;
    // Without a stored spacing the height is split into the four spaces of a five-line staff.
    // Lines at 0 and -96 give 6144 / 4 = 1536, the same value a staff of no height falls back to.
    const int32_t space = std::abs((t.topLineY * 64) - (t.bottomLineY * 64)) / 4;
    return space > 0 ? space : 1536;
}

// The page y (1/64 VVPU) of the staff's reference line.
int32_t SeTrackerReference(const IMTRACKER& t)
{
    // A staffY of 0 counts as not set, and the top line serves as the reference.
    return t.staffY != 0 ? t.staffY * 64 : (t.topLineY * 64);
}

POINT SePageToDevice(const IMTRACKER& t, int32_t x64, int32_t y64)
{
    return TrackerLayoutToDevice(t, POINT{SeRoundVvpu(x64), SeRoundVvpu(y64)});
}

// Asks both the state as of the last handled input message and the state at this moment; a
// negative value has the high bit set, which means the key is down.
bool SeIsKeyDown(int key)
{
    return GetKeyState(key) < 0 || GetAsyncKeyState(key) < 0;
}

// The offset is the negated diatonic step of the reference line from middle C. The fallback -10
// puts that line ten steps above middle C, on the F of a treble staff's top line, and also serves
// percussion staves and unknown clefs.
int32_t SeClefOffset(int16_t staff, int16_t measure, int32_t vdu)
{
    StaffSpec spec;
    if (!spec.LoadAt(staff, measure, vdu, 0))
        return -10;
    if (spec.IsPercussionStyle())
        return -10;
    const ClefDef* clef = GetClefDef(spec.record.clefWord & 0xFF);
    return clef ? clef->adjust : -10;
}

int32_t SeKeyOffset(int16_t staff, int16_t measure)
{
    const KeySpec key(staff, measure);
    return int32_t(key.tonicStep);
}

}  // namespace

SimpleEntryCaret& GetSimpleEntryCaret()
{
    if (!SeTheCaret)
        SeTheCaret = new SimpleEntryCaret();
    return *SeTheCaret;
}

// Restores no pixels. Clearing the drawn flags keeps the new object from taking the old one's
// painting for its own.
void ResetSimpleEntryCaret()
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.FreeSaveAreas(true, true);
    SeCaretDrawn = false;
    SeCrosshairDrawn = false;
    delete SeTheCaret;
    SeTheCaret = new SimpleEntryCaret();
}

bool IsSimpleCaretDrawn()
{
    return SeCaretDrawn;
}

bool IsSimpleCrosshairDrawn()
{
    return SeCrosshairDrawn;
}

HWND GetSimpleEntryView()
{
    return GetMusicWindowItem(kMusicViewItem);
}

// The rounded zoom is stored with each saved area; a different value later tells the erase methods
// that the copy no longer fits the window.
int16_t GetSimpleEntryZoom()
{
    if (SeTestZoom != 0)
        return SeTestZoom;
    return int16_t(std::lround(GlobalGState.GetScale()));
}

void SetSimpleEntryZoomForTest(int16_t zoom)
{
    SeTestZoom = zoom;
}

// Zero when no time signature can be set up, which MoveCaretToPosition takes as a sign to stop
// walking.
int32_t SimpleMeasureDuration(int16_t staff, int16_t measure)
{
    TIMESIG time;
    if (!time.SetForStaffMeasure(staff, measure))
        return 0;
    return time.GetMeasureDuration();
}

SimpleEntryCaret::~SimpleEntryCaret()
{
    FreeSaveAreas(true, true);
}

// ---- Activation and hiding ----

void SimpleEntryCaret::Activate()
{
    // No staff is current until the mouse finds one in TrackMousePoint.
    SetCurrentTracker(-1);
    idleCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(1));
    entryCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(177));
    FreeSaveAreas(true, true);
    active = 1;
    keyboard = 0;
}

void SimpleEntryCaret::Deactivate()
{
    // Erasing needs the saved bitmaps, so it must come before they are freed. Kind 0 takes the
    // crosshair away along with the caret.
    Erase(0);
    FreeSaveAreas(true, true);
    if (HWND view = GetSimpleEntryView(); view && idleCursor)
        SetCursor(idleCursor);
    active = 0;
}

void SimpleEntryCaret::Hide(bool setArrow)
{
    // Must run before the level is raised, because EraseCrosshair does nothing while the level is
    // above zero. Nested calls find the crosshair already gone.
    if (hideLevel == 0)
        EraseCrosshair();
    if (setArrow)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ++hideLevel;
}

void SimpleEntryCaret::Show()
{
    // Calls nest: after two Hides the first Show lowers the level to 1 and the second brings the
    // crosshair back. The level does not drop below zero.
    if (hideLevel > 0)
        --hideLevel;
    if (hideLevel == 0)
        Redraw(1, true, true);
}

// ---- The mouse ----

int32_t SimpleEntryCaret::FindTrackerAtPoint(POINT point, bool plain) const
{
    (void)plain;
    IMTREPORTLIST* list = GetTrackerList();
    if (!list)
        return -1;
    if (HWND view = GetSimpleEntryView()) {
        RECT client;
        GetClientRect(view, &client);
        if (!PtInRect(&client, point))
            return -1;
    }
    int32_t best = -1;
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* t = list->GetTracker(i);
        if (!t || t->hidden)
            continue;
        const POINT a = SePageToDevice(*t, int32_t(t->left) * 64, (t->topLineY * 64));
        const POINT b = SePageToDevice(*t, int32_t(t->left + t->width) * 64, (t->bottomLineY * 64));
        // The right edge is exclusive, so a point on the barline between two measures belongs to
        // the right-hand one.
        if (point.x < std::min(a.x, b.x) || point.x >= std::max(a.x, b.x))
            continue;
        const int32_t top = std::min(a.y, b.y);
        const int32_t bottom = std::max(a.y, b.y);
        // The distance is vertical and zero between the outer lines. Such a hit ends the search at
        // once; otherwise the nearest staff is kept, the earlier one on a tie.
        const int32_t distance = point.y < top ? top - point.y : (point.y > bottom ? point.y - bottom : 0);
        if (distance == 0)
            return i;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best < 0)
        return -1;
    // Up to ten staff spaces from the staff (a third of one on tablature).
    const IMTRACKER* t = list->GetTracker(best);
    const POINT origin = SePageToDevice(*t, 0, 0);
    const POINT spaced = SePageToDevice(*t, 0, SeTrackerSpace(*t));
    // The staff space is measured in pixels by converting two page points, so the reach grows with
    // the zoom. At 8 pixels a space, a normal staff is reached from 80 pixels away and a tablature
    // staff from 2.
    const int32_t space = std::max<int32_t>(1, std::abs(spaced.y - origin.y));
    const int32_t limit = t->notationKind == 4 ? space / 3 : space * 10;
    return bestDistance <= limit ? best : -1;
}

// Snaps the mouse to a staff position and stores what DrawCrosshair needs. The result tells
// whether the crosshair has to be drawn again.
bool SimpleEntryCaret::TrackMousePoint(POINT point)
{
    const int32_t index = FindTrackerAtPoint(point, false);
    bool changed = index != crosshairTracker;
    crosshairTracker = index;
    SetCurrentTracker(index);
    IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* t = (list && index >= 0) ? list->GetTracker(index) : nullptr;
    // Away from a staff the answer is true, so that the caller erases the old crosshair;
    // DrawCrosshair then paints nothing for a negative tracker index.
    if (!t) {
        lastMouse = point;
        return true;
    }
    const POINT page = TrackerDeviceToLayout(*t, point);
    const int32_t x = page.x * 64;
    const int32_t y = page.y * 64;
    const int32_t top = (t->topLineY * 64);
    const int32_t bottom = (t->bottomLineY * 64);
    const int32_t half = std::max<int32_t>(1, SeTrackerSpace(*t) / 2);
    const int32_t dist = std::abs(top - y);
    int32_t pitchY;
    bool odd;
    if (t->notationKind == 4) {
        // Tablature snaps to whole lines. With a half space of 768, a point 2000 below the top
        // line gives (2000 + 768) / 1536 = 1, the second line.
        const int32_t n = (dist + half) / (2 * half);
        pitchY = top - 2 * half * n;
        odd = false;
    } else {
        // Other staves snap to lines and spaces alike. With the same half space of 768, 2000 below
        // gives (384 + 2000) / 768 = 3, an odd count and so a space, at 2304 below the top line.
        const int32_t v = (half / 2 + dist) / half;
        odd = (v & 1) != 0;
        pitchY = y < top ? top - half * v : top + half * v;
    }
    const int32_t w = 24 * 64 * 5 / 4;  // the note head's width at the tracker's scale
    // The span is centred on the mouse: w is 1920, so it starts 1440 left of x and ends 2880
    // further on, 1440 right of x.
    const int32_t left = x - w * 3 / 4;
    // Compared with the position last accepted, not with the previous mouse point, so slow
    // movement adds up until it passes the slack. A change of pitch counts at once.
    if (std::abs(left - crosshairLeft) > kSeCrosshairSlack || pitchY != crosshairPitchY) {
        lastMouse = point;
        crosshairPitchY = pitchY;
        crosshairLeft = left;
        crosshairRight = left + w * 3 / 2;
        if (t->notationKind != 4) {
            // The upper bound is exclusive in the drawing loop. Two half spaces above the top
            // line, the range runs from 2 to 3 half spaces and gives one ledger line; one half
            // space above, it runs from 2 to 1 and gives none. Inside the staff the lower branch
            // also gives an empty range.
            if (pitchY > top) {
                ledgerFrom = top + 2 * half;
                ledgerTo = odd ? pitchY : pitchY + half;
            } else {
                ledgerFrom = odd ? pitchY + half : pitchY;
                ledgerTo = bottom - half;
            }
        }
        mouseHit = 0;
        changed = true;
    }
    return changed;
}

void SimpleEntryCaret::OnMouseMove(POINT point)
{
    // Done before the key tests, so the current tracker is right even when nothing is drawn.
    const bool changed = TrackMousePoint(point);
    // While the space bar is held, both cursor and crosshair are left as they are.
    if (SeIsKeyDown(VK_SPACE))
        return;
    if (hideLevel > 0 || SeIsKeyDown(VK_CONTROL)) {
        EraseCrosshair();
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    SetCursor(crosshairTracker >= 0 ? entryCursor : idleCursor);
    if (changed) {
        // The order matters: a copy taken before the erase would contain the old ghost note and
        // paint it back later.
        EraseCrosshair();
        SaveScreenArea(false);
        DrawCrosshair();
    }
}

bool SimpleEntryCaret::IsFrozenAt(POINT point)
{
    // The first real movement of the mouse ends the keyboard's hold on the crosshair; a message at
    // the same point keeps it.
    if (point.x != lastMouse.x || point.y != lastMouse.y)
        keyboard = 0;
    return keyboard != 0;
}

void SimpleEntryCaret::OnPreTranslateMessage(const MSG* message)
{
    if (!message)
        return;
    // Lets through WM_NCMOUSEMOVE and the range from WM_MOUSEMOVE to WM_XBUTTONDBLCLK.
    if (message->message != 0xA0 && (message->message < 0x200 || message->message > 0x20D))
        return;
    HWND view = GetSimpleEntryView();
    if (!view)
        return;
    // These macros keep the sign, as coordinates can be negative left of or above a window or on a
    // second monitor.
    POINT point{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    if (message->hwnd && message->hwnd != view) {
        ClientToScreen(message->hwnd, &point);
        ScreenToClient(view, &point);
    }
    // For a point over no child the call answers the view itself. Any other answer means the mouse
    // is over a child window or outside the view, where a ghost note does not belong.
    if (ChildWindowFromPoint(view, point) != view)
        EraseCrosshair();
}

// ---- Saving, drawing and erasing ----

void SimpleEntryCaret::FreeSaveAreas(bool caret, bool crosshair)
{
    if (caret) {
        // The bitmap is still selected into its memory DC, and GDI does not delete a selected
        // bitmap. The DC therefore has to go first.
        if (caretMemoryDC)
            DeleteDC(caretMemoryDC);
        if (caretBitmap)
            DeleteObject(caretBitmap);
        caretMemoryDC = nullptr;
        caretBitmap = nullptr;
    }
    if (crosshair) {
        if (crosshairMemoryDC)
            DeleteDC(crosshairMemoryDC);
        if (crosshairBitmap)
            DeleteObject(crosshairBitmap);
        crosshairMemoryDC = nullptr;
        crosshairBitmap = nullptr;
    }
}

// Copies the pixels that the next drawing will cover. It must be called right before that drawing,
// and the area must contain all that is drawn, or traces remain after an erase.
void SimpleEntryCaret::SaveScreenArea(bool caretArea)
{
    if (caretArea)
        EraseCaret();
    else
        EraseCrosshair();
    IMTREPORTLIST* list = GetTrackerList();
    IMTRACKER tracker;
    int32_t index = -1;
    if (list) {
        // The caret looks its tracker up by staff and measure, the crosshair uses the index the
        // mouse found. An index of -1 ends the work once the old area is freed.
        index = caretArea ? FindStaffTracker(staff, measure, &tracker) : crosshairTracker;
        if (!caretArea && index >= 0 && list->GetTracker(index))
            tracker = *list->GetTracker(index);
    }
    FreeSaveAreas(caretArea, !caretArea);
    HWND view = GetSimpleEntryView();
    if (index < 0 || !view)
        return;
    const int32_t s = int32_t(std::lround(tracker.staffScale));
    RECT rect;
    if (caretArea) {
        // The margins follow the staff scale: at 100 percent the unit is 25 pixels, at 40 percent
        // it is 10, and it is at least 1.
        const int32_t d = std::max<int32_t>(1, s * 25 / 100);
        const POINT left = SePageToDevice(tracker, int32_t(tracker.left) * 64, (tracker.topLineY * 64));
        const POINT right = SePageToDevice(tracker, int32_t(tracker.left + tracker.width) * 64,
                                         (tracker.bottomLineY * 64));
        const POINT reference = SePageToDevice(tracker, 0, SeTrackerReference(tracker));
        // The additional 20 pixels above and below match the overhang of the caret line in
        // DrawCaret.
        rect = RECT{left.x - 2 * d, std::min(reference.y, left.y) - 4 * d - 20, right.x + 16 * d,
                    std::max(right.y, reference.y) + 5 * d + 20};
    } else {
        const int32_t d = std::max<int32_t>(1, s * 20 / 100);
        const POINT top = SePageToDevice(tracker, 0, (tracker.topLineY * 64));
        const POINT bottom = SePageToDevice(tracker, 0, (tracker.bottomLineY * 64));
        const int32_t staffTerm = top.y;
        rect.left = lastMouse.x - 2 * d - 12;
        rect.right = rect.left + 16 * d + 24;
        rect.top = std::min<int32_t>(lastMouse.y, staffTerm) - 4 * d - 12;
        rect.bottom = std::max<int32_t>(lastMouse.y, staffTerm) + 8 * d + 12;
        if (rect.bottom < top.y)
            rect.bottom = top.y;
        if (rect.top > bottom.y)
            rect.top = bottom.y;
        RECT client;
        GetClientRect(view, &client);
        // Pixels outside the client area cannot be read from the view's DC, so the crosshair's
        // area is cut to it.
        IntersectRect(&rect, &rect, &client);
    }
    // The intersection may be empty. Widening it to one pixel avoids a compatible bitmap of zero
    // size, for which GDI hands out a monochrome one instead.
    if (rect.right <= rect.left)
        rect.right = rect.left + 1;
    if (rect.bottom <= rect.top)
        rect.bottom = rect.top + 1;
    HDC screen = GetDC(view);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
    SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
    ReleaseDC(view, screen);
    // The members now own the DC and the bitmap until FreeSaveAreas deletes them.
    if (caretArea) {
        caretMemoryDC = memory;
        caretBitmap = bitmap;
        caretRect = rect;
        caretAreaZoom = GetSimpleEntryZoom();
    } else {
        crosshairMemoryDC = memory;
        crosshairBitmap = bitmap;
        crosshairRect = rect;
        crosshairAreaZoom = GetSimpleEntryZoom();
    }
}

void SimpleEntryCaret::EraseCrosshair()
{
    // While hidden, neither the window nor the drawn flag is touched; Hide has already erased the
    // crosshair before raising the level.
    if (hideLevel > 0)
        return;
    HWND view = GetSimpleEntryView();
    if (crosshairMemoryDC && view && crosshairAreaZoom == GetSimpleEntryZoom() && SeCrosshairDrawn) {
        HDC screen = GetDC(view);
        BitBlt(screen, crosshairRect.left, crosshairRect.top, crosshairRect.right - crosshairRect.left,
               crosshairRect.bottom - crosshairRect.top, crosshairMemoryDC, 0, 0, SRCCOPY);
        ReleaseDC(view, screen);
    }
    // Cleared even when nothing was copied back, for then the copy is missing or belongs to
    // another zoom and must not be used later.
    SeCrosshairDrawn = false;
}

void SimpleEntryCaret::EraseCaret()
{
    // Undone in the reverse order of drawing. Were the caret restored first, the crosshair's copy
    // could paint pieces of the caret back.
    EraseCrosshair();
    HWND view = GetSimpleEntryView();
    // A changed zoom leaves the screen alone: the view has been repainted.
    if (caretMemoryDC && view && caretAreaZoom == GetSimpleEntryZoom()) {
        if (SeCaretDrawn) {
            HDC screen = GetDC(view);
            BitBlt(screen, caretRect.left, caretRect.top, caretRect.right - caretRect.left,
                   caretRect.bottom - caretRect.top, caretMemoryDC, 0, 0, SRCCOPY);
            ReleaseDC(view, screen);
        }
    }
    SeCaretDrawn = false;
}

// Kind 1 is the crosshair alone; kinds 0, 2 and 3 take both, since EraseCaret begins with the
// crosshair. Kind 1 also frees the copy, and leaves the pixels alone while the keyboard has hold.
void SimpleEntryCaret::Erase(int32_t kind)
{
    switch (kind) {
    case 1:
        if (!keyboard)
            EraseCrosshair();
        FreeSaveAreas(false, true);
        break;
    case 0:
    case 2:
    case 3:
        EraseCaret();
        break;
    default:
        break;
    }
}

// Kind 2 draws the caret alone, kind 1 the crosshair alone, kinds 0 and 3 both. Without
// eraseByKind only the crosshair is erased up front, whatever the kind; the caret's own erase then
// comes from SaveScreenArea.
void SimpleEntryCaret::Redraw(int32_t kind, bool eraseByKind, bool forceMouse)
{
    if (!active)
        return;
    Erase(eraseByKind ? kind : 1);
    if ((kind == 0 || kind == 2 || kind == 3) && visible && !followSelection) {
        SaveScreenArea(true);
        DrawCaret();
    }
    if (kind == 2)
        return;
    if ((kind == 0 || kind == 1 || kind == 3) && !keyboard) {
        if (SeIsKeyDown(VK_CONTROL) && !SeIsKeyDown(VK_SPACE)) {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return;
        }
        if (hideLevel > 0 || SeIsKeyDown(VK_SPACE))
            return;
        HWND view = GetSimpleEntryView();
        if (!view)
            return;
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(view, &cursor);
        RECT client;
        GetClientRect(view, &client);
        // The real cursor decides whether a crosshair may show, while its pitch and place are
        // worked out from lastMouse.
        const bool inside = PtInRect(&client, cursor) != 0;
        // Forced, the crosshair is drawn even if it has not moved, which is needed after Show
        // because Hide took it off the screen. Otherwise an unchanged position draws nothing.
        if (forceMouse) {
            TrackMousePoint(lastMouse);
            if (inside) {
                SaveScreenArea(false);
                DrawCrosshair();
            }
        } else if (inside && TrackMousePoint(lastMouse)) {
            SaveScreenArea(false);
            DrawCrosshair();
        }
    }
}

uint16_t SimpleGhostGlyph(bool rest, int32_t duration, int16_t percussionType)
{
    // On a percussion staff the note type chooses the head.
    uint16_t head = 0;
    if (!rest && percussionType != 0 && GetPercussionNotehead(uint16_t(percussionType), duration, &head) &&
        head != 0)
        return head;
    // A temporary entry is filled in just far enough for the normal glyph choice, so the ghost
    // matches what the staff would show.
    TENTRY shape;
    // The field has 16 bits, so 0 becomes 1 and 40000 becomes 32767.
    shape.notatedDuration = int16_t(std::clamp<int32_t>(duration, 1, 0x7FFF));
    shape.flags = kEntryValid | (rest ? 0u : kEntryIsNote);
    return shape.GetDefaultGlyphChar();
}

// Answers false when the music font cannot be used, and the caller draws a plain shape instead.
bool DrawSimpleGhostGlyph(HDC dc, uint16_t character, POINT centre, int32_t spacePx)
{
    if (character == 0)
        return false;
    FONTSPEC music{0, 0, 0};
    music.SetFromDefault(0);
    char name[65] = "";
    // The check that the font is installed is needed because CreateFontA silently substitutes
    // another font, in which the character would be some unrelated sign.
    if (!FontNumToName(music.fontId, name, int32_t(sizeof name), nullptr) || name[0] == 0 ||
        !StvFontFamilyInstalled(name))
        return false;
    // A negative height sets the em size, here four staff spaces: 10 pixels a space gives 40.
    HFONT font = CreateFontA(-4 * spacePx, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, name);
    if (!font)
        return false;
    HGDIOBJ keptFont = SelectObject(dc, font);
    const UINT keptAlign = SetTextAlign(dc, TA_BASELINE | TA_CENTER);
    const int keptMode = SetBkMode(dc, TRANSPARENT);
    const WCHAR text[1] = {WCHAR(character)};
    TextOutW(dc, centre.x, centre.y, text, 1);
    SetBkMode(dc, keptMode);
    SetTextAlign(dc, keptAlign);
    // The font must be out of the DC before it is deleted.
    SelectObject(dc, keptFont);
    DeleteObject(font);
    return true;
}

void SimpleEntryCaret::DrawGhostNote(HDC dc, const IMTRACKER& t, uint16_t mask, int32_t x64, int32_t pitchY64,
                                     bool crosshairNote)
{
    const SimpleEntryState& state = GetSimpleEntryState();
    // Repitching keeps the rhythm of existing notes, so the ghost is a plain quarter note head
    // without dot or stem, and no duration need be chosen.
    const bool repitch = state.mode == kSimpleModeRepitch;
    if (!(state.flags & kSimpleAnyDuration) && !repitch)
        return;
    const bool rest = (state.flags & kSimpleRestDuration) != 0 && !repitch;
    const int32_t duration = repitch ? 1024 : state.GetEntryDuration(true);
    const int32_t half = SeTrackerSpace(t) / 2;
    const POINT centre = SePageToDevice(t, x64, pitchY64);
    // The head's radii come from converting a second page point, which brings the staff's scale
    // and the zoom in. Both are at least 2 pixels, to stay visible at small zooms.
    const POINT edge = SePageToDevice(t, x64 + half * 5 / 4, pitchY64 + half);
    const int32_t rx = std::max<int32_t>(2, std::abs(edge.x - centre.x));
    const int32_t ry = std::max<int32_t>(2, std::abs(edge.y - centre.y));
    if (crosshairNote && t.notationKind != 4) {
        // Ledger lines over the span the crosshair covers.
        for (int32_t y = ledgerFrom; y < ledgerTo; y += 2 * half) {
            const POINT a = SePageToDevice(t, crosshairLeft, y);
            const POINT b = SePageToDevice(t, crosshairRight, y);
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, b.x, b.y);
        }
    }
    // The head (or rest) in the document's music font, as the staff would
    // show it; plain shapes where the font cannot be had.
    const int32_t spacePx = std::max<int32_t>(2, 2 * ry);
    const int16_t noteType = crosshairNote ? crosshairNoteType : caretNoteType;
    // The note type matters on percussion staves alone; elsewhere 0 makes the duration choose the
    // head.
    const uint16_t character = SimpleGhostGlyph(rest, duration, t.notationKind == 2 ? noteType : int16_t(0));
    const bool glyph = DrawSimpleGhostGlyph(dc, character, centre, spacePx);
    if (rest) {
        // A rest ends here, with neither dot nor stem.
        if (!glyph)
            Rectangle(dc, centre.x - rx, centre.y - ry / 2, centre.x + rx, centre.y + ry / 2);
        return;
    }
    if (!glyph) {
        // A hollow head for half notes and longer, a filled one otherwise.
        HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(duration >= 2048 ? HOLLOW_BRUSH : BLACK_BRUSH));
        Ellipse(dc, centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry);
        SelectObject(dc, keptBrush);
    }
    if ((state.flags & kSimpleDot) && (mask & kGhostDot) && !repitch) {
        // The dot a third of a head right of the head.
        const int32_t d = std::max<int32_t>(1, ry / 3);
        const int32_t dx = centre.x + rx + rx / 2 + d;
        HGDIOBJ kept = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Ellipse(dc, dx - d, centre.y - ry / 2 - d, dx + d, centre.y - ry / 2 + d);
        SelectObject(dc, kept);
    }
    // Durations above 2048, the half note, have no stem.
    if (!repitch && duration <= 2048 && (mask & kGhostStem)) {
        // The constant part works out in integers from left to right: 81, 5184, 648, 1944. With a
        // half space of 768 the stem rises 1944 + 4608 = 6552, a little over four spaces.
        const POINT stemTop = SePageToDevice(t, x64 + half * 5 / 4, pitchY64 + 5200 / 64 * 64 / 8 * 3 + 6 * half);
        MoveToEx(dc, centre.x + rx - 1, centre.y, nullptr);
        LineTo(dc, centre.x + rx - 1, stemTop.y);
        // For an eighth or shorter, one slanted stroke from the stem's end stands for the flags,
        // however many the duration has.
        if (duration <= 512) {
            LineTo(dc, centre.x + rx + rx, stemTop.y + 2 * ry);
        }
    }
}

// The caller has to save the area first; this method only paints. The pen and brush are taken out
// of the DC before they are deleted.
void SimpleEntryCaret::DrawCrosshair()
{
    IMTREPORTLIST* list = GetTrackerList();
    HWND view = GetSimpleEntryView();
    if (!list || !view || crosshairTracker < 0 || !list->GetTracker(crosshairTracker))
        return;
    const IMTRACKER& t = *list->GetTracker(crosshairTracker);
    HDC dc = GetDC(view);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, brush);
    // The middle of the span is the mouse position, so the head is centred under the pointer.
    DrawGhostNote(dc, t, uint16_t(elementMasks[8]), (crosshairLeft + crosshairRight) / 2, crosshairPitchY, true);
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ReleaseDC(view, dc);
    SeCrosshairDrawn = true;
}

void SimpleEntryCaret::DrawCaret()
{
    if (!visible || followSelection)
        return;
    IMTRACKER t;
    HWND view = GetSimpleEntryView();
    if (!view || FindStaffTracker(staff, measure, &t) < 0)
        return;
    SeCaretDrawn = true;
    int32_t at = position;
    // In a pickup measure the entries occupy the last part of the full duration. With 4096 and a
    // pickup of 1024 the skipped part is 3072: position 500 is drawn at 3572, while 3072 and above
    // are taken as already shifted.
    if (const int16_t pickup = GetPickupValue(measure); pickup != 0) {
        const int32_t duration = SimpleMeasureDuration(staff, measure);
        if (at < duration - pickup)
            at += duration - pickup;
    }
    const int32_t x64 = (int32_t(t.left) + t.XOfPosition(at)) * 64;
    const int32_t half = SeTrackerSpace(t) / 2;
    // Vertical steps count downward from the reference line in half spaces; step 4 with a half
    // space of 768 lies 3072 below it.
    const int32_t pitchY = SeTrackerReference(t) - verticalStep * half;
    HDC dc = GetDC(view);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The line spans the staff and also reaches 50 page units past the pitch, so it still meets a
    // note far above or below the staff.
    const POINT top = SePageToDevice(t, x64, std::max((t.topLineY * 64), pitchY + 50 * 64));
    const POINT bottom = SePageToDevice(t, x64, std::min((t.bottomLineY * 64), pitchY - 50 * 64));
    const int32_t lineX = top.x - 3;
    MoveToEx(dc, lineX, top.y - 20, nullptr);
    LineTo(dc, lineX, bottom.y + 20);
    // The caret shows the head and the stem only.
    DrawGhostNote(dc, t, uint16_t(elementMasks[0] | elementMasks[1]), x64, pitchY, false);
    DrawCaretNoteTypeLabel(dc, t, x64, std::max((t.topLineY * 64), pitchY + 50 * 64));
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBrush);
    DeleteObject(pen);
    ReleaseDC(view, dc);
}

void SimpleEntryCaret::DrawCaretNoteTypeLabel(HDC dc, const IMTRACKER& t, int32_t x64, int32_t topY64)
{
    if (t.notationKind != 2 || caretNoteType == 0 || (GetSimpleEntryState().flags & kSimpleRestDuration))
        return;
    const std::u16string label = PercussionNoteTypeLabel(caretNoteType, staff, int16_t(GetCurrentLayer()));
    if (label.empty())
        return;
    // One staff space right of the caret and above the top of its line;
    // kept inside the saved area, so that erasing the caret takes it too.
    const int32_t space = SeTrackerSpace(t);
    const POINT at = SePageToDevice(t, x64 + space, topY64 + space);
    // SaveDC and RestoreDC bracket the clip region, font and background mode, so the font is no
    // longer selected when it is deleted.
    const int kept = SaveDC(dc);
    if (caretBitmap)
        IntersectClipRect(dc, caretRect.left, caretRect.top, caretRect.right, caretRect.bottom);
    // The label's text font of the default table, at 12 points.
    constexpr int32_t kLabelFontKind = 8;
    constexpr int32_t kLabelPoints = 12;
    FONTSPEC spec{0, 0, 0};
    spec.SetFromDefault(kLabelFontKind);
    char name[65] = "";
    HFONT font = nullptr;
    if (FontNumToName(spec.fontId, name, int32_t(sizeof name), nullptr) && name[0] != 0) {
        const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        // Points become pixels through the device's resolution: 12 points at 96 dpi give 16.
        font = CreateFontA(-(kLabelPoints * dpi / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, name);
    }
    if (font)
        SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The length is passed on its own, so no terminator is needed; char16_t and WCHAR are both 16
    // bits wide on Windows.
    TextOutW(dc, at.x, at.y, reinterpret_cast<LPCWSTR>(label.data()), int(label.size()));
    RestoreDC(dc, kept);
    if (font)
        DeleteObject(font);
}

// ---- The caret's place ----

void SimpleEntryCaret::MoveCaretToPosition(int16_t toStaff, int16_t toMeasure, int32_t toPosition, bool repaint)
{
    const SimpleEntryState& state = GetSimpleEntryState();
    // Repitching changes existing notes, so it does not append measures whatever the option says.
    const bool mayAdd = GetSimpleAddMeasures() && state.mode != kSimpleModeRepitch;
    // Measures may be appended on the way, and they belong to the same undo step as the move.
    // Until EndUndoEdit the loops must be left with break, not return, or the edit stays open.
    StartUndoEdit(kSeMoveCaretUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    if (const int16_t pickup = GetPickupValue(toMeasure); pickup != 0) {
        const int32_t duration = SimpleMeasureDuration(toStaff, toMeasure);
        if (toPosition < duration - pickup)
            toPosition += duration - pickup;
    }
    for (;;) {
        const int32_t duration = SimpleMeasureDuration(toStaff, toMeasure);
        // A measure without a positive duration (a damaged time signature)
        // is never walked past: that would append measures without end.
        if (duration <= 0 || toPosition < duration || toPosition <= 0)
            break;
        // Carries the surplus into the next measure: position 5000 in a measure of 4096 becomes
        // 904 in the following one, and exactly 4096 becomes 0.
        toPosition -= duration;
        ++toMeasure;
        const int16_t count = GetMeasureCount();
        if (toMeasure > count) {
            // Leaves the measure one past the end, and the range check after the edit then keeps
            // the caret where it was.
            if (!mayAdd)
                break;
            AppendMeasures(int16_t(toMeasure - count), true, 0);
            toMeasure = GetMeasureCount();
        }
    }
    if (GetCurrentViewMode() == kPageViewMode) {
        // A system whose own staff list lacks the staff is skipped.
        for (int guard = 0; guard < 10000 && toMeasure >= 1 && toMeasure <= GetMeasureCount(); ++guard) {
            const int16_t system = GetSystemOfMeasure(toMeasure);
            StaffSystemSpec spec;
            if (system <= 0 || !spec.Load(system) || !spec.HasOwnInstList())
                break;
            IULIST staves(spec.GetInstListId());
            staves.Load(spec.GetInstListId());
            if (staves.GetSlotFromInst(toStaff) > 0)
                break;
            StaffSystemSpec nextSpec;
            // With no further system the measure becomes -1, which fails the range check below and
            // cancels the move.
            if (!nextSpec.Load(int16_t(system + 1))) {
                toMeasure = -1;
                break;
            }
            toMeasure = nextSpec.mestart;
            toPosition = 0;
        }
    }
    // Walks past measures where the staff is hidden, starting each at position 0. The guard bounds
    // the walk, since an appended measure may be hidden as well.
    for (int guard = 0; guard < 10000 && toMeasure >= 1 && toMeasure <= GetMeasureCount(); ++guard) {
        StaffSpec spec;
        if (!spec.LoadAt(toStaff, toMeasure, 0, 0) || !spec.IsStaffHidden())
            break;
        ++toMeasure;
        toPosition = 0;
        if (toMeasure > GetMeasureCount()) {
            if (!mayAdd)
                break;
            AppendMeasures(1, true, 0);
        }
    }
    EndUndoEdit(0, 0);
    // The common end of the failed searches above: nothing about the caret has changed yet.
    if (toMeasure < 1 || toMeasure > GetMeasureCount())
        return;
    // The repitch caret stands on notes alone, so it moves on to the next one; without one the
    // caret stays.
    if (state.mode == kSimpleModeRepitch) {
        int16_t m = toMeasure;
        int32_t p = toPosition;
        if (!FindNextNoteEntry(toStaff, m, p))
            return;
        toMeasure = m;
        toPosition = p;
    }
    // A caret that follows the selection is moved without scrolling or painting.
    PlaceCaret(toStaff, toMeasure, toPosition, !followSelection, repaint && !followSelection);
}

void SimpleEntryCaret::PlaceCaret(int16_t toStaff, int16_t toMeasure, int32_t toPosition, bool scroll, bool repaint)
{
    measure = toMeasure;
    // A note type belongs to the percussion map of its staff and means nothing on another.
    if (toStaff != staff)
        caretNoteType = 0;
    staff = toStaff;
    position = toPosition;
    if (toPosition == 0) {
        // Position 0 is stored as the start of the pickup: 4096 - 1024 = 3072.
        if (const int16_t pickup = GetPickupValue(toMeasure); pickup != 0)
            position = SimpleMeasureDuration(toStaff, toMeasure) - pickup;
    }
    // Scrolling comes before Redraw, so that the saved pixels are those of the scrolled view.
    if (scroll)
        ScrollSimpleEntryToMeasure(toStaff, toMeasure);
    // Zero steps move nothing by themselves but fit the old pitch to the rules and limits of the
    // new staff.
    StepPitch(0);
    if (repaint)
        Redraw(2, true, false);
}

namespace {
SimpleEntryScrollHandler SeScrollHandler = nullptr;
}  // namespace

void SetSimpleEntryScrollHandler(SimpleEntryScrollHandler handler)
{
    SeScrollHandler = handler;
}

void ScrollSimpleEntryToMeasure(int16_t staff, int16_t measure)
{
    if (staff <= 0 || measure <= 0)
        return;
    if (SeScrollHandler)
        SeScrollHandler(staff, measure);
    else
        ScrollToMeasure(staff, measure, kShowMeasure, nullptr, true, false, -1);
}

// Positive steps go up, which lowers verticalStep. The answer is true on tablature and where the
// percussion map supplied a note type.
bool SimpleEntryCaret::StepPitch(int32_t steps)
{
    const int32_t kind = GetSimpleNotationKind(staff, measure, position);
    if (kind == 4) {
        StaffSpec spec;
        int32_t lines = 6;
        if (spec.LoadAt(staff, measure, position, 0) && spec.GetStaffLines() > 0)
            lines = spec.GetStaffLines();
        // Strings lie on even steps, so six lines run from 0 to 10. Stepping off either end wraps
        // to the other.
        const int32_t top = 2 * (lines - 1);
        int32_t step = verticalStep - steps;
        if (step < 0)
            step = top;
        else if (step > top)
            step = 0;
        // An odd step lies between two strings and moves on in the direction of travel: from 4,
        // one step up gives 3 and then 2, one step down gives 5 and then 6. One step is thus one
        // string.
        if (step & 1)
            step += steps < 0 ? 1 : -1;
        verticalStep = std::clamp(step, 0, top);
        return true;
    }
    if (kind == 2) {
        // The staff's percussion map steps through its note types level by
        // level; the caret follows the level of the type it lands on.
        PreparePercussionMapForStaff(staff, measure, position);
        int16_t level = int16_t(verticalStep);
        uint16_t type = uint16_t(caretNoteType);
        int16_t last = int16_t(caretNoteTypeCompanion);
        // Only the sign of the steps is used, so a call moves by one note type however large the
        // number is.
        const int16_t direction = steps > 0 ? int16_t(1) : steps < 0 ? int16_t(-1) : int16_t(0);
        // If the map gives no type, the plain step below applies.
        if (StepPercussionNote(direction, false, &level, true, &type, &last) && type != 0) {
            verticalStep = std::clamp<int32_t>(level, -20, 30);
            caretNoteType = int16_t(type);
            caretNoteTypeCompanion = last;
            return true;
        }
    }
    verticalStep = std::clamp(verticalStep - steps, -20, 30);
    return false;
}

void SimpleEntryCaret::SetTabString(int32_t string)
{
    StaffSpec spec;
    int32_t lines = 6;
    if (spec.LoadAt(staff, measure, position, 0) && spec.GetStaffLines() > 0)
        lines = spec.GetStaffLines();
    // String 1 is step 0 and string 3 is step 4; on six lines a request for string 9 ends at the
    // last, step 10.
    verticalStep = 2 * (std::clamp(string, 1, lines) - 1);
}

void SimpleEntryCaret::SetPitchByNoteName(int32_t command)
{
    // Two rows of seven names from C; the row does not matter.
    const int32_t name = (command - 13011) % 7;
    const int32_t clefOffset = SeClefOffset(staff, measure, position);
    // The caret's diatonic step from middle C now, and the name's nearest
    // occurrence within three steps above or below it. Both are counted from
    // middle C: the key's tonic changes what a note's displacement counts
    // from, not where a named note stands on the staff.
    const int32_t current = -clefOffset - verticalStep;
    // Integer division by 7 after adding 3 picks the nearest octave, mirrored for negative
    // differences because division truncates toward zero. From step 10, C gives 13 / 7 = 1 and so
    // step 7, three below; B gives (4 + 3) / 7 = 1 and so step 13, three above.
    const int32_t octave = (current - name) >= 0 ? (current - name + 3) / 7 : -((name - current + 3) / 7);
    verticalStep = std::clamp(-clefOffset - (name + 7 * octave), -20, 30);
    // Fits the named pitch to the strings or note types when the staff has them.
    StepPitch(0);
    Redraw(2, true, false);
}

int16_t SimpleEntryCaret::GetCaretPitch(int16_t* displacement, int16_t* alteration, int16_t* string,
                                       int16_t* noteType)
{
    if (displacement)
        *displacement = 0;
    if (alteration)
        *alteration = 0;
    // On a percussion staff the note type is the pitch, so displacement and alteration stay 0.
    if (noteType && caretNoteType != 0 && GetSimpleNotationKind(staff, measure, position) == 2) {
        *noteType = caretNoteType;
        return 0;
    }
    if (string)
        *string = -1;
    if (string && GetSimpleNotationKind(staff, measure, position) == 4) {
        // The string under the caret sounds the pending fret (or the
        // staff's default fret) above the staff's fret offset.
        StaffSpec spec;
        spec.LoadAt(staff, measure, position, 0);
        FretInstrument instrument(spec.record.fretInstId);
        const int32_t strings = std::max<int32_t>(instrument.rec.noOfStrings, 1);
        // Two steps make a string: step 4 gives index 2, reported as string 3.
        const int32_t index = std::clamp<int32_t>(verticalStep / 2, 0, strings - 1);
        const int32_t offset = spec.record.tabBytes & 0xFF;
        // The low byte of tabBytes is the fret offset and the next byte the default fret, used
        // when no fret is pending.
        const int32_t fret = offset + (pendingFret >= 0 ? pendingFret : (spec.record.tabBytes >> 8) & 0xFF);
        const int32_t midi =
            std::clamp<int32_t>(instrument.GetStringPitch(index + 1) + instrument.FretToSemitones(fret), 0, 127);
        const KeySpec key(staff, measure);
        int16_t a = 0;
        const int16_t d = MidiKeyToDisplacement(int16_t(midi), &a, &key);
        if (displacement)
            *displacement = d;
        if (alteration)
            *alteration = a;
        *string = int16_t(index + 1);
        // The pending fret is used up by this call; a second call would answer the staff's default
        // fret.
        pendingFret = -1;
        return int16_t(index + 1);
    }
    const int32_t clefOffset = SeClefOffset(staff, measure, position);
    const int32_t keyOffset = SeKeyOffset(staff, measure);
    // The step from middle C less the key's tonic step: a reference line at 10, a vertical step of
    // 3 and a tonic step of 1 give 6.
    const int32_t d = -clefOffset - verticalStep - keyOffset;
    if (displacement)
        *displacement = int16_t(d);
    if (alteration) {
        const uint32_t flags = GetSimpleEntryState().flags;
        // The alteration as a note stores it, counted from the key: 0 for
        // the key's note of the step; the palette's sharp, flat, natural and
        // doubles name what the note sounds with.
        const KeySpec key(staff, measure);
        const int16_t keys = key.GetStepAlteration(int16_t(d));
        // The first matching flag wins. Where the key raises the step by 1, the sharp gives 0 and
        // the natural gives -1; the half-step commands count from the key's note and need no
        // correction.
        int16_t a = 0;
        if (flags & kSimpleSharp)
            a = int16_t(1 - keys);
        else if (flags & kSimpleFlat)
            a = int16_t(-1 - keys);
        else if (flags & kSimpleNatural)
            a = int16_t(-keys);
        else if (flags & kSimpleDoubleSharp)
            a = int16_t(2 - keys);
        else if (flags & kSimpleDoubleFlat)
            a = int16_t(-2 - keys);
        else if (flags & kSimpleHalfStepUp)
            a = 1;
        else if (flags & kSimpleHalfStepDown)
            a = -1;
        *alteration = a;
    }
    return 0;
}

void SimpleEntryCaret::Validate()
{
    if (measure > GetMeasureCount() || measure < 1) {
        measure = 1;
        position = 0;
    }
    IULIST staves(0);
    // Checked only when the staff list has entries; a staff missing from it is replaced by the
    // first one listed.
    if (staves.Load(0) > 0 && staves.GetSlotFromInst(staff) <= 0) {
        const int16_t first = staves.GetInstFromSlot(1);
        if (first > 0) {
            staff = first;
            position = 0;
        }
    }
    StepPitch(0);
    if (position == 0) {
        if (const int16_t pickup = GetPickupValue(measure); pickup != 0)
            position = SimpleMeasureDuration(staff, measure) - pickup;
    } else if (position > 0) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer());
        // Holds the caret at the end of the layer's frame when the measure has become shorter.
        position = std::min(position, frame.GetDuration());
    }
}

void SimpleEntryCaret::EnsureVisibleStaff()
{
    IMTRACKER t;
    HWND view = GetSimpleEntryView();
    // Parked, the caret is not drawn: the selected note stands for it, and
    // it may have walked on past the selection's barline into a measure out
    // of view. While the view shows any of the selected note's measure, the
    // note stays selected and the caret parked on it, at every zoom.
    const SimpleCurrentCell& current = GetSimpleCurrentCell();
    if (followSelection && view && GetNoteSelection().entryNumber != 0 && current.staff > 0 && current.measure > 0 &&
        FindStaffTracker(current.staff, current.measure, &t) >= 0) {
        RECT selected;
        RECT client;
        GetTrackerDeviceRect(t, &selected);
        GetClientRect(view, &client);
        // Any overlap with the client area is enough here, whereas the caret's own measure below
        // must fit inside it completely.
        if (selected.left < client.right && selected.right > client.left && selected.top < client.bottom &&
            selected.bottom > client.top)
            return;
    }
    bool shown = FindStaffTracker(staff, measure, &t) >= 0;
    if (shown && view) {
        RECT cell;
        RECT client;
        GetTrackerDeviceRect(t, &cell);
        GetClientRect(view, &client);
        shown = cell.left >= client.left && cell.right <= client.right && cell.top >= client.top &&
                cell.bottom <= client.bottom;
    }
    if (shown)
        return;
    IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* first = list && list->GetTrackerCount() > 0 ? list->GetTracker(0) : nullptr;
    if (!first)
        return;
    // The first tracker's measure becomes the new place; a staff or measure that is not positive
    // reads as 1.
    staff = first->staff > 0 ? first->staff : 1;
    measure = first->measure > 0 ? first->measure : 1;
    position = 0;
    ClearSimpleSelection(false, true);
}

// Deleting measures 3 and 4 moves a caret from 7 to 5, and one inside the range, at 4, to the
// start of measure 2. If the range begins at measure 1, or nothing was deleted, a caret inside it
// goes to the first measure of the range.
void SimpleEntryCaret::AdjustForDeletedMeasures(int16_t first, int16_t count, bool deleted)
{
    if (measure < first)
        return;
    if (measure >= first + count) {
        if (deleted)
            measure = int16_t(measure - count);
        return;
    }
    measure = (deleted && first > 1) ? int16_t(first - 1) : first;
    position = 0;
}

void SimpleEntryCaret::SetCaretEntryMode(bool follow, bool hideNow, bool redraw)
{
    // Set before any drawing, because Redraw and DrawCaret read followSelection to decide whether
    // the caret may be painted.
    followSelection = follow ? 1 : 0;
    hidden = (follow && hideNow) ? 1 : 0;
    if (!redraw)
        return;
    if (follow)
        EraseCaret();
    else
        Redraw(2, true, false);
}
