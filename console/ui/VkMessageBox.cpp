/*
 * Builds each box on the stack without a parent, gives it the shared style sheet and blocks in
 * exec() until the user answers.
 */
#include "VkMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Shared by both boxes; the second flag gives the dialog a thin, fixed-size frame on Windows.
const Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

QString messageBoxStyleSheet()
{
    return QStringLiteral("QWidget{background-color:#262827;color:#FFFFFF;}"
                          "QLabel{background-color:#262827;color:#FFFFFF;}"
                          "QPushButton{background-color:#2F4044;color:#FFFFFF;border:2px solid "
                          "#040404;border-radius:5px;padding:5px 15px;}"
                          "QPushButton:hover{background-color:#485668;color:#FFFFFF;border:2px solid "
                          "#B2D4FF;border-radius:5px;padding:5px 15px;}"
                          "QPushButton:pressed{background-color:#00A0EA;color:#FFFFFF;border:2px solid "
                          "#CCCCCC;border-radius:5px;padding:5px 15px;}");
}

int showWarningBox(QWidget*, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, nullptr, kBoxFlags);
    // The box starts without buttons, so adding OK here yields the pointer needed to replace its
    // caption.
    box.addButton(QMessageBox::Ok)->setText(QObject::tr("BtnOk"));
    box.setStyleSheet(messageBoxStyleSheet());
    return box.exec();
}

// defaultButton is a QMessageBox::StandardButton value passed as int and should be Yes or No, the
// two buttons present.
int askQuestionBox(QWidget*, const QString& title, const QString& text, int defaultButton,
                   const QString& yesText, const QString& noText)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, nullptr,
                    kBoxFlags);
    box.button(QMessageBox::Yes)->setText(yesText);
    box.button(QMessageBox::No)->setText(noText);
    box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    box.setEscapeButton(QMessageBox::No);
    box.setStyleSheet(messageBoxStyleSheet());
    // The result is the standard button's value, so callers compare with QMessageBox::Yes whatever
    // the captions say.
    return box.exec();
}
