// Type1Writer: the encoder of a Type 1 font program. It encodes charstring
// numbers, applies the two encryptions of the Type 1 font format (the
// charstring encryption and the eexec encryption) and writes each finished
// glyph as one "RD ... ND" definition in hexadecimal eexec form. What goes
// into the font is the converter's business; this class fixes the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VELMARFILE;

class Type1Writer {
public:
    enum Mode : int32_t {
        kPlain = 0,       // bytes go to the output unchanged
        kEexec = 1,       // eexec-encrypted, written as two upper-case hex digits
        kCharString = 2,  // charstring-encrypted into the charstring buffer
    };
    static constexpr uint16_t kCharStringSeed = 4330;
    static constexpr uint16_t kEexecSeed = 55665;

    // The output file is not owned; write errors stay with it.
    explicit Type1Writer(VELMARFILE* file);
    // Output into a string instead of a file (memory output of PostScript).
    explicit Type1Writer(std::string* sink);
    Type1Writer(const Type1Writer&) = delete;
    Type1Writer& operator=(const Type1Writer&) = delete;

    // Mode 2 also starts a fresh charstring: key 4330, empty buffer.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mode; }
    void PutByte(uint8_t byte);
    // Every byte of the text; length 0 = up to the terminating zero.
    void PutText(const char* text, int32_t length = 0);
    // The charstring number encoding. Values the short forms cannot hold,
    // the 16-bit extremes included, take the five-byte form.
    void PutNumber(int16_t value);
    // The value truncated to an integer and taken as 16 bits.
    void PutNumberReal(double value);
    // The bytes as PutByte takes them one by one, in the current mode.
    void PutBytes(const uint8_t* bytes, size_t count);
    // Room in a string output for about `bytes` more, taken at once instead
    // of by doubling as the output grows; nothing for a file.
    void ReserveOutput(size_t bytes);

    // The charstring bytes of a number (one to five) into out; the end of
    // what was written.
    static uint8_t* EncodeNumber(int16_t value, uint8_t* out);
    // The number a real value is written as: truncated, taken as 16 bits.
    static int16_t RealToNumber(double value);
    // The bytes of RealToNumber(value), as EncodeNumber writes them; out has
    // room for five bytes.
    static uint8_t* EncodeReal(double value, uint8_t* out);
    // The buffered charstring as "/name  n RD <bytes> ND" in eexec mode
    // (the mode stays 1 afterwards).
    void WriteCharString(const char* name);

    // Room for `count` more plain charstring bytes, which the caller writes
    // and then adds with CharStringUsed: a converter puts a command's numbers
    // straight into the charstring this way. In another mode the room only
    // serves as scratch, and nothing is added.
    uint8_t* CharStringRoom(size_t count)
    {
        if (charString.size() - charStringLength < count)
            GrowCharString(count);
        return reinterpret_cast<uint8_t*>(charString.data()) + charStringLength;
    }
    void CharStringUsed(size_t count) { charStringLength += count; }

    // The charstring so far, encrypted.
    const std::vector<uint8_t>& GetCharStringBuffer() const;

private:
    void Emit(uint8_t byte);
    void GrowCharString(size_t count);
    // Encrypts the charstring bytes put since the last call.
    void EncryptCharString() const;

    VELMARFILE* file = nullptr;
    std::string* sink = nullptr;
    int32_t mode = kPlain;
    // The charstring's bytes are taken plain and encrypted when the
    // charstring is asked for or written, in one run: the encryption is a
    // stream over the whole charstring, so the bytes come out the same.
    // They are held in storage that only grows, its first charStringLength
    // bytes in use, and copied out only when asked for.
    mutable std::string charString;
    size_t charStringLength = 0;
    mutable std::vector<uint8_t> charStringCopy;
    mutable size_t charStringEncrypted = 0;
    mutable uint16_t charStringKey = kCharStringSeed;
    uint16_t eexecKey = kEexecSeed;
};
