#include "velmar/placed/type1_writer.h"

#include <algorithm>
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

// The numbers of the one- and two-byte forms: -1131..1131, of which
// -107..107 take one byte.
constexpr int32_t kType1OneByteLimit = 107;
constexpr int32_t kType1TwoByteLimit = 1131;

uint8_t Type1Encrypt(uint8_t plain, uint16_t& key)
{
    const uint8_t cipher = uint8_t(plain ^ (key >> 8));
    key = uint16_t((uint32_t(cipher) + key) * kType1CipherMultiplier + kType1CipherIncrement);
    return cipher;
}

// Upper-case hex digit of a nibble, without a branch or a table.
char Type1HexDigit(uint32_t nibble)
{
    return char('0' + nibble + (((9 - int32_t(nibble)) >> 8) & 7));
}

// Eight bytes a step, each block taken in and given out whole, the run
// walked by pointer: a run's bytes are tens of thousands, and in an
// instrumented build each separate load and store of a byte, or an element
// found by its index, cost more than its encryption.
//
// The blocks of the runs below are declared once for the run rather than
// in the loop: a checked build marks a block's room as out of use and back
// at every pass of the scope it is declared in.
//
// The keys of the runs below are held in locals for the run and handed
// back at its end: a byte stored through the output could be the caller's
// key as far as the compiler knows, which was then written and read again
// around every byte.
void Type1EncryptRun(const uint8_t* in, uint8_t* out, size_t count, uint16_t& runKey)
{
    uint16_t key = runKey;
    uint8_t block[8];
    for (; count >= 8; count -= 8, in += 8, out += 8) {
        std::memcpy(block, in, 8);
        for (uint8_t& byte : block)
            byte = Type1Encrypt(byte, key);
        std::memcpy(out, block, 8);
    }
    for (; count > 0; --count)
        *out++ = Type1Encrypt(*in++, key);
    runKey = key;
}

// The eexec encryption as two hex digits a byte, four bytes a step.
void Type1EexecHexRun(const uint8_t* in, char* out, size_t count, uint16_t& runKey)
{
    uint16_t key = runKey;
    uint8_t block[4];
    char hex[8];
    for (; count >= 4; count -= 4, in += 4, out += 8) {
        std::memcpy(block, in, 4);
        for (int32_t k = 0; k < 4; ++k) {
            const uint8_t cipher = Type1Encrypt(block[k], key);
            hex[2 * k] = Type1HexDigit(cipher >> 4);
            hex[2 * k + 1] = Type1HexDigit(cipher & 0x0F);
        }
        std::memcpy(out, hex, 8);
    }
    for (; count > 0; --count) {
        const uint8_t cipher = Type1Encrypt(*in++, key);
        *out++ = Type1HexDigit(cipher >> 4);
        *out++ = Type1HexDigit(cipher & 0x0F);
    }
    runKey = key;
}

// A charstring's pending bytes encrypted in place and, on the same bytes,
// the eexec encryption as two hex digits a byte, four bytes a step: the two
// keys are apart, so each step works on both at once instead of the bytes
// being walked once for each.
void Type1CharStringEexecHexRun(uint8_t* bytes, char* out, size_t count, uint16_t& runCharStringKey,
                                uint16_t& runEexecKey)
{
    uint16_t charStringKey = runCharStringKey;
    uint16_t eexecKey = runEexecKey;
    uint8_t block[4];
    char hex[8];
    for (; count >= 4; count -= 4, bytes += 4, out += 8) {
        std::memcpy(block, bytes, 4);
        for (int32_t k = 0; k < 4; ++k) {
            block[k] = Type1Encrypt(block[k], charStringKey);
            const uint8_t cipher = Type1Encrypt(block[k], eexecKey);
            hex[2 * k] = Type1HexDigit(cipher >> 4);
            hex[2 * k + 1] = Type1HexDigit(cipher & 0x0F);
        }
        std::memcpy(bytes, block, 4);
        std::memcpy(out, hex, 8);
    }
    for (; count > 0; --count) {
        *bytes = Type1Encrypt(*bytes, charStringKey);
        const uint8_t cipher = Type1Encrypt(*bytes++, eexecKey);
        *out++ = Type1HexDigit(cipher >> 4);
        *out++ = Type1HexDigit(cipher & 0x0F);
    }
    runCharStringKey = charStringKey;
    runEexecKey = eexecKey;
}

}  // namespace

Type1Writer::Type1Writer(VELMARFILE* output) : file(output) {}

Type1Writer::Type1Writer(std::string* output) : sink(output) {}

void Type1Writer::SetMode(int32_t newMode)
{
    mode = newMode;
    if (mode == kCharString) {
        charStringKey = kCharStringSeed;
        charStringLength = 0;
        charStringEncrypted = 0;
    }
}

void Type1Writer::GrowCharString(size_t count)
{
    charString.resize(std::max(charString.size() * 2, charStringLength + count));
}

void Type1Writer::EncryptCharString() const
{
    if (charStringEncrypted >= charStringLength)
        return;
    uint8_t* pending = reinterpret_cast<uint8_t*>(charString.data()) + charStringEncrypted;
    Type1EncryptRun(pending, pending, charStringLength - charStringEncrypted, charStringKey);
    charStringEncrypted = charStringLength;
}

const std::vector<uint8_t>& Type1Writer::GetCharStringBuffer() const
{
    EncryptCharString();
    charStringCopy.assign(charString.data(), charString.data() + charStringLength);
    return charStringCopy;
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
        *CharStringRoom(1) = byte;
        CharStringUsed(1);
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
    if (mode == kCharString) {
        // A number or a command's bytes join the buffer in one piece.
        std::memcpy(CharStringRoom(count), bytes, count);
        CharStringUsed(count);
        return;
    }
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
    Type1EexecHexRun(bytes, sink->data() + at, count, eexecKey);
}

void Type1Writer::ReserveOutput(size_t bytes)
{
    if (sink)
        sink->reserve(sink->size() + bytes);
}

void Type1Writer::PutText(const char* text, int32_t length)
{
    if (!text)
        return;
    const size_t count = length > 0 ? size_t(length) : std::strlen(text);
    PutBytes(reinterpret_cast<const uint8_t*>(text), count);
}

uint8_t* Type1Writer::EncodeNumber(int16_t value, uint8_t* out)
{
    const int32_t v = value;
    // Each range in one unsigned test: -107..107, 108..1131, -1131..-108.
    if (uint32_t(v + 107) <= 214u) {
        *out = uint8_t(v + 139);
        return out + 1;
    }
    if (uint32_t(v - 108) <= 1023u) {
        const int32_t b0 = (v - 108) / 256 + 247;
        out[0] = uint8_t(b0);
        out[1] = uint8_t((v - 108) - (b0 - 247) * 256);
        return out + 2;
    }
    if (uint32_t(-v - 108) <= 1023u) {
        const int32_t b0 = (-v - 108) / 256 + 251;
        out[0] = uint8_t(b0);
        out[1] = uint8_t((-v - 108) - (b0 - 251) * 256);
        return out + 2;
    }
    // The five-byte form holds every 16-bit value, the extremes too, so
    // that no number of a charstring is ever dropped.
    const uint32_t bits = uint32_t(v);
    out[0] = 255;
    out[1] = uint8_t(bits >> 24);
    out[2] = uint8_t(bits >> 16);
    out[3] = uint8_t(bits >> 8);
    out[4] = uint8_t(bits);
    return out + 5;
}

int16_t Type1Writer::RealToNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Coordinates are small whole numbers: the low 16 bits of the integer
    // are the wrap below, without a division in floating point. The
    // conversion truncates toward zero by itself, and from 2^52 on every
    // double is whole, so the value is tested as its truncation would be.
    if (value > -kType1ExactIntegerLimit && value < kType1ExactIntegerLimit)
        return int16_t(uint16_t(int64_t(value)));
    const double truncated = std::trunc(value);
    // Out-of-range values wrap as a 16-bit conversion would, without the
    // undefined behaviour of converting a double that does not fit.
    const double wrapped = std::fmod(truncated, 65536.0);
    return int16_t(uint16_t(int32_t(wrapped < 0 ? wrapped + 65536.0 : wrapped)));
}

uint8_t* Type1Writer::EncodeReal(double value, uint8_t* out)
{
    // A charstring is mostly short numbers, and a converter's coordinates
    // are reals: the form is found by the ranges of the real, each of whose
    // truncations falls in the same form, instead of truncating first and
    // testing the number's ranges. A value outside them, or not a number,
    // takes the whole conversion.
    constexpr double kOneByteBound = kType1OneByteLimit + 1;
    constexpr double kTwoByteBound = kType1TwoByteLimit + 1;
    if (value > -kOneByteBound && value < kOneByteBound) {
        *out = uint8_t(int32_t(value) + 139);
        return out + 1;
    }
    if (value >= kOneByteBound && value < kTwoByteBound) {
        const int32_t v = int32_t(value) - 108;
        out[0] = uint8_t(v / 256 + 247);
        out[1] = uint8_t(v % 256);
        return out + 2;
    }
    if (value <= -kOneByteBound && value > -kTwoByteBound) {
        const int32_t v = -int32_t(value) - 108;
        out[0] = uint8_t(v / 256 + 251);
        out[1] = uint8_t(v % 256);
        return out + 2;
    }
    return EncodeNumber(RealToNumber(value), out);
}

void Type1Writer::PutNumber(int16_t value)
{
    uint8_t bytes[5];
    PutBytes(bytes, size_t(EncodeNumber(value, bytes) - bytes));
}

void Type1Writer::PutNumberReal(double value)
{
    uint8_t bytes[5];
    PutBytes(bytes, size_t(EncodeReal(value, bytes) - bytes));
}

void Type1Writer::WriteCharString(const char* name)
{
    mode = kEexec;
    PutByte('/');
    PutText(name ? name : "");
    PutByte(' ');
    // Room for every length a buffer can have, however long the charstring.
    char length[32];
    std::snprintf(length, sizeof length, " %zu RD ", charStringLength);
    PutText(length);
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(charString.data());
    if (sink) {
        // The bytes encrypted so far take the eexec encryption alone; the
        // rest take both encryptions in one walk.
        const size_t at = sink->size();
        sink->resize(at + 2 * charStringLength);
        char* const out = sink->data() + at;
        Type1EexecHexRun(bytes, out, charStringEncrypted, eexecKey);
        Type1CharStringEexecHexRun(bytes + charStringEncrypted, out + 2 * charStringEncrypted,
                                   charStringLength - charStringEncrypted, charStringKey, eexecKey);
        charStringEncrypted = charStringLength;
    } else {
        EncryptCharString();
        PutBytes(bytes, charStringLength);
    }
    PutText(" ND\n");
}
