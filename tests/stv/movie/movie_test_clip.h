// The movie tests' clip: ten seconds of GStreamer's test pictures (colour
// bars, 320 x 240, 10 frames a second) as MJPEG in an AVI file, made once
// per test process by gst-launch-1.0 in the test's temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/xvfb_server.h"

// The folder of the clip, removed when the test process ends.
struct MovieTestClipFolder {
    std::filesystem::path path;
    ~MovieTestClipFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// The clip's path; empty when GStreamer's tools or plug-ins are missing.
inline std::string MovieTestClip()
{
    static MovieTestClipFolder folder;
    static const std::string made = [] {
        namespace fs = std::filesystem;
        if (!stvtest::OnPath("gst-launch-1.0"))
            return std::string();
        const char* tmp = std::getenv("TEST_TMPDIR");
        folder.path = fs::path(tmp && *tmp ? tmp : fs::temp_directory_path().string()) /
                      ("movie-clip-" + std::to_string(::getpid()));
        std::error_code ignored;
        fs::create_directories(folder.path, ignored);
        const fs::path clip = folder.path / "bars.avi";
        const std::string command =
            "gst-launch-1.0 -q videotestsrc num-buffers=100 pattern=smpte ! "
            "video/x-raw,width=320,height=240,framerate=10/1 ! jpegenc ! avimux ! filesink location='" +
            clip.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !fs::exists(clip))
            return std::string();
        return clip.string();
    }();
    return made;
}
