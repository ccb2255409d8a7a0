#include "core/engine/engine_queues.h"

#include <algorithm>

namespace kx {

void OutputQueue::push_lines(std::vector<std::string> lines) {
    if (lines.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (std::string& line : lines) {
            bytes_ += line.size();
            entries_.push_back({OutputEntry::Kind::line, std::move(line)});
        }
        while (bytes_ > byte_limit_) {
            auto oldest = std::find_if(entries_.begin(), entries_.end(),
                                       [](const OutputEntry& entry) { return entry.kind == OutputEntry::Kind::line; });
            if (oldest == entries_.end() || std::next(oldest) == entries_.end()) break;
            bytes_ -= oldest->text.size();
            entries_.erase(oldest);
        }
    }
    arrived_.notify_one();
}

void OutputQueue::push_end() { _push({OutputEntry::Kind::end, {}}); }

void OutputQueue::push_interrupt() { _push({OutputEntry::Kind::interrupt, {}}); }

void OutputQueue::_push(OutputEntry entry) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    arrived_.notify_one();
}

std::optional<OutputEntry> OutputQueue::pop(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, limit, [&] { return !entries_.empty(); })) return std::nullopt;
    if (entries_.front().kind == OutputEntry::Kind::end) return entries_.front();
    OutputEntry entry = std::move(entries_.front());
    entries_.pop_front();
    bytes_ -= entry.text.size();
    return entry;
}

void OutputQueue::discard_lines() {
    std::lock_guard lock(mutex_);
    const bool ended = std::any_of(entries_.begin(), entries_.end(),
                                   [](const OutputEntry& entry) { return entry.kind == OutputEntry::Kind::end; });
    entries_.clear();
    bytes_ = 0;
    if (ended) entries_.push_back({OutputEntry::Kind::end, {}});
}

void RecentLines::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    if (lines_.size() > capacity_) lines_.pop_front();
}

std::vector<std::string> RecentLines::take_all() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    return taken;
}

void OneShotSignal::raise() {
    std::lock_guard lock(mutex_);
    value_ = true;
    raised_.notify_all();
}

bool OneShotSignal::is_raised() {
    std::lock_guard lock(mutex_);
    return value_;
}

bool OneShotSignal::wait_for(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(mutex_);
    return raised_.wait_for(lock, limit, [&] { return value_; });
}

}  // namespace kx
