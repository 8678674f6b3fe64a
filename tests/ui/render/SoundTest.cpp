// Tests of sounds: the event table under the two options, PlaySoundFile's
// refusal of names outside their folder, cutting off the sound still
// playing, the wave length reader and the generated wave files.
#include "model/Game.h"
#include "ui/render/SoundPlayer.h"
#include "ui/render/Themes.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vell {
namespace {

// The trailing slash matters: expected paths are made by plain joining, so FOLDER +
// "Themes/Up.wav" gives "/game/Themes/Up.wav". The folder need not exist, since the tests only
// compare the strings handed to the recording player.
constexpr const char* FOLDER = "/game/";

// Each field gets a name of its own, so an event that reads the wrong field shows up as a wrong
// path in EveryEventUnderBothOptions.
Theme TestTheme() {
    Theme t;
    t.soundPickUp = "Up.wav";
    t.soundPutDown = "Down.wav";
    t.soundAdd = "Add.wav";
    t.soundCapture = "Capture.wav";
    t.soundOi = "Oi.wav";
    t.soundKillMan1 = "Kill1.wav";
    t.soundKillMan2 = "Kill2.wav";
    t.soundKillMan3 = "Kill3.wav";
    t.soundKillMan4 = "Kill4.wav";
    t.soundKillTreeCoastal = "Palm.wav";
    t.soundKillTreeEverywhere = "Oak.wav";
    t.soundKillCastle = "Castle.wav";
    t.soundKillCapital = "Capital.wav";
    return t;
}

// One row of what PlayGameSound should ask of the player for an event, with the option that
// governs it.
struct Event {
    Sound sound;
    const char* path; // under FOLDER
    bool network;     // played under the Network sounds option
    bool wait;
};
// Rows under Themes/ take their names from TestTheme; the others have fixed names and lie directly
// in the program folder. Only Surrender is waited for. The loop below tests just the rows listed,
// so a new event needs a row here.
const Event EVENTS[] = {
    {Sound::PickUp, "Themes/Up.wav", false, false},
    {Sound::PutDown, "Themes/Down.wav", false, false},
    {Sound::Add, "Themes/Add.wav", false, false},
    {Sound::Capture, "Themes/Capture.wav", false, false},
    {Sound::Oi, "Themes/Oi.wav", false, false},
    {Sound::KillMan1, "Themes/Kill1.wav", false, false},
    {Sound::KillMan2, "Themes/Kill2.wav", false, false},
    {Sound::KillMan3, "Themes/Kill3.wav", false, false},
    {Sound::KillMan4, "Themes/Kill4.wav", false, false},
    {Sound::KillTreeCoastal, "Themes/Palm.wav", false, false},
    {Sound::KillTreeEverywhere, "Themes/Oak.wav", false, false},
    {Sound::KillCastle, "Themes/Castle.wav", false, false},
    {Sound::KillCapital, "Themes/Capital.wav", false, false},
    {Sound::Tick, "Tick.wav", false, false},
    {Sound::TimeOut, "TimeOut.wav", false, false},
    {Sound::Victory, "Victory.wav", false, false},
    {Sound::YourTurn, "YourTurn.wav", true, false},
    {Sound::Connect, "Connect.wav", true, false},
    {Sound::Disconnect, "Disconnect.wav", true, false},
    {Sound::NewGame, "NewGame.wav", true, false},
    {Sound::Surrender, "Surrender.wav", true, true},
};

// Every event under each setting of the two options: an event plays its
// file exactly when its own option is on.
TEST(GameSounds, EveryEventUnderBothOptions) {
    const Theme theme = TestTheme();
    for (int gameOn = 0; gameOn <= 1; ++gameOn)
        for (int networkOn = 0; networkOn <= 1; ++networkOn)
            for (const Event& e : EVENTS) {
                // A new game and player for each combination keep the request count at 0 or 1.
                Game game;
                game.programFolder = FOLDER;
                game.options.gameSounds = gameOn;
                game.options.networkSounds = networkOn;
                RecordingSoundPlayer player;
                PlayGameSound(game, theme, player, e.sound);
                // Only the event's own option counts: YourTurn with game 1 and network 0 is not
                // due, while Tick under the same settings is.
                const bool due = e.network ? networkOn : gameOn;
                SCOPED_TRACE(std::string(e.path) + " game " + std::to_string(gameOn) + " network " +
                             std::to_string(networkOn));
                // This must be an ASSERT, because the lines below index requests[0], which does
                // not exist if the play was wrongly skipped.
                ASSERT_EQ(player.requests.size(), due ? 1u : 0u);
                if (!due) continue;
                EXPECT_EQ(player.requests[0].path, std::string(FOLDER) + e.path);
                EXPECT_EQ(player.requests[0].wait, e.wait);
            }
}

// A player that notes whether the timers would have run during a play.
struct QuestionWatch : RecordingSoundPlayer {
    // Not owned, and to be set before the first Play, which follows it without a null check.
    const Game* game = nullptr;
    std::vector<int> questionOpen;
    // The value is read before the base class records the play, so it is the one in force while
    // the sound would be running.
    void Play(const std::string& path, bool wait) override {
        questionOpen.push_back(game->iQuestionOpen);
        RecordingSoundPlayer::Play(path, wait);
    }
};

// PlayGameSound holds iQuestionOpen at 1 while the waited-for Surrender plays and puts it back to
// 0 afterwards; Victory is not waited for and sees 0. No option is set here, so the test relies on
// a new Game having both sound options on.
TEST(GameSounds, TimersRestWhileTheSurrenderIsWaitedFor) {
    Game game;
    QuestionWatch player;
    player.game = &game;
    PlayGameSound(game, TestTheme(), player, Sound::Surrender);
    PlayGameSound(game, TestTheme(), player, Sound::Victory);
    EXPECT_EQ(player.questionOpen, (std::vector<int>{1, 0}));
    EXPECT_EQ(game.iQuestionOpen, 0);
}

TEST(GameSounds, OptionValuesOtherThanOneAreOff) {
    Game game;
    // Non-zero is not enough: the option has to equal 1, so 2 counts as off.
    game.options.gameSounds = 2;
    RecordingSoundPlayer player;
    PlayGameSound(game, TestTheme(), player, Sound::Victory);
    EXPECT_TRUE(player.requests.empty());
}

TEST(GameSounds, ThemeWithoutTheSoundPlaysSilence) {
    Game game;
    RecordingSoundPlayer player;
    // Gives the silence something to cut off. It is also request 0, which is why the theme's sound
    // is looked for at index 1.
    player.Play("/game/Victory.wav", false);
    PlayGameSound(game, Theme{}, player, Sound::KillCastle);
    ASSERT_EQ(player.requests.size(), 2u);
    EXPECT_EQ(player.requests[1].path, "");
    // Silence still cuts off what was playing.
    EXPECT_EQ(player.cutOff, (std::vector<std::string>{"/game/Victory.wav"}));
    EXPECT_EQ(player.playing, "");
}

TEST(PlaySoundFile, NamesOutsideTheirFolderPlaySilence) {
    for (const char* name : {"../Options.dat", "sub/x.wav", "sub\\x.wav", "/etc/passwd", ""}) {
        RecordingSoundPlayer player;
        // A refused name still produces one request, with an empty path, rather than none.
        PlaySoundFile(player, FOLDER, SoundFolder::Themes, name, 1, false);
        ASSERT_EQ(player.requests.size(), 1u) << name;
        EXPECT_EQ(player.requests[0].path, "") << name;
    }
    // The counterpart with a plain name, which must pass. SoundFolder::Program adds no subfolder,
    // so the path is "/game/" + "Tick.wav".
    RecordingSoundPlayer player;
    PlaySoundFile(player, FOLDER, SoundFolder::Program, "Tick.wav", 1, false);
    EXPECT_EQ(player.requests.at(0).path, "/game/Tick.wav");
}

// The recorder has one slot, "playing". A new Play or a Stop moves what is in the slot to cutOff;
// Finish empties the slot without noting anything, so b never appears in cutOff.
TEST(RecordingPlayer, ANewSoundCutsOffTheOneStillPlaying) {
    RecordingSoundPlayer player;
    player.Play("a.wav", false);
    player.Play("b.wav", false);
    EXPECT_EQ(player.cutOff, (std::vector<std::string>{"a.wav"}));
    EXPECT_EQ(player.playing, "b.wav");
    player.Finish(); // b ends by itself
    player.Play("c.wav", false);
    EXPECT_EQ(player.cutOff, (std::vector<std::string>{"a.wav"}));
    // A waited-for sound cuts off c and has ended when the call returns.
    player.Play("s.wav", true);
    EXPECT_EQ(player.cutOff, (std::vector<std::string>{"a.wav", "c.wav"}));
    EXPECT_EQ(player.playing, "");
    player.Play("d.wav", false);
    player.Stop();
    EXPECT_EQ(player.cutOff.back(), "d.wav");
}

TEST(Players, MakeSoundPlayerIsSilentWithoutAudio) {
    const std::unique_ptr<SoundPlayer> player = MakeSoundPlayer();
    ASSERT_NE(player, nullptr);
    // The concrete type is checked only on a machine without audio outputs. Elsewhere the test
    // only shows that a player is made and accepts an empty path.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_NE(dynamic_cast<SilentSoundPlayer*>(player.get()), nullptr);
    }
    player->Play("", false); // never fails
}

// A PCM wave header followed by dataBytes of silence.
std::string WaveBytes(uint32_t rate, uint16_t bits, uint32_t dataBytes, bool extraChunk) {
    std::string b;
    // Appends the low n bytes of v, lowest first, as wave files store numbers: put(44100, 4)
    // appends 44 AC 00 00 in hex.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    b += "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header make 36. The extra chunk adds 12: an 8-byte header, 3 bytes and 1 of
    // padding.
    put(36 + dataBytes + (extraChunk ? 12 : 0), 4);
    b += "WAVE";
    b += "fmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    // Bytes per second for one channel. At 22050 Hz and 16 bits this is 44100, so 44100 data bytes
    // last 1000 ms; at 8000 Hz and 8 bits, 2000 bytes last 250 ms.
    put(rate * bits / 8, 4);
    put(bits / 8, 2);
    put(bits, 2);
    if (extraChunk) {
        b += "LIST";
        // The size says 3 although 4 bytes follow. A reader that skips only 3 lands on the padding
        // byte and misses "data".
        put(3, 4);
        b += "abc";
        b += '\0'; // odd chunks are padded
    }
    b += "data";
    put(dataBytes, 4);
    b += std::string(dataBytes, '\0');
    return b;
}

TEST(WaveLength, ReadsHeadersAndRefusesOtherFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString() + "/";
    // An ms of -1 means the file is refused. short.wav ends after 20 bytes, just before the body
    // of its fmt chunk, and rate0.wav has a byte rate of 0, by which no length can be divided.
    struct Case {
        const char* name;
        std::string bytes;
        int ms;
    } cases[] = {
        {"second.wav", WaveBytes(22050, 16, 44100, false), 1000},
        {"padded.wav", WaveBytes(8000, 8, 2000, true), 250},
        {"text.wav", "just some text, no RIFF here", -1},
        {"short.wav", WaveBytes(22050, 16, 10, false).substr(0, 20), -1},
        {"rate0.wav", WaveBytes(0, 16, 100, false), -1},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the next line reads them.
        std::ofstream(base + c.name, std::ios::binary) << c.bytes;
        EXPECT_EQ(WaveFileDurationMs(base + c.name), c.ms) << c.name;
    }
    EXPECT_EQ(WaveFileDurationMs(base + "missing.wav"), -1);
    // A pipe with no writer is refused at once, never waited on.
    ASSERT_EQ(mkfifo((base + "pipe.wav").c_str(), 0600), 0);
    // A blocking open would hang the test here rather than fail it.
    EXPECT_EQ(WaveFileDurationMs(base + "pipe.wav"), -1);
}

TEST(GeneratedSounds, FixedWaveFilesAreShortPcm) {
    // The longest fixed sound, the victory fanfare, stays under this.
    constexpr int LONGEST_MS = 3000;
    // The sounds are read from the build folder, so they have to be generated before this test
    // runs.
    const std::string folder = std::string(VELL_BINARY_DIR) + "/";
    for (const char* name : {SOUND_TICK, SOUND_TIME_OUT, SOUND_VICTORY, SOUND_YOUR_TURN,
                             SOUND_CONNECT, SOUND_DISCONNECT, SOUND_NEW_GAME, SOUND_SURRENDER}) {
        const int ms = WaveFileDurationMs(folder + name);
        // This also catches a missing or unreadable file, for which the length is -1.
        EXPECT_GT(ms, 0) << name;
        EXPECT_LT(ms, LONGEST_MS) << name;
    }
}

} // namespace
} // namespace vell
