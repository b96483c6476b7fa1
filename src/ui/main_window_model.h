#pragma once
// The main window's behaviour, without a toolkit.
//
// The model holds what every control shows (box texts, colours and enabled
// states, captions, list selections, button states, the status line) and
// offers one operation per user intent. The Qt window draws this state and
// forwards the user's actions; tests drive the model directly.
//
// Every write of a box, by the user or by the program, is a change of the
// sheet: the title follows box 0, the report, summary, enable-texts and
// tools buttons are withdrawn and the status line reads "Datos modificados.
// Cálculo no realizado". A calculation writes its results and status after
// its own writes, so its outcome stands.

#include "drawing/elements_chart.h"
#include "drawing/section_drawing.h"
#include "engine/hoja_calculo.h"
#include "files/calculation_file.h"
#include "files/criteria_file.h"
#include "reports/report.h"
#include "sheet/calculation.h"
#include "sheet/rows.h"
#include "sheet/sizing_run.h"
#include "ui/batch_job.h"
#include "ui/captions.h"
#include "ui/platform.h"
#include "units/current_units.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::ui {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kGreen{0, 255, 0};
inline constexpr Color kGrey{128, 128, 128};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kLightYellow{255, 255, 192};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kLight{227, 227, 227}; // the title box's 3D-light background
} // namespace colors

struct BoxView {
    std::string text = "-";
    Color background = colors::kBlack;
    Color foreground = colors::kGreen;
    bool enabled = true;
    // The box holds the value the last calculation refused: it is framed,
    // and `refusal` says why, until the box is edited.
    bool marked = false;
    std::string refusal;
};

enum class Link {
    Home,     // Label9: the help page
    Programs, // Label95
    Links,    // Label96
};

// The state that lives as long as the program: the unit tables, the current
// units and the record behind the sheet. Built once in main (or by a test)
// and shared by the windows by reference.
struct Session {
    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales units;
    engine::HojaCalculo record;
    std::optional<files::DesignCriteria> lastCriteria; // the sizing dialog's last criteria
};

// A reach sized in the sizing dialog and put into the sheet with "Usar":
// its calculation sheet adds the design block while the sheet still holds
// the sized values.
struct SizedReach {
    sheet::SizingRequest request; // in `units`
    sheet::SizingOutcome outcome;
    units::UnidadesActuales units; // shown when it was sized
    // What method 1 is given for it, by sheet row, in calculation units:
    // the width, the roughness, the slope and the discharge.
    std::vector<sheet::GivenValue> given = {};
};

class MainWindowModel {
  public:
    MainWindowModel(Session& session, PlatformServices& platform);

    // Called after every change of the state.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // --- what the window shows
    const BoxView& box(int row) const { return m_boxes.at(row); }
    std::string_view nameCaption(int row) const
    {
        return sheet::rowNameCaption(row, language(), m_session.record.friction);
    }
    std::string symbolCaption(int element) const; // Label1B, elements 0..38
    std::string_view caption(Button button) const { return buttonCaption(button, language()); }
    std::string_view caption(Action action) const { return actionCaption(action, language()); }
    // The chart and the batch are always at hand; the PDF sheet, like the
    // report, after a calculation.
    bool isEnabled(Action action) const { return action != Action::Pdf || isEnabled(Button::Report); }
    bool isEnabled(Button button) const { return m_enabled[static_cast<int>(button)]; }
    std::string_view subtitleText() const { return subtitle(language()); }
    std::string windowCaption() const; // "Tubrix2", also the two title labels
    std::string versionLabel() const;  // "Tubrix Versión 2"
    const std::string& status() const { return m_status; }
    // After a calculation whose discharge also flows uniformly at another
    // depth, the note that says so with that depth and its unit, in the
    // window's language and decimal mark; empty otherwise, and once the
    // sheet has changed.
    std::string secondDepthNote() const;
    // The hydraulic-elements chart of the section on the sheet, with the
    // last calculation's flow when there is one.
    drawing::ElementsChart elementsChart() const;
    const std::string& fileName() const { return m_fileName; }
    const std::string& runDate() const { return m_runDate; }
    const std::string& datosEntrada() const { return m_datosEntrada; }
    bool diagramVisible() const { return m_diagramVisible; }
    // "English" in the language list; "Lenguaje" and "Español" are Spanish.
    Language language() const { return sheet::languageOfEntry(m_languageIndex); }
    std::string linkCaption(Link link) const;

    const std::vector<std::string>& methodEntries() const;
    const std::vector<std::string>& sizeEntries() const;
    const std::vector<std::string>& languageEntries() const;
    int methodIndex() const { return m_methodIndex; }
    int sizeIndex() const { return m_sizeIndex; }
    int languageIndex() const { return m_languageIndex; }

    // The friction law, beside the sheet: Manning (the sheet as it always was)
    // or Prandtl–Colebrook, whose roughness row reads kb and whose water
    // viscosity is shown beside the choice.
    std::vector<std::string> frictionEntries() const;
    int frictionIndex() const { return static_cast<int>(m_session.record.friction); }
    bool viscosityShown() const { return m_session.record.friction != engine::FrictionLaw::Manning; }
    const BoxView& viscosityBox() const { return m_viscosity; }
    const std::string& temperatureText() const { return m_temperature; }

    // Input boxes of the chosen method, in the order the tab key visits them.
    std::vector<int> tabOrder() const;

    // The section diagram for the record's width, with the water of the
    // last successful calculation.
    drawing::SectionDrawing sectionDrawing() const;

    // --- what the user does
    void activate();                                // the window becomes active
    void chooseMethod(int index);                   // a method list entry
    void chooseSize(int index);                     // a size list entry
    void chooseLanguage(int index);                 // a language list entry
    void chooseFriction(int index);                 // a friction law list entry
    void editViscosity(const std::string& text);    // nu (m2/s)
    void editTemperature(const std::string& text);  // the water's temperature (°C): sets nu
    void editBox(int row, const std::string& text); // typing in a box
    void calculate();                               // Calculate, or Enter in a box
    void enableTexts();                             // "Habilitar textos"
    void toggleDiagram();                           // "Img."
    void openLink(Link link);
    void saveFile(); // "Guardar fichero"
    void openFile(); // "Abrir fichero"
    // Opens the calculation file at `path` as "Abrir fichero" does once a
    // file is chosen: a file given on the command line (a double-click on
    // it in a file manager).
    void openFileAt(const std::string& path);
    void copyReport();  // "Informe (Portapapeles)"
    void copySummary(); // "Resumen (Portapapeles)"
    void savePdf();     // the calculation sheet as a PDF page, named after the title
    // "Lote (CSV)": asks for the input file, the units of its columns whose
    // header names none (the window's shown first; those the header names
    // shown fixed), and the output file, its name suggested from the
    // input's, and starts the run on a thread of its own; nothing when any
    // dialog was cancelled. The window shows its progress and, when it has
    // finished, its summary.
    std::shared_ptr<BatchJob> startBatch();
    // "Usar" in the sizing dialog: method 1 with the chosen width (through
    // the size list where it is one of its sizes), the roughness, slope and
    // discharge as typed there, ready for "Cálculo".
    void useSizing(const SizedReach& reach, const std::string& roughness, const std::string& slope,
                   const std::string& discharge);
    // "Usar en la hoja" in the network window: method 1 with a designed
    // reach's width (through the size list where it is one of its sizes),
    // roughness (n, or kb in m), slope (m/m) and design discharge (m3/s),
    // shown in the window's units, under the law it was designed with.
    void useDesignedReach(double WN, double roughness, double slope, double Q, engine::FrictionLaw friction);
    const std::optional<SizedReach>& sizedReach() const { return m_sizedReach; }
    // Whether the last calculation is the sized reach's, whatever units are
    // shown now: its sheet then adds the design block.
    bool calculatedSizedReach() const;
    // The units button: copies the boxes into the record and turns it into
    // calculation units for the units window, which must end the change
    // with acceptUnits or leaveUnits. Until then the sheet takes no action
    // that reads the record as shown values.
    void beginUnitsChange();
    bool unitsWindowOpen() const { return m_unitsOpen; }
    // "Aceptar": the new units become current and the record is shown in
    // them. "Salir": the record is shown as before.
    void acceptUnits(const units::UnidadesActuales& chosen);
    void leaveUnits();

    // Applies a calculation file that has been read: units, record, lists,
    // title, then the method view and the language.
    void applyCalculationFile(const files::CalculationFile& file);
    files::CalculationFile calculationFile() const;
    // What the report and summary print: the window's status line and the
    // input notice of the method last set up.
    reports::ReportSource reportSource() const;
    // What the calculation sheet prints: the last calculation, whatever the
    // status line has said since (a failed copy, a failed save).
    reports::ReportSource sheetSource() const;

    // --- for the other windows and files
    Session& session() { return m_session; }
    units::FactoresUnidad factors() const { return units::refreshFactors(m_session.tables, m_session.units); }
    sheet::NumberFormat numberFormat() const { return m_format; }

  private:
    enum class FileDialog { Save, Open };
    // The batch's units dialog for the file at `input`; nothing when
    // cancelled.
    std::optional<units::UnidadesActuales> chooseBatchUnits(const std::string& input);
    // The path chosen in a file dialog, empty when cancelled.
    std::string chooseFile(FileDialog dialog);
    sheet::BoxTexts boxTexts() const;
    std::optional<int> currentMethod() const; // the method list's choice, if it names a method
    void writeBox(int row, const std::string& text);
    void sheetChanged();
    void methodSetup();
    void showResults(const sheet::CalculationResult& result);
    void markRefusedBox(int row, const sheet::CalculationResult& result, const std::string& typed);
    void copyToClipboard(Button button, std::string (*build)(const reports::ReportSource&));
    void notify();

    Session& m_session;
    PlatformServices& m_platform;
    sheet::NumberFormat m_format;
    std::function<void()> m_listener;

    std::array<BoxView, sheet::kRowCount> m_boxes{};
    BoxView m_viscosity;       // nu beside the friction list, in m2/s
    std::string m_temperature; // the water's temperature as typed
    std::array<bool, kButtonCount> m_enabled{};
    std::string m_status;
    std::string m_fileName = "-";   // the last file chosen in a file dialog
    std::string m_runDate;          // the run date, as the reports write it
    reports::CalendarDate m_runDay; // the same day, for the printed sheet
    std::string m_datosEntrada;
    bool m_diagramVisible = false;
    std::optional<drawing::FlowToDraw> m_drawnFlow; // in metres, after a calculation
    struct SecondDepth {
        double y2, y; // shown depth unit
    };
    std::optional<SecondDepth> m_secondDepth; // of the results on the sheet
    sheet::CalculationResult m_lastResult;    // of the last calculation
    std::optional<SizedReach> m_sizedReach;
    bool m_unitsOpen = false;
    engine::HojaCalculo m_beforeUnits; // the record as shown when the units window opened
    std::string m_lastFolder;
    std::string m_batchFolder;
    int m_methodIndex = 0;
    int m_sizeIndex = 0;
    int m_languageIndex = 0;
};

namespace status {
inline constexpr std::string_view kSaveFailed = "No se pudo guardar el fichero";
inline constexpr std::string_view kOpenFailed = "No se pudo abrir el fichero";
inline constexpr std::string_view kClipboardFailed = "No se pudo copiar al portapapeles";
// "Aceptar" in the units window when a value of the sheet would not fit a
// double in the new units: the old units stay.
inline constexpr std::string_view kUnitsKept = "Unidades no cambiadas: un valor no cabe en las nuevas unidades";
} // namespace status

// Dialog titles and the file type of calculation files.
inline constexpr std::string_view kSaveTitle = "Guardar Cálculo     Tubrix2";
inline constexpr std::string_view kOpenTitle = "Abrir Cálculo      Tubrix2";
inline constexpr std::string_view kFileFilter = "ARCHIVOS DE CÁLCULO  Tubrix   (*.Tubrix)";
inline constexpr std::string_view kPdfTitle = "Guardar hoja de cálculo (PDF)     Tubrix2";
inline constexpr std::string_view kPdfFilter = "PDF (*.pdf)";

// The width in metres of size list entry `index` (0 for the title entry).
double standardWidth(int index);

} // namespace tubrix::ui
