// Writing a styled stream back as caret text: style runs become style
// commands, insert runs their insert commands (never their shown text), and
// literal carets are doubled. The named form writes command words, the
// legacy form a caret, one code byte and nibble-coded arguments.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/text/unit_bytes.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/util/zalib/char_string.h"

namespace {

// Room for one command with its terminator. ExportFormat drops a named command of 256 bytes or
// more.
constexpr int32_t kExportCommandBufferSize = 256;

// The command that sets the font by its kind; 0 for a kind without one.
int16_t ExportFontCode(int32_t fontKind)
{
    switch (fontKind) {
    case 0: return tts_font;
    case 1: return tts_fontTxt;
    case 2: return tts_fontMus;
    case 3: return tts_fontNum;
    default: return 0;
    }
}

// snprintf of a named command; 0 (nothing) when it does not fit.
template <typename... Args>
int32_t ExportFormat(char* out, const char* format, Args... args)
{
    out[0] = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int n = std::snprintf(out, size_t(kExportCommandBufferSize), format, args...);
#pragma GCC diagnostic pop
    // snprintf answers the length it would have needed, without the terminator, so 255 is the
    // longest that fits. A longer command is dropped whole, because half a command would be read
    // back as something else.
    if (n < 0 || n >= kExportCommandBufferSize) {
        out[0] = 0;
        return 0;
    }
    return n;
}

// Answers the position behind the inserted bytes. With nothing to insert, or when the list
// refuses, the position comes back unchanged and the caller carries on from there.
int32_t ExportInsertBytes(CHAR_LIST& list, int32_t position, const char* bytes, int32_t count)
{
    if (count <= 0)
        return position;
    if (!list.InsertAt(position, count, bytes))
        return position;
    return position + count;
}

// The colour's three channels as the colour command writes them.
void ExportColorWords(uint32_t color, unsigned* red, unsigned* green, unsigned* blue)
{
    *red = (color & 0xFF) << 8;
    *green = ((color >> 8) & 0xFF) << 8;
    *blue = ((color >> 16) & 0xFF) << 8;
}

}  // namespace

// The code itself selects the form: 128 to 255 is written as a caret, the code byte and encoded
// arguments, everything else through the named formats. Callers therefore pass codes through
// ExportCode first. Answers the position behind the command, or the same position when nothing was
// written.
int32_t WriteCaretCommand(int16_t code, const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position)
{
    const TEXTSTYLE& style = element.style;
    const TEXTINSERT& insert = element.insert;
    char out[kExportCommandBufferSize];
    int32_t n = 0;
    if (code > 0 && code < 256 && (code & 0x80) != 0) {
        out[0] = '^';
        out[1] = char(code);
        char* p = out + 2;
        switch (code) {
        case 129: p = EncodeLegacyLong(uint32_t(style.baselineShiftVVPU), p); break;
        case 130: {
            unsigned r = 0, g = 0, b = 0;
            // Each channel goes into the high byte of a 16-bit word, with red taken from the
            // lowest byte of the colour: 0x00FF8040 gives red 0x4000, green 0x8000 and blue
            // 0xFF00.
            ExportColorWords(style.color, &r, &g, &b);
            p = EncodeLegacyShort(uint16_t(r), p);
            p = EncodeLegacyShort(uint16_t(g), p);
            p = EncodeLegacyShort(uint16_t(b), p);
            break;
        }
        case 132: p = EncodeLegacyShort(style.efx, p); break;
        // The four font commands take the same argument, the font id; the font kind is expressed
        // by the code alone.
        case 133:
        case 164:
        case 165:
        case 166: p = EncodeLegacyShort(uint16_t(style.font), p); break;
        case 134: p = EncodeLegacyShort(uint16_t(style.size), p); break;
        case 135: p = EncodeLegacyLong(uint32_t(style.superscript), p); break;
        case 136: p = EncodeLegacyLong(uint32_t(style.tracking), p); break;
        case 140:
        case 141: p = EncodeLegacyShort(uint16_t(insert.dateFormat), p); break;
        case 149: p = EncodeLegacyLong(uint32_t(int32_t(insert.pageArg)), p); break;
        // A single plain byte: format 0 is written as 1 and any other as 2, so this argument is
        // never a zero byte.
        case 152: *p++ = char(insert.timeFormat == 0 ? 1 : 2); break;
        case 155: p = EncodeLegacyShort(uint16_t(insert.ptArg), p); break;
        case 168: p = EncodeLegacyShort(uint16_t(style.url), p); break;
        default: break;
        }
        // The encoders answer the advanced pointer, so the length follows from it. A code without
        // a case has no argument and is just the caret and its byte.
        n = int32_t(p - out);
    } else {
        const char* format = GetCaretCommandFormat(code);
        // The commands listed here have formatters of their own and do not need the format from
        // the table. For the rest, a code without a format writes nothing.
        switch (code) {
        case tts_nfx:
        case tts_efx: n = FormatNfxCommand(style.efx, out, kExportCommandBufferSize); break;
        case tts_size: n = FormatSizeCommand(style.size, out, kExportCommandBufferSize); break;
        case tts_font:
        case tts_fontTxt:
        case tts_fontMus:
        case tts_fontNum:
            n = FormatFontCommand(style.font, out, kExportCommandBufferSize, style.fontKind);
            break;
        case tts_baseline: n = FormatBaselineCommand(style.baselineShiftVVPU, out, kExportCommandBufferSize); break;
        default:
            if (!format)
                break;
            switch (code) {
            // The casts have to agree with the conversions in the format table: the arguments go
            // through a variable argument list, and the format warnings are switched off in
            // ExportFormat.
            case tts_tracking: n = ExportFormat(out, format, long(style.tracking)); break;
            case tts_superscript: n = ExportFormat(out, format, long(style.superscript)); break;
            case tts_url: n = ExportFormat(out, format, int(style.url)); break;
            case tti_time: n = ExportFormat(out, format, int(insert.timeFormat)); break;
            case tti_fileDate:
            case tti_date: n = ExportFormat(out, format, int(insert.dateFormat)); break;
            case tti_page: n = ExportFormat(out, format, int(insert.pageArg)); break;
            case kCaretCodePassCount: n = ExportFormat(out, format, int(insert.ptArg)); break;
            case tts_color: {
                unsigned r = 0, g = 0, b = 0;
                ExportColorWords(style.color, &r, &g, &b);
                n = ExportFormat(out, format, r, g, b);
                break;
            }
            // A command without arguments is printed as data through "%s", so a percent sign in
            // its text would not be taken for a conversion.
            default: n = ExportFormat(out, "%s", format); break;
            }
            break;
        }
    }
    return ExportInsertBytes(list, position, out, n);
}

namespace {

// The code a writer passes: two letters in the named form, the byte in the legacy form.
int16_t ExportCode(int16_t code, bool named)
{
    return named ? LegacyCaretCodeToCode(code) : CodeToLegacyCaretCode(code);
}

}  // namespace

// Writes a full style for the first run of an export, where there is nothing to compare with. Size
// and effects are written even when 0, while tracking, baseline, superscript and url are left out
// at 0.
int32_t WriteStyleCommands(const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position, bool named)
{
    const TEXTSTYLE& style = element.style;
    const int16_t font = ExportFontCode(style.fontKind);
    if (font != 0)
        position = WriteCaretCommand(ExportCode(font, named), element, list, position);
    position = WriteCaretCommand(ExportCode(tts_size, named), element, list, position);
    position = WriteCaretCommand(ExportCode(tts_nfx, named), element, list, position);
    if (style.tracking != 0)
        position = WriteCaretCommand(ExportCode(tts_tracking, named), element, list, position);
    if (style.baselineShiftVVPU != 0)
        position = WriteCaretCommand(ExportCode(tts_baseline, named), element, list, position);
    if (style.superscript != 0)
        position = WriteCaretCommand(ExportCode(tts_superscript, named), element, list, position);
    if (style.url != 0)
        position = WriteCaretCommand(ExportCode(tts_url, named), element, list, position);
    return position;
}

// Writes only what differs from the previous run. Unlike WriteStyleCommands it must also write a
// return to 0: tracking going from 5 to 0 needs a command, or the 5 would stay in force for the
// following text.
int32_t WriteStyleChanges(const TEXTSTYLE_LISTELEM& previous, const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list,
                          int32_t position, bool named)
{
    const TEXTSTYLE& was = previous.style;
    const TEXTSTYLE& style = element.style;
    // The font command carries both id and kind, so a change of either writes it again. The same
    // font id under another kind is a change too.
    if (style.font != was.font || style.fontKind != was.fontKind) {
        const int16_t font = ExportFontCode(style.fontKind);
        if (font != 0)
            position = WriteCaretCommand(ExportCode(font, named), element, list, position);
    }
    if (style.size != was.size)
        position = WriteCaretCommand(ExportCode(tts_size, named), element, list, position);
    if (style.efx != was.efx)
        position = WriteCaretCommand(ExportCode(tts_nfx, named), element, list, position);
    if (style.tracking != was.tracking)
        position = WriteCaretCommand(ExportCode(tts_tracking, named), element, list, position);
    if (style.baselineShiftVVPU != was.baselineShiftVVPU)
        position = WriteCaretCommand(ExportCode(tts_baseline, named), element, list, position);
    if (style.superscript != was.superscript)
        position = WriteCaretCommand(ExportCode(tts_superscript, named), element, list, position);
    if (style.url != was.url)
        position = WriteCaretCommand(ExportCode(tts_url, named), element, list, position);
    return position;
}

// Leaves the position alone for elements that are not inserts. ExportCaretText calls it for every
// element and sees from the moved position whether a command was written.
int32_t WriteInsertCommand(const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position, bool named)
{
    if (element.kind != kStyleElemInsert && element.kind != kStyleElemEnvelope)
        return position;
    return WriteCaretCommand(ExportCode(element.insert.code, named), element, list, position);
}

// Walks the runs from `start`, writing style changes, then an insert command or the run's
// characters. Answers the bytes without the terminating zero that is added behind them. An empty
// range answers 0 before `out` is touched, so callers hand in a fresh list.
int32_t STYLED_TEXT_STREAM::ExportCaretText(int32_t start, int32_t count, CHAR_LIST& out, bool named)
{
    const int32_t length = GetCount();
    // The sum is made in 64 bits so that a very large count cannot overflow: start 10 with count
    // 0x7FFFFFFF simply ends at the text length. A negative count is taken as 0.
    const int32_t end = int32_t(std::min<int64_t>(length, int64_t(start) + std::max(count, int32_t(0))));
    if (end <= start)
        return 0;
    out.SetCount(0);
    int32_t position = 0;
    int32_t textBytes = 0;
    bool havePrevious = false;
    TEXTSTYLE_LISTELEM previous;
    STYLERUN run;
    int32_t i = runs.FindRunAt(start, true, &run);
    while (i >= 0) {
        const int32_t pieceStart = std::max(run.start, start);
        int32_t next = -1;
        int32_t pieceEnd = length;
        // The command of an envelope stands for everything inside it, so the walk jumps to the run
        // at its end and skips the nested runs; otherwise their content would be written a second
        // time.
        if (run.styleRef.kind == kStyleElemEnvelope) {
            const int32_t j = runs.FindRunAt(run.end, true, nullptr);
            // When the search at the end finds the envelope itself, nothing follows it. Taking
            // that index as the next run would repeat the envelope without end.
            next = j == i ? -1 : j;
            pieceEnd = run.end;
        } else {
            next = i + 1 < runs.GetCount() ? i + 1 : -1;
            pieceEnd = next >= 0 ? runs.GetItems()[next].start : length;
        }
        pieceEnd = std::min(pieceEnd, end);
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (element) {
            position = havePrevious ? WriteStyleChanges(previous, *element, out, position, named)
                                    : WriteStyleCommands(*element, out, position, named);
            const int32_t after = WriteInsertCommand(*element, out, position, named);
            // Counts insert commands and characters but not style commands; the check after the
            // loop depends on this distinction.
            textBytes += after - position;
            position = after;
            previous = *element;
            havePrevious = true;
            // Characters are written for plain runs only. The units of an insert run are its shown
            // text, already represented by the command.
            if (element->kind == kStyleElemPlain && pieceEnd > pieceStart) {
                std::string bytes;
                for (int32_t u = pieceStart; u < pieceEnd; ++u) {
                    const uint16_t unit = GetItems()[u];
                    char pair[2];
                    int32_t n = 0;
                    WriteUnitBytes(unit, pair, 2, &n);
                    bytes.append(pair, size_t(n));
                    // A return gets its line feed back, since the stream does not keep unit 10. A
                    // caret is doubled so that it does not start a command. The test is on the
                    // whole unit, so a double-byte character with 0x5E as its trail byte is not
                    // doubled.
                    if (unit == 13)
                        bytes += '\n';
                    else if (unit == '^')
                        bytes += '^';
                }
                position = ExportInsertBytes(out, position, bytes.data(), int32_t(bytes.size()));
                textBytes += int32_t(bytes.size());
            }
        }
        // A piece is clipped to `end`, so reaching it means the range is done, even if more runs
        // follow.
        if (pieceEnd >= end || next < 0)
            break;
        i = next;
        run = runs.GetItems()[i];
    }
    // Style commands alone do not count as text: the list is emptied and 0 returned, so a stream
    // without content is not stored as a string of commands.
    if (textBytes == 0) {
        out.SetCount(0);
        return 0;
    }
    // The appended zero makes the list one longer than the returned position. Callers that read
    // the items as a C string rely on it.
    out.SetCount(position);
    out.AppendByte(0);
    return position;
}

// Unlike the raw stream, this writes a terminator and counts it. The answer is the full size even
// when the buffer is too small: 10 bytes of text into a buffer of 8 copy 7 and a zero, and answer
// 11. Without a buffer it only measures.
int32_t STYLED_TEXT_STREAM::GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool named)
{
    CHAR_LIST list;
    const int32_t n = ExportCaretText(start, count, list, named);
    if (buffer && size > 0) {
        const int32_t copied = std::min(n, size - 1);
        if (copied > 0)
            std::memcpy(buffer, list.GetItems(), size_t(copied));
        buffer[std::max(copied, int32_t(0))] = 0;
    }
    return n + 1;
}

int32_t STYLED_TEXT_STREAM::TextToStore(bool named, std::vector<char>& out)
{
    // The caret text is exported once; measuring and then filling would
    // export it twice. The sizes are those of the two-call road: GetCString
    // counts the text, GetAllText's terminator and its own; the named form,
    // the text and one terminator.
    CHAR_LIST list;
    const int32_t n = ExportCaretText(0, GetCount(), list, named);
    const int32_t size = named ? n + 1 : n + 2;
    // The vector is one byte longer than the answered size and filled with zeros first, so the
    // terminators are there without being written. For 10 bytes of text the named form answers 11
    // and the other 12.
    out.assign(size_t(size) + 1, 0);
    if (n > 0)
        std::memcpy(out.data(), list.GetItems(), size_t(n));
    return size;
}

int32_t STYLED_TEXT_STREAM::AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool named)
{
    CHAR_LIST list;
    const int32_t n = ExportCaretText(start, count, list, named);
    // The items are read only when something was exported; an empty result has no terminated bytes
    // in the list, so an empty string stands in.
    out = n > 0 ? list.GetItems() : "";
    // Counts the terminator, as GetRangeText does, so both answer the same number for the same
    // range.
    return n + 1;
}
