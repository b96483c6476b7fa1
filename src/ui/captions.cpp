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

} // namespace tubrix::ui
