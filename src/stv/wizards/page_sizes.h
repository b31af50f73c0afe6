// The named paper sizes: section "Page Sizes" of "pagesizes.txt" in the
// configuration folder, read through the configuration-file handle so that
// a user without the file gets the shared copy on first use. Each entry's
// key is the size's name, its value width "," height ";" then four margins
// separated by "," and an optional fifth value; lengths are inches unless a
// unit letter follows, read into whole VVPU (nearest). Entries are numbered
// from 1 in file order. This is the one reader of the file: the page-format
// dialogs and the wizards' size choosers both go through it.
#pragma once

#include <cstdint>

#include "stv/wizards/config_files.h"
#include "zalib/ini_store.h"
#include "resources/resource_ids.h"

constexpr const char* kPageSizesFileName = "pagesizes.txt";
constexpr const char* kPageSizesSection = "Page Sizes";
constexpr int32_t kConfigFilesFolderId = 17;
// The check of the file: the message and the folder's name it would give.
constexpr int kConfigFileMissingMessage = IDS_CONFIG_FILE_MISSING_MESSAGE;
constexpr int kConfigFilesFolderNameString = IDS_CONFIG_FILES_FOLDER_NAME;

// One entry's values in VVPU: the two lengths and the four margins with the
// signs the entry reader gives them, and the fifth value (margin 3 when the
// entry has none).
struct PageSizeValues {
    int32_t width = 0;
    int32_t height = 0;
    int32_t margin1 = 0;
    int32_t margin2 = 0;
    int32_t margin3 = 0;
    int32_t margin4 = 0;
    int32_t extra = 0;
};

// Splits an entry's value: the width up to ",", the height up to ";", the
// four margins up to ",", the fifth value only when text is left; every
// token skips its leading blanks. With `swap` the width and height change
// places. Margins 1 and 4 are the negated tokens. A malformed number reads
// as far as the measurement reader takes it.
PageSizeValues SplitPageSizeValue(const char* value, bool swap);

// The section's entry count; 0 without the section.
int32_t CountPageSizeEntries(const zaLib::IniStore& store);
// The values of entry `entry` (1-based); false, the outputs untouched, for a
// number outside 1 .. the entry count.
bool ReadPageSizeEntry(const zaLib::IniStore& store, int32_t entry, bool swap, int32_t* width, int32_t* height,
                       int32_t* margin1, int32_t* margin2, int32_t* margin3, int32_t* margin4, int32_t* extra);

// "pagesizes.txt" of the configuration folder, opened without creating it
// (a user's missing file is copied from the shared folder first), and a
// store read from it. The store is empty when the file is missing.
class PageSizeFile {
public:
    PageSizeFile();
    PageSizeFile(const PageSizeFile&) = delete;
    PageSizeFile& operator=(const PageSizeFile&) = delete;

    // Whether the file is there, checked without a message.
    bool Found() const;
    const zaLib::IniStore& Store() const { return store; }
    const ConfigFile& File() const { return file; }

private:
    ConfigFile file;
    zaLib::IniStore store;
};
