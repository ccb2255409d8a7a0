// Emulator output of any shape through the machine display: it must never crash, hang or read
// out of bounds, whatever the lines hold. The first byte picks the clock step and the
// machine settings; the rest is lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/machine/display_line.h"
#include "core/machine/hd44780.h"
#include "core/machine/machine_display.h"
#include "core/machine/segment_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The low four bits are switches and the high four set the clock step. With 0x1B, bits 0, 1
    // and 3 are on and the step is 0.01 x (1 + 1) = 0.02; the largest step is 0.16.
    const std::uint8_t settings = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    double now = 0.0;
    // The display reads the time through a reference to `now`, so `now` has to be declared first
    // and time passes without waiting.
    kx::MachineDisplay display([&] { return now; });
    display.set_unreadable_digits(settings & 1);
    if (settings & 2) {
        kx::DigitLayout layout;
        layout.fields = {{"digit0", "digit1", "digit2"}, {"digit3", "digit9"}};
        layout.separators = {{"digit1", {"0.7", "led1"}, ":"}, {"digit3", {"led2"}, "."}};
        // Bit 2 counts only inside this branch: without a layout it changes nothing.
        layout.kind = settings & 4 ? "led16seg" : "led7seg";
        display.set_digit_layout(layout);
    }
    if (settings & 8) display.set_segment_line({7, 6, 5, 4}, {13, 15, 18, 12, 17, 14, 16});
    const double step = 0.01 * ((settings >> 4) + 1);

    std::size_t count = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        // A last line without a newline has to empty the input here: npos + 1 wraps to 0, and the
        // same text would come round for ever.
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);

        (void)display.note(line);
        (void)kx::reading_score(line);
        if (const auto parsed = kx::parse_display_line(line)) {
            if (parsed->kind == kx::DisplayLine::Kind::lcd) (void)kx::lcd_line(parsed->hex, 16);
            if (parsed->value) {
                (void)kx::decode_segments(*parsed->value);
                (void)kx::decode_alphanumeric(*parsed->value, 14);
            }
        }
        now += step;
        if (++count % 8 == 0) {
            (void)display.text();
            (void)display.current_text();
            (void)display.lcd_rows(16);
            (void)display.segment_line();
            (void)display.history_since(count / 2);
            (void)display.lamp_events(count / 2);
            (void)display.digit_kind();
        }
    }
    now += 1.0;
    (void)display.history();
    (void)display.lcd_rows(40);
    return 0;
}
