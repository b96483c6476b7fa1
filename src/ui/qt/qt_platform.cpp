#include "ui/qt/qt_platform.h"

#include "files/help_page.h"
#include "print/calculation_sheet.h"
#include "ui/file_names.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

namespace tubrix::ui {

QtPlatformServices::QtPlatformServices(QLocale locale) : m_locale(std::move(locale)) {}

sheet::NumberFormat QtPlatformServices::numberFormat() const
{
    return {m_locale.decimalPoint().toStdString()};
}

std::string QtPlatformServices::shortDate() const
{
    return m_locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

reports::CalendarDate QtPlatformServices::today() const
{
    const QDate date = QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

QString helpPagePath()
{
    return QString::fromStdString(files::helpPagePath(QCoreApplication::applicationDirPath().toStdString()).string());
}

std::string QtPlatformServices::helpPageAddress(const std::string& section) const
{
    QUrl url = QUrl::fromLocalFile(helpPagePath());
    if (!section.empty())
        url.setFragment(QString::fromStdString(section));
    return url.toString().toStdString();
}

bool QtPlatformServices::openAddress(const std::string& address)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

namespace {
// A folder, or a file name to propose in it; relative to the home folder
// unless it is a full path.
QString startFolder(const std::string& folder)
{
    if (folder.empty())
        return QDir::homePath();
    const QString path = QString::fromStdString(folder);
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
    if (const std::vector<std::string> extensions = filterExtensions(filter); !extensions.empty())
        dialog.setDefaultSuffix(QString::fromStdString(extensions.front().substr(1)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

std::string QtPlatformServices::openFileName(const std::string& title, const std::string& filter,
                                             const std::string& suggested)
{
    return QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title), startFolder(suggested),
                                        QString::fromStdString(filter))
        .toStdString();
}

bool QtPlatformServices::confirm(const std::string& title, const std::string& question)
{
    return QMessageBox::question(m_parent, QString::fromStdString(title), QString::fromStdString(question)) ==
           QMessageBox::Yes;
}

bool QtPlatformServices::setClipboardText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QString value = QString::fromStdString(text);
    clipboard->setText(value);
    return clipboard->text() == value;
}

bool QtPlatformServices::writeCalculationSheet(const reports::ReportSource& source, const std::string& path)
{
    return print::writeCalculationSheet(source, print::paperFor(QLocale::system()), path);
}

} // namespace tubrix::ui
