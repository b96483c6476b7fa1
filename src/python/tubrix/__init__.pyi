from os import PathLike
from typing import Any, Callable, Iterable, Literal, NamedTuple, Sequence, TypeVar, Union

import numpy as np
import numpy.typing as npt

__version__: str
CALCULATED: str

_Number = Union[int, float, np.integer[Any], np.floating[Any]]
_Numbers = Union[_Number, Sequence[_Number], npt.NDArray[np.integer[Any]], npt.NDArray[np.floating[Any]]]
_Units = Union[str, Sequence[int], None]
_Law = Literal["manning", "colebrook", "colebrook-dwa"]
_Frame = TypeVar("_Frame")

class Refused(ValueError):
    status: str
    field: str | None
    sheet: dict[str, Any] | None
    def __init__(
        self, status: str, field: str | None = ..., sheet: dict[str, Any] | None = ..., message: str | None = ...
    ) -> None: ...

def calc(
    method: int,
    *,
    units: _Units = ...,
    lang: Literal["es", "en"] = ...,
    friction: _Law = ...,
    temperature: float | None = ...,
    **fields: _Number | str,
) -> dict[str, Any]: ...
def calc_many(
    method: _Numbers,
    *,
    units: _Units = ...,
    threads: int | None = ...,
    friction: _Law | Sequence[str | None] | npt.NDArray[Any] = ...,
    temperature: float | None = ...,
    outputs: Iterable[str] | None = ...,
    **columns: _Numbers,
) -> dict[str, npt.NDArray[Any]]: ...
def calc_frame(
    df: _Frame,
    *,
    method: _Numbers | None = ...,
    units: _Units = ...,
    threads: int | None = ...,
    friction: _Law | Sequence[str | None] | npt.NDArray[Any] | None = ...,
    temperature: float | None = ...,
) -> _Frame: ...
def curve(
    WN: _Number,
    n: _Number | None = ...,
    i: _Number | None = ...,
    *,
    Q: _Number | None = ...,
    points: int = ...,
    units: _Units = ...,
    friction: _Law = ...,
    kb: _Number | None = ...,
    nu: _Number | None = ...,
    temperature: float | None = ...,
) -> dict[str, Any]: ...
def open_file(path: str | bytes | PathLike[str] | PathLike[bytes]) -> dict[str, Any]: ...

class Cancelled(Exception): ...

class NetworkDesign(NamedTuple):
    reaches: Any
    nodes: Any
    all_hold: bool

def size(
    *,
    units: _Units = ...,
    lang: Literal["es", "en"] = ...,
    friction: _Law = ...,
    temperature: float | None = ...,
    max_filling: float | None = ...,
    vmin: float | None = ...,
    vmax: float | None = ...,
    taumin: float | None = ...,
    sizes: Sequence[_Number] | None = ...,
    criteria: str | PathLike[str] | None = ...,
    **fields: _Number,
) -> dict[str, Any]: ...
def design_network(
    reaches: Any,
    nodes: Any = ...,
    *,
    units: _Units = ...,
    friction: _Law = ...,
    snap: float | None = ...,
    threads: int | None = ...,
    lines: Sequence[Sequence[Sequence[float]] | None] | None = ...,
    points: Sequence[Sequence[float] | None] | None = ...,
    metres_per_unit: float = ...,
    geographic: bool = ...,
    progress: Callable[[int, int], bool | None] | None = ...,
    criteria: str | PathLike[str] | None = ...,
    per_capita: float | None = ...,
    return_factor: float | None = ...,
    peak: str | float | None = ...,
    qmin_floor: float | None = ...,
    cover: float | None = ...,
    min_drop: float | None = ...,
    min_slope: float | None = ...,
    max_drop: float | None = ...,
    max_depth: float | None = ...,
    max_filling: float | None = ...,
    vmin: float | None = ...,
    vmax: float | None = ...,
    taumin: float | None = ...,
    sizes: Sequence[_Number] | None = ...,
    n: float | None = ...,
    kb: float | None = ...,
    temperature: float | None = ...,
) -> NetworkDesign: ...
