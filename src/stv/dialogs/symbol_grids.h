// The two pickers on the selection grid that show single characters: the
// 256 codes of one font, and the document's articulation definitions.
#pragma once

#include <cstdint>

#include "stv/dialogs/select_dialog.h"
#include "velmar/records/fontspec.h"

// One character of the font drawn with its baseline at a device point on
// the current graphics context; nothing without a context or a size.
void DrawCharacterAt(const FONTSPEC& font, uint8_t character, int32_t x, int32_t baseline);
// The device ascent of the font realised on the current graphics context;
// 0 when it cannot be realised.
int32_t RealisedAscent(const FONTSPEC& font);

// Dialog templates and title strings of the two pickers.
constexpr int32_t kSymbolSelectTemplate = 61067;
constexpr int32_t kSymbolSelectTitle = 7034;
constexpr int32_t kArticSelectTitle = 7036;
// The font name shown under the symbol grid, and its check box.
constexpr int32_t kSymbolSelectFontName = 14;
constexpr int32_t kSymbolSelectCheck = 16;
constexpr int32_t kSymbolSelectExtra = 49;

// How large a glyph of the font is at a point size (device pixels); the
// symbol grid asks it for its cell size.
typedef void (*SymbolGlyphMeasure)(int32_t pointSize, int32_t* glyphWidth, int32_t* glyphHeight);

// 0.75 / z when z > 0, else 1 - z.
double SymbolSizeFactor(int32_t zoom);
// The font size times the factor, rounded half away from zero.
int32_t SymbolDisplayedPointSize(int32_t fontSize, int32_t zoom);
// The zoom levels that keep the displayed size between 8 and 80 points. A
// size of 0 or less has the one level 0.
void SymbolZoomRange(int32_t fontSize, int32_t* minimum, int32_t* maximum);
// Rows and columns of cells that fit the client area, each at least 1, and
// never more than 256 cells: a grid over that shrinks both ways down to 256
// or just below, and then takes one more column.
void SymbolGridSize(int32_t clientWidth, int32_t clientHeight, int32_t cellWidth, int32_t cellHeight,
                    int16_t* rows, int16_t* columns);

class SymbolSelectDialog : public SelectDialog {
public:
    SymbolSelectDialog(uint8_t character, int16_t fontSize, SymbolGlyphMeasure measure);
    // The dialog to run over the font: glyphs are measured and drawn on the
    // screen graphics context.
    SymbolSelectDialog(HWND parent, uint8_t character, const FONTSPEC& font);

    using SelectDialog::Init;
    void Init(HWND dialog, bool restoreZoom) override;
    void SetupAnchors() override;
    bool HandleCommand(int32_t controlId, bool shiftDown) override;
    int32_t GetTemplateID() const override { return kSymbolSelectTemplate; }
    uint16_t GetZoomSettingKey() const override { return 621; }
    uint16_t GetWindowSettingKey() const override { return 622; }
    // The character at the displayed size after the label width, on the
    // baseline below the label; then the code as the number label.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    void SetupZoomRange() override;
    void SetLabelSize(int32_t width, int32_t height);
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    bool BuildItemList() override { return true; }
    SelectionDialogItem GetItemAt(int32_t index) const override;
    int32_t FindItem(const SelectionDialogItem& item) const override;
    int32_t GetRecordKind() const override { return 1; }
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    int32_t GetItemCount() const override { return 256; }
    int32_t GetZoomMinimum() const { return zoomMinimum; }
    int32_t GetZoomMaximum() const { return zoomMaximum; }

private:
    // The displayed font with its screen-only effect cleared.
    FONTSPEC DisplayedFont() const;
    void MeasureOnScreen(int32_t* glyphWidth, int32_t* glyphHeight) const;

    bool checked = false;
    FONTSPEC font{};
    int16_t fontSize;
    SymbolGlyphMeasure measure;
};

// The symbol grid over the font; true with the chosen code in `character`.
bool DoSymbolSelectDialog(HWND parent, uint8_t* character, const FONTSPEC& font);

// Where an articulation's symbols go in its cell: the flag word's bits
// 0x2000 and 0x4000 choose the main symbol, the flipped one, or both.
struct ArticCellSymbols {
    bool main = false;
    bool flipped = false;
    int32_t mainBaseline = 0;     // baseline of a character symbol
    int32_t flippedBaseline = 0;
};
ArticCellSymbols ArticCellLayout(uint16_t flags, const RECT& cell);

class ArticSelectDialog : public SelectDialog {
public:
    ArticSelectDialog(const SelectionDialogItem& selection, bool singleSelect);
    ArticSelectDialog(HWND parent, const SelectionDialogItem& selection, bool singleSelect);

    void SetupZoomRange() override;
    int32_t GetRecordKind() const override { return 121; }
    void GetGridSize(int16_t* rows, int16_t* columns) override;
    uint16_t GetZoomSettingKey() const override { return 603; }
    uint16_t GetWindowSettingKey() const override { return 604; }
    // The number label, then the main or flipped symbol or both, as
    // character or fitted shape.
    bool DrawItem(HDC dc, int32_t index, const SelectionDialogItem& item, const RECT& cell) override;
    // The metatools that name two definitions follow them when they change
    // places.
    void SwapItemReferences(int32_t a, int32_t b) override;
    void RemoveItemReferences(const SelectionDialogItem& item, int32_t index) override;
};

// The articulation grid; true for OK with the chosen item in `item`.
// `changed` (when given) says whether definitions were changed, whatever the
// outcome.
bool DoArticSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect);
