"""What the QGIS plugin's test needs: qgis_process and GDAL's Python
bindings (without either, the run ends at once with status 77, which CTest
shows as skipped), and the built tubrix-cli to compare with (CTest names it
in TUBRIX_CLI)."""

import importlib.util
import os
import shutil
import subprocess

import pytest


def find_qgis_process():
    given = os.environ.get("TUBRIX_QGIS_PROCESS")
    if given:
        return given
    # Debian's qgis_process is a script that passes qgis_process.bin an
    # option (--noversioncheck, from /etc/default/qgis) the 3.22 program
    # refuses: the program itself is called where it is there.
    for name in ("qgis_process.bin", "qgis_process"):
        found = shutil.which(name)
        if found:
            return found
    return None


QGIS_PROCESS = find_qgis_process()


def pytest_sessionstart(session):
    if QGIS_PROCESS is None:
        pytest.exit("qgis_process not found (scripts/deps-qgis.sh installs QGIS): skipped", returncode=77)
    if importlib.util.find_spec("osgeo") is None:
        pytest.exit("GDAL's Python bindings not found (python3-gdal): skipped", returncode=77)


class Cli:
    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run([self.path, *args], capture_output=True, text=True, timeout=120)


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("TUBRIX_CLI")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("TUBRIX_CLI must name the built tubrix-cli (CTest sets it)")
    return Cli(path)
