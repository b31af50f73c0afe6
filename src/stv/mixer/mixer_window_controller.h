// The mixer window's controller as the editing commands reach it: after
// staves were added or removed the mixer shows its channel strips again.
// The mixer window registers its controller while it is open; with no
// mixer window open there is nothing to refresh. UI thread only.
#pragma once

class MixerWindowController {
public:
    virtual ~MixerWindowController() = default;
    // Rebuilds the strips from the document's staves.
    virtual void RefreshFromStaves() = 0;
};

// The open mixer window's controller; null when none is open.
MixerWindowController* GetMixerWindowController();
// The mixer window registers itself when it opens and null when it closes.
void SetMixerWindowController(MixerWindowController* controller);
// Tells the open mixer window, if any, that the staves changed.
void RefreshMixerAfterStaffChange();
