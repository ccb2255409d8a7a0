#pragma once
// The events the I/O thread hands to the user-interface thread. Bounded: a board that keeps
// changing cannot grow it without end, because a newer difference report replaces an older one
// still waiting, and past the limit the oldest events go. Any thread.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "ortle/board_package.h"

namespace ortle {

class EventQueue {
public:
    static constexpr std::size_t MAX_EVENTS = 256;

    void push(Event event);
    [[nodiscard]] std::vector<Event> drain();
    [[nodiscard]] std::size_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::deque<Event> events_;
    std::size_t dropped_ = 0;
};

}  // namespace ortle
