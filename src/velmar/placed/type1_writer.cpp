#include "velmar/placed/type1_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/util/velmarfile.h"

namespace {

// The multipliers of the Type 1 encryptions.
constexpr uint32_t kType1CipherMultiplier = 52845;
constexpr uint32_t kType1CipherIncrement = 22719;

// Below this magnitude a truncated double converts to int64_t exactly.
constexpr double kType1ExactIntegerLimit = 9007199254740992.0;  // 2^53

constexpr char kType1HexDigits[] = "0123456789ABCDEF";

uint8_t Type1Encrypt(uint8_t plain, uint16_t& key)
{
    const uint8_t cipher = uint8_t(plain ^ (key >> 8));
    key = uint16_t((uint32_t(cipher) + key) * kType1CipherMultiplier + kType1CipherIncrement);
    return cipher;
}

}  // namespace

Type1Writer::Type1Writer(VELMARFILE* output) : file(output) {}

Type1Writer::Type1Writer(std::string* output) : sink(output) {}

void Type1Writer::SetMode(int32_t newMode)
{
    mode = newMode;
    if (mode == kCharString) {
        charStringKey = kCharStringSeed;
        charString.clear();
    }
}

void Type1Writer::Emit(uint8_t byte)
{
    if (sink)
        sink->push_back(char(byte));
    else if (file)
        file->WriteByte(byte);
}

void Type1Writer::PutByte(uint8_t byte)
{
    switch (mode) {
    case kPlain:
        Emit(byte);
        break;
    case kEexec: {
        const uint8_t cipher = Type1Encrypt(byte, eexecKey);
        Emit(uint8_t(kType1HexDigits[cipher >> 4]));
        Emit(uint8_t(kType1HexDigits[cipher & 0x0F]));
        break;
    }
    case kCharString:
        charString.push_back(Type1Encrypt(byte, charStringKey));
        break;
    default:
        break;
    }
}

void Type1Writer::PutBytes(const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return;
    // Into a string the bytes of a run go in one piece: a font program is
    // tens of kilobytes, and appending it a byte (or a hex digit) at a time
    // cost more than its encryption. A file still takes them byte by byte,
    // so that its write errors stay where they were.
    if (!sink || (mode != kPlain && mode != kEexec)) {
        for (size_t i = 0; i < count; ++i)
            PutByte(bytes[i]);
        return;
    }
    if (mode == kPlain) {
        sink->append(reinterpret_cast<const char*>(bytes), count);
        return;
    }
    const size_t at = sink->size();
    sink->resize(at + 2 * count);
    char* out = sink->data() + at;
    uint16_t key = eexecKey;
    const auto put = [&key](uint8_t plain, char* hex) {
        const uint8_t cipher = Type1Encrypt(plain, key);
        hex[0] = kType1HexDigits[cipher >> 4];
        hex[1] = kType1HexDigits[cipher & 0x0F];
    };
    // Four bytes a step: the loop's own test costs as much as a byte's
    // encryption in an instrumented build.
    size_t i = 0;
    for (; count - i >= 4; i += 4, out += 8) {
        put(bytes[i], out);
        put(bytes[i + 1], out + 2);
        put(bytes[i + 2], out + 4);
        put(bytes[i + 3], out + 6);
    }
    for (; i < count; ++i, out += 2)
        put(bytes[i], out);
    eexecKey = key;
}

void Type1Writer::PutText(const char* text, int32_t length)
{
    if (!text)
        return;
    const size_t count = length > 0 ? size_t(length) : std::strlen(text);
    PutBytes(reinterpret_cast<const uint8_t*>(text), count);
}

void Type1Writer::PutNumber(int16_t value)
{
    const int32_t v = value;
    if (v >= -107 && v <= 107) {
        PutByte(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
        const int32_t b0 = (v - 108) / 256 + 247;
        PutByte(uint8_t(b0));
        PutByte(uint8_t((v - 108) - (b0 - 247) * 256));
    } else if (v >= -1131 && v <= -108) {
        const int32_t b0 = (-v - 108) / 256 + 251;
        PutByte(uint8_t(b0));
        PutByte(uint8_t((-v - 108) - (b0 - 251) * 256));
    } else {
        // The five-byte form holds every 16-bit value, the extremes too, so
        // that no number of a charstring is ever dropped.
        const uint32_t bits = uint32_t(v);
        PutByte(255);
        PutByte(uint8_t(bits >> 24));
        PutByte(uint8_t(bits >> 16));
        PutByte(uint8_t(bits >> 8));
        PutByte(uint8_t(bits));
    }
}

void Type1Writer::PutNumberReal(double value)
{
    if (!std::isfinite(value)) {
        PutNumber(0);
        return;
    }
    const double truncated = std::trunc(value);
    // Coordinates are small whole numbers: the low 16 bits of the integer
    // are the wrap below, without a division in floating point.
    if (truncated > -kType1ExactIntegerLimit && truncated < kType1ExactIntegerLimit) {
        PutNumber(int16_t(uint16_t(int64_t(truncated))));
        return;
    }
    // Out-of-range values wrap as a 16-bit conversion would, without the
    // undefined behaviour of converting a double that does not fit.
    const double wrapped = std::fmod(truncated, 65536.0);
    PutNumber(int16_t(uint16_t(int32_t(wrapped < 0 ? wrapped + 65536.0 : wrapped))));
}

void Type1Writer::WriteCharString(const char* name)
{
    mode = kEexec;
    PutByte('/');
    PutText(name ? name : "");
    PutByte(' ');
    // Room for every length a buffer can have, however long the charstring.
    char length[32];
    std::snprintf(length, sizeof length, " %zu RD ", charString.size());
    PutText(length);
    PutBytes(charString.data(), charString.size());
    PutText(" ND\n");
}
