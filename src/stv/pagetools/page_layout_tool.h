// PageLayoutTool: the tool that edits pages and staff systems as laid out.
// While it is the current tool its menu (19000) is on the menu bar: the
// system and page margin windows, each made once and then shown and hidden,
// and the page-size dialog.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "resources/resource_ids.h"

constexpr int32_t kPageLayoutMenuId = 19000;
enum : int32_t {
    kPageLayoutEditSystemMargins = ID_PAGE_LAYOUT_EDIT_SYSTEM_MARGINS,
    kPageLayoutEditPageMargins = ID_PAGE_LAYOUT_EDIT_PAGE_MARGINS,
    kPageLayoutPageSize = ID_PAGE_LAYOUT_PAGE_SIZE,
};

class PageLayoutTool : public StavioTool {
public:
    PageLayoutTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}

protected:
    // A real tool change puts the tool's menu on the menu bar, and takes it
    // off again; the tool's procedure, where one is registered, is told too.
    // Activation always succeeds.
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    // The menu's three commands; any other goes to the tool's procedure.
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    // A press on a system's staves in page view and a drag up or down moves
    // the system by as much on its page.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
};
