#include "velmar/datacheck/text_block_cleanup.h"

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"

namespace {

constexpr uint16_t kTextBlockTag = 183;
constexpr uint16_t kTextBlockTextKind = 2004;

}  // namespace

int32_t CountVisibleCharacters(const char* text)
{
    int32_t count = 0;
    const std::vector<CaretTextPiece> pieces = ScanCaretText(text);
    for (const CaretTextPiece& piece : pieces) {
        if (piece.kind == CaretTextPiece::kPlain)
            count += piece.length;
        else if (piece.length == 2 && text[piece.start + 1] == '^')
            ++count;  // a literal caret
    }
    return count;
}

int32_t CountTextBlockChars(int16_t blockId)
{
    if (blockId == 0)
        return 0;
    int16_t words[6] = {};
    if (!LoadOtherRecord(kTextBlockTag, uint16_t(blockId), 0, words, nullptr))
        return 0;
    const char* text = GetTextData(kTextBlockTextKind, uint16_t(words[0]));
    return text ? CountVisibleCharacters(text) : 0;
}

// The owners of text blocks (staves, groups, staff styles, page and measure
// texts, text expressions) are walked here as their record types arrive;
// until then neither operation changes the document.
void DeleteEmptyTextBlocks(bool) {}

void ClearMissingTextBlockRefs(bool) {}

void CleanUpTextBlocks(bool deleteEmpty, bool includeTextExprs)
{
    if (deleteEmpty)
        DeleteEmptyTextBlocks(includeTextExprs);
    else
        ClearMissingTextBlockRefs(includeTextExprs);
}
