"""Differences from a peer that are known, each a row with its reason in a tab-separated table.

A test compares what it found with the table: an unlisted difference fails, and so does a listed
one that no longer occurs, so the table cannot go stale.
"""
import csv


def read_listed(path, key_columns, value_columns, quoting=csv.QUOTE_MINIMAL):
    with path.open() as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=quoting))
    for row in rows:
        assert row["reason"].strip(), row
    return {tuple(r[c] for c in key_columns): tuple(r[c] for c in value_columns) for r in rows}


def assert_found_as_listed(unlisted, vanished, width=None):
    table = "\n".join("\t".join(k + tuple(v[:width] for v in values))
                      for k, values in sorted(unlisted.items()))
    assert not unlisted, "differences without a reason:\n" + table
    assert not vanished, "listed differences that no longer occur: %s" % vanished


def assert_only_listed(found, listed, width=None):
    unlisted = {k: v for k, v in found.items() if listed.get(k) != v}
    vanished = sorted(k for k in listed if k not in found)
    assert_found_as_listed(unlisted, vanished, width)
