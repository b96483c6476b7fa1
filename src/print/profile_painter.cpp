/*
 * Lays out and paints a pipe's long profile (ground line, pipes with invert, crown and water,
 * manhole shafts, grid, level and chainage ticks, labels and legend) and writes it as SVG, PNG or
 * PDF. layoutIn builds a ProfileScene: it first picks a scale that fits the window of reaches both
 * ways, then places every item through the scene's ProfileFrame, which maps chainage and level to
 * device units, and last places the labels clear of the rest. layoutLongProfile runs it again with
 * the unused height taken off, so that the drawing sits centred; paintLongProfile only draws a
 * finished scene. Pictures take their size from longProfileImageSize, PDFs split long paths into
 * parts by longProfilePages, and writeLongProfile picks the format from the extension and saves
 * through files::saveFileSafely.
 */
#include "print/profile_painter.h"

#include "files/safe_save.h"
#include "print/calculation_sheet.h"
#include "print/label_placement.h"
#include "print/page_text.h"
#include "print/sheet_texts.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tubrix::print {

namespace {

using drawing::LongProfile;
using drawing::ProfileManhole;
using drawing::ProfileReach;
using sheet::Language;

const QColor kGroundColor(130, 90, 45);
const QColor kCrownColor(80, 80, 120);
const QColor kInvertColor(25, 25, 35);
const QColor kWaterColor(25, 105, 210);
const QColor kWaterFill(165, 200, 245);
const QColor kPipeFill(233, 233, 239);
const QColor kShaftColor(80, 80, 90);
const QColor kGridColor(224, 227, 233);
const QColor kTextColor(30, 30, 30);
// Drop manholes and reaches that fail a check take this colour in their labels.
const QColor kFailingColor(185, 30, 30);
constexpr double kLabelGap = 2; // the least room around a label

// The pictures' text, in pixels; the PDF's, in points.
constexpr int kImagePixels = 13;
// Text on PDF pages in points, so that it prints at the same size at any page size.
constexpr double kPagePoints = 8;
constexpr double kPageMargin = 28; // points

// A picture gives each reach this much room, within these widths, and the
// levels at most this height (pixels): 200 reaches at 120 pixels. Past
// 25 million pixels (100 MB as an image) it is drawn smaller; past 4
// million, a PNG has the picture's pixels rather than twice as many.
constexpr double kImageReachWidth = 120;
constexpr double kImageLeastWidth = 720;
constexpr double kImageMostWidth = 24000;
constexpr double kImageMostHeight = 2400;
constexpr double kImageMostPixels = 25e6;
constexpr double kDoubledPngPixels = 4e6;

// Reaches on a PDF page: one A4 page, one A3 page, then A3 pages.
constexpr size_t kA4Reaches = 8;
// Past kA4Reaches reaches, a path goes on A3 pages with at most this many reaches each.
constexpr size_t kA3Reaches = 13;

// Indexes kWriteTexts, whose rows follow this order.
enum class WriteText { NoFormat, NotWritten };

// In the order of WriteText.
constexpr sheet::Texts kWriteTexts[] = {
    {"%1: la extensión del archivo no es .svg, .png ni .pdf", "%1: the file's extension is not .svg, .png or .pdf"},
    {"No se ha podido escribir %1 (un archivo anterior queda como estaba)",
     "%1 could not be written (any old file there is left as it was)"},
};

// The message in the profile's language, with %1 replaced by the path.
std::string writeText(WriteText which, Language language, const std::string& path)
{
    return sheet::filledIn(sheet::textIn(kWriteTexts[static_cast<int>(which)], language), {path});
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QFont scaled(const QFont& font, double factor, bool bold = false)
{
    QFont f = font;
    if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    else
        f.setPointSizeF(font.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

// Pictures use a pixel size, which layoutFont leaves as it is, so a picture's text does not depend
// on any screen's resolution.
QFont textFont(bool page)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    if (page)
        f.setPointSizeF(kPagePoints);
    else
        f.setPixelSize(kImagePixels);
    return f;
}

// "Ág" has both an accent above and a descender, so the height covers the tallest and the deepest
// letters.
double lineHeight(const QFont& font, const QPaintDevice* device)
{
    return textSize(QStringLiteral("Ág"), font, device, 0, 0).height();
}

// The least of 1, 2 and 5 times a power of ten that is at least `least`.
double roundStep(double least)
{
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * decade >= least * (1 - 1e-12))
            return factor * decade;
    return 10 * decade;
}

// The reaches and manholes a part draws, and the chainages and levels they
// span.
struct Window {
    size_t first = 0, last = 0; // reaches [first, last), manholes [first, last]
    double start = 0, end = 0;  // chainage (m)
    double low = 0, high = 0;   // level (m)
};

// Needs at least one reach and one more manhole than reaches; both callers check this before
// calling. The part is clamped to the profile, so a first index past the end starts at the last
// reach.
Window windowOf(const LongProfile& profile, const ProfilePart& part)
{
    Window w;
    const size_t count = profile.reaches.size();
    w.first = std::min(part.first, count - 1);
    w.last = w.first + std::min(part.count, count - w.first);
    w.start = profile.manholes[w.first].chainage;
    w.end = profile.manholes[w.last].chainage;
    w.low = w.high = profile.manholes[w.first].ground;
    for (size_t k = w.first; k <= w.last; ++k) {
        const ProfileManhole& m = profile.manholes[k];
        w.high = std::max(w.high, m.ground);
        // A manhole without a finite invert counts only by its ground level.
        w.low = std::min({w.low, m.ground, std::isfinite(m.invert) ? m.invert : m.ground});
    }
    // Pipe inverts and crowns widen the range too; for example, a crown above the ground raises
    // the high level.
    for (size_t k = w.first; k < w.last; ++k) {
        const ProfileReach& r = profile.reaches[k];
        w.low = std::min({w.low, r.invertUp, r.invertDown});
        w.high = std::max({w.high, r.crownUp, r.crownDown});
    }
    return w;
}

struct Fonts {
    QFont text, label, labelBold, title;
    const QPaintDevice* device;
};

// Labels use 88% of the text size, their first line bold; titles use 125% and are bold.
Fonts fontsOf(const QFont& font, const QPaintDevice* device)
{
    return {font, scaled(font, 0.88), scaled(font, 0.88, true), scaled(font, 1.25, true), device};
}

// Two units of padding on each side, and one above and one below, which paintLabel matches by
// starting one unit below the label's top.
QSizeF labelSize(const std::vector<std::string>& lines, const Fonts& fonts)
{
    double width = 0, height = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const QSizeF size = textSize(qs(lines[k]), k == 0 ? fonts.labelBold : fonts.label, fonts.device, 0, 0);
        width = std::max(width, size.width());
        height += size.height();
    }
    return {width + 4, height + 2};
}

// The room around the plot and, inside it, around what it draws.
struct Metrics {
    double line = 0;
    double left = 0, right = 0, top = 0, bottom = 0;
    double padX = 0, padTop = 0, padBottom = 0;
    double levelWidth = 0, chainageWidth = 0; // the widest tick texts
};

// Every gap is a multiple of the line height, so the layout scales with the font. The level column
// is measured on a level 100 m above the highest, to leave room for the level ticks, which run up
// past w.high to the plot's top.
Metrics metricsOf(const LongProfile& profile, const Window& w, const Fonts& fonts, bool uprightTicks)
{
    Metrics m;
    m.line = lineHeight(fonts.text, fonts.device);
    m.levelWidth = textWidth(qs(profile.number(w.high + 100, 2)), fonts.text, fonts.device) + 2;
    m.chainageWidth = textWidth(qs(profile.number(w.end, 2)), fonts.text, fonts.device) + 2;
    // The title takes 1.5 title lines, the subtitle 1.2 lines, and a 0.4-line gap follows.
    m.top = 1.5 * lineHeight(fonts.title, fonts.device) + 1.2 * m.line + 0.4 * m.line;
    m.left = 1.5 * m.line + m.levelWidth + 0.4 * m.line;
    m.right = 1.2 * m.line;
    const double ticks = uprightTicks ? m.chainageWidth + 0.3 * m.line : 1.1 * m.line;
    // The bottom holds a gap, the ticks (level ones a line high, upright ones as tall as the
    // widest chainage), the caption in 1.4 lines and the legend in 1.8.
    m.bottom = 0.3 * m.line + ticks + 1.4 * m.line + 1.8 * m.line;
    m.padX = 1.5 * m.line;
    double manholes = 0, reaches = 0;
    for (size_t k = w.first; k <= w.last; ++k)
        manholes = std::max(manholes, labelSize(profile.manholes[k].label, fonts).height());
    for (size_t k = w.first; k < w.last; ++k)
        reaches = std::max(reaches, labelSize(profile.reaches[k].label, fonts).height());
    // The pads keep the tallest manhole label inside the plot above the ground, and the tallest
    // reach label under the inverts.
    m.padTop = manholes + 1.2 * m.line;
    m.padBottom = reaches + 1.2 * m.line;
    return m;
}

// Whether the manholes' chainages, written level, would run into each
// other at `scale`.
bool ticksCrowd(const LongProfile& profile, const Window& w, const Metrics& m, double scale)
{
    for (size_t k = w.first; k < w.last; ++k)
        if ((profile.manholes[k + 1].chainage - profile.manholes[k].chainage) * scale < m.chainageWidth + 0.8 * m.line)
            return true;
    return false;
}

// The 0.01 floor keeps a flat window from dividing by zero.
double levelRelief(const Window& w)
{
    return std::max(w.high - w.low, 0.01);
}

// The 0.01 floor keeps a window of zero length from dividing by zero.
double chainageSpan(const Window& w)
{
    return std::max(w.end - w.start, 0.01);
}

// The point of the rectangle nearest to `p`.
QPointF nearestIn(const QRectF& rect, const QPointF& p)
{
    return {std::clamp(p.x(), rect.left(), rect.right()), std::clamp(p.y(), rect.top(), rect.bottom())};
}

// The point of the segment nearest to `p`.
QPointF nearestOn(const QLineF& line, const QPointF& p)
{
    const double length2 = line.dx() * line.dx() + line.dy() * line.dy();
    if (length2 <= 0)
        return line.p1();
    const double t = ((p.x() - line.x1()) * line.dx() + (p.y() - line.y1()) * line.dy()) / length2;
    return line.pointAt(std::clamp(t, 0.0, 1.0));
}

// A line from what a label names to the label, where the label stands
// more than a line away from where it belongs; none otherwise.
std::optional<QLineF> leaderTo(const QRectF& placed, const QRectF& wanted, QPointF anchor, double line)
{
    if (QLineF(placed.center(), wanted.center()).length() <= line)
        return std::nullopt;
    // There is no leader either when the label's nearest edge is within half a line of the anchor.
    const QPointF end = nearestIn(placed, anchor);
    if (QLineF(anchor, end).length() <= line / 2)
        return std::nullopt;
    return QLineF(anchor, end);
}

} // namespace

namespace {

// The scene in `area`; `spare` is set to the height the plot does not need
// where the chainages govern the scale. Without `labels`, the scene but its
// labels (whose placing costs the most).
ProfileScene layoutIn(const LongProfile& profile, const QRectF& area, const QFont& font, const QPaintDevice* device,
                      const ProfilePart& part, double& spare, bool labels = true)
{
    ProfileScene s;
    spare = 0;
    const Fonts fonts = fontsOf(font, device);
    s.area = area;
    s.font = fonts.text;
    s.labelFont = fonts.label;
    s.titleFont = fonts.title;
    const double line = lineHeight(fonts.text, device);
    const double titleLine = lineHeight(fonts.title, device);
    s.title = QRectF(area.left(), area.top() + 0.2 * titleLine, area.width(), titleLine);
    s.subtitle = QRectF(area.left(), s.title.bottom() + 0.2 * line, area.width(), line);
    // A part's own subtitle replaces the exaggeration text; "page n of m" is added only to the
    // default subtitle of a path drawn in several parts.
    s.subtitleText = qs(part.subtitle.empty() ? profile.exaggerationText : part.subtitle);
    if (part.pages > 1 && part.subtitle.empty())
        s.subtitleText +=
            QStringLiteral("  ·  ") + qs(sheet::filledIn(sheetText(SheetText::PageOf, profile.language),
                                                         {std::to_string(part.page), std::to_string(part.pages)}));
    // For an empty or inconsistent profile, the scene has only its title and subtitle, and
    // paintLongProfile stops after drawing those.
    if (profile.reaches.empty() || profile.manholes.size() != profile.reaches.size() + 1)
        return s;

    // The scale that fits the part both ways; the chainages written upright
    // where they would run into each other written level.
    const Window w = windowOf(profile, part);
    const double E = profile.exaggeration;
    Metrics m;
    QRectF room;
    double scale = 1, extra = 0;
    // The first pass uses level ticks. If they crowd at the scale found, the second pass uses
    // upright ticks, whose taller bottom margin shrinks the room, and so the scale is computed
    // again.
    for (bool upright : {false, true}) {
        m = metricsOf(profile, w, fonts, upright);
        room = QRectF(area.left() + m.left, area.top() + m.top, area.width() - m.left - m.right,
                      area.height() - m.top - m.bottom);
        const double innerWidth = room.width() - 2 * m.padX, innerHeight = room.height() - m.padTop - m.padBottom;
        // The scale is device units per metre of chainage, and levels use scale × E. For example,
        // an inner width of 700 and a span of 350 m give 2, while an inner height of 300, a relief
        // of 5 m and E = 10 give 6; the lesser, 2, is kept, and extra = 300 − 5·10·2 = 200.
        scale = std::max(std::min(innerWidth / chainageSpan(w), innerHeight / (levelRelief(w) * E)), 1e-9);
        // A stated scale is kept where it fits, to a hair of rounding.
        if (part.scale > 0 && part.scale <= scale * (1 + 1e-9))
            scale = part.scale;
        extra = std::max(innerHeight - levelRelief(w) * E * scale, 0.0);
        if (upright || !ticksCrowd(profile, w, m, scale))
            break;
    }
    // Ticks are upright only if they would still crowd at the final scale.
    const bool upright = ticksCrowd(profile, w, m, scale);
    spare = extra;
    // Narrower than the room where the levels govern: centred in it; the
    // height left where the chainages govern goes above and below.
    const double plotWidth = chainageSpan(w) * scale + 2 * m.padX;
    ProfileFrame& f = s.frame;
    f.plot = QRectF(room.left() + (room.width() - plotWidth) / 2, room.top(), plotWidth, room.height());
    f.scale = scale;
    f.exaggeration = E;
    // The frame's origin: the chainage at the plot's left edge (padX turned into metres), and the
    // level at its top (padTop plus half the extra height), so the extra height splits evenly
    // above and below.
    f.left = w.start - m.padX / scale;
    f.top = w.high + (m.padTop + extra / 2) / (scale * E);

    // What is drawn.
    for (size_t k = w.first; k <= w.last; ++k)
        s.ground << f.at(profile.ground[k].chainage, profile.ground[k].level);
    for (size_t k = w.first; k < w.last; ++k) {
        const ProfileReach& r = profile.reaches[k];
        ProfileScene::Pipe pipe{QLineF(f.at(r.start, r.invertUp), f.at(r.end, r.invertDown)),
                                QLineF(f.at(r.start, r.crownUp), f.at(r.end, r.crownDown)), std::nullopt};
        // Water is drawn only where both ends of it are known.
        if (r.waterUp && r.waterDown)
            pipe.water = QLineF(f.at(r.start, *r.waterUp), f.at(r.end, *r.waterDown));
        s.pipes.push_back(pipe);
    }
    // Each shaft is 0.55 of a line wide and runs from the ground down to the invert, or has no
    // height where the invert is not finite.
    const double shaftWidth = 0.55 * line;
    for (size_t k = w.first; k <= w.last; ++k) {
        const ProfileManhole& mh = profile.manholes[k];
        const QPointF top = f.at(mh.chainage, mh.ground);
        const double bottom = f.at(mh.chainage, std::isfinite(mh.invert) ? mh.invert : mh.ground).y();
        s.shafts.emplace_back(QPointF(top.x() - shaftWidth / 2, top.y()), QPointF(top.x() + shaftWidth / 2, bottom));
    }

    // Levels at the left every round step, at least two and a half lines
    // apart; the manholes' chainages below.
    const double step = roundStep(2.5 * line / (scale * E));
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    const double lowest = f.levelAt(f.plot.bottom());
    // The first tick is the lowest multiple of the step at or above the plot's bottom; the 1e-9
    // tolerance keeps a tick that falls exactly on the top.
    for (double level = std::ceil(lowest / step) * step; level <= f.top + 1e-9; level += step) {
        const double y = f.at(0, level).y();
        s.gridLines.emplace_back(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        s.levelTicks.push_back({qs(profile.number(level, decimals)),
                                QRectF(f.plot.left() - 0.3 * line - m.levelWidth, y - line / 2, m.levelWidth, line),
                                false});
    }
    double lastTick = -1e300;
    for (size_t k = w.first; k <= w.last; ++k) {
        const double x = f.at(profile.manholes[k].chainage, 0).x();
        s.gridLines.emplace_back(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        const QString text = qs(profile.number(profile.manholes[k].chainage, 2));
        const double width = textWidth(text, fonts.text, device) + 2;
        ProfileScene::Tick tick{text, {}, upright};
        // An upright tick's box is one line wide and as tall as its text; paintLongProfile turns
        // it.
        tick.rect = upright ? QRectF(x - line / 2, f.plot.bottom() + 0.3 * line, line, width)
                            : QRectF(x - width / 2, f.plot.bottom() + 0.2 * line, width, line);
        // Manholes closer than a line: the first one's chainage stands for both.
        if (tick.rect.left() < lastTick)
            continue;
        lastTick = tick.rect.right() + 0.2 * line;
        s.chainageTicks.push_back(tick);
    }
    const double ticksBottom = f.plot.bottom() + (upright ? m.chainageWidth + 0.6 * line : 1.3 * line);
    s.chainageCaption = QRectF(f.plot.left(), ticksBottom, f.plot.width(), line);
    // The levels' caption beside their ticks, where the plot is centred too.
    s.levelCaption = QRectF(f.plot.left() - m.left + 0.2 * line, f.plot.top(), line, f.plot.height());

    // The legend on one row, centred under the caption.
    const std::string* names[] = {&profile.groundLegend, &profile.crownLegend, &profile.invertLegend,
                                  &profile.waterLegend};
    const QColor colors[] = {kGroundColor, kCrownColor, kInvertColor, kWaterColor};
    const double sample = 2 * line, spacing = 1.5 * line;
    double legendWidth = 0;
    for (int k = 0; k < 4; ++k) {
        ProfileScene::LegendEntry entry{qs(*names[k]), colors[k], {}, {}};
        const double width = textWidth(entry.text, fonts.text, device) + 2;
        entry.sample = QRectF(legendWidth, 0, sample, line);
        entry.rect = QRectF(legendWidth + sample + 0.4 * line, 0, width, line);
        legendWidth = entry.rect.right() + spacing;
        s.legend.push_back(entry);
    }
    legendWidth -= spacing;
    const QPointF legendAt(area.center().x() - legendWidth / 2, s.chainageCaption.bottom() + 0.5 * line);
    for (ProfileScene::LegendEntry& entry : s.legend) {
        entry.sample.translate(legendAt);
        entry.rect.translate(legendAt);
    }

    // longProfileScale needs no labels, since only the scale is read.
    if (!labels)
        return s;

    // The labels: the manholes' above the ground, the reaches' under their
    // inverts, each clear of every line, shaft and label.
    LabelPlacer placer(f.plot, kLabelGap);
    const QRectF& plot = f.plot;
    for (const QLineF& edge :
         {QLineF(plot.topLeft(), plot.topRight()), QLineF(plot.topRight(), plot.bottomRight()),
          QLineF(plot.bottomRight(), plot.bottomLeft()), QLineF(plot.bottomLeft(), plot.topLeft())})
        placer.avoidLine(edge);
    placer.avoidPolyline(s.ground);
    for (const ProfileScene::Pipe& pipe : s.pipes) {
        placer.avoidLine(pipe.invert);
        placer.avoidLine(pipe.crown);
        if (pipe.water)
            placer.avoidLine(*pipe.water);
    }
    for (const QRectF& shaft : s.shafts)
        placer.avoidRect(shaft);
    const auto lines = [](const std::vector<std::string>& texts) {
        std::vector<QString> out;
        for (const std::string& text : texts)
            out.push_back(qs(text));
        return out;
    };
    for (size_t k = w.first; k <= w.last; ++k) {
        const ProfileManhole& mh = profile.manholes[k];
        const QSizeF size = labelSize(mh.label, fonts);
        // Scene items hold only the window, so they are indexed from w.first.
        const QRectF& shaft = s.shafts[k - w.first];
        // The label is wanted centred over the shaft, half a line above its top.
        const QRectF wanted(shaft.center().x() - size.width() / 2, shaft.top() - 0.5 * line - size.height(),
                            size.width(), size.height());
        const QRectF placed = placer.place(wanted, 2.0);
        s.manholeLabels.push_back({lines(mh.label), placed, mh.dropManhole ? kFailingColor : kTextColor,
                                   leaderTo(placed, wanted, nearestIn(shaft, placed.center()), line)});
    }
    for (size_t k = w.first; k < w.last; ++k) {
        const ProfileReach& r = profile.reaches[k];
        const QSizeF size = labelSize(r.label, fonts);
        const ProfileScene::Pipe& pipe = s.pipes[k - w.first];
        // Device y grows downward, so the greater y is the lower end of the invert; the label is
        // wanted 0.6 of a line under it.
        const double under = std::max(pipe.invert.y1(), pipe.invert.y2()) + 0.6 * line;
        const QRectF wanted(pipe.invert.center().x() - size.width() / 2, under, size.width(), size.height());
        const QRectF placed = placer.place(wanted, 3.0);
        s.reachLabels.push_back({lines(r.label), placed, r.fails ? kFailingColor : kTextColor,
                                 leaderTo(placed, wanted, nearestOn(pipe.invert, placed.center()), line)});
    }
    return s;
}

} // namespace

// The layout runs again only when more than one unit is spare: the area loses half the spare
// height at the top and half at the bottom. The scene's area is then reset to the full area, so
// that painting whitens all of it.
ProfileScene layoutLongProfile(const LongProfile& profile, const QRectF& area, const QFont& font,
                               const QPaintDevice* device, const ProfilePart& part)
{
    // Where the chainages govern, the plot takes the height it needs, and
    // the drawing stands in the middle of the area rather than floating in
    // an empty grid.
    double spare = 0;
    ProfileScene s = layoutIn(profile, area, font, device, part, spare);
    if (spare > 1) {
        s = layoutIn(profile, area.adjusted(0, spare / 2, 0, -spare / 2), font, device, part, spare);
        s.area = area;
    }
    return s;
}

// Laid out in the full area and without labels, to get the scale alone.
double longProfileScale(const LongProfile& profile, const QRectF& area, const QFont& font, const QPaintDevice* device,
                        const ProfilePart& part)
{
    double spare = 0;
    return layoutIn(profile, area, font, device, part, spare, false).frame.scale;
}

void paintLongProfile(QPainter& painter, const ProfileScene& s, const LongProfile& profile)
{
    // The painter's state is restored on every return, so the caller's font, pen and transform are
    // kept.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(s.area, Qt::white);
    const QPaintDevice* device = painter.device();

    painter.setFont(s.titleFont);
    painter.setPen(kTextColor);
    drawText(painter, s.title, Qt::AlignHCenter | Qt::AlignTop, qs(profile.title));
    painter.setFont(s.font);
    drawText(painter, s.subtitle, Qt::AlignHCenter | Qt::AlignTop, s.subtitleText);
    if (s.pipes.empty()) {
        painter.restore();
        return;
    }
    const QRectF& plot = s.frame.plot;

    // Grid, ticks and captions.
    painter.setPen(QPen(kGridColor, 0.7));
    for (const QLineF& grid : s.gridLines)
        painter.drawLine(grid);
    painter.setPen(kTextColor);
    for (const ProfileScene::Tick& tick : s.levelTicks)
        drawText(painter, tick.rect, Qt::AlignRight | Qt::AlignVCenter, tick.text);
    for (const ProfileScene::Tick& tick : s.chainageTicks) {
        if (!tick.upright) {
            drawText(painter, tick.rect, Qt::AlignHCenter | Qt::AlignTop, tick.text);
            continue;
        }
        // An upright tick is drawn in its box with width and height swapped, about the box's
        // centre turned a quarter turn back, so its text reads upward.
        painter.save();
        painter.translate(tick.rect.center());
        painter.rotate(-90);
        drawText(painter,
                 QRectF(-tick.rect.height() / 2, -tick.rect.width() / 2, tick.rect.height(), tick.rect.width()),
                 Qt::AlignRight | Qt::AlignVCenter, tick.text);
        painter.restore();
    }
    drawText(painter, s.chainageCaption, Qt::AlignHCenter | Qt::AlignTop, qs(profile.chainageCaption));
    painter.save();
    painter.translate(s.levelCaption.center());
    painter.rotate(-90);
    drawText(painter,
             QRectF(-s.levelCaption.height() / 2, -s.levelCaption.width() / 2, s.levelCaption.height(),
                    s.levelCaption.width()),
             Qt::AlignCenter, qs(profile.levelCaption));
    painter.restore();

    // The pipes: their inside, the water in it, their walls.
    painter.save();
    // The clip keeps pipes, ground and shafts inside the plot's frame; the frame itself is drawn
    // after the restore, unclipped.
    painter.setClipRect(plot);
    // All fills come before any wall, so no pipe's fill covers a neighbouring pipe's wall.
    painter.setPen(Qt::NoPen);
    for (const ProfileScene::Pipe& pipe : s.pipes) {
        painter.setBrush(kPipeFill);
        // The invert goes forward and the crown back, so the four corners outline the pipe without
        // crossing.
        painter.drawPolygon(QPolygonF({pipe.invert.p1(), pipe.invert.p2(), pipe.crown.p2(), pipe.crown.p1()}));
        if (pipe.water) {
            painter.setBrush(kWaterFill);
            painter.drawPolygon(QPolygonF({pipe.invert.p1(), pipe.invert.p2(), pipe.water->p2(), pipe.water->p1()}));
        }
    }
    painter.setBrush(Qt::NoBrush);
    for (const ProfileScene::Pipe& pipe : s.pipes) {
        if (pipe.water) {
            painter.setPen(QPen(kWaterColor, 1.1));
            painter.drawLine(*pipe.water);
        }
        painter.setPen(QPen(kCrownColor, 1.2));
        painter.drawLine(pipe.crown);
        painter.setPen(QPen(kInvertColor, 1.5));
        painter.drawLine(pipe.invert);
    }
    painter.setPen(QPen(kGroundColor, 1.8));
    painter.drawPolyline(s.ground);
    painter.setPen(QPen(kShaftColor, 0.9));
    painter.setBrush(QColor(250, 250, 250));
    for (const QRectF& shaft : s.shafts)
        painter.drawRect(shaft);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 60, 60), 1.0));
    painter.drawRect(plot);

    // The labels, each on a veil that keeps the grid out of its text, and
    // the leaders of those that had to move away.
    painter.setPen(QPen(QColor(120, 120, 130), 0.6));
    for (const auto* labels : {&s.manholeLabels, &s.reachLabels})
        for (const ProfileScene::Label& label : *labels)
            if (label.leader)
                painter.drawLine(*label.leader);
    // Each line is measured in its own font (the first bold), as labelSize does, so the lines fill
    // the label's box exactly.
    const auto paintLabel = [&](const ProfileScene::Label& label) {
        painter.fillRect(label.rect, QColor(255, 255, 255, 225));
        painter.setPen(label.color);
        double y = label.rect.top() + 1;
        for (size_t k = 0; k < label.lines.size(); ++k) {
            QFont f = s.labelFont;
            f.setBold(k == 0);
            painter.setFont(f);
            const double height = textSize(label.lines[k], f, device, 0, 0).height();
            drawText(painter, QRectF(label.rect.left(), y, label.rect.width(), height), Qt::AlignHCenter | Qt::AlignTop,
                     label.lines[k]);
            y += height;
        }
    };
    for (const ProfileScene::Label& label : s.manholeLabels)
        paintLabel(label);
    for (const ProfileScene::Label& label : s.reachLabels)
        paintLabel(label);

    // The legend.
    painter.setFont(s.font);
    for (const ProfileScene::LegendEntry& entry : s.legend) {
        const double y = entry.sample.center().y();
        // The water sample gets a band of fill under its line, as water in a pipe has.
        if (entry.color == kWaterColor)
            painter.fillRect(QRectF(entry.sample.left(), y, entry.sample.width(), entry.sample.height() / 2.5),
                             kWaterFill);
        painter.setPen(QPen(entry.color, 1.8));
        painter.drawLine(QPointF(entry.sample.left(), y), QPointF(entry.sample.right(), y));
        painter.setPen(kTextColor);
        drawText(painter, entry.rect, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
    painter.restore();
}

QSizeF longProfileImageSize(const LongProfile& profile)
{
    // Called before any text is measured. Text is laid out with no device, so the pixel-sized
    // fonts are used as they are.
    ensurePrintingApplication();
    const Fonts fonts = fontsOf(textFont(false), nullptr);
    const double line = lineHeight(fonts.text, nullptr);
    double width = 0;
    for (const std::string* text : {&profile.title, &profile.exaggerationText})
        width = std::max(width, textWidth(qs(*text), fonts.title, nullptr));
    if (profile.reaches.empty() || profile.manholes.size() != profile.reaches.size() + 1)
        return {std::ceil(width + 2 * line), std::ceil(4 * line)};
    const Window w = windowOf(profile, {});
    const double E = profile.exaggeration;
    // For example, 3 reaches give 360, raised to 720; 300 reaches give 36,000, capped at 24,000.
    const double innerWidth =
        std::clamp(kImageReachWidth * static_cast<double>(profile.reaches.size()), kImageLeastWidth, kImageMostWidth);
    double scale = std::min(innerWidth / chainageSpan(w), kImageMostHeight / (levelRelief(w) * E));
    // Room for the legend's row and the title, whatever the plot's width.
    double legend = 0;
    for (const std::string* text :
         {&profile.groundLegend, &profile.crownLegend, &profile.invertLegend, &profile.waterLegend})
        legend += textWidth(qs(*text), fonts.text, nullptr) + 4 * line;
    // The picture is at least as wide as the title, the legend's row and the plot with its
    // margins; the tick metrics follow the same upright choice that layoutIn makes.
    const auto sized = [&](double atScale) {
        Metrics m = metricsOf(profile, w, fonts, false);
        if (ticksCrowd(profile, w, m, atScale))
            m = metricsOf(profile, w, fonts, true);
        return QSizeF(
            std::ceil(std::max({width + 2 * line, legend, m.left + m.right + 2 * m.padX + chainageSpan(w) * atScale})),
            std::ceil(m.top + m.bottom + m.padTop + m.padBottom + levelRelief(w) * E * atScale));
    };
    QSizeF size = sized(scale);
    // The scale shrinks by a tenth at a time until the picture is under 25 million pixels; for
    // example, 8000 × 4000 gives 7200 × 3600 and then 6480 × 3240.
    while (size.width() * size.height() > kImageMostPixels) {
        scale *= 0.9;
        size = sized(scale);
    }
    return size;
}

int longProfilePngScale(const QSizeF& pictureSize)
{
    // For example, a 1500 × 1000 picture (1.5 million pixels) becomes a 3000 × 2000 PNG.
    return pictureSize.width() * pictureSize.height() > kDoubledPngPixels ? 1 : 2;
}

ProfilePages longProfilePages(const LongProfile& profile)
{
    const size_t count = profile.reaches.size();
    ProfilePages pages;
    if (count <= kA4Reaches) {
        pages.parts.push_back({0, count, 1, 1, 0, {}});
        return pages;
    }
    pages.a3 = true;
    // Reaches are spread evenly over the fewest A3 parts, the first ones taking one more reach
    // each: 20 reaches give two parts of 10, and 28 give 10, 9 and 9.
    const size_t parts = (count + kA3Reaches - 1) / kA3Reaches;
    size_t first = 0;
    for (size_t p = 0; p < parts; ++p) {
        const size_t reaches = count / parts + (p < count % parts ? 1 : 0);
        pages.parts.push_back({first, reaches, static_cast<int>(p + 1), static_cast<int>(parts), 0, {}});
        first += reaches;
    }
    return pages;
}

namespace {

std::optional<QByteArray> pdfOf(const LongProfile& profile)
{
    const ProfilePages pages = longProfilePages(profile);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        // Landscape with no page margins; kPageMargin is taken off the drawing area instead.
        writer.setPageLayout(QPageLayout(QPageSize(pages.a3 ? QPageSize::A3 : QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0)));
        writer.setTitle(qs(profile.title));
        writer.setCreator(QStringLiteral("Tubrix"));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        const QRectF area = page.adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin);
        for (const ProfilePart& part : pages.parts) {
            // Every part after the first begins a page; the first uses the page the writer opens
            // with.
            if (part.page > 1)
                writer.newPage();
            paintLongProfile(painter, layoutLongProfile(profile, area, textFont(true), &writer, part), profile);
        }
        painter.end();
    }
    return bytes;
}

std::optional<QByteArray> pngOf(const LongProfile& profile)
{
    const QSizeF size = longProfileImageSize(profile);
    const int scale = longProfilePngScale(size);
    // The image is `scale` times the picture, and the painter is scaled to match, so the layout is
    // done in picture units. A null image, as when it cannot be allocated, gives no bytes.
    QImage image(static_cast<int>(size.width()) * scale, static_cast<int>(size.height()) * scale, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    {
        // The painter lives in this block, so it has ended before the image is saved.
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintLongProfile(painter, layoutLongProfile(profile, QRectF(QPointF(0, 0), size), textFont(false), &image),
                         profile);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> svgOf(const LongProfile& profile)
{
    const QSizeF size = longProfileImageSize(profile);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The same size and view box make one SVG unit one picture pixel.
    svg.setSize(size.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), size));
    svg.setTitle(qs(profile.title));
    {
        QPainter painter;
        if (!painter.begin(&svg))
            return std::nullopt;
        paintLongProfile(painter, layoutLongProfile(profile, QRectF(QPointF(0, 0), size), textFont(false), &svg),
                         profile);
        painter.end();
    }
    // An empty result is taken as a failure.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> writeLongProfile(const LongProfile& profile, const std::string& path)
{
    ensurePrintingApplication();
    // The suffix is what follows the last dot, in lower case. Without a dot in the file's own
    // name, a bare name such as "png" would pass as its own suffix, so hasSuffix must hold as
    // well.
    const QString suffix = qs(path).section(QLatin1Char('.'), -1).toLower();
    const bool hasSuffix = qs(path).section(QLatin1Char('/'), -1).contains(QLatin1Char('.'));
    std::optional<QByteArray> bytes;
    if (hasSuffix && suffix == QLatin1String("svg"))
        bytes = svgOf(profile);
    else if (hasSuffix && suffix == QLatin1String("png"))
        bytes = pngOf(profile);
    else if (hasSuffix && suffix == QLatin1String("pdf"))
        bytes = pdfOf(profile);
    else
        return writeText(WriteText::NoFormat, profile.language, path);
    // A failed rendering and a failed save give the same message.
    if (!bytes ||
        !files::saveFileSafely(path, std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))))
        return writeText(WriteText::NotWritten, profile.language, path);
    return std::nullopt;
}

} // namespace tubrix::print
