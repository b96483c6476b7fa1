"""Tubrix from Python: uniform flow in egg-shaped (ovoid) sewer pipes.

The same engine, checks, status texts and numbers as ``tubrix-cli``:

- ``calc(method, **fields)``: one calculation, as ``tubrix-cli calc --json``
  gives it (a dict);
- ``calc_many(method, **columns)``: many calculations from scalars and numpy
  arrays (broadcast like numpy), on every core, as a dict of arrays;
- ``calc_frame(df)``: a pandas DataFrame of reaches in, a DataFrame of
  results out (also through ``dask.dataframe.map_partitions``);
- ``curve(WN, n, i)``: the rating table of a section, as ``tubrix-cli curve``;
- ``open_file(path)``: a calculation file's sheet, as ``tubrix-cli open --json``;
- ``size(Q=..., n=..., i=...)``: the smallest standard egg that carries Q,
  with the checks, as ``tubrix-cli size --json``;
- ``design_network(reaches, nodes)``: a network of reaches sized and
  levelled from DataFrames or GeoDataFrames, as ``tubrix-cli network``.

Values are in the units of the ``units`` argument, written as for
``tubrix-cli --units``: six unit positions for discharge, velocity,
geometry, depth, slope and area (default "1,1,3,1,2,1": m³/s, m/s, mm, m,
%, m²).

>>> import tubrix
>>> r = tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)
>>> round(r["y"], 4), r["TipoFlujo"]
(1.1056, 'Subcrítico')
"""

from __future__ import annotations

import errno
import os

import numpy as np

from . import _tubrix

__version__ = _tubrix.__version__
__all__ = [
    "CALCULATED",
    "Cancelled",
    "NetworkDesign",
    "Refused",
    "calc",
    "calc_frame",
    "calc_many",
    "curve",
    "design_network",
    "open_file",
    "size",
]

#: The status of a calculation that was done: "Cálculo realizado". Status
#: texts are Spanish in both languages, as on the command line.
CALCULATED: str = _tubrix.CALCULATED

# The names by which a batch file names its method column.
_METHOD_COLUMNS = ("method", "Metodo", "metodo")


class Refused(ValueError):
    """A calculation the checks refused, or that found no solution.

    ``status`` is the status text, as the window's status line and the
    command line give it ("Capacidad insuficiente", "Datos erroneos", ...);
    ``field`` the field holding the refused value ("Q", "kb", "nu"), or None
    when no single value is to blame; ``sheet`` the values as
    ``tubrix-cli calc --json`` prints them for the refused run (None where
    there is no sheet, as for a rating table).
    """

    def __init__(self, status, field=None, sheet=None, message=None):
        super().__init__(message or status)
        self.status = status
        self.field = field
        self.sheet = sheet

    def __reduce__(self):
        return (Refused, (self.status, self.field, self.sheet, str(self)))


def calc(method, *, units=None, lang="es", friction="manning", temperature=None, **fields):
    answer = _tubrix.calc(method, units, lang, friction, temperature, fields)
    sheet, refused = answer
    if refused is not None:
        status, field, message = refused
        raise Refused(status, field, sheet, message)
    return sheet


def _numbers(name, value):
    """``value`` as a float64 array of at most one dimension, in place where it already is one."""
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be a number or an array of numbers, not {type(value).__name__}")
    try:
        array = np.asarray(value)
    except ValueError as e:  # a ragged list
        raise ValueError(f"{name}: {e}") from None
    if array.dtype.kind not in "iuf":
        hint = ""
        if array.dtype.kind == "O":
            hint = (
                " (an array of Python objects: convert it to numbers first, e.g. with"
                " pandas.to_numeric(..., errors='coerce'), whose NaN then refuse their rows)"
            )
        raise TypeError(f"{name} must hold numbers, not {array.dtype}{hint}")
    if array.ndim > 1:
        raise ValueError(f"{name} must be a number or a one-dimensional array, not {array.ndim}-dimensional")
    return array.astype(np.float64, copy=False)


def _law_codes(friction):
    """The engine's law numbers for a key or an array of keys (None, NaN or '' is Manning), and those present."""
    if isinstance(friction, str):
        code = _tubrix.friction_law(friction)
        return np.array(code, dtype=np.uint8), [code]
    keys = np.asarray(friction)
    if keys.ndim != 1:
        raise ValueError("friction must be a law's name or a one-dimensional array of names")
    if keys.dtype.kind not in "UO":
        raise TypeError(f"friction must hold the laws' names, not {keys.dtype}")
    codes = {}

    def code_of(key):
        if key not in codes:
            if key is None or key == "" or (isinstance(key, float) and key != key):
                codes[key] = _tubrix.friction_law("manning")
            elif isinstance(key, str):
                codes[key] = _tubrix.friction_law(key)
            else:
                raise TypeError(f"friction must hold the laws' names, not {type(key).__name__}")
        return codes[key]

    if keys.dtype.kind == "U":
        distinct, inverse = np.unique(keys, return_inverse=True)
        table = np.array([code_of(str(k)) for k in distinct], dtype=np.uint8)
        law = table[inverse] if len(keys) else np.zeros(0, dtype=np.uint8)
    else:
        law = np.fromiter((code_of(k) for k in keys), dtype=np.uint8, count=len(keys))
    return law, sorted(set(codes.values()))


def _rows(arrays):
    """The rows of broadcast arrays: the common length of those longer than one value."""
    lengths = {name: a.shape[0] for name, a in arrays.items() if a.ndim == 1 and a.shape[0] != 1}
    distinct = set(lengths.values())
    if len(distinct) > 1:
        told = ", ".join(f"{name} has {length}" for name, length in lengths.items())
        raise ValueError(f"arrays of different lengths cannot be broadcast together: {told}")
    return distinct.pop() if distinct else 1


def calc_many(method, *, units=None, threads=None, friction="manning", temperature=None, outputs=None, **columns):
    if not columns:
        raise TypeError("calc_many needs the given fields, e.g. WN=..., n=..., i=..., Q=...")
    arrays = {"method": _numbers("method", method)}
    for name, value in columns.items():
        if _tubrix.field_kind(name) == "text":
            raise TypeError(f"{name} is a text: calc_many takes numbers only")
        arrays[name] = _numbers(name, value)
    laws, present = _law_codes(friction)
    rows = _rows({**arrays, "friction": laws})
    if threads is None:
        threads = 0
    elif isinstance(threads, bool) or not isinstance(threads, (int, np.integer)) or threads < 1:
        raise ValueError(f"threads must be a whole number of at least 1, or None for every core; not {threads!r}")
    wanted = None
    if outputs is not None:
        outputs = [outputs] if isinstance(outputs, str) else list(outputs)
        wanted = [key for key in outputs if key not in ("TipoFlujo", "status")]
    methods = arrays.pop("method")
    numbers, status, statuses, flow, flows = _tubrix.calc_columns(
        methods, laws, present, units, temperature, arrays, int(threads), wanted, rows
    )
    # Each row refers to one of a few shared texts: no string is made per row.
    result = {"status": np.array(statuses, dtype=object)[status]}
    flow_wanted = outputs is None or "TipoFlujo" in outputs
    if flow_wanted:
        result["TipoFlujo"] = np.array([None, *flows], dtype=object)[flow]
    result.update(numbers)
    return result


def _pandas():
    try:
        import pandas
    except ImportError:
        raise ImportError("calc_frame needs pandas (on Debian: apt install python3-pandas)") from None
    return pandas


def _frame_numbers(pd, name, series):
    if pd.api.types.is_bool_dtype(series.dtype) or not pd.api.types.is_numeric_dtype(series.dtype):
        raise TypeError(
            f"column {name!r} holds {series.dtype}, not numbers: convert it first, e.g. "
            f"df[{name!r}] = pandas.to_numeric(df[{name!r}], errors='coerce') (its cells that are not numbers "
            "then refuse their rows)"
        )
    return series.to_numpy(dtype=np.float64, na_value=np.nan)


def calc_frame(df, *, method=None, units=None, threads=None, friction=None, temperature=None):
    pd = _pandas()
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"calc_frame takes a pandas DataFrame, not {type(df).__name__}")
    if df.columns.has_duplicates:
        twice = sorted({str(c) for c in df.columns[df.columns.duplicated()]})
        raise ValueError(f"the frame has columns of the same name: {', '.join(twice)}")
    method_column = next((c for c in _METHOD_COLUMNS if c in df.columns), None)
    if method is None:
        if method_column is None:
            raise TypeError("calc_frame needs the method: a 'method' column in the frame, or method=")
        method = _frame_numbers(pd, method_column, df[method_column])
    elif method_column is not None:
        raise ValueError(f"the method is given twice: as method= and as the frame's column {method_column!r}")
    if friction is None:
        friction = df["friction"].to_numpy(dtype=object) if "friction" in df.columns else "manning"
    elif "friction" in df.columns:
        raise ValueError("the friction law is given twice: as friction= and as the frame's column 'friction'")

    fields = {c: _frame_numbers(pd, c, df[c]) for c in df.columns if isinstance(c, str) and _tubrix.field_kind(c) == "number"}
    if not fields:
        raise TypeError("the frame has no column named as a field (WN, n, i, Q, y, v, F, PorcY, kb, nu, ...)")
    for name, value in (("method", method), ("friction", friction)):
        if np.ndim(value) == 1 and len(value) != len(df):
            raise ValueError(f"{name}= has {len(value)} values for a frame of {len(df)} rows")
    result = calc_many(method, units=units, threads=threads, friction=friction, temperature=temperature, **fields)
    computed = pd.DataFrame(result, index=df.index)
    # The other columns go through unchanged; one named as a result (a
    # frame that has been through calc_frame before) gives way to it.
    carried = [c for c in df.columns if c not in fields and c not in computed.columns]
    out = pd.concat([df[carried], computed], axis=1)
    out.attrs["units"] = _tubrix.unit_names(units)
    return out


def curve(WN, n=None, i=None, *, Q=None, points=101, units=None, friction="manning", kb=None, nu=None, temperature=None):
    table, status = _tubrix.curve(WN, n, i, Q, kb, nu, friction, temperature, points, units)
    if table is None:
        raise Refused(status)
    table["mark"] = np.array(table["mark"], dtype=object)
    return table


def open_file(path):
    path = os.fspath(path)
    answer = _tubrix.open_file(os.fsencode(path))
    if answer is None:
        if not os.path.exists(path):
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), path)
        if not os.access(path, os.R_OK):
            raise PermissionError(errno.EACCES, os.strerror(errno.EACCES), path)
        raise ValueError(f"{os.fsdecode(path)} cannot be read or is not a calculation file")
    sheet, refused = answer
    if refused is not None:
        status, field, message = refused
        raise Refused(status, field, sheet, message)
    return sheet


def _methods_text(friction):
    lines = []
    for number, given in _tubrix.method_inputs(friction).items():
        lines.append(f"    {number:>2}  {', '.join(name for name in given if name != 'WN')}")
    return "\n".join(lines)


# The six magnitudes of a unit list, in its order.
_MAGNITUDES = ("Q discharge", "V velocity", "G geometry (WN, HN, Pm, Rh)", "D depths", "S slope", "A area")


def _units_text():
    lines = []
    for magnitude, (_, names) in zip(_MAGNITUDES, _tubrix.unit_choices()):
        choices = "  ".join(f"{k} {name}" for k, name in enumerate(names, 1))
        lines.append(f"    {magnitude}: {choices}")
    return "\n".join(lines)


_FIELDS_DOC = """\
Fields (keyword arguments, named as on the command line):
    WN width, n Manning's roughness, i slope, Q discharge, y depth,
    v velocity, F Froude number, PorcY filling (% of the height),
    kb operational roughness and nu kinematic viscosity (m²/s) under
    Prandtl-Colebrook, or any other field of the sheet; Titulo, the title
    (text). Fields not given are 0. Each method is given WN and three more:

{methods}

    Under friction="colebrook" or "colebrook-dwa" a method given n is given
    kb (in the geometry unit, as WN) instead, and one that finds n finds kb.

Units (units=): six unit positions "Q,V,G,D,S,A" as a text or a sequence,
default "{initial}":

{units}
"""

calc.__doc__ = (
    """Runs one calculation, as ``tubrix-cli calc --json`` does.

Returns a dict with the keys and values of ``tubrix-cli calc --method M
--json`` for the same fields, to the bit: "method", ("friction"), "status",
"units", "Titulo", "TipoFlujo", the 33 numbers of the sheet in the chosen
units, ("nu"), "y2" where the discharge also flows uniformly at a second
depth, and "tau", the boundary shear stress rho g Rh i (N/m², or lbf/ft²
where the lengths are U.S. units).

method: 1 to 13. friction: "manning" (default), "colebrook" or
"colebrook-dwa". temperature: the water's temperature in °C (0 to 100),
which sets nu. lang: "es" or "en", the language of the field's name in a
refusal's message (the dict is the same in both, as the command line's
JSON is, and status texts are Spanish in both).

Raises Refused (a ValueError) with .status and .field when the checks
refuse the values; TypeError for an unknown field, ValueError for a value
that is not a number or a unit list, law or temperature the command line
would refuse, with its message.

"""
    + _FIELDS_DOC.format(methods=_methods_text("manning"), initial=_tubrix.initial_units(), units=_units_text())
    + """
Example:
    >>> r = tubrix.calc(1, WN=1000, n=0.013, i=0.1, Q=1)
    >>> r["y"], r["v"], r["TipoFlujo"]
    (1.105589501895181, 1.1619357417833795, 'Subcrítico')
    >>> tubrix.calc(1, units="4,3,5,4,5,3", WN=39.37, n=0.013, i=0.001, Q=35.3)["y"]  # cfs, ft/s, in, ft, ft/ft, ft²
    3.6262729191732896
"""
)

calc_many.__doc__ = (
    """Runs many calculations at once, on every core, from numbers and arrays.

Each field (and method, which may differ by row) is a number or a 1-D
array; they broadcast as numpy does (arrays of one length, or of one value).
Ints and floats of any width are read; texts, objects and bools are not.
Returns a dict of arrays, one value per row in the input's order:
"status" (the status texts, CALCULATED where the row was calculated),
"TipoFlujo" (None where refused), then every computed field as float64, NaN
where the row was refused or the law has no such value (n under
Prandtl-Colebrook, kb under Manning), "y2" (NaN where there is no second
depth) and "tau" (the boundary shear stress). Row k holds what calc() gives for the values of row k.

A refused row never raises: its status says why, as calc's Refused would,
or as a batch says it of a cell: a NaN or an infinity in a value that the
row's method is given refuses it ("Datos erroneos: columna Q (\\"nan\\" no es
un número)"); in a field the method is not given it counts as not given
(so a frame with NaN where a method needs no value works); a method that
is not a whole number from 1 to 13 refuses its row.

threads: None for every core, or a number of threads. friction: a law's
name, or an array of names (None, NaN and "" are "manning"). outputs: the
computed fields to return (all by default), to hold memory down over very
many rows. Ctrl-C stops the run (KeyboardInterrupt). The interpreter's lock
is released while the rows are calculated.

"""
    + _FIELDS_DOC.format(methods=_methods_text("manning"), initial=_tubrix.initial_units(), units=_units_text())
    + """
Example:
    >>> import numpy as np
    >>> r = tubrix.calc_many(1, WN=1000, n=0.013, i=np.array([0.05, 0.1, 0.2]), Q=1)
    >>> r["y"], r["status"]
    (array([      nan, 1.1055895, 0.8952284]), array(['Capacidad insuficiente', 'Cálculo realizado',
           'Cálculo realizado'], dtype=object))
"""
)

calc_frame.__doc__ = """Runs the calculation of every row of a pandas DataFrame.

The frame is laid out as a batch CSV file (``tubrix-cli batch``): columns
named by the fields (WN, n, i, Q, y, v, F, PorcY, kb, nu, ...), a column
"method" (or "Metodo") unless method= is given, optionally a column
"friction" with the laws' names; any other columns (an id, a street, the
geometry of a GIS layer) are carried through unchanged, in their order and
with the frame's index. The computed columns follow them, as calc_many
returns them: "status", "TipoFlujo", every computed field, "y2" and "tau"; a
carried column named as one of them gives way. The field columns must be
numeric (pandas' nullable types too); their missing values count as NaN
(see calc_many). ``attrs["units"]`` of the result names the six units.
method= and friction= stand in for the frame's columns of those names (one
value, or one per row; a frame with the column as well is refused);
units=, threads= and temperature= are calc_many's.

Needs pandas, which importing tubrix does not. Over a Dask DataFrame on a
cluster, the partitions run where they are:

    >>> import dask.dataframe as dd
    >>> results = dd.from_pandas(network, npartitions=8).map_partitions(tubrix.calc_frame).compute()
"""

curve.__doc__ = """The rating table of a section, as ``tubrix-cli curve --json`` gives it.

Returns a dict: "units"; under Prandtl-Colebrook "friction", "kb" and "nu";
"HN", "Qll", "vll", "yQmax", "Qmax", and "ycrit" when Q is given; then one
float64 array per column ("y", "y/HN", "A", "Pm", "Rh", "T", "v", "Q", "F",
"E", "Q/Qll", "v/vll", "A/Amax", "Rh/Rhll") over `points` depths evenly
spaced from the invert to the crown (2 to 100000) plus the marked ones, and
"mark" ("yQmax", "yQll", "ycrit" or ""). Values in the chosen units.

Raises Refused when the section is refused, with the command line's message.

    >>> t = tubrix.curve(1000, 0.013, 0.1, Q=1, points=11)
    >>> t["Qmax"], t["y"][t["mark"] == "yQmax"]
    (1.3004343697589802, array([1.42942]))
"""

open_file.__doc__ = """Opens a calculation file (.Tubrix) and runs it, as ``tubrix-cli open --json``.

Returns the same dict as calc(). Raises FileNotFoundError or PermissionError
for a file that is not there or not readable, ValueError for one that is not
a calculation file, and Refused when its calculation is refused.
"""

from ._design import Cancelled, NetworkDesign, design_network, size  # noqa: E402
