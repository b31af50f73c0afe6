#include "velmar/placed/graphic_tool_state.h"

#include <map>
#include <memory>
#include <new>

#include "velmar/db/current_state.h"

namespace {

// Until documents keep a graphic cache of their own, the states are kept
// here by document number.
std::map<int16_t, std::unique_ptr<GraphicToolState>>& States()
{
    static std::map<int16_t, std::unique_ptr<GraphicToolState>> states;
    return states;
}

}  // namespace

bool GraphicToolState::ReleaseCaches()
{
    // No graphic instance outlives the release, so none stays selected.
    selectedCount = 0;
    reselect = 0;
    ++cacheReleases;
    return false;
}

GraphicToolState* GetDocumentGraphicList()
{
    const int16_t document = CurrentDocumentNumber;
    if (document <= 0)
        return nullptr;
    std::unique_ptr<GraphicToolState>& state = States()[document];
    if (!state)
        state.reset(new (std::nothrow) GraphicToolState(document));
    return state.get();
}

void DropDocumentGraphicList(int16_t document)
{
    States().erase(document);
}
