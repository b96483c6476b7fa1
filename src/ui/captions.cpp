#include "ui/captions.h"

namespace tubrix::ui {

namespace {
struct ButtonText {
    std::string_view name;
    std::string_view spanish;
    std::string_view english;
};
constexpr ButtonText kButtons[kButtonCount] = {
    {"Command3b", "Cálculo", "Solve"},
    {"Command8", "Salir", "Exit"},
    {"Command2", "Abrir fichero", "Open file"},
    {"Command1", "Guardar fichero", "Save file"},
    {"Command11", "Unidades", "Units"},
    {"Command4", "Habilitar textos", "Enable texts"},
    {"Command6", "Informe (Portapapeles)", "Report (Clipboard)"},
    {"Command10", "Resumen (Portapapeles)", "Resume (Clipboard)"},
    {"Command16", "Herramientas", "Tools"},
    {"Command17", "Img.", "Img."},
};
} // namespace

std::string_view actionName(Action action)
{
    constexpr std::string_view kNames[kActionCount] = {"ActionChart", "ActionBatch", "ActionPdf"};
    return kNames[static_cast<int>(action)];
}

std::string_view actionCaption(Action action, Language language)
{
    const bool es = language == Language::Spanish;
    switch (action) {
    case Action::Chart: return es ? "Elementos hidráulicos" : "Hydraulic elements";
    case Action::Batch: return es ? "Lote (CSV)" : "Batch (CSV)";
    case Action::Pdf: return es ? "Hoja PDF" : "PDF sheet";
    }
    return {};
}

std::string_view buttonName(Button button)
{
    return kButtons[static_cast<int>(button)].name;
}

std::string_view buttonCaption(Button button, Language language)
{
    const ButtonText& b = kButtons[static_cast<int>(button)];
    return language == Language::Spanish ? b.spanish : b.english;
}

std::string_view subtitle(Language language)
{
    return language == Language::Spanish ? "Calculadora de tubos ovoides. Régimen uniforme"
                                         : "Ovoid pipe Calculator. Uniform flow";
}

std::string unreadableBoxTip(sheet::NumberProblem problem, Language language, std::string_view text,
                             std::string_view separator, std::string_view symbol)
{
    const bool es = language == Language::Spanish;
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    switch (problem) {
    case sheet::NumberProblem::Empty: return es ? "Falta el valor" : "The value is missing";
    case sheet::NumberProblem::OtherDecimalMark:
        return (es ? "El separador decimal es \"" : "The decimal mark is \"") + std::string(separator) +
               (es ? "\" aquí: " : "\" here: ") + quoted;
    case sheet::NumberProblem::TooLarge:
        return quoted + (es ? " es demasiado grande para " : " is too large for ") + std::string(symbol);
    case sheet::NumberProblem::NotANumber: break;
    }
    return quoted + (es ? " no es un número" : " is not a number");
}

} // namespace tubrix::ui
