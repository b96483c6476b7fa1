/*
 * Builds the main window's widgets at the places the layout table gives for their names, wires
 * each user action to a call on the shared MainWindowModel, and redraws everything from the model
 * in render, which the model calls through its listener after each change. The chart, network and
 * units windows are created on first use and kept for the rest of the session, so they reopen with
 * their state. The constructor must run build before setting the listener, because render touches
 * every widget build creates. The first show calls the model's activate exactly once. Writes that
 * change nothing are skipped, so that typing and style work are not disturbed.
 */
#include "ui/qt/main_window.h"

#include "ui/layout.h"
#include "ui/qt/chart_window.h"
#include "ui/qt/fonts.h"
#include "ui/qt/network_window.h"
#include "ui/qt/section_view.h"
#include "ui/qt/sizing_dialog.h"
#include "ui/qt/twips.h"
#include "ui/qt/units_dialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace tubrix::ui {

namespace {

QString qs(std::string_view text)
{
    // Passes an explicit length, so views that are not null-terminated convert correctly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString css(Color c)
{
    // For example a Color of {255,0,150} gives "rgb(255,0,150)", ready for a style sheet.
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

// A label that reacts to a click, for the links.
class LinkLabel : public QLabel {
  public:
    LinkLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setWordWrap(true);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Fires only for a left-button release still inside the label, so pressing and dragging
        // off the label cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

  private:
    std::function<void()> m_onClick;
};

// A sheet box. The numeric keypad's decimal key types the user's decimal
// separator, whatever the keyboard layout makes of it, as spreadsheets do.
class SheetBox : public QLineEdit {
  public:
    SheetBox(QWidget* parent, QString decimalSeparator) : QLineEdit(parent), m_separator(std::move(decimalSeparator)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The keypad's decimal key is recognised by the keypad modifier together with either
        // period or comma, since layouts differ in which of the two it sends.
        const bool keypadDecimal = (event->modifiers() & Qt::KeypadModifier) &&
                                   (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
        // A read-only box gets the original event; an editable one gets a copy with the same key
        // and modifiers but the user's separator as its text, so a keypad "." types "," where that
        // is the separator.
        if (keypadDecimal && !isReadOnly()) {
            QKeyEvent separator(QEvent::KeyPress, event->key(), event->modifiers(), m_separator);
            QLineEdit::keyPressEvent(&separator);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    QString m_separator;
};

// The starting size for every box; render shows a box's full text as a tip whenever it had to go
// below this.
constexpr int kBoxFontPixels = 10;

// The pixel size, from the boxes' 10 down to 6, at which the whole text
// fits inside the box.
int fittedBoxFont(const QLineEdit* box, const QString& text)
{
    QFont font = box->font();
    const int room = box->width() - 6; // the frame and the text margins
    int size = kBoxFontPixels;
    // Takes the first size, counting down, whose text width fits the room. When none fits, the
    // loop ends at 6 and 6 is returned even though the text is still too wide. For example, a 60
    // px box leaves 54 px of room: text 58 px wide at 10 and 52 px at 9 gives 9.
    for (; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    return size;
}

// Shows a caption in its label, in a smaller font when the dialog font
// would cut it off ("Coeficiente de rugosidad", "V(Qmax) (m/s)" in their
// narrow places); a caption that still does not fit shows whole as a tip.
void fitText(QLabel* label, const QString& text)
{
    // An unchanged caption keeps its font and tip, which also spares the measuring on every
    // render.
    if (label->text() == text)
        return;
    label->setText(text);
    QFont font = label->font();
    // Tries 11 down to 8. If nothing fits, the font is left at 8, the last size set, not at the
    // loop's final counter value.
    for (int size = 11; size >= 8; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= label->width())
            break;
    }
    label->setFont(font);
    // The tip appears only when even the chosen size cuts the caption.
    label->setToolTip(QFontMetrics(font).horizontalAdvance(text) > label->width() ? text : QString());
}

} // namespace

MainWindow::MainWindow(MainWindowModel& model, PlatformServices& platform, QWidget* parent)
    : QWidget(parent), m_model(model), m_platform(platform)
{
    setObjectName("Form20_Programa");
    setFixedSize(contentSize());
    // As a top-level window it gets title, minimize and close buttons but no maximize button,
    // matching its fixed size; inside a frame the frame is the window.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont(font()));
    setStyleSheet(QStringLiteral("QPushButton { padding: 0px 1px; font-size: 10px; }"));
    // build must come first: the listener and the render after it touch every widget it creates.
    build();
    m_model.setListener([this] { render(); });
    render();
}

MainWindow::~MainWindow() = default;

QSize MainWindow::contentSize()
{
    // Outer size 13245 x 12270 twips; the frame takes its share of it.
    return {kWindowWidthTwips / kTwipsPerPixel - 8, kWindowHeightTwips / kTwipsPerPixel - 36};
}

QLineEdit* MainWindow::makeBox(int row)
{
    // The separator the keypad key types is the model's at the moment the box is made.
    auto* box = new SheetBox(this, QString::fromStdString(m_model.numberFormat().decimalSeparator));
    box->setObjectName(qs(boxName(row)));
    box->setGeometry(pixels(*placeOf(boxName(row))));
    // Only what the user types reaches the model; the program's own writes
    // come from the model and are not edits.
    connect(box, &QLineEdit::textEdited, this,
            [this, row](const QString& text) { m_model.editBox(row, text.toStdString()); });
    // Enter in any sheet box runs a calculation.
    connect(box, &QLineEdit::returnPressed, this, [this] { m_model.calculate(); });
    return box;
}

QPushButton* MainWindow::placedButton(std::string_view name)
{
    // The object name and the geometry both come from the same layout name, so tests and style
    // sheets find the widget by its layout name.
    auto* b = new QPushButton(this);
    b->setObjectName(qs(name));
    b->setGeometry(pixels(*placeOf(std::string(name))));
    return b;
}

QPushButton* MainWindow::makeButton(Button button)
{
    // Recorded in m_buttons so render can set every button's caption and enabled state; returned
    // so the caller can connect it.
    return m_buttons[button] = placedButton(buttonName(button));
}

QPushButton* MainWindow::makeAction(Action action)
{
    return m_actions[action] = placedButton(actionName(action));
}

void MainWindow::showChart()
{
    // Created once with this window as parent and reused; each showing refreshes it with the
    // current chart and the record's title as the file name stem.
    if (!m_chartWindow)
        m_chartWindow = std::make_unique<ChartWindow>(m_platform, this);
    m_chartWindow->setChart(m_model.elementsChart(), m_model.session().record.Titulo);
    m_chartWindow->show();
    // Brings an already open chart window to the front.
    m_chartWindow->raise();
}

void MainWindow::runBatch()
{
    const std::shared_ptr<BatchJob> job = m_model.startBatch();
    // A null job means the model did not start a run, and no progress is shown.
    if (!job)
        return;
    // The run goes on its own thread; the window only looks at its
    // progress, so it stays responsive, and Cancel stops it after the rows
    // in hand.
    const Language language = m_model.language();
    auto* progress = new QProgressDialog(qs(windowText(WindowText::BatchRunning, language)),
                                         qs(windowText(WindowText::Cancel, language)), 0, 1000, this);
    progress->setObjectName("BatchProgress");
    // Window-modal blocks the main window while the run goes; with a minimum duration of 0 the
    // dialog shows at once, and WA_DeleteOnClose deletes it on close, taking the timer, its child,
    // with it.
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda holds its own shared_ptr, so the job outlives this function for as long as the
    // dialog's connections live.
    connect(progress, &QProgressDialog::canceled, this, [job] { job->cancel(); });
    auto* timer = new QTimer(progress);
    // The run publishes its progress a few times a second; the window
    // looks at it as often, and does nothing else for it.
    connect(timer, &QTimer::timeout, this, [this, job, progress, timer, language] {
        // A fraction of 1.0 gives 999, one short of the 1000 maximum, so the dialog never reaches
        // the value at which it resets itself; only the finished branch below closes it.
        progress->setValue(static_cast<int>(job->fraction() * 999));
        progress->setLabelText(QString::fromStdString(job->progressText(language)));
        if (!job->finished())
            return;
        // Stopped before the summary box's exec, whose event loop would otherwise keep delivering
        // timeouts and run this branch again.
        timer->stop();
        progress->close();
        QMessageBox box(QMessageBox::Information, qs(windowText(WindowText::BatchTitle, language)),
                        QString::fromStdString(job->summaryText(language)), QMessageBox::Ok, this);
        box.setObjectName("BatchSummary");
        box.exec();
    });
    // 250 ms, four looks a second, matching how often the run publishes.
    timer->start(250);
    progress->show();
}

void MainWindow::build()
{
    // Two labels with the same caption, placed by the layout; Label5, made first and so stacked
    // beneath, is dark and Label4 is light, giving the title its shadow.
    for (const char* name : {"Label5", "Label4"}) {
        auto* title = new QLabel(this);
        title->setObjectName(name);
        title->setGeometry(pixels(*placeOf(name)));
        title->setFont(titleFont(46, true));
        const bool shadow = std::string(name) == "Label5";
        title->setStyleSheet(QStringLiteral("color: %1;").arg(shadow ? "rgb(64,64,64)" : "rgb(227,227,227)"));
        title->setText(qs(m_model.windowCaption()));
    }
    auto* version = new QLabel(this);
    version->setObjectName("Label38");
    version->setGeometry(pixels(*placeOf("Label38")));
    version->setFont(titleFont(18, false));
    version->setText(qs(m_model.versionLabel()));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName("Label2");
    m_subtitle->setGeometry(pixels(*placeOf("Label2")));

    for (int row = 0; row < sheet::kRowCount; ++row) {
        m_boxes[row] = makeBox(row);
        auto* name = new QLabel(this);
        name->setObjectName(qs(nameLabelName(row)));
        name->setGeometry(pixels(*placeOf(nameLabelName(row))));
        m_nameLabels[row] = name;
    }
    // Elements 0 to 38 inclusive; an element without a layout place gets no label and no entry in
    // m_symbolLabels. Elements 33 to 37 are set apart in bold dark blue.
    for (int element = 0; element <= 38; ++element) {
        const TwipRect* place = placeOf(symbolLabelName(element));
        if (!place)
            continue;
        auto* symbol = new QLabel(this);
        symbol->setObjectName(qs(symbolLabelName(element)));
        symbol->setGeometry(pixels(*place));
        if (element >= 33 && element <= 37)
            symbol->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(30,60,120);"));
        m_symbolLabels[element] = symbol;
    }

    // Each clicked signal calls straight into the model, except Units, Chart, Batch, Size and
    // Network, which need windows of their own.
    connect(makeButton(Button::Calculate), &QPushButton::clicked, this, [this] { m_model.calculate(); });
    // The window may sit inside a scrolled frame on a small screen: close
    // whatever holds it.
    connect(makeButton(Button::Exit), &QPushButton::clicked, this, [this] { window()->close(); });
    connect(makeButton(Button::Open), &QPushButton::clicked, this, [this] { m_model.openFile(); });
    connect(makeButton(Button::Save), &QPushButton::clicked, this, [this] { m_model.saveFile(); });
    connect(makeButton(Button::Units), &QPushButton::clicked, this, [this] { changeUnits(); });
    connect(makeButton(Button::EnableTexts), &QPushButton::clicked, this, [this] { m_model.enableTexts(); });
    connect(makeButton(Button::Report), &QPushButton::clicked, this, [this] { m_model.copyReport(); });
    connect(makeButton(Button::Summary), &QPushButton::clicked, this, [this] { m_model.copySummary(); });
    makeButton(Button::Tools);
    connect(makeButton(Button::Image), &QPushButton::clicked, this, [this] { m_model.toggleDiagram(); });
    connect(makeAction(Action::Chart), &QPushButton::clicked, this, [this] { showChart(); });
    connect(makeAction(Action::Batch), &QPushButton::clicked, this, [this] { runBatch(); });
    connect(makeAction(Action::Pdf), &QPushButton::clicked, this, [this] { m_model.savePdf(); });
    connect(makeAction(Action::Size), &QPushButton::clicked, this, [this] { showSizing(); });
    connect(makeAction(Action::Network), &QPushButton::clicked, this, [this] { showNetwork(); });

    // The list's action is given as a pointer to a MainWindowModel member taking the chosen index.
    auto makeList = [this](const char* name, const std::vector<std::string>& entries,
                           void (MainWindowModel::*choose)(int)) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        list->setGeometry(pixels(*placeOf(name)));
        list->setEditable(false);
        for (const std::string& entry : entries)
            list->addItem(QString::fromStdString(entry));
        // Only a choice made by the user runs the list's action.
        connect(list, &QComboBox::activated, this, [this, choose](int index) { (m_model.*choose)(index); });
        return list;
    };
    // render's setCurrentIndex on these lists does not emit activated, so showing the model's
    // choice never calls the model back.
    m_methods = makeList("Combo1", m_model.methodEntries(), &MainWindowModel::chooseMethod);
    m_sizes = makeList("Combo2", m_model.sizeEntries(), &MainWindowModel::chooseSize);
    m_languages = makeList("Combo3", m_model.languageEntries(), &MainWindowModel::chooseLanguage);

    m_status = new QLabel(this);
    m_status->setObjectName("Label56");
    m_status->setGeometry(pixels(*placeOf("Label56")));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(120,0,0);"));
    m_secondDepthNote = new QLabel(this);
    m_secondDepthNote->setObjectName("SecondDepthNote");
    m_secondDepthNote->setGeometry(pixels(*placeOf("SecondDepthNote")));
    m_secondDepthNote->setWordWrap(true);
    m_secondDepthNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_secondDepthNote->setStyleSheet(QStringLiteral("QLabel { color: rgb(0,90,45); background: rgb(236,246,236); "
                                                    "border: 1px solid rgb(120,170,130); padding: 2px 4px; "
                                                    "font-size: 11px; }"));
    // Hidden until render receives a non-empty note.
    m_secondDepthNote->hide();
    m_fileName = new QLabel(this);
    m_fileName->setObjectName("Label1ap");
    m_fileName->setGeometry(pixels(*placeOf("Label1ap")));
    m_fileName->setWordWrap(true);

    struct LinkPlace {
        const char* name;
        Link link;
    };
    for (const LinkPlace& l :
         {LinkPlace{"Label96", Link::Links}, LinkPlace{"Label95", Link::Programs}, LinkPlace{"Label9", Link::Home}}) {
        auto* label = new LinkLabel(this, [this, link = l.link] { m_model.openLink(link); });
        label->setObjectName(l.name);
        label->setGeometry(pixels(*placeOf(l.name)));
        label->setText(qs(m_model.linkCaption(l.link)));
        label->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline;"));
        if (l.link == Link::Home) {
            // The address of the help page, shortened in the middle to fit.
            label->setWordWrap(false);
            label->setToolTip(label->text());
            // Elision uses the label's width from the layout, measured with the label's own font.
            label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideMiddle, label->width()));
        }
    }

    // A caption ends where the box beside it begins: the layout's stated
    // label widths run under some boxes.
    auto endBeforeBoxes = [this](QLabel* label) {
        // A box counts when it overlaps the label vertically and its left edge lies inside the
        // label's current span. The right edge then moves to 3 px before the box, and later boxes
        // are tested against the shortened span. For example, a label from x 10 to 200 with a box
        // starting at 150 ends at 147.
        QRect place = label->geometry();
        for (const QLineEdit* box : m_boxes) {
            const QRect b = box->geometry();
            if (b.top() < place.bottom() && b.bottom() > place.top() && b.left() > place.left() &&
                b.left() <= place.right())
                place.setRight(b.left() - 3);
        }
        label->setGeometry(place);
    };
    for (auto& [row, label] : m_nameLabels)
        endBeforeBoxes(label);
    for (auto& [element, label] : m_symbolLabels)
        endBeforeBoxes(label);

    // After the sheet boxes, so the friction controls are not included in the trimming above.
    buildFriction();

    m_diagram = new SectionView(this);
    m_diagram->setObjectName("Picture1");
    m_diagram->setGeometry(pixels(*placeOf("Picture1")));
    // Hidden until render finds the model's diagram visible.
    m_diagram->hide();
}

void MainWindow::showSizing()
{
    // The model and dialog live only for this modal run; the sizing window keeps nothing between
    // openings.
    SizingDialogModel sizing(m_model, m_platform);
    SizingDialog dialog(sizing, this);
    dialog.exec();
}

void MainWindow::showNetwork()
{
    // One network window for the session: closed and opened again, it
    // shows the network and criteria it had.
    if (!m_networkWindow) {
        // The model is made before the window, which holds it by reference; both are kept so that
        // closing the window does not lose them.
        m_networkModel = std::make_unique<NetworkWindowModel>(m_model, m_platform);
        m_networkWindow = std::make_unique<NetworkWindow>(*m_networkModel, this);
    }
    m_networkWindow->show();
    m_networkWindow->raise();
    m_networkWindow->activateWindow();
}

void MainWindow::buildFriction()
{
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(pixels(*placeOf(name)));
        return l;
    };
    auto box = [this](const char* name) {
        // Plain line edits, not SheetBoxes: the keypad decimal key is not remapped in these two
        // boxes.
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setGeometry(pixels(*placeOf(name)));
        return b;
    };
    m_frictionCaption = label("LabelFriction");
    m_friction = new QComboBox(this);
    m_friction->setObjectName("ComboFriction");
    m_friction->setGeometry(pixels(*placeOf("ComboFriction")));
    connect(m_friction, &QComboBox::activated, this, [this](int index) { m_model.chooseFriction(index); });
    m_viscosityCaption = label("LabelViscosity");
    m_viscosity = box("TextViscosity");
    connect(m_viscosity, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.editViscosity(text.toStdString()); });
    connect(m_viscosity, &QLineEdit::returnPressed, this, [this] { m_model.calculate(); });
    m_temperatureCaption = label("LabelTemperature");
    m_temperature = box("TextTemperature");
    connect(m_temperature, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.editTemperature(text.toStdString()); });
}

void MainWindow::renderFriction()
{
    const Language language = m_model.language();
    m_frictionCaption->setText(qs(windowText(WindowText::FrictionLaw, language)));
    const std::vector<std::string> entries = m_model.frictionEntries();
    // Items are added only when the model lists more entries than the list holds; the existing
    // ones are renamed in place, so a language change keeps the list and its selection.
    for (int k = 0; k < static_cast<int>(entries.size()); ++k) {
        if (k >= m_friction->count())
            m_friction->addItem(QString());
        m_friction->setItemText(k, QString::fromStdString(entries[static_cast<size_t>(k)]));
    }
    m_friction->setCurrentIndex(m_model.frictionIndex());
    const bool shown = m_model.viscosityShown();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_viscosityCaption, m_viscosity, m_temperatureCaption, m_temperature})
        w->setVisible(shown);
    m_viscosityCaption->setText(qs(windowText(WindowText::Viscosity, language)));
    m_temperatureCaption->setText(qs(windowText(WindowText::Temperature, language)));
    const BoxView& nu = m_model.viscosityBox();
    const QString text = QString::fromStdString(nu.text);
    // Set only when it differs, so a value the user is typing keeps its cursor.
    if (m_viscosity->text() != text)
        m_viscosity->setText(text);
    m_viscosity->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; %3 }")
                                   .arg(css(nu.background), css(nu.foreground),
                                        nu.marked ? QStringLiteral("border: 2px solid rgb(255,0,150);") : QString()));
    // The refusal text explains a marked value; an unmarked box has no tip.
    m_viscosity->setToolTip(nu.marked ? QString::fromStdString(nu.refusal) : QString());
    const QString temperature = QString::fromStdString(m_model.temperatureText());
    if (m_temperature->text() != temperature)
        m_temperature->setText(temperature);
}

void MainWindow::render()
{
    // The network model hears of every main-window change first, once it exists.
    if (m_networkModel)
        m_networkModel->mainWindowChanged();
    renderFriction();
    setWindowTitle(qs(m_model.windowCaption()));
    m_subtitle->setText(qs(m_model.subtitleText()));
    for (int row = 0; row < sheet::kRowCount; ++row) {
        const BoxView& view = m_model.box(row);
        QLineEdit* box = m_boxes[row];
        const QString text = QString::fromStdString(view.text);
        if (box->text() != text) {
            // A text the user typed is already there; this is the program's
            // own write: show it from its first digit.
            box->setText(text);
            box->setCursorPosition(0);
        }
        box->setEnabled(view.enabled);
        // Disabled boxes keep their colours: they show results. A long
        // value gets a smaller font rather than losing its last digits; a
        // refused value gets a frame.
        const int fontPixels = fittedBoxFont(box, text);
        const QString look =
            QStringLiteral("QLineEdit, QLineEdit:disabled { background: %1; color: %2; font-size: %3px; padding: "
                           "0px; %4 }")
                .arg(css(view.background), css(view.foreground), QString::number(fontPixels),
                     view.marked ? QStringLiteral("border: 2px solid rgb(255,0,150);") : QString());
        // The style sheet is reapplied only when its text changes, since each setStyleSheet makes
        // Qt restyle the box.
        if (m_boxLooks[row] != look) {
            m_boxLooks[row] = look;
            box->setStyleSheet(look);
        }
        // Tip priority: a refusal first, then the whole value when the font had to shrink, else
        // none.
        box->setToolTip(view.marked                   ? QString::fromStdString(view.refusal)
                        : fontPixels < kBoxFontPixels ? text
                                                      : QString());
        fitText(m_nameLabels[row], qs(m_model.nameCaption(row)));
    }
    for (auto& [element, label] : m_symbolLabels)
        fitText(label, QString::fromStdString(m_model.symbolCaption(element)));
    for (auto& [button, widget] : m_buttons) {
        widget->setText(qs(m_model.caption(button)));
        widget->setEnabled(m_model.isEnabled(button));
    }
    for (auto& [action, widget] : m_actions) {
        widget->setText(qs(m_model.caption(action)));
        widget->setEnabled(m_model.isEnabled(action));
    }
    // An open chart follows the sheet: a new calculation, language or unit.
    if (m_chartWindow && m_chartWindow->isVisible())
        m_chartWindow->setChart(m_model.elementsChart(), m_model.session().record.Titulo);
    // These calls do not emit activated, so they cannot trigger the model's choose methods.
    m_methods->setCurrentIndex(m_model.methodIndex());
    m_sizes->setCurrentIndex(m_model.sizeIndex());
    m_languages->setCurrentIndex(m_model.languageIndex());
    m_status->setText(QString::fromStdString(m_model.status()));
    const QString note = QString::fromStdString(m_model.secondDepthNote());
    m_secondDepthNote->setText(note);
    m_secondDepthNote->setVisible(!note.isEmpty());
    m_fileName->setText(QString::fromStdString(m_model.fileName()));
    m_diagram->setVisible(m_model.diagramVisible());
    // The drawing is fetched only while the diagram shows.
    if (m_model.diagramVisible())
        m_diagram->setDrawing(m_model.sectionDrawing());

    // Tab visits the method's input boxes top to bottom, then Calculate.
    const std::vector<int> order = m_model.tabOrder();
    // Chains each input box to the next in the model's order and the last to Calculate; an empty
    // order leaves the tab order as it was.
    QWidget* previous = nullptr;
    for (int row : order) {
        if (previous)
            setTabOrder(previous, m_boxes[row]);
        previous = m_boxes[row];
    }
    if (previous)
        setTabOrder(previous, m_buttons[Button::Calculate]);
}

void MainWindow::changeUnits()
{
    // The units window is created once: its last preset survives between
    // openings. It is modal while the record is in calculation units.
    if (!m_unitsModel) {
        // Built on the session's shared tables and units, not on copies held by the window.
        m_unitsModel =
            std::make_unique<UnitsWindowModel>(m_model.session().tables, m_model.session().units, m_platform);
        m_unitsDialog = std::make_unique<UnitsDialog>(*m_unitsModel, this);
    }
    // Every opening is bracketed: beginUnitsChange before the dialog, then exactly one of
    // acceptUnits, with the dialog's resolved units, or leaveUnits on cancel.
    m_model.beginUnitsChange();
    if (m_unitsDialog->exec() == QDialog::Accepted)
        m_model.acceptUnits(m_unitsModel->resolvedUnits());
    else
        m_model.leaveUnits();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as a restore after minimizing, do not call activate again.
    if (!m_activated) {
        // The first display activates the window: the method setup resets
        // the sheet.
        m_activated = true;
        m_model.activate();
    }
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A vertical gradient over the whole height, from blue-grey at the top to a warm grey at the
    // bottom.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(214, 224, 236));
    background.setColorAt(1, QColor(238, 240, 232));
    painter.fillRect(rect(), background);
    painter.setPen(QPen(QColor(90, 110, 140), 1));
    // The frame outlines come from the layout in twips, like the widgets' places.
    for (const TwipRect& frame : frameRectangles())
        painter.drawRect(pixels(frame));
    // The links area: four coloured boxes behind the link labels.
    const QColor tints[] = {QColor(255, 236, 200), QColor(214, 236, 214), QColor(220, 220, 245), QColor(245, 220, 220)};
    // These four boxes are given directly in pixels, not from the layout table; the child widgets
    // paint over them.
    const QRect boxes[] = {{672, 398, 110, 60}, {704, 454, 130, 44}, {670, 656, 160, 26}, {668, 684, 164, 6}};
    for (int k = 0; k < 4; ++k)
        painter.fillRect(boxes[k], tints[k]);
}

} // namespace tubrix::ui
