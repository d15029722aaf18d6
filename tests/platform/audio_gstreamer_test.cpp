#include "platform/host/audio_gstreamer.h"

#include <gtest/gtest.h>

namespace mugzap {
namespace {

TEST(GStreamerAudio, AMissingFileGivesNoPlayer) {
    GStreamerAudioServices audio;
    EXPECT_EQ(audio.makePlayer("/no/such/sound.wav"), nullptr);
}

TEST(GStreamerAudio, TheExplosionLoadsAndCanBeRestartedWithoutASoundCard) {
    GStreamerAudioServices audio;
    auto player = audio.makePlayer(std::string(MUGZAP_ASSETS) + "/explosionSound.wav");
    ASSERT_NE(player, nullptr);
    player->prepareToPlay();
    player->setNumberOfLoops(0);
    // The bombing's way of playing it again: stop, rewind, play. Without an audio
    // device the pipeline may refuse to run; nothing of that may reach the caller.
    player->play();
    player->stop();
    player->setCurrentTime(0);
    player->play();
    audio.playSystemSound(kSystemSoundVibrate);
}

}  // namespace
}  // namespace mugzap
