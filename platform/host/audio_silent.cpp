/*
 * Silent players share one counter with their services, so playsStarted counts each play of every
 * player, even after the player is gone.
 */
#include "platform/host/audio.h"

namespace mugzap {

namespace {

class SilentPlayer : public AudioPlayer {
public:
    explicit SilentPlayer(std::shared_ptr<int> plays) : plays_(std::move(plays)) {}
    void prepareToPlay() override {}
    void setNumberOfLoops(int) override {}
    bool isPlaying() const override { return false; }  // a silent sound is over at once
    void play() override { ++*plays_; }
    void stop() override {}
    void setCurrentTime(double) override {}

private:
    std::shared_ptr<int> plays_;
};

}  // namespace

std::unique_ptr<AudioPlayer> SilentAudioServices::makePlayer(const std::filesystem::path& file) {
    std::error_code error;
    // A file that is not there, or cannot be checked, gives no player.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    return std::make_unique<SilentPlayer>(plays_);
}

void SilentAudioServices::playSystemSound(int) { ++systemSounds_; }

}  // namespace mugzap
