#pragma once
// A desktop for the window's tests: a fixed decimal separator and date, and
// a record of the addresses the window asked to open.

#include "ui/platform.h"

#include <string>
#include <vector>

namespace tubrix::ui {

class FakePlatform : public PlatformServices {
public:
    explicit FakePlatform(std::string separator = ".") : m_separator(std::move(separator)) {}

    sheet::NumberFormat numberFormat() const override { return {m_separator}; }
    std::string shortDate() const override { return "12/12/2026"; }
    std::string helpPageAddress(const std::string& section) const override
    {
        return "file:///usr/share/tubrix/help/index.html" + (section.empty() ? "" : "#" + section);
    }
    bool openAddress(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }

    std::vector<std::string> opened;

private:
    std::string m_separator;
};

} // namespace tubrix::ui
