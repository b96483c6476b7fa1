#pragma once
// A desktop for the window's tests: a fixed decimal separator and date, and
// a record of the addresses the window asked to open.

#include "ui/platform.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::ui {

class FakePlatform : public PlatformServices {
  public:
    explicit FakePlatform(std::string separator = ".") : m_separator(std::move(separator)) {}

    sheet::NumberFormat numberFormat() const override { return {m_separator}; }
    std::string shortDate() const override { return "12/12/2026"; }
    reports::CalendarDate today() const override { return {2026, 12, 12}; }
    std::string helpPageAddress(const std::string& section) const override
    {
        return "file:///usr/share/tubrix/help/index.html" + (section.empty() ? "" : "#" + section);
    }
    bool openAddress(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }

    std::string saveFileName(const std::string& title, const std::string& filter, const std::string& suggested) override
    {
        dialogs.push_back(title + " | " + filter);
        suggestions.push_back(suggested);
        return chosen();
    }
    std::string openFileName(const std::string& title, const std::string& filter, const std::string& suggested) override
    {
        dialogs.push_back(title + " | " + filter);
        suggestions.push_back(suggested);
        return chosen();
    }
    bool confirm(const std::string& title, const std::string& question) override
    {
        questions.push_back(title + " | " + question);
        return answer;
    }
    std::optional<ChosenEntries> chooseUnits(const UnitsChoice& choice) override
    {
        unitChoices.push_back(choice);
        if (cancelUnits)
            return std::nullopt;
        return nextUnits ? *nextUnits : choice.shown;
    }
    bool setClipboardText(const std::string& text) override
    {
        if (!clipboardWorks)
            return false;
        clipboard = text;
        return true;
    }

    // As the real sheet, none for a source that is not of a calculation.
    bool writeCalculationSheet(const reports::ReportSource& source, const std::string& path) override
    {
        sheets.push_back(source.record.Titulo + " -> " + path);
        sheetStatuses.push_back(source.status);
        sheetDesigns.push_back(source.design != nullptr);
        return sheetWorks && source.status == "Cálculo realizado";
    }

    std::optional<std::string> writeLongProfile(const drawing::LongProfile& profile, const std::string& path) override
    {
        profiles.push_back(profile.title + " -> " + path);
        if (!profileWorks)
            return std::string("cannot be written");
        return std::nullopt;
    }
    std::string setting(const std::string& key) const override
    {
        const auto found = settings.find(key);
        return found == settings.end() ? std::string() : found->second;
    }
    void storeSetting(const std::string& key, const std::string& value) override { settings[key] = value; }

    std::vector<std::string> profiles; // "title -> path" of each long profile written
    bool profileWorks = true;
    std::map<std::string, std::string> settings;
    std::vector<std::string> opened;
    std::vector<std::string> sheets;        // "title -> path" of each sheet written
    std::vector<std::string> sheetStatuses; // the status its source gave
    std::vector<bool> sheetDesigns;         // whether it had a sized reach's design block
    bool sheetWorks = true;
    std::vector<std::string> dialogs;
    std::vector<std::string> suggestions; // what each file dialog proposed
    std::string nextFile;                 // what the next file dialog returns; empty: cancelled
    std::deque<std::string> queuedFiles;  // what the next dialogs return, before nextFile
    std::vector<std::string> questions;   // "title | question" of each yes-or-no dialog
    bool answer = true;
    std::vector<UnitsChoice> unitChoices;   // the units dialogs shown
    std::optional<ChosenEntries> nextUnits; // what the next units dialog returns; nothing: the entries shown
    bool cancelUnits = false;
    std::string clipboard;
    bool clipboardWorks = true;

  private:
    std::string chosen()
    {
        if (queuedFiles.empty())
            return nextFile;
        std::string file = queuedFiles.front();
        queuedFiles.pop_front();
        return file;
    }

    std::string m_separator;
};

} // namespace tubrix::ui
