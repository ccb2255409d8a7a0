#pragma once
// Lets the calling thread give way: background work (listing a large collection) then takes the
// processor only when the user-interface thread does not want it. Best effort: a system that
// cannot lower one thread's priority is not an error.

namespace kx {

void lower_this_thread_priority() noexcept;

}  // namespace kx
