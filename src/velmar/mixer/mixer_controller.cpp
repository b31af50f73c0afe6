#include "velmar/mixer/mixer_controller.h"

namespace {
MixerController* mixerController = nullptr;
bool mixerWindowShown = false;
}  // namespace

MixerController* GetMixerController()
{
    return mixerController;
}

void SetMixerController(MixerController* controller)
{
    mixerController = controller;
}

void ShowMixerWindow(bool show)
{
    mixerWindowShown = show;
}

bool IsMixerWindowShown()
{
    return mixerWindowShown;
}
