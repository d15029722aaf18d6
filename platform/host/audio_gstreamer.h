#pragma once
// Sound through GStreamer: a playbin per player. There is no vibration on the desktop.

#include "platform/host/audio.h"

namespace mugzap {

class GStreamerAudioServices : public AudioServices {
public:
    GStreamerAudioServices();
    std::unique_ptr<AudioPlayer> makePlayer(const std::filesystem::path& file) override;
    void playSystemSound(int soundId) override;
};

}  // namespace mugzap
