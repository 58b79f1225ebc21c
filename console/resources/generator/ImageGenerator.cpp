// Draws the console's PNG images into the folder given as the first argument.
// The PNGs it produced are kept beside the .qrc; run it again only to redraw them.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include "VkAccent.h"

#include <functional>
#include <initializer_list>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRule(8, 141, 242);

// Button faces come in three looks: normal, hover (lighter) and pressed (darker);
// the disabled face is a muted blue.
enum class Look { Normal, Hover, Pressed, Disabled };

// Normal leaves the switch and takes the final return, which also gives the function a result for
// a value outside the enum.
QColor faceColor(Look look)
{
    switch (look) {
    case Look::Hover:
        return QColor(0, 170, 255);
    case Look::Pressed:
        return QColor(0, 106, 190);
    case Look::Disabled:
        return QColor(86, 128, 170);
    case Look::Normal:
        break;
    }
    return QColor(8, 141, 242);
}

// Title-bar buttons are white marks on a transparent ground; hover and pressed
// add a faint disk behind the mark so the state is visible on any title colour.
void titleButtonGround(QPainter& p, int size, Look look)
{
    if (look == Look::Normal)
        return;
    p.setPen(Qt::NoPen);
    // Alpha 51 of 255 is 20 % white for hover; any other look that gets here has 96, about 38 %.
    p.setBrush(QColor(255, 255, 255, look == Look::Hover ? 51 : 96));
    // The disk stays one pixel inside the image, so its smoothed edge is not cut off: for size 30
    // it spans 1 to 29.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
}

// Round caps reach half the pen width past each end point, 1.25 pixels for a 2.5 pen, so marks
// need that much room to the edge.
QPen whitePen(qreal width)
{
    QPen pen(kWhite, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// An open white line through the points.
void whiteStroke(QPainter& p, qreal width, std::initializer_list<QPointF> points)
{
    p.setPen(whitePen(width));
    // drawPath also fills, treating an open path as closed, so a brush left by squareFace would
    // fill the angle of the stroke.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // The list must hold at least one point, because the first is read without a check.
    path.moveTo(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo(*it);
    p.drawPath(path);
}

// Leaves the painter with no pen and the face colour as brush; callers set their own pen, and
// their own brush where it matters, before drawing the mark.
void squareFace(QPainter& p, int w, int h, Look look, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(faceColor(look));
    p.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
}

// The chevron is symmetric about x = 17, the middle of the 34-pixel logo; the point at (17, 15) is
// the notch that separates its two legs.
void drawLogo(QPainter& p)
{
    QPainterPath mark;
    mark.moveTo(17, 3);
    mark.lineTo(32, 27);
    mark.lineTo(24, 27);
    mark.lineTo(17, 15);
    mark.lineTo(10, 27);
    mark.lineTo(2, 27);
    mark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPath(mark);
}

// Application icon: the logo's chevron on the edition's accent colour.
void drawIcon(QPainter& p, const QColor& accent)
{
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 12, 12);
    p.save();
    // Moves the logo's middle from x = 17 to 32, the centre of the 64-pixel icon; restore() then
    // undoes the shift.
    p.translate(15, 16);
    drawLogo(p);
    p.restore();
}

void drawMinimize(QPainter& p, Look look)
{
    titleButtonGround(p, 30, look);
    p.setPen(whitePen(2.5));
    p.drawLine(QPointF(8, 16), QPointF(22, 16));
}

void drawExit(QPainter& p, Look look)
{
    titleButtonGround(p, 30, look);
    p.setPen(whitePen(2.5));
    p.drawLine(QPointF(9, 9), QPointF(21, 21));
    p.drawLine(QPointF(21, 9), QPointF(9, 21));
}

// A one-pixel rule on the middle row; the rest of the image is margin.
void drawRule(QPainter& p, int w, int h)
{
    // Integer division finds the middle row: 3 / 2 is row 1 and 5 / 2 is row 2.
    p.fillRect(QRect(0, h / 2, w, 1), kRule);
}

void drawPoint(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // Half a pixel stays free on each side of the 9-pixel image, which centres the dot at 4.5.
    p.drawEllipse(QRectF(0.5, 0.5, 8, 8));
}

void drawBack(QPainter& p)
{
    whiteStroke(p, 4, {{19, 5}, {7, 17}, {19, 29}});
}

void drawSearch(QPainter& p, Look look)
{
    squareFace(p, 36, 24, look, 3);
    p.setPen(whitePen(2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(12, 4, 10, 10));
    p.setPen(whitePen(2.5));
    // The handle starts on the rim of the lens: the circle has its centre at (17, 9) and radius 5,
    // and (20.5, 12.5) lies about 4.95 away.
    p.drawLine(QPointF(20.5, 12.5), QPointF(25, 18.5));
}

void drawArrowDown(QPainter& p, Look look)
{
    squareFace(p, 28, 24, look, 3);
    whiteStroke(p, 2.5, {{8.5, 9.5}, {14, 15}, {19.5, 9.5}});
}

// The pixel size comes from the caller because the three letters of OFF need a smaller size than
// ON to fit the same 42-pixel face.
void drawLetters(QPainter& p, Look look, const QString& letters, int pixelSize)
{
    squareFace(p, 42, 42, look, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A size in pixels keeps the letters independent of the screen's resolution, which a point
    // size would not.
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(kWhite);
    p.drawText(QRect(0, 0, 42, 42), Qt::AlignCenter, letters);
}

// One chain link: a rounded slot outline, drawn rotated by 45 degrees.
void chainLink(QPainter& p, QPointF centre)
{
    // Uses the caller's pen and brush. The save and restore pair keeps one link's shift and
    // rotation from adding to the next one's.
    p.save();
    p.translate(centre);
    p.rotate(-45);
    // The radius of 4 is half the slot's height, so both ends come out as half circles.
    p.drawRoundedRect(QRectF(-8, -4, 16, 8), 4, 4);
    p.restore();
}

void drawConnection(QPainter& p, Look look)
{
    squareFace(p, 42, 42, look, 4);
    p.setPen(whitePen(2.5));
    // The links overlap: their centres are about 12.7 apart and each is 16 long. With the face
    // brush still set, the second link would paint over the end of the first.
    p.setBrush(Qt::NoBrush);
    chainLink(p, QPointF(16.5, 25.5));
    chainLink(p, QPointF(25.5, 16.5));
}

void drawDisconnect(QPainter& p, Look look)
{
    squareFace(p, 42, 42, look, 4);
    p.setPen(whitePen(2.5));
    p.setBrush(Qt::NoBrush);
    // These centres are about 21.2 apart, more than the 16 of a link, so a gap opens between the
    // two halves.
    chainLink(p, QPointF(13.5, 28.5));
    chainLink(p, QPointF(28.5, 13.5));
    p.setPen(whitePen(2));
    // Four short ticks around the gap; the last two are the first two turned half a circle about
    // the centre (21, 21).
    p.drawLine(QPointF(18, 12), QPointF(19.5, 16));
    p.drawLine(QPointF(12, 18), QPointF(16, 19.5));
    p.drawLine(QPointF(30, 24), QPointF(26, 22.5));
    p.drawLine(QPointF(24, 30), QPointF(22.5, 26));
}

// One output file. The draw functions use fixed coordinates for their image, so a changed width or
// height needs the matching change in the drawing.
struct Image
{
    QString name;
    int width;
    int height;
    std::function<void(QPainter&)> draw;
};

QList<Image> images()
{
    QList<Image> list;
    list.append({QStringLiteral("logo.png"), 34, 32, drawLogo});
    // The suffix becomes part of the file name, and the pressed look is stored under "select".
    const struct
    {
        const char* suffix;
        Look look;
    } looks[] = {{"normal", Look::Normal}, {"hover", Look::Hover}, {"select", Look::Pressed}};
    for (const auto& l : looks) {
        const QString s = QString::fromLatin1(l.suffix);
        // The drawing lambdas copy this value because they are called from main, long after the
        // loop variable is gone.
        const Look look = l.look;
        auto add = [&list, &s](const QString& stem, int w, int h, std::function<void(QPainter&)> draw) {
            // Joins stem, look and extension, for example "minimize-load" and "hover" to
            // minimize-load-hover.png.
            list.append({stem + QLatin1Char('-') + s + QStringLiteral(".png"), w, h, std::move(draw)});
        };
        add(QStringLiteral("minimize-load"), 30, 30, [look](QPainter& p) { drawMinimize(p, look); });
        add(QStringLiteral("exit-load"), 30, 30, [look](QPainter& p) { drawExit(p, look); });
        add(QStringLiteral("search-load"), 36, 24, [look](QPainter& p) { drawSearch(p, look); });
        add(QStringLiteral("on-load"), 42, 42,
            [look](QPainter& p) { drawLetters(p, look, QStringLiteral("ON"), 17); });
        add(QStringLiteral("off-load"), 42, 42,
            [look](QPainter& p) { drawLetters(p, look, QStringLiteral("OFF"), 14); });
        add(QStringLiteral("connection-load"), 42, 42, [look](QPainter& p) { drawConnection(p, look); });
        add(QStringLiteral("disconnect-load"), 42, 42, [look](QPainter& p) { drawDisconnect(p, look); });
    }
    list.append({QStringLiteral("divider_little.png"), 410, 3, [](QPainter& p) { drawRule(p, 410, 3); }});
    list.append({QStringLiteral("divider.png"), 605, 5, [](QPainter& p) { drawRule(p, 605, 5); }});
    list.append({QStringLiteral("point.png"), 9, 9, drawPoint});
    list.append({QStringLiteral("back.png"), 28, 34, drawBack});
    list.append(
        {QStringLiteral("arrow_down.png"), 28, 24, [](QPainter& p) { drawArrowDown(p, Look::Normal); }});
    list.append(
        {QStringLiteral("arrow_down_hover.png"), 28, 24, [](QPainter& p) { drawArrowDown(p, Look::Hover); }});
    list.append({QStringLiteral("arrow_down_disable.png"), 28, 24,
                 [](QPainter& p) { drawArrowDown(p, Look::Disabled); }});
    list.append(
        {QStringLiteral("icon_full.png"), 64, 64, [](QPainter& p) { drawIcon(p, VkAccent::fullEdition()); }});
    list.append({QStringLiteral("icon_flight.png"), 64, 64,
                 [](QPainter& p) { drawIcon(p, VkAccent::flightEdition()); }});
    return list;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the folder or an image cannot be written, and 0
// when all images are saved. Images saved before a failure stay in the folder.
int main(int argc, char* argv[])
{
    // Qt needs the application object before fonts can be used to draw text.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: " << argv[0] << " OUTPUT_DIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << '\n';
        return 1;
    }
    for (const Image& image : images()) {
        QImage canvas(image.width, image.height, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the ground must be cleared before drawing on it.
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the canvas is saved.
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            image.draw(p);
        }
        const QString path = out.filePath(image.name);
        if (!canvas.save(path, "PNG")) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
