"""The QGIS plugin run headless by qgis_process, against tubrix-cli network.

The plugin's ZIP, as the build makes it, is unpacked into the profile of a
throwaway HOME and enabled there; the algorithm then runs on the example
network and on generated layers, and every field it writes (and every
geometry) must equal what `tubrix-cli network -o OUT.gpkg` writes for the
same data, the numbers to the bit. CTest runs this file with Debian's
python3; where no qgis_process is found the whole file ends with status 77,
which CTest shows as skipped.
"""

import json
import os
import subprocess
import zipfile

import pytest
from conftest import QGIS_PROCESS
from osgeo import ogr, osr

SOURCE = os.environ.get("TUBRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLE = os.path.join(SOURCE, "data", "red-ejemplo", "red.gpkg")
CRITERIA = os.path.join(SOURCE, "help", "criterios-ejemplo.json")
ALGORITHM = "tubrix:designnetwork"
PLUGIN = "tubrix_processing"


@pytest.fixture(scope="session")
def qgis(tmp_path_factory):
    """A function running qgis_process with the plugin installed from its ZIP into a fresh profile."""
    home = tmp_path_factory.mktemp("home")
    plugins = home / ".local" / "share" / "QGIS" / "QGIS3" / "profiles" / "default" / "python" / "plugins"
    plugins.mkdir(parents=True)
    with zipfile.ZipFile(os.environ["TUBRIX_QGIS_PLUGIN_ZIP"]) as archive:
        archive.extractall(plugins)
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "QGIS_PLUGINPATH", "DISPLAY")}
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    environment.update(HOME=str(home), QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(runtime))

    def run(*args):
        return subprocess.run(
            [QGIS_PROCESS, *args], capture_output=True, text=True, env=environment, cwd=home, timeout=300
        )

    run.home, run.environment = home, environment

    enabled = run("plugins", "enable", PLUGIN)
    assert enabled.returncode == 0, enabled.stdout + enabled.stderr
    return run


def read_layer(path, name=None):
    """A layer's field names and, per feature, its values and its geometry as ISO WKT."""
    source = ogr.Open(str(path))
    assert source is not None, path
    layer = source.GetLayerByName(name) if name else source.GetLayer(0)
    assert layer is not None, (path, name)
    definition = layer.GetLayerDefn()
    names = [definition.GetFieldDefn(k).GetName() for k in range(definition.GetFieldCount())]
    rows = []
    for feature in layer:
        values = [feature.GetField(k) if feature.IsFieldSetAndNotNull(k) else None for k in range(len(names))]
        geometry = feature.GetGeometryRef()
        rows.append((values, geometry.ExportToIsoWkt() if geometry is not None else None))
    return names, rows


def same_value(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return isinstance(a, (int, float)) and isinstance(b, (int, float)) and float(a).hex() == float(b).hex()
    return a == b


def assert_same_layers(got_path, want_path, want_layer):
    got_names, got_rows = read_layer(got_path)
    want_names, want_rows = read_layer(want_path, want_layer)
    assert got_names == want_names
    assert len(got_rows) == len(want_rows)
    for k, ((got, got_shape), (want, want_shape)) in enumerate(zip(got_rows, want_rows)):
        wrong = [(n, g, w) for n, g, w in zip(want_names, got, want) if not same_value(g, w)]
        assert not wrong, f"{want_layer} row {k}: (field, QGIS, tubrix-cli) {wrong}"
        assert got_shape == want_shape, f"{want_layer} row {k}"
    return want_names, want_rows


def design(qgis, cli, tmp_path, reaches, nodes=None, qgis_options=(), cli_options=()):
    """Runs the algorithm and tubrix-cli network on the same layers; returns both runs' exit statuses and outputs."""
    out = tmp_path / "qgis.gpkg"
    out_nodes = tmp_path / "qgis_nodes.gpkg"
    parameters = [f"--INPUT={reaches[0]}|layername={reaches[1]}", f"--OUTPUT={out}", f"--NODES_OUTPUT={out_nodes}"]
    if nodes:
        parameters.append(f"--NODES={nodes[0]}|layername={nodes[1]}")
    ran = qgis("--json", "run", ALGORITHM, *parameters, *qgis_options)
    cli_out = tmp_path / "cli.gpkg"
    arguments = [str(reaches[0]), "--layer", reaches[1], "-o", str(cli_out), *cli_options]
    if nodes:
        arguments += ["--nodes", str(nodes[0]), "--node-layer", nodes[1]]
    done = cli.run("network", *arguments)
    return ran, done, out, out_nodes, cli_out


def answer_of(ran):
    """What qgis_process --json says of a run: its "results" and "log"."""
    assert ran.returncode == 0, ran.stdout + ran.stderr
    return json.loads(ran.stdout[ran.stdout.index("{") :])


# The example network as the command line's README designs it, then under
# the example criteria file with Prandtl–Colebrook and other options given.
EXAMPLE_CASES = [
    ("with manholes", True, ["--VMIN=0.6", "--VMAX=5"], ["--vmin", "0.6", "--vmax", "5"]),
    (
        "criteria file, colebrook, no manhole layer",
        False,
        [f"--CRITERIA={CRITERIA}", "--FRICTION=1", "--KB=1.5", "--TEMPERATURE=15", "--PEAK=2.4", "--COVER=1.5"],
        ["--criteria", CRITERIA, "--friction", "colebrook", "--kb", "1.5", "--temperature", "15", "--peak", "2.4",
         "--cover", "1.5"],
    ),
]


@pytest.mark.parametrize("name,with_nodes,qgis_options,cli_options", EXAMPLE_CASES, ids=[c[0] for c in EXAMPLE_CASES])
def test_example_network_equals_the_command_line(qgis, cli, tmp_path, name, with_nodes, qgis_options, cli_options):
    ran, done, out, out_nodes, cli_out = design(
        qgis, cli, tmp_path, (EXAMPLE, "tramos"), (EXAMPLE, "pozos") if with_nodes else None, qgis_options, cli_options
    )
    assert done.returncode in (0, 1), done.stderr
    answer = answer_of(ran)
    results = answer["results"]
    names, reaches = assert_same_layers(out, cli_out, "tramos")
    assert_same_layers(out_nodes, cli_out, "nodes")
    assert len(reaches) == 7
    failing = sum(1 for values, _shape in reaches if values[names.index("flags")])
    assert results["ALL_HOLD"] == (done.returncode == 0) == (failing == 0)
    assert results["FAILING"] == failing
    summary = done.stderr.splitlines()[-1]  # "7 reaches and 8 manholes designed: 1 reach fails a check: R7 (drop)."
    assert summary.startswith("7 reaches and ")
    assert answer["log"]["info"][-1] == summary


def write_tree(path, depth, names, crs_epsg=25830):
    """A binary tree of reaches drawn downstream as 3D lines, with no from/to: its ends meet at the
    manholes, which the design finds by snapping. `names` maps id, Q, pop and n to the layer's field names."""
    source = ogr.GetDriverByName("GPKG").CreateDataSource(str(path)) if not os.path.exists(path) else ogr.Open(
        str(path), 1
    )
    crs = osr.SpatialReference()
    crs.ImportFromEPSG(crs_epsg)
    layer = source.CreateLayer(names["layer"], crs, ogr.wkbLineString25D)
    for column, kind in (("id", ogr.OFTString), ("Q", ogr.OFTReal), ("pop", ogr.OFTInteger), ("n", ogr.OFTReal),
                         ("street", ogr.OFTString)):
        layer.CreateField(ogr.FieldDefn(names.get(column, column), kind))
    count = 0

    def add(x, y, level, spread):
        nonlocal count
        if level == depth:
            return
        for side in (-1, 1):
            ux, uy = x + side * spread, y + 100.0
            count += 1
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetField(names.get("id", "id"), f"T{count}")
            feature.SetField(names.get("Q", "Q"), 0.01 * (count % 7))
            feature.SetField(names.get("pop", "pop"), 150 * (count % 5))
            feature.SetField(names.get("n", "n"), 0.013 if count % 3 else 0.014)
            feature.SetField(names.get("street", "street"), f"Calle {count}")
            ground_up, ground_down = 100.0 + 0.9 * (level + 1) + 0.1 * (count % 4), 100.0 + 0.9 * level
            line = ogr.Geometry(ogr.wkbLineString25D)
            line.AddPoint(ux, uy, ground_up)
            line.AddPoint((ux + x) / 2 + 3.0, (uy + y) / 2, (ground_up + ground_down) / 2)
            line.AddPoint(x, y, ground_down)
            feature.SetGeometry(line)
            layer.CreateFeature(feature)
            add(ux, uy, level + 1, spread / 2)

    add(440000.0, 4470000.0, 0, 400.0)
    source = None
    return count


def test_generated_layer_with_mapped_fields_equals_the_command_line(qgis, cli, tmp_path):
    # The same tree twice: with the command line's field names for it, and
    # with other names, which the algorithm is told.
    path = tmp_path / "tree.gpkg"
    mapped = {"layer": "colector", "id": "CODIGO", "Q": "CAUDAL", "pop": "HABITANTES", "n": "RUGOSIDAD"}
    count = write_tree(path, 6, {"layer": "reaches"})
    assert write_tree(path, 6, mapped) == count
    out, out_nodes = tmp_path / "qgis.gpkg", tmp_path / "qgis_nodes.gpkg"
    ran = qgis(
        "--json", "run", ALGORITHM, f"--INPUT={path}|layername=colector", "--FIELD_ID=CODIGO", "--FIELD_Q=CAUDAL",
        "--FIELD_POP=HABITANTES", "--FIELD_N=RUGOSIDAD", "--VMIN=0.5", "--MIN_SLOPE=0.3", "--THREADS=2",
        f"--OUTPUT={out}", f"--NODES_OUTPUT={out_nodes}",
    )
    cli_out = tmp_path / "cli.gpkg"
    done = cli.run("network", str(path), "--layer", "reaches", "--vmin", "0.5", "--min-slope", "0.3", "-o", str(cli_out))
    assert done.returncode in (0, 1), done.stderr
    answer_of(ran)
    # The command line names the output layer after the input's.
    _names, reaches = assert_same_layers(out, cli_out, "reaches")
    _names, nodes = assert_same_layers(out_nodes, cli_out, "nodes")
    assert len(reaches) == count == 126
    assert len(nodes) == count + 1
    assert all(shape is not None for _values, shape in nodes)


def test_refused_network_gives_the_command_lines_message(qgis, cli, tmp_path):
    # Two reaches leaving P2: the design refuses the network and says where.
    path = tmp_path / "refused.gpkg"
    source = ogr.GetDriverByName("GPKG").CreateDataSource(str(path))
    layer = source.CreateLayer("reaches", None, ogr.wkbLineString)
    for column in ("id", "from", "to"):
        layer.CreateField(ogr.FieldDefn(column, ogr.OFTString))
    layer.CreateField(ogr.FieldDefn("length", ogr.OFTReal))
    layer.CreateField(ogr.FieldDefn("Q", ogr.OFTReal))
    for identifier, upper, lower in (("R1", "P1", "P2"), ("R2", "P2", "P3"), ("R3", "P2", "P4")):
        feature = ogr.Feature(layer.GetLayerDefn())
        for column, value in (("id", identifier), ("from", upper), ("to", lower), ("length", 50.0), ("Q", 0.1)):
            feature.SetField(column, value)
        layer.CreateFeature(feature)
    nodes = source.CreateLayer("manholes", None, ogr.wkbPoint)
    nodes.CreateField(ogr.FieldDefn("id", ogr.OFTString))
    nodes.CreateField(ogr.FieldDefn("ground", ogr.OFTReal))
    for k, identifier in enumerate(("P1", "P2", "P3", "P4")):
        feature = ogr.Feature(nodes.GetLayerDefn())
        feature.SetField("id", identifier)
        feature.SetField("ground", 100.0 - k)
        feature.SetGeometry(ogr.CreateGeometryFromWkt(f"POINT ({k} 0)"))
        nodes.CreateFeature(feature)
    source = None
    ran, done, out, _out_nodes, _cli_out = design(qgis, cli, tmp_path, (path, "reaches"), (path, "manholes"))
    assert done.returncode == 2
    message = done.stderr.splitlines()[0].removeprefix("tubrix-cli network: ")
    assert "P2" in message
    assert ran.returncode != 0
    assert message in ran.stdout + ran.stderr
    assert not out.exists()


def test_algorithm_is_listed_with_its_parameters(qgis):
    listed = qgis("list")
    assert listed.returncode == 0, listed.stderr
    assert ALGORITHM in listed.stdout and "Design egg-shaped sewer network" in listed.stdout
    described = qgis("help", ALGORITHM)
    assert described.returncode == 0, described.stderr
    for parameter in ("INPUT", "NODES", "FIELD_ID", "FIELD_INVERT_DOWN", "NODE_FIELD_GROUND", "UNITS", "FRICTION",
                      "CRITERIA", "VMIN", "MAX_FILLING", "OUTPUT", "NODES_OUTPUT"):
        assert parameter in described.stdout, parameter


# Run inside QGIS's Python as the Processing framework runs the algorithm
# (in the modeler, in batch mode), with a feedback that cancels once the
# design has reported some progress.
CANCELLING_RUN = r"""
import json, os, sys
from qgis.core import QgsApplication, QgsProcessingContext, QgsProcessingFeedback
application = QgsApplication([], False)
application.initQgis()
sys.path[:0] = [os.path.join(QgsApplication.pkgDataPath(), "python", "plugins"), sys.argv[1]]
from processing.core.Processing import Processing
Processing.initialize()
from tubrix_processing.provider import TubrixProvider
provider = TubrixProvider()  # kept: the registry does not own a Python provider
assert QgsApplication.processingRegistry().addProvider(provider)

class Cancelling(QgsProcessingFeedback):
    def __init__(self):
        super().__init__()
        self.seen, self.errors = [], []
        self.progressChanged.connect(self.on_progress)
    def on_progress(self, value):
        self.seen.append(value)
        if value > 5:
            self.cancel()
    def reportError(self, error, fatal=False):
        self.errors.append(error)

algorithm = QgsApplication.processingRegistry().createAlgorithmById("tubrix:designnetwork")
feedback = Cancelling()
results, ok = algorithm.run(json.loads(sys.argv[2]), QgsProcessingContext(), feedback)
print(json.dumps({"ok": ok, "results": {k: str(v) for k, v in results.items()}, "seen": feedback.seen,
                  "errors": feedback.errors, "canceled": feedback.isCanceled()}))
application.exitQgis()
"""


def test_cancelling_through_the_feedback_stops_the_design(qgis, tmp_path):
    path = tmp_path / "tree.gpkg"
    write_tree(path, 12, {"layer": "reaches"})  # 8190 reaches
    out, out_nodes = tmp_path / "out.gpkg", tmp_path / "out_nodes.gpkg"
    parameters = {"INPUT": f"{path}|layername=reaches", "OUTPUT": str(out), "NODES_OUTPUT": str(out_nodes)}
    plugins = qgis.home / ".local" / "share" / "QGIS" / "QGIS3" / "profiles" / "default" / "python" / "plugins"
    environment = dict(qgis.environment)
    ran = subprocess.run(
        [os.environ.get("TUBRIX_PYTHON", "/usr/bin/python3"), "-c", CANCELLING_RUN, str(plugins), json.dumps(parameters)],
        capture_output=True, text=True, env=environment, timeout=300,
    )
    assert ran.returncode == 0, ran.stderr
    answer = json.loads(ran.stdout.strip().splitlines()[-1])
    assert answer["canceled"]
    assert any(value > 5 for value in answer["seen"])
    assert answer["errors"] == ["The design was cancelled: nothing was written."]
    assert not out.exists() and not out_nodes.exists()
