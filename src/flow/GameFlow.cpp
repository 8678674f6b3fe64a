// The flow of a game; see GameFlow.h. The moves of a person are in
// Moves.cpp, the timers in Timers.cpp.
//
// Where the record may come from a file or another computer, its numbers
// are held to their ranges before they index a table: the colours in play
// to 2..6, the current colour to 0..5, levels to 0..3. Three situations the
// plain rules would not survive are handled here:
// - No colour left alive (a hand-made map of lone hexes can do that): the
//   turn change looks at every colour once; if none can move, the game is
//   over without a winner instead of turning for ever.
// - A new game whose map file cannot be read, or yields no land or no
//   share-out: text 5804 is shown and the current game stays as it was.
//   The new board is built aside and only replaces the old one when it is
//   sound.
// - A network game with a single person among computer sides would be won
//   by that person at the first victory check (the only person colour with
//   a capital); the last-person rule needs two person colours to begin with.
// - A piece in hand when the computer takes over (Auto move, surrender, the
//   time limit) goes back first (ReturnPieceInHand), so a lifted man or the
//   money of a purchase is never lost.
#include "flow/GameFlow.h"

#include "ai/Computer.h"
#include "flow/Moves.h"
#include "flow/NewGame.h"
#include "flow/SaveAndOpen.h"
#include "formats/OptionsFile.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/ColourSchemes.h"
#include "model/Economy.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace vell {

namespace {

std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

bool ValidColour(int c) {
    return c >= 0 && c < MAX_COLOURS;
}

std::string PlayerName(const Game& game) {
    return Bounded(game.options.playerName, OPTION_TEXT_CHARS);
}

std::string NameOf(const Game& game, int c) {
    return Bounded(game.rec.szName[c], NAME_CHARS);
}

void ClearFileNames(GameRecord& rec) {
    std::memset(rec.szFilePath, 0, sizeof rec.szFilePath);
    std::memset(rec.szFileTitle, 0, sizeof rec.szFileTitle);
}

// The score record of the game's island, or null for a map or a number
// outside the challenge islands.
HighScore* ScoreRecord(Game& game) {
    const int island = game.rec.iIsland;
    return island >= 0 && island < CHALLENGE_ISLANDS ? &game.highScores[island] : nullptr;
}

int16_t Clamp16(int v) {
    return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

void StartAutoMove(Game& game, int colour) {
    ReturnPieceInHand(game);
    game.iComputerMoving = 1;
    FindProvinces(game, 1);
    ComputerBeginTurn(game, colour, TAKEOVER_LEVEL);
}

// The colour of the person at this computer in a network game: the highest
// colour of kind 1, or -1.
int PersonColourHere(const Game& game) {
    for (int c = MAX_COLOURS - 1; c >= 0; --c)
        if (game.rec.iKind[c] == KIND_PERSON) return c;
    return -1;
}

} // namespace

// ---- Small helpers ----

bool GameRunning(const Game& game) {
    return game.rec.iPlaying == 1 && game.rec.iGameOver == 0;
}

// A colour the computer has taken over (after a surrender or a time-out) is
// no longer the person's to play, although its kind still says person: its
// men, money and undo stack are the computer's from then on.
bool IsMyMove(const Game& game) {
    return GameRunning(game) && game.IsPersonHere(CurrentColour(game)) && !game.InWaitingRoom();
}

void ResetRunTimeValues(Game& game) {
    game.iComputerMoving = 0;
    game.iComputerSteps = 0;
    game.iTurnClock = 0;
    game.iHighlightHex = 0;
    game.undoDepth = 0;
}

void RedrawAll(Game& game) {
    game.front->Redraw(RENDER_ALL);
}

int ColoursInPlay(const Game& game) {
    const int n = game.rec.iColours;
    return n < MIN_COLOURS ? MIN_COLOURS : n > MAX_COLOURS ? MAX_COLOURS : n;
}

Answer AskQuestion(Game& game, const std::string& text, Buttons buttons,
                   const std::string& caption) {
    QuestionGuard open(game);
    return game.front->Ask(text, caption, buttons);
}

void FlashIfInactive(Game& game) {
    game.front->FlashIfInactive();
}

// ---- Starting a game ----

int NewGame(Game& game, int mode, int proposedIsland) {
    if (!game.Networked() && game.rec.iPlaying == 1) {
        const Answer a = AskQuestion(game, game.TextOf(TEXT_SAVE_FIRST), Buttons::YesNoCancel);
        if (a == Answer::Cancel) return 0;
        if (a == Answer::Yes && SaveGame(game) != 1) return 0;
    }

    GameSetup chosen = SetupOf(game.rec);
    chosen.challenge = mode == 0 ? 1 : 0;
    bool confirmed;
    {
        QuestionGuard open(game);
        confirmed = game.front->RunNewGameDialog(mode, proposedIsland, chosen);
    }
    if (!confirmed) return 0;
    chosen.challenge = mode == 0 ? 1 : 0;
    if (!StartNewGame(game, chosen, nullptr, NetworkOnStart::Leave)) {
        AskQuestion(game, game.TextOf(TEXT_ISLAND_UNPLAYABLE), Buttons::Ok);
        return 0;
    }
    return 1;
}

void StartGame(Game& game, int challenge) {
    for (Hex& h : game.board)
        h.treasury = h.newTree = h.aiSaving = 0;
    GameRecord& rec = game.rec;
    rec.iChallenge = challenge;
    rec.iPlaying = 1;
    for (int32_t& t : rec.iTakenOver)
        t = 0;
    game.dayStats = DayHistory{};
    rec.iColours = ColoursInPlay(game);

    FindProvinces(game, 0);

    // Start-of-game credit: each colour is paid (colours - 2) times here and
    // once more at its first turn.
    const int rounds = rec.iColours - 2;
    for (int c = 0; c < MAX_COLOURS; ++c) {
        int last = 0;
        for (int k = 0; k < rounds; ++k)
            last = StartTurnEconomy(game.board, game.provinces, c);
        game.dayStats[0].income[c] = Clamp16(last);
    }

    rec.iPlaying = 1;
    ClearFileNames(rec);
    rec.iGameOver = 0;
    rec.iViewX = rec.iViewY = rec.iScrollX = rec.iScrollY = 0;
    ResetRunTimeValues(game);
    rec.iOfferWait = 0;
    rec.iBlink = 0;
    rec.iDay = 0;
    rec.iCurrentColour = 0;

    if (game.Hosting()) {
        game.net->SendPlayerSetup();
        game.net->SendPlayerNumber();
        game.net->SendWholeWorld(1);
        game.net->SendGameStarts();
    }
    RedrawAll(game);

    // The count wraps at once: day 0 begins with the first living colour.
    rec.iDay = -1;
    rec.iCurrentColour = MAX_COLOURS;
    EndTurn(game);

    if (game.Hosting()) game.net->SendUpdateScreen();
    RedrawAll(game);
    UpdateTitle(game);
}

void RestartGame(Game& game) {
    if (!GameRunning(game) || game.Networked()) return;
    if (AskQuestion(game, game.TextOf(TEXT_ASK_RESTART), Buttons::YesNo) != Answer::Yes) return;
    int cells[BOARD_SIZE];
    LandCellsOf(game.board, cells);
    Board land{};
    LandBoardOf(cells, land);
    const int challenge = game.rec.iChallenge != 0 ? 1 : 0;
    if (!ShareOutIsland(challenge, land, game.rec.iKind)) return; // the game stays as it is
    game.board = land;
    StartGame(game, challenge);
}

// ---- Turns and days ----

void EndTurn(Game& game) {
    GameRecord& rec = game.rec;
    game.iComputerMoving = 0;
    game.undoDepth = 0;
    game.iTurnClock = 0;
    game.iSecondsLeft = -1;
    const int n = ColoursInPlay(game);

    if (game.iNetworkStatus == NET_JOINED) {
        int next = rec.iCurrentColour + 1;
        if (next >= n || next < 0) next = 0;
        rec.iCurrentColour = next;
        game.net->SendWholeWorld(0);
        game.net->SendEndTurn();
        return;
    }
    if (!game.Networked()) SurrenderOffer(game);
    if (rec.iGameOver == 1) return;

    if (rec.iCurrentColour < -1) rec.iCurrentColour = -1;
    bool alive = false;
    for (int step = 0; step < n && !alive; ++step) {
        ++rec.iCurrentColour;
        if (rec.iCurrentColour >= n) NewDay(game);
        GrowTrees(game.board, rec.iCurrentColour);
        alive = IsAlive(game, rec.iCurrentColour) == 1;
    }
    if (!alive) { // nobody can move any more
        rec.iGameOver = 1;
        RedrawAll(game);
        UpdateTitle(game);
        return;
    }
    const int c = rec.iCurrentColour;

    FindProvinces(game, 1);
    if (game.IsPersonHere(c)) {
        if (game.iNetworkStatus == NET_HOST) {
            game.front->PlaySound(Sound::YourTurn);
            FlashIfInactive(game);
        }
        game.front->ShowNormalCursor();
    }
    const int income = StartTurnEconomy(game.board, game.provinces, c);
    if (rec.iDay + 1 >= 0 && rec.iDay + 1 < DAY_HISTORY)
        game.dayStats[rec.iDay + 1].income[c] = Clamp16(income);

    rec.iSelected = 0;
    rec.iInHand = 0;
    rec.iLifted = 0;
    rec.iBlink = 0;
    game.undoDepth = 0;
    TakeTurnStartSnapshot(game);

    if (game.Hosting()) {
        game.net->SendWholeWorld(0);
        game.net->SendPlayerNumber();
        game.net->SendUpdateScreen();
    }
    RedrawAll(game);
    // A crash from here on costs at most this turn.
    if (game.IsPersonHere(c)) SaveAtPersonTurn(game);

    if (game.IsComputerPlayed(c)) {
        FindProvinces(game, 1);
        ComputerBeginTurn(game, c, LevelOf(game, c));
    }
}

void NewDay(Game& game) {
    GameRecord& rec = game.rec;
    rec.iCurrentColour = 0;
    // The count stops at MAX_DAY, the last day a game file can hold.
    if (rec.iDay < MAX_DAY) ++rec.iDay;
    UpdateTitle(game);
    if (rec.iDay >= 0 && rec.iDay < DAY_HISTORY) {
        int hexes[MAX_COLOURS] = {}, strength[MAX_COLOURS] = {}, largest[MAX_COLOURS] = {};
        for (const Hex& h : game.board) {
            if (h.content == SEA || !ValidColour(h.colour)) continue;
            ++hexes[h.colour];
            strength[h.colour] += StrengthOf(h.content);
        }
        for (const Province& p : game.provinces) {
            if (p.count <= 0 || !IsValidIndex(p.capital)) continue;
            const int colour = game.board[p.capital].colour;
            if (ValidColour(colour) && p.count > largest[colour]) largest[colour] = p.count;
        }
        DayStats& day = game.dayStats[rec.iDay];
        for (int c = 0; c < MAX_COLOURS; ++c) {
            day.hexes[c] = Clamp16(hexes[c]);
            day.strength[c] = Clamp16(strength[c]);
            day.largest[c] = Clamp16(largest[c]);
        }
    }
    if (game.Hosting() && rec.iDay < DAY_HISTORY) game.net->SendGraphData(rec.iDay);
    game.front->RefreshGraphs();
}

int IsAlive(const Game& game, int c) {
    if (!ValidColour(c) || game.rec.iKind[c] == KIND_NONE) return 0;
    for (const Hex& h : game.board)
        if (h.colour == c && (h.content == CAPITAL || IsMan(h.content))) return 1;
    return 0;
}

void SurrenderOffer(Game& game) {
    int count[MAX_COLOURS] = {};
    for (const Hex& h : game.board)
        if (h.content != SEA && !IsTree(h.content) && ValidColour(h.colour)) ++count[h.colour];
    int leader = 0;
    for (int c = 0; c < MAX_COLOURS; ++c)
        if (count[c] >= count[leader]) leader = c;
    int runner = leader == 0 ? 1 : 0;
    for (int c = runner + 1; c < MAX_COLOURS; ++c)
        if (c != leader && count[c] > 0 && count[c] > count[runner]) runner = c;

    if (!game.IsPersonHere(leader) || leader != game.rec.iCurrentColour ||
        count[leader] <= OFFER_LEAD_FACTOR * count[runner])
        return;
    for (int c = 0; c < MAX_COLOURS; ++c)
        if (c != leader && game.rec.iKind[c] == KIND_PERSON && IsAlive(game, c)) return;

    if (game.rec.iOfferWait > 0) {
        --game.rec.iOfferWait;
        return;
    }
    if (AskQuestion(game, game.TextOf(TEXT_COMPUTER_OFFERS), Buttons::YesNo) != Answer::Yes) {
        game.rec.iOfferWait = OFFER_WAIT_AFTER_NO;
        return;
    }
    for (Hex& h : game.board) {
        h.moved = 1;
        if (h.content == SEA || h.colour == leader) continue;
        h.colour = static_cast<int16_t>(leader);
        if (h.content == CAPITAL || h.content == CASTLE || IsMan(h.content)) h.content = LAND;
    }
    RedrawAll(game);
    FindProvinces(game, 1);
    game.rec.iBlink = 0;
    CheckVictory(game);
}

// ---- The end of a game ----

int CheckVictory(Game& game) {
    int land = 0, owned[MAX_COLOURS] = {}, capitals[MAX_COLOURS] = {};
    for (const Hex& h : game.board) {
        if (h.content == SEA) continue;
        ++land;
        if (!ValidColour(h.colour)) continue;
        ++owned[h.colour];
        if (h.content == CAPITAL) ++capitals[h.colour];
    }
    for (int c = 0; c < MAX_COLOURS; ++c)
        if (land > 0 && owned[c] == land) {
            DeclareWinner(game, c);
            return 1;
        }
    if (game.Networked()) {
        int persons = 0, found = 0, only = -1;
        for (int c = 0; c < ColoursInPlay(game); ++c) {
            const int kind = game.rec.iKind[c];
            if (kind != KIND_PERSON && kind != KIND_NETWORK) continue;
            ++persons;
            if (game.rec.iTakenOver[c] == 0 && capitals[c] > 0) {
                ++found;
                only = c;
            }
        }
        // The last person standing wins; a game that began with one person
        // among computer sides is played to the end like any other.
        if (persons >= 2 && found == 1) {
            DeclareWinner(game, only);
            return 1;
        }
    }
    return 0;
}

void DeclareWinner(Game& game, int w) {
    if (!ValidColour(w)) return;
    GameRecord& rec = game.rec;
    rec.iBlink = rec.iSelected = rec.iInHand = 0;
    rec.iGameOver = 1;

    if (!game.Networked() && rec.iChallenge == 1) {
        game.iChallengeIsland = rec.iIsland;
        if (HighScore* score = ScoreRecord(game)) {
            if (rec.iKind[w] == KIND_PERSON) {
                const int d = rec.iDifficulty;
                if (d >= DIFFICULTY_MIN && d <= DIFFICULTY_MAX) {
                    if (score->best < d) {
                        score->best = d;
                        score->day = rec.iDay;
                    } else if (score->best == d && rec.iDay < score->day) {
                        score->day = rec.iDay;
                    }
                }
                WriteHighScores(game);
            } else if (score->best == 0) {
                score->best = -1;
                score->day = SCORE_NO_WIN_DAY;
            }
        }
    }

    for (Hex& h : game.board)
        if (h.content == CAPITAL || IsMan(h.content)) h.moved = 1;
    RedrawAll(game);
    if (game.Networked()) {
        game.net->SendWholeWorld(0);
        game.net->SendUpdateScreen();
        game.net->SendVictory(w);
    }
    ShowVictory(game, w);
}

void ShowVictory(Game& game, int w) {
    if (!ValidColour(w)) return;
    game.rec.iGameOver = 1;
    RedrawAll(game);
    UpdateTitle(game);
    game.front->PlaySound(Sound::Victory);
    if (!game.Networked()) {
        {
            QuestionGuard open(game);
            game.front->ShowVictoryDialog(w);
        }
        // The title keeps naming the finished game until something else
        // (a new game, a language change) rewrites it.
        game.rec.iPlaying = 0;
        game.front->DrawStartScreen(game.iChallengeIsland);
        game.front->RefreshGraphs();
    } else if (game.iNetworkStatus == NET_JOINED) {
        EnterWaitingRoom(game);
    } else {
        game.net->NetworkNotice(NameOf(game, w) + " " + game.TextOf(TEXT_WINNER),
                                game.TextOf(TEXT_WINNER_HEADING), NOTICE_SILENT);
        EnterWaitingRoom(game);
    }
}

void EnterWaitingRoom(Game& game) {
    if (game.iWaitingRoom) return;
    game.iWaitingRoom = 1;
    UpdateTitle(game);
    game.front->WaitingRoomChanged();
}

void LeaveWaitingRoom(Game& game) {
    if (!game.iWaitingRoom) return;
    game.iWaitingRoom = 0;
    UpdateTitle(game);
    game.front->WaitingRoomChanged();
}

// ---- Commands ----

void EndTurnCommand(Game& game) {
    const int c = CurrentColour(game);
    if (!GameRunning(game) || !game.IsPersonHere(c) || game.iComputerMoving != 0) return;
    if (game.rec.iInHand != 0) {
        AskQuestion(game, game.TextOf(TEXT_PUT_PIECE_DOWN), Buttons::Ok);
        return;
    }
    bool menFree = false, moneyLeft = false;
    for (const Hex& h : game.board) {
        if (h.colour != c) continue;
        if (IsMan(h.content) && h.moved == 0 && game.rec.iDay != 0) menFree = true;
        if (h.content == CAPITAL && h.treasury >= MONEY_FOR_MAN) moneyLeft = true;
    }
    if (game.options.showWarning) {
        std::string text;
        if (menFree) text += std::string(game.TextOf(TEXT_MEN_CAN_MOVE)) + "\n";
        if (moneyLeft) text += std::string(game.TextOf(TEXT_MONEY_TO_SPEND)) + "\n";
        if (!text.empty()) {
            text += std::string("\n") + game.TextOf(TEXT_END_TURN_ANYWAY);
            if (AskQuestion(game, text, Buttons::YesNo) != Answer::Yes) return;
        }
    } else if (game.iNoMoveYet == 1 && (menFree || moneyLeft)) {
        if (AskQuestion(game, game.TextOf(TEXT_END_TURN_ANYWAY), Buttons::YesNo) != Answer::Yes)
            return;
    }
    if (GameRunning(game) && game.IsPersonHere(CurrentColour(game))) EndTurn(game);
}

void AutoMoveCommand(Game& game) {
    const int c = CurrentColour(game);
    if (!GameRunning(game) || !game.IsPersonHere(c) || game.iComputerMoving != 0) return;
    StartAutoMove(game, c);
}

void SurrenderCommand(Game& game) {
    if (!GameRunning(game)) return;
    if (AskQuestion(game, game.TextOf(TEXT_ASK_SURRENDER), Buttons::YesNo) != Answer::Yes) return;
    const int cur = CurrentColour(game);
    if (cur < 0 || game.rec.iKind[cur] != KIND_PERSON) return;
    GameRecord& rec = game.rec;

    switch (game.iNetworkStatus) {
    case NET_HOST:
    case NET_JOINED: {
        const int c = PersonColourHere(game);
        if (c < 0) return;
        ReturnPieceInHand(game);
        game.net->NetworkNotice(PlayerName(game) + " " + game.TextOf(TEXT_SURRENDERED),
                                game.TextOf(TEXT_SURRENDERED_HEADING), NOTICE_SURRENDERED);
        rec.iTakenOver[c] = 1;
        if (game.iNetworkStatus == NET_HOST) {
            rec.iLevel[c] = TAKEOVER_LEVEL;
            game.net->SendPlayerSetup();
            game.net->SendUpdateScreen();
        } else {
            game.net->SendSurrender(c);
        }
        RedrawAll(game);
        return;
    }
    case NET_PERMANENT:
        return;
    default:
        break;
    }

    if (rec.iChallenge == 0) {
        rec.iTakenOver[cur] = 1;
        rec.iLevel[cur] = TAKEOVER_LEVEL;
        // The computer finishes this turn and plays the colour from now on.
        if (game.iComputerMoving == 0) StartAutoMove(game, cur);
        return;
    }
    rec.iPlaying = 0;
    ClearFileNames(rec);
    game.iChallengeIsland = rec.iIsland;
    UpdateTitle(game);
    if (HighScore* score = ScoreRecord(game); score && score->best == 0) {
        score->best = -1;
        score->day = SCORE_NO_WIN_DAY;
    }
    game.front->DrawStartScreen(game.iChallengeIsland);
}

// ---- The time limit ----

void TimeLimitTick(Game& game) {
    if (!GameRunning(game) || game.InWaitingRoom() || game.iQuestionOpen) return;
    const int c = CurrentColour(game);
    if (c < 0) return;
    GameRecord& rec = game.rec;
    const int64_t minutes = rec.iTimeLimit < 0                ? 0
                            : rec.iTimeLimit > TIME_LIMIT_MAX ? TIME_LIMIT_MAX
                                                              : rec.iTimeLimit;
    const int64_t limitMs = minutes * MS_PER_MINUTE;

    if (game.IsPersonHere(c) && game.iComputerMoving == 0) {
        const int64_t left = minutes * SECONDS_PER_MINUTE - game.iTurnClock / MS_PER_SECOND;
        if (left != game.iSecondsLeft) {
            game.iSecondsLeft = static_cast<int>(left);
            if (left >= 1 && left <= TICK_SECONDS) game.front->PlaySound(Sound::Tick);
        }
        if (minutes >= 1 && game.iTurnClock > limitMs) {
            ReturnPieceInHand(game);
            if (game.iNoMoveYet == 1 && game.Networked()) {
                game.net->NetworkNotice(PlayerName(game) + " " + game.TextOf(TEXT_TIMED_OUT),
                                        game.TextOf(TEXT_TIMED_OUT_HEADING), NOTICE_TAKEN_OVER);
                if (game.iNetworkStatus == NET_HOST) {
                    rec.iTakenOver[c] = 1;
                    rec.iLevel[c] = TAKEOVER_LEVEL;
                    game.net->SendPlayerSetup();
                    game.net->SendUpdateScreen();
                } else if (game.iNetworkStatus == NET_JOINED) {
                    rec.iTakenOver[c] = 1;
                    game.net->SendSurrender(c);
                }
            } else {
                game.front->PlaySound(Sound::TimeOut);
                EndTurn(game);
            }
            return;
        }
    }

    // A network player who keeps the others waiting is taken over by the
    // computer (only while a person plays the colour).
    if (game.Hosting() && rec.iKind[c] == KIND_NETWORK && rec.iTakenOver[c] == 0 && minutes > 0 &&
        game.iTurnClock > limitMs + NETWORK_GRACE_MS) {
        game.net->NetworkNotice(NameOf(game, c) + game.TextOf(TEXT_TAKEN_OVER_LEFT),
                                game.TextOf(TEXT_PLAYER_LEFT_HEADING), NOTICE_PLAYER_LEFT);
        rec.iTakenOver[c] = 1;
        rec.iLevel[c] = TAKEOVER_LEVEL;
        game.net->CloseConnectionsOfColour(c);
        game.net->SendPlayerSetup();
        game.net->SendUpdateScreen();
        EndTurn(game);
    }
}

// ---- The title ----

std::string BuildTitle(const Game& game) {
    const GameRecord& rec = game.rec;
    // In a waiting room no game is being played: the board behind it may
    // still show the game before, but the title names none; a host's names
    // the address to join it at.
    if (game.InWaitingRoom()) {
        std::string title = PROGRAM_CAPTION;
        if (game.Hosting())
            title += std::string(" - ") + game.TextOf(TEXT_WORD_NETWORK_GAME) + " " +
                     game.networkAddress;
        return title;
    }
    if (rec.iPlaying != 1) return PROGRAM_CAPTION;
    std::string difficulty = rec.iDifficulty >= DIFFICULTY_MIN && rec.iDifficulty <= DIFFICULTY_MAX
                                 ? game.TextOf(TEXT_DIFFICULTY_FIRST + rec.iDifficulty - 1)
                                 : "unknown";
    // Inside the sentence the name is in lower case: the first letter of
    // each word, when the letters after it are small ("Very Stupid" reads
    // "very stupid"; a word in capitals such as "LCD" stays).
    for (size_t k = 0; k < difficulty.size(); ++k) {
        const bool wordStart = k == 0 || difficulty[k - 1] == ' ';
        const bool smallNext =
            k + 1 >= difficulty.size() || !(difficulty[k + 1] >= 'A' && difficulty[k + 1] <= 'Z');
        if (wordStart && smallNext && difficulty[k] >= 'A' && difficulty[k] <= 'Z')
            difficulty[k] = static_cast<char>(difficulty[k] - 'A' + 'a');
    }
    const std::string day =
        std::string(game.TextOf(TEXT_WORD_DAY)) + " " + std::to_string(rec.iDay + 1);

    std::string title = PROGRAM_CAPTION;
    if (rec.iIsland >= 0)
        title += std::string(" - ") + game.TextOf(TEXT_WORD_ISLAND) + " #" +
                 std::to_string(rec.iIsland + 1) + " (" + difficulty + ") " + day;
    else
        title +=
            " - '" + Bounded(rec.szMapName, MAP_NAME_CHARS) + ".isl' (" + difficulty + ") " + day;

    if (game.Hosting())
        title +=
            std::string(" - ") + game.TextOf(TEXT_WORD_NETWORK_GAME) + " " + game.networkAddress;
    else if (rec.szFilePath[0] != '\0')
        title += " - " + Bounded(rec.szFileTitle, PATH_CHARS);
    return title;
}

void UpdateTitle(Game& game) {
    game.front->SetTitle(BuildTitle(game));
}

} // namespace vell
