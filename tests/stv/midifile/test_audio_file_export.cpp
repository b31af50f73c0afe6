// The audio export's choices that need no synthesiser: the kind of file a
// name asks for, what is a MIDI file, and the refusals that come before
// any render (a name of no audio kind, no score, a missing MIDI file), each
// told in words and leaving no file.
#include <filesystem>
#include <fstream>
#include <string>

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
    for (const int32_t result : {kAudioExportUnknownKind, kAudioExportNoLibrary, kAudioExportNoScore, -2, -3, -4, -8})
        EXPECT_FALSE(AudioExportProblem(result).empty()) << result;
    EXPECT_NE(AudioExportProblem(kAudioExportUnknownKind).find(".wav"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace test_audio_file_export
