// The host's audio track as the audio engine the page drawer reads (clip ids
// are the file ids, the overviews the peaks).
#pragma once

class AudioEngine;

// The track's engine while the host has an audio track; null otherwise.
AudioEngine* GetHostTrackEngine();
