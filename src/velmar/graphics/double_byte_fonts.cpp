#include "velmar/graphics/double_byte_fonts.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace {

// The size at which a face is realised only to ask about it.
constexpr int16_t kFaceQueryPointSize = 12;

// The remembered GetFontCodePage answer.
struct CodePageAnswer {
    int16_t font = -1;
    uint32_t codePage = 0;
};

CodePageAnswer& LastCodePageAnswer()
{
    static CodePageAnswer answer;
    return answer;
}

// Facts of a realised face: its code page and whether it is double-byte.
struct FaceFacts {
    uint32_t codePage = 0;
    bool doubleByte = false;
};

// Realises the font at the query size on the current context and reads the
// realised face's code page. The context's whole font state is put back, its
// realisation too, so that a caller in the middle of drawing text goes on
// with the font it realised. Facts stay 0 when nothing could be realised (no
// device, no definition).
FaceFacts RealiseAndReadFace(int16_t font)
{
    FaceFacts facts;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return facts;
    CONTEXTFONTSTATE& state = context->fontState;
    const CONTEXTFONTSTATE kept = state;
    SetDrawFont(FONTSPEC{font, kFaceQueryPointSize, 0});
    context->RealizeFont();
    if (state.IsRealisedKeyCurrent() && state.sizeMetrics.font) {
        if (HDC dc = CreateCompatibleDC(nullptr)) {
            HGDIOBJ previous = SelectObject(dc, state.sizeMetrics.font);
            ReadFaceCodePage(dc, &facts.codePage, &facts.doubleByte);
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
    }
    state = kept;
    return facts;
}

// The answers kept while a DoubleByteFaceAnswersKept lives: font number and
// answer, in the order asked (a pass asks about a handful of fonts).
struct KeptFaceAnswers {
    bool keeping = false;
    std::vector<std::pair<int16_t, bool>> answers;
};

KeptFaceAnswers& KeptDoubleByteAnswers()
{
    static KeptFaceAnswers kept;
    return kept;
}

}  // namespace

DoubleByteFaceAnswersKept::DoubleByteFaceAnswersKept() : outermost(!KeptDoubleByteAnswers().keeping)
{
    KeptDoubleByteAnswers().keeping = true;
}

DoubleByteFaceAnswersKept::~DoubleByteFaceAnswersKept()
{
    if (!outermost)
        return;
    KeptFaceAnswers& kept = KeptDoubleByteAnswers();
    kept.keeping = false;
    kept.answers.clear();
}

// ---- Script names ------------------------------------------------------------

bool GetFontScriptName(int16_t font, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    FONTINFO info;
    if (!info.Load(font))
        return false;
    const uint16_t charSet = info.GetCharSet();
    if (charSet == ANSI_CHARSET || charSet == DEFAULT_CHARSET || charSet == SYMBOL_CHARSET)
        return false;
    // Realising the face enumerates it when it is new, which names its sets.
    if (!ScreenGraphicsContext.AttachWindowDC(nullptr, 100.0f))
        return GetScriptNameList().Find(charSet, buffer, size);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const FONTSPEC kept = context ? context->fontState.font : FONTSPEC{};
    SetDrawFont(FONTSPEC{font, kFaceQueryPointSize, 0});
    ScreenGraphicsContext.RealizeFont();
    const bool found = GetScriptNameList().Find(charSet, buffer, size);
    if (context)
        context->fontState.SetFont(kept);
    ScreenGraphicsContext.ReleaseScreenDC();
    return found;
}

// ---- Double-byte faces and code pages -------------------------------------------

bool ReadFaceCodePage(HDC dc, uint32_t* codePage, bool* doubleByte)
{
    if (codePage)
        *codePage = 0;
    if (doubleByte)
        *doubleByte = false;
    if (!dc || !GetCurrentObject(dc, OBJ_FONT))
        return false;
    const int charSet = GetTextCharsetInfo(dc, nullptr, 0);
    CHARSETINFO info{};
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(uintptr_t(charSet)), &info, TCI_SRCCHARSET))
        return false;
    CPINFO page{};
    if (codePage)
        *codePage = info.ciACP;
    if (doubleByte)
        *doubleByte = GetCPInfo(info.ciACP, &page) && page.MaxCharSize > 1;
    return true;
}

bool IsDoubleByteFace(int font)
{
    FontDocRec definition{};
    if (font < INT16_MIN || font > INT16_MAX || !WindowsFontCache.FindFontDocRec(int16_t(font), &definition))
        return false;
    KeptFaceAnswers& kept = KeptDoubleByteAnswers();
    if (kept.keeping) {
        for (const auto& [number, doubleByte] : kept.answers)
            if (number == int16_t(font))
                return doubleByte;
    }
    StDrawContext guard;
    const bool doubleByte = RealiseAndReadFace(int16_t(font)).doubleByte;
    if (kept.keeping)
        kept.answers.emplace_back(int16_t(font), doubleByte);
    return doubleByte;
}

unsigned GetFontCodePage(int font)
{
    int16_t id = int16_t(font);
    if (id < 0)
        id = ScreenGraphicsContext.fontState.font.fontId;
    CodePageAnswer& last = LastCodePageAnswer();
    if (id == last.font)
        return last.codePage;
    FontDocRec definition{};
    if (!WindowsFontCache.FindFontDocRec(id, &definition))
        return 0;
    // A face that could not be realised is asked again next time rather
    // than answered 0 for good.
    const FaceFacts facts = RealiseAndReadFace(id);
    if (facts.codePage != 0) {
        last.font = id;
        last.codePage = facts.codePage;
    }
    return facts.codePage;
}

void ForgetFontCodePageAnswer()
{
    LastCodePageAnswer() = CodePageAnswer{};
}
