/*
 * Writes pages of the current score as picture files, either for a given path with the outcome
 * returned as text, or through dialogs with the outcome shown in message boxes. Both ways fill an
 * ExportSettings and hand it to RunExport, which judges success by the files found on disk. The
 * file name in the settings is literal when numbered is 0 and a printf-style pattern when it is 1.
 * A name must go through NumberedName first and PatternOf second, and through PatternOf once,
 * because a second pass would double its '%' signs again.
 */
#include "stv/pagetools/page_picture_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/stat.h>

#include "stv/dialogs/graphic_export_options_dialog.h"
#include "stv/pagetools/graphic_export_region.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/graphic_export.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/image_export.h"
#include "win32/commdlg.h"
#include "win32/path_map.h"
#include "win32/winuser.h"

namespace {

// Answered when either the options dialog or the Save dialog is cancelled.
constexpr int32_t kCancelled = -20;
constexpr char kPageNumberMark = '#';

std::string Lower(std::string text)
{
    // The cast matters for names with bytes above 127: std::tolower is undefined for negative
    // values other than EOF.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A page-number pattern for the export's printf-style file names: the
// name's own '%' signs doubled, the first run of '#' the page number.
std::string PatternOf(const std::string& name)
{
    std::string escaped;
    for (char c : name) {
        // A file called "50%#.png" becomes "50%%#.png", so that formatting gives the single '%'
        // back instead of reading it as a conversion.
        if (c == '%')
            escaped += '%';
        escaped += c;
    }
    // The mark is expanded in a copy, so a failed expansion still answers the untouched escaped
    // name.
    std::string pattern = escaped;
    if (!ExpandPageNumberMark(pattern, PictureKindOfPath(name)))
        return escaped;
    return pattern;
}

// The name with the page-number mark before its extension, when it has none.
std::string NumberedName(const std::string& name)
{
    // A mark the user placed stays where it is. Otherwise "song.png" becomes "song#.png", and
    // "song", having no extension, becomes "song#".
    if (name.find(kPageNumberMark) != std::string::npos)
        return name;
    const size_t dot = GraphicExportExtensionDot(name);
    if (dot == std::string::npos)
        return name + kPageNumberMark;
    return name.substr(0, dot) + kPageNumberMark + name.substr(dot);
}

// The parts of the graphics state that RunExport puts back after an export.
struct Snapshot {
    GState state;
    int32_t resolutionX;
    int32_t resolutionY;
};

// The picture files of a run are found by their page names: a page counts
// as written when its file is there, not empty and no older than the run.
bool WrittenSince(const std::string& path, time_t start)
{
    // A file left from an earlier run fails the time test, and one that was created but never
    // filled fails the size test. Times are compared in whole seconds.
    struct stat info {};
    const std::string posix = StvPosixPath(path.c_str());
    return stat(posix.c_str(), &info) == 0 && info.st_size > 0 && info.st_mtime >= start;
}

std::string PageFileOf(const ExportSettings& settings, int16_t page)
{
    // An unnumbered name is not a pattern and must not be formatted: a '%' in it stands for
    // itself.
    if (!settings.numbered)
        return settings.fileName;
    char name[kExportNameSize] = {};
    FormatPageFileName(settings.fileName, page, name, sizeof name);
    return name;
}

// Runs the export over the settings' pages with the program's graphics
// state kept: the window goes on drawing as it did. Answers the pages whose
// files were written, when the settings name them; -1 otherwise.
int32_t RunExport(int32_t kind, const ExportSettings& settings, const EPSExportSettings& eps, bool interactive)
{
    const auto kept = std::make_unique<Snapshot>(
        Snapshot{GlobalGState, ScreenGraphicsContext.deviceResolutionX, ScreenGraphicsContext.deviceResolutionY});
    // Taken before the exporter exists, so that no file of this run can look older than the run.
    const time_t start = time(nullptr);
    {
        // The inner block destroys the exporter before the graphics state is restored and the
        // files are checked, so nothing its destructor does to that state outlasts the run.
        std::unique_ptr<ExportGraphic> exporter;
        if (kind == kExportKindEps)
            exporter.reset(new ExportEPS(nullptr, ERECT(), kind, settings, eps));
        else
            exporter.reset(new ExportNativeGraphic(nullptr, ERECT(), kind, settings));
        ExportGraphicPages(*exporter, GlobalGState.GetOutputKind(), interactive);
    }
    GlobalGState = kept->state;
    ScreenGraphicsContext.deviceResolutionX = kept->resolutionX;
    ScreenGraphicsContext.deviceResolutionY = kept->resolutionY;
    if (!settings.fileName[0])
        return -1;
    int32_t written = 0;
    // Zero leaves an end of the range open: 0 and 0 mean the first page to the last one.
    const int16_t first = settings.firstPage != 0 ? settings.firstPage : int16_t(1);
    const int16_t last = settings.lastPage != 0 ? settings.lastPage : GetPageCount();
    // The counter is wider than the page numbers, so stepping past a last page of 32767 ends the
    // loop instead of overflowing.
    for (int32_t page = first; page <= last; ++page)
        if (WrittenSince(PageFileOf(settings, int16_t(page)), start))
            ++written;
    return written;
}

}  // namespace

int32_t PictureKindOfPath(const std::string& path)
{
    const size_t dot = GraphicExportExtensionDot(path);
    // The extension is compared with its dot, so "Score.TIFF" is cut to ".TIFF", lowered and found
    // as TIFF. A name without an extension has no kind.
    if (dot == std::string::npos)
        return -1;
    const std::string extension = Lower(path.substr(dot));
    if (extension == ".eps")
        return kExportKindEps;
    if (extension == ".png")
        return kExportKindPng;
    if (extension == ".tif" || extension == ".tiff")
        return kExportKindTiff;
    if (extension == ".jpg" || extension == ".jpeg")
        return kExportKindJpeg;
    return -1;
}

std::string PagePicturePath(const std::string& path, int32_t page, int32_t pageCount)
{
    const bool marked = path.find(kPageNumberMark) != std::string::npos;
    // A single page without a mark keeps the path exactly as given, '%' signs included.
    if (!marked && pageCount <= 1)
        return path;
    const std::string pattern = PatternOf(NumberedName(path));
    char name[kExportNameSize] = {};
    FormatPageFileName(pattern.c_str(), int16_t(page), name, sizeof name);
    return name;
}

PagePictureExport ExportPagesAsPictures(const std::string& path, int32_t resolution, bool interactive)
{
    // The checks below run before anything is written; each failure returns with zero pages and
    // the reason in problem.
    PagePictureExport result;
    const int32_t kind = PictureKindOfPath(path);
    if (kind < 0) {
        result.problem = "pictures are written as .eps, .png, .tif or .jpg files: " + path;
        return result;
    }
    if (CurrentDocumentNumber <= 0) {
        result.problem = "no score is open";
        return result;
    }
    const int16_t pages = GetPageCount();
    if (pages <= 0) {
        result.problem = "the score has no pages";
        return result;
    }
    const std::string named = pages > 1 || path.find(kPageNumberMark) != std::string::npos ? NumberedName(path) : path;
    const std::string pattern = named == path && pages <= 1 ? path : PatternOf(named);
    // A name of exactly kExportNameSize characters is refused too, because the terminating null
    // needs a place.
    if (pattern.size() >= size_t(kExportNameSize)) {
        result.problem = "the file name is too long: " + path;
        return result;
    }
    ExportSettings settings;
    // A resolution of zero or less falls back to 300.
    settings.resolution = uint16_t(resolution > 0 ? resolution : 300);
    settings.firstPage = 1;
    settings.lastPage = pages;
    settings.wholePage = 1;
    settings.numbered = pattern != path ? 1 : 0;
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", pattern.c_str());
    // This is a copy, so the flag change below does not reach the program's own EPS settings. Of
    // the stored flags the preview choice alone is kept.
    EPSExportSettings eps = GetEPSExportSettings();
    eps.epsFlags = uint16_t(kExportEpsFlagEps | (eps.epsFlags & kExportEpsFlagPreview));
    result.pages = RunExport(kind, settings, eps, interactive);
    // A cancelled or partly failed export shows up here as a count below the number of pages.
    if (result.pages < pages) {
        const std::string first = PagePicturePath(path, 1, pages);
        result.problem = pages == 1 ? "the picture file " + first + " could not be written"
                                    : std::to_string(result.pages) + " of " + std::to_string(pages) +
                                          " pages were written (" + first + " …)";
    }
    return result;
}

int32_t RunExportPagesCommand(HWND owner)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    const int16_t pages = GetPageCount();
    int32_t kind = GetGraphicExportFormat();
    // References, unlike the copy in ExportPagesAsPictures: what the dialog and the code below
    // write stays in the program's settings after the export.
    ExportSettings& settings = GetExportSettings();
    EPSExportSettings& eps = GetEPSExportSettings();
    settings.SetDefaults();
    settings.firstPage = 0;
    settings.lastPage = 0;
    settings.wholePage = 1;
    settings.region = nullptr;
    GraphicExportDialogContext context;
    context.kind = &kind;
    context.page = &settings;
    context.eps = &eps;
    // A document without a file path is named by its title instead.
    context.documentPath = row.file.GetPath()[0] ? row.file.GetPath() : row.title;
    PostScriptGraphicsContext.GetPageSizePoints(1, &context.pageWidthPoints, &context.pageHeightPoints);
    if (!RunGraphicExportOptionsDialog(owner, context))
        return kCancelled;
    // Reached after the dialog is confirmed, so cancelling keeps the stored format.
    SetGraphicExportFormat(kind);
    // In a score of 5 pages, 0 and 0 give 1 to 5, and 2 to 9 is cut to 2 to 5. A first page of 7
    // lies past the end and is refused below.
    const int16_t first = settings.firstPage != 0 ? settings.firstPage : int16_t(1);
    const int16_t last = settings.lastPage != 0 ? std::min(settings.lastPage, pages) : pages;
    if (first < 1 || first > last) {
        MessageBoxA(owner, "The pages to export are not pages of this score.", "Export Pages",
                    MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // The resolved range is stored, so RunExport counts the same pages that wanted is worked out
    // from.
    settings.firstPage = first;
    settings.lastPage = last;
    // "Ask for each file name": the name is asked for once, in the Save
    // dialog; several pages take their numbers before its extension.
    if (!settings.fileName[0]) {
        std::string offered = DefaultGraphicExportName(context.documentPath, nullptr, kind);
        // The Save dialog offers a name without the mark; NumberedName puts one back below when
        // there are several pages.
        const size_t mark = offered.rfind(kPageNumberMark);
        if (mark != std::string::npos)
            offered.erase(mark, 1);
        char path[kExportNameSize] = {};
        std::snprintf(path, sizeof path, "%s", offered.c_str());
        const std::string extension = GraphicExportKindExtension(kind);
        // The dialog expects pairs of null-terminated strings closed by an extra null. The nulls
        // are added as single characters because a string literal would be cut at its first one.
        // For ".png" the first pair is "Pictures (*.png)" and "*.png". The string must outlive the
        // dialog call, which reads it through a pointer.
        const std::string filter = std::string("Pictures (*") + extension + ")" + '\0' + "*" + extension + '\0' +
                                   "All files" + '\0' + "*" + '\0' + '\0';
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFile = path;
        dialog.nMaxFile = sizeof path;
        dialog.lpstrFilter = filter.c_str();
        // The default extension is passed without its dot, hence the step of one character.
        dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str() + 1;
        dialog.lpstrTitle = "Export Pages";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetSaveFileNameA(&dialog))
            return kCancelled;
        // A single page keeps the chosen name as typed, since it will not be formatted.
        const std::string chosen = last > first ? PatternOf(NumberedName(path)) : std::string(path);
        if (chosen.size() >= sizeof settings.fileName) {
            MessageBoxA(owner, "The file name is too long.", "Export Pages", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        settings.numbered = last > first ? 1 : 0;
        std::snprintf(settings.fileName, sizeof settings.fileName, "%s", chosen.c_str());
    }
    // A name for several pages without a page-number mark would have each
    // page written over the one before: the number goes before its extension.
    if (settings.fileName[0] && !settings.numbered && last > first) {
        const std::string pattern = PatternOf(NumberedName(settings.fileName));
        settings.numbered = 1;
        std::snprintf(settings.fileName, sizeof settings.fileName, "%s", pattern.c_str());
    }
    const int32_t written = RunExport(kind, settings, eps, true);
    InvalidateRect(owner, nullptr, FALSE);
    // Pages 2 to 4 make 3 files: three found answer 0, while two found show "2 of 3 pages were
    // written." and answer -1.
    const int32_t wanted = last - first + 1;
    if (written < 0 || written == wanted)
        return 0;
    const std::string text = written == 0 ? "The picture file " + PageFileOf(settings, first) + " could not be written."
                                          : std::to_string(written) + " of " + std::to_string(wanted) +
                                                " pages were written.";
    MessageBoxA(owner, text.c_str(), "Export Pages", MB_OK | MB_ICONEXCLAMATION);
    return -1;
}
