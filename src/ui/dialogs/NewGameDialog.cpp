// The New Game dialog and the rules of its OK button.
#include "ui/dialogs/NewGameDialog.h"

#include "flow/NewGame.h"
#include "formats/MapFile.h"
#include "islands/ShareOut.h"
#include "model/Game.h"
#include "ui/dialogs/MessageBoxes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace vell {

namespace {

constexpr int TEXT_ISLAND_GROUP = 3001;
constexpr int TEXT_ISLAND_NUMBER = 5204;
constexpr int TEXT_OR = 5205;
constexpr int TEXT_USE_MAP = 5206;
constexpr int TEXT_PLAYERS_GROUP = 5207;
constexpr int TEXT_PLAYERS = 5208;
constexpr int TEXT_HUMANS = 5209;
constexpr int TEXT_INTELLIGENCE = 5210;
constexpr int TEXT_TIME_GROUP = 5211;
constexpr int TEXT_MINUTES = 5212;
constexpr int TEXT_VERY_CLEVER = 5233; // the four buttons: 5233 down to 5230
constexpr int TEXT_NEW_GAME_NOTICE_HEADING = 4550;
constexpr int TEXT_NEW_GAME_NOTICE = 4551;
constexpr int NEW_GAME_NOTICE_KIND = 20;
// Put on the label as it stands, without a lookup in the text table. The label is visible only in
// permanent network play, in place of the island controls.
constexpr const char* RANDOM_ISLAND_TEXT = "The island will be chosen randomly";
// Levels: button k (0 "Very Clever" .. 3 "Very Stupid") gives level 3 - k
// and difficulty 4 - k.
constexpr int LEVEL_BUTTONS = 4;
constexpr int LEVEL_TOP = 3;
// Difficulty counts against the button order: button index is 4 - difficulty, so 4 checks button 0
// and 1 checks button 3. Clamping to 1..4 first keeps the index inside the four buttons.
constexpr int DIFFICULTY_TOP = 4;
constexpr int DIFFICULTY_BOTTOM = 1;
// Widths of the controls, in pixels: number boxes, the step buttons, the map list.
constexpr int NUMBER_BOX_WIDTH = 80;
constexpr int STEP_BUTTON_WIDTH = 28;
constexpr int MAP_LIST_MIN_WIDTH = 140;

// The part of the preview image the dialog shows.
class PreviewWidget : public QWidget {
  public:
    // Only a reference to the image is kept, so the image must outlive the widget. In return the
    // dialog can draw into its own image and a repaint shows the result, with nothing handed over.
    PreviewWidget(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setFixedSize(PREVIEW_SHOWN_WIDTH, PREVIEW_SIZE);
    }
    bool shown = true;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown || image_.isNull()) return;
        QPainter p(this);
        // Unscaled: the image is PREVIEW_SIZE square, and only its left PREVIEW_SHOWN_WIDTH
        // columns reach the screen.
        p.drawImage(QPoint(0, 0), image_, QRect(0, 0, PREVIEW_SHOWN_WIDTH, PREVIEW_SIZE));
    }

  private:
    const QImage& image_;
};

} // namespace

// Skips spaces and tabs, takes at most one sign, then reads digits up to the first other
// character. " 12ab" gives 12; an empty text or "abc" gives 0. Numbers too large for an int stop
// at its limits instead of wrapping.
int LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Held at INT_MAX + 1 after each digit, so a long row of digits cannot overflow the long
        // long. The extra one is needed for negative input: "-2147483648" still reaches INT_MIN,
        // while the positive case is brought back to INT_MAX by the clamp at the end.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Players count islands from 1, the program from 0: typed 1 is island 0. Zero, negative numbers
// and unreadable text (read as 0) also give island 0, and numbers past the end give the last
// island of the mode.
int IslandOfTypedNumber(int n, int mode) {
    const int last = mode == NEW_GAME_CHALLENGE ? CHALLENGE_ISLAND_LAST : ISLAND_LAST;
    // Widened before subtracting, because INT_MIN - 1 would overflow an int.
    const long long island = static_cast<long long>(n) - 1;
    return static_cast<int>(std::clamp<long long>(island, 0, last));
}

int ClampTimeLimit(int minutes) {
    return std::clamp(minutes, 0, TIME_LIMIT_LAST);
}

std::vector<std::string> ListMapNames(const std::string& programFolder) {
    QDir maps(QString::fromStdString(programFolder + MAPS_FOLDER));
    // QDir matches name filters without regard to case unless told otherwise; here the extension
    // has to match exactly.
    maps.setFilter(QDir::Files | QDir::Readable | QDir::CaseSensitive);
    maps.setNameFilters({QStringLiteral("*") + QLatin1String(MAP_EXTENSION)});
    std::vector<std::string> names;
    const int extension = static_cast<int>(std::char_traits<char>::length(MAP_EXTENSION));
    for (const QString& file : maps.entryList()) {
        const std::string name = file.left(file.size() - extension).toStdString();
        // Longer names are left out because the OK button cuts the chosen name to MAP_NAME_KEPT
        // bytes and would then look for a different file.
        if (IsSafeMapName(name) && name.size() <= static_cast<size_t>(MAP_NAME_KEPT))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
    });
    return names;
}

NewGameDialog::NewGameDialog(Game& game, int mode, int proposedIsland, QWidget* parent)
    : QDialog(parent), game_(game), mode_(mode) {
    // Held while the dialog waits for an answer: a successful OK and a cancel both reset it,
    // whereas an OK that is refused leaves it in place.
    questionOpen_.emplace(game_);
    setWindowTitle(Text(TEXT_NEW_GAME_CAPTION + std::clamp(mode, 0, NEW_GAME_NETWORK)));
    setup_ = SetupOf(game_.rec);
    previewImage_ = QImage(PREVIEW_SIZE, PREVIEW_SIZE, QImage::Format_RGB32);
    previewImage_.fill(Qt::black);
    BuildControls();
    // The proposed number first, so that the preview below is built from it.
    islandBox_->blockSignals(true);
    // Shown counting from 1, so island 0 appears as "1"; the sum is done in long long so that the
    // largest int does not overflow. Signals are off because textChanged would already build a
    // preview, which the end of the constructor does.
    islandBox_->setText(QString::number(static_cast<long long>(proposedIsland) + 1));
    islandBox_->blockSignals(false);

    // In permanent network play the player has no say in the island: its controls and preview are
    // hidden and the random-island label takes their place.
    const bool permanent = game_.iNetworkStatus == NET_PERMANENT;
    for (QWidget* w : std::initializer_list<QWidget*>{islandNumber_, mapFile_, orLabel_, mapList_,
                                                      down_, up_, islandBox_})
        w->setVisible(!permanent);
    preview_->setVisible(!permanent);
    randomIsland_->setVisible(permanent);
    // A host cannot choose the number of humans; ShowPeopleInRoom sets it from the people present.
    if (game_.Hosting()) humansList_->setEnabled(false);

    for (int n = MIN_COLOURS; n <= MAX_COLOURS; ++n)
        coloursList_->addItem(QString::number(n));
    for (int n = 1; n <= MAX_COLOURS; ++n)
        humansList_->addItem(QString::number(n));
    // Item 0 stands for MIN_COLOURS, so this index selects MAX_COLOURS, the last item. The OK
    // button adds MIN_COLOURS back to the index.
    coloursList_->setCurrentIndex(MAX_COLOURS - MIN_COLOURS);
    humansList_->setCurrentIndex(0);

    mapList_->blockSignals(true);
    for (const std::string& name : ListMapNames(game_.programFolder))
        mapList_->addItem(QString::fromStdString(name));
    // With no maps the index is -1 and the current text is empty, which BuildPreviewFromMap takes
    // as nothing to read.
    mapList_->setCurrentIndex(mapList_->count() > 0 ? 0 : -1);
    mapList_->blockSignals(false);

    const int difficulty = std::clamp(setup_.difficulty, DIFFICULTY_BOTTOM, DIFFICULTY_TOP);
    levels_[DIFFICULTY_TOP - difficulty]->setChecked(true);
    timeBox_->setText(QString::number(ClampTimeLimit(setup_.timeLimit)));
    islandNumber_->setChecked(true);
    // Checking a radio button from code does not emit clicked, so the first preview has to be
    // built explicitly.
    BuildPreviewFromNumber();
}

// Does nothing unless this game is hosting. The count is clamped to the list, so 0 people still
// shows one human, at index 0.
void NewGameDialog::ShowPeopleInRoom(int people) {
    if (!game_.Hosting()) return;
    humansList_->setCurrentIndex(std::clamp(people, 1, MAX_COLOURS) - 1);
}

NewGameDialog::~NewGameDialog() = default;

// The English text is used only when one is given and the table lacks the number; otherwise the
// answer is whatever TextOf returns.
QString NewGameDialog::Text(int number, const char* english) const {
    if (english && !game_.texts.Has(number)) return QString::fromUtf8(english);
    return QString::fromUtf8(game_.TextOf(number));
}

// Creates and connects the controls but leaves the lists and boxes empty. The constructor fills
// them afterwards, so the handlers connected here can already run while it does.
void NewGameDialog::BuildControls() {
    auto* island = new QGroupBox(Text(TEXT_ISLAND_GROUP), this);
    auto* islandGrid = new QGridLayout(island);
    islandNumber_ = new QRadioButton(Text(TEXT_ISLAND_NUMBER), island);
    islandBox_ = new QLineEdit(island);
    islandBox_->setMaxLength(NUMBER_BOX_CHARS);
    islandBox_->setMaximumWidth(NUMBER_BOX_WIDTH);
    down_ = new QPushButton(QStringLiteral("<"), island);
    up_ = new QPushButton(QStringLiteral(">"), island);
    for (QPushButton* b : {down_, up_}) {
        // Push buttons in a QDialog are auto-default and would take the Enter key while focused;
        // switching that off leaves Enter to OK.
        b->setAutoDefault(false);
        b->setFixedWidth(STEP_BUTTON_WIDTH);
    }
    orLabel_ = new QLabel(Text(TEXT_OR), island);
    mapFile_ = new QRadioButton(Text(TEXT_USE_MAP), island);
    mapList_ = new QComboBox(island);
    mapList_->setMinimumWidth(MAP_LIST_MIN_WIDTH);
    randomIsland_ = new QLabel(QString::fromUtf8(RANDOM_ISLAND_TEXT), island);
    auto* previewWidget = new PreviewWidget(previewImage_, island);
    // DrawPreview casts this pointer back to PreviewWidget without a check, so it must not point
    // to any other kind of widget.
    preview_ = previewWidget;
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(islandBox_);
    numberRow->addWidget(down_);
    numberRow->addWidget(up_);
    numberRow->addStretch();
    islandGrid->addWidget(islandNumber_, 0, 0);
    islandGrid->addLayout(numberRow, 1, 0);
    islandGrid->addWidget(orLabel_, 2, 0);
    islandGrid->addWidget(mapFile_, 3, 0);
    islandGrid->addWidget(mapList_, 4, 0);
    islandGrid->addWidget(randomIsland_, 5, 0);
    islandGrid->addWidget(preview_, 0, 1, 6, 1, Qt::AlignCenter);
    auto* islandChoice = new QButtonGroup(this);
    islandChoice->addButton(islandNumber_);
    islandChoice->addButton(mapFile_);

    auto* players = new QGroupBox(Text(TEXT_PLAYERS_GROUP), this);
    auto* playersGrid = new QGridLayout(players);
    coloursList_ = new QComboBox(players);
    humansList_ = new QComboBox(players);
    playersGrid->addWidget(new QLabel(Text(TEXT_PLAYERS), players), 0, 0);
    playersGrid->addWidget(coloursList_, 0, 1);
    playersGrid->addWidget(new QLabel(Text(TEXT_HUMANS), players), 1, 0);
    playersGrid->addWidget(humansList_, 1, 1);

    auto* intelligence = new QGroupBox(Text(TEXT_INTELLIGENCE), this);
    auto* levelsBox = new QVBoxLayout(intelligence);
    auto* levelGroup = new QButtonGroup(this);
    for (int k = 0; k < LEVEL_BUTTONS; ++k) {
        levels_[k] = new QRadioButton(Text(TEXT_VERY_CLEVER - k), intelligence);
        levelGroup->addButton(levels_[k], k);
        levelsBox->addWidget(levels_[k]);
    }

    auto* time = new QGroupBox(Text(TEXT_TIME_GROUP), this);
    auto* timeRow = new QHBoxLayout(time);
    timeBox_ = new QLineEdit(time);
    timeBox_->setMaxLength(NUMBER_BOX_CHARS);
    timeBox_->setMaximumWidth(NUMBER_BOX_WIDTH);
    timeRow->addWidget(timeBox_);
    timeRow->addWidget(new QLabel(Text(TEXT_MINUTES), time));
    timeRow->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Text(TEXT_BUTTON_OK), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(TEXT_BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // OK closes the dialog only if accept reaches its end; a refused choice returns early and the
    // player can correct it.
    connect(buttons, &QDialogButtonBox::accepted, this, &NewGameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewGameDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(players);
    right->addWidget(intelligence);
    auto* top = new QHBoxLayout;
    top->addWidget(island, 1);
    top->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(time);
    main->addWidget(buttons);
    // Ties the window to the size its layout asks for, so the player cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Typing a number also selects the number option. That selection emits no clicked signal, so
    // the preview is not built a second time.
    connect(islandBox_, &QLineEdit::textChanged, this, [this] {
        BuildPreviewFromNumber();
        islandNumber_->setChecked(true);
    });
    connect(down_, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(up_, &QPushButton::clicked, this, [this] { Step(+1); });
    connect(islandNumber_, &QRadioButton::clicked, this, [this] { BuildPreviewFromNumber(); });
    connect(mapFile_, &QRadioButton::clicked, this, [this] { BuildPreviewFromMap(); });
    // activated comes only from a choice by the user, so filling the list from code does not
    // switch the dialog over to map files.
    connect(mapList_, &QComboBox::activated, this, [this] {
        BuildPreviewFromMap();
        mapFile_->setChecked(true);
    });
}

// Leaves the land of the typed island in previewLand_, which accept later tests for playability. A
// change of the number must therefore come through here before OK is handled.
void NewGameDialog::BuildPreviewFromNumber() {
    previewIsland_ = IslandOfTypedNumber(LeadingNumber(islandBox_->text().toStdString()), mode_);
    IslandLandCells(previewIsland_, previewLand_.data());
    DrawPreview();
}

void NewGameDialog::BuildPreviewFromMap() {
    const std::string name = mapList_->currentText().toStdString();
    if (!name.empty()) {
        const std::string path = MapFilePath(game_.programFolder, name);
        // A map that cannot be read leaves the preview as it was.
        if (!path.empty()) ReadMapFile(path, previewLand_.data());
    }
    DrawPreview();
}

void NewGameDialog::DrawPreview() {
    DrawIslandPreview(previewImage_, previewLand_);
    // Set on each draw, so a permanent network game never paints the preview.
    static_cast<PreviewWidget*>(preview_)->shown = game_.iNetworkStatus != NET_PERMANENT;
    preview_->repaint();
}

// Works on the island counted from 0 and writes it back counted from 1: "5" with +1 goes from 4 to
// 5 and shows "6". At either end the number stays put, and unreadable text counts as island 0.
void NewGameDialog::Step(int delta) {
    // The number shown stays a valid island of the mode.
    const int last = mode_ == NEW_GAME_CHALLENGE ? CHALLENGE_ISLAND_LAST : ISLAND_LAST;
    const int current = IslandOfTypedNumber(LeadingNumber(islandBox_->text().toStdString()), mode_);
    const int next = std::clamp(current + delta, 0, last);
    islandBox_->setText(QString::number(next + 1));
    // Setting the same text again does not signal a change: build all the same.
    BuildPreviewFromNumber();
    islandNumber_->setChecked(true);
}

void NewGameDialog::Tell(const QString& text) {
    QMessageBox::information(this, QStringLiteral("Vell"), text);
}

// Fills setup_ step by step: island or map, players, then time limit. A refusal returns before the
// base class closes the dialog; values already written do no harm, as the next OK sets them again.
void NewGameDialog::accept() {
    // The map option is hidden in permanent network play, so the number counts there whichever
    // button is checked.
    const bool byNumber = islandNumber_->isChecked() || game_.iNetworkStatus == NET_PERMANENT;
    if (byNumber) {
        setup_.island = IslandOfTypedNumber(LeadingNumber(islandBox_->text().toStdString()), mode_);
    } else {
        const std::string name = mapList_->currentText().toStdString().substr(0, MAP_NAME_KEPT);
        // A game on a map that cannot be read would start on a board of
        // nothing: say so and stay in the dialog.
        int cells[BOARD_SIZE];
        const std::string path = MapFilePath(game_.programFolder, name);
        // The file is read afresh instead of using previewLand_, which still holds the earlier
        // land if the preview could not read this map.
        if (path.empty() || !ReadMapFile(path, cells)) {
            Tell(Text(TEXT_MAP_UNREADABLE, MAP_UNREADABLE_ENGLISH));
            return;
        }
        if (!IsPlayableIsland(cells)) {
            Tell(Text(TEXT_MAP_UNPLAYABLE, MAP_UNPLAYABLE_ENGLISH));
            return;
        }
        setup_.mapName = name;
        // No numbered island: -1 goes with a map name, while numbered islands start at 0.
        setup_.island = -1;
    }
    int levelButton = 0;
    for (int k = 0; k < LEVEL_BUTTONS; ++k)
        if (levels_[k]->isChecked()) levelButton = k;
    // Button k (0 "Very Clever" .. 3 "Very Stupid") is level 3 - k.
    ChoosePlayers(game_, setup_, mode_ == NEW_GAME_CHALLENGE ? 1 : 0,
                  coloursList_->currentIndex() + MIN_COLOURS, humansList_->currentIndex() + 1,
                  LEVEL_TOP - levelButton);
    // A map was already tested above. For a number, previewLand_ holds the island's land, copied
    // here into the plain array that the test is given.
    if (byNumber) {
        int cells[BOARD_SIZE];
        std::copy(previewLand_.begin(), previewLand_.end(), cells);
        if (!IsPlayableIsland(cells)) {
            Tell(Text(TEXT_UNPLAYABLE_ISLAND));
            preview_->repaint();
            return;
        }
    }
    // Empty or unreadable text becomes 0, and larger values stop at TIME_LIMIT_LAST.
    setup_.timeLimit = ClampTimeLimit(LeadingNumber(timeBox_->text().toStdString()));
    questionOpen_.reset();
    // Only the host sends the notice, and only after every check has passed, so a refused OK
    // announces nothing.
    if (game_.iNetworkStatus == NET_HOST)
        game_.net->NetworkNotice(game_.TextOf(TEXT_NEW_GAME_NOTICE_HEADING),
                                 game_.TextOf(TEXT_NEW_GAME_NOTICE), NEW_GAME_NOTICE_KIND);
    QDialog::accept();
}

// Qt also sends Escape and the window's close box through reject, so questionOpen_ is released on
// those ways out as well as on Cancel.
void NewGameDialog::reject() {
    questionOpen_.reset();
    QDialog::reject();
}

} // namespace vell
