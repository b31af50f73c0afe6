/*
 * Plays one file through a playbin whose decoded pictures land in a single newest-frame slot.
 * GStreamer's own threads fill that slot through the app sink callbacks, while callers copy from
 * it under the same lock, so a slow reader skips pictures instead of holding up playback. Open
 * returns a player only once the pipeline has reached the paused state, so the other methods rely
 * on a non-null playbin. Positions are converted between GStreamer's nanoseconds and units of 100
 * ns at this boundary.
 */
#include "stv/movie/movie_player.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// How long opening waits for the first picture.
constexpr GstClockTime kOpenWait = 5 * GST_SECOND;

// Sound goes nowhere in test runs and on machines without a person
// listening (CI, or STV_MOVIE_SILENT=1).
bool SilentSound()
{
    const char* silent = std::getenv("STV_MOVIE_SILENT");
    const char* ci = std::getenv("CI");
    // CI counts with whatever non-empty value, even 0, while STV_MOVIE_SILENT must be exactly 1.
    return (silent && std::strcmp(silent, "1") == 0) || (ci && *ci);
}

}  // namespace

double MovieVolumeGain(int32_t hundredthsDb)
{
    // The formula would still give 0.00001 here, so the bottom is cut to true silence. Above it,
    // -2000 gives 10^-1 = 0.1 and 0 gives 1.
    if (hundredthsDb <= -10000)
        return 0.0;
    return std::pow(10.0, double(hundredthsDb) / 2000.0);
}

// Holds one reference to the playbin; once Open has handed the sink over, the playbin keeps it
// alive. The lock guards the newest frame, not the volume. The callbacks carry this object's
// address, so it must not move while the pipeline lives.
struct GstMoviePlayer::Pipeline {
    GstElement* playbin = nullptr;
    GstElement* sink = nullptr;
    int32_t volume = 0;
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    MovieFrame newest;

    ~Pipeline()
    {
        // Going to the NULL state ends the streaming threads, which must happen while the lock and
        // the frame they write to still exist. This is also the cleanup for an Open that fails
        // halfway.
        if (playbin) {
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        }
    }

    // Keeps a picture of the sink (preroll or playing) as the newest one.
    void Keep(GstSample* sample)
    {
        // The sample is owned here and released at the end. A null one, as a pull gives at end of
        // stream, leaves the last picture standing.
        if (!sample)
            return;
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const int32_t width = GST_VIDEO_INFO_WIDTH(&info);
            const int32_t height = GST_VIDEO_INFO_HEIGHT(&info);
            const size_t stride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
            // The last row need not be padded to the full stride. For 100 x 50 pixels with a
            // stride of 416, 416 * 49 + 400 = 20784 bytes are enough.
            if (width > 0 && height > 0 && map.size >= stride * size_t(height - 1) + size_t(width) * 4) {
                std::lock_guard<std::mutex> hold(lock);
                newest.width = width;
                newest.height = height;
                newest.pixels.resize(size_t(width) * size_t(height));
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x) {
                        uint32_t pixel = 0;
                        std::memcpy(&pixel, map.data + size_t(y) * stride + size_t(x) * 4, 4);
                        // BGRx bytes read on a little-endian machine are 0xxxRRGGBB.
                        newest.pixels[size_t(y) * size_t(width) + size_t(x)] = pixel & 0x00FFFFFFu;
                    }
                ++newest.serial;
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        // Sent after the lock is released, and also when no picture was kept: waiters check the
        // serial again before they go on.
        arrived.notify_all();
    }

    static GstFlowReturn OnPreroll(GstAppSink* appsink, gpointer self)
    {
        static_cast<Pipeline*>(self)->Keep(gst_app_sink_pull_preroll(appsink));
        return GST_FLOW_OK;
    }
    static GstFlowReturn OnSample(GstAppSink* appsink, gpointer self)
    {
        static_cast<Pipeline*>(self)->Keep(gst_app_sink_pull_sample(appsink));
        return GST_FLOW_OK;
    }
};

std::shared_ptr<GstMoviePlayer> GstMoviePlayer::Open(const std::string& path)
{
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
        return nullptr;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) {
        g_clear_error(&error);
        return nullptr;
    }
    std::shared_ptr<GstMoviePlayer> player(new GstMoviePlayer);
    player->pipeline = std::make_unique<Pipeline>();
    Pipeline& p = *player->pipeline;
    p.playbin = gst_element_factory_make("playbin", nullptr);
    p.sink = gst_element_factory_make("appsink", nullptr);
    GstElement* sound = gst_element_factory_make(SilentSound() ? "fakesink" : "autoaudiosink", nullptr);
    if (!p.playbin || !p.sink || !sound) {
        // No element belongs to the playbin yet, so the sink and the sound element are released by
        // hand; the Pipeline's destructor releases the playbin.
        g_free(uri);
        if (p.sink)
            gst_object_unref(p.sink);
        if (sound)
            gst_object_unref(sound);
        return nullptr;
    }
    // A fakesink does not follow the clock by default, so a silent sound-only file would rush to
    // its end.
    if (SilentSound())
        g_object_set(sound, "sync", TRUE, nullptr);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // With two buffers and dropping on, old pictures give way when none is pulled, instead of
    // blocking the stream.
    g_object_set(p.sink, "caps", caps, "max-buffers", 2u, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &Pipeline::OnPreroll;
    callbacks.new_sample = &Pipeline::OnSample;
    // Set before the pipeline leaves its NULL state, so that the very first preroll picture is
    // caught.
    gst_app_sink_set_callbacks(GST_APP_SINK(p.sink), &callbacks, &p, nullptr);
    g_object_set(p.playbin, "uri", uri, "video-sink", p.sink, "audio-sink", sound, nullptr);
    g_free(uri);

    if (gst_element_set_state(p.playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return nullptr;
    GstState state = GST_STATE_NULL;
    // A timeout reports ASYNC and a live source NO_PREROLL; both count as a failure to open.
    if (gst_element_get_state(p.playbin, &state, nullptr, kOpenWait) != GST_STATE_CHANGE_SUCCESS ||
        state != GST_STATE_PAUSED)
        return nullptr;
    // Sound alone opens too; a file of neither has no streams at all.
    gint videos = 0, sounds = 0;
    g_object_get(p.playbin, "n-video", &videos, "n-audio", &sounds, nullptr);
    if (videos <= 0 && sounds <= 0)
        return nullptr;
    return player;
}

GstMoviePlayer::~GstMoviePlayer() = default;

void GstMoviePlayer::Run()
{
    gst_element_set_state(pipeline->playbin, GST_STATE_PLAYING);
}

void GstMoviePlayer::Pause()
{
    gst_element_set_state(pipeline->playbin, GST_STATE_PAUSED);
}

void GstMoviePlayer::Stop()
{
    // Paused at the start, so that the first picture stays in view.
    gst_element_set_state(pipeline->playbin, GST_STATE_PAUSED);
    SetPosition(0);
}

bool GstMoviePlayer::IsRunning() const
{
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline->playbin, &state, &pending, 0);
    // A state change still under way counts as done: right after Run the state may be PAUSED with
    // PLAYING pending, and the answer is already true.
    return (pending == GST_STATE_VOID_PENDING ? state : pending) == GST_STATE_PLAYING;
}

int64_t GstMoviePlayer::GetDuration() const
{
    gint64 duration = 0;
    if (!gst_element_query_duration(pipeline->playbin, GST_FORMAT_TIME, &duration) || duration < 0)
        return 0;
    return duration / 100;
}

int64_t GstMoviePlayer::GetPosition() const
{
    gint64 position = 0;
    if (!gst_element_query_position(pipeline->playbin, GST_FORMAT_TIME, &position) || position < 0)
        return 0;
    return position / 100;
}

void GstMoviePlayer::SetPosition(int64_t position)
{
    const gint64 at = position < 0 ? 0 : position * 100;
    if (gst_element_seek_simple(pipeline->playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at))
        // A flushing seek completes asynchronously: wait until the picture at
        // the new place has arrived, so that the position reads back at once.
        gst_element_get_state(pipeline->playbin, nullptr, nullptr, kOpenWait);
}

void GstMoviePlayer::SetVolume(int32_t hundredthsDb)
{
    if (hundredthsDb > 0)
        hundredthsDb = 0;
    if (hundredthsDb < -10000)
        hundredthsDb = -10000;
    // Kept in its own unit, so GetVolume returns the limited value exactly, without rounding back
    // from the gain.
    pipeline->volume = hundredthsDb;
    g_object_set(pipeline->playbin, "volume", MovieVolumeGain(hundredthsDb), nullptr);
}

int32_t GstMoviePlayer::GetVolume() const
{
    return pipeline->volume;
}

bool GstMoviePlayer::GetNativeSize(int32_t* width, int32_t* height) const
{
    std::lock_guard<std::mutex> hold(pipeline->lock);
    if (pipeline->newest.width <= 0)
        return false;
    *width = pipeline->newest.width;
    *height = pipeline->newest.height;
    return true;
}

bool GstMoviePlayer::CopyFrameAfter(uint64_t serial, MovieFrame* frame) const
{
    std::lock_guard<std::mutex> hold(pipeline->lock);
    // Serials start at 1, so a caller passing 0 gets whatever picture is there. The frame stays
    // untouched when there is nothing newer.
    if (pipeline->newest.serial <= serial)
        return false;
    *frame = pipeline->newest;
    return true;
}

bool GstMoviePlayer::WaitForFrameAfter(uint64_t serial, int ms) const
{
    std::unique_lock<std::mutex> hold(pipeline->lock);
    return pipeline->arrived.wait_for(hold, std::chrono::milliseconds(ms),
                                      [&] { return pipeline->newest.serial > serial; });
}
