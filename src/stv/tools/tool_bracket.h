// The current tool is told around a command that works outside it: while
// a score window is current it is deactivated before and activated after,
// or (modal) gets the before- and after-modal messages. UI thread only.
#pragma once

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/util/music_window.h"

class ToolBracket {
public:
    enum Kind { kDeactivate, kModal };
    explicit ToolBracket(Kind kind) : kind_(kind)
    {
        if (!GetMusicWindowItem(kMusicWindowFrameItem))
            return;
        tool_ = ToolTable::FindTool(GetToolManager().GetCurrentTool());
        if (!tool_)
            return;
        if (kind_ == kDeactivate)
            tool_->SendDeactivate();
        else
            tool_->SendBeforeModalCommand();
    }
    ~ToolBracket()
    {
        if (!tool_)
            return;
        if (kind_ == kDeactivate)
            tool_->SendActivate();
        else
            tool_->SendAfterModalCommand();
    }
    ToolBracket(const ToolBracket&) = delete;
    ToolBracket& operator=(const ToolBracket&) = delete;

private:
    Kind kind_;
    StavioTool* tool_ = nullptr;
};
