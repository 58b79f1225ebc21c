#pragma once

#include <QColor>
#include <QLabel>
#include <QPointF>
#include <QString>

class QFont;
class QPixmap;
class QTimer;

// Two-state slide switch. Both states are pre-drawn side by side on one strip
// at the first paint; a click slides the strip across in frameCount steps.
class SeekBar : public QLabel
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);
    ~SeekBar() override;

    // Fixes the size from the height and the texts present now.
    void setHeight(double h);
    void setTexts(const QString& left, const QString& right);
    void useDarkPalette();

    bool isChecked() const { return checked; }
    bool isAnimating() const { return animating; }
    bool usesLightPalette() const { return lightPalette; }
    QString leftLabel() const { return leftText; }
    QString rightLabel() const { return rightText; }

signals:
    void onSeekBarClick(bool open);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildStrip();
    void applyPalette(bool light);

    float frameCount = 30.0f;
    QString leftText;
    QString rightText;
    bool checked = true;
    bool animating = false;
    float halfHeight = 0.0f;
    QPixmap* strip = nullptr;
    QPixmap* maskPixmap = nullptr;
    QFont* switchFont = nullptr;
    QPointF pressPos;
    QPointF releasePos;
    float offsetX = 0.0f;
    float step = 0.0f;
    int frame = 0;
    QTimer* timer = nullptr;
    bool lightPalette = true;
    QColor backgroundColor;
    QColor offColor;
    QColor knobColor;
    QColor onColor;
    QColor leftTextColor;
    QColor rightTextColor;
};
