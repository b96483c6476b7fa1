/*
 * Answers the program's requests for locale, dates, help, dialogs, clipboard, printing and
 * settings with Qt calls, each method standing on its own with no shared state beyond the locale
 * and the dialog parent. Dates and the decimal mark come from the locale given at construction,
 * while the calculation sheet's paper follows the system locale. File dialogs and message boxes
 * take the parent set by setDialogParent, which is null until that is called, so until then they
 * open without an owner window. A cancelled dialog comes back as an empty string, false or an
 * empty optional.
 */
#include "ui/qt/qt_platform.h"

#include "files/help_page.h"
#include "print/calculation_sheet.h"
#include "print/profile_painter.h"
#include "ui/file_names.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace tubrix::ui {

QtPlatformServices::QtPlatformServices(QLocale locale) : m_locale(std::move(locale)) {}

sheet::NumberFormat QtPlatformServices::numberFormat() const
{
    // Only the locale's decimal mark goes into the format, kept as UTF-8 text rather than as a
    // single character.
    return {m_locale.decimalPoint().toStdString()};
}

std::string QtPlatformServices::shortDate() const
{
    // Today's date in the locale's short form, so its order and separators follow the user's
    // settings.
    return m_locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

reports::CalendarDate QtPlatformServices::today() const
{
    const QDate date = QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

QString helpPagePath()
{
    // The path is built from the folder of the running executable, so it does not depend on the
    // working folder.
    return QString::fromStdString(files::helpPagePath(QCoreApplication::applicationDirPath().toStdString()).string());
}

std::string QtPlatformServices::helpPageAddress(const std::string& section) const
{
    // A file URL for the local page; a non-empty section becomes its fragment, so section "x"
    // gives the page's address ending in "#x".
    QUrl url = QUrl::fromLocalFile(helpPagePath());
    if (!section.empty())
        url.setFragment(QString::fromStdString(section));
    return url.toString().toStdString();
}

bool QtPlatformServices::openAddress(const std::string& address)
{
    // Returns false when no handler takes the address.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

namespace {
// A folder, or a file name to propose in it; relative to the home folder
// unless it is a full path.
QString startFolder(const std::string& folder)
{
    // An empty name starts the dialog in the home folder.
    if (folder.empty())
        return QDir::homePath();
    const QString path = QString::fromStdString(folder);
    // For example "a.json" proposes that name in the home folder, while an absolute path is used
    // unchanged.
    return QDir::isRelativePath(path) ? QDir::home().filePath(path) : path;
}
} // namespace

std::string QtPlatformServices::saveFileName(const std::string& title, const std::string& filter,
                                             const std::string& suggested)
{
    // The dialog adds the file type's extension to a name typed without
    // any, and then asks before replacing a file of that name.
    QFileDialog dialog(m_parent, QString::fromStdString(title), startFolder(suggested), QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The filter's first extension, without its first character, becomes the default suffix; a
    // filter with no extension sets none.
    if (const std::vector<std::string> extensions = filterExtensions(filter); !extensions.empty())
        dialog.setDefaultSuffix(QString::fromStdString(extensions.front().substr(1)));
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

std::string QtPlatformServices::openFileName(const std::string& title, const std::string& filter,
                                             const std::string& suggested)
{
    // Qt gives a null string on cancel, so the result is empty then.
    return QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title), startFolder(suggested),
                                        QString::fromStdString(filter))
        .toStdString();
}

bool QtPlatformServices::confirm(const std::string& title, const std::string& question)
{
    // Any answer but Yes, closing the box included, counts as no.
    return QMessageBox::question(m_parent, QString::fromStdString(title), QString::fromStdString(question)) ==
           QMessageBox::Yes;
}

std::optional<ChosenEntries> QtPlatformServices::chooseUnits(const UnitsChoice& choice)
{
    // One list per magnitude in a form; the widgets are children of this stack-held dialog and go
    // with it when the method returns.
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("UnitsChoice"));
    dialog.setWindowTitle(QString::fromStdString(choice.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* note = new QLabel(QString::fromStdString(choice.note), &dialog);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    std::array<QComboBox*, units::kSheetMagnitudeCount> lists{};
    for (size_t k = 0; k < lists.size(); ++k) {
        lists[k] = new QComboBox(&dialog);
        lists[k]->setObjectName(QStringLiteral("UnitsChoice%1").arg(k + 1));
        for (const std::string& entry : choice.entries[k])
            lists[k]->addItem(QString::fromStdString(entry));
        // Each list starts on the entry the choice shows and is greyed out where the choice fixes
        // that magnitude.
        lists[k]->setCurrentIndex(choice.shown[k]);
        lists[k]->setEnabled(!choice.fixed[k]);
        form->addRow(QString::fromStdString(choice.headings[k]), lists[k]);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QString::fromStdString(choice.acceptCaption), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromStdString(choice.cancelCaption), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    ChosenEntries chosen{};
    // Every list's index is read, the disabled ones too, so a fixed magnitude comes back as it was
    // shown.
    for (size_t k = 0; k < lists.size(); ++k)
        chosen[k] = lists[k]->currentIndex();
    return chosen;
}

bool QtPlatformServices::setClipboardText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With no clipboard object the call reports failure.
    if (!clipboard)
        return false;
    const QString value = QString::fromStdString(text);
    clipboard->setText(value);
    // Reading the text back tells whether the clipboard kept it; a mismatch reports failure.
    return clipboard->text() == value;
}

bool QtPlatformServices::writeCalculationSheet(const reports::ReportSource& source, const std::string& path)
{
    // The paper follows the system locale, not the locale given to the constructor.
    return print::writeCalculationSheet(source, print::paperFor(QLocale::system()), path);
}

std::optional<std::string> QtPlatformServices::writeLongProfile(const drawing::LongProfile& profile,
                                                                const std::string& path)
{
    return print::writeLongProfile(profile, path);
}

std::string QtPlatformServices::setting(const std::string& key) const
{
    // A missing key reads as an empty string.
    return QSettings("Tubrix", "Tubrix").value(QString::fromStdString(key)).toString().toStdString();
}

void QtPlatformServices::storeSetting(const std::string& key, const std::string& value)
{
    QSettings("Tubrix", "Tubrix").setValue(QString::fromStdString(key), QString::fromStdString(value));
}

} // namespace tubrix::ui
