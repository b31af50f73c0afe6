// A placed EPS graphic printed: the file (its binary header and sections,
// its bounding-box lines) read as a placed graphic, then copied into the
// PostScript output inside its saved state, as printing a page with the
// graphic does. Byte 0 bit 0: a PostScript printer rather than a file, the
// rest is the graphic's file. What lies between the embedded document's
// comments is bytes of the graphic's file, never anything from outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/xgraphic.h"

namespace {

GraphicRecord FuzzGraphicRecord()
{
    GraphicRecord record;
    ClearRecord40(record);
    return record;
}

// The graphics state and the PostScript context's output as they were.
class PostScriptMemoryOutput {
public:
    explicit PostScriptMemoryOutput(uint16_t kind) : saved(GlobalGState)
    {
        GlobalGState.SetOutputKind(kind);
        GlobalGState.measureOnly = 0;
        GlobalGState.yBase = 0;
        PostScriptGraphicsContext.ResetOutputState();
        PostScriptGraphicsContext.ResetPen();
        PostScriptGraphicsContext.SetMemoryOutput(&text);
    }
    ~PostScriptMemoryOutput()
    {
        PostScriptGraphicsContext.SetMemoryOutput(nullptr);
        PostScriptGraphicsContext.ResetOutputState();
        PostScriptGraphicsContext.ResetPen();
        GlobalGState = saved;
    }
    PostScriptMemoryOutput(const PostScriptMemoryOutput&) = delete;
    PostScriptMemoryOutput& operator=(const PostScriptMemoryOutput&) = delete;

    std::string text;

private:
    GState saved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1)
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("embedded.eps", data + 1, size - 1);
    if (path.empty())
        return 0;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string written;
    {
        PostScriptMemoryOutput output((data[0] & 1) ? kOutputPostScriptPrinter : kOutputPostScript);
        EPSGraphic graphic(FuzzGraphicRecord(), new XFile(path), 0, 0, nullptr, nullptr);
        if (!graphic.ReadFile(POINT{0, 0}))
            return 0;
        graphic.DrawPrint(20, 10, 200, 100);
        written = output.text;
    }
    const std::string begin = "%%BeginDocument: ";
    const size_t opened = written.find(begin);
    if (opened == std::string::npos)
        return 0;
    const size_t bodyStart = written.find("\r\n", opened);
    const size_t closed = written.rfind("%%EndDocument");
    if (bodyStart == std::string::npos || closed == std::string::npos || closed < bodyStart + 2)
        __builtin_trap();
    const std::string body = written.substr(bodyStart + 2, closed - bodyStart - 2);
    if (!body.empty() && file.find(body) == std::string::npos)
        __builtin_trap();  // bytes from outside the graphic's file
    return 0;
}
