// The framing of PostScript and EPS documents: the output file, the header
// comments, pages with their tiles, the trailer and the binary EPS header.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "velmar/graphics/print_job.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/dsc_comment.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/platform_services.h"

namespace {

// The document's recorded PostScript font names and the document fonts
// they came from: string records numbered from 1.
constexpr uint16_t kPostScriptFontNameTag = 4;
// These records are not read here; they are only deleted together with the font names.
constexpr uint16_t kPostScriptDocumentFontTag = 3;
// Longest recorded name, terminator not counted.
constexpr uint32_t kPostScriptRecordedNameSize = 101;
// Bytes copied at once when a tile repeats the page body.
constexpr int32_t kPostScriptTileCopyBlock = 4096;
// A temporary file beside the target takes the output until it is complete.
constexpr const char* kPostScriptPendingSuffix = ".stvpending";

constexpr float kPostScriptHeaderPointsPerInch = 72.0f;

// Puts the low byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02 01.
void EpsPutLittle32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

uint32_t EpsGetLittle32(const uint8_t* in)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not
    // fit a signed int.
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}

// The target path kept while the output goes to its pending file.
std::string& PostScriptTargetPath()
{
    // One path serves the whole program, so only one output can be open at a time: opening a
    // second would replace the target of the first.
    static std::string path;
    return path;
}

}  // namespace

// ---- Binary EPS header -----------------------------------------------------

void EpsBinaryHeader::Encode(uint8_t out[kEpsBinaryHeaderSize]) const
{
    // Seven 32-bit fields fill bytes 0 to 27 and the 16-bit checksum bytes 28 and 29. Decode uses
    // the same offsets, so both must change together. The checksum is written as stored and not
    // calculated.
    EpsPutLittle32(out + 0, magic);
    EpsPutLittle32(out + 4, postScriptOffset);
    EpsPutLittle32(out + 8, postScriptLength);
    EpsPutLittle32(out + 12, metafileOffset);
    EpsPutLittle32(out + 16, metafileLength);
    EpsPutLittle32(out + 20, tiffOffset);
    EpsPutLittle32(out + 24, tiffLength);
    out[28] = uint8_t(checksum);
    out[29] = uint8_t(checksum >> 8);
}

bool EpsBinaryHeader::Decode(const uint8_t in[kEpsBinaryHeaderSize])
{
    // Compared with the magic of a default header, so the value is kept in one place. On a
    // mismatch the fields of this header stay as they were.
    if (EpsGetLittle32(in) != EpsBinaryHeader().magic)
        return false;
    magic = EpsGetLittle32(in + 0);
    postScriptOffset = EpsGetLittle32(in + 4);
    postScriptLength = EpsGetLittle32(in + 8);
    metafileOffset = EpsGetLittle32(in + 12);
    metafileLength = EpsGetLittle32(in + 16);
    tiffOffset = EpsGetLittle32(in + 20);
    tiffLength = EpsGetLittle32(in + 24);
    checksum = uint16_t(in[28] | (in[29] << 8));
    return true;
}

int32_t EGraphicsContextPostScript::WriteEpsBinaryHeader(const EpsBinaryHeader& header)
{
    if (!PostScriptState.outputOpen)
        return kFileErrorOpen;
    uint8_t bytes[kEpsBinaryHeaderSize];
    header.Encode(bytes);
    // The header belongs at the start of the file, so the present position is kept and restored,
    // letting later output go on where it stopped.
    const int32_t position = outputFile.Tell();
    if (position < 0)
        return kFileErrorPosition;
    int32_t result = outputFile.Seek(0);
    if (result == 0)
        result = outputFile.Write(bytes, kEpsBinaryHeaderSize);
    // Seeks back even after a failed write; the write error is then the one reported.
    const int32_t back = outputFile.Seek(position);
    return result != 0 ? result : back;
}

// ---- The output file -------------------------------------------------------

int32_t EGraphicsContextPostScript::OpenOutput(int32_t mode)
{
    // The output is written beside its target and takes the target's name
    // only once it is complete, so a failed job never spoils an older file.
    std::string& target = PostScriptTargetPath();
    target = outputFile.GetPath();
    const std::string pending = target + kPostScriptPendingSuffix;
    // Checked before the path is assigned. The suffix takes 11 characters, and one place is left
    // for the terminator.
    if (pending.size() >= size_t(kVelmarPathSize)) {
        outputFile.status = kFileErrorOpen;
        return kFileErrorOpen;
    }
    outputFile.AssignPath(pending.c_str());
    const int32_t result = outputFile.Open(mode);
    if (result != 0) {
        // The plain name is put back on failure, because OpenOutput takes its target from this
        // path and a second try would otherwise add the suffix twice.
        outputFile.AssignPath(target.c_str());
        return result;
    }
    PostScriptState.outputOpen = 1;
    // FinishOutputFile relies on this flag, so it must not carry over from an earlier file.
    PostScriptState.binaryHeaderWritten = 0;
    return result;
}

void EGraphicsContextPostScript::CloseOutput()
{
    if (!PostScriptState.outputOpen)
        return;
    // Cleared before the work starts, so a second call returns at once.
    PostScriptState.outputOpen = 0;
    const std::string& target = PostScriptTargetPath();
    // The file is closed even when the flush failed, and the first of the two errors is kept.
    int32_t result = outputFile.FlushToDisk();
    const int32_t closed = outputFile.Close();
    if (result == 0)
        result = closed;
    // The target is replaced only after a clean flush and close, and only if no earlier operation
    // left an error in status.
    if (result == 0 && outputFile.status == 0) {
        VELMARFILE destination(target.c_str());
        if (VELMARFILE::Replace(outputFile, destination) != 0)
            result = kFileErrorReplace;
    }
    if (result != 0 || outputFile.status != 0) {
        if (outputFile.status == 0)
            outputFile.status = result;
        // Delete works on the path held by the file, so the pending name must stay until this is
        // done; the target's name returns just below.
        outputFile.Delete();
    }
    outputFile.AssignPath(target.c_str());
}

namespace {

// Closes and deletes the pending file; the target stays as it was.
void DiscardPostScriptOutput(VELMARFILE& file)
{
    PostScriptState.outputOpen = 0;
    file.Close();
    file.Delete();
    // Callers learn of the discarded output from status, so it must not stay 0 when no file
    // operation set an error.
    if (file.status == 0)
        file.status = kFileErrorWrite;
    file.AssignPath(PostScriptTargetPath().c_str());
}

}  // namespace

bool EGraphicsContextPostScript::WriteToFile(const uint8_t* bytes, int32_t count)
{
    // Without an open file the bytes are dropped and success is reported. This also holds after a
    // discard: later writes pass silently, and the error remains in the file's status.
    if (!PostScriptState.outputOpen)
        return true;
    if (outputFile.Write(bytes, count) == 0)
        return true;
    // A file that could not be written whole is not left behind half made.
    DiscardPostScriptOutput(outputFile);
    return false;
}

bool EGraphicsContextPostScript::BeginOutputFile(int32_t viewMode, uint16_t options, int16_t firstPage,
                                                 const ERECT* bounds)
{
    // Reading is needed as well as writing: FinishOutputFile reads the binary header back, and
    // WriteRemainingTiles reads the page body again.
    if (OpenOutput(kFileOpenReadWrite) != 0)
        return false;
    // The preview is written before any PostScript text, so it has to happen here, ahead of the
    // header comments.
    if ((options & kPostScriptOptionTiffPreview) != 0 && !WritePreview(viewMode, firstPage, bounds)) {
        DiscardPostScriptOutput(outputFile);
        return false;
    }
    return true;
}

bool EGraphicsContextPostScript::FinishOutputFile(uint16_t options)
{
    if (!PostScriptState.outputOpen)
        return true;
    // Only a file that begins with a binary header gets its length; a file
    // whose preview could not be drawn is plain EPS.
    if ((options & kPostScriptOptionTiffPreview) == 0 || !PostScriptState.binaryHeaderWritten) {
        CloseOutput();
        return true;
    }
    bool ok = outputFile.status == 0;
    if (ok) {
        // Taken before the seek to the start, because it serves both as the end of the PostScript
        // part and as the place to return to.
        const int32_t end = outputFile.Tell();
        uint8_t bytes[kEpsBinaryHeaderSize];
        EpsBinaryHeader header;
        ok = end >= 0 && outputFile.Seek(0) == 0 && outputFile.Read(bytes, kEpsBinaryHeaderSize) == 0 &&
             header.Decode(bytes) && outputFile.Seek(end) == 0 && header.postScriptOffset <= uint32_t(end);
        if (ok) {
            // With the PostScript part starting at byte 2000 and the file ending at 10000 the
            // length is 8000. The subtraction is unsigned, which is why an offset past the end was
            // refused above.
            header.postScriptLength = uint32_t(end) - header.postScriptOffset;
            ok = WriteEpsBinaryHeader(header) == 0;
        }
    }
    if (!ok) {
        DiscardPostScriptOutput(outputFile);
        return true;
    }
    CloseOutput();
    return true;
}

// ---- Header and trailer ----------------------------------------------------

bool EGraphicsContextPostScript::WriteHeader(const char* const texts[4], int16_t pageCount, uint16_t options,
                                             int16_t firstPage, bool manualFeed, int16_t paperIndex,
                                             int32_t viewMode, const ERECT* bounds)
{
    if (!BeginOutputFile(viewMode, options, firstPage, bounds))
        return false;
    const bool eps = (options & kPostScriptOptionEps) != 0;
    WriteString("%!PS-Adobe-2.0");
    if (eps)
        WriteString(" EPSF-1.2");
    WriteChar('\r');

    static const char* const kTextComments[4] = {"%%Title: ", "%%Creator: ", "%%For: ", "%%CreationDate: "};
    for (int i = 0; i < 4; ++i) {
        const char* text = texts ? texts[i] : nullptr;
        // A missing array, a null text and an empty text all drop the whole comment line.
        if (!text || !*text)
            continue;
        WriteString(kTextComments[i]);
        WriteString(DscCommentText(text, "\r").c_str());
        WriteChar('\r');
    }

    WriteString("%%Pages: ");
    WriteInteger(pageCount);
    // A box describes a single page, so a plain document of several pages gets none.
    if (eps || pageCount == 1) {
        char box[128];
        char hiRes[160];
        if (bounds) {
            SafeSprintf(box, sizeof box, "%d %d %d %d", int(bounds->left / 4), int(bounds->bottom / 4),
                        int(bounds->right / 4), int(bounds->top / 4));
            // Four units make one point. Dividing as floating point keeps the fraction: an edge at
            // 2450 is 612.5 here and 612 in the plain box.
            const double values[4] = {bounds->left / 4.0, bounds->bottom / 4.0, bounds->right / 4.0,
                                      bounds->top / 4.0};
            hiRes[0] = 0;
            for (int i = 0; i < 4; ++i) {
                char number[40];
                DoubleToText(number, int(sizeof number), values[i], 4);
                // The count is the room still left in the buffer less the terminator, so it is
                // worked out again for every piece.
                if (i > 0)
                    ConcatTextN(hiRes, " ", sizeof hiRes - std::strlen(hiRes) - 1);
                ConcatTextN(hiRes, number, sizeof hiRes - std::strlen(hiRes) - 1);
            }
        } else {
            float width = 0.0f;
            float height = 0.0f;
            // Without bounds the box is the whole first page, starting at the origin.
            GetPageSizePoints(firstPage, &width, &height);
            SafeSprintf(box, sizeof box, "0 0 %d %d", int(width), int(height));
            char w[40];
            char h[40];
            DoubleToText(w, int(sizeof w), double(width), 4);
            DoubleToText(h, int(sizeof h), double(height), 4);
            SafeSprintf(hiRes, sizeof hiRes, "0 0 %s %s", w, h);
        }
        WriteChar('\r');
        WriteString("%%BoundingBox: ");
        WriteString(box);
        WriteChar('\r');
        WriteString("%%HiResBoundingBox: ");
        WriteString(hiRes);
    }
    // Ends whichever line was written last: the page count, or the finer box when there is one.
    WriteChar('\r');

    WriteString("%%DocumentFonts: ");
    // Names are numbered from 1 without gaps, so record 1 tells whether there are any. If not,
    // "(atend)" refers the reader to the list in the trailer.
    if (OtherRecordExists(kPostScriptFontNameTag, 1, 0)) {
        WriteDocumentFonts();
        DeleteDocumentFontLists();
    } else {
        WriteString("(atend)");
    }
    WriteChar('\r');
    WriteString("%%EndComments");
    WriteChar('\r');
    WriteString("%%BeginProlog");
    WriteChar('\r');
    WriteProlog(options);
    WriteChar('\r');
    WriteString("%%EndProlog");
    WriteChar('\r');

    // An EPS is placed inside another document and must not choose paper or feed, so it gets no
    // setup section.
    if (!eps) {
        WriteString("%%BeginSetup");
        WriteChar('\r');
        int32_t tableSize = 0;
        const uint8_t* table = GetPaperSetupTable(&tableSize);
        WritePaperSetup(table, tableSize, paperIndex);
        if (manualFeed)
            WriteString("statusdict begin /manualfeed true def end\r\n");
        WriteString("%%EndSetup");
        WriteChar('\r');
    }

    // Device units of the hard context become points.
    EGraphicsContextHard* hard = GetHardContext();
    if (hard->deviceResolutionX != 72 || hard->deviceResolutionY != 72) {
        // At 600 units per inch the factor is 72 / 600 = 0.12, so 600 device units become 72
        // points. A resolution of 0 or less leaves its axis unscaled.
        const float sx = hard->deviceResolutionX > 0 ? kPostScriptHeaderPointsPerInch / float(hard->deviceResolutionX) : 1.0f;
        const float sy = hard->deviceResolutionY > 0 ? kPostScriptHeaderPointsPerInch / float(hard->deviceResolutionY) : 1.0f;
        PutScale(sx, sy);
        EndLine();
    }
    ForgetHardPen();
    return true;
}

bool EGraphicsContextPostScript::WriteTrailer(int16_t pageCount, uint16_t options)
{
    WriteString("%%Trailer");
    WriteChar('\r');
    WriteString("%%Pages: ");
    WriteInteger(pageCount);
    WriteChar('\r');
    WriteString("%%DocumentFonts: ");
    WriteDocumentFonts();
    // Deleted only after they are written, so that the next document does not list this one's
    // fonts.
    DeleteDocumentFontLists();
    WriteChar('\r');
    WriteString("%%EOF");
    WriteChar('\r');
    // Has to come last: the end of the PostScript part is measured there, and the file is closed.
    return FinishOutputFile(options);
}

void EGraphicsContextPostScript::WriteDocumentFonts()
{
    // Stops at the first missing number. After 65535 the counter wraps to 0, and the first test
    // then ends the loop.
    for (uint16_t number = 1; number != 0 && OtherRecordExists(kPostScriptFontNameTag, number, 0); ++number) {
        char name[kPostScriptRecordedNameSize];
        LoadOtherString(kPostScriptFontNameTag, number, 0, name, kPostScriptRecordedNameSize, nullptr);
        if (number > 1) {
            // "%%+ " continues the comment of the line before, so each further font gets a line of
            // its own.
            WriteChar('\r');
            WriteString("%%+ ");
        }
        WriteString(DscCommentText(name, "\r").c_str());
    }
}

void EGraphicsContextPostScript::DeleteDocumentFontLists()
{
    DeleteAllOtherRecordsOfTag(kPostScriptFontNameTag);
    DeleteAllOtherRecordsOfTag(kPostScriptDocumentFontTag);
}

// ---- Pages -----------------------------------------------------------------

namespace {

// Where the next byte of the output goes; -1 when it cannot be told.
int32_t PostScriptOutputPosition(VELMARFILE& file, const std::string* sink)
{
    // A memory sink takes precedence over the file, and its size is the position of the next byte.
    if (sink)
        return int32_t(sink->size());
    if (!PostScriptState.outputOpen)
        return -1;
    return file.Tell();
}

}  // namespace

void EGraphicsContextPostScript::WritePageStart(int16_t page)
{
    char number[16];
    SafeSprintf(number, sizeof number, "%d", int(page));
    WriteString("%%Page:");
    WriteString(" ");
    WriteString("1");
    WriteString(" ");
    WriteString(number);
    WriteString("\r\n");
    // The "begin" and "save" here are undone by WritePostScriptPageEnd, so the two must be written
    // in pairs, for repeated tiles too.
    WriteString("StavioDict begin\r\n");
    WriteString("save /StvState exch def\r\n");
}

void EGraphicsContextPostScript::BuildTiling(int16_t page, PostScriptTiling& tiling) const
{
    // The reset leaves both margins at their defaults, as nothing below sets them. The copy lets
    // all tiles of a page use the same print options.
    tiling = PostScriptTiling();
    tiling.paperWidth = float(PrintOptions.paperWidth);
    tiling.paperHeight = float(PrintOptions.paperHeight);
    GetPageSizePoints(page, &tiling.pageWidth, &tiling.pageHeight);
    tiling.landscape = PrintOptions.landscape;
    tiling.centre = PrintOptions.centre;
    tiling.tile = PrintOptions.tile;
}

int16_t EGraphicsContextPostScript::PlaceTile(const PostScriptTiling& tiling, int16_t index)
{
    float paperW = tiling.paperWidth;
    float paperH = tiling.paperHeight;
    float marginW = tiling.marginWidth;
    float marginH = tiling.marginHeight;
    if (tiling.landscape) {
        // Landscape is worked out with the sheet's sides exchanged; the rotation further down
        // turns the result onto the real sheet.
        std::swap(paperW, paperH);
        std::swap(marginW, marginH);
    }
    const float stepW = paperW - marginW;
    const float stepH = paperH - marginH;
    int32_t columns = 1;
    int32_t rows = 1;
    // Paper no larger than the overlap has no step to tile by: the page is
    // placed on one sheet.
    if (tiling.tile && stepW > 0.0f && stepH > 0.0f &&
        (tiling.pageWidth > paperW || tiling.pageHeight > paperH)) {
        // Neighbouring sheets overlap by the margin. A page 1188 wide on paper 612 wide with a
        // margin of 36 has a step of 576 and needs (1188 - 36) / 576 = 2 columns, which cover 612
        // + 576 = 1188.
        columns = std::max<int32_t>(1, int32_t(std::ceil((tiling.pageWidth - marginW) / stepW)));
        rows = std::max<int32_t>(1, int32_t(std::ceil((tiling.pageHeight - marginH) / stepH)));
    }
    const int32_t count = columns * rows;
    // An index outside the grid places nothing, and the 0 returned ends the tiling.
    if (index < 0 || index >= count)
        return 0;
    const float coveredW = paperW + stepW * float(columns - 1);
    const float coveredH = paperH + stepH * float(rows - 1);
    float rotation = 0.0f;
    float tx = 0.0f;
    float ty;
    if (tiling.landscape) {
        // After a turn of -90 degrees the page's x axis runs down the sheet, so the page is moved
        // back by the covered width to land on it.
        rotation = -90.0f;
        tx = -coveredW;
    }
    if (tiling.tile) {
        // Page y grows upwards, so counting from the end puts the top row first. With 2 columns
        // and 2 rows, tile 0 gives 3 / 2 = 1 and moves the page down by one step; tiles 2 and 3
        // give 0.
        const int32_t fromEnd = count - index - 1;
        ty = -stepH * float(fromEnd / columns);
        if (tiling.landscape)
            tx += stepW * float(fromEnd % columns);
        else
            tx -= stepW * float(index % columns);
    } else {
        // An untiled page is aligned with the top of the paper: 792 less a page height of 700
        // moves it up by 92. A centred page starts from 0 and receives (792 - 700) / 2 = 46 below.
        ty = tiling.centre ? 0.0f : paperH - tiling.pageHeight;
    }
    if (tiling.centre) {
        ty += (coveredH - tiling.pageHeight) / 2.0f;
        tx += (coveredW - tiling.pageWidth) / 2.0f;
    }
    // Rotation is written first because tx and ty are measured along the turned axes.
    if (rotation != 0.0f)
        PutRotate(rotation);
    if (tx != 0.0f || ty != 0.0f)
        PutTranslate(tx, ty);
    // 0 can stand for "no more tiles" because tile 0 is placed by BeginPage and is never a next
    // one.
    return (tiling.tile && index + 1 < count) ? int16_t(index + 1) : int16_t(0);
}

bool EGraphicsContextPostScript::BeginPage(int16_t page, uint16_t options)
{
    WritePageStart(page);
    ForgetHardPen();
    if (options == 0) {
        BuildTiling(page, PostScriptState.tiling);
        PostScriptState.nextTile = PlaceTile(PostScriptState.tiling, 0);
        // Taken after the tile has been placed, so the repeated body does not contain this tile's
        // shift. The "newpath" and gray setting that follow do belong to it.
        PostScriptState.pageBodyStart = PostScriptOutputPosition(outputFile, memorySink);
    } else {
        // Clears what an earlier page may have left, so no tiles are repeated for this one.
        PostScriptState.nextTile = 0;
    }
    WriteString("newpath");
    WriteChar('\r');
    PutGray(0.0f);
    WriteChar('\r');
    return true;
}

namespace {

void WritePostScriptPageEnd(EGraphicsContextPostScript& context, bool showPage)
{
    if (showPage)
        context.WriteString("showpage\r\n");
    // StvState was defined in StavioDict, so it has to be looked up before "end" removes that
    // dictionary from the stack.
    context.WriteString("StvState restore\r\n");
    context.WriteString("end\r\n");
}

}  // namespace

bool EGraphicsContextPostScript::EndPage(int16_t page, uint16_t options)
{
    // Taken before the page end is written, so the body copied for other tiles stops after the
    // last drawing.
    const int32_t bodyEnd = PostScriptOutputPosition(outputFile, memorySink);
    WritePostScriptPageEnd(*this, options == 0);
    ForgetHardPen();
    if (options != 0)
        return true;
    return WriteRemainingTiles(page, bodyEnd);
}

bool EGraphicsContextPostScript::WriteRemainingTiles(int16_t page, int32_t bodyEnd)
{
    const int32_t bodyStart = PostScriptState.pageBodyStart;
    while (PostScriptState.nextTile != 0) {
        // The page start contains the "save", so it must come before the tile is placed; the
        // "restore" at the page end then undoes the shift.
        WritePageStart(page);
        PostScriptState.nextTile = PlaceTile(PostScriptState.tiling, PostScriptState.nextTile);
        // An unknown position is -1 and fails here, but only when a further tile is due; a page on
        // one sheet never gets this far.
        if (bodyStart < 0 || bodyEnd < bodyStart)
            return false;
        if (memorySink) {
            // Copied out first, because appending to the sink can move the storage that the body
            // is read from.
            const std::string body = memorySink->substr(size_t(bodyStart), size_t(bodyEnd - bodyStart));
            WriteBytes(body.data(), int32_t(body.size()));
        } else if (PostScriptState.outputOpen) {
            uint8_t block[kPostScriptTileCopyBlock];
            for (int32_t at = bodyStart; at < bodyEnd;) {
                // A body of 10000 bytes is copied as 4096, 4096 and 1808.
                const int32_t n = std::min(kPostScriptTileCopyBlock, bodyEnd - at);
                // Reading moves the file position, so for each block the end is noted, the block
                // read, and the end sought again before writing. It is asked anew each time
                // because the file has grown by the last block.
                const int32_t end = outputFile.Tell();
                if (end < 0 || outputFile.Seek(at) != 0 || outputFile.Read(block, n) != 0 ||
                    outputFile.Seek(end) != 0 || !WriteBytes(block, n))
                    return false;
                at += n;
            }
        }
        WritePostScriptPageEnd(*this, true);
    }
    return true;
}
