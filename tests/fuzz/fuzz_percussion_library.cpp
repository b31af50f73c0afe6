// The percussion note-type library file on any bytes: the file is read
// through the loader (its checksum line may pass or fail), then every code
// the file could name is named, labelled and looked up in the default MIDI
// map made from the lists. Base-type chains and group trees that loop must
// end; names of ids beyond the lists are empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string path = stv_fuzz::WriteInputFile("PercNoteTypes.txt", data, size);
    if (path.empty())
        return 0;
    LoadPercussionLibraryFileAt(path.c_str());
    std::vector<PercussionMIDIMap> maps;
    ResetPercussionMIDIMapLibrary(maps);
    const PercussionMIDIMap& map = maps[0];
    const int32_t count = CountPercNoteTypes();
    const int32_t limit = count < 512 ? count : 512;
    for (int32_t id = 0; id < limit; ++id) {
        for (uint16_t variant = 0; variant < 3; ++variant) {
            const uint16_t code = uint16_t(id | variant << 12);
            std::string name;
            GetPercussionNoteTypeName(name, code, -1, 0, nullptr, nullptr);
            icu::UnicodeString label;
            FormatPercussionNoteTypeLabel(code, name, u"item", u"key", label);
            const uint8_t key = map.KeyForType(code, true);
            if (key != 255 && key >= 128)
                __builtin_trap();
        }
    }
    for (int32_t i = 0; i < CountPercGroupNodes() && i < 512; ++i) {
        std::string name;
        GetPercussionGroupName(name, GetPercGroupNode(i).code);
    }
    for (int key = 0; key < 130; ++key)
        (void)map.TypeForKey(key);
    ClearPercussionLibraryLists();
    return 0;
}
