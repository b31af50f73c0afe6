// The named paper sizes offered by the page-format and page-size dialogs:
// section "Page Sizes" of "pagesizes.txt" in the configuration folder, read
// by the page-size file reader (stv/wizards/page_sizes.h). Only each entry's
// name, width and height are taken here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kPaperSizesFileName = "pagesizes.txt";
constexpr const char* kPaperSizesSection = "Page Sizes";
// The entry after the named sizes: any other size.
constexpr int kOtherPaperSizeStringId = 7903;

struct PaperSize {
    std::string name;
    int32_t first = 0;   // the entry's first value (the portrait width)
    int32_t second = 0;  // its second value (the portrait height)
};

// The entries of the section in file order; none for text without it.
std::vector<PaperSize> ParsePaperSizes(const char* text, int32_t length);
// The user's configuration file (copied from the shared folder when the
// user has none); none when it is missing.
std::vector<PaperSize> LoadPaperSizes();
// Where the installation's copy lies: "Configuration/pagesizes.txt" beside
// the program.
std::string ShippedPaperSizesPath();

// The 1-based entry whose values are (smaller, larger), else the first whose
// values are (larger, smaller); count + 1 (the item for any other size) when
// neither is listed. Compared exactly in whole VVPU.
int FindPaperSize(const std::vector<PaperSize>& sizes, int32_t larger, int32_t smaller);
