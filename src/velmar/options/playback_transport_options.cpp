/*
 * Keeps the transport's start, end, velocity and swing settings as plain globals, while the tempo
 * and its beat unit sit together in one static object behind accessor functions. The single-value
 * getters and setters go through SetDocumentBaseTempo and GetDocumentBaseTempo, so there is one
 * stored pair and no second copy to keep in step.
 */
#include "velmar/options/playback_transport_options.h"

namespace {
constexpr int16_t kDefaultPlaybackTempo = 96;
constexpr int32_t kDefaultTempoBeatUnit = 1024;
constexpr int16_t kDefaultBaseKeyVelocity = 64;
}  // namespace

int32_t PlaybackStartMode = kPlaybackStartCounter;
MeasPos PlaybackStartPosition{1, 0};
int16_t PlaybackStartPass = 1;
MeasPos PlaybackEndPosition{kLastMeasure, 0};
int16_t PlaybackEndPass = 0;
uint8_t PlaybackPlayToEnd = 1;
int16_t BaseKeyVelocity = kDefaultBaseKeyVelocity;
int16_t PlaybackBaseKeyVelocity = kDefaultBaseKeyVelocity;
int16_t PlaybackSwing = 0;

int16_t GetPlaybackTempo()
{
    int16_t tempo = 0;
    int32_t beatUnit = 0;
    GetDocumentBaseTempo(&tempo, &beatUnit);
    return tempo;
}

int32_t GetPlaybackTempoBeatUnit()
{
    int16_t tempo = 0;
    int32_t beatUnit = 0;
    GetDocumentBaseTempo(&tempo, &beatUnit);
    return beatUnit;
}

void SetPlaybackTempo(int16_t tempo)
{
    // The pair is written as a whole, so the current beat unit is read back and passed along
    // unchanged.
    SetDocumentBaseTempo(tempo, GetPlaybackTempoBeatUnit());
}

void SetPlaybackTempoBeatUnit(int32_t beatUnit)
{
    SetDocumentBaseTempo(GetPlaybackTempo(), beatUnit);
}

void ResetPlaybackTransportOptions()
{
    // These assignments repeat the initialisers of the globals above, so a new default has to be
    // entered in both places.
    PlaybackStartMode = kPlaybackStartCounter;
    PlaybackStartPosition = MeasPos(1, 0);
    PlaybackStartPass = 1;
    PlaybackEndPosition = MeasPos(kLastMeasure, 0);
    PlaybackEndPass = 0;
    PlaybackPlayToEnd = 1;
    BaseKeyVelocity = kDefaultBaseKeyVelocity;
    PlaybackBaseKeyVelocity = kDefaultBaseKeyVelocity;
    PlaybackSwing = 0;
}

namespace {

struct DocumentBaseTempo {
    int16_t tempo = kDefaultPlaybackTempo;
    int32_t beatUnit = kDefaultTempoBeatUnit;
};

DocumentBaseTempo& TheDocumentBaseTempo()
{
    // Being created on first use, the pair already holds its defaults when another source file's
    // initialiser asks for the tempo during start-up.
    static DocumentBaseTempo base;
    return base;
}

}  // namespace

void SetDocumentBaseTempo(int16_t tempo, int32_t beatUnit)
{
    TheDocumentBaseTempo().tempo = tempo;
    TheDocumentBaseTempo().beatUnit = beatUnit;
}

void GetDocumentBaseTempo(int16_t* tempo, int32_t* beatUnit)
{
    // Either pointer may be null when the caller wants just the other value.
    if (tempo)
        *tempo = TheDocumentBaseTempo().tempo;
    if (beatUnit)
        *beatUnit = TheDocumentBaseTempo().beatUnit;
}
