// The smart shape tool's choices: which shape kind a sub-tool (or a letter
// key held while clicking) creates, how each kind attaches, the custom line
// style new lines take, and the data a smart-shape handle carries.
#pragma once

#include <cstdint>

#include "velmar/util/eangle.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"

constexpr int32_t kSmartShapeToolFamily = STID_SmartShapes;
constexpr int32_t kFirstSmartShapeSubTool = STID_SmartSlur;
constexpr int32_t kLastSmartShapeSubTool = STID_SmartCustomLine;

// The kind a tool creates; `present` is always set, `kind` is -1 for a tool
// that creates none.
struct ShapeKindChoice {
    uint8_t present = 0;
    int32_t kind = -1;
    int16_t spare = 0;
};

// The attachment modes.
enum : int32_t {
    kSsAttachMeasure = 0,
    kSsAttachEntry = 1,
    kSsAttachNote = 2,
    kSsAttachLyric = 3,
};

// How the entry-attached kinds attach; set at program start and never
// changed.
struct SmartShapeAttachModes {
    int32_t glissando = kSsAttachNote;
    int32_t slurs = kSsAttachEntry;
    int32_t bendAngle = kSsAttachEntry;
    int32_t bendCurve = kSsAttachNote;
    int32_t hyphen = kSsAttachLyric;
    int32_t wordExtension = kSsAttachLyric;
};
extern SmartShapeAttachModes SmartShapeAttach;

// The document's default custom line styles of the four line kinds (0 in a
// new document).
struct SmartShapeLineStyleDefaults {
    int16_t glissando = 0;
    int16_t tabSlide = 0;
    int16_t bendCurve = 0;
    int16_t customLine = 0;
};
extern SmartShapeLineStyleDefaults SmartShapeLineStyles;

// The kind for a creating click. With `tool` 0 and Alt up, a held letter key
// decides first (the slur keys by the slur setting alone); otherwise, or
// with none held, the sub-tool (the current one for `tool` 0). `upperSide`
// tells whether the click lies above its staff's middle.
void GetShapeKindForTool(ShapeKindChoice& out, bool upperSide, int16_t spare, int32_t tool);
// The same choice from the given sub-tool and slur setting, with the held
// key's character (0 for none): what GetShapeKindForTool reads from the
// keyboard and the document.
int32_t ShapeKindFor(int32_t subTool, char heldKey, bool upperSide, int32_t slurSetting);
// The held-key characters in the order they are tested.
extern const char SmartShapeHeldKeys[];
// The first of them held now, 0 when none.
char FindHeldSmartShapeKey();

// -1 without a choice; the mode of the kind otherwise.
int32_t GetAttachMode(const ShapeKindChoice& choice);
// The document's default line style of a kind or sub-tool; false (and 0)
// for those without one.
bool GetDefaultLineStyleForKind(int32_t kind, int16_t* style);
bool GetDefaultLineStyleForTool(int32_t tool, int16_t* style);

// The slur placement choice of a menu command (1-4), 0 for any other.
int32_t SlurPlacementFromCommand(int32_t command);

// A smart-shape handle's direction and the drawing scales in force when it
// was made.
class SmartShapeAuxData : public SELAUXDATA {
public:
    SmartShapeAuxData() = default;
    SmartShapeAuxData(const EANGLE& angle, float scaleX, float scaleY) : angle(angle), scaleX(scaleX), scaleY(scaleY)
    {
    }
    SmartShapeAuxData(const SmartShapeAuxData&) = default;
    SmartShapeAuxData& operator=(const SmartShapeAuxData&) = default;
    SELAUXDATA* Clone() const override;
    // Copies the three words from another smart-shape handle's data only.
    bool AssignFrom(const SELAUXDATA& other) override;

    EANGLE angle;
    float scaleX = 100.0f;
    float scaleY = 100.0f;
};
