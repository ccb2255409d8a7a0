#include "ui/splash/splash_music_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "core/shell/splash_music.h"

namespace kx {

SplashMusic::SplashMusic() = default;

SplashMusic::~SplashMusic() { stop(); }

bool SplashMusic::start() {
    if (playing_) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        failure_ = "no audio device";
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(MUSIC_SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        failure_ = "audio format not supported";
        return false;
    }
    if (pcm_.isEmpty()) {
        const auto samples = compose_splash_music();
        pcm_ = QByteArray(reinterpret_cast<const char*>(samples.data()),
                          static_cast<qsizetype>(samples.size() * sizeof(samples[0])));
    }
    buffer_.close();
    buffer_.setData(pcm_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState && playing_) _loop();
    });
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError) {
        sink_.reset();
        failure_ = "audio output failed";
        return false;
    }
    playing_ = true;
    return true;
}

void SplashMusic::_loop() {
    buffer_.seek(0);
    sink_->start(&buffer_);
}

void SplashMusic::stop() {
    if (!playing_) return;
    playing_ = false;
    if (sink_) sink_->stop();
    sink_.reset();
    buffer_.close();
}

}  // namespace kx
