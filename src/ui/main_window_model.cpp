/*
 * Holds the state behind the main window and ties it to the Session record that calculations read
 * and write: box texts and colours, enabled buttons, the chosen method, size and language, and the
 * status line. Edits pass through writeBox and sheetChanged, which invalidate the last results.
 * calculate reads the boxes into the record; methodSetup then redraws the input boxes from it, and
 * showResults writes the outputs. While the units window is open (m_unitsOpen), the record holds
 * calculation units, so most actions return early until acceptUnits or leaveUnits. Each action
 * ends with notify so the window can redraw.
 */
#include "ui/main_window_model.h"

#include "reports/sizing_report.h"

#include "engine/friction.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/record_units.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"
#include "ui/file_names.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tubrix::ui {

namespace {

// The size list: its title entry, then the standard sizes as "600 / 900"
// (width and height in mm).
const std::vector<std::string> kSizeEntries = [] {
    // Entry 0 is the list's title, so entry k is standardSizes()[k - 1], as standardWidth reads
    // it; the height is taken as 1.5 times the width, so a width of 0.6 m gives 600 and 900.
    std::vector<std::string> entries{"UNE 127.916"};
    for (double WN : sheet::standardSizes())
        entries.push_back(std::to_string(std::lround(WN * 1000)) + " / " + std::to_string(std::lround(WN * 1500)));
    return entries;
}();
const std::vector<std::string> kLanguageEntries = {"Lenguaje", "Español", "English"};

} // namespace

// Returns 0 for the title entry and for any index outside the list; chooseSize and the reach
// functions take 0 as no standard size.
double standardWidth(int index)
{
    const std::vector<double>& sizes = sheet::standardSizes();
    if (index < 1 || index > static_cast<int>(sizes.size()))
        return 0;
    return sizes[index - 1];
}

MainWindowModel::MainWindowModel(Session& session, PlatformServices& platform)
    : m_session(session), m_platform(platform), m_format(platform.numberFormat())
{
    // The window as created: boxes show "-", the height box is grey with
    // white text, the title box light; the buttons that need a calculation
    // (and Calculate itself) wait for the first method setup.
    m_boxes[sheet::kTitleRow].background = colors::kLight;
    m_boxes[sheet::kTitleRow].foreground = colors::kBlack;
    m_boxes[sheet::kHeightRow].background = colors::kGrey;
    m_boxes[sheet::kHeightRow].foreground = colors::kWhite;
    m_enabled.fill(true);
    // Exit, Open, Save, Units and Image stay enabled from the start.
    for (Button b : {Button::Calculate, Button::EnableTexts, Button::Report, Button::Summary, Button::Tools})
        m_enabled[static_cast<int>(b)] = false;
    m_runDate = platform.shortDate();
    m_runDay = platform.today();
    m_session.record.Titulo = m_boxes[sheet::kTitleRow].text;
    m_viscosity.background = colors::kLightYellow;
    m_viscosity.foreground = colors::kRed;
    m_viscosity.text = sheet::generalNumberText(m_session.record.nu, m_format);
    chooseLanguage(0);
}

std::string MainWindowModel::windowCaption() const
{
    // kProductWord followed directly by kVersion with no space; versionLabel puts " Versión "
    // between them.
    return std::string(kProductWord) + std::to_string(kVersion);
}

std::string MainWindowModel::versionLabel() const
{
    return std::string(kProductWord) + " Versión " + std::to_string(kVersion);
}

std::string MainWindowModel::linkCaption(Link link) const
{
    switch (link) {
    // Home shows the help page's address itself, the same one openLink opens for it.
    case Link::Home: return m_platform.helpPageAddress("");
    case Link::Programs: return "Otros programas        Fenwarde";
    case Link::Links: return "Software libre de hidráulica en Internet";
    }
    return {};
}

std::string MainWindowModel::symbolCaption(int element) const
{
    return sheet::symbolLabelCaption(element, language(), m_session.tables, m_session.units, m_session.record.friction);
}

std::vector<std::string> MainWindowModel::frictionEntries() const
{
    std::vector<std::string> entries;
    for (const sheet::FrictionLawEntry& law : sheet::frictionLaws())
        entries.emplace_back(sheet::textIn(law.name, language()));
    return entries;
}

void MainWindowModel::chooseFriction(int index)
{
    // Ignored while the units window is open, because methodSetup would write record values that
    // are then in calculation units.
    if (m_unitsOpen || index < 0 || index >= static_cast<int>(sheet::frictionLaws().size()))
        return;
    // Like a method chosen again: the input boxes are refilled from the
    // record, the roughness row from the law's field.
    m_session.record.friction = sheet::frictionLaws()[index].law;
    methodSetup();
    notify();
}

void MainWindowModel::editViscosity(const std::string& text)
{
    m_viscosity.text = text;
    m_viscosity.marked = false;
    m_viscosity.refusal.clear();
    sheetChanged();
    notify();
}

void MainWindowModel::editTemperature(const std::string& text)
{
    // The text is kept as typed, even when it does not read as a number.
    m_temperature = text;
    // A temperature that reads gives the water's viscosity; anything else
    // leaves nu as it was.
    const std::optional<double> celsius = sheet::parseNumber(text, m_format);
    // Only 0 to 100 °C updates the viscosity box: 20 gives ViscosidadAgua(20) in the user's number
    // format, while -5 or "abc" leave it as it was, though the sheet is still marked changed.
    if (celsius && *celsius >= 0 && *celsius <= 100)
        m_viscosity.text = sheet::generalNumberText(engine::ViscosidadAgua(*celsius), m_format);
    m_viscosity.marked = false;
    sheetChanged();
    notify();
}

const std::vector<std::string>& MainWindowModel::methodEntries() const
{
    return sheet::methodEntries();
}

const std::vector<std::string>& MainWindowModel::sizeEntries() const
{
    return kSizeEntries;
}

const std::vector<std::string>& MainWindowModel::languageEntries() const
{
    return kLanguageEntries;
}

std::vector<int> MainWindowModel::tabOrder() const
{
    // With no method chosen, inputRows(0) is used.
    const std::span<const int> inputs = sheet::inputRows(currentMethod().value_or(0));
    std::vector<int> order(inputs.begin(), inputs.end());
    std::sort(order.begin(), order.end()); // top to bottom on the sheet
    return order;
}

drawing::SectionDrawing MainWindowModel::sectionDrawing() const
{
    // Dividing by the geometry factor takes the width from the shown unit back to the calculation
    // unit the drawing works in.
    const double WN = m_session.record.WN / factors()[units::Magnitud::Geometria];
    return drawing::drawSection(WN, m_drawnFlow, drawing::lengthTextIn(m_session.tables, m_session.units, m_format));
}

drawing::ElementsChart MainWindowModel::elementsChart() const
{
    const engine::HojaCalculo& h = m_session.record;
    return drawing::ElementsChart(drawing::ChartSource{h.WN, h.n, h.i, h.Q, m_drawnFlow, m_session.tables,
                                                       m_session.units, language(), m_format, h.friction, h.kb, h.nu});
}

sheet::BoxTexts MainWindowModel::boxTexts() const
{
    sheet::BoxTexts texts;
    for (int row = 0; row < sheet::kRowCount; ++row)
        texts[row] = m_boxes[row].text;
    return texts;
}

std::optional<int> MainWindowModel::currentMethod() const
{
    // Entry k of the method list names method k; entry 0 none.
    if (!sheet::methodDefinition(m_methodIndex))
        return std::nullopt;
    return m_methodIndex;
}

void MainWindowModel::writeBox(int row, const std::string& text)
{
    // Every box write, results included, runs sheetChanged, so code that writes results must set
    // the status and buttons afterwards, as showResults does.
    m_boxes[row].text = text;
    sheetChanged();
}

void MainWindowModel::sheetChanged()
{
    m_session.record.Titulo = m_boxes[sheet::kTitleRow].text;
    // Any change drops the second-depth note and the report buttons; Calculate is left as it is.
    m_secondDepth.reset();
    for (Button b : {Button::EnableTexts, Button::Report, Button::Tools, Button::Summary})
        m_enabled[static_cast<int>(b)] = false;
    m_status = std::string(sheet::status::kModified);
}

void MainWindowModel::methodSetup()
{
    // Marks and refusal tips are cleared on every box. From row 1 on, each box then becomes a
    // disabled "0" before the method's input rows are coloured, refilled and enabled below;
    // writeBox ignores enabled, so disabling first does not stop these writes.
    for (BoxView& b : m_boxes) {
        b.marked = false;
        b.refusal.clear();
    }
    for (int row = 1; row < sheet::kRowCount; ++row) {
        BoxView& b = m_boxes[row];
        b.background = colors::kBlack;
        b.foreground = colors::kGreen;
        b.enabled = false;
        writeBox(row, "0");
    }
    m_boxes[sheet::kHeightRow].background = colors::kGrey;
    m_enabled[static_cast<int>(Button::Calculate)] = true;
    for (Button b : {Button::EnableTexts, Button::Report, Button::Summary})
        m_enabled[static_cast<int>(b)] = false;
    // Without a method, every row from 1 on stays a disabled "0", Calculate stays enabled and the
    // input notice keeps its last text.
    m_drawnFlow.reset();

    const std::optional<int> method = currentMethod();
    if (!method)
        return;
    m_datosEntrada = std::string(sheet::inputNotice(*method, m_session.record.friction));
    for (int row : sheet::inputRows(*method)) {
        m_boxes[row].background = colors::kLightYellow;
        m_boxes[row].foreground = colors::kRed;
    }
    for (int row : sheet::inputRows(*method))
        writeBox(row, sheet::generalNumberText(
                          m_session.record.*sheet::numericRowAt(row, m_session.record.friction)->member, m_format));
    for (int row : sheet::inputRows(*method))
        m_boxes[row].enabled = true;
}

void MainWindowModel::activate()
{
    if (m_unitsOpen)
        return; // the record is in calculation units until the units window closes
    methodSetup();
    notify();
}

void MainWindowModel::chooseMethod(int index)
{
    // Index 0 is accepted: methodSetup then clears the sheet with no method, and calculate asks
    // for one.
    if (m_unitsOpen || index < 0 || index >= static_cast<int>(methodEntries().size()))
        return;
    m_methodIndex = index;
    methodSetup();
    notify();
}

void MainWindowModel::chooseSize(int index)
{
    // Index 0, the list's title, is stored but leaves the width box alone, since standardWidth
    // returns 0 for it; otherwise the width in metres times the geometry factor gives the shown
    // unit.
    if (index < 0 || index >= static_cast<int>(kSizeEntries.size()))
        return;
    m_sizeIndex = index;
    const double width = standardWidth(index);
    if (width > 0)
        writeBox(1, sheet::generalNumberText(width * factors()[units::Magnitud::Geometria], m_format));
    notify();
}

void MainWindowModel::chooseLanguage(int index)
{
    if (index < 0 || index >= static_cast<int>(kLanguageEntries.size()))
        return;
    m_languageIndex = index;
    notify();
}

void MainWindowModel::editBox(int row, const std::string& text)
{
    // Disabled boxes refuse edits, so outside enableTexts only the current method's input rows can
    // change.
    if (row < 0 || row >= sheet::kRowCount || !m_boxes[row].enabled)
        return;
    // The title goes on one line of a file and in one cell of a report: a
    // pasted line break or tab becomes a space.
    writeBox(row, row == sheet::kTitleRow ? text::singleLineText(text) : text);
    m_boxes[row].marked = false;
    m_boxes[row].refusal.clear();
    notify();
}

void MainWindowModel::calculate()
{
    if (m_unitsOpen)
        return;
    if (!currentMethod()) {
        // Nothing to calculate: the boxes are not read, so the values the
        // record holds come back when a method is chosen again.
        methodSetup();
        m_status = std::string(sheet::status::kChooseMethod);
        notify();
        return;
    }
    // The viscosity box is read before the sheet, so an unreadable value stops the calculation
    // with the record's nu unchanged.
    if (viscosityShown()) {
        // The viscosity beside the friction list is read as the boxes are.
        const std::optional<double> nu = sheet::parseNumber(m_viscosity.text, m_format);
        if (!nu) {
            methodSetup();
            m_status = std::string(sheet::status::kBadData);
            m_viscosity.marked = true;
            m_viscosity.refusal = unreadableBoxTip(*sheet::numberProblem(m_viscosity.text, m_format), language(),
                                                   m_viscosity.text, m_format.decimalSeparator, "ν (m²/s)");
            notify();
            return;
        }
        m_session.record.nu = *nu;
    }
    // The typed texts are captured before methodSetup overwrites the boxes, so a refused box's tip
    // can quote what the user typed.
    const sheet::BoxTexts typed = boxTexts();
    const sheet::CalculationResult result =
        sheet::calculateFromBoxes(typed, m_format, *currentMethod(), factors(), m_session.record);
    // calculateFromBoxes has filled m_session.record; methodSetup shows the inputs as read back
    // from it, and showResults then shows the outputs.
    methodSetup();
    showResults(result);
    if (result.refusedRow)
        markRefusedBox(*result.refusedRow, result, typed[*result.refusedRow]);
    // A failed viscosity check marks the viscosity box, not a sheet box, with the status text as
    // its tip.
    if (result.failedCheck == sheet::Check::Viscosity) {
        m_viscosity.marked = true;
        m_viscosity.refusal = result.status;
    }
    notify();
}

void MainWindowModel::markRefusedBox(int row, const sheet::CalculationResult& result, const std::string& typed)
{
    BoxView& box = m_boxes[row];
    box.marked = true;
    // An unreadable number gets a tip naming the parse problem with the box's own symbol; a value
    // that reads but is refused gets the status text.
    box.refusal = result.unreadable ? unreadableBoxTip(*result.unreadable, language(), typed, m_format.decimalSeparator,
                                                       symbolCaption(row))
                                    : result.status;
}

void MainWindowModel::showResults(const sheet::CalculationResult& result)
{
    const engine::HojaCalculo& h = m_session.record;
    if (result.outcome == sheet::Outcome::Calculated) {
        // On success, the flow type and every numeric row are rewritten from the record; each
        // write resets the status and buttons, which the end of this method sets again.
        const sheet::BoxTexts values = sheet::resultTexts(h, m_format);
        writeBox(sheet::kFlowTypeRow, values[sheet::kFlowTypeRow]);
        for (const sheet::NumericRow& row : sheet::numericRows(h.friction))
            writeBox(row.row, values[row.row]);
        m_drawnFlow = drawing::calculatedFlow(h, result.secondDepth, factors());
        // Only a successful calculation replaces m_lastResult, which the reports and
        // calculatedSizedReach read.
        m_lastResult = result;
    }
    if (result.showHeight) {
        // Show the height the depth exceeded: a depth typed in another unit
        // than the width is the usual cause.
        writeBox(sheet::kHeightRow, sheet::generalNumberText(h.HN, m_format));
        m_boxes[sheet::kHeightRow].enabled = true;
        m_boxes[sheet::kHeightRow].foreground = colors::kGreen;
        m_boxes[sheet::kDepthRow].foreground = colors::kBlue;
    }
    // Set after the box writes above, which would otherwise leave the "modified" status.
    m_status = result.status;
    if (result.outcome == sheet::Outcome::Calculated) {
        for (Button b : {Button::EnableTexts, Button::Report, Button::Summary})
            m_enabled[static_cast<int>(b)] = true;
        if (result.secondDepth)
            m_secondDepth = SecondDepth{*result.secondDepth, h.y};
    }
}

std::string MainWindowModel::secondDepthNote() const
{
    // Empty when there is no second depth; any edit after the calculation clears it through
    // sheetChanged.
    if (!m_secondDepth)
        return {};
    return sheet::secondDepthNote(m_secondDepth->y2, m_secondDepth->y,
                                  units::unitName(m_session.tables, m_session.units, units::Magnitud::Calado),
                                  language(), m_format);
}

void MainWindowModel::enableTexts()
{
    // Unlocks every row from 1 on, outputs included. Calculate stays enabled, and since
    // sheetChanged is not called, the status stays until an edit.
    for (int row = 1; row < sheet::kRowCount; ++row)
        m_boxes[row].enabled = true;
    for (Button b : {Button::Report, Button::Tools, Button::Summary})
        m_enabled[static_cast<int>(b)] = false;
    notify();
}

void MainWindowModel::toggleDiagram()
{
    m_diagramVisible = !m_diagramVisible;
    notify();
}

void MainWindowModel::openLink(Link link)
{
    switch (link) {
    // Each link opens the help page address built for its key; Home passes an empty key.
    case Link::Home: m_platform.openAddress(m_platform.helpPageAddress("")); break;
    case Link::Programs: m_platform.openAddress(m_platform.helpPageAddress("programas")); break;
    case Link::Links: m_platform.openAddress(m_platform.helpPageAddress("enlaces")); break;
    }
}

void MainWindowModel::beginUnitsChange()
{
    if (m_unitsOpen)
        return;
    if (sheet::readBoxes(boxTexts(), m_format, m_session.record))
        methodSetup(); // the copy stopped at a box that is not a number
    // The snapshot is taken after the boxes are read, so leaveUnits and a failed acceptUnits
    // return to the values typed, in the units shown before.
    m_beforeUnits = m_session.record;
    // Factors are at least 1, so the division cannot overflow.
    sheet::toCalculationUnits(m_session.record, factors());
    m_unitsOpen = true;
    notify();
}

void MainWindowModel::acceptUnits(const units::UnidadesActuales& chosen)
{
    if (!m_unitsOpen)
        return;
    const units::UnidadesActuales previous = m_session.units;
    m_session.units = chosen;
    const bool converted = sheet::toShownUnits(m_session.record, factors());
    if (!converted) {
        // A value too large for the new unit: keep the units it had.
        m_session.units = previous;
        m_session.record = m_beforeUnits;
    }
    m_unitsOpen = false;
    // activate's methodSetup rewrites the boxes, which sets the "modified" status, so kUnitsKept
    // is set afterwards.
    activate();
    if (!converted) {
        m_status = std::string(status::kUnitsKept);
        notify();
    }
}

void MainWindowModel::leaveUnits()
{
    if (!m_unitsOpen)
        return;
    // Cancelling restores the record as it was before the conversion; the units were never
    // changed.
    m_session.record = m_beforeUnits;
    m_unitsOpen = false;
    activate();
}

files::CalculationFile MainWindowModel::calculationFile() const
{
    files::CalculationFile file;
    file.methodIndex = m_methodIndex;
    file.sizeIndex = m_sizeIndex;
    file.languageIndex = m_languageIndex;
    file.record = m_session.record;
    // Units are stored as positions in their tables, and setAll reads them back when the file is
    // opened.
    file.units = m_session.units.positions();
    return file;
}

namespace {
std::string folderOf(const std::string& path)
{
    // Everything before the last '/', so "dir/sheet.Tubrix" gives "dir"; a name without '/' gives
    // an empty folder, and pathIn then proposes the bare name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

std::string MainWindowModel::chooseFile(FileDialog dialog)
{
    const std::string filter(kFileFilter);
    // Save proposes a name made from the sheet's title in the last folder; Open starts in that
    // folder.
    const std::string path =
        dialog == FileDialog::Save
            ? chooseSavePath(m_platform, language(), std::string(kSaveTitle), filter,
                             pathIn(m_lastFolder, fileNameFromTitle(m_session.record.Titulo) + ".Tubrix"))
            : m_platform.openFileName(std::string(kOpenTitle), filter, m_lastFolder);
    if (!path.empty()) {
        // The file line shows the chosen path even if the file then fails.
        m_fileName = path;
        m_lastFolder = folderOf(path);
    }
    return path;
}

void MainWindowModel::saveFile()
{
    if (m_unitsOpen)
        return;
    const std::string path = chooseFile(FileDialog::Save);
    if (path.empty())
        return;
    if (!files::saveCalculationFile(path, calculationFile()))
        m_status = std::string(status::kSaveFailed);
    notify();
}

void MainWindowModel::openFile()
{
    if (m_unitsOpen)
        return;
    const std::string path = chooseFile(FileDialog::Open);
    if (path.empty())
        return;
    openFileAt(path);
}

void MainWindowModel::openFileAt(const std::string& path)
{
    if (m_unitsOpen || path.empty())
        return;
    // The path and folder are kept before loading, so they show even when the file cannot be read.
    m_fileName = path;
    m_lastFolder = folderOf(path);
    const std::optional<files::CalculationFile> file = files::loadCalculationFile(path, m_session.tables);
    if (!file) {
        m_status = std::string(status::kOpenFailed);
        notify();
        return;
    }
    applyCalculationFile(*file);
}

void MainWindowModel::applyCalculationFile(const files::CalculationFile& file)
{
    m_session.units.setAll(m_session.tables, file.units);
    m_session.record = file.record;
    // Title and flow type are written first. methodSetup then sets every row from 1 on to "0" and
    // refills the loaded method's input rows from the record.
    writeBox(sheet::kTitleRow, file.record.Titulo);
    writeBox(sheet::kFlowTypeRow, file.record.TipoFlujo);
    for (const sheet::NumericRow& row : sheet::numericRows(file.record.friction))
        writeBox(row.row, sheet::generalNumberText(file.record.*row.member, m_format));
    m_viscosity.text = sheet::generalNumberText(file.record.nu, m_format);
    m_methodIndex = file.methodIndex;
    m_sizeIndex = file.sizeIndex;
    m_languageIndex = file.languageIndex;
    methodSetup();
    // The file's language index is applied last; chooseLanguage ignores it when out of range and
    // calls notify either way.
    chooseLanguage(file.languageIndex);
}

reports::ReportSource MainWindowModel::reportSource() const
{
    reports::ReportSource source = sheetSource();
    // The report prints what the window shows: its status line and the
    // input notice of the method last set up.
    source.status = m_status;
    source.datosEntrada = m_datosEntrada;
    return source;
}

reports::ReportSource MainWindowModel::sheetSource() const
{
    // sheetSource carries no status or input notice, so the PDF sheet gets neither, while the
    // clipboard texts built from reportSource do.
    reports::ReportSource source = reports::reportSourceOf(
        m_session.record, m_lastResult,
        {language(), m_session.tables, m_session.units, m_runDate, m_platform.helpPageAddress(""), m_format, m_runDay});
    // The sizing table is added only while the last calculation is the sized reach unchanged, as
    // calculatedSizedReach checks.
    if (calculatedSizedReach())
        source.design = std::make_shared<reports::SizingTable>(
            reports::sizingTable({m_sizedReach->request, m_sizedReach->outcome, m_session.tables, m_sizedReach->units,
                                  language(), m_format}));
    return source;
}

void MainWindowModel::copyToClipboard(Button button, std::string (*build)(const reports::ReportSource&))
{
    if (!isEnabled(button))
        return; // only a calculated sheet is reported
    // build is reports::buildReport or reports::buildSummary; only a clipboard failure changes the
    // status.
    if (!m_platform.setClipboardText(build(reportSource())))
        m_status = std::string(status::kClipboardFailed);
    notify();
}

void MainWindowModel::copyReport()
{
    copyToClipboard(Button::Report, reports::buildReport);
}

void MainWindowModel::copySummary()
{
    copyToClipboard(Button::Summary, reports::buildSummary);
}

void MainWindowModel::savePdf()
{
    if (!isEnabled(Action::Pdf) || m_unitsOpen)
        return;
    const std::string path = chooseSavePath(m_platform, language(), std::string(kPdfTitle), std::string(kPdfFilter),
                                            pathIn(m_lastFolder, fileNameFromTitle(m_session.record.Titulo) + ".pdf"));
    if (path.empty())
        return;
    // The folder is remembered before writing, even when the PDF then fails.
    m_lastFolder = folderOf(path);
    if (!m_platform.writeCalculationSheet(sheetSource(), path))
        m_status = std::string(status::kSaveFailed);
    notify();
}

std::shared_ptr<BatchJob> MainWindowModel::startBatch()
{
    const Language lang = language();
    const std::string input = m_platform.openFileName(std::string(windowText(WindowText::BatchInputTitle, lang)),
                                                      "CSV (*.csv *.txt)", m_batchFolder);
    if (input.empty())
        return nullptr;
    const std::filesystem::path in(input);
    // The input's folder is remembered as soon as the file is chosen; each later cancel returns
    // nullptr with no job.
    m_batchFolder = in.parent_path().string();
    const std::optional<units::UnidadesActuales> chosen = chooseBatchUnits(input);
    if (!chosen)
        return nullptr;
    // The output is proposed in the input's folder as its stem plus the language's ending:
    // "dir/tramos.csv" gives "dir/tramos" followed by that ending.
    const std::string suggested =
        (in.parent_path() / (in.stem().string() + std::string(windowText(WindowText::BatchOutputEnding, lang))))
            .string();
    const std::string output = chooseSavePath(
        m_platform, lang, std::string(windowText(WindowText::BatchOutputTitle, lang)), "CSV (*.csv)", suggested);
    if (output.empty())
        return nullptr;
    // Rows without a friction or nu cell take the window's law and viscosity.
    auto job = std::make_shared<BatchJob>(m_session.tables, *chosen, m_session.record.friction, m_session.record.nu);
    // The job is started here; the caller's shared pointer keeps it alive.
    job->start(input, output);
    return job;
}

void MainWindowModel::useSizing(const SizedReach& reach, const std::string& roughness, const std::string& slope,
                                const std::string& discharge)
{
    const engine::SizingResult& r = reach.outcome.result;
    // Only a finished sizing with a chosen trial is taken over, and not while units are being
    // changed.
    if (m_unitsOpen || !reach.outcome.done || !r.chosen)
        return;
    // Method 1's setup enables its input rows; editBox ignores any row it leaves disabled.
    chooseMethod(1);
    const double WN = r.trials[*r.chosen].WN; // m
    int sizeIndex = 0;
    // A standard size whose width matches WN within a relative 1e-9 is picked from the list. The
    // last match wins; 0 means none, and the width is then typed instead.
    for (int k = 1; k < static_cast<int>(kSizeEntries.size()); ++k)
        if (std::fabs(standardWidth(k) - WN) < 1e-9 * WN)
            sizeIndex = k;
    if (sizeIndex > 0)
        chooseSize(sizeIndex);
    else
        editBox(sheet::kWidthRow, sheet::generalNumberText(WN * factors()[units::Magnitud::Geometria], m_format));
    // Rows 4, 3 and 5 take the roughness, slope and discharge texts as the sizing dialog showed
    // them.
    editBox(4, roughness);
    editBox(3, slope);
    editBox(5, discharge);
    m_sizedReach = reach;
    const units::FactoresUnidad shown = units::refreshFactors(m_session.tables, reach.units);
    const sheet::SizingRequest& q = reach.request;
    const bool manning = q.friction == engine::FrictionLaw::Manning;
    // The request's values, divided by the factors of the units the sizing used, are kept in
    // calculation units for calculatedSizedReach to compare against; Manning's n has no unit
    // factor and is kept as it is.
    m_sizedReach->given = {{sheet::kWidthRow, WN},
                           {4, manning ? q.n : q.kb / shown[units::Magnitud::Geometria]},
                           {3, q.i / shown[units::Magnitud::Pendiente]},
                           {5, q.Q / shown[units::Magnitud::Caudal]}};
    notify();
}

void MainWindowModel::useDesignedReach(double WN, double roughness, double slope, double Q,
                                       engine::FrictionLaw friction)
{
    if (m_unitsOpen)
        return;
    // The law's enum value is used as its index in the friction list.
    if (m_session.record.friction != friction)
        chooseFriction(static_cast<int>(friction));
    chooseMethod(1);
    int sizeIndex = 0;
    for (int k = 1; k < static_cast<int>(kSizeEntries.size()); ++k)
        if (std::fabs(standardWidth(k) - WN) < 1e-9 * WN)
            sizeIndex = k;
    const units::FactoresUnidad shown = factors();
    auto text = [this](double value) {
        // Twelve significant digits: the design's values as a user would
        // type them, without the last bits' noise.
        const double scale = value != 0 ? std::pow(10.0, 11 - std::floor(std::log10(std::fabs(value)))) : 1.0;
        return sheet::generalNumberText(std::round(value * scale) / scale, m_format);
    };
    // The values here are in calculation units and are multiplied by the current factors to show
    // them; Manning's n is written as it is.
    if (sizeIndex > 0)
        chooseSize(sizeIndex);
    else
        editBox(sheet::kWidthRow, text(WN * shown[units::Magnitud::Geometria]));
    editBox(4,
            text(friction == engine::FrictionLaw::Manning ? roughness : roughness * shown[units::Magnitud::Geometria]));
    editBox(3, text(slope * shown[units::Magnitud::Pendiente]));
    editBox(5, text(Q * shown[units::Magnitud::Caudal]));
    // A designed reach carries no sizing table.
    m_sizedReach.reset();
    notify();
}

bool MainWindowModel::calculatedSizedReach() const
{
    // The sizing table belongs to the sheet only while the last calculation was method 1, under
    // the same friction law, with the same given values as the sizing used.
    if (!m_sizedReach || m_lastResult.outcome != sheet::Outcome::Calculated || m_lastResult.method != 1 ||
        m_session.record.friction != m_sizedReach->request.friction)
        return false;
    const units::FactoresUnidad now = factors();
    for (const sheet::GivenValue& sized : m_sizedReach->given) {
        const auto given = std::find_if(m_lastResult.given.begin(), m_lastResult.given.end(),
                                        [&](const sheet::GivenValue& g) { return g.row == sized.row; });
        const sheet::NumericRow* row = sheet::numericRowAt(sized.row, m_session.record.friction);
        if (given == m_lastResult.given.end() || !row)
            return false;
        // Dividing by the current factors puts both sides in the same units; for a sized 0.6, the
        // tolerance is 6e-10. The negated <= also fails on NaN.
        const double value = given->value / now[row->magnitude];
        if (!(std::fabs(value - sized.value) <= 1e-9 * std::fabs(sized.value)))
            return false;
    }
    return true;
}

std::optional<units::UnidadesActuales> MainWindowModel::chooseBatchUnits(const std::string& input)
{
    const Language lang = language();
    const units::TablasUnidades& tables = m_session.tables;
    // What the file's header says: the magnitudes whose unit a column
    // names are read in it, whatever is chosen here.
    batch::BatchOptions defaults;
    defaults.units = m_session.units;
    const batch::BatchSummary header = batch::peekBatchHeader(input, tables, defaults);
    UnitsChoice choice;
    choice.title = windowText(WindowText::BatchUnitsTitle, lang);
    choice.note = windowText(WindowText::BatchUnitsNote, lang);
    choice.acceptCaption = windowText(WindowText::Accept, lang);
    choice.cancelCaption = windowText(WindowText::Cancel, lang);
    for (units::Magnitud m : units::kSheetMagnitudes) {
        const int k = units::slot(m);
        // A magnitude counts as fixed only when the header was readable and named its unit; its
        // heading says so, and its list shows the header's unit.
        const bool fixed = header.readable && header.unitFromHeader[k];
        choice.headings[k] = std::string(magnitudeWord(m, lang));
        if (fixed)
            choice.headings[k] += " (" + std::string(windowText(WindowText::BatchFromHeader, lang)) + ")";
        for (int position = 1; position <= tables.NumUnidades(m); ++position)
            choice.entries[k].push_back(tables.find(m, position)->Nombre);
        // Unit positions count from 1 and dialog entries from 0, hence the -1 here and the +1
        // below.
        choice.shown[k] = (fixed ? header.units[m] : m_session.units[m]) - 1;
        choice.fixed[k] = fixed;
    }
    const std::optional<ChosenEntries> entries = m_platform.chooseUnits(choice);
    if (!entries)
        return std::nullopt;
    // Fixed magnitudes keep the window's units in the result.
    units::UnidadesActuales chosen = m_session.units;
    for (units::Magnitud m : units::kSheetMagnitudes)
        if (!choice.fixed[units::slot(m)])
            chosen.set(tables, m, (*entries)[units::slot(m)] + 1);
    return chosen;
}

void MainWindowModel::notify()
{
    // Nothing is called until a listener is set.
    if (m_listener)
        m_listener();
}

} // namespace tubrix::ui
