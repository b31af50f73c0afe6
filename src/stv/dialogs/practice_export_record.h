// The practice-product export record of a document (other record 219): a
// header of eleven words (word 0 the item count), the items, and four texts.
// Load falls back to the defaults when the header is short; Save stores
// everything inside one undoable edit, an empty text removing the stored
// one. A view of the practice settings (TXPSettings). UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "resources/resource_ids.h"

constexpr uint16_t kPracticeExportTag = 219;
constexpr int32_t kPracticeExportUndo = IDS_PRACTICE_EXPORT_UNDO;
constexpr int kPracticeExportHeaderWords = 11;
constexpr int kPracticeExportTexts = 4;
constexpr uint32_t kPracticeExportTextLimit = 4096;

struct PracticeExportRecord {
    int16_t header[kPracticeExportHeaderWords] = {};
    std::vector<int16_t> items;
    std::string texts[kPracticeExportTexts];

    // The list emptied, the header's reset words set (words 3, 5 and 7 keep
    // their values) and the texts emptied.
    void Reset();
    // True when the header was read whole; a short header resets the record.
    bool Load();
    // False when the items could not be stored (the count then becomes 0).
    bool Save();
};
