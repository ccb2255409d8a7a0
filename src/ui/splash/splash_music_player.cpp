#include "ui/splash/splash_music_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <chrono>

#include "core/shell/splash_music.h"

namespace kx {

SplashMusic::SplashMusic() {
    connect(&composed_poll_, &QTimer::timeout, this, &SplashMusic::_take_composition);
}

SplashMusic::~SplashMusic() { stop(); }

bool SplashMusic::start() {
    if (playing_) return false;
    device_ = QMediaDevices::defaultAudioOutput();
    if (device_.isNull()) {
        failure_ = "no audio device";
        return false;
    }
    format_.setSampleRate(MUSIC_SAMPLE_RATE);
    format_.setChannelCount(1);
    format_.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format_)) {
        failure_ = "audio format not supported";
        return false;
    }
    playing_ = true;
    if (!pcm_.isEmpty()) return _play();
    // Composing takes a few hundred milliseconds: a worker does it while the card runs.
    composing_ = std::async(std::launch::async, [] { return compose_splash_music(); });
    composed_poll_.start(COMPOSED_POLL_MS);
    return true;
}

void SplashMusic::_take_composition() {
    if (!composing_.valid() || composing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    composed_poll_.stop();
    const auto samples = composing_.get();
    pcm_ = QByteArray(reinterpret_cast<const char*>(samples.data()),
                      static_cast<qsizetype>(samples.size() * sizeof(samples[0])));
    if (playing_ && !_play()) playing_ = false;
}

bool SplashMusic::_play() {
    buffer_.close();
    buffer_.setData(pcm_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState && playing_) _loop();
    });
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError) {
        sink_.reset();
        failure_ = "audio output failed";
        playing_ = false;
        return false;
    }
    return true;
}

void SplashMusic::_loop() {
    buffer_.seek(0);
    sink_->start(&buffer_);
}

void SplashMusic::stop() {
    if (!playing_) return;
    playing_ = false;
    composed_poll_.stop();
    if (sink_) sink_->stop();
    sink_.reset();
    buffer_.close();
}

}  // namespace kx
