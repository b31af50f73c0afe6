// The audio export's choices that need no synthesiser: the kind of file a
// name asks for, what is a MIDI file, and the refusals that come before
// any render (a name of no audio kind, no score, a missing MIDI file, a
// folder where the file would go, one that strikes no note), each told in
// words and leaving no file.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stv/midifile/audio_file_export.h"

namespace test_audio_file_export {

namespace fs = std::filesystem;

TEST(AudioFileExport, TheNamesExtensionChoosesTheKindInAnyCase)
{
    const struct {
        const char* path;
        int32_t kind;
    } cases[] = {
        {"song.wav", 1},        {"SONG.WAV", 1},          {"a.b/song.aif", 2}, {"song.AIFF", 2},
        {"song.mp3", 3},        {"/x/y/song.Mp3", 3},     {"song.ogg", -1},    {"song", -1},
        {"folder.wav/song", -1}, {"song.wav.part", -1},   {".wav", 1},         {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioKindOfPath(c.path), c.kind) << c.path;
}

TEST(AudioFileExport, RefusalsComeBeforeAnyRenderAndSayWhy)
{
    const fs::path folder = fs::current_path() / "audio_file_export_refusals";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string midi = (folder / "tune.mid").string();
    std::ofstream(midi, std::ios::binary) << "MThd";
    EXPECT_TRUE(IsMidiFilePath(midi));
    const std::string text = (folder / "notes.txt").string();
    std::ofstream(text) << "not a MIDI file";
    EXPECT_FALSE(IsMidiFilePath(text));
    EXPECT_FALSE(IsMidiFilePath((folder / "none.mid").string()));

    const AudioExportSettings defaults;
    EXPECT_EQ(defaults.rate, 44100);
    EXPECT_EQ(defaults.bits, 16);
    EXPECT_EQ(defaults.channels, 2);
    const std::string ogg = (folder / "out.ogg").string();
    EXPECT_EQ(ExportAudioFromMidiFile(midi, ogg, defaults, false), kAudioExportUnknownKind);
    EXPECT_EQ(ExportAudioFromCurrentScore(ogg, defaults, false), kAudioExportUnknownKind);
    EXPECT_FALSE(fs::exists(ogg));
    // A folder bearing the name of the audio file is left as it is.
    const fs::path taken = folder / "taken.wav";
    fs::create_directories(taken);
    EXPECT_EQ(ExportAudioFromMidiFile(midi, taken.string(), defaults, false), kAudioExportOutputIsFolder);
    EXPECT_TRUE(fs::is_directory(taken) && fs::is_empty(taken));
    EXPECT_EQ(AudioExportProblem(kAudioExportOutputIsFolder), "a folder of that name is in the way");
    for (const int32_t result : {kAudioExportUnknownKind, kAudioExportNoLibrary, kAudioExportNoScore, -2, -3, -4, -8})
        EXPECT_FALSE(AudioExportProblem(result).empty()) << result;
    EXPECT_NE(AudioExportProblem(kAudioExportUnknownKind).find(".wav"), std::string::npos);
    fs::remove_all(folder);
}

// A MIDI file of a tempo, a meter, a sound and a volume but no note, and
// one whose only note-on has velocity 0 (a note-off), would render to
// silence: each is refused before the audio library is asked, with words
// that say so, and no file (nor one beside it) is left. The refusal does not
// depend on the library being there to render.
TEST(AudioFileExport, AMidiFileThatStrikesNoNoteIsRefusedBeforeAnythingIsWritten)
{
    const fs::path folder = fs::current_path() / "audio_file_export_no_notes";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    const std::vector<uint8_t> conductor = {'M',  'T',  'r',  'k',  0,    0,    0,    19, 0x00, 0xFF, 0x51,
                                            0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 4,  4,    2,    24,
                                            8,    0x00, 0xFF, 0x2F, 0x00};
    const struct {
        const char* name;
        std::vector<uint8_t> track;
    } cases[] = {
        {"a sound and a volume", {'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xC0, 0x00, 0x8F, 0x00, 0xB0, 0x07, 0x64,
                                  0x00, 0xFF, 0x2F, 0x00}},
        {"a note-on of velocity 0", {'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x00, 0x90, 60, 0, 0x00, 0xFF, 0x2F, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string midi = (folder / "silent.mid").string();
        {
            std::ofstream out(midi, std::ios::binary | std::ios::trunc);
            for (const std::vector<uint8_t>* part : {&header, &conductor, &c.track})
                out.write(reinterpret_cast<const char*>(part->data()), std::streamsize(part->size()));
        }
        for (const char* name : {"silent.wav", "silent.aiff", "silent.mp3"}) {
            const std::string audio = (folder / name).string();
            EXPECT_EQ(ExportAudioFromMidiFile(midi, audio, AudioExportSettings(), false), kAudioExportMidiFileNoNotes)
                << name;
        }
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"silent.mid"});
    }
    EXPECT_EQ(AudioExportProblem(kAudioExportMidiFileNoNotes), "the MIDI file has no note that plays");
    EXPECT_EQ(AudioExportProblem(kAudioExportScoreNoNotes), "the score has no note that plays");
    fs::remove_all(folder);
}

}  // namespace test_audio_file_export
