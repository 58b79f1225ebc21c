/*
 * Draws a button and progress ring from two independent inputs: setState picks colours, caption
 * and font, while setProgressValue moves the arc and overwrites the caption with a percentage.
 * Since setState also replaces the caption, and clears progress in states 1 and 2, the order of
 * the two calls decides what is shown. resizeEvent supplies the geometry that painting and the
 * click test share.
 */
#include "VkCircleProgressForm.h"
#include "ui_VkCircleProgressForm.h"

#include "VkAccent.h"
#include "VkShellInstance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

VkCircleProgressForm::VkCircleProgressForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VkCircleProgressForm)
{
    ui->setupUi(this);
    gimbalSupport = VkShellInstance::instance().gimbalSupport;
    outerColor = QColor(228, 228, 228);
    innerColor = VkAccent::forEdition(gimbalSupport);
    // The arc keeps the accent colour, while setState turns the inner disk white in states 1 and
    // 2.
    arcColor = innerColor;
    progress = 0.0f;
    setState(1);
    // A view that connects centerClicked() while it is being built gets one
    // click shortly after start-up: that starts the first auto-open by itself.
    QTimer::singleShot(50, this, [this] { emit centerClicked(); });
}

VkCircleProgressForm::~VkCircleProgressForm()
{
    delete ui;
}

void VkCircleProgressForm::setProgressValue(float value)
{
    progress = value;
    // Rounded to whole percent, so 0.426 shows as "43%".
    const QString text = QString::number(double(value) * 100.0, 'f', 0) + QLatin1Char('%');
    if (text != centerText) {
        centerText = text;
        update();
    }
}

void VkCircleProgressForm::setState(int newState)
{
    state = newState;
    const QColor accent = VkAccent::forEdition(gimbalSupport);
    int pixelSize = 0;
    switch (newState) {
    case 0:
        innerColor = accent;
        centerText = tr("BtnAutoOpen");
        textColor = Qt::white;
        pixelSize = 28;
        break;
    case 1:
        progress = 0.0f;
        innerColor = Qt::white;
        centerText = QStringLiteral("0%");
        textColor = QColor(153, 153, 153);
        pixelSize = 33;
        break;
    case 2:
        innerColor = Qt::white;
        centerText = QStringLiteral("100%");
        textColor = accent;
        pixelSize = 33;
        // The finished state shows no arc, only the text.
        progress = 0.0f;
        break;
    default:
        return;
    }
    textFont = QFont(QStringLiteral("微软雅黑"));
    textFont.setPixelSize(pixelSize);
    update();
}

void VkCircleProgressForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(outerColor);
    p.drawEllipse(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
    p.setBrush(innerColor);
    p.drawEllipse(innerRect);

    p.setFont(textFont);
    p.setPen(textColor);
    p.drawText(innerRect, Qt::AlignCenter, centerText);

    // Whole degrees, with the fraction dropped: 0.43 gives 154.
    const int angle = int(360.0f * progress);
    QPainterPath sector;
    sector.moveTo(width() / 2, 0);
    sector.lineTo(width() / 2, ringWidth);
    // Qt counts angles counter-clockwise from three o'clock, so 90 is the top and the negative
    // sweep runs clockwise. The second arc returns along the outer edge to close the ring segment.
    sector.arcTo(innerRect, 90, -angle);
    sector.arcTo(QRectF(0, 0, width(), height()), 90 - angle, angle);
    sector.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(arcColor);
    p.drawPath(sector);
}

void VkCircleProgressForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const float r = float(std::min(width(), height())) / 6.0f;
    // A sixth of the shorter side, at most 20: a side of 90 gives 15, a side of 150 gives 20.
    ringWidth = r < 20.0f ? int(r) : 20;
    innerRect =
        QRect(QPoint(ringWidth, ringWidth), QPoint(width() - 1 - ringWidth, height() - 1 - ringWidth));
}

void VkCircleProgressForm::mousePressEvent(QMouseEvent* event)
{
    // The test uses the square around the inner disk, so its corners count as well.
    if (state == 0 && innerRect.contains(event->localPos().toPoint())) {
        state = 1;
        // The state changes before the signal, so a further press is ignored until the ring is
        // idle again.
        setState(1);
        emit centerClicked();
    }
    QWidget::mousePressEvent(event);
}
