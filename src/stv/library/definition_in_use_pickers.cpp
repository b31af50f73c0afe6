// The replacement pickers of the in-use question whose grids need the rest
// of the program's dialogs: the executable-shape grid and the custom-line
// grid, each choosing one item.
#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/library/definition_management.h"
#include "velmar/shapes/custom_line.h"

namespace {

bool PickExecShape(HWND parent, uint16_t* number)
{
    SelectionDialogItem item{*number, kExecShapeItemKind};
    if (!DoExecShapeSelectDialog(parent, &item, nullptr, true))
        return false;
    *number = item.id;
    return true;
}

bool PickCustomLine(HWND parent, uint16_t* number)
{
    SelectionDialogItem item{*number, kCustomLineTag};
    if (!DoSmartLineStylesSelectDialog(parent, &item, nullptr, true))
        return false;
    *number = item.id;
    return true;
}

}  // namespace

void RegisterDefinitionInUsePickers()
{
    SetDefinitionInUsePicker(kExecShapeItemKind, &PickExecShape);
    SetDefinitionInUsePicker(kCustomLineTag, &PickCustomLine);
}
