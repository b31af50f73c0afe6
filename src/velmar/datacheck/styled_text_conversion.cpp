// A styled stream converted to another text encoding run by run, for the data
// check's whole-document conversion; the converter of one run can be
// replaced (tests).
#include <memory>
#include <string>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/text/styled_text_stream.h"

namespace {

bool ConvertRunForFont(int16_t font, const char* text, std::string* result, int32_t sourceWord, int32_t targetWord)
{
    return ConvertTextEncodingForFont(font, text, result, sourceWord, targetWord, nullptr);
}

TextRunEncodingConverter g_textRunEncodingConverter = ConvertRunForFont;

}  // namespace

// A null converter puts the built-in one back, so the pointer the conversion calls is never null.
// The previous converter is returned so that a caller can restore it afterwards.
TextRunEncodingConverter SetTextRunEncodingConverter(TextRunEncodingConverter converter)
{
    const TextRunEncodingConverter previous = g_textRunEncodingConverter;
    g_textRunEncodingConverter = converter ? converter : ConvertRunForFont;
    return previous;
}

// Builds a new stream and leaves this one's runs in place; the caller owns the result. A failed
// conversion ends in a CharEncodeException, and the partly built stream is then freed by its
// unique_ptr.
STYLED_TEXT_STREAM* STYLED_TEXT_STREAM::ConvertEncoding(FileConversionState& state)
{
    std::unique_ptr<STYLED_TEXT_STREAM> converted(new STYLED_TEXT_STREAM);
    bool failed = false;
    uint32_t failedCode = 0;
    for (int32_t i = 0; i < runs.GetCount() && !failed; ++i) {
        const STYLERUN run = runs.GetItems()[i];
        TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element)
            continue;
        // An envelope run carries its own end. Other runs reach to the start of the next run, and
        // the last one to the end of the text: with starts 0 and 5 and a count of 9, the spans are
        // 0 to 5 and 5 to 9.
        int32_t spanEnd = GetCount();
        if (run.styleRef.kind == kStyleElemEnvelope)
            spanEnd = run.end;
        else if (i + 1 < runs.GetCount())
            spanEnd = runs.GetItems()[i + 1].start;
        std::string bytes;
        if (GetRangeBytes(bytes, run.start, spanEnd, true) <= 0)
            continue;
        std::string text = bytes;
        // Bytes of inserts and envelopes are copied unconverted; only the font is noted under the
        // insert code.
        if (element->kind == kStyleElemInsert || element->kind == kStyleElemEnvelope) {
            state.insertFonts.emplace(uint16_t(element->insert.code), element->style.font);
        } else if (FontExists(element->style.font) &&
                   (state.onlyFont == -1 || state.onlyFont == element->style.font)) {
            try {
                std::string result;
                // When the converter answers false, the run keeps its original bytes.
                if (g_textRunEncodingConverter(element->style.font, bytes.c_str(), &result, state.mode, state.target))
                    text = result;
            } catch (const CharEncodeException& error) {
                // The error is only noted here; the loop condition stops further runs, and the
                // throw after the loop passes on the code alone.
                failed = true;
                failedCode = error.GetCode();
            }
        }
        // -1 stands for a value not worked out yet, so it is settled before the append reads it as
        // a yes or no.
        if (element->style.dbcsCache == -1)
            element->style.UpdateDBCSCache();
        converted->AppendStyledText(*element, text.c_str(), int32_t(text.size()), element->style.dbcsCache != 0);
    }
    if (failed)
        throw CharEncodeException(failedCode);
    return converted.release();
}
