"""tubrix.calc_many: row k is calc() of row k's values, for arrays, mixed methods and laws, and bad input."""

import math
import signal
import threading

import numpy as np
import pytest
import tubrix
from conftest import same_bits

NAN = float("nan")
INF = float("inf")

# Rows of every method, under both laws, calculated and refused: (method,
# law, WN, n or kb, i, Q, y, v, F, PorcY). NaN stands for a value the row
# does not give.
ROWS = [
    (1, "manning", 1000, 0.013, 0.1, 1, NAN, NAN, NAN, NAN),
    (1, "manning", 1000, 0.013, 0.1, 1.25, NAN, NAN, NAN, NAN),  # a second depth
    (1, "manning", 1000, 0.013, 0.1, 2, NAN, NAN, NAN, NAN),  # refused: capacity
    (2, "manning", 1000, 0.013, NAN, 1, 1.1, NAN, NAN, NAN),
    (2, "manning", 1000, 0.013, NAN, 1, 1600, NAN, NAN, NAN),  # refused: above the crown
    (3, "colebrook", 1000, NAN, 0.1, 1, 1.1, NAN, NAN, NAN),
    (4, "manning", 800, 0.014, NAN, 0.4, NAN, 1.2, NAN, NAN),
    (5, "colebrook-dwa", 1000, 1.5, 0.1, NAN, 1.1, NAN, NAN, NAN),
    (5, "colebrook", 1000, 1.5, 1e-9, NAN, 0.001, NAN, NAN, NAN),  # refused: no turbulent flow
    (6, "manning", 1000, NAN, 0.1, NAN, 1.1, 1.16, NAN, NAN),
    (7, "colebrook", 1000, 1.5, NAN, NAN, 1.1, 1.16, NAN, NAN),
    (8, "manning", 1200, 0.013, NAN, 1, NAN, NAN, 0.4, NAN),
    (8, "manning", 1200, 0.013, NAN, 1e7, NAN, NAN, 1, NAN),  # refused: no convergence
    (9, "manning", 1000, 0.013, NAN, NAN, NAN, 1.16, NAN, 73.7),
    (10, "colebrook", 1000, 1.5, NAN, 1, NAN, NAN, NAN, 73.7),
    (11, "manning", 1000, NAN, 0.1, 1, NAN, NAN, NAN, 73.7),
    (12, "manning", 1000, 0.013, 0.1, NAN, NAN, NAN, NAN, 100),
    (13, "colebrook-dwa", 1000, NAN, 0.1, NAN, NAN, 1.16, NAN, 73.7),
    (1, "manning", 0, 0.013, 0.1, 1, NAN, NAN, NAN, NAN),  # refused: no width
    (1, "colebrook", 1000, -1, 0.1, 1, NAN, NAN, NAN, NAN),  # refused: kb
]


def columns_of(rows):
    methods = np.array([r[0] for r in rows], dtype=float)
    laws = np.array([r[1] for r in rows])
    rough = np.array([r[3] for r in rows])
    manning = laws == "manning"
    values = {
        "WN": np.array([r[2] for r in rows]),
        "n": np.where(manning, rough, NAN),
        "kb": np.where(manning, NAN, rough),
        "i": np.array([r[4] for r in rows]),
        "Q": np.array([r[5] for r in rows]),
        "y": np.array([r[6] for r in rows]),
        "v": np.array([r[7] for r in rows]),
        "F": np.array([r[8] for r in rows]),
        "PorcY": np.array([r[9] for r in rows]),
    }
    return methods, laws, values


def one(method, law, values, **options):
    """calc() of one row: the values the row gives, its dict or its Refused."""
    given = {k: float(v) for k, v in values.items() if not math.isnan(v)}
    try:
        return tubrix.calc(int(method), friction=str(law), **given, **options)
    except tubrix.Refused as refused:
        return refused


def assert_row_is_calc(result, k, expected):
    if isinstance(expected, tubrix.Refused):
        assert result["status"][k] == expected.status
        assert result["TipoFlujo"][k] is None
        numbers = [key for key in result if key not in ("status", "TipoFlujo")]
        assert all(math.isnan(result[key][k]) for key in numbers), k
        return
    assert result["status"][k] == expected["status"] == tubrix.CALCULATED
    assert result["TipoFlujo"][k] == expected["TipoFlujo"]
    for key, value in expected.items():
        if isinstance(value, float):
            assert same_bits(float(result[key][k]), value), (k, key)
    # What the row's law does not have, and no second depth, are NaN.
    for key in result:
        if key not in expected and key not in ("status", "TipoFlujo"):
            assert math.isnan(result[key][k]), (k, key)


@pytest.mark.parametrize("threads", [1, 2])
def test_every_row_is_calc_of_its_values(threads):
    methods, laws, values = columns_of(ROWS)
    result = tubrix.calc_many(methods, friction=laws, threads=threads, **values)
    assert list(result)[:2] == ["status", "TipoFlujo"]
    assert all(len(a) == len(ROWS) and a.dtype == (object if k in ("status", "TipoFlujo") else np.float64) for k, a in result.items())
    refused = 0
    for k, row in enumerate(ROWS):
        expected = one(row[0], row[1], {name: column[k] for name, column in values.items()})
        refused += isinstance(expected, tubrix.Refused)
        assert_row_is_calc(result, k, expected)
    assert refused == 6
    assert not math.isnan(result["y2"][1]) and math.isnan(result["y2"][0])


def test_other_units_and_a_viscosity_column():
    Q = np.array([20.0, 35.3, 44.1, 80.0])
    nu = np.array([1.0e-6, 1.31e-6, 1.5e-6, 1.31e-6])
    result = tubrix.calc_many(1, units="4,3,5,4,5,3", friction="colebrook", WN=39.37, kb=0.06, i=0.001, Q=Q, nu=nu)
    assert list(result)[-3:] == ["nu", "y2", "tau"]
    for k in range(4):
        expected = one(1, "colebrook", {"WN": 39.37, "kb": 0.06, "i": 0.001, "Q": Q[k], "nu": nu[k]}, units="4,3,5,4,5,3")
        assert_row_is_calc(result, k, expected)


def test_scalars_and_arrays_broadcast_like_numpy():
    i = np.array([0.05, 0.1, 0.2])
    full = tubrix.calc_many(np.array([1, 1, 1]), WN=np.full(3, 1000.0), n=np.full(3, 0.013), i=i, Q=np.ones(3))
    for mixed in (
        tubrix.calc_many(1, WN=1000, n=0.013, i=i, Q=1),
        tubrix.calc_many(1, WN=[1000], n=np.array([0.013]), i=list(i), Q=np.float32(1)),
    ):
        assert mixed.keys() == full.keys()
        for key in full:
            assert np.array_equal(mixed[key], full[key], equal_nan=key not in ("status", "TipoFlujo")), key
    only_scalars = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=1)
    assert only_scalars["y"].shape == (1,)
    assert same_bits(float(only_scalars["y"][0]), tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)["y"])


def test_views_with_steps_are_read_in_place():
    Q = np.linspace(0.2, 1.2, 20)
    stepped = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=Q[::2])
    reversed_ = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=Q[::-1])
    plain = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=Q.copy())
    assert np.array_equal(stepped["y"], plain["y"][::2])
    assert np.array_equal(reversed_["y"], plain["y"][::-1])
    big_endian = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=Q.astype(">f8"))
    assert np.array_equal(big_endian["y"], plain["y"])


def test_ints_and_narrow_floats_are_numbers():
    ints = tubrix.calc_many(np.array([1, 5], dtype=np.int8), WN=np.array([1000, 1200], dtype=np.uint16), n=0.013, i=1, Q=1, y=1)
    floats = tubrix.calc_many(np.array([1.0, 5.0]), WN=np.array([1000.0, 1200.0]), n=0.013, i=1.0, Q=1.0, y=1.0)
    for key in floats:
        assert np.array_equal(ints[key], floats[key], equal_nan=key not in ("status", "TipoFlujo"))
    narrow = tubrix.calc_many(1, WN=1000, n=np.float32(0.013), i=0.1, Q=1)
    assert narrow["n"][0] == float(np.float32(0.013)) != 0.013  # the value the array holds, not a nearby decimal


# Values that are no numbers, or no array of one dimension: an exception
# that says which argument, before anything runs.
@pytest.mark.parametrize(
    "columns, error, text",
    [
        ({"Q": np.array(["1", "2"])}, TypeError, "Q must hold numbers, not <U1"),
        ({"Q": "1"}, TypeError, "Q must be a number or an array of numbers, not str"),
        ({"Q": np.array([1.0, None])}, TypeError, "Q must hold numbers, not object (an array of Python objects"),
        ({"Q": [1, "a"]}, TypeError, "Q must hold numbers"),
        ({"Q": np.array([True, False])}, TypeError, "Q must hold numbers, not bool"),
        ({"Q": np.array([1 + 1j])}, TypeError, "Q must hold numbers, not complex128"),
        ({"Q": np.ones((2, 2))}, ValueError, "Q must be a number or a one-dimensional array, not 2-dimensional"),
        ({"Q": np.ones(3), "y": np.ones(4)}, ValueError, "different lengths cannot be broadcast together: Q has 3, y has 4"),
        ({"Q": [[1, 2], [3]]}, ValueError, "Q:"),
        ({"Titulo": "A"}, TypeError, "Titulo is a text: calc_many takes numbers only"),
        ({"foo": 1}, TypeError, "unknown field 'foo'"),
        ({"Q": 1, "units": "1,1"}, ValueError, "--units takes six unit positions"),
        ({"Q": 1, "threads": 0}, ValueError, "threads must be a whole number of at least 1"),
        ({"Q": 1, "friction": "darcy"}, ValueError, "--friction takes manning, colebrook or colebrook-dwa, not 'darcy'"),
        ({"Q": 1, "friction": np.array(["manning", "darcy"])}, ValueError, "not 'darcy'"),
        ({"Q": 1, "friction": np.array([1, 2])}, TypeError, "friction must hold the laws' names"),
        ({"Q": 1, "outputs": ["y", "yy"]}, ValueError, "outputs: 'yy' is not a computed field"),
        ({"Q": 1, "temperature": 20, "nu": 1e-6}, ValueError, "give the viscosity nu or --temperature, not both"),
        ({"Q": 1, "temperature": "20"}, TypeError, "temperature must be a number, not str"),
    ],
)
def test_bad_input_raises_a_clear_exception(columns, error, text):
    with pytest.raises(error) as raised:
        tubrix.calc_many(1, **{"WN": 1000, "n": 0.013, "i": 0.1, **columns})
    assert text in str(raised.value)


def test_bad_values_refuse_their_rows_only():
    methods = np.array([1, 1, 1, 1, 0, 14, 1.5, NAN, 1, 1, 1])
    Q = np.array([NAN, INF, -INF, 1, 1, 1, 1, 1, -1, 1e300, 1])
    i = np.array([0.1, 0.1, 0.1, NAN, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1])
    y = np.array([NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, INF])  # method 1 is not given y
    result = tubrix.calc_many(methods, WN=1000, n=0.013, i=i, Q=Q, y=y)
    assert list(result["status"]) == [
        'Datos erroneos: columna Q ("nan" no es un número)',
        'Datos erroneos: columna Q ("inf" no es un número)',
        'Datos erroneos: columna Q ("-inf" no es un número)',
        'Datos erroneos: columna i ("nan" no es un número)',
        'Datos erroneos: columna method ("0" no es un método de 1 a 13)',
        'Datos erroneos: columna method ("14" no es un método de 1 a 13)',
        'Datos erroneos: columna method ("1.5" no es un método de 1 a 13)',
        'Datos erroneos: columna method ("nan" no es un método de 1 a 13)',
        one(1, "manning", {"WN": 1000, "n": 0.013, "i": 0.1, "Q": -1}).status,
        one(1, "manning", {"WN": 1000, "n": 0.013, "i": 0.1, "Q": 1e300}).status,
        tubrix.CALCULATED,
    ]
    assert np.isnan(result["y"][:10]).all() and np.isfinite(result["y"][10])
    assert same_bits(float(result["y"][10]), tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)["y"])


def test_no_rows_give_empty_columns():
    result = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=np.array([]))
    some = tubrix.calc_many(1, WN=1000, n=0.013, i=0.1, Q=1)
    assert result.keys() == some.keys()
    assert all(len(a) == 0 and a.dtype == some[k].dtype for k, a in result.items())


def test_outputs_and_threads_choose_what_and_how():
    Q = np.linspace(0.1, 1.3, 3000)
    everything = tubrix.calc_many(1, threads=1, WN=1000, n=0.013, i=0.1, Q=Q)
    chosen = tubrix.calc_many(1, threads=2, outputs=(key for key in ["y", "v"]), WN=1000, n=0.013, i=0.1, Q=Q)
    assert list(chosen) == ["status", "y", "v"]
    assert list(tubrix.calc_many(1, outputs="TipoFlujo", WN=1000, n=0.013, i=0.1, Q=Q)) == ["status", "TipoFlujo"]
    assert np.array_equal(chosen["y"], everything["y"]) and np.array_equal(chosen["v"], everything["v"])
    assert list(everything["status"]) == list(chosen["status"])


def test_ctrl_c_stops_a_long_run():
    rows = 2_000_000
    main = threading.get_ident()
    timer = threading.Timer(0.3, lambda: signal.pthread_kill(main, signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            tubrix.calc_many(1, threads=1, WN=1000, n=0.013, i=0.1, Q=np.full(rows, 1.0))
    finally:
        timer.cancel()
