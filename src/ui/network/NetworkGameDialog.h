// The Network Game dialog: the player's name and own colour, hosting (this
// computer's address, "make the game public") and joining (a private
// game's address, or a game of the public list, refreshed every 30
// seconds). Start Game and Join are carried out by NetworkPlay; a failure
// is shown and the dialog stays open with what was typed. The public list
// is drawn by its own item painter (icons, day, colours of a game in
// progress or not yet begun).
#pragma once

#include "model/LobbyFormat.h"
#include "platform/TcpTransport.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTimer>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vell {

struct Game;
class NetworkPlay;

// The client area: 332 x 257 dialog units of the 8-point dialog font.
constexpr int NETWORK_DIALOG_WIDTH = 498;
constexpr int NETWORK_DIALOG_HEIGHT = 418;
// The own colour's swatch, in parts of the client width W and height H:
// left 0.445 W, top 0.135 H, width 0.21 W, height 0.045 W.
constexpr double SWATCH_LEFT = 0.445;
constexpr double SWATCH_TOP = 0.135;
constexpr double SWATCH_WIDTH = 0.21;
constexpr double SWATCH_HEIGHT = 0.045;
// The public list is fetched again this often while the dialog is open.
constexpr int PUBLIC_LIST_REFRESH_MS = 30000;
// Items of the public list: 16 pixels high; a 16 x 16 icon at the left
// when any listed game is permanent; the name 2 pixels in and 1 down.
constexpr int PUBLIC_ITEM_HEIGHT = 16;
constexpr int PUBLIC_ICON_SIZE = 16;
constexpr int PUBLIC_NAME_LEFT = 2;
constexpr int PUBLIC_NAME_TOP = 1;
// A name longer than this is cut to PUBLIC_NAME_CUT characters and "...".
constexpr int PUBLIC_NAME_LONGEST = 28;
constexpr int PUBLIC_NAME_CUT = 25;
// Text colours of the list: a game in progress (day above 0) and one not
// yet begun, selected and not.
constexpr QRgb PUBLIC_SELECTED_IN_PROGRESS = 0xffffffff;
constexpr QRgb PUBLIC_SELECTED_NOT_BEGUN = 0xff80ff80;
constexpr QRgb PUBLIC_IN_PROGRESS = 0xff000000;
constexpr QRgb PUBLIC_NOT_BEGUN = 0xff009000;
constexpr QRgb PUBLIC_BACKGROUND = 0xffffffff;

// Texts of the dialog.
constexpr int TEXT_NETWORK_DIALOG_CAPTION = 5202;
constexpr int TEXT_PLAYER_GROUP = 5300;
constexpr int TEXT_NAME_LABEL = 5301;
constexpr int TEXT_COLOUR_LABEL = 5302;
constexpr int TEXT_CHANGE_COLOUR = 5303;
constexpr int TEXT_HOST_GROUP = 5310;
constexpr int TEXT_MAKE_PUBLIC = 5311;
constexpr int TEXT_START_GAME = 5312;
constexpr int TEXT_OR = 5205;
constexpr int TEXT_JOIN_GROUP = 5320;
constexpr int TEXT_PRIVATE_ADDRESS = 5321;
constexpr int TEXT_PUBLIC_GAMES = 5322;
constexpr int TEXT_JOIN_GAME = 5323;
constexpr int TEXT_ADDRESS_NEEDED = 5326;
constexpr int TEXT_CONNECTING = 5327;
constexpr int TEXT_DIALOG_CANCEL = 1001;
// The caption of the socket messages, and their parts: "Could not connect
// to", the address and a reason (refused, no such host, no network, no
// answer within the seconds, closed, or none); an address that cannot be
// used, with a word on the form of one; a port that is taken, with what to
// do, or a socket that cannot be had. The parts are put together here, so
// that no text holds a format.
constexpr int TEXT_NETWORK_ERROR = 4050;
constexpr int TEXT_CONNECT_REFUSED = 4051;
constexpr int TEXT_CONNECT_HOST_NOT_FOUND = 4052;
constexpr int TEXT_CONNECT_UNREACHABLE = 4053;
constexpr int TEXT_CONNECT_NO_ANSWER = 4054;
constexpr int TEXT_CONNECT_CLOSED = 4055;
constexpr int TEXT_CONNECT_FAILED = 4056;
constexpr int TEXT_BAD_ADDRESS = 4057;
constexpr int TEXT_PORT_TAKEN = 4058;
constexpr int TEXT_NO_SOCKET = 4059;
constexpr int TEXT_SECONDS = 4061;
constexpr int TEXT_ADDRESS_FORM = 4062;
constexpr int TEXT_PORT_TAKEN_HINT = 4063;
// The word before the day of a public game in progress.
constexpr int TEXT_PUBLIC_DAY = 4060;

// The swatch's rectangle in a W x H client area (each product truncated).
QRect SwatchRect(int W, int H);
// The name as the list shows it: at most 28 characters, else 25 and "...".
QString PublicGameName(const std::string& name);
// The day text of a game in progress ("  day 5 ", the word from the
// language file), empty for day 0.
QString PublicGameDay(const Game& game, int day);
// The reasons of the socket messages in the language of the rest.
QString ConnectFailureText(const Game& game, ConnectFailure reason, const QString& address,
                           int waitedMs);
QString BadAddressText(const Game& game, const std::string& address);
QString ListenFailureText(const Game& game, ListenFailure reason, int port);
// The address to join a listed game at ("host" or "host:port").
std::string PublicGameAddress(const LobbyGame& game);

// Paints the items of the public list as the dialog describes them.
class PublicGameDelegate : public QStyledItemDelegate {
  public:
    PublicGameDelegate(const Game& game, const std::vector<LobbyGame>& games, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    const Game& game_;
    const std::vector<LobbyGame>& games_;
    QImage icons_;
};

class NetworkGameDialog : public QDialog {
    Q_OBJECT
  public:
    NetworkGameDialog(Game& game, NetworkPlay& play, QWidget* parent = nullptr);
    ~NetworkGameDialog() override;

    // Fetches the public games again (errors shown only when asked).
    void RefreshPublicList(bool showErrors);
    const std::vector<LobbyGame>& PublicGames() const { return games_; }
    // The two buttons.
    void StartGame();
    void JoinGame();
    // Waiting for the host to answer a Join.
    bool Connecting() const { return connecting_; }

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* AddressEdit() const { return address_; }
    QCheckBox* PublicCheck() const { return public_; }
    QListWidget* PublicList() const { return list_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* JoinButton() const { return join_; }

    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void BuildControls();
    void SetBusy(bool busy);
    void JoinFinished(bool ok);
    // The name as typed, cut once here (protocol::PlayerName): the same name
    // goes into the options, the connect attempt and the chat.
    std::string TypedName() const;
    bool CheckName();
    // Asks text 6000 (save first?) when a local game is in progress; false
    // on Cancel or when the save fails.
    bool MayReplaceLocalGame();
    void RememberTyped();
    void Tell(const QString& text);
    QString Text(int number) const;

    Game& game_;
    NetworkPlay& play_;
    std::vector<LobbyGame> games_;
    QTimer refresh_;
    bool connecting_ = false;

    QLineEdit* name_ = nullptr;
    QPushButton* colour_ = nullptr;
    QLabel* localAddress_ = nullptr;
    QCheckBox* public_ = nullptr;
    QPushButton* start_ = nullptr;
    QLineEdit* address_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* join_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
};

// The dialog over the main window; true when this program now hosts or
// has joined a game.
bool ShowNetworkGameDialog(QWidget* parent, Game& game, NetworkPlay& play);

} // namespace vell
