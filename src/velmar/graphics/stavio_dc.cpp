/*
 * Bindings of window, screen and printer handles nest through a stack: PushContext saves the
 * outgoing selections and graphics state, AttachHandle and a setup step prepare the new handle,
 * and ReleaseScreen or DetachDevice clears it and lets PopContext bring the previous one back. Pen
 * and brush setters store a wanted description first and realise it only while a handle is bound.
 * Whoever realises a new object deletes the one it replaces, so stock objects must be selected
 * before a handle is let go. Handles recorded as owned come back from PopContext, and the caller
 * then releases or deletes them.
 */
#include "velmar/graphics/stavio_dc.h"

#include <cmath>
#include <new>

#include "velmar/graphics/platform_text.h"
#include "velmar/util/main_window.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The message shown when a memory device context for measuring text cannot
// be made.
constexpr int kNoMeasuringDCMessageId = IDS_NO_MEMORY_DC_MESSAGE;
constexpr COLORREF kStavioBlack = RGB(0, 0, 0);

// Compares with a tolerance in both directions, because the scale is a float that may only come
// close to 0.
bool StavioScaleIsZero(float scale)
{
    return std::fabs(scale) < kGraphicsFloatTolerance;
}

}  // namespace

// With neither window the answer is null, which GetDC takes to mean the whole screen.
HWND StavioScreenWindow()
{
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        return view;
    CWnd* main = GetMainWindow();
    return main ? main->m_hWnd : nullptr;
}

// If the list cannot be allocated the object still exists, but PushContext then refuses every
// binding.
StavioDC::StavioDC() : contexts(new (std::nothrow) STVLIST<DCCONTEXT>) {}

// Entries still on the stack go without releasing their handles: those
// belong to bindings that were never ended.
StavioDC::~StavioDC()
{
    AttachHandle(nullptr, false);
    for (CDC** helper : {&attribHelper, &outputHelper}) {
        if (*helper) {
            (*helper)->Detach();
            delete *helper;
            *helper = nullptr;
        }
    }
    delete contexts;
}

// ---- Pen ------------------------------------------------------------------

void StavioDC::SetStockPen(int32_t index)
{
    PenRecord pen;
    pen.stock = 1;
    pen.stockIndex = index;
    SetPen(pen);
}

void StavioDC::SetCustomPen(int32_t style, int32_t width, COLORREF colour)
{
    PenRecord pen;
    pen.style = style;
    pen.width = width;
    pen.colour = colour;
    SetPen(pen);
}

void StavioDC::SetPen(const PenRecord& pen)
{
    wantedPen = pen;
    RealizePen(false);
}

// Forced, because a newly attached handle may hold any pen while the descriptions already say
// stock black; the comparison in RealizePen would then skip the selection.
void StavioDC::ResetPen()
{
    wantedPen = PenRecord{};
    wantedPen.stock = 1;
    wantedPen.stockIndex = BLACK_PEN;
    RealizePen(true);
}

void StavioDC::SetPenColor(COLORREF colour)
{
    // A stock description has no usable style or width, so it is replaced as a whole. Red on the
    // stock black pen gives a solid red pen of width 1; red on a custom pen of width 3 keeps the
    // width 3.
    if (wantedPen.stock) {
        wantedPen = PenRecord{};
        wantedPen.style = PS_SOLID;
        wantedPen.width = 1;
    }
    wantedPen.colour = colour;
    RealizePen(false);
}

void StavioDC::RealizePen(bool force)
{
    // Without a handle only the wanted description changes; the device gets it when a pen is
    // realised after binding.
    if (!m_hDC)
        return;
    if (!force && wantedPen == realisedPen)
        return;
    HGDIOBJ pen = nullptr;
    if (wantedPen.stock) {
        pen = GetStockObject(wantedPen.stockIndex);
    } else {
        const LOGBRUSH brush{BS_SOLID, wantedPen.colour, 0};
        pen = ExtCreatePen(DWORD(wantedPen.style) | PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                           DWORD(wantedPen.width), &brush, 0, nullptr);
    }
    // The old pen can be deleted only once the new one has taken its place, since GDI does not
    // delete a pen that is still selected. When the old one is a stock pen, DeleteObject has no
    // effect on it.
    HGDIOBJ replaced = ::SelectObject(m_hDC, pen);
    if (replaced)
        DeleteObject(replaced);
    realisedPen = wantedPen;
}

// ---- Brush ----------------------------------------------------------------

void StavioDC::SetStockBrush(int32_t index)
{
    BrushRecord brush;
    brush.stock = 1;
    brush.stockIndex = index;
    SetBrush(brush);
}

void StavioDC::SetSolidBrush(COLORREF colour)
{
    BrushRecord brush;
    brush.colour = colour;
    SetBrush(brush);
}

void StavioDC::SetBrush(const BrushRecord& brush)
{
    wantedBrush = brush;
    RealizeBrush();
}

void StavioDC::ResetBrush()
{
    SetStockBrush(NULL_BRUSH);
}

void StavioDC::RealizeBrush()
{
    // There is no comparison with the realised brush as there is for pens, so each call with a
    // bound handle selects again and deletes the brush it replaces.
    if (!m_hDC)
        return;
    HGDIOBJ brush = wantedBrush.stock ? GetStockObject(wantedBrush.stockIndex)
                                      : static_cast<HGDIOBJ>(CreateSolidBrush(wantedBrush.colour));
    HGDIOBJ replaced = ::SelectObject(m_hDC, brush);
    if (replaced)
        DeleteObject(replaced);
    realisedBrush = wantedBrush;
}

// ---- Text colour ------------------------------------------------------------

void StavioDC::SetTextColorNow(COLORREF colour)
{
    // Both descriptions are set together with the device, so a following RealizeTextColor finds no
    // difference and does nothing.
    wantedTextColour = colour;
    realisedTextColour = colour;
    SetTextColor(colour);
}

void StavioDC::RealizeTextColor()
{
    if (wantedTextColour == realisedTextColour)
        return;
    realisedTextColour = wantedTextColour;
    SetTextColor(realisedTextColour);
}

// Goes past the pen and brush descriptions. The caller has to select the returned object again: a
// pen or brush left selected this way is the one that the next RealizePen or RealizeBrush deletes.
HGDIOBJ StavioDC::SelectObjectRaw(HGDIOBJ object)
{
    return m_hDC ? ::SelectObject(m_hDC, object) : nullptr;
}

// ---- Handles ----------------------------------------------------------------

void StavioDC::AttachHandle(HDC dc, bool reset)
{
    if (m_hDC) {
        // The stock pen and the null brush stay selected in the handle let go
        // of, so that the pen and brush made here are deleted.
        ResetPen();
        ResetBrush();
        Detach();
    }
    if (!dc)
        return;
    Attach(dc);
    // Without reset the new handle keeps whatever it has selected, and the descriptions are not
    // compared with it.
    if (reset) {
        ResetPen();
        ResetBrush();
        SetTextColorNow(kStavioBlack);
    }
}

void StavioDC::SetAttribHelper(HDC dc)
{
    // Detach comes before delete because the CDC destructor deletes a device context it still
    // holds. Here only the wrapper goes; the handle lives on, for instance in the selections saved
    // by PushContext.
    if (!dc) {
        if (attribHelper) {
            attribHelper->Detach();
            delete attribHelper;
            attribHelper = nullptr;
        }
        return;
    }
    if (!attribHelper)
        attribHelper = new (std::nothrow) CDC;
    else
        attribHelper->Detach();
    if (attribHelper)
        attribHelper->Attach(dc);
}

void StavioDC::SetOutputHelper(HDC dc)
{
    // As for the attribute helper, the wrapper goes and the handle stays.
    if (!dc) {
        if (outputHelper) {
            outputHelper->Detach();
            delete outputHelper;
            outputHelper = nullptr;
        }
        return;
    }
    if (!outputHelper)
        outputHelper = new (std::nothrow) CDC;
    else
        outputHelper->Detach();
    if (outputHelper)
        outputHelper->Attach(dc);
}

// The helper's handle goes with it; no realised font stays selected there.
void StavioDC::DropAttribHelper()
{
    if (!attribHelper)
        return;
    // Unlike SetAttribHelper with null, this deletes the wrapper while it is attached, so the
    // memory device context is deleted too. Selecting the system font first takes out any font
    // that was selected there.
    attribHelper->SelectStockObject(SYSTEM_FONT);
    delete attribHelper;
    attribHelper = nullptr;
}

void StavioDC::DropOutputHelper()
{
    if (!outputHelper)
        return;
    outputHelper->SelectStockObject(SYSTEM_FONT);
    delete outputHelper;
    outputHelper = nullptr;
}

HDC StavioDC::MakeHelperDC(HDC compatibleWith)
{
    HDC dc = ::CreateCompatibleDC(compatibleWith);
    if (!dc) {
        StvMessageBox(GetMainWindow() ? GetMainWindow()->m_hWnd : nullptr, MB_OK, kNoMeasuringDCMessageId);
        return nullptr;
    }
    ::SetMapMode(dc, MM_TEXT);
    return dc;
}

void StavioDC::SetupDefaults()
{
    SelectStockObject(SYSTEM_FONT);
    SetMapMode(MM_TEXT);
    SetBkMode(TRANSPARENT);
    SetBkColor(COLORREF(GetSysColor(COLOR_WINDOW)));
    // The device takes the window text colour; the descriptions stay.
    SetTextColor(COLORREF(GetSysColor(COLOR_WINDOWTEXT)));
    // Text positions given to GDI now mean the baseline and not the top of the cell.
    SetTextAlign(TA_BASELINE);
    DropAttribHelper();
    if (IsDBCSEnabled())
        SetAttribHelper(MakeHelperDC(m_hDC));
    ResetPen();
    ResetBrush();
}

void StavioDC::SetupDeviceDefaults()
{
    if (IsDBCSEnabled()) {
        // The output helper is compatible with the bound device, while the attribute helper, made
        // from null, is compatible with the screen.
        SetOutputHelper(MakeHelperDC(m_hDC));
        SetAttribHelper(MakeHelperDC(nullptr));
    }
    SetTextAlign(TA_BASELINE);
    ResetPen();
    ResetBrush();
    SetBkMode(TRANSPARENT);
}

// ---- The stack of bindings ----------------------------------------------------

void StavioDC::SaveSelections(SavedSelections& out) const
{
    out.wantedTextColour = wantedTextColour;
    out.realisedTextColour = realisedTextColour;
    out.wantedPen = wantedPen;
    out.realisedPen = realisedPen;
    out.wantedBrush = wantedBrush;
    out.realisedBrush = realisedBrush;
    out.dc = m_hDC;
    out.attribDC = GetAttribHelper();
    out.outputDC = GetOutputHelper();
}

void StavioDC::RestoreSelections(const SavedSelections& saved)
{
    if (m_hDC) {
        wantedTextColour = saved.wantedTextColour;
        realisedTextColour = saved.realisedTextColour;
        SetTextColor(realisedTextColour);
        wantedPen = saved.wantedPen;
        RealizePen(true);
        wantedBrush = saved.wantedBrush;
        RealizeBrush();
    }
    AttachHandle(saved.dc, false);
    SetAttribHelper(saved.attribDC);
    SetOutputHelper(saved.outputDC);
}

// Each refusal comes before any state is changed, so after false the previous binding is still in
// force and the caller still has to dispose of its own handle.
bool StavioDC::PushContext(HDC newHandle, HDC owned)
{
    if (!newHandle || !contexts)
        return false;
    const int32_t index = contexts->AddDefault();
    if (index < 0)
        return false;
    DCCONTEXT& entry = (*contexts)[index];
    // The selections must be read before the handle and helpers are let go of below, which resets
    // the pen and brush descriptions and empties the helper handles.
    SaveSelections(entry.selections);
    entry.screenFontState = ScreenGraphicsContext.fontState;
    entry.uniformScale = GlobalGState.GetScale();
    entry.fontScaling = GlobalGState.GetFontScaling();
    entry.outputKind = GlobalGState.GetOutputKind();
    entry.handle = newHandle;
    entry.owned = owned;
    // Saved before the setup changes fonts, colours and modes, so that a handle lent by the caller
    // gets its earlier state back when PopContext restores this level.
    entry.saveLevel = ::SaveDC(newHandle);
    // The auxiliary handles live on in the saved selections.
    AttachHandle(nullptr, false);
    SetAttribHelper(nullptr);
    SetOutputHelper(nullptr);
    ScreenGraphicsContext.fontState.Reset();
    return true;
}

HDC StavioDC::PopContext()
{
    if (!contexts || contexts->IsEmpty())
        return nullptr;
    const int32_t top = contexts->GetCount() - 1;
    // A copy, because the owned handle is still needed after RemoveAt has taken the entry off the
    // list.
    const DCCONTEXT entry = (*contexts)[top];
    // The handle has to be alive here, which is why an owned one is returned for disposal and not
    // disposed of earlier.
    if (entry.handle)
        ::RestoreDC(entry.handle, entry.saveLevel);
    RestoreSelections(entry.selections);
    ScreenGraphicsContext.fontState = entry.screenFontState;
    GlobalGState.SetScale(entry.uniformScale, false, true);
    GlobalGState.SetFontScaling(entry.fontScaling, false);
    GlobalGState.SetOutputKind(entry.outputKind);
    contexts->RemoveAt(top);
    return entry.owned;
}

// ---- Window and screen bindings ---------------------------------------------------

bool StavioDC::BindWindow(HDC dc, HDC owned, float scale)
{
    // The push comes first so that the scales saved are those of the outgoing binding. A scale of
    // 1.5 then sets both the uniform and the font scaling to 1.5, while 0 leaves both as they
    // were.
    if (!PushContext(dc, owned))
        return false;
    AttachHandle(dc, true);
    SetupDefaults();
    if (!StavioScaleIsZero(scale)) {
        GlobalGState.ReleaseContextDC();
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(scale, true);
    }
    return true;
}

bool StavioDC::AcquireScreen(float scale)
{
    const HWND window = StavioScreenWindow();
    HDC dc = ::GetDC(window);
    if (!dc)
        return false;
    // Passing the handle twice marks it as owned, so ReleaseScreen gives it back. When binding
    // fails no entry records it, and it is released here.
    if (!BindWindow(dc, dc, scale)) {
        ReleaseDC(window, dc);
        return false;
    }
    return true;
}

bool StavioDC::AttachWindow(HDC dc, float scale)
{
    if (!dc)
        return AcquireScreen(scale);
    // A null owner leaves the handle with the caller; ReleaseScreen then answers 0.
    return BindWindow(dc, nullptr, scale);
}

int StavioDC::ReleaseScreen()
{
    // Pen, brush and font need the bound handle, so they are reset before Detach. PopContext comes
    // last, since it attaches the previous binding's handle and helpers, which the steps above
    // would otherwise clear.
    ResetPen();
    ResetBrush();
    SelectStockObject(SYSTEM_FONT);
    Detach();
    DropAttribHelper();
    ScreenGraphicsContext.fontState.Reset();
    HDC owned = PopContext();
    if (!owned)
        return 0;
    return ReleaseDC(StavioScreenWindow(), owned);
}

// ---- Printer and device bindings ---------------------------------------------------

bool StavioDC::BindDevice(HDC dc, HDC owned)
{
    // Unlike a window binding, this one leaves the scales alone.
    if (!PushContext(dc, owned))
        return false;
    AttachHandle(dc, true);
    SetupDeviceDefaults();
    return true;
}

bool StavioDC::CreatePrinterDC(bool)
{
    HDC dc = ::CreatePrinterDC();
    if (!dc)
        return false;
    // A created device context is ended with DeleteDC, one from GetDC with ReleaseDC; the two
    // kinds of binding therefore need their own ends.
    if (!BindDevice(dc, dc)) {
        ::DeleteDC(dc);
        return false;
    }
    return true;
}

bool StavioDC::AttachDevice(HDC dc, bool colourFlag)
{
    if (!dc)
        return CreatePrinterDC(colourFlag);
    return BindDevice(dc, nullptr);
}

void StavioDC::DetachDevice()
{
    // The same order as in ReleaseScreen, with the output helper dropped as well.
    ResetPen();
    ResetBrush();
    SelectStockObject(SYSTEM_FONT);
    Detach();
    DropOutputHelper();
    DropAttribHelper();
    if (HDC owned = PopContext())
        ::DeleteDC(owned);
}

// ---- Paths ----------------------------------------------------------------

BOOL StavioDC::BeginPathNested()
{
    const BOOL result = pathDepth == 0 ? BeginPath() : TRUE;
    // The depth grows even when BeginPath fails, so each begin still pairs with one end. Two
    // nested begins take it from 0 to 2; the first end brings it to 1 and answers TRUE, and the
    // second reaches 0 and calls EndPath.
    ++pathDepth;
    return result;
}

BOOL StavioDC::EndPathNested()
{
    // An end without a begin must not make the depth negative, or the next outer begin would not
    // open a path.
    if (pathDepth <= 0)
        return TRUE;
    --pathDepth;
    return pathDepth == 0 ? EndPath() : TRUE;
}
