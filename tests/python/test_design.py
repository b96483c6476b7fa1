"""Sizing a reach and designing a network from Python, against the command line."""

import json
import math
import os
import subprocess

import pandas as pd
import pytest

import tubrix
from conftest import same_bits

NETWORK = os.path.join(os.path.dirname(__file__), "..", "..", "data", "red-ejemplo")
REACHES = os.path.join(NETWORK, "tramos.csv")
NODES = os.path.join(NETWORK, "pozos.csv")
LAYERS = os.path.join(NETWORK, "red.gpkg")


SIZINGS = [
    ({"Q": 1, "n": 0.013, "i": 0.1}, {}),
    ({"Q": 0.35, "n": 0.013, "i": 0.5, "Qmin": 0.01}, {"vmin": 0.6, "taumin": 2.5, "vmax": 3}),
    ({"Q": 400, "n": 0.013, "i": 0.2}, {"units": "2,1,3,1,2,1", "max_filling": 0.75}),
    ({"Q": 0.3, "kb": 1.5, "i": 0.1}, {"friction": "colebrook-dwa", "temperature": 15}),
    ({"Q": 9, "n": 0.013, "i": 0.1}, {"sizes": [400, 500, 600]}),  # no size carries it
    ({"Q": 30, "n": 0.013, "i": 0.1, "Qmin": 1}, {"units": "3,2,4,2,1,2", "taumin": 0.05}),
]


def cli_args(fields, options):
    args = ["size", *(f"{k}={v}" for k, v in fields.items())]
    for key, value in options.items():
        if key == "sizes":
            value = ",".join(str(v) for v in value)
        args += [f"--{key.replace('_', '-')}", str(value)]
    return args


@pytest.mark.parametrize("fields,options", SIZINGS)
def test_size_is_the_command_lines(cli, fields, options):
    expected, _ = cli.json(*cli_args(fields, options))
    assert same_bits(tubrix.size(**fields, **options), expected)


def test_size_refusals_and_bad_arguments(cli):
    expected, status = cli.json("size", "Q=-1", "n=0.013", "i=0.1")
    assert status == 1
    with pytest.raises(tubrix.Refused) as refused:
        tubrix.size(Q=-1, n=0.013, i=0.1)
    assert refused.value.status == expected["status"]
    with pytest.raises(TypeError, match="not WN"):
        tubrix.size(Q=1, n=0.013, i=0.1, WN=1000)
    with pytest.raises(TypeError, match="size needs i"):
        tubrix.size(Q=1, n=0.013)
    with pytest.raises(ValueError, match="max_filling takes a filling"):
        tubrix.size(Q=1, n=0.013, i=0.1, max_filling=0.99)
    with pytest.raises(ValueError, match="sizes takes positive widths"):
        tubrix.size(Q=1, n=0.013, i=0.1, sizes=[600, -1])


def network_json(cli, *args):
    done = cli.run("network", *args, "--json")
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout), done.returncode


def assert_rows_equal(frame, rows):
    assert len(frame) == len(rows)
    for k, row in enumerate(rows):
        for name, value in row.items():
            got = frame[name].iloc[k]
            if value is None:
                assert got is None or (isinstance(got, float) and math.isnan(got)), (k, name, got)
            elif isinstance(value, float):
                assert isinstance(got, float) and got.hex() == value.hex(), (k, name, got, value)
            elif isinstance(value, int) and not isinstance(value, bool):
                assert got == value, (k, name, got, value)
            else:
                assert got == value, (k, name, got, value)


@pytest.mark.parametrize(
    "options",
    [
        {},
        {"per_capita": 250, "peak": 2.4, "cover": 1.5, "vmin": 0.6, "sizes": [600, 800, 1000, 1200]},
        {"units": "2,1,3,1,3,1", "max_filling": 0.8, "threads": 1},
        {"friction": "colebrook", "kb": 1.5, "temperature": 12},
    ],
)
def test_a_network_from_frames_is_the_command_lines(cli, options):
    reaches, nodes = pd.read_csv(REACHES), pd.read_csv(NODES)
    args = [REACHES, "--nodes", NODES]
    for key, value in options.items():
        if key == "sizes":
            value = ",".join(str(v) for v in value)
        args += [f"--{key.replace('_', '-')}", str(value)]
    if options.get("friction") == "colebrook":
        reaches = reaches.drop(columns="n")
        dropped = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"tubrix-reaches-{os.getpid()}.csv")
        reaches.to_csv(dropped, index=False)
        args[0] = dropped
    expected, status = network_json(cli, *args)
    design = tubrix.design_network(reaches, nodes, **options)
    assert design.all_hold == expected["allHold"] and status == (0 if design.all_hold else 1)
    assert_rows_equal(design.reaches, expected["reaches"])
    assert_rows_equal(design.nodes, expected["nodes"])
    units = {**design.reaches.attrs["units"], **design.nodes.attrs["units"]}
    assert units == expected["units"]
    assert list(design.reaches["street"]) == list(reaches["street"])  # carried through


def test_a_geodataframe_keeps_its_geometry_and_crs(cli, tmp_path):
    geopandas = pytest.importorskip("geopandas")
    import fiona

    layers = fiona.listlayers(LAYERS)
    lines = next(name for name in layers if "node" not in name and "pozo" not in name)
    reaches = geopandas.read_file(LAYERS, layer=lines)
    others = [name for name in layers if name != lines]
    nodes = geopandas.read_file(LAYERS, layer=others[0]) if others else None
    args = [LAYERS, "--layer", lines] + (["--nodes", LAYERS, "--node-layer", others[0]] if others else [])
    expected, _ = network_json(cli, *args)
    design = tubrix.design_network(reaches, nodes)
    assert isinstance(design.reaches, geopandas.GeoDataFrame)
    assert design.reaches.crs == reaches.crs and design.nodes.crs == reaches.crs
    assert list(design.reaches.geometry) == list(reaches.geometry)
    assert_rows_equal(design.reaches.drop(columns="geometry"), expected["reaches"])
    assert_rows_equal(design.nodes.drop(columns="geometry"), expected["nodes"])
    assert all(p is not None for p in design.nodes.geometry)


def test_lines_without_from_and_to_are_connected_by_their_ends(cli):
    reaches = pd.DataFrame({"id": ["A", "B"], "Q": [0.05, 0.02], "n": [0.013, 0.013]})
    lines = [[(0, 0, 103.0), (60, 0)], [(60, 0, 102.0), (140, 0, 101.0)]]
    design = tubrix.design_network(reaches, lines=lines)
    assert list(design.reaches["from"]) == ["N1", "N2"] and list(design.reaches["to"]) == ["N2", "N3"]
    assert list(design.reaches["length"]) == [60.0, 80.0]
    assert list(design.nodes["ground"]) == [103.0, 102.0, 101.0]


def test_refused_networks_say_what_the_command_line_says(cli, tmp_path):
    reaches = pd.DataFrame(
        {"id": ["A", "B"], "from": ["P1", "P2"], "to": ["P2", "P1"], "length": [50, 50], "Q": [0.1, 0.1], "n": 0.013}
    )
    nodes = pd.DataFrame({"id": ["P1", "P2"], "ground": [100.0, 99.0]})
    reaches.to_csv(tmp_path / "r.csv", index=False)
    nodes.to_csv(tmp_path / "n.csv", index=False)
    done = cli.run("network", str(tmp_path / "r.csv"), "--nodes", str(tmp_path / "n.csv"))
    assert done.returncode == 2
    message = done.stderr.splitlines()[0].removeprefix("tubrix-cli network: ")
    with pytest.raises(ValueError) as refused:
        tubrix.design_network(reaches, nodes)
    assert str(refused.value).splitlines()[0] == message

    with pytest.raises(ValueError, match="peak takes harmon"):
        tubrix.design_network(pd.read_csv(REACHES), pd.read_csv(NODES), peak="0.5")
    with pytest.raises(ValueError, match="kb is the roughness of the colebrook laws"):
        tubrix.design_network(pd.read_csv(REACHES), pd.read_csv(NODES), kb=1.5)
    with pytest.raises(TypeError, match="cover_min"):
        tubrix.design_network(pd.read_csv(REACHES), pd.read_csv(NODES), cover_min=1)
    with pytest.raises(TypeError):
        tubrix.design_network(REACHES)


def test_progress_is_reported_and_can_cancel():
    reaches, nodes = pd.read_csv(REACHES), pd.read_csv(NODES)
    seen = []
    tubrix.design_network(reaches, nodes, progress=lambda done, total: seen.append((done, total)))
    assert seen and seen[-1] == (len(reaches), len(reaches))
    assert all(a[0] < b[0] for a, b in zip(seen, seen[1:]))
    with pytest.raises(tubrix.Cancelled):
        tubrix.design_network(reaches, nodes, progress=lambda done, total: False)

    def failing(done, total):
        raise RuntimeError("from the callback")

    with pytest.raises(RuntimeError, match="from the callback"):
        tubrix.design_network(reaches, nodes, progress=failing)
