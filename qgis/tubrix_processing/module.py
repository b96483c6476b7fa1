"""The Python module tubrix, as the plugin finds it.

The plugin's ZIP carries a copy of the module built with it (the folder
tubrix/ beside this file), used first, so that the ZIP installs alone into
a QGIS that runs the Python it was built for; the plugin as the Debian
package installs it carries none and uses the system's python3-tubrix.
"""

import os
import sys

_module = None


def tubrix():
    """The module, or an ImportError saying how to get it."""
    global _module
    if _module is None:
        try:
            if os.path.isdir(os.path.join(os.path.dirname(__file__), "tubrix")):
                from . import tubrix as module
            else:
                import tubrix as module
        except ImportError as e:
            raise ImportError(
                f"The Python module tubrix cannot be loaded into this QGIS (Python "
                f"{sys.version_info.major}.{sys.version_info.minor}): {e}. Install the package "
                "python3-tubrix (or set PYTHONPATH to a Tubrix build's python folder) and restart QGIS."
            ) from e
        _module = module
    return _module


def module_version():
    try:
        return tubrix().__version__
    except ImportError:
        return ""
