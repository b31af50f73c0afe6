/*
 * Turns one string of the library into an ordered word list and answers name lookups from it. The
 * list is a single static shared by the lookups, filled on first use if nothing has loaded it
 * before. Loading again replaces its contents, so a reference from InstrumentNames then shows the
 * new entries.
 */
#include "kinetica/settings/instrument_names.h"

#include "kinetica/run/plugin_state.h"
#include "win32/winbase.h"

namespace kinetica {

namespace {

KnStringList& Dictionary()
{
    static KnStringList list;
    return list;
}

// Packs up to four characters of the second field; a shorter code is filled up with zero bytes, so
// it cannot equal a four-letter one.
uint32_t EntryCode(const KnString& entry)
{
    const KnString code = entry.Field(2, ':');
    char text[5] = {};
    for (int32_t i = 0; i < 4 && i < code.Length(); ++i)
        text[i] = code.CStr()[i];
    return NameCode(text);
}

KnString WholeString(int32_t id)
{
    char text[4096] = {};
    // Text beyond 4095 characters is cut off, and a failed load gives an empty string.
    if (LoadStringA(OwnModule(), UINT(id), text, int(sizeof text)) <= 0)
        return KnString();
    return KnString(text);
}

}  // namespace

KnStringList InstrumentNamesFromText(const KnString& text)
{
    const int32_t count = text.CountFields('|');
    int32_t horn = -1;
    int32_t accordion = -1;
    KnString* entries = new KnString[size_t(count > 0 ? count : 1)];
    for (int32_t i = 0; i < count; ++i) {
        entries[i] = text.Field(i + 1, '|');
        DecodeCharEscapes(entries[i]);
        const uint32_t code = EntryCode(entries[i]);
        if (code == NameCode("Horn") && horn < 0)
            horn = i;
        if (code == NameCode("Accd") && accordion < 0)
            accordion = i;
    }
    // "accordion" holds the horn's "cor": the accordion's words are tried
    // before the horn's, or every accordion would play as a horn.
    KnStringList list;
    // Moves the accordion directly before the horn when it stands later and keeps the rest in
    // order: A, Horn, B, Accd becomes A, Accd, Horn, B. With either one missing, or the accordion
    // already first, nothing moves.
    for (int32_t i = 0; i < count; ++i) {
        if (i == accordion && horn >= 0 && horn < accordion)
            continue;
        if (i == horn && accordion > horn)
            list.Add(entries[accordion]);
        list.Add(entries[i]);
    }
    delete[] entries;
    return list;
}

void LoadInstrumentNames()
{
    Dictionary() = InstrumentNamesFromText(WholeString(kInstrumentNamesString));
}

const KnStringList& InstrumentNames()
{
    if (Dictionary().Count() == 0)
        LoadInstrumentNames();
    return Dictionary();
}

uint32_t InstrumentCodeOfName(const KnString& canonicalName)
{
    if (canonicalName.IsEmpty())
        return 0;
    return InstrumentNames().KeyedLookup(canonicalName, kInstrumentWords);
}

bool NameHoldsSoloWord(const KnString& canonicalName)
{
    return !canonicalName.IsEmpty() && InstrumentNames().KeyedLookup(canonicalName, kSoloWords) != 0;
}

}  // namespace kinetica
