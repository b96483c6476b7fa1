"""The module as a Python user meets it: its help, its stubs, what it needs, and its silence."""

import ast
import inspect
import os
import pydoc
import subprocess
import sys

import tubrix


def test_help_names_the_fields_methods_units_and_an_example():
    text = pydoc.render_doc(tubrix.calc, renderer=pydoc.plaintext)
    for piece in (
        "calc(method, *, units=None, lang='es', friction='manning', temperature=None, **fields)",
        "WN width, n Manning's roughness, i slope, Q discharge",
        " 1  n, i, Q",
        "13  v, i, PorcY",
        "Q discharge: 1 m³/s  2 l/s",
        "Example:",
        "tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)",
        "Refused",
    ):
        assert piece in text, piece
    for function in (tubrix.calc_many, tubrix.calc_frame, tubrix.curve, tubrix.open_file):
        assert ">>>" in function.__doc__ or "Returns" in function.__doc__, function.__name__


def test_the_stubs_beside_the_module_declare_every_public_name_as_defined():
    folder = os.path.dirname(tubrix.__file__)
    assert os.path.exists(os.path.join(folder, "py.typed"))
    stubs = ast.parse(open(os.path.join(folder, "__init__.pyi"), encoding="utf-8").read())
    declared = {node.name: node for node in stubs.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    assigned = {t.id for node in stubs.body if isinstance(node, ast.AnnAssign) for t in [node.target]}
    for name in tubrix.__all__:
        assert name in declared or name in assigned, name
        obj = getattr(tubrix, name)
        if inspect.isfunction(obj):
            stub = declared[name].args
            names = [a.arg for a in stub.posonlyargs + stub.args] + [a.arg for a in stub.kwonlyargs]
            real = [p.name for p in inspect.signature(obj).parameters.values() if p.kind != p.VAR_KEYWORD]
            assert names == real, name


def run_python(code):
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=os.environ, timeout=120)


def test_imports_and_calculates_without_pandas_and_says_what_calc_frame_needs():
    done = run_python(
        "import sys; sys.modules['pandas'] = None\n"
        "import tubrix\n"
        "print(tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)['status'])\n"
        "try:\n    tubrix.calc_frame(None)\nexcept ImportError as e:\n    print(e)\n"
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [tubrix.CALCULATED, "calc_frame needs pandas (on Debian: apt install python3-pandas)"]


def test_prints_nothing():
    done = run_python(
        "import numpy as np, pandas as pd, tubrix\n"
        "tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1.25)\n"
        "tubrix.calc_many(np.array([1, 99]), WN=1000, n=0.013, i=0.1, Q=[1, np.nan])\n"
        "tubrix.calc_frame(pd.DataFrame({'method': [1], 'WN': [1000], 'n': [0.013], 'i': [0.1], 'Q': [1]}))\n"
        "tubrix.curve(1000, 0.013, 0.1)\n"
        "try:\n    tubrix.calc(1, WN=0)\nexcept tubrix.Refused:\n    pass\n"
    )
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
