// A museum database of any shape: reading it and printing every page it has must never crash, hang
// or read out of bounds; what cannot be read leaves the museum closed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/museum/museum_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kx::History history("fuzz.json");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kx::MachineInUse machine{"glasgow", "Glasgow"};
    if (!history.load_text(text)) {
        (void)kx::page_content(history, {kx::PageKind::closed, "", "", ""}, machine);
        return 0;
    }
    (void)kx::page_content(history, {kx::PageKind::index, "", "", ""}, machine);
    for (const kx::Json* brand : history.brands()) {
        const std::string id = kx::field_text(brand, "id");
        for (const kx::PickLine& pick : kx::page_content(history, {kx::PageKind::brand, id, "", ""}, machine).picks) {
            (void)kx::page_content(history, pick.target, machine);
            (void)kx::page_content(history, {kx::PageKind::sources, pick.target.id, "", ""}, machine);
        }
    }
    return 0;
}
