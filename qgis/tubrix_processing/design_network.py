"""The algorithm "Design egg-shaped sewer network" (tubrix:designnetwork).

It reads the reaches from a line layer (and the manholes from an optional
point layer) into pandas frames, the lines' vertices and the manholes'
points beside them, runs tubrix.design_network, the design of
`tubrix-cli network`, and writes the designed reaches (with their lines)
and manholes (with their points) to two feature sinks.
"""

import importlib
import math

from qgis.core import (
    QgsCoordinateTransform,
    QgsFeature,
    QgsFeatureSink,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsPoint,
    QgsProcessing,
    QgsProcessingAlgorithm,
    QgsProcessingException,
    QgsProcessingOutputBoolean,
    QgsProcessingOutputNumber,
    QgsProcessingParameterDefinition,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterField,
    QgsProcessingParameterFile,
    QgsProcessingParameterNumber,
    QgsProcessingParameterString,
    QgsUnitTypes,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QCoreApplication, QVariant

from .module import tubrix

# The reaches' columns a field may be mapped to, as the command line's CSV
# input names them, with what each holds.
REACH_COLUMNS = (
    ("id", "reach id"),
    ("from", "upper manhole (water runs from it)"),
    ("to", "lower manhole"),
    ("length", "length, depth unit (else the line's)"),
    ("Q", "inflow at the upper end, discharge unit"),
    ("pop", "population"),
    ("Qmin", "minimum inflow, discharge unit"),
    ("n", "Manning's n"),
    ("kb", "wall roughness kb, geometry unit"),
    ("WN", "existing width, kept, geometry unit"),
    ("invert_up", "existing upper invert, kept, depth unit"),
    ("invert_down", "existing lower invert, kept, depth unit"),
)
NODE_COLUMNS = (
    ("id", "manhole id"),
    ("ground", "ground level, depth unit (else the point's Z)"),
)
# Criteria shown under "Advanced parameters": those a design seldom changes.
ADVANCED = {"PER_CAPITA", "RETURN_FACTOR", "PEAK", "QMIN_FLOOR", "MIN_DROP", "MAX_DROP", "MAX_DEPTH", "TEMPERATURE",
            "SNAP", "THREADS"}

# The criteria: (parameter, keyword of design_network, description, type).
# Left empty, a criterion takes the criteria file's value, or else the
# command line's default named in its description.
NUMBER_CRITERIA = (
    ("PER_CAPITA", "per_capita", "Water per person, l/(person·day) (default 200)", QgsProcessingParameterNumber.Double),
    ("RETURN_FACTOR", "return_factor", "Share of it returned as sewage (default 0.8)", QgsProcessingParameterNumber.Double),
    ("QMIN_FLOOR", "qmin_floor", "Least minimum flow, discharge unit (default 1.5 l/s)", QgsProcessingParameterNumber.Double),
    ("COVER", "cover", "Least cover over the crown, depth unit (default 1.2 m)", QgsProcessingParameterNumber.Double),
    ("MIN_DROP", "min_drop", "Fall of crowns and inverts through a manhole, depth unit (default 0.03 m)", QgsProcessingParameterNumber.Double),
    ("MIN_SLOPE", "min_slope", "Least slope, slope unit (default 0)", QgsProcessingParameterNumber.Double),
    ("MAX_DROP", "max_drop", "Above it a drop manhole, depth unit (default 0.5 m)", QgsProcessingParameterNumber.Double),
    ("MAX_DEPTH", "max_depth", "Deepest excavation, depth unit (default 6 m)", QgsProcessingParameterNumber.Double),
    ("MAX_FILLING", "max_filling", "Filling limit y/HN at Q (default: Q ≤ Qll)", QgsProcessingParameterNumber.Double),
    ("VMIN", "vmin", "Least velocity at Qmin, velocity unit (default: none)", QgsProcessingParameterNumber.Double),
    ("VMAX", "vmax", "Greatest velocity at Q, velocity unit (default: none)", QgsProcessingParameterNumber.Double),
    ("TAUMIN", "taumin", "Least shear stress at Qmin, N/m² (lbf/ft² in US lengths) (default: none)", QgsProcessingParameterNumber.Double),
    ("N", "n", "Manning's n of reaches without one", QgsProcessingParameterNumber.Double),
    ("KB", "kb", "Wall roughness kb of reaches without one, geometry unit", QgsProcessingParameterNumber.Double),
    ("TEMPERATURE", "temperature", "Water temperature, °C (for the viscosity under Prandtl–Colebrook)", QgsProcessingParameterNumber.Double),
    ("SNAP", "snap", "Snapping distance of line ends to manholes, layer units (default 0.01)", QgsProcessingParameterNumber.Double),
    ("THREADS", "threads", "Threads (default: one per core)", QgsProcessingParameterNumber.Integer),
)
FRICTION_LAWS = ("manning", "colebrook", "colebrook-dwa")
DEFAULT_UNITS = "1,1,3,1,2,1"
INTEGER_TYPES = (QVariant.Int, QVariant.LongLong, QVariant.UInt, QVariant.ULongLong)


def tr(text):
    return QCoreApplication.translate("DesignNetwork", text)


def reach_field(column):
    return "FIELD_" + column.upper()


def node_field(column):
    return "NODE_FIELD_" + column.upper()


def find_field(fields, name):
    """The index of the field called `name`, its case aside (the exact case first), or -1."""
    index = fields.lookupField(name)
    if index >= 0:
        return index
    lowered = name.lower()
    for k, field in enumerate(fields):
        if field.name().lower() == lowered:
            return k
    return -1


def vertices(geometry, what):
    """A geometry's vertices as (x, y) or (x, y, z) tuples: a line's, or a point as one; [] when empty."""
    if geometry is None or geometry.isNull() or geometry.isEmpty():
        return []
    parts = list(geometry.constParts())
    if len(parts) != 1:
        raise QgsProcessingException(tr("{} has {} parts; a reach is one line, a manhole one point").format(what, len(parts)))
    z = QgsWkbTypes.hasZ(geometry.wkbType())
    return [(v.x(), v.y(), v.z()) if z else (v.x(), v.y()) for v in parts[0].vertices()]


def integer(value):
    """An integer from a number or from its text ("12", or "12.0" as a carried cell may read)."""
    try:
        return int(value)
    except ValueError:
        return int(float(value))


def frame_value(value):
    """A feature's attribute as pandas takes it: NULL as None, dates and the like as their text."""
    if value is None or (hasattr(value, "isNull") and value.isNull()):
        return None
    if isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, QVariant):
        return None if value.isNull() else value.value()
    return str(value.toString(1) if hasattr(value, "toString") else value)


class DesignNetwork(QgsProcessingAlgorithm):
    INPUT = "INPUT"
    NODES = "NODES"
    UNITS = "UNITS"
    FRICTION = "FRICTION"
    PEAK = "PEAK"
    SIZES = "SIZES"
    CRITERIA = "CRITERIA"
    OUTPUT = "OUTPUT"
    NODES_OUTPUT = "NODES_OUTPUT"
    ALL_HOLD = "ALL_HOLD"
    FAILING = "FAILING"

    def createInstance(self):  # noqa: N802
        return DesignNetwork()

    def name(self):
        return "designnetwork"

    def displayName(self):  # noqa: N802
        return tr("Design egg-shaped sewer network")

    def group(self):
        return tr("Sewer networks")

    def groupId(self):  # noqa: N802
        return "sewernetworks"

    def tags(self):
        return tr("sewer,ovoid,egg-shaped,network,design,hydraulics,manning,colebrook").split(",")

    def shortHelpString(self):  # noqa: N802
        return tr(
            "Designs a sewer network from the sources down on the exact egg-shaped section, as "
            "<tt>tubrix-cli network</tt> does: every reach's flow is the sum of everything upstream, "
            "its size is the smallest of the series that carries it within the filling limit, its "
            "levels follow the reaches above it and the ground, and every check that fails is named "
            "in its <b>flags</b>.<br><br>"
            "<b>Reaches</b>: a line layer, each line drawn downstream, with fields <i>id</i>, "
            "<i>from</i>, <i>to</i>, <i>length</i>, <i>Q</i>, <i>pop</i>, <i>Qmin</i>, <i>n</i> (or "
            "<i>kb</i>), <i>WN</i>, <i>invert_up</i>, <i>invert_down</i>; map the fields whose names "
            "differ. Without from/to the line ends are matched to the manholes (or to each other) "
            "within the snapping distance; without a length, the line's length on plan.<br>"
            "<b>Manholes</b> (optional): a point layer with <i>id</i> and <i>ground</i> (or the "
            "points' Z).<br>"
            "<b>Units</b>: the unit positions of discharge, velocity, geometry, depth, slope and area "
            "as for <tt>tubrix-cli --units</tt> (default 1,1,3,1,2,1: m³/s, m/s, mm, m, %, m²); "
            "fields and criteria are read, and results written, in them.<br>"
            "A criterion left empty takes the criteria file's value, or else the default named "
            "beside it.<br><br>"
            "Writes the reaches with the result fields (id, from, to, length, P, Q, Qmin, WN, HN, "
            "slope, ground, invert, crown and cover at both ends, drop_up, y, PorcY, v, tau, y_min, "
            "v_min, tau_min, QQll, flags, then the layer's other fields) and the manholes (id, "
            "ground, invert, depth, drop)."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(
            QgsProcessingParameterFeatureSource(self.INPUT, tr("Reaches (lines)"), [QgsProcessing.TypeVectorLine])
        )
        self.addParameter(
            QgsProcessingParameterFeatureSource(
                self.NODES, tr("Manholes (points)"), [QgsProcessing.TypeVectorPoint], optional=True
            )
        )
        for column, description in REACH_COLUMNS:
            self.addParameter(
                QgsProcessingParameterField(
                    reach_field(column),
                    tr("Reaches: {} field ({})").format(tr(description), column),
                    defaultValue=column,
                    parentLayerParameterName=self.INPUT,
                    optional=True,
                )
            )
        for column, description in NODE_COLUMNS:
            self.addParameter(
                QgsProcessingParameterField(
                    node_field(column),
                    tr("Manholes: {} field ({})").format(tr(description), column),
                    defaultValue=column,
                    parentLayerParameterName=self.NODES,
                    optional=True,
                )
            )
        self.addParameter(
            QgsProcessingParameterString(
                self.UNITS,
                tr("Units: discharge, velocity, geometry, depth, slope, area (as tubrix-cli --units)"),
                defaultValue=DEFAULT_UNITS,
            )
        )
        self.addParameter(
            QgsProcessingParameterEnum(
                self.FRICTION, tr("Friction law"), options=list(FRICTION_LAWS), defaultValue=0
            )
        )
        self.addParameter(
            QgsProcessingParameterString(
                self.PEAK, tr("Peak factor: harmon or a constant such as 2.4 (default harmon)"), optional=True
            )
        )
        for parameter, _keyword, description, kind in NUMBER_CRITERIA:
            self.addParameter(
                QgsProcessingParameterNumber(parameter, tr(description), type=kind, optional=True, minValue=0)
            )
        for name in ADVANCED:
            definition = self.parameterDefinition(name)
            definition.setFlags(definition.flags() | QgsProcessingParameterDefinition.FlagAdvanced)
        self.addParameter(
            QgsProcessingParameterString(
                self.SIZES, tr("Widths of the series, geometry unit (default 600,700,800,900,1000,1200,1400 mm)"),
                optional=True,
            )
        )
        self.addParameter(
            QgsProcessingParameterFile(
                self.CRITERIA, tr("Criteria file (JSON, SI units)"), extension="json", optional=True
            )
        )
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, tr("Designed reaches"), QgsProcessing.TypeVectorLine))
        self.addParameter(
            QgsProcessingParameterFeatureSink(self.NODES_OUTPUT, tr("Designed manholes"), QgsProcessing.TypeVectorPoint)
        )
        self.addOutput(QgsProcessingOutputBoolean(self.ALL_HOLD, tr("Every check holds")))
        self.addOutput(QgsProcessingOutputNumber(self.FAILING, tr("Reaches failing a check")))

    # The reading of the inputs.

    def mapped_fields(self, parameters, context, source, columns, field_parameter, what):
        """{source field index: column name} for the mapped columns."""
        fields = source.fields()
        mapping = {}
        for column, _description in columns:
            parameter = field_parameter(column)
            chosen = self.parameterAsFields(parameters, parameter, context)
            name = chosen[0] if chosen else ""
            if not name:
                continue
            index = find_field(fields, name)
            if index < 0:
                if name != column:  # a field the user named, not the default
                    raise QgsProcessingException(tr("{} has no field '{}' (for {})").format(what, name, column))
                continue
            if index in mapping:
                raise QgsProcessingException(
                    tr("{}: the field '{}' is mapped to both {} and {}").format(what, name, mapping[index], column)
                )
            mapping[index] = column
        return mapping

    def read_frame(self, source, mapping, feedback, what, geometry_of):
        """The frame of a source's attributes (mapped fields under their columns' names, the rest
        carried) and the geometry of each row through `geometry_of`."""
        import pandas as pd

        fields = source.fields()
        taken = {column.lower() for column in mapping.values()}
        names = []
        for k, field in enumerate(fields):
            if k in mapping:
                names.append(mapping[k])
            elif field.name().lower() == "fid" and k == 0 and field.type() in (QVariant.Int, QVariant.LongLong):
                names.append(None)  # a GeoPackage's feature id, which QGIS shows as a field
            elif field.name().lower() in taken:
                feedback.pushWarning(
                    tr("{}: the field '{}' is left out: another field is mapped to {}").format(
                        what, field.name(), field.name()
                    )
                )
                names.append(None)
            else:
                names.append(field.name())
        kept = [k for k, name in enumerate(names) if name is not None]
        rows, shapes, kinds = [], [], [fields[k] for k in kept]
        total = source.featureCount() or 1
        for count, feature in enumerate(source.getFeatures()):
            if feedback.isCanceled():
                return None, None, None
            attributes = feature.attributes()
            rows.append([frame_value(attributes[k]) for k in kept])
            shapes.append(geometry_of(feature, count))
            if count % 1000 == 0:
                feedback.setProgress(5 * count / total)
        frame = pd.DataFrame(rows, columns=[names[k] for k in kept]) if rows else pd.DataFrame(
            {names[k]: [] for k in kept}
        )
        for k, field in zip(kept, kinds):
            column = names[k]
            if column in ("id", "from", "to"):  # ids are texts, whatever the field's type
                integral = field.type() in INTEGER_TYPES
                frame[column] = frame[column].map(
                    lambda v, integral=integral: None if v is None else str(int(v) if integral else v)
                )
            elif field.isNumeric():
                frame[column] = pd.to_numeric(frame[column], errors="coerce")
                if field.type() in INTEGER_TYPES:
                    if not frame[column].isna().any():
                        frame[column] = frame[column].astype("int64")
        return frame, shapes, {names[k]: field for k, field in zip(kept, kinds)}

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        try:
            module = tubrix()
            importlib.import_module("pandas")  # the frames the module takes
        except ImportError as e:
            if getattr(e, "name", None) == "pandas":
                raise QgsProcessingException(tr("The design needs pandas: install python3-pandas")) from None
            raise QgsProcessingException(str(e)) from None
        if not hasattr(module, "design_network"):
            raise QgsProcessingException(
                tr("The Python module tubrix {} designs no networks: install a newer python3-tubrix").format(
                    module.__version__
                )
            )
        reaches_source = self.parameterAsSource(parameters, self.INPUT, context)
        if reaches_source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, self.INPUT))
        nodes_source = self.parameterAsSource(parameters, self.NODES, context)
        crs = reaches_source.sourceCrs()

        reach_mapping = self.mapped_fields(parameters, context, reaches_source, REACH_COLUMNS, reach_field, tr("Reaches"))
        reach_geometries = []  # each row's line as it came, for the output

        def line_of(feature, row):
            reach_geometries.append(feature.geometry())
            return vertices(feature.geometry(), tr("Reach feature {}").format(feature.id()))

        reach_frame, lines, reach_fields = self.read_frame(reaches_source, reach_mapping, feedback, tr("Reaches"), line_of)
        if reach_frame is None:
            return {}

        node_frame, points, node_fields = None, None, {}
        if nodes_source is not None:
            to_reaches = None
            if nodes_source.sourceCrs().isValid() and crs.isValid() and nodes_source.sourceCrs() != crs:
                to_reaches = QgsCoordinateTransform(nodes_source.sourceCrs(), crs, context.transformContext())

            def point_of(feature, row):
                geometry = feature.geometry()
                if to_reaches is not None and not geometry.isNull():
                    geometry = QgsGeometry(geometry)
                    geometry.transform(to_reaches)
                found = vertices(geometry, tr("Manhole feature {}").format(feature.id()))
                return found[0] if found else None

            node_mapping = self.mapped_fields(parameters, context, nodes_source, NODE_COLUMNS, node_field, tr("Manholes"))
            node_frame, points, node_fields = self.read_frame(nodes_source, node_mapping, feedback, tr("Manholes"), point_of)
            if node_frame is None:
                return {}

        options = {}
        for parameter, keyword, _description, kind in NUMBER_CRITERIA:
            if parameters.get(parameter) is not None:
                value = self.parameterAsDouble(parameters, parameter, context)
                if kind == QgsProcessingParameterNumber.Integer:
                    value = int(value)
                options[keyword] = value
        for parameter, keyword in ((self.PEAK, "peak"), (self.SIZES, "sizes")):
            text = self.parameterAsString(parameters, parameter, context).strip()
            if text:
                options[keyword] = text
        criteria = self.parameterAsFile(parameters, self.CRITERIA, context)
        if criteria:
            options["criteria"] = criteria
        units = self.parameterAsString(parameters, self.UNITS, context).strip() or DEFAULT_UNITS
        friction = FRICTION_LAWS[self.parameterAsEnum(parameters, self.FRICTION, context)]

        metres_per_unit, geographic = 1.0, False
        if crs.isValid():
            geographic = crs.isGeographic()
            if not geographic:
                metres_per_unit = QgsUnitTypes.fromUnitToUnitFactor(crs.mapUnits(), QgsUnitTypes.DistanceMeters)

        def progress(done, total):
            if total > 0:
                feedback.setProgress(5 + 90 * done / total)
            return not feedback.isCanceled()

        feedback.pushInfo(tr("Designing {} reaches…").format(len(reach_frame)))
        try:
            design = module.design_network(
                reach_frame,
                node_frame,
                units=units,
                friction=friction,
                lines=lines,
                points=points,
                metres_per_unit=metres_per_unit,
                geographic=geographic,
                progress=progress,
                **options,
            )
        except module.Cancelled:
            feedback.reportError(tr("The design was cancelled: nothing was written."))
            return {}
        except (ValueError, TypeError, OSError) as e:
            raise QgsProcessingException(str(e)) from None
        return self.write(
            parameters, context, feedback, design, reaches_source.wkbType(), reach_geometries, lines, node_frame, points,
            crs, reach_fields, node_fields,
        )

    # The writing of the results.

    @staticmethod
    def output_fields(frame, input_fields):
        """QgsFields for a result frame, and how to convert each column: the design's numbers as
        doubles, its texts as strings, the carried fields (which come back as texts, an input
        column the output names carried as <name>_in) as the input had them."""
        fields = QgsFields()
        kinds = []
        for column in frame.columns:
            dtype = frame[column].dtype
            carried = input_fields.get(column)
            if carried is None and column.endswith("_in"):
                carried = input_fields.get(column[: -len("_in")])
            if dtype.kind == "f":
                field, kind = QgsField(column, QVariant.Double, "double"), "f"
            elif dtype.kind in "iu":
                field, kind = QgsField(column, QVariant.LongLong, "int8"), "i"
            elif dtype.kind == "b":
                field, kind = QgsField(column, QVariant.Bool, "boolean"), "b"
            elif carried is not None and carried.type() in INTEGER_TYPES:
                field, kind = QgsField(column, QVariant.LongLong, "int8"), "i"
            elif carried is not None and carried.isNumeric():
                field, kind = QgsField(column, QVariant.Double, "double"), "f"
            elif carried is not None and carried.type() == QVariant.Bool:
                field, kind = QgsField(column, QVariant.Bool, "boolean"), "b"
            else:
                field, kind = QgsField(column, QVariant.String, "text"), "s"
            fields.append(field)
            kinds.append(kind)
        return fields, kinds

    @staticmethod
    def attributes(row, kinds):
        values = []
        for value, kind in zip(row, kinds):
            if value is None or (isinstance(value, float) and math.isnan(value)):
                values.append(None)
            elif kind == "s":
                values.append(str(value))  # an empty text stays one (flags), as the command line writes it
            elif value == "":
                values.append(None)
            elif kind == "f":
                values.append(float(value))
            elif kind == "i":
                values.append(integer(value))
            elif kind == "b":
                values.append(value.lower() == "true" if isinstance(value, str) else bool(value))
        return values

    def write(
        self, parameters, context, feedback, design, line_type, reach_geometries, lines, node_frame, points, crs,
        reach_fields, node_fields,
    ):
        reaches, nodes = design.reaches, design.nodes
        units = reaches.attrs.get("units", {})
        if units:
            feedback.pushInfo(
                tr("Units: {}").format(", ".join(f"{column} ({unit})" for column, unit in units.items() if unit))
            )

        fields, kinds = self.output_fields(reaches, reach_fields)
        if QgsWkbTypes.geometryType(line_type) != QgsWkbTypes.LineGeometry:
            line_type = QgsWkbTypes.LineString
        sink, reaches_id = self.parameterAsSink(parameters, self.OUTPUT, context, fields, line_type, crs)
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, self.OUTPUT))
        # Each row keeps its feature's line: the frame's index is the row it came from.
        failing = 0
        flags_at = list(reaches.columns).index("flags") if "flags" in reaches.columns else None
        for source_row, row in zip(reaches.index, reaches.itertuples(index=False, name=None)):
            feature = QgsFeature(fields)
            feature.setGeometry(reach_geometries[source_row])
            feature.setAttributes(self.attributes(row, kinds))
            if not sink.addFeature(feature, QgsFeatureSink.FastInsert):
                raise QgsProcessingException(self.writeFeatureError(sink, parameters, self.OUTPUT))
            if flags_at is not None and isinstance(row[flags_at], str) and row[flags_at]:
                failing += 1
        feedback.setProgress(97)

        node_fields_out, node_kinds = self.output_fields(nodes, node_fields)
        positions = self.node_positions(nodes, reaches, lines, node_frame, points)
        with_z = any(p is not None and len(p) == 3 for p in positions)
        point_type = QgsWkbTypes.PointZ if with_z else QgsWkbTypes.Point
        node_sink, nodes_id = self.parameterAsSink(
            parameters, self.NODES_OUTPUT, context, node_fields_out, point_type, crs
        )
        if node_sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, self.NODES_OUTPUT))
        for row, at in zip(nodes.itertuples(index=False, name=None), positions):
            feature = QgsFeature(node_fields_out)
            if at is not None:
                if with_z and len(at) == 2:
                    at = (at[0], at[1], float("nan"))
                feature.setGeometry(QgsGeometry(QgsPoint(*at)))
            feature.setAttributes(self.attributes(row, node_kinds))
            if not node_sink.addFeature(feature, QgsFeatureSink.FastInsert):
                raise QgsProcessingException(self.writeFeatureError(node_sink, parameters, self.NODES_OUTPUT))
        feedback.setProgress(100)

        feedback.pushInfo(self.summary(reaches, nodes))
        return {
            self.OUTPUT: reaches_id,
            self.NODES_OUTPUT: nodes_id,
            self.ALL_HOLD: bool(design.all_hold),
            self.FAILING: failing,
        }

    @staticmethod
    def summary(reaches, nodes):
        """What the command line says at the end: '7 reaches and 8 manholes designed: 1 reach fails a
        check: R7 (drop).', naming at most ten reaches."""
        failing = [
            f"{identifier} ({flags.replace(';', ', ')})"
            for identifier, flags in zip(reaches["id"], reaches["flags"])
            if isinstance(flags, str) and flags
        ]
        text = f"{len(reaches)} reaches and {len(nodes)} manholes designed: "
        if not failing:
            return text + "every check holds."
        text += f"{len(failing)} {'reach fails' if len(failing) == 1 else 'reaches fail'} a check: "
        text += "; ".join(failing[:10])
        if len(failing) > 10:
            text += f" and {len(failing) - 10} more"
        return text + "."

    @staticmethod
    def node_positions(nodes, reaches, lines, node_frame, points):
        """Each designed manhole's point, as the design placed it (its point, or the line ends matched
        there); from a module that does not say, its point in the manholes' layer, or else the end
        of a reach's line there (a reach's first vertex at its upper manhole, its last at its lower)."""
        if "positions" in nodes.attrs and len(nodes.attrs["positions"]) == len(nodes):
            return list(nodes.attrs["positions"])
        placed = {}
        if node_frame is not None and "id" in node_frame.columns:
            for identifier, at in zip(node_frame["id"], points):
                if identifier is not None and at is not None:
                    placed.setdefault(str(identifier), tuple(at))
        ends = {}
        for upper, lower, source_row in zip(reaches["from"], reaches["to"], reaches.index):
            line = lines[source_row]
            if line:
                ends.setdefault(str(upper), tuple(line[0]))
                ends.setdefault(str(lower), tuple(line[-1]))
        return [placed.get(str(identifier), ends.get(str(identifier))) for identifier in nodes["id"]]
