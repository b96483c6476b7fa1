"""The Processing provider "Tubrix" (id tubrix)."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from .design_network import DesignNetwork


class TubrixProvider(QgsProcessingProvider):
    def id(self):
        return "tubrix"

    def name(self):
        return "Tubrix"

    def longName(self):  # noqa: N802
        from .module import module_version

        version = module_version()
        return f"Tubrix {version}" if version else "Tubrix"

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def loadAlgorithms(self):  # noqa: N802
        self.addAlgorithm(DesignNetwork())
