/*
 * Plays sound files through one GStreamer playbin per player, whose state is set to paused or
 * playing on request. isPlaying reads the element's current state and treats an end-of-stream
 * message on the bus as finished, and play flushes the bus first so that an earlier end does not
 * count. makePlayer logs and returns null when the file is missing, the URI cannot be made or no
 * playbin exists. System sounds play nothing.
 */
#include "platform/host/audio_gstreamer.h"

#include <gst/gst.h>

#include "platform/runtime/console.h"

namespace mugzap {

namespace {

class PlaybinPlayer : public AudioPlayer {
public:
    explicit PlaybinPlayer(GstElement* playbin) : playbin_(playbin) {}
    ~PlaybinPlayer() override {
        // The NULL state releases the pipeline's resources before the last reference is dropped.
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(playbin_);
    }
    PlaybinPlayer(const PlaybinPlayer&) = delete;
    PlaybinPlayer& operator=(const PlaybinPlayer&) = delete;

    // Pausing prerolls the stream, so a later play can start from it.
    void prepareToPlay() override { gst_element_set_state(playbin_, GST_STATE_PAUSED); }
    void setNumberOfLoops(int loops) override { loops_ = loops; }
    bool isPlaying() const override {
        GstState state = GST_STATE_NULL;
        // A timeout of 0 reads the current state without waiting for a pending change.
        gst_element_get_state(playbin_, &state, nullptr, 0);
        if (state != GST_STATE_PLAYING) return false;
        // Playing until the stream has ended.
        GstBus* bus = gst_element_get_bus(playbin_);
        // An end-of-stream on the bus means the sound ended while the element still reports
        // playing.
        GstMessage* end = gst_bus_pop_filtered(bus, GST_MESSAGE_EOS);
        gst_object_unref(bus);
        if (!end) return true;
        gst_message_unref(end);
        return false;
    }
    void play() override {
        GstBus* bus = gst_element_get_bus(playbin_);
        // Setting and clearing flushing drops queued messages, among them an end-of-stream from
        // the last run.
        gst_bus_set_flushing(bus, TRUE);
        gst_bus_set_flushing(bus, FALSE);
        gst_object_unref(bus);
        // Rewinds to the start, so each play begins from zero.
        gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
    }
    // Stop pauses and keeps the position.
    void stop() override { gst_element_set_state(playbin_, GST_STATE_PAUSED); }
    void setCurrentTime(double seconds) override {
        // Seconds become nanoseconds: 1.5 seeks to 1500000000.
        gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH,
                                static_cast<gint64>(seconds * static_cast<double>(GST_SECOND)));
    }

private:
    GstElement* playbin_;
    int loops_ = 0;  // the application plays its sounds once
};

}  // namespace

GStreamerAudioServices::GStreamerAudioServices() { gst_init(nullptr, nullptr); }

std::unique_ptr<AudioPlayer> GStreamerAudioServices::makePlayer(const std::filesystem::path& file) {
    std::error_code missing;
    // The error_code form turns a failed check into "missing" instead of an exception.
    if (!std::filesystem::is_regular_file(file, missing)) {
        MUGZAP_LOG("No sound file %s", file.c_str());
        return nullptr;
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(file.c_str(), &error);
    // A playbin is made only once the URI exists.
    GstElement* playbin = uri ? gst_element_factory_make("playbin", nullptr) : nullptr;
    if (!playbin) {
        MUGZAP_LOG("Cannot play %s: %s", file.c_str(), error ? error->message : "no playbin");
        if (error) g_error_free(error);
        g_free(uri);
        return nullptr;
    }
    // The property keeps its own copy, so the URI can be freed right after.
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);
    // Sound only: no video sink is ever wanted.
    if (GstElement* fakeVideo = gst_element_factory_make("fakesink", nullptr))
        g_object_set(playbin, "video-sink", fakeVideo, nullptr);
    return std::make_unique<PlaybinPlayer>(playbin);
}

void GStreamerAudioServices::playSystemSound(int) {
    // No vibration motor on a desktop; other system sounds are not used.
}

}  // namespace mugzap
