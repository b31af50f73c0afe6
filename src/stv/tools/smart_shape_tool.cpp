/*
 * Works out which shape kind a click creates, how that kind attaches and which line style it
 * starts with. GetShapeKindForTool gathers the keyboard, the current tool and the slur setting and
 * hands them to ShapeKindFor, whose answer, packed in a ShapeKindChoice, can go on to
 * GetAttachMode. Both steps read the shared SmartShapeAttach, so the slur mode affects the kind as
 * well as the attachment. The handle data at the end copies itself for the selection code through
 * its base class.
 */
#include "stv/tools/smart_shape_tool.h"

#include <new>

#include "stv/tools/stv_tool_manager.h"
#include "velmar/options/slur_options.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/tool_key_messages.h"
#include "resources/resource_ids.h"

SmartShapeAttachModes SmartShapeAttach;
SmartShapeLineStyleDefaults SmartShapeLineStyles;

// S and V are resolved by ShapeKindFor itself and the other keys by kSubToolKinds. A key added
// here without a row there would be found as held and then ignored in favour of the sub-tool.
const char SmartShapeHeldKeys[] = "<>SLGDOKTE81BNCHRVA";

namespace {

// `upper` is the kind for a click on the upper side, `lower` for the rest; equal values make the
// side irrelevant. Key 8, for instance, gives 5 above and 4 below.
struct SubToolKinds {
    int32_t tool;
    int32_t upper;
    int32_t lower;
    char key;
};

// The sub-tools whose kind does not hang on the slur setting.
constexpr SubToolKinds kSubToolKinds[] = {
    {33202, 2, 2, '>'},   {33203, 3, 3, '<'},   {33204, 14, 14, 'T'}, {33205, 17, 17, 'E'},
    {33206, 5, 4, '8'},   {33207, 21, 20, '1'}, {33208, 18, 19, 'O'}, {33209, 22, 23, 'H'},
    {33210, 12, 13, 'K'}, {33211, 7, 6, 'R'},   {33212, 11, 11, 'L'}, {33213, 10, 10, 'D'},
    {33214, 25, 25, 'G'}, {33215, 28, 28, 'B'}, {33216, 27, 27, 'N'}, {33217, 26, 26, 'A'},
    {33218, 29, 29, 'C'},
};

constexpr int32_t kSolidSlurTool = STID_SmartSlur;
constexpr int32_t kDashedSlurTool = STID_SmartDashedSlur;

bool SlursEntryAttached()
{
    return SmartShapeAttach.slurs == kSsAttachEntry;
}

// A slur sub-tool's kind: down, up, or the automatic kind (entry-attached
// slurs with setting 0), the side deciding otherwise.
int32_t SlurToolKind(int32_t down, int32_t up, int32_t automatic, bool upperSide, int32_t setting)
{
    // The setting outranks attachment here, unlike in SlurKeyKind: with setting 1 and
    // entry-attached slurs the solid slur tool gives kind 1, while a held S gives 15.
    if (setting == -1)
        return down;
    if (setting == 1)
        return up;
    if (SlursEntryAttached())
        return automatic;
    return upperSide ? up : down;
}

// A held slur key: the automatic kind whenever slurs attach to entries,
// else by the setting alone.
int32_t SlurKeyKind(int32_t down, int32_t up, int32_t automatic, int32_t setting)
{
    if (SlursEntryAttached())
        return automatic;
    if (setting == -1)
        return down;
    if (setting == 1)
        return up;
    return automatic;
}

}  // namespace

int32_t ShapeKindFor(int32_t subTool, char heldKey, bool upperSide, int32_t slurSetting)
{
    if (heldKey == 'S')
        return SlurKeyKind(0, 1, 15, slurSetting);
    if (heldKey == 'V')
        return SlurKeyKind(8, 9, 16, slurSetting);
    if (heldKey != 0) {
        for (const SubToolKinds& row : kSubToolKinds) {
            if (row.key == heldKey)
                return upperSide ? row.upper : row.lower;
        }
    }
    if (subTool == kSolidSlurTool)
        return SlurToolKind(0, 1, 15, upperSide, slurSetting);
    if (subTool == kDashedSlurTool)
        return SlurToolKind(8, 9, 16, upperSide, slurSetting);
    for (const SubToolKinds& row : kSubToolKinds) {
        if (row.tool == subTool)
            return upperSide ? row.upper : row.lower;
    }
    // A kind of -1 is still a present choice to GetAttachMode, which returns -1 only when
    // `present` is 0.
    return -1;
}

char FindHeldSmartShapeKey()
{
    for (const char* key = SmartShapeHeldKeys; *key; ++key) {
        if (IsCharKeyDown(*key))
            return *key;
    }
    return 0;
}

void GetShapeKindForTool(ShapeKindChoice& out, bool upperSide, int16_t, int32_t tool)
{
    char held = 0;
    // A caller that names its tool gets that tool's kind whatever keys are down.
    if (tool == 0 && !GetModifierKeyState(7))
        held = FindHeldSmartShapeKey();
    const int32_t subTool = tool != 0 ? tool : GetToolManager().GetCurrentTool();
    out.present = 1;
    out.kind = ShapeKindFor(subTool, held, upperSide, GetDefaultSlurDirection());
    out.spare = 0;
}

int32_t GetAttachMode(const ShapeKindChoice& choice)
{
    if (!choice.present)
        return -1;
    switch (choice.kind) {
    case kSmartShapeTabSlide: return kSsAttachNote;
    case kSmartShapeGlissando: return SmartShapeAttach.glissando;
    case kSmartShapeBendAngled: return SmartShapeAttach.bendAngle;
    case kSmartShapeBendCurved: return SmartShapeAttach.bendCurve;
    case kSmartShapeLyricHyphen: return SmartShapeAttach.hyphen;
    case kSmartShapeWordExtension: return SmartShapeAttach.wordExtension;
    default:
        // Slur kinds share one mode, so they need no cases of their own; what remains attaches to
        // measures.
        return SMARTSHAPE::IsSlurType(int16_t(choice.kind)) ? SmartShapeAttach.slurs : kSsAttachMeasure;
    }
}

bool GetDefaultLineStyleForKind(int32_t kind, int16_t* style)
{
    int16_t found = 0;
    bool has = true;
    switch (kind) {
    case kSmartShapeGlissando: found = SmartShapeLineStyles.glissando; break;
    case kSmartShapeTabSlide: found = SmartShapeLineStyles.tabSlide; break;
    case kSmartShapeBendCurved: found = SmartShapeLineStyles.bendCurve; break;
    case kSmartShapeCustomLine: found = SmartShapeLineStyles.customLine; break;
    default: has = false; break;
    }
    // `style` may be null when the caller only asks whether the kind has a default.
    if (style)
        *style = found;
    return has;
}

bool GetDefaultLineStyleForTool(int32_t tool, int16_t* style)
{
    switch (tool) {
    case 33214: return GetDefaultLineStyleForKind(kSmartShapeGlissando, style);
    case 33217: return GetDefaultLineStyleForKind(kSmartShapeTabSlide, style);
    case 33215: return GetDefaultLineStyleForKind(kSmartShapeBendCurved, style);
    case 33218: return GetDefaultLineStyleForKind(kSmartShapeCustomLine, style);
    default:
        if (style)
            *style = 0;
        return false;
    }
}

int32_t SlurPlacementFromCommand(int32_t command)
{
    // The 15xxx ids are second ids for the same choices: 15165 and 24009 both give 2.
    switch (command) {
    case 24008: return 1;
    case 24009:
    case 15165: return 2;
    case 24010:
    case 15166: return 3;
    case 24011:
    case 15163: return 4;
    default: return 0;
    }
}

SELAUXDATA* SmartShapeAuxData::Clone() const
{
    // Gives null when memory runs out; otherwise the caller owns the copy.
    return new (std::nothrow) SmartShapeAuxData(*this);
}

bool SmartShapeAuxData::AssignFrom(const SELAUXDATA& other)
{
    // Data of another type fails the cast and leaves this object unchanged.
    const auto* source = dynamic_cast<const SmartShapeAuxData*>(&other);
    if (!source)
        return false;
    if (source != this)
        *this = *source;
    return true;
}
