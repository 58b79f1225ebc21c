#pragma once

#include <QString>

class QWidget;

// Modal message boxes in the console's dark style. The boxes are top-level
// dialogs: the parent is accepted for the callers' convenience and not used.

// Warning with one OK button titled QObject::tr("BtnOk"); returns the modal result.
int showWarningBox(QWidget* parent, const QString& title, const QString& text);

// Yes/No question; returns QMessageBox::Yes or QMessageBox::No. Escape and the
// close button answer No.
int askQuestionBox(QWidget* parent, const QString& title, const QString& text, int defaultButton,
                   const QString& yesText, const QString& noText);

// The style sheet every such box carries.
QString messageBoxStyleSheet();
