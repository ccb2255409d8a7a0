#include "core/console/board_status.h"

#include "core/base/text_helpers.h"

namespace kx {

BoardStatus board_status(const BoardSituation& situation) {
    if (situation.replay) {
        return {"REPLAY " + std::to_string(situation.replay->first) + "/" + std::to_string(situation.replay->second) +
                    "\nCONTINUE TO PLAY ON",
                ContinueKey::enabled};
    }
    if (situation.game_over) return {ascii_upper(game_status_text(situation.game_status)), ContinueKey::disabled};
    if (situation.match_running) return {"ENGINE MATCH IN PROGRESS", ContinueKey::disabled};
    if (situation.engine_turn)
        return {situation.white_to_move ? "WHITE THINKING" : "BLACK THINKING", ContinueKey::unchanged};
    if (situation.coach_question) return {"COACH: TAKE IT BACK? YES / NO", ContinueKey::disabled};
    return {situation.white_to_move ? "WHITE TO MOVE" : "BLACK TO MOVE", ContinueKey::disabled};
}

std::string engine_role(const EngineRoleSituation& situation) {
    if (situation.match_on_display) return "MATCH";
    if (situation.analysis_on) return "ANALYSIS";
    if (situation.human_vs_human) return "STANDBY";
    const std::string side = situation.engine_plays_white ? "WHITE" : "BLACK";
    return situation.engine_turn ? "PLAYING " + side : side + " READY";
}

std::string game_header_text(const std::map<std::string, std::string>& headers) {
    if (headers.empty()) return {};
    const auto value = [&](const char* key) -> std::optional<std::string> {
        const auto found = headers.find(key);
        return found == headers.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    std::string text = "WHITE: " + value("White").value_or("?") + "  /  BLACK: " + value("Black").value_or("?");
    const auto event = value("Event");
    const auto result = value("Result");
    if (event || result) {
        text += "\n" + event.value_or("");
        if (event && result) text += " ";
        text += result.value_or("");
    }
    return text;
}

std::vector<MoveListRow> move_list_rows(const std::vector<std::string>& san_history, bool starts_with_black,
                                        int first_move_number) {
    std::vector<MoveListRow> rows;
    const auto number_text = [](int number) {
        std::string digits = std::to_string(number);
        if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
        return digits + ".\t";
    };
    size_t index = 0;
    int number = first_move_number;
    if (starts_with_black && !san_history.empty()) {
        rows.push_back({number_text(number), "...", san_history[0], 0});
        index = 1;
        ++number;
    }
    for (; index < san_history.size(); index += 2, ++number) {
        MoveListRow row{number_text(number), san_history[index], std::nullopt, static_cast<int>(index) + 1};
        if (index + 1 < san_history.size()) row.black = san_history[index + 1];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kx
