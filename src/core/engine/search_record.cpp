#include "core/engine/search_record.h"

#include <algorithm>

namespace kx {

void SearchRecord::begin(std::string fen) {
    std::lock_guard lock(mutex_);
    info_ = {};
    book_ = false;
    output_.clear();
    rows_.clear();
    fen_ = std::move(fen);
}

void SearchRecord::clear() { begin({}); }

void SearchRecord::clear_timed_output() {
    std::lock_guard lock(mutex_);
    timed_output_.clear();
}

void SearchRecord::set_no_move_note(std::string note) {
    std::lock_guard lock(mutex_);
    no_move_note_ = std::move(note);
}

void SearchRecord::_note_line_locked(const std::string& line, Clock::time_point when) {
    output_.push_back(line);
    timed_output_.emplace_back(when, line);
    if (timed_output_.size() > TIMED_OUTPUT_LINES) timed_output_.pop_front();
}

void SearchRecord::note_protocol_line(const std::string& line, Clock::time_point when) {
    std::lock_guard lock(mutex_);
    _note_line_locked(line, when);
}

void SearchRecord::note_info_line(const std::string& line, Clock::time_point when) {
    const SearchInfo info = parse_info_line(line);
    std::lock_guard lock(mutex_);
    _note_line_locked(line, when);
    if (output_.size() > RAW_OUTPUT_LINES) output_.pop_front();
    if (info.empty()) return;
    info_.merge(info);
    if (info.book) book_ = true;
    note_search_row(rows_, info);
}

void SearchRecord::note_machine_info(const SearchInfo& found) {
    std::lock_guard lock(mutex_);
    info_.merge(found);
    if (found.book) book_ = true;
    note_search_row(rows_, info_);
}

void SearchRecord::infer_book_move() {
    std::lock_guard lock(mutex_);
    const bool searched = info_.depth.value_or(0) != 0 || info_.nodes.value_or(0) != 0;
    if (searched) return;
    book_ = true;
    info_.book = true;
}

SearchInfo SearchRecord::status() const {
    std::lock_guard lock(mutex_);
    return info_;
}

bool SearchRecord::is_book_move() const {
    std::lock_guard lock(mutex_);
    return book_;
}

std::vector<std::string> SearchRecord::output() const {
    std::lock_guard lock(mutex_);
    return {output_.begin(), output_.end()};
}

std::vector<SearchInfo> SearchRecord::rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

std::string SearchRecord::fen() const {
    std::lock_guard lock(mutex_);
    return fen_;
}

std::vector<TimedLine> SearchRecord::timed_output(Clock::time_point launched) const {
    std::lock_guard lock(mutex_);
    std::vector<TimedLine> lines;
    lines.reserve(timed_output_.size());
    for (const auto& [when, line] : timed_output_) {
        lines.push_back({std::max(0.0, std::chrono::duration<double>(when - launched).count()), line});
    }
    return lines;
}

std::string SearchRecord::no_move_note() const {
    std::lock_guard lock(mutex_);
    return no_move_note_;
}

}  // namespace kx
