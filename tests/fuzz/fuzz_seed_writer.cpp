// Writes the seed corpora of the fuzz harnesses (tests/fuzz/corpus/<reader>/)
// with the program's own writers: a small document written by the binary
// document writer and by the transport writer, each block of that container
// as a record-section seed, INI text from the INI file object, a profile file
// from the profile writer and text lines from the stdio file object. Two
// forms have no writer in the program and are put together here from the
// writer's bytes: the old single-file form (its sections laid out around
// items of the old codes and the tagged text the writer made) and DCL
// streams (the writer's section contents coded as plain literals), together
// with the plain and old-item blocks that only older files carry (the zlib
// ones compressed by zlib itself, as the writer's sections are), font
// annotation files from the annotation writer, a registry file from the
// registry functions (the user-folders file and a desktop entry, which the
// program only reads, are put together as text), and blocks of samples from
// the sample-format converter, chunk files from the chunk writer, settings
// files saved by the INI text store, small SoundFont banks from the tests'
// bank writer, MIDI files put together from the chunk writer's chunks, and
// WAVE, AIFF, headerless and MP3 files written by the audio files (the MP3
// ones also behind an ID3v2 tag and an "AiD" block put together here), and
// VST bank images made by the bank.
//
//   build/bin/fuzz_seed_writer tests/fuzz/corpus
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stv/plugins/plugin_interface.h"
#include "velmar/settings/texture_settings.h"
#include "fuzz_support.h"
#include "velmar/maps/midnam_document.h"
#include "zalib/za_file.h"
#include "record_section_blocks.h"
#include "sample_conversion_input.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/firstclefclip.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/library/staff_style_packets.h"
#include "support/container_blocks.h"
#include "support/dcl_literals.h"
#include "support/placed_image_fixtures.h"
#include "support/sound_font_builder.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/track_setup_file.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/ini_store.h"
#include "zalib/sample_format_converter.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_packet.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/text/caret_commands.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/docfile/old_format_document.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/records/entryrec.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/util/ini_file.h"
#include "velmar/util/stdio_file.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/fx_bank.h"
#include "velmar/vihost/host_state_records.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "velmar/maps/percussion_note_types.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path g_corpus;
int g_failures = 0;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_seed_writer: %s\n", what.c_str());
    ++g_failures;
}

void Put(const std::string& reader, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_corpus / reader;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        Fail("cannot write " + (folder / name).string());
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Add16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void Add32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

Bytes Words(std::initializer_list<uint16_t> words)
{
    Bytes bytes;
    for (const uint16_t word : words)
        Add16(bytes, word);
    return bytes;
}

std::string KeptSource(const char* name, const Bytes& bytes)
{
    const std::string path = stv_fuzz::ProcessFolder() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    return path;
}

// A small document of every record family: other and detail records (one
// of them with unlink masks' partner tag), two entries with notes, texts of
// several kinds, a worksheet text, a graphic file a page graphic shows and a
// preset file.
void FillDocument()
{
    SaveOtherRecords(40, 1, 0, 2, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).data());
    SaveOtherRecord(300, 7, 0, Words({7, 7, 7, 7, 7, 7}).data());
    SaveOtherRecord(177, 2, 0, Words({1, 0, 0, 0, 0, 0x20}).data());
    SaveDetailRecords(1010, 2, 3, 0, 2, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).data());
    SaveDetailRecord(1080, 0x12, 0x3456, 0, Words({9, 8, 7, 6, 5}).data());
    for (const int16_t notes : {int16_t(3), int16_t(1)}) {
        ENTRYREC entry;
        entry.flags = kEntryValid;
        entry.notatedDuration = 512;
        entry.noteCount = notes;
        for (int16_t i = 0; i < notes; ++i)
            entry.notes[i] = ENOTE{uint16_t(0x10 * (i + 1)), kNoteInUse | (uint32_t(i + 1) << 16)};
        StoreEntry(0, &entry);
    }
    SaveText(kTextTagBlock, 1, "^font(Cambrel,4096)^size(12)Title");
    SaveText(kTextTagExpression, 3, "dolce");
    SaveText(kTextTagVerse, 1, "la la la");
    SaveText(kTextTagFileInfo, 1, "A composer");
    SaveWorksheetText("worksheet settings");

    VELMARFILE picture(KeptSource("picture.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4}).c_str());
    picture.fileKind = 67;
    const uint16_t id = AddGraphicFileToDocument(&picture, false);
    Bytes page(36, 0);
    page[2] = 100;
    page[34] = uint8_t(id);
    SaveOtherRecords(188, 1, 0, 3, page.data());
    VELMARFILE preset(KeptSource("first.preset", {3, 0, 'p', 'r', 'e'}).c_str());
    preset.fileKind = 40;
    AddPresetFileToDocument(&preset, false);
}

// The same document with a linked part that keeps records of its own: its
// own system, and a measure expression and a detail whose bits it partly
// unlinked.
void FillDocumentWithPart()
{
    FillDocument();
    SCPartDefinition score;
    score.SaveAs(0);
    SCPartDefinition part;
    part.position = 1;
    part.SaveAs(1);
    SaveDetailRecord(1059, 4, 1, 0, Words({1, 2, 3, 4, 5}).data());
    CurrentPartID = 1;
    SaveOtherRecords(223, 1, 0, 2, Words({11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26}).data());
    CurrentPartID = 0;
    if (auto* expressions = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(177))) {
        const OtherRecKey key(177, 2, 1, 0);
        expressions->SaveUnlinkMasks(key, 1, reinterpret_cast<const OTHERBLOCK*>(Words({0, 0xFFFF, 0, 0, 0, 0}).data()),
                                     nullptr);
        expressions->SavePartRecords(key, 1, reinterpret_cast<const OTHERBLOCK*>(Words({1, 90, 0, 0, 0, 0x20}).data()),
                                     nullptr);
    }
    if (auto* details = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(1059))) {
        const DetailRecKey key(1059, 4, 1, 1, 0);
        details->SaveUnlinkMasks(key, 1, reinterpret_cast<const DETAILBLOCK*>(Words({0, 0, 0xFF, 0, 0}).data()), nullptr);
        details->SavePartDataMultiple(key, 1, reinterpret_cast<const DETAILBLOCK*>(Words({1, 2, 0x77, 4, 5}).data()),
                                      nullptr);
    }
}

bool IsZlibBlock(uint16_t type)
{
    return (type >= kBlockZlibOthers && type <= kBlockZlibTexts) || type == kBlockZlibOtherRuns ||
           type == kBlockZlibDetailRuns;
}

// The bytes a zlib section holds, after its CRC word.
Bytes Inflated(const Bytes& section)
{
    struct State {
        const Bytes* in;
        size_t at;
        Bytes out;
    } state{&section, 4, {}};
    if (section.size() <= 4)
        return {};
    const int32_t status = InflateSection(
        [](void* s, uint8_t* buffer, int32_t capacity) -> int32_t {
            State& st = *static_cast<State*>(s);
            const size_t count = std::min(size_t(capacity), st.in->size() - st.at);
            std::memcpy(buffer, st.in->data() + st.at, count);
            st.at += count;
            return int32_t(count);
        },
        [](void* s, const uint8_t* bytes, int32_t count) {
            static_cast<State*>(s)->out.insert(static_cast<State*>(s)->out.end(), bytes, bytes + count);
        },
        &state);
    if (status != 0)
        Fail("a section of the writer does not inflate");
    return state.out;
}

// A zlib section as the writer frames one: the CRC-32 of the bytes, then
// their zlib stream.
Bytes ZlibSection(const Bytes& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    Bytes section(4 + size);
    const uint32_t crc = UpdateSectionCrc(0, bytes.data(), int32_t(bytes.size()));
    for (int i = 0; i < 4; ++i)
        section[size_t(i)] = uint8_t(crc >> (8 * i));
    if (compress2(section.data() + 4, &size, bytes.data(), uLong(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        Fail("zlib refused a section");
    section.resize(4 + size);
    return section;
}

void PutSection(uint16_t type, bool current, const Bytes& data)
{
    uint8_t selector = 0;
    for (const uint16_t known : stv_fuzz::kRecordSectionBlocks) {
        if (known == type)
            break;
        ++selector;
    }
    // The two choice bytes of the harness, then the block's data.
    Bytes seed(data.size() + 2);
    seed[0] = selector;
    seed[1] = current ? 1 : 0;
    std::copy(data.begin(), data.end(), seed.begin() + 2);
    Put("record_sections", "block_" + std::to_string(type) + ".bin", seed);
}

// 16-byte items of the files before 2007: other items (cmper, old code, six
// words) and detail items (cmp1, cmp2, old code, five words).
Bytes OldOtherItems()
{
    Bytes items;
    for (const uint16_t tag : {uint16_t(40), uint16_t(300)}) {
        Add16(items, 1);
        Add16(items, uint16_t(NewOtherTagToOld(tag)));
        for (uint16_t w = 1; w <= 6; ++w)
            Add16(items, w);
    }
    return items;
}

Bytes OldDetailItems()
{
    Bytes items;
    Add16(items, 2);
    Add16(items, 3);
    Add16(items, uint16_t(NewDetailTagToOld(1010)));
    for (uint16_t w = 1; w <= 5; ++w)
        Add16(items, w);
    return items;
}

// One page of 16-byte items, the end marker after them.
Bytes OldItemPage(const Bytes& items, int endMarkerWords)
{
    Bytes page = items;
    for (int i = 0; i < endMarkerWords; ++i)
        Add16(page, 0xFFFF);
    page.resize(size_t(kOldFormatPageSize), 0);
    return page;
}

// An old single-file document: the header, the other, detail and entry
// sections of one page each, and the two text chunks (the writer's tagged
// text, then none).
Bytes OldFormatFile(const Bytes& taggedText)
{
    Bytes file(size_t(kOldFormatHeaderSize), 0);
    std::memcpy(file.data(), "Stavio", 6);
    const Bytes pages[] = {OldItemPage(OldOtherItems(), 2), OldItemPage(OldDetailItems(), 3)};
    for (const Bytes& page : pages) {
        Add32(file, 1);
        Add32(file, 1);
        file.insert(file.end(), page.begin(), page.end());
    }
    Add32(file, 1);
    Add32(file, 1);
    Bytes entries(size_t(kOldFormatPageSize), 0);
    for (int i = 0; i < 32; ++i)
        entries[size_t(i)] = uint8_t(i + 1);
    file.insert(file.end(), entries.begin(), entries.end());
    Add32(file, uint32_t(taggedText.size()));
    file.insert(file.end(), taggedText.begin(), taggedText.end());
    Add32(file, 0);
    return file;
}

void WriteDocumentSeeds()
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen()) {
        Fail("no document");
        return;
    }
    FillDocument();

    const std::string binaryPath = stv_fuzz::ProcessFolder() + "seed.stv";
    if (WriteBinaryDocumentToPath(binaryPath.c_str(), nullptr) != 0)
        Fail("the binary writer failed");
    const Bytes binary = ReadAll(binaryPath);
    Put("document_open", "binary_document.stv", binary);

    const std::string transportPath = stv_fuzz::ProcessFolder() + "seed.txt";
    VELMARFILE transport(transportPath.c_str());
    if (transport.Open(kFileOpenWrite) != 0 || WriteTransportFile(transport, false, false) != 0)
        Fail("the transport writer failed");
    transport.Close();
    const Bytes transportBytes = ReadAll(transportPath);
    Put("transport_reader", "transport.txt", transportBytes);
    // The open road takes the kind text in lower case ("VELMAR t...") and
    // refuses the upper-case one the writer gives.
    Bytes lowerKind = transportBytes;
    for (size_t i = 7; i < lowerKind.size() && lowerKind[i] != '\r' && lowerKind[i] != '\n'; ++i)
        lowerKind[i] = uint8_t(std::tolower(lowerKind[i]));
    Put("document_open", "transport.txt", lowerKind);

    Bytes taggedText;
    for (const ContainerBlock& block : ContainerBlocksOf(binary)) {
        if (block.type == kDocumentEndBlock)
            break;
        PutSection(block.type, true, block.data);
        const Bytes inner = IsZlibBlock(block.type) ? Inflated(block.data) : Bytes();
        // The same contents as the plain blocks and DCL sections of older files carry them.
        switch (block.type) {
        case kBlockZlibOtherRuns: PutSection(kBlockPlainOtherRuns, true, inner); break;
        case kBlockZlibDetailRuns: PutSection(kBlockPlainDetailRuns, true, inner); break;
        case kBlockZlibEntries: {
            PutSection(kBlockPlainEntries, true, inner);
            Bytes dcl = {0, 0, 0, 0};
            const Bytes stream = DclLiterals(inner);
            dcl.insert(dcl.end(), stream.begin(), stream.end());
            PutSection(kBlockDclEntries, true, dcl);
            break;
        }
        case kBlockZlibTexts: {
            taggedText = inner;
            PutSection(kBlockPlainTexts, true, inner);
            Bytes dcl = {0, 0, 0, 0};
            const Bytes stream = DclLiterals(inner);
            dcl.insert(dcl.end(), stream.begin(), stream.end());
            PutSection(kBlockDclTexts, true, dcl);
            Bytes chunked = {15};  // reads of 16 bytes
            chunked.insert(chunked.end(), stream.begin(), stream.end());
            Put("dcl_explode", "tagged_text.dcl", chunked);
            break;
        }
        default: break;
        }
    }
    // Old items in plain, DCL and zlib sections (version 0, as old files are read).
    PutSection(kBlockPlainOthers, false, OldOtherItems());
    PutSection(kBlockPlainDetails, false, OldDetailItems());
    for (const auto& [type, items] : {std::pair{kBlockZlibOthers, OldOtherItems()}, {kBlockZlibDetails, OldDetailItems()}})
        PutSection(type, false, ZlibSection(items));
    for (const auto& [type, items] : {std::pair{kBlockDclOthers, OldOtherItems()}, {kBlockDclDetails, OldDetailItems()}}) {
        Bytes dcl = {0, 0, 0, 0};
        const Bytes stream = DclLiterals(items);
        dcl.insert(dcl.end(), stream.begin(), stream.end());
        PutSection(type, false, dcl);
        if (type == kBlockDclOthers) {
            Bytes whole = {255};  // one read for the whole stream
            whole.insert(whole.end(), stream.begin(), stream.end());
            Put("dcl_explode", "old_items.dcl", whole);
        }
    }
    const Bytes old = OldFormatFile(taggedText);
    Put("old_format", "old_format.stv", old);
    Put("document_open", "old_format.stv", old);
}

// The blocks of the parts' own records, and the whole file that holds them.
void WritePartBlockSeeds()
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen()) {
        Fail("no document");
        return;
    }
    FillDocumentWithPart();
    const std::string binaryPath = stv_fuzz::ProcessFolder() + "seed_with_part.stv";
    if (WriteBinaryDocumentToPath(binaryPath.c_str(), nullptr) != 0)
        Fail("the binary writer failed");
    const Bytes binary = ReadAll(binaryPath);
    Put("document_open", "binary_document_with_part.stv", binary);
    int written = 0;
    for (const ContainerBlock& block : ContainerBlocksOf(binary)) {
        if (block.type == kBlockZlibPartOtherRuns || block.type == kBlockZlibPartDetailRuns) {
            PutSection(block.type, true, block.data);
            ++written;
        }
    }
    if (written != 2)
        Fail("the writer left out a block of the part's records");
}

void WriteIniSeeds()
{
    Tutorix::INIFile ini("[Settings]\nVersion=3\n", 20);
    ini.SetValue("Settings", "Font", "Cambrel");
    ini.SetLong("Settings", "Size", 0x7FFFFFFF);
    ini.SetBool("Display", "Rulers", true);
    ini.SetValue("Paths", "Library", "C:\\Scores\\Library, D:\\More");
    Tutorix::CharString text;
    ini.ToText(text);
    Put("ini_file", "settings.ini", Bytes(text.GetText(), text.GetText() + text.GetLength()));

    const std::string profile = stv_fuzz::ProcessFolder() + "seed_profile.ini";
    WritePrivateProfileStringA("Settings", "Font", "Cambrel", profile.c_str());
    WritePrivateProfileStringA("Settings", "Size", "0x20", profile.c_str());
    WritePrivateProfileStringA("Recent Files", "File1", "\"C:\\Scores\\a b.stv\"", profile.c_str());
    WritePrivateProfileStringA("Recent Files", "Count", "-3", profile.c_str());
    Put("profile_file", "profile.ini", ReadAll(profile));
}

void WriteRegistrySeeds()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Stavio\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        Fail("cannot write the registry");
        return;
    }
    const char font[] = "Cambrel \"Text\" \\ 12";
    const DWORD size = 0x20;
    const BYTE blob[] = {0, 1, 0x7F, 0xFF, '\n'};
    const char lines[] = "two\nlines";
    RegSetValueExA(key, "Font", 0, REG_SZ, reinterpret_cast<const BYTE*>(font), sizeof font);
    RegSetValueExA(key, "Size", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size);
    RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob);
    RegSetValueExA(key, "Note", 0, REG_SZ, reinterpret_cast<const BYTE*>(lines), sizeof lines);
    RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%"), 7);
    RegCloseKey(key);
    const char shared[] = "C:\\Shared Data";
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, "Common AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(shared), sizeof shared);
        RegCloseKey(key);
    }
    Put("registry_file", "registry.reg", ReadAll(StvSettingsFolder() + "/registry.reg"));

    // The user-folders file and desktop entries have no writer in the program.
    const std::string userDirs = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_DOCUMENTS_DIR=\"$HOME/Scores\"\nXDG_MUSIC_DIR=\"/srv/music\"\n";
    Put("user_dirs", "user-dirs.dirs", Bytes(userDirs.begin(), userDirs.end()));
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Viewer\nName[de]=Betrachter\n"
                              "Exec=\"/opt/score viewer/run\" --open %f\n[Desktop Action New]\nExec=other\n";
    Put("desktop_entry", "viewer.desktop", Bytes(entry.begin(), entry.end()));

    // The kernel's processor information has no writer here either: a PC with
    // two processors and a board that names no model or speed.
    const std::string pc = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
                           "model name\t: Cambrel(R) Test CPU @ 2.40GHz\nstepping\t: 7\ncpu MHz\t\t: 2394.374\n"
                           "flags\t\t: fpu vme de pse tsc msr\n\nprocessor\t: 1\nvendor_id\t: GenuineIntel\n"
                           "cpu MHz\t\t: 1200.000\n\n";
    Put("cpu_info", "pc.cpuinfo", Bytes(pc.begin(), pc.end()));
    const std::string board = "processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd08\n\n"
                              "processor\t: 1\nBogoMIPS\t: 108.00\n\nHardware\t: Cambrel board\n";
    Put("cpu_info", "board.cpuinfo", Bytes(board.begin(), board.end()));
    // URLs come from elsewhere (settings, update notices): a few well-formed
    // ones of each scheme and some that must be refused.
    const struct {
        const char* name;
        const char* url;
    } urls[] = {
        {"http.url", "http://www.example.com/scores/a.stv?rev=3#top"},
        {"credentials.url", "https://ann:secret@host.example:8443/inbox/take.wav"},
        {"ipv6.url", "http://[::1]:8080/p?q"},
        {"escaped.url", "http://h.example/My Score\xE9.stv?a b|c%41"},
        {"ftp.url", "ftp://files.example/pub/"},
        {"bad_port.url", "http://h.example:99999/"},
        {"no_host.url", "http:///path"},
        {"open_bracket.url", "http://[::1/p"},
    };
    for (const auto& u : urls) {
        const std::string text = u.url;
        Put("url_parts", u.name, Bytes(text.begin(), text.end()));
    }
}

void WriteLineSeeds()
{
    const std::string path = stv_fuzz::ProcessFolder() + "seed_lines.txt";
    const struct {
        const char* name;
        int kinds[4];
    } files[] = {
        {"crlf.txt", {Tutorix::kLineEndCRLF, Tutorix::kLineEndCRLF, Tutorix::kLineEndCRLF, Tutorix::kLineEndText}},
        {"mixed.txt", {Tutorix::kLineEndCR, Tutorix::kLineEndLF, Tutorix::kLineEndCRLF, Tutorix::kLineEndLF}},
    };
    for (const auto& f : files) {
        Tutorix::StdFile file(path.c_str());
        if (!file.Create()) {
            Fail("cannot write lines");
            return;
        }
        const char* lines[] = {"first line", "", "\tthird\x01line", "last"};
        for (int i = 0; i < 4; ++i)
            file.WriteLine(lines[i], f.kinds[i]);
        file.Close();
        Put("stdio_lines", f.name, ReadAll(path));
    }
}

void WriteAnnotationSeeds()
{
    const std::string path = stv_fuzz::ProcessFolder() + "seed.fan";
    FontAnnotation annotation("Cambrel");
    annotation.SetFile(VELMARFILE(path.c_str()));
    if (annotation.Write() != 0) {
        Fail("cannot write an annotation");
        return;
    }
    Put("font_annotation", "empty.fan", ReadAll(path));
    annotation.entries[0] = FontCharAnnotation{1, -2, 3, -4, 5, -6};
    annotation.entries[207] = FontCharAnnotation{0, 0, 640, -320, 64, -64};
    annotation.entries[255].leftAdjust = 0x7FFFFFFF;
    if (annotation.Write() != 0) {
        Fail("cannot write an annotation");
        return;
    }
    Put("font_annotation", "annotated.fan", ReadAll(path));
}

// Placed-graphic files, each behind the byte that chooses its reader.
void WritePlacedGraphicSeeds()
{
    using namespace placed_image_fixtures;
    const auto put = [](const char* name, uint8_t reader, const Bytes& file) {
        Bytes bytes{reader};
        bytes.insert(bytes.end(), file.begin(), file.end());
        Put("placed_graphic", name, bytes);
    };
    const std::string postScript = MakeEpsText("%%BoundingBox: 0 0 100 50\r\n");
    const Bytes metafile = MakeMetafileBody(0, 0, 100, 50, 0, 0, 50, 50, 0x0000FF);
    put("plain.eps", 0, Bytes(postScript.begin(), postScript.end()));
    put("previews.eps", 0, MakeEpsWithHeader(postScript, metafile, MakeTiff1Bit(8, 4, 72), false));
    put("placeable.wmf", 1, MakePlaceableMetafile(0, 0, 1440, 720, 1440, metafile));
    put("standard.wmf", 1, metafile);
    put("gray.png", 2, MakePngGray1(9, 5, 300));
    put("onebit.tif", 2, MakeTiff1Bit(10, 6, 96));
    put("colour.bmp", 2, MakeBmp24(5, 3, 3780, 0x336699));
}

// A short sine in a few sample forms, written by the converter itself, each
// behind the header that chooses its form, channels and rates.
void WriteSampleConversionSeeds()
{
    const struct {
        const char* name;
        uint8_t format;  // index into kFuzzSampleFormats
        uint8_t channels;
        uint8_t rates;   // index into kFuzzSampleRates
        uint8_t shape;
    } seeds[] = {
        {"stereo_16le.raw", 0, 1, 0, 0x41},
        {"mono_8bit_doubling.raw", 2, 0, 1, 0x10},
        {"three_channels_float_halving.raw", 8, 2, 2, 0x22},
        {"stereo_16be_to_48k.raw", 1, 1, 5, 0xFF},
    };
    for (const auto& seed : seeds) {
        const int32_t channels = 1 + seed.channels;
        constexpr int32_t kFrames = 64;
        AudioBufferSet set(kFrames, channels, 44100.0f);
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t i = 0; i < kFrames; ++i)
                set.GetChannel(c)[i] = 0.8f * std::sin(0.3f * float(i) + float(c));
        }
        set.validFrames = kFrames;
        SampleFormatConverter converter;
        converter.Init(stv_fuzz::kFuzzSampleFormats[seed.format], channels, 44100.0f, 0.0f);
        Bytes bytes = {seed.format, seed.channels, seed.rates, seed.shape};
        const size_t header = bytes.size();
        bytes.resize(header + size_t(kFrames * converter.GetFrameBytes()));
        if (converter.EncodeFrames(set, bytes.data() + header, int32_t(bytes.size() - header), 0, -1) != kFrames)
            Fail(std::string("cannot encode ") + seed.name);
        Put("sample_conversion", seed.name, bytes);
    }
}


// One chunk of the given identifier holding the bytes, written by the chunk
// writer.
void WriteChunk(zaLib::ChunkFile& chunks, uint32_t flags, const char* id, const Bytes& data)
{
    zaLib::ChunkInfo info;
    info.flags = flags;
    info.id = zaLib::MakeChunkId(id[0], id[1], id[2], id[3]);
    chunks.CreateChunk(&info, 0);
    chunks.Write(data.data(), int32_t(data.size()));
    chunks.Ascend(&info, 0);
}

// The file the chunk writer made, behind the harness's byte that chooses
// the byte order and the way chunk data is read.
Bytes ChunkSeed(zaLib::zaFile& file, uint8_t choice)
{
    Bytes bytes(size_t(file.GetSize()));
    file.SeekAbsolute(0);
    file.Read(bytes.data(), int32_t(bytes.size()));
    bytes.insert(bytes.begin(), choice);
    return bytes;
}

// A small WAVE file with a LIST chunk of odd size, a RIFF form holding a
// LIST of named chunks as a SoundFont bank does, a big-endian AIFF-style
// form, and a track of 7-bit numbers.
void WriteChunkFileSeeds()
{
    constexpr uint32_t kLe = zaLib::kChunkLittleEndian;
    {
        zaLib::zaMemFile file("seed_wave");
        file.Create();
        zaLib::ChunkFile chunks(file);
        zaLib::ChunkInfo riff;
        riff.flags = kLe;
        riff.formType = zaLib::MakeChunkId('W', 'A', 'V', 'E');
        chunks.CreateChunk(&riff, zaLib::kChunkFindRiff);
        WriteChunk(chunks, kLe, "fmt ", Words({1, 1, 0xAC44, 0, 0x5888, 1, 2, 16}));
        zaLib::ChunkInfo list;
        list.flags = kLe;
        list.formType = zaLib::MakeChunkId('I', 'N', 'F', 'O');
        chunks.CreateChunk(&list, zaLib::kChunkFindList);
        WriteChunk(chunks, kLe, "INAM", Bytes{'T', 'u', 'n', 'e', 0});
        chunks.Ascend(&list, 0);
        WriteChunk(chunks, kLe, "data", Words({0, 1000, 0xFC18, 0}));
        chunks.Ascend(&riff, 0);
        Put("chunk_file", "wave.wav", ChunkSeed(file, 1));
        file.Close();
    }
    {
        zaLib::zaMemFile file("seed_bank");
        file.Create();
        zaLib::ChunkFile chunks(file);
        zaLib::ChunkInfo riff;
        riff.flags = kLe;
        riff.formType = zaLib::MakeChunkId('s', 'f', 'b', 'k');
        chunks.CreateChunk(&riff, zaLib::kChunkFindRiff);
        zaLib::ChunkInfo list;
        list.flags = kLe;
        list.formType = zaLib::MakeChunkId('p', 'd', 't', 'a');
        chunks.CreateChunk(&list, zaLib::kChunkFindList);
        WriteChunk(chunks, kLe, "phdr", Bytes(38, 0x41));
        WriteChunk(chunks, kLe, "pbag", Words({0, 0}));
        chunks.Ascend(&list, 0);
        chunks.Ascend(&riff, 0);
        Put("chunk_file", "bank.sf2", ChunkSeed(file, 1));
        file.Close();
    }
    {
        zaLib::zaMemFile file("seed_form");
        file.Create();
        zaLib::ChunkFile chunks(file);
        zaLib::ChunkInfo form;
        form.id = zaLib::MakeChunkId('F', 'O', 'R', 'M');
        chunks.CreateChunk(&form, 0);
        chunks.Write("AIFF", 4);
        WriteChunk(chunks, 0, "COMM", Bytes{0, 1, 0, 0, 0, 4, 0, 16, 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
        WriteChunk(chunks, 0, "SSND", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
        chunks.Ascend(&form, 0);
        Put("chunk_file", "form.aif", ChunkSeed(file, 0));
        file.Close();
    }
    {
        zaLib::zaMemFile file("seed_track");
        file.Create();
        zaLib::ChunkFile chunks(file);
        zaLib::ChunkInfo track;
        track.id = zaLib::MakeChunkId('M', 'T', 'r', 'k');
        chunks.CreateChunk(&track, 0);
        for (const uint32_t delta : {0u, 96u, 128u, 0x3FFFu, 0x0FFFFFFFu})
            chunks.WriteVarLen(delta);
        chunks.Ascend(&track, 0);
        Put("chunk_file", "track.mid", ChunkSeed(file, 2));
        file.Close();
    }
}

// Settings files saved by the INI text store itself, and one put together
// as text with CR LF lines, comments, a repeated section and a key line
// without "=".
void WriteIniStoreSeeds()
{
    const std::string path = stv_fuzz::ProcessFolder() + "seed_store.ini";
    std::remove(path.c_str());
    {
        zaLib::IniStore store{zaLib::CharString(path.c_str())};
        store.SetIntValue("Audio", "Rate", 44100);
        store.SetValue("Audio", "Device", "Default Output");
        store.SetFloatValue("Audio", "Gain", 0.75f);
        store.SetBoolValue("Folders", "Scan", true);
        store.SetValue("Folders", "Path1", "C:\\Instruments");
        if (!store.Save())
            Fail("cannot save " + path);
    }
    Put("ini_store", "saved.ini", ReadAll(path));
    const std::string text = "; settings\r\n[Audio]\r\nRate = 0x10\r\n!old=1\r\n\r\n[a]b]\r\nFlag\r\n"
                             "[Audio]\r\nRate=010\r\n[open\r\n=x\r\nlast=[y";
    Put("ini_store", "mixed.ini", Bytes(text.begin(), text.end()));
}

// VST bank images in file order, made by the bank itself: a regular bank
// with names and values, one whose name fills its field, an empty one and a
// chunk bank.
void WriteVstBankSeeds()
{
    auto image = [](CFxBank& bank) {
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        if (!bank.TakeFileImage(&bytes, &size))
            Fail("cannot make a bank image");
        return Bytes(bytes, bytes + size);
    };
    CFxBank regular(3, 4);
    regular.SetFxID(0x53747631);
    regular.SetFxVersion(3);
    for (int32_t i = 0; i < 3; ++i) {
        fxProgram* program = regular.GetProgram(i);
        std::snprintf(program->prgName, sizeof program->prgName, "Seed %d", int(i));
        for (int32_t j = 0; j < 4; ++j)
            program->Params()[j] = float(i + j) / 8.0f;
    }
    Put("vst_bank", "regular.fxb", image(regular));
    CFxBank longName(1, 2);
    std::memset(longName.GetProgram(0)->prgName, 'n', 27);
    Put("vst_bank", "long_name.fxb", image(longName));
    CFxBank empty(0, 0);
    Put("vst_bank", "no_programs.fxb", image(empty));
    CFxBank chunk(int32_t(24));
    for (int32_t i = 0; i < 24; ++i)
        chunk.GetChunk()[i] = uint8_t(i * 11);
    Put("vst_bank", "chunk.fxb", image(chunk));
}

}  // namespace

// Small sine banks from the tests' bank writer: one looped zone; ranged,
// one-shot and release-looped zones with envelopes, filter and LFOs; a ROM
// sample, a version-1 bank, a ".sfx" bank; and damaged copies (indices past
// their lists, a sample chunk cut short).
void WriteSoundFontBankSeeds()
{
    namespace sb = sound_font_builder;
    auto put = [](const char* name, const sb::Bank& bank, uint8_t choice, size_t cut) {
        zaLib::zaMemFile file("seed_soundfont");
        file.Create();
        sb::WriteBank(file, bank);
        Bytes bytes = ChunkSeed(file, choice);
        file.Close();
        file.Delete();
        bytes.resize(bytes.size() - std::min(cut, bytes.size() - 1));
        Put("soundfont_bank", name, bytes);
    };
    auto small = [](std::vector<sb::Gen> gens, uint16_t modes) {
        sb::Bank bank = sb::SineBank(std::move(gens), modes);
        bank.data = sb::Sine(20, 8);
        bank.samples[0].end = 160;
        bank.samples[0].loopStart = 20;
        bank.samples[0].loopEnd = 140;
        return bank;
    };
    put("sine.sf2", small({}, 1), 0, 0);
    sb::Bank shaped = small({{8, 8000}, {9, 100}, {34, -2000}, {36, -3000}, {37, 300}, {38, -1200},
                             {6, 30}, {22, 200}, {13, 50}, {11, 1000}, {17, -200}, {16, 300}}, 3);
    shaped.instruments[0].zones.insert(shaped.instruments[0].zones.begin(),
                                       sb::Zone{{{43, sb::Range(0, 59)}, {54, 0}, {53, 0}}});
    shaped.presets[0].zones.insert(shaped.presets[0].zones.begin(), sb::Zone{{{52, 10}}});
    sb::Preset drums;
    drums.name = "Kit";
    drums.bank = 128;
    drums.zones.push_back(sb::Zone{{{44, sb::Range(64, 127)}, {41, 0}}});
    shaped.presets.push_back(drums);
    put("shaped.sf2", shaped, 0, 0);
    sb::Bank rom = small({{58, 64}, {4, 1}}, 1);
    rom.samples[0].type = 0x8001;
    put("rom.sf2", rom, 0, 0);
    sb::Bank old = small({}, 1);
    old.versionMajor = 1;
    old.name.reset();
    put("version1.sf2", old, 0, 0);
    sb::Bank sfx = small({}, 0);
    sfx.formType = "sfxb";
    put("bank.sfx", sfx, 1, 0);
    sb::Bank wild = small({{53, 9}}, 1);
    wild.presets[0].zones.push_back(sb::Zone{{{41, 40}}});
    wild.samples[0].end = 100000;
    wild.samples[0].loopStart = 150;
    wild.samples[0].loopEnd = 30;
    put("wild_indices.sf2", wild, 0, 0);
    sb::Bank cut = small({}, 1);
    cut.writePresets = false;
    put("cut_samples.sf2", cut, 0, 100);
}

// MIDI files put together from the chunk writer's chunks (big-endian): a
// song with every channel message, running status, tempo, time signature,
// names, SysEx and unlisted events on two tracks; a division of 96; tracks
// of odd length with tempo changes and drums; chunks of other ids between
// the tracks; and damaged ones (lengths past the track's end, a track count
// past the tracks there are, no header). MIDI files have no pad bytes.
void WriteMidiFileSeeds()
{
    auto song = [](uint16_t division, uint16_t declared, const std::vector<Bytes>& tracks, bool header,
                   const std::vector<Bytes>& others = {}) {
        zaLib::zaMemFile file("seed_midi");
        file.Create();
        {
            zaLib::ChunkFile chunks(file);
            if (header)
                WriteChunk(chunks, zaLib::kChunkUnpadded, "MThd",
                           Bytes{0, 1, uint8_t(declared >> 8), uint8_t(declared), uint8_t(division >> 8),
                                 uint8_t(division)});
            for (size_t i = 0; i < tracks.size(); ++i) {
                if (i < others.size())
                    WriteChunk(chunks, zaLib::kChunkUnpadded, "Xtra", others[i]);
                WriteChunk(chunks, zaLib::kChunkUnpadded, "MTrk", tracks[i]);
            }
        }
        Bytes bytes(size_t(file.GetSize()));
        file.SeekAbsolute(0);
        file.Read(bytes.data(), int32_t(bytes.size()));
        file.Close();
        file.Delete();
        return bytes;
    };
    const Bytes conductor = {0, 0xFF, 0x03, 4, 'S', 'o', 'n', 'g', 0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,
                             0, 0xFF, 0x58, 4, 6, 3, 36, 8, 0, 0xFF, 0x09, 3, 'O', 'u', 't',
                             0, 0xFF, 0x7F, 2, 1, 2, 0, 0xF0, 3, 0x43, 0x10, 0xF7, 0x83, 0x60, 0xFF, 0x2F, 0};
    const Bytes melody = {0, 0xC0, 5, 0, 0xB0, 7, 100, 0, 0x90, 60, 100, 0x60, 62, 90, 0x60, 64, 0,
                          0, 0xE0, 0, 0x48, 0, 0xD0, 40, 0, 0xA0, 60, 20, 0, 0xF2, 1, 9,
                          0x83, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
    Put("midi_file", "song.mid", song(480, 2, {conductor, melody}, true));
    Put("midi_file", "division96.mid", song(96, 1, {melody}, true));
    Put("midi_file", "long_lengths.mid",
        song(480, 3, {Bytes{0, 0xF0, 0x7F, 1, 2}, Bytes{0, 0xFF, 0x01, 0x8F, 0xFF, 0x7F, 'x'}, Bytes{0x81, 0x82}},
             true));
    Put("midi_file", "more_tracks_declared.mid", song(0, 40, {melody}, true));
    Put("midi_file", "no_header.mid", song(480, 1, {melody}, false));
    const Bytes tempos = {0, 0xFF, 0x51, 3, 0x07, 0x0A, 0xE2, 0x87, 0x40, 0xFF, 0x51, 3, 0x06, 0x1A, 0x80,
                          0, 0xFF, 0x2F, 0};
    const Bytes drums = {0, 0x99, 36, 100, 0x78, 36, 0, 1, 38, 80, 0x77, 38, 0, 0, 0xFF, 0x2F, 0};
    Put("midi_file", "odd_length_tracks.mid", song(383, 3, {tempos, drums, melody}, true));
    Put("midi_file", "unknown_chunks.mid",
        song(480, 2, {drums, melody}, true, {Bytes{1, 2, 3}, Bytes{5}}));
}

// The bytes of an audio file written by the audio files from a short sine.
Bytes AudioFileBytes(int32_t kind, int32_t channels, float rate, uint32_t flags, int32_t frames)
{
    zaLib::zaMemFile file("seed_audio");
    zaLib::AudioFile audio(file);
    if (!audio.Create(kind, channels, rate, flags)) {
        Fail("cannot create an audio seed");
        return {};
    }
    AudioBufferSet set(frames, channels, 44100.0f);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            set.GetChannel(c)[i] = float(0.5 * std::sin(6.283185307179586 * 440.0 * i / 44100.0 + c));
    set.validFrames = frames;
    audio.WriteFrames(set, -1);
    audio.Close();
    file.OpenRead();
    Bytes bytes(size_t(std::max(file.GetSize(), 0)));
    file.Read(bytes.data(), int32_t(bytes.size()));
    file.Close();
    return bytes;
}

Bytes Prefixed(uint8_t first, const Bytes& bytes)
{
    Bytes seed = {first};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// The harness's byte 0 chooses the extension (0 ".wav", 1 ".aif", 2 ".raw")
// and a headerless reading (bit 2).
void WriteAudioFileSeeds()
{
    Put("audio_file", "stereo16.wav", Prefixed(0, AudioFileBytes(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002, 300)));
    Put("audio_file", "mono8.wav", Prefixed(4, AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1101, 301)));
    Put("audio_file", "float.wav", Prefixed(0, AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1204, 200)));
    Put("audio_file", "half_rate.wav", Prefixed(0, AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 22050.0f, 0x1002, 400)));
    Put("audio_file", "mono16.aif", Prefixed(1, AudioFileBytes(zaLib::AUDIOFILE_AIFF, 1, 44100.0f, 0x0002, 300)));
    Put("audio_file", "stereo8.aif", Prefixed(1, AudioFileBytes(zaLib::AUDIOFILE_AIFF, 2, 32000.0f, 0x0001, 201)));
    Put("audio_file", "aiff_named.wav", Prefixed(0, AudioFileBytes(zaLib::AUDIOFILE_AIFF, 1, 44100.0f, 0x0002, 50)));
    Put("audio_file", "cd.raw", Prefixed(2 | 4 | 8, AudioFileBytes(zaLib::AUDIOFILE_RAW, 2, 44100.0f, 0x1002, 300)));
    // Appended to: an odd 8-bit WAVE ending in its pad byte, an AIFF, and a
    // WAVE cut inside its last frame.
    Put("audio_file", "append_mono8.wav",
        Prefixed(0x40, AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1101, 301)));
    Put("audio_file", "append_stereo16.aif",
        Prefixed(0x40 | 1, AudioFileBytes(zaLib::AUDIOFILE_AIFF, 2, 44100.0f, 0x0002, 200)));
    Bytes cut = AudioFileBytes(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002, 100);
    cut.resize(cut.size() - 3);
    Put("audio_file", "append_cut.wav", Prefixed(0x40, cut));
}

// MP3 streams from the encoder, plain, behind an ID3v2 tag and behind an
// "AiD" block.
void WriteMp3FileSeeds()
{
    const Bytes stereo = AudioFileBytes(zaLib::AUDIOFILE_MPEG, 2, 44100.0f, 0x1002, 3000);
    const Bytes mono = AudioFileBytes(zaLib::AUDIOFILE_MPEG, 1, 22050.0f, 0x1002, 2000);
    Put("mp3_file", "stereo.mp3", stereo);
    Put("mp3_file", "mono_22050.mp3", mono);
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    tagged.resize(tagged.size() + 20, 0);
    tagged.insert(tagged.end(), mono.begin(), mono.end());
    Put("mp3_file", "id3_tagged.mp3", tagged);
    Bytes aid = {0x41, 0x69, 0x44, 0x01, 12, 0, 1, 2, 3, 4, 5, 6};
    aid.insert(aid.end(), mono.begin(), mono.end());
    Put("mp3_file", "aid_block.mp3", aid);
}

// WAVE files from the audio files' writer, for the platform's reader of
// test capture sources, and one cut inside its data.
void WriteWavePcmSeeds()
{
    Put("wave_pcm", "stereo16.wav", AudioFileBytes(zaLib::AUDIOFILE_WAVE, 2, 44100.0f, 0x1002, 300));
    Put("wave_pcm", "mono8.wav", AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 22050.0f, 0x1101, 301));
    Bytes cut = AudioFileBytes(zaLib::AUDIOFILE_WAVE, 1, 44100.0f, 0x1002, 100);
    cut.resize(cut.size() - 51);
    Put("wave_pcm", "cut_in_data.wav", cut);
}

// Defined at the end of the file.
void WriteSmfImportSeeds();
void WriteSmfScoreImportSeeds();
void WriteRouteTableSeeds();
void WriteUpdateInfoSeeds();
void WriteLinkTargetSeeds();
void WriteHostStateSeeds();
void WriteGridGuidesSeeds();
void WriteToolBarLayoutSeeds();
void WritePluginRecordSeeds();
void WritePluginFrameSeeds();
void WritePluginMetricSeeds();
void WriteKineticaTextSeeds();
void WriteKineticaTermSeeds();
void WriteKineticaDriverIniSeeds();
void WriteKineticaFrameSeeds();
void WriteHostIniNameSeeds();
void WriteShapeRecordSeeds();
void WriteOtherRecordLayoutSeeds();
void WriteKineticaStyleSeeds();
void WriteKineticaArticulationSeeds();
void WriteKineticaSmartShapeSeeds();
void WriteSmartShapeRecordSeeds();
void WritePercussionLibrarySeeds();
void WriteMidNamSeeds();

// Clips and a library written packet by packet through the container's
// writing sequence; a copy flagged as of the other byte order, one cut
// inside a packet and one whose entry claims more notes than it holds.
Bytes LibraryFileBytes(uint16_t blockType, const std::vector<const LIBPACKET*>& packets)
{
    const fs::path path = fs::temp_directory_path() / "stv_seed_library.clip";
    LIBFILE file(path.string().c_str());
    int32_t block = 0;
    if (BeginLibraryFileWrite(file, blockType, &block) != 0)
        Fail("library file head");
    for (const LIBPACKET* packet : packets)
        if (packet->Write(file) != 0)
            Fail("library packet");
    if (EndLibraryFileWrite(file, blockType, block) != 0)
        Fail("library file block");
    Bytes bytes = ReadAll(path.string());
    fs::remove(path);
    return bytes;
}

void WriteLibraryFileSeeds()
{
    CCPIHEADER header;
    header.region.SetStart(1, 1, 0);
    header.region.SetEnd(1, 2, 4095);
    header.duration = 8192;
    header.wholeMeasures = 1;
    INSTUSEDLIB staff(0);
    staff.slot.inst = 1;
    FIRSTCLEFCLIP clef;
    clef.staff = 1;
    clef.clefSize = 100;
    clef.clefBefore = -1;
    MSPECLIB measure;
    measure.measure = 1;
    GFHOLDCLIP holder;
    holder.staff = 1;
    holder.measure = 1;
    holder.layerFrame = 1;
    ENTRYDATA entry;
    entry.entry = 1;
    entry.notated = 1024;
    entry.noteCount = 2;
    entry.notes[0].pitch = 60;
    entry.notes[1].pitch = 64;
    AcciAlterLib alteration;
    alteration.SetEntry(1);
    LYRCLIP lyric(kLyricVerseType);
    lyric.number = 1;
    lyric.SetText("la", 2);
    MEASGRAPHICASSIGNLIB graphic;
    const uint8_t picture[4] = {'%', '!', 'P', 'S'};
    graphic.SetFirstBlock(picture, 4);
    const NULLPACKET end;
    const Bytes clip = LibraryFileBytes(kClipBlockType, {&header, &staff, &clef, &measure, &holder, &entry,
                                                         &alteration, &lyric, &graphic, &end});
    Put("library_file", "clip.clip", clip);
    Bytes flagged = clip;
    flagged[98] |= 0x01;
    Put("library_file", "other_byte_order.clip", flagged);
    Bytes cut = clip;
    cut.resize(cut.size() - 9);
    Put("library_file", "cut_in_packet.clip", cut);
    ENTRYDATA many = entry;
    many.noteCount = 12;
    Bytes tooMany = LibraryFileBytes(kClipBlockType, {&header, &many, &end});
    tooMany[518 + 2 + 20] = 13;
    Put("library_file", "entry_of_13_notes.clip", tooMany);

    FONTNAMELIB font;
    std::strcpy(font.name, "Cambrel");
    DRUMMAPLIB map;
    std::strcpy(map.name, "Kit");
    map.notes.push_back({35, 1, 0, 0, 0, 0});
    TEXTBLOCKLIB text;
    text.SetText("Allegro");
    STAFFSTYLELIB style;
    style.styleId = 1;
    const PAGEFORMATLIB page;
    Put("library_file", "library.lib",
        LibraryFileBytes(kLibraryBlockType, {&font, &end, &map, &text, &end, &style, &page, &end}));
}

void WriteEchoSettingsSeeds();
void WriteAnalysisLibrarySeeds();
void WriteTipsFileSeeds();
void WriteFolderListingSeeds();
void WritePresetBlobSeeds();
void WriteDefinitionImportSeeds();
void WriteExpressionGroupSeeds();
void WritePluginListSeeds();
void WriteTextureSettingsSeeds();
void WritePasteClipSeeds();
void WriteCursorPictureSeeds();
void WriteStyledShapeClipSeeds();
void WriteLibraryImportSeeds();
void WriteTrackSetupFileSeeds();
void WriteHandOverSeeds();
void WriteEpsEmbeddingSeeds();
void WritePacketFileSeeds();
void WritePluginLibrarySeeds();
void WriteCaretTextSeeds();

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder>\n");
        return 2;
    }
    g_corpus = argv[1];
    stv_fuzz::PrepareProcess();
    WriteDocumentSeeds();
    WritePartBlockSeeds();
    WriteIniSeeds();
    WriteLineSeeds();
    WriteRegistrySeeds();
    WriteAnnotationSeeds();
    WritePlacedGraphicSeeds();
    WriteSampleConversionSeeds();
    WriteChunkFileSeeds();
    WriteIniStoreSeeds();
    WriteSoundFontBankSeeds();
    WriteMidiFileSeeds();
    WriteAudioFileSeeds();
    WriteMp3FileSeeds();
    WriteWavePcmSeeds();
    WriteVstBankSeeds();
    WriteSmfImportSeeds();
    WriteLibraryFileSeeds();
    WriteEchoSettingsSeeds();
    WriteAnalysisLibrarySeeds();
    WriteTipsFileSeeds();
    WriteFolderListingSeeds();
    WritePresetBlobSeeds();
    WriteSmfScoreImportSeeds();
    WriteDefinitionImportSeeds();
    WriteExpressionGroupSeeds();
    WritePluginListSeeds();
    WriteTextureSettingsSeeds();
    WriteRouteTableSeeds();
    WriteUpdateInfoSeeds();
    WriteLinkTargetSeeds();
    WriteHostStateSeeds();
    WriteGridGuidesSeeds();
    WriteToolBarLayoutSeeds();
    WritePluginRecordSeeds();
    WritePluginFrameSeeds();
    WritePluginMetricSeeds();
    WriteKineticaTextSeeds();
    WriteKineticaTermSeeds();
    WriteKineticaDriverIniSeeds();
    WriteKineticaFrameSeeds();
    WriteHostIniNameSeeds();
    WriteShapeRecordSeeds();
    WriteOtherRecordLayoutSeeds();
    WriteKineticaStyleSeeds();
    WriteKineticaArticulationSeeds();
    WriteKineticaSmartShapeSeeds();
    WriteSmartShapeRecordSeeds();
    WritePercussionLibrarySeeds();
    WriteMidNamSeeds();
    WritePasteClipSeeds();
    WriteCursorPictureSeeds();
    WriteStyledShapeClipSeeds();
    WriteLibraryImportSeeds();
    WriteTrackSetupFileSeeds();
    WriteHandOverSeeds();
    WriteEpsEmbeddingSeeds();
    WritePacketFileSeeds();
    WritePluginLibrarySeeds();
    WriteCaretTextSeeds();
    return g_failures == 0 ? 0 : 1;
}

// Standard MIDI files for the notation program's reader, made with its SMF
// writers: a conductor and a piano track, running status, a long meta
// event, a track without its end, two channels in one track, and damaged
// lengths. The last byte of each doubles as the harness's option byte.
static Bytes SmfSeedFile(const std::vector<std::vector<uint8_t>>& extraTracks, int variant)
{
    const std::string path = (std::filesystem::temp_directory_path() / "stv_smf_seed.mid").string();
    VELMARFILE file(path.c_str());
    if (file.Open(kFileOpenWrite) != 0)
        return {};
    WriteMidiHeaderChunk(file, 1, uint16_t(2 + extraTracks.size()), false);
    int32_t length = 0;
    BeginMidiTrackChunk(file, &length, false);
    WriteSmpteOffsetEvent(file, 0, 0x20, 0, 0, 0, 0);
    WriteTempoEvent(file, 0, 2048 * 65536 / 1000, 1000);
    WriteTimeSigEvent(file, 0, 3, 2, 1024);
    WriteKeySigEvent(file, 0, -1, false);
    WriteMarkerEvent(file, 0, "IA=50");
    WriteEndOfTrack(file, 0);
    EndMidiTrackChunk(file, length);
    BeginMidiTrackChunk(file, &length, false);
    WriteTrackNameEvent(file, 0, "Piano");
    PatchSpec patch;
    patch.Set(kPatchBankMsbLsb, 5, 1, 2);
    WritePatchEvents(file, 0, 0, patch);
    int32_t time = 0;
    for (int key = 36 + variant; key <= 84; key += 3, time += 256) {
        WriteChannelEvent(file, time, 3, 0x90, uint8_t(key), 90);
        WriteChannelEvent(file, time + 256, 3, 0x80, uint8_t(key), 0);
    }
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    WriteSysExEvent(file, time, sysex, 6);
    WriteLyricEvent(file, time, "la");
    WriteEndOfTrack(file, time);
    EndMidiTrackChunk(file, length);
    for (const auto& extra : extraTracks) {
        const uint8_t id[4] = {'M', 'T', 'r', 'k'};
        const uint8_t size[4] = {uint8_t(extra.size() >> 24), uint8_t(extra.size() >> 16), uint8_t(extra.size() >> 8),
                                 uint8_t(extra.size())};
        file.Write(id, 4);
        file.Write(size, 4);
        file.Write(extra.data(), int32_t(extra.size()));
    }
    file.Close();
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

void WriteSmfImportSeeds()
{
    Put("smf_import", "conductor_and_piano.mid", SmfSeedFile({}, 0));
    Put("smf_import", "piano_split.mid", SmfSeedFile({}, 1));
    Put("smf_import", "running_status.mid",
        SmfSeedFile({{0x00, 0x90, 0x3C, 0x40, 0x10, 0xFF, 0x01, 0x00, 0x10, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00}}, 0));
    Bytes longMeta = {0x00, 0xFF, 0x01, 0x82, 0x2C};
    for (int i = 0; i < 300; ++i)
        longMeta.push_back(uint8_t('a' + i % 26));
    for (const uint8_t byte : {0x05, 0x90, 0x40, 0x50, 0x00, 0xFF, 0x2F, 0x00})
        longMeta.push_back(byte);
    Put("smf_import", "long_meta.mid", SmfSeedFile({longMeta}, 0));
    Put("smf_import", "no_end_of_track.mid", SmfSeedFile({{0x00, 0x91, 0x30, 0x40, 0x60, 0x81, 0x30, 0x00}}, 2));
    Put("smf_import", "two_channels.mid",
        SmfSeedFile({{0x00, 0x91, 0x30, 0x40, 0x00, 0x9A, 0x50, 0x40, 0x60, 0x81, 0x30, 0x00, 0x00, 0x8A, 0x50, 0x00,
                      0x00, 0xFF, 0x2F, 0x00, 0x01}},
                    0));
    Put("smf_import", "long_quantity.mid", SmfSeedFile({{0x81, 0x81, 0x81, 0x81, 0x81, 0x90, 0x3C, 0x40}}, 0));
    const Bytes whole = SmfSeedFile({}, 0);
    Put("smf_import", "cut_in_track.mid", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)));
    Bytes smpte = SmfSeedFile({}, 0);
    smpte[12] = 0xE7;
    smpte[13] = 0x28;
    Put("smf_import", "smpte_division.mid", smpte);
}

// Settings texts of the echo filter, made by the INI text store: the common
// section alone, one with an instrument's own section, and values out of range.
void WriteEchoSettingsSeeds()
{
    struct Entry {
        const char* section;
        const char* key;
        const char* value;
    };
    const std::vector<std::pair<const char*, std::vector<Entry>>> seeds = {
        {"common.dat",
         {{"iZotopeAEC", "BlockSize", "4096"}, {"iZotopeAEC", "FFTSize", "25"}, {"iZotopeAEC", "Strength", "0.8"}}},
        {"instrument.dat",
         {{"iZotopeAEC", "TimeSmoothing", "0.3"},
          {"iZotopeAEC_3", "FFTSize", "500"},
          {"iZotopeAEC_3", "RecordingFilePath", "C:\\takes\\take.wav"}}},
        {"out_of_range.dat",
         {{"iZotopeAEC", "LearningTime", "-4"}, {"iZotopeAEC", "MusicalSuppression", "1e39"},
          {"iZotopeAEC", "FFTSize", "0x7fffffff"}, {"iZotopeAEC_12", "Strength", "nan"}}},
    };
    for (const auto& [name, entries] : seeds) {
        zaLib::IniStore store("", 0);
        for (const Entry& e : entries)
            store.SetValue(e.section, e.key, e.value);
        zaLib::CharString text;
        const int32_t length = store.ToText(text);
        const char* at = text.GetText();
        Put("echo_settings", name, Bytes(at, at + length));
    }
}

// The analysis library's inputs: settings texts made by the INI text store
// (byte 0 clear) and output records of both kinds, sound and damaged
// (byte 0 set).
void WriteAnalysisLibrarySeeds()
{
    struct Entry {
        const char* section;
        const char* key;
        const char* value;
    };
    const std::vector<std::pair<const char*, std::vector<Entry>>> texts = {
        {"settings_common.dat",
         {{"PitchRec", "StringPitchRecMethod", "2"}, {"f0_PitchF0", "Confidence", "0.5"},
          {"f0_PitchF0_49", "windowSize", "4096"}, {"f0_PitchPerc2", "partialList", "1,0.5/2,0.25/3"}}},
        {"settings_damaged.dat",
         {{"f0_PitchF0", "windowSize", "0x7fffffff"}, {"f0_PitchF0", "windowShift", "-9"},
          {"f0_PitchF0", "minF0", "1e-30"}, {"f0_TransDetect", "windowSize", "-1"},
          {"f0_PitchPerc2_64", "partialList", "1e400,nan/,/x,2/"}}},
    };
    for (const auto& [name, entries] : texts) {
        zaLib::IniStore store("", 0);
        for (const Entry& e : entries)
            store.SetValue(e.section, e.key, e.value);
        zaLib::CharString text;
        const int32_t length = store.ToText(text);
        Bytes bytes{0};
        bytes.insert(bytes.end(), text.GetText(), text.GetText() + length);
        Put("analysis_library", name, bytes);
    }
    auto record = [](Bytes& out, int32_t flag, double seconds, float a, float b, float c, float d) {
        const size_t at = out.size();
        out.resize(at + 40, 0);
        std::memcpy(out.data() + at, &flag, 4);
        std::memcpy(out.data() + at + 8, &seconds, 8);
        std::memcpy(out.data() + at + 16, &a, 4);
        std::memcpy(out.data() + at + 20, &b, 4);
        std::memcpy(out.data() + at + 24, &c, 4);
        std::memcpy(out.data() + at + 28, &d, 4);
        std::memcpy(out.data() + at + 32, &b, 4);
        std::memcpy(out.data() + at + 36, &c, 4);
    };
    Bytes sound{1};
    record(sound, 0, 0.1, 440.0f, 0.9f, 0.5f, 0.9f);
    record(sound, 0, 0.2, 452.0f, 0.9f, 0.5f, 0.9f);
    record(sound, 1, 0.3, 440.0f, 0.9f, 0.5f, 0.9f);
    record(sound, 0, 0.4, 0.0f, 0.0f, 0.0f, 0.0f);
    Put("analysis_library", "records.bin", sound);
    Bytes damaged{1};
    record(damaged, 0, std::nan(""), 440.0f, 0.9f, 0.5f, 0.9f);
    record(damaged, 0, 1e300, 1e30f, INFINITY, -5.0f, NAN);
    record(damaged, 0, -3.0, 20000.0f, 1.0f, 1e9f, 1.0f);
    Put("analysis_library", "damaged_records.bin", damaged);
}

// Tips files: comments and blank lines before the tips, line ends of every
// kind, a file without a tip, one without a line break, an overlong line.
void WriteTipsFileSeeds()
{
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    Put("tips_file", "tips.txt", text("; tips\n\n; more\nFirst tip\n\n  indented\nSecond tip\nThird tip\n"));
    Put("tips_file", "line_ends.txt", text("One\r\nTwo\n\rThree\rFour\n"));
    Put("tips_file", "no_tips.txt", text("; only a comment\n\n   \n\t\n"));
    Put("tips_file", "no_line_break.txt", text("A single tip without its line end"));
    Put("tips_file", "long_line.txt", text(std::string(1500, 'x') + "\nShort\n;" + std::string(1100, ';') + "\n"));
}

// Folder listings: the choice byte, then one path a line (a final "/" makes
// a folder).
void WriteFolderListingSeeds()
{
    const auto seed = [](uint8_t choices, const std::string& lines) {
        Bytes bytes{choices};
        bytes.insert(bytes.end(), lines.begin(), lines.end());
        return bytes;
    };
    Put("folder_listing", "descend_prune.bin", seed(0x07, "a.stv\nb.txt\nempty/\nscores/c.stv\n"));
    Put("folder_listing", "flat_filtered.bin", seed(0x08, "a\nbb\nccc/\nd/e/f.txt\n"));
    Put("folder_listing", "relative_deep.bin", seed(0x03, "x/y/z/w/v.txt\nx/y/q.txt\n../up.txt\n./here\n"));
}

// Preset blobs as the instrument host makes them, written by the blob writer:
// a name and a bank image, a name of 255 bytes, a name alone, and a blob cut
// inside its name.
void WritePresetBlobSeeds()
{
    auto blob = [](const std::string& name, const Bytes& image) {
        Bytes out(size_t(PresetBlobSize(name.size(), int32_t(image.size()))));
        WritePresetBlob(out.data(), int32_t(out.size()), name.data(), name.size(), image.data(),
                        int32_t(image.size()));
        return out;
    };
    const Bytes image = {'C', 'c', 'n', 'K', 0, 0, 0, 16, 'F', 'x', 'B', 'k', 0, 0, 0, 1};
    Put("preset_blob", "named_bank.blob", blob("Tutorix Strings", image));
    Put("preset_blob", "long_name.blob", blob(std::string(255, 'n'), image));
    Put("preset_blob", "name_only.blob", blob("Piano", {}));
    Put("preset_blob", "cut_name.blob", Bytes{9, 'a', 'b'});
}

// Standard MIDI files opened as scores: the reader's seeds with their option
// bytes, and conductor tracks whose events the measure loop must survive: a
// set-tempo of 0 microseconds, a time signature of no beats, 6/8 with a key
// and a marker, and a note held over several barlines with a lyric.
void WriteSmfScoreImportSeeds()
{
    Put("smf_score_import", "conductor_and_piano.mid", SmfSeedFile({}, 0));
    Put("smf_score_import", "piano_split_analysed.mid", SmfSeedFile({}, 1));
    Put("smf_score_import", "channels_rounded.mid",
        SmfSeedFile({{0x00, 0x91, 0x30, 0x40, 0x00, 0x9A, 0x50, 0x40, 0x60, 0x81, 0x30, 0x00, 0x00, 0x8A, 0x50, 0x00,
                      0x00, 0xFF, 0x2F, 0x00, 0x0A}},
                    0));
    Put("smf_score_import", "tempo_zero.mid",
        SmfSeedFile({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x00,
                      0x00, 0xFF, 0x2F, 0x00}},
                    0));
    Put("smf_score_import", "no_beats.mid",
        SmfSeedFile({{0x00, 0xFF, 0x58, 0x04, 0x00, 0x0D, 0x18, 0x08, 0x00, 0x90, 0x40, 0x40, 0x87, 0x40, 0x80, 0x40,
                      0x00, 0x00, 0xFF, 0x2F, 0x00}},
                    0));
    Put("smf_score_import", "six_eight_key_marker.mid",
        SmfSeedFile({{0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08, 0x00, 0xFF, 0x59, 0x02, 0x02, 0x00, 0x00, 0xFF,
                      0x06, 0x04, 'C', 'o', 'd', 'a', 0x00, 0x90, 0x3E, 0x50, 0x8C, 0x00, 0x80, 0x3E, 0x00, 0x00, 0xFF,
                      0x2F, 0x00, 0x04}},
                    0));
    Put("smf_score_import", "held_with_lyric.mid",
        SmfSeedFile({{0x00, 0xFF, 0x05, 0x03, 'l', 'a', ' ', 0x00, 0x90, 0x43, 0x40, 0xA0, 0x00, 0x80, 0x43, 0x00, 0x00,
                      0xFF, 0x2F, 0x00}},
                    0));
    // Imported again as the partner's bass, under slashes, on a new staff.
    Put("smf_score_import", "partner_bass_slashes.mid",
        SmfSeedFile({{0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's', 0x00, 0x90, 0x24, 0x40, 0x87, 0x40, 0x80, 0x24, 0x00,
                      0x00, 0xFF, 0x2F, 0x00, 0x30}},
                    0));
    // Imported again into a region of the first staff, a chord under the
    // piano split and a note alone.
    Put("smf_score_import", "into_region_split.mid",
        SmfSeedFile({{0x00, 0x90, 0x30, 0x40, 0x00, 0x90, 0x48, 0x40, 0x83, 0x60, 0x80, 0x30, 0x00, 0x00, 0x80, 0x48,
                      0x00, 0x00, 0xFF, 0x2F, 0x00, 0xC0}},
                    0));
    Put("smf_score_import", "into_region.mid",
        SmfSeedFile({{0x00, 0x90, 0x3C, 0x40, 0x87, 0x40, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00, 0x40}}, 0));
}

// Definition runs as the definition writers put them: a shape header with
// its instruction and data records and the font its path sets; two
// fretboard diagrams sharing an instrument; a key format whose symbol
// record names a font held as a record run with its name across packets.
void WriteDefinitionImportSeeds()
{
    const auto record = [](uint16_t tag, uint16_t number, std::initializer_list<int16_t> values) {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        return OTLIB(tag, number, words);
    };
    const NULLPACKET end;
    // "sf" font 3 (three words), then the end instruction.
    const OTLIB header = record(214, 1, {1, 1, 0});
    const OTLIB setFont = record(215, 1, {0x7366, 0x0203, 0, 0, 0, 0});
    const OTLIB finish = record(215, 1, {});
    const OTLIB data = record(213, 1, {0, 0, 3, 0, 0, 0});
    FONTNAMELIB font(3);
    std::strcpy(font.name, "Cambrel");
    font.nameLength = 7;
    const Bytes shape = LibraryFileBytes(kLibraryBlockType, {&header, &setFont, &finish, &data, &font, &end});
    Put("definition_import", "shape_with_font.lib", shape);
    Bytes cut = shape;
    cut.resize(cut.size() - 11);
    Put("definition_import", "cut_shape.lib", cut);

    const OTLIB first = record(148, 1, {3, 11});
    const OTLIB instrument = record(149, 3, {6});
    const OTLIB second = record(148, 2, {3, 12});
    const OTLIB style = record(151, 1, {0, 0, 0, 1, 1, 0});
    Put("definition_import", "diagrams.lib",
        LibraryFileBytes(kLibraryBlockType, {&first, &instrument, &second, &style, &header, &finish, &end}));

    const OTLIB key = record(160, 70, {7});
    const OTLIB keyMore = record(154, 70, {1});
    const OTLIB symbols = record(162, 70, {0, 0, 5, 0, 0});
    const OTLIB fontHead = record(144, 5, {});
    const char name[24] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R'};
    const OTLIB namePart1(144, 5, name);
    const OTLIB namePart2(144, 5, name + 12);
    Put("definition_import", "key_format.lib",
        LibraryFileBytes(kLibraryBlockType, {&key, &keyMore, &symbols, &fontHead, &namePart1, &namePart2, &end}));
}

// Expression groups as the group writers put them: a text expression with
// its text block, enclosure, playback record and category with a font; a
// shape expression with its shape; an articulation whose main symbol is a
// character of a font and whose alternate is a shape; the same cut short.
void WriteExpressionGroupSeeds()
{
    const auto record = [](uint16_t tag, uint16_t number, std::initializer_list<int16_t> values) {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        return OTLIB(tag, number, words);
    };
    const NULLPACKET end;
    TEXTEXPRLIB text;
    text.id = 3;
    text.definition.flag = 0x0800 | 4;
    text.definition.category = 30;
    std::strcpy(text.description, "loud");
    TEXTBLOCKLIB block;
    block.id = 1;
    block.SetText("^fontTxt(Times,4096)mf");
    const OTLIB enclosure = record(242, 3, {1, 2, 3});
    const OTLIB play = record(192, 3, {9, 8});
    MARKINGCATEGORYLIB category;
    category.id = 30;
    category.record.textFont[0] = 3;
    std::strcpy(category.name, "Loudness");
    category.nameLength = 8;
    FONTNAMELIB font(3);
    std::strcpy(font.name, "Cambrel");
    font.nameLength = 7;
    const Bytes textGroup =
        LibraryFileBytes(kLibraryBlockType, {&text, &block, &enclosure, &play, &category, &font, &end});
    Put("definition_import", "text_expression.lib", textGroup);
    Bytes cut = textGroup;
    cut.resize(cut.size() - 20);
    Put("definition_import", "cut_text_expression.lib", cut);

    SHAPEEXPRLIB shapeExpr;
    shapeExpr.id = 2;
    shapeExpr.definition.category = 7;
    const OTLIB header = record(214, 1, {1, 1, 0});
    const OTLIB finish = record(215, 1, {});
    const OTLIB data = record(213, 1, {});
    ArticDefLib artic;
    artic.id = 4;
    artic.words[0] = 'U';
    artic.words[1] = 3;
    artic.words[11] = 0x0004;
    artic.words[17] = 1;
    Put("definition_import", "shape_and_articulation.lib",
        LibraryFileBytes(kLibraryBlockType,
                         {&shapeExpr, &header, &finish, &data, &artic, &font, &header, &finish, &data, &end}));
}

// Plug-in list cache files: a validated list, a size in hexadecimal with its
// sections missing, plug-in keys beside "validInternalInfo" 0, a hostile
// size, a time word written negative, and a file cut inside an entry.
void WritePluginListSeeds()
{
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    Put("plugin_list", "validated.txt",
        text("[meta]\nversion=1\nsize=2\n[1]\nfilename=Kars-vst.so\nparent=C:\\usr\\lib\\vst\\\n"
             "fullpath=C:\\usr\\lib\\vst\\Kars-vst.so\nhighCreationTime=30000000\nlowCreationTime=-1\n"
             "highWriteTime=30000000\nlowWriteTime=12\nvalidInternalInfo=1\nisSynth=1\npluginName=Kars\n"
             "vendorString=Cambrel Audio\npluginProduct=Kars\nvendorVersion=4096\nuniqueID=1264677491\n"
             "crashAssociated=0\n[2]\nfilename=MVerb-vst.so\nvalidInternalInfo=1\nuniqueID=0x4d566562\n"));
    Put("plugin_list", "hex_size.txt", text("[meta]\nversion=1\nsize=0x2\n"));
    Put("plugin_list", "keys_without_info.txt",
        text("[meta]\nsize=1\n[1]\nvalidInternalInfo=0\nisSynth=1\npluginName=Hidden\nuniqueID=7\n"));
    Put("plugin_list", "hostile_size.txt", text("[meta]\nsize=2147483647\n[1]\nfilename=a.so\n"));
    Put("plugin_list", "crash_entry.txt",
        text("[meta]\nsize=1\n[1]\nfilename=fatal.so\nfullpath=fatal.so\ncrashAssociated=1\n"));
    Put("plugin_list", "cut.txt", text("[meta]\nsize=3\n[1]\nfilename=a.so\nparent=C:\\x"));
}

// Stored desk and paper settings as the settings writer stores them: a
// plain colour, a tiled texture with its name, a name without its
// terminator, and a value cut short.
void WriteTextureSettingsSeeds()
{
    const auto stored = [](uint8_t on, uint8_t tiled, const std::string& name, uint32_t colour) {
        TextureSettings settings{on, tiled, {}, colour, nullptr};
        std::snprintf(settings.fileName, sizeof settings.fileName, "%s", name.c_str());
        uint8_t bytes[kTextureSettingsStoredSize];
        WriteTextureSettings(settings, bytes);
        return Bytes(bytes, bytes + sizeof bytes);
    };
    Put("texture_settings", "plain_colour.bin", stored(0, 0, "", 0xC0C0C0));
    Put("texture_settings", "tiled_texture.bin", stored(1, 1, "C:\\Textures\\oak.png", 0x102030));
    Bytes unterminated = stored(1, 0, "", 0xFFFFFF);
    std::fill(unterminated.begin() + 2, unterminated.begin() + 262, uint8_t('a'));
    Put("texture_settings", "name_without_end.bin", unterminated);
    Bytes cut = stored(0, 0, "desk.png", 0xFFFFFF);
    cut.resize(100);
    Put("texture_settings", "cut_short.bin", cut);
}

// Route tables as the kernel writes them: a default route through a gateway
// beside a local one, no default route, a header alone, and damaged lines.
void WriteRouteTableSeeds()
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string gateway = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const std::string local = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    auto put = [](const char* name, const std::string& text) { Put("route_table", name, Bytes(text.begin(), text.end())); };
    put("default.route", header + gateway + local);
    put("local_only.route", header + local);
    put("header_only.route", header);
    put("damaged.route", header + "eth0\tzz\t0\t0\n" + "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t1234567890\tFFFFFFFFF\n" + gateway.substr(0, 20));
}

// Update information as a server gives it: both keys with blanks around
// them, letters for the version, lines without "=", and a lone key.
void WriteUpdateInfoSeeds()
{
    auto put = [](const char* name, const std::string& text) { Put("update_info", name, Bytes(text.begin(), text.end())); };
    put("newer.txt", "Latest Version WIN=99\r\nInstaller URL WIN =  http://127.0.0.1/setup.run  \r\n");
    put("letters.txt", "  latest version win = twelve\nInstaller URL WIN=x\n");
    put("no_equals.txt", "just a line\n=\nkey=\n");
    put("lone_key.txt", "Latest Version WIN");
}

// Links of texts (byte 0: the mode): web and mail addresses with blanks
// around them, a program, a bare name, other schemes, a control character,
// and documents written with and without execute permission.
void WriteLinkTargetSeeds()
{
    auto put = [](const char* name, uint8_t mode, const std::string& text) {
        Bytes bytes{mode};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Put("link_target", name, bytes);
    };
    put("web.txt", 0, "  https://example.org/score?x=1 \r\n");
    put("mail.txt", 0, "mailto:composer@example.org");
    put("program.txt", 0, "/bin/sh");
    put("bare.txt", 0, "xterm");
    put("scheme.txt", 0, "file:///etc/passwd");
    put("control.txt", 0, std::string("http://a\x01b"));
    put("document.txt", 1, "plain notes\n");
    put("program_file.txt", 3, "#!/bin/sh\necho\n");
}

// A slot's stored state as the host-state writers store it: a description
// of the program's synthesiser for instrument slot 0, a preset stream from
// the stream writer, a plug-in data block whose length word is hostile, and
// a master slot whose description's length is not 528.
void WriteHostStateSeeds()
{
    const auto described = [](uint8_t selector, int32_t length, int32_t id, const char* name) {
        Bytes bytes(1 + 532, 0);
        bytes[0] = selector;
        std::memcpy(bytes.data() + 1, &length, 4);
        std::memcpy(bytes.data() + 5, &id, 4);
        std::memcpy(bytes.data() + 21, name, std::strlen(name));
        return bytes;
    };
    Put("host_state", "synth_description.bin", described(1, 528, 0x54585353, "Cambrel Synth"));
    Put("host_state", "bad_length.bin", described(18, 527, 0x67626E63, "Cambrel Room"));
    Bytes stream = {4};
    {
        VELMARFILE file;
        const uint8_t state[] = {'s', 't', 'a', 't', 'e'};
        PresetGlob preset(state, 5);
        if (WritePresetStream(4, preset, &file) == 0 && file.Open(kFileOpenRead) == 0) {
            uint8_t byte = 0;
            while (file.ReadByte(&byte) == 0)
                stream.push_back(byte);
            file.Close();
            file.Delete();
        }
    }
    Put("host_state", "preset_stream.bin", stream);
    Put("host_state", "hostile_length.bin", Bytes{2, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6, 7, 8});
}

// Grid blocks with guides as the document options store them: the defaults
// with two horizontal and one vertical guide, a zero grid spacing, a count
// beyond 999, and counts the stored positions cannot fill.
void WriteGridGuidesSeeds()
{
    auto seed = [](int16_t horizontal, int16_t vertical, int32_t spacing, const std::vector<int32_t>& positions) {
        GridAndGuides& grid = GridAndGuides::Get();
        grid.SetDefaults();
        grid.settings.horizontalGuideCount = horizontal;
        grid.settings.verticalGuideCount = vertical;
        grid.SetHorizontalSpacing(spacing);
        Bytes bytes(reinterpret_cast<const uint8_t*>(&grid.settings),
                    reinterpret_cast<const uint8_t*>(&grid.settings) + sizeof(GridSettingsBlock));
        for (int32_t p : positions)
            for (int shift : {0, 8, 16, 24})
                bytes.push_back(uint8_t(uint32_t(p) >> shift));
        grid.SetDefaults();
        return bytes;
    };
    Put("grid_guides", "two_and_one.bin", seed(2, 1, 4608, {100, 4608, 9000, 77777}));
    Put("grid_guides", "zero_spacing.bin", seed(0, 0, 0, {}));
    Put("grid_guides", "count_too_large.bin", seed(1000, 0, 4608, {5}));
    Put("grid_guides", "counts_unfilled.bin", seed(40, 40, 4608, {1, 2, 3}));
}

// Toolbar layouts as the toolbars store them: the File toolbar's buttons in
// a new order, an unknown id among them, none at all, and one cut inside an
// id.
void WriteToolBarLayoutSeeds()
{
    auto ids = [](std::initializer_list<uint32_t> list) {
        Bytes bytes;
        for (uint32_t id : list)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(id >> shift));
        return bytes;
    };
    Put("toolbar_layout", "reordered.bin", ids({11901, 10003, 10621, 10028}));
    Put("toolbar_layout", "unknown_id.bin", ids({10003, 4242, 10028}));
    Put("toolbar_layout", "empty.bin", Bytes{});
    Bytes cut = ids({10003, 10028});
    cut.resize(6);
    Put("toolbar_layout", "cut_inside_an_id.bin", cut);
}

// Record-export calls of plug-ins: loads with and without a buffer, saves,
// creates with chosen and free numbers, deletes and steps over the plain
// kinds, groups of incidents, preferences, refused tags, group counts that
// name no group and keys outside the preference tables.
void WritePluginRecordSeeds()
{
    auto call = [](uint8_t operation, const char tag[4], std::initializer_list<uint8_t> key, uint32_t version,
                   size_t bufferBytes) {
        Bytes bytes;
        bytes.push_back(operation);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(tag[i]));
        Bytes keyBytes(key);
        keyBytes.resize(8, 0);
        bytes.insert(bytes.end(), keyBytes.begin(), keyBytes.end());
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(version >> shift));
        for (size_t i = 0; i < bufferBytes; ++i)
            bytes.push_back(uint8_t(i * 7 + 1));
        return bytes;
    };
    const char plain[4] = {'o', 't', '2', '6'};
    Put("plugin_records", "load_size.bin", call(0x80, plain, {1, 0, 0, 0}, 0x10000000, 0));
    Put("plugin_records", "load_short_buffer.bin", call(0, plain, {1, 0, 1, 0}, 0x10000000, 5));
    Put("plugin_records", "save.bin", call(1, plain, {2, 0, 0, 0}, 0x10000000, 12));
    Put("plugin_records", "create_free.bin", call(2, plain, {0xFF, 0xFF, 0xFF, 0xFF}, 0x10000000, 12));
    Put("plugin_records", "delete.bin", call(3, plain, {1, 0, 0, 0}, 0x10000000, 0));
    Put("plugin_records", "previous_entry.bin", call(4, "et\0\0", {0xFF, 0xFF, 0xFF, 0x7F}, 0x10000000, 96));
    Put("plugin_records", "next_group.bin", call(5, "O\x02" "26", {1, 0, 0xFF, 0xFF}, 0x10000000, 24));
    Put("plugin_records", "layer_prefs.bin", call(1, "pfLA", {2, 0}, 0x10000000, 4));
    Put("plugin_records", "layer_outside.bin", call(0, "pfLA", {9, 0}, 0x10000000, 4));
    Put("plugin_records", "font_prefs_outside.bin", call(1, "pfdf", {0xFF, 0x7F}, 0x10000000, 6));
    Put("plugin_records", "refused.bin", call(1, "dtDF", {1, 0, 1, 0}, 0x10000000, 10));
    Put("plugin_records", "count_zero.bin", call(0, "O\x00" "26", {1, 0}, 0x10000000, 12));
    Put("plugin_records", "count_high.bin", call(2, "D\x80" "cn", {1, 0, 1, 0}, 0x10000000, 20));
    Put("plugin_records", "entry_detail_old.bin", call(2, "edCN", {1, 0, 0, 0, 0xFF, 0xFF}, 0x05000005, 10));
    Put("plugin_records", "play_instrument_old.bin", call(1, "otOC", {1, 0, 0, 0}, 0x0A000000, 12));
}

// Texts the interpretation plug-in handles: expression terms, staff names
// with caret commands, packed resource lists, keyed tables, paths and
// Japanese text, each behind a byte of counts and flags.
void WriteKineticaTextSeeds()
{
    struct Seed {
        const char* name;
        uint8_t choice;
        const char* text;
    };
    const Seed seeds[] = {
        {"term.bin", 0x12, "Poco a poco cresc... // rit"},
        {"instrument.bin", 0x93, "^fontid(2)Clarinet in B^flat() II"},
        {"packed_list.bin", 0x02, "a|b|c::d|#lib#SPX #patch#Solo KS"},
        {"keyed_table.bin", 0x07, "VSTI:KONT:kontakt:kplayer\nMIDI:GMID:general midi\n/* note */x 2"},
        {"range_path.bin", 0x31, "9-4 C:\\a\\b.dat <13><0><256> Strings 12"},
        {"japanese.bin", 0x55, "\x83\x41\x83\x43\x81\x40X mf*"},
    };
    for (const Seed& seed : seeds) {
        Bytes bytes{seed.choice};
        const std::string text = seed.text;
        bytes.insert(bytes.end(), text.begin(), text.end());
        Put("kinetica_text", seed.name, bytes);
    }
}

// Expression texts as the interpretation plug-in classifies them, each
// behind its option bits, category and playback-type byte.
void WriteKineticaTermSeeds()
{
    struct Seed {
        const char* name;
        uint32_t options;
        uint8_t category;
        uint8_t type;
        const char* text;
    };
    const Seed seeds[] = {
        {"molto_rit.bin", 0x17C000, 2, 0, "molto rit."},
        {"poco_a_poco.bin", 0x17C000, 3, 0, "poco a poco cresc."},
        {"turn.bin", 0x10808000, 30, 0, "n T b"},
        {"fermata.bin", 0x1003C000, 9, 0, "U"},
        {"sforzando.bin", 0x10004000, 6, 0, "\xA7"},
        {"technique.bin", 0xFC000, 41, 17, "con sord."},
        {"caret.bin", 0x3C000, 24, 0, "^fontid(3)a tempo^^\r\n"},
    };
    for (const Seed& seed : seeds) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &seed.options, 4);
        bytes.push_back(seed.category);
        bytes.push_back(seed.type);
        const std::string text = seed.text;
        bytes.insert(bytes.end(), text.begin(), text.end());
        Put("kinetica_terms", seed.name, bytes);
    }
}

// The MIDI driver's settings text as the interpretation plug-in reads it,
// behind the channel asked about.
void WriteKineticaDriverIniSeeds()
{
    struct Seed {
        const char* name;
        int8_t channel;
        const char* text;
    };
    const Seed seeds[] = {
        {"driver_lines.bin", 20,
         "[MMEDRVR]\r\nOutName1=Default MIDI Output Device\r\nOutBase1=1\r\nOutName2=My Synth\r\nOutBase2=17\r\n"},
        {"blanks.bin", 20, "[MMEDRVR]\nOutBase2 = 17\nOutName2 = My Synth\n"},
        {"own_synth.bin", 3, "OutBase1=1\nOutName1=Tutorix SoftSynth\n"},
        {"no_name.bin", 3, "OutBase1=1\nOutMatch1=0\n"},
        {"no_channel.bin", -1, "OutBase1=1\nOutName1=Port\n"},
        {"bad_base.bin", 0, "OutBase1=x\nOutName1=Broken\nOutBase2=-3\nOutName2=Low\nOutBase3=1"},
    };
    for (const Seed& seed : seeds) {
        Bytes bytes{uint8_t(seed.channel)};
        const std::string text = seed.text;
        bytes.insert(bytes.end(), text.begin(), text.end());
        Put("kinetica_driver_ini", seed.name, bytes);
    }
}

// Entry frames as the host hands them to the interpretation plug-in: a
// chord and a rest, an entry an interrupted run left, a muted entry and
// one whose note count runs past its slots.
void WriteKineticaFrameSeeds()
{
    auto entry = [](int32_t number, int32_t position, int16_t duration, int16_t notes, uint32_t flags) {
        stvabi::EXENTRY e;
        e.entnum = number;
        e.dura = duration;
        e.elldur = position;
        e.actdur = duration;
        e.ef = 0x80000000u | flags | (notes > 0 ? 0x40000000u : 0u);
        e.numNotes = notes;
        for (int16_t i = 0; i < notes && i < stvabi::kNoteSlots; ++i) {
            e.notes[i].tcd = int16_t(i * 2);
            e.notes[i].noteID = int16_t(i + 1);
            e.notes[i].flag = 0x80000000u | uint32_t(i + 1) << 16;
        }
        return e;
    };
    auto frame = [](uint8_t choice, std::initializer_list<stvabi::EXENTRY> entries) {
        Bytes bytes{choice};
        for (const stvabi::EXENTRY& e : entries) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&e);
            bytes.insert(bytes.end(), raw, raw + sizeof e);
        }
        return bytes;
    };
    Put("kinetica_frames", "chord_and_rest.bin",
        frame(0x04, {entry(1, 0, 1536, 3, 0), entry(2, 1536, 1536, 0, 0x8000)}));
    Put("kinetica_frames", "interrupted_run.bin",
        frame(0x00, {entry(1, 0, 1024, 1, 0x20000), entry(2, 1024, 1024, 1, 0x18000000u),
                     entry(3, 2048, 2048, 2, 0x18000000u | 0x20000)}));
    stvabi::EXENTRY muted = entry(4, 0, 2048, 2, 0x22000000u | 0x400000);
    muted.xef = 0x400;
    muted.notes[0].flag |= 0x400080;
    Put("kinetica_frames", "muted.bin", frame(0x03, {muted}));
    stvabi::EXENTRY crowded = entry(5, 0, 1024, 12, 0x8000 | 0x200000);
    crowded.numNotes = 0x7FFF;
    stvabi::EXENTRY negative = entry(6, 1024, 512, 1, 0);
    negative.numNotes = -3;
    Put("kinetica_frames", "note_count_past_slots.bin", frame(0x3C, {crowded, negative}));
}

// Command lines as the program may be started with: quoted and plain
// program paths, the switch with a plain, quoted, unclosed and overlong
// name, and none.
void WriteHostIniNameSeeds()
{
    const std::string overlong = "x -i\"\\" + std::string(400, 'a') + "\"";
    const std::pair<const char*, std::string> seeds[] = {
        {"quoted_program.txt", "\"C:\\Program Files\\Stavio\\StavioVistel.exe\" -i other.ini"},
        {"quoted_name.txt", "StavioVistel.exe -i\"D:\\Settings\\My Stavio.ini\" -x"},
        {"plain_name.txt", "StavioVistel.exe -iMy.ini -x"},
        {"unclosed.txt", "StavioVistel.exe -I\"unclosed.ini"},
        {"overlong.txt", overlong},
        {"none.txt", "StavioVistel.exe /p score.stv"},
    };
    for (const auto& [name, text] : seeds)
        Put("host_ini_name", name, Bytes(text.begin(), text.end()));
}

// Stored shape records as the host hands them to the Notexio plug-in: a
// header of 66 bytes (table offsets and counts at 50 to 65), 8-byte
// instructions and 9-byte data items; whole ones, tables moved, counts past
// the bytes, negative and wrapping counts, a header alone, a cut record.
void WriteShapeRecordSeeds()
{
    auto shape = [](int32_t instructions, int32_t items, int32_t instrucOff, int32_t dataOff) {
        Bytes bytes;
        Add16(bytes, 1);
        for (int i = 0; i < 12; ++i)
            Add32(bytes, uint32_t(i * 0x01010101));
        Add32(bytes, uint32_t(instrucOff));
        Add32(bytes, uint32_t(dataOff));
        Add32(bytes, uint32_t(instructions));
        Add32(bytes, uint32_t(items));
        for (int i = 0; i < std::max(instructions, 0) && i < 16; ++i) {
            Add16(bytes, uint16_t(10 + i));
            bytes.push_back(uint8_t(200 + i));
            bytes.push_back(uint8_t(i));
            Add16(bytes, uint16_t(i));
            Add16(bytes, 0x40);
        }
        for (int j = 0; j < std::max(items, 0) && j < 16; ++j) {
            Add32(bytes, 0x3F000000);
            Add32(bytes, uint32_t(1000 * j));
            bytes.push_back(uint8_t(j % 3));
        }
        return bytes;
    };
    Put("shape_record", "whole.bin", shape(3, 5, 66, 90));
    Put("shape_record", "tables_swapped.bin", shape(3, 5, 111, 66));
    Put("shape_record", "instructions_past_end.bin", shape(9, 5, 66, 90));
    Put("shape_record", "negative_count.bin", shape(3, -1, 66, 90));
    Put("shape_record", "wrapping_count.bin", shape(0x20000001, 0, 66, 90));
    Put("shape_record", "header_only.bin", shape(0, 0, 66, 66));
    Bytes cut = shape(3, 5, 66, 90);
    cut.resize(cut.size() - 1);
    Put("shape_record", "cut_short.bin", cut);
}

// Playback style records of the interpretation plug-in behind a byte whose
// bit 0 is the selection mode: a style number alone, custom settings, the
// settings of a named style stored as custom, numbers past the style table,
// the empty style and a record cut short.
void WriteKineticaStyleSeeds()
{
    auto record = [](uint8_t mode, uint32_t options, int16_t style, int16_t swing, std::initializer_list<int16_t> percents) {
        Bytes bytes(37, 0);
        bytes[0] = mode;
        std::memcpy(bytes.data() + 1, &options, 4);
        int32_t offset = 4;
        for (int16_t p : percents) {
            std::memcpy(bytes.data() + 1 + offset, &p, 2);
            offset += 2;
        }
        std::memcpy(bytes.data() + 1 + 12, &style, 2);
        std::memcpy(bytes.data() + 1 + 14, &swing, 2);
        return bytes;
    };
    Put("kinetica_style", "style_only.bin", record(0, 0, 10, -1, {}));
    Put("kinetica_style", "custom_mode1.bin", record(1, 0x00001234, 9, 1280, {33, 20, 10, 60}));
    Put("kinetica_style", "rock_as_custom.bin", record(0, 0x0A8282FC, 9, -1, {10, 90, 0, 60}));
    Put("kinetica_style", "past_table.bin", record(0, 0, 20, 0, {}));
    Put("kinetica_style", "negative_style.bin", record(1, 0, -3, 0, {}));
    Put("kinetica_style", "empty_style.bin", record(0, 0, 15, 0, {}));
    Bytes cut = record(1, 0x2F9880FC, 18, 0, {25, 25, 5, 60});
    cut.resize(11);
    Put("kinetica_style", "cut_short.bin", cut);
}

// An entry's articulations as the interpretation plug-in reads them: a
// staccato and a piano glyph of "Cambrel", nine Bopline falls moved left,
// two uses of one arpeggio, a shape drawn like a symbol, Etcher tremolo
// and roll marks with a small fermata, and missing definitions in a cut
// record.
void WriteKineticaArticulationSeeds()
{
    auto put16 = [](Bytes& b, int16_t v) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t((uint16_t(v) >> 8) & 0xFF));
    };
    auto detail = [&](int16_t definition, int16_t posadd) {
        Bytes b;
        for (int16_t w : {definition, posadd, int16_t(0), int16_t(0), int16_t(0)})
            put16(b, w);
        return b;
    };
    struct Definition {
        int16_t number;
        int16_t character;
        int16_t font;
        int16_t size;
        uint16_t flag2;
        int16_t startTop;
        int16_t startBottom;
        int16_t duration;
        int16_t amplitude;
        int16_t shape;
    };
    auto seed = [&](uint8_t flags, std::initializer_list<Bytes> details, std::initializer_list<Definition> definitions,
                    int32_t signature) {
        Bytes b{flags, uint8_t(details.size())};
        for (const Bytes& d : details)
            b.insert(b.end(), d.begin(), d.end());
        b.push_back(uint8_t(definitions.size()));
        for (const Definition& d : definitions) {
            put16(b, d.number);
            Bytes record(48, 0);
            auto at = [&](size_t offset, int16_t v) { std::memcpy(record.data() + offset, &v, 2); };
            at(0, d.character);
            at(2, int16_t(d.font | d.size << 8));
            at(22, int16_t(d.flag2));
            at(32, d.shape);
            at(36, d.startTop);
            at(38, d.startBottom);
            at(40, d.duration);
            at(44, d.amplitude);
            b.insert(b.end(), record.begin(), record.end());
        }
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(uint32_t(signature) >> (8 * i)));
        for (const char* font : {"Other", "Cambrel", "Bopline", "VendemisExtra", "EtcherTextB", "EtcherFontExtra",
                                 "Articulations"}) {
            b.insert(b.end(), font, font + std::strlen(font) + 1);
        }
        return b;
    };
    Put("kinetica_articulations", "staccato_and_piano_glyph.bin",
        seed(1, {detail(1, 0), detail(2, 0)},
             {{1, 46, 1, 24, 0x60, 100, 100, 50, 100, 0}, {2, 112, 1, 24, 0, 0, 0, 0, 0, 0}}, 0));
    const Bytes fall = detail(3, -40);
    Put("kinetica_articulations", "nine_bopline_falls.bin",
        seed(0, {fall, fall, fall, fall, fall, fall, fall, fall, fall}, {{3, 171, 2, 24, 0, 0, 0, 0, 0, 0}}, 0));
    Put("kinetica_articulations", "shared_arpeggio.bin",
        seed(1, {detail(4, 0), detail(4, 0)}, {{4, 103, 1, 24, 0x40, 0, 60, 100, 100, 0}}, 0));
    Put("kinetica_articulations", "shape_drawn_like_a_symbol.bin",
        seed(2, {detail(5, 0), detail(6, 0)},
             {{5, 0, 0, 24, 0x02, 0, 0, 0, 0, 7}, {6, 43, 1, 24, 0, 0, 0, 0, 0, 0}}, 2446832));
    Put("kinetica_articulations", "etcher_marks_and_a_small_fermata.bin",
        seed(0, {detail(10, 0), detail(11, 0), detail(12, 0)},
             {{10, 46, 5, 24, 0, 0, 0, 0, 0, 0}, {11, 85, 0, 17, 0, 0, 0, 0, 0, 0}, {12, 72, 4, 24, 0, 0, 0, 0, 0, 0}},
             0));
    Bytes cut = seed(3, {detail(9, 0), detail(8, 0)}, {{8, 66, 6, 24, 0, 0, 0, 0, 0, 0}}, -1);
    cut.resize(40);
    Put("kinetica_articulations", "missing_definitions_cut.bin", cut);
}

// Percussion note-type library files with their checksum line made by the
// library's own CRC generator (and one with a wrong line), and driver INI
// files with the input-map keys.
void WritePercussionLibrarySeeds()
{
    auto library = [](std::initializer_list<const char*> lines, const char* end, bool damage) {
        CRCGenerator crc;
        std::string body;
        for (const char* line : lines) {
            crc.AddText(line);
            body += std::string(line) + end;
        }
        const std::string text = std::to_string(crc.Value() + (damage ? 1u : 0u)) + end + body;
        return Bytes(text.begin(), text.end());
    };
    Put("percussion_library", "kit.txt",
        library({"// kit", "Group:1,1,Drums", "Group:3,1,Snares", "Group:5,5,Cymbals, Bells",
                 "22,22,Snare,0,38,3", "23,22,Rim Click,0,37,3", "40,40,Hi-Hat%d,0,42,5"},
                "\n", false));
    Put("percussion_library", "variant_groups.txt",
        library({"Group:1,1,Drums", "Group:5,1,Toms", "40,40,Tom%g,0,255,5,3,1", "41,41,Pad,0,45,5,40,0"}, "\r\n",
                false));
    Put("percussion_library", "base_loop.txt",
        library({"Group:1,2,A", "Group:2,1,B", "7,8,Seven,0,255,1", "8,7,Eight,0,255,2", "9,7,Nine,0,36,1,2,1"},
                "\r", false));
    Put("percussion_library", "wrong_checksum.txt", library({"Group:1,1,Drums", "12,12,Snare,0,38,1"}, "\n", true));
    Put("percussion_library", "bare_line_ends.txt", library({"", "  ", "Group:", ",,,,,,,", "12,12,Snare"}, "\n\r", false));
    auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
    Put("percussion_input_ini", "default_map.ini",
        text("[MMEDRVR]\nInPMMPath1=\nInPMMName1=General MIDI\nInPMMPath3=\nInPMMName3=General MIDI\n"));
    Put("percussion_input_ini", "utf8_name.ini",
        text("[MMEDRVR]\nInPMMPath2=Drums/Kit.midnam\nInPMMName2=Schlagzeug \xC3\xBC\n"));
    Put("percussion_input_ini", "empty_section.ini", text("[MMEDRVR]\n[STVMIDI]\nMMESpeed=4\n"));
    Put("percussion_input_ini", "paths_without_names.ini",
        text("[MMEDRVR]\nInPMMPath1=a\\b.midnam\nInPMMPath8=\nInPMMName9=x\n"));
}

// A clip for the paste harness, once for each way it pastes: the clip's bytes
// followed by the byte choosing the way (0 whole measures replacing, 1 a span
// inserted, 2 merged onto the entries with only their details), named
// STEM.replace.clip, STEM.insert.clip and STEM.entries.clip; with inTurn
// also STEM.in_turn.clip, the three ways one after another in one score
// (0x82), for a clip whose later pastes meet items of kinds the scratch
// score does not hold.
void PutPasteClip(const std::string& stem, const Bytes& clip, bool inTurn = false)
{
    const char* const ways[] = {"replace", "insert", "entries"};
    for (uint8_t way = 0; way < 3; ++way) {
        Bytes input = clip;
        input.push_back(way);
        Put("paste_clip", stem + "." + ways[way] + ".clip", input);
    }
    if (inTurn) {
        Bytes input = clip;
        input.push_back(0x82);
        Put("paste_clip", stem + ".in_turn.clip", input);
    }
}

// Clips for the paste engine, put together packet by packet as the region
// writer orders them: two staves of two whole measures with entries, their
// details, a text block, a measure expression and a chord; the same region
// starting inside its first measure; and copies cut short, with a staff
// that is not in the clip and with an entry pointing at the other staff.
void WritePasteClipSeeds()
{
    auto clip = [](bool whole, int16_t crossStaff) {
        CCPIHEADER header;
        header.region.SetStart(1, 2, whole ? 0 : 2048);
        header.region.SetEnd(2, 3, 0x7FFFFFFF);
        header.duration = whole ? 8192 : 6144;
        header.wholeMeasures = whole ? 1 : 0;
        std::vector<LIBPACKET*> owned;
        auto add = [&owned](LIBPACKET* packet) { owned.push_back(packet); };
        add(new CCPIHEADER(header));
        for (uint16_t staff = 1; staff <= 2; ++staff) {
            auto* slot = new INSTUSEDLIB(0);
            slot->slot.inst = int16_t(staff);
            add(slot);
            auto* first = new FIRSTCLEFCLIP();
            first->staff = staff;
            first->clefBefore = 0;
            add(first);
        }
        for (uint16_t measure = 2; measure <= 3; ++measure) {
            auto* spec = new MSPECLIB();
            spec->measure = measure;
            spec->record.beats = 4;
            spec->record.divBeat = 1024;
            spec->record.measpace = 600;
            add(spec);
            auto* expression = new MEASEXPRASSIGNLIB();
            expression->measure = measure;
            expression->record[8] = 1;  // staff 1
            add(expression);
            auto* text = new MEASTEXTASSIGNLIB();
            text->cmp1 = 1;
            text->cmp2 = measure;
            text->words[1] = 3072;
            add(text);
            auto* block = new TEXTBLOCKLIB();
            block->SetText("Cambrel");
            add(block);
            auto* chord = new ChordAssignLib();
            chord->cmp1 = 2;
            chord->clipPosition = 4096;
            add(chord);
            auto* duration = new FRAMEDURA();
            duration->measure = measure;
            duration->duration = 4096;
            add(duration);
            for (uint16_t staff = 1; staff <= 2; ++staff) {
                auto* holder = new GFHOLDCLIP();
                holder->staff = staff;
                holder->measure = measure;
                add(holder);
                for (int32_t e = 0; e < 4; ++e) {
                    auto* entry = new ENTRYDATA();
                    entry->entry = int32_t(measure * 100 + staff * 10 + e);
                    entry->notated = 1024;
                    entry->actualLow = 1024;
                    entry->flags = 0xC0000000u | 0x00020040u;
                    entry->noteCount = 1;
                    entry->notes[0].pitch = uint16_t(e << 4);
                    entry->notes[0].note = 0x80010000u;
                    add(entry);
                    auto* performance = new PerfDataLib();
                    performance->SetEntry(entry->entry);
                    performance->words[0] = 1;
                    add(performance);
                    const int16_t cross[5] = {1, crossStaff, 0, 0, 0};
                    add(new DTLIB(1036, uint16_t(entry->entry >> 16), uint16_t(entry->entry), cross));
                }
                auto* layer = new LAYERCLIP();
                layer->staff = staff;
                layer->measure = measure;
                layer->layer = 1;
                add(layer);
            }
        }
        add(new NULLPACKET());
        std::vector<const LIBPACKET*> packets(owned.begin(), owned.end());
        const Bytes bytes = LibraryFileBytes(kClipBlockType, packets);
        for (LIBPACKET* packet : owned)
            delete packet;
        return bytes;
    };
    const Bytes whole = clip(true, 2);
    PutPasteClip("whole_measures", whole);
    PutPasteClip("from_beat_three", clip(false, 2), true);
    PutPasteClip("cross_staff_outside", clip(true, 9));
    Bytes cut = whole;
    cut.resize(cut.size() / 2);
    PutPasteClip("cut_in_the_middle", cut);
}

// Cursor pictures: one of the program's own cursors (a colour picture with
// transparency), a plain grey one, one too wide for a cursor, one cut short.
void WriteCursorPictureSeeds()
{
    using namespace placed_image_fixtures;
    SIZE_T size = 0;
    if (const BYTE* own = StvFindModuleResource(nullptr, "cursor/1", &size))
        Put("cursor_picture", "program_cursor.png", Bytes(own, own + size));
    else
        Fail("the program's cursor 1 is not among its resources");
    const Bytes grey = MakePngGray1(32, 32, 0);
    Put("cursor_picture", "grey.png", grey);
    Put("cursor_picture", "too_wide.png", MakePngGray1(300, 2, 0));
    Bytes cut = grey;
    cut.resize(cut.size() / 2);
    Put("cursor_picture", "cut_short.png", cut);
}

// Clips whose staff brings a staff style group (a named style) and whose
// measure carries a hairpin on the measure and a slur between two entries
// with a custom line and its text; whole, and cut inside the shapes.
void WriteStyledShapeClipSeeds()
{
    std::vector<LIBPACKET*> owned;
    auto add = [&owned](LIBPACKET* packet) { owned.push_back(packet); };
    auto* header = new CCPIHEADER();
    header->region.SetStart(1, 2, 0);
    header->region.SetEnd(1, 2, 0x7FFFFFFF);
    header->duration = 4096;
    header->wholeMeasures = 1;
    add(header);
    auto* slot = new INSTUSEDLIB(0);
    slot->slot.inst = 1;
    add(slot);
    auto* assign = new SSASSIGNLIB();
    assign->staff = 1;
    assign->assignment.styleId = 5;
    assign->assignment.range.Init(MeasPos(2, 0), MeasPos(2, 0x7FFFFFFF));
    add(assign);
    auto* style = new STAFFSTYLELIB();
    style->styleId = 5;
    style->record.maskB = 0x0001;
    style->record.record.fullNameId = 4;
    add(style);
    auto* name = new TEXTBLOCKLIB();
    name->id = 4;
    name->SetText("Viola");
    add(name);
    auto* first = new FIRSTCLEFCLIP();
    first->staff = 1;
    first->clefBefore = 0;
    add(first);
    auto* spec = new MSPECLIB();
    spec->measure = 2;
    spec->record.beats = 4;
    spec->record.divBeat = 1024;
    spec->record.measpace = 600;
    spec->record.auxflag = 0x2000;
    add(spec);
    auto shapePacket = [](uint16_t number, uint32_t flag, int32_t left, int32_t right) {
        auto* shape = new SmartShapeLib();
        shape->shapeNumber = number;
        shape->shape.shapeType = 3;
        shape->shape.flag = 0x8000 | flag;
        shape->shape.startTermSeg.endPt = SsEndPt{1, 2, left};
        shape->shape.endTermSeg.endPt = SsEndPt{1, 2, right};
        shape->shape.ssLineStyleID = 3;
        return shape;
    };
    auto markPacket = [](uint16_t number) {
        auto* mark = new SmartShapeMeasMarkLib();
        mark->measure = 2;
        mark->words[0] = int16_t(number);
        mark->words[1] = 1;
        return mark;
    };
    auto centrePacket = [](uint16_t number) {
        auto* centre = new CenterShapeLib();
        centre->cmp1 = number;
        centre->cmp2 = 1;
        return centre;
    };
    add(markPacket(7));
    add(shapePacket(7, 0, 0, 2048));
    add(centrePacket(7));
    auto* duration = new FRAMEDURA();
    duration->measure = 2;
    duration->duration = 4096;
    add(duration);
    auto* holder = new GFHOLDCLIP();
    holder->staff = 1;
    holder->measure = 2;
    add(holder);
    for (int32_t e = 0; e < 2; ++e) {
        auto* entry = new ENTRYDATA();
        entry->entry = 201 + e;
        entry->notated = 2048;
        entry->actualLow = 2048;
        entry->flags = 0xC0000000u;
        entry->flags2 = 0x0020;
        entry->noteCount = 1;
        entry->notes[0].pitch = uint16_t(e << 4);
        entry->notes[0].note = 0x80010000u;
        add(entry);
    }
    for (const int32_t end : {201, 202}) {
        auto* mark = new SmartShapeEntryMarkLib(end);
        mark->shapeNum = 8;
        add(mark);
    }
    add(shapePacket(8, 0x40000000u, 201, 202));
    add(markPacket(8));
    add(centrePacket(8));
    auto* line = new SSLINESTYLELIB();
    line->lineId = 3;
    line->line.leftStartTextID = 1;
    add(line);
    auto* text = new SSLINESTYLE_TEXT_LIB();
    text->number = 1;
    text->SetText("cresc.", 7);
    add(text);
    for (uint16_t layer = 1; layer <= 3; ++layer) {
        auto* clipLayer = new LAYERCLIP();
        clipLayer->staff = 1;
        clipLayer->measure = 2;
        clipLayer->layer = layer;
        add(clipLayer);
    }
    add(new NULLPACKET());
    std::vector<const LIBPACKET*> packets(owned.begin(), owned.end());
    const Bytes bytes = LibraryFileBytes(kClipBlockType, packets);
    for (LIBPACKET* packet : owned)
        delete packet;
    PutPasteClip("styled_shapes", bytes, true);
    Bytes cut = bytes;
    cut.resize(cut.size() - 60);
    PutPasteClip("styled_shapes_cut", cut);
}

// Libraries as the library save writes them, one group per kind closed by an
// end packet: chord suffixes with gaps in their ids, chords naming them and
// the two special suffixes; fretboard styles; an instrument list and a
// percussion map; a refused record kind; end packets only; and a library cut
// short inside a shape group.
void WriteLibraryImportSeeds()
{
    std::vector<LIBPACKET*> owned;
    const auto add = [&owned](LIBPACKET* packet) { owned.push_back(packet); };
    const auto bytes = [&owned]() {
        std::vector<const LIBPACKET*> packets(owned.begin(), owned.end());
        const Bytes out = LibraryFileBytes(kLibraryBlockType, packets);
        for (LIBPACKET* packet : owned)
            delete packet;
        owned.clear();
        return out;
    };
    const int16_t suffix[6] = {11, 0, 0, 0, 1, 0};
    for (const uint16_t id : {1, 3, 0xFFFD, 0xFFFE}) {
        add(new OTLIB(125, id, suffix));
        if (id == 3) {
            const uint16_t chord[5] = {0, 0, 3, 0, 0};
            const uint16_t tail[5] = {0, 0, 0, 0, 0};
            add(new DTLIB(1047, 1, 1, chord));
            add(new DTLIB(1047, 1, 1, tail));
        }
    }
    add(new NULLPACKET());
    const int16_t style[6] = {0, 0, 0, 0, 0, 0};
    add(new OTLIB(151, 1, style));
    add(new OTLIB(151, 2, style));
    add(new NULLPACKET());
    Put("library_import", "suffixes_and_styles.lib", bytes());

    const int16_t play[6] = {1, 0, 0, 3, 0, 0};
    add(new OTLIB(185, 2, play));
    const char name[12] = "bass";
    add(new OTLIB(186, 2, name));
    add(new NULLPACKET());
    auto* map = new DRUMMAPLIB();
    map->mapId = 1;
    std::snprintf(map->name, sizeof map->name, "Kit");
    map->notes.push_back({10, 4, 0xCF, 0, 0, 0});
    map->notes.push_back({11, 6, 0xCF, 0, 0, 0});
    add(map);
    add(new NULLPACKET());
    Put("library_import", "instruments_and_map.lib", bytes());

    add(new OTLIB(193, 1, style));
    add(new NULLPACKET());
    add(new OTLIB(151, 1, style));
    add(new NULLPACKET());
    Put("library_import", "refused_record.lib", bytes());

    add(new NULLPACKET());
    add(new NULLPACKET());
    Put("library_import", "end_packets_only.lib", bytes());

    add(new OTLIB(151, 1, style));
    add(new NULLPACKET());
    add(new OTLIB(214, 1, style));
    add(new OTLIB(214, 2, style));
    add(new NULLPACKET());
    Bytes cut = bytes();
    cut.resize(cut.size() - 10);
    Put("library_import", "cut_in_a_shape.lib", cut);

    // Option tables: the document options with a font and the page layout
    // options, the clef table with a font of its own, and the page formats.
    const int16_t option[6] = {5, 6, 7, 8, 9, 10};
    add(new OTLIB(15, 0xFFFE, option));
    add(new OTLIB(38, 0xFFFE, option));
    auto* font = new FONTNAMELIB(5);
    std::snprintf(font->name, sizeof font->name, "Cambrel");
    font->nameLength = 7;
    add(font);
    add(new OTLIB(163, 1, option));
    auto* layout = new LAYOPTLIB();
    layout->scale = 15000;
    add(layout);
    add(new NULLPACKET());
    int16_t clefs[18 * 9] = {};
    clefs[8] = 2;
    clefs[5] = 5;
    for (int i = 0; i < 27; ++i)
        add(new OTLIB(109, 0xFFFE, reinterpret_cast<const uint8_t*>(clefs) + 12 * i));
    auto* clefFont = new FONTNAMELIB(5);
    std::snprintf(clefFont->name, sizeof clefFont->name, "Cambrel");
    clefFont->nameLength = 7;
    add(clefFont);
    const uint16_t detail[5] = {1, 2, 3, 4, 5};
    add(new DTLIB(1032, 0, 0, detail));
    add(new OTLIB(162, 0, option));
    add(new NULLPACKET());
    auto* format = new PAGEFORMATLIB();
    format->longs[0] = 3168;
    format->longs[1] = 2448;
    add(format);
    auto* second = new PAGEFORMATLIB2();
    second->words[0] = 100;
    second->words[1] = 1536;
    add(second);
    add(new NULLPACKET());
    Put("library_import", "option_tables.lib", bytes());
}

void WriteTrackSetupFileSeeds()
{
    const std::string path = stv_fuzz::ProcessFolder() + "seed_track_setup.stv";
    const auto written = [&path](const MidiFile& midi) {
        VELMARFILE file(path.c_str());
        if (WriteTrackSetupFile(midi, file) != 0)
            Fail("cannot write a track setup file");
        Bytes bytes = ReadAll(path);
        fs::remove(path);
        return bytes;
    };
    MidiFile empty;
    Put("track_setup_file", "no_setups.stv", written(empty));
    MidiFile two;
    for (int index : {0, 5}) {
        MidiImportTrack* track = two.GetOrCreateImportTrack(index);
        track->sourceTracks[0] = uint8_t(index);
        track->channelFilters[0] = 2;
        track->mode = index == 0 ? 1 : 3;
        track->staffCount = index == 0 ? 2 : 1;
        std::snprintf(track->staves[0].name, sizeof track->staves[0].name, "Track %d", index);
        track->staves[1].clef = 3;
        track->staves[1].verticalPosition = -240;
    }
    const Bytes both = written(two);
    Put("track_setup_file", "two_setups.stv", both);
    Bytes cut = both;
    cut.resize(cut.size() - 500);
    Put("track_setup_file", "two_setups_cut.stv", cut);
    // The older form: a record count, then the records.
    const size_t records = 2 * size_t(kTrackSetupRecordSize);
    if (both.size() >= records) {
        Bytes counted = {2, 0, 0, 0};
        counted.insert(counted.end(), both.end() - std::ptrdiff_t(records), both.end());
        Put("track_setup_file", "counted.dat", counted);
        Bytes swappedCount = {0, 0, 0, 2};
        swappedCount.insert(swappedCount.end(), both.end() - std::ptrdiff_t(records), both.end());
        Put("track_setup_file", "counted_other_order.dat", swappedCount);
    }
}

// MIDI name documents: the writer's skeleton with a map stored into it
// (appended, then a second list of the same name replaced with it), and
// documents put together as text: one of other origin in single quotes with
// patch banks, one in ISO-8859-1, a list inside a list, and one cut short
// at the end of its first chunk.
void WriteMidNamSeeds()
{
    const std::string path = stv_fuzz::ProcessFolder() + "seed.midnam";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StavioNameDocument>\n\t<Author>Tessitron</Author>\n"
               "\t<MasterDeviceNames>\n\t\t<Manufacturer></Manufacturer>\n\t\t<Model></Model>\n"
               "\t</MasterDeviceNames>\n</StavioNameDocument>\n";
    }
    PercussionMIDIMap map;
    map.name = u"Kit";
    map.displayName = u"Rock Kit";
    PercussionMIDIMapItem kick;
    kick.code = 5;
    kick.key = 36;
    kick.name = u"Kick & <Bass>";
    map.AddItem(kick);
    PercussionMIDIMapItem snare;
    snare.code = 12;
    snare.key = 38;
    map.AddItem(snare);
    zaLib::zaFile document(path.c_str());
    if (!UpdateMidNamDocument(document, true, u"Kit", map))
        Fail("cannot store a map into the skeleton");
    Put("midnam_document", "appended.midnam", ReadAll(path));
    zaLib::zaFile again(path.c_str());
    if (!UpdateMidNamDocument(again, true, u"Kit", map))
        Fail("cannot store a map twice");
    Put("midnam_document", "same_name_twice.midnam", ReadAll(path));

    auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    Put("midnam_document", "other_origin.midnam",
        text("<?xml version='1.0'?>\n<!-- a device file -->\n<MIDINameDocument><Author>x</Author>"
             "<MasterDeviceNames><Manufacturer>M &amp; Co</Manufacturer><Model>One</Model>"
             "<ChannelNameSet Name='All'><PatchBank Name='B'/></ChannelNameSet>"
             "<NoteNameList Name='Drums'><Note Number='36' Name='Kick'/><Note Number='38abc' PercNoteType='12' "
             "Name='Snare'/></NoteNameList></MasterDeviceNames></MIDINameDocument>\n"));
    Put("midnam_document", "latin1.midnam",
        text("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><MasterDeviceNames><NoteNameList Name=\"Becken \xFC\" "
             "DisplayName=\"\"><Note Number=\"49\" PercNoteType=\"20\" Name=\"\xFC\"/></NoteNameList>"
             "</MasterDeviceNames></R>"));
    Put("midnam_document", "nested_list.midnam",
        text("<R><NoteNameList Name=\"Kit\"><NoteNameList Name=\"In\"><Note Number=\"1\">t</Note></NoteNameList>"
             "<Note Number=\"2\"><Sub/></Note></NoteNameList><Note Number=\"300\" PercNoteType=\"-1\"/></R>"));
    std::string cut = "<R><NoteNameList Name=\"Kit\"><Note Number=\"36\" PercNoteType=\"5\"/>";
    cut.append(size_t(kMidNamChunkSize) - cut.size(), ' ');
    Put("midnam_document", "cut_at_chunk.midnam", text(cut));
}

// Entry frame calls of plug-ins: saves of notes and rests in current and
// old records, inserts at the end and past 32767 entries, deletes running
// past the end, reductions, a count beyond the array, thirteen notes, the
// plug-in's own array and a freed one.
void WritePluginFrameSeeds()
{
    auto call = [](uint8_t operation, int16_t position, int16_t count, int16_t entries, uint8_t layer,
                   uint8_t measure, int records, int16_t notes) {
        Bytes bytes;
        bytes.push_back(operation);
        for (const int16_t word : {position, count, entries}) {
            bytes.push_back(uint8_t(word & 0xFF));
            bytes.push_back(uint8_t((word >> 8) & 0xFF));
        }
        bytes.push_back(layer);
        bytes.push_back(measure);
        for (int r = 0; r < records; ++r) {
            stvabi::EXENTRY entry;
            entry.dura = 1024;
            entry.elldur = 1024 * r;
            entry.actdur = 1024;
            entry.ef = 0x80000000u | (notes > 0 ? 0x40000000u : 0u);
            entry.numNotes = notes;
            for (int n = 0; n < notes && n < 12; ++n) {
                entry.notes[n].tcd = int16_t(n * 2);
                entry.notes[n].flag = 0x80000000u;
            }
            const auto* raw = reinterpret_cast<const uint8_t*>(&entry);
            bytes.insert(bytes.end(), raw, raw + sizeof entry);
        }
        return bytes;
    };
    Put("plugin_frames", "save_notes.bin", call(0, 0, 0, 3, 0, 1, 3, 1));
    Put("plugin_frames", "save_old_chord.bin", call(0x08, 0, 0, 2, 1, 2, 2, 3));
    Put("plugin_frames", "insert_at_end.bin", call(1, 2, 2, 2, 0, 1, 2, 1));
    Put("plugin_frames", "insert_past_limit.bin", call(1, 0, 32767, 1, 0, 1, 1, 1));
    Put("plugin_frames", "delete_past_end.bin", call(2, 1, 40, 3, 0, 1, 3, 1));
    Put("plugin_frames", "duration_old.bin", call(0x0B, 0, 0, 4, 0, 1, 4, 1));
    Put("plugin_frames", "reduce_rests.bin", call(4, 0, 0, 3, 0, 1, 3, 0));
    Put("plugin_frames", "count_beyond.bin", call(0, 0, 0, 500, 0, 1, 1, 1));
    Put("plugin_frames", "thirteen_notes.bin", call(0, 0, 0, 1, 0, 1, 1, 13));
    Put("plugin_frames", "own_array.bin", call(0x10, 0, 1, 2, 0, 1, 2, 1));
    Put("plugin_frames", "freed_array.bin", call(0x22, 0, 1, 2, 0, 1, 2, 1));
    Put("plugin_frames", "free.bin", call(5, 0, 0, 1, 0, 1, 1, 1));
}

// Metric calls of plug-ins: a frame's entries drawn and one not drawn, a
// count beyond the array, the plug-in's own and a freed array, records
// handed in with made-up attachment addresses to free or to fill, a chord
// of more notes than slots, and an entry whose measure is on no page.
void WritePluginMetricSeeds()
{
    auto call = [](uint8_t operation, int16_t count, int32_t entry, uint32_t attachWord,
                   const std::vector<int32_t>& entries) {
        Bytes bytes;
        bytes.push_back(operation);
        bytes.push_back(uint8_t(count & 0xFF));
        bytes.push_back(uint8_t((count >> 8) & 0xFF));
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t((uint32_t(entry) >> shift) & 0xFF));
        // The two output records, every 32-bit word the made-up address.
        const size_t recordBytes = 304 + 80;
        for (size_t i = 0; i < recordBytes / 4; ++i) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t((attachWord >> shift) & 0xFF));
        }
        for (const int32_t number : entries) {
            stvabi::EXENTRY record;
            record.entnum = number;
            record.dura = 1024;
            const auto* raw = reinterpret_cast<const uint8_t*>(&record);
            bytes.insert(bytes.end(), raw, raw + sizeof record);
        }
        return bytes;
    };
    Put("plugin_metrics", "frame_drawn.bin", call(0x20, 3, 0, 0, {1, 2, 3}));
    Put("plugin_metrics", "frame_longer_missing.bin", call(0x21, 3, 0, 0, {1, 9, 2}));
    Put("plugin_metrics", "count_beyond.bin", call(0x20, 40, 0, 0, {1}));
    Put("plugin_metrics", "own_array.bin", call(0x29, 2, 0, 0, {1, 2}));
    Put("plugin_metrics", "freed_array.bin", call(0x31, 2, 0, 0, {1, 2}));
    Put("plugin_metrics", "free_made_up.bin", call(0x02, 0, 0, 0x12345678u, {}));
    Put("plugin_metrics", "free_measure_made_up.bin", call(0x03, 0, 0, 0x00001000u, {}));
    Put("plugin_metrics", "measure_fill.bin", call(0x24, 0, 0, 0x7FFF0000u, {}));
    Put("plugin_metrics", "chord_past_slots.bin", call(0x25, 0, 3, 0x00000040u, {}));
    Put("plugin_metrics", "entry_not_drawn.bin", call(0x05, 0, 1, 0, {}));
}

// A record tag and layout word, then a fretted instrument's record with
// its string count at 6 and its tuning from 60: every layout of the kinds
// with several, counts within, beyond and below the tuning, a cut record;
// detail kinds (a fretboard diagram with the cell and barre counts and
// incident in the first three words, a frame holder of either layout, a
// text) and an entry detail of both notehead layouts.
void WriteOtherRecordLayoutSeeds()
{
    auto seed = [](uint32_t tag, uint32_t version, int16_t strings, size_t length) {
        Bytes bytes;
        Add32(bytes, tag);
        Add32(bytes, version);
        Bytes record(108, 0);
        record[6] = uint8_t(uint16_t(strings) & 0xFF);
        record[7] = uint8_t(uint16_t(strings) >> 8);
        for (size_t i = 0; i < 24; ++i)
            record[60 + 2 * i] = uint8_t(40 + i);
        record.resize(length);
        bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    constexpr uint32_t kRegion = 0x534F4D4E;
    constexpr uint32_t kInstrument = 0x6F744F43;
    constexpr uint32_t kPlayInst = 0x4F02504C;
    constexpr uint32_t kFretted = 0x4F066649;
    Put("other_record_layouts", "region_newest.bin", seed(kRegion, 0x10000000, 4, 108));
    Put("other_record_layouts", "region_94.bin", seed(kRegion, 0x0C000000, 6, 108));
    Put("other_record_layouts", "region_88.bin", seed(kRegion, 0x06000000, 7, 108));
    Put("other_record_layouts", "region_split.bin", seed(kRegion, 0x05000000, 10, 108));
    Put("other_record_layouts", "instrument_2014.bin", seed(kInstrument, 0x0E000000, 12, 108));
    Put("other_record_layouts", "instrument_oldest.bin", seed(kInstrument, 0x09000000, 24, 108));
    Put("other_record_layouts", "play_instrument_older.bin", seed(kPlayInst, 0x0AFFFFFF, 30, 108));
    Put("other_record_layouts", "fretted_negative_count.bin", seed(kFretted, 0x09000000, -1, 108));
    Put("other_record_layouts", "fretted_cut_short.bin", seed(kFretted, 0x09000000, 24, 70));
    auto fretboard = [&](uint16_t cells, uint16_t barres, int16_t inci) {
        Bytes bytes = seed(0x64746662, 0x10000000, 6, 108);
        for (const auto& [at, word] : {std::pair<size_t, uint16_t>{8, cells}, {10, barres}, {12, uint16_t(inci)}}) {
            bytes[at] = uint8_t(word & 0xFF);
            bytes[at + 1] = uint8_t(word >> 8);
        }
        return bytes;
    };
    Put("other_record_layouts", "fretboard_diagram.bin", fretboard(5, 2, 0));
    Put("other_record_layouts", "fretboard_counts_past_the_incidents.bin", fretboard(0xFFFF, 0xFFFF, 0x7FF0));
    Put("other_record_layouts", "frame_holder_newest.bin", seed(0x53444746, 0x10000000, 4, 16));
    Put("other_record_layouts", "frame_holder_oldest.bin", seed(0x53444746, 0, 4, 16));
    Put("other_record_layouts", "detail_text.bin", seed(0x6473444E, 0x10000000, 4, 16));
    Put("other_record_layouts", "notehead_newest.bin", seed(0x4502636E, 0x10000000, 4, 16));
    Put("other_record_layouts", "notehead_older.bin", seed(0x4502636E, 0x06000000, 4, 16));
}

// Smart-shape records as the document holds them, laid out field by field:
// slurs to other notes and back to one note, a piano's crescendo, a
// glissando and bends by entry number, a trill line, a text line, shapes
// before the score or far outside their measures, and one cut short.
void WriteKineticaSmartShapeSeeds()
{
    struct End {
        int16_t staff;
        int16_t measure;
        int32_t position;
        int16_t horizontal;
        int16_t vertical;
        int16_t entry;
    };
    auto shape = [](int16_t type, uint32_t flags, End left, End right, int16_t line) {
        Bytes b(92, 0);
        auto put = [&](size_t at, const void* v, size_t n) { std::memcpy(b.data() + at, v, n); };
        put(0, &type, 2);
        put(2, &flags, 4);
        for (const auto& [at, end] : {std::pair<size_t, End>{6, left}, std::pair<size_t, End>{36, right}}) {
            put(at, &end.staff, 2);
            put(at + 2, &end.measure, 2);
            put(at + 4, &end.position, 4);
            put(at + 8, &end.horizontal, 2);
            put(at + 10, &end.vertical, 2);
        }
        put(76, &left.entry, 2);
        put(78, &right.entry, 2);
        put(80, &line, 2);
        return b;
    };
    auto seed = [](uint8_t choice, std::initializer_list<Bytes> shapes) {
        Bytes b{choice};
        for (const Bytes& s : shapes)
            b.insert(b.end(), s.begin(), s.end());
        return b;
    };
    constexpr uint32_t kOnEntries = 0x40000000u;
    Put("kinetica_smart_shapes", "slurs.bin",
        seed(0, {shape(0, kOnEntries, {1, 1, 0, 0, 0, 0}, {1, 1, 2048, 0, 0, 0}, 0),
                 shape(8, kOnEntries, {1, 2, 1024, -50, 0, 0}, {1, 2, 1024, 0, -20, 0}, 0)}));
    Put("kinetica_smart_shapes", "piano_crescendo.bin",
        seed(1, {shape(3, 0, {1, 1, 1100, 0, -30, 0}, {1, 3, 2048, 0, 0, 0}, 0),
                 shape(2, 0, {2, 2, 0, 0, 10, 0}, {2, 9, 0, 0, 0, 0}, 0)}));
    Put("kinetica_smart_shapes", "glissando_and_bends.bin",
        seed(2, {shape(26, kOnEntries, {1, 1, 0, 0, 0, 1}, {1, 1, 2048, 0, 0, 3}, 4),
                 shape(27, kOnEntries, {1, 1, 3072, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, 0),
                 shape(28, kOnEntries, {2, 3, 0, 0, 0, 40}, {2, 3, 0, 0, 0, 40}, 0)}));
    Put("kinetica_smart_shapes", "trill_and_text_lines.bin",
        seed(0, {shape(17, 0, {1, 1, 0, 0, 5, 0}, {1, 1, 700, 0, 0, 0}, 0),
                 shape(29, 0, {2, 2, 0, 0, 0, 0}, {2, 3, 4096, 0, 0, 0}, 9)}));
    Put("kinetica_smart_shapes", "outside_the_score.bin",
        seed(3, {shape(3, 0, {1, -4, 0, 0, 0, 0}, {7, 0, -1, 0, 0, 0}, 0),
                 shape(25, kOnEntries, {1, 1, 0, 0, 0, -1}, {1, 1, 0, 0, 0, 32767}, -1),
                 shape(3, 0, {1, 1, 0x7FFFFFF8, 0, 0, 0}, {1, 2, -0x7FFFFFFF, 0, 0, 0}, 0)}));
    Bytes cut = seed(0, {shape(15, kOnEntries, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, 0)});
    cut.resize(50);
    Put("kinetica_smart_shapes", "cut_short.bin", cut);
}

// The document's own smart-shape records: a slur on entries of staff 1 and
// a crescendo over the three measures of staff 2, stored in the current
// form and cut to the two older ones, with and without measure marks; a
// shape whose ends lie outside the score; a record cut short.
void WriteSmartShapeRecordSeeds()
{
    auto shape = [](int16_t type, bool onEntries, int16_t staff, int16_t left, int32_t leftEntry, int16_t right,
                    int32_t rightEntry) {
        SMARTSHAPE record(type, 0);
        if (onEntries)
            record.flag |= kSmartShapeNotMeasureAttached;
        record.SetLeftEndpoint(staff, left, leftEntry, 0);
        record.SetRightEndpoint(staff, right, rightEntry, 0);
        const SmartShapeData& data = record;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&data);
        return Bytes(bytes, bytes + sizeof(SmartShapeData));
    };
    auto seed = [](uint8_t options, int32_t recordSize, const std::vector<Bytes>& shapes) {
        Bytes bytes{options};
        for (const Bytes& record : shapes)
            bytes.insert(bytes.end(), record.begin(), record.begin() + recordSize);
        return bytes;
    };
    const Bytes slur = shape(kSmartShapeSlurUp, true, 1, 1, 1, 1, 4);
    const Bytes crescendo = shape(kSmartShapeCrescendo, false, 2, 1, 0, 3, 0);
    constexpr uint8_t kMarks = 4;
    Put("smart_shape_records", "current.bin", seed(0, kSmartShapeBytes, {slur, crescendo}));
    Put("smart_shape_records", "current_marked.bin", seed(kMarks, kSmartShapeBytes, {slur, crescendo}));
    Put("smart_shape_records", "before_lyric_ends.bin", seed(1 | kMarks, kSmartShapeForm84Bytes, {slur, crescendo}));
    Put("smart_shape_records", "before_note_ids.bin", seed(2 | kMarks, kSmartShapeForm76Bytes, {slur, crescendo}));
    Put("smart_shape_records", "outside_the_score.bin",
        seed(kMarks, kSmartShapeBytes, {shape(kSmartShapeSlurUp, true, 7, 0, 99, 9, -1),
                                        shape(kSmartShapeCrescendo, false, -1, 5, 0, -3, 0)}));
    Bytes cut = seed(0, kSmartShapeBytes, {slur});
    cut.resize(50);
    Put("smart_shape_records", "cut_short.bin", cut);
}

// Blocks as a second start hands its command line over: the header (mark,
// byte count, the two words), then the bytes; one cut inside its bytes, one
// that claims more than a block may hold, one with another mark.
void WriteHandOverSeeds()
{
    auto block = [](const std::string& text, uint32_t count, uint32_t mark) {
        Bytes bytes;
        Add32(bytes, mark);
        Add32(bytes, count);
        Add32(bytes, 0);
        Add32(bytes, 0);
        Add32(bytes, 1);
        Add32(bytes, 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    };
    const uint32_t mark = 0x44435453;
    const std::string line = "StavioVistel -p \"/home/user/Sonatina.stv\"";
    Put("hand_over_socket", "command_line", block(line + '\0', uint32_t(line.size() + 1), mark));
    Put("hand_over_socket", "empty_block", block("", 0, mark));
    Put("hand_over_socket", "cut_short", block(line, uint32_t(line.size() + 40), mark));
    Put("hand_over_socket", "too_large", block(line, 0x7FFFFFFF, mark));
    Put("hand_over_socket", "other_mark", block(line, uint32_t(line.size()), 0x12345678));
    Put("hand_over_socket", "header_cut", Bytes{0x53, 0x54, 0x43, 0x44, 5, 0});
}

// Placed EPS files for printing: a plain one with its box, one whose box is
// given at the end, one behind the binary header (with a preview section
// that points past the file), and one with a box of no height.
void WriteEpsEmbeddingSeeds()
{
    auto withOption = [](uint8_t option, const std::string& text) {
        Bytes bytes{option};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    };
    const std::string plain =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n0 0 moveto 100 50 lineto stroke\n%%EOF\n";
    Put("eps_embedding", "plain_file", withOption(0, plain));
    Put("eps_embedding", "plain_printer", withOption(1, plain));
    Put("eps_embedding", "box_at_end",
        withOption(1, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\nnewpath\n%%Trailer\n%%BoundingBox: 10 10 "
                      "60 40\n"));
    Put("eps_embedding", "flat_box", withOption(0, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 5 100 5\n"));
    EpsBinaryHeader header;
    header.postScriptOffset = kEpsBinaryHeaderSize;
    header.postScriptLength = uint32_t(plain.size());
    header.tiffOffset = uint32_t(kEpsBinaryHeaderSize + plain.size());
    header.tiffLength = 4096;
    uint8_t encoded[kEpsBinaryHeaderSize];
    header.Encode(encoded);
    Bytes binary{0};
    binary.insert(binary.end(), encoded, encoded + kEpsBinaryHeaderSize);
    binary.insert(binary.end(), plain.begin(), plain.end());
    Put("eps_embedding", "binary_header", binary);
}

// Packet files as a performance is saved: a container of a few note and
// controller packets written by the collecting output, and the older form
// with its header of channels and programs, closed by its end mark and cut
// before it. Byte 0 is the harness's option byte.
void WritePacketFileSeeds()
{
    auto packet = [](int32_t time, uint8_t kind, int16_t d0, int16_t d1) {
        PLAYPACKET made;
        made.time = time;
        made.staffIndex = 0;
        made.staff = 1;
        made.layer = -1;
        made.route = 0;
        made.kind = kind;
        made.count = 2;
        made.data[0] = d0;
        made.data[1] = d1;
        return made;
    };
    const std::string path = stv_fuzz::ProcessFolder() + "seed.perf";
    if (!OpenPlayOutput(kPlayOutputCollectFirst, true)) {
        Fail("the collecting output does not open");
        return;
    }
    const PLAYPACKET packets[] = {packet(0, 0xC0, 5, 0), packet(0, 0x90, 60, 90), packet(250, 0xB0, 7, 100),
                                  packet(500, 0x80, 60, 0), packet(500, 0x90, 64, 80), packet(1000, 0x80, 64, 0)};
    for (const PLAYPACKET& one : packets) {
        PLAYPACKET queued = one;
        QueuePlayPacket(&queued, true);
    }
    VELMARFILE out(path.c_str());
    if (!ClosePlayOutput(kPlayOutputCollectFirst, true, &out)) {
        Fail("the collected performance is not written");
        return;
    }
    const Bytes container = ReadAll(path);
    for (uint8_t option : {uint8_t(0), uint8_t(3)}) {
        Bytes bytes{option};
        bytes.insert(bytes.end(), container.begin(), container.end());
        Put("packet_file", "container_" + std::to_string(option), bytes);
    }
    Bytes older{5};
    older.resize(1 + kOlderPacketFileHeader, 0);
    older[1 + 2] = 9;                            // route 2 on the drum channel
    older[1 + 64 + 2] = 40;                      // with program 40
    auto record = [&older](uint32_t position, uint8_t kind, int16_t a, int16_t b) {
        uint8_t bytes[kOlderPacketRecordSize] = {};
        std::memcpy(bytes, &position, 4);
        bytes[5] = kind;
        bytes[7] = 2;
        bytes[9] = 2;
        std::memcpy(bytes + 10, &a, 2);
        std::memcpy(bytes + 12, &b, 2);
        older.insert(older.end(), bytes, bytes + kOlderPacketRecordSize);
    };
    record(0, 0x90, 36, 100);
    record(466, 0x80, 36, 0);
    Put("packet_file", "older_cut", older);
    record(0xFFFFFFFFu, 0, 0, 0);
    Put("packet_file", "older_closed", older);
}

// Plug-in libraries by what they export and answer: every entry, a version
// the program knows and two menu items (one asking for its menu status);
// a library that lacks its menu-status entry; a version from the future;
// an item whose texts fill their fields without an end.
void WritePluginLibrarySeeds()
{
    auto library = [](uint8_t entries, uint32_t version, uint8_t init) {
        Bytes bytes{entries};
        Add32(bytes, version);
        bytes.push_back(init);
        return bytes;
    };
    auto item = [](Bytes& bytes, const char* name, const char* menu, int16_t askStatus, bool filled) {
        StvPlugInMenuItemRecord record;
        std::memset(&record, 0, sizeof record);
        if (filled) {
            std::memset(record.name, 'n', sizeof record.name);
            std::memset(record.menuText, 'm', sizeof record.menuText);
            std::memset(record.undoText, 'u', sizeof record.undoText);
        } else {
            std::snprintf(record.name, sizeof record.name, "%s", name);
            std::snprintf(record.menuText, sizeof record.menuText, "%s", menu);
            std::snprintf(record.undoText, sizeof record.undoText, "Undo %s", menu);
        }
        record.askMenuStatus = askStatus;
        record.itemFlags = 1;
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        bytes.insert(bytes.end(), raw, raw + sizeof record);
    };
    Bytes two = library(0x3F, kHostInterfaceVersion, 1);
    item(two, "Transpose", "Transpose by Octave", 0, false);
    item(two, "Check Range", "Check Instrument Range", 1, false);
    two.push_back(0);
    Put("plugin_library", "two_items", two);
    Bytes missing = library(0x1F, kHostInterfaceVersion, 1);
    item(missing, "Transpose", "Transpose by Octave", 0, false);
    Put("plugin_library", "no_menu_status", missing);
    Put("plugin_library", "future_version", library(0x3F, kHostInterfaceVersion + 1, 1));
    Bytes filled = library(0x3F, kOldestPlugInInterfaceVersion, 1);
    item(filled, "", "", 1, true);
    Put("plugin_library", "filled_texts", filled);
}

// Stored texts in the caret command language: named commands with their
// arguments, a doubled caret and the number placeholder; the older one-byte
// commands with arguments from the encoder, one with argument bytes out of
// range; a command cut short at the text's end; a zero byte inside a text.
void WriteCaretTextSeeds()
{
    auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    Put("caret_text", "named_commands",
        text("^fontTxt(Times New Roman,4096)^size(12)^nfx(1)^efx(3)Allegro ^^ # ^color(255,0,0)moto"));
    Put("caret_text", "inserts", text("^title() by ^composer(), page ^page(0) of ^totpages() ^date(2)"));
    char legacy[32] = {'^', char(0x81)};
    char* after = EncodeLegacyShort(4096, legacy + 2);
    *after++ = '^';
    *after++ = char(0x82);
    after = EncodeLegacyLong(0x00010002u, after);
    std::memcpy(after, "Andante", 8);
    Put("caret_text", "legacy_commands", text(legacy));
    Put("caret_text", "legacy_out_of_range", text(std::string("^\x81\x20\x01\x01\x01x")));
    Put("caret_text", "cut_command", text("p^size(1"));
    Bytes inner = text("cresc.^");
    inner.push_back(0);
    const Bytes rest = text("fontMus(Cambrel,0)");
    inner.insert(inner.end(), rest.begin(), rest.end());
    Put("caret_text", "zero_inside", inner);
}
