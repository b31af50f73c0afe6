// Placed EPS graphics: the file's PostScript copied into the output inside
// a saved state that maps its bounding box onto the placed rectangle.
#include <cmath>

#include "velmar/graphics/dsc_comment.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/docfile/graphic_file_open.h"

namespace {

// Pieces in which the embedded file is copied.
constexpr int32_t kEmbeddedEpsPiece = 255;

// The body of "epsBegin" and "epsEnd", written inline on a printer, which
// gets the procedure set with every page rather than once.
const char* const kInlineEpsBegin[] = {
    "save /preEPSState exch def\n",
    "0 setgray 0 setlinecap\n",
    "1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath\n",
    "/languagelevel where\n",
    "{pop languagelevel 1 ne{false setstrokeadjust false setoverprint}if}if\n",
    "translate scale rotate\n",
    "3 index neg 3 index neg translate\n",
    "2 copy moveto 4 1 roll 2 copy exch lineto pop\n",
    "2 copy lineto pop exch lineto closepath clip\n",
    "/op_count count 1 sub def /dict_count countdictstack def\n",
    "userdict begin /showpage {} def\n",
};
const char* const kInlineEpsEnd[] = {
    "count op_count sub dup 0 gt {{pop} repeat}{pop}ifelse\n",
    "countdictstack dict_count sub dup 0 gt {{end} repeat}{pop}ifelse\n",
    "preEPSState restore\n",
};

}  // namespace

bool EGraphicsContextPostScript::EmbedEPS(int32_t x, int32_t y, int32_t width, int32_t height, XFile& file,
                                          const char* name, const ERECT& box)
{
    // A box without width or height maps nothing onto the rectangle.
    const double boxWidth = double(box.right) - double(box.left);
    const double boxHeight = double(box.top) - double(box.bottom);
    if (boxWidth == 0.0 || boxHeight == 0.0)
        return false;
    if (!file.BeginAccess())
        return false;

    GState& gs = GlobalGState;
    const float left = std::trunc(gs.VvpuToDevXf(float(x))) + float(gs.xDisplacement);
    const float right = std::trunc(gs.VvpuToDevXf(float(x + width))) + float(gs.xDisplacement);
    const float bottom = gs.VvpuToDevYf(float(y)) - float(gs.yDisplacement);
    const float top = gs.VvpuToDevYf(float(y + height)) - float(gs.yDisplacement);
    const float sx = float(double(right - left) / boxWidth);
    const float sy = float(double(top - bottom) / boxHeight);

    // Written whichever context drew before; the kind is given back after.
    const uint16_t keptKind = gs.outputKind;
    const bool kindChanged = (gs.contextFlags & kGStatePostScriptContextCurrent) == 0;
    if (kindChanged)
        gs.SetOutputKind(kOutputPostScript);

    WriteNumber(float(box.left));
    WriteNumber(float(box.bottom));
    WriteNumber(float(box.right));
    WriteNumber(float(box.top));
    WriteNumber(0.0f);
    WritePoint(sx, sy, false);
    WritePoint(left, bottom, true);
    const bool printer = IsPrinterOutput();
    if (printer) {
        for (const char* line : kInlineEpsBegin)
            WriteString(line);
    } else {
        WriteString("epsBegin");
    }
    EndLine();
    WriteString("%%BeginDocument: ");
    WriteString(DscCommentText(name ? name : "", "\r\n").c_str());
    EndLine();

    const int32_t size = file.GetLength();
    if (size > 0 && file.Seek(0)) {
        uint8_t piece[kEmbeddedEpsPiece];
        for (int32_t at = 0; at < size; at += kEmbeddedEpsPiece) {
            const int32_t n = size - at < kEmbeddedEpsPiece ? size - at : kEmbeddedEpsPiece;
            if (!file.Read(n, piece) || !WriteBytes(piece, n))
                break;
        }
    }

    WriteString("%%EndDocument");
    EndLine();
    if (printer) {
        for (const char* line : kInlineEpsEnd)
            WriteString(line);
    } else {
        WriteString("epsEnd");
    }
    EndLine();
    file.EndAccess();
    if (kindChanged)
        gs.SetOutputKind(keptKind);
    return true;
}
