#pragma once
// Paints a designed network's long profile on any painter (a picture, an
// SVG file, a PDF page), and writes it to a file by the file's extension.
//
// The profile is laid out first (ProfileScene): the title and the stated
// vertical exaggeration above, the plot with levels at the left and the
// manholes' chainages below, a light grid, the legend under it. In the
// plot: the ground, every reach's pipe between its invert and crown with
// the water at Q, the manholes as shafts from the ground to their lowest
// invert. Each manhole's label (id, levels, drop) goes above the ground and
// each reach's (id, width, slope, length) under its invert, moved where
// needed so that no label crosses a line, a shaft or another label (the
// placement the section drawing and the chart share). Painting then draws
// the scene.
//
// Horizontal and vertical scales are tied by the profile's exaggeration:
// a metre of level is drawn that many times as long as a metre of chainage.

#include "drawing/long_profile.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::print {

// The part of the profile drawn: `count` reaches from reach `first` with
// the manholes at their ends; on a page `page` of `pages`.
struct ProfilePart {
    size_t first = 0;
    size_t count = static_cast<size_t>(-1); // to the outlet
    int page = 1, pages = 1;
    // Drawing units per metre of chainage, where a page states its scale:
    // used where it fits the area (the scene's frame then has it), the
    // largest scale that fits where it does not or where it is 0.
    double scale = 0;
    // The line under the title, where not empty; else the exaggeration and,
    // on more than one page, the page.
    std::string subtitle;
};

// Where a chainage and a level are drawn.
struct ProfileFrame {
    QRectF plot;
    double left = 0;  // the chainage at plot.left() (m)
    double top = 0;   // the level at plot.top() (m)
    double scale = 1; // drawing units per metre of chainage
    double exaggeration = 1;

    QPointF at(double chainage, double level) const
    {
        return {plot.left() + (chainage - left) * scale, plot.top() + (top - level) * scale * exaggeration};
    }
    double levelAt(double y) const { return top - (y - plot.top()) / (scale * exaggeration); }
};

struct ProfileScene {
    struct Label {
        std::vector<QString> lines; // the first one bold: the manhole's or the reach's id
        QRectF rect;
        QColor color;
        std::optional<QLineF> leader; // to its shaft or reach, where it had to move away
    };
    struct Tick {
        QString text;
        QRectF rect;          // where the text goes
        bool upright = false; // read from bottom to top
    };
    struct LegendEntry {
        QString text;
        QColor color;
        QRectF sample, rect;
    };
    struct Pipe {
        QLineF invert, crown;
        std::optional<QLineF> water;
    };

    QRectF area;
    QFont font, labelFont, titleFont;
    QRectF title, subtitle; // the title, and the exaggeration (and page) line
    QString subtitleText;
    ProfileFrame frame;
    QPolygonF ground;
    std::vector<Pipe> pipes;
    std::vector<QRectF> shafts;
    std::vector<QLineF> gridLines; // at the levels' ticks and the manholes
    std::vector<Tick> levelTicks, chainageTicks;
    QRectF chainageCaption, levelCaption; // the level caption upright
    std::vector<Label> manholeLabels, reachLabels;
    std::vector<LegendEntry> legend;
};

// The part of the profile laid out in `area`, with text in `font` (the
// labels a little smaller) measured on `device` (the screen when none).
ProfileScene layoutLongProfile(const drawing::LongProfile& profile, const QRectF& area, const QFont& font,
                               const QPaintDevice* device = nullptr, const ProfilePart& part = {});

// The scale (frame.scale) layoutLongProfile draws the part at, found
// without placing the labels: for a caller that tries many parts.
double longProfileScale(const drawing::LongProfile& profile, const QRectF& area, const QFont& font,
                        const QPaintDevice* device = nullptr, const ProfilePart& part = {});

void paintLongProfile(QPainter& painter, const ProfileScene& scene, const drawing::LongProfile& profile);

// The size of the whole profile as a picture, in pixels at the font the
// pictures use: wide enough for every reach's labels, as tall as the
// exaggeration makes the levels, within 24 000 by 2 400 pixels and 25
// million in all (about 200 reaches; a longer path, or one that falls a
// long way, reads better on the PDF's pages).
QSizeF longProfileImageSize(const drawing::LongProfile& profile);

// A PNG has twice the picture's pixels each way, for print, unless the
// picture already has more than 4 million.
int longProfilePngScale(const QSizeF& pictureSize);

// The pages of the PDF: one A4 landscape page up to eight reaches, one A3
// landscape page up to thirteen, more A3 pages of as many reaches each
// beyond (a page's last manhole is the next page's first).
struct ProfilePages {
    bool a3 = false;
    std::vector<ProfilePart> parts;
};
ProfilePages longProfilePages(const drawing::LongProfile& profile);

// Writes the profile to `path` by its extension (.svg, .png or .pdf, in
// any case), never leaving half a file there; the reason when it could
// not, in the profile's language.
std::optional<std::string> writeLongProfile(const drawing::LongProfile& profile, const std::string& path);

} // namespace tubrix::print
