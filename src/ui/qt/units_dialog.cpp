/*
 * Lays out the units dialog at fixed twip positions turned into pixels: a heading, preview and
 * list for each entry of kPlaces, plus preset buttons, accept, exit and an address label. Choosing
 * an entry or a preset goes to UnitsWindowModel, which calls render back to set each list's entry,
 * each preview's text and each heading's colour. The lists' focus changes and clicks on the
 * address label reach the model through the dialog's event filter, and showing the dialog
 * activates the model.
 */
#include "ui/qt/units_dialog.h"

#include "ui/qt/fonts.h"
#include "ui/qt/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace tubrix::ui {

namespace {

// The pixel size, from 10 down to 8, at which every entry of the list fits
// beside its arrow ("Calados y más" does not at 10).
int fittedListFont(const QComboBox* list)
{
    // Tries size 10, then 9, measuring every entry: a widest entry that fits at 9 but not at 10
    // gives 9. When nothing fits at 9, the loop ends at 8 without measuring it.
    QFont font = list->font();
    const int room = list->width() - 26; // the arrow and the margins
    int size = 10;
    for (; size > 8; --size) {
        font.setPixelSize(size);
        int widest = 0;
        for (int k = 0; k < list->count(); ++k)
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(list->itemText(k)));
        if (widest <= room)
            break;
    }
    return size;
}

} // namespace

namespace {

// The object names of one list's widgets and the list's top in twips; its heading and preview sit
// 30 twips below that top.
struct ListPlace {
    const char* list;
    const char* heading;
    const char* preview;
    int top;
};
// Row m-1 belongs to list m, since the model numbers its lists from 1.
constexpr ListPlace kPlaces[kUnitLists] = {
    {"Combo2", "Label1", "Label3B", 840},   {"Combo3", "Label6B", "Label4B", 1170},
    {"Combo4", "Label9", "Label7", 1500},   {"Combo5", "Label15", "Label13", 1830},
    {"Combo6", "Label18", "Label16", 2160}, {"Combo7", "Label25", "Label27", 2505},
};

} // namespace

UnitsDialog::UnitsDialog(UnitsWindowModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName("Form33");
    setWindowTitle(QString::fromStdString(model.caption()));
    setModal(true);
    // Only a title and a close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(6675 / kTwipsPerPixel, 3165 / kTwipsPerPixel);
    setFont(dialogFont(font()));
    setStyleSheet(QStringLiteral("QDialog { background: rgb(214,224,236); }"));

    auto* program = new QLabel(QString::fromStdString(model.programLabel()), this);
    program->setObjectName("Label38");
    program->setGeometry(pixels({180, 120, 4275, 495}));
    program->setFont(titleFont(26, true));
    auto* units = new QLabel(QStringLiteral("UNIDADES"), this);
    units->setObjectName("Label35");
    units->setGeometry(pixels({3975, 300, 1050, 240}));
    // White on a dark backing: on the dialog's pale blue-grey alone it
    // could hardly be read.
    units->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: rgb(30,60,120);"));
    units->setAlignment(Qt::AlignCenter);

    for (int m = 1; m <= kUnitLists; ++m) {
        const ListPlace& place = kPlaces[m - 1];
        // Lists are numbered 1 to kUnitLists for the model but stored 0-based in the arrays.
        auto* heading = new QLabel(QString::fromStdString(model.heading(m)), this);
        heading->setObjectName(place.heading);
        heading->setGeometry(pixels({135, place.top + 30, 1275, 255}));
        heading->setAutoFillBackground(true);
        m_headings[m - 1] = heading;
        auto* preview = new QLabel(this);
        preview->setObjectName(place.preview);
        preview->setGeometry(pixels({1320, place.top + 30, 1080, 255}));
        preview->setStyleSheet(QStringLiteral("color: blue;"));
        m_previews[m - 1] = preview;
        auto* list = new QComboBox(this);
        list->setObjectName(place.list);
        list->setGeometry(pixels({2220, place.top, 1395, 315}));
        for (const std::string& entry : model.entries(m))
            list->addItem(QString::fromStdString(entry));
        // The font size is chosen after the entries are added, because fittedListFont measures
        // them.
        list->setStyleSheet(QStringLiteral("font-size: %1px;").arg(fittedListFont(list)));
        // Lets eventFilter see the list's focus changes.
        list->installEventFilter(this);
        // activated fires only on the user's choice, so render's setCurrentIndex does not call
        // back into the model.
        connect(list, &QComboBox::activated, this, [this, m](int index) { m_model.chooseEntry(m, index); });
        m_lists[m - 1] = list;
    }

    struct ButtonPlace {
        const char* name;
        const char* caption;
        int left, top, width;
    };
    const ButtonPlace buttons[] = {
        {"Command5", "Defecto", 4080, 1140, 705}, {"Command2", "S.I", 4800, 1140, 705},
        {"Command4", "U.S", 5520, 1140, 705},     {"Command10", "Aceptar", 4080, 1560, 2145},
        {"Command3", "Salir", 4080, 1980, 2145},
    };
    for (const ButtonPlace& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(b.name);
        button->setGeometry(pixels({b.left, b.top, b.width, 375}));
        // No button takes Enter by default, so Enter neither accepts nor closes the dialog.
        button->setAutoDefault(false);
        const std::string name = b.name;
        // The object name picks the action: three presets, accept, and reject for the remaining
        // button.
        if (name == "Command5")
            connect(button, &QPushButton::clicked, this, [this] { m_model.applyPreset(Preset::Defecto); });
        else if (name == "Command2")
            connect(button, &QPushButton::clicked, this, [this] { m_model.applyPreset(Preset::SI); });
        else if (name == "Command4")
            connect(button, &QPushButton::clicked, this, [this] { m_model.applyPreset(Preset::US); });
        else if (name == "Command10")
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        else
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }

    auto* link = new QLabel(this);
    link->setObjectName("Label3");
    link->setGeometry(pixels({4560, 2940, 1995, 255}));
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline;"));
    link->setToolTip(QString::fromStdString(model.linkAddress()));
    // The full address stays in the tooltip; the label shows it shortened in the middle to fit its
    // width.
    link->setText(link->fontMetrics().elidedText(link->toolTip(), Qt::ElideMiddle, link->width()));
    // A label has no click signal, so its clicks are caught in eventFilter.
    link->installEventFilter(this);

    m_model.setListener([this] { render(); });
    render();
}

void UnitsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The model is activated only after the base class has shown the dialog.
    m_model.activate();
}

bool UnitsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // At most one list matches; its focus gain or loss goes to the model, which then highlights or
    // clears that list's heading.
    for (int m = 1; m <= kUnitLists; ++m) {
        if (watched != m_lists[m - 1])
            continue;
        if (event->type() == QEvent::FocusIn)
            m_model.setListFocus(m, true);
        else if (event->type() == QEvent::FocusOut)
            m_model.setListFocus(m, false);
    }
    // The address opens on the mouse button's release, with the label recognised by its object
    // name.
    if (watched->objectName() == QLatin1String("Label3") && event->type() == QEvent::MouseButtonRelease)
        m_model.openLink();
    // Events are passed on, never consumed, so the lists still get their focus and clicks.
    return QDialog::eventFilter(watched, event);
}

void UnitsDialog::render()
{
    for (int m = 1; m <= kUnitLists; ++m) {
        // Each list's entry follows the model, for example after a preset.
        m_lists[m - 1]->setCurrentIndex(m_model.shownEntry(m));
        m_previews[m - 1]->setText(QString::fromStdString(m_model.preview(m)));
        // A heading turns opaque light cyan while its list has the focus.
        m_headings[m - 1]->setStyleSheet(m_model.headingHighlighted(m)
                                             ? QStringLiteral("color: blue; background: rgb(192,255,255);")
                                             : QStringLiteral("color: blue; background: transparent;"));
    }
}

} // namespace tubrix::ui
