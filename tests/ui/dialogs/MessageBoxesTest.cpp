// Message boxes label their buttons from the language file: German texts on
// every standard button of each kind of question, Qt's own caption where the
// file has no text, and the answers the buttons stand for.
#include "ui/dialogs/MessageBoxes.h"
#include "formats/LanguageFile.h"
#include "model/TextTable.h"
#include "support/TextGame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace vell {
namespace {

// Builds question boxes with the buttons of each kind, lets LabelMessageBoxButtons rewrite the
// captions from a text table, and reads them back through ButtonText. A box without the requested
// button yields "(none)" instead of a null dereference, so a missing button shows up as a failed
// comparison. The last test needs no box: it checks the mapping from Qt's buttons to answers
// directly.
QString ButtonText(QMessageBox& box, QMessageBox::StandardButton b) {
    QAbstractButton* button = box.button(b);
    return button ? button->text() : QStringLiteral("(none)");
}

TEST(MessageBoxes, ButtonsSpeakTheLoadedLanguage) {
    struct Case {
        const char* language;
        Buttons buttons;
        std::vector<std::pair<QMessageBox::StandardButton, const char*>> expected;
    };
    const Case cases[] = {
        {"German", Buttons::Ok, {{QMessageBox::Ok, "OK"}}},
        {"German", Buttons::YesNo, {{QMessageBox::Yes, "Ja"}, {QMessageBox::No, "Nein"}}},
        {"German",
         Buttons::YesNoCancel,
         {{QMessageBox::Yes, "Ja"}, {QMessageBox::No, "Nein"}, {QMessageBox::Cancel, "Abbrechen"}}},
        {"English",
         Buttons::YesNoCancel,
         {{QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Cancel, "Cancel"}}},
    };
    for (const Case& c : cases) {
        TextTable texts;
        // One file must load; otherwise the assert ends the whole test, since the captions below
        // would have no texts behind them.
        ASSERT_EQ(LoadLanguageFile(texts, test::SourceData(), c.language), 1) << c.language;
        QMessageBox box(QMessageBox::Question, "Vell", "?", StandardButtonsOf(c.buttons));
        LabelMessageBoxButtons(box, texts);
        // The loop below looks only at expected buttons, so the count is what catches an extra
        // one.
        EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(c.expected.size()));
        for (const auto& [button, text] : c.expected)
            EXPECT_EQ(ButtonText(box, button).toStdString(), text) << c.language;
    }
}

TEST(MessageBoxes, MissingTextsKeepQtsCaption) {
    TextTable texts;
    // Text 1005 labels Yes; the table has nothing for No.
    texts.LoadFromBytes("1005:Oui\n");
    QMessageBox box(QMessageBox::Question, "Vell", "?", StandardButtonsOf(Buttons::YesNo));
    // Read before labelling, because Qt's own caption can vary with platform and translation.
    const QString qtNo = ButtonText(box, QMessageBox::No);
    LabelMessageBoxButtons(box, texts);
    EXPECT_EQ(ButtonText(box, QMessageBox::Yes), "Oui");
    EXPECT_EQ(ButtonText(box, QMessageBox::No), qtNo);
}

TEST(MessageBoxes, AnswersOfTheButtons) {
    EXPECT_EQ(AnswerOfButton(QMessageBox::Yes), Answer::Yes);
    EXPECT_EQ(AnswerOfButton(QMessageBox::No), Answer::No);
    EXPECT_EQ(AnswerOfButton(QMessageBox::Cancel), Answer::Cancel);
    EXPECT_EQ(AnswerOfButton(QMessageBox::Ok), Answer::Ok);
}

} // namespace
} // namespace vell
