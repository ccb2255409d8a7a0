// libFuzzer target: the collection scanner. Any text splits into games that lie in order inside it,
// with list values in UTF-8 within their limit, the same whether it comes whole or in two pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/base/text_encoding.h"
#include "core/game/pgn_scanner.h"

namespace {

std::vector<kx::ScannedGame> scan(std::string_view text, std::size_t split) {
    std::vector<kx::ScannedGame> games;
    kx::PgnScanner scanner([&games](kx::ScannedGame&& game) { games.push_back(std::move(game)); });
    scanner.feed(text.substr(0, split));
    scanner.feed(text.substr(split));
    scanner.finish();
    return games;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<kx::ScannedGame> whole = scan(text, size);
    const std::vector<kx::ScannedGame> pieces = scan(text, size / 2);
    if (whole.size() != pieces.size()) std::abort();
    std::uint64_t end = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const kx::ScannedGame& game = whole[i];
        if (game.offset < end || game.offset + game.length > size || game.length == 0) std::abort();
        end = game.offset + game.length;
        if (game.values != pieces[i].values || game.offset != pieces[i].offset) std::abort();
        for (const std::string& value : game.values)
            if (value.size() > kx::LIST_VALUE_LIMIT || !kx::is_valid_utf8(value)) std::abort();
    }
    return 0;
}
