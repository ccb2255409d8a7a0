#include "platform/thread_name.h"

#include <pthread.h>

#include <string>

namespace kx {

namespace {

constexpr std::size_t THREAD_NAME_BYTES = 15;

}  // namespace

void name_this_thread(std::string_view name) noexcept {
    const std::string kept(name.substr(0, THREAD_NAME_BYTES));
    (void)::pthread_setname_np(::pthread_self(), kept.c_str());
}

}  // namespace kx
