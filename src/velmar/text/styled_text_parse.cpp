// Filling a styled stream from a caret text: characters become units, style
// commands change the element in effect, and each insert command is replaced
// by the text it stands for in a run of its own, so that it can be written
// back as the command.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/records/measure_position.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/util/current_date_time.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/text/playback_time_span.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/lyric_text.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/time_date_text.h"
#include "resources/resource_ids.h"

namespace {

// Insert expansions in progress; part names nest at most this deep.
int32_t g_styledTextInsertDepth = 0;
constexpr int32_t kStyledTextInsertDepthLimit = 3;

// The buffer of an insert's text while it is appended.
constexpr int32_t kExpandInsertBufferSize = 4096;
// Default file-information texts are read through a buffer of this size.
constexpr int32_t kFileInfoDefaultBufferSize = 64;

// Resource strings of the inserts that show a stand-in.
constexpr int kStringMissingFileName = IDS_STRING_MISSING_FILE_NAME;
constexpr int kStringMissingFileDate = IDS_STRING_MISSING_FILE_DATE;

// Fills the style's cached flag on first use, where -1 means not yet determined, which is why the
// style is taken by non-const reference. Code that sets the font directly must refresh the cache,
// as ApplyParentStyle does.
bool ParseStyleIsDoubleByte(TEXTSTYLE& style)
{
    if (style.dbcsCache == -1)
        style.UpdateDBCSCache();
    return style.dbcsCache != 0;
}

// Rounds halves away from zero.
int16_t ParseRoundedSize(double value)
{
    return int16_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Copies the text into the buffer when it fits with its terminator; else
// the overflow report, nothing copied.
void ParseCopyInsertText(const std::string& text, char* buffer, int32_t size, int32_t* length)
{
    if (!buffer || size <= 0)
        return;
    // The strict comparison leaves room for the terminator: 4095 bytes fit a buffer of 4096, 4096
    // bytes do not. If the overflow report returns, the length still holds the 0 that
    // ExpandInsertText stored, and ExpandInsert appends nothing.
    if (int64_t(size) > int64_t(text.size())) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
        *length = int32_t(text.size());
    } else {
        ReportStringOverflow();
    }
}

// The plain text of the current part's name: inserts expanded, styles gone.
std::string ParsePartNamePlainText()
{
    return PartNamePlainText(GetCurrentRecordPartID());
}

// The playing time of the whole score as the pass-count insert shows it.
std::string ParsePlayingTimeText(int32_t format)
{
    int32_t startMs = 0;
    int32_t endMs = 0;
    if (!DrawnPlaybackTimesOfMeasures(1, GetMeasureCount() + 1, &startMs, &endMs, false))
        return "[#]";
    char buffer[64];
    // Rounds to the nearest second, so 125400 ms becomes 125 and format 1 shows 2:05. Minutes are
    // not carried into hours there: 3700 seconds show as 61:40.
    const int32_t seconds = (endMs - startMs + 500) / 1000;
    if (format == 1) {
        // Minutes and seconds only.
        std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    } else {
        TimeDateText::FormatSeconds(buffer, sizeof buffer, seconds);
    }
    return buffer;
}

}  // namespace

int32_t GetTextInsertNestingDepth()
{
    return g_styledTextInsertDepth;
}

// ---- Filling -------------------------------------------------------------------

int32_t STYLED_TEXT_STREAM::SetText(const char* text)
{
    return SetTextCore(text, nullptr, true);
}

// Drops the old units, styles and runs but keeps insertContext, defaultStyle and
// timeInsertEnabled, so values the owner set before the call are in force while inserts expand.
// The element is copied into a working one because parsing changes it as commands go by.
int32_t STYLED_TEXT_STREAM::SetTextCore(const char* text, const TEXTSTYLE_LISTELEM* element, bool parse)
{
    SetCount(0);
    styles.SetCount(0);
    runs.SetCount(0);
    TEXTSTYLE_LISTELEM working;
    if (element) {
        working = *element;
    } else {
        working.style = defaultStyle;
        working.kind = kStyleElemPlain;
    }
    if (text) {
        if (parse)
            ParseCaretText(text, working, true);
        else
            AppendStyledText(working, text, int32_t(std::strlen(text)), ParseStyleIsDoubleByte(working.style));
    }
    // A text without characters still needs one run, or there would be no style at position 0. The
    // working element has by now taken in any commands, so a text made of style commands alone
    // keeps the style they set.
    if (GetCount() == 0)
        AppendStyledText(working, nullptr, 0, ParseStyleIsDoubleByte(working.style));
    const int32_t count = GetCount();
    ApplySmartQuotes();
    return count;
}

// Collects plain bytes from segment up to p and appends them in one go when a caret or the end is
// met. With emit off nothing is appended, but the element still ends up with the style in effect
// after the text.
void STYLED_TEXT_STREAM::ParseCaretText(const char* text, TEXTSTYLE_LISTELEM& element, bool emit)
{
    if (!text)
        return;
    const char* segment = text;
    const char* p = text;
    auto emitSegment = [&](const char* upTo) {
        if (emit && upTo > segment)
            AppendStyledText(element, segment, int32_t(upTo - segment), ParseStyleIsDoubleByte(element.style));
    };
    while (*p) {
        const bool doubleByte = ParseStyleIsDoubleByte(element.style);
        if (*p != '^') {
            if (doubleByte) {
                // Stepping by whole characters keeps a trail byte that equals '^' (0x5E, possible
                // in Shift-JIS) from being taken for a command.
                uint16_t character = 0;
                const int next = ReadTextChar(p, 0, element.style.font, &character, 1);
                // A lead byte never takes the terminator with it.
                p += (next == 2 && p[1] != 0) ? 2 : 1;
            } else {
                ++p;
            }
            continue;
        }
        // The pending characters must go out before the command is applied, since they belong to
        // the style in effect up to here.
        emitSegment(p);
        bool literal = false;
        const char* after = ApplyCaretCommand(p, element, &literal);
        // For a^^b, the a is already out, the segment restarts at the second caret and scanning
        // goes on at b, so ^b follows as ordinary characters.
        if (literal) {
            // The second caret starts the next segment: one caret is kept.
            segment = p + 1;
            p = after;
            continue;
        }
        if (element.kind == kStyleElemInsert || element.kind == kStyleElemEnvelope) {
            if (emit)
                ExpandInsert(element);
            // An insert lasts for one command only; left in place, it would mark the characters
            // that follow as part of an insert.
            element.insert = TEXTINSERT{};
            element.kind = kStyleElemPlain;
        }
        p = after > p ? after : p + 1;
        segment = p;
    }
    emitSegment(p);
}

const char* STYLED_TEXT_STREAM::ApplyCaretCommand(const char* text, TEXTSTYLE_LISTELEM& element, bool* literal)
{
    if (text[1] == '^') {
        if (literal)
            *literal = true;
        return text + 2;
    }
    if (literal)
        *literal = false;
    // Cleared first so that a non-zero code afterwards can only come from this command, which is
    // how an insert is told from a style change.
    element.insert.code = 0;
    const char* after = element.style.ProcessCaretCommand(text, false, &element.insert);
    element.kind = element.insert.code != 0 ? kStyleElemInsert : kStyleElemPlain;
    return after;
}

void STYLED_TEXT_STREAM::AppendStyledText(const TEXTSTYLE_LISTELEM& element, const char* bytes, int32_t count,
                                          bool doubleByte)
{
    const int16_t id = styles.Intern(element);
    // The run goes in before its units so that it starts at the first of them. The flag is 1 while
    // a part name is being expanded, and the end of -1 leaves the run open: it lasts until the
    // next run starts.
    runs.InsertRun(GetCount(), kStyleSourceList, id, element.kind, uint8_t(g_styledTextInsertDepth != 0 ? 1 : 0),
                   -1);
    if (bytes && count > 0)
        InsertUnits(GetCount(), element.style.font, count, bytes, uint16_t(doubleByte ? 1 : 0));
}

// Handles two sorts of insert. A part name held in a text block is loaded into a stream of its
// own, restyled and spliced in with its runs; everything else becomes plain text in a single run.
// During encoding conversion a part name takes the second way too, through PartNamePlainText.
void STYLED_TEXT_STREAM::ExpandInsert(const TEXTSTYLE_LISTELEM& element)
{
    const uint16_t block = IsDrawnTextEncodingConversionRunning() ? 0 : GetInsertTextBlockID(element);
    if (block != 0) {
        // A part name may contain the part-name insert itself, so the depth check is what ends
        // such a chain: the third level still loads and a fourth adds nothing.
        if (g_styledTextInsertDepth >= kStyledTextInsertDepthLimit)
            return;
        ++g_styledTextInsertDepth;
        STYLED_TEXT_STREAM inserted;
        // Inserts inside the part name read these values, so they are set before the text is
        // loaded.
        CopyValuesTo(inserted);
        const int32_t n = inserted.LoadTextBlockText(block);
        if (n > 0) {
            inserted.ApplyParentStyle(element.style);
            const int32_t at = GetCount();
            Splice(at, at, inserted);
            // Only the outermost expansion gets an envelope, because one command is to be written
            // back for the whole span. With 10 units present and a name of 5, it runs from 10 to
            // 15 and needs that explicit end, as the name's own runs start inside it.
            if (g_styledTextInsertDepth == 1) {
                TEXTSTYLE_LISTELEM envelope = element;
                envelope.kind = kStyleElemEnvelope;
                const int16_t id = styles.Intern(envelope);
                runs.InsertRun(at, kStyleSourceList, id, kStyleElemEnvelope, 0, at + n);
            }
        }
        --g_styledTextInsertDepth;
        return;
    }
    std::vector<char> buffer(size_t(kExpandInsertBufferSize), 0);
    int32_t length = 0;
    char* allocated = ExpandInsertText(element.insert, buffer.data(), kExpandInsertBufferSize, &length);
    TEXTSTYLE_LISTELEM shown = element;
    if (length > 0)
        AppendStyledText(shown, allocated ? allocated : buffer.data(), length, ParseStyleIsDoubleByte(shown.style));
    delete[] allocated;
}

char* STYLED_TEXT_STREAM::ExpandInsertText(const TEXTINSERT& insert, char* buffer, int32_t size,
                                           int32_t* length) const
{
    int32_t ignored = 0;
    if (!length)
        length = &ignored;
    *length = 0;
    if (buffer && size > 0)
        buffer[0] = 0;
    const int16_t code = LegacyCaretCodeToCode(insert.code);
    std::string text;
    switch (code) {
    case tti_title:
    case tti_subTitle:
    case tti_composer:
    case tti_arranger:
    case tti_lyricist:
    case tti_copyright:
    case tti_description:
        return GetFileInfoInsertText(code, buffer, size, length);
    case tti_date: {
        char date[256] = {};
        FormatCurrentDate(date, int16_t(sizeof date), insert.dateFormat != 0);
        text = date;
        break;
    }
    case tti_fileDate: {
        char date[256] = {};
        if (FormatFileInfoDate(date, int32_t(sizeof date), insert.dateFormat) <= 0)
            LoadResString(kStringMissingFileDate, date, int(sizeof date));
        text = date;
        break;
    }
    case tti_time: {
        char time[256] = {};
        FormatCurrentTime(time, int32_t(sizeof time), insert.timeFormat != 0);
        text = time;
        break;
    }
    case tti_fileName: {
        EDOCREC row;
        if (!GetDocumentRecord(row, CurrentDocumentNumber))
            return nullptr;
        const size_t pathLength = strnlen(row.file.path, sizeof row.file.path);
        text.assign(row.file.path, pathLength);
        if (text.empty()) {
            char name[256] = {};
            LoadResString(kStringMissingFileName, name, int(sizeof name));
            text = name;
        }
        // A path longer than the caller's buffer gets a buffer of its own
        // rather than closing the program through the overflow report.
        if (int64_t(size) <= int64_t(text.size())) {
            char* own = new (std::nothrow) char[text.size() + 1];
            if (own) {
                std::memcpy(own, text.data(), text.size());
                own[text.size()] = 0;
                *length = int32_t(text.size());
                return own;
            }
        }
        break;
    }
    case tti_page:
        if (insertContext.pageNumber != 0) {
            char number[16];
            // pageArg is an offset: page 5 with an argument of 2 shows 7.
            FormatShort(int16_t(insertContext.pageNumber + insert.pageArg), number);
            text = number;
        } else {
            text = "#";
        }
        break;
    case kCaretCodeTotalPages: {
        char number[16];
        FormatShort(GetPageCount(), number);
        text = number;
        break;
    }
    case kCaretCodePassCount:
        text = (timeInsertEnabled == 1 && !IsPlaybackPreparing()) ? ParsePlayingTimeText(insert.ptArg) : "[#]";
        break;
    case kCaretCodePn:
        text = ParsePartNamePlainText();
        break;
    case tti_exprRehearsalMark:
        DrawnRehearsalMarkText(text, insertContext.rehearsalStyle, insertContext.rehearsalNumber);
        break;
    case kCaretCodeIv:
        // The low 16 bits are read as signed, so 65535 shows -1.
        text = std::to_string(int16_t(insertContext.ivValue & 0xFFFF));
        break;
    case kCaretCodeIc:
        text = std::to_string(insertContext.icValue);
        break;
    case kCaretCodeIp:
        text = std::to_string(insertContext.ipValue);
        break;
    case kCaretCodeCy:
        text = "\xA9";
        break;
    case tti_sharp:
    case tti_flat:
    case tti_natural:
    case tti_dbSharp:
    case tti_dbFlat: {
        const uint16_t glyph = GetAccidentalInsertEntry(code).glyph;
        // A glyph from 0x100 up to 0xFEFF gives two bytes, low byte first, so 0x0123 becomes 23
        // 01; other values give the low byte alone.
        text += char(glyph & 0xFF);
        if (glyph >= 256 && glyph < 0xFF00)
            text += char(glyph >> 8);
        break;
    }
    default:
        text = "E";
        break;
    }
    if (!text.empty())
        ParseCopyInsertText(text, buffer, size, length);
    return nullptr;
}

char* GetFileInfoInsertText(int16_t code, char* buffer, int32_t size, int32_t* length)
{
    int32_t ignored = 0;
    if (!length)
        length = &ignored;
    *length = 0;
    if (buffer && size > 0)
        buffer[0] = 0;
    std::string text = GetFileInfoString(uint16_t(code));
    int32_t n = int32_t(text.size());
    if (text.empty() && (code != tti_copyright || (GlobalGState.GetOutputKind() & 1) != 0)) {
        char standIn[kFileInfoDefaultBufferSize] = {};
        LoadResString(GetDefaultFileInfoTextID(uint16_t(code)), standIn, kFileInfoDefaultBufferSize);
        text = standIn;
        n = kFileInfoDefaultBufferSize;
    }
    char* allocated = nullptr;
    if (size < n) {
        allocated = new (std::nothrow) char[size_t(n) + 1];
        if (!allocated)
            n = size;
    }
    if (allocated) {
        const size_t copied = std::min(text.size(), size_t(n));
        std::memcpy(allocated, text.data(), copied);
        allocated[copied] = 0;
        *length = int32_t(copied);
        return allocated;
    }
    if (!buffer || size <= 0)
        return nullptr;
    const size_t copied = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = 0;
    *length = int32_t(copied);
    return nullptr;
}

// Answers 0 also when the part cannot be loaded or has no name text; ExpandInsert then goes
// through ExpandInsertText, where the part name comes out empty.
uint16_t GetInsertTextBlockID(const TEXTSTYLE_LISTELEM& element)
{
    if (LegacyCaretCodeToCode(element.insert.code) != kCaretCodePn)
        return 0;
    SCPartDefinition part;
    if (!part.LoadPartDefinition(GetCurrentRecordPartID()))
        return 0;
    return part.nameTextID;
}

// Sizes keep their proportions: the first element with a size, in list order, takes the parent's
// size and later ones scale by the same ratio. With sizes 12 and 18 and a parent of 24 the results
// are 24 and 36. Elements of size 0 stay 0.
void STYLED_TEXT_STREAM::ApplyParentStyle(const TEXTSTYLE& parent)
{
    bool haveReference = false;
    int16_t reference = 0;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TEXTSTYLE_LISTELEM& element = styles.GetItems()[i];
        TEXTSTYLE& style = element.style;
        if (element.GetInsertKind() != 1) {
            style.font = parent.font;
            style.UpdateDBCSCache();
        }
        style.efx = parent.efx;
        style.tracking = parent.tracking;
        style.baselineShiftVVPU = parent.baselineShiftVVPU;
        style.superscript = parent.superscript;
        if (!haveReference) {
            if (style.size != 0) {
                reference = style.size;
                haveReference = true;
                style.size = parent.size;
            }
        } else if (reference != 0) {
            style.size = ParseRoundedSize(double(style.size) * double(parent.size) / double(reference));
        }
    }
}

void ModifyTextStyleForInsert(STYLED_TEXT_STREAM& stream, TEXTSTYLE_LISTELEM* out, const TEXTSTYLE& parent)
{
    // The added element guarantees that index 0 exists even for an empty list; when the list had
    // elements, the one copied out is their first.
    stream.GetStyles().Add(TEXTSTYLE_LISTELEM{});
    stream.ApplyParentStyle(parent);
    if (out)
        *out = stream.GetStyles().GetItems()[0];
}

// Pairs quotes with a stack of those still open: a quote equal to the top closes it, any other
// opens a new level. In "x 'y' z" the single quotes pair up before the last double quote closes
// the first. The stack lives across runs, so a pair may span a change of style.
void STYLED_TEXT_STREAM::ApplySmartQuotes()
{
    if (SmartQuotesEnabled == 0)
        return;
    std::vector<uint8_t> open;
    const int32_t length = GetCount();
    for (int32_t r = 0; r < runs.GetCount(); ++r) {
        const STYLERUN& run = runs.GetItems()[r];
        if (!ElementOfRun(run))
            continue;
        int32_t end = length;
        if (run.styleRef.kind == kStyleElemEnvelope && run.end >= 0)
            end = run.end;
        else if (r + 1 < runs.GetCount())
            end = runs.GetItems()[r + 1].start;
        end = std::min(end, length);
        for (int32_t i = std::max(run.start, int32_t(0)); i < end; ++i) {
            uint16_t& unit = GetItems()[i];
            if (!IsSingleByteUnit(unit))
                continue;
            const uint8_t low = uint8_t(unit & 0xFF);
            uint8_t quote = 0;
            // Curly quotes of Windows-1252 are folded to the straight form first, so their old
            // direction is ignored and worked out anew.
            if (low == 0x22 || low == 0x93 || low == 0x94)
                quote = 0x22;
            else if (low == 0x27 || low == 0x91 || low == 0x92)
                quote = 0x27;
            else
                continue;
            const bool single = quote == 0x27;
            if (!open.empty() && open.back() == quote) {
                open.pop_back();
                unit = single ? kUnitCloseSingleQuote : kUnitCloseDoubleQuote;
            } else {
                open.push_back(quote);
                unit = single ? kUnitOpenSingleQuote : kUnitOpenDoubleQuote;
            }
        }
    }
}

std::string PartNamePlainText(int16_t partId)
{
    SCPartDefinition part;
    if (!part.LoadPartDefinition(partId) || part.nameTextID == 0)
        return std::string();
    // This path nests just as ExpandInsert does, so it shares the counter and the limit; once the
    // limit is reached the name comes out empty.
    if (g_styledTextInsertDepth >= kStyledTextInsertDepthLimit)
        return std::string();
    ++g_styledTextInsertDepth;
    STYLED_TEXT_STREAM name;
    name.LoadTextBlockText(part.nameTextID);
    --g_styledTextInsertDepth;
    std::string bytes;
    name.GetRangeBytes(bytes, 0, name.GetCount(), true);
    return bytes;
}
