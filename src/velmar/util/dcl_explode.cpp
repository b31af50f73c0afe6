// DclExplode: bits are taken from the low end of each input byte; literals
// and copies fill a circular 4096-byte window that is handed to the writer
// each time it fills. Running out of input leaves the decoder through one
// exit point, so the decoding steps need not test for it one by one.
#include "velmar/util/dcl_explode.h"

#include <cstring>

// The format's fixed tables, as the format publishes them.
const uint8_t kDclLiteralCodeLengths[98] = {
    11,  124, 8,   7,   28,  7,   188, 13,  76,  4,   10,  8,   12,  10,  12,  10,  8,   23,  8,   9,
    7,   6,   7,   8,   7,   6,   55,  8,   23,  24,  12,  11,  7,   9,   11,  12,  6,   7,   22,  5,
    7,   24,  6,   11,  9,   6,   7,   22,  7,   11,  38,  7,   9,   8,   25,  11,  8,   11,  9,   12,
    8,   12,  5,   38,  5,   38,  5,   11,  7,   5,   6,   21,  6,   10,  53,  8,   7,   24,  10,  27,
    44,  253, 253, 253, 252, 252, 252, 13,  12,  45,  12,  45,  12,  61,  12,  45,  44,  173};
const uint8_t kDclLengthCodeLengths[6] = {2, 35, 36, 53, 38, 23};
const uint8_t kDclDistanceCodeLengths[7] = {2, 20, 53, 230, 247, 151, 248};
const int16_t kDclLengthBase[kDclLengthSymbols] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const uint8_t kDclLengthExtraBits[kDclLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

int DclBuildHuffmanTable(const uint8_t* list, int listSize, int symbolCount, DclHuffmanTable* table)
{
    if (!list || listSize < 0 || !table || symbolCount < 0 || symbolCount > kDclLiteralSymbols)
        return kDclTableBadList;

    // One code length per symbol.
    uint8_t lengths[kDclLiteralSymbols] = {};
    int symbols = 0;
    for (int i = 0; i < listSize; ++i) {
        const int length = list[i] & 0x0F;
        const int repeat = (list[i] >> 4) + 1;
        // Four bits can say 14 or 15; the counts and offsets stop at 13.
        if (length > kDclMaxCodeBits || repeat > symbolCount - symbols)
            return kDclTableBadList;
        for (int r = 0; r < repeat; ++r)
            lengths[symbols++] = static_cast<uint8_t>(length);
    }

    std::memset(table, 0, sizeof *table);
    for (int s = 0; s < symbolCount; ++s)
        ++table->count[lengths[s]];
    if (table->count[0] == symbolCount)
        return kDclTableEmpty;

    // Each longer length doubles the codes there are; the codes used at a
    // length must not outnumber those still free.
    int left = 1;
    for (int length = 1; length <= kDclMaxCodeBits; ++length) {
        left = left * 2 - table->count[length];
        if (left < 0)
            return kDclTableOverSubscribed;
    }

    // Where each length's symbols start in the symbol list.
    int16_t offset[kDclMaxCodeBits + 2] = {};
    for (int length = 1; length <= kDclMaxCodeBits; ++length)
        offset[length + 1] = static_cast<int16_t>(offset[length] + table->count[length]);
    for (int s = 0; s < symbolCount; ++s)
        if (lengths[s] != 0)
            table->symbol[offset[lengths[s]]++] = static_cast<int16_t>(s);

    return left > 0 ? kDclTableIncomplete : kDclTableComplete;
}

namespace {

// What the decoder reports for bits that match no code.
constexpr int kNoSymbol = -9;

struct ExplodeTables {
    DclHuffmanTable literal;
    DclHuffmanTable length;
    DclHuffmanTable distance;
};

ExplodeTables BuildTables()
{
    ExplodeTables t;
    DclBuildHuffmanTable(kDclLiteralCodeLengths, sizeof kDclLiteralCodeLengths, kDclLiteralSymbols, &t.literal);
    DclBuildHuffmanTable(kDclLengthCodeLengths, sizeof kDclLengthCodeLengths, kDclLengthSymbols, &t.length);
    DclBuildHuffmanTable(kDclDistanceCodeLengths, sizeof kDclDistanceCodeLengths, kDclDistanceSymbols,
                         &t.distance);
    return t;
}

const ExplodeTables& FixedTables()
{
    // Built on the first call; the tables never change afterwards.
    static const ExplodeTables tables = BuildTables();
    return tables;
}

// Thrown when the input ends; caught only by DclExplode.
struct InputEnded {};

class Decoder {
public:
    Decoder(DclReadProc read, void* readUser, DclWriteProc write, void* writeUser)
        : m_read(read), m_readUser(readUser), m_write(write), m_writeUser(writeUser)
    {
    }

    int Run();
    // Hands what the window still holds to the writer; false when refused.
    bool FlushRest();

private:
    unsigned Bits(int count);
    int DecodeSymbol(const DclHuffmanTable& table);
    // Appends one byte; false when the writer refused a full window.
    bool Put(unsigned char byte);
    bool Copy(unsigned distance, unsigned length);
    bool FlushFullWindow();

    DclReadProc m_read;
    void* m_readUser;
    const unsigned char* m_in = nullptr;
    unsigned m_inLeft = 0;
    uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;

    DclWriteProc m_write;
    void* m_writeUser;
    unsigned char m_window[kDclWindowSize] = {};
    unsigned m_windowFill = 0;
    bool m_firstWindow = true;
};

unsigned Decoder::Bits(int count)
{
    while (m_bitCount < count) {
        if (m_inLeft == 0) {
            m_inLeft = m_read(m_readUser, &m_in);
            if (m_inLeft == 0 || !m_in)
                throw InputEnded{};
        }
        m_bitBuffer |= static_cast<uint32_t>(*m_in++) << m_bitCount;
        --m_inLeft;
        m_bitCount += 8;
    }
    const unsigned value = m_bitBuffer & ((1u << count) - 1);
    m_bitBuffer >>= count;
    m_bitCount -= count;
    return value;
}

// Codes are canonical and sent with every bit inverted, first bit first.
int Decoder::DecodeSymbol(const DclHuffmanTable& table)
{
    int code = 0;   // the bits read so far
    int first = 0;  // the first code of the current length
    int index = 0;  // where the current length's symbols start
    for (int length = 1; length <= kDclMaxCodeBits; ++length) {
        code |= static_cast<int>(Bits(1) ^ 1);
        const int count = table.count[length];
        if (code - first < count)
            return table.symbol[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return kNoSymbol;
}

bool Decoder::FlushFullWindow()
{
    if (m_write(m_writeUser, m_window, kDclWindowSize) != 0)
        return false;
    m_windowFill = 0;
    m_firstWindow = false;
    return true;
}

bool Decoder::Put(unsigned char byte)
{
    m_window[m_windowFill++] = byte;
    return m_windowFill < kDclWindowSize || FlushFullWindow();
}

bool Decoder::Copy(unsigned distance, unsigned length)
{
    while (length > 0) {
        // The source may lie before the window's start: it wraps to the end.
        const unsigned from = (m_windowFill + kDclWindowSize - distance) % kDclWindowSize;
        // A run stops where either the source or the target reaches the
        // window's end; source and target may overlap, so bytes go one by one.
        const unsigned furthest = from > m_windowFill ? from : m_windowFill;
        unsigned run = kDclWindowSize - furthest;
        if (run > length)
            run = length;
        for (unsigned i = 0; i < run; ++i)
            m_window[m_windowFill + i] = m_window[from + i];
        m_windowFill += run;
        length -= run;
        if (m_windowFill == kDclWindowSize && !FlushFullWindow())
            return false;
    }
    return true;
}

int Decoder::Run()
{
    const ExplodeTables& tables = FixedTables();
    try {
        const unsigned literalCoding = Bits(8);
        if (literalCoding > 1)
            return kDclBadLiteralCoding;
        const unsigned dictionaryBits = Bits(8);
        if (dictionaryBits < 4 || dictionaryBits > 6)
            return kDclBadDictionarySize;

        for (;;) {
            if (Bits(1) == 0) {
                int literal = 0;
                if (literalCoding) {
                    literal = DecodeSymbol(tables.literal);
                    if (literal < 0)
                        return kDclInvalidCode;
                } else {
                    literal = static_cast<int>(Bits(8));
                }
                if (!Put(static_cast<unsigned char>(literal)))
                    return kDclOutputRefused;
                continue;
            }

            const int lengthSymbol = DecodeSymbol(tables.length);
            if (lengthSymbol < 0)
                return kDclInvalidCode;
            const unsigned length =
                static_cast<unsigned>(kDclLengthBase[lengthSymbol]) + Bits(kDclLengthExtraBits[lengthSymbol]);
            if (length == kDclEndLength)
                return kDclOk;

            const int distanceSymbol = DecodeSymbol(tables.distance);
            if (distanceSymbol < 0)
                return kDclInvalidCode;
            // A copy of two bytes reaches less far, whatever the dictionary size.
            const int lowBits = length == 2 ? 2 : static_cast<int>(dictionaryBits);
            const unsigned distance = (static_cast<unsigned>(distanceSymbol) << lowBits) + Bits(lowBits) + 1;
            if (m_firstWindow && distance > m_windowFill)
                return kDclDistanceTooFar;
            if (!Copy(distance, length))
                return kDclOutputRefused;
        }
    } catch (const InputEnded&) {
        return kDclInputEnded;
    }
}

bool Decoder::FlushRest()
{
    if (m_windowFill == 0)
        return true;
    const bool accepted = m_write(m_writeUser, m_window, m_windowFill) == 0;
    m_windowFill = 0;
    return accepted;
}

}  // namespace

int DclExplode(DclReadProc read, void* readUser, DclWriteProc write, void* writeUser)
{
    if (!write)
        return kDclOutputRefused;
    if (!read)
        return kDclInputEnded;
    Decoder decoder(read, readUser, write, writeUser);
    int result = decoder.Run();
    if (result != kDclOutputRefused && !decoder.FlushRest() && result == kDclOk)
        result = kDclOutputRefused;
    return result;
}
