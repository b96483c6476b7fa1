/*
 * Shows an elements chart in a non-modal dialog and saves it as PNG or SVG. ChartView paints the
 * chart that the model holds and keeps the frame from its last paint, so that pointer positions
 * can be mapped to a depth ratio for the hover readout. The buttons get their names and captions
 * from the model. A save button hands the model a writer bound to savePng or saveSvg, and the
 * model calls it with a path. render() runs after every action to refresh the title, captions,
 * enabled state and status.
 */
#include "ui/qt/chart_window.h"

#include "files/safe_save.h"
#include "print/chart_painter.h"
#include "ui/qt/fonts.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <filesystem>

namespace tubrix::ui {

namespace {

// The size of exported images, and also the SVG view box, so PNG and SVG share one 900 × 675
// layout.
constexpr QSize kImageSize{900, 675};

QString qs(std::string_view text)
{
    // Passes the length explicitly, so the view need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The chart on screen; the pointer's depth shows the absolute values there.
class ChartView : public QWidget {
  public:
    explicit ChartView(QWidget* parent) : QWidget(parent)
    {
        // Tracking makes mouseMoveEvent fire without a pressed button, so the readout follows the
        // pointer.
        setMouseTracking(true);
        setMinimumSize(560, 420);
    }

    void setChart(const drawing::ElementsChart* chart)
    {
        m_chart = chart;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_chart)
            return;
        QPainter painter(this);
        // The returned frame is kept so that mouseMoveEvent maps positions through the geometry of
        // the last paint.
        m_frame = print::paintElementsChart(painter, rect(), *m_chart, font(), m_hover, true);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The ratio is computed for any position but is kept only when the pointer is inside the
        // plot.
        const double y = m_frame.yRatioAt(event->position().y());
        const bool inside = m_frame.plot.contains(event->position());
        m_hover = inside ? std::optional<double>(y) : std::nullopt;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        // Clearing the hover on leave stops a stale readout from staying drawn.
        m_hover.reset();
        update();
    }

  private:
    const drawing::ElementsChart* m_chart = nullptr; // the model's
    std::optional<double> m_hover;
    print::ChartFrame m_frame;
};

ChartWindow::ChartWindow(PlatformServices& platform, QWidget* parent) : QDialog(parent), m_model(platform)
{
    setObjectName("ChartWindow");
    setFont(dialogFont(font()));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_view = new ChartView(this);
    m_view->setObjectName("ChartView");
    layout->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    // Button k is named after ChartButton k, and the connections below tie indices 0 to 3 to PNG,
    // SVG, table copy and table save, so the two orders must agree.
    for (int k = 0; k < kChartButtonCount; ++k) {
        m_buttons[k] = new QPushButton(this);
        m_buttons[k]->setObjectName(qs(m_model.buttonName(static_cast<ChartButton>(k))));
        row->addWidget(m_buttons[k]);
    }
    m_status = new QLabel(this);
    m_status->setObjectName("ChartStatus");
    row->addWidget(m_status, 1);
    layout->addLayout(row);
    // After the model runs the save, render() shows its outcome in the status label.
    auto saveWith = [this](ChartButton button, bool (ChartWindow::*save)(const std::string&) const) {
        m_model.save(button, [this, save](const std::string& path) { return (this->*save)(path); });
        render();
    };
    connect(m_buttons[0], &QPushButton::clicked, this,
            [saveWith] { saveWith(ChartButton::SavePng, &ChartWindow::savePng); });
    connect(m_buttons[1], &QPushButton::clicked, this,
            [saveWith] { saveWith(ChartButton::SaveSvg, &ChartWindow::saveSvg); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        m_model.copyTable();
        render();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        m_model.save(ChartButton::SaveTable, [this](const std::string& path) { return m_model.saveTable(path); });
        render();
    });
    resize(760, 600);
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::setChart(drawing::ElementsChart chart, std::string sheetTitle)
{
    m_model.setChart(std::move(chart), std::move(sheetTitle));
    // The view gets the model's stored chart only after the model has taken it, so the pointer
    // refers to the copy the model keeps.
    m_view->setChart(m_model.chart());
    render();
}

void ChartWindow::render()
{
    setWindowTitle(QString::fromStdString(m_model.title()));
    for (int k = 0; k < kChartButtonCount; ++k) {
        m_buttons[k]->setText(qs(m_model.caption(static_cast<ChartButton>(k))));
        // Every button shares the model's single enabled state.
        m_buttons[k]->setEnabled(m_model.buttonsEnabled());
    }
    m_status->setText(QString::fromStdString(m_model.status()));
}

bool ChartWindow::savePng(const std::string& path) const
{
    if (!chart())
        return false;
    QImage image(kImageSize, QImage::Format_ARGB32);
    // ARGB32 pixels start uninitialised, so the white fill gives the export a background.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont f = font();
        // A fixed pixel size keeps exported text independent of the screen's DPI.
        f.setPixelSize(13);
        print::paintElementsChart(painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)), *chart(), f, std::nullopt, true);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image is encoded in memory, so the file is written only once all of its bytes exist.
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    return files::saveFileSafely(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool ChartWindow::saveSvg(const std::string& path) const
{
    if (!chart())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kImageSize);
    svg.setViewBox(QRect(QPoint(0, 0), kImageSize));
    svg.setTitle(QString::fromStdString(chart()->title()));
    {
        QPainter painter(&svg);
        QFont f = font();
        f.setPixelSize(13);
        print::paintElementsChart(painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)), *chart(), f, std::nullopt, true);
    }
    // No bytes means the generator wrote nothing, and then no file is written.
    return !bytes.isEmpty() &&
           files::saveFileSafely(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace tubrix::ui
