"""Values of a regular latitude/longitude grid (a geoid model or any scalar
field) at points, by the same lookups as the quorvel-batch command."""

from typing import Literal, TypedDict, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str

Method = Literal["bilinear", "bicubic"]
ArrayLike = npt.ArrayLike

class GridInfo(TypedDict):
    file: str
    format: str
    south: float
    north: float
    west: float
    east: float
    lat_step: float
    lon_step: float
    rows: int
    columns: int
    no_data: int
    minimum: float
    maximum: float

class Grid:
    """A grid loaded from its file: text grid, GTX, ISG 2.0 or GeoTIFF."""

    def __init__(self, path: str) -> None: ...
    @property
    def path(self) -> str: ...
    @property
    def info(self) -> GridInfo: ...
    @overload
    def interpolate(self, lat: float, lon: float, method: Method = ...) -> float: ...
    @overload
    def interpolate(
        self, lat: ArrayLike, lon: ArrayLike, method: Method = ...
    ) -> Union[float, npt.NDArray[np.float64]]: ...
    def to_orthometric(
        self, lat: ArrayLike, lon: ArrayLike, h: ArrayLike, method: Method = ...
    ) -> Union[float, npt.NDArray[np.float64]]:
        """H = h - N."""
    def to_ellipsoidal(
        self, lat: ArrayLike, lon: ArrayLike, H: ArrayLike, method: Method = ...
    ) -> Union[float, npt.NDArray[np.float64]]:
        """h = H + N."""
