#include "stv/mixer/mixer_window_controller.h"

namespace {

MixerWindowController* openController = nullptr;

}  // namespace

MixerWindowController* GetMixerWindowController()
{
    return openController;
}

void SetMixerWindowController(MixerWindowController* controller)
{
    openController = controller;
}

void RefreshMixerAfterStaffChange()
{
    if (MixerWindowController* controller = GetMixerWindowController())
        controller->RefreshFromStaves();
}
