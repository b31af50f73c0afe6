// INI files on any bytes, both ways the program reads them: as text in
// memory and as a file loaded from its path. Every section, key and value
// read is then asked for again by name, the whole is written back as text
// and parsed once more, and the in-memory object (which has no path and is
// never saved) is changed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/util/ini_file.h"
#include "velmar/util/ptr_list.h"

using Tutorix::CharString;
using Tutorix::INIFile;
using Tutorix::INISection;
using Tutorix::PtrList;

namespace {

// Looks every entry up again through the file's own lookups.
void AskEverything(const INIFile& ini)
{
    PtrList names(true);
    ini.GetSectionNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const CharString& name = *static_cast<const CharString*>(names.Get(i));
        PtrList keys(true);
        PtrList values(true);
        ini.GetKeys(name, keys);
        ini.GetValues(name, values);
        for (int32_t k = 0; k < keys.GetCount(); ++k) {
            const CharString& key = *static_cast<const CharString*>(keys.Get(k));
            CharString value;
            ini.GetValue(value, name, key, CharString("none"));
            ini.GetInt(name, key, -1);
            ini.GetBool(name, key, false);
        }
        keys.DeleteAllStrings();
        values.DeleteAllStrings();
    }
    names.DeleteAllStrings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t length = int32_t(size);
    {
        INIFile ini(reinterpret_cast<const char*>(data), length);
        AskEverything(ini);
        CharString text;
        ini.ToText(text);
        INIFile again(text.GetText(), text.GetLength());
        AskEverything(again);
        if (const INISection* first = ini.GetSection(0)) {
            // Copies: the entry named is destroyed while the file is still
            // looking through its other sections.
            const CharString name = first->name;
            if (first->GetCount() > 0)
                ini.RemoveKey(name, CharString(*first->GetKey(0)));
            ini.SetValue(name, CharString("added"), CharString("1"));
            ini.RemoveSection(name);
        }
        STVLIST<CharString> items;
        INIFile::ParseCommaList(text.GetText(), items);
    }
    const std::string path = stv_fuzz::WriteInputFile("settings.ini", data, size);
    if (path.empty())
        return 0;
    // Loaded and only read: the object is not changed, so it never saves.
    INIFile loaded{CharString(path.c_str())};
    AskEverything(loaded);
    return 0;
}
