// The interpretation plug-in's reading of expression texts from a
// document: the term matcher on any text, category and option bits, and
// the classification of a text into its term code. Bytes 0-3: the option
// bits (little-endian), byte 4: the category, byte 5 bit 0: a definition of
// playback type 17; the rest is the text. A match leaves the text as it
// was or makes it "molto" or "poco"; a classification gives a known code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kinetica/model/kn_string.h"
#include "kinetica/passes/terms.h"
#include "kinetica/passes/terms_expressions.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool KnownCode(int16_t code)
{
    return code == 52 || (code >= 63 && code <= 79 && code != 69) || code == 101;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    uint32_t options = 0;
    std::memcpy(&options, data, 4);
    const auto category = int16_t(data[4]);
    const int16_t type = (data[5] & 1) ? 17 : 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 6, size - 6);
    // The host's texts end at their first zero byte.
    const std::string text = bytes.substr(0, bytes.find('\0'));

    kinetica::KnString work(text.c_str());
    const bool matched = kinetica::MatchTerm(work, category, options);
    if (matched) {
        Require(work.Equals(text.c_str()) || work.Equals("molto") || work.Equals("poco"));
    } else {
        Require(work.Equals(text.c_str()));
    }
    const kinetica::TermClass c = kinetica::ClassifyTermText(kinetica::KnString(text.c_str()), type);
    Require(KnownCode(c.code));
    Require(c.code != kinetica::kTermCodeTechnique || c.subCode != 0);
    return 0;
}
