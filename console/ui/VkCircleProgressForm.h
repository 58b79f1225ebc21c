/*
 * Declares a widget whose look depends on a state number and a progress fraction, the latter
 * exposed as a property so that an animation can drive it.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace Ui {
class VkCircleProgressForm;
}

// Round auto-open button that doubles as a progress ring.
// States: 0 idle (accent disk, clickable), 1 running (percentage), 2 done ("100%").
class VkCircleProgressForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float progressValue READ progressValue WRITE setProgressValue)
public:
    explicit VkCircleProgressForm(QWidget* parent = nullptr);
    ~VkCircleProgressForm() override;

    float progressValue() const { return progress; }
    // Repaints only when the shown percentage changes.
    void setProgressValue(float value);
    // Values other than 0, 1 and 2 do not change the look.
    void setState(int newState);

    int currentState() const { return state; }
    int currentRingWidth() const { return ringWidth; }
    QRect currentInnerRect() const { return innerRect; }
    QString currentText() const { return centerText; }

signals:
    // Sent for a press in the idle state, and once by a timer 50 ms after construction.
    void centerClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Owned; deleted in the destructor.
    Ui::VkCircleProgressForm* ui;
    QColor outerColor;
    QColor innerColor;
    QColor arcColor;
    QString centerText;
    QColor textColor;
    QFont textFont;
    int ringWidth = 0;
    // Fraction of the full circle, 0 to 1.
    float progress = 0.0f;
    // Computed in resizeEvent and empty before the first one.
    QRect innerRect;
    int state = 1;
    bool gimbalSupport = false;
};
