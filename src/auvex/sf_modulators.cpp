#include "auvex/sf_modulators.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "auvex/channel_copy.h"

namespace sf_modulators {

namespace {

// The fields of a source word.
constexpr uint16_t kIndexMask = 0x7F;
constexpr uint16_t kControllerFlag = 0x80;
constexpr uint16_t kNegativeFlag = 0x100;
constexpr uint16_t kBipolarFlag = 0x200;
constexpr int32_t kTypeShift = 10;
constexpr int32_t kLinear = 0, kConcave = 1, kConvex = 2, kSwitch = 3;
// General sources.
constexpr int32_t kNoteVelocity = 2, kNoteKey = 3, kPolyPressure = 10, kChannelPressure = 13, kPitchWheel = 14,
                  kPitchWheelSensitivity = 16;
constexpr uint16_t kTransformLinear = 0, kTransformAbsolute = 2;
// Semitones of sensitivity the pitch wheel's sensitivity source spans.
constexpr double kSensitivityRangeCents = 12700.0;
// A linked modulator's output over this is its share of the fed source.
constexpr double kLinkSpan = 32768.0;

constexpr uint16_t Source(int32_t index, bool controller, bool negative, bool bipolar, int32_t type)
{
    return uint16_t(index | (controller ? kControllerFlag : 0) | (negative ? kNegativeFlag : 0) |
                    (bipolar ? kBipolarFlag : 0) | (type << kTypeShift));
}

bool IsLinkSource(uint16_t source)
{
    return (source & (kControllerFlag | kIndexMask)) == kSourceLink;
}

bool IsUsableSource(uint16_t source)
{
    if ((source >> kTypeShift) > kSwitch)
        return false;
    const int32_t index = source & kIndexMask;
    if (source & kControllerFlag) {
        // Bank select, data entry, the LSB half and the parameter numbers
        // and channel-mode messages are not modulation sources.
        return !(index == 0 || index == 6 || (index >= 32 && index <= 63) || (index >= 98 && index <= 101) ||
                 index >= 120);
    }
    switch (index) {
    case 0: case kNoteVelocity: case kNoteKey: case kPolyPressure: case kChannelPressure: case kPitchWheel:
    case kPitchWheelSensitivity:
        return true;
    default:
        return false;
    }
}

bool IsModulatableTarget(uint16_t destination)
{
    if (destination >= kTargets)
        return false;
    switch (destination) {
    // Addresses (already turned into sample indices), instrument and
    // sample numbers, ranges, key and velocity substitutions, the loop
    // mode, the exclusive class and the root key.
    case 0: case 1: case 2: case 3: case 4: case 12: case 45: case 50:
    case 41: case 42: case 43: case 44: case 46: case 47: case 49: case 53: case 54: case 55: case 57: case 58:
    case 60:
        return false;
    default:
        return true;
    }
}

double Concave(double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    return std::clamp(-(20.0 / 96.0) * std::log10((1.0 - x) * (1.0 - x)), 0.0, 1.0);
}

double Convex(double x)
{
    return 1.0 - Concave(1.0 - x);
}

double Shape(int32_t type, double x)
{
    switch (type) {
    case kConcave: return Concave(x);
    case kConvex: return Convex(x);
    case kSwitch: return x >= 0.5 ? 1.0 : 0.0;
    default: return x;
    }
}

bool Identical(const ZoneModulator& a, const ZoneModulator& b)
{
    return a.source == b.source && a.destination == b.destination && a.amountSource == b.amountSource;
}

}  // namespace

bool IsUsable(uint16_t source, uint16_t destination, uint16_t amountSource, uint16_t transform)
{
    if (transform != kTransformLinear && transform != kTransformAbsolute)
        return false;
    if ((source >> kTypeShift) > kSwitch || (amountSource & kIndexMask) == kIndexMask)
        return false;
    if (!IsLinkSource(source) && !IsUsableSource(source))
        return false;
    return IsUsableSource(amountSource) && ((destination & kLinkFlag) || IsModulatableTarget(destination));
}

ModulatorList Defaults()
{
    struct Default {
        uint16_t source;
        uint16_t destination;
        int32_t amount;
        uint16_t amountSource;
    };
    static constexpr Default kSet[] = {
        {Source(kNoteVelocity, false, true, false, kConcave), 48, 960, kSourceNone},
        // Soft notes (64 and below) are darker, by up to two octaves: the
        // negative velocity switch as the amount source, the form banks
        // write when they replace this default.
        {Source(kNoteVelocity, false, true, false, kLinear), 8, -2400,
         Source(kNoteVelocity, false, true, false, kSwitch)},
        {Source(kChannelPressure, false, false, false, kLinear), 6, 50, kSourceNone},
        {Source(1, true, false, false, kLinear), 6, 50, kSourceNone},
        {Source(7, true, true, false, kConcave), 48, 960, kSourceNone},
        {Source(10, true, false, true, kLinear), 17, 500, kSourceNone},
        {Source(11, true, true, false, kConcave), 48, 960, kSourceNone},
        {Source(91, true, false, false, kLinear), 16, 200, kSourceNone},
        {Source(93, true, false, false, kLinear), 15, 200, kSourceNone},
        {Source(kPitchWheel, false, false, true, kLinear), kGenInitialPitch, 12700,
         Source(kPitchWheelSensitivity, false, false, false, kLinear)},
    };
    ModulatorList list;
    for (const Default& d : kSet)
        list.items[list.count++] = ZoneModulator{d.source, d.destination, d.amountSource, kTransformLinear, d.amount};
    return list;
}

ZoneModulator FromStored(const SfModulator& m)
{
    return ZoneModulator{m.source, m.destination, m.amountSource, m.transform, m.amount};
}

int32_t Supersede(ModulatorList& list, const ZoneModulator& m)
{
    if (!IsUsable(m.source, m.destination, m.amountSource, m.transform))
        return -1;
    for (int32_t i = 0; i < list.count; ++i) {
        if (Identical(list.items[i], m)) {
            list.items[i] = m;
            return i;
        }
    }
    if (list.count >= ModulatorList::kMaxModulators)
        return -1;
    list.items[list.count] = m;
    return list.count++;
}

int32_t AddRelative(ModulatorList& list, const ZoneModulator& m)
{
    if (!IsUsable(m.source, m.destination, m.amountSource, m.transform))
        return -1;
    for (int32_t i = 0; i < list.count; ++i) {
        if (Identical(list.items[i], m)) {
            list.items[i].amount += m.amount;
            return i;
        }
    }
    if (list.count >= ModulatorList::kMaxModulators)
        return -1;
    list.items[list.count] = m;
    return list.count++;
}

ModulatorList FromStoredZone(const SfModulator* stored, int32_t count)
{
    // Where each stored modulator went, so that links (stored positions)
    // become list positions.
    ModulatorList list;
    int32_t at[ModulatorList::kMaxModulators];
    int32_t kept = 0;
    for (int32_t i = 0; i < count && kept < ModulatorList::kMaxModulators; ++i, ++kept)
        at[kept] = Supersede(list, FromStored(stored[i]));
    for (int32_t i = 0; i < kept; ++i) {
        if (at[i] < 0 || !(stored[i].destination & kLinkFlag))
            continue;
        const int32_t target = stored[i].destination & ~kLinkFlag;
        ZoneModulator& m = list.items[at[i]];
        m.feeds = target < kept && at[target] >= 0 && at[target] != at[i] && IsLinkSource(list.items[at[target]].source)
                      ? at[target]
                      : -1;
    }
    // A loop of links feeds nothing: each modulator in one is cut off.
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t step = list.items[i].feeds;
        for (int32_t hops = 0; step >= 0 && hops <= list.count; ++hops) {
            if (step == i) {
                list.items[i].feeds = -1;
                break;
            }
            step = list.items[step].feeds;
        }
    }
    return list;
}

void MergeList(ModulatorList& into, const ModulatorList& from, bool relative)
{
    int32_t at[ModulatorList::kMaxModulators];
    for (int32_t i = 0; i < from.count; ++i)
        at[i] = relative ? AddRelative(into, from.items[i]) : Supersede(into, from.items[i]);
    for (int32_t i = 0; i < from.count; ++i) {
        const int32_t feeds = from.items[i].feeds;
        if (at[i] >= 0 && (from.items[i].destination & kLinkFlag))
            into.items[at[i]].feeds = feeds >= 0 && feeds < from.count ? at[feeds] : -1;
    }
}

ModulatorList Compose(const ModulatorList& instrument, const ModulatorList& preset)
{
    ModulatorList list = Defaults();
    MergeList(list, instrument, false);
    MergeList(list, preset, true);
    return list;
}

double SourceValue(uint16_t source, const ChannelCopy& channel, int32_t key, int32_t velocity, double none)
{
    const int32_t index = source & kIndexMask;
    // The raw value and the number of steps of its range: seven-bit values
    // take 128 steps, so that 64 is the centre of a bipolar source, and the
    // curves reach their ends at 0 and 127.
    double value = 0.0;
    double steps = 128.0;
    if (source & kControllerFlag) {
        value = channel.controllers[size_t(index)];
    } else {
        switch (index) {
        case 0: return none;
        case kNoteVelocity: value = std::clamp(velocity, 0, 127); break;
        case kNoteKey: value = std::clamp(key, 0, 127); break;
        case kChannelPressure: value = std::clamp(channel.pressure, 0, 127); break;
        case kPolyPressure: value = channel.keyPressure[size_t(std::clamp(key, 0, 127))]; break;
        case kPitchWheel:
            value = std::clamp(channel.bend, -8192, 8191) + 8192;
            steps = 16384.0;
            break;
        case kPitchWheelSensitivity:
            value = std::clamp(double(channel.bendRange), 0.0, kSensitivityRangeCents);
            steps = kSensitivityRangeCents;
            break;
        default: return 0.0;  // the link source: Sum feeds it
        }
    }
    const int32_t type = source >> kTypeShift;
    // Linear and switch sources read value / steps; the curves read the
    // value over its largest, so that a full controller is a full curve.
    const double largest = steps == kSensitivityRangeCents ? steps : steps - 1.0;
    double x = (type == kConcave || type == kConvex) ? value / largest : value / steps;
    x = std::clamp(x, 0.0, 1.0);
    if (source & kNegativeFlag)
        x = 1.0 - x;
    if (!(source & kBipolarFlag))
        return Shape(type, x);
    switch (type) {
    case kLinear: return 2.0 * x - 1.0;
    case kSwitch: return x >= 0.5 ? 1.0 : -1.0;
    default: {
        const double t = 2.0 * x - 1.0;
        return t >= 0.0 ? Shape(type, t) : -Shape(type, -t);
    }
    }
}

void Sum(const ModulatorList& list, const ChannelCopy& channel, int32_t key, int32_t velocity,
         double (&sums)[kTargets])
{
    std::fill(std::begin(sums), std::end(sums), 0.0);
    // Each modulator's output once; a linked one's output is asked for by
    // the modulator it feeds (the lists have no loops: FromStoredZone cut
    // them), so it waits until then.
    double outputs[ModulatorList::kMaxModulators];
    bool done[ModulatorList::kMaxModulators] = {};
    bool linked = false;
    for (int32_t i = 0; i < list.count; ++i)
        linked = linked || list.items[i].feeds >= 0;
    auto output = [&](auto& self, int32_t i, int32_t depth) -> double {
        if (done[i])
            return outputs[i];
        const ZoneModulator& m = list.items[i];
        double primary = 0.0;
        if (IsLinkSource(m.source)) {
            if (linked && depth < ModulatorList::kMaxModulators) {
                for (int32_t j = 0; j < list.count; ++j)
                    if (list.items[j].feeds == i)
                        primary += self(self, j, depth + 1) / kLinkSpan;
            }
            primary = std::clamp(primary, -1.0, 1.0);
        } else {
            primary = SourceValue(m.source, channel, key, velocity, 0.0);
        }
        double v = 0.0;
        if (primary != 0.0) {
            v = double(m.amount) * primary * SourceValue(m.amountSource, channel, key, velocity, 1.0);
            if (m.transform == kTransformAbsolute)
                v = std::fabs(v);
        }
        done[i] = true;
        outputs[i] = v;
        return v;
    };
    for (int32_t i = 0; i < list.count; ++i) {
        const ZoneModulator& m = list.items[i];
        if (m.destination & kLinkFlag)
            continue;  // fed into another modulator, or into nothing
        sums[m.destination] += output(output, i, 0);
    }
}

bool ReadsController(const ModulatorList& list, int32_t controller)
{
    const uint16_t wanted = uint16_t(kControllerFlag | (controller & kIndexMask));
    for (int32_t i = 0; i < list.count; ++i) {
        const ZoneModulator& m = list.items[i];
        if ((m.source & (kControllerFlag | kIndexMask)) == wanted ||
            (m.amountSource & (kControllerFlag | kIndexMask)) == wanted)
            return true;
    }
    return false;
}

}  // namespace sf_modulators
