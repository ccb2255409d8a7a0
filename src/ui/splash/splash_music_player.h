#pragma once
// `SplashMusic`: plays our own splash sarabande (core's compose_splash_music) in a loop through the
// default audio output while the splash is up. Without an audio device it stays silent; `start` then
// gives false and the reason, for the log line. `start` and `stop` may be called again and again and
// never throw.
//
// User-interface thread only; the audio plays in Qt's media layer without blocking.

#include <QBuffer>
#include <QByteArray>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <future>
#include <vector>
#include <memory>
#include <string>

class QAudioSink;

namespace kx {

class SplashMusic : public QObject {
    Q_OBJECT
public:
    SplashMusic();
    ~SplashMusic() override;

    // True when the music plays (once composed, on a worker, a moment later); false when already
    // playing or when it cannot (see `failure`).
    bool start();
    void stop();
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    void _take_composition();
    bool _play();
    void _loop();

    static constexpr int COMPOSED_POLL_MS = 50;
    QAudioDevice device_;
    QAudioFormat format_;
    std::future<std::vector<std::int16_t>> composing_;
    QTimer composed_poll_;
    QByteArray pcm_;
    QBuffer buffer_;
    std::unique_ptr<QAudioSink> sink_;
    bool playing_ = false;
    std::string failure_;
};

}  // namespace kx
