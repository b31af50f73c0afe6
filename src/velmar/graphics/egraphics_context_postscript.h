// EGraphicsContextPostScript: the context that turns drawing calls into
// PostScript text, for EPS and PostScript files (output kind 8) and for
// PostScript sent to a printer through the printer escape (kind 12). The
// graphics state makes it current for those two kinds.
//
// It has no device of its own: text metrics, device handles and resolution
// come from the global screen context (its hard context). Coordinates are
// device units of the graphics state; the document framing scales them to
// points. Printer output flips y about the graphics state's y base.
//
// Sources: egraphics_context_postscript.cpp (slots, pen, devices),
// postscript_output.cpp (writers and operators), postscript_drawing.cpp
// (shapes and clips), postscript_text.cpp (shown text), postscript_fonts.cpp
// (font selection and font programs), postscript_document.cpp (file, header, pages,
// trailer), postscript_prolog.cpp (procedure set and paper set-up),
// postscript_preview.cpp (binary EPS with its TIFF preview) and
// postscript_embed_eps.cpp (placed EPS graphics).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/util/erect.h"
#include "velmar/util/velmarfile.h"
#include "win32/wintypes.h"

class XFile;
class PostScriptAreaScope;
namespace Gdiplus {
class GpImage;
}

// The pen last written to the output, and what it was written under.
struct PSPenState {
    EPEN pen;                  // copied whole
    float uniformScale = 0.0f; // GState uniform scale at realisation
    float fontScaling = 0.0f;  // GState font scaling at realisation
    PenMetrics metrics;        // width, dash length and gap as written
    uint8_t realised = 0;
};

// The options word of the document framing.
enum : uint16_t {
    kPostScriptOptionEps = 0x0001,          // Encapsulated PostScript
    kPostScriptOptionTiffPreview = 0x0002,  // binary EPS header with a TIFF preview
};

// The DOS binary header of an EPS file with a preview: 30 bytes at offset 0,
// little-endian.
constexpr int32_t kEpsBinaryHeaderSize = 30;
struct EpsBinaryHeader {
    uint32_t magic = 0xC6D3D0C5u;  // bytes C5 D0 D3 C6
    uint32_t postScriptOffset = 0;
    uint32_t postScriptLength = 0;
    uint32_t metafileOffset = 0;
    uint32_t metafileLength = 0;
    uint32_t tiffOffset = 0;
    uint32_t tiffLength = 0;
    uint16_t checksum = 0xFFFF;    // no checksum

    void Encode(uint8_t out[kEpsBinaryHeaderSize]) const;
    // False when the bytes do not start with the magic.
    bool Decode(const uint8_t in[kEpsBinaryHeaderSize]);
};

// The placement of one tile of a page on paper.
struct PostScriptTiling {
    float paperWidth = 612.0f;   // points
    float paperHeight = 792.0f;
    float marginWidth = 72.0f;   // overlap of adjacent tiles
    float marginHeight = 72.0f;
    float pageWidth = 0.0f;      // points
    float pageHeight = 0.0f;
    uint8_t landscape = 0;
    uint8_t centre = 0;
    uint8_t tile = 0;
};

// The escape function printer output goes through: the platform's Escape
// unless another is installed (SetEscapeFunction).
using PostScriptEscapeFunction = int (*)(HDC dc, int escape, int count, LPCSTR in, LPVOID out);

// State of the one PostScript job of the program, shared by the global
// context: kept apart from the pen so that forgetting the pen keeps it.
struct PostScriptModuleState {
    uint8_t outputOpen = 0;      // the output file is open
    uint8_t yFlip = 1;           // printer output flips y; off inside rotated text
    float lastDashOn = 0.0f;     // the dash pair "setdash" wrote last
    float lastDashOff = 0.0f;
    int16_t nextTile = 0;        // the tile EndPage writes next; 0 = none
    int32_t pageBodyStart = 0;   // file position where the current page's body starts
    uint8_t binaryHeaderWritten = 0;  // the file begins with a binary EPS header to complete
    PostScriptTiling tiling;     // of the current page
};
extern PostScriptModuleState PostScriptState;

class EGraphicsContextPostScript : public EGraphicsContext {
public:
    EGraphicsContextPostScript();
    ~EGraphicsContextPostScript() override;

    // ---- Slots of the graphics context ----
    EGraphicsContextHard* GetHardContext() override;
    void ForgetHardPen() override;
    bool IsHardPenRealized(const EPEN& devicePen) override;
    // Writes width, dash and grey or colour as far as they changed; false
    // when the pen was realised already (nothing written).
    bool RealizeHardPen(const EPEN& devicePen) override;
    void Reserved() override {}
    bool RealizeFont() override;
    bool AttachWindowDC(HDC dc, float scale) override;
    bool AcquireScreenDC(float scale) override;
    void ReleaseScreenDC() override;
    bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) override;
    bool CreateDeviceDC(float scale, bool colourFlag) override;
    void DetachDeviceDC() override;
    HDC GetDeviceHandle() override;
    void ReleaseDeviceHandle(HDC dc) override;
    bool HasDevice() override;

    // Shapes (postscript_drawing.cpp). Arguments in VVPU.
    void EllipsePolygon(float cx, float cy, float width, float height, int32_t segments, float penWidth, bool fill,
                        int16_t shade) override;
    // Polygons are not drawn here: false, nothing written.
    bool DoPolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag) override;
    void DoEllipse(float cx, float cy, float width, float height, float penWidth, bool fill, int16_t shade) override;
    void DoRectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade) override;
    bool DoPolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds) override;
    void DoCurveTo(const FBezier& curve) override;
    void DoBezier(const FBezier& curve) override;
    int32_t DoFlattenBezier(const FBezier& curve, STVLIST<DPOINT>& points) override;
    bool DoPolyline(const STVLIST<DPOINT>& points) override;
    void DoSlur(const FSlur& slur) override;
    int32_t DoBeam(float x1, float y1, float x2, float y2, float thickness, float extension, int32_t startMode,
                   int32_t endMode) override;
    void DoLine(float x1, float y1, float x2, float y2) override;
    void DoVerticalLine(float x, float y1, float y2, int32_t endMode) override;
    void DoStem(float x, float y1, float y2, int32_t endMode) override;

    // Strings: an empty one answers the start x, any other goes to
    // ShowStringA or ShowStringW.
    float DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    float DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle, bool measureOnly,
                        int32_t mode, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                        float hitX, int32_t* hitIndex, bool boundsWhenMeasuring) override;
    void GetColor(COLORREF* out) override;
    // Only stored: the colour is written when a pen is realised in colour mode.
    void SetColor(COLORREF value) override { colour = value; }
    // A clip to the page rectangle inside a saved graphics state.
    void ClipSet(const ERECT& rect) override;
    // "gr"; the pen is written again afterwards.
    void ClipRestore() override;

    // ---- Text (postscript_text.cpp) ----
    // A character shown with "t" in the current font: the move, the string
    // literal and the underline when the font has one; the x after it.
    float DrawChar(uint32_t character, float x, float y, bool measureOnly, int32_t alignMode,
                   float alignWidth) override;
    float CharWidth(uint32_t character) override;
    // Rotated text: inside a saved graphics state, translated to the point
    // and turned by the angle.
    DPOINT DrawCharAtPoint(uint32_t character, const DPOINT& point, int32_t angle, bool measureOnly) override;
    DPOINT DrawStringAtPoint(const char* text, int32_t length, const DPOINT& point, int32_t angle, bool measureOnly,
                             int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                             float hitX, int32_t* hitIndex) override;
    DPOINT DrawStringWAtPoint(const WCHAR* text, int32_t count, const DPOINT& point, int32_t angle,
                              bool measureOnly, int32_t mode, float* widthOut, float letterSpacing, float wordSpacing,
                              bool hitTest, float hitX, int32_t* hitIndex) override;
    float DrawMusicChar(uint32_t character, float x, float y, bool flag, float dx, float ox, float oy,
                        bool noDraw) override;

    // Measurements in device units: the advance the screen context gives,
    // corrected for the rounding of the size to hundredths.
    float GetCharWidthPS(uint32_t character);
    float GetKernWidth(uint32_t first, uint32_t second);
    float GetStringWidthA(const char* text, int32_t length);
    // charSpacing and wordSpacing in device units.
    float GetStringWidthW(const WCHAR* text, int32_t count, float charSpacing, float wordSpacing);
    // The start of a shown string (the font realised, the move, "(") and its
    // end (") t"); nothing while only measuring. Device units.
    void BeginShow(float x, float y, bool adjust, bool absolute);
    void EndShow();
    // The character inside a string literal; answers its width.
    float PutShowChar(uint32_t character);
    // The underline from x0 to x1 at baseline y (device units).
    void PutUnderline(float x0, float x1, float y, float pointSize);

    // ---- Own slots ----
    // 8-bit and 16-bit string output in the current font, spaced and
    // underlined. They answer the x after the string.
    virtual float ShowStringA(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                              int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing,
                              bool hitTest, float hitX, int32_t* hitIndex, bool recordBounds);
    virtual float ShowStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle, bool measureOnly,
                              int32_t mode, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                              float hitX, int32_t* hitIndex, bool recordBounds);
    // A path of cubic segments: point 0, then three points per segment.
    virtual void DrawBezierPath(const DPOINT* points, int32_t count, bool closed, bool filled);

    // ---- Output primitives (postscript_output.cpp) ----
    // Nothing, and false, unless the PostScript context is current (GState
    // flag 0x2000). An empty string answers true.
    bool WriteString(const char* text);
    // To the memory sink when one is set, else to the printer (output kind
    // bit 4) or the output file. False on failure or when nothing may be
    // written; true, writing nothing, when no output file is open.
    bool WriteBytes(const void* bytes, int32_t count);
    // '\r' is written as "\r\n".
    bool WriteChar(char character);
    bool WriteInteger(int16_t value);
    // At most `decimals` decimals, trailing zeros and a bare point removed.
    bool WriteReal(double value, int32_t decimals);
    // The number with 4 decimals and a space; nothing while only measuring.
    bool WriteNumber(float value);
    bool WriteX(float x) { return WriteNumber(x); }
    bool WriteY(float y, bool absolute) { return WriteNumber(FlipY(y, absolute)); }
    bool WritePoint(float x, float y, bool absolute);
    bool WritePair(float a, float b);
    // "\r\n" unless only measuring.
    bool EndLine();
    // Printer output (with the y flip on): an absolute y becomes the y base
    // minus y, a relative one -y. Otherwise y is unchanged.
    float FlipY(float y, bool absolute) const;
    // Answers the previous setting.
    bool SetYFlip(bool on);

    // Operators (each writes nothing while the graphics state only measures).
    // kind 2 and 3 shift absolute points half a line width left and right
    // ("vml", "vmr"); adjust marks other absolute points with "elw".
    void PutMoveTo(float x, float y, bool adjust, bool absolute, int32_t kind);
    // Becomes a move when the current pen has no width.
    void PutLineTo(float x, float y, bool adjust, bool absolute, int32_t kind);
    // Absolute points; becomes a move to the end when the pen has no width.
    void PutCurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void PutStroke();
    // Realises the current pen, then "newpath".
    void PutNewPath();
    void PutClosePath();
    // "closepath" and "e" (even-odd) or "fill".
    void PutClosePathFill(bool evenOdd);
    void PutFillOp(bool evenOdd);
    void PutLineWidth(float width);
    void PutDash(float on, float off);
    // Grey level 0 (black) to 1; black also sets CMYK black.
    void PutGray(float gray);
    void PutRGBColor(COLORREF value);
    void PutScale(float sx, float sy);
    void PutTranslate(float tx, float ty);
    void PutRotate(float degrees);
    void PutConcat(const float matrix[6]);
    void PutGSave();
    void PutGRestore();
    void PutSave();
    // "StvState restore", then the pen is written again on next use.
    void PutRestore();
    void PutBool(bool value);
    // Around nested printer output: the dictionary, a saved state and the
    // graphics state's displacement; closed by CloseSavedState.
    void OpenSavedState();
    void CloseSavedState();
    // Fills the path built so far in the shade (percent toward white).
    void FillPathWithShade(int16_t shade, bool evenOdd);

    // ---- Pages in points ----
    // The page spec's size (VVPU) in points, reduced by its percentage
    // unless the page has a fixed size; without a spec the document's
    // default page size.
    void GetPageSizePoints(int16_t page, float* width, float* height) const;

    // ---- Documents (postscript_document.cpp) ----
    void SetOutputPath(const char* path) { outputFile.SetPathFrom(path); }
    bool HasOutputError() const { return outputFile.status != 0; }
    int32_t OpenOutput(int32_t mode);
    void CloseOutput();
    bool IsOutputOpen() const { return PostScriptState.outputOpen != 0; }
    bool BeginOutputFile(int32_t viewMode, uint16_t options, int16_t firstPage, const ERECT* bounds);
    bool FinishOutputFile(uint16_t options);
    // texts: title, creator, for, creation date (null or empty: left out).
    bool WriteHeader(const char* const texts[4], int16_t pageCount, uint16_t options, int16_t firstPage,
                     bool manualFeed, int16_t paperIndex, int32_t viewMode, const ERECT* bounds);
    bool WriteTrailer(int16_t pageCount, uint16_t options);
    bool BeginPage(int16_t page, uint16_t options);
    bool EndPage(int16_t page, uint16_t options);
    // Writes the translate (and rotation) of a tile; the next tile's index,
    // 0 after the last.
    int16_t PlaceTile(const PostScriptTiling& tiling, int16_t index);
    void WriteDocumentFonts();
    void DeleteDocumentFontLists();
    // The 30-byte header at offset 0, the position kept; -2, writing
    // nothing, when the output file is not open; else the write status.
    int32_t WriteEpsBinaryHeader(const EpsBinaryHeader& header);

    // ---- Procedure set (postscript_prolog.cpp) ----
    void WriteProlog(uint16_t options);
    // The program's PostScript resource in pieces of at most 79 bytes, each
    // ending at its first Ctrl-Z.
    void WritePostScriptResource(const uint8_t* data, int32_t size);
    // Entry paperIndex (from 1) of the paper set-up table.
    void WritePaperSetup(const uint8_t* table, int32_t size, int16_t paperIndex);

    // ---- Placed EPS (postscript_embed_eps.cpp) ----
    // The file's PostScript placed into the page rectangle (VVPU) scaled
    // from its bounding box (left, top, right, bottom, top above bottom).
    bool EmbedEPS(int32_t x, int32_t y, int32_t width, int32_t height, XFile& file, const char* name,
                  const ERECT& box);

    // ---- Placed raster pictures (postscript_image.cpp) ----
    // The image's pixels as an RGB colour image in the page rectangle (VVPU,
    // x, y its lower-left corner), transparent pixels as white paper. False
    // when the image has no pixels or the output failed.
    bool DrawImage(Gdiplus::GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height);

    // ---- Fonts (postscript_fonts.cpp) ----
    // The selection of a PostScript font at a size in output units: found
    // ("ff") or re-encoded under the encoded name, scaled and set.
    void SelectFont(const char* encodedName, const char* postScriptName, float size, bool reencode);
    // The font program of the font realised for the current font state: a
    // TrueType face converted to Type 1, any other face's own Type 1
    // program; true when a complete program was produced. The program goes
    // to the output file only (or the memory output): printing writes none.
    bool DownloadFontProgram();
    // The data parts of Printer Font Binary segments, back to back; false,
    // at the first fault, when the data are not PFB or a segment runs past
    // their end; true at the end segment.
    bool WritePrinterFontBinary(const uint8_t* data, size_t size);
    // Font program bytes: to the memory output when set, else to the open
    // output file of file output; nothing when printing.
    void WriteFontBytes(const void* bytes, size_t count);
    // The pairs that kern shown text (device units at the design size of
    // the hundredths-rounded point size); none are taken from the fonts, so
    // the table stays empty unless filled here. The layout pass empties it
    // after a PostScript run.
    void AddKerningPair(uint16_t first, uint16_t second, float amount);
    void ClearKerningPairs() { kerningPairs.clear(); }

    // ---- Settings of a job ----
    void SetColorOutput(bool on) { colorOutput = on; }
    bool GetColorOutput() const { return colorOutput != 0; }
    // Output goes into the string instead of the file or printer (for tests
    // and for callers that build PostScript text); null ends it.
    void SetMemoryOutput(std::string* sink) { memorySink = sink; }
    void SetEscapeFunction(PostScriptEscapeFunction function);
    // Printer output: output kind bit 4.
    static bool IsPrinterOutput();

    // A job starts from nothing written: no pen, black, no dash, y flipped
    // for printers, no tile pending.
    void ResetOutputState();

    const PSPenState& GetPenState() const { return penState; }
    COLORREF GetLastWrittenColor() const { return lastWrittenColor; }

    EGraphicsContextHard* hardContext = nullptr;  // null: the global screen context
    VELMARFILE outputFile;

private:
    friend class PostScriptAreaScope;
    // Whether a zero-width pen turns segments into moves.
    bool SegmentsFollowZeroWidth() const;
    // The scale test: whether the scales the pen's width follows changed
    // since it was realised.
    bool PenScaleChanged(const EPEN& devicePen) const;
    // The rectangle path in device units; order as the callers use it.
    void PutRectanglePath(float left, float top, float right, float bottom, bool order, bool close);
    // The ellipse as four quarter arcs, in device units.
    void PutEllipsePath(float cx, float cy, float rx, float ry);
    // The fill colour of a shade, and putting the pen colour back after.
    bool BeginFillShade(int16_t shade);
    void EndFillShade(int16_t shade, bool written);
    // The adjustment word of an absolute point.
    void PutPointAndOperator(float x, float y, bool adjust, bool absolute, int32_t kind, const char* absoluteOp,
                             const char* relativeOp);
    bool WriteToPrinter(const uint8_t* bytes, int32_t count);
    bool WriteToFile(const uint8_t* bytes, int32_t count);
    // The page body copies of the tiles after the first.
    bool WriteRemainingTiles(int16_t page, int32_t bodyEnd);
    void WritePageStart(int16_t page);
    void BuildTiling(int16_t page, PostScriptTiling& tiling) const;
    // The preview and binary header of a binary EPS file (postscript_preview.cpp).
    bool WritePreview(int32_t viewMode, int16_t firstPage, const ERECT* bounds);
    bool WriteHeaderAndPreview(HBITMAP bitmap);

    // The string's 16-bit text to the stream, with spacing; the end x in
    // device units.
    float ShowDeviceStringW(const WCHAR* text, int32_t count, float x, float y, float charSpacing,
                            float wordSpacing, bool measureOnly, bool recordBounds);
    float ShowDeviceStringA(const char* text, int32_t length, float x, float y, bool measureOnly, bool recordBounds);
    // The rotation around drawing at (0, 0) for the point forms.
    void BeginRotatedText(const DPOINT& point, int32_t angle);
    void EndRotatedText(bool previousFlip);

    struct KerningPair {
        uint16_t first;
        uint16_t second;
        float amount;
    };
    std::vector<KerningPair> kerningPairs;
    PSPenState penState;
    // Set while a path to be filled or clipped to is built: its segments
    // stay segments under a pen without width.
    uint8_t buildingArea = 0;
    COLORREF colour = 0;
    COLORREF lastWrittenColor = 0;
    uint8_t colorOutput = 0;
    std::string* memorySink = nullptr;
    PostScriptEscapeFunction escapeFunction;
};

// The global PostScript context, built at static initialisation.
// While alive, the PostScript context builds an area: segments of a
// zero-width pen are written as segments rather than turned into moves.
class PostScriptAreaScope {
public:
    explicit PostScriptAreaScope(EGraphicsContextPostScript& owner) : context(owner), kept(owner.buildingArea)
    {
        context.buildingArea = 1;
    }
    ~PostScriptAreaScope() { context.buildingArea = kept; }
    PostScriptAreaScope(const PostScriptAreaScope&) = delete;
    PostScriptAreaScope& operator=(const PostScriptAreaScope&) = delete;

private:
    EGraphicsContextPostScript& context;
    uint8_t kept;
};

extern EGraphicsContextPostScript PostScriptGraphicsContext;
