/*
 * Holds the sizing dialog's field texts, turns them into a sizing request, runs it, and keeps the
 * request, outcome and table for the dialog to draw. Q, roughness and slope start from the main
 * record; the criteria and sizes start from the session's last criteria, converted from SI to
 * display units. readRequest parses the texts in display units and marks the first field that
 * fails. Each action that changes what is shown ends in notify, which calls the listener the
 * dialog set. After a sizing the criteria go back to the session in SI, and on save they go to a
 * file.
 */
#include "ui/sizing_dialog_model.h"

#include "sheet/friction_laws.h"
#include "sheet/rows.h"
#include "sheet/status_texts.h"
#include "ui/file_names.h"

#include <algorithm>
#include <cmath>

namespace tubrix::ui {

namespace {

using units::Magnitud;

// The widths of a series are separated by ";": the decimal mark may be the
// comma.
constexpr char kListSeparator = ';';

// One row of kFields: the field's control name, its caption text and the magnitude whose unit is
// added to the caption.
struct FieldEntry {
    const char* name; // the control's name
    WindowText caption;
    Magnitud magnitude; // whose unit the caption names (Ninguna: none)
};

// In the order of SizingField; the roughness and the stress have captions
// of their own.
constexpr FieldEntry kFields[kSizingFieldCount] = {
    {"SizingQ", WindowText::SizingQ, Magnitud::Caudal},
    {"SizingQmin", WindowText::SizingQmin, Magnitud::Caudal},
    {"SizingRoughness", WindowText::SizingQ, Magnitud::Ninguna},
    {"SizingSlope", WindowText::SizingQ, Magnitud::Pendiente},
    {"SizingMaxFilling", WindowText::SizingMaxFilling, Magnitud::Ninguna},
    {"SizingVmin", WindowText::SizingVmin, Magnitud::Velocidad},
    {"SizingVmax", WindowText::SizingVmax, Magnitud::Velocidad},
    {"SizingTauMin", WindowText::SizingTauMin, Magnitud::Ninguna},
    {"SizingSizes", WindowText::SizingSizes, Magnitud::Geometria},
};

} // namespace

SizingDialogModel::SizingDialogModel(MainWindowModel& main, PlatformServices& platform)
    : m_main(main), m_platform(platform)
{
    const Session& session = main.session();
    const engine::HojaCalculo& h = session.record;
    const sheet::NumberFormat format = main.numberFormat();
    auto text = [&](double value) { return sheet::generalNumberText(value, format); };
    // Manning takes n as its roughness; any other law takes kb.
    const bool manning = h.friction == engine::FrictionLaw::Manning;
    // A calculated sheet's Q is the one at the depth found, a hair from
    // the Q given: offered as given, to 12 significant digits.
    const double rounding = h.Q != 0 ? std::pow(10.0, 11 - std::floor(std::log10(std::fabs(h.Q)))) : 1.0;
    m_texts[static_cast<int>(SizingField::Q)] = text(std::round(h.Q * rounding) / rounding);
    m_texts[static_cast<int>(SizingField::Roughness)] = text(manning ? h.n : h.kb);
    m_texts[static_cast<int>(SizingField::Slope)] = text(h.i);
    // The criteria fields and the series of sizes come from the session.
    showCriteria();
}

void SizingDialogModel::showCriteria()
{
    const Session& session = m_main.session();
    const sheet::NumberFormat format = m_main.numberFormat();
    auto text = [&](double value) { return sheet::generalNumberText(value, format); };
    // Cleared first, so a criterion absent from the last criteria shows empty instead of keeping
    // an older text.
    for (SizingField field : {SizingField::MaxFilling, SizingField::Vmin, SizingField::Vmax, SizingField::TauMin})
        m_texts[static_cast<int>(field)].clear();
    const units::FactoresUnidad factors = m_main.factors();
    // Without stored sizes, the standard series is offered.
    std::vector<double> sizes = sheet::standardSizes();
    if (const std::optional<files::DesignCriteria>& c = session.lastCriteria) {
        if (c->maxFilling)
            m_texts[static_cast<int>(SizingField::MaxFilling)] = text(*c->maxFilling);
        if (c->vmin)
            m_texts[static_cast<int>(SizingField::Vmin)] = text(*c->vmin * factors[Magnitud::Velocidad]);
        if (c->vmax)
            m_texts[static_cast<int>(SizingField::Vmax)] = text(*c->vmax * factors[Magnitud::Velocidad]);
        // The stress has its own unit, with its own factor.
        if (c->taumin)
            m_texts[static_cast<int>(SizingField::TauMin)] = text(*c->taumin * units::stressUnit(session.units).factor);
        if (c->sizes)
            sizes = *c->sizes;
    }
    std::string list;
    for (double WN : sizes)
        list += (list.empty() ? "" : std::string(1, kListSeparator) + " ") + text(WN * factors[Magnitud::Geometria]);
    m_texts[static_cast<int>(SizingField::Sizes)] = list;
}

std::string SizingDialogModel::title() const
{
    return std::string(windowText(WindowText::SizingTitle, m_main.language()));
}

std::string SizingDialogModel::fieldName(SizingField field) const
{
    // Indexed by the field's enum value, which kFields follows in order.
    return kFields[static_cast<int>(field)].name;
}

std::string SizingDialogModel::fieldCaption(SizingField field) const
{
    const Session& session = m_main.session();
    const Language language = m_main.language();
    // Roughness and slope take their captions from the main window's symbols, and the stress names
    // its own unit, so these three never read their caption from kFields.
    switch (field) {
    case SizingField::Roughness: return m_main.symbolCaption(4);
    case SizingField::Slope: return m_main.symbolCaption(3);
    case SizingField::TauMin:
        return std::string(windowText(WindowText::SizingTauMin, language)) + " (" +
               std::string(units::stressUnit(session.units).name) + ")";
    default: break;
    }
    const FieldEntry& entry = kFields[static_cast<int>(field)];
    std::string caption(windowText(entry.caption, language));
    // A flow field, for example, gets its text followed by the flow unit in brackets; a field with
    // no magnitude gets no unit.
    if (entry.magnitude != Magnitud::Ninguna)
        caption += " (" + units::unitName(session.tables, session.units, entry.magnitude) + ")";
    return caption;
}

void SizingDialogModel::editField(SizingField field, const std::string& text)
{
    m_texts[static_cast<int>(field)] = text;
    // Typing into the marked field clears its mark; a mark on another field stays.
    if (m_marked == field)
        m_marked.reset();
    notify();
}

std::optional<sheet::SizingRequest> SizingDialogModel::readRequest()
{
    const sheet::NumberFormat format = m_main.numberFormat();
    const engine::HojaCalculo& h = m_main.session().record;
    sheet::SizingRequest request;
    request.friction = h.friction;
    request.nu = h.nu;
    // Marks the field, sets the bad-data status and ends the read with no request.
    auto fail = [this](SizingField field) {
        m_marked = field;
        m_status = std::string(sheet::status::kBadData);
        return std::nullopt;
    };
    // A field that must read, and one that may be left empty.
    auto required = [&](SizingField field) -> std::optional<double> {
        return sheet::parseNumber(fieldText(field), format);
    };
    auto optional = [&](SizingField field, std::optional<double>& value) {
        const std::string& text = fieldText(field);
        // A field of spaces alone counts as empty and leaves the value unset.
        if (text.find_first_not_of(' ') == std::string::npos)
            return true;
        value = sheet::parseNumber(text, format);
        return value.has_value();
    };
    // Checked in this order, so the first bad field of the three is the one marked.
    for (SizingField field : {SizingField::Q, SizingField::Roughness, SizingField::Slope})
        if (!required(field))
            return fail(field);
    // required parses again here; the loop above has already made sure each of these reads
    // succeeds.
    request.Q = *required(SizingField::Q);
    (h.friction == engine::FrictionLaw::Manning ? request.n : request.kb) = *required(SizingField::Roughness);
    request.i = *required(SizingField::Slope);
    if (!optional(SizingField::Qmin, request.Qmin))
        return fail(SizingField::Qmin);
    // The filling must lie in (0, LlenadoMaximo()]; an unreadable, zero, negative or too large
    // value marks the field, and so does a NaN, since every comparison with it is false.
    if (!optional(SizingField::MaxFilling, request.maxFilling) ||
        (request.maxFilling && !(*request.maxFilling > 0 && *request.maxFilling <= engine::LlenadoMaximo())))
        return fail(SizingField::MaxFilling);
    if (!optional(SizingField::Vmin, request.vmin))
        return fail(SizingField::Vmin);
    if (!optional(SizingField::Vmax, request.vmax))
        return fail(SizingField::Vmax);
    if (!optional(SizingField::TauMin, request.taumin))
        return fail(SizingField::TauMin);
    const std::string& list = fieldText(SizingField::Sizes);
    std::string part;
    // k runs one past the end, so the piece after the last separator is parsed too; each piece
    // must read as a number above zero.
    for (size_t k = 0; k <= list.size(); ++k) {
        if (k < list.size() && list[k] != kListSeparator) {
            part += list[k];
            continue;
        }
        const std::optional<double> WN = sheet::parseNumber(part, format);
        if (!WN || !(*WN > 0))
            return fail(SizingField::Sizes);
        request.sizes.push_back(*WN);
        part.clear();
    }
    // Sorted ascending, so the typed order does not matter; repeated sizes are kept.
    std::sort(request.sizes.begin(), request.sizes.end());
    return request;
}

void SizingDialogModel::size()
{
    // Old results are dropped first, so a failed read leaves no table from an earlier run.
    m_table.reset();
    m_outcome.reset();
    m_request = readRequest();
    if (!m_request) {
        notify();
        return;
    }
    Session& session = m_main.session();
    // The outcome's status becomes the dialog's message.
    m_outcome = sheet::runSizing(*m_request, m_main.factors(), session.units);
    m_status = m_outcome->status;
    m_table = reports::sizingTable(reports::SizingView{*m_request, *m_outcome, session.tables, session.units,
                                                       m_main.language(), m_main.numberFormat()});
    // The criteria are remembered, in SI, for the next sizing, with what
    // the dialog does not show (a note, a network's criteria) as loaded.
    files::DesignCriteria criteria = session.lastCriteria.value_or(files::DesignCriteria{});
    // Only the four criteria and the sizes are overwritten; every other loaded field stays.
    criteria.maxFilling = m_outcome->criteria.maxFilling;
    criteria.vmin = m_outcome->criteria.vmin;
    criteria.vmax = m_outcome->criteria.vmax;
    criteria.taumin = m_outcome->criteria.taumin;
    std::vector<double> sizes;
    for (double WN : m_request->sizes)
        sizes.push_back(WN / m_main.factors()[Magnitud::Geometria]);
    criteria.sizes = sizes;
    session.lastCriteria = criteria;
    notify();
}

void SizingDialogModel::loadCriteria()
{
    const std::string path = m_platform.openFileName(
        std::string(windowText(WindowText::CriteriaOpenTitle, m_main.language())), "JSON (*.json)", "");
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.empty())
        return;
    const files::CriteriaRead read = files::loadCriteria(path);
    if (!read.criteria) {
        // The reader's error is appended to the open-failed message.
        m_status = std::string(status::kOpenFailed) + ": " + read.error;
        notify();
        return;
    }
    Session& session = m_main.session();
    session.lastCriteria = read.criteria;
    // The criteria's fields follow the file; Q, the roughness and the slope
    // stay as typed.
    showCriteria();
    notify();
}

void SizingDialogModel::saveCriteria()
{
    // The fields are read first, so an unreadable one is marked before any file is asked for.
    const std::optional<sheet::SizingRequest> request = readRequest();
    if (!request) {
        notify();
        return;
    }
    const std::string path = chooseSavePath(
        m_platform, m_main.language(), std::string(windowText(WindowText::CriteriaSaveTitle, m_main.language())),
        "JSON (*.json)", fileNameFromTitle(m_main.session().record.Titulo) + "-criterios.json");
    if (path.empty())
        return;
    const units::FactoresUnidad factors = m_main.factors();
    // What the dialog does not show (a note, a network's criteria) is saved
    // as it was loaded.
    const Session& session = m_main.session();
    files::DesignCriteria criteria = session.lastCriteria.value_or(files::DesignCriteria{});
    criteria.maxFilling = request->maxFilling;
    // Reset so that a field left empty drops that criterion from the saved file instead of keeping
    // the loaded value.
    criteria.vmin = criteria.vmax = criteria.taumin = std::nullopt;
    if (request->vmin)
        criteria.vmin = *request->vmin / factors[Magnitud::Velocidad];
    if (request->vmax)
        criteria.vmax = *request->vmax / factors[Magnitud::Velocidad];
    if (request->taumin)
        criteria.taumin = *request->taumin / units::stressUnit(session.units).factor;
    std::vector<double> sizes;
    for (double WN : request->sizes)
        sizes.push_back(WN / factors[Magnitud::Geometria]);
    criteria.sizes = sizes;
    // On success the status shows the saved path.
    m_status = files::saveCriteria(path, criteria) ? path : std::string(status::kSaveFailed);
    notify();
}

void SizingDialogModel::use()
{
    // Does nothing unless canUse allows it.
    if (!canUse())
        return;
    // The roughness, slope and Q go as typed text, alongside the request, the outcome and the
    // session's units.
    m_main.useSizing(SizedReach{*m_request, *m_outcome, m_main.session().units}, fieldText(SizingField::Roughness),
                     fieldText(SizingField::Slope), fieldText(SizingField::Q));
}

void SizingDialogModel::notify()
{
    // A model with no listener only changes its state.
    if (m_listener)
        m_listener();
}

} // namespace tubrix::ui
