// PostScript tests write into memory: the capture makes the PostScript
// context current for a file job at one device unit per VVPU, sends its
// output into a string and puts everything back when it goes.
#pragma once

#include <string>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"

class PostScriptCapture {
public:
    explicit PostScriptCapture(uint16_t kind = kOutputPostScript)
    {
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetOutputKind(kind);
        GlobalGState.measureOnly = 0;
        GlobalGState.uniformScale = 100.0f;
        GlobalGState.fontScaling = 100.0f;
        GlobalGState.yBase = 0;
        GlobalGState.SetHardDisplacement(0, 0);
        PostScriptGraphicsContext.SetColorOutput(false);
        PostScriptGraphicsContext.SetColor(0);
        PostScriptGraphicsContext.ResetOutputState();
        PostScriptGraphicsContext.ResetPen();
        PostScriptGraphicsContext.SetMemoryOutput(&text);
    }
    ~PostScriptCapture()
    {
        PostScriptGraphicsContext.SetMemoryOutput(nullptr);
        PostScriptGraphicsContext.SetColorOutput(false);
        PostScriptGraphicsContext.SetColor(0);
        PostScriptGraphicsContext.ResetOutputState();
        PostScriptGraphicsContext.ResetPen();
    }
    PostScriptCapture(const PostScriptCapture&) = delete;
    PostScriptCapture& operator=(const PostScriptCapture&) = delete;

    // How often the piece occurs in what was written.
    int Count(const std::string& piece) const
    {
        int n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            ++n;
        return n;
    }
    // Forgets what was written so far.
    void Clear() { text.clear(); }

    std::string text;

private:
    GraphicsStateGuard guard;
};
