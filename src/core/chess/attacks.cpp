#include "core/chess/attacks.h"

namespace kx::chess::detail {

namespace {

// Multipliers found offline by a random search; each maps every blocker subset of its square
// without a harmful collision into a table of 2^(bits of the mask) entries.
constexpr std::array<Bitboard, 64> ROOK_MAGICS = {
    0x1080004008801020ULL, 0x0840092002C03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL, 0x4200100420080200ULL,
    0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL, 0x0404800084400220ULL, 0x0000401000402000ULL,
    0x0086001081220440ULL, 0x0408800800100280ULL, 0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL,
    0x0442000102105084ULL, 0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL, 0x0000800080204009ULL,
    0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL, 0x0442000A00049020ULL, 0x2100040080020080ULL,
    0x0800120400900148ULL, 0x0010040A00128541ULL, 0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL,
    0x0610008410800800ULL, 0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL, 0x0004080004008080ULL,
    0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL, 0x0088403882010200ULL, 0x0820400080210100ULL,
    0x0110910040A00300ULL, 0x0801100280080480ULL, 0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL,
    0x0091800041000080ULL, 0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};

constexpr std::array<Bitboard, 64> BISHOP_MAGICS = {
    0xA010041108003100ULL, 0x006082020A002900ULL, 0x6810010619200000ULL, 0x08281A0520000408ULL, 0x0001104001000400ULL,
    0x0018901008048400ULL, 0x00040A0210245280ULL, 0x000200210808A402ULL, 0x9140048410821200ULL, 0x0800091010820041ULL,
    0x20504804832202C0ULL, 0x0100091401081000ULL, 0x8021011140000012ULL, 0x0810020804450400ULL, 0x208B0542109008A2ULL,
    0x0080084A08040204ULL, 0x0040E2A80811244CULL, 0x2505022008008108ULL, 0x0430220100420040ULL, 0x010A040420220040ULL,
    0x1105000290400000ULL, 0x0093001200822120ULL, 0x4000A62048043004ULL, 0x280120048A015004ULL, 0x006090002A020814ULL,
    0x44042000240800D0ULL, 0x01102800040A4400ULL, 0x1004080080220040ULL, 0x0001001011004024ULL, 0x0010044000805040ULL,
    0x0914041200820100ULL, 0x0004821012821480ULL, 0x0024040500C05021ULL, 0x0088611002080200ULL, 0x0116080A00040020ULL,
    0x4000020080080080ULL, 0x2450450140840040ULL, 0x0000880201484100ULL, 0x0222020404020092ULL, 0x8081110600002E00ULL,
    0x2842101105000801ULL, 0x1100809008001025ULL, 0x00020202221C0400ULL, 0x0422014022009020ULL, 0x0210046102100C00ULL,
    0xC004008082029102ULL, 0x00AA461801101200ULL, 0x0404080080201108ULL, 0x020542108C205002ULL, 0x0410544804100100ULL,
    0x0040910841100000ULL, 0x0400200042021100ULL, 0x00004204850400C0ULL, 0x0200100410A42102ULL, 0x1040020801210102ULL,
    0x0805040410420000ULL, 0x2884804130100200ULL, 0x800C262201242000ULL, 0x1058000194108800ULL, 0x0014221054420204ULL,
    0x0104000012A02200ULL, 0x0200881003300100ULL, 0x0140400202840100ULL, 0x0402020801010201ULL,
};

struct Step {
    int file;
    int rank;
};
constexpr Step ROOK_STEPS[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Step BISHOP_STEPS[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr Step KNIGHT_STEPS[] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step KING_STEPS[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

template <std::size_t N>
Bitboard ray_attacks(Square s, Bitboard occupied, const Step (&steps)[N]) {
    Bitboard result = 0;
    for (const Step& step : steps) {
        int f = file_of(s) + step.file, r = rank_of(s) + step.rank;
        while (on_board(f, r)) {
            const Bitboard b = square_bb(make_square(f, r));
            result |= b;
            if (occupied & b) break;
            f += step.file;
            r += step.rank;
        }
    }
    return result;
}

template <std::size_t N>
Bitboard leaper_attacks(Square s, const Step (&steps)[N]) {
    Bitboard result = 0;
    for (const Step& step : steps) {
        const int f = file_of(s) + step.file, r = rank_of(s) + step.rank;
        if (on_board(f, r)) result |= square_bb(make_square(f, r));
    }
    return result;
}

// Fills one slider's magics and its slices of `table`, starting at `next`; returns the next free entry.
template <std::size_t N>
std::size_t fill_magics(std::array<Magic, 64>& magics, const std::array<Bitboard, 64>& multipliers,
                        const Step (&steps)[N], Bitboard* table, std::size_t next) {
    for (int i = 0; i < 64; ++i) {
        const Square s = Square(i);
        // Edge squares never block anything beyond them, unless the piece stands on that edge.
        const Bitboard edges =
            ((RANK_1_BB | RANK_8_BB) & ~rank_bb(rank_of(s))) | ((FILE_A_BB | FILE_H_BB) & ~file_bb(file_of(s)));
        Magic& m = magics[i];
        m.mask = ray_attacks(s, 0, steps) & ~edges;
        m.magic = multipliers[i];
        m.shift = unsigned(64 - popcount(m.mask));
        m.attacks = table + next;
        Bitboard subset = 0;
        do {
            table[next + (((subset * m.magic) >> m.shift))] = ray_attacks(s, subset, steps);
            subset = (subset - m.mask) & m.mask;
        } while (subset != 0);
        next += std::size_t(1) << popcount(m.mask);
    }
    return next;
}

}  // namespace

AttackTables::AttackTables() : rook{}, bishop{}, knight{}, king{}, pawn{}, between{}, line{}, slider_table{} {
    const std::size_t used = fill_magics(rook, ROOK_MAGICS, ROOK_STEPS, slider_table.data(), 0);
    fill_magics(bishop, BISHOP_MAGICS, BISHOP_STEPS, slider_table.data(), used);

    for (int i = 0; i < 64; ++i) {
        const Square s = Square(i);
        knight[i] = leaper_attacks(s, KNIGHT_STEPS);
        king[i] = leaper_attacks(s, KING_STEPS);
        const Bitboard b = square_bb(s);
        pawn[WHITE][i] = shift<NORTH_EAST>(b) | shift<NORTH_WEST>(b);
        pawn[BLACK][i] = shift<SOUTH_EAST>(b) | shift<SOUTH_WEST>(b);
    }
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const Square sa = Square(a), sb = Square(b);
            const Bitboard target = square_bb(sb);
            for (const auto* steps : {&ROOK_STEPS, &BISHOP_STEPS}) {
                if (!(ray_attacks(sa, 0, *steps) & target)) continue;
                line[a][b] = (ray_attacks(sa, 0, *steps) & ray_attacks(sb, 0, *steps)) | square_bb(sa) | target;
                between[a][b] = ray_attacks(sa, target, *steps) & ray_attacks(sb, square_bb(sa), *steps);
            }
        }
    }
}

}  // namespace kx::chess::detail
