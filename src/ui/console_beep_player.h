#pragma once
// Plays the console's beep through the sound system: the WAV image is built (or taken from the cache)
// on the user-interface thread and played on a short-lived thread "console-beep" of its own, since
// playing from memory waits for the sound to end. Two beeps in quick succession may overlap.
//
// User-interface thread only. The destructor joins every beep thread (each lives at most the beep's
// length and a second).

#include <QAudioDevice>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/console/console_beep.h"

namespace kx {

class ConsoleBeepPlayer {
public:
    ConsoleBeepPlayer() = default;
    ~ConsoleBeepPlayer();
    ConsoleBeepPlayer(const ConsoleBeepPlayer&) = delete;
    ConsoleBeepPlayer& operator=(const ConsoleBeepPlayer&) = delete;

    [[nodiscard]] ConsoleBeep& beep() { return beep_; }

    // At level 0 nothing, not even the fallback: false. Without an audio output the fallback is
    // called (when given): false. Otherwise the sound is handed to a beep thread: true at once.
    bool play(int count, const std::function<void()>& fallback = {});

    // Where no sound system is wanted (tests that count fallbacks): as if there were no audio output.
    void set_audio_output(std::optional<QAudioDevice> device) { forced_output_ = std::move(device); }

private:
    struct Player {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void _reap(bool all);

    ConsoleBeep beep_;
    std::optional<QAudioDevice> forced_output_;
    std::vector<Player> players_;
};

}  // namespace kx
