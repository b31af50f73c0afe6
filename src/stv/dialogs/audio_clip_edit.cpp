/*
 * Both functions ignore their arguments and answer false without touching anything.
 */
#include "stv/dialogs/audio_clip_edit.h"

bool EditAudioClip(HWND, int16_t, int16_t, int16_t)
{
    return false;
}

bool DeleteAudioClip(const ITEMREF&)
{
    return false;
}
