#pragma once
// Helpers for the tests that drive the real MainWindow: the serial-port
// setting and answering the modal boxes the window opens.

#include "LinkTestSupport.h"
#include "PtyPair.h"
#include "SerialPortCatalogue.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace controltest {

// Offers ports to auto-detection and the port search for the test's life.
class ExtraSerialPorts
{
public:
    explicit ExtraSerialPorts(const QStringList& ports)
    {
        qputenv(SystemSerialPortCatalogue::kExtraPortsVariable, ports.join(QLatin1Char(',')).toLocal8Bit());
    }
    ~ExtraSerialPorts() { qunsetenv(SystemSerialPortCatalogue::kExtraPortsVariable); }
};

// What a modal box showed before the test answered it.
struct ModalSeen
{
    int shown = 0;
    QString className;
    QString title;
    QString text;
};

// Answers every modal dialog that appears while alive: message boxes with
// `button` (the default/only button when NoButton), other dialogs through
// `other` (rejected when empty). Records what each box showed.
class ModalAnswerer
{
public:
    // With `retry`, a dialog that `other` left open is handed to it again on
    // the next round without being counted twice.
    explicit ModalAnswerer(QMessageBox::StandardButton button = QMessageBox::NoButton,
                           std::function<void(QDialog*)> other = nullptr, bool retry = false)
        : answer(button)
        , onOther(std::move(other))
        , retryOther(retry)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] { check(); });
        poll.start();
    }

    ModalSeen seen;
    QList<ModalSeen> all;

private:
    void check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        ModalSeen s;
        s.shown = 1;
        s.className = QLatin1String(modal->metaObject()->className());
        s.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.text = box->text();
            QAbstractButton* b = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
            if (!b)
                b = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                         : box->buttons().value(0);
            record(s);
            if (b)
                b->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (!(retryOther && dialog == lastOther))
                record(s);
            lastOther = dialog;
            if (onOther)
                onOther(dialog);
            else
                dialog->reject();
        }
    }
    void record(const ModalSeen& s)
    {
        all.append(s);
        seen = s;
        seen.shown = all.size();
    }

    QMessageBox::StandardButton answer;
    std::function<void(QDialog*)> onOther;
    bool retryOther = false;
    QDialog* lastOther = nullptr;
    QTimer poll;
};

}  // namespace controltest
