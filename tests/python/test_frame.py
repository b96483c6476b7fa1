"""tubrix.calc_frame: a DataFrame laid out as a batch file in, its rows' results out."""

import math

import numpy as np
import pandas as pd
import pytest
import tubrix

NAN = float("nan")


@pytest.fixture
def network():
    """Six reaches as a GIS layer gives them: ids, streets and geometry beside the fields, NaN where a method needs no value."""
    return pd.DataFrame(
        {
            "id": ["N-1", "N-2", "N-3", "N-4", "N-5", "N-6"],
            "method": [1, 1, 5, 2, 1, 10],
            "WN": [1000, 1000, 1200, 800, 600, 1000],
            "n": [0.013, 0.013, 0.014, 0.013, 0.013, 0.013],
            "i": [0.1, 0.1, 0.5, NAN, 0.2, NAN],
            "Q": [1.0, 5.0, NAN, 0.3, NAN, 0.6],
            "y": [NAN, NAN, 0.9, 0.5, NAN, NAN],
            "PorcY": [NAN, NAN, NAN, NAN, NAN, 50],
            "street": ["Mayor", "Mayor", "Sol", "Luna", "Río", "Pez"],
            "Titulo": ["a", "b", "c", "d", "e", "f"],
        },
        index=pd.Index([10, 20, 30, 40, 50, 60], name="reach"),
    )


def test_carried_columns_then_the_results_of_calc_many(network):
    out = tubrix.calc_frame(network)
    assert list(out.columns[:4]) == ["id", "method", "street", "Titulo"]
    assert list(out.columns[4:6]) == ["status", "TipoFlujo"]
    assert out.index.equals(network.index)
    assert out[["id", "street", "Titulo"]].equals(network[["id", "street", "Titulo"]])
    fields = {c: network[c].to_numpy(dtype=float) for c in ["WN", "n", "i", "Q", "y", "PorcY"]}
    many = tubrix.calc_many(network["method"].to_numpy(), **fields)
    assert list(out.columns[4:]) == list(many)
    for key, values in many.items():
        assert np.array_equal(out[key].to_numpy(), values, equal_nan=values.dtype == np.float64), key
    assert out["status"].tolist() == [
        tubrix.CALCULATED, "Capacidad insuficiente", tubrix.CALCULATED, tubrix.CALCULATED,
        'Datos erroneos: columna Q ("nan" no es un número)', tubrix.CALCULATED,
    ]
    assert out.attrs["units"] == ["m³/s", "m/s", "mm", "m", "%", "m²"]
    assert out.loc[10, "y"] == tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)["y"]


def test_method_argument_units_and_nullable_columns():
    frame = pd.DataFrame({"WN": pd.array([39.37, 39.37, None], dtype="Float64"), "n": 0.013, "i": 0.001, "Q": [35.3, 20, 10]})
    out = tubrix.calc_frame(frame, method=1, units="4,3,5,4,5,3")
    assert out.attrs["units"] == ["cfs", "ft/s", "in", "ft", "ft/ft", "ft²"]
    assert out["y"][0] == tubrix.calc(1, units="4,3,5,4,5,3", WN=39.37, n=0.013, i=0.001, Q=35.3)["y"]
    assert out["status"][2] == 'Datos erroneos: columna WN ("nan" no es un número)'
    per_row = tubrix.calc_frame(frame, method=np.array([1, 1, 1]), units="4,3,5,4,5,3")
    assert per_row.equals(out)


def test_friction_column(network):
    frame = pd.DataFrame(
        {"method": 1, "friction": ["manning", "colebrook", None, "colebrook-dwa"], "WN": 1000,
         "n": [0.013, NAN, 0.013, NAN], "kb": [NAN, 1.5, NAN, 1.5], "i": 0.1, "Q": 1.0}
    )
    out = tubrix.calc_frame(frame)
    assert out["friction"].tolist() == frame["friction"].tolist()  # carried
    assert (out["status"] == tubrix.CALCULATED).all()
    assert out["y"][1] == tubrix.calc(1, friction="colebrook", WN=1000, kb=1.5, i=0.1, Q=1)["y"]
    assert out["y"][2] == out["y"][0]  # no law named: Manning
    assert math.isnan(out["kb"][0]) and math.isnan(out["n"][3]) and math.isnan(out["nu"][0])


def test_a_frame_through_twice_keeps_one_column_per_name(network):
    once = tubrix.calc_frame(network)
    twice = tubrix.calc_frame(once)
    assert list(twice.columns) == list(once.columns)
    # The calculated rows again; a refused row has no values left to run.
    done = once["status"] == tubrix.CALCULATED
    assert (twice["status"][done] == tubrix.CALCULATED).all()
    assert np.array_equal(twice["y"][done].to_numpy(), once["y"][done].to_numpy())
    assert (twice["status"][~done] != tubrix.CALCULATED).all()


def test_no_rows_give_the_same_columns(network):
    empty = tubrix.calc_frame(network.iloc[:0])
    full = tubrix.calc_frame(network)
    assert list(empty.columns) == list(full.columns) and len(empty) == 0
    assert (empty.dtypes == full.dtypes).all()


@pytest.mark.parametrize(
    "change, error, text",
    [
        (lambda f: f.drop(columns="method"), TypeError, "calc_frame needs the method"),
        (lambda f: f.assign(Q=f["Q"].astype(str)), TypeError, "column 'Q' holds object, not numbers: convert it first"),
        (lambda f: f.assign(WN=f["WN"] > 0), TypeError, "column 'WN' holds bool"),
        (lambda f: f[["id", "method", "street"]], TypeError, "no column named as a field"),
        (lambda f: pd.concat([f, f[["Q"]]], axis=1), ValueError, "columns of the same name: Q"),
        (lambda f: f["Q"], TypeError, "calc_frame takes a pandas DataFrame, not Series"),
    ],
)
def test_frames_that_cannot_be_read(network, change, error, text):
    with pytest.raises(error, match=text):
        tubrix.calc_frame(change(network))


def test_method_given_twice_or_of_the_wrong_length(network):
    with pytest.raises(ValueError, match="the method is given twice"):
        tubrix.calc_frame(network, method=1)
    with pytest.raises(ValueError, match="method= has 2 values for a frame of 6 rows"):
        tubrix.calc_frame(network.drop(columns="method"), method=[1, 2])
