// The Network Game dialog; see NetworkGameDialog.h.
#include "ui/network/NetworkGameDialog.h"

#include "flow/GameFlow.h"
#include "flow/SaveAndOpen.h"
#include "formats/OptionsFile.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "protocol/Protocol.h"
#include "ui/dialogs/ColourChooser.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/network/NetworkPlay.h"
#include "ui/network/WaitingDialogs.h"
#include "ui/render/BuiltinPictures.h"
#include "ui/render/ImageSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace vell {

namespace {

// Layout in pixels of the 498 x 418 client area. The colour row lies where
// the swatch's formula puts it.
constexpr int MARGIN = 8;
constexpr int ROW_HEIGHT = 22;
constexpr int PUSH_BUTTON_HEIGHT = 28;
constexpr int LABEL_LEFT = 20;
constexpr int FIELD_LEFT = 221; // the swatch's left edge
constexpr int NAME_TOP = 28;
constexpr int COLOUR_BUTTON_LEFT = 340;
constexpr int COLOUR_BUTTON_WIDTH = 130;
constexpr int PLAYER_GROUP_HEIGHT = 86;
// The player group and a margin above and below it: 8 + 86 + 8.
constexpr int HALVES_TOP = 102;
constexpr int HALF_WIDTH = 225;
constexpr int HALVES_HEIGHT = 262;
// The right half starts at 8 + 225 + 32 = 265 and, in the width of 498, gets 498 - 8 - 265 = 225
// pixels, the same as the left.
constexpr int OR_WIDTH = 32;
constexpr int GROUP_INSET = 10;
constexpr int GROUP_TITLE_ROOM = 24;
constexpr int ADDRESS_LABEL_HEIGHT = 96;
// The list starts at 24 + 3 * 22 + 8 = 98 in its group and ends at 218; the Join button starts at
// 262 - 8 - 28 = 226, which leaves 8 pixels between them.
constexpr int LIST_HEIGHT = 120;
constexpr int HALF_BUTTON_WIDTH = 150;
constexpr int CANCEL_WIDTH = 100;
// The icons of the list: computer and person at y 1 of the picture.
constexpr int NETWORK_ICON_Y = 1;

} // namespace

// The height is a share of W, not of H, so the swatch keeps its proportions when only the height
// differs. BuildControls and paintEvent both call this, which keeps the colour row's controls in
// line with the painted swatch; fractions are cut off.
QRect SwatchRect(int W, int H) {
    return QRect(static_cast<int>(SWATCH_LEFT * W), static_cast<int>(SWATCH_TOP * H),
                 static_cast<int>(SWATCH_WIDTH * W), static_cast<int>(SWATCH_HEIGHT * W));
}

// The length is counted in QString's UTF-16 units, not bytes. A name of exactly
// PUBLIC_NAME_LONGEST units stays whole; a longer one is cut to PUBLIC_NAME_CUT units before the
// dots are added.
QString PublicGameName(const std::string& name) {
    const QString text = QString::fromUtf8(name);
    if (text.size() > PUBLIC_NAME_LONGEST)
        return text.left(PUBLIC_NAME_CUT) + QStringLiteral("...");
    return text;
}

QString PublicGameDay(const Game& game, int day) {
    // Day 0 or below means the game has not begun, and nothing is shown. Otherwise the blank at
    // the end keeps the number off the right edge, where paint aligns it.
    if (day <= 0) return QString();
    return QStringLiteral("  ") + UiText(game, TEXT_PUBLIC_DAY) + QLatin1Char(' ') +
           QString::number(day) + QLatin1Char(' ');
}

// The reason follows the address after a colon; ConnectFailure::Other has no text of its own and
// ends with a full stop. For NoAnswer, 2000 ms reads as 2 seconds, 2001 ms as 3, and 0 is raised
// to 1 ms and reads as 1.
QString ConnectFailureText(const Game& game, ConnectFailure reason, const QString& address,
                           int waitedMs) {
    constexpr int MS_PER_SECOND = 1000;
    const QString lead = UiText(game, TEXT_CONNECT_FAILED) + QLatin1Char(' ') + address;
    const QString space = QStringLiteral(" ");
    switch (reason) {
    case ConnectFailure::Refused:
        return lead + QStringLiteral(": ") + UiText(game, TEXT_CONNECT_REFUSED);
    case ConnectFailure::HostNotFound:
        return lead + QStringLiteral(": ") + UiText(game, TEXT_CONNECT_HOST_NOT_FOUND);
    case ConnectFailure::Unreachable:
        return lead + QStringLiteral(": ") + UiText(game, TEXT_CONNECT_UNREACHABLE);
    case ConnectFailure::NoAnswer:
        // Whole seconds, rounded up: a wait of a fraction says 1.
        return lead + QStringLiteral(": ") + UiText(game, TEXT_CONNECT_NO_ANSWER) + space +
               QString::number((std::max(waitedMs, 1) + MS_PER_SECOND - 1) / MS_PER_SECOND) +
               space + UiText(game, TEXT_SECONDS);
    case ConnectFailure::ClosedByHost:
        return lead + QStringLiteral(": ") + UiText(game, TEXT_CONNECT_CLOSED);
    case ConnectFailure::Other:
        break;
    }
    return lead + QLatin1Char('.');
}

QString BadAddressText(const Game& game, const std::string& address) {
    return UiText(game, TEXT_BAD_ADDRESS) + QStringLiteral(" ") + QString::fromStdString(address) +
           QStringLiteral("\n\n") + UiText(game, TEXT_ADDRESS_FORM);
}

// Any reason but PortTaken gets the general socket text, with the port but without the hint.
QString ListenFailureText(const Game& game, ListenFailure reason, int port) {
    if (reason == ListenFailure::PortTaken)
        return UiText(game, TEXT_PORT_TAKEN) + QStringLiteral(" ") + QString::number(port) +
               QStringLiteral("\n\n") + UiText(game, TEXT_PORT_TAKEN_HINT);
    return UiText(game, TEXT_NO_SOCKET) + QStringLiteral(" ") + QString::number(port);
}

// This string is both what JoinGame passes to Join and what RefreshPublicList compares to find a
// game again, so a change of its form affects both.
std::string PublicGameAddress(const LobbyGame& game) {
    std::string host = game.address;
    if (game.port == LOBBY_DEFAULT_GAME_PORT) return host;
    // An IPv6 address contains colons itself; the brackets keep them apart from the colon before
    // the port. At the default port no port is added and the host stays bare.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return host + ":" + std::to_string(game.port);
}

// ---- The public list's items ----

PublicGameDelegate::PublicGameDelegate(const Game& game, const std::vector<LobbyGame>& games,
                                       QObject* parent)
    : QStyledItemDelegate(parent), game_(game), games_(games),
      icons_(BuiltinPicture(BuiltinId::NetworkIcons)) {}

QSize PublicGameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), PUBLIC_ITEM_HEIGHT);
}

void PublicGameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const size_t row = static_cast<size_t>(index.row());
    // Also stops an invalid index: row -1 becomes a huge size_t.
    if (row >= games_.size()) return;
    const LobbyGame& g = games_[row];
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background =
        selected ? option.palette.color(QPalette::Highlight) : QColor::fromRgb(PUBLIC_BACKGROUND);
    const QRect r = option.rect;
    painter->fillRect(r, background);
    const bool begun = g.day > 0;
    const QRgb ink = selected ? (begun ? PUBLIC_SELECTED_IN_PROGRESS : PUBLIC_SELECTED_NOT_BEGUN)
                              : (begun ? PUBLIC_IN_PROGRESS : PUBLIC_NOT_BEGUN);
    int left = r.left();
    // One permanent game in the list gives every row an icon column, so that the names stay
    // aligned; without one the names start at the left.
    const bool icons = std::any_of(games_.begin(), games_.end(),
                                   [](const LobbyGame& x) { return x.permanent == 1; });
    if (icons) {
        QImage cell(PUBLIC_ICON_SIZE, PUBLIC_ICON_SIZE, QImage::Format_RGB32);
        // The icon is blitted through its mask, so the row's own background, highlighted or not,
        // shows around it.
        cell.fill(background);
        const int x = g.permanent == 1 ? NETWORK_ICON_COMPUTER_X : NETWORK_ICON_PERSON_X;
        BlitMasked(cell, 0, 0, icons_, QRect(x, NETWORK_ICON_Y, ICON_SIZE, ICON_SIZE), icons_,
                   QRect(x, ICON_MASK_Y, ICON_SIZE, ICON_SIZE));
        painter->drawImage(left, r.top(), cell);
        left += PUBLIC_ICON_SIZE;
    }
    // The view uses the same painter for other items, so the pen and font set here must not
    // remain.
    painter->save();
    painter->setPen(QColor::fromRgb(ink));
    painter->setFont(option.font);
    DrawTextTop(*painter, left + PUBLIC_NAME_LEFT, r.top() + PUBLIC_NAME_TOP,
                PublicGameName(g.name), TextAlign::Left);
    if (begun)
        DrawTextTop(*painter, r.right() + 1, r.top() + PUBLIC_NAME_TOP, PublicGameDay(game_, g.day),
                    TextAlign::Right);
    painter->restore();
}

// ---- The dialog ----

NetworkGameDialog::NetworkGameDialog(Game& game, NetworkPlay& play, QWidget* parent)
    : QDialog(parent), game_(game), play_(play) {
    // Stays set for the dialog's whole life; the destructor resets it however the dialog ends.
    game_.iQuestionOpen = 1;
    setWindowTitle(Text(TEXT_NETWORK_DIALOG_CAPTION));
    setFixedSize(NETWORK_DIALOG_WIDTH, NETWORK_DIALOG_HEIGHT);
    BuildControls();
    // The option arrays have a fixed size, and strnlen stops at OPTION_TEXT_CHARS even when no
    // zero byte is found before it.
    name_->setText(QString::fromUtf8(
        game_.options.playerName,
        static_cast<qsizetype>(strnlen(game_.options.playerName, OPTION_TEXT_CHARS))));
    address_->setText(QString::fromUtf8(
        game_.options.hostAddress,
        static_cast<qsizetype>(strnlen(game_.options.hostAddress, OPTION_TEXT_CHARS))));
    public_->setChecked(true);
    // Join only starts the attempt; its outcome comes through this signal.
    connect(&play_, &NetworkPlay::joinFinished, this, &NetworkGameDialog::JoinFinished);
    refresh_.setInterval(PUBLIC_LIST_REFRESH_MS);
    // The repeated fetches pass false for showErrors, so only the first one asks for errors to be
    // shown.
    connect(&refresh_, &QTimer::timeout, this, [this] { RefreshPublicList(false); });
    refresh_.start();
    // The first fetch once the dialog shows, so that it is on the screen
    // while the lobby answers.
    QTimer::singleShot(0, this, [this] { RefreshPublicList(true); });
    play_.SetSetupDialogOpen(true);
}

// Undoes what the constructor set in the game and in play_, both of which outlive the dialog.
NetworkGameDialog::~NetworkGameDialog() {
    refresh_.stop();
    game_.iQuestionOpen = 0;
    play_.SetSetupDialogOpen(false);
}

QString NetworkGameDialog::Text(int number) const {
    return UiText(game_, number);
}

void NetworkGameDialog::BuildControls() {
    const int W = NETWORK_DIALOG_WIDTH;
    auto* player = new QGroupBox(Text(TEXT_PLAYER_GROUP), this);
    player->setGeometry(MARGIN, MARGIN, W - 2 * MARGIN, PLAYER_GROUP_HEIGHT);
    const QRect swatch = SwatchRect(NETWORK_DIALOG_WIDTH, NETWORK_DIALOG_HEIGHT);
    auto* nameLabel = new QLabel(Text(TEXT_NAME_LABEL), this);
    nameLabel->setGeometry(LABEL_LEFT, NAME_TOP, FIELD_LEFT - LABEL_LEFT, ROW_HEIGHT);
    name_ = new QLineEdit(this);
    // One place is left for the terminating zero. The limit counts characters, though, and one may
    // take several bytes of UTF-8, so RememberTyped limits the bytes as well.
    name_->setMaxLength(static_cast<int>(OPTION_TEXT_CHARS) - 1);
    name_->setGeometry(FIELD_LEFT, NAME_TOP, COLOUR_BUTTON_LEFT + COLOUR_BUTTON_WIDTH - FIELD_LEFT,
                       ROW_HEIGHT);
    auto* colourLabel = new QLabel(Text(TEXT_COLOUR_LABEL), this);
    colourLabel->setGeometry(LABEL_LEFT, swatch.top(), FIELD_LEFT - LABEL_LEFT, ROW_HEIGHT);
    colour_ = new QPushButton(Text(TEXT_CHANGE_COLOUR), this);
    // Two pixels taller than the swatch above and below, which keeps the two centred on each
    // other.
    colour_->setGeometry(COLOUR_BUTTON_LEFT, swatch.top() - 2, COLOUR_BUTTON_WIDTH,
                         swatch.height() + 4);
    // The swatch is not a widget: update() makes paintEvent fill it again from the options.
    connect(colour_, &QPushButton::clicked, this, [this] {
        if (ChooseOwnColour(this, game_)) update();
    });

    // Hosting, left.
    auto* host = new QGroupBox(Text(TEXT_HOST_GROUP), this);
    host->setGeometry(MARGIN, HALVES_TOP, HALF_WIDTH, HALVES_HEIGHT);
    const std::string here = play_.LocalAddress();
    localAddress_ = new QLabel(
        QStringLiteral("%1:\n\n%2").arg(Text(TEXT_YOUR_ADDRESS), QString::fromStdString(here)),
        host);
    localAddress_->setAlignment(Qt::AlignCenter);
    localAddress_->setWordWrap(true);
    localAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    localAddress_->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM, HALF_WIDTH - 2 * GROUP_INSET,
                               ADDRESS_LABEL_HEIGHT);
    public_ = new QCheckBox(Text(TEXT_MAKE_PUBLIC), host);
    public_->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM + ADDRESS_LABEL_HEIGHT + MARGIN,
                         HALF_WIDTH - 2 * GROUP_INSET, 2 * ROW_HEIGHT);
    start_ = new QPushButton(Text(TEXT_START_GAME), host);
    start_->setGeometry((HALF_WIDTH - HALF_BUTTON_WIDTH) / 2,
                        HALVES_HEIGHT - MARGIN - PUSH_BUTTON_HEIGHT, HALF_BUTTON_WIDTH,
                        PUSH_BUTTON_HEIGHT);
    connect(start_, &QPushButton::clicked, this, &NetworkGameDialog::StartGame);

    auto* orLabel = new QLabel(Text(TEXT_OR), this);
    orLabel->setAlignment(Qt::AlignCenter);
    orLabel->setGeometry(MARGIN + HALF_WIDTH, HALVES_TOP + HALVES_HEIGHT / 2, OR_WIDTH, ROW_HEIGHT);

    // Joining, right.
    const int joinLeft = MARGIN + HALF_WIDTH + OR_WIDTH;
    auto* join = new QGroupBox(Text(TEXT_JOIN_GROUP), this);
    join->setGeometry(joinLeft, HALVES_TOP, W - MARGIN - joinLeft, HALVES_HEIGHT);
    const int inner = W - MARGIN - joinLeft - 2 * GROUP_INSET;
    auto* addressLabel = new QLabel(Text(TEXT_PRIVATE_ADDRESS), join);
    addressLabel->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM, inner, ROW_HEIGHT);
    // The connection below uses textEdited, which setText does not emit, so filling the field from
    // the options leaves the list alone.
    address_ = new QLineEdit(join);
    address_->setMaxLength(static_cast<int>(OPTION_TEXT_CHARS) - 1);
    address_->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM + ROW_HEIGHT, inner, ROW_HEIGHT);
    auto* publicLabel = new QLabel(Text(TEXT_PUBLIC_GAMES), join);
    publicLabel->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM + 2 * ROW_HEIGHT + MARGIN, inner,
                             ROW_HEIGHT);
    list_ = new QListWidget(join);
    list_->setGeometry(GROUP_INSET, GROUP_TITLE_ROOM + 3 * ROW_HEIGHT + MARGIN, inner, LIST_HEIGHT);
    // A view does not own its delegate; the list is given as the parent so that it is deleted with
    // it.
    list_->setItemDelegate(new PublicGameDelegate(game_, games_, list_));
    list_->setUniformItemSizes(true);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { JoinGame(); });
    // Typing an address leaves the public game chosen before.
    connect(address_, &QLineEdit::textEdited, this, [this] { list_->clearSelection(); });
    join_ = new QPushButton(Text(TEXT_JOIN_GAME), join);
    join_->setGeometry((W - MARGIN - joinLeft - HALF_BUTTON_WIDTH) / 2,
                       HALVES_HEIGHT - MARGIN - PUSH_BUTTON_HEIGHT, HALF_BUTTON_WIDTH,
                       PUSH_BUTTON_HEIGHT);
    connect(join_, &QPushButton::clicked, this, &NetworkGameDialog::JoinGame);

    // 102 + 262 + 8 = 372, so the bottom row ends at 400 of the 418 pixels.
    const int bottom = HALVES_TOP + HALVES_HEIGHT + MARGIN;
    status_ = new QLabel(this);
    status_->setGeometry(MARGIN, bottom, W - 3 * MARGIN - CANCEL_WIDTH, PUSH_BUTTON_HEIGHT);
    cancel_ = new QPushButton(Text(TEXT_DIALOG_CANCEL), this);
    cancel_->setGeometry(W - MARGIN - CANCEL_WIDTH, bottom, CANCEL_WIDTH, PUSH_BUTTON_HEIGHT);
    connect(cancel_, &QPushButton::clicked, this, &NetworkGameDialog::reject);
}

void NetworkGameDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    const Options& o = game_.options;
    p.fillRect(SwatchRect(width(), height()), QColor(o.ownRed, o.ownGreen, o.ownBlue));
}

void NetworkGameDialog::RefreshPublicList(bool showErrors) {
    // The choice is remembered by address because a game may come back in another row. The current
    // row alone is not enough: it remains after clearSelection, so the item must be selected too.
    // This has to be read before clear() deletes the items.
    const QString chosen = list_->currentRow() >= 0 && list_->currentItem()->isSelected()
                               ? list_->currentItem()->data(Qt::UserRole).toString()
                               : QString();
    play_.Lobby().List(showErrors);
    // The delegate looks games up by row number, so the items below must be added in the order of
    // games_, one for each game.
    games_ = play_.Lobby().Games();
    list_->clear();
    for (const LobbyGame& g : games_) {
        auto* item = new QListWidgetItem(QString::fromUtf8(g.name), list_);
        item->setData(Qt::UserRole, QString::fromStdString(PublicGameAddress(g)));
        item->setSizeHint(QSize(0, PUBLIC_ITEM_HEIGHT));
    }
    // The game chosen before stays chosen when it is still listed.
    for (int k = 0; k < list_->count() && !chosen.isEmpty(); ++k)
        if (list_->item(k)->data(Qt::UserRole).toString() == chosen) list_->setCurrentRow(k);
}

void NetworkGameDialog::Tell(const QString& text) {
    play_.Tell(text, QString::fromUtf8(PROGRAM_CAPTION));
}

// The name in the protocol's form. The check, hosting, joining and the saved options all take it
// from here, so they agree on one spelling.
std::string NetworkGameDialog::TypedName() const {
    return protocol::PlayerName(name_->text().toStdString());
}

bool NetworkGameDialog::CheckName() {
    if (!TypedName().empty()) return true;
    Tell(Text(TEXT_NAME_NEEDED));
    name_->setFocus();
    return false;
}

// Called only after hosting or joining has succeeded, so a failed attempt leaves the saved name
// and address as they were.
void NetworkGameDialog::RememberTyped() {
    Options& o = game_.options;
    const std::string name = TypedName();
    // Cut by bytes on a character boundary, so that strncpy below cannot split a character.
    const std::string address =
        protocol::CutUtf8(address_->text().trimmed().toStdString(), sizeof o.hostAddress - 1);
    // strncpy is kept off the last byte; zeroing the array first makes that byte the terminator
    // when the name fills the rest.
    std::memset(o.playerName, 0, sizeof o.playerName);
    std::strncpy(o.playerName, name.c_str(), sizeof o.playerName - 1);
    std::memset(o.hostAddress, 0, sizeof o.hostAddress);
    std::strncpy(o.hostAddress, address.c_str(), sizeof o.hostAddress - 1);
    WriteOptions(game_);
}

void NetworkGameDialog::SetBusy(bool busy) {
    connecting_ = busy;
    // Cancel is left out: it must stay usable to give up a Join that is waiting.
    for (QWidget* w :
         std::initializer_list<QWidget*>{name_, colour_, public_, start_, address_, list_, join_})
        w->setEnabled(!busy);
    status_->setText(busy ? Text(TEXT_CONNECTING) : QString());
}

bool NetworkGameDialog::MayReplaceLocalGame() {
    // The network game takes the place of a local game in progress: the
    // question of File, New first.
    if (game_.Networked() || game_.rec.iPlaying != 1) return true;
    const Answer a = AskQuestion(game_, game_.TextOf(TEXT_SAVE_FIRST), Buttons::YesNoCancel);
    if (a == Answer::Cancel) return false;
    // No goes on without saving. Yes goes on only when SaveGame returns 1; any other result keeps
    // the local game.
    return a != Answer::Yes || SaveGame(game_) == 1;
}

void NetworkGameDialog::StartGame() {
    // The name is checked first, so that nobody is asked about saving a game for an attempt that
    // cannot start.
    if (connecting_ || !CheckName() || !MayReplaceLocalGame()) return;
    // When hosting fails the dialog stays open with what was typed.
    if (!play_.Host(TypedName(), public_->isChecked())) return;
    RememberTyped();
    accept();
}

void NetworkGameDialog::JoinGame() {
    if (connecting_ || !CheckName()) return;
    std::string address = address_->text().trimmed().toStdString();
    QListWidgetItem* item = list_->currentItem();
    // A selected public game wins over the typed address. Typing clears the selection, so
    // whichever the player used last decides.
    if (item && item->isSelected()) address = item->data(Qt::UserRole).toString().toStdString();
    if (address.empty()) {
        Tell(Text(TEXT_ADDRESS_NEEDED));
        address_->setFocus();
        return;
    }
    if (!MayReplaceLocalGame()) return;
    // Set before Join, since JoinFinished ignores any result that arrives while connecting_ is
    // false. When Join returns false no answer is to be awaited, and the controls are released at
    // once.
    SetBusy(true);
    if (!play_.Join(address, TypedName())) SetBusy(false);
}

void NetworkGameDialog::JoinFinished(bool ok) {
    // Drops a result that no Join of this dialog is waiting for, such as one that comes after
    // reject has given up.
    if (!connecting_) return;
    SetBusy(false);
    if (!ok) return; // the reason has been shown; what was typed stays
    // Stores the text of the address field even when a public game from the list was joined.
    RememberTyped();
    accept();
}

void NetworkGameDialog::reject() {
    // Cancelling while a Join waits for its answer gives the Join up.
    if (connecting_) {
        // Cleared before Stop, so that a joinFinished sent while stopping is ignored and cannot
        // accept the dialog.
        connecting_ = false;
        play_.Stop();
    }
    QDialog::reject();
}

// True once a game is hosted or joined. The dialog lives on the stack, so its destructor has reset
// the open flags by the time the caller goes on.
bool ShowNetworkGameDialog(QWidget* parent, Game& game, NetworkPlay& play) {
    NetworkGameDialog dialog(game, play, parent);
    CentreOver(dialog, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vell
