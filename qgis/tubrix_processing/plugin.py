"""The plugin: registers the Tubrix Processing provider while it is loaded."""

from qgis.core import QgsApplication

from .provider import TubrixProvider


class TubrixPlugin:
    def __init__(self, iface):
        self.iface = iface
        self.provider = None

    def initProcessing(self):  # noqa: N802 (called by QGIS, also headless)
        if self.provider is None:
            self.provider = TubrixProvider()
            QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):  # noqa: N802
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None
