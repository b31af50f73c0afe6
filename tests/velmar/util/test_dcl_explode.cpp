// DclExplode: streams are built in memory bit by bit by a small encoder that
// derives its codes from the published code-length lists, so the decoder's
// tables are checked against an independent reading of those lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "velmar/util/dcl_explode.h"

namespace dcl_explode_test {

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Input and output callbacks --------------------------------------------

// Hands the stream out in chunks of `chunk` bytes and counts the calls.
struct Source {
    Bytes data;
    // Larger than any stream built here, so by default the first call hands out everything.
    size_t chunk = 1 << 20;
    size_t at = 0;
    int calls = 0;
};

unsigned ReadSource(void* user, const unsigned char** bytes)
{
    auto* s = static_cast<Source*>(user);
    ++s->calls;
    // Once the data is used up this is 0, and a count of 0 is how the decoder learns that the
    // input has ended.
    const size_t n = std::min(s->chunk, s->data.size() - s->at);
    *bytes = s->data.data() + s->at;
    s->at += n;
    return static_cast<unsigned>(n);
}

// Keeps every block; refuses the block numbered `refuseBlock` (0-based).
struct Sink {
    std::string text;
    std::vector<unsigned> blocks;
    // No block has the number -1, so by default nothing is refused.
    int refuseBlock = -1;
};

int WriteSink(void* user, const unsigned char* bytes, unsigned count)
{
    auto* s = static_cast<Sink*>(user);
    // The number of blocks kept so far is the number of the arriving one. A refused block is not
    // stored, so blocks and text show just what was accepted.
    if (static_cast<int>(s->blocks.size()) == s->refuseBlock)
        return 1;
    s->blocks.push_back(count);
    s->text.append(reinterpret_cast<const char*>(bytes), count);
    return 0;
}

struct Outcome {
    int result;
    Sink sink;
};

// The sink is returned along with the result code, because a failing run may have delivered bytes
// before it stopped and the tests check those too.
Outcome Explode(const Bytes& stream, size_t chunk = 1 << 20, int refuseBlock = -1)
{
    Source source{stream, chunk};
    Outcome out{0, {}};
    out.sink.refuseBlock = refuseBlock;
    out.result = DclExplode(ReadSource, &source, WriteSink, &out.sink);
    return out;
}

// ---- Encoder ---------------------------------------------------------------

// The canonical code of every symbol of a code-length list: shortest codes
// first, within a length in symbol order.
struct Code {
    // Both vectors are indexed by symbol; the code sits in the low bits of its entry, as many as
    // the length says.
    std::vector<int> length;
    std::vector<unsigned> bits;
};

Code CanonicalCode(const uint8_t* list, size_t listSize)
{
    Code code;
    // Each list byte describes a run of symbols: the high four bits hold the run's size less one,
    // the low four the code length. 0x21 stands for three symbols of one bit each.
    for (size_t i = 0; i < listSize; ++i)
        for (int r = 0; r <= list[i] >> 4; ++r)
            code.length.push_back(list[i] & 0x0F);
    code.bits.assign(code.length.size(), 0);
    // Codes of one length are consecutive numbers, and going to the next length appends a zero
    // bit. Lengths 3, 1, 2, 3 give symbol 1 the code 0, symbol 2 the code 10, and symbols 0 and 3
    // the codes 110 and 111. Without the shift, a longer code could begin with a complete shorter
    // one and decoding would be ambiguous.
    unsigned next = 0;
    for (int length = 1; length <= kDclMaxCodeBits; ++length) {
        for (size_t s = 0; s < code.length.size(); ++s)
            if (code.length[s] == length)
                code.bits[s] = next++;
        next <<= 1;
    }
    return code;
}

// Writes the two header bytes and then a row of bit-packed tokens. The token calls return the
// encoder so that they can be chained; End has to come before Stream for a stream that is meant to
// decode without error. Distances are not checked against what has been written, which lets tests
// build copies that reach too far.
class Encoder {
public:
    Encoder(int literalCoding, int dictionaryBits)
        : m_literals(CanonicalCode(kDclLiteralCodeLengths, sizeof kDclLiteralCodeLengths)),
          m_lengths(CanonicalCode(kDclLengthCodeLengths, sizeof kDclLengthCodeLengths)),
          m_distances(CanonicalCode(kDclDistanceCodeLengths, sizeof kDclDistanceCodeLengths)),
          m_coded(literalCoding == 1), m_dictionaryBits(dictionaryBits)
    {
        // The header is stored as two plain bytes, so the bit packing starts on a byte boundary.
        // Neither value is checked.
        m_out.push_back(static_cast<uint8_t>(literalCoding));
        m_out.push_back(static_cast<uint8_t>(dictionaryBits));
    }

    Encoder& Literal(uint8_t byte)
    {
        // The first bit of each token tells the kinds apart: 0 for a literal, 1 for a copy or the
        // end.
        Raw(0, 1);
        if (m_coded)
            Huffman(m_literals, byte);
        else
            Raw(byte, 8);
        return *this;
    }
    Encoder& Literals(const std::string& text)
    {
        for (char c : text)
            Literal(static_cast<uint8_t>(c));
        return *this;
    }
    // A copy of `length` bytes (2..518) from `distance` back (1..4096).
    Encoder& Copy(unsigned length, unsigned distance)
    {
        Raw(1, 1);
        Length(length);
        // The distance less one is split into a coded high part and raw low bits. With 4
        // dictionary bits, distance 20 and length 5, 19 becomes symbol 1 and low bits 3. The
        // length has to be written first, since the decoder needs it to know how many low bits
        // follow.
        const int low = length == 2 ? 2 : m_dictionaryBits;
        Huffman(m_distances, (distance - 1) >> low);
        Raw((distance - 1) & ((1u << low) - 1), low);
        return *this;
    }
    // The end is written as a copy whose length is a reserved value. No distance follows it, so a
    // decoder must stop before looking for one.
    Encoder& End()
    {
        Raw(1, 1);
        Length(kDclEndLength);
        return *this;
    }
    Bytes Stream()
    {
        Bytes out = m_out;
        // The last partial byte is filled up with zero bits. It goes into the copy, so calling
        // this leaves the encoder's own state unchanged.
        if (m_bitCount > 0)
            out.push_back(static_cast<uint8_t>(m_pending));
        return out;
    }

private:
    void Raw(unsigned value, int count)
    {
        // Bits go out lowest first and fill each byte from its low end: 6 in three bits is sent as
        // 0, 1, 1.
        for (int i = 0; i < count; ++i) {
            m_pending |= ((value >> i) & 1u) << m_bitCount;
            if (++m_bitCount == 8) {
                m_out.push_back(static_cast<uint8_t>(m_pending));
                m_pending = 0;
                m_bitCount = 0;
            }
        }
    }
    // Code bits go first bit first, each inverted.
    void Huffman(const Code& code, unsigned symbol)
    {
        // Codes run from the highest bit down, opposite to Raw, because the decoder has to
        // recognise a code's end while reading it bit by bit. The code 110 is sent as 0, 0, 1.
        for (int i = code.length[symbol] - 1; i >= 0; --i)
            Raw(((code.bits[symbol] >> i) & 1u) ^ 1u, 1);
    }
    void Length(unsigned length)
    {
        for (int s = kDclLengthSymbols - 1; s >= 0; --s) {
            const unsigned base = static_cast<unsigned>(kDclLengthBase[s]);
            // A symbol stands for 2^extra lengths starting at its base, and the offset from the
            // base follows as raw bits.
            if (length >= base && length - base < (1u << kDclLengthExtraBits[s])) {
                Huffman(m_lengths, static_cast<unsigned>(s));
                Raw(length - base, kDclLengthExtraBits[s]);
                return;
            }
        }
        // This marks the test as failed but does not stop it, and the token then lacks its length.
        ADD_FAILURE() << "no length symbol for " << length;
    }

    Code m_literals, m_lengths, m_distances;
    bool m_coded;
    int m_dictionaryBits;
    Bytes m_out;
    unsigned m_pending = 0;
    int m_bitCount = 0;
};

// This pair is given as constants and owes nothing to the Encoder, so a misreading shared by
// encoder and decoder would still show up here.
const Bytes kAiVector = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
const std::string kAiText = "AIAIAIAIAIAIA";

// ---- Tests -----------------------------------------------------------------

TEST(DclExplode, KnownStreamOfRawLiteralsAndACopy)
{
    const Outcome out = Explode(kAiVector);
    EXPECT_EQ(out.result, kDclOk);
    EXPECT_EQ(out.sink.text, kAiText);
    // Thirteen bytes do not fill a window, so they arrive together in one block at the end.
    EXPECT_EQ(out.sink.blocks, (std::vector<unsigned>{13}));
}

TEST(DclExplode, InputMayArriveOneByteAtATime)
{
    Source source{kAiVector, 1};
    Sink sink;
    EXPECT_EQ(DclExplode(ReadSource, &source, WriteSink, &sink), kDclOk);
    EXPECT_EQ(sink.text, kAiText);
    EXPECT_EQ(source.calls, static_cast<int>(kAiVector.size()));  // never asked past the end code
}

TEST(DclExplode, BadHeadersAreRejectedInOrder)
{
    struct Case {
        Bytes stream;
        int result;
    };
    // A byte is judged as soon as it is read, so a bad value wins over missing input. {0x01, 0x06}
    // passes both checks and only then runs out of data.
    const Case cases[] = {
        {{0x02}, kDclBadLiteralCoding},  // without reading the dictionary byte
        {{0xFF, 0x09}, kDclBadLiteralCoding},
        {{0x02, 0x07}, kDclBadLiteralCoding},  // literal coding is checked first
        {{0x00, 0x03}, kDclBadDictionarySize},
        {{0x00, 0x07}, kDclBadDictionarySize},
        {{0x01, 0x00}, kDclBadDictionarySize},
        {{}, kDclInputEnded},
        {{0x00}, kDclInputEnded},
        {{0x01, 0x06}, kDclInputEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stream));
        const Outcome out = Explode(c.stream);
        EXPECT_EQ(out.result, c.result);
        EXPECT_TRUE(out.sink.blocks.empty());
    }
}

TEST(DclExplode, TruncatedStreamEndsWithInputEndedAndDeliversWhatItDecoded)
{
    // Starts at 2 because shorter pieces end inside the header, which the header cases cover.
    for (size_t keep = 2; keep < kAiVector.size(); ++keep) {
        SCOPED_TRACE(keep);
        const Outcome out = Explode(Bytes(kAiVector.begin(), kAiVector.begin() + keep));
        EXPECT_EQ(out.result, kDclInputEnded);
        // How much was decoded depends on the cut, so the check is just that the output is a
        // beginning of the full text; an empty output passes as well.
        EXPECT_EQ(out.sink.text, kAiText.substr(0, out.sink.text.size()));
    }
    // The copy is whole once its distance bits are in: all but the end code.
    EXPECT_EQ(Explode(Bytes(kAiVector.begin(), kAiVector.end() - 1)).sink.text, kAiText);
}

TEST(DclExplode, CodedLiteralsCoverEveryByteForEveryDictionarySize)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // The stream holds no copies, so the dictionary size must make no difference to the result.
    for (int dictionaryBits : {4, 5, 6}) {
        SCOPED_TRACE(dictionaryBits);
        const Outcome out = Explode(Encoder(1, dictionaryBits).Literals(all).End().Stream());
        EXPECT_EQ(out.result, kDclOk);
        EXPECT_EQ(out.sink.text, all);
    }
}

TEST(DclExplode, EveryCopyLengthAndDistanceSymbolDecodes)
{
    // Longest distance of each dictionary size: 64 symbols of 2^bits each.
    for (int dictionaryBits : {4, 5, 6}) {
        SCOPED_TRACE(dictionaryBits);
        const unsigned farthest = 64u << dictionaryBits;
        std::string seed;
        // 7 and 26 have no common factor, so all 26 letters pass before the pattern repeats, and a
        // copy taken from the seed at a distance wrong by less than 26 yields different text.
        for (unsigned i = 0; i < farthest; ++i)
            seed.push_back(static_cast<char>('a' + (i * 7) % 26));
        Encoder encoder(0, dictionaryBits);
        encoder.Literals(seed);
        std::string expected = seed;
        struct Copy {
            unsigned length, distance;
        };
        std::vector<Copy> copies;
        // From 16 on the lengths come in pairs that bound a range, such as 16 to 23 and 24 to 39,
        // to try the smallest and largest extra bits. Distance 1 makes each copy read bytes it has
        // just written.
        for (unsigned length : {2u, 3u, 9u, 10u, 11u, 13u, 16u, 23u, 24u, 39u, 40u, 71u, 72u, 135u, 136u, 263u,
                                264u, 518u})
            copies.push_back({length, 1});
        // Gives 1, 4, 13, 40, 121 and so on. None of these equals the farthest distance, so that
        // one is added separately.
        for (unsigned distance = 1; distance <= farthest; distance = distance * 3 + 1)
            copies.push_back({5, distance});
        copies.push_back({5, farthest});
        // Two-byte copies have two low bits: 64 symbols of 4 distances each make 256.
        copies.push_back({2, 256});  // the farthest a two-byte copy reaches
        for (const Copy& c : copies) {
            encoder.Copy(c.length, c.distance);
            // Works byte by byte, because when the distance is smaller than the length the later
            // bytes repeat ones this same copy appended.
            for (unsigned i = 0; i < c.length; ++i)
                expected.push_back(expected[expected.size() - c.distance]);
        }
        const Outcome out = Explode(encoder.End().Stream());
        EXPECT_EQ(out.result, kDclOk);
        EXPECT_EQ(out.sink.text, expected);
    }
}

TEST(DclExplode, TwoByteCopyTakesTwoDistanceBitsWhateverTheDictionarySize)
{
    // Distance symbol 1 with low bits 3 is distance 8 for a two-byte copy;
    // with the dictionary's 6 bits the same symbol would reach 68 back.
    for (int dictionaryBits : {4, 5, 6}) {
        SCOPED_TRACE(dictionaryBits);
        const Outcome out = Explode(Encoder(0, dictionaryBits).Literals("abcdefgh").Copy(2, 8).End().Stream());
        EXPECT_EQ(out.result, kDclOk);
        EXPECT_EQ(out.sink.text, "abcdefghab");
    }
}

TEST(DclExplode, OutputArrivesInWholeWindowsThenOneShorterBlock)
{
    std::string text;
    Encoder encoder(1, 6);
    // 5000 literals fill the first window before any copy. The 23-letter pattern does not divide
    // the window evenly (4096 = 178 * 23 + 2), so a byte left over from one window earlier differs
    // from the right one.
    for (int i = 0; i < 5000; ++i) {
        const char c = static_cast<char>('A' + i % 23);
        text.push_back(c);
        encoder.Literal(static_cast<uint8_t>(c));
    }
    // Copies that run across the window's end and wrap their source.
    for (int i = 0; i < 20; ++i) {
        encoder.Copy(518, 4096 - static_cast<unsigned>(i));
        for (int k = 0; k < 518; ++k)
            text.push_back(text[text.size() - (4096 - static_cast<size_t>(i))]);
    }
    // Chunks of 7 bytes make codes and raw bits straddle the borders between input calls.
    const Outcome out = Explode(encoder.End().Stream(), 7);
    EXPECT_EQ(out.result, kDclOk);
    EXPECT_EQ(out.sink.text, text);
    // 5000 + 20 * 518 = 15360 bytes, which is three windows of 4096 and a last block of 3072.
    ASSERT_EQ(out.sink.blocks.size(), text.size() / kDclWindowSize + 1);
    for (size_t i = 0; i + 1 < out.sink.blocks.size(); ++i)
        EXPECT_EQ(out.sink.blocks[i], kDclWindowSize);
    EXPECT_EQ(out.sink.blocks.back(), text.size() % kDclWindowSize);
}

TEST(DclExplode, ExactMultipleOfTheWindowEndsWithoutAnEmptyBlock)
{
    Encoder encoder(0, 4);
    encoder.Literal('x');
    for (int i = 0; i < 15; ++i)  // 1 + 15 * 273 = 4096
        encoder.Copy(273, 1);
    const Outcome out = Explode(encoder.End().Stream());
    EXPECT_EQ(out.result, kDclOk);
    // The window goes out when it is full, so nothing is pending at the end code and the writer
    // must not be called again with a count of 0.
    EXPECT_EQ(out.sink.blocks, (std::vector<unsigned>{kDclWindowSize}));
    EXPECT_EQ(out.sink.text, std::string(kDclWindowSize, 'x'));
}

TEST(DclExplode, DistanceBeforeTheFirstByteFailsOnlyInTheFirstWindow)
{
    struct Case {
        const char* what;
        Bytes stream;
        int result;
        size_t delivered;
    };
    Encoder atStart(0, 6);
    atStart.Copy(3, 1);
    Encoder oneTooFar(0, 6);
    // Three bytes exist, so distance 4 points before the first one, while distance 3 in the next
    // stream just reaches it and repeats "abc".
    oneTooFar.Literals("abc").Copy(3, 4);
    Encoder exactlyBack(0, 6);
    exactlyBack.Literals("abc").Copy(3, 3);
    // After the first window went out, 4096 back is a byte of that window.
    Encoder afterFlush(0, 6);
    afterFlush.Literal('q');
    for (int i = 0; i < 16; ++i)
        afterFlush.Copy(256, 1);
    // 1 + 16 * 256 = 4097 bytes precede this copy, so 4096 back is the second byte of the output.
    // It belongs to the window already delivered, which must therefore stay readable, and the
    // check for a distance before the start must no longer apply.
    afterFlush.Copy(10, 4096);
    const Case cases[] = {
        {"copy before any byte", atStart.End().Stream(), kDclDistanceTooFar, 0},
        {"one byte too far", oneTooFar.End().Stream(), kDclDistanceTooFar, 3},
        {"back to the first byte", exactlyBack.End().Stream(), kDclOk, 6},
        {"whole window back after a flush", afterFlush.End().Stream(), kDclOk, 4097 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Explode(c.stream);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.sink.text.size(), c.delivered);  // bytes before a failure are still delivered
    }
}

TEST(DclExplode, RefusedOutputStopsTheDecoding)
{
    std::string text(9000, 'z');
    Encoder encoder(0, 4);
    encoder.Literal('z');
    // One literal, one copy of 499 and 17 copies of 500 make 9000 bytes, delivered as 4096, 4096
    // and 808.
    for (int i = 0; i < 9000 / 500; ++i)
        encoder.Copy(i == 0 ? 499 : 500, 1);
    const Bytes stream = encoder.End().Stream();
    // Shows first that the stream decodes completely, so the failures below come from the refusal
    // alone.
    ASSERT_EQ(Explode(stream).sink.text, text);

    struct Case {
        int refuseBlock;
        size_t blocksKept;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {  // block 2 is the final short one
        SCOPED_TRACE(c.refuseBlock);
        const Outcome out = Explode(stream, 1 << 20, c.refuseBlock);
        // Holds for the final block too: by then the end code has been read, yet the refusal
        // replaces the success.
        EXPECT_EQ(out.result, kDclOutputRefused);
        EXPECT_EQ(out.sink.blocks.size(), c.blocksKept);
    }
}

TEST(DclExplode, RefusedFinalBlockKeepsAnEarlierFailure)
{
    // The input ends early: the result stays "input ended" even though the
    // writer refuses the bytes decoded so far.
    const Outcome out = Explode(Bytes(kAiVector.begin(), kAiVector.end() - 1), 1 << 20, 0);
    EXPECT_EQ(out.result, kDclInputEnded);
    EXPECT_TRUE(out.sink.blocks.empty());
}

TEST(DclExplode, MissingCallbacksAreErrorsNotCrashes)
{
    Source source{kAiVector};
    Sink sink;
    // Without a reader not even the header can be had, so it counts as ended input and the writer
    // is never called.
    EXPECT_EQ(DclExplode(nullptr, nullptr, WriteSink, &sink), kDclInputEnded);
    EXPECT_EQ(DclExplode(ReadSource, &source, nullptr, nullptr), kDclOutputRefused);
    EXPECT_TRUE(sink.blocks.empty());
}

// Claims 100 bytes but supplies no address, so a decoder that looks at the count alone would read
// through a null pointer.
unsigned ReadNullPointer(void*, const unsigned char** bytes)
{
    *bytes = nullptr;
    return 100;
}

TEST(DclExplode, InputCallbackWithoutBytesEndsTheInput)
{
    Sink sink;
    EXPECT_EQ(DclExplode(ReadNullPointer, nullptr, WriteSink, &sink), kDclInputEnded);
}

TEST(DclExplode, RandomInputAlwaysEndsWithAResult)
{
    // The seed is fixed, so a failing round comes back identically on the next run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        Bytes stream(1 + random() % 300);
        for (uint8_t& b : stream)
            b = static_cast<uint8_t>(random());
        // Both header bytes are forced into their valid ranges, 0 or 1 and 4 to 6; otherwise
        // nearly every round would end at the header and the decoding proper would hardly be
        // tried.
        stream[0] = static_cast<uint8_t>(random() % 2);
        if (stream.size() > 1)
            stream[1] = static_cast<uint8_t>(4 + random() % 3);
        const Outcome out = Explode(stream, 1 + random() % 16);
        // With a valid header and a sink that accepts everything, the header errors and the
        // refusal cannot occur, which leaves these three results.
        EXPECT_TRUE(out.result == kDclOk || out.result == kDclInputEnded || out.result == kDclDistanceTooFar)
            << out.result;
        // No code yields more than 518 bytes, and every one takes input bits.
        EXPECT_LE(out.sink.text.size(), stream.size() * 8 * 518);
    }
}

TEST(DclHuffmanTable, PublishedListsGiveCompleteCodes)
{
    struct Case {
        const uint8_t* list;
        int listSize;
        int symbols;
        int longest;
    };
    const Case cases[] = {
        {kDclLiteralCodeLengths, int(sizeof kDclLiteralCodeLengths), kDclLiteralSymbols, 13},
        {kDclLengthCodeLengths, int(sizeof kDclLengthCodeLengths), kDclLengthSymbols, 7},
        {kDclDistanceCodeLengths, int(sizeof kDclDistanceCodeLengths), kDclDistanceSymbols, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        DclHuffmanTable table;
        EXPECT_EQ(DclBuildHuffmanTable(c.list, c.listSize, c.symbols, &table), kDclTableComplete);
        // Entry 0 counts the symbols without a code.
        EXPECT_EQ(table.count[0], 0);  // every symbol has a code
        int coded = 0;
        for (int length = 1; length <= kDclMaxCodeBits; ++length) {
            coded += table.count[length];
            if (length > c.longest) {
                EXPECT_EQ(table.count[length], 0);
            }
        }
        // With no code longer than expected and none missing, the counts must add up to the number
        // of symbols.
        EXPECT_EQ(coded, c.symbols);
        EXPECT_GT(table.count[c.longest], 0);
    }
}

TEST(DclHuffmanTable, SymbolsAreOrderedByLengthThenValue)
{
    // Symbol 0: length 3; symbols 1, 2: length 1 and 2; symbol 3: length 3.
    const uint8_t list[] = {0x03, 0x01, 0x02, 0x03};
    DclHuffmanTable table;
    // The code space is used up exactly: 1/2 + 1/4 + 1/8 + 1/8 = 1. That is what makes a code
    // complete.
    EXPECT_EQ(DclBuildHuffmanTable(list, 4, 4, &table), kDclTableComplete);
    EXPECT_EQ(table.count[1], 1);
    EXPECT_EQ(table.count[2], 1);
    EXPECT_EQ(table.count[3], 2);
    // Sorted by length the symbols are 1, then 2, then 0 and 3, which share length 3 and keep
    // their own order.
    EXPECT_EQ((std::vector<int>(table.symbol, table.symbol + 4)), (std::vector<int>{1, 2, 0, 3}));
}

TEST(DclHuffmanTable, BrokenListsAreReported)
{
    struct Case {
        const char* what;
        Bytes list;
        int symbols;
        int result;
    };
    // One bit allows two codes, so three are too many, while a single two-bit code leaves three of
    // four unused. Symbols the list does not reach count as having no code. In the last case 16
    // one-bit codes are already too many, yet the bad length that follows decides the result, so
    // the list is checked in full before the code space is judged.
    const Case cases[] = {
        {"three codes of one bit", {0x21}, 3, kDclTableOverSubscribed},
        {"one code of two bits", {0x02}, 1, kDclTableIncomplete},
        {"no codes at all", {0x30}, 4, kDclTableEmpty},
        {"more symbols than asked", {0x31}, 3, kDclTableBadList},
        {"list shorter than the symbols", {0x01}, 2, kDclTableIncomplete},
        {"a code of 14 bits", {0x01, 0x0E}, 2, kDclTableBadList},
        {"a code of 15 bits", {0x0F}, 1, kDclTableBadList},
        {"a long code after a full repeat", {0xF1, 0x0F}, 17, kDclTableBadList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DclHuffmanTable table;
        EXPECT_EQ(DclBuildHuffmanTable(c.list.data(), int(c.list.size()), c.symbols, &table), c.result);
    }
    DclHuffmanTable table;
    EXPECT_EQ(DclBuildHuffmanTable(nullptr, 1, 1, &table), kDclTableBadList);
    EXPECT_EQ(DclBuildHuffmanTable(kDclLengthCodeLengths, 6, 16, nullptr), kDclTableBadList);
    // 257 is one more than the number of byte values. Too many symbols are refused outright, not
    // treated like a short list, which gives an incomplete code.
    EXPECT_EQ(DclBuildHuffmanTable(kDclLiteralCodeLengths, 98, 257, &table), kDclTableBadList);
}

}  // namespace

}  // namespace dcl_explode_test
