#include "ui/console_beep_player.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include "platform/thread_name.h"

namespace kx {

namespace {

// A beep that has not ended this long after its length is cut off.
constexpr int PLAY_GRACE_MS = 1000;

void _play_samples(const QAudioDevice& device, QByteArray samples, int duration_ms) {
    QAudioFormat format;
    format.setSampleRate(BEEP_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QBuffer buffer(&samples);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&loop](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) loop.quit();
    });
    QTimer::singleShot(duration_ms + PLAY_GRACE_MS, &loop, &QEventLoop::quit);
    sink.start(&buffer);
    if (sink.error() == QAudio::NoError) loop.exec();
    sink.stop();
}

}  // namespace

ConsoleBeepPlayer::~ConsoleBeepPlayer() { _reap(true); }

bool ConsoleBeepPlayer::play(int count, const std::function<void()>& fallback) {
    if (beep_.current_level() <= 0.0) return false;
    const QAudioDevice device = forced_output_ ? *forced_output_ : QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (fallback) {
            try {
                fallback();
            } catch (...) {
            }
        }
        return false;
    }
    const std::vector<std::uint8_t>& wav = beep_.beep_data(count);
    QByteArray samples(reinterpret_cast<const char*>(wav.data() + WAV_HEADER_BYTES),
                       static_cast<qsizetype>(wav.size() - WAV_HEADER_BYTES));
    _reap(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    const int duration = beep_duration_ms(std::max(1, count));
    players_.push_back({std::thread([device, samples = std::move(samples), duration, done] {
                            name_this_thread("console-beep");
                            try {
                                _play_samples(device, samples, duration);
                            } catch (...) {
                                // A beep that cannot be played is not worth a word.
                            }
                            done->store(true);
                        }),
                        done});
    return true;
}

void ConsoleBeepPlayer::_reap(bool all) {
    for (auto it = players_.begin(); it != players_.end();) {
        if (all || it->done->load()) {
            if (it->thread.joinable()) it->thread.join();
            it = players_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kx
