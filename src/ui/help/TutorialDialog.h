// The tutorial: a modal dialog of eight pages, each a picture and a text,
// with Back, Next and Finish. The texts come from the language file each
// time the dialog opens; the pictures are made by TutorialPictures.
#pragma once

#include "ui/help/TutorialPictures.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>

class QTextEdit;
class QPushButton;

namespace vell {

struct Game;

// The client area: 213 x 262 dialog units of the 8-point dialog font; the
// text field at its top 199 x 95 units.
constexpr int TUTORIAL_WIDTH = 320;
constexpr int TUTORIAL_HEIGHT = 426;
constexpr int TUTORIAL_TEXT_WIDTH = 298;
constexpr int TUTORIAL_TEXT_HEIGHT = 154;
// The picture's top lies 102 pixels above 0.63 of the client height.
constexpr float TUTORIAL_PICTURE_Y_FACTOR = 0.63f;
constexpr int TUTORIAL_PICTURE_RAISE = 102;
// A page's text is set smaller, down to this size, rather than scrolled.
constexpr qreal TUTORIAL_SMALLEST_POINTS = 7.0;
constexpr qreal TUTORIAL_POINT_STEP = 0.5;

// Texts: the caption word and the three buttons.
constexpr int TEXT_TUTORIAL = 7000;
constexpr int TEXT_TUTORIAL_FINISH = 7001;
constexpr int TEXT_TUTORIAL_NEXT = 7002;
constexpr int TEXT_TUTORIAL_BACK = 7003;

// The caption of page p (0..7): "Tutorial 3 - <title>".
QString TutorialCaption(const Game& game, int page);
// The text of page p: its paragraphs, each made of texts joined directly,
// with a blank line between paragraphs.
QString TutorialBody(const Game& game, int page);

class TutorialDialog : public QDialog {
    Q_OBJECT
  public:
    TutorialDialog(const Game& game, const QImage& spriteSheet, QWidget* parent = nullptr);

    int Page() const { return page_; }
    void Next();
    void Back();
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* FinishButton() const { return finish_; }
    QTextEdit* TextField() const { return text_; }
    const QImage& Picture(int page) const { return pictures_[static_cast<size_t>(page)]; }
    // Where the page's picture stands in the client area.
    QPoint PictureTopLeft() const;

    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void ShowPage();
    // A smaller font for a page whose text would not fit the field.
    void FitText(const QString& body);

    const Game& game_;
    int page_ = 0;
    std::array<QImage, TUTORIAL_PAGES> pictures_;
    QTextEdit* text_ = nullptr;
    QFont baseFont_;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
};

// The tutorial over `parent`; returns when it is finished.
void OpenTutorial(QWidget* parent, const Game& game, const QImage& spriteSheet);

} // namespace vell
