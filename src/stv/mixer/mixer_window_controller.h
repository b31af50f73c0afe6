// The mixer window's controller as the document's changes reach it: it
// hears the instrument list model's notices, and when the model rebuilds
// its rows (staves came or went, another document became current) the
// mixer shows its channel strips again; no editing command has to tell it.
// The mixer window registers its controller while it is open; with no mixer
// window open there is nothing to refresh. UI thread only.
#pragma once

#include "velmar/mixer/mixer_controller.h"

class MixerWindowController : public MixerController {
public:
    // Rebuilds the strips from the document's staves.
    virtual void RefreshFromStaves() = 0;
    void OnModelRebuilt(int32_t) override { RefreshFromStaves(); }
};

// The open mixer window's controller; null when none is open.
MixerWindowController* GetMixerWindowController();
// The mixer window registers itself when it opens and null when it closes;
// it becomes (and stops being) the mixer the model's notices go to.
void SetMixerWindowController(MixerWindowController* controller);
