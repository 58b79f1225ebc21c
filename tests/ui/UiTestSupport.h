#pragma once

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <functional>

namespace uitest {

// Each test executable links one edition; TOLVO_TEST_FULL_EDITION says which.
constexpr bool kFullEdition = TOLVO_TEST_FULL_EDITION != 0;

inline QColor accent()
{
    return kFullEdition ? QColor(226, 128, 29) : QColor(8, 141, 242);
}

// Loads the console's translation for language ("zh_CN", "zh_TW", "en_US") from the build folder.
inline bool loadTranslation(QTranslator& translator, const char* language)
{
    return translator.load(QStringLiteral("simulation-") + QLatin1String(language),
                           QStringLiteral(TOLVO_QM_DIR));
}

// Colour distance small enough to absorb antialiasing at a sampled pixel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The descendant of `parent` with this object name, or null.
template <typename T = QWidget> T* child(const QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// A widget that counts its paint events, for tests of how often it repaints.
template <typename Widget> class PaintCounting : public Widget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Widget::paintEvent(event);
    }
};

// Runs `onModal` with the modal dialog once the blocking call started by the
// caller has shown it. Polls because the dialog appears only inside exec().
inline void whenModalShown(std::function<void(QWidget*)> onModal, int timeoutMs = 5000)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, onModal, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            delete clock;
            onModal(modal);
        } else if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            delete clock;
        }
    });
    poll->start();
}

}  // namespace uitest
