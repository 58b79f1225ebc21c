#pragma once
// Helpers for the tests that drive the real MainWindow: emulated serial
// devices on pseudo-terminals, the serial-port setting, and answering the
// modal boxes the window opens.

#include "LinkTestSupport.h"
#include "PtyPair.h"
#include "SerialPortCatalogue.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace controltest {

// Offers ports to auto-detection and the port search for the test's life.
class ExtraSerialPorts
{
public:
    explicit ExtraSerialPorts(const QStringList &ports)
    {
        qputenv(SystemSerialPortCatalogue::kExtraPortsVariable, ports.join(QLatin1Char(',')).toLocal8Bit());
    }
    ~ExtraSerialPorts() { qunsetenv(SystemSerialPortCatalogue::kExtraPortsVariable); }
};

// A device that keeps sending one pattern on a pty master, as the real ones do.
class EmulatedDevice
{
public:
    EmulatedDevice(int masterFd, QByteArray pattern, int periodMs = 20)
        : fd(masterFd), bytes(std::move(pattern)), worker([this, periodMs] {
              while (!stop) {
                  // A full buffer (nobody reading) just skips this round.
                  if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0 && errno != EAGAIN)
                      break;
                  std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
              }
          })
    {
    }
    ~EmulatedDevice()
    {
        stop = true;
        worker.join();
    }

private:
    int fd;
    QByteArray bytes;
    std::atomic<bool> stop{false};
    std::thread worker;
};

// An 8-byte tracker-board status frame: 0xBB, six bytes, the sum of the first seven.
inline QByteArray trackerStatusFrame()
{
    QByteArray f("\xBB\x01\x02\x03\x04\x05\x06", 7);
    uchar sum = 0;
    for (char c : f)
        sum = uchar(sum + uchar(c));
    return f.append(char(sum));
}

// A gimbal-line frame (length byte 60 or less): a gimbal command item.
inline QByteArray gimbalLineFrame()
{
    return makeFrame({{0x01, QByteArray(12, char(0x11))}});
}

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
                           std::function<void(QDialog *)> other = nullptr, bool retry = false)
        : answer(button), onOther(std::move(other)), retryOther(retry)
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
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        ModalSeen s;
        s.shown = 1;
        s.className = QLatin1String(modal->metaObject()->className());
        s.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            s.text = box->text();
            QAbstractButton *b = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
            if (!b)
                b = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                         : box->buttons().value(0);
            record(s);
            if (b)
                b->click();
            else
                box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (!(retryOther && dialog == lastOther))
                record(s);
            lastOther = dialog;
            if (onOther)
                onOther(dialog);
            else
                dialog->reject();
        }
    }
    void record(const ModalSeen &s)
    {
        all.append(s);
        seen = s;
        seen.shown = all.size();
    }

    QMessageBox::StandardButton answer;
    std::function<void(QDialog *)> onOther;
    bool retryOther = false;
    QDialog *lastOther = nullptr;
    QTimer poll;
};

} // namespace controltest
