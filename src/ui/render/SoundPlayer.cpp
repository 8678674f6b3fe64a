// Sounds (see SoundPlayer.h): the players and the event table. The wave
// length reader that bounds a waiting play is the core's (formats/WaveFile).
#include "ui/render/SoundPlayer.h"

#include "formats/AtomicFile.h"
#include "model/Game.h"
#include "ui/render/Themes.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace vell {

// ---- recording player ---------------------------------------------------

void RecordingSoundPlayer::Play(const std::string& path, bool wait) {
    requests.push_back({path, wait});
    // The previous sound must be judged before playing is overwritten. After Play("a", false) and
    // Play("b", true), cutOff holds "a" and playing is empty, so a third request cuts off nothing.
    if (!playing.empty()) cutOff.push_back(playing);
    // A waited-for sound has ended when the call returns; silence plays nothing.
    playing = wait ? std::string() : path;
}

void RecordingSoundPlayer::Stop() {
    // The test keeps a second Stop, or one after Finish, from adding an empty entry to cutOff.
    if (!playing.empty()) cutOff.push_back(playing);
    playing.clear();
}

// ---- Qt player ----------------------------------------------------------

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() {
    // Only the sound is stopped here. The effects are children of this object, so the QObject
    // destructor deletes them.
    if (current_) current_->stop();
}

QSoundEffect* QtSoundPlayer::EffectFor(const std::string& path) {
    // A hit does not move the path in cacheOrder_, so the order is that of loading, not of last
    // use.
    if (const auto it = cache_.find(path); it != cache_.end()) return it->second;
    // Room is made before the new effect goes in: at 32 entries one is dropped, and the insertion
    // below brings the count back to 32.
    if (static_cast<int>(cache_.size()) >= SOUND_CACHE_LIMIT) {
        // Forget the oldest sound that is not the one in use.
        for (auto it = cacheOrder_.begin(); it != cacheOrder_.end(); ++it) {
            QSoundEffect* old = cache_[*it];
            if (old == current_) continue;
            old->stop();
            delete old;
            // The path is read through the iterator here, so this must come before
            // cacheOrder_.erase, which invalidates it. Both containers must lose the same path.
            cache_.erase(*it);
            cacheOrder_.erase(it);
            break;
        }
    }
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    cache_[path] = effect;
    cacheOrder_.push_back(path);
    return effect;
}

void QtSoundPlayer::Play(const std::string& path, bool wait) {
    Stop(); // a new sound cuts off the one still playing
    if (path.empty()) return;
    // Only a regular file is handed on: a pipe or a device would keep the
    // sound effect waiting for ever.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return; // silence
    ::close(fd);
    // The descriptor served only as a test; the effect loads the file itself from the path.
    QSoundEffect* effect = EffectFor(path);
    effect->play();
    // Set before any waiting, so that a Stop called from the event loop reaches this sound and
    // thereby ends the wait.
    current_ = effect;
    if (!wait) return;
    const int length = WaveFileDurationMs(path);
    // A negative length counts as unknown and gets the full limit. Otherwise 1200 ms waits at most
    // 1700, and 9800 at most 10000 rather than 10300. Reaching the limit ends the wait but does
    // not stop the sound.
    WaitUntilEnded(effect, length < 0
                               ? SOUND_WAIT_LIMIT_MS
                               : std::min(length + SOUND_WAIT_MARGIN_MS, SOUND_WAIT_LIMIT_MS));
}

void QtSoundPlayer::WaitUntilEnded(QSoundEffect* effect, int limitMs) {
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Tells "not playing yet" from "no longer playing": an effect still loading must not be taken
    // for one that has ended.
    bool started = effect->isPlaying();
    bool done = false;
    auto check = [&] {
        if (effect->status() == QSoundEffect::Error)
            done = true;
        else if (effect->isPlaying())
            started = true;
        else if (started)
            done = true;
        if (done) loop.quit();
    };
    // With the loop as context, both connections end when it is destroyed on return. The effect
    // stays cached, and its later signals would otherwise run check on locals that are gone.
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, check);
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, check);
    // Catches a state reached before the connections were made, for which no signal would come. A
    // quit before exec has no effect, hence the test of done that follows.
    check();
    if (done) return;
    safety.start(limitMs);
    // The user interface is blocked meanwhile: no input, no network
    // events; the audio output's own events still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void QtSoundPlayer::Stop() {
    if (current_) current_->stop();
    current_ = nullptr;
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer() {
    // Tested once, when the player is made; a device connected later does not change the choice.
    if (QMediaDevices::audioOutputs().isEmpty()) return std::make_unique<SilentSoundPlayer>();
    return std::make_unique<QtSoundPlayer>();
}

// ---- events -------------------------------------------------------------

void PlaySoundFile(SoundPlayer& player, const std::string& programFolder, SoundFolder folder,
                   const std::string& name, int option, bool wait) {
    // The player is not touched here, so a sound already playing goes on, whereas a bad name below
    // cuts it off.
    if (option != 1) return;
    if (!IsPlainFileName(name)) {
        player.Play(std::string(), wait); // nothing to open: silence
        return;
    }
    // The parts are joined without a separator, so programFolder must end with its own slash.
    player.Play(programFolder + (folder == SoundFolder::Themes ? THEMES_FOLDER : "") + name, wait);
}

SoundRoute RouteOf(Sound sound) {
    switch (sound) {
    case Sound::PickUp:
    case Sound::PutDown:
    case Sound::Add:
    case Sound::Capture:
    case Sound::Oi:
    case Sound::KillMan1:
    case Sound::KillMan2:
    case Sound::KillMan3:
    case Sound::KillMan4:
    case Sound::KillTreeCoastal:
    case Sound::KillTreeEverywhere:
    case Sound::KillCastle:
    case Sound::KillCapital:
        // The fixed name stays empty because PlayGameSound takes the name from the theme for this
        // folder.
        return {SoundFolder::Themes, "", false, false};
    case Sound::Tick:
        return {SoundFolder::Program, SOUND_TICK, false, false};
    case Sound::TimeOut:
        return {SoundFolder::Program, SOUND_TIME_OUT, false, false};
    case Sound::Victory:
        return {SoundFolder::Program, SOUND_VICTORY, false, false};
    case Sound::YourTurn:
        return {SoundFolder::Program, SOUND_YOUR_TURN, true, false};
    case Sound::Connect:
        return {SoundFolder::Program, SOUND_CONNECT, true, false};
    case Sound::Disconnect:
        return {SoundFolder::Program, SOUND_DISCONNECT, true, false};
    case Sound::NewGame:
        return {SoundFolder::Program, SOUND_NEW_GAME, true, false};
    case Sound::Surrender:
        // The one route that waits.
        return {SoundFolder::Program, SOUND_SURRENDER, true, true};
    }
    // Reached only by a value outside the cases above; its empty name ends as silence.
    return {SoundFolder::Program, "", false, false};
}

const std::string& ThemeSoundName(const Theme& theme, Sound sound) {
    // Static because a reference to it is returned. The other cases refer into theme, so their
    // result is valid only as long as that record.
    static const std::string none;
    switch (sound) {
    case Sound::PickUp:
        return theme.soundPickUp;
    case Sound::PutDown:
        return theme.soundPutDown;
    case Sound::Add:
        return theme.soundAdd;
    case Sound::Capture:
        return theme.soundCapture;
    case Sound::Oi:
        return theme.soundOi;
    case Sound::KillMan1:
        return theme.soundKillMan1;
    case Sound::KillMan2:
        return theme.soundKillMan2;
    case Sound::KillMan3:
        return theme.soundKillMan3;
    case Sound::KillMan4:
        return theme.soundKillMan4;
    case Sound::KillTreeCoastal:
        return theme.soundKillTreeCoastal;
    case Sound::KillTreeEverywhere:
        return theme.soundKillTreeEverywhere;
    case Sound::KillCastle:
        return theme.soundKillCastle;
    case Sound::KillCapital:
        return theme.soundKillCapital;
    default:
        return none;
    }
}

void PlayGameSound(Game& game, const Theme& theme, SoundPlayer& player, Sound sound) {
    const SoundRoute route = RouteOf(sound);
    const int option = route.networkOption ? game.options.networkSounds : game.options.gameSounds;
    const std::string name =
        route.folder == SoundFolder::Themes ? ThemeSoundName(theme, sound) : route.fixedName;
    // Declared outside the if so that the guard lasts until this function returns, after the wait
    // inside PlaySoundFile.
    std::optional<QuestionGuard> waiting;
    if (route.wait) waiting.emplace(game);
    PlaySoundFile(player, game.programFolder, route.folder, name, option, route.wait);
}

} // namespace vell
