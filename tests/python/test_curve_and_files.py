"""tubrix.curve and tubrix.open_file against tubrix-cli curve --json and open --json."""

import os
import pathlib

import numpy as np
import pytest
import tubrix
from conftest import DATA, differences, same_bits

CURVES = [
    ("with a discharge", [], {}, {"WN": "1000", "n": "0.013", "i": "0.1", "Q": "1"}, 11),
    ("without", [], {}, {"WN": "1000", "n": "0.013", "i": "0.1"}, 5),
    ("U.S units", ["--units", "4,3,5,4,5,3"], {"units": "4,3,5,4,5,3"}, {"WN": "39.37", "n": "0.013", "i": "0.001", "Q": "35.3"}, 7),
    ("colebrook-dwa", ["--friction", "colebrook-dwa"], {"friction": "colebrook-dwa"}, {"WN": "600", "kb": "1.5", "i": "0.1"}, 5),
    ("colebrook at 20 °C", ["--friction", "colebrook", "--temperature", "20"], {"friction": "colebrook", "temperature": 20.0},
     {"WN": "1200", "kb": "0.25", "i": "0.3", "Q": "0.8"}, 3),
]


@pytest.mark.parametrize("name, options, keywords, values, points", CURVES, ids=[c[0] for c in CURVES])
def test_curve_is_the_command_line_to_the_bit(cli, name, options, keywords, values, points):
    expected, status = cli.json("curve", *options, "--points", str(points), *[f"{k}={v}" for k, v in values.items()])
    assert status == 0
    numbers = {k: float(v) for k, v in values.items()}
    table = tubrix.curve(numbers.pop("WN"), numbers.pop("n", None), numbers.pop("i"), points=points, **keywords, **numbers)
    rows = expected.pop("rows")
    scalars = {k: v for k, v in table.items() if not isinstance(v, np.ndarray)}
    assert same_bits(scalars, expected), differences(scalars, expected)
    columns = [k for k in rows[0] if k != "mark"]
    assert [k for k, v in table.items() if isinstance(v, np.ndarray)] == [*columns, "mark"]
    for key in columns:
        assert table[key].dtype == np.float64
        assert same_bits(table[key].tolist(), [row[key] for row in rows]), key
    assert table["mark"].tolist() == [row.get("mark", "") for row in rows]


def test_a_refused_section_and_a_bad_point_count(cli):
    done = cli.run("curve", "WN=0", "n=0.013", "i=0.1")
    assert done.returncode == 1
    with pytest.raises(tubrix.Refused) as refused:
        tubrix.curve(0, 0.013, 0.1)
    assert "tubrix-cli: " + refused.value.status == done.stderr.strip()
    assert refused.value.field is None and refused.value.sheet is None
    with pytest.raises(ValueError, match="points takes 2 to 100000, not 1"):
        tubrix.curve(1000, 0.013, 0.1, points=1)


def test_open_file_is_open_json(cli):
    path = os.path.join(DATA, "method1.Tubrix")
    expected, status = cli.json("open", path)
    assert status == 0
    for given in (path, pathlib.Path(path), os.fsencode(path)):
        got = tubrix.open_file(given)
        assert same_bits(got, expected), differences(got, expected)


def test_a_file_whose_calculation_is_refused(cli, tmp_path):
    lines = pathlib.Path(DATA, "method1.Tubrix").read_bytes().split(b"\r\n")
    lines[14] = b" 5 "  # the discharge, far above the capacity
    path = tmp_path / "overloaded.Tubrix"
    path.write_bytes(b"\r\n".join(lines))
    expected, status = cli.json("open", str(path))
    assert status == 1
    with pytest.raises(tubrix.Refused) as refused:
        tubrix.open_file(path)
    assert (refused.value.status, refused.value.field) == (expected["status"], "Q")
    assert same_bits(refused.value.sheet, expected)


def test_files_that_are_not_calculation_files(cli, tmp_path):
    garbage = tmp_path / "notes.Tubrix"
    garbage.write_text("not a calculation\n")
    for path in (garbage, tmp_path):
        done = cli.run("open", str(path))
        with pytest.raises(ValueError) as raised:
            tubrix.open_file(path)
        assert "tubrix-cli: " + str(raised.value) == done.stderr.strip()
    with pytest.raises(FileNotFoundError):
        tubrix.open_file(tmp_path / "missing.Tubrix")
