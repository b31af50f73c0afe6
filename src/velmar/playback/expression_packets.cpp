/*
 * Turns an expression with a playback effect into queued packets, either one message per target
 * staff or a run of changes sampled along a shape's outline. QueueExpressionPlayback repeats
 * BuildExpressionPlayPackets until it reports completion, and that call picks the message or the
 * curve builder. Packet contents come from FillExpressionPlayPacket, except that system-exclusive
 * text is parsed to bytes and split. PlayBuildResumeState carries the progress between calls: a
 * builder refused by the queue notes its target there and returns false. The next call needs the
 * same request and state, and a new expression must start with resuming at 0.
 */
#include "velmar/playback/expression_packets.h"

#include <cctype>
#include <cstring>

#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/patch_spec.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/user_break.h"

namespace {

constexpr int32_t kExprBeatUnitLowest = 129;
constexpr int32_t kExprBeatUnitHighest = 4096;
constexpr uint16_t kExprRestrikeFlags = kPlayPacketNote | 0x0002;
constexpr uint16_t kExprAbsoluteValue = 0x0001;
constexpr uint16_t kExprAddedValue = 0x0002;

// Clamps word 0 to 0..4, so loops over the fixed words stay within the message: 7 counts as 4,
// while -1 or a null pointer counts as 0.
int32_t ExprFixedWordCount(const int16_t* dataWords)
{
    if (dataWords == nullptr || dataWords[0] < 0)
        return 0;
    return dataWords[0] > kExprMessageWordsMax ? kExprMessageWordsMax : dataWords[0];
}

// Answers -1 for anything that is not a hex digit, the terminating zero included, which lets the
// parser test the second digit of a pair without a length check.
int32_t ExprHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A scale word: numerator high byte, denominator low byte (0 counts as 1).
void ExprSplitScale(uint16_t word, int32_t* numerator, int32_t* denominator)
{
    *numerator = word >> 8;
    *denominator = (word & 0xFF) ? (word & 0xFF) : 1;
}

// The curve's value at x, scaled: ((y / 36) x vn) / vd, as 16 bits.
int16_t ExprCurveValue(int32_t y, int32_t vn, int32_t vd)
{
    // Integer division drops the remainder twice, first to whole steps and then after scaling: y =
    // 100 at scale 3/2 gives 100 / 36 = 2, 2 * 3 = 6, 6 / 2 = 3.
    return int16_t(y / kExprCurveUnitsPerStep * vn / vd);
}

// Converts an outline position to engine time: x = 72 at scale 1/2 is 2 steps, 2 * 512 * 1 / 2 =
// 512. The product is formed in 64 bits because a long outline with a large numerator could exceed
// 32.
int32_t ExprCurveTime(int32_t x, int32_t tn, int32_t td)
{
    return int32_t(int64_t(x / kExprCurveUnitsPerStep) * kExprCurveTimePerStep * tn / td);
}

bool ExprLoadTarget(const ExpressionPlayRequest& request, int32_t index, SC_DynamicPlayData* out)
{
    return request.targets && request.targets->GetAt(index, out);
}

// Overwrites just the four addressing fields, so one prepared packet can serve every target in
// turn.
void ExprStampTarget(PLAYPACKET& packet, const SC_DynamicPlayData& target)
{
    packet.staffIndex = target.staffIndex;
    packet.staff = target.staff;
    packet.layer = target.layer;
    packet.route = target.route;
}

bool ExprBuildMessage(const ExpressionPlayRequest& request, PlayBuildResumeState& resume)
{
    // The window is tested relative to the measure start. An expression outside it counts as
    // finished, not as refused, so the caller does not retry it.
    if (!request.window.Contains(request.time - request.measureStart)) {
        resume.resuming = 0;
        return true;
    }
    // The list is rebuilt on a resumed call too. The saved piece index stays meaningful because
    // the same request yields the same pieces.
    PLAYPACKET_LIST list;
    BuildExpressionMessage(&list, request.description, request.dataWords, false, request.description.value,
                           request.expressionNumber, request.window.currentMeasure);
    list.templatePacket = PLAYPACKET();
    list.templatePacket.time = request.time - request.window.startOffset;
    list.templatePacket.kind = uint8_t(request.description.kind);
    list.templatePacket.flags = kExprAbsoluteValue;
    list.hasTemplate = 1;

    const int32_t targets = request.targets ? request.targets->GetCount() : 0;
    int32_t first = resume.resuming ? resume.targetIndex : 0;
    int32_t piece = resume.resuming ? resume.pieceIndex : 0;
    // The saved piece applies only to the target that was refused; the loop step sets it back to
    // 0, so each later target gets the whole message.
    for (int32_t t = first < 0 ? 0 : first; t < targets; ++t, piece = 0) {
        SC_DynamicPlayData target;
        if (!ExprLoadTarget(request, t, &target) || target.route < 0)
            continue;
        ExprStampTarget(list.templatePacket, target);
        if (!list.QueueAll(request.outputKind, &piece)) {
            resume.resuming = 1;
            resume.targetIndex = int16_t(t);
            resume.pieceIndex = int16_t(piece);
            return false;
        }
    }
    resume.resuming = 0;
    return true;
}

// Walks the outline step by step and queues the difference from the value last played. On a
// resumed call the position, values and step index are still those of the refused step, so the
// same delta is computed again and only the remaining targets receive it.
bool ExprBuildCurve(const ExpressionPlayRequest& request, PlayBuildResumeState& resume)
{
    if (request.execShape == nullptr || request.outline == nullptr) {
        resume.resuming = 0;
        return true;
    }
    const ExecShapeRecord& shape = *request.execShape;
    int32_t tn = 1, td = 1, vn = 1, vd = 1;
    ExprSplitScale(shape.GetTimeScale(), &tn, &td);
    ExprSplitScale(shape.GetValueScale(), &vn, &vd);
    // A list that begins with the terminator counts as no list; otherwise the 0 would be taken as
    // a step.
    const bool hasList = request.steps != nullptr && request.steps[0] != 0;

    if (!resume.resuming) {
        resume.repeatsLeft = shape.repeatCount;
        resume.shapePosition = 0;
        int32_t y = 0;
        request.outline->GetYIntercept(0, &y);
        resume.currentValue = ExprCurveValue(y, vn, vd);
        // Starting from 0 makes the first delta the curve's whole opening value: a curve opening
        // at 5 and moving to 7 sends 5, then 2.
        resume.previousValue = 0;
        resume.stepIndex = 0;
        resume.defaultStep = int16_t(shape.GetDefaultStep());
        resume.baseTime = request.time;
        resume.targetIndex = 0;
    }
    const int32_t rightEdge = request.outline->GetCachedBoundsRect().right;
    const int32_t targets = request.targets ? request.targets->GetCount() : 0;
    for (;;) {
        const int16_t delta = int16_t(resume.currentValue - resume.previousValue);
        if (delta != 0 || (shape.flags & kExecShapeEveryStep)) {
            PLAYPACKET packet;
            FillExpressionPlayPacket(&packet, request.description, request.dataWords, true, delta,
                                     request.expressionNumber, request.window.currentMeasure);
            const int32_t at = resume.baseTime + ExprCurveTime(resume.shapePosition, tn, td);
            packet.time = at - request.window.startOffset;
            packet.kind = uint8_t(request.description.kind);
            packet.flags = request.description.kind == kExprPlayRestrike ? kExprRestrikeFlags : kExprAddedValue;
            // A step outside the window queues nothing but still becomes the previous value below,
            // so the first packet inside the window carries only that step's own change.
            if (request.window.Contains(at - request.measureStart)) {
                for (int32_t t = resume.resuming ? resume.targetIndex : 0; t < targets; ++t) {
                    SC_DynamicPlayData target;
                    if (!ExprLoadTarget(request, t, &target) || target.route < 0)
                        continue;
                    ExprStampTarget(packet, target);
                    if (!QueueBuiltPlayPacket(packet, request.outputKind)) {
                        resume.resuming = 1;
                        resume.targetIndex = int16_t(t);
                        return false;
                    }
                }
            }
            resume.resuming = 0;
            resume.targetIndex = 0;
            // Updated only after all targets have been served. Doing it earlier would make a
            // resumed call see a delta of 0 and skip the targets still waiting.
            resume.previousValue = resume.currentValue;
        }
        resume.resuming = 0;

        int32_t step = hasList ? request.steps[resume.stepIndex] : resume.defaultStep;
        if (step < 1)
            step = 1;  // the outline is always walked forward
        resume.shapePosition += step * kExprCurveUnitsPerStep;

        int32_t y = 0;
        // No intercept means the position has passed the outline's end. A repeat count of 2
        // therefore plays the shape three times, and 0 plays it once.
        if (!request.outline->GetYIntercept(resume.shapePosition, &y)) {
            if (resume.repeatsLeft <= 0)
                break;
            --resume.repeatsLeft;
            // The next pass begins at the right edge, cut to whole steps, and not where the last
            // step landed: an edge at 100 adds 2 steps, 1024 at scale 1/1. The step index is not
            // reset, so a step list runs on across repeats.
            resume.baseTime += ExprCurveTime(rightEdge, tn, td);
            resume.shapePosition = 0;
            request.outline->GetYIntercept(0, &y);
        }
        resume.currentValue = ExprCurveValue(y, vn, vd);

        if (hasList) {
            ++resume.stepIndex;
            if (request.steps[resume.stepIndex] == 0) {
                if (shape.flags & kExecShapeStopAtListEnd)
                    break;
                // The list starts over at its first word: steps 2, 3, 0 put the positions at 0, 2,
                // 5, 7, 10 and so on.
                resume.stepIndex = 0;
            }
        }
    }
    resume.resuming = 0;
    return true;
}

}  // namespace

// Reads pairs of adjacent hex digits, skipping blanks and commas between pairs, then strips the
// text's own frame bytes and writes new ones. "F0 7E 01 F7" collects 4 bytes, keeps 7E 01 and
// answers a length of 4. The output is written only after every check has passed.
bool ParseExpressionSysEx(const char* text, uint8_t* out, int32_t capacity, int32_t* length)
{
    if (length)
        *length = 0;
    if (text == nullptr || out == nullptr || capacity < 2 || length == nullptr)
        return false;
    uint8_t bytes[kExprSysExMaxBytes] = {};
    int32_t count = 0;
    for (const char* p = text; *p;) {
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == ',') {
            ++p;
            continue;
        }
        // The second digit is read only if the first is valid, so the scan cannot run past the
        // terminator; an odd last digit fails the whole text.
        const int32_t high = ExprHexDigit(p[0]);
        const int32_t low = high < 0 ? -1 : ExprHexDigit(p[1]);
        if (low < 0 || count >= kExprSysExMaxBytes)
            return false;
        bytes[count++] = uint8_t(high * 16 + low);
        p += 2;
    }
    int32_t from = 0;
    int32_t to = count;
    if (from < to && bytes[from] == 0xF0)
        ++from;
    // The range test keeps a text of nothing but F0 from having that byte examined again as a
    // trailing F7; it then fails as empty.
    if (from < to && bytes[to - 1] == 0xF7)
        --to;
    if (from >= to || to - from + 2 > capacity)
        return false;
    for (int32_t i = from; i < to; ++i)
        if (bytes[i] & 0x80)
            return false;  // only data bytes travel inside the message
    out[0] = 0xF0;
    std::memcpy(out + 1, bytes + from, size_t(to - from));
    out[to - from + 1] = 0xF7;
    *length = to - from + 2;
    return true;
}

void FillExpressionPlayPacket(PLAYPACKET* packet, const ExprPlayDescription& description, const int16_t* dataWords,
                              bool curve, int16_t value, int32_t expressionNumber, int16_t measure)
{
    if (packet == nullptr)
        return;
    const int32_t n = ExprFixedWordCount(dataWords);
    // Counts the fixed words plus the value that follows them.
    packet->count = uint8_t(n + 1);
    switch (description.kind) {
    case kExprPlayTempo: {
        int32_t unit = kExprDefaultBeatUnit;
        if (description.useBeatUnit && description.secondValue >= kExprBeatUnitLowest &&
            description.secondValue <= kExprBeatUnitHighest)
            unit = description.secondValue;
        // The 32-bit rate travels as two 16-bit words, low half first: 0x00012345 becomes 0x2345
        // and 1.
        const uint32_t rate = uint32_t(TempoToTickRate(value, unit));
        packet->data[0] = int16_t(rate & 0xFFFF);
        packet->data[1] = int16_t(rate >> 16);
        break;
    }
    case kExprPlaySysEx:
        break;
    case kExprPlayMarker:
        packet->data[0] = int16_t(expressionNumber);
        packet->data[1] = measure;
        break;
    case kExprPlayPatchChange: {
        PatchSpec patch{description.value, description.secondValue};
        // On a curve the low byte of the value replaces the program; the bank word stays as the
        // definition gives it.
        if (curve)
            patch.SetProgram(uint8_t(value));
        packet->data[0] = patch.kindProgram;
        packet->data[1] = patch.bank;
        break;
    }
    default: {
        // Fixed words come first and the value follows: one fixed word 7 with value 64 gives 7,
        // 64, 0. Four fixed words leave no room, so the value is not placed.
        int16_t words[kExprMessageWordsMax + 2] = {};
        for (int32_t i = 1; i <= n; ++i)
            words[i] = dataWords[i];
        if (n < kExprMessageWordsMax)
            words[n + 1] = value;
        packet->data[0] = words[1];
        packet->data[1] = words[2];
        packet->data[2] = words[3];
        break;
    }
    }
}

void BuildExpressionMessage(PLAYPACKET_LIST* list, const ExprPlayDescription& description, const int16_t* dataWords,
                            bool curve, int16_t value, int32_t expressionNumber, int16_t measure)
{
    if (list == nullptr)
        return;
    if (description.kind != kExprPlaySysEx) {
        PLAYPACKET packet;
        FillExpressionPlayPacket(&packet, description, dataWords, curve, value, expressionNumber, measure);
        list->Add(packet);
        return;
    }
    // The message is the definition's text read as hex bytes.
    const int32_t n = ExprFixedWordCount(dataWords);
    const int16_t source = n >= 1 ? dataWords[1] : 0;
    // Any other source word, or an expression number outside 1..0x7FFF, leaves the list without
    // packets, and the message then queues nothing.
    if (source != kExprSysExFromText && source != kExprSysExFromShape)
        return;
    const uint16_t tag = source == kExprSysExFromText ? kTextExprDefTag : kShapeExprDefTag;
    char text[kTextExprDescriptionBytes] = {};
    if (expressionNumber <= 0 || expressionNumber > 0x7FFF)
        return;
    LoadOtherString(tag, uint16_t(expressionNumber), kTextExprDescriptionIncident, text, sizeof text, nullptr);
    // Forces a terminator, since the parser scans until it meets one.
    text[sizeof text - 1] = '\0';
    uint8_t bytes[kExprSysExMaxBytes] = {};
    int32_t length = 0;
    if (ParseExpressionSysEx(text, bytes, kExprSysExMaxBytes, &length))
        list->AppendSplitMessage(bytes, length);
}

bool BuildExpressionPlayPackets(const ExpressionPlayRequest& request, PlayBuildResumeState& resume)
{
    return request.description.followsShape ? ExprBuildCurve(request, resume) : ExprBuildMessage(request, resume);
}

bool QueueExpressionPlayback(const ExpressionPlayRequest& request, PlayBuildResumeState& resume)
{
    while (!BuildExpressionPlayPackets(request, resume)) {
        WaitForQueueRoom();
        if (PollUserBreak(request.breakMode, false)) {
            // Clears the resume mark so that the state starts afresh next time. Packets queued
            // before the break are not taken back here.
            resume.resuming = 0;
            return false;
        }
    }
    return true;
}
