/*
 * The slide runs inside paintEvent: the timer only requests repaints, and each paint during a
 * slide advances one frame until the last one flips checked and stops the timer. A click starts
 * this and announces the new state at once, before isChecked() reports it. The strip is built once
 * from the size, texts and colours present at the first paint, so setHeight, setTexts and
 * useDarkPalette belong before that.
 */
#include "SeekBar.h"

#include "VkAccent.h"
#include "VkShellInstance.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

SeekBar::SeekBar(QWidget* parent)
    : QLabel(parent)
    , leftText(QStringLiteral("On"))
    , rightText(QStringLiteral("Off"))
    , switchFont(new QFont(QStringLiteral("微软雅黑")))
    , leftTextColor(254, 254, 254)
    , rightTextColor(Qt::white)
{
    applyPalette(VkShellInstance::instance().gimbalSupport);
}

SeekBar::~SeekBar()
{
    delete switchFont;
    delete strip;
    delete maskPixmap;
    if (timer)
        timer->stop();
    delete timer;
}

void SeekBar::applyPalette(bool light)
{
    lightPalette = light;
    if (light) {
        backgroundColor = QColor(255, 255, 255);
        offColor = QColor(190, 190, 190);
        knobColor = QColor(245, 245, 245);
    } else {
        backgroundColor = QColor(41, 45, 49);
        offColor = QColor(102, 102, 102);
        knobColor = QColor(255, 255, 255);
    }
    onColor = light ? VkAccent::fullEdition() : VkAccent::flightEdition();
}

// The width leaves room for the knob plus half the height per character of the longer text. Height
// 30 with "On" and "Off" gives a 15-pixel font, width 30 + 3 x 15 = 75 and step (30 - 75) / 30 =
// -1.5.
void SeekBar::setHeight(double h)
{
    halfHeight = float(h * 0.5);
    if (int(halfHeight) > 0)
        switchFont->setPixelSize(int(halfHeight));
    const int n = std::max(leftText.length(), rightText.length());
    const double width = h + n * double(halfHeight);
    setFixedSize(int(width), int(h));
    step = float((h - width) / double(frameCount));
}

void SeekBar::setTexts(const QString& left, const QString& right)
{
    leftText = left;
    rightText = right;
    update();
}

void SeekBar::useDarkPalette()
{
    if (!lightPalette)
        return;
    applyPalette(false);
    update();
}

// The two states share the knob in the middle of the strip. For a 75 x 30 widget the strip is 120
// wide: off colour 0 to 59, on colour 60 to 119, and the knob over the seam from 45 to 75. Offset
// 0 shows the off state, and -45 shows the on state.
void SeekBar::buildStrip()
{
    const int w = width();
    const int h = height();
    const int half = h / 2;

    strip = new QPixmap(2 * w - h, h);
    strip->fill(Qt::transparent);
    {
        QPainter p(strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(*switchFont);
        p.setPen(QPen(Qt::transparent, 0));

        p.setBrush(offColor);
        p.drawRect(QRect(QPoint(0, 0), QPoint(w - half - 1, h - 1)));
        p.setPen(QPen(leftTextColor, 2));
        p.drawText(QRect(QPoint(0, 0), QPoint(w - h - 1, h - 1)), Qt::AlignCenter, leftText);

        p.setPen(QPen(Qt::transparent, 0));
        p.setBrush(onColor);
        p.drawRect(QRect(QPoint(w - half, 0), QPoint(strip->width() - 1, h - 1)));
        p.setBrush(knobColor);
        p.drawEllipse(QRect(w - h, 0, h, h));
        p.setPen(QPen(rightTextColor, 2));
        p.drawText(QRect(QPoint(w, 0), QPoint(2 * w - h - 1, h - 1)), Qt::AlignCenter, rightText);
    }

    maskPixmap = new QPixmap(w, h);
    maskPixmap->fill(Qt::transparent);
    QPainter m(maskPixmap);
    m.setRenderHint(QPainter::Antialiasing);
    m.setPen(Qt::NoPen);
    m.setBrush(Qt::black);
    // The radius is in pixels, so the ends are full half circles at height 30.
    m.drawRoundedRect(QRect(0, 0, w, h), 15, 15, Qt::AbsoluteSize);
}

void SeekBar::paintEvent(QPaintEvent*)
{
    if (!strip && width() != 0)
        buildStrip();
    if (!strip)
        return;

    const float w = float(width());
    const float h = float(height());
    float x = 0.0f;
    if (!animating) {
        x = checked ? h - w : 0.0f;
    } else if (checked) {
        // step is negative, so this climbs from h - w to 0: with the sizes above, frame 30 reaches
        // 0 and frame 31 ends the slide.
        x = (h - w) - float(frame) * step;
        if (x <= 0.0f) {
            offsetX = x;
            ++frame;
        } else {
            offsetX = 0.0f;
            animating = false;
            checked = false;
            timer->stop();
            x = 0.0f;
        }
    } else {
        x = float(frame) * step;
        // The opposite way, from 0 down to h - w, with the same number of frames.
        if (h - w <= x) {
            offsetX = x;
            ++frame;
        } else {
            offsetX = h - w;
            animating = false;
            checked = true;
            timer->stop();
            x = h - w;
        }
    }

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(int(x), 0, *strip);
    // Keeps the strip only where the mask is opaque, which rounds the corners. The background must
    // follow, painted behind what is left, or the mask would cut it too.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, *maskPixmap);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    p.fillRect(rect(), backgroundColor);
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || animating)
        return;
    pressPos = event->localPos();
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || animating)
        return;
    releasePos = event->localPos();
    // Any movement between press and release, however small, is a drag, not a click.
    if (releasePos.x() != pressPos.x() || releasePos.y() != pressPos.y())
        return;

    // Carries the state the switch is moving to; checked itself changes when the slide ends.
    emit onSeekBarClick(!checked);
    animating = true;
    // Frame 0 would repeat the resting position.
    frame = 1;
    if (!timer) {
        timer = new QTimer;
        connect(timer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    }
    // 300 / 30 gives a 10 ms interval.
    timer->setInterval(int(300 / frameCount));
    timer->start();
}
