#include "core/museum/about_text.h"

namespace kx {

namespace {

constexpr std::string_view BEFORE_SUPPORT = R"(OLKAVENT CHESS
The maker of the KELMORATHIX 3100 console.
Contact: through the support page named below.

TEAM
The KELMORATHIX 3100 is built by a small team of chess players and programmers who grew up with the dedicated chess computers of the 1980s.

CONCEPT, DESIGN AND IMPLEMENTATION
The console, its instruments, its drawings and its own engine Quellon were conceived, designed and written for this program. Every key, glass, display and the wooden board is drawn by the program itself.

RIGHTS, BETA LICENCE AND WARRANTY
This is a beta version. You may use it for personal, non-commercial purposes and pass on unmodified copies. It is provided as it is, without warranty of any kind; beta versions may contain faults, so keep copies of the games you care about. The chess engines the console starts are separate programs under licences of their own. The complete beta licence is delivered with the program in the file KELMORATHIX_BETA_LICENSE.txt.

CUSTOM SOFTWARE
Olkavent Chess builds chess software to order: consoles, engine front ends and tools for clubs and collectors. Ask through the support page.

THE ENGINES
TREVA96, the standard opponent, is in this edition the free engine Stockfish, the strongest of the four and a modern engine of great strength at full depth.
QUELLON is our own: a compact alpha-beta engine written for this console, whose strength is set by a level ladder of fixed search depths.
VANTROSK is in this edition the free engine Ethereal.
OSTLINDER is in this edition the free engine Toga II; its strength and style are set through its own UCI options under ENGINE SETTINGS > UCI OPTIONS.
Limited by depth or time, as the console's levels limit them, none of them plays like a modern engine at full strength: they make the kind of mistakes a person can punish.

SUPPORT
If you enjoy the console, support Olkavent Chess's chess products at
)";

constexpr std::string_view AFTER_SUPPORT = R"(

A TRIBUTE TO THE CHESS PRODUCERS
To the makers of the dedicated chess computers of the 1980s and 1990s: Mephisto, Fidelity, Novag, Saitek and SciSys, Conchess, Tasc and every small workshop that put a chess program into a box.
Their machines are the reason this console exists.

PIECE ARTWORK CREDIT
The piece sets, the wooden sets among them, are drawn when the program is built from the piece sprites of the free Scid data package (GNU General Public License, version 2); "2D WOOD TRADITIONAL" follows the Alpha chess font by Eric Bentzen. The wood and lacquer finishes are the console's own.
)";

}  // namespace

std::string about_text(std::string_view support_address) {
    std::string text(BEFORE_SUPPORT);
    text += support_address;
    text += AFTER_SUPPORT;
    return text;
}

}  // namespace kx
