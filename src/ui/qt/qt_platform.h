#pragma once
// The desktop services the window uses, realised with Qt: the user's locale
// for numbers and dates, the system's default handler for addresses, and
// the help page installed with the program.

#include "ui/platform.h"

#include <QLocale>

class QWidget;

namespace tubrix::ui {

class QtPlatformServices : public PlatformServices {
  public:
    explicit QtPlatformServices(QLocale locale = QLocale::system());

    sheet::NumberFormat numberFormat() const override;
    std::string shortDate() const override;
    reports::CalendarDate today() const override;
    std::string helpPageAddress(const std::string& section) const override;
    bool openAddress(const std::string& address) override;
    std::string saveFileName(const std::string& title, const std::string& filter,
                             const std::string& suggested) override;
    std::string openFileName(const std::string& title, const std::string& filter,
                             const std::string& suggested) override;
    bool confirm(const std::string& title, const std::string& question) override;
    std::optional<ChosenEntries> chooseUnits(const UnitsChoice& choice) override;
    bool setClipboardText(const std::string& text) override;
    bool writeCalculationSheet(const reports::ReportSource& source, const std::string& path) override;
    std::optional<std::string> writeLongProfile(const drawing::LongProfile& profile, const std::string& path) override;
    // QSettings of the organisation and application "Tubrix".
    std::string setting(const std::string& key) const override;
    void storeSetting(const std::string& key, const std::string& value) override;

    // The window the file dialogs belong to.
    void setDialogParent(QWidget* parent) { m_parent = parent; }

  private:
    QLocale m_locale;
    QWidget* m_parent = nullptr;
};

// The help page shipped with the program: next to the executable in a build
// tree, or in share/tubrix/help of the installation.
QString helpPagePath();

} // namespace tubrix::ui
