#include "stv/tools/stv_tool_manager.h"

SCStvToolManager& GetToolManager()
{
    static SCStvToolManager manager;
    return manager;
}
