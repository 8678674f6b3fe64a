// Message boxes whose buttons are labelled from the loaded language file
// instead of Qt's own English texts, and the text numbers of those buttons
// that every dialog's own OK and Cancel use too.
#pragma once

#include "model/FrontEnd.h"

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vell {

class TextTable;

// Text numbers of the button captions (message boxes and dialogs alike).
constexpr int TEXT_BUTTON_OK = 1000;
constexpr int TEXT_BUTTON_CANCEL = 1001;
constexpr int TEXT_BUTTON_YES = 1005;
constexpr int TEXT_BUTTON_NO = 1006;

// The standard buttons of a question.
QMessageBox::StandardButtons StandardButtonsOf(Buttons buttons);
// The answer that a pressed standard button stands for.
Answer AnswerOfButton(int button);
// Gives OK, Yes, No and Cancel of the box the texts of the language file;
// buttons whose text the file lacks keep Qt's caption.
void LabelMessageBoxButtons(QMessageBox& box, const TextTable& texts);
// Shows a modal message box with labelled buttons and returns the answer.
// An information icon for OK alone, a question mark otherwise.
Answer AskWithTexts(QWidget* parent, const TextTable& texts, const QString& text,
                    const QString& caption, Buttons buttons,
                    QMessageBox::Icon okIcon = QMessageBox::Information);

} // namespace vell
