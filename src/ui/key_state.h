#pragma once
// Whether a key of the console takes presses. Shared by the long keys, the key caps and the steppers.

namespace kx {

enum class KeyState { normal, disabled };

[[nodiscard]] constexpr KeyState key_state(bool enabled) { return enabled ? KeyState::normal : KeyState::disabled; }

}  // namespace kx
