// Message boxes with the language texts: the buttons of a question, the
// answer of the button pressed, and the buttons labelled from the text table.
#include "ui/dialogs/MessageBoxes.h"

#include "model/TextTable.h"

#include <QAbstractButton>

#include <utility>

namespace vell {

namespace {
constexpr std::pair<QMessageBox::StandardButton, int> BUTTON_TEXTS[] = {
    {QMessageBox::Ok, TEXT_BUTTON_OK},
    {QMessageBox::Yes, TEXT_BUTTON_YES},
    {QMessageBox::No, TEXT_BUTTON_NO},
    {QMessageBox::Cancel, TEXT_BUTTON_CANCEL}};
} // namespace

QMessageBox::StandardButtons StandardButtonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

Answer AnswerOfButton(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        break;
    }
    return Answer::Ok;
}

void LabelMessageBoxButtons(QMessageBox& box, const TextTable& texts) {
    for (const auto& [button, number] : BUTTON_TEXTS)
        if (QAbstractButton* b = box.button(button); b && texts.Has(number))
            b->setText(QString::fromUtf8(texts.TextOf(number)));
}

Answer AskWithTexts(QWidget* parent, const TextTable& texts, const QString& text,
                    const QString& caption, Buttons buttons, QMessageBox::Icon okIcon) {
    QMessageBox box(buttons == Buttons::Ok ? okIcon : QMessageBox::Question, caption, text,
                    StandardButtonsOf(buttons), parent);
    LabelMessageBoxButtons(box, texts);
    const int pressed = box.exec();
    // Closing a question with the window's close box counts as its way out.
    if (buttons == Buttons::YesNo && pressed != QMessageBox::Yes) return Answer::No;
    return AnswerOfButton(pressed);
}

} // namespace vell
