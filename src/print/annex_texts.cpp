/*
 * Holds every fixed text of the annex in one array, each entry a pair with the Spanish text first
 * and the English second, in the order of AnnexText. annexText picks an entry by its enumerator
 * and then the wording for the language. annexFilled does the same and then puts the caller's
 * values into the entry's %1, %2, … placeholders. The reach and manhole tables and the profile
 * sheets build their headings, keys and subtitles this way. flagDescription turns a check's flag
 * name into the short phrase for it, looking it up in a table of its own and falling back to the
 * name. Adding a text means adding an enumerator to AnnexText and an entry here at the same
 * position.
 */
#include "print/annex_texts.h"

#include "network/design.h"

namespace tubrix::print {

namespace {

// In the order of AnnexText.
constexpr sheet::Texts kTexts[] = {
    {"Anejo de cálculo de la red de saneamiento · %1", "Calculation annex of the sewer network · %1"},
    {"Anejo de cálculo hidráulico · Red de saneamiento de sección ovoide en régimen uniforme",
     "Hydraulic calculation annex · Egg-shaped sewer network in uniform flow"},
    {"Contenido", "Contents"},
    {"%1 · página %2", "%1 · page %2"},
    {"Resumen", "Summary"},
    {"Tramos", "Reaches"},
    {"Pozos", "Manholes"},
    {"Puntos de vertido", "Outlets"},
    {"Longitud total", "Total length"},
    {"Tramos que no cumplen alguna comprobación", "Reaches failing a check"},
    {"%1: %2", "%1: %2"},
    {"%1 tramos", "%1 reaches"},
    {"1 tramo", "1 reach"},
    {"Criterios de diseño", "Design criteria"},
    {"Dotación", "Water per person"},
    {"q (l/(hab·día))", "q (l/(person·day))"},
    {"Coeficiente de retorno", "Return factor"},
    {"Coeficiente punta", "Peak factor"},
    {"Harmon: 1 + 14/(4 + √(P/1000))", "Harmon's: 1 + 14/(4 + √(P/1000))"},
    {"1 + 14/(4 + √(P/1000)) (Harmon)", "1 + 14/(4 + √(P/1000)) (Harmon's)"},
    {"%1 (constante)", "%1 (constant)"},
    {"Caudal mínimo, no menos de", "Least minimum flow"},
    {"Recubrimiento mínimo sobre la clave", "Least cover over the crown"},
    {"rec", "cov"},
    {"Desnivel mínimo en un pozo (claves y soleras)", "Least fall through a manhole (crowns and inverts)"},
    {"Pendiente mínima", "Least slope"},
    {"Salto máximo sin pozo de resalto", "Greatest drop without a drop manhole"},
    {"Profundidad máxima de excavación", "Greatest depth of excavation"},
    {"Llenado máximo a Q", "Filling limit at Q"},
    {"Q ≤ Qll (sección llena)", "Q ≤ Qll (full section)"},
    {"Velocidad mínima a Qmin", "Least velocity at Qmin"},
    {"Velocidad máxima a Q", "Greatest velocity at Q"},
    {"no se exige (pendiente ≤ 10 %)", "not required (slope ≤ 10 %)"},
    {"Tensión tangencial mínima a Qmin", "Least shear stress at Qmin"},
    {"no se exige", "not required"},
    {"Serie de tamaños", "Series of sizes"},
    {"Ley de fricción", "Friction law"},
    {"Rugosidad", "Roughness"},
    {"%1 a %2, según el tramo", "%1 to %2, by reach"},
    {"Viscosidad cinemática del agua", "Kinematic viscosity of water"},
    {"Caudales", "Flows"},
    {"Un tramo lleva la población P y los caudales directos Q y Qmin suyos y de todos los tramos aguas arriba "
     "(ΣQ, ΣQmin). Caudal medio de la población Qm = P·q·r. Caudal de diseño Q = Qm·PF(P) + ΣQ, con PF = %1. "
     "Caudal mínimo Qmin = Qm + ΣQmin, no menos de %2 ni más de Q. Un tramo que no lleva caudal se diseña con "
     "el mínimo.",
     "A reach carries the population P and the direct flows Q and Qmin of itself and of every reach upstream "
     "(ΣQ, ΣQmin). Mean flow of the population Qm = P·q·r. Design flow Q = Qm·PF(P) + ΣQ, with PF = %1. "
     "Minimum flow Qmin = Qm + ΣQmin, at least %2 and at most Q. A reach that carries nothing is designed for "
     "the least minimum flow."},
    {"Un tramo lleva la población P y el caudal directo Q suyos y de todos los tramos aguas arriba (ΣQ). Caudal "
     "medio de la población Qm = P·q·r. Caudal de diseño Q = Qm·PF(P) + ΣQ, con PF = %1. Los datos no dan "
     "población ni Qmin: el caudal mínimo es Qmin = Q.",
     "A reach carries the population P and the direct flow Q of itself and of every reach upstream (ΣQ). Mean "
     "flow of the population Qm = P·q·r. Design flow Q = Qm·PF(P) + ΣQ, with PF = %1. The input gives neither "
     "population nor Qmin: the minimum flow is Qmin = Q."},
    {"Regla de diseño", "Design rule"},
    {"Los tramos se diseñan desde las cabeceras hacia aguas abajo. Para un tramo del pozo N al M, de longitud L, "
     "y un tamaño de altura HN: (1) solera de arriba I0 = mín(G_N − rec − HN; Id_k + HN_k − HN − d; Id_k − d) "
     "sobre los tramos k que llegan a N, con rec el recubrimiento y d el desnivel mínimos; (2) pendiente "
     "s = (I0 − (G_M − rec − HN))/L, limitada a [s_mín, s_máx]: s_mín la mayor de la pendiente mínima y la de "
     "autolimpieza a Qmin (v ≥ vmin, τ ≥ τmin), s_máx la de v = vmax a Q; donde el terreno pide más que s_máx, "
     "el tramo va a s_máx y empieza más abajo, Iu = G_M − rec − HN + s_máx·L, con un salto en N; (3) tamaño: "
     "el menor de la serie no menor que los que llegan a N, con s_mín ≤ s_máx, que lleva Q dentro del llenado "
     "máximo; si ninguno, el mayor, con lo que no cumple. Tamaños y soleras existentes se conservan y solo se "
     "comprueban.",
     "Reaches are designed from the sources down. For a reach from manhole N to M, of length L, and a size of "
     "height HN: (1) upper invert I0 = min(G_N − cov − HN; Id_k + HN_k − HN − d; Id_k − d) over the reaches k "
     "arriving at N, with cov the least cover and d the least fall; (2) slope s = (I0 − (G_M − cov − HN))/L, "
     "clamped to [s_min, s_max]: s_min the larger of the least slope and the self-cleansing slope at Qmin "
     "(v ≥ vmin, τ ≥ τmin), s_max that of v = vmax at Q; where the ground asks for more than s_max, the reach "
     "runs at s_max and starts lower, Iu = G_M − cov − HN + s_max·L, with a drop at N; (3) size: the smallest "
     "of the series not smaller than those arriving at N, with s_min ≤ s_max, that carries Q within the filling "
     "limit; where none does, the largest, with what it fails. Existing sizes and inverts are kept and only "
     "checked."},
    {"Perfiles longitudinales", "Long profiles"},
    {"El camino más largo de cada punto de vertido, el de mayor longitud medida a lo largo de sus tramos "
     "desde una cabecera: desde %1.",
     "The longest path of each outlet, the one of greatest length measured along its reaches from a source: "
     "from %1."},
    {"Los caminos elegidos, cada uno de un pozo a su punto de vertido: desde %1.",
     "The chosen paths, each from a manhole down to its outlet: from %1."},
    {"La red no tiene ningún camino que dibujar.", "The network has no path to draw."},
    {"Tramos", "Reaches"},
    {"Columnas como en la salida CSV de la red: _up y _down en los extremos de aguas arriba y abajo, _min a "
     "Qmin; drop_up el salto en el pozo de arriba; QQll = Q/Qll; flags, las comprobaciones que no se "
     "cumplen (filas marcadas). Se omiten aquí %1 (en la salida CSV).",
     "Columns as in the network's CSV output: _up and _down at the upper and lower ends, _min at Qmin; drop_up "
     "the drop at the upper manhole; QQll = Q/Qll; flags, the checks that fail (rows marked). Left out here: "
     "%1 (in the CSV output)."},
    {"Columnas como en la salida CSV de la red: _up y _down en los extremos de aguas arriba y abajo, _min a "
     "Qmin; drop_up el salto en el pozo de arriba; QQll = Q/Qll; flags, las comprobaciones que no se "
     "cumplen (filas marcadas).",
     "Columns as in the network's CSV output: _up and _down at the upper and lower ends, _min at Qmin; drop_up "
     "the drop at the upper manhole; QQll = Q/Qll; flags, the checks that fail (rows marked)."},
    {"%1 (continuación)", "%1 (continued)"},
    {"Pozos", "Manholes"},
    {"invert: la solera más baja del pozo; depth: terreno menos esa solera; drop: el salto mayor en el pozo. "
     "Marcados los pozos de resalto (drop) y los más profundos que el máximo (depth).",
     "invert: the lowest invert at the manhole; depth: ground less that invert; drop: the largest drop into it. "
     "Marked: drop manholes (drop) and those deeper than the limit (depth)."},
    {"Perfiles longitudinales", "Long profiles"},
    {"Exageración vertical ×%1 · Escala horizontal 1:%2, vertical 1:%3",
     "Vertical exaggeration ×%1 · Horizontal scale 1:%2, vertical 1:%3"},
    {" · Hoja %1 de %2", " · Sheet %1 of %2"},
    {"Comprobaciones que no se cumplen", "Checks that fail"},
    {"Cada comprobación que un tramo no cumple, con su valor y su límite.",
     "Every check a reach fails, with its value and its limit."},
    {"Todos los tramos cumplen todas las comprobaciones.", "Every reach passes every check."},
    {"Tramo", "Reach"},
    {"Comprobación", "Check"},
    {"Qué", "What"},
    {"Valor", "Value"},
    {"Límite", "Limit"},
    {"Salto en el pozo %1", "Drop at manhole %1"},
    {"Profundidad de excavación en %1", "Depth of excavation at %1"},
    {"Recubrimiento en %1", "Cover at %1"},
    {"Llenado a Q", "Filling at Q"},
    {"Velocidad a Q", "Velocity at Q"},
    {"Velocidad a Qmin", "Velocity at Qmin"},
    {"Tensión tangencial a Qmin", "Shear stress at Qmin"},
    {"Ninguna pendiente es autolimpiante y no pasa de vmax", "No slope is self-cleansing within vmax"},
    {"s_mín ≤ s_máx", "s_min ≤ s_max"},
    {"Tamaño menor que el de %1, aguas arriba", "Size smaller than that of %1, upstream"},
    {"no lo lleva", "not carried"},
    {"salto mayor que el máximo (pozo de resalto)", "drop above the limit (a drop manhole)"},
    {"excavación más profunda que la máxima", "excavation deeper than the limit"},
    {"recubrimiento menor que el mínimo", "cover less than the least"},
    {"Q no cabe dentro del llenado máximo", "Q not carried within the filling limit"},
    {"velocidad a Q mayor que la máxima", "velocity at Q above the greatest"},
    {"velocidad a Qmin menor que la mínima", "velocity at Qmin below the least"},
    {"tensión tangencial a Qmin menor que la mínima", "shear stress at Qmin below the least"},
    {"ninguna pendiente autolimpiante dentro de vmax", "no self-cleansing slope within vmax"},
    {"tamaño existente menor que uno aguas arriba", "existing size smaller than one upstream"},
    {"No se ha podido escribir %1 (un archivo anterior queda como estaba)",
     "%1 could not be written (any old file there is left as it was)"},
};

// The count must equal the last enumerator plus one, which holds only while the AnnexText values
// run from zero with NotWritten last. A text added here or to the enum alone stops the build. Two
// entries swapped, or an entry put in the wrong place with the count still right, still compile
// and show the neighbouring text, so the order has to be checked by hand.
static_assert(std::size(kTexts) == static_cast<size_t>(AnnexText::NotWritten) + 1);

} // namespace

// Gives the wording of one entry for the language; annexFilled and flagDescription both get their
// text through it.
std::string_view annexText(AnnexText text, sheet::Language language)
{
    // The enumerator's value is the index into the array, so the entry's position here decides
    // which text an enumerator names.
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

// The values are given in placeholder order. The profile subtitle passes exaggeration, horizontal
// and vertical, so {"5", "500", "100"} gives "Vertical exaggeration ×5 · Horizontal scale 1:500,
// vertical 1:100". The continued heading passes the table's heading, so "Reaches" becomes "Reaches
// (continued)".
std::string annexFilled(AnnexText text, sheet::Language language, std::initializer_list<std::string> values)
{
    // Looks the wording up first, so the placeholders filled are those of the language the caller
    // asked for.
    return sheet::filledIn(annexText(text, language), values);
}

// Used for the checks a reach fails. A flag with no entry below is returned as its own name, so a
// new flag still prints, untranslated, until it gets a description.
std::string flagDescription(std::string_view flag, sheet::Language language)
{
    namespace f = network::flag;
    // Each of the nine flag constants of network::flag paired with its AnnexText phrase. kDrop and
    // kDepth are also the marks the manhole table writes into its flags column, joined by ";".
    const std::pair<std::string_view, AnnexText> described[] = {
        {f::kDrop, AnnexText::FlagDrop},       {f::kDepth, AnnexText::FlagDepth}, {f::kCover, AnnexText::FlagCover},
        {f::kFilling, AnnexText::FlagFilling}, {f::kVmax, AnnexText::FlagVmax},   {f::kVmin, AnnexText::FlagVmin},
        {f::kTaumin, AnnexText::FlagTaumin},   {f::kSlope, AnnexText::FlagSlope}, {f::kSmaller, AnnexText::FlagSmaller},
    };
    // A linear search over the nine pairs; the first name equal to the flag decides, so a flag
    // listed twice would always take its first phrase.
    for (const auto& [name, text] : described)
        if (name == flag)
            return std::string(annexText(text, language));
    // Reached only when no pair matches.
    return std::string(flag);
}

} // namespace tubrix::print
