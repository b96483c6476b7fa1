"""What the tests of the Python module share: the command line to compare with.

CTest runs them with the module's interpreter, PYTHONPATH at the build
folder's python/ and TUBRIX_CLI naming the built tubrix-cli.
"""

import json
import os
import subprocess

import pytest

DATA = os.environ.get("TUBRIX_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))


def pytest_configure(config):
    config.addinivalue_line("markers", "dask: starts a local Dask cluster")


class Cli:
    """The built tubrix-cli, run as a user runs it."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run([self.path, *args], capture_output=True, text=True, timeout=60)

    def json(self, *args):
        """The JSON object a command prints, and its exit status."""
        done = self.run(*args, "--json")
        assert done.returncode in (0, 1), done.stderr
        return json.loads(done.stdout), done.returncode

    def usage_error(self, *args):
        """The message of a command line the CLI refuses (exit 2), without its 'tubrix-cli: '."""
        done = self.run(*args)
        assert done.returncode == 2, done.stdout
        first = done.stderr.splitlines()[0]
        assert first.startswith("tubrix-cli: ")
        return first[len("tubrix-cli: ") :]


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("TUBRIX_CLI")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("TUBRIX_CLI must name the built tubrix-cli (CTest sets it)")
    return Cli(path)


def same_bits(a, b):
    """Equal values of the same types, floats to the bit (the sign of zero too), in the same key order."""
    if isinstance(a, dict):
        return isinstance(b, dict) and list(a) == list(b) and all(same_bits(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same_bits(x, y) for x, y in zip(a, b))
    if isinstance(a, float):
        return type(b) is float and a.hex() == b.hex()
    return type(a) is type(b) and a == b


def differences(a, b):
    """The keys whose values differ, for a readable failure."""
    keys = list(dict.fromkeys([*a, *b]))
    return [(k, a.get(k), b.get(k)) for k in keys if not same_bits(a.get(k), b.get(k))]
