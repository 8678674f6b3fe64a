// Sounds (see SoundPlayer.h): the players, the event table and the wave
// length reader used to bound a waiting play.
#include "ui/render/SoundPlayer.h"

#include "model/Game.h"
#include "ui/render/Themes.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>

namespace vell {

// ---- recording player ---------------------------------------------------

void RecordingSoundPlayer::Play(const std::string& path, bool wait) {
    requests.push_back({path, wait});
    if (!playing.empty()) cutOff.push_back(playing);
    // A waited-for sound has ended when the call returns; silence plays nothing.
    playing = wait ? std::string() : path;
}

void RecordingSoundPlayer::Stop() {
    if (!playing.empty()) cutOff.push_back(playing);
    playing.clear();
}

// ---- Qt player ----------------------------------------------------------

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() {
    if (current_) current_->stop();
}

QSoundEffect* QtSoundPlayer::EffectFor(const std::string& path) {
    if (const auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (static_cast<int>(cache_.size()) >= SOUND_CACHE_LIMIT) {
        // Forget the oldest sound that is not the one in use.
        for (auto it = cacheOrder_.begin(); it != cacheOrder_.end(); ++it) {
            QSoundEffect* old = cache_[*it];
            if (old == current_) continue;
            old->stop();
            delete old;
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
    const QFileInfo file(QString::fromStdString(path));
    if (!file.isFile() || !file.isReadable()) return; // silence
    QSoundEffect* effect = EffectFor(path);
    effect->play();
    current_ = effect;
    if (!wait) return;
    const int length = WaveFileDurationMs(path);
    WaitUntilEnded(effect, length < 0
                               ? SOUND_WAIT_LIMIT_MS
                               : std::min(length + SOUND_WAIT_MARGIN_MS, SOUND_WAIT_LIMIT_MS));
}

void QtSoundPlayer::WaitUntilEnded(QSoundEffect* effect, int limitMs) {
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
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
    QObject::connect(effect, &QSoundEffect::playingChanged, &loop, check);
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, check);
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
    if (QMediaDevices::audioOutputs().isEmpty()) return std::make_unique<SilentSoundPlayer>();
    return std::make_unique<QtSoundPlayer>();
}

// ---- wave length --------------------------------------------------------

int WaveFileDurationMs(const std::string& path) {
    // Chunks looked at before giving up on a strange file.
    constexpr int CHUNK_LIMIT = 64;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    auto u32 = [&in](uint32_t& v) {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    };
    char id[4];
    uint32_t size = 0;
    if (!in.read(id, 4) || std::string(id, 4) != "RIFF" || !u32(size) || !in.read(id, 4) ||
        std::string(id, 4) != "WAVE")
        return -1;
    uint32_t byteRate = 0;
    for (int chunk = 0; chunk < CHUNK_LIMIT; ++chunk) {
        if (!in.read(id, 4) || !u32(size)) return -1;
        const std::string name(id, 4);
        if (name == "fmt ") {
            if (size < 16) return -1;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            byteRate = uint32_t(fmt[8]) | uint32_t(fmt[9]) << 8 | uint32_t(fmt[10]) << 16 |
                       uint32_t(fmt[11]) << 24;
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (name == "data") {
            if (byteRate == 0) return -1;
            return static_cast<int>(
                std::min<uint64_t>(uint64_t(size) * 1000 / byteRate, INT32_MAX));
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return -1;
    }
    return -1;
}

// ---- events -------------------------------------------------------------

void PlaySoundFile(SoundPlayer& player, const std::string& programFolder, SoundFolder folder,
                   const std::string& name, int option, bool wait) {
    if (option != 1) return;
    if (!IsPlainFileName(name)) {
        player.Play(std::string(), wait); // nothing to open: silence
        return;
    }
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
        return {SoundFolder::Program, SOUND_SURRENDER, true, true};
    }
    return {SoundFolder::Program, "", false, false};
}

const std::string& ThemeSoundName(const Theme& theme, Sound sound) {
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
    std::optional<QuestionGuard> waiting;
    if (route.wait) waiting.emplace(game);
    PlaySoundFile(player, game.programFolder, route.folder, name, option, route.wait);
}

} // namespace vell
