/*
 * Turns one decoded flight into a single PNG with six charts laid out in two rows of three.
 * writePlot builds a panel with its axes, adds one thinned line per quantity, then scales the y
 * axis to what was added, so fit has to come after the last add. The finished charts go into views
 * inside an off-screen page, which is laid out, grabbed as a pixmap and saved. Qt parent ownership
 * ties the charts, axes and lines to that page, so nothing is deleted by hand.
 */
#include "FlightPlot.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

QT_CHARTS_USE_NAMESPACE

namespace CapturePlot {

namespace {

// A target for thinning, not a hard cap: the step in series() is a whole number, so 2999 samples
// still keep a step of 1.
constexpr int kMaxPoints = 1500;

// Picks every step-th sample and takes x from its t member, so any sample type with a numeric t
// works. value is called before series() returns and is not kept. The caller gets a series without
// an owner until add() hands it to a chart.
template <typename Sample>
QLineSeries* series(const std::vector<Sample>& samples, const QString& name,
                    const std::function<double(const Sample&)>& value)
{
    auto* s = new QLineSeries;
    s->setName(name);
    // 4500 samples give step 3 and 1500 points. With fewer than 1500 the division gives 0, and the
    // floor of 1 keeps the loop below moving.
    const size_t step = std::max<size_t>(1, samples.size() / kMaxPoints);
    QVector<QPointF> points;
    // One more than the quotient, because the first sample is taken too: 4501 samples at step 3
    // yield 1501 points.
    points.reserve(int(samples.size() / step + 1));
    for (size_t i = 0; i < samples.size(); i += step)
        points.append(QPointF(samples[i].t, value(samples[i])));
    s->replace(points);
    return s;
}

// Plain pointers into one chart. Once panel() and add() have run, the chart owns the axes and
// series, so copying a Panel copies handles and not the drawing.
struct Panel
{
    QChart* chart;
    QValueAxis* x;
    QValueAxis* y;
};

Panel panel(const QString& title, const QString& yTitle, double duration)
{
    Panel p;
    p.chart = new QChart;
    p.chart->setTitle(title);
    p.chart->legend()->setAlignment(Qt::AlignBottom);
    p.chart->setMargins(QMargins(4, 4, 4, 4));
    p.x = new QValueAxis;
    p.x->setTitleText(QStringLiteral("time (s)"));
    // An empty recording has duration 0, which would give an axis of no width; 1 s stands in for
    // it.
    p.x->setRange(0, duration > 0 ? duration : 1);
    p.x->setLabelFormat(QStringLiteral("%.0f"));
    p.x->applyNiceNumbers();
    p.y = new QValueAxis;
    p.y->setTitleText(yTitle);
    p.chart->addAxis(p.x, Qt::AlignBottom);
    p.chart->addAxis(p.y, Qt::AlignLeft);
    return p;
}

// A series can be attached to an axis once both belong to the same chart. panel() has added the
// axes already, so addSeries must come before the two attachAxis calls.
void add(Panel& p, QLineSeries* s)
{
    p.chart->addSeries(s);
    s->attachAxis(p.x);
    s->attachAxis(p.y);
}

// Fits the y axis to the series, with a little room.
void fit(Panel& p)
{
    // The infinities let the first point replace both bounds. Keeping the running value as first
    // argument of min and max also means a NaN sample leaves the bounds as they were.
    double lo = INFINITY, hi = -INFINITY;
    for (QAbstractSeries* a : p.chart->series())
        for (const QPointF& pt : static_cast<QLineSeries*>(a)->pointsVector()) {
            lo = std::min(lo, pt.y());
            hi = std::max(hi, pt.y());
        }
    // lo is still infinite when no series held a point; the panel then gets a 0 to 1 scale and
    // says so in its title.
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
        p.chart->setTitle(p.chart->title() + QStringLiteral(" (none recorded)"));
    }
    // 8 % of the span on each side, at least 0.5, so a flat line still gets a range: a constant
    // 100 is shown from 99.5 to 100.5 before the rounding to nice numbers.
    const double room = std::max(0.5, (hi - lo) * 0.08);
    p.y->setRange(lo - room, hi + room);
    p.y->applyNiceNumbers();
}

}  // namespace

// Returns false and sets error when the picture cannot be grabbed or saved; error is left alone on
// success. Streams without samples are no failure, their panels are drawn empty.
bool writePlot(const CaptureDecode::Decoded& d, const std::string& title, const std::string& path, int width,
               int height, std::string& error)
{
    using namespace CaptureDecode;
    const double T = d.durationS;
    // Lives on the stack and becomes the parent of every widget added to its layouts, so leaving
    // the function frees the whole page.
    QWidget page;
    page.setStyleSheet(QStringLiteral("background: white;"));
    auto* outer = new QVBoxLayout(&page);
    auto* heading = new QLabel(QString::fromStdString(title));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    outer->addWidget(heading);
    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);

    Panel altitude = panel(QStringLiteral("Altitude"), QStringLiteral("m"), T);
    add(altitude, series<SensorSample>(d.sensors, QStringLiteral("altitude"),
                                       [](const SensorSample& s) { return s.altitude; }));
    fit(altitude);

    Panel attitude = panel(QStringLiteral("Attitude"), QStringLiteral("degrees"), T);
    add(attitude, series<SensorSample>(d.sensors, QStringLiteral("pitch"),
                                       [](const SensorSample& s) { return s.pitch; }));
    add(attitude, series<SensorSample>(d.sensors, QStringLiteral("roll"),
                                       [](const SensorSample& s) { return s.roll; }));
    add(attitude, series<SensorSample>(d.sensors, QStringLiteral("heading"), [](const SensorSample& s) {
            // Folds 0..360 into -180..180 so the heading shares a scale with pitch and roll: 350
            // is drawn as -10, while 180 stays 180.
            return s.heading > 180 ? s.heading - 360 : s.heading;
        }));
    fit(attitude);

    Panel rates = panel(QStringLiteral("Body rates and climb"), QStringLiteral("degrees/s, m/s"), T);
    add(rates,
        series<SensorSample>(d.sensors, QStringLiteral("P"), [](const SensorSample& s) { return s.p; }));
    add(rates,
        series<SensorSample>(d.sensors, QStringLiteral("Q"), [](const SensorSample& s) { return s.q; }));
    add(rates,
        series<SensorSample>(d.sensors, QStringLiteral("R"), [](const SensorSample& s) { return s.r; }));
    // The recorded velocity is positive downwards, so the sign is turned: -2 m/s down is plotted
    // as a climb of 2.
    add(rates, series<SensorSample>(d.sensors, QStringLiteral("climb (m/s)"),
                                    [](const SensorSample& s) { return -s.velDown; }));
    fit(rates);

    Panel commands = panel(QStringLiteral("Commands"), QStringLiteral("motor pulse (us)"), T);
    for (int m = 0; m < 4; ++m)
        add(commands, series<CommandSample>(d.commands, QStringLiteral("motor %1").arg(m + 1),
                                            [m](const CommandSample& c) { return c.motor[m]; }));
    fit(commands);

    Panel gimbal = panel(QStringLiteral("Gimbal angles"), QStringLiteral("degrees"), T);
    add(gimbal,
        series<GimbalStatusSample>(d.gimbalStatus, QStringLiteral("yaw"), [](const GimbalStatusSample& g) {
            // The same fold as for the heading: a yaw of 270 is drawn as -90.
            return g.yaw > 180 ? g.yaw - 360 : g.yaw;
        }));
    add(gimbal, series<GimbalStatusSample>(d.gimbalStatus, QStringLiteral("pitch"),
                                           [](const GimbalStatusSample& g) { return g.pitch; }));
    // A yes/no value drawn as 10 or 0 so that it stands out on an axis in degrees. The tracker
    // samples have their own times and share just the time axis with the gimbal.
    add(gimbal, series<TrackerSample>(d.tracker, QStringLiteral("tracker lock (x10)"),
                                      [](const TrackerSample& t) { return t.state == 2 ? 10.0 : 0.0; }));
    fit(gimbal);

    Panel links = panel(QStringLiteral("Link rates"), QStringLiteral("packets/s"), T);
    // The datagrams each link relays; the serial sides carry the same
    // traffic in reads and writes of their own sizes.
    for (const auto& entry : d.ratesPerSecond) {
        const QString name = QString::fromStdString(entry.first);
        if (!name.contains(QLatin1String("-udp")))
            continue;
        auto* s = new QLineSeries;
        s->setName(QString(name).replace(QLatin1String("-udp"), QString()));
        // Whole seconds only: the last, partial one would read low.
        for (size_t i = 0; i + 1 < entry.second.size(); ++i)
            s->append(i + 0.5, entry.second[i]);
        add(links, s);
    }
    fit(links);
    // font() returns a copy, so the reduced font has to be set back on the legend.
    QFont small = links.chart->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    links.chart->legend()->setFont(small);

    // The order here is the place in the picture: index 4, the gimbal, lands in row 1, column 1.
    // The loop count and the 3 in the grid arithmetic go with this list.
    const Panel panels[] = {altitude, attitude, rates, commands, gimbal, links};
    for (int i = 0; i < 6; ++i) {
        auto* view = new QChartView(panels[i].chart);
        view->setRenderHint(QPainter::Antialiasing);
        grid->addWidget(view, i / 3, i % 3);
    }
    page.resize(width, height);
    // Must be set before show(): the page then gets its polish and layout without a window
    // appearing.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    // No event loop runs here, so the layout is forced now; otherwise the grab could catch widgets
    // that have not reached their final size.
    page.layout()->activate();
    const QPixmap picture = page.grab();
    // The format is named, so the file is a PNG whatever extension path carries.
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write the plot " + path;
        return false;
    }
    return true;
}

}  // namespace CapturePlot
