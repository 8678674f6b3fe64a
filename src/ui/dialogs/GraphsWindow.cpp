// The graphs window: scale, day labels, lines and tabs; see GraphsWindow.h.
#include "ui/dialogs/GraphsWindow.h"

#include "model/Game.h"
#include "ui/render/BuiltinPictures.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vell {

namespace {

// The top of the scale leaves a tenth of the peak free above it.
constexpr float SCALE_HEADROOM = 0.1f;
// Scale steps: 2 up to a top of 23, 5 up to 60, 10 below 120, 20 below
// 240, 50 below 600, else 100.
constexpr int STEP_2_LAST = 23, STEP_5_LAST = 60, STEP_10_BELOW = 120, STEP_20_BELOW = 240,
              STEP_50_BELOW = 600;
// The scale labels' right edge and their height above a tick; the ticks'
// length; the day labels' distance below the axis.
constexpr int SCALE_LABEL_RIGHT = 25;
constexpr int SCALE_LABEL_RAISE = 7;
constexpr int TICK_LENGTH = 3;
constexpr int DAY_LABEL_BELOW = 4;
// Tab labels: tab i is centred at 57 i + 62, 18 pixels from the top, and
// one pixel lower and to the right when it is not the raised tab.
constexpr int TAB_LABEL_X = 62;
constexpr int TAB_LABEL_Y = 18;
constexpr int TAB_LABEL_MARGIN = 3; // free pixels between a label and its tab's edges
// Clicks on the tabs: rows 14..35, tab i over x 33 + 57 i .. 88 + 57 i.
constexpr int TAB_CLICK_TOP = 14;
constexpr int TAB_CLICK_BOTTOM = 35;
constexpr int TAB_CLICK_LEFT = 33;
constexpr int TAB_CLICK_WIDTH = 55;

int ColoursShown(const Game& game) {
    return std::clamp(static_cast<int>(game.rec.iColours), 0, MAX_COLOURS);
}

int ValidGraph(int graph) {
    return graph >= 0 && graph < GRAPH_MEASURES ? graph : GRAPH_LAND;
}

} // namespace

int GraphValue(const DayStats& day, int graph, int colour) {
    if (colour < 0 || colour >= MAX_COLOURS) return GRAPH_NO_VALUE;
    switch (ValidGraph(graph)) {
    case GRAPH_STRENGTH:
        return day.strength[colour];
    case GRAPH_INCOME:
        return std::max<int>(0, day.income[colour]);
    case GRAPH_LARGEST:
        return day.largest[colour];
    default:
        break;
    }
    return day.hexes[colour];
}

int GraphLastDay(int day) {
    return std::clamp(day, 0, DAY_HISTORY - 1);
}

int GraphPeak(const Game& game, int graph, int lastDay) {
    int peak = 0;
    const int colours = ColoursShown(game);
    for (int k = 0; k <= GraphLastDay(lastDay); ++k)
        for (int n = 0; n < colours; ++n)
            peak = std::max(peak, GraphValue(game.dayStats[k], graph, n));
    return peak;
}

int GraphScaleTop(int peak) {
    peak = std::max(0, peak);
    return peak + static_cast<int>(static_cast<float>(peak) * SCALE_HEADROOM + 0.5f) + 1;
}

int GraphScaleStep(int top) {
    if (top <= STEP_2_LAST) return 2;
    if (top <= STEP_5_LAST) return 5;
    if (top < STEP_10_BELOW) return 10;
    if (top < STEP_20_BELOW) return 20;
    if (top < STEP_50_BELOW) return 50;
    return 100;
}

std::vector<int> GraphScaleValues(int top) {
    std::vector<int> values;
    const int step = GraphScaleStep(top);
    for (int u = 0; u <= top; u += step)
        values.push_back(u);
    return values;
}

int GraphDayX(int k, int lastDay, int w) {
    return k * (w - 2 * GRAPH_MARGIN_X) / std::max(1, lastDay) + GRAPH_MARGIN_X;
}

std::vector<int> GraphLabelledDays(int lastDay, int w) {
    std::vector<int> days;
    int r = 999; // so that day 1 is always labelled
    for (int k = 0; k <= lastDay; ++k) {
        r += (w - 2 * GRAPH_MARGIN_X) / (lastDay + 1);
        if (r > GRAPH_LABEL_SPACING) {
            r = 0;
            days.push_back(k);
        }
    }
    return days;
}

QRect GraphTabLabelSpan(int tab) {
    const int left = GRAPH_TABS_X + tab * GRAPH_TAB_STEP + 1;
    return QRect(left + GRAPH_TAB_BORDER_LEFT + TAB_LABEL_MARGIN, GRAPH_TABS_Y,
                 GRAPH_TAB_WIDTH - GRAPH_TAB_BORDER_LEFT - GRAPH_TAB_BORDER_RIGHT -
                     2 * TAB_LABEL_MARGIN,
                 GRAPH_TAB_STRIP_HEIGHT);
}

int GraphTabLabelRoom(int tab) {
    // The label is centred on the same point whether its tab is raised or
    // not (one pixel further right then): it must fit both ways.
    const QRect span = GraphTabLabelSpan(tab);
    const int centre = tab * GRAPH_TAB_STEP + TAB_LABEL_X;
    const int half = std::min(centre - span.left(), span.right() + 1 - (centre + 1));
    return 2 * std::max(0, half);
}

int GraphTabAt(int x, int y) {
    if (y < TAB_CLICK_TOP || y > TAB_CLICK_BOTTOM) return -1;
    for (int i = 0; i < GRAPH_MEASURES; ++i) {
        const int left = TAB_CLICK_LEFT + i * GRAPH_TAB_STEP;
        if (x >= left && x <= left + TAB_CLICK_WIDTH) return i;
    }
    return -1;
}

void DrawGraph(QImage& image, const Game& game, const FontSet& fonts, const QImage& tabs) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    image.fill(GRAPH_BACKGROUND_RGB);
    const GameRecord& rec = game.rec;

    auto message = [&](int text) {
        QPainter p(&image);
        p.setFont(fonts.fontButton);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine,
                   TextString(game.TextOf(text)));
    };
    if (rec.iPlaying == 0) return message(TEXT_GRAPHS_NO_GAME);
    if (rec.iDay <= 0) return message(TEXT_GRAPHS_NO_DAY);

    // The white line under the tabs, then the tabs over its left part.
    const int graph = ValidGraph(rec.iGraph);
    QPainter p(&image);
    p.setPen(QColor::fromRgb(WHITE_RGB));
    p.drawLine(GRAPH_MARGIN_X, GRAPH_TAB_LINE_Y, w - GRAPH_MARGIN_X, GRAPH_TAB_LINE_Y);
    p.end();
    BlitCopy(image, GRAPH_TABS_X, GRAPH_TABS_Y, tabs,
             QRect(0, graph * GRAPH_TAB_STRIP_STEP, GRAPH_TABS_WIDTH, GRAPH_TAB_STRIP_HEIGHT));
    p.begin(&image);
    p.setPen(QColor::fromRgb(BLACK_RGB));
    for (int i = 0; i < GRAPH_MEASURES; ++i) {
        const int shift = i == graph ? 0 : 1;
        const QString label = TextString(game.TextOf(TEXT_GRAPH_TAB[i]));
        // A label too wide for its tab is narrowed or set smaller.
        p.setFont(FitFontToWidth(fonts.fontSmall, label, GraphTabLabelRoom(i)));
        DrawTextTop(p, i * GRAPH_TAB_STEP + TAB_LABEL_X + shift, TAB_LABEL_Y + shift, label,
                    TextAlign::Centre);
    }
    p.setFont(fonts.fontSmall);

    const int last = GraphLastDay(rec.iDay);
    const int top = GraphScaleTop(GraphPeak(game, graph, last));
    const int bottom = h - GRAPH_BOTTOM_MARGIN;
    const int span = h - GRAPH_TOP - GRAPH_BOTTOM_MARGIN;

    // The lines, the last colour first so that colour 0 lies on top.
    const DrawingTools tools = CreateDrawingTools(rec);
    for (int n = ColoursShown(game) - 1; n >= 0; --n) {
        QPen pen = tools.pens[n];
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPoint at;
        for (int k = 0; k <= last; ++k) {
            const int x = GraphDayX(k, last, w);
            const int v = GraphValue(game.dayStats[k], graph, n);
            if (v == GRAPH_NO_VALUE) {
                if (k == 0) at = QPoint(x, bottom);
                continue;
            }
            const int y = static_cast<int>(static_cast<double>(top - v) * span / top) + GRAPH_TOP;
            if (k > 0) p.drawLine(at, QPoint(x, y));
            at = QPoint(x, y);
        }
    }

    p.setPen(QColor::fromRgb(BLACK_RGB));
    p.drawLine(GRAPH_MARGIN_X, GRAPH_TOP, GRAPH_MARGIN_X, bottom);
    p.drawLine(GRAPH_MARGIN_X, bottom, w - GRAPH_MARGIN_X, bottom);
    for (int u : GraphScaleValues(top)) {
        const int y = (top - u) * span / top;
        DrawTextTop(p, SCALE_LABEL_RIGHT, y + GRAPH_TOP - SCALE_LABEL_RAISE, QString::number(u),
                    TextAlign::Right);
        p.drawLine(GRAPH_MARGIN_X - TICK_LENGTH, y + GRAPH_TOP, GRAPH_MARGIN_X, y + GRAPH_TOP);
    }
    for (int k : GraphLabelledDays(last, w)) {
        const int x = GraphDayX(k, last, w);
        DrawTextTop(p, x + 1, bottom + DAY_LABEL_BELOW, QString::number(k + 1), TextAlign::Centre);
        p.drawLine(x, bottom, x, bottom + DAY_LABEL_BELOW);
    }
}

// ---- The window ----

GraphsWindow::GraphsWindow(Game& game, QWidget* parent) : QDialog(parent), game_(game) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(TextString(game.TextOf(TEXT_GRAPHS_CAPTION)));
    setFixedSize(GRAPHS_WIDTH, GRAPHS_HEIGHT);
    if (game.rec.iGraph < 0 || game.rec.iGraph >= GRAPH_MEASURES) game.rec.iGraph = GRAPH_LAND;
    fonts_ = CreateFonts();
    tabs_ = BuiltinPicture(BuiltinId::GraphTabs);
    picture_ = QImage(GRAPHS_WIDTH, GRAPHS_HEIGHT, QImage::Format_RGB32);
    DrawGraph(picture_, game_, fonts_, tabs_);
}

void GraphsWindow::Refresh() {
    // The language may have changed since the window opened.
    setWindowTitle(TextString(game_.TextOf(TEXT_GRAPHS_CAPTION)));
    DrawGraph(picture_, game_, fonts_, tabs_);
    update();
}

void GraphsWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void GraphsWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (game_.rec.iDay <= 0) {
        close();
        return;
    }
    const QPoint at = event->position().toPoint();
    const int tab = GraphTabAt(at.x(), at.y());
    if (tab < 0) return;
    game_.rec.iGraph = tab;
    Refresh();
}

void GraphsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OpenGraphs(QPointer<GraphsWindow>& window, QWidget* parent, Game& game) {
    if (window) return;
    window = new GraphsWindow(game, parent);
    if (parent) {
        const QRect area = parent->geometry();
        window->move(area.center() - QPoint(GRAPHS_WIDTH / 2, GRAPHS_HEIGHT / 2));
    }
    window->show();
}

void ToggleGraphs(QPointer<GraphsWindow>& window, QWidget* parent, Game& game) {
    if (window) {
        window->close();
        return;
    }
    OpenGraphs(window, parent, game);
}

} // namespace vell
