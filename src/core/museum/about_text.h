#pragma once
// The text of the ABOUT dialog, fixed in the program: the maker's notice, the team, the rights and
// the beta licence, custom software, the delivered engines, support, a tribute to the chess
// computer makers and the piece artwork's origin, in that order.

#include <string>
#include <string_view>

namespace kx {

// `support_address` is the support page named in the SUPPORT section.
[[nodiscard]] std::string about_text(std::string_view support_address);

}  // namespace kx
