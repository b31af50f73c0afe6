// Attacher: what anchors a placed graphic. Its record stores the graphic's
// rectangle in page units relative to the anchor; the attacher knows the
// anchor's scale and device origin for a key (a page and side, or a staff
// and measure) and converts between that anchor-relative form and page or
// device coordinates through the global graphics state, drawing at the
// anchor's scale for the moment of the conversion.
//
// The plain attacher anchors at nothing: scale 100, origin (0, 0), no
// alignment. Page and measure graphics derive their own.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class Attacher {
public:
    Attacher() = default;
    virtual ~Attacher() = default;

    // ---- Virtual operations ----
    // The anchor's scale in percent.
    virtual float GetScale(int16_t keyA, int16_t keyB);
    // The anchor's origin in device units (with the displacement).
    virtual void GetOrigin(int16_t keyA, int16_t keyB, int32_t* x, int32_t* y);
    virtual bool AppliesTo(int16_t keyA, int16_t keyB);
    virtual bool UsesAlternateSide(int16_t keyA, int16_t keyB);
    // Moves a page rectangle (y up) to and from the anchor's alignment;
    // true when it was moved as asked.
    virtual bool Align(int16_t keyA, int16_t keyB, ERECT& rect);
    virtual bool Unalign(int16_t keyA, int16_t keyB, ERECT& rect);

    // ---- Conversions ----
    // Draws at the anchor's scale: the uniform scale and the font scaling in
    // force are kept and both set to the anchor's scale, which is answered.
    float ApplyScale(int16_t keyA, int16_t keyB);
    // Puts back the scales ApplyScale kept.
    void RestoreScale();
    // A page point of the current scale at the anchor's scale.
    void RescaleToAnchor(int16_t keyA, int16_t keyB, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
    // Device lengths to page lengths and back at the anchor's scale; device
    // heights grow downwards, so the sign of a height changes.
    void DevSizeToPage(int16_t keyA, int16_t keyB, int32_t width, int32_t height, int32_t* outWidth,
                       int32_t* outHeight);
    void PageSizeToDev(int16_t keyA, int16_t keyB, int32_t width, int32_t height, int32_t* outWidth,
                       int32_t* outHeight);
    // The page distance from the second device point to the first, at the
    // anchor's scale.
    void DevOffsetToPage(int16_t keyA, int16_t keyB, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* dx,
                         int32_t* dy);
    // The stored (anchor-relative) rectangle as a page rectangle, aligned;
    // the answer is Align's.
    bool AnchorRectToPage(int16_t keyA, int16_t keyB, const ERECT& rect, ERECT& out);
    // A page rectangle, aligned, as a device rectangle at the anchor; answers out.
    ERECT& PageRectToDev(int16_t keyA, int16_t keyB, const ERECT& rect, ERECT& out);
    // A device rectangle as the stored form; the answer is Unalign's.
    bool DevRectToAnchor(int16_t keyA, int16_t keyB, const ERECT& device, ERECT& out);

    // Bit 0 of the flag word: the graphic is hidden.
    void SetFlag(bool on);
    int16_t GetFlags() const { return flags; }

    Attacher(const Attacher&) = delete;
    Attacher& operator=(const Attacher&) = delete;

protected:
    float savedScale = 0.0f;
    float savedFontScaling = 0.0f;
    int16_t flags = 0;
};

struct GraphicRecord;
class GraphicID;

// A page graphic's anchor: the page or its margins, scaled with the page,
// on a range of pages, with placement rules and an alternate set for pages
// whose side bit is set. (page, side) are the two key values.
class PageAttacher : public Attacher {
public:
    explicit PageAttacher(const GraphicRecord& record);
    float GetScale(int16_t page, int16_t side) override;
    void GetOrigin(int16_t page, int16_t side, int32_t* x, int32_t* y) override;
    bool AppliesTo(int16_t page, int16_t side) override;
    bool UsesAlternateSide(int16_t page, int16_t side) override;
    bool Align(int16_t page, int16_t side, ERECT& rect) override;
    bool Unalign(int16_t page, int16_t side, ERECT& rect) override;
    // The placement word in effect for (page, side).
    uint16_t PlacementFor(int16_t page, int16_t side);

    int16_t firstPage;
    int16_t lastPage;
    int16_t placement;
    int16_t alternatePlacement;
    int16_t rangeMode;
};

// A measure graphic's anchor: the screen tracker of its staff and measure.
class MeasureAttacher : public Attacher {
public:
    MeasureAttacher(int16_t staffValue, int16_t measureValue, bool hidden);
    float GetScale(int16_t page, int16_t side) override;
    void GetOrigin(int16_t page, int16_t side, int32_t* x, int32_t* y) override;
    float GetStaffScale();

    int16_t staff;
    int16_t measure;
};

// The attacher of a key and its record: 188 a PageAttacher, 1053 a
// MeasureAttacher, anything else the plain one.
Attacher* BuildAttacher(const GraphicID& key, const GraphicRecord& record);
