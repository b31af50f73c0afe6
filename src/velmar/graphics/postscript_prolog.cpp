// The procedure set written at the head of every PostScript document and
// printed page, the program's PostScript resource (re-encoding of fonts to
// the ANSI character set) and the paper set-up lines.
#include <cstring>
#include <string>

#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"

namespace {

// The type name of the PostScript resource, from the program's strings.
constexpr int kPostScriptResourceTypeStringId = 2143;
constexpr int kPostScriptResourceId = 1;
// Resource pieces are written at most this long.
constexpr int32_t kPostScriptResourcePiece = 79;
// A Ctrl-Z ends a piece of the resource.
constexpr uint8_t kPostScriptPieceEnd = 0x1A;
// Head of a paper set-up entry.
constexpr int32_t kPaperEntryHeadSize = 8;

// The order matters: bdf is used to define ldf, and both serve the lines below. The dictionary
// opened here is closed by the last line of kPrologProcedures. Its size of 100 is a hard limit on
// Level 1 interpreters, so count the names before adding more. rsf mirrors the glyphs vertically,
// scf does not; SelectFont chooses between them. The empty procedures elw and vadjstem are called
// by others and have to stay defined.
const char* const kPrologHead[] = {
    "/StavioDict 100 dict def",
    "StavioDict begin",
    "/stvPSvers (3.8.2) def",
    "/bdf{bind def}bind def",
    "/ldf{load def}bdf",
    "/m/moveto ldf",
    "/L/lineto ldf",
    "/t/show ldf",
    "/C/curveto ldf",
    "/gs/gsave ldf",
    "/gr/grestore ldf",
    "/S/stroke ldf",
    "/SS{currentpoint stroke moveto}bdf",
    "/e/eofill ldf",
    "/ff/findfont ldf",
    "/rsf{scalefont [1 0 0 -1 0 0] makefont}bdf",
    "/scf/scalefont ldf",
    "/stf/setfont ldf",
    "/ffntadj{div currentfont exch scalefont setfont}bdf",
    "/max{2 copy gt {pop}{exch pop}ifelse}bdf",
    "/min{2 copy lt {pop}{exch pop}ifelse}bdf",
    "/elw{}bdf",
    "/belw{}bdf",
    "/notex{pop exch dup 3 -1 roll}bdf",
    "/vadjstem{}bdf",
    "/halflw{currentlinewidth 2 div}bdf",
};

// EPS keeps line widths as drawn; every other output takes a width to whole
// device pixels, one pixel thinner, so that printers do not thicken it.
const char* const kLineWidthAsDrawn = "/adjlw{}bdf";
const char* const kLineWidthToDevice =
    "/adjlw{0 dtransform abs round dup 0 ne{1 sub}if exch abs round dup 0 ne{1 sub}if exch idtransform pop abs}bdf";

// Each element becomes one output line, so a long procedure may be split only between tokens.
// epsBegin saves the state, notes the depth of the operand and dictionary stacks, and defines an
// empty showpage so that a placed file ejects no page. epsEnd drops whatever was left above those
// depths before its restore. The dictionary depth is noted before userdict is opened, so epsEnd
// closes that one too.
const char* const kPrologProcedures[] = {
    "/vml{elw exch halflw sub exch}bdf",
    "/vmr{elw exch halflw add exch}bdf",
    "/w{adjlw setlinewidth 0 setlinecap 0 setlinejoin}bdf",
    "/vlstem{true notex exch halflw sub exch",
    "vadjstem m halflw sub exch L S}bdf",
    "/vrstem{false notex exch halflw add exch",
    "vadjstem m halflw add exch L S}bdf",
    "/beam{dup{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll sub}",
    "{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll add}",
    "ifelse 3 index sub exch m pop pop 0 5 index neg rlineto",
    "dup{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll sub}",
    "{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll add}",
    "ifelse 3 index add exch 4 index sub L",
    "pop pop 0 exch rlineto fill}bdf",
    "/flup{true notex exch 4 -2 roll pop",
    "adjlw sub exch m t}bdf",
    "/fldn{false notex exch 4 -2 roll pop",
    "pop exch m t}bdf",
    "/fctm matrix def",
    "/ldfctm {fctm currentmatrix aload pop}bdf",
    "/svfctm {fctm astore pop}bdf",
    "/rstfctm {fctm setmatrix}bdf",
    "/epsBegin{save /preEPSState exch def",
    "0 setgray 0 setlinecap",
    "1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath",
    "/languagelevel where",
    "{pop languagelevel 1 ne{false setstrokeadjust false setoverprint}if}if",
    "translate scale rotate",
    "3 index neg 3 index neg translate",
    "2 copy moveto 4 1 roll 2 copy exch lineto pop",
    "2 copy lineto pop exch lineto closepath clip",
    "/op_count count 1 sub def /dict_count countdictstack def",
    "userdict begin /showpage {} def}bdf",
    "/epsEnd{count op_count sub dup 0 gt {{pop} repeat}{pop}ifelse",
    "countdictstack dict_count sub dup 0 gt {{end} repeat}{pop}ifelse",
    "preEPSState restore}bdf",
    "end",
};

void AppendPrologLines(std::string& text, const char* const* lines, size_t count)
{
    // Every line gets its own end, including the last, so blocks can be appended one after another
    // without tokens running together.
    for (size_t i = 0; i < count; ++i) {
        text += lines[i];
        text += '\n';
    }
}

// The program's PostScript resource; null when it is missing.
const uint8_t* FindPostScriptResource(int32_t* size)
{
    *size = 0;
    char type[64];
    LoadResString(kPostScriptResourceTypeStringId, type, int(sizeof type));
    if (!type[0])
        return nullptr;
    // A null module means the running program's own executable.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kPostScriptResourceId), type);
    if (!found)
        return nullptr;
    // The pointer refers to the loaded module's memory: the caller neither owns nor frees it. On
    // each failure the size stays 0.
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return nullptr;
    *size = int32_t(SizeofResource(nullptr, found));
    return static_cast<const uint8_t*>(data);
}

}  // namespace

void EGraphicsContextPostScript::WriteProlog(uint16_t options)
{
    std::string text;
    AppendPrologLines(text, kPrologHead, sizeof kPrologHead / sizeof kPrologHead[0]);
    // This line must come before any use of w, flup or beam in the document, because they call
    // adjlw when they run.
    text += (options & kPostScriptOptionEps) != 0 ? kLineWidthAsDrawn : kLineWidthToDevice;
    text += '\n';
    AppendPrologLines(text, kPrologProcedures, sizeof kPrologProcedures / sizeof kPrologProcedures[0]);
    WriteString(text.c_str());

    int32_t size = 0;
    // A missing resource is no error: the procedure set has already been written and the document
    // goes on without the rest.
    const uint8_t* resource = FindPostScriptResource(&size);
    if (resource)
        WritePostScriptResource(resource, size);
}

void EGraphicsContextPostScript::WritePostScriptResource(const uint8_t* data, int32_t size)
{
    if (!data)
        return;
    // The pieces are cut by length alone and no line ends are added, so the resource's own line
    // breaks pass through: 200 bytes make pieces of 79, 79 and 42.
    for (int32_t at = 0; at < size; at += kPostScriptResourcePiece) {
        const int32_t n = size - at < kPostScriptResourcePiece ? size - at : kPostScriptResourcePiece;
        char piece[kPostScriptResourcePiece + 1];
        std::memcpy(piece, data + at, size_t(n));
        piece[n] = 0;
        // Only the rest of this piece is dropped; the loop goes on at the next multiple of 79.
        // With the mark at offset 100, the second piece sends offsets 79 to 99 and the third
        // starts at 158. A zero byte cuts a piece in the same way, as WriteString stops there.
        if (char* end = static_cast<char*>(std::memchr(piece, kPostScriptPieceEnd, size_t(n))))
            *end = 0;
        WriteString(piece);
    }
}

void EGraphicsContextPostScript::WritePaperSetup(const uint8_t* table, int32_t size, int16_t paperIndex)
{
    if (!table || size <= 0 || paperIndex < 1)
        return;
    // The three texts of an entry start after its head; each must end inside
    // the table.
    int32_t at = 0;
    // Entries count from 1 and vary in length, so the earlier ones have to be walked to find the
    // wanted one. An index beyond the table writes nothing.
    for (int16_t entry = 1;; ++entry) {
        if (at + kPaperEntryHeadSize > size)
            return;
        // Assembled byte by byte because an entry can start at an odd offset. A zero mark ends the
        // table.
        const uint32_t mark = uint32_t(table[at]) | (uint32_t(table[at + 1]) << 8) |
                              (uint32_t(table[at + 2]) << 16) | (uint32_t(table[at + 3]) << 24);
        if (mark == 0)
            return;
        const char* texts[3];
        int32_t p = at + kPaperEntryHeadSize;
        for (int i = 0; i < 3; ++i) {
            // The search is limited to the bytes left, so a text without a terminator ends the
            // walk before anything is written.
            const void* end = p < size ? std::memchr(table + p, 0, size_t(size - p)) : nullptr;
            if (!end)
                return;
            texts[i] = reinterpret_cast<const char*>(table + p);
            p = int32_t(static_cast<const uint8_t*>(end) - table) + 1;
        }
        if (entry == paperIndex) {
            // The third text is optional and goes out ahead of the second. The second is written
            // even when empty, leaving a blank line; the first is only stepped over.
            if (texts[2][0]) {
                WriteString(texts[2]);
                WriteString("\r\n");
            }
            WriteString(texts[1]);
            WriteString("\r\n");
            return;
        }
        // The next entry follows the third text's terminator directly: a head of 8 and texts of 2,
        // 1 and 0 characters take 8 + 3 + 2 + 1 = 14 bytes.
        at = p;
    }
}
