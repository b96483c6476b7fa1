#pragma once
// The desktop services the window uses, realised with Qt: the user's locale
// for numbers and dates, the system's default handler for addresses, and
// the help page installed with the program.

#include "ui/platform.h"

#include <QLocale>

namespace tubrix::ui {

class QtPlatformServices : public PlatformServices {
public:
    explicit QtPlatformServices(QLocale locale = QLocale::system());

    sheet::NumberFormat numberFormat() const override;
    std::string shortDate() const override;
    std::string helpPageAddress(const std::string& section) const override;
    bool openAddress(const std::string& address) override;

private:
    QLocale m_locale;
};

// The help page shipped with the program: next to the executable in a build
// tree, or in share/tubrix/help of the installation.
QString helpPagePath();

} // namespace tubrix::ui
