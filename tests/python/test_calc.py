"""tubrix.calc against tubrix-cli calc --json: the same keys and values, to the bit."""

import pickle

import pytest
import tubrix
from conftest import differences, same_bits

# One reach given every way the methods take it: a 1000 mm ovoid at 0.1 %
# carrying 1 m³/s, and the depth, velocity, Froude number and filling that
# method 1 finds for it; in metric units and in U.S units (cfs, ft/s, in,
# ft, ft/ft, ft²), under Manning's n or the roughness kb.
METRIC = {"WN": "1000", "i": "0.1", "Q": "1", "y": "1.1", "v": "1.16", "F": "0.395353", "PorcY": "73.7"}
US = {"WN": "39.37", "i": "0.001", "Q": "35.3", "y": "3.6", "v": "3.8", "F": "0.395", "PorcY": "73.7"}
SYSTEMS = {
    "metric": (None, METRIC, {"manning": {"n": "0.013"}, "colebrook": {"kb": "1.5"}}),
    "us": ("4,3,5,4,5,3", US, {"manning": {"n": "0.013"}, "colebrook": {"kb": "0.06"}}),
}
LAWS = ["manning", "colebrook", "colebrook-dwa"]



def cli_args(method, units, law, values):
    args = ["calc", "--method", str(method), "--friction", law]
    if units:
        args += ["--units", units]
    return args + [f"{k}={v}" for k, v in values.items()]


def given(system, law):
    units, values, roughness = SYSTEMS[system]
    return units, {**values, **roughness["manning" if law == "manning" else "colebrook"]}


@pytest.mark.parametrize("system", SYSTEMS)
@pytest.mark.parametrize("law", LAWS)
@pytest.mark.parametrize("method", range(1, 14))
def test_calc_is_the_command_line_to_the_bit(cli, method, law, system):
    units, values = given(system, law)
    expected, status = cli.json(*cli_args(method, units, law, values))
    assert status == 0, expected["status"]
    got = tubrix.calc(method, units=units, friction=law, **{k: float(v) for k, v in values.items()})
    assert same_bits(got, expected), differences(got, expected)


# What else the command line's JSON carries: a title, the second normal
# depth, the viscosity from a temperature or given, units as positions.
EXTRAS = [
    ("title and second depth", 1, [], {"Titulo": "Colector Norte, tramo 3 — Ñ"}, {"WN": "1000", "n": "0.013", "i": "0.1", "Q": "1.25"}),
    ("second depth below", 2, [], {}, {"WN": "1000", "n": "0.013", "Q": "1.25", "y": "1.49"}),
    ("temperature", 1, ["--friction", "colebrook", "--temperature", "20"], {"friction": "colebrook", "temperature": 20}, {"WN": "1000", "kb": "1.5", "i": "0.1", "Q": "1.25"}),
    ("viscosity given", 4, ["--friction", "colebrook-dwa"], {"friction": "colebrook-dwa"}, {"WN": "800", "kb": "0.25", "nu": "1.0e-6", "Q": "0.5", "v": "1.3"}),
    ("l/s and cm", 10, ["--units", "2,1,2,2,3,2"], {"units": [2, 1, 2, 2, 3, 2]}, {"WN": "120", "n": "0.014", "Q": "600", "PorcY": "50"}),
]


@pytest.mark.parametrize("name, method, options, keywords, values", EXTRAS, ids=[e[0] for e in EXTRAS])
def test_calc_carries_what_the_json_carries(cli, name, method, options, keywords, values):
    args = ["calc", "--method", str(method), *options, *[f"{k}={v}" for k, v in values.items()]]
    text = {k: keywords.pop(k) for k in list(keywords) if k == "Titulo"}
    if text:
        args.append(f"Titulo={text['Titulo']}")
    expected, status = cli.json(*args)
    assert status == 0
    got = tubrix.calc(method, **keywords, **text, **{k: float(v) for k, v in values.items()})
    assert same_bits(got, expected), differences(got, expected)
    if name.startswith("title"):
        assert "y2" in got and got["Titulo"].endswith("Ñ")


def test_the_language_names_the_field_of_a_refusal_and_changes_no_value():
    values = {"WN": 1000, "n": 0.013, "i": 0.1, "Q": 1}
    assert same_bits(tubrix.calc(1, lang="en", **values), tubrix.calc(1, **values))
    with pytest.raises(tubrix.Refused, match=r"^Capacidad insuficiente \(Q: Discharge\)$"):
        tubrix.calc(1, lang="en", **{**values, "Q": 2})
    with pytest.raises(ValueError, match="lang takes es or en, not 'fr'"):
        tubrix.calc(1, lang="fr", **values)


# Refusals: the status as the command line prints it, the field that holds
# the refused value, and the sheet of the refused run.
REFUSALS = [
    ("capacity", 1, "manning", {"WN": "1000", "n": "0.013", "i": "0.1", "Q": "2"}, "Q"),
    ("depth above the crown", 2, "manning", {"WN": "1000", "n": "0.013", "Q": "1", "y": "1600"}, "y"),
    ("no width", 1, "manning", {"WN": "0", "n": "0.013", "i": "0.1", "Q": "1"}, None),
    ("negative discharge", 1, "manning", {"WN": "1000", "n": "0.013", "i": "0.1", "Q": "-1"}, "Q"),
    ("absurd discharge", 1, "manning", {"WN": "1000", "n": "0.013", "i": "0.1", "Q": "1e300"}, "Q"),
    ("n too large", 1, "manning", {"WN": "1000", "n": "5", "i": "0.1", "Q": "1"}, "n"),
    ("no convergence", 8, "manning", {"WN": "1200", "n": "0.013", "Q": "1e7", "F": "1"}, None),
    ("negative kb", 1, "colebrook", {"WN": "1000", "kb": "-1", "i": "0.1", "Q": "1"}, "kb"),
    ("kb too large", 1, "colebrook", {"WN": "1000", "kb": "60", "i": "0.1", "Q": "1"}, "kb"),
    ("no viscosity", 1, "colebrook", {"WN": "1000", "kb": "1.5", "nu": "0", "i": "0.1", "Q": "1"}, "nu"),
    ("beyond a smooth wall", 6, "colebrook", {"WN": "1000", "v": "9", "y": "0.5", "i": "0.1"}, None),
    ("no turbulent flow", 5, "colebrook", {"WN": "1000", "kb": "1.5", "i": "1e-9", "y": "0.001"}, None),
]


@pytest.mark.parametrize("name, method, law, values, field", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_a_refusal_carries_status_field_and_sheet(cli, name, method, law, values, field):
    expected, status = cli.json(*cli_args(method, None, law, values))
    assert status == 1
    with pytest.raises(tubrix.Refused) as refused:
        tubrix.calc(method, friction=law, **{k: float(v) for k, v in values.items()})
    e = refused.value
    assert isinstance(e, ValueError)
    assert (e.status, e.field) == (expected["status"], field)
    assert same_bits(e.sheet, expected), differences(e.sheet, expected)
    # Through pickle, as a Dask worker sends it back.
    again = pickle.loads(pickle.dumps(e))
    assert (type(again), again.status, again.field, str(again)) == (tubrix.Refused, e.status, e.field, str(e))


# What the command line refuses to read, refused with its message: an
# unknown field as a TypeError (as an unknown keyword is), the rest as
# ValueErrors.
USAGE = [
    ("unknown field", TypeError, ["foo=1"], {"foo": 1.0}),
    ("units of five", ValueError, ["--units", "1,1,3,1,2", "WN=1000"], {"units": "1,1,3,1,2", "WN": 1000}),
    ("unit beyond its table", ValueError, ["--units", "1,1,9,1,2,1", "WN=1000"], {"units": (1, 1, 9, 1, 2, 1), "WN": 1000}),
    ("unknown law", ValueError, ["--friction", "darcy", "WN=1000"], {"friction": "darcy", "WN": 1000}),
    ("temperature and nu", ValueError, ["--temperature", "20", "nu=1e-6"], {"temperature": 20, "nu": 1e-6}),
    ("temperature out of range", ValueError, ["--temperature", "120"], {"temperature": 120}),
    ("NaN", ValueError, ["Q=nan"], {"Q": float("nan")}),
    ("infinity", ValueError, ["Q=inf"], {"Q": float("inf")}),
    ("too large", ValueError, ["Q=1" + "0" * 400], {"Q": 10**400}),
]


@pytest.mark.parametrize("name, error, args, keywords", USAGE, ids=[u[0] for u in USAGE])
def test_what_the_command_line_cannot_read_is_refused_with_its_message(cli, name, error, args, keywords):
    message = cli.usage_error("calc", "--method", "1", *args)
    with pytest.raises(error) as raised:
        tubrix.calc(1, **keywords)
    assert str(raised.value) == message
    assert not isinstance(raised.value, tubrix.Refused)


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda: tubrix.calc(14, WN=1000), ValueError, "method takes 1 to 13, not 14"),
        (lambda: tubrix.calc(0, WN=1000), ValueError, "method takes 1 to 13, not 0"),
        (lambda: tubrix.calc(1.0, WN=1000), TypeError, "method must be a whole number"),
        (lambda: tubrix.calc(True, WN=1000), TypeError, "method must be a whole number"),
        (lambda: tubrix.calc(1, WN="1000"), TypeError, "the value of WN must be a number, not str"),
        (lambda: tubrix.calc(1, WN=None), TypeError, "the value of WN must be a number, not NoneType"),
        (lambda: tubrix.calc(1, WN=[1000, 1200]), TypeError, "the value of WN must be a number, not list"),
        (lambda: tubrix.calc(1, WN=True), TypeError, "the value of WN must be a number, not bool"),
        (lambda: tubrix.calc(1, Titulo=5), TypeError, "Titulo must be a text"),
        (lambda: tubrix.calc(1, units=3), TypeError, "units must be a text"),
        (lambda: tubrix.calc(1, friction=None), TypeError, "friction must be a text"),
    ],
)
def test_arguments_of_the_wrong_kind(call, error, text):
    with pytest.raises(error) as raised:
        call()
    assert text in str(raised.value)


def test_numpy_scalars_and_ints_are_numbers():
    import numpy as np

    plain = tubrix.calc(1, WN=1000.0, n=0.013, i=0.1, Q=1.0)
    assert same_bits(tubrix.calc(np.int64(1), WN=np.int32(1000), n=np.float64(0.013), i=np.array(0.1), Q=1), plain)
