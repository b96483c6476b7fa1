#pragma once
// The captions of the main window in its two languages. Only these change
// with the language; the status texts, the list entries, the symbols with
// their units and the input notices stay as they are.

#include "sheet/captions.h"
#include "sheet/language.h"
#include "sheet/number_text.h"
#include "units/unit_tables.h"

#include <string>

#include <string_view>

namespace tubrix::ui {

using sheet::Language;

enum class Button {
    Calculate,   // Command3b
    Exit,        // Command8
    Open,        // Command2
    Save,        // Command1
    Units,       // Command11
    EnableTexts, // Command4
    Report,      // Command6
    Summary,     // Command10
    Tools,       // Command16
    Image,       // Command17
};
inline constexpr int kButtonCount = 10;

// The actions added beside the sheet, in the free area at the right of the
// window: they open windows and files of their own and change nothing of
// the sheet.
enum class Action {
    Chart,   // the hydraulic-elements chart
    Batch,   // a whole network from a spreadsheet file
    Pdf,     // the calculation sheet as a PDF page
    Size,    // size a reach: the smallest egg of a series that carries Q
    Network, // design a network of reaches: the network window
};
inline constexpr int kActionCount = 5;

std::string_view actionName(Action action); // the control name, e.g. "ActionChart"
std::string_view actionCaption(Action action, Language language);

// The texts of the windows and dialogs beside the sheet that follow the
// language. "%1" stands for a number or a name put in them.
enum class WindowText {
    BatchInputTitle,   // the batch's input file dialog
    BatchOutputTitle,  // the batch's output file dialog
    BatchOutputEnding, // the output's suggested name: the input's, then this
    BatchRunning,      // the progress dialog's text
    Cancel,
    BatchRows,         // "%1 filas" under the progress bar
    BatchTitle,        // the summary's title
    BatchFailed,       // "El lote no se pudo hacer: "
    BatchCounts,       // "%1 filas, %2 calculadas, %3 rechazadas."
    BatchStopped,      // "Detenido a petición del usuario tras la línea %1."
    BatchResultsIn,    // "Resultados en: "
    BatchProgress,     // "%1 de unas %2 filas, quedan %3" under the progress bar
    BatchFirstRefused, // "Primeras filas rechazadas:"
    BatchRefusedRow,   // "línea %1%2: %3" (%2: " (id ...)")
    BatchUnits,        // "Unidades: %1"
    BatchFromHeader,   // "de la cabecera", after a unit the file's header named
    BatchExtraCells,   // rows with cells beyond the header
    BatchUnitsTitle,   // the units dialog of the batch
    BatchUnitsNote,
    Accept,
    ChartSavePng, // the chart window's buttons
    ChartSaveSvg,
    ChartCopyTable,
    ChartSaveTable,
    ChartSaveTitle,  // "Guardar %1" in the chart's save dialogs
    ChartFileEnding, // the chart's files: the sheet's title, then this
    ReplaceQuestion, // "«%1» ya existe. ¿Reemplazarlo?"
    FrictionLaw,     // the caption of the friction list
    Viscosity,       // the caption of the viscosity box
    Temperature,     // the caption of the water temperature box
    SizingTitle,     // the sizing dialog's title
    SizingRun,       // its buttons
    SizingLoad,
    SizingSave,
    SizingUse,
    Close,
    CriteriaOpenTitle, // the criteria file dialogs
    CriteriaSaveTitle,
    SizingQ, // the sizing dialog's fields
    SizingQmin,
    SizingMaxFilling,
    SizingVmin,
    SizingVmax,
    SizingTauMin,
    SizingSizes,
};
std::string_view windowText(WindowText text, Language language);

// The six magnitudes of the sheet in words for the batch's units ("caudal",
// "discharge"), in the order of units::kSheetMagnitudes.
std::string_view magnitudeWord(units::Magnitud magnitude, Language language);

std::string_view buttonName(Button button); // the control name, e.g. "Command3b"
std::string_view buttonCaption(Button button, Language language);

std::string_view subtitle(Language language);

// The tip of a box whose text could not be read: why, in the window's
// language. `text` is what the box held, `separator` the user's decimal
// mark, `symbol` the box's symbol with its unit ("WN (mm)").
std::string unreadableBoxTip(sheet::NumberProblem problem, Language language, std::string_view text,
                             std::string_view separator, std::string_view symbol);

inline constexpr std::string_view kProductWord = "Tubrix";
inline constexpr int kVersion = 2;

} // namespace tubrix::ui
