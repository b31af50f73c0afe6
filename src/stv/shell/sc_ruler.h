// A ruler of a score window in page view: a bar above the music
// (horizontal) or at its left (vertical), marked in the program's current
// measurement unit at the window's zoom, counting from the current page's
// corner. The digits are the glyph strips of the resource library; a click
// in page view starts a guide, a double click adds one. UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"
#include "stv/shell/ruler_ticks.h"

class CFrameWnd;


class SCRuler : public CDialogBar {
public:
    // orientation 0 horizontal, 1 vertical; `negate` writes the labels
    // negated.
    SCRuler(int32_t orientation, bool negate);
    ~SCRuler() override;
    SCRuler(const SCRuler&) = delete;
    SCRuler& operator=(const SCRuler&) = delete;

    // The bar along the frame's top (bar 90) or left edge (bar 100).
    bool CreateRulerBar(CFrameWnd* frame);
    // Value 0 lies at `origin` (device units of the view); the page it
    // counts from. A changed zoom or unit gives a new interval.
    void SetRulerOrigin(int32_t origin, int16_t page, int32_t pageOrigin, bool invalidate);
    // The origin as stored (2 past the one given: the ruler's own edge).
    int32_t GetOrigin() const { return m_origin; }
    const RulerInterval& GetInterval() const { return m_interval; }
    int32_t GetOrientation() const { return m_orientation; }
    // The page the ruler counts on (0: the page box's page).
    int16_t GetPage() const { return m_page; }
    // The glyphs' thickness across + 8 (16 without glyphs).
    int CalcThickness() const override;
    bool HasDigits() const { return m_digits != nullptr; }

protected:
    void PaintBar(HDC dc, const RECT& client) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Recompute();

    int32_t m_orientation = 0;
    bool m_negate = false;
    int32_t m_origin = 0;
    int16_t m_page = 0;
    int32_t m_pageOrigin = 0;
    int32_t m_unit = 1;
    float m_zoom = 100.0f;
    RulerInterval m_interval;
    HBITMAP m_digits = nullptr;
};
