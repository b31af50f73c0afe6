#include "velmar/placed/type1_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/util/velmarfile.h"

namespace {

// The multipliers of the Type 1 encryptions.
constexpr uint32_t kType1CipherMultiplier = 52845;
constexpr uint32_t kType1CipherIncrement = 22719;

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
        static const char kHexDigits[] = "0123456789ABCDEF";
        const uint8_t cipher = Type1Encrypt(byte, eexecKey);
        Emit(uint8_t(kHexDigits[cipher >> 4]));
        Emit(uint8_t(kHexDigits[cipher & 0x0F]));
        break;
    }
    case kCharString:
        charString.push_back(Type1Encrypt(byte, charStringKey));
        break;
    default:
        break;
    }
}

void Type1Writer::PutText(const char* text, int32_t length)
{
    if (!text)
        return;
    const size_t count = length > 0 ? size_t(length) : std::strlen(text);
    for (size_t i = 0; i < count; ++i)
        PutByte(uint8_t(text[i]));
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
    for (uint8_t byte : charString)
        PutByte(byte);
    PutText(" ND\n");
}
