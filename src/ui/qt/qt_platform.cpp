#include "ui/qt/qt_platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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

QString helpPagePath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {bin.filePath("help/index.html"), bin.filePath("../share/tubrix/help/index.html")}) {
        const QFileInfo info(candidate);
        if (info.exists())
            return info.canonicalFilePath();
    }
    return bin.filePath("../share/tubrix/help/index.html");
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

} // namespace tubrix::ui
