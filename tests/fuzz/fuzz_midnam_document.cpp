// A MIDI name document: its note lists imported as percussion MIDI maps,
// then the first map (or a fixed one) stored back into a copy of the
// document, replaced and appended. A rewrite happens only for a document
// read to its end, and what it writes must itself read to its end and take
// a second rewrite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "velmar/maps/midnam_document.h"
#include "zalib/za_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string path = stv_fuzz::WriteInputFile("in.midnam", data, size);
    if (path.empty())
        return 0;
    std::vector<PercussionMIDIMap> maps;
    ImportPercussionMIDIMaps(path.c_str(), maps);

    PercussionMIDIMap map;
    if (!maps.empty()) {
        map = maps.front();
    } else {
        map.name = u"Kit & <Co>";
        map.displayName = u"Kit";
        PercussionMIDIMapItem item;
        item.code = 12;
        item.key = 38;
        item.name = u"Snare \"1\"";
        map.AddItem(item);
    }
    const std::string copy = stv_fuzz::WriteInputFile("copy.midnam", data, size);
    if (copy.empty())
        return 0;
    zaLib::zaFile document(copy.c_str());
    if (!UpdateMidNamDocument(document, true, map.name, map))
        return 0;
    MidNamNoteListParser check;
    zaLib::zaFile written(copy.c_str());
    if (!ParseMidNamFile(&check, written))
        __builtin_trap();
    zaLib::zaFile again(copy.c_str());
    if (!UpdateMidNamDocument(again, false, map.name, map))
        __builtin_trap();
    return 0;
}
