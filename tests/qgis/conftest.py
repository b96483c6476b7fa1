"""The built tubrix-cli, which the QGIS plugin's results are compared with (CTest names it in TUBRIX_CLI)."""

import os
import subprocess

import pytest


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
