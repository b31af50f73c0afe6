// StavioDC: the device context object of the GDI context. On top of the
// framework's CDC it keeps
// - pen, brush and text colour as two descriptions each, the wanted one and
//   the one realised on the device, so that GDI objects are made and
//   selected only when the wanted one changes;
// - two auxiliary memory device contexts (attribute and output), made while
//   double-byte text handling is on, for measuring characters;
// - a stack of saved bindings, so that window, screen and printer device
//   contexts bind in nested fashion: binding pushes the previous binding with
//   the drawing state that belongs to it, unbinding pops it back;
// - the nesting depth of GDI paths, so that drawing operations can open and
//   close paths inside an enclosing one.
#pragma once

#include <cstdint>

#include "mfc/afxwin.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/util/stvlist.h"

// A pen description: a stock pen by index, or a geometric pen of a style,
// width (device units) and colour.
struct PenRecord {
    uint8_t stock = 0;
    int32_t stockIndex = 0;
    int32_t style = 0;
    int32_t width = 0;
    COLORREF colour = 0;

    // Stock pens compare by index, other pens by style, width and colour.
    bool operator==(const PenRecord& other) const
    {
        if (stock != other.stock)
            return false;
        if (stock)
            return stockIndex == other.stockIndex;
        return style == other.style && width == other.width && colour == other.colour;
    }
};

struct BrushRecord {
    uint8_t stock = 0;
    int32_t stockIndex = 0;
    COLORREF colour = 0;
};

// The selections and bound handles of a binding, kept while another binding
// is on top of it.
struct SavedSelections {
    COLORREF wantedTextColour = 0;
    COLORREF realisedTextColour = 0;
    PenRecord wantedPen;
    PenRecord realisedPen;
    BrushRecord wantedBrush;
    BrushRecord realisedBrush;
    HDC dc = nullptr;
    HDC attribDC = nullptr;
    HDC outputDC = nullptr;
};

// One binding on the stack: what its end gives back to the program.
struct DCCONTEXT {
    CONTEXTFONTSTATE screenFontState;  // of the screen context
    float uniformScale = 0.0f;
    float fontScaling = 0.0f;
    uint16_t outputKind = 0;
    HDC handle = nullptr;  // bound by this binding
    HDC owned = nullptr;   // released or deleted when the binding ends; null: the caller's
    int32_t saveLevel = -1;
    SavedSelections selections;
};
// Its font state owns heap tables only; nothing points back into the entry.
STV_LIST_RELOCATABLE(DCCONTEXT);

class StavioDC : public CDC {
public:
    StavioDC();
    ~StavioDC() override;

    // ---- Pen, brush and text colour ----
    // Each takes effect on the device only while a handle is bound.
    void SetStockPen(int32_t index);
    void SetCustomPen(int32_t style, int32_t width, COLORREF colour);
    void SetPen(const PenRecord& pen);
    // The stock black pen, realised even when it is the one selected.
    void ResetPen();
    // A stock pen becomes a solid pen one unit wide; a custom pen keeps its
    // style and width.
    void SetPenColor(COLORREF colour);
    const PenRecord& GetPen() const { return wantedPen; }
    void RealizePen(bool force);
    // Brushes are made again at every setting.
    void SetStockBrush(int32_t index);
    void SetSolidBrush(COLORREF colour);
    void SetBrush(const BrushRecord& brush);
    void SetBrushColor(COLORREF colour) { SetSolidBrush(colour); }
    void ResetBrush();
    const BrushRecord& GetBrush() const { return wantedBrush; }
    void RealizeBrush();
    void SetTextColorNow(COLORREF colour);
    // Sets the wanted text colour on the device when it differs from the one
    // set there.
    void RealizeTextColor();
    COLORREF GetTextColor() const { return wantedTextColour; }
    // The wanted text colour; the device follows at the next RealizeTextColor.
    void SetWantedTextColor(COLORREF colour) { wantedTextColour = colour; }
    HGDIOBJ SelectObjectRaw(HGDIOBJ object);

    // ---- Handles ----
    // Binds the handle (null: only lets go of the one bound). A bound handle
    // gets the stock pen and null brush before it is let go of, so that the
    // objects made here can be deleted; reset starts the new handle with
    // them and black text.
    void AttachHandle(HDC dc, bool reset);
    // Binds an auxiliary device context to a handle, or (0) lets go of it.
    void SetAttribHelper(HDC dc);
    void SetOutputHelper(HDC dc);
    HDC GetAttribHelper() const { return attribHelper ? attribHelper->m_hDC : nullptr; }
    HDC GetOutputHelper() const { return outputHelper ? outputHelper->m_hDC : nullptr; }

    // ---- Bindings; each is ended by its own kind of release ----
    // The music view's device context (the main window's without one), set
    // up for screen output; unless the scale is 0 the graphics state's
    // scales become the scale.
    bool AcquireScreen(float scale);
    bool AttachWindow(HDC dc, float scale);
    // Answers ReleaseDC's result for a device context this object got, else 0.
    int ReleaseScreen();
    // The chosen printer's device context, made here and deleted at detach.
    // The colour flag has no effect on a plain device.
    bool CreatePrinterDC(bool colourFlag);
    bool AttachDevice(HDC dc, bool colourFlag);
    void DetachDevice();
    // The stack of bindings: push saves the binding in force and binds
    // nothing; pop gives it back and answers the handle the ended binding owned.
    bool PushContext(HDC newHandle, HDC owned);
    HDC PopContext();
    int32_t GetBindingDepth() const { return contexts ? contexts->GetCount() : 0; }

    // ---- Paths ----
    // BeginPath at depth 0 (else TRUE); the depth grows by one.
    BOOL BeginPathNested();
    // EndPath when the depth falls to 0 (else TRUE).
    BOOL EndPathNested();
    int32_t GetPathDepth() const { return pathDepth; }

private:
    void SetupDefaults();
    void SetupDeviceDefaults();
    // Makes an auxiliary memory device context in MM_TEXT; null, after the
    // message that says so, when it cannot be made.
    static HDC MakeHelperDC(HDC compatibleWith);
    void DropAttribHelper();
    void DropOutputHelper();
    void SaveSelections(SavedSelections& out) const;
    void RestoreSelections(const SavedSelections& saved);
    // The binding kind's shared steps after the push.
    bool BindWindow(HDC dc, HDC owned, float scale);
    bool BindDevice(HDC dc, HDC owned);

    COLORREF wantedTextColour = 0;
    COLORREF realisedTextColour = 0;
    PenRecord wantedPen;
    PenRecord realisedPen;
    BrushRecord wantedBrush;
    BrushRecord realisedBrush;
    CDC* attribHelper = nullptr;
    CDC* outputHelper = nullptr;
    STVLIST<DCCONTEXT>* contexts = nullptr;
    int32_t pathDepth = 0;
};

// The window whose device context screen output of the GDI context takes:
// the music view, else the main window.
HWND StavioScreenWindow();
