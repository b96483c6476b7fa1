/*
 * Builds the network design window: a control panel for inputs, column mapping, criteria, running
 * and progress, beside a reach table, a plan view and a long-profile view, all reading one
 * NetworkWindowModel held by reference. User actions go straight to model methods. The model calls
 * back through its listener, and render() then pulls every text, enabled state and value from it
 * again. Revision counters compared in renderViews decide whether the table, the plan or the
 * profile must be refreshed. While a design runs, a 100 ms timer polls the model until poll()
 * reports true. Both drawing views keep their picture in a pixmap and draw it again only after
 * invalidation or a resize.
 */
#include "ui/qt/network_window.h"

#include "print/profile_painter.h"
#include "ui/qt/fonts.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tubrix::ui {

namespace {

// Uses the view's size rather than a terminator, so the text need not be null-terminated.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Alpha is left at Qt's opaque default.
QColor qcolor(const Color& c)
{
    return QColor(c.r, c.g, c.b);
}

// kFlagged is used for the plan's rings and, darkened, for a flagged row's text. kFlaggedRow is
// that row's background. kSelected is the wide band drawn under the selected reach.
const QColor kFlagged(220, 30, 30);
const QColor kFlaggedRow(255, 225, 225);
const QColor kSelected(255, 200, 0);

} // namespace

// The reach table as Qt asks for it: only the rows it shows are made.
class NetworkTableModel : public QAbstractTableModel {
  public:
    // Holds the window model by reference, so that model must outlive this one.
    explicit NetworkTableModel(NetworkWindowModel& model) : m_model(model) {}

    // A reset with nothing in between makes every attached view ask again for the counts and all
    // cells; renderViews calls this when the model's revision changes.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

    // A flat table: only the invisible root has rows, and any valid parent has none.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_model.rowCount());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_model.columnCount());
    }
    // Only the display, background and foreground roles are answered; flagged rows get a light red
    // background and darker red text, and other rows keep the view's defaults.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto row = static_cast<size_t>(index.row());
        switch (role) {
        case Qt::DisplayRole: return qs(m_model.cell(row, static_cast<size_t>(index.column())));
        case Qt::BackgroundRole: return m_model.rowFlagged(row) ? QVariant(QBrush(kFlaggedRow)) : QVariant();
        case Qt::ForegroundRole: return m_model.rowFlagged(row) ? QVariant(QBrush(kFlagged.darker(130))) : QVariant();
        default: return {};
        }
    }
    // Row headers show 1-based row numbers; column headers take their text from the model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return qs(m_model.header(static_cast<size_t>(section)));
    }

  private:
    NetworkWindowModel& m_model;
};

// The plan: every reach's line coloured by its size, flagged reaches
// marked, the selected one highlighted; the wheel zooms about the pointer,
// dragging pans, a click selects the reach under the pointer.
class PlanView : public QWidget {
  public:
    explicit PlanView(NetworkWindowModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        setObjectName("NetworkPlan");
        // Without tracking, move events arrive only while a button is held, which is all panning
        // needs.
        setMouseTracking(false);
        setMinimumSize(200, 150);
    }

    // A new network: the whole of it in view.
    void planChanged()
    {
        // With zoom 1 and no pan, fit() alone places the plan, so the whole network is in view.
        m_zoom = 1;
        m_pan = QPointF();
        invalidate();
    }
    // The lines or the selection changed.
    void invalidate()
    {
        // A null pixmap is 0×0, so the next paintEvent finds it differs from the widget's size and
        // draws again.
        m_cache = QPixmap();
        update();
    }

  protected:
    // Drawn once into a picture, kept until the plan, the view's size, zoom
    // or pan change: a network of 100 000 reaches is not drawn again for
    // every expose.
    void paintEvent(QPaintEvent*) override
    {
        // A changed widget size fails this check in the same way as a dropped pixmap.
        if (m_cache.size() != size()) {
            m_cache = QPixmap(size());
            QPainter painter(&m_cache);
            draw(painter);
        }
        QPainter(this).drawPixmap(0, 0, m_cache);
    }
    // The size check in paintEvent would catch the change anyway; dropping the pixmap here frees
    // the old one at once.
    void resizeEvent(QResizeEvent*) override { m_cache = QPixmap(); }

    void draw(QPainter& painter)
    {
        // The white ground and grey frame are drawn even when there is no plan.
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(190, 190, 190));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const std::vector<PlanLine>& plan = m_model.plan();
        if (plan.empty())
            return;
        // The scale is fitted again at each draw, so it follows the current size and zoom.
        fit();
        // Antialiasing only below 20 000 lines keeps large networks quick to draw.
        painter.setRenderHint(QPainter::Antialiasing, plan.size() < 20000);
        const std::vector<SizeLegendEntry>& legend = m_model.sizeLegend();
        const std::optional<size_t> selected = m_model.selectedReach();
        auto polyline = [this](const PlanLine& line) {
            QPolygonF points;
            for (const PlanPoint& p : line.points)
                points << toScreen(p);
            return points;
        };
        // The selected reach goes first as a 9 px band, so its coloured line drawn over it leaves
        // a yellow halo; the loop does not stop at the first match, so every line of that reach
        // gets the band.
        if (selected)
            for (const PlanLine& line : plan)
                if (line.reach == *selected) {
                    painter.setPen(QPen(kSelected, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    painter.drawPolyline(polyline(line));
                }
        for (const PlanLine& line : plan) {
            // Each line's sizeIndex must index the legend, or at() throws. The pen widens by 0.6
            // px per size step: index 0 is 2.5 px, index 5 is 5.5 px.
            const QColor color = qcolor(legend.at(static_cast<size_t>(line.sizeIndex)).color);
            painter.setPen(QPen(color, 2.5 + line.sizeIndex * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(polyline(line));
        }
        // Flagged reaches: a red ring at the middle of the line.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kFlagged, 2));
        for (const PlanLine& line : plan)
            if (line.flagged && !line.points.empty()) {
                const QPolygonF points = polyline(line);
                // The ring sits halfway between the first and last points, not halfway along the
                // line, so on a bent line it may lie off it.
                const QPointF middle = (points.front() + points.back()) / 2;
                painter.drawEllipse(middle, 7, 7);
            }
        // Manholes at the lines' ends, and the ids where there is room.
        painter.setPen(QPen(QColor(40, 40, 40), 1));
        painter.setBrush(Qt::white);
        for (const PlanLine& line : plan)
            if (!line.points.empty() && plan.size() <= 5000) {
                painter.drawEllipse(toScreen(line.points.front()), 2.5, 2.5);
                painter.drawEllipse(toScreen(line.points.back()), 2.5, 2.5);
            }
        // Ids appear only up to 300 lines, 6 px right of and above the same end-to-end midpoint as
        // the rings.
        if (plan.size() <= 300) {
            painter.setPen(QColor(30, 30, 30));
            for (const PlanLine& line : plan) {
                if (line.points.empty())
                    continue;
                const QPolygonF points = polyline(line);
                painter.drawText((points.front() + points.back()) / 2 + QPointF(6, -6),
                                 qs(m_model.reachId(line.reach)));
            }
        }
        // The legend of sizes.
        QFont font = painter.font();
        // Metrics of the painter's current font, the same font the legend text is drawn in.
        const QFontMetrics metrics(font);
        double y = 8;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        int width = 0;
        for (const SizeLegendEntry& entry : legend)
            width = std::max(width, metrics.horizontalAdvance(qs(entry.text)));
        // The box spans the widest text plus 40 px: the swatch runs from x 10 to 30 and the text
        // starts at 36. Its height is one row per entry plus 8, so four entries with a 16 px line
        // give 4 × 18 + 8 = 80.
        painter.drawRect(QRectF(4, 4, width + 40, static_cast<double>(legend.size()) * (metrics.height() + 2) + 8));
        for (const SizeLegendEntry& entry : legend) {
            painter.setPen(QPen(qcolor(entry.color), 4));
            // The swatch sits at the middle of its text row's height.
            painter.drawLine(QPointF(10, y + metrics.height() / 2.0), QPointF(30, y + metrics.height() / 2.0));
            painter.setPen(QColor(30, 30, 30));
            painter.drawText(QPointF(36, y + metrics.ascent()), qs(entry.text));
            y += metrics.height() + 2;
        }
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // One usual wheel notch of 120 gives 1.0015^120 ≈ 1.197, and a notch the other way gives
        // its inverse, so zooming in and back out returns the same zoom.
        const double factor = std::pow(1.0015, event->angleDelta().y());
        const QPointF at = event->position();
        // The map point under the pointer is kept; after refitting, the pan moves it back to where
        // the pointer is.
        const PlanPoint before = toMap(at);
        // Zoom is held between 0.2 and 5000 times the fitted scale.
        m_zoom = std::clamp(m_zoom * factor, 0.2, 5000.0);
        fit();
        const QPointF moved = toScreen(before);
        m_pan += at - moved;
        invalidate();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press point decides when a move becomes a drag; m_last follows each move so the pan
        // grows by steps.
        m_press = event->position();
        m_last = m_press;
        m_dragged = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPointF delta = event->position() - m_last;
        m_last = event->position();
        // Panning starts only once the pointer is more than 4 px (Manhattan) from the press, so
        // small jitter still counts as a click; once set, m_dragged stays true until the next
        // press.
        if ((event->position() - m_press).manhattanLength() > 4)
            m_dragged = true;
        if (m_dragged) {
            m_pan += delta;
            invalidate();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release that ended a drag, or any release over an empty plan, selects nothing.
        if (m_dragged || m_model.plan().empty())
            return;
        fit();
        const PlanPoint at = toMap(event->position());
        // The 8-pixel tolerance is turned into map units: at 0.5 px per unit it is 16 units, so
        // the pick feels the same size at any zoom.
        if (const std::optional<size_t> reach = m_model.reachNear(at.x, at.y, 8 / m_scale))
            m_model.selectReach(*reach);
    }

  private:
    // The scale and origin that fit the plan in the widget, then the zoom.
    void fit()
    {
        // With no points at all, the spans below are floored to 1e-9 and the centre comes out at
        // 0, so later maths stays finite.
        double minX = std::numeric_limits<double>::max(), minY = minX;
        double maxX = -minX, maxY = -minX;
        for (const PlanLine& line : m_model.plan())
            for (const PlanPoint& p : line.points) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        const double margin = 24;
        // The floor keeps a single point, or a purely horizontal or vertical network, from
        // dividing by zero.
        const double spanX = std::max(maxX - minX, 1e-9), spanY = std::max(maxY - minY, 1e-9);
        // Pixels per map unit for the tighter axis. A 400×300 view with a 1000×500 span gives
        // min(352/1000, 252/500) = 0.352.
        const double base = std::min((width() - 2 * margin) / spanX, (height() - 2 * margin) / spanY);
        // The floor keeps the scale positive when the view is smaller than its two margins and
        // base turns negative.
        m_scale = std::max(base, 1e-12) * m_zoom;
        m_centre = {(minX + maxX) / 2, (minY + maxY) / 2};
    }
    QPointF toScreen(const PlanPoint& p) const
    {
        // Map y grows upward and screen y downward, hence the minus; the pan is added last, in
        // pixels.
        return QPointF(width() / 2.0 + (p.x - m_centre.x) * m_scale, height() / 2.0 - (p.y - m_centre.y) * m_scale) +
               m_pan;
    }
    // The exact inverse of toScreen: the pan is taken off first, then the centring and scale are
    // undone.
    PlanPoint toMap(const QPointF& at) const
    {
        const QPointF q = at - m_pan;
        return {m_centre.x + (q.x() - width() / 2.0) / m_scale, m_centre.y - (q.y() - height() / 2.0) / m_scale};
    }

    NetworkWindowModel& m_model;
    QPixmap m_cache;
    // m_zoom is the user's factor over the fitted scale; m_scale is the resulting pixels per map
    // unit, set by fit().
    double m_zoom = 1, m_scale = 1;
    PlanPoint m_centre;
    // m_pan is a pixel offset added after scaling; m_press and m_last are the press point and the
    // last move point.
    QPointF m_pan, m_press, m_last;
    bool m_dragged = false;
};

// The long profile as the command line draws it; the wheel zooms about the
// pointer, dragging pans, and the pointer's distance and levels are read
// out below.
class ProfileView : public QWidget {
  public:
    ProfileView(NetworkWindowModel& model, QLabel* readout, QWidget* parent)
        : QWidget(parent), m_model(model), m_readout(readout)
    {
        setObjectName("NetworkProfile");
        // Tracking is on so the readout and the pointer line follow the pointer without a button
        // held.
        setMouseTracking(true);
        setMinimumSize(300, 150);
    }

    // A new profile: its first part, whole in view. A long path is shown
    // in parts of at most eight reaches, as the A4 pages of its PDF hold.
    void profileChanged()
    {
        // Parts are rebuilt from scratch; with no profile there are none, and showPart(0) still
        // resets the view.
        m_parts.clear();
        if (const std::optional<drawing::LongProfile>& profile = m_model.profile()) {
            const size_t count = profile->reaches.size();
            // Pages are ceil(count / 8), at least one, and reaches are spread evenly, with the
            // first pages taking the remainder: 19 reaches give 3 pages of 7, 6 and 6. Zero
            // reaches give one part of count 0.
            const size_t pages = std::max<size_t>((count + kPartReaches - 1) / kPartReaches, 1);
            size_t first = 0;
            for (size_t p = 0; p < pages; ++p) {
                const size_t reaches = count / pages + (p < count % pages ? 1 : 0);
                print::ProfilePart part;
                part.first = first;
                part.count = reaches;
                part.page = static_cast<int>(p + 1);
                part.pages = static_cast<int>(pages);
                m_parts.push_back(part);
                first += reaches;
            }
        }
        showPart(0);
    }
    size_t partCount() const { return m_parts.size(); }
    size_t part() const { return m_part; }
    void showPart(size_t part)
    {
        // Any index past the end is clamped to the last part, or to 0 when there are no parts;
        // showing a part resets zoom, pan and the pointer line.
        m_part = std::min(part, m_parts.empty() ? 0 : m_parts.size() - 1);
        m_zoom = 1;
        m_pan = QPointF();
        m_pointer.reset();
        invalidate();
    }
    void invalidate()
    {
        m_cache = QPixmap();
        update();
    }

  protected:
    // The profile is laid out and drawn into a picture when it, the view's
    // size, zoom or pan change; the pointer's line is drawn over it.
    void paintEvent(QPaintEvent*) override
    {
        if (m_cache.size() != size()) {
            m_cache = QPixmap(size());
            QPainter painter(&m_cache);
            draw(painter);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
        // The pointer line is painted over the cached picture, so moving the pointer repaints
        // without a new layout; the plot's top and bottom are taken from layout units to the
        // screen by shrink and the vertical pan.
        if (m_pointer && m_scene) {
            painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
            const QRectF& plot = m_scene->frame.plot;
            const double x = m_pointer->x();
            painter.drawLine(QPointF(x, plot.top() * m_shrink + m_pan.y()),
                             QPointF(x, plot.bottom() * m_shrink + m_pan.y()));
        }
    }
    void resizeEvent(QResizeEvent*) override { m_cache = QPixmap(); }

    void draw(QPainter& painter)
    {
        painter.fillRect(rect(), Qt::white);
        const std::optional<drawing::LongProfile>& profile = m_model.profile();
        if (profile) {
            // Laid out on a page a little larger than the view where the
            // view is small, so that the labels find their room as on the
            // command line's picture, and drawn shrunk to fit.
            const print::ProfilePart part = m_parts.at(m_part);
            // The width wanted is 250 plus 110 per reach: 8 reaches want 1130. A 900×500 view
            // gives min(0.796, 1.19) = 0.796, inside 0.75..1, so the page laid out is about 900 /
            // 0.796 ≈ 1130 wide.
            const double needed = 250 + 110 * static_cast<double>(part.count);
            m_shrink = std::clamp(std::min(width() / needed, height() / 420.0), 0.75, 1.0);
            painter.save();
            painter.translate(m_pan);
            painter.scale(m_shrink, m_shrink);
            // Zoom enlarges the page the profile is laid out on rather than scaling the painter.
            // The layout is kept in m_scene for the pointer line and the readout.
            m_scene = print::layoutLongProfile(*profile, area(), dialogFont(font()), this, part);
            print::paintLongProfile(painter, *m_scene, *profile);
            painter.restore();
        } else {
            // Without a profile the scene is dropped, so no pointer line is drawn and the readout
            // goes blank.
            m_scene.reset();
        }
        painter.setPen(QColor(190, 190, 190));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const double factor = std::pow(1.0015, event->angleDelta().y());
        const QPointF at = event->position();
        const double before = m_zoom;
        // Zoom is never below 1, so the page is never smaller than the view.
        m_zoom = std::clamp(m_zoom * factor, 1.0, 40.0);
        // The point under the pointer stays there.
        m_pan = at - (at - m_pan) * (m_zoom / before);
        clampPan();
        invalidate();
    }
    // Only the start of a pan is recorded; a press with no move changes nothing.
    void mousePressEvent(QMouseEvent* event) override { m_last = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton) {
            m_pan += event->position() - m_last;
            m_last = event->position();
            clampPan();
            // The cache is dropped directly, as the update() below repaints anyway.
            m_cache = QPixmap();
        }
        m_pointer = event->position();
        std::string readout;
        if (m_scene) {
            const print::ProfileFrame& f = m_scene->frame;
            // The pointer is taken into layout units, then measured from the plot's left edge and
            // divided by the frame's scale, giving a distance along the profile from the frame's
            // left value.
            readout = m_model.profileReadout(f.left + (toScene(event->position()).x() - f.plot.left()) / f.scale);
        }
        // With no scene the readout is set to empty text, which clears it.
        m_readout->setText(qs(readout));
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_pointer.reset();
        update();
    }

  private:
    // The page the profile is laid out on, in its own units.
    QRectF area() const { return QRectF(QPointF(), QSizeF(width() * m_zoom, height() * m_zoom) / m_shrink); }
    // Inverse of the drawing transform, which translates by the pan, then scales by the shrink.
    QPointF toScene(const QPointF& at) const { return (at - m_pan) / m_shrink; }
    void clampPan()
    {
        // The pan stays between view × (1 − zoom) and 0, so the enlarged page always covers the
        // view: width 500 at zoom 3 allows −1000..0, and at zoom 1 the pan is forced to 0.
        m_pan.setX(std::clamp(m_pan.x(), width() * (1 - m_zoom), 0.0));
        m_pan.setY(std::clamp(m_pan.y(), height() * (1 - m_zoom), 0.0));
    }

    // Reaches per part, matching one printed page.
    static constexpr size_t kPartReaches = 8;

    NetworkWindowModel& m_model;
    QLabel* m_readout;
    QPixmap m_cache;
    std::vector<print::ProfilePart> m_parts;
    size_t m_part = 0;
    double m_zoom = 1;
    double m_shrink = 1; // drawn size over laid-out size
    QPointF m_pan, m_last;
    std::optional<QPointF> m_pointer;
    // The layout from the last draw; empty until a profile has been drawn.
    std::optional<print::ProfileScene> m_scene;
};

// Qt::Window makes this a top-level window even though it has a parent.
NetworkWindow::NetworkWindow(NetworkWindowModel& model, QWidget* parent) : QWidget(parent, Qt::Window), m_model(model)
{
    setObjectName("NetworkWindow");
    setFont(dialogFont(font()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    split->addWidget(buildControls());

    auto* right = new QSplitter(Qt::Vertical, split);
    auto* top = new QWidget(right);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    m_flaggedOnly = new QCheckBox(top);
    m_flaggedOnly->setObjectName("NetworkFlaggedOnly");
    // Programmatic setChecked in render also emits toggled; the m_rendering guard keeps that from
    // being sent back to the model.
    connect(m_flaggedOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            m_model.showFlaggedOnly(on);
    });
    bar->addWidget(m_flaggedOnly);
    bar->addStretch(1);
    // m_buttons maps each text key to its button, so render can set every button's caption from
    // the model in one loop.
    for (const auto& [text, name] : {std::pair{NetworkText::Use, "NetworkUse"}, {NetworkText::Save, "NetworkSave"}}) {
        auto* button = new QPushButton(top);
        button->setObjectName(name);
        bar->addWidget(button);
        m_buttons[text] = button;
    }
    connect(m_buttons[NetworkText::Use], &QPushButton::clicked, this, [this] { m_model.useInMainWindow(); });
    connect(m_buttons[NetworkText::Save], &QPushButton::clicked, this, [this] { m_model.saveResults(); });
    topLayout->addLayout(bar);
    m_tableModel = std::make_unique<NetworkTableModel>(model);
    m_table = new QTableView(top);
    m_table->setObjectName("NetworkTable");
    m_table->setModel(m_tableModel.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    // A header click only asks the model to sort; the order and the sort indicator come back
    // through render.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { m_model.sortBy(static_cast<size_t>(section)); });
    // Rows may be sorted or filtered, so the model turns the row into a reach before selecting.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_model.selectReach(m_model.reachOfRow(static_cast<size_t>(index.row())));
    });
    topLayout->addWidget(m_table, 1);
    right->addWidget(top);

    auto* views = new QSplitter(Qt::Horizontal, right);
    auto* planBox = new QWidget(views);
    auto* planLayout = new QVBoxLayout(planBox);
    planLayout->setContentsMargins(0, 0, 0, 0);
    m_planCaption = new QLabel(planBox);
    planLayout->addWidget(m_planCaption);
    m_plan = new PlanView(model, planBox);
    planLayout->addWidget(m_plan, 1);
    views->addWidget(planBox);
    auto* profileBox = new QWidget(views);
    auto* profileLayout = new QVBoxLayout(profileBox);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    auto* profileBar = new QHBoxLayout;
    m_profileCaption = new QLabel(profileBox);
    profileBar->addWidget(m_profileCaption);
    profileBar->addStretch(1);
    m_previousPart = new QPushButton(QStringLiteral("◀"), profileBox);
    m_previousPart->setObjectName("NetworkProfilePrevious");
    m_nextPart = new QPushButton(QStringLiteral("▶"), profileBox);
    m_nextPart->setObjectName("NetworkProfileNext");
    m_partLabel = new QLabel(profileBox);
    for (QPushButton* button : {m_previousPart, m_nextPart})
        button->setFixedWidth(button->fontMetrics().height() * 2 + 8);
    profileBar->addWidget(m_previousPart);
    profileBar->addWidget(m_partLabel);
    profileBar->addWidget(m_nextPart);
    profileLayout->addLayout(profileBar);
    m_readout = new QLabel(profileBox);
    m_readout->setObjectName("NetworkReadout");
    m_profile = new ProfileView(model, m_readout, profileBox);
    // The profile's part is not model state, so no listener call follows; renderParts updates the
    // arrows and label directly. Next relies on showPart's clamp at the last part.
    connect(m_previousPart, &QPushButton::clicked, this, [this] {
        m_profile->showPart(m_profile->part() > 0 ? m_profile->part() - 1 : 0);
        renderParts();
    });
    connect(m_nextPart, &QPushButton::clicked, this, [this] {
        m_profile->showPart(m_profile->part() + 1);
        renderParts();
    });
    profileLayout->addWidget(m_profile, 1);
    profileLayout->addWidget(m_readout);
    views->addWidget(profileBox);
    views->setStretchFactor(0, 2);
    views->setStretchFactor(1, 3);
    right->addWidget(views);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 3);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    // The timer is started by startDesign and stops itself once poll() returns true.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_model.poll())
            m_timer->stop();
    });

    // Every model change re-renders the whole window; the destructor clears this so the model does
    // not call back into a destroyed window.
    m_model.setListener([this] { render(); });
    resize(1300, 700);
    // The first render fills all texts and states, which the widgets are built without.
    render();
}

NetworkWindow::~NetworkWindow()
{
    m_model.setListener({});
}

QWidget* NetworkWindow::buildControls()
{
    // Two tabs, the inputs with their mapping and the criteria, over what
    // stays in sight: "Diseñar", "Cancelar", the progress and the status.
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(panel);
    m_tabs->setObjectName("NetworkTabs");
    outer->addWidget(m_tabs, 1);
    // Wraps a tab's page so it scrolls only vertically and keeps the panel's width.
    auto scrolled = [this](QWidget* content) {
        auto* scroll = new QScrollArea(m_tabs);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        return scroll;
    };

    auto* inputs = new QWidget;
    auto* layout = new QVBoxLayout(inputs);
    layout->setContentsMargins(4, 4, 4, 4);
    // m_inputs[0] is the reaches row and m_inputs[1] the nodes row; only the nodes row gets a
    // clear button.
    const NetworkInputKind kinds[2] = {NetworkInputKind::Reaches, NetworkInputKind::Nodes};
    for (int k = 0; k < 2; ++k) {
        InputRow& row = m_inputs[k];
        const NetworkInputKind kind = kinds[k];
        const QString prefix = k == 0 ? "NetworkReaches" : "NetworkNodes";
        auto* line = new QHBoxLayout;
        row.caption = new QLabel(inputs);
        QFont bold = row.caption->font();
        bold.setBold(true);
        row.caption->setFont(bold);
        line->addWidget(row.caption);
        line->addStretch(1);
        row.open = new QPushButton(inputs);
        row.open->setObjectName(prefix + "Open");
        connect(row.open, &QPushButton::clicked, this,
                [this, kind] { kind == NetworkInputKind::Reaches ? m_model.openReaches() : m_model.openNodes(); });
        line->addWidget(row.open);
        if (k == 1) {
            m_clearNodes = new QPushButton(inputs);
            m_clearNodes->setObjectName("NetworkNodesClear");
            connect(m_clearNodes, &QPushButton::clicked, this, [this] { m_model.clearNodes(); });
            line->addWidget(m_clearNodes);
        }
        layout->addLayout(line);
        row.path = new QLabel(inputs);
        row.path->setObjectName(prefix + "Path");
        row.path->setWordWrap(true);
        layout->addWidget(row.path);
        row.layers = new QComboBox(inputs);
        row.layers->setObjectName(prefix + "Layer");
        // activated fires only on the user's choice, not on render's setCurrentIndex, so render
        // never feeds a choice back to the model.
        connect(row.layers, &QComboBox::activated, this, [this, kind](int index) { m_model.chooseLayer(kind, index); });
        layout->addWidget(row.layers);
    }

    m_mappingCaption = new QLabel(inputs);
    m_mappingCaption->setWordWrap(true);
    layout->addWidget(m_mappingCaption);
    m_mapping = new QTableWidget(inputs);
    m_mapping->setObjectName("NetworkMapping");
    m_mapping->setColumnCount(2);
    m_mapping->horizontalHeader()->hide();
    m_mapping->verticalHeader()->hide();
    m_mapping->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_mapping->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_mapping->verticalHeader()->setDefaultSectionSize(m_mapping->fontMetrics().height() + 10);
    layout->addWidget(m_mapping, 1);
    m_tabs->addTab(scrolled(inputs), QString());

    auto* criteria = new QWidget;
    auto* criteriaLayout = new QVBoxLayout(criteria);
    criteriaLayout->setContentsMargins(4, 4, 4, 4);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(2);
    // One caption and edit per NetworkField, indexed by its value. textEdited, unlike textChanged,
    // fires only on typing, so render's setText is not sent back; Return starts a design.
    for (int k = 0; k < kNetworkFieldCount; ++k) {
        const auto field = static_cast<NetworkField>(k);
        m_captions[k] = new QLabel(criteria);
        m_fields[k] = new QLineEdit(criteria);
        m_fields[k]->setObjectName(qs(m_model.fieldName(field)));
        if (field != NetworkField::Sizes)
            m_fields[k]->setMaximumWidth(90);
        connect(m_fields[k], &QLineEdit::textEdited, this,
                [this, field](const QString& text) { m_model.editField(field, text.toStdString()); });
        connect(m_fields[k], &QLineEdit::returnPressed, this, [this] { startDesign(); });
        if (field == NetworkField::Sizes) {
            // The series is long: under its caption, the panel's width.
            form->addRow(m_captions[k]);
            form->addRow(m_fields[k]);
        } else {
            form->addRow(m_captions[k], m_fields[k]);
        }
    }
    criteriaLayout->addLayout(form);
    auto* criteriaButtons = new QHBoxLayout;
    for (const auto& [text, name] : {std::pair{NetworkText::LoadCriteria, "NetworkLoadCriteria"},
                                     {NetworkText::SaveCriteria, "NetworkSaveCriteria"}}) {
        auto* button = new QPushButton(criteria);
        button->setObjectName(name);
        criteriaButtons->addWidget(button);
        m_buttons[text] = button;
    }
    criteriaLayout->addLayout(criteriaButtons);
    criteriaLayout->addStretch(1);
    connect(m_buttons[NetworkText::LoadCriteria], &QPushButton::clicked, this, [this] { m_model.loadCriteria(); });
    connect(m_buttons[NetworkText::SaveCriteria], &QPushButton::clicked, this, [this] { m_model.saveCriteria(); });
    m_tabs->addTab(scrolled(criteria), QString());

    auto* run = new QHBoxLayout;
    run->setContentsMargins(4, 4, 4, 0);
    for (const auto& [text, name] :
         {std::pair{NetworkText::Design, "NetworkDesign"}, {NetworkText::Cancel, "NetworkCancel"}}) {
        auto* button = new QPushButton(panel);
        button->setObjectName(name);
        run->addWidget(button);
        m_buttons[text] = button;
    }
    QFont strong = m_buttons[NetworkText::Design]->font();
    strong.setBold(true);
    m_buttons[NetworkText::Design]->setFont(strong);
    connect(m_buttons[NetworkText::Design], &QPushButton::clicked, this, [this] { startDesign(); });
    connect(m_buttons[NetworkText::Cancel], &QPushButton::clicked, this, [this] { m_model.cancel(); });
    outer->addLayout(run);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName("NetworkProgress");
    outer->addWidget(m_progress);
    m_status = new QLabel(panel);
    m_status->setObjectName("NetworkStatus");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 3);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_status);
    panel->setMinimumWidth(330);
    return panel;
}

void NetworkWindow::startDesign()
{
    m_model.design();
    // design() may not start a run; the timer starts only if the model reports it is designing.
    if (m_model.designing())
        m_timer->start();
}

void NetworkWindow::render()
{
    // Set for the whole render so signals raised by programmatic changes are ignored by the
    // handlers that check it.
    m_rendering = true;
    setWindowTitle(qs(m_model.text(NetworkText::Title)));
    const NetworkInputKind kinds[2] = {NetworkInputKind::Reaches, NetworkInputKind::Nodes};
    for (int k = 0; k < 2; ++k) {
        InputRow& row = m_inputs[k];
        row.caption->setText(qs(m_model.text(k == 0 ? NetworkText::Reaches : NetworkText::Nodes)));
        row.open->setText(qs(m_model.text(NetworkText::Open)));
        row.open->setEnabled(!m_model.designing());
        const std::string& path = m_model.inputPath(kinds[k]);
        row.path->setText(path.empty() ? qs(m_model.text(NetworkText::NoFile)) : qs(path));
        const std::vector<std::string>& layers = m_model.layers(kinds[k]);
        QStringList items;
        for (const std::string& layer : layers)
            items << qs(m_model.text(NetworkText::Layer)) + ": " + qs(layer);
        // Filled again only when the list changes: never under an open list.
        QStringList shown;
        for (int item = 0; item < row.layers->count(); ++item)
            shown << row.layers->itemText(item);
        // Comparing texts means a change of language text also refills the list.
        if (shown != items) {
            row.layers->clear();
            row.layers->addItems(items);
        }
        row.layers->setCurrentIndex(m_model.layerIndex(kinds[k]));
        row.layers->setVisible(!layers.empty());
    }
    m_clearNodes->setText(qs(m_model.text(NetworkText::ClearNodes)));
    m_clearNodes->setEnabled(!m_model.inputPath(NetworkInputKind::Nodes).empty() && !m_model.designing());
    renderMapping();

    m_tabs->setTabText(0, qs(m_model.text(NetworkText::Inputs)));
    m_tabs->setTabText(1, qs(m_model.text(NetworkText::Criteria)));
    for (int k = 0; k < kNetworkFieldCount; ++k) {
        const auto field = static_cast<NetworkField>(k);
        m_captions[k]->setText(qs(m_model.fieldCaption(field)));
        const QString text = QString::fromStdString(m_model.fieldText(field));
        // Set only on a difference: the model echoes each edit back through render, and rewriting
        // the same text would move the cursor while typing.
        if (m_fields[k]->text() != text)
            m_fields[k]->setText(text);
        // A marked field gets a 2 px coloured border; unmarked fields have the style removed.
        m_fields[k]->setStyleSheet(m_model.fieldMarked(field) ? QStringLiteral("border: 2px solid rgb(255,0,150);")
                                                              : QString());
    }
    for (auto& [text, button] : m_buttons)
        button->setText(qs(m_model.text(text)));
    m_buttons[NetworkText::Design]->setEnabled(m_model.canDesign());
    m_buttons[NetworkText::Cancel]->setEnabled(m_model.designing());
    m_buttons[NetworkText::Use]->setEnabled(m_model.canUse());
    m_buttons[NetworkText::Save]->setEnabled(m_model.designed());
    if (m_model.designing()) {
        // A zero total would give a 0..0 range, which Qt shows as a busy bar; the floor of 1 keeps
        // a plain bar.
        m_progress->setRange(0, static_cast<int>(std::max<size_t>(m_model.designTotal(), 1)));
        m_progress->setValue(static_cast<int>(m_model.designedSoFar()));
    } else {
        m_progress->setRange(0, 1);
        // Outside a run the bar is full when a design exists and empty otherwise.
        m_progress->setValue(m_model.designed() ? 1 : 0);
    }
    m_status->setText(qs(m_model.status()));
    m_flaggedOnly->setText(qs(m_model.text(NetworkText::FlaggedOnly)) + " (" + QString::number(m_model.flaggedCount()) +
                           ")");
    m_flaggedOnly->setChecked(m_model.flaggedOnly());
    m_planCaption->setText(qs(m_model.text(NetworkText::Plan)));
    m_profileCaption->setText(qs(m_model.text(NetworkText::Profile)));
    renderViews();
    m_rendering = false;
}

void NetworkWindow::renderMapping()
{
    m_mappingCaption->setText(qs(m_model.text(NetworkText::Mapping)));
    // Made again only when the inputs' columns change: a combo box is not
    // rebuilt under the user's pointer.
    std::string shown;
    for (NetworkInputKind kind : {NetworkInputKind::Reaches, NetworkInputKind::Nodes}) {
        shown += "|";
        for (const std::string& column : m_model.columns(kind))
            shown += column + ",";
    }
    shown += m_model.text(NetworkText::ByName);
    if (shown == m_mappingShown)
        return;
    m_mappingShown = shown;
    m_mapping->clearContents();
    int rows = 0;
    // Rows are counted only for inputs that have columns, matching the skip in the filling loop
    // below.
    for (NetworkInputKind kind : {NetworkInputKind::Reaches, NetworkInputKind::Nodes})
        if (!m_model.columns(kind).empty())
            rows += static_cast<int>(m_model.mappingFields(kind).size());
    m_mapping->setRowCount(rows);
    int row = 0;
    for (NetworkInputKind kind : {NetworkInputKind::Reaches, NetworkInputKind::Nodes}) {
        const std::vector<std::string> columns = m_model.columns(kind);
        if (columns.empty())
            continue;
        const QString prefix =
            qs(m_model.text(kind == NetworkInputKind::Reaches ? NetworkText::Reaches : NetworkText::Nodes));
        for (const std::string& field : m_model.mappingFields(kind)) {
            m_mapping->setItem(row, 0, new QTableWidgetItem(prefix + ": " + qs(field)));
            auto* combo = new QComboBox;
            combo->setObjectName(
                qs("NetworkMap_" + std::string(kind == NetworkInputKind::Reaches ? "reach_" : "node_") + field));
            // The first entry means by name and carries empty data; a mapped column that is empty
            // or missing makes findData return −1, which is raised to that entry.
            combo->addItem(qs(m_model.text(NetworkText::ByName)), QString());
            for (const std::string& column : columns)
                combo->addItem(qs(column), qs(column));
            const int current = combo->findData(qs(m_model.mappedColumn(kind, field)));
            combo->setCurrentIndex(std::max(current, 0));
            // The chosen entry's data is sent, so the first entry sends an empty column name.
            connect(combo, &QComboBox::activated, this, [this, combo, kind, field](int index) {
                m_model.mapField(kind, field, combo->itemData(index).toString().toStdString());
            });
            m_mapping->setCellWidget(row, 1, combo);
            ++row;
        }
    }
}

void NetworkWindow::renderParts()
{
    const size_t parts = m_profile->partCount();
    // The part controls show only when the profile spans more than one part.
    for (QWidget* w : std::initializer_list<QWidget*>{m_previousPart, m_nextPart, m_partLabel})
        w->setVisible(parts > 1);
    m_previousPart->setEnabled(m_profile->part() > 0);
    m_nextPart->setEnabled(m_profile->part() + 1 < parts);
    m_partLabel->setText(QString::number(m_profile->part() + 1) + " / " + QString::number(parts));
}

void NetworkWindow::renderViews()
{
    // A new design resets the plan's zoom and pan; a changed plan revision alone redraws it in
    // place.
    if (m_model.designCount() != m_designCount) {
        m_designCount = m_model.designCount();
        m_plan->planChanged();
    } else if (m_model.planRevision() != m_planRevision) {
        m_plan->invalidate();
    }
    m_planRevision = m_model.planRevision();
    if (m_model.profileRevision() != m_profileRevision) {
        m_profileRevision = m_model.profileRevision();
        m_profile->profileChanged();
    }
    renderParts();
    // The table work below runs only when the model's revision has moved.
    if (m_model.revision() == m_revision)
        return;
    m_revision = m_model.revision();
    m_tableModel->refresh();
    if (m_model.sortColumn())
        m_table->horizontalHeader()->setSortIndicator(static_cast<int>(*m_model.sortColumn()),
                                                      m_model.sortAscending() ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder);
    else
        m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The selected reach's row, if it is shown, is selected and scrolled into view.
    if (const std::optional<size_t> reach = m_model.selectedReach())
        if (const std::optional<size_t> row = m_model.rowOfReach(*reach)) {
            m_table->selectRow(static_cast<int>(*row));
            m_table->scrollTo(m_tableModel->index(static_cast<int>(*row), 0));
        }
    // Column widths are fitted only for non-empty tables under 2000 rows.
    if (m_table->model()->rowCount() > 0 && m_table->model()->rowCount() < 2000)
        m_table->resizeColumnsToContents();
}

} // namespace tubrix::ui
