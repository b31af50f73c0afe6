// Drawing one placed graphic: its object marker, the hidden frame, the
// placeholder, the choice between drawing for the screen and copying the
// PostScript of an EPS file, its drawn bounds and its display-list record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/graphics/dldata.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/docfile/graphic_file_kind.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kPlaceholderInset = 4;
constexpr float kPlaceholderPenWidth = 4.0f;
constexpr int16_t kPlaceholderShade = 100;
constexpr int16_t kPlaceholderTextSize = 12;
constexpr int32_t kEmbeddedPlaceholderText = IDS_KEPT_OPEN;
constexpr int DrawnGraphicPassthroughEscape = POSTSCRIPT_PASSTHROUGH;

// The edges are sorted after the inset because a small size turns them round: x 10 and width 6
// give 14 and 12, which become left 12 and right 14.
FRECT PlaceholderFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const float left = float(x + kPlaceholderInset);
    const float right = float(x + width - kPlaceholderInset);
    const float bottom = float(y + kPlaceholderInset);
    const float top = float(y + height - kPlaceholderInset);
    FRECT frame;
    frame.left = std::min(left, right);
    frame.right = std::max(left, right);
    frame.top = std::max(top, bottom);
    frame.bottom = std::min(top, bottom);
    return frame;
}

// Whether the printer behind the current context takes whole PostScript
// documents.
bool PrinterTakesPostScript()
{
    StDrawEDC device;
    HDC dc = device.GetHDC();
    if (!dc)
        return false;
    const int asked = DrawnGraphicPassthroughEscape;
    // QUERYESCSUPPORT takes the address of the escape code being asked about; an answer above 0
    // means the driver supports it.
    return Escape(dc, QUERYESCSUPPORT, int(sizeof asked), reinterpret_cast<LPCSTR>(&asked), nullptr) > 0;
}

}  // namespace

void XGraphic::DrawPlaceholder(int32_t x, int32_t y, int32_t width, int32_t height)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    char text[kVelmarPathSize] = {};
    if (IsEmbedded())
        LoadResString(kEmbeddedPlaceholderText, text, int(sizeof text));
    else
        GetFileName(text, int32_t(sizeof text));
    // Filled with white inside a frame of the pen: what lies under the
    // graphic does not show through its name.
    context->Rectangle(PlaceholderFrame(x, y, width, height), kPlaceholderPenWidth, true, kPlaceholderShade);
    const int32_t length = int32_t(std::strlen(text));
    if (length == 0)
        return;
    FONTSPEC font{SansSerifFont, kPlaceholderTextSize, 0};
    SetDrawFont(font);
    const float startX = float(x);
    // DrawString answers the x where the text ends, so the start is subtracted to get the width.
    const int32_t measured = RoundHalfAwayToInt32(double(context->DrawString(text, length, startX, 0.0f, true) - startX));
    int32_t size = kPlaceholderTextSize;
    // Scales the trial size so that the name fills the width: a name measuring 60 in a width of
    // 300 gets 12 * 300 / 60 = 60. A measure of 0 keeps the trial size.
    if (measured != 0)
        size = kPlaceholderTextSize * width / measured;
    const float dash = context->DrawString("-", 1, 0.0f, 0.0f, true) * 2.0f;
    // The font's size field has 16 bits. A size outside its positive range, such as 0 for a long
    // name in a narrow frame, leaves the frame without a name.
    if (size <= 0 || size > 0x7FFF)
        return;
    font.size = int16_t(size);
    SetDrawFont(font);
    // Measured again because the size was cut to a whole number; the width left over is split
    // between both sides.
    const float fitted = context->DrawString(text, length, startX, 0.0f, true) - startX;
    context->DrawString(text, length, float(x) + (float(width) - fitted) / 2.0f,
                        float(y) + float(height) / 2.0f - dash / 2.0f);
}

void XGraphic::DrawHiddenFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->Rectangle(PlaceholderFrame(x, y, width, height), kPlaceholderPenWidth, false, kPlaceholderShade);
}

bool XGraphic::Draw(Report_Object* drawOwner, int32_t x, int32_t y, int32_t width, int32_t height)
{
    BeginDraw();
    // Ends the drawing on every way out, early returns included, so it has to stand right after
    // BeginDraw.
    struct EndDrawing {
        XGraphic* graphic;
        ~EndDrawing() { graphic->EndDraw(); }
    } endDrawing{this};
    if (!IsVisible(0, 0))
        return false;
    // A width or height of 0 asks for the graphic's own place and size, and replaces all four
    // arguments, x and y too.
    if (width == 0 || height == 0) {
        GetPageOrigin(&x, &y);
        width = record.width;
        height = record.height;
    }
    GState& gs = GlobalGState;
    if (gs.contextFlags == 0 && gs.outputKind == 0)
        return false;
    EGraphicsContext* context = gs.GetCurrentContext();
    const EPEN keptPen = context ? context->pen : EPEN{};
    {
        StObjectMarker marker(kObjectMarkerGraphic, drawOwner);
        // A hidden graphic shows its frame on the screen and draws nothing on other outputs, yet
        // its bounds and display record are still made below.
        if (attacher->GetFlags() & 1) {
            if (gs.outputKind & kOutputScreen)
                DrawHiddenFrame(x, y, width, height);
        } else if (IsFileMissing()) {
            // The qualified name bypasses the format's override, which would have no file to draw
            // from.
            XGraphic::DrawScreen(x, y, width, height);
        } else if (gs.outputKind & kOutputPrinter) {
            if (GetFileKind() == kGraphicKindEps && PrinterTakesPostScript()) {
                gs.SetOutputKind(kOutputPostScriptPrinter);
                DrawPrint(x, y, width, height);
                gs.SetOutputKind(kOutputPrinter);
            } else {
                // A format other than EPS, or a printer that does not take PostScript, gets the
                // same drawing as the screen.
                DrawScreen(x, y, width, height);
            }
        } else if ((gs.contextFlags & kGStatePostScriptContextCurrent) && GetFileKind() == kGraphicKindEps) {
            DrawPrint(x, y, width, height);
        } else {
            DrawScreen(x, y, width, height);
        }
        DrawBounds frame;
        frame.Begin(0);
        // The arguments run top, left, bottom, right with y growing upwards, so y + height comes
        // first. The bounds cover the whole rectangle, whatever was drawn inside it.
        AddRectToDrawBounds(y + height, x, y, x + width);
        EndDrawBounds(frame, true);
        const DLDATA_XGRAPHIC recordOfDrawing(x, y, width, height, *id, uint16_t(page), uint16_t(side));
        RecordDisplayData(&recordOfDrawing);
        // A null drawOwner leaves the earlier owner in place.
        if (drawOwner)
            owner = drawOwner;
    }
    if (context)
        context->pen = keptPen;
    // Hidden graphics and missing files also answer true; false means the graphic was not visible
    // or there was no output to draw to.
    return true;
}
