// The lyric export dialog: the lyrics of the current document as one plain
// text in an edit box, which blocks are shown and whether hyphens and
// underscores stay, and the shown text (as the user may have edited it)
// saved to a file the user names. It reads the document only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kExportLyricsDialogId = IDD_EXPORT_LYRICS;
// Its controls.
enum : int32_t {
    kExportLyricsClose = 50498,
    kExportLyricsNumber = 50499,
    kExportLyricsText = 50500,
    kExportLyricsStrip = 50501,
    kExportLyricsSave = 50502,
    kExportLyricsBlocks = 50503,
};
// The list resource of the blocks combo box; its first entry is "All".
constexpr int32_t kExportLyricsBlockList = 50503;

class ExportLyricsDlg {
public:
    explicit ExportLyricsDlg(HWND parent) : parent(parent) {}
    // Runs the dialog; 1 when the text was saved, 0 otherwise.
    int32_t DoModal();

private:
    HWND parent;
};

// The text of a dialog item, however long.
std::string ReadItemText(HWND dialog, int item);
