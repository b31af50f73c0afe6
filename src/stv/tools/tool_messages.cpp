/*
 * Fills menu-command records from the live keyboard state and copies message records through the
 * virtual Clone, so code holding only a TM_DATA pointer still duplicates the whole derived record.
 */
#include "stv/tools/tool_messages.h"

#include <new>

TM_MENU_DATA::TM_MENU_DATA(int32_t command, bool fillModifiers) : command(command)
{
    if (fillModifiers) {
        // Keys are sampled once, here; a Clone carries these stored values and does not read the
        // keyboard again.
        control = GetModifierKeyState(2) ? 1 : 0;
        shift = GetModifierKeyState(1) ? 1 : 0;
        capsLock = GetModifierKeyState(3) ? 1 : 0;
    }
}

TM_DATA* TM_MENU_DATA::Clone() const
{
    // Null when memory runs out, so test the result; the caller owns the copy.
    return new (std::nothrow) TM_MENU_DATA(*this);
}

TM_DATA* TM_ITEM_NUDGE_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_NUDGE_DATA(*this);
}

TM_DATA* TM_ITEM_DRAG_BEGIN_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_DRAG_BEGIN_DATA(*this);
}

TM_DATA* TM_ITEM_DRAG_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_DRAG_DATA(*this);
}

TM_DATA* TM_ITEM_DRAG_END_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_DRAG_END_DATA(*this);
}

TM_DATA* TM_ITEM_CONTEXTMENU_DISPLAY_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_CONTEXTMENU_DISPLAY_DATA(*this);
}

TM_DATA* TM_ITEM_CONTEXTMENU_COMMAND_DATA::Clone() const
{
    return new (std::nothrow) TM_ITEM_CONTEXTMENU_COMMAND_DATA(*this);
}
