/*
 * Builds the sizing dialog's widgets once, then redraws them all from SizingDialogModel on every
 * render call. User edits and clicks go straight to the model, and the model calls render back
 * through the listener set here, so the widgets show the model's state instead of keeping their
 * own. The dialog ends with accept after "use" or with reject on close.
 */
#include "ui/qt/sizing_dialog.h"

#include "ui/qt/fonts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tubrix::ui {

namespace {

QString qs(std::string_view text)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SizingDialog::SizingDialog(SizingDialogModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName("SizingDialog");
    setFont(dialogFont(font()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int k = 0; k < kSizingFieldCount; ++k) {
        const auto field = static_cast<SizingField>(k);
        m_captions[k] = new QLabel(this);
        m_fields[k] = new QLineEdit(this);
        m_fields[k]->setObjectName(qs(model.fieldName(field)));
        // textEdited fires only for the user's typing, not for setText in render, so echoing the
        // model's text does not call editField again.
        connect(m_fields[k], &QLineEdit::textEdited, this,
                [this, field](const QString& text) { m_model.editField(field, text.toStdString()); });
        // Return in any field runs the sizing, as the run button does.
        connect(m_fields[k], &QLineEdit::returnPressed, this, [this] { m_model.size(); });
        form->addRow(m_captions[k], m_fields[k]);
    }
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    struct ButtonEntry {
        WindowText text;
        const char* name;
    };
    // Captions stay empty here and come from the model on each render, so they follow the chosen
    // language.
    for (const ButtonEntry& b : {ButtonEntry{WindowText::SizingRun, "SizingRun"},
                                 {WindowText::SizingLoad, "SizingLoad"},
                                 {WindowText::SizingSave, "SizingSave"},
                                 {WindowText::SizingUse, "SizingUse"},
                                 {WindowText::Close, "SizingClose"}}) {
        auto* button = new QPushButton(this);
        button->setObjectName(b.name);
        buttons->addWidget(button);
        m_buttons[b.text] = button;
    }
    layout->addLayout(buttons);
    connect(m_buttons[WindowText::SizingRun], &QPushButton::clicked, this, [this] { m_model.size(); });
    connect(m_buttons[WindowText::SizingLoad], &QPushButton::clicked, this, [this] { m_model.loadCriteria(); });
    connect(m_buttons[WindowText::SizingSave], &QPushButton::clicked, this, [this] { m_model.saveCriteria(); });
    // Use hands the result to the main window and closes the dialog as accepted.
    connect(m_buttons[WindowText::SizingUse], &QPushButton::clicked, this, [this] {
        m_model.use();
        accept();
    });
    connect(m_buttons[WindowText::Close], &QPushButton::clicked, this, [this] { reject(); });

    m_lines = new QLabel(this);
    m_lines->setObjectName("SizingLines");
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_lines);
    m_table = new QTableWidget(this);
    m_table->setObjectName("SizingTable");
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Rows six pixels taller than the font's height.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    layout->addWidget(m_table, 1);
    m_checks = new QLabel(this);
    m_checks->setObjectName("SizingChecks");
    m_checks->setTextFormat(Qt::PlainText);
    layout->addWidget(m_checks);

    // Set before the first render, so every later model change redraws the dialog.
    m_model.setListener([this] { render(); });
    resize(820, 640);
    render();
}

void SizingDialog::render()
{
    setWindowTitle(qs(m_model.title()));
    for (int k = 0; k < kSizingFieldCount; ++k) {
        const auto field = static_cast<SizingField>(k);
        m_captions[k]->setText(qs(m_model.fieldCaption(field)));
        const QString text = QString::fromStdString(m_model.fieldText(field));
        // Only a changed text is set, so that while the user types, the model's echo leaves the
        // cursor where it is.
        if (m_fields[k]->text() != text)
            m_fields[k]->setText(text);
        // The field the model marks as unreadable gets a coloured border; the others get an empty
        // style sheet, which removes an earlier border.
        m_fields[k]->setStyleSheet(m_model.fieldMarked(field) ? QStringLiteral("border: 2px solid rgb(255,0,150);")
                                                              : QString());
    }
    for (auto& [text, button] : m_buttons)
        button->setText(qs(m_model.buttonCaption(text)));
    m_buttons[WindowText::SizingUse]->setEnabled(m_model.canUse());

    const std::optional<reports::SizingTable>& table = m_model.table();
    QString lines;
    // With a table, its lines joined by newlines; without one, the model's status, such as the
    // bad-data message.
    if (table)
        for (const std::string& line : table->lines)
            lines += (lines.isEmpty() ? "" : "\n") + QString::fromStdString(line);
    else
        lines = QString::fromStdString(m_model.status());
    m_lines->setText(lines);

    // The table is rebuilt from nothing on each render; with no result it ends with no rows or
    // columns.
    m_table->clear();
    m_table->setRowCount(table ? static_cast<int>(table->rows.size()) : 0);
    m_table->setColumnCount(table ? static_cast<int>(table->heading.size()) : 0);
    if (table) {
        QStringList heading;
        for (const std::string& h : table->heading)
            heading << QString::fromStdString(h);
        m_table->setHorizontalHeaderLabels(heading);
        for (int r = 0; r < static_cast<int>(table->rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(table->rows[r].size()); ++c) {
                auto* item = new QTableWidgetItem(QString::fromStdString(table->rows[r][c]));
                // The chosen size's row is green and bold in each of its cells.
                if (table->chosenRow && static_cast<int>(*table->chosenRow) == r) {
                    item->setBackground(QColor(200, 240, 200));
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
                m_table->setItem(r, c, item);
            }
        m_table->resizeColumnsToContents();
    }
    QString checks;
    // The checks block appears only when the table has checks, and the slope line is then added
    // below them.
    if (table && !table->checks.empty()) {
        checks = QString::fromStdString(table->checksHeading);
        for (const reports::SizingTable::CheckLine& c : table->checks)
            checks += QString::fromStdString("\n   " + c.name + ":  " + c.value + " " + c.relation + " " + c.limit +
                                             "   " + c.verdict);
        if (!table->slopeLine.empty())
            checks += "\n" + QString::fromStdString(table->slopeLine);
    }
    m_checks->setText(checks);
}

} // namespace tubrix::ui
