// Pages of the current score written as picture files: File > Export Pages
// and the command line's --export-pages. EPS goes through the PostScript
// output, PNG, TIFF and JPEG are drawn at the export resolution into a
// bitmap. Each page makes a file of its own: a one-page score the name
// given, a longer one that name with the page number before its extension
// ("song-1.png", "song-2.png"). UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "resources/resource_ids.h"
#include "win32/wintypes.h"

constexpr uint32_t kExportPagesCommand = ID_FILE_EXPORT_PAGES;

// The picture kind (kExportKindEps, ...Png, ...Tiff, ...Jpeg) that a path's
// extension names: .eps, .png, .tif or .tiff, .jpg or .jpeg, in any case;
// -1 for any other.
int32_t PictureKindOfPath(const std::string& path);

// The file that page `page` of a score of `pageCount` pages is written to.
std::string PagePicturePath(const std::string& path, int32_t page, int32_t pageCount);

struct PagePictureExport {
    int32_t pages = 0;    // pages written
    std::string problem;  // why the export failed; empty when every page was written
};

// Writes every page of the current score to `path` (its kind from its
// extension) at `resolution` dots per inch (images only). With `interactive`
// the export's progress dialog shows and can cancel it.
PagePictureExport ExportPagesAsPictures(const std::string& path, int32_t resolution, bool interactive);

// The File menu's command: asks for the name (the score's title with ".png"
// to start with; the filter chosen names the kind of a name without an
// extension) and exports. 0 when written, -20 when the Save dialog was
// cancelled, -1 when nothing or not every page was written (the problem has
// been shown).
int32_t RunExportPagesCommand(HWND owner);
