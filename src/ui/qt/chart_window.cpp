#include "ui/qt/chart_window.h"

#include "files/safe_save.h"
#include "print/chart_painter.h"
#include "ui/main_window_model.h"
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

constexpr QSize kImageSize{900, 675};

bool spanish(const ElementsChart* chart)
{
    return !chart || chart->language() == sheet::Language::Spanish;
}

} // namespace

// The chart on screen; the pointer's depth shows the absolute values there.
class ChartView : public QWidget {
  public:
    explicit ChartView(QWidget* parent) : QWidget(parent)
    {
        setMouseTracking(true);
        setMinimumSize(560, 420);
    }

    void setChart(ElementsChart chart)
    {
        m_chart.emplace(std::move(chart));
        update();
    }
    const ElementsChart* chart() const { return m_chart ? &*m_chart : nullptr; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_chart)
            return;
        QPainter painter(this);
        m_frame = paintElementsChart(painter, rect(), *m_chart, font(), m_hover);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const double y = m_frame.yRatioAt(event->position().y());
        const bool inside = m_frame.plot.contains(event->position());
        m_hover = inside ? std::optional<double>(y) : std::nullopt;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hover.reset();
        update();
    }

  private:
    std::optional<ElementsChart> m_chart;
    std::optional<double> m_hover;
    ChartFrame m_frame;
};

ChartWindow::ChartWindow(PlatformServices& platform, QWidget* parent) : QDialog(parent), m_platform(platform)
{
    setObjectName("ChartWindow");
    setFont(dialogFont(font()));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_view = new ChartView(this);
    m_view->setObjectName("ChartView");
    layout->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    const char* names[] = {"SavePng", "SaveSvg", "CopyTable", "SaveTable"};
    for (int k = 0; k < 4; ++k) {
        m_buttons[k] = new QPushButton(this);
        m_buttons[k]->setObjectName(names[k]);
        row->addWidget(m_buttons[k]);
    }
    m_status = new QLabel(this);
    m_status->setObjectName("ChartStatus");
    row->addWidget(m_status, 1);
    layout->addLayout(row);
    connect(m_buttons[0], &QPushButton::clicked, this,
            [this] { saveWith("PNG", "PNG (*.png)", &ChartWindow::savePng); });
    connect(m_buttons[1], &QPushButton::clicked, this,
            [this] { saveWith("SVG", "SVG (*.svg)", &ChartWindow::saveSvg); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { copyTable(); });
    connect(m_buttons[3], &QPushButton::clicked, this,
            [this] { saveWith("CSV", "CSV (*.csv)", &ChartWindow::saveTable); });
    resize(760, 600);
}

ChartWindow::~ChartWindow() = default;

const ElementsChart* ChartWindow::chart() const
{
    return m_view->chart();
}

void ChartWindow::setChart(ElementsChart chart)
{
    const bool es = spanish(&chart);
    setWindowTitle(QString::fromStdString(chart.title()));
    m_buttons[0]->setText(es ? "Guardar PNG…" : "Save PNG…");
    m_buttons[1]->setText(es ? "Guardar SVG…" : "Save SVG…");
    m_buttons[2]->setText(es ? "Copiar tabla" : "Copy table");
    m_buttons[3]->setText(es ? "Guardar tabla CSV…" : "Save table CSV…");
    for (QPushButton* button : m_buttons)
        button->setEnabled(chart.valid());
    m_status->clear();
    m_view->setChart(std::move(chart));
}

bool ChartWindow::savePng(const std::string& path) const
{
    if (!chart())
        return false;
    QImage image(kImageSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont f = font();
        f.setPixelSize(13);
        paintElementsChart(painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)), *chart(), f);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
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
        paintElementsChart(painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)), *chart(), f);
    }
    return !bytes.isEmpty() &&
           files::saveFileSafely(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool ChartWindow::saveTable(const std::string& path) const
{
    return chart() && chart()->valid() && files::saveFileSafely(path, chart()->tableCsv());
}

bool ChartWindow::copyTable()
{
    if (!chart() || !chart()->valid())
        return false;
    // Tab-separated, as the report: it pastes into a spreadsheet's cells.
    std::string text = chart()->tableCsv();
    const char separator = text.find(';') < text.find('\r') ? ';' : ',';
    for (char& c : text)
        if (c == separator)
            c = '\t';
    const bool copied = m_platform.setClipboardText(text);
    m_status->setText(copied ? QString()
                             : QString::fromUtf8(status::kClipboardFailed.data(),
                                                 static_cast<qsizetype>(status::kClipboardFailed.size())));
    return copied;
}

void ChartWindow::saveWith(const char* what, const std::string& filter,
                           bool (ChartWindow::*save)(const std::string&) const)
{
    const bool es = spanish(chart());
    const std::string path =
        m_platform.saveFileName((es ? "Guardar " : "Save ") + std::string(what), filter, m_lastFolder);
    if (path.empty())
        return;
    m_lastFolder = std::filesystem::path(path).parent_path().string();
    report((this->*save)(path), path);
}

void ChartWindow::report(bool done, const std::string& path)
{
    m_status->setText(
        done ? QString::fromStdString(path)
             : QString::fromUtf8(status::kSaveFailed.data(), static_cast<qsizetype>(status::kSaveFailed.size())));
}

} // namespace tubrix::ui
