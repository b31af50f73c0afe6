// What the smart-shape placement dialog edits and remembers: the chosen
// kind and situation row, the four-row situation list with its scroll
// range, the end-point style tables with the copies Cancel puts back, the
// typed offsets, the factory restore of the editable ends, the preview's
// drag steps and hit regions, and where the preview puts its notes. The
// dialog window drives this state; everything here is plain data.
#pragma once

#include <cstdint>

#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_style_pairs.h"

// The dialog's kinds (the style-pair families).
constexpr int32_t kPlacementKinds = 4;
constexpr int32_t kPlacementVisibleRows = 4;

// The offset items.
enum : int32_t {
    kPlacementStartX = 5,
    kPlacementStartY = 7,
    kPlacementEndX = 9,
    kPlacementEndY = 11,
};

// Kept from one run of the dialog to the next.
struct SmartShapePlacementMemory {
    int32_t unit = 0;
    int32_t kind = kStylePairSlur;
    int32_t row = 1;
    int32_t topRow = 1;
};
extern SmartShapePlacementMemory SmartShapePlacementMemo;

// A device rectangle of the preview.
struct PlacementRegion {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class SmartShapePlacementState {
public:
    // The list and the draw context from the remembered kind, row and top
    // row; the live tables copied into the backups.
    void Open();
    // The list back to the first row of another kind; the edits are applied
    // first.
    void SelectKind(int32_t kind);
    // The list's selection; the edits are applied first. False for a row
    // the kind does not have.
    bool SelectRow(int32_t row);
    // Up (-1) or Down (+1): the selection moves one row, the four-row
    // window following it.
    void MoveSelection(int32_t step);
    // Scroll codes: 0 line up, 1 line down, 2 page up, 3 page down, 4 to
    // `position`. True when the top row moved.
    bool Scroll(int32_t code, int32_t position);
    int32_t ScrollMin() const { return 1; }
    // The scroll range's top: count - 3, never below 1.
    int32_t ScrollMax() const;
    bool ScrollEnabled() const { return rowCount > kPlacementVisibleRows; }

    // The selected pair; null without one.
    const STYLE_PAIR* Pair() const;
    bool StartEditable() const;
    bool EndEditable() const;
    // The style record an offset item edits; null when its end is not
    // editable.
    SSCONNECTROW* StyleOfItem(int32_t item) const;

    // A typed value (VVPU) waiting in its item until the item is applied.
    void TypeValue(int32_t item, double vvpu);
    // The item's typed value into its style record; true when it changed.
    bool ApplyEdit(int32_t item);
    void ApplyEdits();

    // OK: the edits applied, the choices remembered; true.
    bool Ok();
    // Cancel: the choices remembered and every table back from its backup;
    // false.
    bool Cancel();
    // The selected pair's editable ends back to their factory records.
    void RestoreFactory();

    // The preview's drag steps (VVPU since the last accepted step): false
    // for a zero step; true on a pair without a style record.
    bool StepStart(int32_t dx, int32_t dy);
    bool StepEnd(int32_t dx, int32_t dy);
    bool StepBoth(int32_t dx, int32_t dy);

    // The three hit regions of the preview from the ends' device x, the
    // client size and the scale factor.
    void ComputeRegions(int32_t startX, int32_t endX, int32_t width, int32_t height, double factor);

    int32_t kind = kStylePairSlur;
    int32_t rowCount = 0;
    int32_t topRow = 1;
    int32_t selectedRow = 1;
    int32_t cursorRow = 1;
    uint8_t closing = 0;
    PlacementRegion regions[3];
    SSDRAWCONTEXT_SLUR slurContext;
    SSDRAWCONTEXT_TABSLIDE tabSlideContext;
    SSDRAWCONTEXT_GLISSANDO glissandoContext;
    SSDRAWCONTEXT_BENDCURVE bendCurveContext;
    // What the preview's last drawing reported of its first and last note.
    ENTREPORT previewReports[2];

private:
    void ResetList(int32_t newKind, int32_t row, int32_t top);
    void SetDrawContext();
    void Remember();
    bool StepEnd(bool end, int32_t dx, int32_t dy);

    SSCONNECTROW slurBackup[kSlurConnectionRows] = {};
    SSCONNECTROW tabSlideBackup[kTabSlideConnectionRows] = {};
    SSCONNECTROW glissandoBackup[kGlissandoConnectionRows] = {};
    SSCONNECTROW bendCurveBackup[kBendCurveConnectionRows] = {};
    struct Typed {
        bool pending = false;
        double value = 0.0;
    } typed[4];
};

// Where the preview puts note `index` of `notes` (VVPU from the usable
// area's left edge): evenly spaced by (usable - head) / (notes - 1), and a
// single note centred.
int32_t PlacementPreviewNoteX(int32_t usableWidth, int32_t headWidth, int32_t notes, int32_t index);
