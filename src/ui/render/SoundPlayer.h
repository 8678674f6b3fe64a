// Sounds: the wave-file players (Qt Multimedia, silent, recording for
// tests), PlaySoundFile with its option and wait, and PlayGameSound, which
// turns every sound event of the game into its theme or fixed file and
// option. This file does not decide when a sound is due: the rules and the
// window raise the events.
#pragma once

#include "formats/WaveFile.h"
#include "model/FrontEnd.h"

#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QSoundEffect;

namespace vell {

struct Game;
struct Theme;

// A waiting play never blocks longer than the sound's own length plus this
// margin, and never longer than the limit (a sound that cannot be played,
// or an audio device that stops answering, cannot freeze the program).
constexpr int SOUND_WAIT_MARGIN_MS = 500;
constexpr int SOUND_WAIT_LIMIT_MS = 10000;
// Loaded sounds kept ready for playing again; the oldest goes first.
constexpr int SOUND_CACHE_LIMIT = 32;

// The fixed wave files of the program folder.
constexpr const char* SOUND_TICK = "Tick.wav";
constexpr const char* SOUND_TIME_OUT = "TimeOut.wav";
constexpr const char* SOUND_VICTORY = "Victory.wav";
constexpr const char* SOUND_YOUR_TURN = "YourTurn.wav";
constexpr const char* SOUND_CONNECT = "Connect.wav";
constexpr const char* SOUND_DISCONNECT = "Disconnect.wav";
constexpr const char* SOUND_NEW_GAME = "NewGame.wav";
constexpr const char* SOUND_SURRENDER = "Surrender.wav";

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the wave file at path, cutting off any sound still playing.
    // Without wait it returns at once; with wait it returns when the sound
    // has ended (within the limits above), keeping user input and socket
    // events out meanwhile. An empty path, a missing file or one that cannot be played
    // gives silence (and still cuts off the sound before it).
    virtual void Play(const std::string& path, bool wait) = 0;
    // Stops the sound still playing, if any.
    virtual void Stop() = 0;
};

// Plays nothing: for machines without an audio device and for headless runs.
class SilentSoundPlayer : public SoundPlayer {
  public:
    void Play(const std::string&, bool) override {}
    void Stop() override {}
};

// Records every request for tests, and keeps account of which sound is
// "playing": a sound plays until Finish() or until the next request cuts it
// off. A waited-for sound has ended when Play returns.
class RecordingSoundPlayer : public SoundPlayer {
  public:
    struct Request {
        std::string path;
        bool wait = false;
    };
    void Play(const std::string& path, bool wait) override;
    void Stop() override;
    // The sound playing ends by itself.
    void Finish() { playing.clear(); }

    std::vector<Request> requests;
    std::vector<std::string> cutOff; // sounds stopped before their end, in order
    std::string playing;             // the sound playing now, "" for none
};

// Plays wave files with QSoundEffect on the default audio output.
class QtSoundPlayer : public QObject, public SoundPlayer {
  public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;
    void Play(const std::string& path, bool wait) override;
    void Stop() override;

  private:
    QSoundEffect* EffectFor(const std::string& path);
    void WaitUntilEnded(QSoundEffect* effect, int limitMs);

    std::map<std::string, QSoundEffect*> cache_;
    std::vector<std::string> cacheOrder_; // oldest first
    QSoundEffect* current_ = nullptr;
};

// The player of the desktop program: the Qt player, or the silent one when
// the machine has no audio output.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();

// The length of a wave file (WaveFileDurationMs) is the core's: formats/WaveFile.h.

// Which folder a sound file lives in.
enum class SoundFolder {
    Program, // the fixed sounds, in the program folder itself
    Themes,  // the theme's move sounds, in "Themes/"
};

// Does nothing unless option is 1. Otherwise plays programFolder + folder +
// name. A name that is empty or not a plain file name (a folder or ".."
// in it) plays silence, so nothing outside the folder is ever opened.
void PlaySoundFile(SoundPlayer& player, const std::string& programFolder, SoundFolder folder,
                   const std::string& name, int option, bool wait);

// How a sound event is played.
struct SoundRoute {
    SoundFolder folder;    // Themes: the theme names the file
    const char* fixedName; // the fixed file, for the program folder
    bool networkOption;    // networkSounds instead of gameSounds
    bool wait;             // the program waits until it has ended
};
SoundRoute RouteOf(Sound sound);
// The theme's file name for a move sound ("" for the fixed ones).
const std::string& ThemeSoundName(const Theme& theme, Sound sound);

// Plays the sound of an event under the Game sounds or Network sounds option.
// While a sound is waited for, a QuestionGuard holds iQuestionOpen so that the timers
// skip their work, as they do under a modal question.
void PlayGameSound(Game& game, const Theme& theme, SoundPlayer& player, Sound sound);

} // namespace vell
