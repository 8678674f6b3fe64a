// The graphs window: a modeless window over the main window that draws one
// line per colour over the days of the game, for one of four measures
// (land, strength, income, largest province) chosen by tabs at its top.
// Its data are the day history of the game; the history itself is written
// by the game flow. The scale, the day labels and the drawing are plain
// functions so that they can be checked without a screen.
#pragma once

#include "model/Records.h"
#include "ui/render/ImageSet.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <vector>

namespace vell {

struct Game;

// The client area: 282 x 234 dialog units of the 8-point dialog font.
constexpr int GRAPHS_WIDTH = 423;
constexpr int GRAPHS_HEIGHT = 380;
// The measures, in tab order.
constexpr int GRAPH_LAND = 0;
constexpr int GRAPH_STRENGTH = 1;
constexpr int GRAPH_INCOME = 2;
constexpr int GRAPH_LARGEST = 3;
constexpr int GRAPH_MEASURES = 4;
// Texts: the caption, the four tab labels (in tab order), and the two
// messages shown instead of a graph.
constexpr int TEXT_GRAPHS_CAPTION = 5700;
constexpr int TEXT_GRAPH_TAB[GRAPH_MEASURES] = {5701, 5703, 5702, 5704};
constexpr int TEXT_GRAPHS_NO_GAME = 5710;
constexpr int TEXT_GRAPHS_NO_DAY = 5711;
// The graph area lies this far inside the left and right edges, below the
// tabs and above the day labels.
constexpr int GRAPH_MARGIN_X = 32;
constexpr int GRAPH_TOP = 36;
constexpr int GRAPH_BOTTOM_MARGIN = 36;
constexpr int GRAPH_TABS_X = 32;
constexpr int GRAPH_TABS_Y = 13;
constexpr int GRAPH_TAB_LINE_Y = 35;
// Day labels stand at least this many pixels apart.
constexpr int GRAPH_LABEL_SPACING = 20;
// A day-history value of -1 means "no value for this day".
constexpr int GRAPH_NO_VALUE = -1;
// Light grey background of the window.
constexpr QRgb GRAPH_BACKGROUND_RGB = 0xffc0c0c0;

// The measure `graph` of colour c on one day; negative income counts as 0.
int GraphValue(const DayStats& day, int graph, int colour);
// The last day shown: min(iDay, 299).
int GraphLastDay(int day);
// The largest value of the measure over the colours in play and days
// 0..lastDay, at least 0.
int GraphPeak(const Game& game, int graph, int lastDay);
// The top of the scale for a peak: peak + trunc(peak x 0.1 + 0.5) + 1.
int GraphScaleTop(int peak);
// The step between scale labels for a scale top.
int GraphScaleStep(int top);
// The values that get a scale label: 0, s, 2s, ... up to the top.
std::vector<int> GraphScaleValues(int top);
// The days k (0-based; the label shows k + 1) that get a day label when days
// 0..lastDay are shown in a client area w pixels wide.
std::vector<int> GraphLabelledDays(int lastDay, int w);
// The x of day k.
int GraphDayX(int k, int lastDay, int w);
// The tab under a click, or -1.
int GraphTabAt(int x, int y);
// Where the label of tab i may stand (inside the tab's edges, with a
// margin), and the widest label that fits there about its centre.
QRect GraphTabLabelSpan(int tab);
int GraphTabLabelRoom(int tab);

// Paints the whole client area into image (its size is the client size).
void DrawGraph(QImage& image, const Game& game, const FontSet& fonts, const QImage& tabs);

class GraphsWindow : public QDialog {
    Q_OBJECT
  public:
    GraphsWindow(Game& game, QWidget* parent = nullptr);

    // Redraws from the day history, the side colours and the texts, and repaints.
    void Refresh();
    const QImage& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Enter closes the window like Escape.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Game& game_;
    FontSet fonts_;
    QImage tabs_;
    QImage picture_;
};

// The toggle of "Show graphs" and of a click on the players box: opens the
// window over `parent` when none is open, else closes it. The window frees
// itself when it closes, which clears `window`.
void ToggleGraphs(QPointer<GraphsWindow>& window, QWidget* parent, Game& game);
// Opens the window unless it is open.
void OpenGraphs(QPointer<GraphsWindow>& window, QWidget* parent, Game& game);

} // namespace vell
