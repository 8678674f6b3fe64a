// The `play` command of vell-tool: whole headless games with every colour
// played by the computer, one line per day record as it is written, or with
// --games a small tournament over consecutive seeds, or with --open a saved
// game played on. Argument checking and output only; the games themselves
// come from flow/HeadlessGame, which starts them through flow/NewGame like
// every other program.
#include "Command.h"

#include "ai/Computer.h"
#include "flow/HeadlessGame.h"
#include "formats/GameFile.h"
#include "model/Constants.h"
#include "model/Game.h"
#include "model/Limits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vell::tool {
namespace {

// Place of this command in --help, after the island commands (10 to 12) and before `info` (35).
constexpr int ORDER_PLAY = 30;
// Largest seed: the generator's state is 32 bits.
constexpr long long MAX_SEED = 0xFFFFFFFFLL;
// Bounds of --max-days and --games, far above any sensible run, so that a
// typing slip cannot start a run of years.
constexpr long long MAX_DAYS_LIMIT = 1000000;
// Also small enough that the loop over games and the per-colour wins stay far from overflow.
constexpr long long MAX_GAMES = 100000;

// The seed of --open when none is given: the generator's state at start.
constexpr uint32_t OPEN_DEFAULT_SEED = 1;

// Filled by ParseArgs and read by RunPlay. An empty savePath or openPath means the option was not
// given, and a `games` above 0 selects the tournament.
struct PlayArgs {
    HeadlessSettings settings;
    long long games = 0; // 0: one game with day lines
    std::string savePath;
    std::string openPath; // --open: a saved game played on
    bool maxDaysGiven = false;
};

// Checks the bounds in 64 bits, so callers can cast the value to int or uint32_t without loss.
// `value` counts only when the result is true.
bool ParseRange(const std::string& text, long long lo, long long hi, long long& value) {
    return ParseInt(text, value) && value >= lo && value <= hi;
}

// Names the option, the rejected text and both bounds; callers must pass the same bounds to this
// and to ParseRange or the message would mislead.
std::string RangeError(const std::string& option, const std::string& text, long long lo,
                       long long hi) {
    return "play: " + option + " '" + text + "' is not a whole number from " + std::to_string(lo) +
           " to " + std::to_string(hi);
}

// Parses the arguments; returns an error message, empty when they are sound.
std::string ParseArgs(const std::vector<std::string>& args, PlayArgs& out) {
    // One flag per option, raised by `next`. They catch repeats during the loop, and after it they
    // tell which options are missing or exclude each other.
    bool island = false, colours = false, level = false, levels = false, mode = false, seed = false,
         maxDays = false, games = false, save = false, open = false;
    std::string levelsText;
    long long value = 0;
    // Kept apart from `value`, which later options overwrite: in `--level 2 --seed 7` the level
    // must still be 2 after the loop.
    long long levelValue = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the value that follows the current option and moves i onto it, so the loop goes on
        // behind it. Returns an empty string on success; `seen` is raised only once a value is
        // there.
        const auto next = [&](bool& seen, std::string& text) -> std::string {
            if (seen) return "play: " + a + " given twice";
            if (i + 1 >= args.size()) return "play: " + a + " needs a value";
            seen = true;
            text = args[++i];
            return {};
        };
        std::string v, err;
        if (a == "--island") {
            if (!(err = next(island, v)).empty()) return err;
            if (!ParseRange(v, 0, ISLAND_COUNT - 1, value))
                return RangeError(a, v, 0, ISLAND_COUNT - 1);
            out.settings.island = static_cast<int>(value);
        } else if (a == "--colours") {
            if (!(err = next(colours, v)).empty()) return err;
            if (!ParseRange(v, MIN_COLOURS, MAX_COLOURS, value))
                return RangeError(a, v, MIN_COLOURS, MAX_COLOURS);
            out.settings.colours = static_cast<int>(value);
        } else if (a == "--level") {
            if (!(err = next(level, v)).empty()) return err;
            if (!ParseRange(v, 0, MAX_LEVEL, levelValue)) return RangeError(a, v, 0, MAX_LEVEL);
        } else if (a == "--levels") {
            // Only the raw text is kept here. How many levels are needed depends on --colours,
            // which may come later on the command line.
            if (!(err = next(levels, levelsText)).empty()) return err;
        } else if (a == "--mode") {
            if (!(err = next(mode, v)).empty()) return err;
            if (v == "balanced")
                out.settings.balanced = 1;
            else if (v == "quota")
                out.settings.balanced = 0;
            else
                return "play: --mode must be 'balanced' or 'quota', not '" + v + "'";
        } else if (a == "--seed") {
            if (!(err = next(seed, v)).empty()) return err;
            // The upper bound 4294967295 still fits uint32_t, so the cast below keeps every
            // accepted seed as typed.
            if (!ParseRange(v, 0, MAX_SEED, value)) return RangeError(a, v, 0, MAX_SEED);
            out.settings.seed = static_cast<uint32_t>(value);
        } else if (a == "--max-days") {
            if (!(err = next(maxDays, v)).empty()) return err;
            if (!ParseRange(v, 1, MAX_DAYS_LIMIT, value))
                return RangeError(a, v, 1, MAX_DAYS_LIMIT);
            out.settings.maxDays = static_cast<int>(value);
        } else if (a == "--games") {
            if (!(err = next(games, v)).empty()) return err;
            // The minimum of 1 keeps 0 free as the mark for a single game with day lines.
            if (!ParseRange(v, 1, MAX_GAMES, value)) return RangeError(a, v, 1, MAX_GAMES);
            out.games = value;
        } else if (a == "--save") {
            if (!(err = next(save, out.savePath)).empty()) return err;
            // RunPlay takes an empty path as "no file", so an empty name would otherwise drop the
            // option without a word.
            if (out.savePath.empty()) return "play: --save needs a file name";
        } else if (a == "--open") {
            if (!(err = next(open, out.openPath)).empty()) return err;
            // Refused for the same reason: with an empty name RunPlay would set up a new game
            // instead of opening a file.
            if (out.openPath.empty()) return "play: --open needs a file name";
        } else {
            return "play: unknown argument '" + a + "'";
        }
    }
    // Remembered because settings.maxDays alone does not show whether it was typed, and a saved
    // game has a different default.
    out.maxDaysGiven = maxDays;
    // Handled before the checks for missing options, since the file supplies what they ask for.
    // --seed, --max-days and --save stay allowed.
    if (open) {
        if (island || colours || level || levels || mode || games)
            return "play: --open plays the game of the file: give no --island, --colours, "
                   "--level, --levels, --mode or --games";
        if (!seed) out.settings.seed = OPEN_DEFAULT_SEED;
        return {};
    }
    if (!island) return "play: --island is missing";
    if (!colours) return "play: --colours is missing";
    if (!mode) return "play: --mode is missing";
    if (!seed) return "play: --seed is missing";
    // The flags are equal when both or neither were given, so one comparison covers the two wrong
    // cases.
    if (level == levels) return "play: give either --level or --levels";
    if (save && games) return "play: --save writes one game and cannot be used with --games";
    const int n = out.settings.colours;
    if (level) {
        // Fills all MAX_COLOURS slots, whatever --colours says; RunPlay's summary reads only those
        // of the colours in play.
        for (int c = 0; c < MAX_COLOURS; ++c)
            out.settings.levels[c] = static_cast<int>(levelValue);
    } else {
        std::vector<std::string> parts;
        std::stringstream in(levelsText);
        for (std::string part; std::getline(in, part, ',');)
            parts.push_back(part);
        // getline yields no empty field after a final comma: "1,2," gives just "1" and "2". Adding
        // it by hand makes three parts, so with 2 colours the count is wrong and with 3 the empty
        // level is refused.
        if (!levelsText.empty() && levelsText.back() == ',') parts.push_back("");
        // Must come before the loop, which reads parts[c] for each colour. An empty --levels text
        // gives no parts and ends here too.
        if (static_cast<int>(parts.size()) != n)
            return "play: --levels needs " + std::to_string(n) +
                   " comma-separated levels, one per colour";
        for (int c = 0; c < n; ++c) {
            if (!ParseRange(parts[c], 0, MAX_LEVEL, value))
                return RangeError("--levels", parts[c], 0, MAX_LEVEL);
            out.settings.levels[c] = static_cast<int>(value);
        }
    }
    return {};
}

// Takes a reference to an array of exactly MAX_COLOURS values, so the length is checked when
// compiling. All of them are printed, colours not in play included, which keeps the columns of a
// day line fixed.
void PrintValues(std::string& line, const char* name, const int16_t (&values)[MAX_COLOURS]) {
    line += ' ';
    line += name;
    for (int16_t v : values) {
        line += ' ';
        line += std::to_string(v);
    }
}

// Prints each day record as soon as it is written.
class DayPrinter : public HeadlessObserver {
  public:
    // Called back from PlayHeadlessGame while the game is running; `day` is the index of the
    // record in dayStats. The line is built whole, then written and flushed at once, so a long run
    // can be followed through a pipe.
    void DayWritten(const Game& game, int day) override {
        const DayStats& d = game.dayStats[day];
        std::string line = "day " + std::to_string(day);
        PrintValues(line, "hexes", d.hexes);
        PrintValues(line, "strength", d.strength);
        PrintValues(line, "income", d.income);
        PrintValues(line, "largest", d.largest);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
};

// A negative winner marks a game that ended undecided. Shared by the single game and the
// tournament so that both word the result alike: "winner 2 day 57" or "no winner day 1000".
std::string Outcome(const HeadlessResult& r) {
    return (r.winner >= 0 ? "winner " + std::to_string(r.winner) : std::string("no winner")) +
           " day " + std::to_string(r.day);
}

// Runs one game with day lines, or a series with one line each. Wrong arguments give EXIT_USAGE; a
// game that cannot be set up or saved gives 1.
int RunPlay(const std::vector<std::string>& args) {
    PlayArgs pa;
    const std::string err = ParseArgs(args, pa);
    if (!err.empty()) return UsageError(err);

    // The Game holds the undo stack and the history: too large for the stack.
    auto game = std::make_unique<Game>();
    if (pa.games == 0) {
        std::string why;
        // For a saved game only the path and the seed are passed on, which is why ParseArgs
        // refuses the options that describe a new game.
        const bool ready = pa.openPath.empty() ? SetUpHeadlessGame(*game, pa.settings, &why)
                                               : SetUpHeadlessGameFromFile(*game, pa.openPath,
                                                                           pa.settings.seed, &why);
        if (!ready) {
            std::cerr << "vell-tool: play: " << (pa.openPath.empty() ? "" : pa.openPath + ": ")
                      << why << "\n";
            return 1;
        }
        // A saved game plays on for DEFAULT_MAX_DAYS more days unless told otherwise.
        int maxDays = pa.settings.maxDays;
        // For a file at iDay 40 and a default of 1000 the limit becomes 1040. The sum is made in
        // 64 bits and cut to MAX_DAY before the cast, so a late day cannot overflow an int; a
        // negative iDay counts as 0.
        if (!pa.openPath.empty() && !pa.maxDaysGiven)
            maxDays = static_cast<int>(std::min<long long>(
                std::max(0, game->rec.iDay) + static_cast<long long>(DEFAULT_MAX_DAYS), MAX_DAY));
        DayPrinter printer;
        const HeadlessResult r = PlayHeadlessGame(*game, maxDays, &printer);
        std::cout << Outcome(r) << "\n";
        FileError error;
        // Without --save the write is skipped by the short-circuit. A result of 1 means success,
        // so the test is against 1 and not against 0. The outcome is already printed by then, and
        // a failed write still gives status 1.
        if (!pa.savePath.empty() && WriteGameFileQuietly(*game, pa.savePath, &error) != 1) {
            std::cerr << "vell-tool: play: cannot write the saved game '" << pa.savePath
                      << "': " << FileErrorText(error) << "\n";
            return 1;
        }
        return 0;
    }

    // `played` counts finished games only, so those that could not be set up affect neither the
    // wins nor the mean.
    long long wins[MAX_COLOURS] = {}, undecided = 0, failed = 0, days = 0, played = 0;
    for (long long k = 0; k < pa.games; ++k) {
        // A copy for each game, so the seed is counted from the one given and not from the
        // previous game's.
        HeadlessSettings s = pa.settings;
        // The sum is 64 bits wide and the cast cuts it: for seed 4294967295 the second game (k =
        // 1) gets 4294967296, which becomes 0.
        s.seed = static_cast<uint32_t>(pa.settings.seed + k); // wraps like the generator's state
        // A fresh Game each time, so no history or undo data of the previous seed can affect the
        // next; the assignment frees the old one.
        game = std::make_unique<Game>();
        std::string why;
        if (!SetUpHeadlessGame(*game, s, &why)) {
            std::cerr << "vell-tool: play: " << why << "\n";
            // The series goes on with the next seed, and the failure shows in the exit status at
            // the end.
            ++failed;
            continue;
        }
        // No observer is passed, so a tournament prints no day lines.
        const HeadlessResult r = PlayHeadlessGame(*game, s.maxDays);
        std::cout << "game " << s.seed << " " << Outcome(r) << "\n" << std::flush;
        if (r.winner >= 0)
            ++wins[r.winner];
        else
            ++undecided;
        // Undecided games add their days as well, so a low --max-days pulls the mean down towards
        // that limit.
        days += r.day;
        ++played;
    }
    for (int c = 0; c < pa.settings.colours; ++c)
        std::cout << "colour " << c << " level " << pa.settings.levels[c] << " wins " << wins[c]
                  << "\n";
    std::cout << "no winner " << undecided << "\n";
    char mean[32];
    // The test avoids dividing by zero when no game could be set up; the mean is then 0.0. Three
    // games with 100 days in all print 33.3.
    std::snprintf(mean, sizeof mean, "%.1f", played > 0 ? static_cast<double>(days) / played : 0.0);
    std::cout << "games " << played << " mean days " << mean << "\n";
    // Undecided games are a normal result and leave the status at 0; only a game that could not be
    // set up gives 1.
    return failed > 0 ? 1 : 0;
}

// The first usage form belongs to the checks after the --open block in ParseArgs and the second to
// that block, so text and checks must change together.
const CommandRegistration playCommand(
    "play",
    "  vell-tool play --island N --colours C (--level L | --levels L0,L1,...)\n"
    "                 --mode balanced|quota --seed S [--max-days D] [--save FILE] [--games K]\n"
    "      a whole game on island N (0..9999, 0-based) with colours 0..C-1 (C 2..6) all\n"
    "      played by the computer at level L (0..3, or one level per colour), the shared\n"
    "      random generator seeded with S (0..4294967295) after the share-out; one line\n"
    "      per day record 'day <k> hexes <6> strength <6> income <6> largest <6>', then\n"
    "      'winner <colour> day <iDay>', or 'no winner day <iDay>' once day D (default\n"
    "      1000) begins; --save FILE writes the final position as a saved game;\n"
    "      --games K plays seeds S..S+K-1, one line 'game <seed> winner <colour> day <iDay>'\n"
    "      (or 'game <seed> no winner day <iDay>') each, then 'colour <c> level <L> wins <n>'\n"
    "      per colour, 'no winner <n>' and 'games <K> mean days <mean>'\n"
    "  vell-tool play --open FILE [--seed S] [--max-days D] [--save FILE]\n"
    "      plays the saved game FILE on with every colour by the computer (persons taken\n"
    "      over at level 3, the generator seeded with S, default 1): the day records of\n"
    "      the file and then of each new day as above, then the outcome, until day D\n"
    "      (default the file's day + 1000); a file the game refuses gives\n"
    "      'vell-tool: play: FILE: <reason>' on standard error and exit status 1",
    RunPlay, ORDER_PLAY);

} // namespace
} // namespace vell::tool
