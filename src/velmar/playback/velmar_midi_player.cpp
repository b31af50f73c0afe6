#include "velmar/playback/velmar_midi_player.h"

namespace {

std::vector<VelmarPlayedChord> g_velmarPlayerLog;
int32_t g_velmarPlayerPatchSends = 0;

}  // namespace

VelmarMidiPlayer::~VelmarMidiPlayer()
{
    Stop();
}

void VelmarMidiPlayer::Start()
{
    m_started = 1;
    m_timerRunning = 1;
}

void VelmarMidiPlayer::Stop()
{
    m_timerRunning = 0;
    m_started = 0;
}

void VelmarMidiPlayer::StartTimer()
{
    if (m_started)
        m_timerRunning = 1;
}

void VelmarMidiPlayer::StopTimer()
{
    m_timerRunning = 0;
}

void VelmarMidiPlayer::SendInitialPatches()
{
    if (m_started)
        ++g_velmarPlayerPatchSends;
}

void VelmarMidiPlayer::PlayChord(int16_t channel, int32_t count, const uint8_t* pairs)
{
    if (channel == -1 || count <= 0 || !pairs || !m_started)
        return;
    VelmarPlayedChord chord;
    chord.channel = channel;
    for (int32_t i = 0; i < count; ++i)
        chord.notes.emplace_back(pairs[2 * i], pairs[2 * i + 1]);
    g_velmarPlayerLog.push_back(std::move(chord));
}

std::vector<VelmarPlayedChord>& GetVelmarMidiPlayerLog()
{
    return g_velmarPlayerLog;
}

int32_t GetVelmarMidiPlayerPatchSends()
{
    return g_velmarPlayerPatchSends;
}

void ClearVelmarMidiPlayerLog()
{
    g_velmarPlayerLog.clear();
    g_velmarPlayerPatchSends = 0;
}
