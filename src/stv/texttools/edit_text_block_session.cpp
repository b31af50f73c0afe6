#include "stv/texttools/edit_text_block_session.h"

#include <algorithm>
#include <cstring>

#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

// Width of a byte when no graphics context can measure (VVPU).
constexpr int32_t kEditBlockFallbackCharWidth = 24;
constexpr int32_t kEditBlockLineHeight = 48;
constexpr int32_t kEditBlockKeyBackspace = 0x10008;
constexpr int32_t kEditBlockKeyDelete = 0x1002E;
constexpr int32_t kEditBlockKeyLeft = 0x10025;
constexpr int32_t kEditBlockKeyRight = 0x10027;
constexpr int32_t kEditBlockKeyHome = 0x10024;
constexpr int32_t kEditBlockKeyEnd = 0x10023;

std::string& EditBlockClipboard()
{
    static std::string copied;
    return copied;
}

}  // namespace

EDIT_TEXT_BLOCK_SESSION::EDIT_TEXT_BLOCK_SESSION(const char* initial, int32_t x, int32_t y, int32_t layoutA,
                                                 int32_t layoutB, int16_t fontEntry, COLORREF textColour,
                                                 COLORREF backColour)
    : text(initial ? initial : ""),
      x(x),
      y(y),
      layoutA(layoutA),
      layoutB(layoutB),
      fontEntry(fontEntry),
      textColour(textColour),
      backColour(backColour)
{
    if (text.size() >= size_t(kEditTextBlockCapacity))
        text.resize(size_t(kEditTextBlockCapacity - 1));
    selStart = selEnd = int32_t(text.size());
}

EDIT_TEXT_BLOCK_SESSION::~EDIT_TEXT_BLOCK_SESSION()
{
    HideCaret();
    if (caretWindow)
        DestroyCaret();
}

void EDIT_TEXT_BLOCK_SESSION::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void EDIT_TEXT_BLOCK_SESSION::SelectRange(int32_t start, int32_t end)
{
    const int32_t length = int32_t(text.size());
    if (start < 0) {
        selStart = 0;
        selEnd = length;
        return;
    }
    selStart = std::clamp(start, 0, length);
    selEnd = std::clamp(end, selStart, length);
}

int32_t EDIT_TEXT_BLOCK_SESSION::TextWidth() const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (context && !text.empty()) {
        SetDrawFontOfKind(fontEntry);
        const float end = context->DrawString(text.data(), int32_t(text.size()), float(x), float(y), true);
        if (end > float(x))
            return int32_t(end) - x;
    }
    return int32_t(std::max<size_t>(text.size(), 1)) * kEditBlockFallbackCharWidth;
}

void EDIT_TEXT_BLOCK_SESSION::Draw()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || text.empty())
        return;
    SetDrawFontOfKind(fontEntry);
    context->DrawString(text.data(), int32_t(text.size()), float(x), float(y));
}

void EDIT_TEXT_BLOCK_SESSION::ShowCaret(HWND window)
{
    if (!window)
        return;
    if (caretWindow != window) {
        CreateCaret(window, nullptr, 1, kEditBlockLineHeight);
        caretWindow = window;
        caretShown = false;
    }
    POINT device{0, 0};
    GlobalGState.PagePointToDev(POINT{x + TextWidth() * selEnd / std::max<int32_t>(int32_t(text.size()), 1), y},
                                device);
    SetCaretPos(device.x, device.y);
    if (!caretShown)
        ::ShowCaret(window);
    caretShown = true;
}

void EDIT_TEXT_BLOCK_SESSION::HideCaret()
{
    if (caretWindow && caretShown)
        ::HideCaret(caretWindow);
    caretShown = false;
}

bool EDIT_TEXT_BLOCK_SESSION::HitText(POINT page) const
{
    return page.x >= x && page.x <= x + TextWidth() && page.y >= y - kEditBlockLineHeight / 4 &&
           page.y <= y + kEditBlockLineHeight;
}

void EDIT_TEXT_BLOCK_SESSION::TakeClick(POINT, int32_t count)
{
    if (count >= 2)
        SelectAll();
    else
        selStart = selEnd = int32_t(text.size());
}

void EDIT_TEXT_BLOCK_SESSION::ReplaceSelection(const std::string& with)
{
    std::string next = text.substr(0, size_t(selStart)) + with + text.substr(size_t(selEnd));
    if (next.size() >= size_t(kEditTextBlockCapacity))
        return;  // the line is full: the typing is refused
    text = next;
    selStart = selEnd = selStart + int32_t(with.size());
}

bool EDIT_TEXT_BLOCK_SESSION::TakeKey(const TM_KEYDOWN_DATA& key)
{
    const int32_t length = int32_t(text.size());
    switch (int32_t(key.keyCode)) {
    case kEditBlockKeyBackspace:
        if (!HasSelection() && selStart > 0)
            --selStart;
        ReplaceSelection("");
        return true;
    case kEditBlockKeyDelete:
        if (!HasSelection() && selEnd < length)
            ++selEnd;
        ReplaceSelection("");
        return true;
    case kEditBlockKeyLeft:
        selStart = selEnd = HasSelection() ? selStart : std::max(selStart - 1, 0);
        return true;
    case kEditBlockKeyRight:
        selStart = selEnd = HasSelection() ? selEnd : std::min(selEnd + 1, length);
        return true;
    case kEditBlockKeyHome:
        selStart = selEnd = 0;
        return true;
    case kEditBlockKeyEnd:
        selStart = selEnd = length;
        return true;
    default:
        break;
    }
    if ((key.keyCode & kVirtualKeyCodeBit) != 0 || key.keyCode < 0x20 || key.keyCode > 0xFF || key.control)
        return false;
    ReplaceSelection(std::string(1, char(key.keyCode)));
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::Copy()
{
    if (!HasSelection())
        return false;
    EditBlockClipboard() = text.substr(size_t(selStart), size_t(selEnd - selStart));
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::Cut()
{
    if (!Copy())
        return false;
    ReplaceSelection("");
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::Paste()
{
    return false;
}

const std::string& EDIT_TEXT_BLOCK_SESSION::GetCopiedText()
{
    return EditBlockClipboard();
}
