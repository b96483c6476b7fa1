from os import PathLike
from typing import Any, Iterable, Literal, Sequence, TypeVar, Union

import numpy as np
import numpy.typing as npt

__version__: str
CALCULATED: str

Number = Union[int, float, np.integer[Any], np.floating[Any]]
Numbers = Union[Number, Sequence[Number], npt.NDArray[np.integer[Any]], npt.NDArray[np.floating[Any]]]
Units = Union[str, Sequence[int], None]
Law = Literal["manning", "colebrook", "colebrook-dwa"]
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
    units: Units = ...,
    lang: Literal["es", "en"] = ...,
    friction: Law = ...,
    temperature: float | None = ...,
    **fields: Number | str,
) -> dict[str, Any]: ...
def calc_many(
    method: Numbers,
    *,
    units: Units = ...,
    threads: int | None = ...,
    friction: Law | Sequence[str | None] | npt.NDArray[Any] = ...,
    temperature: float | None = ...,
    outputs: Iterable[str] | None = ...,
    **columns: Numbers,
) -> dict[str, npt.NDArray[Any]]: ...
def calc_frame(
    df: _Frame,
    *,
    method: Numbers | None = ...,
    units: Units = ...,
    threads: int | None = ...,
    friction: Law | Sequence[str | None] | npt.NDArray[Any] | None = ...,
    temperature: float | None = ...,
) -> _Frame: ...
def curve(
    WN: Number,
    n: Number | None = ...,
    i: Number | None = ...,
    *,
    Q: Number | None = ...,
    points: int = ...,
    units: Units = ...,
    friction: Law = ...,
    kb: Number | None = ...,
    nu: Number | None = ...,
    temperature: float | None = ...,
) -> dict[str, Any]: ...
def open_file(path: str | bytes | PathLike[str] | PathLike[bytes]) -> dict[str, Any]: ...
