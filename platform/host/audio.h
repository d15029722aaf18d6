#pragma once
// Sound: players for sound files and the system sounds (4095 is the vibration).

#include <filesystem>
#include <memory>

namespace mugzap {

inline constexpr int kSystemSoundVibrate = 4095;

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void prepareToPlay() = 0;
    virtual void setNumberOfLoops(int loops) = 0;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void setCurrentTime(double seconds) = 0;
};

class AudioServices {
public:
    virtual ~AudioServices() = default;
    // A player for the file, or nothing when it cannot be loaded.
    virtual std::unique_ptr<AudioPlayer> makePlayer(const std::filesystem::path& file) = 0;
    virtual void playSystemSound(int soundId) = 0;
};

// For hosts without sound: players load (when the file exists) and play nothing.
class SilentAudioServices : public AudioServices {
public:
    std::unique_ptr<AudioPlayer> makePlayer(const std::filesystem::path& file) override;
    void playSystemSound(int soundId) override;
    int systemSoundsPlayed() const { return systemSounds_; }
    int playsStarted() const { return *plays_; }

private:
    int systemSounds_ = 0;
    std::shared_ptr<int> plays_ = std::make_shared<int>(0);
};

}  // namespace mugzap
