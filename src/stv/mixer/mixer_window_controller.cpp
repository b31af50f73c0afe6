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
    // A closing window leaves the model's mixer alone when that is not it.
    if (controller || GetMixerController() == openController)
        SetMixerController(controller);
    openController = controller;
}
