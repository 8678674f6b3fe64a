// The tutorial dialog; see TutorialDialog.h.
#include "ui/help/TutorialDialog.h"

#include "model/Game.h"
#include "ui/render/FontFit.h"
#include "ui/render/ImageSet.h"

#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace vell {

namespace {

// The texts of a page: its title and its paragraphs (texts joined directly
// within a paragraph).
struct PageTexts {
    int title;
    std::vector<std::vector<int>> paragraphs;
};

const std::array<PageTexts, TUTORIAL_PAGES>& Pages() {
    static const std::array<PageTexts, TUTORIAL_PAGES> pages = {{
        {7100, {{7101, 7102}, {7103, 7104}}},
        {7200, {{7201, 7202}, {7203}}},
        {7300, {{7301, 7302, 7303}, {7304}}},
        {7400, {{7401, 7402}, {7403}}},
        {7500, {{7501}, {7502}}},
        {7600, {{7601, 7602, 7603, 7604}}},
        {7700, {{7701, 7702}, {7703, 7704}}},
        {7800, {{7801, 7802, 7803}}},
    }};
    return pages;
}

int ValidPage(int page) {
    return std::clamp(page, 0, TUTORIAL_PAGES - 1);
}

// The text field's place and the buttons' row at the bottom.
constexpr int TEXT_TOP = 8;
constexpr int BUTTON_WIDTH_PX = 88;
constexpr int BUTTON_HEIGHT_PX = 24;
constexpr int BUTTON_GAP = 4;
constexpr int BUTTON_FROM_BOTTOM = 36;

} // namespace

QString TutorialCaption(const Game& game, int page) {
    page = ValidPage(page);
    return QStringLiteral("%1 %2 - %3")
        .arg(TextString(game.TextOf(TEXT_TUTORIAL)))
        .arg(page + 1)
        .arg(TextString(game.TextOf(Pages()[static_cast<size_t>(page)].title)));
}

QString TutorialBody(const Game& game, int page) {
    QString body;
    const PageTexts& texts = Pages()[static_cast<size_t>(ValidPage(page))];
    for (size_t k = 0; k < texts.paragraphs.size(); ++k) {
        if (k > 0) body += QStringLiteral("\n\n");
        for (int number : texts.paragraphs[k])
            body += TextString(game.TextOf(number));
    }
    return body;
}

TutorialDialog::TutorialDialog(const Game& game, const QImage& spriteSheet, QWidget* parent)
    : QDialog(parent), game_(game) {
    setFixedSize(TUTORIAL_WIDTH, TUTORIAL_HEIGHT);
    for (int p = 0; p < TUTORIAL_PAGES; ++p)
        pictures_[static_cast<size_t>(p)] = TutorialPicture(p, game, spriteSheet);

    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    baseFont_ = text_->font();
    text_->setGeometry((TUTORIAL_WIDTH - TUTORIAL_TEXT_WIDTH) / 2, TEXT_TOP, TUTORIAL_TEXT_WIDTH,
                       TUTORIAL_TEXT_HEIGHT);

    // Next answers Enter and Finish answers Escape.
    const int y = TUTORIAL_HEIGHT - BUTTON_FROM_BOTTOM;
    const int left = (TUTORIAL_WIDTH - 3 * BUTTON_WIDTH_PX - 2 * BUTTON_GAP) / 2;
    back_ = new QPushButton(TextString(game.TextOf(TEXT_TUTORIAL_BACK)), this);
    next_ = new QPushButton(TextString(game.TextOf(TEXT_TUTORIAL_NEXT)), this);
    finish_ = new QPushButton(TextString(game.TextOf(TEXT_TUTORIAL_FINISH)), this);
    back_->setGeometry(left, y, BUTTON_WIDTH_PX, BUTTON_HEIGHT_PX);
    next_->setGeometry(left + BUTTON_WIDTH_PX + BUTTON_GAP, y, BUTTON_WIDTH_PX, BUTTON_HEIGHT_PX);
    finish_->setGeometry(left + 2 * (BUTTON_WIDTH_PX + BUTTON_GAP), y, BUTTON_WIDTH_PX,
                         BUTTON_HEIGHT_PX);
    next_->setDefault(true);
    back_->setAutoDefault(false);
    finish_->setAutoDefault(false);
    connect(back_, &QPushButton::clicked, this, &TutorialDialog::Back);
    connect(next_, &QPushButton::clicked, this, &TutorialDialog::Next);
    connect(finish_, &QPushButton::clicked, this, &QDialog::accept);

    ShowPage();
}

QPoint TutorialDialog::PictureTopLeft() const {
    return {(width() - TUTORIAL_PICTURE_WIDTH) / 2,
            static_cast<int>(static_cast<float>(height()) * TUTORIAL_PICTURE_Y_FACTOR) -
                TUTORIAL_PICTURE_RAISE};
}

void TutorialDialog::ShowPage() {
    setWindowTitle(TutorialCaption(game_, page_));
    FitText(TutorialBody(game_, page_));
    back_->setEnabled(page_ != 0);
    next_->setEnabled(page_ != TUTORIAL_PAGES - 1);
    // Enter goes on to Finish on the last page.
    (page_ == TUTORIAL_PAGES - 1 ? finish_ : next_)->setDefault(true);
    update();
}

void TutorialDialog::FitText(const QString& body) {
    // The largest font (down to the smallest allowed) at which the page fits
    // the field without a scroll bar. It is measured on a copy of the text so
    // that the field itself keeps wrapping at its own width: a page that does
    // not fit even then gets a vertical scroll bar and rewraps beside it
    // rather than running off to the right.
    const int frame = 2 * text_->frameWidth();
    QTextDocument measure;
    measure.setDocumentMargin(text_->document()->documentMargin());
    measure.setPlainText(body);
    measure.setTextWidth(TUTORIAL_TEXT_WIDTH - frame);
    bool fits = false;
    const QFont font = ShrinkToFit(
        baseFont_, TUTORIAL_SMALLEST_POINTS, TUTORIAL_POINT_STEP,
        [&](const QFont& f) {
            measure.setDefaultFont(f);
            return measure.size().height() <= TUTORIAL_TEXT_HEIGHT - frame;
        },
        &fits);
    // A scroll bar left over from the page before would narrow the field
    // and make a page that fits wrap onto one line too many.
    text_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    text_->setFont(font);
    text_->setPlainText(body);
}

void TutorialDialog::Next() {
    page_ = std::min(page_ + 1, TUTORIAL_PAGES - 1);
    ShowPage();
}

void TutorialDialog::Back() {
    page_ = std::max(page_ - 1, 0);
    ShowPage();
}

void TutorialDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(PictureTopLeft(), pictures_[static_cast<size_t>(page_)]);
}

void TutorialDialog::done(int result) {
    for (QImage& picture : pictures_)
        picture = QImage();
    QDialog::done(result);
}

void OpenTutorial(QWidget* parent, const Game& game, const QImage& spriteSheet) {
    TutorialDialog dialog(game, spriteSheet, parent);
    dialog.exec();
}

} // namespace vell
