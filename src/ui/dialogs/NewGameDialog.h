// The New Game dialog: the island (by number with a live preview, or from a
// map file), the colours in play and the persons here, the computer's
// strength and the time limit per turn, in its three modes (challenge,
// friendly, network). It fills in a setup record (model/GameSetup.h) and
// hands it back on OK; starting the game is the flow's (flow/NewGame.h).
#pragma once

#include "model/Game.h"
#include "model/GameSetup.h"
#include "model/Records.h"
#include "ui/render/DialogPictures.h"

#include <QDialog>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vell {

struct Game;

// The three modes of the dialog.
constexpr int NEW_GAME_CHALLENGE = 0;
constexpr int NEW_GAME_FRIENDLY = 1;
constexpr int NEW_GAME_NETWORK = 2;

// Island numbers of a challenge game (the score table's) and of the others.
constexpr int CHALLENGE_ISLAND_LAST = CHALLENGE_ISLANDS - 1; // 467
constexpr int ISLAND_LAST = ISLAND_COUNT - 1;                // 9999
// The longest time limit, in minutes per turn (0 means none).
constexpr int TIME_LIMIT_LAST = TIME_LIMIT_MAX;
// Characters read from the two number boxes.
constexpr int NUMBER_BOX_CHARS = 9;
// Characters of a map name kept in the record.
constexpr int MAP_NAME_KEPT = MAP_NAME_CHARS - 1; // 259

// Texts of the dialog.
constexpr int TEXT_NEW_GAME_CAPTION = 5200; // + mode
constexpr int TEXT_UNPLAYABLE_ISLAND = 5804;
// A map file that cannot be read, and a map that cannot be played (the
// English texts stand in when the language file has none).
constexpr int TEXT_MAP_UNREADABLE = 5807;
constexpr int TEXT_MAP_UNPLAYABLE = 5808;
inline constexpr const char* MAP_UNREADABLE_ENGLISH = "This map file could not be read.";
inline constexpr const char* MAP_UNPLAYABLE_ENGLISH =
    "This map cannot be played: it needs at least 100 land hexes, all in one piece.";

// The number at the start of a box: leading spaces, a sign and decimal
// digits, as far as they go (0 when there are none); saturates at the int range.
int LeadingNumber(const std::string& text);
// The island number a typed number n (shown 1-based) stands for in a mode.
int IslandOfTypedNumber(int n, int mode);
// The time limit a typed number stands for: 0..9999.
int ClampTimeLimit(int minutes);
// The map names of programFolder + "Maps/" (file names ending in ".isl",
// without it), sorted. Names stay whole, so each finds its file.
std::vector<std::string> ListMapNames(const std::string& programFolder);

class NewGameDialog : public QDialog {
    Q_OBJECT
  public:
    // proposedIsland is 0-based; the setup starts as the live record's when
    // the dialog opens. While it is open, a question counts as open.
    NewGameDialog(Game& game, int mode, int proposedIsland, QWidget* parent = nullptr);
    ~NewGameDialog() override;

    // The setup: after OK it holds the choices.
    const GameSetup& Setup() const { return setup_; }
    // The island the preview shows, and the preview's land flags.
    int PreviewIsland() const { return previewIsland_; }
    const LandFlags& PreviewLand() const { return previewLand_; }
    const QImage& PreviewImage() const { return previewImage_; }

    // A host's dialog: the greyed Humans list shows how many people are in
    // the waiting room (the network set-up gives out their colours itself).
    void ShowPeopleInRoom(int people);

    // The controls, for the keyboard and for tests.
    QLineEdit* IslandBox() const { return islandBox_; }
    QLineEdit* TimeBox() const { return timeBox_; }
    QComboBox* ColoursList() const { return coloursList_; }
    QComboBox* HumansList() const { return humansList_; }
    QComboBox* MapList() const { return mapList_; }
    QRadioButton* IslandNumberButton() const { return islandNumber_; }
    QRadioButton* MapFileButton() const { return mapFile_; }
    QRadioButton* LevelButton(int k) const { return levels_[k]; }
    QPushButton* DownButton() const { return down_; }
    QPushButton* UpButton() const { return up_; }

    void accept() override;
    void reject() override;

  private:
    void BuildControls();
    void BuildPreviewFromNumber();
    void BuildPreviewFromMap();
    void DrawPreview();
    void Step(int delta);
    // A message box with the game's caption over the dialog.
    void Tell(const QString& text);
    QString Text(int number, const char* english = nullptr) const;

    Game& game_;
    int mode_;
    GameSetup setup_{};
    std::optional<QuestionGuard> questionOpen_;
    LandFlags previewLand_{};
    QImage previewImage_;
    int previewIsland_ = 0;

    QLineEdit* islandBox_ = nullptr;
    QLineEdit* timeBox_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* up_ = nullptr;
    QRadioButton* islandNumber_ = nullptr;
    QRadioButton* mapFile_ = nullptr;
    QComboBox* mapList_ = nullptr;
    QComboBox* coloursList_ = nullptr;
    QComboBox* humansList_ = nullptr;
    QRadioButton* levels_[4] = {};
    QLabel* randomIsland_ = nullptr;
    QWidget* preview_ = nullptr;
    QLabel* orLabel_ = nullptr;
};

} // namespace vell
