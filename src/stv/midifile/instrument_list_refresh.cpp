/*
 * Passes the start or stop of playback to the instrument list window and the mixer, testing each
 * separately because either may be absent.
 */
#include "stv/midifile/instrument_list_refresh.h"

#include "stv/mixer/instrument_list_window.h"
#include "velmar/mixer/mixer_controller.h"

void TellInstrumentListPlaybackRunning(bool running)
{
    if (UInstrumentListWindow* list = GetInstrumentList())
        list->SetPlaying(running);
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyPlaybackRunning(running, 0);
}

void RefreshInstrumentListWindow() {}
