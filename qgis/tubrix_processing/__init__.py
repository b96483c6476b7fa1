"""Tubrix in QGIS: a Processing provider with the network design algorithm."""


def classFactory(iface):  # noqa: N802 (the name QGIS calls)
    from .plugin import TubrixPlugin

    return TubrixPlugin(iface)
