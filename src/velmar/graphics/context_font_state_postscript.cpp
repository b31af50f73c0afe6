// The font bookkeeping of a PostScript output job: which fonts are in the
// stream and the font save levels ("save" ... "restore" around a run of
// downloads) that free the printer memory of those fonts again, and the
// record of the PostScript names a document's fonts went out under.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "velmar/settings/settings_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/font_postscript_name.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/font_table.h"

namespace {

constexpr uint16_t kMaxPSFontsPerPageKeyId = 173;
constexpr uint16_t kIndependentPSPagesKeyId = 181;
constexpr SettingID kSettingMaxPSFontsPerPage = MakeSettingID(kSettingsSectionSettings, kMaxPSFontsPerPageKeyId);
constexpr SettingID kSettingIndependentPSPages = MakeSettingID(kSettingsSectionSettings, kIndependentPSPagesKeyId);
constexpr int kDefaultMaxPSFontsPerPage = 15;

// The document's lists of PostScript font names and the fonts they came from.
constexpr uint16_t kRecordedPostScriptNameTag = 4;
constexpr uint16_t kRecordedDocumentFontTag = 3;
constexpr int32_t kFontJobRecordedNameSize = 101;  // 100 characters and a terminator
constexpr int32_t kFontJobDocumentFontNameSize = 32;  // 31 characters and a terminator

PostScriptFontJob g_postScriptFontJob{};

bool WriteFontProgramOfContext()
{
    return PostScriptGraphicsContext.DownloadFontProgram();
}

PostScriptFontProgramWriter g_fontProgramWriter = WriteFontProgramOfContext;

bool FontJobInPostScriptOutput()
{
    return (GlobalGState.GetContextFlags() & kGStatePostScriptContextCurrent) != 0;
}

// One line of the stream: the literal and a line end.
void FontJobWriteLine(const char* text)
{
    PostScriptGraphicsContext.WriteString(text);
    PostScriptGraphicsContext.WriteString("\r\n");
}

// Around a download when pages depend on each other: the page's graphics
// state is put back before the font program and saved again after it.
void FontJobCloseGraphicsLevel()
{
    FontJobWriteLine("ldfctm");
    FontJobWriteLine("StvState restore");
    FontJobWriteLine("svfctm");
}

void FontJobReopenGraphicsLevel()
{
    FontJobWriteLine("save /StvState exch def");
    PostScriptGraphicsContext.ForgetHardPen();
    FontJobWriteLine("rstfctm");
}

}  // namespace

PostScriptFontJob& GetPostScriptFontJob()
{
    return g_postScriptFontJob;
}

void BeginPostScriptJob(bool downloadFonts)
{
    if (!FontJobInPostScriptOutput())
        return;
    PostScriptFontJob& job = g_postScriptFontJob;
    job.active = 1;
    job.downloadFonts = downloadFonts ? 1 : 0;
    const int limit = GetSettingInt(kSettingMaxPSFontsPerPage, kDefaultMaxPSFontsPerPage);
    job.maxFontsPerPage = int16_t(std::min(limit, kMaxDownloadedPostScriptFonts));
    job.independentPages =
        ((GlobalGState.GetOutputKind() & kOutputPrinter) || GetSettingBool(kSettingIndependentPSPages, true)) ? 1 : 0;
}

void EndPostScriptJob()
{
    if (!FontJobInPostScriptOutput())
        return;
    PostScriptFontJob& job = g_postScriptFontJob;
    job.active = 0;
    if (job.independentPages) {
        while (job.level > 0)
            PopPostScriptFontLevel();
    }
    job.downloadFonts = 0;
    PostScriptGraphicsContext.fontState.ForgetPostScriptFont();
}

void ResetPostScriptFontList()
{
    PostScriptFontJob& job = g_postScriptFontJob;
    for (int32_t i = 0; i < job.fontCount && i < kMaxDownloadedPostScriptFonts; ++i)
        job.fonts[i].downloaded = 0;
    job.fontCount = 0;
    job.level = 0;
}

void SetPostScriptFontProgramWriter(PostScriptFontProgramWriter writer)
{
    g_fontProgramWriter = writer ? writer : WriteFontProgramOfContext;
}

bool IsPostScriptJobActive()
{
    return g_postScriptFontJob.active != 0;
}

bool IsPostScriptFontDownloadOn()
{
    return g_postScriptFontJob.downloadFonts != 0;
}

void PushPostScriptFontLevel()
{
    PostScriptFontJob& job = g_postScriptFontJob;
    if (job.level >= kMaxPostScriptFontLevel)
        return;
    if (!job.independentPages)
        FontJobCloseGraphicsLevel();
    FontJobWriteLine("save /StvFontState exch def");
    if (!job.independentPages)
        FontJobReopenGraphicsLevel();
    ++job.level;
}

void PopPostScriptFontLevel()
{
    PostScriptFontJob& job = g_postScriptFontJob;
    if (job.level <= 0)
        return;
    FontJobWriteLine("StvFontState restore");
    if (!job.independentPages)
        FontJobWriteLine("save /StvState exch def");
    --job.level;
    // The restore freed every font downloaded inside the closed level.
    int16_t kept = 0;
    for (int16_t i = 0; i < job.fontCount && i < kMaxDownloadedPostScriptFonts; ++i) {
        if (job.fonts[i].level > job.level)
            job.fonts[i].downloaded = 0;
        else
            kept = int16_t(i + 1);
    }
    job.fontCount = kept;
}

bool DownloadPostScriptFont(const char* name)
{
    if (!name)
        return false;
    PostScriptFontJob& job = g_postScriptFontJob;
    for (int16_t i = 0; i < job.fontCount && i < kMaxDownloadedPostScriptFonts; ++i) {
        if (job.fonts[i].downloaded && std::strcmp(job.fonts[i].name, name) == 0)
            return true;
    }
    // A full level is closed, freeing its fonts, before the next one opens.
    while (job.level != 0 && job.fontCount >= job.maxFontsPerPage)
        PopPostScriptFontLevel();
    if (job.level == 0)
        PushPostScriptFontLevel();
    if (!job.downloadFonts) {
        PostScriptGraphicsContext.WriteString("\r\n");
        PostScriptGraphicsContext.WriteString("%%IncludeFont: ");
        PostScriptGraphicsContext.WriteString(name);
        PostScriptGraphicsContext.WriteString("\r\n");
        return false;
    }
    if (!job.independentPages)
        FontJobCloseGraphicsLevel();
    const bool downloaded = g_fontProgramWriter();
    if (!job.independentPages)
        FontJobReopenGraphicsLevel();
    if (!downloaded)
        return false;
    if (job.fontCount >= kMaxDownloadedPostScriptFonts)
        return true;
    DownloadedPostScriptFont& entry = job.fonts[job.fontCount++];
    entry = DownloadedPostScriptFont{};
    // A name the table cannot hold is reported; the entry stays nameless.
    CopyStringBounded(entry.name, sizeof entry.name, name, std::strlen(name));
    entry.level = job.level;
    entry.downloaded = 1;
    return true;
}

void RecordPostScriptFontName(const char* fontName, const char* psName)
{
    if (!psName || !*psName)
        return;
    // Names are kept to what a recorded name holds, so that a long one is
    // found again instead of being recorded anew each time.
    char wanted[kFontJobRecordedNameSize] = {};
    std::memcpy(wanted, psName, strnlen(psName, kFontJobRecordedNameSize - 1));
    uint16_t number = 1;
    for (; number < UINT16_MAX && OtherRecordExists(kRecordedPostScriptNameTag, number, 0); ++number) {
        char recorded[kFontJobRecordedNameSize] = {};
        LoadOtherString(kRecordedPostScriptNameTag, number, 0, recorded, sizeof recorded, nullptr);
        if (strcasecmp(recorded, wanted) == 0)
            return;
    }
    if (number == UINT16_MAX)
        return;
    SaveOtherString(kRecordedPostScriptNameTag, number, 0, wanted);
    SaveOtherString(kRecordedDocumentFontTag, number, 0, fontName ? fontName : "");
}

// Selects the current font in the PostScript output: its PostScript name,
// its download when the job downloads fonts, the record of the name in the
// document, and the selection at the size in output units.
void CONTEXTFONTSTATE::SelectPostScriptFont(EGraphicsContext&, int16_t fontId, float size, uint16_t effects,
                                            bool reencode)
{
    if (!IsPostScriptJobActive())
        return;
    // The key is set first: finding the PostScript name realises the font
    // again, which must find it selected rather than select it once more.
    psFontId = fontId;
    psPointSize = size;
    psEffects = effects;
    char name[kPostScriptFontNameSize] = {};
    if (GetPostScriptFontName(name, sizeof name))
        DownloadPostScriptFont(name);
    if (GlobalGState.GetOutputKind() & kOutputPostScript) {
        // The document's name of the font, cut to what the record keeps.
        char fontName[kFontJobRecordedNameSize] = {};
        FontNumToName(fontId, fontName, sizeof fontName, nullptr);
        fontName[kFontJobDocumentFontNameSize - 1] = '\0';
        RecordPostScriptFontName(fontName, name);
    }
    const float outputSize = float(ScreenGraphicsContext.deviceResolutionX) * size / 72.0f;
    char encoded[kPostScriptFontNameSize] = {};
    MakeEncodedFontName(encoded, sizeof encoded, name);
    PostScriptGraphicsContext.SelectFont(encoded, name, outputSize, reencode);
}
