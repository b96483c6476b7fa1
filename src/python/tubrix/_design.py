"""Design in Python: sizing a reach and designing a network, as
``tubrix-cli size --json`` and ``tubrix-cli network`` do."""

from __future__ import annotations

import json
import math
import os
from typing import NamedTuple

import numpy as np

from . import _tubrix


class Cancelled(Exception):
    """A design stopped by its progress callback (it returned False)."""


def size(*, units=None, lang="es", friction="manning", temperature=None, max_filling=None, vmin=None,
         vmax=None, taumin=None, sizes=None, criteria=None, **fields):
    from . import Refused

    if criteria is not None:
        criteria = os.fspath(criteria)
    text, status = _tubrix.size(fields, friction, temperature, max_filling, vmin, vmax, taumin, sizes, criteria,
                                units, lang)
    if text is None:
        raise Refused(status)
    return json.loads(text)


size.__doc__ = """Sizes a reach, as ``tubrix-cli size --json`` does.

Fields: Q (design discharge), i (slope), n (Manning's) or kb and nu (under
friction="colebrook" or "colebrook-dwa"), optionally Qmin; values in the
units of ``units`` as for calc. Criteria: max_filling (y/HN at Q; default Q
<= Qll), vmin and taumin (at Qmin), vmax (at Q), sizes (widths of the series
in the geometry unit; default the seven standard sizes), criteria (a
criteria file, under the other arguments). taumin is in N/m², or lbf/ft²
where the lengths are U.S. units.

Returns the dict of ``size --json``: "status", "units", "WN" (the chosen
width, None when no size carries Q), "WNexact", "HN", "y", "PorcY", "v",
"F", "tau", the same at Qmin ("y_min", ...), "checks" (name, value, limit,
holds), "leastSlope" and "sizes". Raises Refused when the values are refused
(with the methods' messages), TypeError for an unknown or missing field,
ValueError for a criterion out of range.

    >>> tubrix.size(Q=1, n=0.013, i=0.1)["WN"]
    1000.0
"""


class NetworkDesign(NamedTuple):
    """A designed network: ``reaches`` and ``nodes`` as DataFrames (or
    GeoDataFrames when the input was one), with the columns of
    ``tubrix-cli network``'s CSV output and ``attrs["units"]`` naming each
    column's unit; ``all_hold`` is True when every reach meets every check."""

    reaches: object
    nodes: object
    all_hold: bool


def _cell(value):
    if value is None:
        return ""
    if isinstance(value, (float, np.floating)):
        return "" if math.isnan(value) else repr(float(value))
    if isinstance(value, (bool, np.bool_)):
        return str(bool(value)).lower()
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    try:
        import pandas as pd

        if pd.isna(value):
            return ""
    except (ImportError, TypeError, ValueError):
        pass
    return str(value)


def _table(frame, geometry_name=None):
    names = [str(c) for c in frame.columns if c != geometry_name]
    columns = [c for c in frame.columns if c != geometry_name]
    rows = [[_cell(v) for v in row] for row in frame[columns].itertuples(index=False, name=None)]
    return names, rows


def _coords(geometry):
    if geometry is None or getattr(geometry, "is_empty", False):
        return None
    if geometry.geom_type == "MultiLineString":
        parts = list(geometry.geoms)
        if len(parts) != 1:
            raise ValueError("a reach's geometry is a MultiLineString of several lines: give one line per reach")
        geometry = parts[0]
    return [tuple(c) for c in geometry.coords]


def _frame(pd, table, index=None):
    data = {}
    for name, column in zip(table["names"], table["columns"]):
        data[name] = column if isinstance(column, np.ndarray) else np.array(column, dtype=object)
    out = pd.DataFrame(data, index=index)
    out.attrs["units"] = {n: u for n, u in zip(table["names"], table["units"]) if u}
    return out


_CRITERIA = ("criteria", "per_capita", "return_factor", "peak", "qmin_floor", "cover", "min_drop", "min_slope",
             "max_drop", "max_depth", "max_filling", "vmin", "vmax", "taumin", "sizes", "n", "kb", "temperature")


def design_network(reaches, nodes=None, *, units=None, friction="manning", snap=None, threads=None, lines=None,
                   points=None, metres_per_unit=1.0, geographic=False, progress=None, criteria=None,
                   per_capita=None, return_factor=None, peak=None, qmin_floor=None, cover=None, min_drop=None,
                   min_slope=None, max_drop=None, max_depth=None, max_filling=None, vmin=None, vmax=None,
                   taumin=None, sizes=None, n=None, kb=None, temperature=None):
    given = locals()
    criteria = {key: given[key] for key in _CRITERIA if given[key] is not None}
    try:
        import pandas as pd
    except ImportError:
        raise ImportError("design_network needs pandas (on Debian: apt install python3-pandas)") from None
    if not isinstance(reaches, pd.DataFrame):
        raise TypeError(f"design_network takes the reaches as a pandas DataFrame, not {type(reaches).__name__}")
    if nodes is not None and not isinstance(nodes, pd.DataFrame):
        raise TypeError(f"nodes must be a pandas DataFrame, not {type(nodes).__name__}")
    if progress is not None and not callable(progress):
        raise TypeError("progress must be a callable progress(done, total)")
    if criteria.get("criteria") is not None:
        criteria["criteria"] = os.fspath(criteria["criteria"])

    crs = None
    reach_geometry = getattr(reaches, "_geometry_column_name", None) if hasattr(reaches, "geometry") else None
    if reach_geometry is not None:
        if lines is not None:
            raise ValueError("the reaches are a GeoDataFrame: their geometry gives the lines, not lines=")
        crs = reaches.crs
        lines = [_coords(g) for g in reaches.geometry]
        if crs is not None:
            geographic = bool(crs.is_geographic)
            if not geographic and crs.axis_info:
                metres_per_unit = float(crs.axis_info[0].unit_conversion_factor)
    node_geometry = None
    if nodes is not None and hasattr(nodes, "geometry"):
        node_geometry = getattr(nodes, "_geometry_column_name", None)
        if node_geometry is not None:
            if points is not None:
                raise ValueError("the nodes are a GeoDataFrame: their geometry gives the points, not points=")
            points = [None if g is None or g.is_empty else tuple(g.coords[0]) for g in nodes.geometry]
            if crs is None:
                crs = nodes.crs

    reach_names, reach_rows = _table(reaches, reach_geometry)
    node_names = node_rows = None
    if nodes is not None:
        node_names, node_rows = _table(nodes, node_geometry)
    if lines is not None:
        lines = [None if line is None else list(line) for line in lines]
    answer = _tubrix.design_network(reach_names, reach_rows, node_names, node_rows, lines, points,
                                    float(metres_per_unit), bool(geographic), snap, criteria, friction, units,
                                    int(threads or 0), progress)
    if answer["stopped"]:
        raise Cancelled("the design was cancelled")

    index = reaches.index[answer["reach_rows"]] if len(reaches.index) else None
    reach_frame = _frame(pd, answer["reaches"], index)
    node_frame = _frame(pd, answer["nodes"])
    if reach_geometry is not None or node_geometry is not None:
        import geopandas
        from shapely.geometry import Point

        if reach_geometry is not None:
            reach_frame = geopandas.GeoDataFrame(
                reach_frame, geometry=list(reaches.geometry.iloc[answer["reach_rows"]]), crs=crs)
            reach_frame.attrs["units"] = _frame(pd, answer["reaches"]).attrs["units"]
        positions = [None if p is None else Point(p) for p in answer["positions"]]
        node_frame = geopandas.GeoDataFrame(node_frame, geometry=positions, crs=crs)
        node_frame.attrs["units"] = _frame(pd, answer["nodes"]).attrs["units"]
    return NetworkDesign(reach_frame, node_frame, bool(answer["all_hold"]))


design_network.__doc__ = """Designs a sewer network, as ``tubrix-cli network`` does.

reaches: a pandas DataFrame of the reaches, columns named as the command
line's CSV input (id, from, to, length, Q, pop, Qmin, n or kb, WN,
invert_up, invert_down; a column's unit may be in its name, "Q (l/s)");
other columns are carried to the output. nodes: a DataFrame of the manholes
(id, ground), or None to take them from the reaches (their ground levels
then from the lines' Z). A geopandas GeoDataFrame gives its geometry: each
reach's line runs downstream from its first vertex (without from and to,
its ends are matched to the node points within ``snap``, or to each other),
lengths are measured on the map in the CRS's units; the results are then
GeoDataFrames with the geometry and CRS. For plain frames, ``lines`` (a
vertex list per reach row) and ``points`` (an (x, y[, z]) or None per node
row) stand for the geometry, in units of ``metres_per_unit`` metres
(``geographic=True`` for degrees: lengths must then be given).

Criteria, with the command line's defaults and units (those of ``units``):
per_capita, return_factor, peak ("harmon" or a constant), qmin_floor,
cover, min_drop, min_slope, max_drop, max_depth, max_filling, vmin, vmax,
taumin, sizes, n or kb (for reaches without one), temperature, criteria (a
criteria file, under the other arguments). friction: "manning",
"colebrook" or "colebrook-dwa". threads: 0 or None for one per core.

progress(done, total) is called as the design goes; returning False stops
it and raises Cancelled. Ctrl-C stops it too (KeyboardInterrupt).

Returns NetworkDesign(reaches, nodes, all_hold). Raises ValueError with the
command line's message for a network it refuses (a cycle, a split, unknown
or duplicate ids, a missing ground level, ...), TypeError for an unknown
argument.

    >>> import pandas as pd
    >>> reaches = pd.read_csv("tramos.csv"); nodes = pd.read_csv("pozos.csv")
    >>> design = tubrix.design_network(reaches, nodes)
    >>> design.reaches[["id", "WN", "slope", "y", "v"]]
"""
