// GState: the drawing state through which every layout and drawing routine
// reaches an output device: which graphics context is current, what kind of
// output is under way, the page-to-device transform (scales, conversion
// factors, displacement and y flip), the font scaling, an update area for
// visibility tests and a stack of saved device states bracketing output jobs.
//
// Units: VVPU is the page unit, 288 per inch, y growing upwards; 1/64 VVPU
// is its fixed-point form. Device units are pixels (or points) of the current
// device, y growing downwards. Scales are float percentages (100 = actual size).
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class EGraphicsContext;

// Context flags: exactly one is set after every change of output kind.
enum : uint16_t {
    kGStateScreenContextCurrent = 0x1000,
    kGStatePostScriptContextCurrent = 0x2000,
};

// Output kinds. Drawing code tests kOutputScreen, kOutputPrinter and
// kOutputPostScript as bits.
enum : uint16_t {
    kOutputScreen = 1,
    kOutputLayoutPass = 2,
    kOutputPrinter = 4,
    kOutputPostScript = 8,           // PostScript or EPS file
    kOutputPostScriptPrinter = 12,   // PostScript sent through a printer
    kOutputOffscreen = 16,           // memory device: image export, measuring
    kOutputTrackerPage = 64,         // a page laid out into a temporary tracker list
    kOutputMusicSpacing = 128,
};

// Bits of GState::flagWord.
constexpr uint16_t kGStateShowHidden = 0x0001;

// Two floats count as equal when they differ by less than this.
constexpr float kGraphicsFloatTolerance = 1.1920929e-7f;

// One entry of the save stack: the scales and the output kind of an
// enclosing output job.
struct SavedGState {
    float horizontalScale;
    float verticalScale;
    float uniformScale;
    float fontScaling;
    float viewScale;
    uint16_t outputKind;
};

class GState {
public:
    GState();
    GState(const GState& other);
    GState& operator=(const GState& other);
    virtual ~GState();

    // Makes the kind current and selects the context it draws on.
    void SetOutputKind(uint16_t kind);

    void SetHardDisplacement(int32_t x, int32_t y);
    void OffsetHardDisplacement(int32_t dx, int32_t dy);
    void SetHardDisplacementX(int32_t x) { xDisplacement = x; }
    void SetHardDisplacementY(int32_t y) { yDisplacement = y; }
    void SetDeviceYBase(int32_t y) { yBase = y; }

    // Sets the uniform scale and through it both axis scales. Ignored for 0;
    // unless forced, ignored when equal to the stored uniform scale (check
    // false skips that test). True when it was set.
    bool SetScale(float scale, bool force, bool check);
    // Sets the axis scales and recomputes the conversion factors from the
    // screen context's resolution; a negative scale gives a 288-per-inch device.
    void SetScaleXY(float horizontal, float vertical, bool record, bool force);
    // Sets the font scaling (ignored at or below 0) and re-applies the current
    // font so that its realised size follows.
    void SetFontScaling(float value, bool force);
    // A quarter inch vertically, half an inch horizontally, in screen pixels.
    void SetDefaultViewMargins();
    // Asks the current context to release its device objects.
    void ReleaseContextDC();

    // Output jobs. A job pushes the output kind and scales and sets up the
    // device; EndOutput ends the device and restores what the begin saved.
    // A device that cannot be set up gives false with nothing changed.
    bool BeginOutputToDC(HDC dc, float scale, uint16_t kind, bool flag);
    bool BeginOutput(float scale, uint16_t kind, bool flag);
    void EndOutput();

    void PushDeviceState();
    void PopDeviceState();

    // A nesting bracket around PostScript output that saves and restores the
    // PostScript interpreter state.
    void BeginPostScriptState();
    void EndPostScriptState();

    // ---- Page and device lengths -------------------------------------
    // Page lengths to device lengths (no displacement, no flip). The integer
    // forms round half away from zero in double precision.
    int32_t VvpuToDevX(int32_t length) const;
    int32_t VvpuToDevY(int32_t length) const;
    int32_t Vvpu64ToDevX(int32_t length) const;
    int32_t Vvpu64ToDevY(int32_t length) const;
    float VvpuToDevXf(float length) const;
    float VvpuToDevYf(float length) const;
    double VvpuToDevXd(double length) const;
    double VvpuToDevYd(double length) const;
    // Page positions to device positions: the length rounded half away from
    // zero, then the hard displacement (and for y the flip base).
    int32_t PageXToDev(float x) const;
    int32_t PageYToDev(float y) const;
    // Device lengths to page lengths.
    int32_t DevToVvpuX(int32_t length) const;
    int32_t DevToVvpuY(int32_t length) const;
    int32_t DevToVvpu64X(int32_t length) const;
    int32_t DevToVvpu64Y(int32_t length) const;
    float DevToVvpuXf(float length) const;
    float DevToVvpuYf(float length) const;
    double DevToVvpuXd(double length) const;
    double DevToVvpuYd(double length) const;
    // Vertical coordinates with the flip and displacement, as floats.
    float PageToDevYf(float pageY) const;
    float DevToPageYf(float deviceY) const;

    // Computes the twelve conversion factors from each axis's effective
    // resolution in device units per inch (288 makes a device unit one VVPU).
    // Each chain starts from its smallest factor and steps by exact powers of
    // 64, so the three factors of a chain agree with each other.
    void SetConversionFactors(double resolutionX, double resolutionY);
    // Page lengths to 1/64 device units and back, rounded half away from zero.
    int32_t VvpuToDev64X(int32_t length) const;
    int32_t VvpuToDev64Y(int32_t length) const;
    int32_t Dev64ToVvpuX(int32_t length) const;
    int32_t Dev64ToVvpuY(int32_t length) const;
    // Points and rectangles between device and page coordinates, with the
    // displacement and the y flip. Input and output may be the same object.
    // Rectangles convert coordinate by coordinate: top and bottom are not
    // exchanged after the flip.
    void DevPointToPage(const POINT& device, POINT& page) const;
    void PagePointToDev(const POINT& page, POINT& device) const;
    void DevRectToPage(const RECT& device, RECT& page) const;
    void PageRectToDev(const RECT& page, RECT& device) const;
    // Whether a span of the page (two values in either order, scaled by the
    // uniform scale) lies outside the update area: vertically 2 wholly below,
    // 1 wholly above; horizontally 4 wholly to the right, 3 wholly to the
    // left; 0 when it may overlap (touching an edge counts as overlapping).
    // The 1/64 forms round each value to whole VVPU first.
    int16_t ClipTestVert(int32_t a, int32_t b) const;
    int16_t ClipTestVertVvpu64(int32_t a, int32_t b) const;
    int16_t ClipTestHorz(int32_t a, int32_t b) const;
    int16_t ClipTestHorzVvpu64(int32_t a, int32_t b) const;

    uint16_t GetContextFlags() const { return contextFlags; }
    uint16_t GetOutputKind() const { return outputKind; }
    EGraphicsContext* GetCurrentContext() const { return currentContext; }
    int32_t GetSaveDepth() const { return saveStack ? saveStack->GetCount() : 0; }
    int32_t GetHardDisplacementX() const { return xDisplacement; }
    int32_t GetHardDisplacementY() const { return yDisplacement; }
    int32_t GetDeviceYBase() const { return yBase; }
    float GetHorizontalScale() const { return horizontalScale; }
    float GetVerticalScale() const { return verticalScale; }
    float GetScale() const { return uniformScale; }
    float GetFontScaling() const { return fontScaling; }
    float GetViewScale() const { return viewScale; }
    void SetViewScale(float value) { viewScale = value; }
    // Conversion factor 1 to 12 (see the factor table in gstate.cpp).
    float GetFactor(int index) const { return (index >= 1 && index <= 12) ? factors[index - 1] : 0.0f; }

    // Fields, in their order. Drawing code of every subsystem reads and sets
    // the plain values directly.
    uint16_t contextFlags;
    uint16_t outputKind;
    int16_t postScriptStateDepth;
    uint8_t postScriptStateOpen;
    uint8_t measureOnly;  // drawing grows the drawn bounds but draws and records nothing
    int32_t xDisplacement;  // device units, added to every converted x
    int32_t yDisplacement;  // device units, added to every converted y
    int32_t yBase;          // device y that page y = 0 maps to before the displacement
    int32_t pageXOffset;    // VVPU that some drawing and tool code adds to x
    int32_t verticalViewMargin;
    int32_t horizontalViewMargin;
    // The area being repainted, in scaled VVPU (VVPU x uniform scale / 100);
    // unbounded when nothing limits the repaint. Laid out as the foundation's
    // page rectangle (left, top, right, bottom, y up).
    struct UpdateArea {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
    } updateArea;
    float elementScaling;
    float uniformScale;
    float horizontalScale;
    float verticalScale;
    float fontScaling;
    float viewScale;        // zoom of the music view, kept beside the drawing scales
    float factors[12];      // 0 until the first SetScaleXY
    // VVPU added to an entry's x when entries of a measure are measured or
    // hit: the left edge of the measure being worked on.
    int32_t measureOrigin = 0;

    // ---- Entry measurement ----
    uint8_t exactGlyphBounds = 0;  // set around each measurement: glyphs measured by their drawn outline
    float secondScale = 100.0f;    // the state's second scale value (percent)

    // ---- Hidden items ----
    // The flag word: bit 0 set shows hidden items (in the hidden colour).
    uint16_t flagWord = 0;
    bool ShowsHidden() const { return (flagWord & kGStateShowHidden) != 0; }

    // Set while everything is drawn whatever the update area (printing and
    // export): visibility tests against the update area are skipped.
    uint8_t drawUnclipped = 0;

private:
    void MakeUpdateAreaUnbounded();
    // Removes the top save entry without applying it (a refused begin).
    void DropTopSavedState();
    void CopyFieldsFrom(const GState& other);
    // A page value scaled by the uniform scale, as the clip tests compare it.
    int32_t ScaledForClip(int32_t vvpu) const;

    EGraphicsContext* currentContext;  // not owned; never null after construction
    STVLIST<SavedGState>* saveStack;   // owned; null until the first push
};

// The one global drawing state.
extern GState GlobalGState;
