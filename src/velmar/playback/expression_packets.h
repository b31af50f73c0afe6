// Expression play packets: a text or shape expression whose definition has
// a playback effect becomes either one message per target staff at its time
// (absolute values), or, when it follows an executable shape, a stream of
// relative changes read off the shape's outline step by step along the time
// axis. A full queue stops the builder at the exact target (and curve step);
// the resume state says where the next call goes on.
#pragma once

#include <cstdint>

#include "velmar/records/expression_defs.h"
#include "velmar/playback/note_packets.h"
#include "velmar/playback/play_packet.h"
#include "velmar/util/stvlist.h"

class SHAPEDEF;
struct ExecShapeRecord;

#pragma pack(push, 2)
// The playback description of an expression definition.
struct ExprPlayDescription {
    int32_t kind = 0;          // the packet kind: 1 tempo, 15, 192 patch, 240 system exclusive, ...
    int16_t value = 0;         // tempo, patch word 0, executable shape id of a curve, ...
    int16_t secondValue = 0;   // beat unit of a tempo, patch word 1
    int16_t dataWord = 0;
    uint8_t followsShape = 0;  // played as a curve
    uint8_t useBeatUnit = 0;   // a tempo uses the beat unit in secondValue
};
static_assert(sizeof(ExprPlayDescription) == 12);

// One staff an expression plays on.
struct SC_DynamicPlayData {
    int16_t staffIndex = 0;
    int16_t staff = 0;
    int16_t layer = kPlayPacketDefaultLayer;
    int16_t route = 0;  // negative: skipped
};
static_assert(sizeof(SC_DynamicPlayData) == 8);
#pragma pack(pop)

// Data words of a message: word 0 the number n (at most 4) of words fixed,
// words 1..n those words.
constexpr int32_t kExprMessageWordsMax = 4;
// Word 1 of a system-exclusive expression: which definition holds its text.
constexpr int16_t kExprSysExFromShape = 191;
constexpr int16_t kExprSysExFromText = 192;
// The kinds with their own packet forms (the tempo, kExprPlayTempo, with
// the definitions' playback types).
constexpr int32_t kExprPlayRestrike = 6;
constexpr int32_t kExprPlayMarker = 15;
constexpr int32_t kExprPlayPatchChange = 192;
constexpr int32_t kExprPlaySysEx = 240;
// A tempo's beat unit without (or outside) its own.
constexpr int32_t kExprDefaultBeatUnit = 1024;
// Outline units per step unit, and engine units per step along time.
constexpr int32_t kExprCurveUnitsPerStep = 36;
constexpr int32_t kExprCurveTimePerStep = 512;
// The longest system-exclusive message: 48 bytes of text between F0 and F7.
constexpr int32_t kExprSysExMaxBytes = 50;

struct ExpressionPlayRequest {
    ExprPlayDescription description;
    const ExecShapeRecord* execShape = nullptr;  // a curve's executable shape
    SHAPEDEF* outline = nullptr;                 // its shape, measured where it is read
    const int16_t* steps = nullptr;              // a curve's step list ending in 0; null: none
    const STVLIST<SC_DynamicPlayData>* targets = nullptr;
    int32_t time = 0;                            // engine time of the expression
    const int16_t* dataWords = nullptr;          // null: none fixed
    int32_t outputKind = 0;
    PlayRunWindow window;
    int32_t measureStart = 0;
    int32_t expressionNumber = 0;
    int32_t breakMode = 0;                       // the context of the user-break poll
};

// Sets the kind-specific data words and the count of one packet.
void FillExpressionPlayPacket(PLAYPACKET* packet, const ExprPlayDescription& description, const int16_t* dataWords,
                              bool curve, int16_t value, int32_t expressionNumber, int16_t measure);
// Fills the list with the packets of one message: for a system-exclusive
// expression the bytes read from its definition's text, none when the text
// does not read as hex bytes; otherwise one packet.
void BuildExpressionMessage(PLAYPACKET_LIST* list, const ExprPlayDescription& description, const int16_t* dataWords,
                            bool curve, int16_t value, int32_t expressionNumber, int16_t measure);
// The text as a system-exclusive message: F0, the hex byte pairs of the
// text (blanks between them allowed; a leading F0 and a trailing F7 of the
// text itself are not doubled), F7. False (length 0) for a text that is
// empty, holds anything else or does not fit.
bool ParseExpressionSysEx(const char* text, uint8_t* out, int32_t capacity, int32_t* length);

// Builds and queues the expression's packets; false when the queue refused
// one, the resume state then saying where to go on.
bool BuildExpressionPlayPackets(const ExpressionPlayRequest& request, PlayBuildResumeState& resume);
// BuildExpressionPlayPackets until it is done, letting the queue drain after
// each refusal; false when the user breaks off meanwhile.
bool QueueExpressionPlayback(const ExpressionPlayRequest& request, PlayBuildResumeState& resume);
