// The interpretation plug-in's text handling on any bytes, as document
// texts, names and its packed resource lists reach it: the string's field,
// replace, fit and number operations, the normalisers, caret-command and
// escape removal, file-name helpers and the string list's line splitting,
// keyed lookup and unique naming. Byte 0 chooses counts and flags, the
// rest is the text (cut at its first zero byte, as the plug-in sees it).
// Every string answered keeps its length equal to its terminated text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kinetica/model/text_utils.h"

namespace {

using kinetica::KnString;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

const KnString& Checked(const KnString& s)
{
    Require(s.CStr() != nullptr);
    Require(std::strlen(s.CStr()) == size_t(s.Length()));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const KnString text(bytes.c_str());
    Checked(text);

    const int32_t n = choice & 0x0F;
    Checked(text.Field(n, '|'));
    Checked(text.Field(n, ':'));
    Require(text.CountFields('|') >= 0);
    Checked(text.TaggedValue("lib"));
    Checked(text.Mid(n));
    Checked(text.Left(n));
    Checked(text.SubRange(n, n + (choice >> 4) - 1));

    const uint32_t flags = (choice & 0x10 ? kinetica::kReplaceDoReplace : 0u) |
                           (choice & 0x20 ? kinetica::kReplaceFirstOnly : 0u) |
                           (choice & 0x40 ? kinetica::kReplaceMatchCase : 0u) |
                           (choice & 0x80 ? kinetica::kReplaceWholeWord : 0u);
    KnString replaced(text);
    replaced.ReplaceAll(text.Left(n > text.Length() ? 0 : n), KnString("xy"), flags);
    Checked(replaced);
    Require(text.Count("a", flags) >= 0);

    KnString fitted(text);
    fitted.FitWidth(int32_t(choice) - 8);
    Checked(fitted);
    Require(fitted.Length() <= (choice > 8 ? choice - 9 : 0) || choice <= 8);

    int32_t low = 0;
    int32_t high = 0;
    text.ParseRange(&low, &high);
    Require(low <= high);
    (void)text.FirstNumber();
    KnString trailing(text);
    trailing.TrailingNumber(true);
    Checked(trailing);

    void (*const normalisers[])(KnString&) = {
        kinetica::NormaliseTerm,         kinetica::NormaliseInstrumentName, kinetica::NormaliseExpressionText,
        kinetica::NormaliseName,         kinetica::NormaliseWords,          kinetica::RemoveBlanksAndStops,
        kinetica::FlatSignsToB,          kinetica::DecodeCharEscapes,       kinetica::StripComments,
        kinetica::IdeographicSpacesToBlanks,
    };
    for (auto normalise : normalisers) {
        KnString s(text);
        normalise(s);
        Checked(s);
    }
    Checked(kinetica::StripCaretCommands(text));
    KnString path(text);
    kinetica::KeepLastComponents(path, n);
    Checked(path);
    Checked(kinetica::Extension(text));
    (void)kinetica::MatchesPattern(text, text.Left(n));
    (void)kinetica::LooksLikeShiftJis(text);

    kinetica::KnStringList list;
    list.SetText(text, (choice & 1) != 0);
    for (int32_t i = 0; i < list.Count(); ++i)
        Checked(list.At(i));
    (void)list.KeyedLookup(text, choice & 2 ? 0x4B4F4E54u : 0u);
    if (list.Count() <= 64) {
        KnString name(list.At(0));
        list.MakeUniqueName(name, choice & 4 ? " copy" : nullptr, -1);
        Checked(name);
    }
    return 0;
}
