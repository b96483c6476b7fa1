"""calc_frame over a Dask DataFrame on a distributed cluster: two local worker processes."""

import sys

import dask.dataframe as dd
import distributed
import numpy as np
import pandas as pd
import pytest
import tubrix

pytestmark = [
    pytest.mark.dask,
    pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning"),  # Debian's tornado and distributed
]


@pytest.fixture(scope="module")
def client():
    # Two worker processes on this machine, listening on the loopback only,
    # on ports the system picks, with no dashboard.
    cluster = distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        scheduler_port=0,
        dashboard_address=None,
        worker_dashboard_address=None,
    )
    with distributed.Client(cluster) as client:
        yield client
    cluster.close()


def network(rows):
    """A network of reaches of several methods, some refused, with an id and a street carried along."""
    k = np.arange(rows)
    method = np.where(k % 5 == 4, 5, 1)
    return pd.DataFrame(
        {
            "id": [f"R{j}" for j in k],
            "method": method,
            "WN": np.where(k % 3 == 0, 1000.0, 1200.0),
            "n": 0.013,
            "i": 0.1 + 0.01 * (k % 7),
            "Q": np.where(method == 1, 0.3 + 0.01 * (k % 150), np.nan),
            "y": np.where(method == 5, 0.2 + 0.005 * (k % 100), np.nan),
            "street": np.where(k % 2 == 0, "Mayor", "Sol"),
        },
        index=pd.RangeIndex(rows, name="reach"),
    )


def test_map_partitions_on_a_cluster_is_calc_frame_on_the_whole_frame(client):
    frame = network(4000)
    whole = tubrix.calc_frame(frame)
    assert (whole["status"] != tubrix.CALCULATED).any() and (whole["status"] == tubrix.CALCULATED).any()

    parts = dd.from_pandas(frame, npartitions=8)
    on_cluster = parts.map_partitions(tubrix.calc_frame, threads=1).compute()
    pd.testing.assert_frame_equal(on_cluster, whole, check_exact=True)
    # The partitions ran in the two workers' processes, which imported the module.
    assert list(client.run(lambda: "tubrix" in sys.modules).values()) == [True, True]

    # The same with the metadata given rather than worked out by Dask.
    meta = tubrix.calc_frame(frame.iloc[:0])
    again = parts.map_partitions(tubrix.calc_frame, threads=1, meta=meta).compute()
    pd.testing.assert_frame_equal(again, whole, check_exact=True)
