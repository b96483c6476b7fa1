/*
 * Holds the window's fixed wording in Spanish and English and hands it out by enum value: buttons,
 * actions, window texts, magnitude words, the subtitle and the tips for boxes whose number cannot
 * be read. Each table is a constexpr array indexed by casting the enum to int. Its entries must
 * therefore stay in the enum's order, and only the magnitude lookup checks its range. Texts with
 * %1, %2 or %3 are templates that sheet::filledIn fills with the caller's values in order.
 */
#include "ui/captions.h"

namespace tubrix::ui {

namespace {
// A button's name, the key buttonName returns, paired with its caption in both languages.
struct ButtonText {
    std::string_view name;
    sheet::Texts caption;
};
// Entries follow Button's order, since buttonName and buttonCaption index this array by the enum's
// value.
constexpr ButtonText kButtons[kButtonCount] = {
    {"Command3b", {"Cálculo", "Solve"}},
    {"Command8", {"Salir", "Exit"}},
    {"Command2", {"Abrir fichero", "Open file"}},
    {"Command1", {"Guardar fichero", "Save file"}},
    {"Command11", {"Unidades", "Units"}},
    {"Command4", {"Habilitar textos", "Enable texts"}},
    {"Command6", {"Informe (Portapapeles)", "Report (Clipboard)"}},
    {"Command10", {"Resumen (Portapapeles)", "Resume (Clipboard)"}},
    {"Command16", {"Herramientas", "Tools"}},
    {"Command17", {"Img.", "Img."}},
};
} // namespace

std::string_view actionName(Action action)
{
    // In the order of Action, like the captions in actionCaption; a new action needs an entry in
    // both, at the same place.
    constexpr std::string_view kNames[kActionCount] = {"ActionChart", "ActionBatch", "ActionPdf", "ActionSize",
                                                       "ActionNetwork"};
    return kNames[static_cast<int>(action)];
}

std::string_view actionCaption(Action action, Language language)
{
    // In the order of Action.
    constexpr sheet::Texts kCaptions[kActionCount] = {
        {"Elementos hidráulicos", "Hydraulic elements"},
        {"Lote (CSV)", "Batch (CSV)"},
        {"Hoja PDF", "PDF sheet"},
        {"Dimensionar", "Size"},
        {"Red", "Network"},
    };
    return sheet::textIn(kCaptions[static_cast<int>(action)], language);
}

// The templates here take their values at the caller: for BatchProgress, %1, %2 and %3 are the
// rows done, the estimated total and the time left.
std::string_view windowText(WindowText text, Language language)
{
    // In the order of WindowText.
    constexpr sheet::Texts kTexts[] = {
        {"Lote: fichero de tramos (CSV)", "Batch: reaches file (CSV)"},
        {"Lote: fichero de resultados (CSV)", "Batch: results file (CSV)"},
        {"-resultados.csv", "-results.csv"},
        {"Calculando el lote…", "Calculating the batch…"},
        {"Cancelar", "Cancel"},
        {"%1 filas", "%1 rows"},
        {"Lote", "Batch"},
        {"El lote no se pudo hacer: ", "The batch could not be run: "},
        {"%1 filas, %2 calculadas, %3 rechazadas.", "%1 rows, %2 calculated, %3 refused."},
        {"Detenido a petición del usuario tras la línea %1.", "Stopped by the user after line %1."},
        {"Resultados en: ", "Results in: "},
        {"%1 de unas %2 filas, quedan %3", "%1 of about %2 rows, %3 left"},
        {"Primeras filas rechazadas:", "First refused rows:"},
        {"línea %1%2: %3", "line %1%2: %3"},
        {"Unidades: %1", "Units: %1"},
        {"de la cabecera", "from the header"},
        {"%1 filas tienen celdas más allá de las %2 columnas de la cabecera (la primera en la línea %3): van al final "
         "de su fila.",
         "%1 rows have cells beyond the header's %2 columns (the first on line %3): they go at the end of their row."},
        {"Lote: unidades", "Batch: units"},
        {"Unidades de las columnas cuya cabecera no dice la suya. Las columnas que la dicen, como «Q (l/s)», se leen "
         "en ella.",
         "Units of the columns whose heading names none. Columns that name theirs, like \"Q (l/s)\", are read in "
         "it."},
        {"Aceptar", "OK"},
        {"Guardar PNG…", "Save PNG…"},
        {"Guardar SVG…", "Save SVG…"},
        {"Copiar tabla", "Copy table"},
        {"Guardar tabla CSV…", "Save table CSV…"},
        {"Guardar %1", "Save %1"},
        {"-elementos", "-elements"},
        {"«%1» ya existe. ¿Reemplazarlo?", "\"%1\" already exists. Replace it?"},
        {"Ley de fricción", "Friction law"},
        {"ν (m²/s)", "ν (m²/s)"},
        {"T agua (°C)", "Water T (°C)"},
        {"Dimensionar un tramo", "Size a reach"},
        {"Dimensionar", "Size"},
        {"Cargar criterios…", "Load criteria…"},
        {"Guardar criterios…", "Save criteria…"},
        {"Usar", "Use"},
        {"Cerrar", "Close"},
        {"Abrir criterios de dimensionado", "Open sizing criteria"},
        {"Guardar criterios de dimensionado", "Save sizing criteria"},
        {"Caudal de proyecto Q", "Design discharge Q"},
        {"Caudal mínimo Qmin", "Minimum discharge Qmin"},
        {"Llenado máximo y/HN", "Maximum filling y/HN"},
        {"Velocidad mínima a Qmin", "Minimum velocity at Qmin"},
        {"Velocidad máxima a Q", "Maximum velocity at Q"},
        {"Tensión tangencial mínima", "Minimum shear stress"},
        {"Serie de anchos", "Widths of the series"},
    };
    // kTexts is unsized, so an entry left out shifts every later text by one rather than failing
    // to compile; keep it in WindowText's order.
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

std::string_view magnitudeWord(units::Magnitud magnitude, Language language)
{
    // One word per sheet magnitude, in the order units::slot gives them.
    constexpr sheet::Texts kWords[units::kSheetMagnitudeCount] = {
        {"caudal", "discharge"}, {"velocidad", "velocity"}, {"geometría", "geometry"},
        {"calados", "depths"},   {"pendiente", "slope"},    {"área", "area"},
    };
    const int slot = units::slot(magnitude);
    // A slot outside the table's range yields an empty word instead of a read past the array.
    return slot >= 0 && slot < units::kSheetMagnitudeCount ? sheet::textIn(kWords[slot], language) : "";
}

std::string_view buttonName(Button button)
{
    return kButtons[static_cast<int>(button)].name;
}

std::string_view buttonCaption(Button button, Language language)
{
    return sheet::textIn(kButtons[static_cast<int>(button)].caption, language);
}

std::string_view subtitle(Language language)
{
    constexpr sheet::Texts kSubtitle = {"Calculadora de tubos ovoides. Régimen uniforme",
                                        "Ovoid pipe Calculator. Uniform flow"};
    return sheet::textIn(kSubtitle, language);
}

std::string unreadableBoxTip(sheet::NumberProblem problem, Language language, std::string_view text,
                             std::string_view separator, std::string_view symbol)
{
    // In the order of NumberProblem: "%1" the text, "%2" the decimal mark,
    // "%3" the box's symbol.
    constexpr sheet::Texts kTips[] = {
        {"Falta el valor", "The value is missing"},
        {"El separador decimal es \"%2\" aquí: \"%1\"", "The decimal mark is \"%2\" here: \"%1\""},
        {"\"%1\" es demasiado grande para %3", "\"%1\" is too large for %3"},
        {"\"%1\" no es un número", "\"%1\" is not a number"},
    };
    // All three values are passed whatever the tip uses: the missing-value tip uses none, and the
    // too-large tip only %1 and %3.
    return sheet::filledIn(sheet::textIn(kTips[static_cast<int>(problem)], language),
                           {std::string(text), std::string(separator), std::string(symbol)});
}

} // namespace tubrix::ui
